// EPS and SVG export of an outline buffer: byte-exact files of a small glyph
// with the clock fixed, the writers' edge cases, names that must not break
// the files, and the caller's outline left alone.
#include "outline/kxbexport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "outline/kxbconvert.h"
#include "outline/kxbedit.h"
#include "tests/support/testsupport.h"

namespace kxbexport_test {

namespace {

// One outline point: its label, then its position in font units. Label 12 starts a contour, 13
// ends a line or curve, and 14 marks a control point, or a point on the curve itself in the IK
// outlines below.
struct P {
  int16_t l;
  float x, y;
};

// Splits the points into the parallel arrays the outline takes. It returns void because ASSERT_EQ
// needs that, and a failed assertion leaves only this helper, not the test that called it.
void setPoints(kxb* b, const std::vector<P>& ps, int kind, int upm, double advance, double lsb) {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (const P& p : ps) {
    l.push_back(p.l);
    x.push_back(p.x);
    y.push_back(p.y);
  }
  kxb_set_kind(b, kind);
  kxb_set_units_per_em(b, upm);
  kxb_set_metrics(b, 7, advance, lsb, 1000, 100);
  ASSERT_EQ(kxb_set_points(b, int32_t(l.size()), l.data(), x.data(), y.data()), 0);
}

// A cubic "D": an outer contour with one curve and a square hole, the hole
// stored first and drawn the same way round as the outer contour.
std::vector<P> fixtureD() {
  return {{12, 100, 100}, {13, 200, 100}, {13, 200, 200}, {13, 100, 200}, {13, 100, 100},
          {12, 50, 0},    {13, 300, 0},   {14, 450, 0},   {14, 450, 300}, {13, 300, 300},
          {13, 50, 300},  {13, 50, 0}};
}

std::time_t fixedClock() { return 1700000000; }  // Tue Nov 14 22:13:20 2023 UTC

// A file that cannot be opened reads as an empty string, so comparing two files proves something
// only once it is known that one of them was written.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any local-time conversion of the fixed clock must give the same text on every machine. tzset
    // makes the C library pick up the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    kxb_export_set_clock(fixedClock);
    dir_ = quilltest::outputDir() + "/kxbexport";
    std::string cmd = "mkdir -p '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The clock is set without an outline and so outlives the test; fixedClock is taken out again
  // here.
  void TearDown() override { kxb_export_set_clock(nullptr); }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(Export, GoldenFiles) {
  KxbPtr b;
  setPoints(b.get(), fixtureD(), KXB_KIND_BE, 1000, 500, 30);
  // The copy must be an outline of its own. If it shared points with b, the comparison after the
  // exports would hold whatever the writers did.
  const KxbPtr before(b);
  const std::string eps = file("d.eps"), svg1 = file("d1.svg"), svg2 = file("d2.svg");
  ASSERT_EQ(kxb_export_eps(b.get(), "Quill 1.0", "Test Font", eps.c_str()), 0);
  ASSERT_EQ(kxb_export_svg(b.get(), 1, 800, -200, "Test Family", "D", svg1.c_str()), 0);
  ASSERT_EQ(kxb_export_svg(b.get(), 2, 800, -200, "Test Family", "D", svg2.c_str()), 0);
  EXPECT_EQ(readAll(eps), readAll(quilltest::dataPath("export/d.eps")));
  EXPECT_EQ(readAll(svg1), readAll(quilltest::dataPath("export/d1.svg")));
  EXPECT_EQ(readAll(svg2), readAll(quilltest::dataPath("export/d2.svg")));
  // The caller's outline, selection and kind stay as they were.
  EXPECT_EQ(kxb_compare(b.get(), before.get(), 1), 0);
  EXPECT_EQ(b->selection, nullptr);
  // The EPS writer moves the glyph to its left side bearing: with xmin 50 and bearing 30 the shift
  // is -20. Done on the caller's points, this 100 would have become 80 even before scaling.
  EXPECT_EQ(b->x[0], 100);
}

TEST_F(Export, EpsEdgeCases) {
  const double s2048 = 425.19684f / 2048.0f;
  // Each case gives the outline, the expected return code, the path lines and the box. Coordinates
  // are scaled by 425.19684 / upm, so 1000 units of 1000 give 425.197 and the box rounds up to
  // 426; an upm of 0 counts as 1000. In the shifted case x 1100 moves by 50 - 100 to 1050, giving
  // 446.457 and a box edge of 447, while y -10 gives -4.25197 and rounds down to -5.
  struct Case {
    const char* what;
    std::vector<P> points;
    int upm;
    double lsb;
    // A nonzero code does not mean that no file was written: the case returning 102 still has its
    // box, path and trailer checked.
    int result;
    std::vector<std::string> pathLines;
    const char* box;
  } cases[] = {
      {"empty outline", {}, 1000, 0, 0, {}, "0 0 0 0"},
      {"lines only", {{12, 0, 0}, {13, 1000, 0}, {13, 0, 1000}, {13, 0, 0}}, 1000, 0, 0,
       {"0 0 m", "425.197 0 l", "0 425.197 l", "0 0 l"}, "0 0 426 426"},
      {"a control point without its curve", {{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {14, 0, 100}}, 1000, 0, 102,
       // Oriented first (reversed, labels staying in place), then both
       // controls written as line ends.
       {"0 42.5197 m", "42.5197 42.5197 l", "42.5197 0 l", "0 0 l"}, "0 0 43 43"},
      {"2048 units per em", {{12, 0, 0}, {13, 2048, 0}, {13, 0, 2048}, {13, 0, 0}}, 2048, 0, 0,
       {"0 0 m", "425.197 0 l", "0 425.197 l", "0 0 l"}, "0 0 426 426"},
      {"no units per em", {{12, 0, 0}, {13, 1000, 0}, {13, 0, 1000}, {13, 0, 0}}, 0, 0, 0,
       {"0 0 m", "425.197 0 l", "0 425.197 l", "0 0 l"}, "0 0 426 426"},
      {"shifted to the left side bearing, box rounded outward",
       {{12, 100, -10}, {13, 1100, -10}, {13, 100, 990}, {13, 100, -10}}, 1000, 50, 0,
       {"21.2598 -4.25197 m", "446.457 -4.25197 l", "21.2598 420.945 l", "21.2598 -4.25197 l"}, "21 -5 447 421"},
  };
  (void)s2048;
  for (const Case& c : cases) {
    KxbPtr b;
    setPoints(b.get(), c.points, KXB_KIND_BE, c.upm, 1000, c.lsb);
    const std::string path = file("edge.eps");
    ASSERT_EQ(kxb_export_eps(b.get(), "c", "t", path.c_str()), c.result) << c.what;
    const std::string text = readAll(path);
    // The line end belongs to the search text, so that a box with further digits, such as 430 for
    // 43, does not match.
    EXPECT_NE(text.find("%%BoundingBox:  " + std::string(c.box) + "\n"), std::string::npos) << c.what << text;
    // The 8 skips "0.000 g" and its line end. The text up to the closing "f" is the path alone,
    // and for an empty outline it is an empty string that yields no lines.
    const size_t from = text.find("0.000 g\n") + 8, to = text.find("f\n%%Trailer");
    std::vector<std::string> lines;
    std::istringstream body(text.substr(from, to - from));
    for (std::string line; std::getline(body, line);) lines.push_back(line);
    EXPECT_EQ(lines, c.pathLines) << c.what;
    const std::string trailer = "f\n%%Trailer\nend\nshowpage\n%%EOF\n\n";
    // Comparing the very end of the file also shows that nothing follows the trailer.
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer) << c.what;
  }
}

TEST_F(Export, QuadraticOutlinesAreWrittenExactly) {
  // Off-curve start, two controls in a row: the curve runs through the
  // implied midpoints and starts on the curve.
  KxbPtr b;
  // The last point repeats (0, 0) with label 14, which makes the start a control point. The curve
  // then begins midway between (0, 0) and (300, 0), at (150, 0).
  setPoints(b.get(), {{12, 0, 0}, {14, 300, 0}, {14, 300, 300}, {14, 0, 300}, {14, 0, 0}}, KXB_KIND_QQ, 1000, 300, 0);
  const std::string eps = file("q.eps"), svg = file("q.svg");
  ASSERT_EQ(kxb_export_eps(b.get(), "c", "t", eps.c_str()), 0);
  ASSERT_EQ(kxb_export_svg(b.get(), 2, 800, -200, "F", "q", svg.c_str()), 0);
  // The search begins after the prologue, so that definitions there cannot be counted as curves.
  const std::string all = readAll(eps), e = all.substr(all.find("0.000 g\n"));
  // Four quarter curves, the first from (150, 0) scaled: 63.7795.
  EXPECT_NE(e.find("63.7795 0 m\n"), std::string::npos) << e;
  size_t curves = 0;
  for (size_t p = e.find(" c\n"); p != std::string::npos; p = e.find(" c\n", p + 1)) ++curves;
  EXPECT_EQ(curves, 4u);
  const std::string s = readAll(svg);
  // SVG has a quadratic command, so the controls appear unchanged and unscaled, and only the
  // implied midpoints such as (300, 150) are added.
  EXPECT_NE(s.find("\"M150 0\n\t\tQ300 0 300 150\n\t\tQ300 300 150 300\n\t\tQ0 300 0 150\n\t\tQ0 0 150 0\n\t\tZ\"/>"),
            std::string::npos)
      << s;
  // The EPS file holds cubics, yet the outline passed in must still be the quadratic one with its
  // five points.
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  EXPECT_EQ(b->point_count, 5);
}

TEST_F(Export, SvgTextsDefaultsAndNames) {
  KxbPtr b;
  setPoints(b.get(), {}, KXB_KIND_BE, 2048, 600, 0);
  const std::string p1 = file("e1.svg"), p2 = file("e2.svg");
  ASSERT_EQ(kxb_export_svg(b.get(), 1, 880.5, -212.5, nullptr, nullptr, p1.c_str()), 0);
  ASSERT_EQ(kxb_export_svg(b.get(), 2, 880.5, -212.5, nullptr, nullptr, p2.c_str()), 0);
  const std::string s1 = readAll(p1), s2 = readAll(p2);
  EXPECT_NE(s1.find("viewBox=\"0 0 2048 2048\""), std::string::npos);
  // Halves round away from zero and the descent loses its sign: 880.5 becomes 881 and -212.5
  // becomes 213.
  EXPECT_NE(s1.find("ascent=\"881\" descent=\"213\""), std::string::npos);
  EXPECT_NE(s1.find("font-family=\"UnknownFamily\""), std::string::npos);
  EXPECT_NE(s1.find("glyph-name =\"UnknownGlyph\" vert-origin-y=\"100\" vert-adv-y=\"1000\"/>\n\t</font>"),
            std::string::npos)
      << s1;
  // The baseline of the sample text is the em less the rounded descent: 2048 - 213 = 1835.
  EXPECT_NE(s1.find("<text x=\"0\" y=\"1835\" font-size=\"2048\""), std::string::npos);
  // An outline without points leaves the group empty, with no path element between its tags.
  EXPECT_NE(s2.find("translate(0,-881)\">\n\t</g>\n</svg>\n"), std::string::npos) << s2;

  // Names with markup and a line end stay data.
  setPoints(b.get(), fixtureD(), KXB_KIND_BE, 1000, 500, 30);
  // The name has each character that could end an attribute or open a tag, and a line end. The
  // line end must become &#10;, since an XML parser turns a raw one inside an attribute into a
  // space.
  const char* family = "A & B <\"x\">\nshowpage";
  for (int form : {1, 2}) {
    const std::string p = file("n" + std::to_string(form) + ".svg");
    ASSERT_EQ(kxb_export_svg(b.get(), form, 800, -200, family, "a<b>&\"c\"\n", p.c_str()), 0);
    const std::string cmd = "xmllint --noout '" + p + "' 2>&1";
    // A pipe is used instead of std::system so that the messages of xmllint can be shown when the
    // check fails.
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    std::string out;
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(readAll(p).find("A &amp; B &lt;&quot;x&quot;&gt;&#10;showpage"), std::string::npos);
  }
}

TEST_F(Export, EpsTitleCannotRunAsPostScript) {
  KxbPtr b;
  setPoints(b.get(), fixtureD(), KXB_KIND_BE, 1000, 500, 30);
  const std::string plain = file("t0.eps"), evil = file("t1.eps");
  ASSERT_EQ(kxb_export_eps(b.get(), "c", "Title", plain.c_str()), 0);
  // Both a carriage return and a line feed end a PostScript comment. Left in the title, the line
  // feed would put showpage on a line of its own, where the interpreter would run it; each must
  // come out as a space.
  ASSERT_EQ(kxb_export_eps(b.get(), "c\rx", "Title\nshowpage\n", evil.c_str()), 0);
  const std::string e = readAll(evil);
  EXPECT_NE(e.find("%%Title: Title showpage \n"), std::string::npos);
  EXPECT_NE(e.find("%%Creator: c x\n"), std::string::npos);
  // Ghostscript draws both files alike.
  auto render = [&](const std::string& path) {
    const std::string out = path + ".pgm";
    const std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -dEPSCrop -sOutputFile='" + out +
                            "' '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return readAll(out);
  };
  const std::string a = render(plain), c = render(evil);
  // Without this check two failed renderings would both read as empty and compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, c);
}

TEST_F(Export, FailuresLeaveTheTarget) {
  KxbPtr b;
  setPoints(b.get(), fixtureD(), KXB_KIND_BE, 1000, 500, 30);
  const std::string missing = file("no/such/folder/x.eps");
  // The writers report a file they cannot open with different codes, 100 for EPS and 1 for SVG,
  // and neither creates the missing folders.
  EXPECT_EQ(kxb_export_eps(b.get(), "c", "t", missing.c_str()), 100);
  EXPECT_EQ(kxb_export_svg(b.get(), 2, 800, -200, nullptr, nullptr, missing.c_str()), 1);
  // A label the SVG writer cannot write fails and keeps the old file.
  const std::string target = file("keep.svg");
  { std::ofstream(target) << "old"; }
  // Point 3 lies inside the first contour, so the writer meets the bad label after it has already
  // passed valid points.
  b->labels[3] = 16;
  EXPECT_EQ(kxb_export_svg(b.get(), 2, 800, -200, nullptr, nullptr, target.c_str()), 1);
  EXPECT_EQ(readAll(target), "old");
  // An outline kind the exporters cannot convert.
  kxb_set_kind(b.get(), KXB_KIND_SC);
  // The label is made valid again so that the outline kind is the only thing left to refuse.
  b->labels[3] = 13;
  EXPECT_EQ(kxb_export_eps(b.get(), "c", "t", target.c_str()), KXB_ERR_NOT_POSSIBLE);
  EXPECT_EQ(readAll(target), "old");
}

// An IK circle is written as the cubic curves of its kind conversion; the
// caller keeps the IK outline, and a conversion that fails writes nothing.
TEST_F(Export, IkOutlinesAreWrittenThroughTheirCubicForm) {
  std::vector<P> circle;
  for (int i = 0; i <= 4; ++i) {
    // The remainder makes the fifth point use the angle 0 again, so it equals the first exactly,
    // which the rounded cosine and sine of a full turn would not ensure.
    const double a = M_PI / 2 * (i % 4);
    circle.push_back({int16_t(i == 0 ? 12 : 14), float(500 + 400 * std::cos(a)), float(450 + 400 * std::sin(a))});
  }
  KxbPtr ik;
  setPoints(ik.get(), circle, KXB_KIND_IK, 1000, 1000, 100);
  kxb_update_header(ik.get(), 0, 1);
  // Copied after the header update, so that the update itself cannot show up as a change made by
  // the writers.
  const KxbPtr before(ik);
  KxbPtr cubic(ik);
  ASSERT_EQ(kxb_convert(cubic.get(), 0, KXB_KIND_BE), 0);
  // Four quarter curves: one start point and three points for each, 1 + 4 * 3 = 13.
  ASSERT_EQ(cubic->point_count, 13);
  const struct {
    const char* name;
    std::function<int(kxb*, const std::string&)> run;
  } writers[] = {
      {"eps", [](kxb* b, const std::string& f) { return kxb_export_eps(b, "c", "t", f.c_str()); }},
      {"svg1", [](kxb* b, const std::string& f) { return kxb_export_svg(b, 1, 800, -200, "F", "o", f.c_str()); }},
      {"svg2", [](kxb* b, const std::string& f) { return kxb_export_svg(b, 2, 800, -200, "F", "o", f.c_str()); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    const std::string a = file(std::string("ik-") + w.name), c = file(std::string("cubic-") + w.name);
    ASSERT_EQ(w.run(ik.get(), a), 0);
    ASSERT_EQ(w.run(cubic.get(), c), 0);
    EXPECT_EQ(readAll(a), readAll(c));
    // Two files without curves could be equal too, so the cubic operator is looked for as well: a
    // lower-case c ending a line in EPS, a capital C in SVG.
    EXPECT_NE(readAll(a).find(w.name[0] == 'e' ? " c\n" : "C"), std::string::npos);
  }
  EXPECT_EQ(kxb_get_kind(ik.get()), KXB_KIND_IK);
  EXPECT_EQ(kxb_compare(ik.get(), before.get(), 1), 0);

  // A single piece of 120 curve points is more than the conic fit samples.
  std::vector<P> piece = {{12, 0, 0}};
  // The points run along an arc of radius 800 from angle 0 to 1.3. Only the first and last get
  // label 13, so no corner divides the 120 points into shorter pieces.
  for (int i = 0; i < 120; ++i) {
    const double a = 1.3 * i / 119;
    piece.push_back({int16_t(i == 0 || i == 119 ? 13 : 14), float(800 * std::cos(a)), float(800 * std::sin(a))});
  }
  piece.push_back({13, 0, 0});
  KxbPtr bad;
  setPoints(bad.get(), piece, KXB_KIND_IK, 1000, 1000, 0);
  const std::string target = file("keep-ik.eps");
  { std::ofstream(target) << "old"; }
  // Both writers hand on the conversion's own code 17, unlike the codes 100 and 1 they use for a
  // file that cannot be opened.
  EXPECT_EQ(kxb_export_eps(bad.get(), "c", "t", target.c_str()), 17);
  EXPECT_EQ(kxb_export_svg(bad.get(), 2, 800, -200, nullptr, nullptr, target.c_str()), 17);
  EXPECT_EQ(readAll(target), "old");
}

}  // namespace

}  // namespace kxbexport_test
