// Times building the IK contour directory (fkhik_: orientation and nesting
// depth) over every glyph of a font, the glyphs loaded through FreeType once
// beforehand. Default font: NotoSansCJK-Regular.ttc, font 0.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tools/outline-cli/ftload.h"

// Copies the outline of each glyph that loads into memory, then runs fkhik_ over the copies in
// three rounds and prints the fastest, which keeps font reading out of the figure. The contour
// total is read back from the directories themselves.
int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  struct Glyph {
    std::vector<int16_t> labels;
    std::vector<float> x, y;
  };
  std::vector<Glyph> glyphs;
  KxbPtr b;
  int64_t points = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    // A nonzero return skips the glyph; b is refilled by the next load, so the points are copied
    // out first.
    if (source.load(unsigned(gid), b.get())) continue;
    const int n = b->point_count;
    glyphs.push_back({{b->labels, b->labels + n}, {b->x, b->x + n}, {b->y, b->y + n}});
    points += n;
  }
  std::vector<int16_t> dir(6000);
  double best = 1e30;
  int64_t contours = 0;
  for (int round = 0; round < 3; ++round) {
    // Reset each round, so the printed total covers one pass instead of three.
    contours = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Glyph& g : glyphs) {
      int status = 0;
      fkhik_(g.labels, g.x, g.y, int(g.labels.size()), dir, 6000, status);
      // The first two words give the length in use, 2 plus 6 per contour: 14 means (14 - 2) / 6 =
      // 2 contours.
      contours += (split_pair_read(dir[0], dir[1]) - 2) / 6;
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("fkhik_ over %zu glyphs (%lld points, %lld contours): %.3f s (target under 1 s)\n", glyphs.size(),
              (long long)points, (long long)contours, best);
  return 0;
}
