// The contour directory of IK points as the hidden-lines entries read it:
// the contours' point ranges, as fkhik_'s directory lists them, and a
// directory of the ranges and directions alone; the working outline saved
// with its contours' ranges, and the labels of a contour mended.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"

int hiddenlines_ik_contour_ranges(IkArray<const int16_t> label, int n, int64_t dir_words,
                                  std::vector<std::array<int, 2>>& ranges) {
  ranges.clear();
  if (dir_words < 2) return IK_NO_ROOM;
  const int64_t room = (dir_words - 2) / 6;
  if (n <= 0) return 0;
  if (n == 1) {
    if (room < 1) return IK_NO_ROOM;
    ranges.push_back({1, 1});
    return 0;
  }
  (void)label[n];
  // Labels 1 to n, checked once above: point i's at l[i - 1].
  const int16_t* l = label.data();
  int start = 1;
  while (start <= n && l[start - 1] != KXB_START) ++start;
  // Counted from point 1 whatever comes before the first start point, as
  // the directory's ranges are.
  int before = 0;
  for (int i = start; i <= n;) {
    int j = i + 1;
    while (j <= n && l[j - 1] != KXB_START) ++j;
    if (int64_t(ranges.size()) + 1 > room || j - i > 0xFFFF) return IK_NO_ROOM;
    ranges.push_back({before + 1, before + (j - i)});
    before += j - i;
    i = j;
  }
  return 0;
}

int hiddenlines_ranges_directory(IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y, int n,
                                IkArray<int16_t> dir, int64_t words) {
  std::vector<std::array<int, 2>> ranges;
  if (const int status = hiddenlines_ik_contour_ranges(label, n, words, ranges)) return status;
  auto entry = [&](size_t k, int w) -> int16_t& { return dir[int64_t(6 * k + 3 + size_t(w))]; };
  if (n == 1) {
    dir[1] = 0, dir[2] = 8;
    for (int w = 0; w < 6; ++w) entry(0, w) = 0;
    entry(0, 1) = 3, entry(0, 5) = 1;
    return 0;
  }
  split_pair_write(int32_t(6 * ranges.size() + 2), dir[1], dir[2]);
  if (ranges.empty()) return 0;
  // The ranges count from point 1; the contours begin at the first start.
  int offset = 0;
  while (label[offset + 1] != KXB_START) ++offset;
  for (size_t k = 0; k < ranges.size(); ++k) {
    const int first = ranges[k][0] + offset, last = ranges[k][1] + offset;
    split_pair_write(2 * first + 1, entry(k, 0), entry(k, 1));
    float orientation = 0;
    int closed = 1;
    contour_orientation_(label, x, y, first, last, orientation, closed);
    entry(k, 2) = closed == 0 ? int16_t(orientation) : 0;
    entry(k, 3) = entry(k, 4) = 0;
    entry(k, 5) = int16_t(uint16_t(last - first + 1));
  }
  return 0;
}

void hlsaveinput_(int& status) {
  BoolEngine& e = bool_engine();
  const HlInput& hl = e.hl;
  HlSaved& sv = e.saved;
  status = 0;
  const int n = hl.point_count;
  sv.saved_count = n;
  if (n > 0) (void)hl.label(n);
  std::copy_n(hl.label.v.data(), n, sv.saved_label.v.data());
  std::copy_n(hl.x.v.data(), n, sv.saved_x.v.data());
  std::copy_n(hl.y.v.data(), n, sv.saved_y.v.data());
  for (int k = 1; k <= 6; ++k) sv.saved_extent(k) = hl.extent_record(k);
  sv.saved_contours = 0;
  if (n <= 1) return;
  auto counts = [&](int i) { return hl.label(i) >= KXB_START && hl.label(i) <= KXB_SOFT; };
  int start = 1, count = counts(1) ? 1 : 0;
  auto record = [&](int last) {
    if (count <= 3) return true;
    if (sv.saved_contours >= kBoolMaxInputContours) return false;
    ++sv.saved_contours;
    sv.contour_first(sv.saved_contours) = start;
    sv.contour_last(sv.saved_contours) = last;
    return true;
  };
  for (int i = 2; i <= n; ++i) {
    if (hl.label(i) == KXB_START) {
      if (!record(i - 1)) return void(status = 1);
      start = i;
      count = 1;
    } else if (counts(i)) {
      ++count;
    }
  }
  if (!record(n)) status = 1;
}

void iklabelrepair_(const int& first, const int& last, IkArray<int16_t> label) {
  if (last - first <= 2) return;
  label[first] = label[last];
  auto fix = [&](int i, int before, int after) {
    if (label[i] != KXB_SOFT) return;
    const bool b14 = label[before] == KXB_CONTROL, a14 = label[after] == KXB_CONTROL;
    if (b14 && a14) label[i] = KXB_CONTROL;
    if (!b14 && !a14) label[i] = KXB_ANCHOR;
  };
  for (int i = first + 1; i <= last - 1; ++i) fix(i, i - 1, i + 1);
  fix(last, last - 1, first + 1);
  label[first] = KXB_START;
}
