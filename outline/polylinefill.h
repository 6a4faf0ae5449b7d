// The ground that two sets of closed polylines, each filled non-zero,
// fill differently, sampled along level lines.
#pragma once

#include <utility>
#include <vector>

namespace tooldrivers {

// The area of the ground filled by one set and not the other, and the area
// the first fills (1,024 level lines across both sets' height).
std::pair<double, double> nonzeroDifference(const std::vector<std::vector<std::pair<double, double>>>& a,
                                            const std::vector<std::vector<std::pair<double, double>>>& b);

}  // namespace tooldrivers
