// The hint point byte stream of the PostScript hint generator: a glyph's
// points packed as flag bytes, one- or two-byte deltas and an optional
// extra byte with a 16-bit code, and their unpacking into point records.
// Two-byte values are stored low byte first.
#pragma once

#include <cstdint>

// Statuses of the PostScript hint generator's steps.
enum : int16_t {
  PS_OK = 0,
  PS_BAD_FLAGS = 11,       // a flag word carries bits 0x1F00
  PS_CODE_CONFLICT = 13,   // a contour start and its closing point carry different codes
  PS_ZERO_CODE = 15,       // a point announces a code of 0
  PS_NO_MEMORY = 4332,
  PS_TOO_MANY = 4345       // more points, pairs, stems, groups or entries than the lists hold
};

// Flag word bits of a point (the low byte is the stream's extra byte).
enum : uint16_t {
  PS_ON_CURVE = 0x4000,
  PS_OFF_CURVE = 0x8000,
  PS_ZONE_MARK = 0x0048  // a code follows the extra byte
};

// The zone-code threshold: codes from it up are zones, below it points.
constexpr uint16_t PS_ZONE_THRESHOLD = 0xFFFC;

// One decoded point.
struct ps_point {
  int16_t dx, dy;
  int16_t x, y;
  int16_t label;  // 12 contour start, 13 on-curve, 14 off-curve, -1 contour end
  int16_t hstem, vstem;    // stem numbers from 1, 0 for none
  int16_t code;            // zone code or partner point, 0 for none
  int16_t mark;            // 0, 1 or 2
  int16_t hgroup, vgroup;  // group numbers from 1, 0 for none
};

uint8_t* putshort_le(int32_t value, uint8_t* out);
int16_t getshort_le(const uint8_t* bytes);
const uint8_t* readshort_le(int16_t* out, const uint8_t* bytes);
// Nearest 16-bit integer, halves away from zero.
int16_t roundshort(float v);

// The flag byte of a point (0xFF00 added for a contour start); dx and dy
// become their magnitudes.
uint16_t extbsflags(uint16_t flagword, int32_t* dx, int32_t* dy);
// Writes one point; returns the new output position. status: 0, or 15 for
// a code of 0 (written all the same).
uint8_t* extbsputpoint(uint16_t flag, uint8_t extra, int32_t dx, int32_t dy, int32_t code, int wide, uint8_t* out,
                       uint16_t threshold, int16_t* status);

// Packs the points into stream (capacity bytes; 9 a point and 4 more are
// enough): 0, 11, 13, 15, or 4345 when the stream cannot hold them. Folds
// each contour's closing point's flags and code into its start; rx, ry
// receive the rounded coordinates, x measured from the leftmost point.
int16_t intbs2extbs(const float* x, const float* y, uint16_t* flags, int32_t* codes, int32_t point_count,
                    uint8_t* stream, int32_t capacity, uint16_t threshold, int wide, int16_t* rx, int16_t* ry);

// Decoder position and current points, kept between calls.
struct ps_decode_state {
  int16_t flag_pos, read_pos, absolute;
  int16_t start_x, start_y, cur_x, cur_y;
};
// Unpacks the stream (its first `length` bytes; reads stay within
// stream_size) into at most capacity records. Returns the records written.
int32_t extbs2points(const uint8_t* stream, int32_t stream_size, ps_point* records, int32_t capacity,
                     ps_decode_state* state, int32_t point_count, int32_t wide_add, int32_t length);
