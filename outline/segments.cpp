// Segment search, insertion and removal on cubic and IK contours. Insertions
// check the capacity before they move a point; removal writes to separate
// arrays, so a failure leaves the caller's outline as it was.
#include "outline/segments.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/curvefit.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"

namespace {

// The start label does not count as an anchor here, so the callers put this question to a
// segment's end point, or to a start only through its closing point.
bool isAnchor(int16_t label) { return label == KXB_ANCHOR || label == KXB_SOFT; }

float square(float v) { return v * v; }

}  // namespace

// ---- indices from 0 -------------------------------------------------------------------

void nearest_cubic_segment_(int count, IkArray<const int16_t> labels, IkArray<const float> x,
                            IkArray<const float> y, float px, float py, float& t, int& segment, int& none) {
  // The count is cut to the shortest view, so a count larger than an array cannot lead the scan
  // past its end.
  count = int(std::min<int64_t>({int64_t(count), labels.size(), x.size(), y.size()}));
  // This is a squared distance, as are the values compared with it below. The comparisons are
  // strict, so of two equally near segments the earlier one stays.
  float best = 1e20f;
  segment = -1;
  for (int from = 0;;) {
    int first = -1, last = -1;
    next_contour_range_(count, labels, from, first, last);
    if (first < 0) break;
    for (int i = first; i < last;) {
      // Element j + 1 of a view is point j.
      if (isAnchor(labels[i + 2])) {
        float distance = 0, ux = 0, uy = 0;
        int outside = 0;
        segment_offsets_(px, py, x[i + 1], y[i + 1], x[i + 2], y[i + 2], distance, ux, uy, outside);
        if (!outside && distance * distance < best) {
          best = distance * distance;
          segment = i;
          // A straight segment resets t, so that the parameter of a curve that was best earlier
          // does not stay beside the new segment number.
          t = 0;
        }
        ++i;
        continue;
      }
      if (i + 3 > last) break;  // a curve cut short by the contour's end
      const float x0 = x[i + 1], x1 = x[i + 2], x2 = x[i + 3], x3 = x[i + 4];
      const float y0 = y[i + 1], y1 = y[i + 2], y2 = y[i + 3], y3 = y[i + 4];
      const float xmin = std::min({x0, x1, x2, x3}), xmax = std::max({x0, x1, x2, x3});
      const float ymin = std::min({y0, y1, y2, y3}), ymax = std::max({y0, y1, y2, y3});
      const bool inside = px >= xmin && px <= xmax && py >= ymin && py <= ymax;
      // The curve lies inside the box of its four points, so the costly foot search is skipped
      // when all four side lines are farther than the best so far. The test is loose but drops no
      // nearer curve. With best 4 and a box of x 10..20, y 5..9, the point (0, 0) is skipped,
      // while (0, 6) is still searched because the line y = 5 is 1 away.
      if (inside || best >= square(px - xmin) || best >= square(px - xmax) || best >= square(py - ymin) ||
          best >= square(py - ymax)) {
        float u = 0, normal = 0, tangential = 0;
        bezier_foot_(px, py, x0, y0, x1, y1, x2, y2, x3, y3, u, normal, tangential);
        // A foot with 0.01 or more left along the tangent is not a true perpendicular, as happens
        // beyond a curve's end, and does not count.
        if (std::fabs(tangential) < 0.01f && normal * normal < best) {
          best = normal * normal;
          segment = i;
          t = u;
        }
      }
      // The step passes both control points and lands on the end anchor, which starts the next
      // segment: from 0 in anchor, control, control, anchor to 3.
      i += 3;
    }
    from = last + 1;
  }
  none = segment < 0 ? 1 : 0;
}

int toggle_smooth_point(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<const int16_t> dir,
                        int index, int allow_anchors) {
  int first = 0, last = 0, contour = 0;
  // An index that belongs to no contour changes nothing and still gives 0.
  if (contour_of_point(index, dir, first, last, contour)) return 0;
  // From here on the numbers are view elements, one more than the point numbers that
  // contour_of_point works with.
  const int p = index + 1, f = first + 1, l = last + 1;
  // Only allow_anchors 1 turns a soft anchor back into a corner; with another value a soft point
  // goes on to make_smooth_point_ as well.
  if (allow_anchors == 1 && (labels[p] == KXB_SOFT || (p == f && labels[l] == KXB_SOFT))) {
    if (labels[p] == KXB_SOFT) labels[p] = KXB_ANCHOR;
    if (p == f && labels[l] == KXB_SOFT) labels[l] = KXB_ANCHOR;
    return 0;
  }
  int status = 0;
  make_smooth_point_(labels, x, y, p, f, l, allow_anchors, status);
  return 0;
}

// ---- indices from 1 -------------------------------------------------------------------

int toggle_segment_(int& count, const int& capacity, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                    const float& px, const float& py) {
  float t = 0;
  int segment = -1, none = 1;
  nearest_cubic_segment_(count, labels, x, y, px, py, t, segment, none);
  if (none) return 0;
  // The search gives a point number from 0. Adding 1 gives the same point as a view element, so s
  // is the segment's start and s + 1 the point after it.
  const int s = segment + 1;
  if (!isAnchor(labels[s + 1])) {
    // Label 0 marks a point for compact_points_ to drop. The points stay in place until then, so s
    // + 3 is still the segment's end below.
    labels[s + 1] = 0;
    labels[s + 2] = 0;
    // Both ends of the new straight segment become corners, since a soft anchor would still ask
    // for a smooth join with a control point that is gone.
    if (labels[s + 3] == KXB_SOFT) labels[s + 3] = KXB_ANCHOR;
    if (labels[s] == KXB_SOFT) labels[s] = KXB_ANCHOR;
    if (labels[s] == KXB_START) {
      // The start's own kind lives at its closing point.
      int closing = s;
      while (closing < count && labels[closing + 1] != KXB_START) ++closing;
      if (labels[closing] == KXB_SOFT) labels[closing] = KXB_ANCHOR;
    }
    // Compaction comes last because it moves the points and changes count, after which s and
    // closing no longer fit.
    compact_points_(count, labels, x, y);
    return 0;
  }
  // The ends are copied first, because the insertion moves the points after s.
  const float sx = x[s], sy = y[s], ex = x[s + 1], ey = y[s + 1];
  // Controls at the thirds keep the curve on the old line, so the shape does not change: for x
  // from 0 to 90 they lie at 30 and 60.
  const float nx[2] = {sx + (ex - sx) / 3, sx + 2 * (ex - sx) / 3};
  const float ny[2] = {sy + (ey - sy) / 3, sy + 2 * (ey - sy) / 3};
  const int16_t nl[2] = {14, 14};
  int status = 0;
  insert_points_(s, 2, count, capacity, IkArray<const float>(nx, 2), IkArray<const float>(ny, 2),
                 IkArray<const int16_t>(nl, 2), x, y, labels, status);
  return status ? 1 : 0;
}

int cubic_insert_point_(int& count, const int& capacity, IkArray<int16_t> labels, IkArray<float> x,
                        IkArray<float> y, const float& px, const float& py) {
  float t = 0;
  int segment = -1, none = 1;
  nearest_cubic_segment_(count, labels, x, y, px, py, t, segment, none);
  // With no segment to insert into this is a failure, unlike in toggle_segment_, where it counts
  // as nothing to do.
  if (none) return 1;
  const int s = segment + 1;
  int status = 0;
  if (!isAnchor(labels[s + 1])) {
    float ox[5], oy[5];
    // The split is worked out before the insertion, while elements s to s + 3 still hold the old
    // curve. It gives five inner points: two controls, the joint and two controls.
    split_cubic_(x.tail(s), y.tail(s), t, IkArray<float>(ox, 5), IkArray<float>(oy, 5));
    const int16_t nl[3] = {14, 14, 14};
    // Three new places and the two old controls make room for the five. The values passed here are
    // placeholders, as the loop below writes all five places again. With s = 4 the old controls
    // move from 5, 6 to 8, 9, the loop fills 5 to 9, and the old end stands at 10.
    insert_points_(s, 3, count, capacity, IkArray<const float>(ox, 3), IkArray<const float>(oy, 3),
                   IkArray<const int16_t>(nl, 3), x, y, labels, status);
    // The return must come before the loop, which would otherwise write over points that were not
    // moved aside.
    if (status) return 1;
    static const int16_t kLabels[5] = {KXB_CONTROL, KXB_CONTROL, KXB_SOFT, KXB_CONTROL, KXB_CONTROL};
    for (int k = 0; k < 5; ++k) {
      x[s + 1 + k] = ox[k];
      y[s + 1 + k] = oy[k];
      labels[s + 1 + k] = kLabels[k];
    }
    return 0;
  }
  float distance = 0, ux = 0, uy = 0, qx = 0, qy = 0;
  // The foot goes into locals, so the insertion can move x and y without disturbing its own input.
  foot_point_(px, py, x[s], y[s], x[s + 1], y[s + 1], distance, ux, uy, qx, qy, status);
  if (status != 0) return 1;
  const int16_t anchor = KXB_ANCHOR;
  insert_points_(s, 1, count, capacity, IkArray<const float>(&qx, 1), IkArray<const float>(&qy, 1),
                 IkArray<const int16_t>(&anchor, 1), x, y, labels, status);
  return status ? 1 : 0;
}

void ik_nearest_segment_(const int& first, const int& last, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<const float> ux, IkArray<const float> uy,
                         IkArray<const float> len, const float& px, const float& py, float& distance, int& index,
                         int& side) {
  // Point distances are kept squared and perpendicular ones plain; the root is taken once, before
  // the two are compared.
  float bestPoint = 1e9f;
  int point = -1;
  bool haveSegment = false;
  float bestPerpendicular = 0;
  int segmentStart = -1, segmentSide = 0;
  int previous = first;
  // (wx, wy) runs from the last point visited to the position, and (vx, vy) from the current one;
  // the loop hands one on to the other. The first point is not itself a candidate, but a closed
  // contour meets it again at last.
  float wx = px - x[first], wy = py - y[first];
  for (int k = first + 1; k <= last; ++k) {
    // Points with a negative label are passed over, and previous stays at the last point that
    // counted, so the next chord spans the gap.
    if (labels[k] < 0) continue;
    const float vx = px - x[k], vy = py - y[k];
    float cux = 0, cuy = 0, clen = 0;
    if (labels[k - 1] == KXB_CONTROL || labels[k] == KXB_CONTROL) {
      // The stored chord belongs to the point it leaves: previous where the element before k was
      // passed over, otherwise k - 1.
      const int c = labels[k - 1] < 0 ? previous : k - 1;
      cux = ux[c], cuy = uy[c], clen = len[c];
    } else {
      unit_vector_(x[previous], y[previous], x[k], y[k], clen, cux, cuy);
    }
    const float along = cux * wx + cuy * wy;
    // The position counts for this chord only where it projects between its ends. For a chord from
    // (0, 0) to (10, 0), the position (4, 3) has along 4 and perpendicular 3, and side 0 because
    // the start is nearer; (11, 1) has along 11 and can only match a point.
    if (along >= 0 && along <= clen) {
      const float perpendicular = std::fabs(cux * wy - cuy * wx);
      if (!haveSegment || perpendicular < bestPerpendicular) {
        haveSegment = true;
        bestPerpendicular = perpendicular;
        // This is the element just before k, even if it was passed over, so an insertion after it
        // lands directly before k.
        segmentStart = k - 1;
        segmentSide = vx * vx + vy * vy < wx * wx + wy * wy ? 1 : 0;
      }
    }
    const float v2 = vx * vx + vy * vy;
    if (v2 < bestPoint) {
      bestPoint = v2;
      point = k;
    }
    wx = vx, wy = vy;
    previous = k;
  }
  if (!haveSegment && point < 0) {
    // Nothing within reach: a distance no contour search accepts.
    distance = 1e9f;
    index = first;
    side = -1;
    return;
  }
  const float pointDistance = std::sqrt(bestPoint);
  // On a tie the segment wins over the point.
  if (!haveSegment || (point >= 0 && pointDistance < bestPerpendicular)) {
    index = point;
    distance = pointDistance;
    side = -1;
  } else {
    index = segmentStart;
    distance = bestPerpendicular;
    side = segmentSide;
  }
}

void ik_insert_position_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                         IkArray<const float> ux, IkArray<const float> uy, IkArray<const float> len,
                         IkArray<const int16_t> dir, const float& px, const float& py, int& position, int& contour,
                         int& found, int& status) {
  found = 0;
  // The failure values stand until a contour qualifies; position and contour are not written
  // before that.
  status = 1;
  // This limit lies below the 1e9 that ik_nearest_segment_ gives for no match, so such a contour
  // is not taken.
  float best = 4e7f;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, st);
    if (st) break;
    // A range that does not fit the views ends the search, and what earlier contours found is
    // kept.
    if (f < 1 || l < f || l > labels.size() || l > x.size() || l > y.size() || l > len.size()) break;
    float distance = 0;
    int index = 0, side = 0;
    ik_nearest_segment_(f, l, labels, x, y, ux, uy, len, px, py, distance, index, side);
    if (distance < best) {
      best = distance;
      position = index;
      contour = k;
      found = 1;
      status = 0;
    }
  }
}

namespace {

// New coordinates for a point that stays, by its index in the input outline; copyKept puts them in
// place of the old ones.
struct Override {
  int index;
  float x, y;
};

using Contours = std::vector<std::pair<int, int>>;

// Selection growth: a start and its closing point go together; a control
// point takes its partner with it, an anchor between controls both of
// them. With refit and a single selected anchor, the neighbouring curves
// are fitted again as one (their new controls in fitted).
void growSelection(int refit, int selected, const Contours& contours, IkArray<const int16_t> labels,
                   IkArray<const float> x, IkArray<const float> y, IkArray<int32_t> selection,
                   std::vector<Override>& fitted) {
  for (const auto& [f, l] : contours) {
    // A start point and its closing point are one point of the drawing:
    // removing either removes both.
    if (l > f && (selection[f] || selection[l])) selection[f] = selection[l] = 1;
    // The start is left out because its closing point, selected along with it, stands for both and
    // carries the kind.
    for (int i = f + 1; i <= l; ++i) {
      if (!selection[i]) continue;
      // Neighbours are taken round the contour without counting the start twice: in 1..7 the point
      // before 2 is 7, and the point after 7 is 2.
      const int p = i - 1 == f ? l : i - 1;
      const int nx = i == l ? f + 1 : i + 1;
      if (nx > l) continue;
      if (labels[i] == KXB_CONTROL) {
        if (labels[p] == KXB_CONTROL)
          selection[p] = 1;
        else if (labels[nx] == KXB_CONTROL)
          selection[nx] = 1;
      } else if (isAnchor(labels[i]) && labels[p] == KXB_CONTROL && labels[nx] == KXB_CONTROL) {
        // The outer controls i - 2 and i + 2 stay and become the two controls of the merged curve.
        selection[p] = 1;
        selection[nx] = 1;
        // selected is the count from before the growth, so a single chosen anchor still passes
        // here. Both curves must lie whole within the contour, as the fit reads i - 3 to i + 3.
        if (refit == 1 && selected == 1 && i != f && i != l && i - 3 >= f && i + 3 <= l) {
          float fx[4], fy[4];
          int status = 1;
          refit_cubic_pair_(x.tail(i - 3), y.tail(i - 3), IkArray<float>(fx, 4), IkArray<float>(fy, 4), status);
          if (status == 0) {
            // If the fit fails nothing is recorded, and the outer controls keep their old places.
            fitted.push_back({i - 2, fx[1], fy[1]});
            fitted.push_back({i + 2, fx[2], fy[2]});
          }
        }
        // The following control has just been selected and must be skipped: visited next, it would
        // select i + 2 as its partner, and the merged curve would lose a control. At l the step
        // would go back to f + 1 and run the contour again.
        if (i != l) i = nx;
      }
    }
  }
}

// Copying: the unselected points of every contour, a closed contour
// starting again at an on-curve point. Gives the number written.
int copyKept(const Contours& contours, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
             IkArray<int32_t> selection, const std::vector<Override>& fitted, IkArray<int16_t> out_labels,
             IkArray<float> out_x, IkArray<float> out_y) {
  int m = 0;
  auto put = [&](int i, int16_t label) {
    ++m;
    out_labels[m] = label;
    out_x[m] = x[i];
    out_y[m] = y[i];
    for (const Override& o : fitted)
      if (o.index == i) out_x[m] = o.x, out_y[m] = o.y;
  };
  for (const auto& [f, l] : contours) {
    std::vector<int> kept;
    for (int i = f; i <= l; ++i)
      if (!selection[i]) kept.push_back(i);
    if (kept.empty()) continue;
    // The start survived, and its closing point with it, so the order still holds and the points
    // are copied as they stand.
    if (labels[kept.front()] == KXB_START) {
      for (int i : kept) put(i, labels[i]);
      continue;
    }
    // Closure is read from the input coordinates, since the start and closing point may both be
    // gone from kept.
    const bool closed = x[f] == x[l] && y[f] == y[l];
    if (closed) {
      // The kept points run round the contour: the new start is an on-curve
      // point, never a control point.
      const auto anchor = std::find_if(kept.begin(), kept.end(), [&](int i) { return labels[i] != KXB_CONTROL; });
      if (anchor == kept.end()) continue;  // only control points are left: the contour goes
      // Take start 1, controls 2, 3, anchor 4, controls 5, 6 and closing point 7. Removing 1 takes
      // 7, 6 and 2 too and keeps 3, 4, 5. Turned to 4, 5, 3 and closed with 4 again, they form one
      // closed curve.
      std::rotate(kept.begin(), anchor, kept.end());
    }
    const int begin = m + 1;
    for (int i : kept) put(i, labels[i]);
    if (closed) put(kept.front(), labels[kept.front()]);
    // The start label goes in after the copying, which gave this place the point's old label; the
    // closing copy keeps that label as the contour's kind there.
    out_labels[begin] = KXB_START;
    if (closed) contour_start_(begin, m, out_labels, out_x, out_y);
  }
  return m;
}

}  // namespace

// Grows the selection in the caller's array, copies what is left to the out arrays, then rebuilds
// dir for the result. The input points and labels are only read.
int cubic_remove_points_(const int& refit, int& count, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<int16_t> dir, const int& dir_size,
                         IkArray<int32_t> selection, IkArray<int16_t> out_labels, IkArray<float> out_x,
                         IkArray<float> out_y) {
  const int n = count;
  // Counted before growSelection adds partners, because the refit depends on how many points the
  // caller chose.
  int selected = 0;
  for (int i = 1; i <= n; ++i)
    if (selection[i]) ++selected;

  // The ranges are read out first, because fkhik_ later writes dir anew for the output. The list
  // ends at the first range that does not fit the outline.
  Contours contours;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, st);
    if (st || f < 1 || l < f || l > n) break;
    contours.emplace_back(f, l);
  }
  std::vector<Override> fitted;
  growSelection(refit, selected, contours, labels, x, y, selection, fitted);
  const int m = copyKept(contours, labels, x, y, selection, fitted, out_labels, out_x, out_y);
  count = m;

  int status = 0;
  fkhik_(out_labels, out_x, out_y, m, dir, dir_size, status);
  if (status) return status;
  // A control with no other control beside it cannot form a cubic, which needs two, so it is
  // marked 0 and dropped. The scan leaves out both ends so that each neighbour it reads exists.
  bool lone = false;
  for (int i = 2; i <= m - 1; ++i)
    if (out_labels[i] == KXB_CONTROL && out_labels[i - 1] != KXB_CONTROL && out_labels[i + 1] != KXB_CONTROL) {
      out_labels[i] = 0;
      lone = true;
    }
  if (lone) {
    compact_points_(count, out_labels, out_x, out_y);
    // Compaction shifted the points, so the directory built above no longer matches and is made
    // again.
    fkhik_(out_labels, out_x, out_y, count, dir, dir_size, status);
  }
  return status;
}

void refit_cubic_pair_(IkArray<const float> x, IkArray<const float> y, IkArray<float> ox, IkArray<float> oy,
                       int& status) {
  status = 1;
  float length = 0, t0x = 1, t0y = 0, t1x = 1, t1y = 0;
  // A control lying on its end point gives no direction, so the tangent is aimed at the next point
  // instead; b does the same at the other end.
  const int a = x[2] == x[1] && y[2] == y[1] ? 3 : 2;
  unit_vector_(x[1], y[1], x[a], y[a], length, t0x, t0y);
  const int b = x[7] == x[6] && y[7] == y[6] ? 5 : 6;
  unit_vector_(x[b], y[b], x[7], y[7], length, t1x, t1y);
  // There are 21 samples along both curves: 0, 10 and 20 are the exact anchors, with nine between
  // each pair at parameters 0.1 to 0.9. d[k] is the distance from sample k to k + 1.
  float sx[21], sy[21], d[20];
  sx[0] = x[1], sy[0] = y[1];
  for (int k = 1; k <= 9; ++k) bezier_point_(x, y, 1, float(k) / 10, sx[k], sy[k]);
  sx[10] = x[4], sy[10] = y[4];
  for (int k = 1; k <= 9; ++k) bezier_point_(x, y, 4, float(k) / 10, sx[10 + k], sy[10 + k]);
  sx[20] = x[7], sy[20] = y[7];
  for (int k = 0; k < 20; ++k) d[k] = std::hypot(sx[k + 1] - sx[k], sy[k + 1] - sy[k]);
  // The error starts above the limit tested below, so a fit that sets no error counts as failed.
  float fx[4] = {}, fy[4] = {}, error = 32768.0f;
  int16_t fl[4] = {};
  bezier_fit_(21, IkArray<const float>(sx, 21), IkArray<const float>(sy, 21), IkArray<const float>(d, 20), t0x, t0y,
              t1x, t1y, 1.0f, 15.0f, error, IkArray<float>(fx, 4), IkArray<float>(fy, 4), IkArray<int16_t>(fl, 4));
  if (error > 32767.0f) return;
  // The ends are copied from the input rather than the fit, so the merged curve meets its
  // neighbours exactly; only the two controls come from the fit.
  ox[1] = x[1], oy[1] = y[1];
  ox[2] = fx[1], oy[2] = fy[1];
  ox[3] = fx[2], oy[3] = fy[2];
  ox[4] = x[7], oy[4] = y[7];
  status = 0;
}
