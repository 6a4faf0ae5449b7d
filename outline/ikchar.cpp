// The IK character record and its hint-instruction table: allocation,
// growth and release. Growth keeps the old arrays when memory runs out.
#include "outline/ikchar.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "outline/ikstatus.h"

namespace ikchar_detail {

// Reallocates *p to n elements of T, keeping the first `keep`; the new tail
// is zeroed. False (and *p unchanged) when memory runs out.
template <class T>
bool regrow(T** p, int64_t keep, int64_t n) {
  // A successful realloc may have moved the block, so the old address is dead once q is set. On
  // failure the old block is still valid and still owned through *p.
  T* q = static_cast<T*>(std::realloc(*p, size_t(n) * sizeof(T)));
  if (!q) return false;
  // realloc leaves the added tail undefined; zeroing it gives new entries the same blank state
  // that calloc gives in the other growth routines.
  if (n > keep) std::memset(q + keep, 0, size_t(n - keep) * sizeof(T));
  *p = q;
  return true;
}

// Takes the address of the pointer so that it can be nulled. A second release then frees null,
// which does nothing.
template <class T>
void release(T** p) {
  std::free(*p);
  *p = nullptr;
}

}  // namespace ikchar_detail
using namespace ikchar_detail;

// Makes room for n contours. A null c, or an n the capacity already covers, is success without any
// change; count is left to the caller.
int ik_char_grow_contours(ik_contours* c, int32_t n) {
  if (!c || n <= c->capacity) return 0;
  // All four arrays are built first and swapped in together.
  int32_t* last = nullptr;
  int16_t *direction = nullptr, *depth = nullptr, *reserved = nullptr;
  const int64_t keep = c->capacity;
  auto copy = [&](auto** dst, auto* src) {
    using T = std::remove_pointer_t<std::remove_pointer_t<decltype(dst)>>;
    *dst = static_cast<T*>(std::calloc(size_t(n), sizeof(T)));
    // Copies capacity entries rather than count, so entries filled before count was raised survive
    // the growth.
    if (*dst && src && keep) std::memcpy(*dst, src, size_t(keep) * sizeof(T));
    return *dst != nullptr;
  };
  if (!copy(&last, c->last) || !copy(&direction, c->direction) || !copy(&depth, c->depth) ||
      !copy(&reserved, c->reserved)) {
    // The || chain stops at the first array that fails, so the later pointers are still null,
    // which free accepts.
    std::free(last);
    std::free(direction);
    std::free(depth);
    std::free(reserved);
    return IK_NO_ROOM;
  }
  // The old arrays go only once all four new ones exist; freeing earlier would leave the record
  // without data on a failure.
  std::free(c->last);
  std::free(c->direction);
  std::free(c->depth);
  std::free(c->reserved);
  c->last = last;
  c->direction = direction;
  c->depth = depth;
  c->reserved = reserved;
  c->capacity = n;
  return 0;
}

int ik_char_grow_points(ik_points* p, int32_t n) {
  if (!p || n <= p->capacity) return 0;
  int16_t* labels = static_cast<int16_t*>(std::calloc(size_t(n), sizeof(int16_t)));
  float* x = static_cast<float*>(std::calloc(size_t(n), sizeof(float)));
  float* y = static_cast<float*>(std::calloc(size_t(n), sizeof(float)));
  if (!labels || !x || !y) {
    std::free(labels);
    std::free(x);
    std::free(y);
    return IK_NO_ROOM;
  }
  // At capacity 0 the old arrays may be null, and memcpy must not get null pointers even for zero
  // bytes.
  if (p->capacity > 0) {
    std::memcpy(labels, p->labels, size_t(p->capacity) * sizeof(int16_t));
    std::memcpy(x, p->x, size_t(p->capacity) * sizeof(float));
    std::memcpy(y, p->y, size_t(p->capacity) * sizeof(float));
  }
  std::free(p->labels);
  std::free(p->x);
  std::free(p->y);
  p->labels = labels;
  p->x = x;
  p->y = y;
  p->capacity = n;
  return 0;
}

// Starts from a zeroed record, so the capacities are 0 and the growth routines allocate from
// nothing. Asking for 0 contours or points leaves those arrays null.
ik_char* ik_char_new(int32_t contours, int32_t points) {
  ik_char* c = static_cast<ik_char*>(std::calloc(1, sizeof(ik_char)));
  if (!c) return nullptr;
  c->hints = hint_table_new();
  // A failure at any step hands the half-built record to ik_char_delete, which copes with the
  // arrays that are still null.
  if (!c->hints || ik_char_grow_contours(&c->contours, contours) || ik_char_grow_points(&c->points, points)) {
    ik_char_delete(&c);
    return nullptr;
  }
  return c;
}

// Leaves pairs alone because the record merely borrows it. The pointers end up null and the
// capacities 0, so the record can be grown again, but hints needs a new table first.
void ik_char_free_storage(ik_char* c) {
  if (!c) return;
  release(&c->contours.last);
  release(&c->contours.direction);
  release(&c->contours.depth);
  release(&c->contours.reserved);
  c->contours.capacity = c->contours.count = 0;
  release(&c->points.labels);
  release(&c->points.x);
  release(&c->points.y);
  c->points.capacity = c->points.count = 0;
  hint_table_delete(&c->hints);
}

void ik_char_delete(ik_char** c) {
  if (!c || !*c) return;
  ik_char_free_storage(*c);
  release(c);
}

// Bytes per item. Types 1 to 26 all have an even size; the default of 1 is reached only by a type
// outside that range.
int hint_item_size(int type) {
  switch (type) {
    case 1: case 2: case 6: case 7: case 13: case 20: case 21:
      return 2;
    case 3: case 8: case 14:
      return 4;
    case 4: case 5: case 9: case 10: case 11: case 12: case 16: case 17: case 18: case 19:
      return 6;
    case 15: case 22: case 23: case 24: case 25: case 26:
      return 8;
    default:
      return 1;
  }
}

hint_list* hint_table_new() {
  hint_list* t = static_cast<hint_list*>(std::calloc(HINT_LIST_TYPES, sizeof(hint_list)));
  if (!t) return nullptr;
  for (int i = 0; i < HINT_LIST_TYPES; ++i) {
    // The list of type t sits at index t - 1.
    t[i].type = uint16_t(i + 1);
    t[i].usNumOfBytes = uint16_t(hint_item_size(i + 1));
  }
  return t;
}

void hint_table_free_items(hint_list* t) {
  if (!t) return;
  for (int i = 0; i < HINT_LIST_TYPES; ++i) {
    release(&t[i].items);
    t[i].capacity = 0;
    t[i].usNumOfInstr = 0;
  }
}

void hint_table_delete(hint_list** t) {
  if (!t || !*t) return;
  hint_table_free_items(*t);
  release(t);
}

// Growth goes to exactly n items, with no spare, and leaves usNumOfInstr as it was.
int hint_list_grow(hint_list* list, int32_t n) {
  if (!list || n <= list->capacity) return 0;
  // The capacity is kept in 16 bits, so a larger n would wrap when stored.
  if (n > 0xFFFF) return IK_NO_ROOM;
  // Items are sized in bytes but stored as 16-bit words, hence the rounding up: 3 items of 6 bytes
  // give (18 + 1) / 2 = 9 words.
  const int64_t words = (int64_t(n) * list->usNumOfBytes + 1) / 2;
  const int64_t keep = (int64_t(list->capacity) * list->usNumOfBytes + 1) / 2;
  if (!regrow(&list->items, keep, words)) return IK_NO_ROOM;
  list->capacity = uint16_t(n);
  return 0;
}

hint_pair_lists* hint_pair_lists_new() {
  return static_cast<hint_pair_lists*>(std::calloc(1, sizeof(hint_pair_lists)));
}

void hint_pair_lists_init(hint_pair_lists* p) {
  if (p) std::memset(p, 0, sizeof(*p));
}

// Builds both arrays before touching the list, so first and second keep the same capacity even
// when one allocation fails.
int hint_pair_list_grow(hint_pair_list* list, int32_t n) {
  if (!list || n == 0 || n <= list->capacity) return 0;
  if (n > 32767) return IK_NO_ROOM;  // the capacity is a 16-bit count
  int16_t* first = static_cast<int16_t*>(std::calloc(size_t(n), sizeof(int16_t)));
  int16_t* second = static_cast<int16_t*>(std::calloc(size_t(n), sizeof(int16_t)));
  if (!first || !second) {
    std::free(first);
    std::free(second);
    return IK_NO_ROOM;
  }
  if (list->capacity > 0) {
    std::memcpy(first, list->first, size_t(list->capacity) * sizeof(int16_t));
    std::memcpy(second, list->second, size_t(list->capacity) * sizeof(int16_t));
  }
  std::free(list->first);
  std::free(list->second);
  list->first = first;
  list->second = second;
  list->capacity = int16_t(n);
  return 0;
}

// Frees what the two lists hold and resets them for reuse; the structure itself stays until
// hint_pair_lists_delete.
void hint_pair_lists_free(hint_pair_lists* p) {
  if (!p) return;
  for (hint_pair_list& l : p->lists) {
    release(&l.first);
    release(&l.second);
    l.capacity = l.count = 0;
  }
}

void hint_pair_lists_delete(hint_pair_lists** p) {
  if (!p || !*p) return;
  hint_pair_lists_free(*p);
  release(p);
}
