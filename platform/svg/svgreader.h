// A small SVG reader of our own: a document parsed from memory with libxml2
// (no network, no DTD loading, no entity substitution) and rendered through
// an engine of 37 callbacks that a drawing client fills in.
#pragma once

#include <cstddef>

// Statuses of the reader; a callback's own nonzero status is passed on as
// it stands and ends the render.
enum : int {
  SVG_OK = 0,
  SVG_ERR_NO_MEMORY = 1,
  SVG_ERR_PARSE = 2,          // not well-formed XML, or no root element
  SVG_ERR_INVALID_VALUE = 3,  // path data, transform, length, number list
  SVG_ERR_TOO_DEEP = 4,       // elements or references nested too deep
};

// The drawing callbacks, in the order the engine table lists them. Every
// callback returns a status; the defaults do nothing and succeed.
class SvgRenderEngine {
 public:
  virtual ~SvgRenderEngine() = default;
  // Structure: a group (svg, g, a, switch, use) or a drawing element.
  virtual int beginGroup(double opacity) { return (void)opacity, 0; }
  virtual int beginElement() { return 0; }
  virtual int endElement() { return 0; }
  virtual int endGroup(double opacity) { return (void)opacity, 0; }
  // Path building, in absolute user coordinates of the element.
  virtual int moveTo(double x, double y) { return (void)x, (void)y, 0; }
  virtual int lineTo(double x, double y) { return (void)x, (void)y, 0; }
  virtual int curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual int quadraticCurveTo(double x1, double y1, double x2, double y2);
  virtual int arcTo(double rx, double ry, double rotation, bool largeArc, bool sweep, double x, double y);
  virtual int closePath() { return 0; }
  // Style, from presentation attributes and the style attribute; values are
  // passed as written (paints, dash arrays, names) or as numbers.
  virtual int setColor(const char* value) { return (void)value, 0; }
  virtual int setFillOpacity(double value) { return (void)value, 0; }
  virtual int setFillPaint(const char* value) { return (void)value, 0; }
  virtual int setFillRule(const char* value) { return (void)value, 0; }
  virtual int setFontFamily(const char* value) { return (void)value, 0; }
  virtual int setFontSize(double value) { return (void)value, 0; }
  virtual int setFontStyle(const char* value) { return (void)value, 0; }
  virtual int setFontWeight(const char* value) { return (void)value, 0; }
  virtual int setOpacity(double value) { return (void)value, 0; }
  virtual int setStrokeDashArray(const char* value) { return (void)value, 0; }
  virtual int setStrokeDashOffset(double value) { return (void)value, 0; }
  virtual int setStrokeLineCap(const char* value) { return (void)value, 0; }
  virtual int setStrokeLineJoin(const char* value) { return (void)value, 0; }
  virtual int setStrokeMiterLimit(double value) { return (void)value, 0; }
  virtual int setStrokeOpacity(double value) { return (void)value, 0; }
  virtual int setStrokePaint(const char* value) { return (void)value, 0; }
  virtual int setStrokeWidth(double value) { return (void)value, 0; }
  virtual int setTextAnchor(const char* value) { return (void)value, 0; }
  // Geometry: an element's transform list as one matrix (x' = a x + c y + e,
  // y' = b x + d y + f), delivered after its begin call.
  virtual int transform(double a, double b, double c, double d, double e, double f);
  virtual int applyViewBox(double x, double y, double width, double height);
  virtual int setViewportDimension(double width, double height) { return (void)width, (void)height, 0; }
  // Shapes.
  virtual int renderLine(double x1, double y1, double x2, double y2);
  virtual int renderPath() { return 0; }
  virtual int renderEllipse(double cx, double cy, double rx, double ry);
  virtual int renderRect(double x, double y, double width, double height, double rx, double ry);
  virtual int renderText(double x, double y, const char* utf8) { return (void)x, (void)y, (void)utf8, 0; }
  virtual int renderImage(const char* href, double x, double y, double width, double height);
};

// Parses the document and renders it through the engine: 0, a reader status
// above, or the first nonzero status of a callback. What is rendered:
//  - svg (the root and nested ones), g, a and switch are groups; a nested
//    svg is translated by its x and y (its viewport does not clip);
//    width/height go to setViewportDimension and viewBox to applyViewBox;
//  - path, polygon and polyline deliver their segments between beginElement
//    and renderPath; rect, line, circle, ellipse, text and image their
//    render callbacks;
//  - use renders the element its local href ("#id") names as a group moved
//    by the use's x and y (a symbol as a group of its children); a missing
//    target renders nothing; references nest at most 16 deep;
//  - defs, symbol (except through use) and every other element are not
//    rendered, nor anything inside them.
int svg_render(const char* data, size_t length, SvgRenderEngine& engine);
