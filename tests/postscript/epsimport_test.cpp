// Painting and device operators, and the EPS import: documents written to
// a temporary folder and imported into labelled points and a header,
// checked against the expected contours, the analytic circle and
// Ghostscript's own path of what a document paints, text of an embedded
// Type 1 face included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "postscript/epsimport.h"
#include "postscript/paintconv.h"
#include "tests/postscript/tables.h"

namespace epsimport_test {

namespace {

struct Imported {
  int32_t status = -1;
  std::vector<float> header = std::vector<float>(100, -7.0f);
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::string output;

  int32_t count() const { return static_cast<int32_t>(header[7]); }
  std::string labelText() const {
    std::string text;
    for (int32_t i = 0; i < count(); ++i) text += (i ? " " : "") + std::to_string(labels[static_cast<size_t>(i)]);
    return text;
  }
};

Imported importFile(const std::string& path, int32_t capacity = PS_EPS_MAX_POINTS,
                    const PS_EPS_Options& options = PS_EPS_Options()) {
  Imported r;
  r.labels.assign(static_cast<size_t>(std::max(capacity, 1)), -7);
  r.x.assign(r.labels.size(), -7.0f);
  r.y.assign(r.labels.size(), -7.0f);
  OutputCapture out;
  r.status = PS_Convert_EPS(path, r.header.data(), r.labels.data(), r.x.data(), r.y.data(), capacity, options);
  r.output = out.take();
  return r;
}

Imported importText(const std::string& document, int32_t capacity = PS_EPS_MAX_POINTS,
                    const PS_EPS_Options& options = PS_EPS_Options()) {
  quilltest::TempDir dir;
  std::string path = dir.file("doc.eps");
  std::ofstream(path, std::ios::binary) << document;
  return importFile(path, capacity, options);
}

const char* const kSquare = "newpath 10 10 moveto 90 10 lineto 90 90 lineto 10 90 lineto closepath fill\n";

std::string square(double x0, double y0, double size) {
  std::ostringstream s;
  s << x0 << ' ' << y0 << " moveto " << size << " 0 rlineto 0 " << size << " rlineto " << -size
    << " 0 rlineto closepath\n";
  return s.str();
}


std::string runGhostscript(const std::string& program, const std::string& options) {
  quilltest::TempDir dir;
  std::string path = dir.file("doc.ps");
  std::ofstream(path, std::ios::binary) << program;
  std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox " + options + " " + path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

using Contour = std::vector<std::pair<double, double>>;

// The contours Ghostscript paints: fill, eofill and stroke print their path
// in default user space (the engine's device space) and end it.
std::vector<Contour> ghostscriptContours(const std::string& document) {
  std::string out = runGhostscript(
      "/printpath { gsave matrix defaultmatrix setmatrix [ {/m 3 1 roll} {/l 3 1 roll} {/c 7 1 roll} {/h} "
      "pathforall ] == grestore newpath } def /fill {printpath} def /eofill {printpath} def "
      "/stroke {printpath} def\n" +
          document,
      "-r7200 -dDisableFAPI=true");
  for (char& c : out)
    if (c == '[' || c == ']' || c == '/') c = ' ';
  std::istringstream words(out);
  std::vector<Contour> contours;
  auto number = [&] {
    double v = 0;
    words >> v;
    return v;
  };
  for (std::string word; words >> word;) {
    if (word == "m") {
      contours.emplace_back();
      double x = number(), y = number();
      contours.back().emplace_back(x, y);
    } else if (word == "l" || word == "c") {
      for (int i = word == "l" ? 1 : 3; i > 0; --i) {
        double x = number(), y = number();
        contours.back().emplace_back(x, y);
      }
    } else if (word == "h") {
      Contour& c = contours.back();
      if (std::fabs(c.back().first - c.front().first) > 1e-3 || std::fabs(c.back().second - c.front().second) > 1e-3)
        c.push_back(c.front());
    }
  }
  return contours;
}

// Two sets of contours equal in any order, point by point.
void expectSameContours(std::vector<Contour> ours, std::vector<Contour> theirs, double tolerance,
                        const std::string& what) {
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  for (size_t c = 0; c < ours.size(); ++c) {
    ASSERT_EQ(ours[c].size(), theirs[c].size()) << what << " contour " << c;
    for (size_t i = 0; i < ours[c].size(); ++i) {
      EXPECT_NEAR(ours[c][i].first, theirs[c][i].first, tolerance) << what << " contour " << c << " point " << i;
      EXPECT_NEAR(ours[c][i].second, theirs[c][i].second, tolerance) << what << " contour " << c << " point " << i;
    }
  }
}

std::vector<Contour> importedContours(const Imported& r) {
  std::vector<Contour> contours;
  for (int32_t i = 0; i < r.count(); ++i) {
    auto at = static_cast<size_t>(i);
    if (r.labels[at] == 12) contours.emplace_back();
    contours.back().emplace_back(r.x[at], r.y[at]);
  }
  return contours;
}

// A gray render of a document on a page of the given size in points
// (200 x 200 at 144 dpi unless told).
std::vector<uint8_t> renderGray(const std::string& document, int width = 200, int height = 200, int dpi = 144,
                                const std::string& options = "") {
  quilltest::TempDir dir;
  std::string source = dir.file("doc.ps"), image = dir.file("page.pgm");
  std::ofstream(source, std::ios::binary) << document << "\nshowpage\n";
  std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pgmraw -r" + std::to_string(dpi) + " -g" +
                        std::to_string(width * dpi / 72) + "x" + std::to_string(height * dpi / 72) +
                        " -dGraphicsAlphaBits=1 -dTextAlphaBits=1 " + options + " -sOutputFile=" + image + " " + source +
                        " >/dev/null 2>&1";
  int status = system(command.c_str());
  if (status != 0) {
    ADD_FAILURE() << command << " gave " << status;
    return {};
  }
  std::ifstream in(image, std::ios::binary);
  std::string magic, comment;
  int w = 0, h = 0, maxv = 0;
  in >> magic;
  while (in >> std::ws && in.peek() == '#') std::getline(in, comment);
  in >> w >> h >> maxv;
  in.get();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  return pixels;
}

// The imported contours as a document again, in one eofill: 12 as moveto,
// 13 and 15 as lineto, 14 14 15 as curveto.
std::string writeBack(const Imported& r) {
  std::ostringstream out;
  out.precision(9);
  for (int32_t i = 0; i < r.count(); ++i) {
    auto at = static_cast<size_t>(i);
    if (r.labels[at] == 12) {
      out << r.x[at] << ' ' << r.y[at] << " moveto\n";
    } else if (r.labels[at] == 14 && i + 2 < r.count()) {
      out << r.x[at] << ' ' << r.y[at] << ' ' << r.x[at + 1] << ' ' << r.y[at + 1] << ' ' << r.x[at + 2] << ' '
          << r.y[at + 2] << " curveto\n";
      i += 2;
    } else {
      out << r.x[at] << ' ' << r.y[at] << " lineto\n";
    }
  }
  return "0 setgray\n" + out.str() + "eofill\n";
}

}  // namespace

TEST(PaintingOperators, EndThePathAndConsumeImageData) {
  expectErrorStacks({
      {"0 0 moveto 10 10 lineto stroke 5 5 lineto", "(nocurrentpoint) lineto 5 5"},
      {"0 0 moveto 10 10 lineto fill 5 5 lineto", "(nocurrentpoint) lineto 5 5"},
      {"0 0 moveto 10 10 lineto eofill 5 5 lineto", "(nocurrentpoint) lineto 5 5"},
      {"fill eofill stroke erasepage 1", "1"},
      // One data procedure call per row reads the rows that follow.
      {"1 8 2 8 matrix {currentfile 8 string readhexstring pop} image\n0001020304050607\n08090a0b0c0d0e0f\n2",
       "2 1"},
      {"1 8 2 true matrix {currentfile 8 string readhexstring pop} imagemask\nabcdefabcdefabcd\nabcdefabcdefabcd\n2",
       "2 1"},
      {"8 0 8 matrix {(called)} image", ""},
      {"8 -3 8 matrix {(called)} image", ""},
      {"8 2 8 matrix [1] image", "(typecheck) image [1] [1.0 0.0 0.0 1.0 0.0 0.0] 8 2 8"},
      {"8 2 8 (x) {} image", "(typecheck) image {} (x) 8 2 8"},
      {"2 8 matrix {} image", "(stackunderflow) image {} [1.0 0.0 0.0 1.0 0.0 0.0] 8 2"},
      {"1 2 framedevice copypage renderbands banddevice", "2 1"},
      // The user current point is not recomputed.
      {"10 20 translate 0 0 moveto nulldevice 0 0 transform currentpoint", "20.0 10.0 0.0 0.0"},
      {"10 20 translate 0 0 moveto showpage 0 0 transform {currentpoint} stopped", "true 0.0 0.0"},
      {"(a) (b) library 1", "1"},
      {"() (b) library", "(rangecheck) library (b) ()"},
      {"(a) 5 library", "(typecheck) library 5 (a)"},
  });
  Interpreter ps;
  OutputCapture out;
  ps.run("8 2 8 matrix {currentfile 8 string readhexstring pop} image\n0001020304050607\n08090a0b0c0d0e0f\n"
         "(a) (b) library");
  EXPECT_EQ(out.take(), ">> PS_Op_image --> image-data ignored !!!\n>>> Postscript Sign ist NIL\n");
}

TEST(PaintingOperators, CallbackReplacesFill) {
  Interpreter ps;
  static int calls;
  calls = 0;
  PS_Push_Dict_Stack(ps.env, ps.env->System_Dict);
  ASSERT_EQ(PS_Set_User_Operator(ps.env, PS_String("fill"), [](Environment*) -> PS_Item* {
              ++calls;
              return nullptr;
            }),
            nullptr);
  PS_Item* dict = PS_Pop_Dict_Stack(ps.env);
  PS_Release_Item(ps.env, &dict);
  ps.run("0 0 moveto 1 1 lineto fill /f {fill} bind def f currentpoint");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ps.stack(), "1.0 1.0") << "the callback leaves the path alone";
}

TEST(EpsImport, HeaderAndLabelsOfSimpleDocuments) {
  struct Row {
    std::string name, document;
    int32_t status;
    std::string labels;
    float h1, h18;
  };
  const Row rows[] = {
      {"empty document", "%!PS\n1 2 add pop\n", 0, "", 21, 2},
      {"filled square", kSquare, 0, "12 13 13 13 13", 37, 8},
      {"open stroke", "0 0 moveto 10 0 lineto 10 10 lineto stroke", 0, "12 13 13", 33, 8},
      {"zero-length line", "0 0 moveto 0 0 lineto fill 5 5 moveto stroke", 0, "", 21, 2},
      // The middle of three nearly collinear line ends merges away.
      {"collinear merge", "0 0 moveto 10 0 lineto 20 0.1 lineto 20 20 lineto closepath fill", 0, "12 13 13 13",
       35, 8},
      {"curve types", "0 0 moveto 10 20 30 20 40 0 curveto stroke", 0, "12 14 14 15", 35, 8},
      {"curve then line", "0 0 moveto 10 20 30 20 40 0 curveto 40 -10 lineto stroke", 0, "12 14 14 15 13", 37,
       8},
      // A line at a right angle to a quarter arc ends in a corner; one along
      // its start tangent in a tangent point. Each 30-degree step is a cubic.
      {"line into arc", "10 -10 moveto 10 0 lineto 10 10 10 -90 0 arc stroke", 0,
       "12 13 14 14 15 14 14 15 14 14 13", 49, 8},
      {"smooth line into arc", "0 0 moveto 10 0 lineto 10 10 10 -90 0 arc stroke", 0,
       "12 15 14 14 15 14 14 15 14 14 13", 49, 8},
      // A coordinate that is not finite drops its subpath alone.
      {"not finite", "1e38 1e38 scale 0 0 moveto 10 10 lineto stroke 1 1e38 div dup scale " + std::string(kSquare),
       0, "12 13 13 13 13", 37, 8},
  };
  for (const Row& row : rows) {
    Imported r = importText(row.document);
    EXPECT_EQ(r.status, row.status) << row.name;
    EXPECT_EQ(r.labelText(), row.labels) << row.name;
    EXPECT_EQ(r.header[1], row.h1) << row.name;
    EXPECT_EQ(r.header[18], row.h18) << row.name;
    EXPECT_EQ(r.header[2], 3);
    EXPECT_EQ(r.header[3], 32000);
    EXPECT_EQ(r.header[5], 12);
    EXPECT_EQ(r.header[16], 1);
    EXPECT_EQ(r.header[0], -7.0f) << "entries the import does not own stay";
  }
  Imported empty = importText("");
  for (int i = 8; i <= 15; ++i) EXPECT_EQ(empty.header[static_cast<size_t>(i)], 0) << i;
  Imported sq = importText(kSquare);
  const float k = 35.27778f;
  EXPECT_EQ(sq.header[12], 10 * k);
  EXPECT_EQ(sq.header[13], 90 * k);
  EXPECT_EQ(sq.header[14], 10 * k);
  EXPECT_EQ(sq.header[15], 90 * k);
  EXPECT_EQ(sq.header[9], 10 * k);
  EXPECT_EQ(sq.header[10], 80 * k);
  EXPECT_EQ(sq.header[11], 0);
  EXPECT_EQ(sq.header[8], sq.header[9] + sq.header[10]);
  EXPECT_EQ(sq.x[4], 10);
  EXPECT_EQ(sq.y[4], 10);
  Imported bad = importText("1e38 1e38 scale 0 0 moveto 10 10 lineto stroke");
  EXPECT_NE(bad.output.find("not finite"), std::string::npos) << bad.output;
}

TEST(EpsImport, ColoursAndNesting) {
  // Colours in order of first use, each colour's contours together; an
  // inner square follows its outer one.
  std::string document = "0 setgray " + square(0, 0, 10) + "fill 1 0 0 setrgbcolor " + square(20, 0, 10) +
                         "fill 0 setgray " + square(40, 0, 10) + "fill 0 setgray " + square(42, 2, 4) + "fill";
  Imported r = importText(document);
  ASSERT_EQ(r.count(), 20);
  std::vector<float> starts;
  for (int i = 0; i < 20; i += 5) starts.push_back(r.x[static_cast<size_t>(i)]);
  EXPECT_EQ(starts, (std::vector<float>{0, 40, 42, 20}));
  EXPECT_EQ(r.header[18], 2 + 4 * 6);

  // Colour keys truncate the 0-255 products and keep their low 8 bits:
  // 1.5 (382) and 126/255 share a tree.
  Imported keys = importText("1.5 0 0 setrgbcolor " + square(0, 0, 10) + "fill 126 255 div 0 0 setrgbcolor " +
                             square(20, 0, 10) + "fill 0.5 setgray " + square(40, 0, 10) + "fill");
  ASSERT_EQ(keys.count(), 15);
  EXPECT_EQ(keys.x[5], 20) << "both reds in the first tree";
}

TEST(EpsImport, CollectionLimits) {
  // A zigzag of 9,999 points; three of them and one 2- or 3-point line.
  const std::string zigzag = "0 0 moveto 1 1 9998 {dup 2 mod lineto} for stroke\n";
  Imported below = importText(zigzag + zigzag + zigzag + "0 5 moveto 7 5 lineto stroke");
  EXPECT_EQ(below.status, 0);
  EXPECT_EQ(below.count(), 29999);
  Imported at = importText(zigzag + zigzag + zigzag + "0 5 moveto 7 5 lineto 7 9 lineto stroke");
  EXPECT_EQ(at.status, 1);
  EXPECT_EQ(at.count(), 29997) << "the contour that would reach 30,000 is dropped";
  EXPECT_NE(at.output.find("Returning Converter status of 1\n"), std::string::npos);

  // 5,000 siblings in one list end the walk after the 5,000th; 4,999 do not.
  for (int n : {4999, 5000}) {
    Imported r = importText("0 1 " + std::to_string(n - 1) + " {3 mul 0 moveto 2 0 rlineto stroke} for");
    EXPECT_EQ(r.status, n == 5000 ? 1 : 0) << n;
    EXPECT_EQ(r.count(), 2 * n) << n;
  }

  // The caller's capacity: equal is copied, one short gives 17 and leaves
  // the arrays alone.
  Imported fits = importText(kSquare, 5);
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(fits.labelText(), "12 13 13 13 13");
  Imported over = importText(kSquare, 4);
  EXPECT_EQ(over.status, 17);
  EXPECT_EQ(over.count(), 5);
  EXPECT_EQ(over.labels[0], -7);
  EXPECT_EQ(over.header[12], -7.0f);
}

TEST(EpsImport, FullCircleByArcLiesOnTheCircle) {
  for (const char* document : {"newpath 50 50 40 0 360 arc fill", "newpath 50 50 40 360 0 arcn fill",
                               "newpath 2 1 scale 25 50 40 30 390 arc closepath fill"}) {
    Imported r = importText(document);
    ASSERT_EQ(r.status, 0);
    ASSERT_GT(r.count(), 3);
    EXPECT_EQ(r.labels[0], 12);
    bool ellipse = std::string(document).find("scale") != std::string::npos;
    auto offCircle = [&](double px, double py) {
      double ux = ellipse ? px / 2 : px;
      return std::fabs(std::hypot(ux - (ellipse ? 25 : 50), py - 50) - 40);
    };
    // Every on-curve point and every point of every cubic on the circle.
    int32_t cubics = 0;
    for (int32_t i = 0; i < r.count(); ++i) {
      auto at = static_cast<size_t>(i);
      if (r.labels[at] != 14) {
        EXPECT_LT(offCircle(r.x[at], r.y[at]), 0.01) << document << " point " << i;
        continue;
      }
      ASSERT_LT(i + 2, r.count());
      ASSERT_EQ(r.labels[at + 1], 14);
      double x0 = r.x[at - 1], y0 = r.y[at - 1], x3 = r.x[at + 2], y3 = r.y[at + 2];
      for (double t = 0.05; t < 1; t += 0.05) {
        double s = 1 - t;
        double px = s * s * s * x0 + 3 * s * s * t * r.x[at] + 3 * s * t * t * r.x[at + 1] + t * t * t * x3;
        double py = s * s * s * y0 + 3 * s * s * t * r.y[at] + 3 * s * t * t * r.y[at + 1] + t * t * t * y3;
        EXPECT_LT(offCircle(px, py), 0.01) << document << " cubic at " << i << " t " << t;
      }
      ++cubics;
      i += 1;
    }
    EXPECT_EQ(cubics, 12) << document << ": twelve steps of 30 degrees";
    size_t last = static_cast<size_t>(r.count() - 1);
    EXPECT_EQ(r.x[last], r.x[0]);
    EXPECT_EQ(r.y[last], r.y[0]);
  }
}

TEST(EpsImport, DocumentsAndWhatTheyMayRead) {
  quilltest::TempDir dir, other;
  // Names with bytes over 127, parentheses and backslashes import.
  std::string odd = dir.file("a(\xC3\xA9)\\b.eps");
  std::ofstream(odd, std::ios::binary) << kSquare;
  Imported r = importFile(odd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.labelText(), "12 13 13 13 13");

  // A missing file, a folder: status 2 and one message.
  for (const std::string& path : {dir.file("missing.eps"), dir.path()}) {
    Imported missing = importFile(path);
    EXPECT_EQ(missing.status, 2) << path;
    EXPECT_EQ(missing.count(), 0);
    EXPECT_NE(missing.output.find("Returning Converter status of 2"), std::string::npos);
  }

  // A document that runs a file outside its own gets nothing from it.
  std::ofstream(other.file("paint.ps"), std::ios::binary) << kSquare;
  std::ofstream(dir.file("beside.ps"), std::ios::binary) << kSquare;
  Imported refused = importText("(" + other.file("paint.ps") + ") run (" + dir.file("beside.ps") +
                                ") run (/etc/hostname) run 0 0 moveto 5 0 lineto stroke");
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.labelText(), "12 13");

  // Procset folders the embedding code names are the only other files.
  std::filesystem::create_directory(dir.file("procsets"));
  std::ofstream(dir.file("procsets/sq.ps"), std::ios::binary) << kSquare;
  PS_EPS_Options options;
  options.procsetFolders.push_back(dir.file("procsets"));
  Imported procset = importText(".procset /Sq (sq.ps) put\n%%IncludeResource: procset Sq\n", 100, options);
  EXPECT_EQ(procset.labelText(), "12 13 13 13 13");

  // An endless loop stops at the budget with status 18 and what was painted.
  options.operations = 100000;
  Imported stopped = importText(std::string(kSquare) + "{} loop", 100, options);
  EXPECT_EQ(stopped.status, 18);
  EXPECT_EQ(stopped.labelText(), "12 13 13 13 13");
}

TEST(EpsImport, PathsAndBoxesEqualGhostscript) {
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
  const std::vector<std::string> documents = {
      "10 10 moveto 50 10 lineto 30 40 lineto closepath 20 20 moveto 10 0 rlineto 0 5 rlineto closepath fill",
      // Nesting, colours, transforms and curves.
      "5 5 moveto 105 5 lineto 105 105 lineto 5 105 lineto closepath fill 0.5 setgray 10 10 moveto 90 10 lineto "
      "50 80 lineto closepath fill 0 setgray 30 30 moveto 60 30 lineto 45 50 lineto closepath fill",
      "gsave 100 100 translate 30 rotate 0 0 moveto 10 20 30 20 40 0 curveto -10 -10 lineto closepath "
      "1 0 0 setrgbcolor eofill grestore 0 0 1 setrgbcolor 2 0.5 scale 10 10 moveto 5 5 10 10 15 0 rcurveto "
      "20 -20 rlineto stroke",
      "[0.5 0.2 -0.3 0.8 40 60] concat 0 0 moveto 30 0 lineto 30 30 10 40 0 30 curveto closepath fill",
  };
  for (const std::string& document : documents) {
    Imported r = importText(document);
    ASSERT_EQ(r.status, 0) << document;
    expectSameContours(importedContours(r), ghostscriptContours(document), 1e-3, document);
  }
  // Filled polygons: the header box in points is the painted box. The bbox
  // device widens x by half a pixel: 0.01 points at 3600 dpi.
  for (const std::string& document : {documents[0], documents[1]}) {
    Imported r = importText(document);
    std::string out = runGhostscript(document + " showpage", "-r3600");
    size_t at = out.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << out;
    std::istringstream box(out.substr(at + 19));
    double x0, y0, x1, y1;
    box >> x0 >> y0 >> x1 >> y1;
    const double k = 35.27778;
    EXPECT_NEAR(r.header[12] / k, x0, 0.0101) << document;
    EXPECT_NEAR(r.header[14] / k, y0, 0.0101) << document;
    EXPECT_NEAR(r.header[13] / k, x1, 0.0101) << document;
    EXPECT_NEAR(r.header[15] / k, y1, 0.0101) << document;
  }
}

TEST(EpsImport, RenderOfImportedContoursMatchesTheDocument) {
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
  // One colour painted with eofill: nested contours, curves, arcs and
  // transforms; the two paints do not overlap, so one eofill draws both.
  const std::string document =
      "10 10 moveto 155 10 lineto 155 180 lineto 10 180 lineto closepath "
      "100 100 50 0 360 arc closepath 100 100 moveto 80 140 120 160 140 100 curveto closepath eofill "
      "gsave 160 20 translate 20 rotate 1 0.5 scale 0 0 moveto 30 0 lineto 30 30 20 90 180 arc closepath eofill "
      "grestore";
  Imported r = importText(document);
  ASSERT_EQ(r.status, 0);
  std::vector<uint8_t> theirs = renderGray(document), ours = renderGray(writeBack(r));
  ASSERT_FALSE(theirs.empty());
  ASSERT_EQ(ours.size(), theirs.size());
  size_t ink = 0, differ = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    bool a = theirs[i] < 128, b = ours[i] < 128;
    ink += a;
    differ += a != b;
  }
  ASSERT_GT(ink, 1000u);
  EXPECT_LT(static_cast<double>(differ), 0.005 * static_cast<double>(ink)) << differ << " of " << ink;
}

// A document embedding a Type 1 face shows (AVAW fi) at 100 points in two
// colours, red (AV), blue (AW), red ( fi): the glyph outlines import
// grouped by colour in the order of first use, each group equal to
// Ghostscript's charpath of its text, and render as the document does.
TEST(EpsImport, EmbeddedType1TextImportsAsGhostscriptCharpath) {
  const std::string font = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
  std::ifstream in(font, std::ios::binary);
  const std::string program(std::istreambuf_iterator<char>(in), {});
  const std::string setup = program + "\n/NimbusSans-Regular findfont 100 scalefont setfont 20 300 moveto\n";
  struct Run {
    std::string colour, text;
  };
  const Run runs[] = {{"1 0 0 setrgbcolor", "AV"}, {"0 0 1 setrgbcolor", "AW"}, {"1 0 0 setrgbcolor", " fi"}};
  std::string document = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 420 400\n" + setup;
  for (const Run& run : runs) document += run.colour + " (" + run.text + ") show\n";
  Imported r = importText(document);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");

  // Ghostscript's charpath of each run where show would have put it; its
  // fill prints the path (ghostscriptContours).
  std::vector<Contour> red, blue;
  std::string before;
  for (const Run& run : runs) {
    std::vector<Contour> part = ghostscriptContours(setup + "(" + before + ") stringwidth rmoveto (" + run.text +
                                                    ") false charpath fill");
    std::vector<Contour>& group = run.colour[0] == '1' ? red : blue;
    for (Contour& c : part)
      if (c.size() > 1) group.push_back(c);  // not the lone movetos between glyphs
    before += run.text;
  }
  // A, V, f, i: 2 + 1 + 1 + 2 contours; A, W: 2 + 1.
  ASSERT_EQ(red.size(), 6u);
  ASSERT_EQ(blue.size(), 3u);
  std::vector<Contour> ours = importedContours(r);
  ASSERT_EQ(ours.size(), 9u);
  expectSameContours({ours.begin(), ours.begin() + 6}, red, 0.002, "red");
  expectSameContours({ours.begin() + 6, ours.end()}, blue, 0.002, "blue");
  // Curves come in as curves: every 14 is one of a pair before an end point.
  for (int32_t i = 1; i < r.count(); ++i) {
    auto at = static_cast<size_t>(i);
    if (r.labels[at] == 14 && r.labels[at - 1] != 14) {
      ASSERT_LT(i + 2, r.count());
      EXPECT_EQ(r.labels[at + 1], 14) << i;
      EXPECT_NE(r.labels[at + 2], 14) << i;
    }
  }

  // The line of text on a 390 x 110 point page at 720 dpi, where a pixel is
  // one font unit: the hinter, which moves stems to whole pixels, leaves
  // them where the charstrings put them (at 144 dpi it moves 2.5 % of the
  // ink). Ghostscript paints glyphs by the pixel-centre rule but fills
  // paths by any part of a pixel (fill adjust 0.5, another 1 %): the
  // written-back contours are filled by the glyphs' rule.
  const std::string page = "-15 -275 translate\n";
  std::vector<uint8_t> theirs = renderGray(page + document, 390, 110, 720, "-dDisableFAPI=true"),
                       back = renderGray(page + "0 dup .setfilladjust2\n" + writeBack(r), 390, 110, 720);
  ASSERT_FALSE(theirs.empty());
  ASSERT_EQ(back.size(), theirs.size());
  // Ink is anything not white: Ghostscript's gray of pure blue is 129.
  size_t ink = 0, differ = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    bool a = theirs[i] < 255, b = back[i] < 255;
    ink += a;
    differ += a != b;
  }
  ASSERT_GT(ink, 500000u);
  EXPECT_LT(static_cast<double>(differ), 0.005 * static_cast<double>(ink)) << differ << " of " << ink;
}

// A document that finds its face by name gets it from the font folders
// the embedding code names, and from nowhere else.
TEST(EpsImport, FindfontSearchesTheFontFolders) {
  const std::string folder = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(folder + "/NimbusSans-Regular.t1")) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::string document = "/NimbusSans-Regular findfont 100 scalefont setfont 20 300 moveto (A) show";
  PS_EPS_Options options;
  options.fontFolders.push_back(folder);
  Imported found = importText(document, PS_EPS_MAX_POINTS, options);
  EXPECT_EQ(found.status, 0) << found.output;
  // The A: its outline and its counter, 9 and 4 points with the closing one.
  std::vector<Contour> contours = importedContours(found);
  ASSERT_EQ(contours.size(), 2u) << found.output;
  EXPECT_EQ(contours[0].size() + contours[1].size(), 13u);
  EXPECT_NEAR(contours[0][0].first, 67.4, 1e-3);
  Imported without = importText(document);
  EXPECT_EQ(without.count(), 0);
}

TEST(EpsImport, HatchOfManyStrokesStaysBounded) {
  // 20,000 stroked lines: the trees fill at 29,998 points, the rest drop.
  Imported r = importText("0 1 19999 {0 moveto 0 5 rlineto stroke} for");
  EXPECT_EQ(r.status, 1);
  EXPECT_LE(r.count(), PS_EPS_MAX_POINTS);
  // A contour too long to deliver is dropped while it is built.
  for (const char* document : {"0 0 moveto 1 1 40000 {dup 2 mod lineto} for stroke 0 0 moveto 5 0 lineto stroke",
                               "0 0 10 0 1e9 arc fill 0 0 moveto 5 0 lineto stroke"}) {
    Imported longOne = importText(document);
    EXPECT_EQ(longOne.status, 1) << document;
    EXPECT_EQ(longOne.labelText(), "12 13") << document;
  }
}

TEST(EpsImport, PrintingAndFillingMemoryEndTheDocumentAtTheirLimits) {
  // A document printing a 65,535-byte string for ever writes the output
  // budget, the limit's line and the status line, and stops.
  Imported printing = importText("%!PS-Adobe-3.0 EPSF-3.0\n{ (" + std::string(65535, 'x') + ") print } loop\n");
  EXPECT_EQ(printing.status, PS_EPS_STOPPED);
  const std::string tail = "PS limit reached: output\nReturning Converter status of 18\n";
  EXPECT_EQ(printing.output.size(), size_t(PS_OUTPUT_LIMIT) + tail.size());
  EXPECT_EQ(printing.output.substr(printing.output.size() - tail.size()), tail);
  // The next import speaks again, also before its document runs.
  Imported missing = importFile("/nonexistent/doc.eps");
  EXPECT_EQ(missing.output.find(">>> PS (PS_Convert_EPS) cannot open the document"), 0u);

  // An endless path in a small zone: wherever the first refused allocation
  // falls (the pad moves it), the run ends with the memory limit.
  PS_EPS_Options small;
  small.zoneCap = int64_t{1} << 20;
  for (int pad = 1; pad <= 100; ++pad) {
    Imported r = importText("%!PS\n/pad " + std::to_string(pad) + " string def 0 0 moveto { 1 1 rlineto } loop\n",
                            PS_EPS_MAX_POINTS, small);
    EXPECT_EQ(r.status, PS_EPS_STOPPED) << pad;
    EXPECT_NE(r.output.find("PS limit reached: memory\n"), std::string::npos) << pad;
    EXPECT_LT(r.output.size(), 4096u) << pad;
  }
}

}  // namespace epsimport_test
