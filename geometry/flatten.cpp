// Contour flattening.
//
// Mode 'A' builds each run's points in a buffer that grows geometrically and
// copies the finished list into the contour once; the contents are those of
// growing the list point by point. Its refinement stops after a bounded
// number of rounds, or when a round adds no point, keeping that round's
// points.
#include "geometry/flatten.h"

#include <cmath>
#include <cstdint>

#include "geometry/approx.h"
#include "geometry/circle.h"
#include "geometry/joints.h"
#include "geometry/treecopy.h"

namespace {

// TGF_Point_Angle turns radians into degrees with this value and flattenB turns them back with it,
// so its rounding cancels out. Change it in one place only, here.
constexpr double kFlatPi = 3.141592654;

const TGF_Line_Arc* lastItem(const TGF_Line_Arc* first) {
  const TGF_Line_Arc* i = first;
  while (i && i->next) i = i->next;
  return i;
}

// The item after s across the joint (the first piece after the last item).
const TGF_Line_Arc* acrossJoint(const TGF_Line_Arc* first, const TGF_Line_Arc* s) {
  // The first item is only the start point of the contour, with no piece leading to it, so the
  // piece that follows the last item is first->next.
  return s->next ? s->next : first->next;
}

void push(TGF_Point_Buffer* points, int32_t type, double x, double y) {
  points->push_back({type, float(x), float(y)});
}

// Rotates (x, y) about (cx, cy) by phi radians.
void rotate(double x, double y, double cx, double cy, double phi, double* ox, double* oy) {
  const double c = std::cos(phi), s = std::sin(phi);
  *ox = cx + (x - cx) * c - (y - cy) * s;
  *oy = cy + (x - cx) * s + (y - cy) * c;
}

// Each item after the first is a piece from the previous item's point p to its own point s. The
// caller must make sure that the list holds at least two items, since first and first->next are
// read unchecked.
void flattenB(const TGF_Contour* c, float tolerance, TGF_Point_Buffer* points) {
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  push(points, TGF_POINT_START, first->x, first->y);
  for (const TGF_Line_Arc* s = first->next, *p = first; s; p = s, s = s->next) {
    float cx = 0, cy = 0;
    const bool smooth = TGF_Joint_Is_Smooth(first, s);
    // An arc for which no centre can be found is written like a straight piece, with its end point
    // alone.
    if (!s->arc || !TGF_Circle_Center(p->x, p->y, s->x, s->y, s->radius, &cx, &cy)) {
      push(points, smooth ? TGF_POINT_TANGENT : TGF_POINT_CORNER, s->x, s->y);
      continue;
    }
    const float e = TGF_Point_Angle(p->x, p->y, s->x, s->y, cx, cy);
    // The tolerance is taken off the angle in degrees, so an arc a hair over a multiple of 30 gets
    // no extra point. With e = 90 and tolerance 0.01, 89.99 / 30 gives i = 2 and n = 3: two inner
    // points, at 30 and 60 degrees. At least one inner point is placed on an arc.
    int i = int((e - tolerance) / 30);
    if (i < 1) i = 1;
    const int n = i + 1;
    const double step = e * kFlatPi / (n * 180.0);
    for (int k = 1; k < n; ++k) {
      double x, y;
      rotate(p->x, p->y, cx, cy, step * k, &x, &y);
      push(points, TGF_POINT_CURVE, x, y);
    }
    int32_t type = TGF_POINT_CORNER;
    // The type of an arc's end point depends on the piece that follows it. On a closed contour the
    // last item looks on to first->next; on an open one nothing follows, so the end stays a
    // corner.
    const TGF_Line_Arc* after = s->next ? s->next : (c->Closed ? first->next : nullptr);
    if (smooth && after) type = after->arc ? TGF_POINT_CURVE : TGF_POINT_TANGENT;
    push(points, type, s->x, s->y);
  }
}

// Splits the walk from p to q into runs and emits each one, the end s of one run being the start r
// of the next. The tolerance is squared once here because the comparison of runs works with
// squared distances.
void flattenA(const TGF_Contour* c, float step, float tolerance, TGF_Point_Buffer* points) {
  const TGF_Line_Arc* p = nullptr;
  const TGF_Line_Arc* q = nullptr;
  TGF_Walk_Range(c, &p, &q);
  const float tol = tolerance * tolerance;
  // Every run ends further along the walk; the walk visits each item at
  // most once, so the count of items bounds the runs.
  int32_t guard = 0;
  for (const TGF_Line_Arc* item = TGF_Line_Arcs(c); item; item = item->next) ++guard;
  guard += 2;
  for (const TGF_Line_Arc* r = p; r && guard-- > 0;) {
    const TGF_Line_Arc* s = TGF_Next_Run(c, p, q, r);
    if (!s) break;
    if (s->arc) TGF_Flatten_Run(c, p, q, r, s, step, tol, points);
    else TGF_Emit_Line_Run(c, p, q, r, s, points);
    // Tested after the run is emitted, not before: when the walk starts at a later item, p and q
    // are the same item, and an earlier test would end the walk with no points.
    if (s == q) break;
    r = s;
  }
}

// Builds the points first and creates the contour afterwards, so a refused source allocates
// nothing. A mode other than 'A' or 'B' still gives a contour, with the copied header and no
// points from this function.
TGF_Contour* flattenOne(const Signet* signet, const TGF_Contour* source, float step, float tolerance, char mode) {
  if (!source || source->kind != TGF_KIND_LINE_ARC) return nullptr;
  const TGF_Line_Arc* first = TGF_Line_Arcs(source);
  if (!first || !first->next) return nullptr;
  TGF_Point_Buffer points;
  if (mode == 'A') flattenA(source, step, tolerance, &points);
  else if (mode == 'B') flattenB(source, tolerance, &points);
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, TGF_Zone_Of(signet));
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  if (!points.empty()) {
    TGF_Alloc_Points(const_cast<Signet*>(signet), c, int32_t(points.size()));
    // The points are written only if N shows that the contour has room for exactly this many.
    if (c->N == int32_t(points.size()))
      for (size_t i = 0; i < points.size(); ++i) TGF_Points(c)[i] = points[i];
  }
  return c;
}

}  // namespace

TGF_Contour* TGF_Flatten_Contour(const Signet* signet, const TGF_Contour* contour, float step, float tolerance,
                                 char mode) {
  return flattenOne(signet, contour, step, tolerance, mode);
}

TGF_Contour* TGF_Flatten_Contour_Tree(const Signet* signet, const TGF_Contour* first, float step, float tolerance,
                                      char mode) {
  return tgf_tree::copyLevel(
      first, [=](const TGF_Contour* c) { return flattenOne(signet, c, step, tolerance, mode); });
}

Signet* TGF_Flatten_Signet(const Signet* source, float step, float tolerance, char mode) {
  if (!source) return nullptr;
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  if (!s) return nullptr;
  TGF_Copy_Signet_Header(source, s);
  // The new signet s is passed on, not the source, so that the contours are created in the zone of
  // the signet that will hold them.
  s->root = TGF_Flatten_Contour_Tree(s, source->root, step, tolerance, mode);
  return s;
}

// Signed angle at the centre from point 1 to point 2, between -180 and 180 degrees. About (0, 0),
// going from (1, 0) to (0, 1) has cross 1 and dot 0 and gives 90; the other way gives -90. A point
// lying on the centre gives 0.
float TGF_Point_Angle(float x1, float y1, float x2, float y2, float cx, float cy) {
  const double ax = double(x1) - cx, ay = double(y1) - cy, bx = double(x2) - cx, by = double(y2) - cy;
  const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
  if (cross == 0 && dot == 0) return 0;
  return float(std::atan2(cross, dot) * 180 / kFlatPi);
}

void TGF_Item_Geometry(const TGF_Line_Arc* item, float* x, float* y, float* radius) {
  if (!item) return;
  if (x) *x = item->x;
  if (y) *y = item->y;
  if (radius) *radius = item->arc ? item->radius : 0;
}

// Past the last item, a walk that began at a later item goes on with first->next, since the first
// item has no piece of its own. With items A, B, C, D and a walk starting at B the order is B, C,
// D, B. A walk that began at A gets walkEnd instead, which the callers take as the finish.
const TGF_Line_Arc* TGF_Cyclic_Next(const TGF_Contour* contour, const TGF_Line_Arc* walkStart,
                                    const TGF_Line_Arc* walkEnd, const TGF_Line_Arc* item) {
  if (!item) return nullptr;
  if (item->next) return item->next;
  const TGF_Line_Arc* first = contour ? TGF_Line_Arcs(contour) : nullptr;
  if (first && walkStart != first) return first->next;
  return walkEnd;
}

void TGF_Drop_Last_Point(const Signet* signet, TGF_Contour* contour) {
  if (!contour || contour->N <= 0) return;
  TGF_Resize_Points(const_cast<Signet*>(signet), contour, contour->N - 1);
}

bool TGF_Joint_Is_Smooth(const TGF_Line_Arc* first, const TGF_Line_Arc* item) {
  // The cast cuts towards zero, so angles strictly between -2 and 2 degrees count as smooth: 1.9
  // becomes 1 and passes, 2.0 does not.
  const int angle = int(TGF_Line_Arc_Joint_Angle(first, item, -1, nullptr, nullptr, nullptr));
  return angle <= 1 && angle >= -1;
}

void TGF_Walk_Range(const TGF_Contour* c, const TGF_Line_Arc** walkStart, const TGF_Line_Arc** walkEnd) {
  const TGF_Line_Arc* first = c ? TGF_Line_Arcs(c) : nullptr;
  const TGF_Line_Arc* last = lastItem(first);
  *walkStart = first;
  *walkEnd = last;
  // A closed contour whose closing item, line or arc, meets the first arc
  // smoothly starts inside a run: the walk starts at the first corner or
  // line instead, so each run is fitted as the whole ring is read back.
  if (!first || !last || !c->Closed || !TGF_Joint_Is_Smooth(first, last)) return;
  // Looks for the first item where a run must end: one followed by a line, or one with a corner.
  // With start A, arc B, line C and closing arc D smooth into A, B is found, and the walk B, C, D,
  // B keeps arcs D and B in one run. A ring of smoothly joined arcs has no such item and keeps
  // first and last.
  const TGF_Line_Arc* p = first;
  const TGF_Line_Arc* found = nullptr;
  while (p && p->next) {
    if (!p->next->arc) {
      found = p;
      break;
    }
    p = p->next;
    if (!TGF_Joint_Is_Smooth(first, p)) {
      found = p;
      break;
    }
  }
  if (found && found != first) *walkStart = *walkEnd = found;
}

// Returns the last item of the run that starts after r. Lines are gathered whatever the angles
// between them; arcs only while each joint is smooth. A change between line and arc, or walkEnd,
// closes the run in both cases.
const TGF_Line_Arc* TGF_Next_Run(const TGF_Contour* c, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                                 const TGF_Line_Arc* r) {
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  const TGF_Line_Arc* s = TGF_Cyclic_Next(c, walkStart, walkEnd, r);
  int32_t guard = c->N + 2;
  for (const TGF_Line_Arc* i = first; i; i = i->next) ++guard;
  while (s && s != walkEnd && guard-- > 0) {
    const TGF_Line_Arc* after = TGF_Cyclic_Next(c, walkStart, walkEnd, s);
    if (!after || after->arc != s->arc) break;
    if (s->arc && !TGF_Joint_Is_Smooth(first, s)) break;
    s = after;
  }
  return s;
}

TGF_Length_Record* TGF_Add_Length_Record(TGF_Length_Record** first, TGF_Length_Record* previous, float sx, float sy,
                                         float ex, float ey, int32_t arc, float radius) {
  TGF_Length_Record* rec = nullptr;
  VM_Get_Mem(sizeof(TGF_Length_Record), &rec, nullptr);
  if (!rec) return nullptr;
  rec->s0 = previous ? previous->s1 : 0;
  // -1 marks a record that no sample has reached, below any squared distance.
  rec->error = -1;
  rec->start_x = sx;
  rec->start_y = sy;
  rec->end_x = ex;
  rec->end_y = ey;
  rec->arc = arc;
  rec->radius = arc ? radius : 0;
  // count is the number of points the piece will get, its end included; 0 leaves even the end out.
  // Arcs turning the same way alternate 0, 1, 0, 1, so one point serves two of them. Where the
  // turn changes or a line is involved, the previous piece must keep its end point, so its count
  // is set to 1.
  if (!previous) {
    rec->count = 0;
  } else if (double(rec->radius) * previous->radius > 0) {
    rec->count = (previous->count + 1) % 2;
  } else {
    previous->count = 1;
    rec->count = arc ? 0 : 1;
  }
  float cx = 0, cy = 0;
  if (arc && TGF_Circle_Center(sx, sy, ex, ey, radius, &cx, &cy)) {
    rec->centre_x = cx;
    rec->centre_y = cy;
    float alpha = TGF_Point_Angle(cx + 1, cy, sx, sy, cx, cy);
    float beta = TGF_Point_Angle(cx + 1, cy, ex, ey, cx, cy);
    // Both angles lie between -180 and 180, so an arc passing 180 needs a full turn added to one
    // of them. Counterclockwise from 170 to -170, beta becomes 190 and the sweep is 20 degrees,
    // not 340.
    if (radius > 0 && alpha > beta) beta += 360;
    if (radius < 0 && beta > alpha) alpha += 360;
    rec->s1 = float(rec->s0 + std::fabs(beta - alpha) * std::fabs(radius) * kFlatPi / 180);
  } else {
    // Without a centre the piece is measured as a chord. Clearing arc and radius makes the later
    // steps treat it as straight, and the zero radius makes the next record restore this one's end
    // point.
    rec->arc = 0;
    rec->radius = 0;
    rec->s1 = rec->s0 + std::hypot(ex - sx, ey - sy);
  }
  if (previous) previous->next = rec;
  else if (first) *first = rec;
  return rec;
}

TGF_Length_Record* TGF_Length_Records(const TGF_Contour* c, const TGF_Line_Arc* walkStart,
                                      const TGF_Line_Arc* walkEnd, const TGF_Line_Arc* from, const TGF_Line_Arc* to) {
  TGF_Length_Record* first = nullptr;
  TGF_Length_Record* last = nullptr;
  const TGF_Line_Arc* prev = from;
  int32_t guard = 2;
  for (const TGF_Line_Arc* i = c ? TGF_Line_Arcs(c) : from; i; i = i->next) ++guard;
  // At least one piece: a walk once round a contour runs from an item back
  // to itself.
  for (bool firstStep = true; prev && (firstStep || prev != to) && guard-- > 0; firstStep = false) {
    const TGF_Line_Arc* item = c ? TGF_Cyclic_Next(c, walkStart, walkEnd, prev) : prev->next;
    if (!item) break;
    TGF_Length_Record* rec =
        TGF_Add_Length_Record(&first, last, prev->x, prev->y, item->x, item->y, item->arc, item->radius);
    if (!rec) break;
    last = rec;
    prev = item;
  }
  // The end of the run must be emitted whatever the alternation gave, because the next run starts
  // from that point.
  if (last) last->count = 1;
  return first;
}

void TGF_Emit_Line_Run(const TGF_Contour* c, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                       const TGF_Line_Arc* r, const TGF_Line_Arc* s, TGF_Point_Buffer* points) {
  // Only the first run writes the start point; for later runs, r is already the last point in the
  // buffer.
  if (points->empty()) push(points, TGF_POINT_START, r->x, r->y);
  int32_t guard = 2;
  for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next) ++guard;
  for (const TGF_Line_Arc* i = r; guard-- > 0;) {
    i = TGF_Cyclic_Next(c, walkStart, walkEnd, i);
    if (!i) break;
    push(points, TGF_POINT_CORNER, i->x, i->y);
    if (i == s) break;
  }
  // Only the joint at the end of the run is retyped. Joints between its lines stay corners, even
  // nearly straight ones.
  if (TGF_Joint_Is_Smooth(TGF_Line_Arcs(c), s)) points->back().type = TGF_POINT_TANGENT;
}

bool TGF_Emit_Arc_Run(const TGF_Contour* c, const TGF_Line_Arc* /*walkStart*/, const TGF_Line_Arc* walkEnd,
                      const TGF_Line_Arc* s, const TGF_Length_Record* records, size_t len,
                      TGF_Point_Buffer* points) {
  if (points->empty() && records) push(points, TGF_POINT_START, records->start_x, records->start_y);
  // Cuts the buffer back to its length before the run, which drops the points of the previous
  // round and its lookahead point. The start point is kept, since len is at least 1.
  points->resize(std::max<size_t>(len, 1), points->empty() ? TGF_Point{} : points->back());
  for (const TGF_Length_Record* rec = records; rec; rec = rec->next) {
    const int32_t n = rec->count;
    if (n <= 0) continue;
    for (int32_t k = 1; k < n; ++k) {
      // Cosine spacing puts the inner points closer together near the ends: n = 3 gives 0.25 and
      // 0.75 of the sweep, n = 4 about 0.15, 0.5 and 0.85. Length over radius is the sweep in
      // radians, and a negative radius makes it turn clockwise.
      const double phi =
          rec->radius == 0 ? 0 : (1 - std::cos(k * kFlatPi / n)) * (double(rec->s1) - rec->s0) * 0.5 / rec->radius;
      double x, y;
      rotate(rec->start_x, rec->start_y, rec->centre_x, rec->centre_y, phi, &x, &y);
      push(points, TGF_POINT_CURVE, x, y);
    }
    push(points, TGF_POINT_CURVE, rec->end_x, rec->end_y);
  }
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  if (!TGF_Joint_Is_Smooth(first, s)) {
    points->back().type = TGF_POINT_CORNER;
    return false;
  }
  if (s == walkEnd) return false;
  points->back().type = TGF_POINT_TANGENT;
  const TGF_Line_Arc* after = acrossJoint(first, s);
  if (!after) return false;
  // The run ended smoothly before walkEnd, so a line follows: a further arc would have joined the
  // run. Its end point lets the re-fit see the direction in which the run must leave. The caller
  // has to remove this point again.
  push(points, TGF_POINT_TANGENT, after->x, after->y);
  return true;
}

// Takes the first record that ends at or after s, or the last one if s lies beyond them all. A
// null list leaves x and y as they were.
void TGF_Length_Point(const TGF_Length_Record* records, double s, double* x, double* y) {
  const TGF_Length_Record* rec = records;
  while (rec && rec->next && !(s <= rec->s1)) rec = rec->next;
  if (!rec) return;
  if (rec->arc) {
    if (std::fabs(rec->radius) <= 1e-19) {
      *x = rec->centre_x;
      *y = rec->centre_y;
      return;
    }
    rotate(rec->start_x, rec->start_y, rec->centre_x, rec->centre_y, (s - rec->s0) / rec->radius, x, y);
    return;
  }
  const double length = double(rec->s1) - rec->s0;
  const double t = length <= 1e-19 ? 0 : (s - rec->s0) / length;
  *x = rec->start_x + t * (double(rec->end_x) - rec->start_x);
  *y = rec->start_y + t * (double(rec->end_y) - rec->start_y);
}

void TGF_Note_Error(TGF_Length_Record* records, double s, float d2) {
  for (TGF_Length_Record* rec = records; rec; rec = rec->next)
    if (s <= rec->s1 || !rec->next) {
      if (d2 > rec->error) rec->error = d2;
      return;
    }
}

void TGF_Reset_Errors(TGF_Length_Record* records) {
  for (TGF_Length_Record* rec = records; rec; rec = rec->next) rec->error = -1;
}

// Walks both lists at matching fractions of their lengths and returns the largest squared
// distance. With lengths 100 and 98 and step 10, the sample at 50 on the run is held against 49 on
// the fit. The worst distance of each piece stays in run for TGF_Refine_Counts.
float TGF_Compare_Runs(TGF_Length_Record* run, const TGF_Length_Record* fit, float step, float tol) {
  if (!run) return 0;
  const auto span = [](const TGF_Length_Record* r, double* s0) {
    *s0 = r ? r->s0 : 0;
    const TGF_Length_Record* last = r;
    while (last && last->next) last = last->next;
    return last ? double(last->s1) - r->s0 : 0.0;
  };
  double runStart = 0, fitStart = 0;
  const double l1 = span(run, &runStart), l2 = span(fit, &fitStart);
  double h = 1, ratio = 0;
  if (l1 > 0 && l2 > 0) {
    double n = std::floor(l1 / step + 0.5);
    // A run gets at least five samples: length 100 with step 30 rounds to 3 and is raised to 5, so
    // h is 20. The negated test also catches a value that is not a number.
    if (!(n >= 5)) n = 5;
    // A run millions of steps long (or a step of nearly nothing) is sampled
    // at most this often per round, so every comparison ends.
    if (n > TGF_FLATTEN_MAX_SAMPLES) n = TGF_FLATTEN_MAX_SAMPLES;
    h = l1 / n;
    ratio = l2 / l1;
  }
  TGF_Reset_Errors(run);
  float worst = 0;
  // Lengths that cannot be sampled report no error, which ends the refinement in TGF_Flatten_Run.
  if (!(h > 0) || !std::isfinite(l1)) return worst;
  // Samples move forward only: each lookup starts at the record the last
  // one found, which gives the same record as a scan from the first.
  TGF_Length_Record* runAt = run;
  const TGF_Length_Record* fitAt = fit;
  // The samples s = h, 2h, ... up to L1 + h / 2 + tol, counted so that the
  // loop ends whatever the lengths (a fit without length samples at h = 1).
  double samples = std::floor((l1 + h * 0.5 + tol) / h);
  if (!(samples <= TGF_FLATTEN_MAX_SAMPLES + 1)) {
    h = l1 / TGF_FLATTEN_MAX_SAMPLES;
    samples = TGF_FLATTEN_MAX_SAMPLES;
  }
  for (int64_t k = 1; k <= int64_t(samples); ++k) {
    const double at = std::fmin(double(k) * h, l1);
    const double sRun = runStart + at, sFit = fitStart + std::fmin(at * ratio, l2);
    while (runAt->next && !(sRun <= runAt->s1)) runAt = runAt->next;
    while (fitAt && fitAt->next && !(sFit <= fitAt->s1)) fitAt = fitAt->next;
    double px = 0, py = 0, qx = 0, qy = 0;
    TGF_Length_Point(runAt, sRun, &px, &py);
    TGF_Length_Point(fitAt, sFit, &qx, &qy);
    const float d2 = float((px - qx) * (px - qx) + (py - qy) * (py - qy));
    if (d2 > worst) worst = d2;
    TGF_Note_Error(runAt, sRun, d2);
    // Samples past L1 all sit at L1: they repeat this one.
    if (double(k) * h >= l1) break;
  }
  return worst;
}

bool TGF_Refine_Counts(TGF_Length_Record* records, float tol) {
  bool changed = false;
  for (TGF_Length_Record* rec = records; rec; rec = rec->next) {
    if (!(rec->error > tol)) continue;
    // A piece without a point first gets its own end point. The next piece is lowered here and
    // raised again in its own turn, so it gains nothing this round: counts 0, 1 with both errors
    // too large become 1, 1, not 1, 2.
    if (rec->count == 0 && rec->next && rec->next->error > tol) rec->next->count -= 1;
    rec->count += 1;
    changed = true;
  }
  return changed;
}

void TGF_Drop_Last_Record(TGF_Length_Record** records) {
  if (!records || !*records) return;
  // link points at the pointer that holds the last record, so a list of one record is handled
  // through the head itself.
  TGF_Length_Record** link = records;
  while ((*link)->next) link = &(*link)->next;
  VM_Free_Mem(sizeof(TGF_Length_Record), link, nullptr);
}

void TGF_Free_Length_Records(TGF_Length_Record** records) {
  if (!records) return;
  TGF_Length_Record* rec = *records;
  while (rec) {
    TGF_Length_Record* next = rec->next;
    VM_Free_Mem(sizeof(TGF_Length_Record), &rec, nullptr);
    rec = next;
  }
  *records = nullptr;
}

// Each round emits points from the counts in run, fits lines and arcs to them, and compares the
// fit with the run. The counts live on between rounds, and pieces that miss the tolerance get more
// points next time.
void TGF_Flatten_Run(const TGF_Contour* c, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                     const TGF_Line_Arc* r, const TGF_Line_Arc* s, float step, float tol, TGF_Point_Buffer* points) {
  const size_t len = std::max<size_t>(points->size(), 1);
  TGF_Length_Record* run = TGF_Length_Records(c, walkStart, walkEnd, r, s);
  bool lookahead = false;
  // Where floats are spaced wider than the tolerance, rounds cannot bring
  // the re-fit closer: two are enough. Only the points count: the centre of
  // a nearly straight arc lies far off, yet its points are placed as
  // finely as any others.
  float extent = 0;
  for (const TGF_Length_Record* rec = run; rec; rec = rec->next)
    for (float v : {rec->start_x, rec->start_y, rec->end_x, rec->end_y})
      extent = std::fmax(extent, std::fabs(v));
  // The constant is the relative spacing of floats. At coordinates near 100000 it gives about
  // 0.012, so a tolerance of 0.01 gets two rounds; near 1000 it gives about 0.00012 and the full
  // number is allowed.
  const int rounds = extent * 1.1920929e-7f > std::sqrt(tol) ? 2 : TGF_FLATTEN_MAX_ROUNDS;
  // Starts above tol so that the first round runs for a positive tolerance.
  float e = 2 * tol;
  for (int round = 0; e > tol && round < rounds; ++round) {
    lookahead = TGF_Emit_Arc_Run(c, walkStart, walkEnd, s, run, len, points);
    int32_t n = 0;
    TGF_Line_Arc* fitted =
        TGF_Approx_Line_Arc(nullptr, points->data(), int32_t(points->size()), int32_t(len), int32_t(points->size()), &n);
    TGF_Length_Record* fit = TGF_Length_Records(nullptr, nullptr, nullptr, fitted, nullptr);
    TGF_Free_Line_Arc_List(&fitted, nullptr);
    // The last fitted piece leads to the lookahead point and has no counterpart in run. Left in,
    // it would stretch the fit's length and shift every sample.
    if (lookahead) TGF_Drop_Last_Record(&fit);
    e = TGF_Compare_Runs(run, fit, step, tol);
    const bool changed = e > tol && TGF_Refine_Counts(run, tol);
    TGF_Free_Length_Records(&fit);
    if (!changed) break;
  }
  // The lookahead point belongs to the next run, which emits it itself.
  if (lookahead) points->pop_back();
  TGF_Free_Length_Records(&run);
}
