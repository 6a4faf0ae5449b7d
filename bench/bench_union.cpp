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

#include "bench/glyphpolygons.h"
#include "geometry/combine.h"
#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "geometry/order.h"
#include "tests/geometry/flatpen.h"

namespace {

using namespace benchglyphs;


// shapely's unary_union of every glyph's polygons, timed inside Python.
const std::string kShapely = std::string(R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union
)") + kFlatPenPython + R"(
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
    f.curveType = TGF_POINT_CORNER;  // the union takes the samples as corners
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
    std::fputs(kShapely.c_str(), py);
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
