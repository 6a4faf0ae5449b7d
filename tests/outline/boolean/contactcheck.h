// The checks that every contact record of a random pair must pass against
// the double-precision oracle, shared by the kernel tests.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "outline/boolean/contact.h"
#include "tests/outline/boolean/contactoracle.h"

namespace contactcheck {

using namespace contactoracle;

// The kernel for the pair's kinds; an arc passed before a line has its
// columns swapped back, as the crossing collection does.
inline void run(const Seg& s, const Seg& t, ContactRecord& rec) {
  if (!s.arc && !t.arc) {
    contactlineline_(s.ax, s.ay, s.bx, s.by, t.ax, t.ay, t.bx, t.by, rec);
  } else if (!s.arc && t.arc) {
    contactlinearc_(s.ax, s.ay, s.bx, s.by, t.ax, t.ay, t.bx, t.by, t.cx, t.cy, t.r, rec);
  } else if (s.arc && !t.arc) {
    contactlinearc_(t.ax, t.ay, t.bx, t.by, s.ax, s.ay, s.bx, s.by, s.cx, s.cy, s.r, rec);
    for (int i = 1; i <= rec.n; ++i) {
      std::swap(rec.x(i, 1), rec.x(i, 2));
      std::swap(rec.y(i, 1), rec.y(i, 2));
      std::swap(rec.t(i, 1), rec.t(i, 2));
      std::swap(rec.code(i, 1), rec.code(i, 2));
    }
  } else {
    contactarcarc_(s.ax, s.ay, s.bx, s.by, s.cx, s.cy, s.r, t.ax, t.ay, t.bx, t.by, t.cx, t.cy, t.r, rec);
  }
}

inline bool finiteRecord(const ContactRecord& rec) {
  if (rec.n < 0 || rec.n > kContactMaxEntries) return false;
  for (int i = 1; i <= rec.n; ++i)
    for (int j = 1; j <= 2; ++j)
      if (!std::isfinite(rec.x(i, j)) || !std::isfinite(rec.y(i, j)) || !std::isfinite(rec.t(i, j))) return false;
  return true;
}

// Checks of one random pair; counts what it saw.
struct Tally {
  long pairs = 0, between = 0, crossingsChecked = 0, touching = 0, capBeyondCorner = 0, ringBeyondCap = 0;
  long failures = 0;
};

inline void checkPair(const Seg& s, const Seg& t, Tally& tally, std::string& firstFailure) {
  ContactRecord rec;
  run(s, t, rec);
  ++tally.pairs;
  auto fail = [&](const std::string& what) {
    if (tally.failures++ == 0 || std::getenv("CONTACT_VERBOSE")) {
      char buf[512];
      std::snprintf(buf, sizeof buf,
                    "%s\nA %d (%.9g %.9g)-(%.9g %.9g) c (%.9g %.9g) r %.9g\nB %d (%.9g %.9g)-(%.9g %.9g) c (%.9g "
                    "%.9g) r %.9g\n",
                    what.c_str(), s.arc, s.ax, s.ay, s.bx, s.by, s.cx, s.cy, s.r, t.arc, t.ax, t.ay, t.bx, t.by,
                    t.cx, t.cy, t.r);
      firstFailure = buf + contact_record_dump(rec);
      if (std::getenv("CONTACT_VERBOSE")) std::printf("%s\n", firstFailure.c_str());
    }
  };
  if (!finiteRecord(rec)) return fail("record not finite");
  // What single precision can hold of the pair: the rounding of its largest
  // coordinate, an arc's centre and radius included (0.002 near 20,000, 0.05
  // for a centre 100,000 away with a radius of 100,000), a few times over.
  double big = 0;
  for (const Seg* g : {&s, &t}) {
    big = std::max({big, std::fabs(double(g->ax)), std::fabs(double(g->ay)), std::fabs(double(g->bx)),
                    std::fabs(double(g->by))});
    if (g->arc) big = std::max(big, std::hypot(double(g->cx), double(g->cy)) + g->R());
  }
  const double prec = 2.4e-7 * big;
  const double d = segDist(s, t);
  if (d < 0.09) ++tally.touching;
  if (d >= 0.09 && d <= 0.15) ++tally.between;
  if (d < 0.09 - prec && rec.n == 0) return fail("no contact at distance " + std::to_string(d));
  if (d > 0.15 + prec && rec.n != 0) return fail("contact at distance " + std::to_string(d));
  const Seg* seg[2] = {&s, &t};
  for (int i = 1; i <= rec.n; ++i) {
    const int k = rec.kind(i);
    if (k != 10 && k != 11 && k != 15 && k != 16) continue;
    for (int j = 1; j <= 2; ++j) {
      const P q{rec.x(i, j), rec.y(i, j)};
      const double slack = prec + 1e-3;
      if (pointDist(q, *seg[j - 1]) > 0.01 + slack) return fail("zone end off its own segment");
      const int code = rec.code(i, j);
      if (code < 10) {
        // A point moved onto a cap line that runs almost along the other
        // segment lands beyond the zone's corner; those are counted. So are
        // the ring crossings of two arcs that the cap correction leaves
        // beyond the other arc's end when its cap ray meets this circle
        // outside the zone's side circles (near tangency, at the zone's
        // edge).
        const double away = pointDist(q, *seg[2 - j]);
        const bool onCap = code == 3 || code == 4;
        if (onCap && away > 0.15 + slack && away <= 0.3 + slack) {
          ++tally.capBeyondCorner;
          continue;
        }
        if (onCap && s.arc && t.arc && away > 0.15 + slack) {
          ++tally.ringBeyondCap;
          continue;
        }
        if (away > 0.15 + slack) return fail("zone end far from the other");
      }
    }
  }
  const std::vector<P> exact = crossings(s, t);
  for (const P& x : exact) {
    if (crossingAngle(s, t, x) <= 10) continue;
    // 0.5 clear of every end beyond the reach of the crossing's zone, which at
    // a shallow angle runs further along the segments than 0.5.
    const double angle = crossingAngle(s, t, x) * kPi / 180;
    const double reach = 0.5 + 0.1 * (1 + std::cos(angle)) / std::sin(angle);
    bool farFromEnds = true;
    for (const Seg* g : seg)
      if (len(x - g->a()) <= reach || len(x - g->b()) <= reach) farFromEnds = false;
    // Two crossings of the carriers within one zone's reach make one
    // contact zone, even where one of them lies just beyond an end.
    for (const P& y : carrierCrossings(s, t))
      if ((y.x != x.x || y.y != x.y) && len(y - x) <= 2 * reach) farFromEnds = false;
    if (!farFromEnds) continue;
    ++tally.crossingsChecked;
    bool found = false;
    const double within = 0.01 + prec / std::sin(angle);
    for (int i = 2; i < rec.n; ++i)
      if (rec.kind(i) == 1 && rec.kind(i - 1) == 10 && rec.kind(i + 1) == 11 &&
          std::hypot(rec.x(i, 1) - x.x, rec.y(i, 1) - x.y) <= within)
        found = true;
    if (!found) {
      double best = 1e9;
      for (int i = 1; i <= rec.n; ++i) best = std::min(best, std::hypot(rec.x(i, 1) - x.x, rec.y(i, 1) - x.y));
      std::string kinds;
      for (int i = 1; i <= rec.n; ++i) kinds += " " + std::to_string(rec.kind(i));
      return fail("clean crossing not recorded, kinds" + kinds + " R " + std::to_string(t.R() + s.R()) + " nearest entry " + std::to_string(best));
    }
  }
}

}  // namespace contactcheck
