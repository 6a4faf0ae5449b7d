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

// One line per entry: "i kind event | x y t code | x y t code".
std::string contact_record_dump(const ContactRecord& rec);
