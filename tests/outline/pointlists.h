// The point list the outline tests build by hand: labels and coordinates in
// three parallel arrays, as the outline routines take them.
#pragma once

#include <cstdint>
#include <vector>

namespace pointlists {

struct PointList {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  void add(int16_t label, float px, float py) {
    l.push_back(label);
    x.push_back(px);
    y.push_back(py);
  }
  int n() const { return int(l.size()); }
};

}  // namespace pointlists
