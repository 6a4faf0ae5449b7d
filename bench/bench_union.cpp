// Times the union of every glyph of NotoSansCJK-Regular.ttc font 0 (outlines
// read through FreeType, curves sampled at 8 points, typed as corners) as one
// Signet each, beside shapely's unary_union of the same polygons.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "geometry/combine.h"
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
    f->add(TGF_POINT_CORNER, s * s * f->last.x + 2 * s * t * c->x + t * t * to->x,
           s * s * f->last.y + 2 * s * t * c->y + t * t * to->y);
  }
  f->last = *to;
  return 0;
}

int cubicTo(const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0, s = 1 - t;
    f->add(TGF_POINT_CORNER, s * s * s * f->last.x + 3 * s * s * t * a->x + 3 * s * t * t * b->x + t * t * t * to->x,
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


// shapely's unary_union of every glyph's polygons, timed inside Python.
const char* kShapely = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union
class Flat(BasePen):
    def __init__(s, gs): super().__init__(gs); s.c = []
    def _moveTo(s, p): s.c.append([p])
    def _lineTo(s, p): s.c[-1].append(p)
    def _curveToOne(s, a, b, c):
        p0 = s._getCurrentPoint()
        for i in range(1, 9):
            t = i / 8; u = 1 - t
            s.c[-1].append((u**3*p0[0] + 3*u*u*t*a[0] + 3*u*t*t*b[0] + t**3*c[0],
                            u**3*p0[1] + 3*u*u*t*a[1] + 3*u*t*t*b[1] + t**3*c[1]))
    def _qCurveToOne(s, a, b):
        p0 = s._getCurrentPoint()
        for i in range(1, 9):
            t = i / 8; u = 1 - t
            s.c[-1].append((u*u*p0[0] + 2*u*t*a[0] + t*t*b[0], u*u*p0[1] + 2*u*t*a[1] + t*t*b[1]))
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet()
polys = []
for name in f.getGlyphOrder():
    pen = Flat(gs); gs[name].draw(pen)
    polys.append([Polygon(c).buffer(0) for c in pen.c if len(c) >= 3])
start = time.perf_counter()
for ps in polys: unary_union(ps)
print('%.3f' % (time.perf_counter() - start))
)";

}  // namespace

int main(int argc, char** argv) {
  const std::string path = cjkPath();
  if (path.empty()) {
    std::printf("NotoSansCJK-Regular.ttc is not installed; nothing to time\n");
    return 0;
  }
  // An optional glyph limit for quick runs.
  const long limit = argc > 1 ? std::atol(argv[1]) : 0;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) {
    std::printf("FreeType cannot open %s\n", path.c_str());
    return 1;
  }
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  const long count = limit > 0 && limit < face->num_glyphs ? limit : long(face->num_glyphs);
  std::vector<Signet*> signets;
  size_t contours = 0;
  for (FT_Long g = 0; g < count; ++g) {
    Signet* s = nullptr;
    TGF_Create_Signet(&s, PS_String("Color"));
    signets.push_back(s);
    if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
    Flattener f;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
    for (const auto& points : f.contours)
      if (points.size() >= 3) {
        s->root = TGF_Insert_Contour(s->root, contourOf(points));
        ++contours;
      }
  }
  TGF_Reset_Ray_Seed();
  const auto start = Clock::now();
  for (Signet* s : signets) {
    Signet* u = nullptr;
    TGF_Union_Signet(s, &u);
    TGF_Release_Signet(&u);
  }
  const double ours = seconds(start);
  std::printf("%s font 0: %ld glyphs, %zu contours\n", path.c_str(), count, contours);
  std::printf("  TGF_Union_Signet of every glyph: %.3f s (%.3f ms a glyph)\n", ours, 1000 * ours / double(count));
  for (Signet*& s : signets) TGF_Release_Signet(&s);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (limit > 0) {
    std::printf("  shapely reference skipped for a partial run\n");
    return 0;
  }
  const std::string script = std::filesystem::temp_directory_path() / "quill_bench_union.py";
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    std::fputs(kShapely, py);
    std::fclose(py);
  }
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
  double reference = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf", &reference) != 1) reference = -1;
    pclose(pipe);
  }
  std::remove(script.c_str());
  if (reference > 0)
    std::printf("  shapely unary_union of the same polygons: %.3f s (target: ours no slower)\n", reference);
  else
    std::printf("  shapely reference unavailable\n");
  return 0;
}
