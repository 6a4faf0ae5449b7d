// The recogniser's heap, module state, growable lists, width tables with the
// clustering of measured widths, candidate tables and the small comparisons
// and byte readers the hint generators share.
#include "hinting/stems/stemrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/ikarray.h"

namespace {

int64_t g_allocations = 0;
int64_t g_failAt = -1;

// True when the allocation about to be made must fail (the hook).
bool hookRefuses() {
  // Requests are numbered from 0 and refused ones count too, so a setting of 2 refuses the third
  // request after arming and no other.
  const int64_t n = g_allocations++;
  return g_failAt >= 0 && n == g_failAt;
}

stem_state g_state{1, 0.0f, 0.0f, {nullptr, 0}, 0, 0, {nullptr, 0}, {0, 0}};

// Reallocates *p to n entries of T; on failure *p stays as it was.
template <class T>
bool regrow(T*& p, int32_t n) {
  // The result goes to a separate pointer first; assigning a failed reallocation straight to p
  // would lose the old block.
  T* q = static_cast<T*>(stem_realloc(p, sizeof(T) * size_t(std::max(n, 1))));
  if (!q) return false;
  p = q;
  return true;
}


}  // namespace

stem_state& stem_module_state() { return g_state; }
void stem_state_reset() {
  // Only the mode and the two scales are reset; the other members of the state keep their
  // contents.
  g_state.mode_flags = 1;
  g_state.scale_x = g_state.scale_y = 0.0f;
}

void* stem_alloc(size_t size) {
  if (hookRefuses()) return nullptr;
  // A size of 0 becomes 1 because malloc(0) may return null, which callers would take for lack of
  // memory.
  return std::malloc(size ? size : 1);
}

void* stem_calloc(size_t count, size_t size) {
  if (hookRefuses()) return nullptr;
  if (count == 0 || size == 0) count = size = 1;
  return std::calloc(count, size);
}

void* stem_realloc(void* block, size_t size) {
  if (hookRefuses()) return nullptr;
  // A size of 0 could make realloc free the block and return null. On a refusal the block stays
  // valid, just as after a real failure.
  return std::realloc(block, size ? size : 1);
}

void stem_free(void* block) { std::free(block); }

void stem_alloc_fail_at(int64_t nth) {
  g_failAt = nth;
  g_allocations = 0;
}

int64_t stem_alloc_count() {
  // Reading the count also clears it and disarms the hook, so a second call returns only what was
  // requested in between.
  const int64_t n = g_allocations;
  g_allocations = 0;
  g_failAt = -1;
  return n;
}

void* stem_copy_bytes(const void* source, void* destination, size_t length) {
  // memmove allows the ranges to overlap, and skipping length 0 keeps null pointers away from it.
  if (length) std::memmove(destination, source, length);
  return destination;
}

int stem_compare_bytes(const void* a, const void* b, size_t length) { return std::memcmp(a, b, length); }

// ---------------------------------------------------------------- value lists

void stem_value_list_clear(stem_value_list* list) {
  list->values = nullptr;
  list->tags = nullptr;
}

int16_t stem_value_list_create(stem_value_list* list) {
  list->capacity = 0;
  list->count = 0;
  list->values = static_cast<double*>(stem_alloc(sizeof(double) * 50));
  if (!list->values) return STEM_NO_MEMORY;
  list->tags = static_cast<int32_t*>(stem_alloc(sizeof(int32_t) * 50));
  if (!list->tags) return STEM_NO_MEMORY;
  // The capacity is set last, so it stays 0 after a failure. The values array may then already be
  // held, and stem_value_list_free must still be called.
  list->capacity = 50;
  return STEM_OK;
}

int16_t stem_value_list_grow(stem_value_list* list, int32_t extra) {
  const int32_t want = list->capacity + extra;
  if (extra <= 0) return STEM_OK;
  // If only the first array grows, the old capacity remains and is still true for both.
  if (!regrow(list->values, want) || !regrow(list->tags, want)) return STEM_NO_MEMORY;
  list->capacity = want;
  return STEM_OK;
}

void stem_value_list_free(stem_value_list* list) {
  stem_release(list->tags);
  stem_release(list->values);
}

int16_t stem_value_lists_create(stem_value_list* lists[7]) {
  for (int i = 0; i < 7; ++i)
    if (const int16_t s = stem_value_list_create(lists[i])) return s;
  return STEM_OK;
}

// The return value is the length of the list, found or not; only number tells whether the tag
// occurs. For tags 5, 7, 7, 9 and tag 7, first is 1, number 2 and the result 4.
int32_t stem_value_list_find_tag(const stem_value_list* list, int32_t tag, int32_t* first, int32_t* number) {
  *first = 0;
  *number = 0;
  bool found = false;
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->tags[i] != tag) continue;
    if (!found) *first = i;
    found = true;
    ++*number;
  }
  return list->count;
}

int16_t stem_short_list_create(stem_short_list* list) {
  list->count = 0;
  list->capacity = 50;
  list->values = static_cast<int16_t*>(stem_alloc(sizeof(int16_t) * 50));
  return list->values ? STEM_OK : STEM_NO_MEMORY;
}

void stem_short_list_free(stem_short_list* list) { stem_release(list->values); }

// ---------------------------------------------------------------- width tables

void stem_snap_table_clear(stem_snap_table* table) { *table = stem_snap_table{}; }

int16_t stem_snap_table_create(stem_snap_table* table) {
  *table = stem_snap_table{};
  table->value = static_cast<double*>(stem_alloc(sizeof(double) * 50));
  table->tolerance = table->value ? static_cast<double*>(stem_alloc(sizeof(double) * 50)) : nullptr;
  table->rounded = table->tolerance ? static_cast<int32_t*>(stem_calloc(50, sizeof(int32_t))) : nullptr;
  // Each allocation is tried only if the one before succeeded, so a null here stands for a failure
  // of any of the three.
  if (!table->rounded) {
    stem_snap_table_free(table);
    return STEM_NO_MEMORY;
  }
  table->capacity = 50;
  return STEM_OK;
}

int16_t stem_snap_table_grow(stem_snap_table* table) {
  const int32_t want = table->capacity + 50;
  if (!regrow(table->rounded, want) || !regrow(table->value, want) || !regrow(table->tolerance, want))
    return STEM_NO_MEMORY;
  table->capacity = want;
  return STEM_OK;
}

void stem_snap_table_copy_entries(const stem_snap_table* source, stem_snap_table* destination) {
  // The number copied is the destination's count, so that must be set beforehand, as
  // stem_snap_table_assign does, and must not exceed the entries of the source.
  const size_t n = size_t(std::max(destination->count, 0));
  if (!n) return;
  stem_copy_bytes(source->value, destination->value, n * sizeof(double));
  stem_copy_bytes(source->tolerance, destination->tolerance, n * sizeof(double));
  stem_copy_bytes(source->rounded, destination->rounded, n * sizeof(int32_t));
}

int16_t stem_snap_table_assign(const stem_snap_table* source, stem_snap_table* destination) {
  // Growth goes in steps of 50: a capacity of 50 for 120 entries becomes 100, then 150.
  while (destination->capacity < source->count)
    if (const int16_t s = stem_snap_table_grow(destination)) return s;
  destination->count = source->count;
  stem_snap_table_copy_entries(source, destination);
  return STEM_OK;
}

void stem_snap_table_free(stem_snap_table* table) {
  stem_release(table->value);
  stem_release(table->tolerance);
  stem_release(table->rounded);
}

namespace {

// Centre and half range of values[first .. first + n - 1].
void centreOf(const double* values, int32_t n, double& centre, double& half) {
  // This is the middle of the range, not the average: 80, 82 and 90 give centre 85 and half 5. At
  // least one value is needed, since both iterators are dereferenced.
  const auto [lo, hi] = std::minmax_element(values, values + n);
  centre = (*hi + *lo) / 2;
  half = (*hi - *lo) / 2;
}

// Appends one class of kind k from values v[0 .. length-1] with run counts
// c1 and c2.
int16_t addClass(stem_snap_table* t, const double* v, int32_t length, int kind, int32_t c1, int32_t c2) {
  if (t->count >= t->capacity)
    if (const int16_t s = stem_snap_table_grow(t)) return s;
  double value, tolerance, rounded;
  if (kind == 0) {
    value = v[0];
    tolerance = 1;
    rounded = v[0];
  } else {
    double half;
    centreOf(v, length, value, half);
    tolerance = half + 1;
    rounded = value;
    // Value and tolerance cover the whole class, but rounded leans to the larger of two runs. For
    // 60, 61, 62 and 80 with counts 3 and 1, value is 70, tolerance 11 and rounded 61. Equal
    // counts and kind 3 keep the common centre.
    if (kind != 3 && c1 > c2) {
      centreOf(v, c1, rounded, half);
    } else if (kind != 3 && c1 < c2) {
      centreOf(v + c1, c2, rounded, half);
    }
  }
  const int32_t i = t->count++;
  t->value[i] = value;
  t->tolerance[i] = tolerance;
  t->rounded[i] = ik_round_to<int32_t>(rounded);
  return STEM_OK;
}

}  // namespace

int16_t stem_snap_table_from_widths(const stem_value_list* list, stem_snap_table* table, const stem_params*,
                                    int32_t start, int32_t) {
  const int32_t n = list->count - start;
  if (n < 1 || start < 0) return STEM_OK;
  double* v = static_cast<double*>(stem_alloc(sizeof(double) * size_t(n)));
  int32_t* cls = v ? static_cast<int32_t*>(stem_alloc(sizeof(int32_t) * size_t(n))) : nullptr;
  if (!cls) {
    stem_free(v);
    return STEM_NO_MEMORY;
  }
  for (int32_t i = 0; i < n; ++i) {
    v[i] = list->values[start + i];
    cls[i] = ik_round_to<int32_t>(v[i] / 25);
  }
  int16_t status = STEM_OK;
  if (n == 1) {
    status = addClass(table, v, 1, 0, 1, 1);
  } else {
    // The two arrays are sorted separately yet stay in step, because a larger width never has a
    // smaller class number.
    std::sort(v, v + n);
    std::sort(cls, cls + n);
    table->count = 0;
    bool merged = false;
    // Counts the run of equal class numbers from i: its length, i left on
    // its last element, and whether it ended at the array's end (else the
    // difference to the next class number).
    bool atEnd = false;
    int32_t change = 0;
    auto countRun = [&](int32_t& i) {
      int32_t c = 1;
      while (i + 1 < n && cls[i + 1] == cls[i]) ++i, ++c;
      atEnd = i + 1 >= n;
      change = atEnd ? 0 : cls[i + 1] - cls[i];
      return c;
    };
    int32_t i = 0;
    // Each turn starts at the first element of a run and joins what lies close after it: up to two
    // further runs at steps of 1, or a single one at a step of 2. Widths 60, 80 and 200 have
    // classes 2, 3 and 8, so the first two form one class with centre 70 and 200 is left over.
    while (i < n - 1) {
      const int32_t s = i;
      int32_t c1 = countRun(i), c2 = 1;
      int kind = 0;
      if (!atEnd) {
        if (change == 1) {
          kind = 1;
          merged = true;
          ++i;
          c2 = countRun(i);
          if (!atEnd && change == 1) {
            kind = 3;
            ++i;
            countRun(i);
          }
        } else if (change == 2) {
          kind = 2;
          merged = true;
          ++i;
          c2 = countRun(i);
        } else {
          kind = c1 > 1 ? 1 : 0;
        }
      }
      status = addClass(table, v + s, i - s + 1, kind, c1, c2);
      if (status) break;
      ++i;
    }
    // If the last group did not reach the end, the loop stopped on index n - 1 with exactly one
    // value not yet placed, like the 200 above.
    if (!status && !atEnd) status = addClass(table, v + n - 1, 1, 0, 1, 1);
    // The table is complete with this status too; it only reports that neighbouring runs were
    // joined.
    if (!status && merged) status = STEM_CLASSES_MERGED;
  }
  stem_free(cls);
  stem_free(v);
  return status;
}

// ---------------------------------------------------------------- candidate tables

int16_t stem_candidate_table_create(stem_candidate_table* table, int32_t n) {
  table->entries = nullptr;
  table->capacity = 0;
  table->count = 0;
  if (n <= 0) return STEM_OK;
  table->entries = static_cast<stem_candidate*>(stem_calloc(size_t(n), sizeof(stem_candidate)));
  if (!table->entries) return STEM_NO_MEMORY;
  int16_t status = STEM_OK;
  for (int32_t i = 0; i < n; ++i) {
    stem_candidate& e = table->entries[i];
    e.link_capacity = 0;
    e.link_count = 0;
    e.links = static_cast<int32_t*>(stem_calloc(5, sizeof(int32_t)));
    if (!e.links) {
      status = STEM_NO_MEMORY;
      break;
    }
    e.link_capacity = 5;
  }
  // The capacity is set even after a failure so that stem_candidate_table_free visits the link
  // arrays already made. The entries after the failed one are still zero from stem_calloc.
  table->capacity = n;
  return status;
}

void stem_candidate_table_free(stem_candidate_table* table) {
  if (table->entries) {
    // The walk goes by capacity, not count, because unused entries own a link array as well.
    for (int32_t i = 0; i < table->capacity; ++i) {
      table->entries[i].link_capacity = 0;
      stem_release(table->entries[i].links);
    }
  }
  stem_release(table->entries);
}

void stem_candidate_table_reset_links(stem_candidate_table* table) {
  if (!table->entries) return;
  for (int32_t i = 0; i < table->capacity; ++i) table->entries[i].link_count = 0;
}

int16_t stem_candidate_tables_create(const stem_group_counts* counts, stem_candidate_table* tables[4],
                                     const stem_params* params) {
  // The second table gets one extra place per alignment zone, so the zones must be set up before
  // this call. Tables made before a failure stay with the caller.
  const int32_t sizes[4] = {counts->vertical_segments, params->zones.count + counts->horizontal_segments,
                            counts->x_extrema, counts->y_extrema};
  for (int i = 0; i < 4; ++i)
    if (const int16_t s = stem_candidate_table_create(tables[i], sizes[i])) return s;
  return STEM_OK;
}

void stem_group_counts_clear(stem_group_counts* counts) { *counts = stem_group_counts{}; }

// ---------------------------------------------------------------- comparisons

int stem_compare_unsigned(uint32_t a, uint32_t b) { return a > b ? 1 : -1; }

void stem_sort_unsigned(uint32_t* values, const int32_t* count) {
  if (*count <= 1) return;
  std::qsort(values, size_t(*count), sizeof(uint32_t), [](const void* a, const void* b) {
    return stem_compare_unsigned(*static_cast<const uint32_t*>(a), *static_cast<const uint32_t*>(b));
  });
}

int stem_compare_doubles(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }
int stem_compare_ints(int32_t a, int32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

// ---------------------------------------------------------------- byte readers

void stem_read_packed_delta(const uint8_t* stream, uint8_t zero_mask, uint8_t word_mask, uint8_t negative_mask,
                            int32_t flag_pos, int16_t* cursor, int16_t* value) {
  // The cursor names the last byte consumed, so data starts one after it. A zero delta consumes
  // nothing, a word two bytes and a short form one byte of 0 to 255. The sign comes from the flag:
  // bytes 0x2C and 0x01 give 300, or -300 with the negative bit.
  const uint8_t f = stream[flag_pos];
  int32_t v = 0;
  if (!(f & zero_mask)) {
    if (f & word_mask) {
      // The point stream writes its words low byte first.
      v = int16_t(uint16_t(stream[*cursor + 1]) | uint16_t(stream[*cursor + 2]) << 8);
      *cursor = int16_t(*cursor + 2);
    } else {
      v = stream[*cursor + 1];
      *cursor = int16_t(*cursor + 1);
    }
  }
  if (f & negative_mask) v = -v;
  *value = int16_t(v);
}

int16_t stem_read_host_short(const uint8_t* at) {
  int16_t v;
  // Copying the bytes allows an odd address, where reading through an int16_t pointer would not be
  // allowed. The byte order is the host's.
  std::memcpy(&v, at, 2);
  return v;
}

const uint8_t* stem_read_short_advance(int16_t* value, const uint8_t* cursor) {
  std::memcpy(value, cursor, 2);
  return cursor + 2;
}

int16_t read_host_short(const uint8_t* at) { return stem_read_host_short(at); }
const uint8_t* read_short_advance(int16_t* value, const uint8_t* cursor) {
  return stem_read_short_advance(value, cursor);
}

void stem_zone_list_free(stem_zone_list* zones) {
  stem_release(zones->entries);
  stem_release(zones->kinds);
  // With both counts at 0 a loop over the released list does nothing, and stem_zones_from_metrics
  // can fill it again.
  zones->capacity = 0;
  zones->count = 0;
}
