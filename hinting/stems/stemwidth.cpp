// Outline copy, sampled stem width and crossing count of the stem stages.
#include "hinting/stems/stemwidth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/curvepoints.h"
#include "outline/ikarray.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/splines.h"

namespace {

// Measures a stem as the mean distance between two sides of the outline and counts the outline
// crossings between them. stem_measure_stem_width fills the copy from the glyph unless its current
// flag is set. stem_sampled_width then adds up piece lengths, spreads eleven samples over both
// sides, joins each sample of the shorter side to the nearest one opposite and counts what crosses
// the joining lines. The copy is shared module state, so a rebuild overwrites what an earlier
// caller saw, and its arrays stay allocated until stem_outline_copy_release.
stem_outline_copy g_copy{};

constexpr int kSamples = 11;
// Bounds the stack arrays for piece lengths and fractions, so a longer side must be refused before
// anything is written to them.
constexpr int kMaxPieces = 100;
constexpr int kCrossings = 20;

// On failure p still points to the old block, so the copy stays consistent with its old capacity.
// Arrays that did grow are simply larger than the recorded capacity until the next attempt.
template <class T>
bool regrowCopy(T*& p, int32_t n) {
  T* q = static_cast<T*>(stem_realloc(p, sizeof(T) * size_t(n)));
  if (!q) return false;
  p = q;
  return true;
}

// Skips the unused element 0, so the view covers entries 1 to n.
IkArray<const float> view(const float* p, int32_t n) { return IkArray<const float>(p + 1, n); }

}  // namespace

stem_outline_copy& stem_outline_copy_state() { return g_copy; }

void stem_outline_copy_release() {
  stem_outline_copy& c = g_copy;
  for (float** p : {&c.x, &c.y, &c.tangent_x, &c.tangent_y, &c.corner_tangent, &c.chord_x, &c.chord_y,
                    &c.chord_length}) {
    stem_free(*p);
    *p = nullptr;
  }
  stem_free(c.types);
  stem_free(c.contour_first);
  stem_free(c.contour_last);
  // Clears the counts, the current flag and the capacities as well. A capacity left over from the
  // freed arrays would make the next build write through null pointers.
  c = stem_outline_copy{};
}

int16_t stem_outline_copy_build(const stem_glyph* g, const stem_point_work* w) {
  stem_outline_copy& c = g_copy;
  // The flag drops before anything can fail, so a build that runs out of memory is not taken for a
  // finished copy. It stays false after success too, so the next measurement rebuilds unless a
  // stage sets it.
  c.current = false;
  const int32_t n = std::max(g->point_count, 0), nc = std::max(g->contour_count, 0);
  if (n + 1 > c.point_capacity) {
    const int32_t want = n + 1;
    bool ok = regrowCopy(c.types, want);
    for (float** p : {&c.x, &c.y, &c.tangent_x, &c.tangent_y, &c.corner_tangent, &c.chord_x, &c.chord_y,
                      &c.chord_length})
      ok = ok && regrowCopy(*p, want);
    if (!ok) return STEM_NO_MEMORY;
    // Raised only once all nine arrays have grown, because the test above relies on this one
    // number for all of them.
    c.point_capacity = want;
  }
  if (nc + 1 > c.contour_capacity) {
    const int32_t want = nc + 1;
    if (!regrowCopy(c.contour_first, want) || !regrowCopy(c.contour_last, want)) return STEM_NO_MEMORY;
    c.contour_capacity = want;
  }
  const stem_points& p = g->points;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t f = p.flags[i];
    // The first matching flag wins, so a start point that is also a corner becomes 12. A point
    // with none of the four flags counts as a corner.
    c.types[i + 1] = (f & STEM_PT_START) ? 12 : (f & STEM_PT_CORNER) ? 13 : (f & STEM_PT_CURVE) ? 14
                                                : (f & STEM_PT_TANGENT) ? 15 : 13;
    c.x[i + 1] = float(p.x[i]);
    c.y[i + 1] = float(p.y[i]);
    // Points beyond the work record, or a missing record, get zero tangents and chords. Only
    // tangent_x is tested, so the other work arrays must be allocated along with it.
    const bool hasWork = w && w->tangent_x && i < w->count;
    c.tangent_x[i + 1] = hasWork ? float(w->tangent_x[i]) : 0;
    c.tangent_y[i + 1] = hasWork ? float(w->tangent_y[i]) : 0;
    c.corner_tangent[i + 1] = hasWork ? float(w->corner_tangent[i]) : 0;
    c.chord_x[i + 1] = hasWork ? float(w->chord_x[i]) : 0;
    c.chord_y[i + 1] = hasWork ? float(w->chord_y[i]) : 0;
    c.chord_length[i + 1] = hasWork ? float(w->chord_length[i]) : 0;
  }
  for (int32_t k = 0; k < nc; ++k) {
    // A contour begins one past the previous contour's last point, and the final 1 converts to
    // 1-based. With last points 4 and 9, the contours become 1 to 5 and 6 to 10.
    c.contour_first[k + 1] = (k == 0 ? 0 : g->contour_last_point[k - 1] + 1) + 1;
    c.contour_last[k + 1] = g->contour_last_point[k] + 1;
  }
  c.point_count = n;
  c.contour_count = nc;
  return STEM_OK;
}

void stem_keep_in_box(float x1, float y1, float x2, float y2, int32_t* pieces, float* xs, float* ys, int32_t* count) {
  float xmin, ymin, xmax, ymax;
  ordered_box_(x1, y1, x2, y2, xmin, ymin, xmax, ymax);
  // Compacts the three arrays in place. kept cannot overtake i, so no entry is overwritten before
  // it has been read.
  int32_t kept = 0;
  for (int32_t i = 0; i < *count; ++i) {
    if (xs[i] < xmin || xs[i] > xmax || ys[i] < ymin || ys[i] > ymax) continue;
    pieces[kept] = pieces[i];
    xs[kept] = xs[i];
    ys[kept] = ys[i];
    ++kept;
  }
  *count = kept;
}

int32_t stem_line_crossings_in_box(stem_outline_copy* c, int32_t first, int32_t last, float x1, float y1, float x2,
                                   float y2) {
  if (last <= first) return 0;
  // Room for 20 crossings first; a contour that the line crosses more often
  // is intersected again with room for two per piece.
  thread_local std::vector<int32_t> pieces;
  // The buffers keep their size between calls and only grow, so room, not the vector size, is the
  // limit handed to the intersection routine.
  thread_local std::vector<float> xs, ys;
  int room = kCrossings;
  int count = 0, status = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (pieces.size() < size_t(room) + 1) {
      pieces.resize(size_t(room) + 1);
      xs.resize(size_t(room) + 1);
      ys.resize(size_t(room) + 1);
    }
    const int32_t n = c->point_count;
    line_contour_intersections_(IkArray<int16_t>(c->types + 1, n), view(c->x, n), view(c->y, n),
                                view(c->tangent_x, n), view(c->tangent_y, n), view(c->corner_tangent, n), first, last,
                                x1, y1, x2, y2, IkArray<int32_t>(pieces.data() + 1, room),
                                IkArray<float>(xs.data() + 1, room), IkArray<float>(ys.data() + 1, room), room, count,
                                status);
    // Status 2 asks for more room. With first 1 and last 31, the second attempt offers 2 * 30 + 2
    // = 62 entries.
    if (status != 2) break;
    room = 2 * (last - first) + 2;
  }
  if (status == 1) return 0;
  // Pulling the box in by 0.1 drops crossings at the ends of the line, where it touches the two
  // sides themselves. For a vertical line at x = 100 the corners become 100.1 and 99.9, and
  // stem_keep_in_box puts them back in order, so crossings at x = 100 still count.
  const float bx1 = std::min(x1, x2) + 0.1f, by1 = std::min(y1, y2) + 0.1f;
  const float bx2 = std::max(x1, x2) - 0.1f, by2 = std::max(y1, y2) - 0.1f;
  int32_t kept = count;
  stem_keep_in_box(bx1, by1, bx2, by2, pieces.data() + 1, xs.data() + 1, ys.data() + 1, &kept);
  return kept;
}

// Walks back from k to the nearest start point and forward to the one before the next start. Types
// are compared modulo 100, so a start marked 112 is still recognised. When it returns 1, first and
// last are left unset.
int32_t stem_contour_of_point(const int16_t* types, int32_t n, int32_t k, int32_t* first, int32_t* last) {
  if (k < 1 || k > n) return 1;
  int32_t f = k;
  while (f >= 1 && types[f] % 100 != 12) --f;
  if (f < 1) return 1;
  int32_t l = k + 1;
  while (l <= n && types[l] % 100 != 12) ++l;
  *first = f;
  *last = l - 1;
  return 0;
}

// Treats the piece from k to k + 1 as two arcs that meet where the tangent is parallel to the
// chord, and adds their lengths. Where no such pair with both radii at least 1 exists, the piece
// counts as straight: arc is 0 and the length is that of the chord.
void stem_piece_arc_length(int32_t k, const stem_outline_copy* c, float* start_angle, float* turning, float* length,
                           float* radius, int32_t* arc) {
  const float t0x = c->tangent_x[k], t0y = c->tangent_y[k];
  float t1x = c->tangent_x[k + 1], t1y = c->tangent_y[k + 1];
  if (c->types[k + 1] == 13 && k - 1 >= 1) {
    // The tangent arriving at a corner.
    t1x = c->corner_tangent[k - 1];
    t1y = c->corner_tangent[k];
  }
  const float ux = c->chord_x[k], uy = c->chord_y[k], len = c->chord_length[k];
  float s1 = 0, s2 = 0, c1 = 0, c2 = 0;
  int direction = 0;
  chord_tangent_angles_(ux, uy, t0x, t0y, t1x, t1y, s1, s2, c1, c2, direction);
  if (direction != 0) {
    // Both arcs rise equally far from the chord, r1 * (1 - c1) = r2 * (1 - c2), which gives m = r1
    // / r2. Their spans along the chord add up to len = r1 * s1 + r2 * s2, which gives r2. With
    // both angles 30 degrees and len 100, m is 1, both radii are 100 and the length is about
    // 104.7. If c1 is 1, the r2 test below fails and the chord is used.
    const float m = (1 - c2) / (1 - c1);
    const float r2 = len / (m * s1 + s2);
    if (r2 >= 1) {
      const float r1 = m * r2;
      if (r1 >= 1) {
        *arc = direction;
        *start_angle = angle_wrap_(std::atan2(t0y, t0x));
        *turning = angle_diff_(angle_wrap_(std::atan2(t1y, t1x)), *start_angle);
        const float theta1 = angle_wrap_(std::atan2(s1, c1)), theta2 = angle_wrap_(std::atan2(s2, c2));
        *length = r1 * theta1 + r2 * theta2;
        *radius = std::fabs(r1) > std::fabs(r2) ? r2 : r1;
        return;
      }
    }
  }
  *arc = 0;
  *turning = 0;
  *start_angle = angle_wrap_(std::atan2(uy, ux));
  *radius = 0;
  *length = len;
}

int32_t stem_sample_sides(const stem_outline_copy* c, const int32_t ca[2], const int32_t cb[2], int32_t a1,
                          int32_t a2, int32_t b1, int32_t b2, const float* la, const float* lb, float ta, float tb,
                          float sa[11][2], float sb[11][2]) {
  if (std::abs(a2 - a1) > kMaxPieces || std::abs(b2 - b1) > kMaxPieces) return 1;
  const int32_t n = c->point_count;
  auto side = [&](const int32_t contour[2], int32_t s1, int32_t s2, const float* lengths, float total,
                  float out[11][2]) {
    const int32_t pieces = std::abs(s2 - s1), lo = std::min(s1, s2);
    out[0][0] = c->x[s1], out[0][1] = c->y[s1];
    out[10][0] = c->x[s2], out[10][1] = c->y[s2];
    // fractions[k] is the share of the side's length reached at the end of piece k, counted from
    // the lower point index.
    float fractions[kMaxPieces + 1];
    float sum = 0;
    for (int32_t k = 1; k <= pieces; ++k) {
      sum += lengths[k - 1];
      fractions[k] = total > 0 ? sum / total : 1;
    }
    float t = 0;
    for (int s = 1; s <= 9; ++s) {
      t += 1.0f / (9 + 1);
      int32_t k = 1;
      while (k < pieces && fractions[k] < t) ++k;
      // Turns the share t of the whole side into a share of piece k. With lengths 30 and 70, t =
      // 0.5 falls in piece 2 and f = 1 - (100 / 70) * (1 - 0.5), about 0.286, which is 20 of its
      // 70 units.
      float f = pieces > 0 && lengths[k - 1] > 0 ? 1 - (total / lengths[k - 1]) * (fractions[k] - t) : 0;
      float px = c->x[lo], py = c->y[lo], oty = 0, otx = 0;
      if (pieces > 0) {
        ik_point_at_(lo + k - 1, contour[0], contour[1], f, IkArray<const int16_t>(c->types + 1, n), view(c->x, n),
                     view(c->y, n), view(c->tangent_x, n), view(c->tangent_y, n), view(c->corner_tangent, n),
                     view(c->chord_x, n), view(c->chord_y, n), view(c->chord_length, n), px, py, oty, otx);
      }
      // Sampling runs by rising point index, so a side given backwards stores its samples
      // mirrored: sample 3 goes to slot 7. Slot 0 thus stays at s1 and slot 10 at s2.
      const int at = s2 >= s1 ? s : 10 - s;
      out[at][0] = px;
      out[at][1] = py;
    }
  };
  side(ca, a1, a2, la, ta, sa);
  side(cb, b1, b2, lb, tb, sb);
  return 0;
}

// Adds to *crossings without clearing it, so the caller must start it at zero.
void stem_sampled_width(stem_outline_copy* c, int32_t a1, int32_t a2, int32_t b1, int32_t b2, int32_t* crossings,
                        int32_t* width, int32_t* status) {
  *status = 0;
  if (std::abs(a2 - a1) > kMaxPieces || std::abs(b2 - b1) > kMaxPieces) {
    *status = 1;
    return;
  }
  float la[kMaxPieces] = {}, lb[kMaxPieces] = {};
  float ta = 0, tb = 0;
  auto lengths = [&](int32_t s1, int32_t s2, float* out, float& total) {
    int32_t i = 0;
    // Lengths are stored by rising point index whichever way the side runs, which is the order
    // stem_sample_sides reads them in.
    for (int32_t k = std::min(s1, s2); k < std::max(s1, s2); ++k) {
      float start, turn, length, radius;
      int32_t arc;
      stem_piece_arc_length(k, c, &start, &turn, &length, &radius, &arc);
      out[i++] = length;
      total += length;
    }
  };
  lengths(a1, a2, la, ta);
  lengths(b1, b2, lb, tb);
  int32_t ca[2], cb[2];
  if (stem_contour_of_point(c->types, c->point_count, a1, &ca[0], &ca[1]) ||
      stem_contour_of_point(c->types, c->point_count, b1, &cb[0], &cb[1])) {
    *status = 1;
    return;
  }
  float sa[11][2], sb[11][2];
  if (stem_sample_sides(c, ca, cb, a1, a2, b1, b2, la, lb, ta, tb, sa, sb)) {
    *status = 1;
    return;
  }
  // The distances start from the shorter side, or from side a when both are equal. Starting from
  // the longer one would let its overhanging ends add slanting distances to the mean.
  const bool overB = ta > tb;
  float sum = 0;
  for (int j = 0; j < kSamples; ++j) {
    const float* p = overB ? sb[j] : sa[j];
    const float(*candidates)[2] = overB ? sa : sb;
    float best = 999999.0f;
    int q = 0;
    for (int k = 0; k < kSamples; ++k) {
      const float dx = candidates[k][0] - p[0], dy = candidates[k][1] - p[1];
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < best) best = d, q = k;
    }
    sum += best;
    // All contours are tested, not just those of the two sides, so a counter or a separate shape
    // lying in between is noticed.
    for (int32_t k = 1; k <= c->contour_count; ++k)
      *crossings += stem_line_crossings_in_box(c, c->contour_first[k], c->contour_last[k], p[0], p[1],
                                               candidates[q][0], candidates[q][1]);
  }
  *width = ik_round_to<int32_t>(sum / kSamples);
}

int16_t stem_measure_stem_width(const stem_glyph* g, const stem_point_work* w, int32_t a1, int32_t a2, int32_t b1,
                                int32_t b2, int32_t* width, int32_t* crossings) {
  *crossings = 0;
  stem_outline_copy& c = g_copy;
  if (!c.current)
    if (const int16_t s = stem_outline_copy_build(g, w)) return s;
  // Records the sides in the copy's own 1-based numbering, as they are passed to the sampling
  // below.
  c.side[0] = a1 + 1, c.side[1] = a2 + 1, c.side[2] = b1 + 1, c.side[3] = b2 + 1;
  int32_t status = 0, measured = 0, crossed = 0;
  stem_sampled_width(&c, a1 + 1, a2 + 1, b1 + 1, b2 + 1, &crossed, &measured, &status);
  // A side the sampling refuses gives no width: the pair cannot be a stem.
  if (status) return STEM_NOT_FOUND;
  *width = measured;
  *crossings = crossed;
  return STEM_OK;
}
