// Both outlines are flattened into polygons in double precision, then
// FreeType fills the polygons into grey bitmaps of one frame.
#include "tests/outline/rasteroracle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

// The face is released before the library it was opened from, since FT_Done_FreeType also destroys
// the faces that still belong to the library.
RasterOracle::~RasterOracle() {
  if (face_) FT_Done_Face(FT_Face(face_));
  if (library_) FT_Done_FreeType(FT_Library(library_));
}

bool RasterOracle::open(const std::string& path, int index) {
  FT_Library lib = nullptr;
  // The library is created once and kept by later calls. When FT_New_Face fails, the library stays
  // initialised and face_ keeps its earlier value.
  if (!library_) {
    if (FT_Init_FreeType(&lib)) return false;
    library_ = lib;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(FT_Library(library_), path.c_str(), index, &face)) return false;
  face_ = face;
  return true;
}

int RasterOracle::unitsPerEm() const { return face_ ? FT_Face(face_)->units_per_EM : 0; }

namespace {

enum class Tag { On, Conic, Cubic };

struct Point {
  double x, y;
  Tag tag;
};

// Contours of points in 26.6 pixel units, before flattening.
using Contours = std::vector<std::vector<Point>>;

Contours fromBuffer(const kxb* b, double scale) {
  Contours out;
  const Tag off = kxb_get_kind(b) == KXB_KIND_QQ ? Tag::Conic : Tag::Cubic;
  for (int i = 0; i < b->point_count; ++i) {
    // Label 12 starts a contour. The empty test gives points a contour to go into even when the
    // buffer's first label is something else.
    if (b->labels[i] == 12 || out.empty()) out.emplace_back();
    // A start point is of the kind its closing point says (a quadratic
    // contour may start at a control point).
    int16_t label = b->labels[i];
    // The scan stops at the last point before the next 12 and borrows its label. A lone start
    // point keeps 12 and so counts as on-curve.
    if (label == 12) {
      int j = i;
      while (j + 1 < b->point_count && b->labels[j + 1] != 12) ++j;
      if (j > i) label = b->labels[j];
    }
    // The closing point repeats the start and is left out: taken twice, a
    // start at a conic control would make an on-curve point between the two.
    const bool closing = b->labels[i] != 12 && (i + 1 == b->point_count || b->labels[i + 1] == 12);
    // Exact comparison of doubles works here because both sides come from the same expression on
    // equal inputs. A last point that differs from the start is kept, and so is the second point
    // of a two-point contour.
    if (closing && out.back().size() > 1 && b->x[i] * scale * 64 == out.back().front().x &&
        b->y[i] * scale * 64 == out.back().front().y)
      continue;
    out.back().push_back({b->x[i] * scale * 64, b->y[i] * scale * 64, label == 14 ? off : Tag::On});
  }
  return out;
}

Contours fromFace(const FT_Outline& s, double scale) {
  Contours out;
  int first = 0;
  for (int c = 0; c < s.n_contours; ++c) {
    out.emplace_back();
    // FreeType stores the inclusive index of each contour's last point: ends of 3 and 7 give
    // points 0 to 3 and 4 to 7.
    for (int i = first; i <= s.contours[c]; ++i) {
      const char t = FT_CURVE_TAG(s.tags[i]);
      out.back().push_back({s.points[i].x * scale * 64, s.points[i].y * scale * 64,
                            t == FT_CURVE_TAG_ON ? Tag::On : t == FT_CURVE_TAG_CONIC ? Tag::Conic : Tag::Cubic});
    }
    first = s.contours[c] + 1;
  }
  return out;
}

// Pieces for a curve whose second differences reach m (26.6 units): a
// uniform step h leaves the chords within m * h^2 * (3/4 cubic, 1/4 conic)
// of the arc; one 26.6 unit (1/64 pixel) is allowed.
int pieces(double m, double factor) { return std::clamp(int(std::ceil(std::sqrt(factor * m))), 1, 4096); }

// The polygon of one contour: implied on-curve points between two conic
// controls made explicit, the walk started at an on-curve point.
std::vector<FT_Vector> flatten(const std::vector<Point>& in) {
  std::vector<Point> p;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    p.push_back(in[i]);
    const Point& next = in[(i + 1) % n];
    // The index wraps, so a last and a first conic control also get their midpoint: (0, 0) and
    // (64, 128) yield an on-curve point at (32, 64). After this pass no two conic controls are
    // adjacent, which lets the walk below take the point after a conic as its end.
    if (in[i].tag == Tag::Conic && next.tag == Tag::Conic)
      p.push_back({(in[i].x + next.x) / 2, (in[i].y + next.y) / 2, Tag::On});
  }
  std::vector<FT_Vector> out;
  const size_t m = p.size();
  size_t s = 0;
  while (s < m && p[s].tag != Tag::On) ++s;
  // A contour without an on-curve point, such as an empty one or one of cubic controls alone,
  // gives an empty polygon, which Polygons leaves out.
  if (s == m) return out;
  auto addPoint = [&](double x, double y) { out.push_back(FT_Vector{FT_Pos(std::lround(x)), FT_Pos(std::lround(y))}); };
  double ax = p[s].x, ay = p[s].y;
  addPoint(ax, ay);
  // k counts points after the start and runs up to m, so the polygon ends on its start point
  // again, either through the on-curve branch or as the end of a last curve.
  for (size_t k = 1; k <= m;) {
    const Point& q = p[(s + k) % m];
    if (q.tag == Tag::On) {
      ax = q.x, ay = q.y;
      addPoint(ax, ay);
      ++k;
    } else if (q.tag == Tag::Conic) {
      const Point& e = p[(s + k + 1) % m];
      // Each curve is evaluated from the same end whichever way the contour
      // runs, so a reversed contour flattens to bit-identical points.
      const bool flip = std::tie(e.x, e.y) < std::tie(ax, ay);
      const double x0 = flip ? e.x : ax, y0 = flip ? e.y : ay, x2 = flip ? ax : e.x, y2 = flip ? ay : e.y;
      // Example: from (0, 0) over control (200, 200) to (400, 0) the second difference is (0,
      // -400), length 400, so sqrt(0.25 * 400) = 10 pieces.
      const int steps = pieces(std::hypot(x0 - 2 * q.x + x2, y0 - 2 * q.y + y2), 0.25);
      for (int j = 1; j <= steps; ++j) {
        // When flipped, t falls from (steps - 1) / steps to 0, so points still come out in walking
        // order and end at e. The curve's first point is skipped because it was already added.
        const double t = double(flip ? steps - j : j) / steps, u = 1 - t;
        addPoint(u * u * x0 + 2 * u * t * q.x + t * t * x2, u * u * y0 + 2 * u * t * q.y + t * t * y2);
      }
      ax = e.x, ay = e.y;
      k += 2;
    } else {
      // The next two points are taken as second control and end point without a look at their
      // tags, so cubic controls must come in pairs followed by an on-curve point.
      const Point& c2 = p[(s + k + 1) % m];
      const Point& e = p[(s + k + 2) % m];
      const bool flip = std::tie(e.x, e.y) < std::tie(ax, ay);
      const Point a{ax, ay, Tag::On};
      const Point& p0 = flip ? e : a;
      const Point& p1 = flip ? c2 : q;
      const Point& p2 = flip ? q : c2;
      const Point& p3 = flip ? a : e;
      // A cubic has two second differences, and the larger one sets the step count for the whole
      // arc.
      const double d = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
      const int steps = pieces(d, 0.75);
      for (int j = 1; j <= steps; ++j) {
        const double t = double(flip ? steps - j : j) / steps, u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        addPoint(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
      }
      ax = e.x, ay = e.y;
      k += 3;
    }
  }
  return out;
}

// A polygon outline FreeType can fill.
struct Polygons {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<int> contours;
  explicit Polygons(const Contours& in) {
    for (const auto& c : in) {
      const std::vector<FT_Vector> poly = flatten(c);
      if (poly.empty()) continue;
      points.insert(points.end(), poly.begin(), poly.end());
      // End indices are inclusive, as FT_Outline expects, and count over the joined point list.
      contours.push_back(int(points.size()) - 1);
    }
    tags.assign(points.size(), char(FT_CURVE_TAG_ON));
  }
  bool empty() const { return points.empty(); }
  // Only widens the values passed in, so calls can be chained over several sets, and an empty set
  // leaves them unchanged.
  void bounds(FT_Pos& x0, FT_Pos& y0, FT_Pos& x1, FT_Pos& y1) const {
    for (const FT_Vector& v : points)
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  bool render(FT_Library lib, FT_Pos dx, FT_Pos dy, int w, int h, std::vector<unsigned char>& pixels,
              int flags = FT_OUTLINE_NONE) {
    // Cleared first because FreeType draws into the existing buffer; an empty set thus gives a
    // blank bitmap and still succeeds.
    pixels.assign(size_t(w) * size_t(h), 0);
    if (points.empty()) return true;
    // FreeType counts points and contours in shorts.
    if (points.size() > 32767) return false;
    // The shift is applied to a copy, so the same polygons can be rendered again, as
    // compareFillRules does.
    std::vector<FT_Vector> moved = points;
    for (FT_Vector& v : moved) v.x -= dx, v.y -= dy;
    std::vector<short> ends(contours.begin(), contours.end());
    FT_Outline o{};
    o.n_points = short(moved.size());
    o.n_contours = short(ends.size());
    o.points = moved.data();
    o.tags = tags.data();
    o.contours = ends.data();
    o.flags = flags;
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = w;
    bm.buffer = pixels.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(lib, &o, &bm) == 0;
  }
};

// Renders two polygon sets into grey bitmaps of one frame around both.
bool renderPair(FT_Library lib, Polygons& a, Polygons& b, std::vector<unsigned char>& pa,
                std::vector<unsigned char>& pb) {
  FT_Pos x0 = 1L << 40, y0 = 1L << 40, x1 = -(1L << 40), y1 = -(1L << 40);
  a.bounds(x0, y0, x1, y1);
  b.bounds(x0, y0, x1, y1);
  // The shift rounds down to whole pixels, and the offsets leave two blank pixels on each side.
  // For bounds -10 and 130 this gives -1 - 2 = -3 and 2 + 3 = 5, a width of 8.
  x0 = (x0 >> 6) - 2, y0 = (y0 >> 6) - 2, x1 = (x1 >> 6) + 3, y1 = (y1 >> 6) + 3;
  const FT_Pos w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return false;
  // The origin is a whole number of pixels, so points keep their position within a pixel, and
  // equal indices in both bitmaps mean the same pixel.
  return a.render(lib, x0 * 64, y0 * 64, int(w), int(h), pa) && b.render(lib, x0 * 64, y0 * 64, int(w), int(h), pb);
}

}  // namespace

bool RasterOracle::compareBuffers(const kxb* a, const kxb* b, double ppem, int levels, long& ink, long& differ) {
  ink = differ = 0;
  if (!face_ || !a || !b) return false;
  const double scale = ppem / FT_Face(face_)->units_per_EM;
  Polygons pa(fromBuffer(a, scale)), pb(fromBuffer(b, scale));
  // Two empty outlines match with zero counts; if just one is empty the result is false, whereas
  // compare renders that case against a blank bitmap.
  if (pa.empty() || pb.empty()) return pa.empty() == pb.empty();
  std::vector<unsigned char> ra, rb;
  if (!renderPair(FT_Library(library_), pa, pb, ra, rb)) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    ink += ra[i] >= 128;
    // The limit is exclusive: with levels = 1, greys 100 and 101 agree while 100 and 102 differ.
    differ += std::abs(int(ra[i]) - int(rb[i])) > levels;
  }
  return true;
}

bool RasterOracle::compareFillRules(const kxb* b, double ppem, int levels, long& ink, long& differ) {
  ink = differ = 0;
  if (!face_ || !b) return false;
  Polygons p(fromBuffer(b, ppem / FT_Face(face_)->units_per_EM));
  if (p.empty()) return true;
  FT_Pos x0 = 1L << 40, y0 = 1L << 40, x1 = -(1L << 40), y1 = -(1L << 40);
  p.bounds(x0, y0, x1, y1);
  x0 = (x0 >> 6) - 2, y0 = (y0 >> 6) - 2, x1 = (x1 >> 6) + 3, y1 = (y1 >> 6) + 3;
  const FT_Pos w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return false;
  std::vector<unsigned char> nonzero, evenOdd;
  const FT_Library lib = FT_Library(library_);
  // Both renders use the same polygons and frame, so a pixel can differ only through the fill
  // rule. Ink is counted in the nonzero render.
  if (!p.render(lib, x0 * 64, y0 * 64, int(w), int(h), nonzero) ||
      !p.render(lib, x0 * 64, y0 * 64, int(w), int(h), evenOdd, FT_OUTLINE_EVEN_ODD_FILL))
    return false;
  for (size_t i = 0; i < nonzero.size(); ++i) {
    ink += nonzero[i] >= 128;
    differ += std::abs(int(nonzero[i]) - int(evenOdd[i])) > levels;
  }
  return true;
}

bool RasterOracle::compare(unsigned gid, const kxb* b, double ppem, RasterDifference& d) {
  // The counts start afresh on each call; totals over several glyphs are built with
  // RasterDifference::add.
  d = RasterDifference();
  if (!face_ || !b) return false;
  FT_Face face = FT_Face(face_);
  // FT_LOAD_NO_SCALE leaves the outline in font units, the same units as the buffer, so one scale
  // serves both.
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  const double scale = ppem / face->units_per_EM;
  Polygons source(fromFace(face->glyph->outline, scale)), ours(fromBuffer(b, scale));
  if (source.empty() && ours.empty()) return true;
  std::vector<unsigned char> pa, pc;
  if (!renderPair(FT_Library(library_), source, ours, pa, pc)) return false;
  for (size_t i = 0; i < pa.size(); ++i) {
    // The two counts are independent: greys 120 and 130 are crossed but not visible, while 10 and
    // 90 are visible but not crossed.
    const bool ia = pa[i] >= 128, ic = pc[i] >= 128;
    d.ink += ia;
    d.crossed += ia != ic;
    d.visible += std::abs(int(pa[i]) - int(pc[i])) > 64;
  }
  return true;
}
