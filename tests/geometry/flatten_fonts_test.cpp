// Flattening on real outlines: the line/arc contours fitted to every
// DejaVuSans glyph (typed point lists read through fontTools) flattened in
// mode 'A' (step 0.1, tolerance 0.01) and read back as lines and arcs stay
// within 0.01 of the source at 1,000 samples per contour; mode 'B' points
// lie on the source; unsigned joint angles match the analytic tangents.
// The normal run checks every 16th contour plus the known hard ones;
// QUILL_FULL_SWEEPS=1 checks them all (about five minutes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "geometry/approx.h"
#include "geometry/flatten.h"
#include "geometry/joints.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace flatten_fonts_test {

using namespace geomtest;

namespace {

// One piece of a line/arc list in double precision.
struct Piece {
  double px, py, qx, qy;
  bool arc;
  double cx, cy, r, a0, sweep;  // arcs: centre, |radius|, start angle, signed sweep
};

std::vector<Piece> piecesOf(const TGF_Line_Arc* first) {
  std::vector<Piece> out;
  if (!first) return out;
  double px = first->x, py = first->y;
  for (const TGF_Line_Arc* i = first->next; i; i = i->next) {
    Piece p{px, py, i->x, i->y, false, 0, 0, 0, 0, 0};
    if (i->arc && (px != i->x || py != i->y)) {
      p.arc = true;
      arcGeometry(px, py, i->x, i->y, i->radius, &p.cx, &p.cy, &p.sweep);
      p.r = std::hypot(px - p.cx, py - p.cy);
      p.a0 = std::atan2(py - p.cy, px - p.cx);
    }
    out.push_back(p);
    px = i->x;
    py = i->y;
  }
  return out;
}

double pieceLength(const Piece& p) { return p.arc ? p.r * std::fabs(p.sweep) : std::hypot(p.qx - p.px, p.qy - p.py); }

void pointAt(const Piece& p, double t, double* x, double* y) {
  if (p.arc) {
    *x = p.cx + p.r * std::cos(p.a0 + t * p.sweep);
    *y = p.cy + p.r * std::sin(p.a0 + t * p.sweep);
  } else {
    *x = p.px + t * (p.qx - p.px);
    *y = p.py + t * (p.qy - p.py);
  }
}

double distanceTo(const Piece& p, double x, double y) {
  if (!p.arc) {
    const double dx = p.qx - p.px, dy = p.qy - p.py, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - p.px) * dx + (y - p.py) * dy) / l2 : 0;
    t = std::fmin(1, std::fmax(0, t));
    return std::hypot(x - p.px - t * dx, y - p.py - t * dy);
  }
  const double pi = std::acos(-1.0);
  double a = std::atan2(y - p.cy, x - p.cx) - p.a0;
  // Into the sweep's sense.
  if (p.sweep > 0) {
    while (a < 0) a += 2 * pi;
    while (a >= 2 * pi) a -= 2 * pi;
    if (a <= p.sweep) return std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r);
  } else {
    while (a > 0) a -= 2 * pi;
    while (a <= -2 * pi) a += 2 * pi;
    if (a >= p.sweep) return std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r);
  }
  return std::fmin(std::hypot(x - p.px, y - p.py), std::hypot(x - p.qx, y - p.qy));
}

// Contours (1-based, in file order) that once read back beyond the
// tolerance: 1644, 1646, 2142 and 8886 close with a line tangent to their
// first arc; 8418 has nearly straight arcs whose centres lie far off.
bool knownHard(int contour) {
  for (int k : {1644, 1646, 2142, 8418, 8886})
    if (contour == k) return true;
  return false;
}

double distanceToAll(const std::vector<Piece>& pieces, double x, double y) {
  double best = 1e300;
  for (const Piece& p : pieces) best = std::fmin(best, distanceTo(p, x, y));
  return best;
}

}  // namespace

TEST(FlattenFonts, DejaVuSansGlyphsReadBackWithinTolerance) {
  int rc = 0;
  std::istringstream in(quilltest::runPython(kTypedPointsPython, {quilltest::requireFont("DejaVuSans.ttf")}, &rc));
  ASSERT_EQ(rc, 0);
  const int64_t before = VM_Bytes_In_Use();
  const int every = quilltest::fullSweeps() ? 1 : 16;
  int contours = 0, checked = 0, farA = 0, offB = 0, angleMisses = 0, joints = 0;
  double worstA = 0;
  std::ostringstream farList;
  while (TGF_Contour* c = readTypedContour(in)) {
    ++contours;
    if ((contours - 1) % every != 0 && !knownHard(contours)) {
      TGF_Free_Contour(&c, nullptr);
      continue;
    }
    ++checked;
    TGF_Contour* source = TGF_Point_Contour_To_Line_Arc(nullptr, c);
    TGF_Free_Contour(&c, nullptr);
    ASSERT_NE(source, nullptr);
    const std::vector<Piece> src = piecesOf(TGF_Line_Arcs(source));

    // Mode 'A' read back.
    TGF_Contour* flat = TGF_Flatten_Contour(nullptr, source, 0.1f, 0.01f, 'A');
    ASSERT_NE(flat, nullptr);
    int32_t items = 0;
    TGF_Line_Arc* back = TGF_Approx_Line_Arc_All(nullptr, TGF_Points(flat), flat->N, &items);
    const std::vector<Piece> got = piecesOf(back);
    TGF_Free_Line_Arc_List(&back, nullptr);
    double total = 0;
    for (const Piece& p : src) total += pieceLength(p);
    double worst = 0;
    size_t k = 0;
    double walked = 0;
    for (int i = 0; i < 1000 && !src.empty(); ++i) {
      const double s = total * (i + 0.5) / 1000;
      while (k + 1 < src.size() && walked + pieceLength(src[k]) < s) walked += pieceLength(src[k++]);
      const double len = pieceLength(src[k]);
      double x, y;
      pointAt(src[k], len > 0 ? std::fmin(1, (s - walked) / len) : 0, &x, &y);
      worst = std::fmax(worst, distanceToAll(got, x, y));
    }
    if (got.empty() && farA < 3) {
      std::ostringstream text;
      for (int32_t i = 0; i < flat->N; ++i)
        text << " " << TGF_Points(flat)[i].type << ":" << TGF_Points(flat)[i].x << "," << TGF_Points(flat)[i].y;
      ADD_FAILURE() << "contour " << contours << " read back empty from " << flat->N << " points:" << text.str();
    }
    worstA = std::fmax(worstA, worst);
    if (worst > 0.0102) {  // the tolerance, and float points
      ++farA;
      farList << " " << contours << ":" << worst;
    }
    TGF_Free_Contour(&flat, nullptr);

    // Mode 'B' points on the source.
    flat = TGF_Flatten_Contour(nullptr, source, 0.1f, 0.01f, 'B');
    ASSERT_NE(flat, nullptr);
    for (int32_t i = 0; i < flat->N; ++i) {
      const TGF_Point& p = TGF_Points(flat)[i];
      if (distanceToAll(src, p.x, p.y) > 1e-4 * (std::fabs(p.x) + std::fabs(p.y) + 1)) ++offB;
    }
    TGF_Free_Contour(&flat, nullptr);

    // Joint angles against the tangents of the exact pieces (pieces at
    // least one unit long, where float centres are well conditioned).
    const TGF_Line_Arc* first = TGF_Line_Arcs(source);
    const TGF_Line_Arc* item = first->next;
    for (size_t j = 0; j + 1 < src.size(); ++j, item = item->next) {
      const Piece& a = src[j];
      const Piece& b = src[j + 1];
      if (pieceLength(a) < 1 || pieceLength(b) < 1) continue;
      const auto tangent = [](const Piece& p, bool atEnd, double* tx, double* ty) {
        if (!p.arc) {
          *tx = p.qx - p.px;
          *ty = p.qy - p.py;
          return;
        }
        const double ang = p.a0 + (atEnd ? p.sweep : 0), s = p.sweep > 0 ? 1 : -1;
        *tx = -s * std::sin(ang);
        *ty = s * std::cos(ang);
      };
      double ax, ay, bx, by;
      tangent(a, true, &ax, &ay);
      tangent(b, false, &bx, &by);
      const double expected =
          std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180 / std::acos(-1.0);
      ++joints;
      const float got = TGF_Line_Arc_Joint_Angle(first, item, -1, nullptr, nullptr, nullptr);
      if (std::fabs(got - expected) > 0.01) {
        if (++angleMisses < 5)
          ADD_FAILURE() << "joint " << j << " of contour " << contours << ": " << got << " against " << expected
                        << " arcs " << a.arc << b.arc << " at " << a.qx << "," << a.qy << " item " << item->x << ","
                        << item->y;
      }
    }
    TGF_Free_Contour(&source, nullptr);
  }
  RecordProperty("worst_mode_A_deviation", std::to_string(worstA));
  RecordProperty("contours_checked", std::to_string(checked));
  EXPECT_GT(contours, 5000);
  EXPECT_GE(checked, contours / every);
  EXPECT_EQ(farA, 0) << "contours off by more than the tolerance:" << farList.str();
  EXPECT_EQ(offB, 0);
  EXPECT_GT(joints, 10000 / every);
  EXPECT_EQ(angleMisses, 0);
  EXPECT_EQ(VM_Bytes_In_Use(), before);
}

}  // namespace flatten_fonts_test
