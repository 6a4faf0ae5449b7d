// Times the six cubic to IK conversions over every glyph of a font, the
// glyphs loaded through FreeType once beforehand. Each round converts fresh
// copies of the inputs (the conversions tidy controls in place); copying is
// timed apart. Default font: NotoSansCJK-Regular.ttc, font 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/kxb.h"
#include "tools/outline-cli/ftload.h"

namespace {

using Conversion = void (*)(IkArray<const int16_t>, const float&, IkArray<int16_t>, IkArray<float>, IkArray<float>,
                            IkArray<int16_t>, IkArray<float>, IkArray<float>, const int&, int&, int&);

// The inputs of one glyph, copied out because main loads every glyph into the same buffer.
struct Glyph {
  std::vector<int16_t> dir, labels;
  std::vector<float> x, y;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  if (source.kind() != KXB_KIND_BE) {
    std::fprintf(stderr, "%s: the glyphs are not cubic\n", path.c_str());
    return 1;
  }
  std::vector<Glyph> glyphs;
  KxbPtr b;
  int64_t points = 0;
  int largest = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    // A nonzero result means the glyph did not load. It is left out, so the printed glyph count
    // can be lower than the font's.
    if (source.load(unsigned(gid), b.get())) continue;
    const int n = b->point_count;
    // contour_dir has a length of its own, while labels, x and y each have one entry per point.
    glyphs.push_back({{b->contour_dir, b->contour_dir + b->contour_dir_size},
                      {b->labels, b->labels + n},
                      {b->x, b->x + n},
                      {b->y, b->y + n}});
    points += n;
    largest = std::max(largest, n);
  }
  const struct {
    const char* name;
    Conversion convert;
    const char* note;
  } variants[] = {{"beik121", beik121, " (target under 1 s)"},
                  {"betoik_bylength_", betoik_bylength_, ""},
                  {"betoik_qq_", betoik_qq_, ""},
                  {"betoik_contouring_", betoik_contouring_, ""},
                  {"betoik_hiddenlines_", betoik_hiddenlines_, ""},
                  {"betoiknostpcor_", betoiknostpcor_, ""}};
  // One set of output buffers serves every glyph, sized for the largest: 200 points give room for
  // 12,100. The added 100 leaves some room even when the outlines are tiny.
  const int capacity = 60 * largest + 100;
  std::vector<int16_t> ol(static_cast<size_t>(capacity)), labels;
  std::vector<float> ox(static_cast<size_t>(capacity)), oy(static_cast<size_t>(capacity)), x, y;
  std::printf("%s: %zu glyphs, %lld points\n", path.c_str(), glyphs.size(), (long long)points);
  double copyTime = 1e30;
  for (int round = 0; round < 3; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    // Makes the same copies as the conversion loop below, so that this time can be subtracted from
    // the time measured there.
    for (const Glyph& g : glyphs) {
      labels = g.labels;
      x = g.x;
      y = g.y;
    }
    copyTime = std::min(copyTime, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  for (const auto& v : variants) {
    double best = 1e30;
    int64_t out = 0;
    int failures = 0;
    // Runs up to three rounds but stops once the best is 2 s or more, so a slow conversion is
    // timed once. The round == 0 test is needed because best starts at 1e30, which would otherwise
    // prevent the first round.
    for (int round = 0; round < 3 && (round == 0 || best < 2); ++round) {
      // Both totals restart in each round, so the figures printed are those of the last round
      // alone.
      out = 0;
      failures = 0;
      const auto t0 = std::chrono::steady_clock::now();
      for (const Glyph& g : glyphs) {
        // The conversion changes these three in place, so a later round or variant would otherwise
        // start from altered outlines. The direction array is passed as const and needs no copy.
        labels = g.labels;
        x = g.x;
        y = g.y;
        int count = 0, status = 0;
        v.convert(g.dir, 1.0f, labels, x, y, ol, ox, oy, capacity, count, status);
        out += count;
        failures += status != 0;
      }
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // A best round of 0.95 s with 0.05 s of copying prints as 0.900 s.
    std::printf("%-20s %.3f s%s, %lld output points, %d failed\n", v.name, best - copyTime, v.note, (long long)out,
                failures);
  }
  std::printf("(copying the inputs: %.3f s per round, taken off)\n", copyTime);
  return 0;
}
