// The contouring tool's driver: the marked contours offset by the IK or
// the cubic engine (a quadratic outline through its cubic form), a result
// that loses a piece of the exact offset withheld, the metrics followed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contouring/drivers.h"
#include "outline/contours.h"
#include "outline/crossingsplit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/offsetcheck.h"
#include "outline/toolcutouts.h"
#include "outline/toolpoints.h"
#include "outline/tooldrivers.h"

using namespace tooldrivers;

namespace {

// The buffer's origin: xMin less the left side bearing, from its header.
double originOf(const kxb* b) { return double(b->header[12]) - double(b->header[9]); }

// After contouring the origin and the advance stay; the bounding box,
// the side bearings and the width follow the new points.
void contourMetrics(kxb* b, double origin, double advance) {
  const int n = b->point_count;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (n > 0) {
    IkLabels labels(b->labels, n);
    coord_minmax_(labels, IkCoords(b->x, n), n, x0, x1);
    coord_minmax_(labels, IkCoords(b->y, n), n, y0, y1);
  }
  double xmin = x0, xmax = x1, ymin = y0, ymax = y1, width = xmax - xmin;
  double lsb = n > 0 ? xmin - origin : double(b->header[9]);
  double rsb = advance - lsb - width;
  b->advance_width = advance;
  b->lsb = lsb;
  kxb_header_fields(b, 1, nullptr, nullptr, nullptr, nullptr, &advance, &lsb, &width, &rsb, &xmin, &xmax, &ymin, &ymax,
                    nullptr);
}

// The contour engine on the marked points of an IK outline, through a
// copy in the engine's units; 0, or 1 when it fails.
int contourIkPoints(kxb* b, Points& marked, const Points& kept, size_t contours, double s, float* offsets,
                    const CN_PARAM* params, int rounded) {
  const OutlineEngines& e = outline_engines();
  float header[17] = {0};
  int status = 0;
  scalePoints(marked, s, false);
  std::vector<int16_t> dir;
  if (!directoryOf(marked, dir, dirWordsFor(marked.count()))) return 1;
  Points out;
  std::vector<int16_t> outDir;
  std::vector<int32_t> flags(std::max<size_t>(1, contours), 1);
  const int count = marked.count();
  for (int room = firstRoom(count);;) {
    out.truncate(0);
    out.reserveRoom(room);
    outDir.assign(size_t(dirWordsFor(room)), 0);
    WorkArrays work(room);
    std::fill(header, header + 17, 0.f);
    header[7] = float(count);
    marked.reserveRoom(room);
    status = 0;
    e.contourik(marked.l.data(), marked.x.data(), marked.y.data(), out.l.data(), out.x.data(), out.y.data(), work.w,
                room, header, dir.data(), outDir.data(), int(outDir.size()), offsets, params->keep_source, 30 + rounded, 3,
                flags.data(), status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return 1;
  const double n = ik_round(header[7]);
  if (!(n >= 0 && n <= out.count())) return 1;
  scalePoints(out, 1 / s, false);
  const double origin = originOf(b), advance = b->header[8];
  if (!writeBack(b, out, int(n), kept, false)) return 1;
  contourMetrics(b, origin, advance);
  return 0;
}

// The buffer's header for the marked points, in their units: the engine
// keeps their origin and the advance.
void markedHeader(const kxb* b, const Points& marked, double s, double origin, float* header) {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (marked.count() > 0) {
    minmax_(marked.x.data(), marked.count(), x0, x1);
    minmax_(marked.y.data(), marked.count(), y0, y1);
  }
  header[2] = 3;
  header[8] = float(b->header[8] * s);
  header[9] = float(x0 - origin * s);
  header[10] = x1 - x0;
  header[11] = header[8] - header[9] - header[10];
  header[12] = x0, header[13] = x1, header[14] = y0, header[15] = y1;
}

// A result of one offset, the same both ways, without the source or a
// scale, keeps every piece of the exact offset of the source wider than
// two units per 1000 em shrinking, four growing (the grown curves' fit
// leaves pockets of two or three units at some notches, no loss to a
// designer; see offset_keeps_pieces); other results are not checked. A
// result that loses a piece is refused (kContourWithheld), not reported as
// a success: the glyph stays as it was.
bool keepsPieces(const Points& source, const Points& result, const CN_PARAM* params, int upm) {
  const float d = params->offset_x[0];
  if (params->keep_source || params->factor_x != 1 || params->factor_y != 1 || params->offset_y[0] != d) return true;
  for (int k = 1; k < 3; ++k)
    if (params->offset_x[k] != 0 || params->offset_y[k] != 0) return true;
  const double unit = double(upm > 0 ? upm : 1000) / 1000;
  // With the baseline kept, the result has been moved up by the offset.
  std::vector<float> y = result.y;
  if (params->keep_baseline)
    for (float& v : y) v -= d;
  return offset_keeps_pieces(source.l, source.x, source.y, result.l, result.x, y, d, (d > 0 ? 4 : 2) * unit);
}

// Cubic and quadratic: the cubic engine on the points in place, a
// quadratic outline through its explicit cubic form and back.
int contourCubicPoints(kxb* b, Points& marked, const Points& kept, bool quadratic, double s, float* offsets,
                       const CN_PARAM* params, int rounded) {
  const OutlineEngines& e = outline_engines();
  const int noBaseline = params->keep_baseline == 0 ? 1 : 0;
  float header[17] = {0};
  int status = 0;
  Points quad = marked, cubic;
  if (quadratic) {
    if (!explicitCubicForm(marked, quad, cubic, kWork)) return 1;
    marked = cubic;
  }
  // With "remove overlaps", contours laid over one another are united
  // first: the offset takes each contour's side from its nesting, which
  // overlapping contours do not tell (a letter laid over a ring would be
  // offset as a hole of it), and contours that run along each other for a
  // stretch are one shape there (shrunk each on its own, a cedilla drawn
  // against the foot of a stem came away from it).
  // A contour that crosses itself is cut into its loops first, each
  // running as its part of the contour was drawn: offset whole, a loop
  // turned inside out by the crossing was shrunk where it should grow.
  if (params->remove_overlaps && !params->keep_source) split_self_crossings(marked.l, marked.x, marked.y);
  if (params->remove_overlaps && !params->keep_source && contoursCross(marked)) {
    scalePoints(marked, s, false);
    Points united;
    if (hiddenLinesCubic(marked, 0, 3, united) != 0) return 1;
    marked = united;
    scalePoints(marked, 1 / s, false);
  }
  const Points source = marked;
  std::vector<int16_t> dir;
  if (!directoryOf(marked, dir, dirWordsFor(marked.count()))) return 1;
  scalePoints(marked, s, true);
  const double origin = originOf(b);
  markedHeader(b, marked, s, origin, header);
  header[7] = float(marked.count());
  // The engine works in place: every try starts from the same points.
  const Points input = marked;
  float entryHeader[17];
  std::copy(header, header + 17, entryHeader);
  for (int room = firstRoom(input.count());;) {
    marked = input;
    marked.reserveRoom(room);
    // The result's directory comes back in dir: room for its contours.
    dir.resize(std::max(dir.size(), size_t(dirWordsFor(room))), 0);
    std::copy(entryHeader, entryHeader + 17, header);
    status = 0;
    e.contourbe(header, dir.data(), int(dir.size()), marked.l.data(), marked.x.data(), marked.y.data(), room,
                float(b->units_per_em), params->factor_x, params->factor_y, offsets, rounded, params->keep_source, 1,
                noBaseline, 0, status);
    if (status != IK_NO_ROOM || !growRoom(room)) break;
  }
  if (status) return 1;
  const double n = std::trunc(header[7]);
  if (!(n >= 0 && n <= marked.count())) return 1;
  marked.truncate(int(n));
  scalePoints(marked, 1 / s, true);
  if (!keepsPieces(source, marked, params, b->units_per_em)) return kContourWithheld;
  const double advance = header[8] / s;
  if (!quadratic) {
    if (!writeBack(b, marked, int(n), kept, true)) return 1;
    contourMetrics(b, origin, advance);
    return 0;
  }
  // The offset curves come back as quadratics within a quarter unit per
  // 1000 em of them: one quadratic a curve moved small glyphs by units.
  Points rebuilt;
  const float tolerance = 0.25f * float(b->units_per_em > 0 ? b->units_per_em : 1000) / 1000;
  if (n > 0 && !quadraticRebuild(marked, int(n), quad, cubic, rebuilt, 3 * kWork, tolerance)) return 1;
  dropImpliedWithin(rebuilt, tolerance / 4);
  if (!writeBack(b, rebuilt, rebuilt.count(), kept, false)) return 1;
  contourMetrics(b, origin, advance);
  return 0;
}

}  // namespace

int kxb_contour_tool(kxb* b, int unused, const CN_PARAM* params, const int32_t* contour_flags) {
  (void)unused;
  if (!b || !params || kxb_alloc(b)) return 1;
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  std::vector<bool> mark(rs.size(), false);
  for (size_t k = 0; k < rs.size(); ++k) mark[k] = contour_flags && contour_flags[k] != 0;
  Points marked, kept;
  split(b, mark, marked, kept);
  if (marked.count() > kWork) return 1;
  const double s = ikScale(b->units_per_em);
  float offsets[14] = {0};
  for (int i = 0; i < 3; ++i) {
    offsets[i] = float(params->offset_x[i] * s);
    offsets[6 + i] = float(params->offset_y[i] * s);
  }
  offsets[12] = params->factor_x;
  offsets[13] = params->factor_y;
  const int rounded = params->cut_corners == 0 ? 1 : 0;
  const int kind = kxb_get_kind(b);
  if (kind == KXB_KIND_IK) return contourIkPoints(b, marked, kept, rs.size(), s, offsets, params, rounded);
  return contourCubicPoints(b, marked, kept, kind == KXB_KIND_QQ, s, offsets, params, rounded);
}
