// The path-data and transform-list grammars of SVG: path data delivered as
// absolute move, line, cubic, quadratic, arc and close calls (relative
// forms, implicit repeats, smooth-curve reflections, H and V resolved), and
// a transform list composed into one affine matrix.
#pragma once

#include <cstddef>
#include <vector>

// Receives the segments of a path in absolute coordinates.
class SvgPathSink {
 public:
  virtual ~SvgPathSink() = default;
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void quadTo(double x1, double y1, double x2, double y2) = 0;
  virtual void arcTo(double rx, double ry, double rotation, bool large, bool sweep, double x, double y) = 0;
  virtual void closePath() = 0;
};

// 0, or 1 for malformed data (an unknown command, a missing or malformed
// number, a number not finite in single precision). Segments before the
// fault have been delivered.
int svg_parse_path(const char* data, size_t length, SvgPathSink& sink);

// Composes a transform list into m = {a, b, c, d, e, f} (x' = a x + c y + e,
// y' = b x + d y + f), the first transform outermost. 0, or 1 when the list
// is malformed (m then holds the identity). An empty list is the identity.
int svg_parse_transform(const char* text, size_t length, double m[6]);

// m = m * n: n applied first, then m.
void svg_matrix_multiply(double m[6], const double n[6]);

// A length attribute: one number and an optional unit (letters or "%"),
// which is read but not applied. 0, or 1 when malformed or not finite.
int svg_parse_length(const char* text, size_t length, double& v);

// A list of numbers separated by blanks or commas (points, viewBox). 0, or 1
// when malformed; out holds the numbers read.
int svg_parse_numbers(const char* text, size_t length, std::vector<double>& out);
