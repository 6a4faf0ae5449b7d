// Glyph outlines of installed fonts as plain point lists, read through
// fontTools: either every pen point in font order, or flattened with a
// fixed number of points per curve.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "tests/geometry/flatpen.h"

struct TGF_Contour;

struct FontContour {
  bool closed = true;
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  size_t size() const { return xy.size() / 2; }
};

struct FontGlyph {
  std::string name;
  int index = 0;  // in the font's glyph order
  std::vector<FontContour> contours;
  bool hasBounds = false;
  double bounds[4] = {0, 0, 0, 0};  // fontTools' control bounds: xmin, ymin, xmax, ymax
};

// curveSamples 0: the points of every pen call (on- and off-curve) in font
// order. curveSamples > 0: curves replaced by that many points each (the
// curve's end point last), the closing point not repeated. sample > 0 reads
// only that many glyphs spread evenly over the font (index k * count / sample).
std::vector<FontGlyph> fontGlyphs(const std::string& path, int curveSamples, int sample = 0);

// The test fonts of the geometry library: DejaVuSans and Latin Modern Roman.
std::vector<std::string> geometryTestFonts();

// Every glyph's contours as typed point lists: start, then per segment the
// samples of a curve (3 per curve) and its end point, typed corner where
// the outline turns by more than 3 degrees, else curve between curves and
// tangent between a line and a curve; the closing point repeats the start.
// The script takes the font path and prints one line a contour: the count,
// then type, x and y of every point.
extern const char kTypedPointsPython[];
// The next contour that script printed, as a closed point-list contour on
// the general heap (its N points as read); null at the end of the stream.
TGF_Contour* readTypedContour(std::istream& in);
