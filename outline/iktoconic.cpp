// IK outlines to conic form.
#include "outline/iktoconic.h"

#include <algorithm>
#include <cmath>

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/curvefit.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

// Turns closed or open point outlines into lines and conics, and separately merges points lying
// too close together. The conversion walks the contour directory, orients contours when asked, and
// hands each one to a walker that copies corners and cuts curve runs into pieces. A piece is
// sampled along its biarcs into one shared set of buffers, then fitted with as few conics as the
// tolerance allows. Spline tangents in the work arrays must be computed for a run before its turns
// are measured or sampled. The input labels and points are working data and can change during
// conversion.
constexpr int kConicSamples = 512;

// Sample buffers of one piece.
struct ConicSamples {
  float x[kConicSamples], y[kConicSamples], tx[kConicSamples], ty[kConicSamples], l[kConicSamples];
};
// Each piece overwrites the samples of the one before, so a piece has to be fitted before the next
// is sampled.
ConicSamples conicSamples;

// Word w in contour k's group of six directory words: word 2 is 5 for contour 1 and 11 for contour
// 2.
inline int64_t conicDirWord(int64_t k, int w) { return 6 * k - 3 + w; }

// The first i from `from` on (below n) whose points i and i + 1 lie no
// further apart than tol (tol2 its square; a distance that is not a number
// counts as near), as merge_near_points_ measures them, or n. Element p - 1
// of x and y is point p.
int nextNearPair(const float* x, const float* y, int from, int n, float tol2) {
  int i = from;
  for (; i < n; ++i) {
    const float ddx = x[i] - x[i - 1], ddy = y[i] - y[i - 1];
    // Written as a negated "greater than" so that a NaN distance stops the scan and the caller's
    // full test decides.
    if (!(ddx * ddx + ddy * ddy > tol2)) break;
  }
  return i;
}

}  // namespace

// Compares each point i with its successor j and folds j into i when they are near and their
// labels permit it. After a fold in mid-contour i stays put, so the merged point is tested against
// its new neighbour: CONTROL points at 0, 0.8 and 1.2 with tol 1 become 0.4 and then 0.8. The
// result is always 0; the new count comes back in n.
int merge_near_points_(int& n, IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y, const float& tol) {
  const float tol2 = tol * tol;
  // Points 1..n inside the views (n only falls): the pairs further apart
  // than tol, most of them, are passed over on plain pointers.
  const bool inViews = n <= x.size() && n <= y.size();
  int i = 1;
  while (i < n) {
    if (inViews && (i = nextNearPair(x.data(), y.data(), i, n, tol2)) >= n) break;
    const int j = i + 1;
    const float ddx = x[j] - x[i], ddy = y[j] - y[i];
    const float d2 = ddx * ddx + ddy * ddy;
    if (d2 > tol2) {
      ++i;
      continue;
    }
    // Equal labels strictly nearer than tol merge at once. Other pairs, including those exactly at
    // tol, are kept when their label sum is small or j starts a contour, since folding that start
    // away would join two contours.
    if (!(lab[i] == lab[j] && d2 < tol2)) {
      if (lab[i] + lab[j] <= KXB_START + KXB_ANCHOR || lab[j] == KXB_START) {
        ++i;
        continue;
      }
      if (lab[j] == KXB_ANCHOR) lab[i] = KXB_ANCHOR;
    }
    // Taken after the ANCHOR label may have moved to i, so the label rules below see the updated
    // value.
    const int sum = lab[i] + lab[j];
    const bool wasStart = lab[i] == KXB_START;
    if (sum == KXB_SOFT + KXB_SOFT) lab[i] = KXB_CONTROL;
    if (sum == KXB_CONTROL + KXB_SOFT) lab[i] = KXB_SOFT;
    if (sum == KXB_START + KXB_START) {
      x[i] = x[j], y[i] = y[j];
    } else {
      x[i] = (x[i] + x[j]) / 2, y[i] = (y[i] + y[j]) / 2;
    }
    // A moved start point would open the contour, so its closing point is given the same position.
    // The search ends before the next START, or at n for the final contour.
    if (wasStart) {
      int close = n;
      for (int p = i + 1; p <= n; ++p)
        if (lab[p] == KXB_START) {
          close = p - 1;
          break;
        }
      // The closing point is j itself when the contour has two points.
      x[close] = x[i], y[close] = y[i];
    }
    // Here j was the contour's closing point and i takes over that role, so the start is moved
    // onto i to keep the two ends equal.
    if (j == n || lab[j + 1] == KXB_START) {
      int start = i;
      while (start > 1 && lab[start] != KXB_START) --start;
      if (lab[start] == KXB_START) x[start] = x[i], y[start] = y[i];
      if (j == n) {
        --n;
        ++i;
        continue;
      }
    }
    for (int p = j; p < n; ++p) {
      lab[p] = lab[p + 1];
      x[p] = x[p + 1];
      y[p] = y[p + 1];
    }
    --n;
  }
  return 0;
}

// Measures the biarc over the chord from point i to i + 1: its height above the chord and the side
// it turns to. Direction 0 means no usable arc; when the angles give no turn, height keeps its old
// value.
void segment_turn_(const int& i, IkArray<const int16_t> lab, IkArray<const float> x, IkArray<const float> y,
                   IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c, IkArray<const float> dx,
                   IkArray<const float> dy, IkArray<const float> l, float& height, int& direction) {
  (void)x;
  (void)y;
  const int j = i + 1;
  float t1x = tx[j], t1y = ty[j];
  // At a point that is not CONTROL the arriving tangent is read from c instead of tx and ty; for j
  // = 4 that is c[2] and c[3].
  if (lab[j] != KXB_CONTROL && j - 2 >= 1) t1x = c[j - 2], t1y = c[j - 1];
  float s0, s1, c0, c1;
  int sign = 0;
  chord_tangent_angles_(dx[i], dy[i], tx[i], ty[i], t1x, t1y, s0, s1, c0, c1, sign);
  direction = 0;
  if (sign == 0) return;
  // Both arcs reach the same height where they meet, so r0 (1 - c0) = r1 (1 - c1) and q is r0 /
  // r1. Their extents along the chord add up to its length, which gives r1. With both end angles
  // at 90 degrees, q is 1 and the radius and height are half the chord.
  const float q = (1 - c1) / (1 - c0);
  const float r1 = l[i] / (q * s0 + s1);
  height = (1 - c1) * r1;
  if (r1 != 0 && q * r1 != 0) direction = sign;
}

// Writes five samples per segment, its start and four inner points, plus the end point b. For p
// points that makes 5p - 4 samples, which the output arrays must hold.
void sample_biarcs_(IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                    IkArray<const float> dx, IkArray<const float> dy, IkArray<const float> l, const int& a,
                    const int& b, IkArray<float> sx, IkArray<float> sy, IkArray<float> stx, IkArray<float> sty,
                    IkArray<float> sl) {
  int m = 0;
  bool lastStraight = false;
  auto put = [&](float px, float py, float qx, float qy, float step) {
    ++m;
    sx[m] = px, sy[m] = py, stx[m] = qx, sty[m] = qy, sl[m] = step;
  };
  for (int i = a; i < b; ++i) {
    const int j = i + 1;
    put(x[i], y[i], tx[i], ty[i], 0);
    float s0, s1, c0, c1;
    int sign = 0;
    chord_tangent_angles_(dx[i], dy[i], tx[i], ty[i], tx[j], ty[j], s0, s1, c0, c1, sign);
    float r0 = 0, r1 = 0;
    if (sign != 0) {
      const float q = (1 - c1) / (1 - c0);
      r1 = l[i] / (q * s0 + s1);
      r0 = q * r1;
    }
    if (sign != 0 && r1 != 0 && r0 != 0) {
      lastStraight = false;
      // The first arc begins in the tangent direction at i; the second begins in the chord's
      // direction, where the two arcs join.
      const float a0 = std::atan2(ty[i], tx[i]), a1 = std::atan2(dy[i], dx[i]);
      const float f0 = std::atan2(s0, c0), f1 = std::atan2(s1, c1);
      const float l0 = r0 * f0, l1 = r1 * f1, total = l0 + l1;
      // The arc lengths are taken before this, while the radii are positive. A negative radius
      // then puts the centre on the other side of the tangent, so the same formulas serve both
      // turns.
      if (sign < 0) r0 = -r0, r1 = -r1;
      const float q0x = x[i] - ty[i] * r0, q0y = y[i] + tx[i] * r0;
      const float q1x = x[j] - ty[j] * r1, q1y = y[j] + tx[j] * r1;
      // The inner samples are spaced evenly by arc length, not by angle. With arc lengths 3 and 2,
      // samples 1 to 3 fall on the first arc and sample 4 halfway along the second.
      for (int z = 1; z <= 4; ++z) {
        const float d = total * float(z) / 5;
        float theta, qx, qy, r;
        if (l0 >= d) {
          theta = float(sign) * (d / l0) * f0 + a0, qx = q0x, qy = q0y, r = r0;
        } else {
          theta = float(sign) * ((d - l0) / l1) * f1 + a1, qx = q1x, qy = q1y, r = r1;
        }
        if (theta + 3.14159f < 0)
          theta += 6.28318f;
        else if (theta - 3.14159f > 0)
          theta -= 6.28318f;
        put(qx + r * std::sin(theta), qy - r * std::cos(theta), std::cos(theta), std::sin(theta), total / 5);
      }
    } else {
      lastStraight = true;
      for (int z = 1; z <= 4; ++z)
        put(x[i] + (x[j] - x[i]) * float(z) / 5, y[i] + (y[j] - y[i]) * float(z) / 5, dx[i], dy[i], l[i] / 5);
    }
  }
  // After a straight segment the end sample repeats the chord direction, so the samples finish in
  // the direction they were drawn.
  if (lastStraight && m >= 1)
    put(x[b], y[b], stx[m], sty[m], 0);
  else
    put(x[b], y[b], tx[b], ty[b], 0);
}

// Covers samples 1..m greedily: tries one conic to the end, shortens the span until the error fits
// tol, then restarts from where that span ended. Output element 1 is the point already in place,
// so new points go in from element 2 and nout counts it.
void fit_conics_(const int& m, const float& scale, IkArray<const float> sx, IkArray<const float> sy,
                 IkArray<const float> stx, IkArray<const float> sty, int& nout, IkArray<int16_t> olab,
                 IkArray<float> ox, IkArray<float> oy, const float& tol, int& status) {
  status = 0;
  nout = 1;
  const int64_t room = std::min({olab.size(), ox.size(), oy.size()});
  auto store = [&](int16_t label, float px, float py) {
    if (nout + 1 > room) {
      status = IK_NO_ROOM;
      return false;
    }
    ++nout;
    olab[nout] = label, ox[nout] = px, oy[nout] = py;
    return true;
  };
  int a = 1, b = m, k = 1;
  while (a < m) {
    float cx = 0, cy = 0, rho = 0, error = 0;
    bool exists = false;
    if (b - a == 1) {
      int label = 0;
      // Neighbouring samples leave error at 0, so with tol of 0 or more this span is accepted and
      // the shortening ends. Without a conic between them, only the end point is stored, as a
      // line.
      conic_two_points_(sx[a], sx[b], sy[a], sy[b], stx[a], sty[a], stx[b], sty[b], cx, cy, rho, label);
      exists = label == KXB_SOFT;
    } else {
      const int count = b - a + 1;
      conic_fit_frame_(count, sx.tail(a), sy.tail(a), stx[a], sty[a], stx[b], sty[b], cx, cy, rho, error);
      // A fit that could not be made is cut like one that missed.
      if (!(error < 1000)) error = tol + 1;
      exists = true;
    }
    if (exists && error > tol) {
      // The span shrinks to a half, a third and so on of what remains, then by single samples once
      // k reaches b. For a = 1 and m = 11, b goes 11, 6, 4, 3, 2.
      ++k;
      if (k >= b)
        b = b - 1;
      else
        b = a + int(ik_round(double(m - a) / k));
      if (b <= a) b = a + 1;
      continue;
    }
    // A conic takes three points: ANCHOR holds the control position, CONTROL holds rho in x and 0
    // in y, and SOFT the end. Rho is not a coordinate and so is not scaled.
    if (exists && (!store(KXB_ANCHOR, cx * scale, cy * scale) || !store(KXB_CONTROL, rho, 0))) return;
    if (!store(KXB_SOFT, sx[b] * scale, sy[b] * scale)) return;
    if (b >= m) break;
    a = b;
    b = m;
    k = 1;
  }
}

namespace {

// A tangent within a thousandth of an axis made the axis itself.
void snapToAxis(float& tx, float& ty) {
  // The limit 0.999 admits directions up to about 2.6 degrees off the axis: (0.9995, 0.0316)
  // becomes (1, 0).
  if (std::fabs(tx) > 0.999f) {
    ty = 0, tx = tx < 0 ? -1.0f : 1.0f;
  } else if (std::fabs(ty) > 0.999f) {
    tx = 0, ty = ty < 0 ? -1.0f : 1.0f;
  }
}

// One contour's conic form: corners and tangent points as they stand, each
// curve run cut into pieces that turn one way, each piece's biarc samples
// fitted with conics.
struct ConicContour {
  int first, last;
  float scale;
  IkArray<int16_t> lab;
  IkArray<float> x, y;
  IkArray<int16_t> olab;
  IkArray<float> ox, oy;
  int64_t room;
  // Refers to the caller's running count, so successive contours append to the same output.
  int& onum;
  const IkWork& w;
  float tol;
  int& status;
  IkArray<float> sx{conicSamples.x, kConicSamples}, sy{conicSamples.y, kConicSamples},
      stx{conicSamples.tx, kConicSamples}, sty{conicSamples.ty, kConicSamples}, sl{conicSamples.l, kConicSamples};

  bool store(int16_t label, float px, float py) {
    if (onum + 1 > room) {
      status = IK_NO_ROOM;
      return false;
    }
    ++onum;
    olab[onum] = label, ox[onum] = px, oy[onum] = py;
    return true;
  }

  // Grow the piece from a to its end: where the turn changes sign, at an
  // extremum (`endExtremum`) or at the run's end re. `next` gets the turn
  // there.
  int pieceEnd(int a, int re, bool whole, int direction, float& height, int& next, bool& endExtremum) const {
    for (int c = a + 1;; ++c) {
      // A closed contour that is one single curve counts as having an extremum at both ends. Here
      // next keeps the caller's 0, as no segment follows.
      if (c == re) {
        endExtremum = whole;
        return c;
      }
      segment_turn_(c, lab, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, height, next);
      // A piece with direction 0 stops here at once, so a straight piece is always a single
      // segment.
      if (next * direction <= 0) return c;
      // Successive chords that reverse in x or y mark an extremum at c; cutting there lets both
      // pieces end on an exact axis tangent.
      if (w.dx[c - 1] * w.dx[c] < 0 || w.dy[c - 1] * w.dy[c] < 0) {
        endExtremum = true;
        return c;
      }
    }
  }

  // The piece a..c written: a straight piece or one whose end tangents
  // agree as its end point, any other as fitted conics. False on failure.
  bool writePiece(int a, int c, int direction, bool startExtremum, bool endExtremum) {
    const int p = c - a + 1;
    if (p == 2 && direction == 0) return store(KXB_SOFT, x[c] * scale, y[c] * scale);
    // At most 103 points fit: they need 511 samples, while 104 would need 516.
    const int m = 5 * p - 4;
    if (m > kConicSamples) {
      status = IK_NO_ROOM;
      return false;
    }
    sample_biarcs_(x, y, w.tx, w.ty, w.dx, w.dy, w.l, a, c, sx, sy, stx, sty, sl);
    if (startExtremum) snapToAxis(stx[1], sty[1]);
    if (endExtremum) snapToAxis(stx[m], sty[m]);
    // The comparison is exact and follows the snapping, so ends snapped to the same axis direction
    // also become a line.
    if (stx[1] == stx[m] && sty[1] == sty[m]) return store(KXB_SOFT, x[c] * scale, y[c] * scale);
    // The fit continues from the last stored point, so there must be one.
    if (onum < 1) {
      status = IK_NO_ROOM;
      return false;
    }
    // The views start at that last point, which the fit counts as its element 1. With onum 7 and
    // room 20, left is 14; a returned nout of 4 means three new points and onum 10.
    const int64_t left = room - onum + 1;
    int nout = 0;
    fit_conics_(m, scale, sx, sy, stx, sty, nout, IkArray<int16_t>(olab.data() + onum - 1, left),
                IkArray<float>(ox.data() + onum - 1, left), IkArray<float>(oy.data() + onum - 1, left), tol, status);
    onum += nout - 1;
    return status == 0;
  }

  // The curve run rs..re piece by piece; false on failure.
  bool curveRun(int rs, int re) {
    // Fills the tangents, chords and lengths in w that the turn tests and the sampling below read.
    spline_tangents_(rs, re, first, last, lab, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l);
    const bool whole = rs == first && re == last;
    int a = rs;
    bool startExtremum = whole;
    float height = 0;
    int direction = 0;
    segment_turn_(a, lab, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, height, direction);
    while (a < re) {
      int next = 0;
      bool endExtremum = false;
      const int c = pieceEnd(a, re, whole, direction, height, next, endExtremum);
      if (!writePiece(a, c, direction, startExtremum, endExtremum)) return false;
      // Neighbouring pieces share point c, and the extremum flag and turn found there carry over,
      // so both sides treat the joint alike.
      a = c;
      startExtremum = endExtremum;
      direction = next;
    }
    return true;
  }

  void run() {
    int cur = first;
    while (cur <= last) {
      if (lab[cur] == KXB_CONTROL) {
        // The run includes the point before its first CONTROL, which is already stored. A contour
        // must therefore not begin with CONTROL, or rs would fall outside it.
        const int rs = cur - 1;
        while (cur < last && lab[cur] == KXB_CONTROL) ++cur;
        const int re = cur;
        if (re - rs == 1 && lab[re] == KXB_CONTROL) {
          // A lone curve point closing the contour is drawn as a corner.
          lab[re] = KXB_ANCHOR;
        } else {
          if (!curveRun(rs, re)) return;
          cur = re + 1;
          continue;
        }
      }
      // Everything except a start goes out as SOFT, because ANCHOR and CONTROL in the output
      // belong to conics.
      if (!store(lab[cur] == KXB_START ? KXB_START : KXB_SOFT, x[cur] * scale, y[cur] * scale)) return;
      ++cur;
    }
  }
};

}  // namespace

// Appends one contour behind the onum points already there, so the caller sets onum before the
// first call. Room is the smallest of capacity and the three output arrays.
void contour_to_conic_(const int& first, const int& last, const float& scale, IkArray<int16_t> lab,
                       IkArray<float> x, IkArray<float> y, IkArray<int16_t> olab, IkArray<float> ox,
                       IkArray<float> oy, const int& capacity, int& onum, const IkWork& w, const float& tol,
                       int& status) {
  status = 0;
  const int64_t room = std::min<int64_t>({int64_t(capacity), olab.size(), ox.size(), oy.size()});
  ConicContour contour{first, last, scale, lab, x, y, olab, ox, oy, room, onum, w, tol, status};
  contour.run();
}

int ik_to_conic_(IkArray<float> header, IkArray<int16_t> dir, const float& scale, IkArray<int16_t> lab,
                 IkArray<float> x, IkArray<float> y, IkArray<int16_t> olab, IkArray<float> ox, IkArray<float> oy,
                 const int& capacity, int& onum, const IkWork& w, const float& tol, const int& mode, int& status) {
  onum = 0;
  status = 0;
  // The point count's place depends on header word 3: a value of 10 puts it in word 15. A place
  // outside the header counts as no points.
  const int64_t countWord = 5 + int64_t(header[3]);
  const int n = countWord >= 1 && countWord <= header.size() ? int(header[countWord]) : 0;
  if (n <= 1) {
    dir[1] = 0;
    dir[2] = 2;
    return 0;
  }
  const int contours = ik_directory_contours(dir);
  for (int k = 1; k <= contours; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    // An unreadable range or one past the last point ends the loop with status 0, keeping the
    // contours already converted.
    if (st || last > n) break;
    if (direction != 0 && mode <= 0) {
      // Even depths should run in direction -1 and odd depths in 1. Reversing the points also
      // negates the directory's direction word, keeping the two in step.
      const int wanted = depth % 2 == 0 ? -1 : 1;
      if (direction != wanted) {
        reverse_range_(first, last, lab, x, y);
        dir[conicDirWord(k, 2)] = int16_t(-direction);
      }
    }
    // Contours without a direction are converted only from mode 2 upward.
    if (direction == 0 && mode <= 1) continue;
    contour_start_(first, last, lab, x, y);
    contour_to_conic_(first, last, scale, lab, x, y, olab, ox, oy, capacity, onum, w, tol, status);
    // The points stored so far stay counted in onum; the failure is reported through status, not
    // the return value.
    if (status) return 0;
    // Rebuilt from the input labels after each contour, so the next range is read from a directory
    // matching the arrays as this pass left them.
    build_contour_dir_(lab, n, dir, int(dir.size()), st);
  }
  return 0;
}
