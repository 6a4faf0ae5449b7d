// A raster oracle for outline conversions: renders an outline buffer and the
// font's own glyph at the same scale and counts the pixels whose ink
// differs. Both outlines are flattened here, to within 1/64 pixel, before
// FreeType fills them: FreeType flattens conic and cubic arcs differently,
// which alone made a quadratic copy of a cubic glyph "differ" on 0.27 % of
// its ink pixels however close the copy was.
#pragma once

#include <string>

#include "outline/kxb.h"

// What one comparison counts.
struct RasterDifference {
  long ink = 0;       // pixels at least half covered in the font's render
  long crossed = 0;   // pixels at least half covered in one render only
  long visible = 0;   // pixels whose coverage changes by more than a quarter
  void add(const RasterDifference& o) {
    ink += o.ink, crossed += o.crossed, visible += o.visible;
  }
  double crossedPercent() const { return ink ? 100.0 * double(crossed) / double(ink) : 0; }
  double visiblePercent() const { return ink ? 100.0 * double(visible) / double(ink) : 0; }
};

class RasterOracle {
 public:
  RasterOracle() = default;
  ~RasterOracle();
  RasterOracle(const RasterOracle&) = delete;
  RasterOracle& operator=(const RasterOracle&) = delete;

  bool open(const std::string& path, int index = 0);
  int unitsPerEm() const;
  // Renders glyph gid of the font and the buffer (in font units, quadratic
  // or cubic by its kind) at ppem pixels per em. False when either cannot
  // be rendered.
  bool compare(unsigned gid, const kxb* b, double ppem, RasterDifference& d);
  // Renders two buffers of this font's em in one frame; differ: pixels
  // whose grey levels differ by more than `levels` (reversing a contour can
  // move an edge pixel's rounding by a level).
  bool compareBuffers(const kxb* a, const kxb* b, double ppem, int levels, long& ink, long& differ);
  // Renders one buffer with the nonzero and with the even-odd fill rule:
  // the two differ where contours cross or overlap one another (or
  // themselves), or where a hole runs the way of its outer contour.
  bool compareFillRules(const kxb* b, double ppem, int levels, long& ink, long& differ);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};
