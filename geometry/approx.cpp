// Approximation of point lists by lines and arcs.
#include "geometry/approx.h"

#include <cmath>

#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/tangents.h"
#include "geometry/treecopy.h"

namespace {

// Tangent arrays of count + 1 doubles, indexed by point number.
struct ApproxTangents {
  // Point i keeps its tangent at index i, counting from 1, while the point array itself starts at
  // 0; hence the extra slot here and the i - 1 in px and py.
  double* tx = nullptr;
  double* ty = nullptr;
  int64_t bytes = 0;
  VM_Zone zone = nullptr;

  // Either request can fail alone, so a false result may leave one array held. release must still
  // follow, and it needs the size and zone stored here.
  bool allocate(int32_t count, VM_Zone z) {
    zone = z;
    bytes = (int64_t(count) + 1) * int64_t(sizeof(double));
    VM_Get_Mem(bytes, &tx, zone);
    VM_Get_Mem(bytes, &ty, zone);
    return tx && ty;
  }
  void release() {
    if (tx) VM_Free_Mem(bytes, &tx, zone);
    if (ty) VM_Free_Mem(bytes, &ty, zone);
    bytes = 0;
  }
};

// The line/arc forms' arrays live here for the length of one call.
ApproxTangents lineArcTangents;

// Frees the arrays on every way out of the calling function, a failed allocate included, which is
// why it is declared before allocate is called.
struct TangentsHold {
  ApproxTangents& t;
  explicit TangentsHold(ApproxTangents& arrays) : t(arrays) {}
  ~TangentsHold() { t.release(); }
};

// Where the fitted segments go: straight segments and arcs ending at (x, y),
// each lying in the interval that starts at point `interval`.
class ApproxSink {
 public:
  virtual ~ApproxSink() = default;
  virtual void line(int32_t interval, double x, double y) = 0;
  // The radius is signed: positive puts the centre to the left of the direction of travel (y up),
  // negative to the right.
  virtual void arc(int32_t interval, double x, double y, double radius) = 0;
  // The segment calls return nothing, so a sink reports a failed allocation here. Approximator
  // tests it before each run and each interval and stops early.
  bool failed = false;
};

struct IntervalShape {
  double length, dx, dy;  // chord length and unit direction
  // fit uses c1 and c2 as sines, and d1 and d2 as cosines, of the angles between the chord and the
  // tangents at its start and end.
  double c1, c2, d1, d2;
  // 0 makes fit draw a straight line; otherwise the sign tells on which side of the path the arc
  // centres lie.
  int32_t side;
};

// Cuts the list into runs at points that are not curve points, then turns each interval of a run
// into one line or two arcs, sent to the sink in path order. It owns nothing: the points, tangent
// arrays and sink must outlive it, and the tangents are changed during fitting.
class Approximator {
 public:
  Approximator(const TGF_Point* points, int32_t count, double* tx, double* ty, ApproxSink& sink)
      : points_(points), count_(count), tx_(tx), ty_(ty), sink_(sink) {}

  // Runs formed over f .. l.
  void run(int32_t f, int32_t l) {
    int32_t p = f;
    while (p < l && !sink_.failed) {
      // A run ends at the first point after p that is not a curve point, or at l. If only points 2
      // and 3 of 1 .. 5 are curve points, the runs are 1 .. 4, which is fitted, and 4 .. 5, which
      // is a plain line. The end point is shared, so the path has no gap.
      int32_t r = p + 1;
      while (r < l && points_[r - 1].type == TGF_POINT_CURVE) ++r;
      if (r - p > 1) {
        TGF_Run_Tangents(points_, p, r, count_, tx_, ty_);
        fitRun(p, r);
      } else {
        sink_.line(p, px(r), py(r));
      }
      p = r;
    }
  }

 private:
  double px(int32_t i) const { return points_[i - 1].x; }
  double py(int32_t i) const { return points_[i - 1].y; }

  IntervalShape shape(int32_t i) const {
    IntervalShape s{};
    const double dx = px(i + 1) - px(i), dy = py(i + 1) - py(i);
    s.length = std::sqrt(dx * dx + dy * dy);
    // Nearly coincident points give no usable direction and would divide by a length near zero, so
    // the x axis stands in for the chord.
    if (s.length <= 0.0001) {
      s.dx = 1;
      s.dy = 0;
    } else {
      s.dx = dx / s.length;
      s.dy = dy / s.length;
    }
    TGF_Opposite_Sides(s.dx, s.dy, tx_[i], ty_[i], tx_[i + 1], ty_[i + 1], &s.c1, &s.c2, &s.d1, &s.d2, &s.side);
    return s;
  }

  // Goes from left to right and may change the tangent at i + 1 before interval i is sent. The
  // next pass calls shape again and so sees the changed tangent, which keeps the two intervals
  // smooth where they meet. A shape taken before such a change is stale and has to be recomputed
  // before fit.
  void fitRun(int32_t p, int32_t r) {
    for (int32_t i = p; i < r && !sink_.failed; ++i) {
      IntervalShape current = shape(i);
      // Looking ahead needs point i + 2, so the last interval of a run keeps its tangents as they
      // are.
      if (i + 1 < r && current.side != 0) {
        const IntervalShape next = shape(i + 1);
        if (next.side == 0) {
          // The arc meets the straight interval after it tangentially.
          tx_[i + 1] = tx_[i + 2] = next.dx;
          ty_[i + 1] = ty_[i + 2] = next.dy;
          current = shape(i);
        } else if (next.side == current.side &&
                   TGF_Rotate_Tangent(current.side, current.c1, current.c2, next.c1, next.c2, &tx_[i + 1],
                                      &ty_[i + 1])) {
          current = shape(i);
        }
      }
      fit(i, current);
    }
  }

  void fit(int32_t i, const IntervalShape& s) {
    if (s.side == 0) {
      sink_.line(i, px(i + 1), py(i + 1));
      return;
    }
    // The two arcs meet where the path runs parallel to the chord. Equal height above the chord
    // gives r1 * (1 - d1) = r2 * (1 - d2), and the parts along it give r1 * c1 + r2 * c2 = length.
    // With length 10, both sines 1 and both cosines 0, k is 1 and both radii are 5: a half circle.
    const double k = (1 - s.d2) / (1 - s.d1);
    const double r2 = s.length / (k * s.c1 + s.c2);
    const double r1 = k * r2;
    // Written so that NaN fails too: a start tangent along the chord makes 1 - d1 zero, and the
    // infinite or NaN radii that follow end up as a line.
    const auto inLimits = [](double r) { return r >= 0.00001 && r <= 500000.0; };
    if (!inLimits(r1) || !inLimits(r2)) {
      sink_.line(i, px(i + 1), py(i + 1));
      return;
    }
    const double sign = s.side < 0 ? -1 : 1;
    // Steps from the start point to the first centre, then back out at right angles to the chord.
    // For a chord from (0, 0) to (10, 0), start tangent (0, 1), r1 = 5 and a negative side, the
    // joint is (5, 5).
    const double jx = px(i) + sign * r1 * (s.dy - ty_[i]);
    const double jy = py(i) + sign * r1 * (tx_[i] - s.dx);
    sink_.arc(i, jx, jy, sign * r1);
    sink_.arc(i, px(i + 1), py(i + 1), sign * r2);
  }

  const TGF_Point* points_;
  int32_t count_;
  double* tx_;
  double* ty_;
  ApproxSink& sink_;
};

// Builds a doubly linked chain of segments. The sink calls carry only end points, so x_ and y_
// remember where the previous segment ended and the next one starts.
class LCxSink : public ApproxSink {
 public:
  LCxSink(double x, double y, int32_t colour, VM_Zone zone) : x_(x), y_(y), colour_(colour), zone_(zone) {}

  void line(int32_t, double x, double y) override { append(x, y, 0); }
  void arc(int32_t, double x, double y, double radius) override { append(x, y, radius); }

  // The chain (a ring when asked), or null and nothing kept after a failure.
  TGF_LCx_Segment* take(bool ring, int32_t* count) {
    // A failure drops the whole partial chain instead of handing back a shortened outline.
    if (failed) {
      TGF_Free_LCx_Ring(&head_, zone_);
      tail_ = nullptr;
      count_ = 0;
    }
    // Only the links are closed. No segment is added from the last end point back to the first
    // start.
    if (ring && head_) {
      tail_->next = head_;
      head_->prev = tail_;
    }
    if (count) *count = count_;
    return head_;
  }

 private:
  void append(double x, double y, double radius) {
    if (failed) return;
    TGF_LCx_Segment* s = nullptr;
    TGF_Create_LCx_Segment(&s, zone_);
    if (!s) {
      failed = true;
      return;
    }
    s->color_index = colour_;
    s->start_x = x_;
    s->start_y = y_;
    s->end_x = x;
    s->end_y = y;
    s->L_C = LINE;
    // A segment stays a line when the radius is 0 or when no centre can be found for it.
    if (radius != 0 && TGF_Circle_Center_D(x_, y_, x, y, radius, &s->u, &s->v)) {
      s->L_C = CIRCLE;
      s->radius = radius;
    }
    TGF_LCx_Update(s);
    if (tail_) {
      tail_->next = s;
      s->prev = tail_;
    } else {
      head_ = s;
    }
    tail_ = s;
    ++count_;
    x_ = x;
    y_ = y;
  }

  double x_, y_;
  int32_t colour_;
  VM_Zone zone_;
  TGF_LCx_Segment* head_ = nullptr;
  TGF_LCx_Segment* tail_ = nullptr;
  int32_t count_ = 0;
};

// Line/arc items; only segments of the intervals from .. to - 1 are kept.
class LineArcSink : public ApproxSink {
 public:
  LineArcSink(VM_Zone zone, int32_t from, int32_t to) : zone_(zone), from_(from), to_(to) {}

  // The list opens with an item that only carries the start point, so its count is one more than
  // the number of segments.
  bool start(double x, double y) { return add(0, x, y, 0); }
  void line(int32_t interval, double x, double y) override {
    // With from = 3 and to = 5, intervals 3 and 4 are kept, ending at points 4 and 5. Both arcs of
    // an interval carry the same number, so they are kept or dropped together.
    if (interval >= from_ && interval < to_) add(0, x, y, 0);
  }
  void arc(int32_t interval, double x, double y, double radius) override {
    if (interval >= from_ && interval < to_) add(1, x, y, radius);
  }

  TGF_Line_Arc* take(int32_t* count) {
    if (failed) {
      TGF_Free_Line_Arc_List(&head_, zone_);
      count_ = 0;
    }
    if (count) *count = count_;
    return head_;
  }

 private:
  bool add(int32_t arc, double x, double y, double radius) {
    if (failed) return false;
    TGF_Create_Line_Arc(tail_, zone_);
    if (!*tail_) {
      failed = true;
      return false;
    }
    (*tail_)->arc = arc;
    (*tail_)->x = static_cast<float>(x);
    (*tail_)->y = static_cast<float>(y);
    if (arc) (*tail_)->radius = static_cast<float>(radius);
    tail_ = &(*tail_)->next;
    ++count_;
    return true;
  }

  VM_Zone zone_;
  int32_t from_, to_;
  TGF_Line_Arc* head_ = nullptr;
  // Address of the link to fill next: head_ at first, then the last item's next. It points into
  // this object, so a sink must not be copied.
  TGF_Line_Arc** tail_ = &head_;
  int32_t count_ = 0;
};

void setCount(int32_t* count, int32_t value) {
  if (count) *count = value;
}

// The line/arc forms: runs formed over first .. last, items kept for the
// intervals from .. to - 1 after the start item at point from.
TGF_Line_Arc* approxLineArc(VM_Zone zone, const TGF_Point* points, int32_t count, int32_t first, int32_t last,
                            int32_t from, int32_t to, int32_t* itemCount) {
  // These arrays are shared by the line/arc forms, so calls to them must not overlap.
  TangentsHold hold(lineArcTangents);
  if (!lineArcTangents.allocate(count, nullptr)) return nullptr;
  LineArcSink sink(zone, from, to);
  if (sink.start(points[from - 1].x, points[from - 1].y)) {
    Approximator(points, count, lineArcTangents.tx, lineArcTangents.ty, sink).run(first, last);
  }
  return sink.take(itemCount);
}

}  // namespace

// Covers the shared line/arc arrays only; TGF_Approx_LCx keeps its tangents in a local.
bool TGF_Approx_Tangents_Held() { return lineArcTangents.tx || lineArcTangents.ty; }

// Needs at least two points, 1 <= f < l <= count. The count is zeroed before any check, so an
// early null return always comes with 0.
TGF_LCx_Segment* TGF_Approx_LCx(const TGF_Contour* source, const TGF_Point* points, int32_t count, int32_t f,
                                int32_t l, int32_t* segmentCount, VM_Zone zone) {
  setCount(segmentCount, 0);
  if (!source || !points || f < 1 || count < l || l <= f) return nullptr;
  ApproxTangents tangents;
  TangentsHold hold(tangents);
  if (!tangents.allocate(count, zone)) return nullptr;
  LCxSink sink(points[f - 1].x, points[f - 1].y, source->Color_Index, zone);
  Approximator(points, count, tangents.tx, tangents.ty, sink).run(f, l);
  return sink.take(source->Closed != 0, segmentCount);
}

TGF_LCx_Segment* TGF_Approx_LCx_All(const TGF_Contour* source, const TGF_Point* points, int32_t count,
                                    int32_t* segmentCount, VM_Zone zone) {
  return TGF_Approx_LCx(source, points, count, 1, count, segmentCount, zone);
}

// When the approximation fails, the contour is still returned, with null data and N = 0, so
// callers have to check data as well.
TGF_Contour* TGF_Point_Contour_To_LCx(const TGF_Contour* source, VM_Zone zone) {
  if (!source || source->kind != TGF_KIND_POINT_LIST) return nullptr;
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, zone);
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  int32_t n = 0;
  TGF_LCx_Segment* ring = TGF_Approx_LCx_All(source, TGF_Points(source), source->N, &n, zone);
  c->data = ring;
  c->N = n;
  // Arcs bulge past their end points: the box is that of the segments.
  if (ring) TGF_Contour_BBox(c);
  return c;
}

TGF_Contour* TGF_Point_Contour_List_To_LCx(const TGF_Contour* first, VM_Zone zone) {
  return tgf_tree::copyLevel(first, [zone](const TGF_Contour* c) { return TGF_Point_Contour_To_LCx(c, zone); });
}

TGF_Contour* TGF_Point_Contour_Tree_To_LCx(const TGF_Contour* contour, VM_Zone zone) {
  return tgf_tree::copyWithInner(contour,
                                 [zone](const TGF_Contour* c) { return TGF_Point_Contour_To_LCx(c, zone); });
}

Signet* TGF_Point_Signet_To_LCx(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  if (!s) return nullptr;
  TGF_Copy_Signet_Header(source, s);
  // The contours are allocated in the new signet's zone, not in that of the source.
  s->root = TGF_Point_Contour_List_To_LCx(source->root, s->zone);
  return s;
}

// The signet only supplies the zone. Unlike the LCx form, l == f is accepted and yields just the
// start item.
TGF_Line_Arc* TGF_Approx_Line_Arc(const Signet* signet, const TGF_Point* points, int32_t count, int32_t f,
                                  int32_t l, int32_t* itemCount) {
  setCount(itemCount, 0);
  if (!points || f < 1 || l < f || count < l) return nullptr;
  return approxLineArc(TGF_Zone_Of(signet), points, count, f, l, f, l, itemCount);
}

TGF_Line_Arc* TGF_Approx_Line_Arc_All(const Signet* signet, const TGF_Point* points, int32_t count,
                                      int32_t* itemCount) {
  return TGF_Approx_Line_Arc(signet, points, count, 1, count, itemCount);
}

// Fits the whole list and keeps only the wanted part, so the segments match those of a full
// approximation; fitting from .. to alone could give other tangents at the ends. With to <= from,
// only the start item comes back.
TGF_Line_Arc* TGF_Approx_Line_Arc_Range(VM_Zone zone, const TGF_Point* points, int32_t count, int32_t from,
                                        int32_t to, int32_t* itemCount) {
  setCount(itemCount, 0);
  if (!points || from < 1 || count < from) return nullptr;
  return approxLineArc(zone, points, count, 1, count, from, to, itemCount);
}

// N counts items, start item included: a contour of two points gets N = 2 here, but N = 1 in the
// LCx form.
TGF_Contour* TGF_Point_Contour_To_Line_Arc(const Signet* signet, const TGF_Contour* source) {
  if (!source || source->kind != TGF_KIND_POINT_LIST) return nullptr;
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LINE_ARC, TGF_Zone_Of(signet));
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  int32_t n = 0;
  c->data = TGF_Approx_Line_Arc_All(signet, TGF_Points(source), source->N, &n);
  c->N = n;
  TGF_Contour_BBox(c);
  return c;
}

TGF_Contour* TGF_Point_Contour_List_To_Line_Arc(const Signet* signet, const TGF_Contour* first) {
  return tgf_tree::copyLevel(first,
                             [signet](const TGF_Contour* c) { return TGF_Point_Contour_To_Line_Arc(signet, c); });
}

TGF_Contour* TGF_Point_Contour_Tree_To_Line_Arc(const Signet* signet, const TGF_Contour* contour) {
  return tgf_tree::copyWithInner(
      contour, [signet](const TGF_Contour* c) { return TGF_Point_Contour_To_Line_Arc(signet, c); });
}

Signet* TGF_Point_Signet_To_Line_Arc(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  if (!s) return nullptr;
  TGF_Copy_Signet_Header(source, s);
  // Passing the new signet, not the source, puts the contours in the copy's zone. The box is
  // computed afterwards because it is taken from the new root.
  s->root = TGF_Point_Contour_List_To_Line_Arc(s, source->root);
  TGF_Signet_BBox(s, s->root);
  return s;
}
