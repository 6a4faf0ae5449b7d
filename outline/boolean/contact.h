// The contact kernels of the boolean engine: where two segments (lines or
// circular arcs) come within 0.1 units of each other, as zones of contact
// with their exact crossings, answered in one contact record.
#pragma once

#include <string>

#include "outline/boolean/boolrecords.h"

inline constexpr int kContactMaxEntries = 6;

// Entry i (1..n) as a point on segment j (1 the first segment passed, 2 the
// second): its point, its position t on that segment, its point code there;
// the entry's kind and event id are shared by both columns.
struct ContactRecord {
  int n = 0;
  BoolArray2<float, kContactMaxEntries, 2> x, y, t;
  BoolArray<int, kContactMaxEntries> kind;
  BoolArray2<int, kContactMaxEntries, 2> code;
  BoolArray<int, kContactMaxEntries> event;
};

// Two lines: segment 1 from (x1, y1) to (x2, y2), segment 2 from (x3, y3)
// to (x4, y4).
void contactlineline_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                      const float& y3, const float& x4, const float& y4, ContactRecord& rec);

// A line from (xl1, yl1) to (xl2, yl2) in column 1 and an arc from (xa1, ya1)
// to (xa2, ya2) about (xc, yc) with signed radius r (> 0 counter-clockwise)
// in column 2.
void contactlinearc_(const float& xl1, const float& yl1, const float& xl2, const float& yl2, const float& xa1,
                     const float& ya1, const float& xa2, const float& ya2, const float& xc, const float& yc,
                     const float& r, ContactRecord& rec);

// The work state of one arc–arc call, kept for tests: indices from 1 as in
// the kernel (arc j, half h, point m).
struct ArcArcState {
  int cls = -1;         // 0 proper crossing, 1 touching from outside, 2 from inside, 3 nearly coincident, 4 concentric
  bool proper = false;  // the circles cross properly
  int big = 1;          // the arc with the larger radius (B); the other is M
  bool halfChecked = false;
  bool active[3] = {false, false, false};
  float zx[3][3][3] = {}, zy[3][3][3] = {};  // Z(j, h, m)
  int k[3][3][3] = {};                        // K(j, h, m)
  bool part[3][3] = {};                       // arc j has a part in half h
  double rangeLo[3][3] = {}, rangeHi[3][3] = {};  // its squared distances from the other centre
  double X[3][3] = {}, Y[3][3] = {};          // ring crossings X(j, m), Y(j, m)
  int split[3] = {0, 0, 0};
  int mode[3] = {-1, -1, -1};
  int sel[3][3] = {};
  int T[3] = {0, 0, 0};
  double dx[3] = {0, 0, 0};
  const char* end = "";  // the step that ended the call
};

// Two arcs, each from its start to its end about its centre with a signed
// radius (> 0 counter-clockwise); arc 1 in column 1.
void contactarcarc_(const float& xs1, const float& ys1, const float& xe1, const float& ye1, const float& xc1,
                    const float& yc1, const float& r1, const float& xs2, const float& ys2, const float& xe2,
                    const float& ye2, const float& xc2, const float& yc2, const float& r2, ContactRecord& rec);
// The work state of the last contactarcarc_ call.
const ArcArcState& contactarcarc_state();

// One line per entry: "i kind event | x y t code | x y t code".
std::string contact_record_dump(const ContactRecord& rec);
