// The SVG document walk: libxml2 builds the tree from memory, and the walk
// turns each element into the engine's callbacks.
#include "platform/svg/svgreader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/svg/svgpath.h"

// Parses an SVG document with libxml2, records its ids, then walks the tree from the root and
// drives the engine. Containers and uses are bracketed by beginGroup and endGroup, shapes by
// beginElement and endElement, and inside a bracket the transform goes out before the style and
// the style before the content. The first nonzero status stops the walk and is returned, and
// brackets open at that moment get no closing call. The engine methods defined here do nothing and
// return 0, which the walk takes as success.
int SvgRenderEngine::curveTo(double, double, double, double, double, double) { return 0; }
int SvgRenderEngine::quadraticCurveTo(double, double, double, double) { return 0; }
int SvgRenderEngine::arcTo(double, double, double, bool, bool, double, double) { return 0; }
int SvgRenderEngine::transform(double, double, double, double, double, double) { return 0; }
int SvgRenderEngine::applyViewBox(double, double, double, double) { return 0; }
int SvgRenderEngine::renderLine(double, double, double, double) { return 0; }
int SvgRenderEngine::renderEllipse(double, double, double, double) { return 0; }
int SvgRenderEngine::renderRect(double, double, double, double, double, double) { return 0; }
int SvgRenderEngine::renderImage(const char*, double, double, double, double) { return 0; }

namespace {

// Bounds the recursion of both the id index and the walk; the root has depth 0.
constexpr int kMaxElementDepth = 256;
// Bounds uses nested inside one another. A use that lies within its own target would otherwise
// repeat until the element depth ran out.
constexpr int kMaxReferenceDepth = 16;

// Path data delivered to the engine; the first nonzero status is kept and
// no further segment reaches the engine.
class EngineSink : public SvgPathSink {
 public:
  // The path parser cannot be told to stop, so after an engine error it reads on while each method
  // here checks status and drops the segment.
  explicit EngineSink(SvgRenderEngine& e) : e_(e) {}
  void moveTo(double x, double y) override {
    if (!status) status = e_.moveTo(x, y);
  }
  void lineTo(double x, double y) override {
    if (!status) status = e_.lineTo(x, y);
  }
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    if (!status) status = e_.curveTo(x1, y1, x2, y2, x3, y3);
  }
  void quadTo(double x1, double y1, double x2, double y2) override {
    if (!status) status = e_.quadraticCurveTo(x1, y1, x2, y2);
  }
  void arcTo(double rx, double ry, double rotation, bool large, bool sweep, double x, double y) override {
    if (!status) status = e_.arcTo(rx, ry, rotation, large, sweep, x, y);
  }
  void closePath() override {
    if (!status) status = e_.closePath();
  }
  // Read by draw after parsing, to tell an engine error from malformed path data.
  int status = 0;

 private:
  SvgRenderEngine& e_;
};

// libxml2 stores a declared prefix apart from the name, so svg:rect is matched as rect. A node
// without a name gives an empty string, which matches no element.
std::string localName(const xmlNode* n) { return n->name ? reinterpret_cast<const char*>(n->name) : ""; }

class Walker {
 public:
  explicit Walker(SvgRenderEngine& e) : e_(e) {}

  // Visits a node before its children and emplace keeps an existing entry, so of two equal ids the
  // first in document order wins. Elements below the depth limit are left out without an error; a
  // use that names one draws nothing.
  void indexIds(xmlNode* n, int depth) {
    for (; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      std::string id;
      if (attribute(n, "id", id) && !id.empty()) ids_.emplace(id, n);
      if (depth < kMaxElementDepth) indexIds(n->children, depth + 1);
    }
  }

  // Chooses the handler by name. An element not listed returns success without its children being
  // visited, so what lies in defs or symbol is drawn only through a use.
  int element(xmlNode* n, int depth) {
    if (depth > kMaxElementDepth) return SVG_ERR_TOO_DEEP;
    const std::string name = localName(n);
    if (name == "svg") return group(n, depth, true);
    if (name == "g" || name == "a" || name == "switch") return group(n, depth, false);
    if (name == "use") return use(n, depth);
    if (name == "path" || name == "polygon" || name == "polyline" || name == "rect" || name == "line" ||
        name == "circle" || name == "ellipse" || name == "text" || name == "image")
      return shape(n, name);
    return SVG_OK;  // defs, symbol, metadata, fonts and anything unknown
  }

 private:
  // The attribute's text; entity references are not substituted (their
  // text is left out).
  static bool attribute(const xmlNode* n, const char* name, std::string& out) {
    // Names are compared without their prefix, so href and xlink:href both answer to "href" and
    // the first one on the element is taken. When none matches, out keeps its old content, so
    // callers must test the result or pass in an empty string.
    for (const xmlAttr* a = n->properties; a; a = a->next) {
      if (!a->name || std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
      // A namespaced attribute only counts for xlink:href.
      if (a->ns && a->ns->prefix && std::strcmp(name, "href") != 0) continue;
      out.clear();
      for (const xmlNode* c = a->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE && c->content) out += reinterpret_cast<const char*>(c->content);
      return true;
    }
    return false;
  }

  // A length attribute; absent gives the fallback, malformed an error.
  static int length(const xmlNode* n, const char* name, double fallback, double& v) {
    std::string text;
    if (!attribute(n, name, text)) {
      v = fallback;
      return SVG_OK;
    }
    return svg_parse_length(text.data(), text.size(), v) ? SVG_ERR_INVALID_VALUE : SVG_OK;
  }

  // An absent attribute makes no engine call; a malformed one ends the rendering, unlike an
  // unreadable number in style.
  int transformOf(const xmlNode* n) {
    std::string text;
    if (!attribute(n, "transform", text)) return SVG_OK;
    double m[6];
    if (svg_parse_transform(text.data(), text.size(), m)) return SVG_ERR_INVALID_VALUE;
    return e_.transform(m[0], m[1], m[2], m[3], m[4], m[5]);
  }

  // Presentation attributes, then the declarations of the style attribute
  // (which win). A number that does not read is passed over.
  int style(const xmlNode* n) {
    // A list in call order, not a map: fill="red" with style="fill:blue" calls setFillPaint twice,
    // blue last. Among the attributes the order is that of the names table, not of the document.
    std::vector<std::pair<std::string, std::string>> props;
    static const char* const names[] = {"color",          "fill-opacity",      "fill",
                                        "fill-rule",      "font-family",       "font-size",
                                        "font-style",     "font-weight",       "opacity",
                                        "stroke-dasharray", "stroke-dashoffset", "stroke-linecap",
                                        "stroke-linejoin", "stroke-miterlimit", "stroke-opacity",
                                        "stroke",         "stroke-width",      "text-anchor"};
    std::string text;
    for (const char* name : names)
      if (attribute(n, name, text)) props.emplace_back(name, text);
    if (attribute(n, "style", text)) {
      size_t i = 0;
      while (i < text.size()) {
        size_t semi = text.find(';', i);
        // The last declaration needs no semicolon; i then ends up past the text and stops the
        // loop.
        if (semi == std::string::npos) semi = text.size();
        const std::string decl = text.substr(i, semi - i);
        i = semi + 1;
        const size_t colon = decl.find(':');
        // A piece without a colon, such as the blank after a final semicolon, is dropped. i has
        // already moved on, so continue cannot loop on it.
        if (colon == std::string::npos) continue;
        auto trim = [](std::string s) {
          const size_t a = s.find_first_not_of(" \t\r\n");
          const size_t b = s.find_last_not_of(" \t\r\n");
          // Text of blanks only gives npos for both positions and must not reach substr.
          return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        props.emplace_back(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)));
      }
    }
    for (const auto& [name, value] : props) {
      const char* v = value.c_str();
      double num = 0;
      // Tried on every value, but it matters only after the text properties in the chain below.
      // "none" for stroke therefore reaches the engine, while "medium" for font-size is skipped.
      // Units are dropped: "12pt" sets 12.
      const bool numeric = svg_parse_length(value.data(), value.size(), num) == 0;
      int st = SVG_OK;
      if (name == "color") st = e_.setColor(v);
      else if (name == "fill") st = e_.setFillPaint(v);
      else if (name == "fill-rule") st = e_.setFillRule(v);
      else if (name == "font-family") st = e_.setFontFamily(v);
      else if (name == "font-style") st = e_.setFontStyle(v);
      else if (name == "font-weight") st = e_.setFontWeight(v);
      else if (name == "stroke-dasharray") st = e_.setStrokeDashArray(v);
      else if (name == "stroke-linecap") st = e_.setStrokeLineCap(v);
      else if (name == "stroke-linejoin") st = e_.setStrokeLineJoin(v);
      else if (name == "stroke") st = e_.setStrokePaint(v);
      else if (name == "text-anchor") st = e_.setTextAnchor(v);
      else if (!numeric) continue;
      else if (name == "fill-opacity") st = e_.setFillOpacity(num);
      else if (name == "font-size") st = e_.setFontSize(num);
      else if (name == "opacity") st = e_.setOpacity(num);
      else if (name == "stroke-dashoffset") st = e_.setStrokeDashOffset(num);
      else if (name == "stroke-miterlimit") st = e_.setStrokeMiterLimit(num);
      else if (name == "stroke-opacity") st = e_.setStrokeOpacity(num);
      else if (name == "stroke-width") st = e_.setStrokeWidth(num);
      // An engine error, unlike an unreadable number, ends the rendering.
      if (st) return st;
    }
    return SVG_OK;
  }

  double opacityOf(const xmlNode* n) {
    double v = 1;
    std::string text;
    // Unreadable text counts as fully opaque and is not an error.
    if (attribute(n, "opacity", text) && svg_parse_length(text.data(), text.size(), v)) v = 1;
    return v;
  }

  int children(xmlNode* n, int depth) {
    // Text, comments and other nodes that are not elements are passed over. The depth grows here
    // by one for each level of the tree.
    for (xmlNode* c = n->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const int st = element(c, depth + 1);
      if (st) return st;
    }
    return SVG_OK;
  }

  // svg, g, a, switch; symbol when a use renders it.
  int group(xmlNode* n, int depth, bool viewport) {
    // Read once, so beginGroup and endGroup get the same value.
    const double opacity = opacityOf(n);
    int st = e_.beginGroup(opacity);
    if (!st) st = transformOf(n);
    if (!st && viewport) {
      double x = 0, y = 0, w = 0, h = 0;
      st = length(n, "x", 0, x);
      if (!st) st = length(n, "y", 0, y);
      // Only a nested svg is shifted by x and y. The root's are still read, so a malformed one
      // fails there too.
      if (!st && depth > 0 && (x != 0 || y != 0)) st = e_.transform(1, 0, 0, 1, x, y);
      std::string text;
      const bool hasW = attribute(n, "width", text), hasH = attribute(n, "height", text);
      if (!st) st = length(n, "width", 0, w);
      if (!st) st = length(n, "height", 0, h);
      // One of the two attributes is enough for the call; the absent one is passed as 0. With
      // neither, the engine is told no size.
      if (!st && (hasW || hasH)) st = e_.setViewportDimension(w, h);
      if (!st && attribute(n, "viewBox", text)) {
        std::vector<double> box;
        // A viewBox must have exactly four numbers. It is sent after the viewport size, when there
        // is one.
        if (svg_parse_numbers(text.data(), text.size(), box) || box.size() != 4) st = SVG_ERR_INVALID_VALUE;
        if (!st) st = e_.applyViewBox(box[0], box[1], box[2], box[3]);
      }
    }
    if (!st) st = style(n);
    if (!st) st = children(n, depth);
    if (!st) st = e_.endGroup(opacity);
    return st;
  }

  int use(xmlNode* n, int depth) {
    std::string href;
    // Only a "#id" reference into this document is followed. Anything else, a lone "#" and an
    // unknown id included, draws nothing and is no error.
    if (!attribute(n, "href", href) || href.size() < 2 || href[0] != '#') return SVG_OK;
    const auto it = ids_.find(href.substr(1));
    if (it == ids_.end()) return SVG_OK;
    // Tested before beginGroup, as are x and y below, so these failures do not leave a group of
    // this use open.
    if (references_ >= kMaxReferenceDepth) return SVG_ERR_TOO_DEEP;
    double x = 0, y = 0;
    int st = length(n, "x", 0, x);
    if (!st) st = length(n, "y", 0, y);
    if (st) return st;
    const double opacity = opacityOf(n);
    st = e_.beginGroup(opacity);
    if (!st) st = transformOf(n);
    // Sent after the use's own transform, since SVG places this translation at the end of that
    // attribute's list.
    if (!st && (x != 0 || y != 0)) st = e_.transform(1, 0, 0, 1, x, y);
    if (!st) st = style(n);
    // Nothing may return between this line and the decrement, or later uses would start with too
    // high a count.
    ++references_;
    if (!st) {
      xmlNode* target = it->second;
      // element would pass over a symbol, so it goes straight to group, without viewport handling.
      // The depth goes on from the use, not from the target's own place in the tree, so the
      // element limit holds across references too.
      st = localName(target) == "symbol" ? group(target, depth + 1, false) : element(target, depth + 1);
    }
    --references_;
    if (!st) st = e_.endGroup(opacity);
    return st;
  }

  int shape(xmlNode* n, const std::string& name) {
    // An element whose draw step finds nothing to draw, such as a path without d, still gets its
    // endElement.
    int st = e_.beginElement();
    if (!st) st = transformOf(n);
    if (!st) st = style(n);
    if (!st) st = draw(n, name);
    if (!st) st = e_.endElement();
    return st;
  }

  int draw(xmlNode* n, const std::string& name) {
    std::string text;
    if (name == "path") {
      if (!attribute(n, "d", text)) return SVG_OK;
      EngineSink sink(e_);
      // The engine's own error takes precedence over malformed data. In both cases renderPath is
      // not called, though earlier segments may have reached the engine.
      if (svg_parse_path(text.data(), text.size(), sink)) return sink.status ? sink.status : SVG_ERR_INVALID_VALUE;
      return sink.status ? sink.status : e_.renderPath();
    }
    if (name == "polygon" || name == "polyline") {
      std::vector<double> v;
      if (attribute(n, "points", text) && svg_parse_numbers(text.data(), text.size(), v)) return SVG_ERR_INVALID_VALUE;
      // Checked before the first moveTo, so an odd count sends no points. An absent attribute
      // gives an empty list and draws nothing.
      if (v.size() % 2) return SVG_ERR_INVALID_VALUE;
      if (v.empty()) return SVG_OK;
      // The first pair moves and the others draw lines: "0,0 10,0 10,10" gives one move and two
      // lines, and a polygon then adds closePath.
      int st = e_.moveTo(v[0], v[1]);
      for (size_t i = 2; !st && i + 1 < v.size(); i += 2) st = e_.lineTo(v[i], v[i + 1]);
      if (!st && name == "polygon") st = e_.closePath();
      return st ? st : e_.renderPath();
    }
    double a[6] = {0, 0, 0, 0, 0, 0};
    // Fills a in the order of the names, with 0 for an absent attribute, and stops at the first
    // malformed one. a has six places, so no call may pass more names.
    auto lengths = [&](std::initializer_list<const char*> names) {
      int k = 0;
      for (const char* nm : names) {
        const int st = length(n, nm, 0, a[k++]);
        if (st) return st;
      }
      // The cast gives both returns the type int, which the deduced return type of the lambda
      // requires.
      return int(SVG_OK);
    };
    int st = SVG_OK;
    if (name == "rect") {
      if ((st = lengths({"x", "y", "width", "height", "rx", "ry"}))) return st;
      return e_.renderRect(a[0], a[1], a[2], a[3], a[4], a[5]);
    }
    if (name == "line") {
      if ((st = lengths({"x1", "y1", "x2", "y2"}))) return st;
      return e_.renderLine(a[0], a[1], a[2], a[3]);
    }
    if (name == "circle") {
      if ((st = lengths({"cx", "cy", "r"}))) return st;
      // A circle goes out as an ellipse with r for both radii.
      return e_.renderEllipse(a[0], a[1], a[2], a[2]);
    }
    if (name == "ellipse") {
      if ((st = lengths({"cx", "cy", "rx", "ry"}))) return st;
      return e_.renderEllipse(a[0], a[1], a[2], a[3]);
    }
    if (name == "image") {
      if ((st = lengths({"x", "y", "width", "height"}))) return st;
      std::string href;
      // The result is not tested: without the attribute href stays empty and the engine is still
      // called. The reference is passed on as written and not loaded here.
      attribute(n, "href", href);
      return e_.renderImage(href.c_str(), a[0], a[1], a[2], a[3]);
    }
    // text: its character data, child elements' text included.
    if ((st = lengths({"x", "y"}))) return st;
    // libxml2 allocates this copy for the caller. It is released only after renderText has
    // returned, and on an engine error as well.
    xmlChar* content = xmlNodeGetContent(n);
    if (!content) return SVG_ERR_NO_MEMORY;
    st = e_.renderText(a[0], a[1], reinterpret_cast<const char*>(content));
    xmlFree(content);
    return st;
  }

  SvgRenderEngine& e_;
  // Points into the document without owning the nodes, so the walker must not be used once the
  // document is freed.
  std::unordered_map<std::string, xmlNode*> ids_;
  // Counts the uses open at this moment, not all uses met, so siblings do not add up.
  int references_ = 0;
};

}  // namespace

int svg_render(const char* data, size_t length, SvgRenderEngine& engine) {
  // libxml2 takes the length as an int, so a larger size is refused before the cast below.
  if (!data || length == 0 || length > size_t(INT_MAX)) return SVG_ERR_PARSE;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return SVG_ERR_NO_MEMORY;
  // No network, no external DTD, entities left as references, and the
  // parser's own limits on depth and size kept (no XML_PARSE_HUGE).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, data, int(length), nullptr, nullptr, options);
  int st = SVG_OK;
  // Malformed XML gives no document, as the options do not ask for recovery. That and a document
  // without a root both end as SVG_ERR_PARSE.
  xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
  if (!root) {
    st = SVG_ERR_PARSE;
  } else {
    Walker w(engine);
    // The whole tree is indexed before drawing starts, so a use can name an element that comes
    // later.
    w.indexIds(root, 0);
    st = w.element(root, 0);
  }
  // The context does not own the document it returned, so both are freed, whether or not the walk
  // succeeded.
  if (doc) xmlFreeDoc(doc);
  xmlFreeParserCtxt(ctxt);
  return st;
}
