// Geometry routines, zone lookup and width bands of the stem recogniser.
#include "hinting/stems/stemgeometry.h"

#include <algorithm>
#include <cmath>

#include "outline/ikarray.h"

// Supplies the small calculations the stem stages share: contour lookup, directions and signed
// distances, zone search, interval comparison and rounding. The second half builds width bands:
// snap tables are filled from a settings block, and each is reduced to a middle and a half range
// stored in the parameters. Contours are described only by their last point numbers, so each one
// begins right after the one before. That makes ascending order of these numbers a condition for
// the lookups.
void stem_contour_range(const int32_t* last_points, int32_t i, int32_t out[2]) {
  out[0] = i == 0 ? 0 : last_points[i - 1] + 1;
  out[1] = last_points[i];
}

// Takes the first contour that ends at or after p. With last points 9 and 19, point 10 is on
// contour 1 and point 20 gives -1, which callers have to check before using it as an index.
int32_t stem_contour_holding_point(int32_t contour_count, const int32_t* last_points, int32_t p) {
  for (int32_t c = 0; c < contour_count; ++c)
    if (last_points[c] >= p) return c;
  return -1;
}

void stem_unit_direction(double x1, double y1, double x2, double y2, double* length, double* ux, double* uy) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a NaN length also ends up here. Lines shorter than 1 get length
  // 0 and the direction (1, 0), which spares callers a division by zero.
  if (!(l >= 1)) {
    *length = 0;
    *ux = 1;
    *uy = 0;
    return;
  }
  *length = l;
  *ux = dx / l;
  *uy = dy / l;
}

void stem_unit_direction_single(const double* x1, const double* y1, const double* x2, const double* y2,
                                double* length, double* ux, double* uy) {
  // The differences are rounded to float before the length is taken, and the limit is 0.1 instead
  // of 1. The two routines can therefore disagree: a line of length 0.5 is valid here and has
  // length 0 in stem_unit_direction.
  const double dx = float(*x2 - *x1), dy = float(*y2 - *y1);
  const double l = std::sqrt(dx * dx + dy * dy);
  if (!(l >= 0.1)) {
    *length = 0;
    *ux = 1;
    *uy = 0;
    return;
  }
  *length = l;
  *ux = dx / l;
  *uy = dy / l;
}

// The distance is signed, positive to the left of the line's direction with y pointing up: from
// (0,0) to (10,0), the point (3,4) gives 4. For a line too short to have a direction it is just
// the difference in y.
void stem_line_distance(double px, double py, double x1, double y1, double x2, double y2, double* distance,
                        double* ux, double* uy) {
  double length;
  stem_unit_direction(x1, y1, x2, y2, &length, ux, uy);
  *distance = (py - y1) * *ux - (px - x1) * *uy;
}

void stem_min_max(const double* values, int32_t n, double* min, double* max) {
  if (n <= 0) {
    *min = *max = 0;
    return;
  }
  double lo = values[0], hi = values[0];
  for (int32_t i = 1; i < n; ++i) {
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  *min = lo;
  *max = hi;
}

// Reverses what lies strictly between a and b in all three arrays, leaving a and b in place. For a
// = 2 and b = 6, entries 3 and 5 change places, 4 stays, and 4 is returned.
int32_t stem_reverse_triples(int32_t a, int32_t b, int32_t* ints, double* d1, double* d2) {
  if (a >= b) return a;
  int32_t i = a + 1, j = b - 1;
  for (; i < j; ++i, --j) {
    std::swap(ints[i], ints[j]);
    std::swap(d1[i], d1[j]);
    std::swap(d2[i], d2[j]);
  }
  return i;
}

void stem_swap_doubles(double* a, double* b) { std::swap(*a, *b); }

// Overwrites the first point's flags and link, so changes belong on the last point and this call
// comes after them. The type bits are not carried over; the start mark takes their place.
void stem_sync_contour_start(const int32_t range[2], stem_points* points) {
  const int32_t first = range[0], last = range[1];
  points->flags[first] = (points->flags[last] & ~uint32_t(STEM_PT_TYPE_BITS)) | STEM_PT_START;
  points->link[first] = points->link[last];
}

int stem_zone_near(int32_t i, double v, const stem_zone_list* zones, double t) {
  return std::fabs(v - zones->entries[i].value) <= t ? 1 : 0;
}

int16_t stem_find_zone(double v, const stem_zone_list* zones, double t, uint16_t mask) {
  double best = t;
  int16_t result = -1;
  for (int32_t i = 0; i < zones->count; ++i) {
    if (!(zones->kinds[i] & mask) || !stem_zone_near(i, v, zones, t)) continue;
    const double d = std::fabs(zones->entries[i].value - v);
    // Ties go to the later zone because of the <=. With zones at 0 and 20, a value of 10 and a
    // tolerance of 15, the second is returned. A zone exactly at the tolerance still counts.
    if (d <= best) {
      result = int16_t(i);
      best = d;
    }
  }
  return result;
}

int stem_point_is_extremum(uint32_t flags, int direction) {
  if (!(flags & STEM_PT_CURVE)) return 0;
  if (direction) return (flags & (STEM_PT_X_EXTREMUM_A | STEM_PT_X_EXTREMUM_B)) ? 1 : 0;
  return (flags & (STEM_PT_Y_EXTREMUM_A | STEM_PT_Y_EXTREMUM_B)) ? 1 : 0;
}

int stem_interval_relation(double p[2], double q[2], const stem_params* params) {
  if (p[0] >= p[1]) std::swap(p[0], p[1]);
  if (q[0] >= q[1]) std::swap(q[0], q[1]);
  if (q[0] >= p[1] || p[0] >= q[1]) return 2;
  const double r = params->overlap_ratio;
  int result = 0;
  if (q[0] >= p[0] && (q[1] - p[0]) > r * (p[1] - q[0])) result = 1;
  if (p[0] >= q[0] && (p[1] - q[0]) > r * (q[1] - p[0])) result = 1;
  return result;
}

int32_t stem_count_units(double a, double b) {
  // For a positive b this rounds halves away from zero: 7 over 2 becomes 8 / 2 = 4, and -7 over 2
  // becomes -4.
  const double q = a >= 0 ? (a + b / 2) / b : (a - b / 2) / b;
  return ik_saturate<int32_t>(std::trunc(q));
}

double stem_pass_through(double v) { return v; }
double stem_pass_through_signed(double v) { return v; }
int16_t stem_round_short(double v) { return ik_round_to<int16_t>(v); }
int32_t stem_round_int(double v) { return ik_round_to<int32_t>(v); }

// ---------------------------------------------------------------- width bands

int16_t stem_snap_table_seed(stem_snap_table* table, double w1, double w2) {
  // Clearing the pointers first lets the caller tell after a failure which arrays exist. Arrays
  // the table held before are not freed here.
  table->value = nullptr;
  table->tolerance = nullptr;
  table->rounded = nullptr;
  if (!(table->value = static_cast<double*>(stem_calloc(2, sizeof(double))))) return STEM_NO_MEMORY;
  if (!(table->tolerance = static_cast<double*>(stem_calloc(2, sizeof(double))))) return STEM_NO_MEMORY;
  if (!(table->rounded = static_cast<int32_t*>(stem_calloc(2, sizeof(int32_t))))) return STEM_NO_MEMORY;
  table->capacity = 2;
  table->count = 2;
  table->value[0] = w1;
  table->value[1] = w2;
  return STEM_OK;
}

void stem_mid_half_range(const double* values, int32_t n, double* mid, double* half) {
  if (n <= 0) {
    *mid = *half = 0;
    return;
  }
  double lo, hi;
  stem_min_max(values, n, &lo, &hi);
  *mid = stem_pass_through((hi + lo) / 2);
  *half = stem_pass_through((hi - lo) / 2);
}

// The half range is that of the widths plus the largest tolerance. Widths 80 and 120 with
// tolerances 5 and 15 give a middle of 100 and a half range of 20 + 10 + 5 = 35. An empty table
// gives 0 and 0, which no extremum pair can meet.
void stem_band_from_table(double band[2], stem_snap_table* table, int16_t flags) {
  band[0] = 0;
  band[1] = 0;
  double m, h, m2, h2;
  stem_mid_half_range(table->value, table->count, &m, &h);
  band[0] = m;
  band[1] = h;
  stem_mid_half_range(table->tolerance, table->count, &m2, &h2);
  band[1] = m2 + h2 + band[1];
  // With either flag the tolerances are replaced by the result, so a second call on the same table
  // would widen the band again.
  if (flags & (0x4 | 0x8))
    for (int32_t i = 0; i < table->count; ++i) table->tolerance[i] = band[1];
}

namespace {

// Count, values, tolerances, rounded widths of tables 1..7.
const int kSlots[7][4] = {{37, 23, 52, 24}, {36, 21, 51, 22}, {39, 29, 54, 30}, {38, 27, 53, 28},
                          {40, 25, 55, 26}, {63, 57, 61, 59}, {62, 56, 60, 58}};
constexpr int kCapacitySlot = 35;

const stem_settings_slot* slotOf(const stem_settings_block* b, int i) {
  return b && b->slots && i < b->count ? &b->slots[i] : nullptr;
}
int32_t intAt(const stem_settings_slot* s) { return s && s->ints && s->length > 0 ? s->ints[0] : 0; }

}  // namespace

// A number outside 1 to 7 leaves the table untouched and still returns STEM_OK. The capacity is
// raised to at least the count, and the value array gets one more entry, set to zero after the
// loop.
int16_t stem_load_snap_table(stem_snap_table* table, const stem_settings_block* block, int k) {
  if (k < 1 || k > 7) return STEM_OK;
  const int* slots = kSlots[k - 1];
  const int32_t count = std::max(intAt(slotOf(block, slots[0])), 0);
  const int32_t capacity = std::max(intAt(slotOf(block, kCapacitySlot)), count);
  table->value = static_cast<double*>(stem_alloc(sizeof(double) * (size_t(capacity) + 1)));
  if (!table->value) return STEM_NO_MEMORY;
  table->tolerance = static_cast<double*>(stem_alloc(sizeof(double) * size_t(std::max(capacity, 1))));
  if (!table->tolerance) return STEM_NO_MEMORY;
  table->rounded = static_cast<int32_t*>(stem_alloc(sizeof(int32_t) * size_t(std::max(capacity, 1))));
  if (!table->rounded) return STEM_NO_MEMORY;
  const stem_settings_slot* values = slotOf(block, slots[1]);
  const stem_settings_slot* tolerances = slotOf(block, slots[2]);
  const stem_settings_slot* rounded = slotOf(block, slots[3]);
  // The settings hold count entries; the rest of the capacity is zero.
  auto floatAt = [](const stem_settings_slot* s, int32_t i) {
    // Where a slot is missing or shorter than the count, the entry becomes 0 but still counts, so
    // it takes part in the band's range.
    return s && s->floats && i < s->length ? double(s->floats[i]) : 0.0;
  };
  for (int32_t i = 0; i < capacity; ++i) {
    const bool held = i < count;
    table->value[i] = held ? floatAt(values, i) : 0;
    table->tolerance[i] = held ? floatAt(tolerances, i) : 0;
    table->rounded[i] = held && rounded && rounded->ints && i < rounded->length ? rounded->ints[i] : 0;
  }
  table->value[capacity] = 0;
  table->capacity = capacity;
  table->count = count;
  return STEM_OK;
}

int16_t stem_load_snap_tables(stem_snap_table* tables[7], const stem_settings_block* block) {
  for (int k = 1; k <= 7; ++k)
    if (const int16_t s = stem_load_snap_table(tables[k - 1], block, k)) return s;
  return STEM_OK;
}

double* stem_band_of_table(stem_params* p, int k) {
  switch (k) {
    case 1: return p->h_segment_band;
    case 2: return p->v_segment_band;
    case 3: return p->h_extremum_band;
    case 4: return p->v_extremum_band;
    case 5: return p->serif_band;
    case 6: return p->h_single_band;
    case 7: return p->v_single_band;
    default: return nullptr;
  }
}

// All seven tables are loaded before the first band is written, so a failed load leaves the bands
// in the parameters as they were.
int16_t stem_tables_from_settings(stem_params* params, stem_snap_table* tables[7], const stem_settings_block* block) {
  if (const int16_t s = stem_load_snap_tables(tables, block)) return s;
  for (int k = 1; k <= 7; ++k) stem_band_from_table(stem_band_of_table(params, k), tables[k - 1], params->flags);
  return STEM_OK;
}
