// Times the union of every glyph of NotoSansCJK-Regular.ttc font 0 (outlines
// read through FreeType, curves sampled at 8 points, typed as corners) as one
// Signet each, beside shapely's unary_union of the same polygons; then the
// hidden-lines tool's union of two overlapping rectangles, and of a fixed
// sample of glyphs each with its copy shifted by 0.31 of its width (of the
// CJK face, and of a mixed sample of Latin, Arabic, symbol and CJK faces), per
// glyph (the median of the least of three runs, in processor time) beside
// shapely's unary_union of the same glyph and copy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/geometry/flatpen.h"
#include "tools/outline-cli/ftload.h"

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

// shapely's unary_union of each listed glyph with its copy shifted by 0.31
// of its width (the same flattening as above), timed per glyph (the least
// of three runs, in the thread's processor time); prints the median in
// milliseconds.
const std::string kShapelyShifted = std::string(R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely import affinity
)") + kFlatPenPython + R"(
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet(); order = f.getGlyphOrder()
times = []
for gid in map(int, sys.argv[2].split(',')):
    pen = Flat(gs); gs[order[gid]].draw(pen)
    ps = [Polygon(c).buffer(0) for c in pen.c if len(c) >= 3]
    if not ps: continue
    xs = [p[0] for c in pen.c for p in c]
    dx = round(0.31 * (max(xs) - min(xs)))
    qs = ps + [affinity.translate(p, dx, 0) for p in ps]
    best = None
    for r in range(3):
        start = time.thread_time(); unary_union(qs); t = time.thread_time() - start
        best = t if best is None else min(best, t)
    times.append(best)
print(' '.join('%.6f' % (1000 * t) for t in times))
)";

// Runs a Python script with the arguments; the figure it prints, or -1.
double pythonFigure(const std::string& text, const char* name, const std::string& args) {
  const std::string script = std::filesystem::temp_directory_path() / name;
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    std::fputs(text.c_str(), py);
    std::fclose(py);
  }
  const std::string command = "/usr/bin/python3 '" + script + "' " + args;
  double figure = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf", &figure) != 1) figure = -1;
    pclose(pipe);
  }
  std::remove(script.c_str());
  return figure;
}

// Runs a Python script with the arguments; the figures it prints.
std::vector<double> pythonFigures(const std::string& text, const char* name, const std::string& args) {
  const std::string script = std::filesystem::temp_directory_path() / name;
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    std::fputs(text.c_str(), py);
    std::fclose(py);
  }
  const std::string command = "/usr/bin/python3 '" + script + "' " + args;
  std::vector<double> figures;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    for (double v = 0; std::fscanf(pipe, "%lf", &v) == 1;) figures.push_back(v);
    pclose(pipe);
  }
  std::remove(script.c_str());
  return figures;
}

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The processor time of this thread in seconds: on a shared machine it
// moves far less with the load than the wall time does.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The hidden-lines tool's union on every contour of the buffer, in ms of
// the thread's processor time (the selection made beforehand, as the
// editor holds it).
double timedUnion(kxb* b, int& status) {
  const int contours = (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6;
  std::vector<int32_t> sel(size_t(std::max(contours, 1)), 1);
  kxb_set_selection(b, sel.data(), KXB_SELECT_CONTOURS);
  const double start = threadSeconds();
  status = kxb_hidden_lines_tool(b, 3);
  return 1000 * (threadSeconds() - start);
}

// Two overlapping rectangles, 500 times: the median.
void rectangles() {
  const std::vector<int16_t> l = {12, 13, 13, 13, 13, 12, 13, 13, 13, 13};
  const std::vector<float> x = {0, 400, 400, 0, 0, 200, 600, 600, 200, 200};
  const std::vector<float> y = {0, 0, 400, 400, 0, 200, 200, 600, 600, 200};
  std::vector<double> each;
  int failed = 0;
  for (int r = 0; r < 500; ++r) {
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_BE);
    kxb_set_units_per_em(b.get(), 1000);
    kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data());
    int status = 0;
    each.push_back(timedUnion(b.get(), status));
    failed += status != 0;
  }
  std::printf("  hidden-lines tool, two overlapping rectangles: median %.4f ms (target: under 0.2 ms)%s\n",
              medianOf(each), failed ? ", some failed" : "");
}

// A fixed sample of glyphs, each united with its copy shifted by 0.31 of
// its width through the hidden-lines tool, and shapely's union of the same
// glyph and copy: the times a glyph, in ms, added to `ours` and `theirs`
// (both empty where shapely gives no figures). Each glyph's time is the
// least of kRepeats runs on both sides, in the thread's processor time, so
// that the load of a shared machine disturbs the comparison less.
constexpr int kRepeats = 3;

// With QUILL_BENCH_DUMP set to a file name, every union's result (its
// status and points, the coordinates exact in hexadecimal) is appended to
// that file, so that two builds can be compared point for point.
void dumpResult(const std::string& path, int gid, int status, const kxb* b) {
  static FILE* dump = [] {
    const char* name = std::getenv("QUILL_BENCH_DUMP");
    return name && *name ? std::fopen(name, "w") : nullptr;
  }();
  if (!dump) return;
  std::fprintf(dump, "%s %d: status %d, %d points\n", std::filesystem::path(path).filename().c_str(), gid, status,
               b->point_count);
  for (int i = 0; i < b->point_count; ++i) std::fprintf(dump, "%d %a %a\n", b->labels[i], b->x[i], b->y[i]);
  std::fflush(dump);
}
struct UnionTimes {
  std::vector<double> ours, theirs;
  int failed = 0;
};
UnionTimes shiftedCopies(const std::string& path, int sample) {
  UnionTimes out;
  FtGlyphSource source;
  if (!source.open(path, 0)) return out;
  const int total = source.glyphCount();
  std::vector<double> each;
  std::string gids;
  KxbPtr own;
  for (int k = 0; k < sample && k < total; ++k) {
    const int gid = int(int64_t(k) * total / std::min(sample, total));
    if (source.load(unsigned(gid), own.get()) != 0 || own->point_count == 0) continue;
    const int n = own->point_count;
    float x0 = own->x[0], x1 = own->x[0];
    for (int i = 0; i < n; ++i) x0 = std::min(x0, own->x[i]), x1 = std::max(x1, own->x[i]);
    const float dx = std::round(0.31f * (x1 - x0));
    std::vector<int16_t> l(own->labels, own->labels + n);
    std::vector<float> x(own->x, own->x + n), y(own->y, own->y + n);
    for (int i = 0; i < n; ++i) l.push_back(own->labels[i]), x.push_back(own->x[i] + dx), y.push_back(own->y[i]);
    KxbPtr input = own;
    if (kxb_set_points(input.get(), int32_t(l.size()), l.data(), x.data(), y.data()) != 0) continue;
    int status = 0;
    double best = 0;
    for (int r = 0; r < kRepeats; ++r) {
      KxbPtr b = input;
      const double ms = timedUnion(b.get(), status);
      best = r == 0 ? ms : std::min(best, ms);
      if (r == 0) dumpResult(path, gid, status, b.get());
    }
    each.push_back(best);
    out.failed += status != 0;
    gids += (gids.empty() ? "" : ",") + std::to_string(gid);
  }
  out.ours = each;
  out.theirs = pythonFigures(kShapelyShifted, "quill_bench_union_shifted.py", "'" + path + "' " + gids);
  return out;
}

// One line of medians: ours, shapely's and their ratio.
void printUnionTimes(const std::string& what, const UnionTimes& t) {
  const double ours = medianOf(t.ours);
  std::printf("  hidden-lines tool, %s, %zu glyphs each with its copy shifted by 0.31 of its width: median %.4f ms a "
              "glyph, %d failed\n",
              what.c_str(), t.ours.size(), ours, t.failed);
  const double reference = medianOf(t.theirs);
  if (t.theirs.size() == t.ours.size() && reference > 0)
    std::printf("  shapely unary_union of the same glyphs and copies: median %.4f ms a glyph (ours %.2fx; target: "
                "no more than 1x)\n",
                reference, ours / reference);
  else
    std::printf("  shapely reference unavailable\n");
}

// The same over a mixed sample: Latin upright and italic, Arabic, symbols
// and CJK, `sample` glyphs of each face.
void mixedShiftedCopies(const std::string& cjk, int sample) {
  UnionTimes all;
  for (const std::string& path :
       {std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        std::string("/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf"),
        std::string("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"),
        std::string("/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf"), cjk}) {
    if (!std::filesystem::exists(path)) {
      std::printf("  %s is not installed; left out of the mixed sample\n", path.c_str());
      continue;
    }
    const UnionTimes t = shiftedCopies(path, sample);
    all.ours.insert(all.ours.end(), t.ours.begin(), t.ours.end());
    all.failed += t.failed;
    // A face without shapely's figures leaves the reference incomplete.
    if (t.theirs.size() == t.ours.size()) all.theirs.insert(all.theirs.end(), t.theirs.begin(), t.theirs.end());
    else all.theirs.clear();
    printUnionTimes(std::filesystem::path(path).filename().string(), t);
  }
  printUnionTimes("mixed fonts", all);
}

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
  rectangles();
  printUnionTimes("CJK", shiftedCopies(path, limit > 0 ? int(std::min<long>(limit, 2000)) : 2000));
  mixedShiftedCopies(path, limit > 0 ? int(std::min<long>(limit, 400)) : 400);
  if (limit > 0) {
    std::printf("  shapely reference of the whole font skipped for a partial run\n");
    return 0;
  }
  const double reference = pythonFigure(kShapely, "quill_bench_union.py", "'" + path + "'");
  if (reference > 0)
    std::printf("  shapely unary_union of the same polygons: %.3f s (target: ours no slower)\n", reference);
  else
    std::printf("  shapely reference unavailable\n");
  return 0;
}
