// The IK character database: single characters of an open IK flat file read,
// written and deleted as records under their keys, in a neutral form (header
// words as floats, part C and part D as word arrays), and the coders that
// turn outlines (be, ik with sub-kinds IK, RO, SB) and scan data (sc) into
// that form and back.
#pragma once

#include <cstdint>
#include <string_view>

#include "outline/ikarray.h"

enum : int32_t {
  IKF_KEY_EXISTS = 19,  // NEW of a key that is there already
  IKF_NEEDS_SCALE = 21  // sc data that cannot be coded
};

// The scan value that ends a line of unpacked scan data.
constexpr int16_t IKF_SCAN_LINE_END = 32000;

// Command words (upper or lower case): READ, NEXT, PREV, DEL, WRITE, OVER,
// NEW, APP; any other word reads an existing key or writes a new one.
// header: record words from 1 as floats; part C and part D: their length
// (high, low) in words 1-2, their capacity the array size. key is 0..65534;
// NEXT and PREV take -1 for the first / last character and return the key.
void ikf_char_command(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                      IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, int32_t& status);

// 0 when the stored record of key equals the given one, 1 when it differs,
// 18 when the key is absent, 3 when the stored record is damaged.
void ikf_char_differs(const int32_t& key, const int32_t& unit, const char& mode, IkArray<int16_t> image,
                      IkArray<const float> header, IkArray<const int16_t> part_c, IkArray<const int16_t> part_d,
                      int32_t& result);

// Memory mode only: closes the gaps between the records.
void ikf_compact(IkArray<int16_t> image, int32_t& status);

// The kind adapters: code, run the command, decode what was read.
void ikf_be_char(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                 IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, IkArray<int16_t> labels,
                 IkArray<float> x, IkArray<float> y, int32_t& status);
// code selects the sub-kind: "IK", "RO" or "SB" (any other: no coder).
void ikf_ik_char(std::string_view word, const int32_t& unit, int32_t& key, std::string_view code, char& mode,
                 IkArray<int16_t> image, IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status);
// Scan values (lines ended by 32000) and the line table: [1] values used,
// [2] lines, [3..] each line's first value.
void ikf_sc_char(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                 IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, IkArray<int16_t> values,
                 IkArray<int32_t> lines, int32_t& status);

// The coders: pack for their packing words, unpack for every other word.
void ikf_be_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status);
void ikf_ik_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status);
void ikf_ro_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status);
void ikf_sb_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status);
void ikf_sc_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> values, IkArray<int32_t> lines, int32_t& status);

// One entry of a be record's contour directory: contour `number` of `count`
// starts at part D word first_word and has `points` points.
void ikf_be_contour_entry(const int32_t& count, const int32_t& number, const int32_t& first_word,
                          const int32_t& points, IkArray<int16_t> part_c, int32_t& status);

// Command words compare by their first letters, case-insensitively, trailing
// blanks ignored.
bool ikf_word_is(std::string_view word, std::string_view name);
