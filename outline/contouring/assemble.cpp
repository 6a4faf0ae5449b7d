// Result assembly of contouring.
#include "outline/contouring/assemble.h"

#include <cmath>
#include <cstdio>

#include "outline/contouring/contourstate.h"
#include "outline/curvepoints.h"
#include "outline/ikstatus.h"
#include "outline/splines.h"

namespace {

using namespace ContourLabel;

// Chords of length 0.1 or less get weight 1, which rules out a division by zero and keeps tiny
// chords from dominating the system: 4 gives 0.25, but 0.05 gives 1, not 20.
float asmWeight(float length) { return length > 0.1f ? 1.0f / length : 1.0f; }

// A zero vector stays as it is, so callers that need a direction must deal with that case
// themselves.
void asmNormalise(float& x, float& y) {
  const float n = std::sqrt(x * x + y * y);
  if (n > 0) x /= n, y /= n;
}

struct AsmShape {
  float s0 = 0, s1 = 0, d0 = 0, d1 = 0;
  int dir = 0;
};

AsmShape asmShape(float ux, float uy, float t0x, float t0y, float t1x, float t1y) {
  AsmShape g;
  g.dir = arcshape_(ux, uy, t0x, t0y, t1x, t1y, g.s0, g.s1, g.d0, g.d1);
  return g;
}

// Snaps a nearly axis-parallel tangent onto the axis.
void asmSnap(float& tx, float& ty) {
  // Expects a unit tangent. The 0.999 limit lets through about 2.6 degrees off the axis, and the
  // sign is kept, so (-0.9995, 0.03) becomes (-1, 0).
  if (std::fabs(tx) > 0.999f) {
    tx = tx > 0 ? 1.0f : -1.0f, ty = 0;
  } else if (std::fabs(ty) > 0.999f) {
    tx = 0, ty = ty > 0 ? 1.0f : -1.0f;
  }
}

}  // namespace

void chordvector_(int i, int j, const AssemblyInput& in, AssemblyWork& w) {
  const size_t a = size_t(i), b = size_t(j);
  const float dx = in.x[b] - in.x[a], dy = in.y[b] - in.y[a];
  const float l = std::sqrt(dx * dx + dy * dy);
  w.cl[a] = l;
  if (l > 0) {
    w.sx[a] = dx / l, w.sy[a] = dy / l;
  } else {
    // Coinciding points get the direction (1, 0) with length 0, so sx, sy hold a unit vector even
    // here.
    w.sx[a] = 1, w.sy[a] = 0;
  }
}

void runchords_(int C, int D, int first, int last, const AssemblyInput& in, AssemblyWork& w) {
  int k = C;
  // The chord arriving at a tangent point is needed as well, because runtangentspline_ takes its
  // direction as the start tangent.
  if (in.labels[size_t(C)] == kTangent && C > first) k = C - 1;
  for (; k <= D - 1; ++k) chordvector_(k, k + 1, in, w);
  if (in.labels[size_t(D)] == kTangent) {
    // Testing D == last first keeps the label read inside the array. The chord that leaves the
    // closing point goes to first + 1, since a contour's last position repeats its first.
    if (D == last || in.labels[size_t(D) + 1] < kCorner) {
      chordvector_(D, first + 1, in, w);
    } else {
      chordvector_(D, D + 1, in, w);
    }
  }
}

// Back substitution for the forward elimination in runtangentspline_: element i must already be
// solved on entry, and each step takes w[i-1] times it off element i - 1, down to r0.
void tangentback_(int r0, int i, AssemblyWork& w) {
  for (; i >= r0; --i) {
    // The elimination needs the solved value before normalising, so it is saved here; using the
    // unit vector below would give wrong tangents for all earlier points.
    const float rawx = w.tx[size_t(i)], rawy = w.ty[size_t(i)];
    asmNormalise(w.tx[size_t(i)], w.ty[size_t(i)]);
    if (i - 1 >= r0) {
      w.tx[size_t(i) - 1] -= w.w[size_t(i) - 1] * rawx;
      w.ty[size_t(i) - 1] -= w.w[size_t(i) - 1] * rawy;
    }
  }
}

void straightruntangents_(int C, int D, const AssemblyInput& in, AssemblyWork& w) {
  // The cyclic system of the closed run, solved by the kernel's periodic
  // solver over views of the working arrays (element 1 is position 0).
  const int64_t n = int64_t(in.labels.size());
  IkArray<const float> x(in.x.data(), n), y(in.y.data(), n);
  IkArray<float> tx(w.tx.data(), n), ty(w.ty.data(), n), c(w.w.data(), n), cl(w.cl.data(), n);
  periodic_spline_tangents_(C + 1, D + 1, x, y, tx, ty, c, cl);
}

namespace {

// The tangents of run C..D from the forward pass (fx, fy, from C) and the
// backward pass (in w, reversed) combined: their normalised difference, or
// straight up where they cancel.
void asmCombineRunTangents(int C, int D, const AssemblyInput& in, AssemblyWork& w, std::vector<float>& fx,
                           std::vector<float>& fy) {
  for (int k = C; k <= D; ++k) {
    // The backward pass left its tangents negated and in reverse order, so subtracting slot C + D
    // - k adds the two directions for point k. With C = 3 and D = 7, point 4 pairs with slot 6.
    float vx = fx[size_t(k - C)] - w.tx[size_t(C + D - k)], vy = fy[size_t(k - C)] - w.ty[size_t(C + D - k)];
    if (vx == 0 && vy == 0) {
      vy = 1;
    } else {
      asmNormalise(vx, vy);
    }
    fx[size_t(k - C)] = vx, fy[size_t(k - C)] = vy;
  }
  // Copied back only now, because the loop above still reads mirrored slots of w.tx and w.ty that
  // an earlier write would have destroyed.
  for (int k = C; k <= D; ++k) w.tx[size_t(k)] = fx[size_t(k - C)], w.ty[size_t(k)] = fy[size_t(k - C)];
  // For an on-curve D the arriving tangent is also kept in the two w slots before it, where
  // arcsign_ looks for it; tx, ty at D may later be replaced by a leaving tangent.
  if (in.labels[size_t(D)] != kCurve && D >= 2) {
    w.w[size_t(D) - 2] = w.tx[size_t(D)];
    w.w[size_t(D) - 1] = w.ty[size_t(D)];
  }
}

}  // namespace

void smoothruntangents_(int C, int D, const AssemblyInput& in, AssemblyWork& w) {
  if (D <= C) return;
  std::vector<float> fx(size_t(D - C + 1)), fy(size_t(D - C + 1));
  auto at = [&](std::vector<float>& v, int k) -> float& { return v[size_t(k - C)]; };
  // Starts the forward result from the spline tangents, so that points the sweep does not store, C
  // among them, keep theirs.
  for (int k = C; k <= D; ++k) at(fx, k) = w.tx[size_t(k)], at(fy, k) = w.ty[size_t(k)];
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) {
      // Reverses the run for the second sweep: tangents swap ends and change sign. The loop
      // includes i == j so that the middle one of an odd count is negated too.
      for (int i = C, j = D; i <= j; ++i, --j) {
        const float ax = -w.tx[size_t(i)], ay = -w.ty[size_t(i)];
        w.tx[size_t(i)] = -w.tx[size_t(j)], w.ty[size_t(i)] = -w.ty[size_t(j)];
        w.tx[size_t(j)] = ax, w.ty[size_t(j)] = ay;
      }
    }
    auto point = [&](int k) { return pass == 1 ? k : C + D - k; };
    auto chord = [&](int k, float& ux, float& uy) {
      float len = 0;
      unitvec_(in.x[size_t(point(k))], in.y[size_t(point(k))], in.x[size_t(point(k + 1))],
               in.y[size_t(point(k + 1))], len, ux, uy);
    };
    float ux = 0, uy = 0;
    chord(C, ux, uy);
    AsmShape prev = asmShape(ux, uy, w.tx[size_t(C)], w.ty[size_t(C)], w.tx[size_t(C) + 1], w.ty[size_t(C) + 1]);
    // The tangent at the current point is carried in tcx, tcy because the second pass stores into
    // w in place; each step reads slot k + 1 before anything writes to it.
    float tcx = w.tx[size_t(C) + 1], tcy = w.ty[size_t(C) + 1];
    auto store = [&](int k, float vx, float vy) {
      if (pass == 1) {
        at(fx, k) = vx, at(fy, k) = vy;
      } else {
        w.tx[size_t(k)] = vx, w.ty[size_t(k)] = vy;
      }
    };
    for (int k = C + 1; k <= D - 1; ++k) {
      chord(k, ux, uy);
      float nx = w.tx[size_t(k) + 1], ny = w.ty[size_t(k) + 1];
      // The tangent arriving at a corner comes from the w slots, which runtangentspline_ filled
      // just before. This holds for the forward pass only, as the slots are not reversed.
      if (pass == 1 && in.labels[size_t(k) + 1] == kCorner && k - 1 >= 0) nx = w.w[size_t(k) - 1], ny = w.w[size_t(k)];
      AsmShape cur = asmShape(ux, uy, tcx, tcy, nx, ny);
      if (prev.dir != 0) {
        // A straight segment after a turning one imposes its chord direction on both its ends.
        // Segments turning in opposite ways leave the tangent between them alone.
        if (cur.dir == 0) {
          store(k, ux, uy);
          store(k + 1, ux, uy);
        } else if (cur.dir == prev.dir) {
          double dx = tcx, dy = tcy;
          if (limited_turn_d_(int16_t(prev.dir), prev.s0, prev.s1, cur.s0, cur.s1, dx, dy) == 2023) {
            tcx = float(dx), tcy = float(dy);
            // The shape is worked out again with the changed tangent, so the next joint is
            // compared with the segment as it now stands.
            cur = asmShape(ux, uy, tcx, tcy, nx, ny);
          }
          store(k, tcx, tcy);
        }
      }
      prev = cur;
      tcx = nx, tcy = ny;
    }
    store(D, tcx, tcy);
  }
  asmCombineRunTangents(C, D, in, w, fx, fy);
}

// Solves a tridiagonal system for the tangents of an open run, or the cyclic one when the end
// points coincide exactly, then smooths them and refreshes the chords. On return tx, ty hold the
// tangents, and the w slots before an on-curve D hold its arriving tangent.
void runtangentspline_(int C, int D, int first, int last, const AssemblyInput& in, AssemblyWork& w) {
  const auto lab = [&](int i) { return in.labels[size_t(i)]; };
  const bool closed = in.x[size_t(C)] == in.x[size_t(D)] && in.y[size_t(C)] == in.y[size_t(D)];
  if (!closed) {
    runchords_(C, D, first, last, in, w);
    int r0 = C;
    if (lab(C) == kTangent && C >= 1) {
      w.tx[size_t(C)] = w.sx[size_t(C) - 1], w.ty[size_t(C)] = w.sy[size_t(C) - 1];
      // Zero weight marks the start tangent as given: elimination uses it as a known value, and r0
      // = C + 1 keeps back substitution away from it.
      w.w[size_t(C)] = 0;
      r0 = C + 1;
    } else if (lab(C) == kCurve) {
      w.w[size_t(C)] = 0;
      r0 = C + 1;
    } else {
      // Free start: the row 2 T[C] + T[C+1] = 3 s[C], divided by its pivot 2.
      w.w[size_t(C)] = 0.5f;
      w.tx[size_t(C)] = 1.5f * w.sx[size_t(C)];
      w.ty[size_t(C)] = 1.5f * w.sy[size_t(C)];
    }
    for (int i = C + 1; i <= D - 1; ++i) {
      const size_t q = size_t(i);
      const float wa = asmWeight(w.cl[q - 1]), wb = asmWeight(w.cl[q]);
      // Row i is wa T[i-1] + 2 (wa + wb) T[i] + wb T[i+1] = 3 (wa s[i-1] + wb s[i]), with T[i-1]
      // eliminated. For equal weights of 1 after a free start, g = 1 / 3.5; chords along x then
      // give 4.5 / 3.5 = 1.286, which back substitution brings to 1.
      const float g = 1.0f / (2 * (wa + wb) - w.w[q - 1] * wa);
      w.w[q] = g * wb;
      w.tx[q] = (3 * wa * w.sx[q - 1] + 3 * wb * w.sx[q] - w.tx[q - 1] * wa) * g;
      w.ty[q] = (3 * wa * w.sy[q - 1] + 3 * wb * w.sy[q] - w.ty[q - 1] * wa) * g;
    }
    const size_t d = size_t(D);
    const bool fixedEnd = lab(D) == kTangent || (lab(D) == kCurve && D != last && lab(D + 1) >= kCorner);
    int i = D;
    if (fixedEnd) {
      if (lab(D) == kTangent) w.tx[d] = w.sx[d], w.ty[d] = w.sy[d];
      w.tx[d - 1] -= w.w[d - 1] * w.tx[d];
      w.ty[d - 1] -= w.w[d - 1] * w.ty[d];
      i = D - 1;
    } else {
      // Free end, the mirror of the free start: T[D-1] + 2 T[D] = 3 s[D-1].
      const float g = 2 - w.w[d - 1];
      w.tx[d] = (3 * w.sx[d - 1] - w.tx[d - 1]) / g;
      w.ty[d] = (3 * w.sy[d - 1] - w.ty[d - 1]) / g;
    }
    tangentback_(r0, i, w);
  } else {
    straightruntangents_(C, D, in, w);
  }
  // Must come before the smoothing, whose forward pass reads the arriving tangent of a corner from
  // these slots.
  if (lab(D) == kCorner && D >= 2) {
    w.w[size_t(D) - 2] = w.tx[size_t(D)];
    w.w[size_t(D) - 1] = w.ty[size_t(D)];
  }
  smoothruntangents_(C, D, in, w);
  // A closed run has had no chords computed up to here, and arcsign_ and the cut search in
  // assemblecontour_ both read them.
  runchords_(C, D, first, last, in, w);
  // At a corner that closes the contour, tx, ty at D become the leaving tangent of the first
  // point; the arriving one survives in the w slots.
  if (lab(D) == kCorner && (D == last || lab(D + 1) < kCorner) && closed) {
    w.tx[size_t(D)] = w.tx[size_t(first)];
    w.ty[size_t(D)] = w.ty[size_t(first)];
  }
}

int arcsign_(int i, const AssemblyInput& in, const AssemblyWork& w) {
  const size_t q = size_t(i);
  float t1x = w.tx[q + 1], t1y = w.ty[q + 1];
  // Inside a run only D can be on-curve, so its arriving tangent is taken from the w slots.
  if (in.labels[q + 1] != kCurve && q + 1 >= 2) t1x = w.w[q - 1], t1y = w.w[q];
  float s0 = 0, s1 = 0, d0 = 0, d1 = 0;
  const int dir = arcshape_(w.sx[q], w.sy[q], w.tx[q], w.ty[q], t1x, t1y, s0, s1, d0, d1);
  if (dir == 0) return 0;
  const float g = (1 - d1) / (1 - d0);
  const float r2 = w.cl[q] / (g * s0 + s1), r1 = g * r2;
  return r1 != 0 && r2 != 0 ? dir : 0;
}

int assemblecontour_(AssemblyInput& in, AssemblyWork& w, float m, float tol, ContourResult& result, int first,
                     int last) {
  // The copy keeps the retracted marks; the working labels lose them.
  std::vector<int16_t> marks(in.labels.begin() + first, in.labels.begin() + last + 1);
  // With the marks gone, a retracted point no longer ends a run; it only forces a cut between
  // pieces, through mark().
  for (int i = first; i < last; ++i)
    if (in.labels[size_t(i)] == kRetracted) in.labels[size_t(i)] = kCurve;
  auto mark = [&](int i) { return marks[size_t(i - first)]; };
  PieceSamples samples;
  int w0 = first;
  while (w0 <= last) {
    const int16_t l = in.labels[size_t(w0)];
    if (l != kCurve) {
      if (!result.push(l == kStart ? kStart : kTangent, in.x[size_t(w0)] * m, in.y[size_t(w0)] * m, w0)) return IK_NO_ROOM;
      ++w0;
      continue;
    }
    // C is the on-curve point before the run and has already been pushed, so a contour must not
    // begin with a curve point.
    const int C = w0 - 1;
    while (w0 < last && in.labels[size_t(w0)] == kCurve) ++w0;
    const int D = w0;
    runtangentspline_(C, D, first, last, in, w);
    // For the first piece this says that the run is the entire contour; for later pieces it says
    // that the piece starts at an extreme. Either way the start tangent may be snapped.
    bool whole = C == first && D == last;
    int F = C, H = C;
    int I = arcsign_(C, in, w);
    if (I == 0) w.tx[size_t(C)] = w.sx[size_t(C)], w.ty[size_t(C)] = w.sy[size_t(C)];
    int s = I;
    while (true) {
      bool inflection = false, extreme = false;
      // Stepping on before the tests keeps the last cut point from being found again, so each
      // piece has at least one segment.
      ++H;
      while (H != D && mark(H) != kRetracted && !inflection && !extreme) {
        s = arcsign_(H, in, w);
        if (I == 0) I = s;
        if (s == 0) w.tx[size_t(H)] = w.sx[size_t(H)], w.ty[size_t(H)] = w.sy[size_t(H)];
        const size_t h = size_t(H);
        if (I * s < 0 && H + 1 != D) {
          // A sign change between neighbouring chord components marks an extreme at H: sy of 0.6
          // then -0.2 gives -0.12.
          inflection = true;
        } else if (w.sy[h - 1] * w.sy[h] < 0 || w.sx[h - 1] * w.sx[h] < 0) {
          // A flat chord makes both products zero, as in sy 0.6, 0, -0.2, so the chord before it
          // is compared instead, provided it belongs to this piece.
          extreme = true;
        } else if ((w.sy[h - 1] == 0 || w.sx[h - 1] == 0) && H - 2 >= F &&
                   (w.sy[h - 2] * w.sy[h] < 0 || w.sx[h - 2] * w.sx[h] < 0)) {
          extreme = true;
        } else {
          ++H;
        }
      }
      if (H == D && whole) extreme = true;
      const int M = H - F + 1;
      if (M == 2 && I == 0) {
        if (!result.push(kTangent, in.x[size_t(H)] * m, in.y[size_t(H)] * m, H)) return IK_NO_ROOM;
      } else {
        // Five steps per segment, with samples 0..N: a piece of 3 points has N = 10 and needs room
        // for 11.
        const int N = 5 * (M - 1);
        samples.fit(N + 1);
        samplerun_(in.x, in.y, w, F, H, samples, 4);
        // Snapping has to precede the comparison and the fit, so that pieces meeting at an extreme
        // share an exactly axis-parallel tangent.
        if (whole) asmSnap(samples.tx[0], samples.ty[0]);
        if (extreme) asmSnap(samples.tx[size_t(N)], samples.ty[size_t(N)]);
        if (samples.tx[0] == samples.tx[size_t(N)] && samples.ty[0] == samples.ty[size_t(N)]) {
          if (!result.push(kTangent, in.x[size_t(H)] * m, in.y[size_t(H)] * m, H)) return IK_NO_ROOM;
        } else {
          int added = 0;
          if (!fitrun_(N, m, tol, samples, added, result)) return IK_NO_ROOM;
        }
      }
      if (H >= D) break;
      F = H;
      whole = extreme;
      I = s;
    }
    w0 = D + 1;
  }
  return 0;
}

int contourassemble_(AssemblyInput& in, AssemblyWork& w, float m, float tol, ContourResult& result, int mode) {
  (void)mode;
  result.count = 0;
  const int n = in.count();
  // An empty outline still yields one start point at the origin, and a single point is copied with
  // its own label.
  if (n == 0) return result.push(kStart, 0, 0, 0) ? 0 : 17;
  if (n == 1) return result.push(in.labels[0], in.x[0] * m, in.y[0] * m, 0) ? 0 : 17;
  if (w.tx.size() < size_t(n)) w = AssemblyWork(size_t(n));
  int first = 0;
  for (int32_t end : in.ends) {
    const int last = end;
    if (last >= n) return IK_NO_ROOM;
    // Contours of three points or fewer are left out: positions 0..2 differ by 2 and are skipped,
    // 0..3 are assembled. The next contour still starts after them.
    if (last - first > 2) {
      const int st = assemblecontour_(in, w, m, tol, result, first, last);
      if (st != 0) return st;
    }
    first = last + 1;
  }
  return 0;
}
