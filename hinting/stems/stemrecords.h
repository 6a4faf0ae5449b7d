// The stem recogniser's shared records: the glyph under analysis with its
// point arrays, the run parameters, the stem lists the stages fill, the
// result handed to the driver, and the growable lists and width tables the
// stages keep their intermediate results in. Also the recogniser's module
// state and the heap it allocates from (a hook lets tests make it fail).
#pragma once

#include <cstddef>
#include <cstdint>

// Statuses of the recogniser's records and stages.
enum : int16_t {
  STEM_OK = 0,
  STEM_NO_MEMORY = 1004,
  STEM_NOT_FOUND = 1007,
  STEM_BAD_POINT_TYPE = 1012,
  STEM_CLASSES_MERGED = 2010,
};

// IK point types as the recogniser reads them.
enum : int16_t { STEM_TYPE_START = 12, STEM_TYPE_CORNER = 13, STEM_TYPE_CURVE = 14, STEM_TYPE_TANGENT = 15 };

// Point flag bits of `stem_points`.
enum : uint32_t {
  STEM_PT_VERTICAL = 0x1,
  STEM_PT_HORIZONTAL = 0x2,
  STEM_PT_DIAGONAL = 0x4,
  STEM_PT_X_EXTREMUM_A = 0x8,
  STEM_PT_X_EXTREMUM_B = 0x10,
  STEM_PT_Y_EXTREMUM_A = 0x20,
  STEM_PT_Y_EXTREMUM_B = 0x40,
  STEM_PT_START = 0x80,
  STEM_PT_CORNER = 0x100,
  STEM_PT_CURVE = 0x200,
  STEM_PT_TANGENT = 0x400,
  STEM_PT_TYPE_BITS = 0x780,
  STEM_PT_SERIF_ROOT = 0x800,
  STEM_PT_SERIF_TIP = 0x1000,
  STEM_PT_IN_SERIF = 0x2000,
  STEM_PT_MARK_4000 = 0x4000,
  STEM_PT_MARK_8000 = 0x8000,
  STEM_PT_LINKED = 0x10000,
  STEM_PT_X_MATCHED = 0x40000,
  STEM_PT_Y_MATCHED = 0x80000,
  STEM_PT_ZONE = 0x100000,
  STEM_PT_SIDE_A = 0x400000,
  STEM_PT_CURVATURE_SIGN = 0x4000000,
  STEM_PT_SIDE_B = 0x8000000,
  STEM_PT_X_SIDE_A = 0x10000000,
  STEM_PT_X_SIDE_B = 0x20000000,
  STEM_PT_Y_SIDE_A = 0x40000000,
  STEM_PT_Y_SIDE_B = 0x80000000u,
};

// Contour flag bits of `stem_glyph`.
enum : int16_t { STEM_CONTOUR_ODD = 0x1, STEM_CONTOUR_EVEN = 0x2, STEM_CONTOUR_ANY = 0x4 };

// The point arrays of the glyph, indexed from 0.
struct stem_points {
  int32_t count;
  uint32_t* flags;
  int32_t* link;
  double* x;
  double* y;
};

struct stem_glyph {
  int32_t glyph_tag;
  int16_t word1, word2;
  int32_t point_count;
  double x_max;
  double zero1;
  double x_extent;
  double zero2;
  double x_min;
  double x_max2;
  double y_min;
  double y_max;
  int32_t group_count;
  int32_t* group_last_contour;
  int32_t contour_count;
  int32_t* contour_last_point;
  int16_t* contour_flags;
  int16_t* contour_sense;  // the caller's nesting depth of the contour
  int16_t* contour_extra;  // the caller's per-contour word
  stem_points points;
  int32_t point_count2;
  int32_t* work;
  int32_t capacity;  // entries of every array above
};

// One alignment zone: its coordinate and the coordinate it is hinted to.
struct stem_zone_entry {
  double value;
  double target;
};
enum : uint16_t { STEM_ZONE_TOP = 0x1, STEM_ZONE_BOTTOM = 0x2 };

struct stem_zone_list {
  int32_t capacity;
  int32_t count;
  stem_zone_entry* entries;
  uint16_t* kinds;
};

struct stem_params {
  int16_t flags;
  int16_t word4;
  double tolerance;
  double overlap_ratio;
  double second_ratio;
  double half_width;
  double half_height;
  double min_segment_length;
  double serif_reach;
  double zone_tolerance;
  double dot_distance;
  double x_unit, y_unit;
  double em;
  double cos_1_degree, cos_89_degrees;
  int32_t reserved[4];
  stem_zone_list zones;
  int32_t em_int[2];
  double v_segment_band[2];
  double h_segment_band[2];
  double v_extremum_band[2];
  double h_extremum_band[2];
  double serif_band[2];
  double h_single_band[2];
  double v_single_band[2];
  // Two further value arrays a settings run may hold (freed with the zones).
  double* further[2];
  int32_t further_count[2];
};

// Flag bits of `stem_params`.
enum : int16_t {
  STEM_PARAM_SPREAD_TO_BAND = 0x4,
  STEM_PARAM_AFTER_SEGMENTS = 0x10,
  STEM_PARAM_EXTENDED = 0x100,
  // Corners where a curve meets the contour turning back across (the end
  // of a bowl's inner side at an e's bar) count as extrema. A bit the
  // settings' modes leave clear (they set 0x200 and 0x400 of their own).
  STEM_PARAM_CORNER_EXTREMA = 0x2000,
};

struct stem_point_work {
  double* tangent_x;
  double* tangent_y;
  double* corner_tangent;
  double* chord_x;
  double* chord_y;
  double* chord_length;
  int32_t count;
};

// One list of horizontal or of vertical stems: p1, p2 on one edge, p3, p4
// on the other.
struct stem_hv_list {
  int32_t *p1, *p2, *p3, *p4;
  double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
};

struct stem_hv_stems {
  int32_t h_count;
  int32_t v_count;
  stem_hv_list h;
  stem_hv_list v;
  int32_t capacity;
};

struct stem_diagonals {
  int32_t* seg_from;
  int32_t* seg_to;
  int32_t *p1, *p2, *p3, *p4;
  int32_t* seg_contour;
  int32_t count;
  int32_t* group_seg_count;
  double *x1, *y1, *x3, *y3, *x2, *y2, *x4, *y4;
  int32_t* seg_role;  // 0 free, 1 first edge, 2 second edge of a stem
  double near_limit;
  double min_length;
  double overlap_margin;
  double max_angle;
  int32_t capacity;  // entries of the stem arrays
  int32_t segment_capacity;
};

// One list of curve stems: p1, p2 one side, p3, p4 the other.
struct stem_curve_list {
  int32_t count;
  int32_t *p1, *p2, *p3, *p4;
  double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
  double* width;
  int32_t capacity;  // entries of the arrays; the pairing grows them
};

struct stem_curve_stems {
  // Curve segments: runs of curve points cut at extrema and bend changes.
  int32_t *segment_first, *segment_last, *segment_contour;
  int32_t segment_count;
  int32_t* segments_per_contour;
  int32_t* segments_per_group;
  double *segment_chord_x, *segment_chord_y, *segment_slope;
  double *segment_start_tangent_x, *segment_end_tangent_x, *segment_start_tangent_y, *segment_end_tangent_y;
  double *segment_length, *segment_turn, *segment_curvature;
  int32_t* segment_rejected;
  // The link partners of the linked interior points, and a mark per point
  // that names the same points.
  int32_t* partners;
  int32_t partner_count;
  uint8_t* partner_mark;
  // Straight pieces between two non-curve points.
  int32_t *line_first, *line_last, *line_contour;
  int32_t* lines_per_contour;
  int32_t* lines_per_group;
  int32_t line_count;
  double *line_chord_x, *line_chord_y, *line_slope, *line_length;
  int32_t* line_rejected;
  stem_curve_list curve_stems;             // kind 8
  stem_curve_list horizontal_line_stems;   // kind 9
  stem_curve_list vertical_line_stems;     // kind 10
  stem_curve_list diagonal_line_stems;     // kind 11
  double min_length;
  double max_length_ratio;
  double ratio;
  double near_limit;
  double overlap_margin;
  double limit;
  double line_tolerance;
  double max_angle;
  int32_t capacity;
};

struct stem_result {
  int32_t h_count, v_count, diag_count, y_linked_count, x_linked_count;
  int32_t kind8_count, kind9_count, kind10_count, kind11_count;
  int32_t y_matched_count, x_matched_count, segment_count, mark8000_count, mark4000_count;
  int32_t y_extremum_count, x_extremum_count;
  int32_t stem_count;
  int32_t *p1, *p2, *p3, *p4;
  double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
  double* width;
  int16_t *type1, *type2, *type3, *type4;
  int32_t* kind;
  int32_t *segment_from, *segment_to;
  int32_t *y_extremum_point, *x_extremum_point, *mark8000_point, *mark4000_point;
  double *segment_x1, *segment_y1, *segment_x2, *segment_y2;
  double *y_extremum_x, *y_extremum_y, *x_extremum_x, *x_extremum_y;
  double *mark8000_x, *mark8000_y, *mark4000_x, *mark4000_y;
  int32_t capacity;  // entries of every array
};

struct stem_group_counts {
  int32_t vertical_segments;
  int32_t horizontal_segments;
  int32_t diagonal_segments;
  int32_t x_extrema;
  int32_t y_extrema;
  int32_t curve_runs;
  int32_t unused[2];
  int32_t serifs;
  int32_t serifs_total;
};

struct stem_value_list {
  int32_t capacity;
  int32_t count;
  double* values;
  int32_t* tags;
};

struct stem_short_list {
  int32_t count;
  int32_t capacity;
  int16_t* values;
};

struct stem_snap_table {
  int32_t capacity;
  int32_t count;
  double* value;
  double* tolerance;
  int32_t* rounded;
};

// One straight segment or curve extremum of a candidate table.
struct stem_candidate {
  double position;
  double target;
  int16_t link_count;
  int16_t link_capacity;
  int32_t* links;
  int32_t master;
  int32_t unused;
  int32_t extremum;
  int32_t point;
  int32_t next_point;
  double extent[2];
  int16_t flags;
};

struct stem_candidate_table {
  int32_t capacity;
  int32_t count;
  stem_candidate* entries;
};

// A block of the heap with its size (none when empty).
struct stem_buffer {
  void* block;
  size_t size;
};

// The recogniser's module words, reset at the start of every run, and the
// width adjustment's two buffers with their counts, which exist only while
// an adjustment runs.
struct stem_state {
  uint16_t mode_flags;
  float scale_x;
  float scale_y;
  stem_buffer adjust_stems;
  int32_t adjust_stem_count;
  int32_t adjust_stem_capacity;
  stem_buffer adjust_points;
  int32_t adjust_point_count[2];
};
stem_state& stem_module_state();
void stem_state_reset();

// The heap of the recogniser. Every block of its records comes from here.
void* stem_alloc(size_t size);  // not zeroed
void* stem_calloc(size_t count, size_t size);
void* stem_realloc(void* block, size_t size);
void stem_free(void* block);
// Frees a block of the heap and clears the pointer that held it.
template <class T>
void stem_release(T*& p) {
  stem_free(p);
  p = nullptr;
}
// Tests: the allocation `nth` from now (0 the next one) fails, -1 none;
// and the number of allocations made since the last call of this.
void stem_alloc_fail_at(int64_t nth);
int64_t stem_alloc_count();

// Copies length bytes and returns the destination (source first).
void* stem_copy_bytes(const void* source, void* destination, size_t length);
int stem_compare_bytes(const void* a, const void* b, size_t length);

// Value lists of (value, tag) pairs.
void stem_value_list_clear(stem_value_list* list);
int16_t stem_value_list_create(stem_value_list* list);
// Grows both arrays by extra entries; on failure the list keeps its arrays
// and capacity and stays usable.
int16_t stem_value_list_grow(stem_value_list* list, int32_t extra);
void stem_value_list_free(stem_value_list* list);
int16_t stem_value_lists_create(stem_value_list* lists[7]);
int32_t stem_value_list_find_tag(const stem_value_list* list, int32_t tag, int32_t* first, int32_t* number);

int16_t stem_short_list_create(stem_short_list* list);
void stem_short_list_free(stem_short_list* list);

// Width tables.
void stem_snap_table_clear(stem_snap_table* table);
int16_t stem_snap_table_create(stem_snap_table* table);
// Capacity + 50; on failure the table keeps its arrays and capacity.
int16_t stem_snap_table_grow(stem_snap_table* table);
void stem_snap_table_copy_entries(const stem_snap_table* source, stem_snap_table* destination);
int16_t stem_snap_table_assign(const stem_snap_table* source, stem_snap_table* destination);
void stem_snap_table_free(stem_snap_table* table);
// Clusters the list's values from start on into standard widths: 0, 2010
// when neighbouring width classes were merged, 1004.
int16_t stem_snap_table_from_widths(const stem_value_list* list, stem_snap_table* table, const stem_params* params,
                                    int32_t start, int32_t selector);

// Candidate tables.
int16_t stem_candidate_table_create(stem_candidate_table* table, int32_t n);
void stem_candidate_table_free(stem_candidate_table* table);
void stem_candidate_table_reset_links(stem_candidate_table* table);
int16_t stem_candidate_tables_create(const stem_group_counts* counts, stem_candidate_table* tables[4],
                                     const stem_params* params);

void stem_group_counts_clear(stem_group_counts* counts);

// Comparisons.
int stem_compare_unsigned(uint32_t a, uint32_t b);
void stem_sort_unsigned(uint32_t* values, const int32_t* count);
int stem_compare_doubles(double a, double b);
int stem_compare_ints(int32_t a, int32_t b);

// The delta that belongs to the flag byte at flag_pos of a point stream:
// 0 under the zero mask, else a two-byte value (low byte first) under the
// word mask or one unsigned byte, read after the cursor, which advances;
// negated under the negative mask.
void stem_read_packed_delta(const uint8_t* stream, uint8_t zero_mask, uint8_t word_mask, uint8_t negative_mask,
                            int32_t flag_pos, int16_t* cursor, int16_t* value);
// The two byte readers of the point stream: host order.
int16_t stem_read_host_short(const uint8_t* at);
int16_t read_host_short(const uint8_t* at);
const uint8_t* read_short_advance(int16_t* value, const uint8_t* cursor);
const uint8_t* stem_read_short_advance(int16_t* value, const uint8_t* cursor);

// Zone lists (inside stem_params).
void stem_zone_list_free(stem_zone_list* zones);
