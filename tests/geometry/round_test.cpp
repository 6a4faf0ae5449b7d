// Corner rounding of line/circle contours: fillets of the right size and
// place on a square, the 2-degree corner threshold, sharp right turns at
// radius 0, short segments bridged, single segments copied, no widening
// round the whole ring, marked corners and Signets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/round.h"
#include "tests/geometry/shapes.h"

namespace round_test {

using namespace geomtest;

namespace {

TGF_Contour* lines(const std::vector<Pt>& p, bool closed) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
  std::vector<TGF_LCx_Segment*> s;
  const size_t n = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    TGF_LCx_Segment* g = nullptr;
    TGF_Create_LCx_Segment(&g, nullptr);
    g->L_C = LINE;
    g->color_index = 7;
    g->start_x = p[i].x;
    g->start_y = p[i].y;
    g->end_x = p[(i + 1) % p.size()].x;
    g->end_y = p[(i + 1) % p.size()].y;
    TGF_LCx_Update(g);
    if (!s.empty()) {
      s.back()->next = g;
      g->prev = s.back();
    }
    s.push_back(g);
  }
  if (closed) {
    s.back()->next = s.front();
    s.front()->prev = s.back();
  }
  c->data = s.front();
  c->N = int32_t(s.size());
  c->Closed = closed;
  TGF_Contour_BBox(c);
  return c;
}

// A ring from `start` through pieces each ending at `to`: a line where
// radius is 0, else an arc about `centre` (positive radius counter-clockwise).
struct Piece {
  Pt to;
  Pt centre;
  double radius;
};

TGF_Contour* ring(Pt start, const std::vector<Piece>& pieces) {
  std::vector<Pt> ends;
  for (const Piece& p : pieces) ends.push_back(p.to);
  ends.insert(ends.begin(), start);
  ends.pop_back();
  TGF_Contour* c = lines(ends, true);
  TGF_LCx_Segment* g = TGF_LCx(c);
  for (const Piece& p : pieces) {
    if (p.radius != 0) {
      g->L_C = CIRCLE;
      g->u = p.centre.x;
      g->v = p.centre.y;
      g->radius = p.radius;
      TGF_LCx_Update(g);
    }
    g = g->next;
  }
  TGF_Contour_BBox(c);
  return c;
}


}  // namespace

TEST(Round, SquareCorners) {
  TGF_Contour* square = lines(rect(0, 0, 10, 10), true);
  TGF_Contour* r = TGF_LCx_Round_Corners(nullptr, square, 0, 2);
  ASSERT_NE(r, nullptr);
  const auto s = segmentsOf(r);
  EXPECT_EQ(s.size(), 28u);
  EXPECT_EQ(r->N, 28);
  expectLinked(r);
  int lineCount = 0;
  std::vector<Pt> centres;
  for (const TGF_LCx_Segment* g : s) {
    if (g->L_C == LINE) {
      ++lineCount;
      EXPECT_NEAR(std::hypot(g->u, g->v), 6, 1e-9);
      continue;
    }
    EXPECT_DOUBLE_EQ(g->radius, 2);
    EXPECT_NEAR(g->Te, 15, 1e-6);
    EXPECT_EQ(g->color_index, 0);
    if (centres.empty() || std::hypot(centres.back().x - g->u, centres.back().y - g->v) > 1e-9)
      centres.push_back({g->u, g->v});
  }
  EXPECT_EQ(lineCount, 4);
  std::sort(centres.begin(), centres.end(), [](const Pt& a, const Pt& b) { return a.x + 3 * a.y < b.x + 3 * b.y; });
  ASSERT_EQ(centres.size(), 4u);
  const Pt want[] = {{2, 2}, {8, 2}, {2, 8}, {8, 8}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(centres[i].x, want[i].x, 1e-9);
    EXPECT_NEAR(centres[i].y, want[i].y, 1e-9);
  }
  for (const TGF_LCx_Segment* g : segmentsOf(square)) EXPECT_EQ(g->cusp, 1);
  TGF_Free_Contour(&r, nullptr);
  // Clockwise, its corners turn right: sharp at right radius 0.
  TGF_Contour* cw = lines(reversed(rect(0, 0, 10, 10)), true);
  r = TGF_LCx_Round_Corners(nullptr, cw, 0, 2);
  EXPECT_EQ(segmentsOf(r).size(), 4u);
  TGF_Free_Contour(&r, nullptr);
  r = TGF_LCx_Round_Corners(nullptr, cw, 2, 0);
  EXPECT_EQ(segmentsOf(r).size(), 28u);
  for (const TGF_LCx_Segment* g : segmentsOf(r)) {
    if (g->L_C == CIRCLE) {
      EXPECT_DOUBLE_EQ(g->radius, -2);
    }
  }
  TGF_Free_Contour(&r, nullptr);
  TGF_Free_Contour(&cw, nullptr);
  TGF_Free_Contour(&square, nullptr);
}

TEST(Round, CornerThreshold) {
  struct Case {
    double degrees;
    size_t segments;
  };
  for (const Case& k : {Case{2, 2}, Case{2.5, 3}, Case{-2.5, 2}, Case{40, 5}}) {
    SCOPED_TRACE(k.degrees);
    const double a = k.degrees * std::acos(-1.0) / 180;
    TGF_Contour* chain = lines({{0, 0}, {10, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a)}}, false);
    TGF_Contour* r = TGF_LCx_Round_Corners(nullptr, chain, 0, 1);
    EXPECT_EQ(segmentsOf(r).size(), k.segments);
    EXPECT_EQ(r->N, int32_t(k.segments));
    expectLinked(r);
    TGF_Free_Contour(&r, nullptr);
    TGF_Free_Contour(&chain, nullptr);
  }
}

TEST(Round, ShortSegmentsAreBridged) {
  // The fillet of radius 2 at (10, 0) does not fit on the 0.5 piece: it
  // reaches the next piece, and the short one vanishes from the copy.
  TGF_Contour* chain = lines({{0, 0}, {10, 0}, {10, 0.5}, {10, 10}}, false);
  TGF_Contour* r = TGF_LCx_Round_Corners(nullptr, chain, 0, 2);
  const auto s = segmentsOf(r);
  ASSERT_EQ(s.size(), 8u);
  EXPECT_NEAR(s.front()->end_x, 8, 1e-9);
  EXPECT_NEAR(s.back()->start_x, 10, 1e-9);
  EXPECT_NEAR(s.back()->start_y, 2, 1e-9);
  expectLinked(r);
  TGF_Free_Contour(&r, nullptr);
  TGF_Free_Contour(&chain, nullptr);
  // One segment: a cleaned copy.
  TGF_Contour* one = lines({{0, 0}, {5, 5}}, false);
  r = TGF_LCx_Round_Corners(nullptr, one, 3, 3);
  ASSERT_EQ(segmentsOf(r).size(), 1u);
  EXPECT_EQ(TGF_LCx(r)->end_x, 5);
  EXPECT_NE(TGF_LCx(r), TGF_LCx(one));
  TGF_Free_Contour(&r, nullptr);
  TGF_Free_Contour(&one, nullptr);
  EXPECT_EQ(TGF_LCx_Round_Corners(nullptr, nullptr, 1, 1), nullptr);
}

namespace {

// The centres of the fillets in ring order, each once.
std::vector<Pt> filletCentres(const TGF_Contour* c) {
  std::vector<Pt> out;
  for (const TGF_LCx_Segment* g : segmentsOf(c)) {
    if (g->L_C != CIRCLE || g->color_index != 0) continue;
    if (out.empty() || std::hypot(out.back().x - g->u, out.back().y - g->v) > 1e-9) out.push_back({g->u, g->v});
  }
  return out;
}

bool hasVertex(const TGF_Contour* c, Pt p) {
  for (const TGF_LCx_Segment* g : segmentsOf(c))
    if (std::hypot(g->end_x - p.x, g->end_y - p.y) < 1e-9) return true;
  return false;
}

// Fillets of radius r touch the lines they join.
void expectTangent(const TGF_Contour* c, double r) {
  const auto s = segmentsOf(c);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i]->color_index != 0) continue;
    for (const TGF_LCx_Segment* g : {s[(i + s.size() - 1) % s.size()], s[(i + 1) % s.size()]}) {
      if (g->L_C != LINE) continue;
      const double dist = std::fabs(g->u * (s[i]->v - g->start_y) - g->v * (s[i]->u - g->start_x)) / std::hypot(g->u, g->v);
      EXPECT_NEAR(dist, r, 1e-9);
    }
  }
}

// (1, 0) -> (1, 5) -> a left arc of 260 degrees -> a line into (0, 0)
// heading 10 degrees below the x axis -> (1, 0): the joint at (0, 0) turns
// 10 degrees, the one at (1, 0) 90, every other joint is smooth.
TGF_Contour* loopWithShortBase() {
  const double deg = std::acos(-1.0) / 180, r = 4;
  const double t = (r * (1 - std::cos(260 * deg)) - 1) / std::cos(10 * deg);
  const double h = -r * std::sin(260 * deg) + t * std::sin(10 * deg);
  const Pt c{1 - r, h};
  auto at = [&](double a) { return Pt{c.x + r * std::cos(a * deg), c.y + r * std::sin(a * deg)}; };
  return ring({0, 0}, {{{1, 0}, {}, 0}, {{1, h}, {}, 0}, {at(130), c, r}, {at(260), c, r}, {{0, 0}, {}, 0}});
}

}  // namespace

TEST(Round, WideningNeverTakesInTheWholeRing) {
  // In the first three rings one corner's fillet fits nowhere, and
  // widening its pair reaches the pair whose B' lies just before A'. That
  // pair meets (in the fillet of the joint from B' to A'); inserted there,
  // the fillet would free every other segment. The corner stays sharp, the
  // others are rounded as usual. The last ring's widening ends on the first
  // fillet's own first segment, which is no whole ring: that fillet is made.
  struct Case {
    const char* name;
    TGF_Contour* source;
    float radius;
    std::vector<Pt> sharp;
    size_t fillets;
    std::vector<Pt> centres;  // when known in closed form
  };
  const double tan5 = std::tan(5 * std::acos(-1.0) / 180), r8 = 0.8f;
  const Case cases[] = {
      // A glyph's foot: the fillet at (0, 4) is made first, the 4-long
      // drop below it leaves no room at (0, 0), and the forward widening
      // runs round the ring back to the first fillet's own pair.
      {"forward after the first fillet",
       lines({{43, 28}, {0, 4}, {0, 0}, {6, 0}, {30, 0}, {60, 1}, {60, 40}}, true), 5, {{0, 0}}, 3, {}},
      // The first corner, (1, 0), before any fillet: its backward widening
      // runs over the smooth arc and the left side to the top.
      {"backward at the first corner",
       ring({0.5, 0},
            {{{1, 0}, {}, 0}, {{1, 10}, {}, 0}, {{-0.5, 10}, {}, 0}, {{-0.5, 1}, {}, 0}, {{0.5, 0}, {0.5, 1}, 1}}),
       0.8f, {{1, 0}}, 2, {{1 - r8, 10 - r8}, {r8 - 0.5, 10 - r8}}},
      // The same forward, over the arc to the line before the first corner.
      {"forward at the first corner", loopWithShortBase(), 2, {{1, 0}}, 1, {{2 * tan5, 2}}},
      // A square whose corner at the origin is chamfered in three short
      // pieces, the ring starting after them: the last corner's fillet
      // joins the left side to the first segment over the chamfer.
      {"over a chamfer to the first fillet",
       lines({{0.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5}, {0.2, 0.3}, {0.35, 0.15}}, true), 2, {}, 4,
       {{8, 2}, {8, 8}, {2, 8}, {2, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TGF_Contour* r = TGF_LCx_Round_Corners(nullptr, k.source, 0, k.radius);
    ASSERT_NE(r, nullptr);
    expectLinked(r);
    for (const Pt p : k.sharp) EXPECT_TRUE(hasVertex(r, p));
    const auto centres = filletCentres(r);
    EXPECT_EQ(centres.size(), k.fillets);
    for (size_t i = 0; i < k.centres.size() && i < centres.size(); ++i) {
      EXPECT_NEAR(centres[i].x, k.centres[i].x, 1e-9);
      EXPECT_NEAR(centres[i].y, k.centres[i].y, 1e-9);
    }
    expectTangent(r, k.radius);
    TGF_Free_Contour(&r, nullptr);
  }
  // Marked rounding of the foot's two corners: the same walk into a target.
  TGF_Contour* target = lines({{43, 28}, {0, 4}, {0, 0}, {6, 0}, {30, 0}, {60, 1}, {60, 40}}, true);
  segmentsOf(cases[0].source)[1]->round_mark = 1;
  segmentsOf(cases[0].source)[2]->round_mark = 1;
  TGF_LCx_Round_Marked(nullptr, target, cases[0].source, 0, 5);
  expectLinked(target);
  EXPECT_EQ(filletCentres(target).size(), 1u);
  for (const Pt p : {Pt{0, 0}, Pt{60, 1}, Pt{60, 40}, Pt{43, 28}}) EXPECT_TRUE(hasVertex(target, p));
  TGF_Free_Contour(&target, nullptr);
  // One fillet on its own: the pair before the corner is no answer.
  const auto loop = segmentsOf(cases[2].source);
  double cx, cy, pax, pay, pbx, pby;
  EXPECT_FALSE(TGF_LCx_Fillet(cases[2].source, loop[0], loop[1], 2, &cx, &cy, &pax, &pay, &pbx, &pby));
  ASSERT_TRUE(TGF_LCx_Fillet(cases[2].source, loop[4], loop[0], 2, &cx, &cy, &pax, &pay, &pbx, &pby));
  EXPECT_NEAR(cx, 2 * tan5, 1e-9);
  EXPECT_NEAR(cy, 2, 1e-9);
  for (const Case& k : cases) {
    TGF_Contour* c = k.source;
    TGF_Free_Contour(&c, nullptr);
  }
}

TEST(Round, FindCornerAndFillet) {
  TGF_Contour* square = lines(rect(0, 0, 10, 10), true);
  TGF_LCx_Segment *a = nullptr, *b = nullptr;
  EXPECT_TRUE(TGF_LCx_Find_Corner(square, 10.05, 0, &a, &b));
  EXPECT_EQ(a->end_x, 10);
  EXPECT_EQ(b, a->next);
  EXPECT_FALSE(TGF_LCx_Find_Corner(square, 10.2, 0, &a, &b));
  ASSERT_TRUE(TGF_LCx_Find_Corner(square, 10, 0, &a, &b));
  double cx, cy, pax, pay, pbx, pby;
  ASSERT_TRUE(TGF_LCx_Fillet(square, a, b, 3, &cx, &cy, &pax, &pay, &pbx, &pby));
  EXPECT_NEAR(cx, 7, 1e-9);
  EXPECT_NEAR(cy, 3, 1e-9);
  EXPECT_NEAR(pax, 7, 1e-9);
  EXPECT_NEAR(pay, 0, 1e-9);
  EXPECT_NEAR(pbx, 10, 1e-9);
  EXPECT_NEAR(pby, 3, 1e-9);
  EXPECT_FALSE(TGF_LCx_Fillet(square, a, b, 0, &cx, &cy, &pax, &pay, &pbx, &pby));
  EXPECT_EQ(a->end_x, 10);  // nothing changed
  TGF_Free_Contour(&square, nullptr);
}

TEST(Round, MarkedCornersAndSignets) {
  TGF_Contour* square = lines(rect(0, 0, 10, 10), true);
  TGF_Contour* target = lines(rect(0, 0, 10, 10), true);
  segmentsOf(square)[2]->round_mark = 1;  // the corner at (10, 10)
  TGF_LCx_Round_Marked(nullptr, target, square, 0, 2);
  const auto s = segmentsOf(target);
  EXPECT_EQ(s.size(), 4u + 6u);
  EXPECT_EQ(target->N, 10);
  expectLinked(target);
  for (const TGF_LCx_Segment* g : s)
    if (g->L_C == CIRCLE) {
      EXPECT_NEAR(g->u, 8, 1e-9);
      EXPECT_NEAR(g->v, 8, 1e-9);
    }
  TGF_Free_Contour(&target, nullptr);

  Signet* sig = nullptr;
  TGF_Create_Signet(&sig, PS_String("Round", nullptr));
  sig->root = square;
  sig->root->inner = lines(reversed(rect(3, 3, 7, 7)), true);
  sig->LSB = 5;
  sig->BB = {1, 2, 3, 4};
  sig->Color_Index = 4;
  sig->copy_on_ref = 0;
  Signet* rounded = TGF_Round_Signet(sig, 1, 2);
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(rounded->LSB, 5);
  EXPECT_EQ(rounded->copy_on_ref, 0);
  EXPECT_NE(rounded->BB.XMin, 1);
  EXPECT_NE(rounded->Color_Index, 4);
  ASSERT_NE(rounded->root, nullptr);
  ASSERT_NE(rounded->root->inner, nullptr);
  EXPECT_EQ(segmentsOf(rounded->root).size(), 28u);
  EXPECT_EQ(segmentsOf(rounded->root->inner).size(), 28u);  // right turns, radius 1
  TGF_Release_Signet(&rounded);
  TGF_Release_Signet(&sig);
  EXPECT_EQ(TGF_Round_Signet(nullptr, 1, 1), nullptr);
}

}  // namespace round_test
