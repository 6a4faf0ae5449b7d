// The IK character record (metrics, contours, points and a hint table of 26
// typed instruction lists) and the two pair lists (FORT and FOGL) that hint
// items refer to by index. Records are plain C storage released by their
// own free routines.
#pragma once

#include <cstdint>

struct ik_contours {
  int32_t count;
  int32_t* last;  // 0-based index of each contour's last point
  int16_t* direction;
  int16_t* depth;
  int16_t* reserved;
  int32_t capacity;
};

struct ik_points {
  int32_t count;
  int16_t* labels;
  float* x;
  float* y;
  int32_t capacity;
};

struct hint_list {
  uint16_t type;          // 1..26
  uint16_t usNumOfBytes;  // bytes per item
  uint16_t usNumOfInstr;  // items held
  int16_t* items;         // items as 16-bit words
  uint16_t capacity;      // items the array can hold
};

constexpr int HINT_LIST_TYPES = 26;

struct hint_pair_list {
  int16_t capacity;
  int16_t count;
  int16_t* first;
  int16_t* second;
};

// List 0: FORT pairs; list 1: FOGL pairs.
struct hint_pair_lists {
  hint_pair_list lists[2];
};

struct ik_char {
  int32_t number;
  int32_t kind;
  int32_t point_count;
  float advance_width;
  float lsb;
  float bbox_width;
  float rsb;
  float xmin;
  float xmax;
  float ymin;
  float ymax;
  ik_contours contours;
  ik_points points;
  hint_list* hints;        // 26 lists, owned; null when none
  hint_pair_lists* pairs;  // borrowed
};

ik_char* ik_char_new(int32_t contours, int32_t points);
int ik_char_grow_contours(ik_contours* contours, int32_t n);
int ik_char_grow_points(ik_points* points, int32_t n);
void ik_char_free_storage(ik_char* c);
// ik_char_free_storage and the record itself.
void ik_char_delete(ik_char** c);

hint_list* hint_table_new();
int hint_item_size(int type);
void hint_table_free_items(hint_list* table);
// The item arrays and the table itself.
void hint_table_delete(hint_list** table);
// Grows one list's item array to hold n items (17 on failure, unchanged).
int hint_list_grow(hint_list* list, int32_t n);

hint_pair_lists* hint_pair_lists_new();
void hint_pair_lists_init(hint_pair_lists* p);
int hint_pair_list_grow(hint_pair_list* list, int32_t n);
void hint_pair_lists_free(hint_pair_lists* p);
void hint_pair_lists_delete(hint_pair_lists** p);
