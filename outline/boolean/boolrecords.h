// The records of the boolean engine: two groups of closed contours made of
// line and arc segments, their boxes and nesting, the crossing list, the
// trace work and the result. One engine object holds them all; it is made
// once, reused by every operation, and serves one operation at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "outline/ikarray.h"

// Capacities; a stage that would pass one fails with status 1.
inline constexpr int kBoolMaxInputPoints = 40000;     // outline handed to the hidden-lines entry
inline constexpr int kBoolMaxInputContours = 500;     // contours found in that outline
inline constexpr int kBoolMaxSegments = 60000;        // segment store, both groups
inline constexpr int kBoolMaxContours = 500;          // segment store, both groups
inline constexpr int kBoolMaxContainers = 30;         // containing contours recorded per contour
inline constexpr int kBoolMaxCrossings = 2000;        // entries of the crossing list
inline constexpr int kBoolMaxEvents = 1500;           // event ids
inline constexpr int kBoolMaxIntervals = 1000;        // intervals and pair entries of the trace
inline constexpr int kBoolMaxResults = 500;           // result contours

// Operation codes, kept in `mode`.
enum BoolOperation : int {
  kBoolIntersection = 0,
  kBoolFirstMinusSecond = 1,  // "1 - 2"
  kBoolSecondMinusFirst = 2,  // "2 - 1"
  kBoolUnion = 3,
};

// Segment kinds; boolboxes_ adds kBoolNearMark to a group-2 segment whose box
// meets group 1's widened box. Tests for "line" or "arc" go through these.
inline constexpr int kBoolLine = 0;
inline constexpr int kBoolArc = 1;
inline constexpr int kBoolNearMark = 10;
inline bool bool_is_line(int kind) { return kind == kBoolLine || kind == kBoolLine + kBoolNearMark; }
inline bool bool_is_arc(int kind) { return kind == kBoolArc || kind == kBoolArc + kBoolNearMark; }

// The engine's accessors are inlined wherever they are used: the stages
// read their records element by element in their inner loops.
#define BOOL_INLINE [[gnu::always_inline]] inline

// A fixed array indexed from 1, checked like IkArray.
template <class T, int N>
struct BoolArray {
  std::array<T, N> v{};
  BOOL_INLINE T& operator()(int64_t i) {
    if (i < 1 || i > N) ik_index_fault(i, N);
    return v[size_t(i - 1)];
  }
  BOOL_INLINE const T& operator()(int64_t i) const {
    if (i < 1 || i > N) ik_index_fault(i, N);
    return v[size_t(i - 1)];
  }
  IkArray<T> view() { return IkArray<T>(v.data(), N); }
  void fill(const T& value) { v.fill(value); }
  static constexpr int size() { return N; }
};

// A fixed two-index array, both indices from 1, the first running fastest.
template <class T, int N1, int N2>
struct BoolArray2 {
  std::array<T, size_t(N1) * N2> v{};
  BOOL_INLINE T& operator()(int64_t i, int64_t j) {
    if (i < 1 || i > N1) ik_index_fault(i, N1);
    if (j < 1 || j > N2) ik_index_fault(j, N2);
    return v[size_t((i - 1) + (j - 1) * int64_t(N1))];
  }
  BOOL_INLINE const T& operator()(int64_t i, int64_t j) const {
    return const_cast<BoolArray2*>(this)->operator()(i, j);
  }
  void fill(const T& value) { v.fill(value); }
};

// Three indices from 1, the first running fastest.
template <class T, int N1, int N2, int N3>
struct BoolArray3 {
  std::array<T, size_t(N1) * N2 * N3> v{};
  BOOL_INLINE T& operator()(int64_t i, int64_t j, int64_t k) {
    if (i < 1 || i > N1) ik_index_fault(i, N1);
    if (j < 1 || j > N2) ik_index_fault(j, N2);
    if (k < 1 || k > N3) ik_index_fault(k, N3);
    return v[size_t((i - 1) + (j - 1) * int64_t(N1) + (k - 1) * int64_t(N1) * N2)];
  }
  BOOL_INLINE const T& operator()(int64_t i, int64_t j, int64_t k) const {
    return const_cast<BoolArray3*>(this)->operator()(i, j, k);
  }
  void fill(const T& value) { v.fill(value); }
};

// The two groups as chains of segments. Segment k starts at (x(k), y(k)) and
// ends where segment k+1 starts, or at its contour's first point when it is
// the contour's last. An arc turns counter-clockwise for radius > 0.
struct BoolSegmentStore {
  int mode = 0;
  BoolArray<int, 2> keep;
  BoolArray<float, kBoolMaxSegments> x, y;
  BoolArray<float, kBoolMaxSegments> centre_x, centre_y;
  BoolArray<float, kBoolMaxSegments> radius;
  BoolArray<int, kBoolMaxSegments> kind;
  BoolArray<int, kBoolMaxSegments> label;
  // contour_end(c): last segment of contour c; contour 0 ends at segment 0.
  BoolArray<int, kBoolMaxContours> contour_end;
  BoolArray<int, 2> group_last;
  int group_case = 0;  // 0 both groups, +1 group 1 empty, +2 group 2 empty
  BoolArray2<float, 2, 4> group_extent;
  BoolArray<float, kBoolMaxContours> box_xmax, box_xmin, box_ymax, box_ymin;
  int segment_count = 0;
  int contour_count = 0;
  // The box of each segment (segment k at k - 1), an arc's with the extremes
  // of its circle that it passes: made by boolboxes_ for the stages after
  // it, as the contour boxes are.
  struct Box {
    float xmin, xmax, ymin, ymax;
  };
  std::vector<Box> segment_box;
  // The boxes of runs of kBoolBlockSegments segments of segment_box (run j
  // holds segments j * kBoolBlockSegments + 1 on, across contour ends),
  // made from them when the point location first asks for each after
  // boolboxes_ (block_box_made false: none made; block_made(j): run j's
  // made): a point that misses a run's box misses each of its segments' (a
  // bound that is not a number is left out of the run's box; no test
  // passes on it).
  static constexpr int kBoolBlockSegments = 16;
  std::vector<Box> block_box;
  std::vector<uint8_t> block_made;
  bool block_box_made = false;

  // What segment k holds: its start point, the centre and signed radius of
  // its circle (an arc's), its kind and label.
  struct Segment {
    float x, y, centre_x, centre_y, radius;
    int kind, label;
  };
  Segment segment(int k) const { return {x(k), y(k), centre_x(k), centre_y(k), radius(k), kind(k), label(k)}; }
  void set_segment(int k, const Segment& s) {
    x(k) = s.x, y(k) = s.y, centre_x(k) = s.centre_x, centre_y(k) = s.centre_y, radius(k) = s.radius;
    kind(k) = s.kind, label(k) = s.label;
  }

  // First and last segment of contour c.
  int first_segment(int c) const { return c <= 1 ? 1 : contour_end(c - 1) + 1; }
  int last_segment(int c) const { return contour_end(c); }
};

// Works out the area of contour c of the segment store now (boolnesting.cpp).
void boolcontourarea_(int c);
// The sign (-1, 0 or 1) of the area boolcontourarea_ would work out for
// contour c, from bounds on its arcs' terms where they settle it; its area
// stays due (boolnesting.cpp).
int boolcontourareasign_(int c);
// Bounds lo <= hi on the area boolcontourarea_ would work out for contour
// c, the area itself where it is known (or the bounds do not hold); the
// sign where they settle it is kept, the area stays due (boolnesting.cpp).
void boolcontourareabounds_(int c, double& lo, double& hi);
// The areas of the contours, due or worked out, put in order with the
// store's contours: contour k gets what contour order[k - 1] had
// (boolnesting.cpp).
void boolcontourareasinorder_(const std::vector<int>& order);

// The signed areas of the contours (twice the area, counter-clockwise
// positive). contourareas_ only marks the contours' areas due: an area is
// worked out from the store when first read, and most passes read few of
// them (those of contours in contact). The store's contours stay as they
// are from the boolboxes_ before contourareas_ to the reads (an area may
// come from the memo entry boolboxes_ found for its contour), so an area
// read is the one contourareas_ would have worked out; an area assigned
// replaces it. An area compared with 0 (< 0, > 0) is its sign alone, which
// a due area gives without the whole area where it can.
struct BoolContourAreas {
  mutable BoolArray<float, kBoolMaxContours> value;
  mutable BoolArray<uint8_t, kBoolMaxContours> due;
  // The sign of a due area once known without the area (kSignUnknown
  // until then), set by boolcontourareasign_.
  static constexpr int8_t kSignUnknown = 2;
  mutable BoolArray<int8_t, kBoolMaxContours> due_sign;
  // Contour c's area as a float, or its sign against 0.
  class Area {
   public:
    BOOL_INLINE Area(const BoolContourAreas& areas, int64_t c) : areas_(areas), c_(c) {}
    BOOL_INLINE operator float&() const {
      float& v = areas_.value(c_);
      if (areas_.due.v[size_t(c_ - 1)]) boolcontourarea_(int(c_));
      return v;
    }
    BOOL_INLINE const Area& operator=(float area) const {
      areas_.value(c_) = area;
      areas_.due.v[size_t(c_ - 1)] = 0;
      return *this;
    }
    BOOL_INLINE bool operator<(int than) const { return than == 0 ? sign() < 0 : float(*this) < float(than); }
    BOOL_INLINE bool operator>(int than) const { return than == 0 ? sign() > 0 : float(*this) > float(than); }

   private:
    BOOL_INLINE int sign() const {
      const float v = areas_.value(c_);
      if (areas_.due.v[size_t(c_ - 1)]) {
        const int8_t known = areas_.due_sign.v[size_t(c_ - 1)];
        return known != kSignUnknown ? known : boolcontourareasign_(int(c_));
      }
      return v > 0 ? 1 : v < 0 ? -1 : 0;
    }
    const BoolContourAreas& areas_;
    int64_t c_;
  };
  BOOL_INLINE Area operator()(int64_t c) const {
    (void)value(c);
    return Area(*this, c);
  }
};

struct BoolNesting {
  BoolArray<float, 2> group_xmax, group_xmin, group_ymax, group_ymin;
  int parity_modulus = 1;
  BoolArray<int, kBoolMaxContours> contour_sign;
  BoolArray<int, kBoolMaxContours> contour_level;
  BoolArray<int, kBoolMaxContours> contour_parent;
  // The trace stage reuses it as BoolTrace's contour_container.
  BoolArray<int, kBoolMaxContours> container_count;
  // Reused as result_containers by the result nesting.
  BoolArray2<int, kBoolMaxContainers, kBoolMaxContours> containers;
  BoolContourAreas contour_area;
};

// Entry kinds of the crossing list and of the contact record.
inline constexpr int kCrossZoneStart = 10;
inline constexpr int kCrossExact = 1;
inline constexpr int kCrossZoneEnd = 11;
inline constexpr int kContactZoneStart = 15;
inline constexpr int kContactZoneEnd = 16;
inline constexpr int kContactAgreeing = 5;
inline constexpr int kContactDisagreeing = 0;

struct BoolCrossings {
  BoolArray2<float, kBoolMaxCrossings, 2> cross_x, cross_y, cross_t;
  BoolArray2<int, kBoolMaxCrossings, 2> cross_kind, cross_id, cross_code, cross_segment, cross_contour;
  int cross_count = 0;
  int cross_maxid = 0;
  BoolArray<int, kBoolMaxContours> candidates;  // scratch of the crossing collection
  BoolArray2<int, kBoolMaxCrossings, 2> cross_order;
  BoolArray3<int, kBoolMaxEvents, 2, 2> event_position;
};

struct BoolTrace {
  BoolArray<int, kBoolMaxContours> contour_first_pos, contour_last_pos;
  BoolArray<int, kBoolMaxContours> contour_state;
  BoolArray<int, kBoolMaxContours> contour_first_interval, contour_last_interval;
  BoolArray2<int, kBoolMaxIntervals, 2> interval_id, interval_top_open, interval_top_close;
  BoolArray<int, kBoolMaxIntervals> pair_id, pair_class;
  int interval_count = 0;
  BoolArray<int, 2> nested_count;
  BoolArray<int, kBoolMaxCrossings> trace_list;
  // Set with a status 1: a contour that passes twice through the point
  // (split_x, split_y), where another contour runs along one of its loops,
  // or where its zones along a contour of the other group overlap in a
  // stretch the trace could not put in order.
  int split_contour = 0;
  float split_x = 0, split_y = 0;
};

struct BoolResult {
  int traced_count = 0;
  int result_count = 0;
  BoolArray<int, kBoolMaxResults> result_end;
  BoolArray<float, kBoolMaxResults> result_xmax, result_xmin, result_ymax, result_ymin;
  BoolArray<int, kBoolMaxResults> result_parent;
};

// The working outline of the hidden-lines entry.
struct HlInput {
  int point_count = 0;
  BoolArray<float, 6> extent_record;
  BoolArray<int16_t, kBoolMaxInputPoints> label;
  BoolArray<float, kBoolMaxInputPoints> x, y;
  BoolArray<float, kBoolMaxInputPoints> work1, work2, work3;
};

// The saved input of the hidden-lines entry and its components.
struct HlSaved {
  int saved_count = 0;
  BoolArray<float, 6> saved_extent;
  BoolArray<int16_t, kBoolMaxInputPoints> saved_label;
  BoolArray<float, kBoolMaxInputPoints> saved_x, saved_y;
  BoolArray<int, kBoolMaxInputContours> contour_first, contour_last;
  int saved_contours = 0;
  BoolArray<int, kBoolMaxInputContours> run_first, run_last, run_flag;
  BoolArray<int, kBoolMaxInputContours> component_list, component_end;
  int component_count = 0;
};

// All records of the engine. Some fields share storage in the stages that
// follow one another: BoolTrace's contour_container is BoolNesting's
// container_count, and the result's depth and order live in the trace's
// contour_first_interval and contour_last_interval.
struct BoolEngine {
  BoolSegmentStore seg;
  BoolNesting nest;
  BoolCrossings cross;
  BoolTrace trace;
  BoolResult result;
  HlInput hl;
  HlSaved saved;

  BoolArray<int, kBoolMaxContours>& contour_container() { return nest.container_count; }
  BoolArray<int, kBoolMaxResults>& result_depth() { return trace.contour_first_interval; }
  BoolArray<int, kBoolMaxResults>& result_order() { return trace.contour_last_interval; }
  BoolArray2<int, kBoolMaxContainers, kBoolMaxContours>& result_containers() { return nest.containers; }
};

// The engine object of the run, made on first use and kept until the end.
// Inline: the stages reach it for nearly every record they read.
BoolEngine& bool_engine_made();
// The engine once made (null before the first call): a load and a test on
// the stages' path, the making out of line.
inline std::atomic<BoolEngine*> bool_engine_made_at{nullptr};
BOOL_INLINE BoolEngine& bool_engine() {
  BoolEngine* e = bool_engine_made_at.load(std::memory_order_acquire);
  return e ? *e : bool_engine_made();
}
// A fresh engine for tests that want one of their own.
std::unique_ptr<BoolEngine> bool_engine_new();
