// Times the union of every glyph of NotoSansCJK-Regular.ttc font 0 through
// the hidden-lines entry (outlines read through FreeType, curves sampled at
// 8 points, as IK corners at 15,000 units to the em), alone and with its copy
// shifted by (37, 23) units, beside shapely's unary_union of the same
// polygons and geometry's TGF_Union_Signet. The curved road (the tool on the
// glyph's own curves) is printed beside.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/glyphpolygons.h"
#include "geometry/combine.h"
#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "geometry/order.h"
#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/geometry/flatpen.h"
#include "tools/outline-cli/ftload.h"

namespace {

using namespace benchglyphs;

// kFlatPenPython is spliced in to supply the Flat pen. Polygons and shifted copies are made before
// the clock starts, so only unary_union is timed; buffer(0) first turns self-crossing rings into
// valid polygons. A limit of 0 takes every glyph. Two lines come out, glyph alone and then with
// its copy, each holding the total in seconds and the median in milliseconds, the order in which
// main reads them.
const std::string kShapely = std::string(R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely import affinity
)") + kFlatPenPython + R"(
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet()
limit = int(sys.argv[2])
polys = []
for name in f.getGlyphOrder()[:limit] if limit > 0 else f.getGlyphOrder():
    pen = Flat(gs); gs[name].draw(pen)
    polys.append([Polygon(c).buffer(0) for c in pen.c if len(c) >= 3])
for shift in (False, True):
    times = []
    for ps in polys:
        qs = ps + [affinity.translate(p, 37, 23) for p in ps] if shift else ps
        start = time.perf_counter(); unary_union(qs); times.append(time.perf_counter() - start)
    times.sort()
    print('%.3f %.4f' % (sum(times), 1000 * times[len(times) // 2] if times else 0))
)";

// total is in seconds, while each holds one entry per timed call in milliseconds.
struct Timing {
  double total = 0;
  std::vector<double> each;
  long refused = 0;
  // Sorts each in place, so glyph order is lost after the call. An even count gives the upper
  // middle value: of four entries, index 2. The Python script picks its median the same way.
  double median() {
    if (each.empty()) return 0;
    std::sort(each.begin(), each.end());
    return each[each.size() / 2];
  }
};

// The union of one glyph's polygons (with the shifted copy) through the IK
// hidden-lines entry.
void unite(const std::vector<std::vector<TGF_Point>>& contours, double scale, bool shifted, Timing& t) {
  // One entry per point: code 12 opens a contour and 13 marks each later point.
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int copy = 0; copy < (shifted ? 2 : 1); ++copy)
    for (const auto& c : contours) {
      // Fewer than three points enclose no area; the script and the Signet loop in main skip them
      // as well.
      if (c.size() < 3) continue;
      // The shift is in font units and is added before scaling, so at 1000 units to the em 37
      // becomes 555.
      const float dx = copy ? 37 : 0, dy = copy ? 23 : 0;
      for (size_t i = 0; i < c.size(); ++i)
        l.push_back(int16_t(i == 0 ? 12 : 13)), x.push_back(float((c[i].x + dx) * scale)),
            y.push_back(float((c[i].y + dy) * scale));
      // The first point is repeated to close the contour: a triangle becomes four entries, 12, 13,
      // 13, 13.
      l.push_back(13), x.push_back(float((c[0].x + dx) * scale)), y.push_back(float((c[0].y + dy) * scale));
    }
  const int n = int(l.size());
  // A glyph without outlines returns before the clock, so it leaves no entry and the median covers
  // drawn glyphs only.
  if (n == 0) return;
  // n is taken before this padding, so record[7] carries the real number of entries and not the
  // array size.
  l.resize(std::max<size_t>(l.size(), 10001)), x.resize(l.size()), y.resize(l.size());
  // Static, so the work arrays are allocated once and outside the timed span; their contents carry
  // over from one call to the next.
  static std::vector<float> aux1(30000), aux2(30000), aux3(30000);
  std::vector<float> record(17, 0);
  record[7] = float(n);
  int status = 0;
  const auto start = Clock::now();
  hiddenlinesik_(1, 0, kBoolUnion, l, x, y, aux1, aux2, aux3, IkArray<float>(record), status);
  const double s = seconds(start);
  t.total += s;
  t.each.push_back(1000 * s);
  // A refused call still counts in the total and in the median.
  if (status != 0) ++t.refused;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = cjkPath();
  if (path.empty()) {
    std::printf("NotoSansCJK-Regular.ttc is not installed; nothing to time\n");
    // A missing font is not treated as a failure, hence the exit code 0.
    return 0;
  }
  // With no argument, or one that is not a number, limit is 0 and all glyphs are timed; 500 takes
  // the first 500.
  const long limit = argc > 1 ? std::atol(argv[1]) : 0;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) {
    std::printf("FreeType cannot open %s\n", path.c_str());
    return 1;
  }
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  const long count = limit > 0 && limit < face->num_glyphs ? limit : long(face->num_glyphs);
  // For a font of 1000 units to the em this is 15.
  const double scale = 15000.0 / face->units_per_EM;
  Timing alone, shifted;
  double signet = 0;
  for (FT_Long g = 0; g < count; ++g) {
    // FT_LOAD_NO_SCALE gives the outline in font units, which the scale and the shift of 37 and 23
    // units rely on.
    if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
    Flattener f;
    f.curveType = TGF_POINT_CORNER;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
    unite(f.contours, scale, false, alone);
    unite(f.contours, scale, true, shifted);
    Signet* s = nullptr;
    TGF_Create_Signet(&s, PS_String("Color"));
    for (const auto& points : f.contours)
      if (points.size() >= 3) s->root = TGF_Insert_Contour(s->root, contourOf(points));
    // The Signet is built before the clock starts and both are released after it is read, so the
    // figure holds the union alone.
    const auto start = Clock::now();
    Signet* u = nullptr;
    TGF_Union_Signet(s, &u);
    signet += seconds(start);
    TGF_Release_Signet(&u);
    TGF_Release_Signet(&s);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  std::printf("%s font 0: %ld glyphs\n", path.c_str(), count);
  std::printf("  hiddenlinesik_ union, glyph alone: %.3f s (%.3f ms a glyph, median %.3f ms), %ld refused\n",
              alone.total, 1000 * alone.total / double(count), alone.median(), alone.refused);
  std::printf("  hiddenlinesik_ union, with its shifted copy: %.3f s (%.3f ms a glyph, median %.3f ms), %ld refused\n",
              shifted.total, 1000 * shifted.total / double(count), shifted.median(), shifted.refused);
  std::printf("  TGF_Union_Signet, glyph alone: %.3f s (%.3f ms a glyph)\n", signet, 1000 * signet / double(count));

  // The curved road: the tool on the glyph's own cubic outline.
  FtGlyphSource source;
  // If the source cannot be opened, only this section is left out; the shapely comparison still
  // runs.
  if (source.open(path, 0)) {
    KxbPtr b;
    double curved = 0;
    long curvedRefused = 0;
    for (long g = 0; g < count; ++g) {
      if (source.load(unsigned(g), b.get()) != 0 || b->point_count == 0) continue;
      // Turns the stored value into a contour count: 2 gives 0, 8 gives 1 and 14 gives 2.
      const int contours = (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6;
      // At least one element, so data() has storage behind it even when the count is 0; the ones
      // select every contour.
      std::vector<int32_t> sel(size_t(std::max(contours, 1)), 1);
      kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
      const auto start = Clock::now();
      if (kxb_hidden_lines_tool(b.get(), 3) != 0) ++curvedRefused;
      curved += seconds(start);
    }
    std::printf("  curved road (kxb_hidden_lines_tool on the cubic glyph, alone): %.3f s (%.3f ms a glyph), %ld "
                "refused\n",
                curved, 1000 * curved / double(count), curvedRefused);
  }

  const std::string script = std::filesystem::temp_directory_path() / "quill_bench_hiddenlines.py";
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    std::fputs(kShapely.c_str(), py);
    std::fclose(py);
  }
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' " + std::to_string(limit);
  double totals[2] = {-1, -1}, medians[2] = {0, 0};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // The first value may already be stored when the second fails to parse, so the total is set
    // back to -1 to mark the line as unread.
    for (int i = 0; i < 2; ++i)
      if (std::fscanf(pipe, "%lf %lf", &totals[i], &medians[i]) != 2) totals[i] = -1;
    // pclose waits for the script to end, so its file can be removed afterwards.
    pclose(pipe);
  }
  std::remove(script.c_str());
  if (totals[0] > 0) {
    std::printf("  shapely unary_union, glyph alone: %.3f s (median %.3f ms) (target: ours no slower)\n", totals[0],
                medians[0]);
    std::printf("  shapely unary_union, with its shifted copy: %.3f s (median %.3f ms)\n", totals[1], medians[1]);
  } else {
    std::printf("  shapely reference unavailable\n");
  }
  return 0;
}
