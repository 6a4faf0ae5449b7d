// FreeType renders both outlines into the same grey bitmap frame.
#include "tests/outline/rasteroracle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <vector>

RasterOracle::~RasterOracle() {
  if (face_) FT_Done_Face(FT_Face(face_));
  if (library_) FT_Done_FreeType(FT_Library(library_));
}

bool RasterOracle::open(const std::string& path, int index) {
  FT_Library lib = nullptr;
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

// An outline of our own, held in vectors.
struct OwnOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  FT_Outline view() {
    FT_Outline o{};
    o.n_points = short(points.size());
    o.n_contours = short(contours.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = contours.data();
    o.flags = FT_OUTLINE_NONE;
    return o;
  }
};

OwnOutline fromBuffer(const kxb* b, double scale) {
  OwnOutline o;
  const char offTag = kxb_get_kind(b) == KXB_KIND_QQ ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_CUBIC;
  for (int i = 0; i < b->point_count; ++i) {
    if (b->labels[i] == 12 && i > 0) o.contours.push_back(short(o.points.size() - 1));
    o.points.push_back(FT_Vector{FT_Pos(std::lround(b->x[i] * scale * 64)), FT_Pos(std::lround(b->y[i] * scale * 64))});
    // A start point is of the kind its closing point says (a quadratic
    // contour may start at a control point).
    int16_t label = b->labels[i];
    if (label == 12) {
      int j = i;
      while (j + 1 < b->point_count && b->labels[j + 1] != 12) ++j;
      if (j > i) label = b->labels[j];
    }
    o.tags.push_back(label == 14 ? offTag : char(FT_CURVE_TAG_ON));
  }
  if (!o.points.empty()) o.contours.push_back(short(o.points.size() - 1));
  return o;
}

OwnOutline copyOf(const FT_Outline& s, double scale) {
  OwnOutline o;
  for (int i = 0; i < s.n_points; ++i) {
    o.points.push_back(FT_Vector{FT_Pos(std::lround(s.points[i].x * scale * 64)),
                                 FT_Pos(std::lround(s.points[i].y * scale * 64))});
    o.tags.push_back(s.tags[i]);
  }
  for (int c = 0; c < s.n_contours; ++c) o.contours.push_back(s.contours[c]);
  return o;
}

}  // namespace

bool RasterOracle::compare(unsigned gid, const kxb* b, double ppem, long& ink, long& differ) {
  ink = differ = 0;
  if (!face_ || !b) return false;
  FT_Face face = FT_Face(face_);
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  const double scale = ppem / face->units_per_EM;
  OwnOutline source = copyOf(face->glyph->outline, scale), ours = fromBuffer(b, scale);
  FT_Outline a = source.view(), c = ours.view();
  FT_BBox ba{}, bc{};
  FT_Outline_Get_CBox(&a, &ba);
  FT_Outline_Get_CBox(&c, &bc);
  if (a.n_points == 0 && c.n_points == 0) return true;
  if (a.n_points == 0) ba = bc;
  if (c.n_points == 0) bc = ba;
  const FT_Pos x0 = (std::min(ba.xMin, bc.xMin) >> 6) - 2, y0 = (std::min(ba.yMin, bc.yMin) >> 6) - 2;
  const FT_Pos x1 = (std::max(ba.xMax, bc.xMax) >> 6) + 3, y1 = (std::max(ba.yMax, bc.yMax) >> 6) + 3;
  const int w = int(x1 - x0), h = int(y1 - y0);
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return false;
  auto render = [&](FT_Outline& o, std::vector<unsigned char>& pixels) {
    pixels.assign(size_t(w) * size_t(h), 0);
    FT_Outline_Translate(&o, -x0 * 64, -y0 * 64);
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = w;
    bm.buffer = pixels.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    return o.n_points == 0 || FT_Outline_Get_Bitmap(FT_Library(library_), &o, &bm) == 0;
  };
  std::vector<unsigned char> pa, pc;
  if (!render(a, pa) || !render(c, pc)) return false;
  for (size_t i = 0; i < pa.size(); ++i) {
    const bool ia = pa[i] >= 128, ic = pc[i] >= 128;
    ink += ia;
    differ += ia != ic;
  }
  return true;
}

bool RasterOracle::compareBuffers(const kxb* a, const kxb* b, double ppem, int levels, long& ink, long& differ) {
  ink = differ = 0;
  if (!face_ || !a || !b) return false;
  const double scale = ppem / FT_Face(face_)->units_per_EM;
  OwnOutline oa = fromBuffer(a, scale), ob = fromBuffer(b, scale);
  FT_Outline va = oa.view(), vb = ob.view();
  if (va.n_points == 0 || vb.n_points == 0) return va.n_points == vb.n_points;
  FT_BBox ba{}, bb{};
  FT_Outline_Get_CBox(&va, &ba);
  FT_Outline_Get_CBox(&vb, &bb);
  const FT_Pos x0 = (std::min(ba.xMin, bb.xMin) >> 6) - 2, y0 = (std::min(ba.yMin, bb.yMin) >> 6) - 2;
  const FT_Pos x1 = (std::max(ba.xMax, bb.xMax) >> 6) + 3, y1 = (std::max(ba.yMax, bb.yMax) >> 6) + 3;
  const int w = int(x1 - x0), h = int(y1 - y0);
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return false;
  auto render = [&](FT_Outline& o, std::vector<unsigned char>& pixels) {
    pixels.assign(size_t(w) * size_t(h), 0);
    FT_Outline_Translate(&o, -x0 * 64, -y0 * 64);
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = w;
    bm.buffer = pixels.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(FT_Library(library_), &o, &bm) == 0;
  };
  std::vector<unsigned char> pa, pb;
  if (!render(va, pa) || !render(vb, pb)) return false;
  for (size_t i = 0; i < pa.size(); ++i) {
    ink += pa[i] >= 128;
    differ += std::abs(int(pa[i]) - int(pb[i])) > levels;
  }
  return true;
}
