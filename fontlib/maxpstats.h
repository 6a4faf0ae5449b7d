// Font-wide extreme values (the maxp maxima, the font's bounding box and the
// hhea/vhea metric extremes), each with the glyph that set it, and the pass
// that gathers them from the glyf, loca and metrics data.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

enum MaxpStatisticsIndex {
  MAXPSTAT_MAX_POINTS = 0,
  MAXPSTAT_MAX_CONTOURS,
  MAXPSTAT_MAX_COMPOSITE_POINTS,
  MAXPSTAT_MAX_COMPOSITE_CONTOURS,
  MAXPSTAT_MAX_ZONES,
  MAXPSTAT_MAX_TWILIGHT_POINTS,
  MAXPSTAT_MAX_STORAGE,
  MAXPSTAT_MAX_FUNCTION_DEFS,
  MAXPSTAT_MAX_INSTRUCTION_DEFS,
  MAXPSTAT_MAX_STACK_ELEMENTS,
  MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS,
  MAXPSTAT_MAX_COMPONENTS,
  MAXPSTAT_MAX_COMPONENT_RECURSION,
  MAXPSTAT_X_MIN,
  MAXPSTAT_Y_MIN,
  MAXPSTAT_X_MAX,
  MAXPSTAT_Y_MAX,
  MAXPSTAT_ADVANCE_WIDTH_MAX,
  MAXPSTAT_MIN_LEFT_SIDE_BEARING,
  MAXPSTAT_MIN_RIGHT_SIDE_BEARING,
  MAXPSTAT_X_MAX_EXTENT,
  MAXPSTAT_ADVANCE_HEIGHT_MAX,
  MAXPSTAT_MIN_TOP_SIDE_BEARING,
  MAXPSTAT_MIN_BOTTOM_SIDE_BEARING,
  MAXPSTAT_Y_MAX_EXTENT,
  MAXPSTAT_COUNT  // 25
};

// GIDs beside the values: a glyph index, or one of these.
enum : int32_t {
  MAXPSTAT_GID_NONE = -1,
  MAXPSTAT_GID_FPGM = -2,
  MAXPSTAT_GID_PREP = -3,
};

// The printed name of a value ("maxPoints"), null past the end.
const char* MaxpStatisticsName(int index);

// Every GID -1, every value its start value (0 for the maxima, the extreme
// int32 for the box and metric values).
void MaxpStatisticsInit(int32_t* values, int32_t* gids);
// Stores value and gid when value is strictly greater (Max) or less (Min)
// than the stored value, so each GID is the first glyph to reach the value.
void MaxpStatisticsMax(int32_t* values, int32_t* gids, int index, int32_t value, int32_t gid);
void MaxpStatisticsMin(int32_t* values, int32_t* gids, int index, int32_t value, int32_t gid);
// Prints the table of 25 rows to standard output.
void MaxpStatisticsPrint(const int32_t* values, const int32_t* gids);
// The statistics table as the glyph copy lists it after updating a font:
// the same table, the values and GIDs passed as long to "%16ld".
void SfntPrintMaxpStatistics(const int32_t* values, const int32_t* gids);
// Prints the rows whose values differ between the two sets.
void MaxpStatisticsPrintDiff(const int32_t* values, const int32_t* gids, const int32_t* other);

// Per-glyph metrics for the pass: advance and side bearing of glyph g at
// index g, for the first count glyphs (hmtx or vmtx already expanded).
struct MaxpStatisticsMetrics {
  const uint16_t* advances;
  const int16_t* bearings;
  uint32_t count;
};

// Feeds every glyph of glyf/loca into the values, in glyph order: points and
// contours of simple glyphs, all-level points and contours, own component
// count and nesting depth of composites, instruction lengths, and the boxes
// of glyphs with outlines. Advances are fed for every glyph given metrics,
// bearings and extents only for glyphs with outlines. Either metrics may be
// null. *truncatedGlyphs, when given, counts glyphs whose component walk
// stopped at a cycle or a limit. SFNT_ERR_NO_MEMORY when the walk's marks
// cannot be allocated.
SfntStatus MaxpStatisticsCollect(int32_t* values, int32_t* gids, const uint8_t* glyf, uint32_t glyfLength,
                                 const uint32_t* offsets, uint32_t offsetCount,
                                 const MaxpStatisticsMetrics* horizontal, const MaxpStatisticsMetrics* vertical,
                                 uint32_t* truncatedGlyphs = nullptr);
