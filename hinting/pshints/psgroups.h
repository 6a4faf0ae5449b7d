// Stem groups for hint replacement: the stems the outline reaches, in
// outline order, collected into groups of one direction that hold no two
// overlapping stems; a stem that overlaps the current group starts a new
// one.
#pragma once

#include <cstdint>

#include "hinting/pshints/psstems.h"

constexpr int PS_MAX_GROUPS = 200;
constexpr int PS_GROUP_CAPACITY = 250;

// One group: its members' stem numbers (from 1, increasing), positions and
// widths.
struct hint_group {
  int16_t* stems;
  int16_t member_count;
  int16_t* positions;
  int16_t* widths;
};

// The groups of one direction; frees the arrays of every group made.
class HintGroupTable {
 public:
  HintGroupTable() = default;
  ~HintGroupTable();
  HintGroupTable(const HintGroupTable&) = delete;
  HintGroupTable& operator=(const HintGroupTable&) = delete;
  hint_group* entries() { return entries_; }
  const hint_group& operator[](int i) const { return entries_[i]; }

 private:
  hint_group entries_[PS_MAX_GROUPS] = {};
};

// Makes group `index` holding one stem: 0; 4345 at index 200; 4332 when its
// arrays cannot be allocated.
int16_t psgroupnew(hint_group* table, int index, int16_t position, int16_t width, int16_t stem, int capacity);
// 1 when the stem overlaps a member (stems that only touch do not).
int psstemoverlap(int16_t position, int16_t width, const int16_t* stems, int member_count, const int16_t* positions,
                  const int16_t* widths);
// Groups both directions and sets the records' hgroup and vgroup (from 1):
// 0, 4345 (more than 200 groups, or a group past 250 members) or 4332.
// hcount and vcount receive the group counts.
int16_t psstemgroups(ps_point* records, int32_t record_count, const ps_stem_list* hstems, const ps_stem_list* vstems,
                     hint_group* htable, int16_t* hcount, hint_group* vtable, int16_t* vcount);
