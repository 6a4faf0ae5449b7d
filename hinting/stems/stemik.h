// Preparing a recognition run from other sources: the parameters from a
// hinting settings block, alignment zones from font metrics, and the glyph
// records from an IK character, with the operations that write the glyph
// back into an IK character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemrecords.h"

// An IK character as this module reads and writes it: point types, x and
// y (point_capacity entries each), a header of floats and a contour
// directory of 16-bit words, each with its length.
struct stem_ik_character {
  int16_t* types;
  float* x;
  float* y;
  int32_t point_capacity;
  float* header;
  int32_t header_length;
  int16_t* directory;
  int32_t directory_length;
};

// A character whose directory, header or point counts do not fit the
// arrays given (or a contour without points).
constexpr int16_t STEM_IK_MALFORMED = 7006;

int16_t stem_params_from_settings(stem_params* params, const stem_settings_block* block);
void stem_params_flags_from_modes(stem_params* params, const stem_settings_block* block);
// The zones: baseline, the three metrics of slot 3, the extra zones of the
// record (16-bit count, then values, host order; read only within its
// length) when flags hold 0x40, then the further top and bottom values.
int16_t stem_zones_from_metrics(stem_params* params, const stem_settings_block* block, const uint8_t* extra,
                                size_t extra_length);
void stem_params_free_arrays(stem_params* params);
void stem_params_clear_arrays(stem_params* params);

// Fills the glyph's contours, header, points and point flags from the
// character: 0, 1004, 1012 (flags filled up to the bad type) or 7006
// (nothing allocated). The glyph must start zeroed; stem_glyph_free frees
// what it holds.
int16_t stem_glyph_from_ik(stem_glyph* glyph, const stem_ik_character* ik);
int16_t stem_contours_from_ik(stem_glyph* glyph, const int16_t* directory);
void stem_glyph_header_from_ik(stem_glyph* glyph, const float* header);
int16_t stem_point_flags_from_types(stem_glyph* glyph, const int16_t* types);
// Writing back (the header with its words at the reading layout's s = 2;
// the header needs 17 words, the directory 2 + 6 per contour).
void stem_glyph_header_to_ik(const stem_glyph* glyph, stem_ik_character* ik);
void stem_contours_to_ik(const stem_glyph* glyph, stem_ik_character* ik);
void stem_points_to_ik(const stem_glyph* glyph, stem_ik_character* ik);
