// Serif detection, contour start points and slanted corner marks.
#include "hinting/stems/stemserifs.h"

#include <algorithm>
#include <cmath>

#include "hinting/stems/stemgeometry.h"

namespace {

// A point with either bit stops the walk, so an outline already marked as a serif is not taken a
// second time from another starting segment.
constexpr uint32_t kBlocked = STEM_PT_IN_SERIF | STEM_PT_SIDE_B;

// The contour's cycle: points first + 1 .. last; first names last.
struct Cycle {
  int32_t first, last;
  // Counts distinct points: index first repeats last, so a contour stored at 10 .. 20 has ten
  // points, not eleven.
  int32_t n() const { return last - first; }
  int32_t norm(int32_t i) const { return i <= first ? last : i; }
  // Expects d to be 1 or -1. With first 10 and last 20, stepping 20 by 1 gives 11 and stepping 11
  // by -1 gives 20, so the duplicate at 10 is never returned.
  int32_t step(int32_t i, int d) const {
    i = norm(i) + d;
    if (i > last) return first + 1;
    if (i <= first) return last;
    return i;
  }
};

}  // namespace

// Zones share the link field with point indices by counting down from 65535: zone 2 is stored as
// 65533. stem_rotate_contour leaves such a value alone as long as it lies above the contour's last
// index.
void stem_zone_link_value(int32_t* link, const stem_params*, int16_t zone) { *link = 65535 - zone; }

// Marks the serif from its tip r to its root q, where d must be the direction in which the walk
// ran from tip to root. The root's link names the tip; stem_serif_at_segment later gives the tip's
// own link to the zone.
void stem_mark_serif(int32_t r, int32_t q, stem_points* p, const int32_t range[2], stem_group_counts* counts, int d) {
  const Cycle cy{range[0], range[1]};
  p->flags[r] |= STEM_PT_SERIF_TIP;
  p->flags[q] |= STEM_PT_SERIF_ROOT;
  p->link[q] = r;
  ++counts->serifs;
  ++counts->serifs_total;
  p->flags[r] |= p->y[q] < p->y[r] ? STEM_PT_Y_SIDE_B : STEM_PT_Y_SIDE_A;
  int32_t v = r;
  // The root itself does not get STEM_PT_IN_SERIF because the loop stops before it, so later
  // stages that must avoid it have to test STEM_PT_SERIF_ROOT as well. The guard ends the loop
  // after one full turn.
  for (int32_t guard = 0; v != cy.norm(q) && guard < cy.n(); ++guard) {
    uint32_t& f = p->flags[v];
    f |= STEM_PT_IN_SERIF;
    // An extremum inside a serif must not act as a stem edge, so its extremum and side marks go
    // together. Points without an extremum mark keep their side marks.
    if (f & (STEM_PT_Y_EXTREMUM_A | STEM_PT_Y_EXTREMUM_B | STEM_PT_X_EXTREMUM_A | STEM_PT_X_EXTREMUM_B))
      f &= ~uint32_t(STEM_PT_Y_EXTREMUM_A | STEM_PT_Y_EXTREMUM_B | STEM_PT_X_EXTREMUM_A | STEM_PT_X_EXTREMUM_B |
                     STEM_PT_X_SIDE_A | STEM_PT_X_SIDE_B | STEM_PT_Y_SIDE_A | STEM_PT_Y_SIDE_B);
    v = cy.step(v, d);
  }
  // The loop writes only to first + 1 .. last; the entry at first is left to this call.
  stem_sync_contour_start(range, p);
}

namespace {

// The walk along a contour from a point near a zone that finds a serif:
// its top edge, the stem side it grows from, the side it lies on, its top
// segment, its tip, and its shape and size. Each phase reads what the
// earlier ones found and fails (false) when the outline is no serif.
class SerifWalk {
 public:
  // sigma is 1 for a bottom zone and -1 for a top zone, which lets one set of tests serve both. d
  // is the walking direction, 1 or -1.
  SerifWalk(stem_points* p, const int32_t range[2], int16_t zone, const stem_params* params, int d, int sigma)
      : p_(p), cy_{range[0], range[1]}, n_(cy_.n()), X(p->x), Y(p->y), Z(params->zones.entries[zone].value),
        T(params->zone_tolerance), H(params->serif_reach), d_(d), sigma_(sigma) {}

  bool topEdge(int32_t j);
  bool stemSide();
  bool serifSide();
  bool topSegment();
  bool tip();
  bool shape() const;
  void size(double* length, double* height) const;
  // Checks that the serif lies where this walking direction can meet it. At a bottom zone with
  // contourSense -1, a left serif is accepted only for d = 1 and a right one only for d = -1; a
  // top zone swaps the two.
  bool sideAgrees(int contourSense) const {
    if (left_) return X[tip_] < X[q_] && d_ * contourSense * sigma_ < 0;
    return X[tip_] > X[q_] && d_ * contourSense * sigma_ > 0;
  }
  int32_t root() const { return q_; }
  int32_t tipPoint() const { return tip_; }

 private:
  bool blocked(int32_t i) const { return (p_->flags[i] & kBlocked) != 0; }
  bool isCurve(int32_t i) const { return (p_->flags[i] & STEM_PT_CURVE) != 0; }
  // Distance from the zone towards the glyph's inside, whichever zone it is: y 300 at a bottom
  // zone of 0 and y 9700 at a top zone of 10000 both give 300.
  double above(double y) const { return sigma_ * (y - Z); }

  stem_points* p_;
  // Must stay declared before n_, which is initialised from it.
  const Cycle cy_;
  const int32_t n_;
  const double* X;
  const double* Y;
  const double Z, T, H;
  const int d_, sigma_;
  // The walk's position and steps taken.
  int32_t i_ = 0, counter_ = 0;
  // Found on the way: the stem side's segment q-m and the point before q,
  // the curve points passed on the stem side, the steps to the stem side.
  int32_t q_ = 0, m_ = 0, before_ = 0, curvesPassed_ = 0, stemSteps_ = 0;
  bool left_ = false;
  // Signed, so tip() takes its absolute value.
  double tipDistance_ = 0;  // of the top segment's start from the stem side
  int32_t topEnd_ = 0, tip_ = 0;
};

// A near-flat segment running back in x from j's neighbour, staying close
// to the zone.
bool SerifWalk::topEdge(int32_t j) {
  j = cy_.norm(j);
  const int32_t o = cy_.step(j, -d_);
  const double dx0 = X[o] - X[j];
  // Mean height of the starting segment; the edge found must not end on the outer side of it.
  const double ymid = stem_pass_through((Y[o] + Y[j]) / 2);
  int32_t i = j, next = j;
  counter_ = 1;
  for (;;) {
    if (counter_ > n_ || blocked(i)) return false;
    next = cy_.step(i, d_);
    double len, ux, uy;
    stem_unit_direction(X[next], Y[next], X[i], Y[i], &len, &ux, &uy);
    const double w = len * ux;
    // Exactly vertical segments are passed over without a height check, so a square serif end does
    // not stop the walk.
    if (w != 0) {
      // The edge may reach H into the glyph but only a fifth of that beyond the zone. With an em
      // of 15000 these limits are 1700 and 340.
      if (above(Y[next]) > H || -above(Y[next]) > H / 5) return false;
      // A slope up to 0.7 is about 35 degrees. The negative product means that this segment runs
      // against the starting one in x, so the walk has gone round the serif's end.
      if (std::fabs(uy) <= 0.7 * std::fabs(ux) && dx0 * w < 0) break;
    }
    i = next;
    ++counter_;
  }
  // Keeps the start of the edge, not its end, so that stemSide() steps onto the end first and can
  // take it as the root.
  i_ = i;
  return sigma_ * Y[next] >= sigma_ * ymid;
}

// The stem side: the first straight segment within a degree of vertical.
bool SerifWalk::stemSide() {
  int32_t i = i_;
  q_ = m_ = before_ = i;
  curvesPassed_ = 0;
  const int32_t c0 = counter_ + 1;
  for (;;) {
    before_ = i;
    i = cy_.step(i, d_);
    if (++counter_ > n_ || blocked(i)) return false;
    // The bounds are wider than in topEdge() because a bracket curve may climb further before it
    // meets the stem: 1.2 * H is 2040 at an em of 15000.
    if (above(Y[i]) > 1.2 * H || -above(Y[i]) > T) return false;
    if (isCurve(i)) {
      ++curvesPassed_;
      continue;
    }
    // q_ and m_ are provisional until the segment passes the steepness test; both ends must be
    // off-curve.
    q_ = i;
    m_ = cy_.step(q_, d_);
    if (blocked(m_)) return false;
    if (isCurve(m_)) continue;
    double len, ux, uy;
    stem_unit_direction(X[q_], Y[q_], X[m_], Y[m_], &len, &ux, &uy);
    // The tangent of 89 degrees is about 57.29, hence the factor.
    if (std::fabs(uy) > 57.2 * std::fabs(ux)) break;
  }
  // Zero when the first point reached is already the root. topSegment() uses this number to decide
  // when its height limits start to apply.
  stemSteps_ = counter_ - c0;
  // The stem side has to lead away from the zone, or at least not back towards it.
  return sigma_ * Y[q_] <= sigma_ * Y[m_];
}

// Which side of the stem side the serif lies on, from the point a curve's
// length (or one step) before it.
bool SerifWalk::serifSide() {
  // Stepping back over the curve points gets clear of a bracket, whose last points may lie too
  // near the stem line to show a side.
  const int32_t b = isCurve(before_) ? curvesPassed_ : 1;
  i_ = q_;
  // The count starts afresh here and from now on measures steps back from the root, continuing
  // through topSegment().
  counter_ = 1;
  for (int32_t t = 0; t < b; ++t) {
    i_ = cy_.step(i_, -d_);
    if (++counter_ > n_) return false;
  }
  double delta, lux, luy;
  stem_line_distance(X[i_], Y[i_], X[q_], Y[q_], X[m_], Y[m_], &delta, &lux, &luy);
  // A point exactly on the stem line belongs to neither side, so no serif can be told.
  if (delta == 0 || delta * luy == 0) return false;
  left_ = delta * luy > 0;
  return true;
}

// The serif's top segment, walking back until a segment runs level away
// from the stem side.
bool SerifWalk::topSegment() {
  int32_t i = cy_.step(i_, -d_);
  ++counter_;
  for (;;) {
    if (counter_ > n_) return false;
    topEnd_ = cy_.step(i, d_);
    double ux, uy, len, lux, luy;
    stem_line_distance(X[i], Y[i], X[q_], Y[q_], X[m_], Y[m_], &tipDistance_, &lux, &luy);
    stem_unit_direction(X[topEnd_], Y[topEnd_], X[i], Y[i], &len, &ux, &uy);
    // A cosine of 0.89 allows up to about 27 degrees off level. The sign depends on the side, so a
    // level segment running the other way is passed over.
    if ((left_ && ux >= 0.89 && ux <= 1) || (!left_ && ux >= -1 && ux <= -0.89)) break;
    // The height limits wait until the walk has gone back as many steps as stemSide() needed,
    // since the points before that belong to the top edge and bracket already checked.
    if (counter_ >= stemSteps_ && (above(Y[i]) > H || -above(Y[i]) > T)) return false;
    i = cy_.step(i, -d_);
    ++counter_;
  }
  return true;
}

// The tip: the first corner (else tangent) point near the zone after the
// top segment's end; the segment's end must be a corner.
bool SerifWalk::tip() {
  const int32_t r = topEnd_;
  auto search = [&](uint32_t mask, int32_t* found) {
    int32_t v = r;
    for (int32_t steps = 1; steps <= n_; ++steps) {
      // Stopping at the point before the root keeps the tip from being placed on the stem itself.
      if (v == before_) return false;
      if ((p_->flags[v] & mask) && std::fabs(Y[v] - Z) < H / 5) {
        *found = v;
        return true;
      }
      v = cy_.step(v, d_);
    }
    return false;
  };
  int32_t tipAt = r;
  // Corners are searched over the whole stretch before tangents, so a farther corner wins over a
  // nearer tangent point. With neither, the segment's end serves as the tip.
  if (!search(STEM_PT_CORNER, &tipAt) && !search(STEM_PT_TANGENT, &tipAt)) tipAt = r;
  // A segment that starts within 10 units of the stem line moves the tip one point further on.
  if (std::fabs(tipDistance_) <= 10) tipAt = cy_.step(tipAt, d_);
  tip_ = tipAt;
  return (p_->flags[r] & STEM_PT_CORNER) != 0;
}

// The outline from the tip back to the stem side's x must not climb on a
// curve.
bool SerifWalk::shape() const {
  int32_t v = tip_;
  // Walks back from the tip until x is level with the root or past it; an outline that never gets
  // there is rejected after one turn.
  for (int32_t steps = 0; !(left_ ? X[v] >= X[q_] : X[v] <= X[q_]); ++steps) {
    if (steps >= n_) return false;
    v = cy_.step(v, -d_);
  }
  double len, ux, uy;
  stem_unit_direction(X[tip_], Y[tip_], X[v], Y[v], &len, &ux, &uy);
  // A slope of 0.14 is about 8 degrees. A steeper run is still accepted when it ends on a point
  // that is not a curve point.
  return !(std::fabs(uy) >= 0.14 * std::fabs(ux) && isCurve(v));
}

// The serif's length along x from the tip to the root, and the height of
// the tip's end; length -1 when the walk does not reach the root.
void SerifWalk::size(double* length, double* height) const {
  double lo = X[tip_], hi = X[tip_];
  *length = -1;
  // Takes the x extent over the whole stretch rather than the difference of its ends, so a bulge
  // beyond the tip counts in the length.
  for (int32_t w = tip_, steps = 0; w != q_; ++steps) {
    if (steps >= n_) return;
    w = cy_.step(w, d_);
    lo = std::min(lo, X[w]);
    hi = std::max(hi, X[w]);
  }
  *length = hi - lo;
  *height = std::fabs(Y[tip_] - Y[cy_.step(tip_, d_)]);
}

}  // namespace

// Nothing is marked and no output is written until every test has passed, so after a return of 0
// the caller must not read length, root, tip or height.
int stem_find_serif(stem_points* p, const int32_t range[2], int32_t j, int16_t zone, const stem_params* params, int d,
                    double* length, int32_t* root, int32_t* tip, stem_group_counts* counts, double* height,
                    int16_t contour_flags, int sigma) {
  if (range[1] - range[0] < 2 || zone < 0 || zone >= params->zones.count) return 0;
  SerifWalk walk(p, range, zone, params, d, sigma);
  // The order is fixed: each phase reads members set by the ones before it, and the first failure
  // ends the chain.
  if (!walk.topEdge(j) || !walk.stemSide() || !walk.serifSide() || !walk.topSegment() || !walk.tip() ||
      !walk.shape())
    return 0;
  double L = 0, h = 0;
  walk.size(&L, &h);
  if (L < 0) return 0;
  // serif_band holds a middle length and the deviation allowed either way, limits included: {800,
  // 200} would accept 600 to 1000.
  if (std::fabs(L - params->serif_band[0]) > params->serif_band[1]) return 0;
  if (!walk.sideAgrees((contour_flags & 0x8) ? 1 : -1)) return 0;
  stem_mark_serif(walk.tipPoint(), walk.root(), p, range, counts, d);
  *length = L;
  *root = walk.root();
  *tip = walk.tipPoint();
  *height = h;
  return 1;
}

// Tries both ends of the segment from *j to *j + 1, walking away from it each time, so a single
// flat foot can yield a serif on either side. The segment needs just one end within the tolerance
// of the zone.
int16_t stem_serif_at_segment(stem_glyph* g, const stem_params* params, stem_group_counts* counts, int32_t* j,
                              int16_t zone, int32_t first, int32_t last, int sigma, int32_t contour) {
  stem_points* p = &g->points;
  const int32_t start = *j;
  const double Z = params->zones.entries[zone].value, T = params->zone_tolerance;
  if (!(std::fabs(p->y[start] - Z) < T || std::fabs(p->y[start + 1] - Z) < T)) return STEM_OK;
  const int32_t range[2] = {first, last};
  for (const int d : {-1, 1}) {
    double length, height;
    int32_t root, tip;
    if (stem_find_serif(p, range, d < 0 ? start : start + 1, zone, params, d, &length, &root, &tip, counts, &height,
                        g->contour_flags[contour], sigma)) {
      // The root already links to the tip, so linking the tip to the zone completes a chain from
      // root to zone.
      p->flags[tip] |= STEM_PT_ZONE;
      stem_zone_link_value(&p->link[tip], params, zone);
      stem_sync_contour_start(range, p);
    }
  }
  *j = start;
  return STEM_OK;
}

int16_t stem_serif_stage(stem_glyph* g, const stem_params* params, stem_group_counts* counts) {
  counts->serifs = counts->serifs_total = 0;
  const stem_points& p = g->points;
  const double T = params->zone_tolerance;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    const int32_t first = r[0], last = r[1];
    if (last - first < 1) continue;
    double ymin, ymax;
    stem_min_max(p.y + first, last - first + 1, &ymin, &ymax);
    for (int32_t j = first; j < last; ++j) {
      // Flat here means a rise of at most half the run: 200 units over 400 pass, 201 do not.
      if (std::fabs(p.y[j] - p.y[j + 1]) > stem_pass_through(std::fabs(p.x[j] - p.x[j + 1]) / 2)) continue;
      const int16_t zb = stem_find_zone(p.y[j], &params->zones, T, STEM_ZONE_BOTTOM);
      const int16_t zt = stem_find_zone(p.y[j], &params->zones, T, STEM_ZONE_TOP);
      // A zone counts only if the contour does not pass beyond it by more than the tolerance, so
      // edges in mid-contour that happen to lie at a zone's height are not tried.
      if (zb >= 0 && ymin >= params->zones.entries[zb].value - T)
        stem_serif_at_segment(g, params, counts, &j, zb, first, last, 1, c);
      if (zt >= 0 && ymax <= params->zones.entries[zt].value + T)
        stem_serif_at_segment(g, params, counts, &j, zt, first, last, -1, c);
    }
  }
  return STEM_OK;
}

// ---- Contour start points ----

int stem_find_flagged_point(const stem_points* p, int32_t from, int32_t to, int32_t* index, uint32_t mask) {
  // An empty range leaves *index untouched; a search without a hit sets it to the range's last
  // point.
  if (from > to) return 0;
  for (int32_t i = from; i <= to; ++i)
    if (p->flags[i] & mask) {
      *index = i;
      return 1;
    }
  *index = to;
  return 0;
}

void stem_copy_point(int32_t destination, int32_t source, stem_points* p) {
  p->x[destination] = p->x[source];
  p->y[destination] = p->y[source];
  p->flags[destination] = p->flags[source];
  p->link[destination] = p->link[source];
}

// Brings point k to position start and keeps the cyclic order. The four arrays must turn together,
// and a k outside start + 1 .. end changes nothing.
void stem_rotate_points(int32_t start, int32_t end, int32_t k, stem_points* p) {
  if (!(start < k && k <= end)) return;
  std::rotate(p->x + start, p->x + k, p->x + end + 1);
  std::rotate(p->y + start, p->y + k, p->y + end + 1);
  std::rotate(p->flags + start, p->flags + k, p->flags + end + 1);
  std::rotate(p->link + start, p->link + k, p->link + end + 1);
}

// Makes point k the contour's start. With first 10, last 20 and k 13, point 13 moves to 10 and is
// repeated at 20, while the old start lands at 17.
void stem_rotate_contour(stem_points* p, int32_t first, int32_t last, int32_t k) {
  // Goes through the whole glyph because points of other contours may link into this one. In the
  // same example a link to 15 becomes 12, and one to 11 becomes 8 and wraps to 18.
  for (int32_t i = 0; i < p->count; ++i) {
    int32_t& l = p->link[i];
    if (l < first || l > last) continue;
    l -= k - first;
    if (l <= first) l += last - first;
  }
  // The old start is about to become an ordinary inner point, so it must first take over the real
  // type that only its duplicate at last carries.
  p->flags[first] = p->flags[last];
  p->link[first] = p->link[last];
  stem_rotate_points(first, last - 1, k, p);
  stem_copy_point(last, first, p);
  // Done after the copy, so that last keeps the point's real type and only first is turned into a
  // start mark.
  p->flags[first] = (p->flags[first] & ~uint32_t(STEM_PT_TYPE_BITS)) | STEM_PT_START;
}

// Reads the serif marks, so stem_serif_stage has to run first if corners in serifs are to be
// passed over.
void stem_choose_contour_starts(stem_points* p, int32_t contour_count, const int32_t* last_points) {
  auto has = [&](int32_t i, uint32_t bits) { return (p->flags[i] & bits) != 0; };
  // Each preference tests the present start first, read at last because first carries only the
  // start type, and leaves the contour alone if it fits.
  for (int32_t c = 0; c < contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(last_points, c, r);
    const int32_t first = r[0], last = r[1];
    if (last - first < 2) continue;
    // 1, 2: a corner outside a serif.
    if (has(last, STEM_PT_CORNER) && !has(last, STEM_PT_IN_SERIF) && !has(first + 1, STEM_PT_IN_SERIF)) continue;
    bool done = false;
    for (int32_t k = first + 1; k <= last - 1 && !done; ++k)
      if (has(k, STEM_PT_CORNER) && !has(k, STEM_PT_IN_SERIF) && !has(k + 1, STEM_PT_IN_SERIF)) {
        stem_rotate_contour(p, first, last, k);
        // Ends the scan, since the indices no longer name the same points after the rotation.
        done = true;
      }
    if (done) continue;
    // 3, 4: a tangent point leading into a straight piece.
    auto leads = [&](int32_t i) {
      return has(i, STEM_PT_TANGENT | STEM_PT_CORNER) && !has(i, STEM_PT_IN_SERIF);
    };
    if (leads(first + 1) && has(last, STEM_PT_TANGENT)) continue;
    for (int32_t k = first + 1; k <= last - 1 && !done; ++k)
      if (has(k, STEM_PT_TANGENT) && leads(k + 1)) {
        stem_rotate_contour(p, first, last, k);
        done = true;
      }
    if (done) continue;
    // 5, 6: the top extremum.
    if (has(first, STEM_PT_Y_EXTREMUM_B) || has(last, STEM_PT_Y_EXTREMUM_B)) continue;
    int32_t k;
    if (stem_find_flagged_point(p, first + 1, last, &k, STEM_PT_Y_EXTREMUM_B) && k < last)
      stem_rotate_contour(p, first, last, k);
  }
}

// ---- Slanted corners ----

void stem_mark_corner(int32_t a, int32_t b, int32_t c, stem_glyph* g, const stem_params* params, int32_t contour,
                      uint32_t kind) {
  stem_points& p = g->points;
  const int16_t cf = g->contour_flags[contour];
  // Changing either the 0x1/0x2 choice or the 0x4/0x8 choice reverses the answer. With flags 0x6,
  // values 500 at a and 200 at c give true; with 0xA they give false. Equal values give false.
  auto rule = [&](const double* v) {
    return ((cf & 0x2) && (cf & 0x4) && v[a] > v[c]) || ((cf & 0x2) && (cf & 0x8) && v[c] > v[a]) ||
           ((cf & 0x1) && (cf & 0x4) && v[c] > v[a]) || ((cf & 0x1) && (cf & 0x8) && v[a] > v[c]);
  };
  if (kind == STEM_PT_MARK_4000) {
    p.flags[b] |= STEM_PT_MARK_4000;
    p.flags[b] |= rule(p.y) ? STEM_PT_X_SIDE_A : STEM_PT_X_SIDE_B;
    return;
  }
  p.flags[b] |= STEM_PT_MARK_8000;
  p.flags[b] |= rule(p.x) ? STEM_PT_Y_SIDE_A : STEM_PT_Y_SIDE_B;
  const int16_t z = stem_find_zone(p.y[b], &params->zones, 300, STEM_ZONE_TOP | STEM_ZONE_BOTTOM);
  if (z >= 0) {
    p.flags[b] |= STEM_PT_ZONE;
    // The link now holds a zone and no longer a point, so the linked mark has to go.
    p.flags[b] &= ~uint32_t(STEM_PT_LINKED);
    p.link[b] = 65535 - z;
  }
}

// Sorts the corner by which coordinate turns back at b. For (0,0), (300,400), (600,0) y turns
// while x runs on, giving the 0x8000 kind; if x turns while y runs on, it is the 0x4000 kind.
// Corners where both turn are not marked.
int stem_classify_corner(stem_glyph* g, int32_t a, int32_t b, int32_t c, int32_t contour, int32_t counters[2],
                         const stem_params* params) {
  const stem_points& p = g->points;
  if (p.flags[b] & (STEM_PT_VERTICAL | STEM_PT_HORIZONTAL)) return 0;
  double l, u1x, u1y, u2x, u2y;
  stem_unit_direction(p.x[a], p.y[a], p.x[b], p.y[b], &l, &u1x, &u1y);
  stem_unit_direction(p.x[b], p.y[b], p.x[c], p.y[c], &l, &u2x, &u2y);
  const double c1 = params->cos_1_degree, c89 = params->cos_89_degrees;
  // The two cosines bound the sine of the slope, so segments within a degree of level or vertical
  // match no case.
  auto rises = [&](double uy) { return c89 <= uy && uy <= c1; };
  auto falls = [&](double uy) { return -c1 <= uy && uy <= -c89; };
  int cls = 0;
  if (u1x >= 0 && rises(u1y) && falls(u2y) && u2x >= 0) cls = 4;
  else if (u1x >= 0 && rises(u1y) && rises(u2y) && u2x <= 0) cls = 2;
  else if (u1x >= 0 && falls(u1y) && rises(u2y) && u2x >= 0) cls = 3;
  else if (u1x >= 0 && falls(u1y) && falls(u2y) && u2x <= 0) cls = 2;
  else if (u1x < 0 && falls(u1y) && falls(u2y) && u2x >= 0) cls = 1;
  else if (u1x < 0 && falls(u1y) && rises(u2y) && u2x <= 0) cls = 3;
  else if (u1x < 0 && rises(u1y) && falls(u2y) && u2x <= 0) cls = 4;
  else if (u1x < 0 && rises(u1y) && rises(u2y) && u2x >= 0) cls = 1;
  if (!cls) return 0;
  if (cls <= 2) {
    stem_mark_corner(a, b, c, g, params, contour, STEM_PT_MARK_4000);
    ++counters[0];
  } else {
    stem_mark_corner(a, b, c, g, params, contour, STEM_PT_MARK_8000);
    ++counters[1];
  }
  return 1;
}

int32_t stem_mark_slanted_corners(stem_glyph* g, const stem_params* params, int32_t counters[2]) {
  const stem_points& p = g->points;
  // Tests the root separately because stem_mark_serif does not give it the in-serif mark.
  auto tried = [&](int32_t i) {
    return (p.flags[i] & STEM_PT_CORNER) && !(p.flags[i] & (STEM_PT_IN_SERIF | STEM_PT_SERIF_ROOT));
  };
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    const int32_t first = r[0], last = r[1];
    if (last - first < 2) continue;
    // The closing point needs its own call, as its next neighbour is first + 1; first merely
    // repeats it.
    if (tried(last) && stem_classify_corner(g, last - 1, last, first + 1, c, counters, params))
      stem_sync_contour_start(r, &g->points);
    for (int32_t j = first + 1; j <= last - 1; ++j)
      if (tried(j)) stem_classify_corner(g, j - 1, j, j + 1, c, counters, params);
  }
  return g->contour_count;
}
