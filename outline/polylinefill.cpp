#include "outline/polylinefill.h"

#include <algorithm>

namespace tooldrivers {
namespace {

using Polyline = std::vector<std::pair<double, double>>;

// The spans of the level line at y where the non-zero winding number of
// the closed polylines is not 0, in order along it.
std::vector<std::pair<double, double>> nonzeroSpansAt(const std::vector<Polyline>& lines, double y) {
  std::vector<std::pair<double, int>> at;
  for (const Polyline& l : lines)
    for (size_t i = 0, j = l.size() - 1; l.size() >= 3 && i < l.size(); j = i++) {
      const auto [xi, yi] = l[i];
      const auto [xj, yj] = l[j];
      if ((yi > y) != (yj > y)) at.emplace_back((xj - xi) * (y - yi) / (yj - yi) + xi, yi > yj ? 1 : -1);
    }
  std::sort(at.begin(), at.end());
  std::vector<std::pair<double, double>> out;
  int w = 0;
  for (const auto& [x, d] : at) {
    const int before = w;
    w += d;
    if (before == 0 && w != 0) out.emplace_back(x, x);
    if (before != 0 && w == 0) out.back().second = x;
  }
  return out;
}

double spansLength(const std::vector<std::pair<double, double>>& s) {
  double len = 0;
  for (const auto& [a, b] : s) len += b - a;
  return len;
}

}  // namespace

// Where two sets of polylines, each filled non-zero, differ: the area of
// the ground filled by one and not the other, and the area the first
// fills, sampled along level lines.
std::pair<double, double> nonzeroDifference(const std::vector<Polyline>& a, const std::vector<Polyline>& b) {
  double y0 = 1e300, y1 = -1e300;
  for (const auto* set : {&a, &b})
    for (const Polyline& l : *set)
      for (const auto& q : l) y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
  if (!(y1 > y0)) return {0, 0};
  constexpr int kLines = 1024;
  const double dy = (y1 - y0) / kLines;
  double differ = 0, filled = 0;
  for (int k = 0; k < kLines; ++k) {
    const double y = y0 + (k + 0.5) * dy;
    const auto sa = nonzeroSpansAt(a, y), sb = nonzeroSpansAt(b, y);
    double common = 0;
    for (size_t i = 0, j = 0; i < sa.size() && j < sb.size();) {
      common += std::max(0.0, std::min(sa[i].second, sb[j].second) - std::max(sa[i].first, sb[j].first));
      (sa[i].second < sb[j].second ? i : j)++;
    }
    const double la = spansLength(sa), lb = spansLength(sb);
    differ += (la + lb - 2 * common) * dy;
    filled += la * dy;
  }
  return {differ, filled};
}

}  // namespace tooldrivers
