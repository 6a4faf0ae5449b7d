// Stem groups and hint replacement.
#include "hinting/pshints/psgroups.h"

#include <cstdlib>
#include <cstring>

// Walks the point records in outline order, once per direction, and collects the stems they name
// into groups without overlaps. Only the newest group is open: a stem that fits joins it, one
// already in it changes nothing, and one that clashes opens the next. The record then takes that
// group's number, from which the generator sees where the hints change. The groups' arrays stay in
// the table until this destructor frees them, even those of a group whose allocation failed
// halfway.
HintGroupTable::~HintGroupTable() {
  for (hint_group& g : entries_) {
    std::free(g.stems);
    std::free(g.positions);
    std::free(g.widths);
  }
}

int16_t psgroupnew(hint_group* table, int index, int16_t position, int16_t width, int16_t stem, int capacity) {
  if (index >= PS_MAX_GROUPS) return PS_TOO_MANY;
  hint_group& g = table[index];
  g.stems = static_cast<int16_t*>(std::calloc(size_t(capacity), sizeof(int16_t)));
  g.positions = static_cast<int16_t*>(std::calloc(size_t(capacity), sizeof(int16_t)));
  g.widths = static_cast<int16_t*>(std::calloc(size_t(capacity), sizeof(int16_t)));
  if (!g.stems || !g.positions || !g.widths) return PS_NO_MEMORY;
  g.positions[0] = position;
  g.widths[0] = width;
  // Callers pass the stem's index from 0; groups store its number from 1, as the records do.
  g.stems[0] = int16_t(stem + 1);
  g.member_count = 1;
  return PS_OK;
}

int psstemoverlap(int16_t position, int16_t width, const int16_t*, int member_count, const int16_t* positions,
                  const int16_t* widths) {
  // A negative width reaches down from the position: 100 with width -20 spans 80 to 100. The sums
  // are 32-bit, so they cannot overflow.
  auto edges = [](int32_t p, int32_t w, int32_t& lo, int32_t& hi) {
    lo = w >= 0 ? p : p + w;
    hi = w >= 0 ? p + w : p;
  };
  int32_t lo = 0, hi = 0;
  edges(position, width, lo, hi);
  for (int i = 0; i < member_count; ++i) {
    int32_t e = 0, f = 0;
    edges(positions[i], widths[i], e, f);
    if ((e >= lo && e <= hi && e != hi) || (lo >= e && lo <= f && lo != f)) return 1;
  }
  return 0;
}

namespace {

// Groups one direction: stem numbers from the records, groups in table.
int16_t groupDirection(ps_point* records, int32_t n, const ps_stem_list* stems, hint_group* table, int16_t* count,
                       bool horizontal) {
  int current = -1;
  for (int32_t i = 0; i < n; ++i) {
    ps_point& r = records[i];
    const int16_t number = horizontal ? r.hstem : r.vstem;
    if (number <= 0 || number > stems->count) continue;
    const int k = number - 1;
    const int16_t position = stems->position[k], width = stems->width[k];
    // A stem of no width does not overlap even itself, so it would be inserted again at each
    // record naming it.
    if (width == 0) continue;
    if (current < 0) {
      current = 0;
      const int16_t st = psgroupnew(table, 0, position, width, int16_t(k), PS_GROUP_CAPACITY);
      if (st) {
        *count = int16_t(current);
        return st;
      }
    } else {
      hint_group& g = table[current];
      bool known = false;
      for (int m = 0; m < g.member_count && !known; ++m) known = g.stems[m] == k + 1;
      if (!psstemoverlap(position, width, g.stems, g.member_count, g.positions, g.widths)) {
        if (g.member_count >= PS_GROUP_CAPACITY) {
          *count = int16_t(current);
          return PS_TOO_MANY;
        }
        // Keeps the numbers increasing, with the three arrays in step: stem 3 joining 1 and 4 goes
        // to slot 1 and moves 4 up.
        int at = 0;
        while (at < g.member_count && g.stems[at] <= k + 1) ++at;
        const size_t move = size_t(g.member_count - at) * sizeof(int16_t);
        std::memmove(g.stems + at + 1, g.stems + at, move);
        std::memmove(g.positions + at + 1, g.positions + at, move);
        std::memmove(g.widths + at + 1, g.widths + at, move);
        g.stems[at] = int16_t(k + 1), g.positions[at] = position, g.widths[at] = width;
        ++g.member_count;
      } else if (!known) {
        // Earlier groups are not searched, so where stems 1 and 2 overlap, records naming 1, 2, 1
        // make three groups.
        ++current;
        const int16_t st = psgroupnew(table, current, position, width, int16_t(k), PS_GROUP_CAPACITY);
        if (st) {
          *count = int16_t(current);
          return st;
        }
      }
    }
    (horizontal ? r.hgroup : r.vgroup) = int16_t(current + 1);
  }
  *count = int16_t(current + 1);
  return PS_OK;
}

}  // namespace

int16_t psstemgroups(ps_point* records, int32_t record_count, const ps_stem_list* hstems, const ps_stem_list* vstems,
                     hint_group* htable, int16_t* hcount, hint_group* vtable, int16_t* vcount) {
  *hcount = *vcount = 0;
  const int16_t st = groupDirection(records, record_count, hstems, htable, hcount, true);
  if (st) return st;
  return groupDirection(records, record_count, vstems, vtable, vcount, false);
}
