// The SVG document walk: which callbacks each element gives and in what
// order, use references and their limits, and the reader's statuses.
#include "platform/svg/svgreader.h"

#include <gtest/gtest.h>

#include <string>

namespace svgreader_test {

namespace {

// Writes one short line per callback.
class Recorder : public SvgRenderEngine {
 public:
  // Entries are separated by one blank, and a call that fails is entered as well, so the log shows
  // where a render stopped.
  std::string log;
  // Compared with calls, which counts from 0: a value of 3 fails the fourth callback. At -1 no
  // call matches.
  int failAt = -1;  // the call number that returns 77
  int calls = 0;

  int beginGroup(double o) override { return add("bg" + num(o)); }
  int beginElement() override { return add("be"); }
  int endElement() override { return add("ee"); }
  // The opacity is dropped here because beginGroup has already logged it.
  int endGroup(double) override { return add("eg"); }
  int moveTo(double x, double y) override { return add("M" + num(x) + "," + num(y)); }
  int lineTo(double x, double y) override { return add("L" + num(x) + "," + num(y)); }
  // Curves and arcs log their end point alone. That is enough to check how relative coordinates
  // add up, but a wrong control point, radius or arc flag would go unnoticed.
  int curveTo(double, double, double, double, double x, double y) override { return add("C" + num(x) + "," + num(y)); }
  int quadraticCurveTo(double, double, double x, double y) override { return add("Q" + num(x) + "," + num(y)); }
  int arcTo(double, double, double, bool, bool, double x, double y) override { return add("A" + num(x) + "," + num(y)); }
  int closePath() override { return add("Z"); }
  int setFillPaint(const char* v) override { return add(std::string("fill=") + v); }
  int setStrokeWidth(double v) override { return add("sw=" + num(v)); }
  // Of the six matrix numbers a, e and f are logged, so the tables can tell translations apart but
  // not a skew or a rotation's b and c.
  int transform(double a, double, double, double, double e, double f) override {
    return add("T" + num(a) + "," + num(e) + "," + num(f));
  }
  int applyViewBox(double, double, double w, double h) override { return add("vb" + num(w) + "x" + num(h)); }
  int setViewportDimension(double w, double h) override { return add("vp" + num(w) + "x" + num(h)); }
  int renderLine(double, double, double, double) override { return add("line"); }
  int renderPath() override { return add("path"); }
  int renderEllipse(double, double, double rx, double ry) override { return add("ell" + num(rx) + "," + num(ry)); }
  int renderRect(double x, double y, double w, double h, double, double) override {
    return add("rect" + num(x) + "," + num(y) + "," + num(w) + "," + num(h));
  }
  int renderText(double, double, const char* t) override { return add(std::string("text:") + t); }
  int renderImage(const char* href, double, double, double, double) override { return add(std::string("img:") + href); }

 private:
  // std::to_string writes six decimals. Trailing zeros go first, then a bare point: 0.5 goes from
  // 0.500000 to 0.5, and 100 from 100.000000 through "100." to 100. The point stops the stripping,
  // so the zeros of 100 itself stay.
  static std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  // Logs before it chooses the status, and compares the count before raising it.
  int add(const std::string& s) {
    if (!log.empty()) log += ' ';
    log += s;
    return calls++ == failAt ? 77 : 0;
  }
};

// Left without its closing ">" so that a case can add attributes to the root element or close it
// at once.
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

TEST(SvgReader, ElementsGiveTheirCallbacks) {
  // The path case chains relative commands: from 1,2 the line l3 0 ends at 4,2, the quadratic at
  // 6,4, the cubic at 7,5 and the arc at 12,10. Its fill is set twice, attribute first and style
  // second, so the style's blue is the later call. A polygon without points still opens and closes
  // its element but draws no path, and a use whose target does not exist gives no callback at all.
  const struct {
    const char* name;
    std::string doc;
    const char* log;
  } cases[] = {
      {"viewport", kSvg + " width=\"100px\" height=\"50%\" viewBox=\"0,0 10 20\"/>", "bg1 vp100x50 vb10x20 eg"},
      {"path", kSvg + "><path transform=\"translate(3 4)\" fill=\"red\" style=\"stroke-width: 2; fill:blue\" "
                      "d=\"M1 2l3 0q1 1 2 2c0 0 0 0 1 1a1 1 0 0 1 5 5z\"/></svg>",
       "bg1 be T1,3,4 fill=red sw=2 fill=blue M1,2 L4,2 Q6,4 C7,5 A12,10 Z path ee eg"},
      {"shapes", kSvg + "><rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/><line/><circle r=\"5\"/>"
                        "<ellipse rx=\"6\" ry=\"7\"/><text>a<tspan>b</tspan></text>"
                        "<image xlink:href=\"x.png\"/></svg>",
       "bg1 be rect1,2,3,4 ee be line ee be ell5,5 ee be ell6,7 ee be text:ab ee be img:x.png ee eg"},
      {"poly", kSvg + "><polygon points=\"1,2 3,4\"/><polyline points=\"5 6 7 8\"/><polygon/></svg>",
       "bg1 be M1,2 L3,4 Z path ee be M5,6 L7,8 path ee be ee eg"},
      // Groups carry their opacity; a nested svg is moved by its x and y.
      {"groups", kSvg + "><g opacity=\"0.5\"><a><svg x=\"7\" y=\"8\"/></a></g></svg>",
       "bg1 bg0.5 bg1 bg1 T1,7,8 eg eg eg eg"},
      // Nothing inside defs, symbols, fonts or unknown elements is drawn,
      // except through use.
      {"hidden", kSvg + "><defs><path d=\"M0 0\"/></defs><symbol><rect/></symbol><font><glyph d=\"M1 1\"/></font>"
                        "<foo><path d=\"M2 2\"/></foo></svg>",
       "bg1 eg"},
      {"use", kSvg + "><symbol id=\"s\"><rect width=\"1\" height=\"1\"/></symbol><defs><path id=\"p\" d=\"M0 0\"/></defs>"
                     "<use xlink:href=\"#s\" x=\"5\"/><use href=\"#p\" y=\"6\"/><use xlink:href=\"#none\"/></svg>",
       "bg1 bg1 T1,5,0 bg1 be rect0,0,1,1 ee eg eg bg1 T1,0,6 be M0,0 path ee eg eg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for every case, since both log and calls run on from one render to the next.
    Recorder r;
    EXPECT_EQ(svg_render(c.doc.data(), c.doc.size(), r), 0);
    EXPECT_EQ(r.log, c.log);
  }
}

TEST(SvgReader, Statuses) {
  // Drawing the group reaches a use of that same group, so following the reference would not end
  // without a limit.
  std::string cycle = kSvg + "><g id=\"a\"><use xlink:href=\"#a\"/></g></svg>";
  std::string deep = kSvg + ">";
  // Plain nesting is stopped while the document is still being parsed, hence the parse status here
  // and not the one the use cycle gets.
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  deep += "</svg>";
  const struct {
    const char* name;
    std::string doc;
    int status;
  } cases[] = {
      {"empty", "", SVG_ERR_PARSE},
      {"not xml", "<svg><g></svg>", SVG_ERR_PARSE},
      {"path data", kSvg + "><path d=\"M0 0 X\"/></svg>", SVG_ERR_INVALID_VALUE},
      {"not finite", kSvg + "><path d=\"M0 1e400\"/></svg>", SVG_ERR_INVALID_VALUE},
      {"transform", kSvg + "><g transform=\"rotate(1 2)\"/></svg>", SVG_ERR_INVALID_VALUE},
      {"length", kSvg + "><rect width=\"wide\"/></svg>", SVG_ERR_INVALID_VALUE},
      {"points", kSvg + "><polygon points=\"1 2 3\"/></svg>", SVG_ERR_INVALID_VALUE},
      {"viewBox", kSvg + " viewBox=\"0 0 1\"/>", SVG_ERR_INVALID_VALUE},
      {"use cycle", cycle, SVG_ERR_TOO_DEEP},
      {"nesting", deep, SVG_ERR_PARSE},  // beyond the XML parser's own depth limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    // The log is not compared, as callbacks may have been made before the bad value was reached.
    EXPECT_EQ(svg_render(c.doc.data(), c.doc.size(), r), c.status);
  }
  // A callback's status ends the render and is passed on.
  const std::string doc = kSvg + "><path d=\"M0 0L1 1L2 2\"/><rect/></svg>";
  Recorder r;
  // Calls 0 to 3 are bg1, be, M0,0 and L1,1, so the first line segment returns 77. The log then
  // holds neither L2,2 nor the closing ee and eg: a failed render does not balance the groups it
  // opened.
  r.failAt = 3;
  EXPECT_EQ(svg_render(doc.data(), doc.size(), r), 77);
  EXPECT_EQ(r.log, "bg1 be M0,0 L1,1");
}

}  // namespace

}  // namespace svgreader_test
