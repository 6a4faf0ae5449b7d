// Test helpers comparing cubic outlines contour by contour: contours as
// rings of on-curve and control points, equal when one is a rotation of the
// other with the very same coordinates.
#pragma once

#include <cstdint>
#include <vector>

namespace cubicrings {

struct Pt {
  bool on;
  float x, y;
  bool operator==(const Pt& o) const { return on == o.on && x == o.x && y == o.y; }
};
using Ring = std::vector<Pt>;

// Contours (each starting at label 12) without their closing points.
inline std::vector<Ring> rings(const int16_t* l, const float* x, const float* y, int n) {
  std::vector<Ring> out;
  for (int i = 0; i < n; ++i) {
    if (l[i] == 12) out.emplace_back();
    if (out.empty()) continue;
    out.back().push_back({l[i] != 14, x[i], y[i]});
  }
  for (auto& r : out)
    if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) r.pop_back();
  return out;
}

// The ring without its cubic segments that end exactly where they start;
// `dropped` counts them.
inline Ring withoutZeroChords(const Ring& r, long& dropped) {
  const size_t n = r.size();
  std::vector<bool> keep(n, true);
  for (size_t i = 0; i < n && n > 3; ++i) {
    const Pt &p0 = r[i], &c1 = r[(i + 1) % n], &c2 = r[(i + 2) % n], &p3 = r[(i + 3) % n];
    if (p0.on && !c1.on && !c2.on && p3.on && p0.x == p3.x && p0.y == p3.y) {
      keep[(i + 1) % n] = keep[(i + 2) % n] = keep[(i + 3) % n] = false;
      ++dropped;
    }
  }
  Ring out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(r[i]);
  return out;
}

inline bool sameRing(const Ring& a, const Ring& b) {
  if (a.size() != b.size()) return false;
  for (size_t s = 0; s < a.size(); ++s) {
    bool all = true;
    for (size_t k = 0; k < a.size() && all; ++k) all = a[(s + k) % a.size()] == b[k];
    if (all) return true;
  }
  return false;
}

// How many rings of `result` equal a distinct ring of `source`.
inline long matchedRings(const std::vector<Ring>& result, const std::vector<Ring>& source) {
  std::vector<bool> used(source.size(), false);
  long matched = 0;
  for (const auto& r : result)
    for (size_t s = 0; s < source.size(); ++s)
      if (!used[s] && sameRing(r, source[s])) {
        used[s] = true;
        ++matched;
        break;
      }
  return matched;
}

}  // namespace cubicrings
