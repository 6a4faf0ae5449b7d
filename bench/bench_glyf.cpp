// Times parsing every glyph of a font into glyph records and gathering the
// font-wide statistics from glyf and loca, next to fontTools decompiling
// every glyph and recalculating maxp on the same font (timed inside python).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/loca.h"
#include "fontlib/maxpstats.h"
#include "fontlib/sfnt.h"

namespace {

// Every round opens a new TTFont, so no glyph parsed in one round is reused in the next. The
// tables glyf depends on are read before the clock starts; the time covers glyf, the expansion of
// each glyph and the maxp recalculation, not the interpreter's start. The one number printed is
// the best round in seconds.
const char* kFontTools = R"(
import sys, time
from fontTools.ttLib import TTFont
best = None
for _ in range(int(sys.argv[2])):
    f = TTFont(sys.argv[1])
    f['head']; f['hhea']; f['hmtx']; f['loca']
    t0 = time.perf_counter()
    glyf = f['glyf']
    for name in f.getGlyphOrder():
        glyf[name].expand(glyf)
    f['maxp'].recalc(f)
    t = time.perf_counter() - t0
    best = t if best is None else min(best, t)
print('%.6f' % best)
)";

// Runs the fontTools script without a shell; the best time in seconds, or -1.
double runFontTools(const std::string& path, int rounds) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  const std::string count = std::to_string(rounds);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    // The path travels as an argument of its own, so spaces or quotes in it need no escaping.
    // Inside the script it is sys.argv[1] and the round count is sys.argv[2].
    execl("/usr/bin/python3", "python3", "-c", kFontTools, path.c_str(), count.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the parent's copied stdio buffers unflushed, and
    // the non-zero status makes the parent return -1.
    _exit(127);
  }
  // The parent has to give up its write end, or the read loop below would never see end of file.
  close(pipefd[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, so a child with much output cannot block on a full
  // pipe while the parent waits for it.
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(out.c_str());
}

TDEntry* table(SfntFont* font, uint32_t tag) {
  TDEntry* e = nullptr;
  return SfntFindTable(font, tag, &e) == 1 ? e : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  SfntFont* font = nullptr;
  if (SfntRead(&font, path.c_str()) != SFNT_OK) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  TDEntry* head = table(font, SFNT_TAG('h', 'e', 'a', 'd'));
  TDEntry* loca = table(font, SFNT_TAG('l', 'o', 'c', 'a'));
  TDEntry* glyf = table(font, SFNT_TAG('g', 'l', 'y', 'f'));
  TDEntry* hhea = table(font, SFNT_TAG('h', 'h', 'e', 'a'));
  TDEntry* hmtx = table(font, SFNT_TAG('h', 'm', 't', 'x'));
  if (!head || !loca || !glyf || !hhea || !hmtx) {
    std::fprintf(stderr, "%s has no TrueType outlines\n", path.c_str());
    return 1;
  }

  const int rounds = 20;
  std::vector<double> times;
  uint32_t glyphs = 0;
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  for (int round = 0; round < rounds; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    SfntLoca offsets{};
    // Offset 50 in head is indexToLocFormat, which tells whether loca holds 16-bit halved offsets
    // or 32-bit ones.
    if (SfntFailed(SfntExtIntLoca(&offsets, loca->data, loca->length, int16_t(SfntGetUShort(head->data + 50))))) {
      std::fprintf(stderr, "bad loca\n");
      return 1;
    }
    // loca has one entry more than there are glyphs, since glyph g spans entries g to g + 1.
    glyphs = offsets.count - 1;
    for (uint32_t g = 0; g < glyphs; ++g) {
      uint32_t length = 0;
      const uint8_t* bytes = SfntGetGlyphData(glyf->data, glyf->length, offsets.offsets, offsets.count,
                                              uint16_t(g), &length);
      SfntGlyfGlyph rec;
      if (SfntFailed(SfntExtIntGlyfGlyph(&rec, bytes, length))) {
        std::fprintf(stderr, "glyph %u does not parse\n", g);
        return 1;
      }
      SfntFreeGlyfGlyph(&rec);
    }
    // Metrics expanded to one entry per glyph, as the statistics pass takes them.
    const uint32_t longMetrics = SfntGetUShort(hhea->data + 34);
    std::vector<uint16_t> advances(glyphs);
    std::vector<int16_t> bearings(glyphs);
    for (uint32_t g = 0; g < glyphs; ++g) {
      // Glyphs past the long metrics share the last advance, while their bearings follow as a
      // packed 16-bit array. With longMetrics 3, glyph 5 takes its advance at byte 8 and its
      // bearing at 4 * 3 + 2 * 2 = 16.
      advances[g] = SfntGetUShort(hmtx->data + 4 * (g < longMetrics ? g : longMetrics - 1));
      bearings[g] = int16_t(
          SfntGetUShort(hmtx->data + (g < longMetrics ? 4 * g + 2 : 4 * longMetrics + 2 * (g - longMetrics))));
    }
    // Only pointers into the two vectors are handed over, so both must outlive the collecting
    // call.
    const MaxpStatisticsMetrics metrics{advances.data(), bearings.data(), glyphs};
    MaxpStatisticsInit(values, gids);
    MaxpStatisticsCollect(values, gids, glyf->data, glyf->length, offsets.offsets, offsets.count, &metrics, nullptr);
    SfntFreeLoca(&offsets);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  SfntFree(&font);
  std::sort(times.begin(), times.end());
  // After sorting, the first entry is the best round; with 20 rounds the median is entry 10, the
  // upper of the middle two.
  const double ours = times[0], median = times[times.size() / 2];

  const double theirs = runFontTools(path, 3);
  std::printf("font: %s (%u glyphs)\n", path.c_str(), glyphs);
  std::printf("maxPoints %d (glyph %d), maxCompositePoints %d, maxComponentDepth %d\n", values[0], gids[0],
              values[2], values[12]);
  std::printf("ours:      parse every glyph + statistics: best %.3f ms, median %.3f ms (%d rounds)\n",
              ours * 1e3, median * 1e3, rounds);
  if (theirs > 0) {
    std::printf("fontTools: expand every glyph + maxp recalc: best %.3f ms (3 rounds)\n", theirs * 1e3);
    std::printf("ratio:     %.1f times faster (target: at least 20)\n", theirs / ours);
  } else {
    std::printf("fontTools: not available\n");
  }
  return 0;
}
