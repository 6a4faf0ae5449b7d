// Times filing glyph contours into contour trees by containment: every glyph
// of NotoSansCJK-Regular.ttc font 0 (outlines read through FreeType, curves
// sampled at 8 points) into one Signet per glyph with start points set, and
// 20,000 disjoint squares into one level.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "geometry/order.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct Flattener {
  std::vector<std::vector<TGF_Point>> contours;
  FT_Vector last{};
  void add(int type, double x, double y) { contours.back().push_back({type, float(x), float(y)}); }
};

int moveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->contours.emplace_back();
  f->add(TGF_POINT_START, to->x, to->y);
  f->last = *to;
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->add(TGF_POINT_CORNER, to->x, to->y);
  f->last = *to;
  return 0;
}

int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0, s = 1 - t;
    f->add(TGF_POINT_CURVE, s * s * f->last.x + 2 * s * t * c->x + t * t * to->x,
           s * s * f->last.y + 2 * s * t * c->y + t * t * to->y);
  }
  f->last = *to;
  return 0;
}

int cubicTo(const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0, s = 1 - t;
    f->add(TGF_POINT_CURVE, s * s * s * f->last.x + 3 * s * s * t * a->x + 3 * s * t * t * b->x + t * t * t * to->x,
           s * s * s * f->last.y + 3 * s * s * t * a->y + 3 * s * t * t * b->y + t * t * t * to->y);
  }
  f->last = *to;
  return 0;
}

TGF_Contour* contourOf(const std::vector<TGF_Point>& points) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
  const bool closes = points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y;
  const int32_t n = int32_t(points.size()) + (closes ? 0 : 1);
  TGF_Alloc_Points(nullptr, c, n);
  for (size_t i = 0; i < points.size(); ++i) TGF_Points(c)[i] = points[i];
  if (!closes) TGF_Points(c)[n - 1] = {points.back().type, points.front().x, points.front().y};
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

std::string cjkPath() {
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().filename() == "NotoSansCJK-Regular.ttc") return it->path().string();
  return {};
}

}  // namespace

int main() {
  // 20,000 disjoint squares into one level.
  {
    std::vector<TGF_Contour*> squares;
    for (int i = 0; i < 20000; ++i) {
      const float x = float(i % 200) * 20, y = float(i / 200) * 20;
      squares.push_back(contourOf({{1, x, y}, {2, x + 10, y}, {2, x + 10, y + 10}, {2, x, y + 10}}));
    }
    TGF_Reset_Ray_Seed();
    const auto start = Clock::now();
    TGF_Contour* level = nullptr;
    for (TGF_Contour* c : squares) level = TGF_Insert_Contour(level, c);
    const double t = seconds(start);
    std::printf("20,000 disjoint squares into one level: %.3f s (target < 0.5 s)\n", t);
    TGF_Free_Contour_List(&level, nullptr);
  }

  const std::string path = cjkPath();
  if (path.empty()) {
    std::printf("NotoSansCJK-Regular.ttc is not installed; glyph filing skipped\n");
    return 0;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) {
    std::printf("FreeType cannot open %s\n", path.c_str());
    return 1;
  }
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  std::vector<std::vector<std::vector<TGF_Point>>> glyphs(size_t(face->num_glyphs));
  auto start = Clock::now();
  size_t contourCount = 0;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
    Flattener f;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
    contourCount += f.contours.size();
    glyphs[size_t(g)] = std::move(f.contours);
  }
  const double decode = seconds(start);

  // Point-list contours first (records, points, boxes), as the paint
  // callbacks make them; then start points and filing by containment.
  start = Clock::now();
  std::vector<std::vector<TGF_Contour*>> made(glyphs.size());
  for (size_t g = 0; g < glyphs.size(); ++g)
    for (const auto& points : glyphs[g])
      if (points.size() >= 2) made[g].push_back(contourOf(points));
  const double creation = seconds(start);
  TGF_Reset_Ray_Seed();
  start = Clock::now();
  std::vector<Signet*> signets;
  signets.reserve(glyphs.size());
  for (const auto& contours : made) {
    Signet* s = nullptr;
    TGF_Create_Signet(&s, PS_String("Color"));
    for (TGF_Contour* c : contours) {
      TGF_Set_Start_Point(c);
      s->root = TGF_Insert_Contour(s->root, c);
    }
    TGF_Signet_BBox(s, s->root);
    signets.push_back(s);
  }
  const double filing = seconds(start);
  std::printf("%s font 0: %ld glyphs, %zu contours\n", path.c_str(), long(face->num_glyphs), contourCount);
  std::printf("  FreeType outlines, sampled: %.3f s\n", decode);
  std::printf("  point-list contours made and boxed: %.3f s\n", creation);
  std::printf("  filed by containment with start points set: %.3f s (target < 2 s)\n", filing);
  for (Signet*& s : signets) TGF_Release_Signet(&s);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
