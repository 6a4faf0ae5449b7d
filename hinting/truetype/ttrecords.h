// What the phases of the TrueType instruction generator share: the glyph
// record it fills, glyph point numbers, the point marks that say what the
// hint table and the geometry make of each point, the candidate and
// eligibility tests, the link order, the work buffers and push packing.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"

// Statuses of the generator and the glyph encoder.
enum : int16_t {
  TT_OK = 0,
  TT_VALUES_FULL = 3000,
  TT_PROGRAM_FULL = 3010,
  TT_NO_MEMORY = 7002,
  TT_BAD_RECORD = 7006
};

// One encoded TrueType glyph.
struct tt_glyph_record {
  uint32_t char_number;
  char name[32];
  uint8_t* glyph_data;  // malloc'd, the caller's afterwards
  uint32_t glyph_size;  // always even
  int16_t advance_width;
  int16_t lsb;
  int16_t x_min;  // equals lsb
  int16_t y_min;
  int16_t x_max;
  int16_t y_max;
  int16_t glyph_points;
  int16_t glyph_contours;
  int16_t push_count;  // values the instructions push
  uint16_t instruction_length;
  int16_t counts[2];
  uint8_t reserved[4];
  char* text;  // text commands (text form only), malloc'd, not terminated
  uint32_t text_length;
  uint16_t text_mode;
};

// Directions of the phases.
enum TtDirection { TT_X = 0, TT_Y = 1 };

// Point marks in the upper twelve bits of a label word during compilation;
// the low four bits keep the label.
enum : uint16_t {
  TT_LABEL_BITS = 0x000F,
  TT_ANCHOR_X = 0x0010,      // types 7 and 10 (first point)
  TT_ANCHOR_Y = 0x0020,      // types 6 and 9 (first point)
  TT_KEEP_Y = 0x0040,        // type 14
  TT_KEEP_X = 0x0080,        // type 13
  TT_PAIR_SECOND = 0x0100,   // type 15, second point
  TT_PAIR_FIRST = 0x0200,    // type 15, first point
  TT_CURVE_STEM = 0x0400,    // types 9 and 10 (first point)
  TT_ZONE_POINT = 0x0800,    // type 8
  TT_RUN_BEFORE = 0x1000,    // the point before a run of TT_IN_RUN
  TT_RUN_AFTER = 0x2000,     // the point that ends such a run
  TT_IN_RUN = 0x4000,        // off-curve, anchored, or on the line through its neighbours
  TT_BETWEEN_PAIR = 0x8000   // between the two points of a type 15 pair
};

// The 0-based first and last position of contour c; false when the
// directory does not describe the record's points there.
bool tt_contour_bounds(const ik_char* ch, int32_t c, int32_t* first, int32_t* last);
// True when the contour ends rise within the point count.
bool tt_contours_valid(const ik_char* ch);

// The glyph point number of a record position (a contour's last position
// is its first point) and the record position of a glyph point number.
int32_t ttglyfpoint(const ik_char* ch, int32_t position);
int32_t ttrecordpoint(const ik_char* ch, int32_t number);

// Sets the marks from the hint table and the outline; clears them again.
void ttpointmarks(ik_char* ch);
void ttpointunmark(ik_char* ch);

// 1 when the point at position can join a group at coordinate in the
// direction, else 0.
int ttrefcandidate(const ik_char* ch, int direction, int32_t position, float coordinate);
// Whether phases 4 to 6 and 8 treat a point of this label word, and how:
// 1 rounded (anchored), 2 kept, 0 plain.
bool tteligible(uint16_t label, int direction);
int ttpointkind(uint16_t label, int direction);

// -1 when link a moves b's reference, 1 when b moves a's, else 0.
int ttlinkorder(const int16_t* a, const int16_t* b);
// Orders the links of types 4, 5, 9, 10, 11 and 12 so that a link whose
// moved point is another link's reference comes before it, list order
// otherwise (a cycle keeps list order): 0; 1 for other types.
int ttsortlinks(hint_list* list);

// Writes push instructions for the values (the first ends on top of the
// stack) into program[*length..capacity) and raises *length: 0, 3000 when a
// run would not leave a free byte, 3010 when it does not fit.
int16_t ttpushpack(const int16_t* values, int32_t count, uint8_t* program, int32_t capacity, int32_t* length);
// Appends opcodes: 0, or 3010 when they do not fit.
int16_t ttopcodecopy(const uint8_t* opcodes, int32_t count, uint8_t* program, int32_t capacity, int32_t* length);

// The buffers of one compilation, sized by the record's point count n: the
// values the instructions take (20 a point), the opcodes (20 bytes a
// point), the finished program (20 bytes a point) and eleven work lists of
// 5 n entries each (zeroed).
constexpr int TT_WORK_LISTS = 11;
struct tt_work {
  int32_t points;
  int16_t* values;
  int32_t value_count, value_capacity;
  uint8_t* opcodes;
  int32_t opcode_count, opcode_capacity;
  uint8_t* program;
  int32_t program_length, program_capacity;
  int16_t* lists[TT_WORK_LISTS];
  int32_t list_capacity;
};
// 0, or 7002 when memory runs out (nothing held then).
int16_t tt_work_alloc(tt_work* w, int32_t points);
void tt_work_free(tt_work* w);
// Appends a value (3000 when the list is full) or an opcode (3010).
int16_t tt_add_value(tt_work* w, int32_t value);
int16_t tt_add_opcode(tt_work* w, uint8_t opcode);

// Owns the buffers of one compilation.
class TtWork {
 public:
  TtWork() = default;
  ~TtWork() { tt_work_free(&w_); }
  TtWork(const TtWork&) = delete;
  TtWork& operator=(const TtWork&) = delete;
  int16_t alloc(int32_t points) { return tt_work_alloc(&w_, points); }
  tt_work* get() { return &w_; }

 private:
  tt_work w_{};
};
