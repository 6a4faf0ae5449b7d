// Text showing and measuring, the font cache operators and the path
// queries: pen movement of the show family, kerning, metrics, missing
// glyphs, stringwidth, path boxes, pathforall order, reversepath, clip,
// charpath; real widths of two faces against their metrics files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "psbase/numeric.h"
#include "postscript/fonts.h"
#include "postscript/path.h"
#include "postscript/syntax.h"
#include "tests/postscript/charstrings.h"
#include "tests/postscript/glyphs.h"
#include "tests/postscript/tables.h"

namespace text_test {

using glyphtest::FillCatcher;

// A FontType 3 font scaled to 10 whose every character is 500 units wide
// (space at 32, a and b at their codes, line feed and return too).
const std::string kType3 =
    "/F3 6 dict dup begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /Encoding 256 array def "
    "0 1 255 {Encoding exch /a put} for /FontBBox [0 0 0 0] def /BuildChar {pop pop 500 0 setcharwidth} def end "
    "definefont 10 scalefont setfont ";

// A Type 1 font of charstrings scaled to 10: A 600 wide, V 500, Metrics
// and Kerning given by the caller's text.
std::string type1Font(const std::string& extra) {
  std::string text = charstringtest::fontProgram(
      "T1", {{"A", "0 600 hsbw 0 0 rmoveto 600 hlineto 700 vlineto closepath endchar"},
             {"V", "0 500 hsbw 0 0 rmoveto 500 hlineto 700 vlineto closepath endchar"},
             {"space", "0 250 hsbw endchar"}});
  return text + "dup begin " + extra + " end 10 scalefont setfont ";
}

TEST(Show, PenMovesAndErrors) {
  expectErrorStacks({
      {kType3 + "0 0 moveto (ab) show currentpoint", "0.0 10.000001"},
      // Line feed: 1200 FontMatrix d lower, the x where the next character
      // would have stood; return: back to x0 without moving down.
      {kType3 + "0 0 moveto (a\\nb) show currentpoint", "-12.000001 10.000001"},
      {kType3 + "0 0 moveto (ab\\rb) show currentpoint", "0.0 5.00000048"},
      {kType3 + "0 0 moveto (a\\r\\nb) show currentpoint", "-12.000001 5.00000048"},
      // The other members draw 10 and 13 as characters.
      {kType3 + "0 0 moveto 1 2 (a\\nb) ashow currentpoint", "6.0 18.0000019"},
      {kType3 + "0 0 moveto 3 4 32 (a b) widthshow currentpoint", "4.0 18.0000019"},
      {kType3 + "0 0 moveto 3 4 32 1 0 (a b) awidthshow currentpoint", "4.0 21.0000019"},
      {kType3 + "0 0 moveto 3 4 32 (a\\rb) widthshow currentpoint", "0.0 15.0000019"},
      {kType3 + "() show", "(nocurrentpoint) show ()"},
      {kType3 + "0 0 moveto 5 show", "(typecheck) show 5"},
      {kType3 + "0 0 moveto 1 (a) ashow", "(stackunderflow) ashow (a) 1"},
      {kType3 + "0 0 moveto 1 2 3.5 (a) widthshow", "(typecheck) widthshow (a) 3.5 2 1"},
      {kType3 + "0 0 moveto (a) executeonly show", "(invalidaccess) show (a)"},
      {"/X 3 dict dup /FontMatrix [1 0 0 1 0 0] put dup /Encoding 256 array put definefont setfont 0 0 moveto (a) show",
       "(invalidfont) show (a)"},
      {"0 0 moveto (a) show", "(invalidfont) show (a)"},
      {kType3 + "() stringwidth", "10.000001 0.0"},
      {kType3 + "(ab\\n) stringwidth", "10.000001 15.000001"},
      {"(a) stringwidth", "(invalidfont) stringwidth (a)"},
      // kshow is a stub.
      {"kshow 1", "1"},
      {kType3 + "0 0 moveto {} (ab) kshow currentpoint", "0.0 0.0"},
      // The font cache operators.
      {"cachestatus", "12500 3038 857 242 35 243216 89572"},
      {"1 2 3 4 5 setcachedevice", "(stackunderflow) setcachedevice 5 4 3 2 1"},
      {"1.5 setcachelimit 7 setcachelimit", "(typecheck) setcachelimit 1.5"},
      {"1 2 3 4 5 (x) setcachedevice", "(typecheck) setcachedevice (x) 5 4 3 2 1"},
  });
}

TEST(Show, MetricsKerningAndMissingGlyphs) {
  expectErrorStacks({
      {type1Font("") + "0 0 moveto (AV) show currentpoint", "0.0 11.000001"},
      // AV kerned by -80 in the 1000-unit font at 10: 0.8 further left.
      {type1Font("/Kerning 1 dict dup /AV -80 put def") + "0 0 moveto (AV) show currentpoint", "0.0 10.2000008"},
      {type1Font("/Kerning 1 dict dup /AV -80 put def") + "(AV) stringwidth", "10.000001 11.000001"},
      {type1Font("/Kerning 1 dict dup /AV -80 put def") + "0 0 moveto (VA) show currentpoint", "0.0 11.000001"},
      // The same pair with the V at code 200: codes above 126 are not kerned.
      {type1Font("/Kerning 1 dict dup /AV -80 put def Encoding 200 /V put") + "0 0 moveto (A\\310) show currentpoint",
       "0.0 11.000001"},
      {type1Font("/Metrics 2 dict dup /A [20 500] put dup /V [1 2 3] put def") + "0 0 moveto (A) show currentpoint",
       "0.0 5.00000048"},
      {type1Font("/Metrics 2 dict dup /A [20 500] put dup /V [1 2 3] put def") + "0 0 moveto (V) show currentpoint",
       "0.0 2.78000021"},
      {type1Font("/Metrics 2 dict dup /A [20 500] put dup /V [1 2 3] put def") + "(AV) stringwidth",
       "10.000001 5.02000046"},
      {type1Font("/Metrics 1 dict dup /A 300 put def") + "(A) stringwidth", "10.000001 3.00000024"},
      // Glyphs without charstrings: 0 in show, 278 in stringwidth.
      {type1Font("") + "0 0 moveto (Az) show currentpoint (z) stringwidth", "10.000001 2.78000021 0.0 6.00000048"},
      // setcharwidth before a BuildChar that sets nothing.
      {"/G 6 dict dup begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /Encoding 256 array def "
       "0 1 255 {Encoding exch /a put} for /FontBBox [0 0 0 0] def /BuildChar {pop pop} def end definefont "
       "10 scalefont setfont 1 2 3 4 5 6 setcachedevice 500 0 setcharwidth 0 0 moveto (aa) show currentpoint",
       "0.0 10.000001"},
  });
  // setcharwidth writes the advance and keeps the box setcachedevice left.
  Interpreter ps;
  OutputCapture out;
  ps.run("1 2 3 4 5 6 setcachedevice 500 0 setcharwidth");
  EXPECT_EQ(std::vector<float>(ps.env->Char_Metrics, ps.env->Char_Metrics + 6),
            (std::vector<float>{500, 0, 3, 4, 5, 6}));
  EXPECT_EQ(ps.release(), 0);
}

// A BuildChar that shows its own font nests until the execution stack is
// full, then everything unwinds.
TEST(Show, BuildChardShowingItselfEnds) {
  Interpreter ps;
  OutputCapture out;
  ps.run("/R 6 dict dup begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /Encoding 256 array def "
         "0 1 255 {Encoding exch /a put} for /FontBBox [0 0 0 0] def "
         "/BuildChar {pop pop 0 0 moveto (a) show 100 0 setcharwidth} def end definefont setfont "
         "0 0 moveto (a) show (done)");
  EXPECT_EQ(ps.stack().substr(0, 6), "(done)");
  ps.run("clear");
  EXPECT_EQ(ps.release(), 0);
}

// Glyphs shown by a Type 1 font arrive at fill in device space, placed at
// the pen; show keeps the path and adds a moveto at the new point.
TEST(Show, GlyphsReachFillAtThePen) {
  Interpreter ps;
  OutputCapture out;
  FillCatcher::install(ps.env);
  // An empty string leaves the pen and adds a subpath of one moveto.
  ps.run(type1Font("") + "newpath 5 5 moveto 7 7 moveto () show currentpoint");
  EXPECT_EQ(ps.stack(), "7.0 7.0");
  EXPECT_EQ(PS_Path_Listing(PS_Current_GState(ps.env)->Path), "subpath\nmoveto 5 5\nsubpath\nmoveto 7 7\nsubpath\nmoveto 7 7\n");
  ps.run("clear newpath 2 2 scale 5 5 moveto (AV) show");
  std::vector<std::string> filled = FillCatcher::take();
  std::string all;
  for (const std::string& op : filled) all += op + "; ";
  EXPECT_EQ(all,
            "M 10.0000 10.0000; L 22.0000 10.0000; L 22.0000 24.0000; Z; M 22.0000 10.0000; L 32.0000 10.0000; "
            "L 32.0000 24.0000; Z; ");
  EXPECT_EQ(PS_Path_Listing(PS_Current_GState(ps.env)->Path), "subpath\nmoveto 10 10\nsubpath\nmoveto 32 10\n");
  float identity[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1};
  EXPECT_TRUE(TGF_Equal_Floats(PS_Current_GState(ps.env)->CTM, identity, 9)) << "the matrix comes back";
  // charpath keeps the outlines in the path and gives fill back its
  // callback.
  ps.run("newpath 0 0 moveto (A) true charpath");
  EXPECT_EQ(FillCatcher::fills(), 0);
  EXPECT_EQ(PS_Path_Listing(PS_Current_GState(ps.env)->Path),
            "subpath\nmoveto 0 0\nsubpath\nmoveto 0 0\nlineto 0 0 12.000001 0\nlineto 12.000001 0 12.000001 "
            "14.000001\nclosepath 12.000001 14.000001 0 0\nsubpath\nmoveto 12.000001 0\n");
  ps.run("fill");
  EXPECT_EQ(FillCatcher::fills(), 1);
  ps.run("newpath (A) 5 charpath 0 0 moveto (A) charpath");
  nameErrors(ps.env);
  ps.run("clear newpath (A) true charpath 0 0 moveto true (A) charpath");
  EXPECT_EQ(ps.stack(), "(typecheck) charpath (A) true (nocurrentpoint) charpath true (A)");
  ps.run("clear");
  EXPECT_EQ(ps.release(), 0);
}

// Standard results of the path queries, as Ghostscript gives them.
TEST(PathQueries, AsGhostscript) {
  expectStacks({
      {"10 20 moveto 30 40 lineto pathbbox", "40.0 30.0 20.0 10.0"},
      {"0 0 moveto 1 2 3 2 4 0 curveto pathbbox", "2.0 4.0 0.0 0.0"},
      {"100 100 50 0 90 arc pathbbox", "150.0 150.0 100.0 100.0"},
      {"10 10 translate 0 0 moveto 10 10 lineto pathbbox", "10.0 10.0 0.0 0.0"},
      {"0 0 moveto 10 0 lineto 10 10 lineto {pop pop} {pop pop} {} {} pathforall", ""},
  });
}

TEST(PathQueries, OrderReverseAndClip) {
  Interpreter ps;
  OutputCapture out;
  nameErrors(ps.env);
  // Each arc of the path writes the warning once.
  ps.run("newpath 100 100 50 0 90 arc 100 100 20 180 270 arc pathbbox clear newpath");
  std::string warnings = out.take();
  size_t count = 0;
  for (size_t at = warnings.find("pathbbox mit arc"); at != std::string::npos; at = warnings.find("pathbbox mit arc", at + 1))
    count++;
  EXPECT_EQ(count, 2u) << warnings;
  // The procedures run after every coordinate is pushed, the last
  // segment's first; after closepath only the new subpath's moveto.
  ps.run("0 0 moveto 10 0 lineto 10 10 lineto {(m)} {(l)} {(c)} {(z)} pathforall");
  EXPECT_EQ(ps.stack(), "(m) (l) (l) 10.0 10.0 0.0 10.0 0.0 0.0");
  ps.run("clear newpath pathbbox newpath 0 0 moveto 10 0 lineto closepath {(m)} {(l)} {} {(z)} pathforall");
  EXPECT_EQ(ps.stack(), "(m) 0.0 0.0 (nocurrentpoint) pathbbox");
  ps.run("clear {} {} {} pathforall 1 [] [] [] pathforall [] [] [] {} pathforall");
  EXPECT_EQ(ps.stack(), "(typecheck) pathforall {} [] [] [] (typecheck) pathforall [] [] [] 1 (stackunderflow) "
                        "pathforall {} {} {}");
  ps.run("clear newpath 0 0 moveto 10 20 lineto 1 2 3 4 5 6 curveto reversepath");
  PS_GState* gs = PS_Current_GState(ps.env);
  EXPECT_EQ(PS_Path_Listing(gs->Path), "subpath\ncurveto 10 20 1 2 3 4 5 6\nlineto 0 0 10 20\nmoveto 0 0\n");
  EXPECT_EQ(gs->Current_Segment->kind, PS_SEG_MOVETO);
  // clip puts a copy of the path in front of the clip path; the path stays.
  ps.run("newpath 0 0 moveto 100 0 lineto 100 100 lineto closepath clip");
  int subpaths = 0;
  for (PS_Subpath* sub = gs->Clip_Path; sub; sub = sub->next) subpaths++;
  EXPECT_EQ(subpaths, 3);
  EXPECT_EQ(PS_Path_Listing(gs->Clip_Path).substr(0, 80), PS_Path_Listing(gs->Path).substr(0, 80));
  ps.run("initclip 5 5 moveto clippath");
  EXPECT_EQ(PS_Path_Listing(gs->Path), "subpath\nmoveto 5 5\n");
  ps.run("newpath clip flattenpath strokepath");
  EXPECT_EQ(gs->Clip_Path, nullptr);
  ps.run("clear");
  EXPECT_EQ(ps.release(), 0);
}

TEST(PathQueries, ReversepathOfAMillionSegments) {
  Interpreter ps(int64_t{512} << 20);
  OutputCapture out;
  // The segments are appended directly: a PostScript loop of a million
  // steps would meet the time limit on a loaded machine under sanitizers.
  ps.run("0 0 moveto");
  PS_GState* gs = PS_Current_GState(ps.env);
  PS_Segment** anchor = &gs->Current_Segment->next;
  for (int i = 0; i < 1000000; ++i) {
    PS_Segment* s = PS_Add_Segment_Lineto(ps.env, anchor, float(i), 0, float(i + 1), 0);
    ASSERT_NE(s, nullptr);
    anchor = &s->next;
    gs->Current_Segment = s;
  }
  ps.run("reversepath");
  int64_t n = 0;
  for (PS_Segment* s = gs->Current_Subpath->segments; s; s = s->next) n++;
  EXPECT_EQ(n, 1000001);
  EXPECT_EQ(gs->Current_Subpath->segments->kind, PS_SEG_LINETO);
  EXPECT_EQ(gs->Current_Segment->kind, PS_SEG_MOVETO);
  EXPECT_EQ(ps.release(), 0);
}

// The widths of two faces: stringwidth of every glyph at 1000 equals the
// metrics file's WX, and a line shown at 12 points ends at their sum (and
// where Ghostscript ends it).
TEST(TextFonts, WidthsAsTheMetricsFiles) {
  const std::string folder = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(folder + "/NimbusSans-Regular.t1")) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 (AVAW fi)!";
  for (const char* face : {"NimbusSans-Regular", "NimbusRoman-Regular"}) {
    int exitCode = -1;
    std::string metrics = quilltest::runPython(
        "import sys\nfrom fontTools import afmLib\nafm = afmLib.AFM(sys.argv[1])\n"
        "for name in afm.chars():\n    print(name, afm[name][1])\n",
        {folder + "/" + face + ".afm"}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::map<std::string, int> widths;
    std::istringstream in(metrics);
    for (std::string name; in >> name;) in >> widths[name];
    ASSERT_GT(widths.size(), 300u) << face;
    Interpreter ps;
    OutputCapture out;
    PS_Allow_Font_Folder(ps.env, folder);
    ps.run(std::string("/F /") + face + " findfont 1000 scalefont def /E 256 array def 0 1 255 {E exch /.notdef put} for "
           "F /Encoding E put F setfont");
    int checked = 0;
    for (const auto& [name, wx] : widths) {
      ps.run("clear E 65 /" + name + " put (A) stringwidth pop");
      EXPECT_EQ(ps.stack(), std::to_string(wx) + ".0") << face << " " << name;
      checked++;
    }
    EXPECT_EQ(checked, static_cast<int>(widths.size()));
    // A line at 12 points in the standard encoding.
    ps.run("clear /" + std::string(face) + " findfont 12 scalefont setfont 0 0 moveto (" + line + ") show currentpoint pop");
    double sum = 0;
    for (char c : line) {
      static const std::map<char, std::string> names = {
          {' ', "space"},  {',', "comma"},   {'(', "parenleft"}, {')', "parenright"}, {'!', "exclam"}, {'0', "zero"},
          {'1', "one"},    {'2', "two"},     {'3', "three"},     {'4', "four"},       {'5', "five"},   {'6', "six"},
          {'7', "seven"},  {'8', "eight"},   {'9', "nine"}};
      std::string name = names.count(c) ? names.at(c) : std::string(1, c);
      sum += widths.at(name);
    }
    double x = std::stod(ps.stack());
    EXPECT_NEAR(x, sum * 12 / 1000, 0.001) << face;
    if (haveGhostscript()) {
      // Ghostscript puts each advance on its device grid: at 72 dpi the
      // line drifts 0.05-0.07 points, at 7200 dpi 0.001.
      std::string command = "gs -q -sDEVICE=bbox -r7200 -dBATCH -dNOPAUSE -c '/" + std::string(face) +
                            " findfont 12 scalefont setfont 0 0 moveto (" + line + ") show currentpoint pop =' 2>/dev/null";
      FILE* pipe = popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      char buffer[256] = {};
      size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
      pclose(pipe);
      ASSERT_GT(n, 0u);
      EXPECT_NEAR(x, std::stod(buffer), 0.005) << face << " in Ghostscript";
    }
    ps.run("clear");
    EXPECT_EQ(ps.release(), 0) << face;
  }
}


// A document embedding NimbusSans-Regular.t1 shows (AVAW fi) at 100 points
// in two colours: every glyph reaches fill in device space as Ghostscript's
// charpath of the same text gives it (pathforall at 7200 dpi).
TEST(TextFonts, EmbeddedFontShowsAsGhostscriptCharpath) {
  const std::string font = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
  std::ifstream in(font, std::ios::binary);
  std::string program(std::istreambuf_iterator<char>(in), {});
  const std::string text = "/NimbusSans-Regular findfont 100 scalefont setfont 20 300 moveto ";
  quilltest::TempDir dir;
  std::string eps = dir.file("text.eps");
  std::ofstream(eps, std::ios::binary) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 600 500\n"
                                       << program << "\n" << text
                                       << "1 0 0 setrgbcolor (AVAW) show 0 0 1 setrgbcolor ( fi) show\n";
  Interpreter ps;
  OutputCapture out;
  FillCatcher::install(ps.env);
  PS_Allow_Read_File(ps.env, eps);
  PS_Load_File(ps.env, PS_String(eps.c_str()));
  std::vector<std::string> ours = FillCatcher::take();
  EXPECT_EQ(ps.stack(), "");

  std::string gsProgram = dir.file("gs.ps");
  std::ofstream(gsProgram) << "(" << font << ") run " << text
                           << "(AVAW) false charpath ( fi) false charpath "
                              "{exch (M ) print =only ( ) print =} {exch (L ) print =only ( ) print =} "
                              "{6 -2 roll exch (C ) print =only ( ) print =only ( ) print 4 -2 roll exch =only "
                              "( ) print =only ( ) print exch =only ( ) print =} {(Z) =} pathforall\n";
  // Ghostscript's own Type 1 interpreter, not the FreeType bridge it uses by
  // default: the bridge hands back outlines up to 0.026 points off the
  // charstrings' exact coordinates even at 7200 dpi.
  FILE* pipe = popen(("gs -q -sDEVICE=bbox -r7200 -dAlignToPixels=0 -dDisableFAPI=true -dBATCH -dNOPAUSE -dNOSAFER " +
                      gsProgram + " 2>/dev/null").c_str(),
                     "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) listing.append(buffer, n);
  pclose(pipe);
  // Contours as ours are written: a closing line back to the start is part
  // of Ghostscript's closepath; contours without drawing are left out.
  std::vector<std::string> theirs, contour;
  std::istringstream lines(listing);
  bool drawing = false;
  for (std::string op; std::getline(lines, op);) {
    if (op.rfind("%%", 0) == 0 || op.empty()) continue;
    if (op[0] == 'M') {
      contour = {op};
      drawing = false;
    } else if (op == "Z") {
      if (contour.size() > 2 && glyphtest::sameOps({"L" + contour.back().substr(1)}, {"L" + contour[0].substr(1)}, 0.02))
        contour.pop_back();
      if (drawing) theirs.insert(theirs.end(), contour.begin(), contour.end()), theirs.push_back("Z");
      contour.clear();
      drawing = false;
    } else {
      contour.push_back(op);
      drawing = true;
    }
  }
  std::string why;
  // Within the six digits Ghostscript prints.
  EXPECT_TRUE(glyphtest::sameOps(ours, theirs, 0.002, &why)) << why;
  EXPECT_GT(ours.size(), 50u);
  EXPECT_EQ(ps.release(), 0);
}

}  // namespace text_test
