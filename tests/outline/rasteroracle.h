// A raster oracle for outline conversions: renders an outline buffer and the
// font's own glyph with FreeType's outline rasteriser at the same scale and
// counts the pixels whose ink differs. One rasteriser draws both, so only
// the geometry counts.
#pragma once

#include <string>

#include "outline/kxb.h"

class RasterOracle {
 public:
  RasterOracle() = default;
  ~RasterOracle();
  RasterOracle(const RasterOracle&) = delete;
  RasterOracle& operator=(const RasterOracle&) = delete;

  bool open(const std::string& path, int index = 0);
  int unitsPerEm() const;
  // Renders glyph gid of the font and the buffer (in font units, quadratic
  // or cubic by its kind) at ppem pixels per em; ink: pixels at least half
  // covered in the font's render; differ: pixels covered in one and not the
  // other. False when either cannot be rendered.
  bool compare(unsigned gid, const kxb* b, double ppem, long& ink, long& differ);
  // Renders two buffers of this font's em in one frame; differ: pixels
  // whose grey levels differ by more than `levels` (reversing a contour can
  // move an edge pixel's rounding by a level).
  bool compareBuffers(const kxb* a, const kxb* b, double ppem, int levels, long& ink, long& differ);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};
