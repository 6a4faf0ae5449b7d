// IK character records built in code for the tests of the TrueType side:
// contours given as (label, x, y) points with the closing point repeating
// the first.
#pragma once

#include <initializer_list>
#include <vector>

#include "outline/ikchar.h"

namespace ttrecords_support {

struct Pt {
  int label;
  float x, y;
};

// Owns a record; contours in order, each with its nesting depth.
class Record {
 public:
  explicit Record(const std::vector<std::vector<Pt>>& contours, const std::vector<int>& depths = {}) {
    int total = 0;
    for (const auto& c : contours) total += int(c.size());
    ch_ = ik_char_new(int(contours.size()), total);
    int at = 0;
    for (size_t k = 0; k < contours.size(); ++k) {
      for (const Pt& p : contours[k]) {
        ch_->points.labels[at] = int16_t(p.label);
        ch_->points.x[at] = p.x;
        ch_->points.y[at] = p.y;
        ++at;
      }
      ch_->contours.last[k] = at - 1;
      ch_->contours.depth[k] = int16_t(k < depths.size() ? depths[k] : 0);
    }
    ch_->contours.count = int32_t(contours.size());
    ch_->points.count = ch_->point_count = total;
  }
  ~Record() { ik_char_delete(&ch_); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ik_char* get() { return ch_; }
  ik_char* operator->() { return ch_; }

 private:
  ik_char* ch_ = nullptr;
};

// A closed polygon: the start (12), corners (13) and the closing point.
inline std::vector<Pt> polygon(std::initializer_list<std::pair<float, float>> corners) {
  std::vector<Pt> out;
  for (const auto& c : corners) out.push_back({out.empty() ? 12 : 13, c.first, c.second});
  out.push_back({13, out.front().x, out.front().y});
  return out;
}

// The items of one list of a record's table, word after word.
inline std::vector<int16_t> items(const ik_char* ch, int type) {
  if (!ch->hints) return {};
  const hint_list& l = ch->hints[type - 1];
  return std::vector<int16_t>(l.items, l.items + l.usNumOfInstr * l.usNumOfBytes / 2);
}

}  // namespace ttrecords_support
