// Stem width adjustment.
#include "hinting/stems/stemwidthadjust.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "hinting/stems/stemgeometry.h"

namespace {

// Changes the width of diagonal stems by moving their two edges apart or together and carrying the
// neighbouring points along. stem_width_adjust runs the steps in a fixed order: check the request,
// allocate, collect the stems and mark edges they share, compute the shifts and move the edges
// stem by stem, write back, release. The moves happen on working points in module state, and the
// glyph keeps its old coordinates until all of them have succeeded. A step returns STEM_ADJUST_OK
// or a code that stops the rest, and stem_width_adjust_finish turns that code into the caller's
// status.
const char* const kMessages[13] = {
    " ecd error: %4u ",
    " Memory allocation failed ",
    " Release of memory failed ",
    " Memory reallocation failed ",
    " Buffer overflow by memory allocation for XECS_STEM-buffer ",
    " Release of memory for XECS_STEM-buffer failed ",
    " Failure in stem-administration ",
    " There are no diagonal stems in the current character ",
    " Wrong data in diagonalstem-administration ",
    " Wrong data in absolute line-administration ",
    " Wrong data in relative line-administration ",
    " Buffer overflow by memory allocation for XECS_POINT-buffer ",
    " Release of memory for XECS_POINT-buffer failed ",
};

constexpr stem_buffer_growth kStemGrowth{64, 32};

stem_state& st() { return stem_module_state(); }

// The contour holding both points: its index, or -1.
int32_t contourOf(const stem_glyph* g, int32_t a, int32_t b, int32_t range[2]) {
  // Both points must lie in the same contour. On failure range holds whatever the last contour
  // tried left there, so callers must test the result first.
  for (int32_t k = 0; k < g->contour_count; ++k) {
    stem_contour_range(g->contour_last_point, k, range);
    if (a >= range[0] && a <= range[1] && b >= range[0] && b <= range[1]) return k;
  }
  return -1;
}

// The order matters when several flags are set: a start that is also a corner gives 12. The value
// 99 matches none of the type tests made when an edge is moved.
int16_t adjustTypeOf(uint32_t f) {
  if (f & STEM_PT_START) return 12;
  if (f & STEM_PT_CORNER) return 13;
  if (f & STEM_PT_CURVE) return 14;
  if (f & STEM_PT_TANGENT) return 15;
  return 99;
}

void printPadded(const std::string& text, size_t width) {
  std::string line = text;
  if (line.size() < width) line.append(width - line.size(), ' ');
  line += '\n';
  std::fputs(line.c_str(), stdout);
}

std::string messageText(int16_t status) {
  const int n = status - 1000;
  // Codes 1001 to 1012 select their own text. Other codes, 1000 included, are printed as a number
  // through entry 0, which is a format string.
  if (n >= 1 && n <= 12) return kMessages[n];
  char text[64];
  std::snprintf(text, sizeof text, kMessages[0], unsigned(uint16_t(status)));
  return text;
}

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Perpendicular distance of (px, py) from the line through (ax, ay) along
// (ux, uy).
double lineDistance(double px, double py, double ax, double ay, double ux, double uy) {
  return std::fabs((px - ax) * uy - (py - ay) * ux);
}

}  // namespace

const char* stem_width_adjust_message(int n) { return n >= 0 && n <= 12 ? kMessages[n] : kMessages[0]; }

// The pointer is good only until the record buffer is allocated, grown or released, since each of
// these replaces the block. Fetch it again afterwards.
stem_adjust_record* stem_adjust_records() { return static_cast<stem_adjust_record*>(st().adjust_stems.block); }
stem_adjust_point* stem_adjust_points() { return static_cast<stem_adjust_point*>(st().adjust_points.block); }

// Discards the old contents. On failure the handle is left empty with size 0, not with its former
// block.
int16_t stem_buffer_alloc(stem_buffer* h, size_t size) {
  stem_free(h->block);
  h->block = stem_alloc(size);
  h->size = h->block ? size : 0;
  return h->block ? STEM_ADJUST_OK : 1001;
}

int16_t stem_buffer_free(stem_buffer* h) {
  stem_free(h->block);
  h->block = nullptr;
  h->size = 0;
  return STEM_ADJUST_OK;
}

int16_t stem_buffer_resize(stem_buffer* h, size_t size) {
  // On failure the old block and size remain valid, in contrast to stem_buffer_alloc.
  void* q = stem_realloc(h->block, size);
  if (!q) return 1003;
  h->block = q;
  h->size = size;
  return STEM_ADJUST_OK;
}

// Allocates the first block when there is none, otherwise moves the contents to a block with room
// for step more records. The handle and the capacity change only after the new block exists, so a
// failure leaves both as they were.
int16_t stem_buffer_grow(stem_buffer* h, int32_t* capacity, const stem_buffer_growth* g, size_t record_size) {
  if (!h->block) {
    const size_t size = size_t(g->first) * record_size;
    void* q = stem_alloc(size);
    if (!q) return 1001;
    h->block = q;
    h->size = size;
    *capacity = g->first;
    return STEM_ADJUST_OK;
  }
  const size_t size = (size_t(*capacity) + size_t(g->step)) * record_size;
  void* q = stem_alloc(size);
  if (!q) return 1001;
  std::memcpy(q, h->block, std::min(h->size, size));
  stem_free(h->block);
  h->block = q;
  h->size = size;
  *capacity += g->step;
  return STEM_ADJUST_OK;
}

int16_t stem_edge_direction(double x1, double y1, double x2, double y2, double* length, double* ux, double* uy) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l = std::sqrt(dx * dx + dy * dy);
  // Points closer than 0.01 have no usable direction. Length 0 with the unit vector (1, 0) avoids
  // dividing by a value near zero.
  if (l < 0.01) {
    *length = 0;
    *ux = 1;
    *uy = 0;
  } else {
    *length = l;
    *ux = dx / l;
    *uy = dy / l;
  }
  return STEM_ADJUST_OK;
}

// The low two bits of mode give amount its meaning: 0 a factor on the width, 1 the width to reach,
// 2 a difference to add, 3 no change in width. A factor within 0.01 of 1 or a difference within
// 0.01 of 0 ends the job early as STEM_ADJUST_NOTHING.
int16_t stem_width_adjust_check(int32_t mode, float amount) {
  const double a = amount;
  switch (mode & 3) {
    case 0:
      if (a <= 0) return 1008;
      if (a >= 0.99 && a <= 1.01) return STEM_ADJUST_NOTHING;
      return STEM_ADJUST_OK;
    case 1: return (a <= 0 || a >= 15000) ? 1008 : STEM_ADJUST_OK;
    case 2:
      if (a <= -15000 || a >= 15000) return 1008;
      if (a >= -0.01 && a <= 0.01) return STEM_ADJUST_NOTHING;
      return STEM_ADJUST_OK;
    default: return STEM_ADJUST_OK;
  }
}

int16_t stem_width_adjust_alloc(const stem_glyph* g, const stem_result* r) {
  const int64_t n = int64_t(r->diag_count) + r->kind11_count;
  if (n <= 0) return 1007;
  // Keeps the byte size of the records within 32 bits and the count within int32_t, to which it is
  // narrowed below.
  if (n > INT32_MAX / int64_t(sizeof(stem_adjust_record))) return 1004;
  if (stem_buffer_alloc(&st().adjust_stems, size_t(n) * sizeof(stem_adjust_record)) != STEM_ADJUST_OK) return 1004;
  st().adjust_stem_capacity = int32_t(n);
  st().adjust_stem_count = 0;
  const size_t points = size_t(std::max(g->point_count, 0)) + 24;
  if (stem_buffer_alloc(&st().adjust_points, points * sizeof(stem_adjust_point)) != STEM_ADJUST_OK) return 1011;
  // The points must start zeroed, because stem_width_adjust_capture_contour takes nonzero flags to
  // mean that an earlier edge already uses the point.
  std::memset(st().adjust_points.block, 0, points * sizeof(stem_adjust_point));
  st().adjust_point_count[0] = st().adjust_point_count[1] = g->point_count;
  return STEM_ADJUST_OK;
}

// Marks the ends of an edge and copies its whole contour to the working points. Copying a contour
// again for another stem does no harm, since no edge moves until all stems are collected.
int16_t stem_width_adjust_capture_contour(const stem_glyph* g, int32_t a, int32_t b) {
  int32_t r[2];
  const int32_t k = contourOf(g, a, b, r);
  if (k < 0) return 1008;
  stem_adjust_point* pt = stem_adjust_points();
  // The first use of a point sets 0x1000 for an a end or 0x2000 for a b end. A further use adds
  // that bit together with 0x4000, so a point that ends one edge and starts the next holds 0x7000.
  auto mark = [&](int32_t i, uint16_t several, uint16_t end) {
    if (pt[i].flags != 0) {
      pt[i].flags |= several;
    } else {
      pt[i].flags = end;
      pt[i].contour = k + 1;
    }
  };
  mark(a, 0x5000, 0x1000);
  mark(b, 0x6000, 0x2000);
  for (int32_t i = r[0]; i <= r[1]; ++i) {
    pt[i].type = adjustTypeOf(g->points.flags[i]);
    pt[i].x = g->points.x[i];
    pt[i].y = g->points.y[i];
  }
  return STEM_ADJUST_OK;
}

// Needs the marks that stem_width_adjust_capture_contour has just set for the same two points, so
// the two calls must stay paired and in this order.
int16_t stem_width_adjust_edge_record(const stem_glyph* g, int which, int32_t a, int32_t b, stem_adjust_edge* e) {
  *e = stem_adjust_edge{};
  if (which != 1 && which != 2) return 1008;
  e->flags = which == 1 ? 0x2 : 0x4;
  stem_edge_direction(g->points.x[a], g->points.y[a], g->points.x[b], g->points.y[b], &e->length, &e->ux, &e->uy);
  int32_t r[2];
  const int32_t k = contourOf(g, a, b, r);
  if (k < 0) return 1008;
  e->contour = k + 1;
  e->sense = g->contour_sense[k] == 0 ? -1 : 1;
  e->word = -1;
  e->reversed = -1;
  stem_adjust_point* pt = stem_adjust_points();
  // Edges are stored in rising point order, so the direction follows the contour. The marks are
  // swapped too, so that the a mark stays with the point now called a.
  if (a > b) {
    e->reversed = 1;
    e->ux = -e->ux;
    e->uy = -e->uy;
    std::swap(pt[a].flags, pt[b].flags);
    std::swap(a, b);
  }
  // The contour's first and last entries stand for the same point, so an end on that point gets
  // one fixed index: a is renamed to the last entry, b to the first. In a contour 0 to 4, the edge
  // from 0 to 1 is stored as 4 to 1, and the edge from 3 to 4 as 3 to 0.
  if (a == r[0]) {
    pt[r[1]].flags = pt[a].flags;
    a = r[1];
  }
  if (b == r[1]) {
    pt[r[0]].flags = pt[b].flags;
    b = r[0];
  }
  e->point_a = a;
  e->point_b = b;
  e->contour_first = r[0];
  e->contour_last = r[1];
  e->side = int16_t(e->sense * (e->uy >= 0 ? 1 : -1));
  const uint16_t A = pt[a].flags & 0x5000, B = pt[b].flags & 0x6000;
  // When both ends were used before, the whole edge may belong to an earlier stem, and 0x100
  // records that. One reused end only means that two edges meet there. Flags 0 mark an unusable
  // edge, which stem_width_adjust_collect then rejects.
  if (A == 0x5000 && B == 0x6000) e->flags |= 0x101;
  else if ((A == 0x1000 && (B == 0x6000 || B == 0x2000)) || (A == 0x5000 && B == 0x2000)) e->flags |= 0x1;
  else e->flags = 0;
  return STEM_ADJUST_OK;
}

int16_t stem_width_adjust_collect(const stem_glyph* g, const stem_result* r) {
  int32_t count = 0;
  for (int32_t i = 0; i < r->stem_count; ++i) {
    if (r->kind[i] != 5 && r->kind[i] != 11) continue;
    if (count >= st().adjust_stem_capacity)
      if (stem_buffer_grow(&st().adjust_stems, &st().adjust_stem_capacity, &kStemGrowth,
                           sizeof(stem_adjust_record)) != STEM_ADJUST_OK)
        return 1004;
    // Taken after the possible growth, which would have left an earlier reference pointing into a
    // freed block.
    stem_adjust_record& d = stem_adjust_records()[count];
    d = stem_adjust_record{};
    d.kind = r->kind[i] == 5 ? 1 : 2;
    d.width = float(r->width[i]);
    int16_t s = stem_width_adjust_capture_contour(g, r->p1[i], r->p2[i]);
    if (s == STEM_ADJUST_OK) s = stem_width_adjust_edge_record(g, 1, r->p1[i], r->p2[i], &d.edge1);
    if (s == STEM_ADJUST_OK) s = stem_width_adjust_capture_contour(g, r->p3[i], r->p4[i]);
    if (s == STEM_ADJUST_OK) s = stem_width_adjust_edge_record(g, 2, r->p3[i], r->p4[i], &d.edge2);
    if (s != STEM_ADJUST_OK) return s;
    // The slot counts only once both edges are complete. An earlier return leaves
    // adjust_stem_count at the 0 set during allocation.
    ++count;
  }
  st().adjust_stem_count = count;
  stem_adjust_record* recs = stem_adjust_records();
  int16_t status = STEM_ADJUST_OK;
  // Looks for the same point pair among the earlier records and stores 2 * k for edge1 or 2 * k +
  // 1 for edge2, so edge2 of record 3 gives 7. If several match, the last one found stands. A
  // marked edge without a match makes the whole collection return STEM_ADJUST_NOTHING, and no edge
  // is moved.
  auto link = [&](int32_t d, stem_adjust_edge& e) {
    bool found = false;
    for (int32_t k = 0; k < d; ++k) {
      if (recs[k].edge1.point_a == e.point_a && recs[k].edge1.point_b == e.point_b) e.link = uint32_t(2 * k), found = true;
      if (recs[k].edge2.point_a == e.point_a && recs[k].edge2.point_b == e.point_b)
        e.link = uint32_t(2 * k + 1), found = true;
    }
    if (!found) status = STEM_ADJUST_NOTHING;
  };
  for (int32_t d = 0; d < count; ++d) {
    stem_adjust_edge& e1 = recs[d].edge1;
    // Edge1 needs the valid bit 0x1 and its own bit 0x2, while edge2 needs 0x1 and 0x4. The two
    // codes tell which side of the stem was wrong.
    if ((e1.flags & 0x3) != 0x3) return 1009;
    if (e1.flags & 0x100) link(d, e1);
    stem_adjust_edge& e2 = recs[d].edge2;
    if ((e2.flags & 0x5) != 0x5) return 1010;
    if (e2.flags & 0x100) link(d, e2);
  }
  return status;
}

// Sets how far each edge of one stem moves, normally half of the change in width. Records must be
// handled in rising index order, because a shared edge reads the shift of an earlier record.
int16_t stem_width_adjust_amounts(const stem_glyph* g, int32_t index, int32_t mode, float amount) {
  stem_adjust_record* recs = stem_adjust_records();
  stem_adjust_record& d = recs[index];
  const int32_t m = mode & 3;
  if (m == 2) {
    // A difference needs no measuring: an amount of 20 gives 10 to each edge.
    d.edge1.shift = d.edge2.shift = amount / 2.0f;
    return STEM_ADJUST_OK;
  }
  if (m == 3) {
    d.edge1.shift = d.edge2.shift = 0;
    return STEM_ADJUST_OK;
  }
  if ((d.edge1.flags & 0x3) != 0x3) return 1009;
  const stem_adjust_point* pt = stem_adjust_points();
  struct Ends {
    double ax, ay, bx, by, ux, uy, length;
  };
  auto own = [&](const stem_adjust_edge& e) {
    return Ends{pt[e.point_a].x, pt[e.point_a].y, pt[e.point_b].x, pt[e.point_b].y, e.ux, e.uy, e.length};
  };
  // Reads the original place of a shared edge from the glyph. The working points may already hold
  // its moved position, which would falsify the measured width.
  auto earlier = [&](const stem_adjust_edge& e) {
    return Ends{g->points.x[e.point_a], g->points.y[e.point_a], g->points.x[e.point_b], g->points.y[e.point_b],
                e.ux, e.uy, e.length};
  };
  // Mean distance of the other edge's ends from the reference line.
  auto width = [](const Ends& ref, const Ends& other) {
    // Both ends are measured because the edges need not be parallel. Distances of 78 and 82 give a
    // width of 80. Callers pass the longer edge as the reference line.
    const double d1 = lineDistance(other.ax, other.ay, ref.ax, ref.ay, ref.ux, ref.uy);
    const double d2 = lineDistance(other.bx, other.by, ref.ax, ref.ay, ref.ux, ref.uy);
    return float((d1 + d2) / 2);
  };
  // Returns half the change in width. A stem of 80 gets 10 per edge with factor 1.25 in mode 0,
  // and also with target 100 in mode 1.
  auto change = [&](float w) {
    return m == 1 ? float((double(amount) - w) / 2) : float(double(w) * (double(amount) - 1) / 2);
  };
  if (d.edge1.flags & 0x100) {
    // An edge1 may share only with the edge1 of an earlier record, so its link must be even and
    // point below index.
    if (d.edge1.link % 2 != 0 || d.edge1.link / 2 >= uint32_t(index)) return 1009;
    const stem_adjust_edge& E = recs[d.edge1.link / 2].edge1;
    const Ends e = earlier(E), o = own(d.edge2);
    const float w = o.length >= e.length ? width(o, e) : width(e, o);
    const float D = change(w);
    d.edge1.shift = 0;
    // The free edge takes the whole change less the shift recorded in E. With D = 10 and E.shift =
    // 6 it moves by 14, so the two shifts still add up to 20.
    d.edge2.shift = float(float(2 * D) - E.shift);
  } else if (d.edge2.flags & 0x100) {
    // The mirrored case: edge2 must link to the edge2 of an earlier record, which gives an odd
    // link.
    if (d.edge2.link % 2 != 1 || d.edge2.link / 2 >= uint32_t(index)) return 1010;
    const stem_adjust_edge& E = recs[d.edge2.link / 2].edge2;
    const Ends e = earlier(E), o = own(d.edge1);
    const float w = o.length <= e.length ? width(e, o) : width(o, e);
    const float D = change(w);
    d.edge1.shift = float(float(2 * D) - E.shift);
    d.edge2.shift = 0;
  } else {
    const Ends e1 = own(d.edge1), e2 = own(d.edge2);
    const float w = e1.length <= e2.length ? width(e2, e1) : width(e1, e2);
    d.edge1.shift = d.edge2.shift = change(w);
  }
  return STEM_ADJUST_OK;
}

// Moves the edge by its shift along the normal and fits both neighbours to it. A curve next to the
// edge is stretched up to its next extreme, while the end next to a straight line slides so that
// this line keeps its direction. The contour's first and last entries are then brought together
// again.
int16_t stem_width_adjust_move_edge(stem_adjust_edge* e) {
  // An edge1 shared with an earlier stem already moved with that stem, and a second pass would
  // shift it again.
  if ((e->flags & 0x103) == 0x103) return STEM_ADJUST_OK;
  if (e->sense != 1 && e->sense != -1) return 1006;
  stem_adjust_point* pt = stem_adjust_points();
  const int32_t first = e->contour_first, last = e->contour_last, len = last - first;
  if (len < 2) return STEM_ADJUST_OK;
  const int32_t a = e->point_a, b = e->point_b;
  auto before = [&](int32_t i) { return i - 1 <= first ? (i - 1 < first ? last - 1 : first) : i - 1; };
  auto after = [&](int32_t i) { return i + 1 >= last ? (i + 1 > last ? first + 1 : last) : i + 1; };
  // The neighbours outside the edge, wrapping past the doubled first and last point. In a contour
  // 0 to 4, a = 4 has neighbour 3 and b = 0 has neighbour 1.
  const int32_t i0 = a > first ? a - 1 : last - 1, i3 = b < last ? b + 1 : first + 1;
  stem_adjust_point& P1 = pt[a];
  stem_adjust_point& P2 = pt[b];
  const float s = e->shift;
  const double ux = e->ux, uy = e->uy, sense = e->sense;
  // The normal is the edge direction turned by a quarter, with its side chosen by the contour's
  // sense. A positive shift thus moves edges of opposite sense to opposite sides of their
  // direction.
  const double nx = uy * sense, ny = -ux * sense;
  const double ax = P1.x, ay = P1.y;
  // Both new ends are held here until the loop is done, because the second pass still needs the
  // old P1 and P2.
  float newEnd[2][2];
  const double ends[2][2] = {{P2.x, P2.y}, {P1.x, P1.y}};  // b, then a
  const int32_t neighbours[2] = {i3, i0};
  for (int end = 0; end < 2; ++end) {
    const double ex0 = ends[end][0], ey0 = ends[end][1];
    const float mx = float(ex0 + s * nx), my = float(ey0 + s * ny);
    const int32_t nb = neighbours[end];
    double l, tx, ty;
    // Both directions follow the contour, from b to its neighbour and from the other neighbour to
    // a, so cross and dot compare like with like.
    if (end == 0) stem_edge_direction(P2.x, P2.y, pt[nb].x, pt[nb].y, &l, &tx, &ty);
    else stem_edge_direction(pt[nb].x, pt[nb].y, P1.x, P1.y, &l, &tx, &ty);
    const double cross = std::fabs(ux * ty - uy * tx), dot = uy * ty + ux * tx;
    if (pt[nb].type == 14) {
      // Mark the contour's extreme curve points, walk the run to its end J.
      for (int32_t k = first; k <= last; ++k) {
        // Type 114 is a temporary mark for a curve point that is an extreme in x or y among its
        // neighbours. It stops the walk below, so the shift does not spread past the extreme.
        const int32_t p0 = k == first ? last - 1 : before(k), p1 = k == last ? first + 1 : after(k);
        auto curveLike = [&](int32_t i) { return pt[i].type == 14 || pt[i].type == 114; };
        if (!curveLike(k) || !curveLike(p0) || !curveLike(p1)) continue;
        const bool xe = (pt[k].x < pt[p0].x && pt[k].x < pt[p1].x) || (pt[k].x > pt[p0].x && pt[k].x > pt[p1].x);
        const bool ye = (pt[k].y < pt[p0].y && pt[k].y < pt[p1].y) || (pt[k].y > pt[p0].y && pt[k].y > pt[p1].y);
        if (xe || ye) pt[k].type = 114;
      }
      const int step = end == 0 ? 1 : -1;
      auto next = [&](int32_t i) {
        int32_t j = i + step;
        if (j > last) j = first + 1;
        if (j < first) j = last - 1;
        return j;
      };
      int32_t run[2] = {nb, nb};
      int32_t J = nb, count = 0;
      // The count limit ends the walk on a contour made of curve points without any extreme, where
      // it would otherwise circle forever.
      while (pt[J].type == 14 && count < len) {
        J = next(J);
        ++count;
      }
      double exm = 0, eym = 0;
      for (int32_t k = nb, c = 0; c <= count; k = next(k), ++c) {
        exm = std::max(exm, std::fabs(pt[k].x - ex0));
        eym = std::max(eym, std::fabs(pt[k].y - ey0));
      }
      const double gx = sign(pt[J].x - ex0), gy = sign(pt[J].y - ey0);
      const double Jx = pt[J].x, Jy = pt[J].y;
      for (int32_t k = nb, c = 0; c < count; k = next(k), ++c) {
        // The shift fades with the distance still left to J, which itself stays in place. With the
        // old end at x = 0, J at 100 and a point at 25, exm is 100 and the point takes 0.75 of the
        // shift in x. If the run has no extent in an axis, that axis is skipped to avoid dividing
        // by zero.
        if (exm != 0) pt[k].x = float(pt[k].x + s * ((Jx - pt[k].x) * gx * sense / exm) * uy);
        if (eym != 0) pt[k].y = float(pt[k].y - s * ((Jy - pt[k].y) * gy * sense / eym) * ux);
        pt[k].flags |= 0x100;
      }
      (void)run;
      // The marks must go before returning, since later edges test for type 14.
      for (int32_t k = first; k <= last; ++k)
        if (pt[k].type == 114) pt[k].type = 14;
      newEnd[end][0] = mx, newEnd[end][1] = my;
    } else if (cross < 0.1) {
      // The neighbour runs within about 6 degrees of the edge's direction. The intersection would
      // lie far off and dot / cross would grow very large, so this end stays where it is.
      newEnd[end][0] = float(ex0), newEnd[end][1] = float(ey0);
    } else {
      // Slide along the edge to stay on the neighbour's line.
      const double dm = (mx - ax) * uy - (my - ay) * ux;
      const double dn = (pt[nb].x - ax) * uy - (pt[nb].y - ay) * ux;
      const double T = dm * dn;
      // k is how far the moved end must slide for the neighbour's line to pass through it. With u
      // = (1, 0), sense 1, b = (100, 0), its neighbour at (200, -100) and shift 10, the end first
      // moves to (100, -10). Here dot equals cross, so k is 10 and the end lands on (110, -10),
      // which is on the old line.
      const double k = dot / cross * std::fabs(s);
      // T is negative when the moved end and the neighbour lie on opposite sides of the old edge.
      // The slide then reverses, and it also differs in sign between the two ends of the edge.
      const double sgn = (end == 0) == (T < 0) ? -1 : 1;
      newEnd[end][0] = float(mx + sgn * k * ux);
      newEnd[end][1] = float(my + sgn * k * uy);
    }
  }
  // The old positions are kept because the loop below finds the twins of a moved end by exact
  // comparison with them.
  const double oldB[2] = {P2.x, P2.y}, oldA[2] = {P1.x, P1.y};
  P2.x = newEnd[0][0], P2.y = newEnd[0][1];
  P1.x = newEnd[1][0], P1.y = newEnd[1][1];
  P1.flags |= 0x100;
  P2.flags |= 0x100;
  // The contour's first and closing point stay one point.
  for (const auto& [idx, old] : {std::pair{a, oldA}, std::pair{b, oldB}}) {
    for (const int32_t twin : {first, last}) {
      const int32_t other = twin == first ? last : first;
      // Covers an end that is itself the first or last entry, and one that merely lay on the same
      // coordinates. In the second case both entries follow the moved end.
      if (idx == twin || (pt[twin].x == old[0] && pt[twin].y == old[1] && idx != other)) {
        pt[other].x = pt[idx].x, pt[other].y = pt[idx].y;
        pt[other].flags |= 0x100;
        if (idx != twin) pt[twin].x = pt[idx].x, pt[twin].y = pt[idx].y;
      }
    }
  }
  return STEM_ADJUST_OK;
}

int16_t stem_width_adjust_write_back(stem_glyph* g) {
  stem_adjust_record* recs = stem_adjust_records();
  const stem_adjust_point* pt = stem_adjust_points();
  const int32_t n = st().adjust_stem_count;
  for (int32_t d = 0; d < n; ++d) {
    for (stem_adjust_edge* e : {&recs[d].edge1, &recs[d].edge2}) {
      // A zero contour number means that the contour has been copied already.
      if (e->contour == 0) continue;
      const int32_t c = e->contour;
      for (int32_t k = e->contour_first; k <= e->contour_last; ++k) {
        g->points.x[k] = pt[k].x;
        g->points.y[k] = pt[k].y;
      }
      // Clears the contour number in this and all later records, so the contour is copied once
      // even if many stems lie on it. The records cannot be written back a second time after this.
      for (int32_t later = d; later < n; ++later)
        for (stem_adjust_edge* f : {&recs[later].edge1, &recs[later].edge2})
          if (f->contour == c) f->contour = 0;
    }
  }
  return STEM_ADJUST_OK;
}

int16_t stem_width_adjust_release() {
  stem_buffer_free(&st().adjust_stems);
  st().adjust_stem_count = st().adjust_stem_capacity = 0;
  stem_buffer_free(&st().adjust_points);
  st().adjust_point_count[0] = st().adjust_point_count[1] = 0;
  return STEM_ADJUST_OK;
}

int16_t stem_width_adjust_report(int16_t status) {
  // Codes 999 and 1000 pass through silently. Returning 1000 for a printed message tells
  // stem_width_adjust_finish not to print another.
  if (status == STEM_ADJUST_OK || status == 999 || status == 1000) return status;
  printPadded(messageText(status), 78);
  return 1000;
}

// Gives 0 for success, 3 for code 999 and 2 for other errors. On an error it also releases the
// buffers, which a successful run has already done by then.
int32_t stem_width_adjust_finish(int16_t s) {
  if (s == STEM_ADJUST_OK) return 0;
  int32_t out = 2;
  if (s == 999) out = 3;
  else if (s != 1000) printPadded(messageText(s), 79);
  if (stem_width_adjust_release() != STEM_ADJUST_OK) out = 3;
  return out;
}

void stem_width_adjust(int32_t mode, float amount, stem_glyph* g, const stem_result* r, int32_t* status) {
  *status = 0;
  int16_t s = stem_width_adjust_check(mode, amount);
  // Nothing has been allocated yet, so this return leaves nothing to release, and the status stays
  // 0.
  if (s == STEM_ADJUST_NOTHING) return;
  if (s == STEM_ADJUST_OK) s = stem_width_adjust_alloc(g, r);
  if (s == STEM_ADJUST_OK) s = stem_width_adjust_collect(g, r);
  // The amounts for a stem are computed just before its edges move, so they see the working points
  // as the earlier stems left them.
  for (int32_t d = 0; s == STEM_ADJUST_OK && d < st().adjust_stem_count; ++d) {
    s = stem_width_adjust_amounts(g, d, mode, amount);
    if (s == STEM_ADJUST_OK) s = stem_width_adjust_move_edge(&stem_adjust_records()[d].edge1);
    if (s == STEM_ADJUST_OK) s = stem_width_adjust_move_edge(&stem_adjust_records()[d].edge2);
  }
  // This is the first write to the glyph. An error in any earlier step leaves the outline as the
  // caller passed it.
  if (s == STEM_ADJUST_OK) s = stem_width_adjust_write_back(g);
  if (s == STEM_ADJUST_OK) s = stem_width_adjust_release();
  *status = stem_width_adjust_finish(s);
}
