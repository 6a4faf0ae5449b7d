// Font-wide extreme values with the glyph that set each, and the pass that
// gathers them from a font's glyphs.
#include "fontlib/maxpstats.h"

#include <cstdio>
#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"

namespace {

// Keeps one running extreme per statistic, in two parallel arrays: the value and the glyph that
// set it. Init must run before collection, because the updates only compare against what the
// arrays already hold. Collection then walks the glyphs once, feeding outline figures by glyph
// kind and metrics by direction into the max and min updates. The print routines read the finished
// arrays, taking names from the same table that supplies the start values.
struct StatInfo {
  const char* name;
  bool isMin;
  int32_t start;
};

// Rows are found by statistic index, so their order must follow the MAXPSTAT_ constants. Minima
// start at INT32_MAX and signed maxima at INT32_MIN so that the first ordinary value replaces
// them, even a negative one. Counts start at 0, so a count of 0 never records a glyph.
constexpr StatInfo kStats[MAXPSTAT_COUNT] = {
    {"maxPoints", false, 0},
    {"maxContours", false, 0},
    {"maxCompositePoints", false, 0},
    {"maxCompositeContours", false, 0},
    {"maxZones", false, 0},
    {"maxTwilightPoints", false, 0},
    {"maxStorage", false, 0},
    {"maxFunctionDefs", false, 0},
    {"maxInstructionDefs", false, 0},
    {"maxStackElements", false, 0},
    {"maxSizeOfInstructions", false, 0},
    {"maxComponents", false, 0},
    {"maxComponentRecursion", false, 0},
    {"xMin", true, INT32_MAX},
    {"yMin", true, INT32_MAX},
    {"xMax", false, INT32_MIN},
    {"yMax", false, INT32_MIN},
    {"advanceWidthMax", false, INT32_MIN},
    {"minLeftSideBearing", true, INT32_MAX},
    {"minRightSideBearing", true, INT32_MAX},
    {"xMaxExtent", false, INT32_MIN},
    {"advanceHeightMax", false, INT32_MIN},
    {"minTopSideBearing", true, INT32_MAX},
    {"minBottomSideBearing", true, INT32_MAX},
    {"yMaxExtent", false, INT32_MIN},
};

}  // namespace

const char* MaxpStatisticsName(int index) {
  return index >= 0 && index < MAXPSTAT_COUNT ? kStats[index].name : nullptr;
}

void MaxpStatisticsInit(int32_t* values, int32_t* gids) {
  for (int i = 0; i < MAXPSTAT_COUNT; ++i) {
    if (values) values[i] = kStats[i].start;
    if (gids) gids[i] = MAXPSTAT_GID_NONE;
  }
}

// The comparison is strict, so among glyphs with equal values the first one fed keeps the record.
// A bad index is ignored.
void MaxpStatisticsMax(int32_t* values, int32_t* gids, int index, int32_t value, int32_t gid) {
  if (!values || index < 0 || index >= MAXPSTAT_COUNT || value <= values[index]) return;
  values[index] = value;
  if (gids) gids[index] = gid;
}

void MaxpStatisticsMin(int32_t* values, int32_t* gids, int index, int32_t value, int32_t gid) {
  if (!values || index < 0 || index >= MAXPSTAT_COUNT || value >= values[index]) return;
  values[index] = value;
  if (gids) gids[index] = gid;
}

void MaxpStatisticsPrint(const int32_t* values, const int32_t* gids) {
  std::printf(" name                    |      value       |        GID\n");
  std::printf("-------------------------|------------------|------------------\n");
  for (int i = 0; i < MAXPSTAT_COUNT; ++i)
    std::printf("%24s | %16ld | %16ld\n", kStats[i].name, long(values[i]), long(gids[i]));
}

void SfntPrintMaxpStatistics(const int32_t* values, const int32_t* gids) { MaxpStatisticsPrint(values, gids); }

// Rows with equal values are left out. The glyph shown belongs to values, not to other, and all
// three arrays must hold MAXPSTAT_COUNT entries.
void MaxpStatisticsPrintDiff(const int32_t* values, const int32_t* gids, const int32_t* other) {
  std::printf(" name                    |      value       |      value       |        GID\n");
  std::printf("-------------------------|------------------|------------------|------------------\n");
  for (int i = 0; i < MAXPSTAT_COUNT; ++i) {
    if (values[i] == other[i]) continue;
    std::printf("%24s | %16ld | %16ld | %16d\n", kStats[i].name, long(values[i]), long(other[i]), int(gids[i]));
  }
}

// Results add to what the arrays already hold; nothing is reset here. Zones, twilight points,
// storage, function and instruction definitions and stack elements are not gathered from glyphs,
// so those six entries keep the caller's values. With fewer than two offsets there is no glyph to
// measure, and the call succeeds without changing the arrays.
SfntStatus MaxpStatisticsCollect(int32_t* values, int32_t* gids, const uint8_t* glyf, uint32_t glyfLength,
                                 const uint32_t* offsets, uint32_t offsetCount,
                                 const MaxpStatisticsMetrics* horizontal, const MaxpStatisticsMetrics* vertical,
                                 uint32_t* truncatedGlyphs) {
  if (!values || !gids) return SFNT_ERR_BAD_DATA;
  if (truncatedGlyphs) *truncatedGlyphs = 0;
  if (!offsets || offsetCount < 2) return SFNT_OK;
  // The cap keeps every g within the uint16_t glyph index passed below: 70000 offsets give 65535
  // glyphs.
  const uint32_t numGlyphs = offsetCount - 1 > 0xFFFF ? 0xFFFF : offsetCount - 1;
  uint8_t* marks = static_cast<uint8_t*>(vyrmalloc(int32_t(numGlyphs)));
  if (!marks) return SFNT_ERR_NO_MEMORY;
  // Serves both directions, with extent being the box width or height. Advance 600, bearing 50 and
  // extent 500 give an opposite bearing of 600 - 50 - 500 = 50 and a max extent of 50 + 500 = 550.
  auto feedMetrics = [&](const MaxpStatisticsMetrics* m, uint32_t g, bool outlined, int32_t extent, int advanceMax,
                         int minBearing, int minOtherBearing, int maxExtent) {
    if (!m || !m->advances || g >= m->count) return;
    const int32_t advance = m->advances[g];
    MaxpStatisticsMax(values, gids, advanceMax, advance, int32_t(g));
    // A glyph without an outline, such as a space, counts for the advance only; its zero extent
    // would distort the bearing minima.
    if (!outlined || !m->bearings) return;
    const int32_t bearing = m->bearings[g];
    MaxpStatisticsMin(values, gids, minBearing, bearing, int32_t(g));
    MaxpStatisticsMin(values, gids, minOtherBearing, advance - bearing - extent, int32_t(g));
    MaxpStatisticsMax(values, gids, maxExtent, bearing + extent, int32_t(g));
  };
  // Component visits for the whole font: ten times what the largest real
  // fonts take (tens of thousands), few enough that composites built to fan
  // out end within seconds.
  int64_t visitBudget = int64_t(1) << 19;
  for (uint32_t g = 0; g < numGlyphs; ++g) {
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, instructions = 0, contours = 0, points = 0, components = 0,
            depth = 0;
    bool truncated = false;
    // The marks buffer and the visit budget are shared by all calls, so visits spent on one glyph
    // leave fewer for the later ones.
    const uint8_t* bytes = SfntGlyphStatistics(glyf, glyfLength, offsets, offsetCount, uint16_t(g), marks, &xMin,
                                               &yMin, &xMax, &yMax, &instructions, &contours, &points, &components,
                                               &depth, &truncated, &visitBudget);
    const int16_t nc = SfntGetShort(bytes);
    const bool outlined = bytes && nc != 0;
    const int32_t gid = int32_t(g);
    // A truncated glyph is counted but not skipped: the figures returned for it still enter the
    // statistics.
    if (truncated && truncatedGlyphs) ++*truncatedGlyphs;
    if (bytes) {
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS, instructions, gid);
      // A positive contour count means a simple glyph and a negative one a composite, so points
      // and contours go to separate statistics.
      if (nc > 0) {
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_POINTS, points, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_CONTOURS, contours, gid);
      } else if (nc < 0) {
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPOSITE_POINTS, points, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPOSITE_CONTOURS, contours, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPONENTS, components, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPONENT_RECURSION, depth, gid);
      }
      if (outlined) {
        MaxpStatisticsMin(values, gids, MAXPSTAT_X_MIN, xMin, gid);
        MaxpStatisticsMin(values, gids, MAXPSTAT_Y_MIN, yMin, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_X_MAX, xMax, gid);
        MaxpStatisticsMax(values, gids, MAXPSTAT_Y_MAX, yMax, gid);
      }
    }
    // Stands outside the test on bytes so that a glyph without data still contributes its advance.
    feedMetrics(horizontal, g, outlined, xMax - xMin, MAXPSTAT_ADVANCE_WIDTH_MAX, MAXPSTAT_MIN_LEFT_SIDE_BEARING,
                MAXPSTAT_MIN_RIGHT_SIDE_BEARING, MAXPSTAT_X_MAX_EXTENT);
    feedMetrics(vertical, g, outlined, yMax - yMin, MAXPSTAT_ADVANCE_HEIGHT_MAX, MAXPSTAT_MIN_TOP_SIDE_BEARING,
                MAXPSTAT_MIN_BOTTOM_SIDE_BEARING, MAXPSTAT_Y_MAX_EXTENT);
  }
  std::free(marks);
  return SFNT_OK;
}
