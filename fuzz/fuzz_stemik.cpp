// Reads an IK character from the input with stem_glyph_from_ik and, when
// it is accepted, runs the extended run's stages on it (classification,
// serifs at zones from the input, start points, slanted corners), then the
// extended recognition of the same outline through the driver.
// Layout: zone count byte (0 to 3) and the zones (16-bit values, top zones
// after the first), header length, directory length and point capacity
// bytes, then the header (floats), the directory (16-bit words), the
// types (16-bit) and x and y (floats) of every point.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "hinting/stems/stemclassify.h"
#include "hinting/stems/stemcore.h"
#include "hinting/stems/stemik.h"
#include "hinting/stems/stemserifs.h"
#include "hinting/stems/stemsetup.h"

namespace {

template <class T>
bool takeArray(quillfuzz::TakeInput& in, std::vector<T>& v, size_t n) {
  v.assign(n, T{});
  return n == 0 || in.take(v.data(), n * sizeof(T));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (std::freopen("/dev/null", "w", stdout), true);
  (void)quiet;
  quillfuzz::TakeInput in{data, size};
  uint8_t zoneCount;
  if (!in.take(&zoneCount, 1)) return 0;
  zoneCount %= 4;
  int16_t zones[3] = {0, 0, 0};
  for (int i = 0; i < zoneCount; ++i)
    if (!in.take(&zones[i], 2)) return 0;
  uint8_t sizes[3];
  if (!in.take(sizes, 3)) return 0;
  std::vector<float> header, x, y;
  std::vector<int16_t> directory, types;
  const size_t points = size_t(sizes[2]) * 2;
  if (!takeArray(in, header, sizes[0] % 40) || !takeArray(in, directory, sizes[1] % 80) ||
      !takeArray(in, types, points) || !takeArray(in, x, points) || !takeArray(in, y, points))
    return 0;
  stem_ik_character ik{types.data(),  x.data(),         y.data(), int32_t(points), header.data(), int32_t(header.size()),
                       directory.data(), int32_t(directory.size())};
  stem_glyph g{};
  if (stem_glyph_from_ik(&g, &ik) == 0 && g.point_count > 0) {
    stem_params p{};
    stem_params_clear_arrays(&p);
    p.em = 15000;
    p.zone_tolerance = 340;
    p.serif_reach = 1700;
    p.cos_1_degree = 0.9998476952;
    p.cos_89_degrees = 0.0174524064;
    p.serif_band[0] = 1050;
    p.serif_band[1] = 950;
    p.flags = STEM_PARAM_EXTENDED;
    if (zoneCount) {
      p.zones.entries = static_cast<stem_zone_entry*>(stem_calloc(zoneCount, sizeof(stem_zone_entry)));
      p.zones.kinds = static_cast<uint16_t*>(stem_calloc(zoneCount, sizeof(uint16_t)));
      p.zones.capacity = p.zones.count = zoneCount;
      for (int i = 0; i < zoneCount; ++i) {
        p.zones.entries[i] = {double(zones[i]), double(zones[i])};
        p.zones.kinds[i] = i == 0 ? STEM_ZONE_BOTTOM : STEM_ZONE_TOP;
      }
    }
    g.group_count = g.contour_count > 0 ? 1 : 0;
    if (g.contour_count > 0) g.group_last_contour[0] = g.contour_count - 1;
    stem_group_counts counts{};
    stem_classify_extrema(&g, &p, &counts);
    stem_classify_segments(&g, &counts, &p);
    stem_serif_stage(&g, &p, &counts);
    stem_choose_contour_starts(&g.points, g.contour_count, g.contour_last_point);
    int32_t counters[2] = {0, 0};
    stem_mark_slanted_corners(&g, &p, counters);
    // The same outline through the driver's extended run.
    std::vector<int16_t> labels(size_t(g.point_count));
    std::vector<float> fx(labels.size()), fy(labels.size());
    stem_ik_character back{labels.data(), fx.data(), fy.data(), g.point_count, nullptr, 0, nullptr, 0};
    stem_points_to_ik(&g, &back);
    std::vector<int32_t> depths(size_t(g.contour_count) + 1, 0), words(depths.size(), 0);
    for (int32_t c = 0; c < g.contour_count; ++c) depths[size_t(c)] = g.contour_sense[c];
    const int16_t capacity = 100;
    std::vector<float> corners(size_t(capacity) * 7 * 8), widths(size_t(capacity) * 7);
    std::vector<int32_t> kinds(size_t(capacity) * 7), stemPoints(size_t(capacity) * 7 * 4);
    int16_t count = 0;
    curve_stem_pairs pairs{};
    stem_run_lgestem1(1, -g.point_count, depths.data(), words.data(), g.contour_count, labels.data(), fx.data(),
                      fy.data(), &count, corners.data(), widths.data(), kinds.data(), stemPoints.data(), capacity,
                      15000, nullptr, &pairs);
    std::free(pairs.h_pairs);
    std::free(pairs.v_pairs);
    stem_params_free_arrays(&p);
  }
  stem_glyph_free(&g);
  return 0;
}
