// Point tidying of offset contours.
#include "outline/contouring/tidy.h"

#include <cmath>

#include "outline/contouring/contourstate.h"
#include "outline/curvepoints.h"
#include "outline/ikgeometry.h"
#include "outline/splines.h"

namespace {

using namespace ContourLabel;

// Unit chord from j to k and its length.
struct TidyChord {
  float x = 1, y = 0, len = 0;
};

TidyChord tidyChord(const OffsetArrays& arr, int j, int k) {
  TidyChord c;
  unit_vector_(arr.x[j], arr.y[j], arr.x[k], arr.y[k], c.len, c.x, c.y);
  return c;
}

float tidyDot(const TidyChord& a, const TidyChord& b) { return a.x * b.x + a.y * b.y; }
float tidyCross(const TidyChord& a, const TidyChord& b) { return a.x * b.y - a.y * b.x; }

bool tidyControl(int16_t l) { return l == kCurve || l == kRetracted; }

// Chords are taken from the points as they stand, so that a merge earlier in
// the same sweep never leaves a later test reading the chord of a point that
// has moved down the arrays.
struct TidyContour {
  OffsetArrays& arr;
  int first;
  int& last;
  int next(int j) const { return j >= last ? first + 1 : j + 1; }
  int prev(int j) const { return j - 1 <= first ? last : j - 1; }
  // Chord leaving j (the chord of last is that of first).
  TidyChord chord(int j) const {
    if (j == last || j == first) return tidyChord(arr, first, first + 1);
    return tidyChord(arr, j, j + 1);
  }
};

}  // namespace

void contourchords_(OffsetArrays& arr, const int& first, const int& last) {
  for (int j = first; j < last; ++j)
    unit_vector_(arr.x[j], arr.y[j], arr.x[j + 1], arr.y[j + 1], arr.chord_len[j], arr.chord_x[j], arr.chord_y[j]);
  if (last > first) {
    arr.chord_len[last] = arr.chord_len[first];
    arr.chord_x[last] = arr.chord_x[first];
    arr.chord_y[last] = arr.chord_y[first];
  }
}

void removezigzags_(OffsetArrays& arr, const int& first, int& last) {
  if (last - first <= 6) return;
  TidyContour k{arr, first, last};
  for (int i = first + 1; i <= last; ++i) {
    const int nx = k.next(i);
    const int16_t li = arr.labels[i], ln = arr.labels[nx];
    if ((li != kCurve && li != kTangent) || (ln != kCurve && ln != kTangent)) continue;
    const TidyChord ci = k.chord(i), cp = k.chord(k.prev(i)), cn = k.chord(nx);
    if (tidyDot(ci, cp) < 0 && tidyDot(ci, cn) < 0 && tidyCross(cp, ci) * tidyCross(ci, cn) < 0) {
      arr.x[i] = (arr.x[i] + arr.x[nx]) / 2;
      arr.y[i] = (arr.y[i] + arr.y[nx]) / 2;
      // A tangent point of either keeps its label: it ends a straight
      // segment, which a curve point in its place would draw into the
      // curve's run (a curve's last offset point a tenth of a unit past
      // the tangent point's, merged, bent a 670-unit edge's offset into
      // two curves sagging by eight units).
      arr.labels[i] = li == kTangent || ln == kTangent ? kTangent : kCurve;
      removerun_(nx - 1, 1, arr);
      --last;
      if (nx < i) --i;
      arr.x[first] = arr.x[last];
      arr.y[first] = arr.y[last];
    }
  }
}

void spacecontrolpoints_(OffsetArrays& arr, const int& first, const int& last, const float& limit) {
  int j = first + 1;
  while (j <= last) {
    if (arr.labels[j] != kCurve) {
      ++j;
      continue;
    }
    const int a = j - 1;
    int z = j;
    while (z < last && arr.labels[z] == kCurve) ++z;
    spline_tangents_(a, z, first, last, arr.labels, arr.x, arr.y, arr.tx, arr.ty, arr.aux, arr.chord_x,
                     arr.chord_y, arr.chord_len);
    contourchords_(arr, first, last);
    float p1x = 0, p1y = 0;
    const bool shortStart = arr.chord_len[a] < limit;
    float ox = 0, oy = 0, otx = 0, oty = 0;
    if (shortStart && a + 1 < z) {
      float t = 0.3f;
      ik_point_at_(a + 1, first, last, t, arr.labels, arr.x, arr.y, arr.tx, arr.ty, arr.aux, arr.chord_x,
                   arr.chord_y, arr.chord_len, ox, oy, oty, otx);
      p1x = ox, p1y = oy;
    }
    if (arr.chord_len[z - 1] < limit && z - 2 >= a) {
      float t = 0.7f;
      ik_point_at_(z - 2, first, last, t, arr.labels, arr.x, arr.y, arr.tx, arr.ty, arr.aux, arr.chord_x,
                   arr.chord_y, arr.chord_len, ox, oy, oty, otx);
      arr.x[z - 1] = ox, arr.y[z - 1] = oy;
    }
    if (shortStart && a + 1 < z) arr.x[a + 1] = p1x, arr.y[a + 1] = p1y;
    j = z + 1;
  }
}

void mergeclosepoints_(OffsetArrays& arr, const int& first, int& last, const float& tc, const float& ts) {
  if (last < first) return;
  TidyContour k{arr, first, last};
  bool removed = true;
  while (removed && last - first >= 2) {
    removed = false;
    for (int i = first + 1; i <= last && last - first >= 2; ++i) {
      const int j = k.next(i), p = k.prev(i);
      const float dx = std::fabs(arr.x[i] - arr.x[j]), dy = std::fabs(arr.y[i] - arr.y[j]);
      const int16_t li = arr.labels[i], lj = arr.labels[j];
      bool merge = false;
      if (dx < 1 && dy < 1) {
        int16_t l = kCorner;
        if (li == kTangent && lj == kTangent) l = kCurve;
        if (tidyControl(li) && tidyControl(lj)) l = kCurve;
        arr.labels[i] = l;
        arr.x[i] = float(ik_round(arr.x[i]));
        arr.y[i] = float(ik_round(arr.y[i]));
        merge = true;
      } else if (li == lj) {
        const TidyChord cp = k.chord(p), ci = k.chord(i), cj = k.chord(j);
        if (li == kCorner) {
          merge = dx < tc && dy < tc && tidyCross(cp, ci) * tidyCross(ci, cj) <= 0;
        } else {
          merge = dx < ts && dy < ts && tidyDot(cp, cj) < 0.8661f;
          if (merge && li == kTangent) arr.labels[i] = kCurve;
        }
        if (merge) {
          arr.x[i] = (arr.x[i] + arr.x[j]) / 2;
          arr.y[i] = (arr.y[i] + arr.y[j]) / 2;
        }
      }
      if (!merge) continue;
      removerun_(j - 1, 1, arr);
      --last;
      removed = true;
      if (j < i) --i;
    }
    arr.x[first] = arr.x[last];
    arr.y[first] = arr.y[last];
  }
  if (last == first + 1) {
    removerun_(first - 1, 2, arr);
    last = first - 1;
  }
}
