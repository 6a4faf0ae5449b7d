// Times the contouring tool outward by 20 font units with mitres (the cubic
// road, contourbe_, on the glyph's own outline read through FreeType) on
// every glyph of lmroman10-regular and 5,000 of NotoSansCJK-Regular font 0,
// beside shapely's mitre buffer and geometry's TGF_Grow_Signet on the same
// glyphs flattened at 8 points a curve. Target: slowest glyph under 50 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/glyphpolygons.h"
#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "geometry/offset.h"
#include "geometry/order.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/geometry/flatpen.h"
#include "tools/outline-cli/ftload.h"

namespace {

using namespace benchglyphs;

// Only the buffer call of each glyph is timed. The symmetric difference of the rings gives an
// even-odd fill, so a ring inside another becomes a hole. The output is two numbers, the sum in
// seconds and the slowest glyph in milliseconds, which bench reads back in that order.
const std::string kShapely = std::string(R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon, JOIN_STYLE
from functools import reduce
)") + kFlatPenPython + R"(
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet()
limit = int(sys.argv[2])
times = []
for name in f.getGlyphOrder()[:limit]:
    pen = Flat(gs); gs[name].draw(pen)
    ps = [Polygon(c).buffer(0) for c in pen.c if len(c) >= 3]
    if not ps: continue
    g = reduce(lambda a, b: a.symmetric_difference(b), ps)
    start = time.perf_counter(); g.buffer(20, join_style=JOIN_STYLE.mitre, mitre_limit=1000)
    times.append(time.perf_counter() - start)
print('%.3f %.4f' % (sum(times), 1000 * max(times) if times else 0))
)";

// Returns the first match in directory order. Errors go to ec instead of being thrown; a missing
// root or a failed step ends the walk, and the result is then an empty string, which bench reports
// as a font not found.
std::string findFont(const char* root, const char* name) {
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() == name) return it->path().string();
  return {};
}

// Runs the three offsets one after another over the same first glyphs of the font, at most limit
// of them, and prints their figures together.
void bench(const std::string& path, long limit) {
  FtGlyphSource source;
  if (path.empty() || !source.open(path, 0)) {
    std::printf("font not found; nothing to time\n");
    return;
  }
  const long count = std::min<long>(limit, source.glyphCount());
  KxbPtr b;
  double total = 0, slowest = 0;
  long slowestGlyph = -1, failed = 0, timed = 0;
  // The distance of 20 is repeated in the TGF_Grow_Signet call and in the shapely script; change
  // all three together or the figures no longer compare.
  CN_PARAM params = {{20, 0, 0}, {20, 0, 0}, 1, 1, 0, 0, 0, 0};
  for (long g = 0; g < count; ++g) {
    if (source.load(unsigned(g), b.get()) != 0 || b->point_count == 0) continue;
    // The value joined from the two halves is 2 plus 6 for each contour: 14 gives (14 - 2) / 6 = 2
    // contours.
    const int contours = (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6;
    // One flag per contour, all set to 1. The minimum of one entry keeps data() pointing at real
    // storage.
    std::vector<int32_t> flags(size_t(std::max(contours, 1)), 1);
    const auto start = Clock::now();
    // A failed call is counted, but its time still enters the total and the slowest figure.
    if (kxb_contour_tool(b.get(), 0, &params, flags.data()) != 0) ++failed;
    const double s = seconds(start);
    total += s, ++timed;
    if (s > slowest) slowest = s, slowestGlyph = g;
  }
  // TGF_Grow_Signet on the flattened glyphs.
  FT_Library library;
  FT_Face face;
  double signet = 0;
  // Both FreeType calls return 0 on success, hence the negations.
  if (!FT_Init_FreeType(&library) && !FT_New_Face(library, path.c_str(), 0, &face)) {
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    for (FT_Long g = 0; g < count; ++g) {
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
      Flattener f;
      f.curveType = TGF_POINT_CORNER;
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
      Signet* s = nullptr;
      TGF_Create_Signet(&s, PS_String("Color"));
      // Contours of fewer than three points enclose no area; the shapely script drops them as
      // well. Building and filing the contours stays outside the clock.
      for (const auto& points : f.contours)
        if (points.size() >= 3) s->root = TGF_Insert_Contour(s->root, contourOf(points));
      const auto start = Clock::now();
      // The result is a Signet of its own, so both it and the source are released for each glyph.
      Signet* grown = nullptr;
      TGF_Grow_Signet(s, &grown, 20);
      signet += seconds(start);
      TGF_Release_Signet(&grown);
      TGF_Release_Signet(&s);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  const std::string script = std::filesystem::temp_directory_path() / "quill_bench_contouring.py";
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    std::fputs(kShapely.c_str(), py);
    std::fclose(py);
  }
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' " + std::to_string(count);
  // A negative value means no reference figure. If python or one of its modules is missing, the
  // two numbers can't be read and the report says so instead of printing a ratio.
  double shapely = -1, shapelySlowest = 0;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf %lf", &shapely, &shapelySlowest) != 2) shapely = -1;
    pclose(pipe);
  }
  // pclose has waited for python to end, so the script is no longer in use.
  std::remove(script.c_str());
  std::printf("%s: %ld glyphs\n", path.c_str(), timed);
  std::printf("  kxb_contour_tool (contourbe_) outward 20, mitres: %.3f s (%.3f ms a glyph), slowest glyph %ld "
              "%.1f ms (target: under 50 ms), %ld failed\n",
              total, 1000 * total / double(std::max(timed, 1L)), slowestGlyph, 1000 * slowest, failed);
  std::printf("  TGF_Grow_Signet on the flattened glyphs: %.3f s\n", signet);
  if (shapely >= 0)
    std::printf("  shapely mitre buffer on the flattened glyphs: %.3f s (slowest %.1f ms); ratio ours / shapely %.1f\n",
                shapely, shapelySlowest, total / std::max(shapely, 1e-9));
  else
    std::printf("  shapely reference unavailable\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The optional argument limits the CJK glyphs only. The 1000000 below is cut down to the glyph
  // count in bench, so the Latin font is timed whole.
  const long cjk = argc > 1 ? std::atol(argv[1]) : 5000;
  bench(findFont("/usr/share/texmf", "lmroman10-regular.otf"), 1000000);
  bench(cjkPath(), cjk);
  return 0;
}
