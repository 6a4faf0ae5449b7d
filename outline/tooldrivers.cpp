// The outline tool drivers. Each works on copies of the points it hands to
// an engine and writes back only a complete result that fits the buffer:
// any failure leaves the outline as it was. Here: the engines' table and
// the hidden-lines tool; the contouring tool is in toolcontour.cpp, the
// T-disconnector in tooldisconnect.cpp.
#include "outline/tooldrivers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "outline/contouring/drivers.h"
#include "outline/crossingsplit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/pointedit.h"
#include "outline/tdisconnect/tdisconnect.h"
#include "outline/toolcutouts.h"
#include "outline/toolpoints.h"

using namespace tooldrivers;

namespace {

const OutlineEngines kInstalled = {contourik_engine,     contourbe_engine, hiddenlinesbe_engine,
                                   hiddenlinesik_engine, discosubprepare, discosub_};

}  // namespace

OutlineEngines& outline_engines() {
  static OutlineEngines table = kInstalled;
  return table;
}

void outline_engines_reset() { outline_engines() = kInstalled; }

void minmax_(const float* values, const int& count, float& minimum, float& maximum) {
  minimum = maximum = 0;
  if (count <= 0 || !values) return;
  minimum = maximum = values[0];
  for (int i = 1; i < count; ++i) {
    minimum = std::min(minimum, values[i]);
    maximum = std::max(maximum, values[i]);
  }
}

namespace {

// The hidden-line engine on the marked points of an IK outline, in the
// engine's units; its status, or 1 when its count does not fit. As on
// cubic points, a contour that crosses itself is cut into its loops and
// overlapping cut-outs are made apart first.
int hiddenLinesOfIk(kxb* b, Points& marked, const Points& kept, double s, long mode) {
  split_self_crossings_ik(marked.l, marked.x, marked.y);
  Points out;
  if (const int status = hiddenLinesIk(marked, mode, out)) return status;
  scalePoints(out, 1 / s, false);
  return writeBack(b, out, out.count(), kept, false) ? 0 : 1;
}

// A quadratic outline's implied points written out (into `quad`) and its
// cubic form (into `cubic`); false when they do not fit.
bool hiddenLinesCubicForm(Points& marked, Points& quad, Points& cubic) {
  int n = marked.count();
  marked.reserveRoom(2 * n + 2);
  if (qq_insert_implied_(n, IkArray<int16_t>(marked.l), IkArray<float>(marked.x), IkArray<float>(marked.y),
                         int(marked.l.size())))
    return false;
  marked.truncate(n);
  quad = marked;
  return cubicForm(quad, cubic, 2 * n + 2);
}

// The engine's cubic result back in quadratic form, turned by depth and
// without implied points; false when it does not fit.
bool hiddenLinesQuadraticRebuild(Points& out, int count, const Points& quad, const Points& cubic) {
  Points rebuilt;
  if (!quadraticRebuild(out, count, quad, cubic, rebuilt, 3 * kWork)) return false;
  orientByDepth(rebuilt);
  if (const PointEditKernel& k = point_edit_kernel(); k.qq_drop_implied) {
    int n = rebuilt.count();
    k.qq_drop_implied(n, rebuilt.l.data(), rebuilt.x.data(), rebuilt.y.data());
    rebuilt.truncate(n);
  }
  out = std::move(rebuilt);
  return true;
}

// One line of the point trace, "bezier nach hl %d: k %d x %f y %f",
// written from `p` (room for kTraceLine characters): the same text as
// printf's, at a fraction of its cost on outlines of thousands of points.
// The end of what was written.
constexpr size_t kTraceLine = 160;
char* traceLine(char* p, int i, int label, float x, float y) {
  char* const end = p + kTraceLine;
  auto put = [&](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  put("bezier nach hl ");
  p = std::to_chars(p, end, i).ptr;
  put(": k ");
  p = std::to_chars(p, end, label).ptr;
  put(" x ");
  p = fixedSix(p, x);
  put(" y ");
  p = fixedSix(p, y);
  *p++ = '\n';
  return p;
}

// The engine's smooth points as anchors (a quadratic outline's points
// listed on the way).
void engineLabels(Points& out, int count, bool quadratic) {
  // The trace's lines go out in blocks of many, one after another: nothing
  // else is printed on the way.
  constexpr size_t kBlock = size_t(1) << 16;
  const std::unique_ptr<char[]> block(quadratic && count > 0 ? new char[kBlock] : nullptr);
  char* p = block.get();
  auto flush = [&] {
    if (p != block.get()) std::fwrite(block.get(), 1, size_t(p - block.get()), stdout);
    p = block.get();
  };
  for (int i = 0; i < count; ++i) {
    if (block) {
      if (size_t(p - block.get()) > kBlock - kTraceLine) flush();
      p = traceLine(p, i, out.l[size_t(i)], out.x[size_t(i)], out.y[size_t(i)]);
    }
    if (out.l[size_t(i)] == KXB_SOFT) out.l[size_t(i)] = KXB_ANCHOR;
  }
  if (block) flush();
}

}  // namespace

int kxb_hidden_lines_tool(kxb* b, long mode) {
  if (!b || kxb_alloc(b)) return 1;
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  std::vector<bool> mark(rs.size(), false);
  int markedContours = 0;
  if (kxb_get_selection_mode(b) == KXB_SELECT_CONTOURS && b->selection)
    for (size_t k = 0; k < rs.size(); ++k) markedContours += (mark[k] = b->selection[k] != 0);
  Points marked, kept;
  split(b, mark, marked, kept);
  if (marked.count() > kWork) return 1;
  const double s = ikScale(b->units_per_em);
  scalePoints(marked, s, false);
  const int kind = kxb_get_kind(b);
  if (kind == KXB_KIND_IK) return hiddenLinesOfIk(b, marked, kept, s, mode);

  const bool quadratic = kind == KXB_KIND_QQ;
  Points quad, cubic;
  if (quadratic) {
    if (!hiddenLinesCubicForm(marked, quad, cubic)) return 1;
    marked = cubic;
  }
  // The engine takes every contour to be simple: one that crosses itself
  // is cut into its loops, which fill non-zero as it did.
  split_self_crossings(marked.l, marked.x, marked.y);
  Points out;
  if (const int status = hiddenLinesCubic(marked, markedContours, mode, out)) return status;
  int count = out.count();
  engineLabels(out, count, quadratic);
  if (quadratic) {
    if (!hiddenLinesQuadraticRebuild(out, count, quad, cubic)) return 1;
    count = out.count();
  }
  scalePoints(out, 1 / s, false);
  return writeBack(b, out, count, kept, !quadratic) ? 0 : 1;
}
