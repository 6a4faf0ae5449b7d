// Text dumps of Signets and contours compared byte for byte with golden
// text, and the contour and point counts of the statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/signetdump.h"
#include "geometry/lcx.h"
#include "tests/geometry/shapes.h"

namespace dump_test {

using namespace geomtest;

namespace {

// Collects what the library writes while it lives.
class Capture {
 public:
  // The object's address goes along as the user pointer and comes back as self, so a Capture must
  // not move while the sink is set.
  Capture() {
    PS_Set_Output_Sink([](const char* text, size_t length, void* self) {
      static_cast<Capture*>(self)->text.append(text, length);
    }, this);
  }
  // Resetting names no particular capture, so two must not overlap. The tests end each one with
  // its block before the next begins.
  ~Capture() { PS_Reset_Output_Sink(); }
  std::string text;
};

std::string dumpOf(const TGF_Contour* c, bool verbose, int32_t indent = 2) {
  Capture capture;
  TGF_Dump_Contour(c, true, indent, verbose);
  return capture.text;
}

const std::string kHeader = "\nOuter Contour\nColor_Index  : -1\n";

}  // namespace

TEST(Dump, EmptyAndNullSignets) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Glyph", nullptr));
  {
    Capture capture;
    TGF_Dump_Signet(s, true);
    EXPECT_EQ(capture.text,
              "Signet : Glyph\n"
              " EE XMin,XMax : *** nicht gesetzt ***\n"
              " EE YMin,YMax : *** nicht gesetzt ***\n"
              " BB XMin,XMax : *** nicht gesetzt ***\n"
              " BB YMin,YMax : *** nicht gesetzt ***\n"
              " LSB, RSB     : *** nicht gesetzt ***\n"
              " LMin,RMax    : 0 0\n"
              " REF Count    : 1\n"
              " Copy on REF  :  TRUE\n"
              "        --<< Ende >>--\n");
  }
  // Only EE is filled, in the order XMin, XMax, YMin, YMax, so BB must still print as unset: each
  // box is judged by itself.
  s->EE = {-1.5f, 250, 0, 700};
  s->LSB = 10;
  // Seven digits exceed the six significant ones the dump keeps, so 1234567 appears as
  // 1.23457e+06.
  s->RSB = 1234567;
  s->copy_on_ref = 0;
  {
    Capture capture;
    TGF_Dump_Signet(s, false);
    EXPECT_EQ(capture.text,
              "Signet : Glyph\n"
              " EE XMin,XMax : -1.5 250\n"
              " EE YMin,YMax : 0 700\n"
              " BB XMin,XMax : *** nicht gesetzt ***\n"
              " BB YMin,YMax : *** nicht gesetzt ***\n"
              " LSB, RSB     : 10 1.23457e+06\n"
              " LMin,RMax    : 0 0\n"
              " REF Count    : 1\n"
              " Copy on REF  : FALSE\n"
              "        --<< Ende >>--\n");
  }
  TGF_Release_Signet(&s);
  Capture capture;
  TGF_Dump_Signet(nullptr, true);
  TGF_Dump_Contour(nullptr, true, 2, true);
  EXPECT_EQ(capture.text, "!? Signet is nich !?\n!! Ptr_to_TGF_Contour = Nil !!\n");
}

TEST(Dump, IndentationByDepth) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Tree", nullptr));
  s->root = buildTree({rect(0, 0, 100, 100), rect(10, 10, 90, 90), rect(20, 20, 80, 80), rect(30, 30, 70, 70)});
  Capture capture;
  TGF_Dump_Signet(s, false);
  std::vector<std::string> labels;
  size_t at = 0;
  // Cuts out the whole label line: start is just after the newline before the match, and at + 7
  // stops short of the newline behind it. Stepping on by 8 passes the match, so the search moves
  // forward.
  while ((at = capture.text.find("Contour\n", at)) != std::string::npos) {
    const size_t start = capture.text.rfind('\n', at) + 1;
    labels.push_back(capture.text.substr(start, at + 7 - start));
    at += 8;
  }
  // The widths fit w = 2 + 4 * depth. A label of 13 characters overflows w at depths 0 to 2 (2, 6,
  // 10) and is printed unpadded; at depth 3 w is 14, which leaves one leading space.
  EXPECT_EQ(labels, (std::vector<std::string>{"Outer Contour", "Inner Contour", "Outer Contour", " Inner Contour"}));
  // The item label is the first item: "Line   " right-aligned in w + 1.
  EXPECT_NE(capture.text.find("\n        Line   30 30\n        Line   30 30\n        --<< Ende >>--\n"),
            std::string::npos)
      << capture.text;
  // At depth 2 w is 10, so the 7 characters of the item label are padded to 11 by four spaces;
  // depth 3 above pads them to 15 by eight.
  EXPECT_NE(capture.text.find("\n    Line   20 20\n"), std::string::npos);
  EXPECT_NE(capture.text.find("\nOrientierung : TGF_CCW_ORIENTED\n"), std::string::npos);
  TGF_Release_Signet(&s);
}

TEST(Dump, EveryKindVerboseAndShort) {
  struct Case {
    const char* name;
    TGF_Contour* contour;
    std::string verbose, brief;
  };
  TGF_Contour* points = typedPoints({{1, 0, 0}, {2, 3, 4}, {3, 3, 4}});
  // The last item is an arc of radius 5 over the chord from (10, 0) to (10, 10), a half circle
  // round (10, 5). It bulges to x = 15, hence XMax 15 in the header although no end point lies
  // beyond 10.
  TGF_Contour* lineArc = lineArcItems({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}}, false);
  TGF_Contour* xy = xyContour({{0, 0}, {2.5, 1}});
  TGF_Contour* ring = nullptr;
  TGF_Create_Contour(&ring, TGF_KIND_LCX, nullptr);
  TGF_LCx_Segment* seg = nullptr;
  TGF_Create_LCx_Segment(&seg, nullptr);
  seg->L_C = LINE;
  seg->end_x = 4;
  seg->color_index = 3;
  TGF_LCx_Update(seg);
  ring->data = seg;
  ring->N = 1;
  TGF_Contour_BBox(ring);
  // Verbose lists every item, brief just the first and the last: the middle one of three is
  // missing, two points look the same either way, and a single segment is printed twice. The third
  // number of a verbose point matches the distance from its predecessor, 5 for (0, 0) to (3, 4)
  // and 0 for the repeated point.
  Case cases[] = {
      {"points", points,
       kHeader + "XMin,XMax    : 0 3\nYMin,YMax    : 0 4\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 3\nLC_Rpec == NIL !\nStart     0 0\nCorner    3 4 5\nCurve     3 4 0\n",
       kHeader + "XMin,XMax    : 0 3\nYMin,YMax    : 0 4\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 3\nLC_Rpec == NIL !\nStart     0 0\nCurve     3 4\n"},
      {"line/arc", lineArc,
       kHeader + "XMin,XMax    : 0 15\nYMin,YMax    : 0 10\nOrientierung : TGF_UNKNOWN_ORIENTED\n"
                 "Closed       : FALSE\nN            : 3\nLine   0 0     0\nLine   10 0     0\nCircle 10 10 5     0\n",
       kHeader + "XMin,XMax    : 0 15\nYMin,YMax    : 0 10\nOrientierung : TGF_UNKNOWN_ORIENTED\n"
                 "Closed       : FALSE\nN            : 3\nLine   0 0\nCircle 10 10 5\n"},
      {"x/y", xy,
       kHeader + "XMin,XMax    : 0 2.5\nYMin,YMax    : 0 1\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 2\n 1 0 0\n 2 2.5 1\n",
       kHeader + "XMin,XMax    : 0 2.5\nYMin,YMax    : 0 1\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 2\n 1 0 0\n 2 2.5 1\n"},
      {"line/circle", ring,
       kHeader + "XMin,XMax    : 0 4\nYMin,YMax    : 0 0\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 1\n- Line    0 0 4 0Farbe  3\nCusps  FALSE\nBounds 0 0 4 0Te     1\n",
       kHeader + "XMin,XMax    : 0 4\nYMin,YMax    : 0 0\nOrientierung : TGF_UNKNOWN_ORIENTED\nClosed       : FALSE\n"
                 "N            : 1\n - Line   0 0 4 0\n - Line   0 0 4 0\n"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(dumpOf(k.contour, true), k.verbose);
    EXPECT_EQ(dumpOf(k.contour, false), k.brief);
    TGF_Free_Contour(&k.contour, nullptr);
  }
  // Polynomial pieces and B-splines.
  TGF_Contour* poly = nullptr;
  TGF_Create_Contour(&poly, TGF_KIND_POLYNOMIAL, nullptr);
  TGF_Poly_Piece* piece = nullptr;
  // The last four arguments are the degrees in x, y, z and w. Degree 1 gives two coefficients, 0
  // gives one, and -1 leaves the coordinate out, so the dump ends after Y[0].
  TGF_Create_Poly(nullptr, &piece, 1, 0, -1, -1);
  piece->PE = 1;
  piece->x[0] = 2;
  piece->x[1] = 0.5f;
  piece->y[0] = 7;
  poly->data = piece;
  poly->N = 1;
  {
    Capture capture;
    TGF_Dump_Poly(poly, 2, true);
    EXPECT_EQ(capture.text, "   PA,PE,x,y,z,w 0 1 1 0 -1 -1\n  X[0] = 2  X[1] = 0.5\n  Y[0] = 7\n\n\n");
  }
  TGF_Free_Contour(&poly, nullptr);
  TGF_Contour* spline = nullptr;
  TGF_Create_Contour(&spline, TGF_KIND_BSPLINE, nullptr);
  TGF_Alloc_BSpline(nullptr, spline, 2, 2);
  TGF_BSpline_Segment* b = TGF_BSplines(spline);
  ASSERT_NE(b, nullptr);
  b->Te = 1;
  // Integer division gives the knots 0, 0, 1, 1. Two points of order 2 need 2 + 2 = 4 knots, here
  // doubled at both ends of [Ta,Te] = [0, 1].
  for (int i = 0; i < 4; ++i) b->knots[i] = float(i / 2);
  b->x[1] = 3;
  {
    Capture capture;
    TGF_Dump_BSpline(spline, 2, false);
    std::string want = "Segment 1\n=======\nDimension 2\nOrder     2\n[Ta,Te]   0 1\nPeriodic  FALSE\n\n"
                       "  1 0\n  2 0\n  3 1\n  4 1\nde Boor points\n";
    want += "  1";
    // A column is expected only for arrays that exist, so the test holds whichever of y, z and w
    // the allocation provides. x must be there, as x[1] was written above.
    for (const float* a : {b->x, b->y, b->z, b->w})
      if (a) want += " 0";
    want += "\n  2";
    for (const float* a : {b->x, b->y, b->z, b->w})
      if (a) want += a == b->x ? " 3" : " 0";
    want += "\n";
    EXPECT_EQ(capture.text, want);
  }
  TGF_Free_Contour(&spline, nullptr);
}

TEST(Dump, Statistics) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Tree", nullptr));
  s->root = buildTree({rect(0, 0, 100, 100), rect(10, 10, 90, 90), rect(20, 20, 80, 80)});
  int32_t n[7];
  TGF_Signet_Statistics(s, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
  EXPECT_EQ(n[0], 3);
  EXPECT_EQ(n[1], 1);
  EXPECT_EQ(n[2], 2);
  EXPECT_EQ(n[3], 0);  // line/arc contours count no points
  TGF_Release_Signet(&s);
  // The last three counts add up to 1 + 2 + 1 = 4 of the six points, so two points enter the total
  // alone. The 2 matches type 3, the only type listed twice.
  TGF_Contour* mixed = typedPoints({{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {3, 3, 0}, {4, 4, 0}, {9, 5, 0}});
  TGF_Contour_Counts(mixed, &n[0], &n[1], &n[2], &n[3]);
  EXPECT_EQ(n[0], 6);
  EXPECT_EQ(n[1], 1);
  EXPECT_EQ(n[2], 2);
  EXPECT_EQ(n[3], 1);
  TGF_Free_Contour(&mixed, nullptr);
  TGF_Contour* xy = xyContour({{0, 0}, {1, 1}, {2, 0}});
  TGF_Contour_Counts(xy, &n[0], &n[1], &n[2], &n[3]);
  EXPECT_EQ(n[0], 3);
  EXPECT_EQ(n[1], 3);
  TGF_Free_Contour(&xy, nullptr);
  // A null Signet still gets its outputs written: n[0] held 3 from the call before, so the 0 shows
  // that it was overwritten.
  TGF_Signet_Statistics(nullptr, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
  EXPECT_EQ(n[0], 0);
}

}  // namespace dump_test
