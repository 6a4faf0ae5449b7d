// Self-overlap splitting of an offset contour: the contour drawn as a chain
// of lines and circular arcs, the chain cut wherever two elements cross, the
// pieces that belong to the offset outline kept, and the result turned back
// into IK points.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "outline/contouring/offsetarrays.h"

// What one run of a pass leaves for the next, and the options a pass is run
// again with.
struct ContourRetry {
  // Set while a pass is run again after the overlap removal failed on its
  // pieces: a growing contour's pieces are then not joined, and it keeps
  // only its largest piece that runs its way (and every piece running the
  // other way).
  bool keep_widest = false;
  // Whether a growing contour's loops that the rest runs through are held
  // back by its clean-up (see cleancontour_), and how many were cut while
  // they are not.
  bool hold_growth = false;
  int cut_crossed = 0;
  // The points of the loops that the clean-up of the contour in hand holds
  // back (see findloop_); cleared for each contour.
  std::set<std::pair<double, double>> held;
};

// The crossing accepted last by the splitting (reset per contour).
struct SplitCrossing {
  float x = 0, y = 0;
};

// Chain work arrays of a pass (label = base + 16 * kind; kind 1 start, 2
// line, 3 and 4 arcs turning either way; base 0 an arc joint) with the label
// scratch of the clean-up.
struct SplitWork {
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  IkArray<float> cox, coy;  // element start minus the arc's centre
  IkArray<float> radius;
  int capacity = 0;
  int count = 0;
  IkArray<int16_t> scratch;  // label scratch of the clean-up, pass capacity
  int contour_capacity = 0;
  // Chains kept by the keep rule that are cavities of pieces, and the
  // pieces they reach: those pieces, then the cavities, close the chains.
  int cavity_chains = 0;
  int reached_chains = 0;
  // The contour being split as it was before its offset (its points lie on
  // it), for the keep rule of a shrinking contour; empty where not known.
  std::vector<float> source_x, source_y;
  // Set while a shrinking contour is split: a chain that comes back to
  // touch a point it passed is cut there where the loop between the two
  // visits is turned inside out (see splitchain_).
  bool cut_pinches = false;
  // The crossing the splitting of the contour in hand accepted last.
  SplitCrossing last_crossing;
  // The retry options of the pass and what its clean-up noted.
  ContourRetry retry;
  // The call's state (the same record as the pass arrays'), set by whoever
  // runs the pass.
  ContourState* state = nullptr;
};

// Owner of the chain arrays and the label scratch.
class SplitStorage {
 public:
  SplitStorage(int chain_capacity, int pass_capacity, int contour_capacity);
  SplitWork& work() { return work_; }

 private:
  std::vector<int16_t> labels_, scratch_;
  std::vector<float> x_, y_, cox_, coy_, r_;
  SplitWork work_;
};

namespace ChainKind {
constexpr int kStart = 1;
constexpr int kLine = 2;
constexpr int kArcCw = 3;
constexpr int kArcCcw = 4;
constexpr int16_t kStartLabel = 28;
}  // namespace ChainKind

// Splits contour first..last; last becomes the last point of the pieces.
void splitoverlaps_(OffsetArrays& arr, SplitWork& work, const int& first, int& last, const float& orientation,
                    const int& depth, int& pieces, int& status);

// One contour into a chain (a contour of one point: a lone start).
void tolinearc_(OffsetArrays& arr, SplitWork& work, const int& first, const int& last, int& status);
void iktolinearc_(const OffsetArrays& arr, SplitWork& work, const int& first, const int& last, int& status);

// Splits every chain and applies the keep rule; pieces: the chains left.
void splitchains_(SplitWork& work, const float& orientation, const int& depth, int& pieces, int& status);
// While a pass is run again after the overlap removal failed on its pieces
// (work.retry.keep_widest), a growing contour's pieces are not joined, and
// it keeps only its largest piece that runs its way.

// join: pieces that still cross each other are joined and split again;
// orientation: the contour's (pieces crossing once beside the point where
// they were cut apart are joined when both run that way; 0 never).
void splitallchains_(SplitWork& work, int& status, bool join = false, float orientation = 0);
void nextchain_(const SplitWork& work, const int& after, int& first, int& last);
// Cuts chain h..l at each crossing of two of its elements; new: chains made.
void splitchain_(SplitWork& work, const int& h, int& l, int& made, int& status);
void elementcrossing_(const SplitWork& work, const int& a, const int& b, const int& c, const int& d, float& xx,
                      float& xy, int& status);
void cutchain_(SplitWork& work, const int& h, int& l, const int& a, const int& b, const int& c, const int& d,
               const float& xx, const float& xy, int& status);
// The keep rule; status 2 when the chains outnumber the contour capacity.
// A shrinking contour's chains of the other orientation that reach into
// kept pieces are kept as cavities, after the pieces they reach.
void keeppieces_(SplitWork& work, const float& orientation, const int& depth, int& status);
// The pieces that cavities reach less the cavities, through the boolean
// engine: IK points of those pieces from `from`, of the cavities from
// `split` (0-based); the points before `from` stay. The cavities are cut
// one after another; one whose cut the engine fails is left out.
void cutcavities_(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y, size_t from,
                  size_t split);
// The chains back into IK points after position `after` - 1 of the pass,
// replacing `replaced` points there. Status 1 beyond a capacity.
void linearctoik_(const SplitWork& work, std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y,
                  int& status);
void restartcontours_(OffsetArrays& arr, const int& first, const int& last, const int& contour_capacity,
                      int& status);
void mergeallclosepoints_(OffsetArrays& arr, const int& first, int& last);

// The point of the segment from (ax, ay) to (bx, by) nearest to (px, py),
// in (qx, qy), and its distance.
double segmentFoot(double px, double py, double ax, double ay, double bx, double by, double& qx, double& qy);

