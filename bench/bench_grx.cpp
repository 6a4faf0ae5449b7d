// Times the glyph repository over NotoSansCJK-Regular face 0: the names and
// CIDs of all glyphs (taken from the charset, no glyph program played), then
// every glyph's advance and box through grxIndexGlyphInfo, next to fontTools
// drawing every glyph of the same face into a BoundsPen (timed inside
// python); and DejaVuSans's glyf and loca written again from an unedited
// repository, next to fontTools compiling the two tables. Prints the
// figures and the ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/fonttoolscff.h"
#include "bench/runcapture.h"
#include "fontlib/basics.h"
#include "grx/grx.h"
#include "grx/grxcffwrite.h"
#include "grx/grxglyf.h"
#include "platform/cff/cffdump.h"

namespace {

// The script takes the font path as sys.argv[1]. Its clock starts only after the font is open and
// the glyph order read, so interpreter startup and imports stay out of the figure. The width is
// read after draw because drawing the charstring is what sets it. The one line printed is the time
// in seconds, which main parses with atof.
const char* kBoundsPen = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
cs = f['CFF '].cff.topDictIndex[0].CharStrings
names = f.getGlyphOrder()
t0 = time.perf_counter()
for n in names:
    p = BoundsPen(None)
    cs[n].draw(p)
    p.bounds, cs[n].width
print('%.6f' % (time.perf_counter() - t0))
)";

// Touching glyf[n] for each glyph before the clock starts keeps the loading of glyphs out of the
// time. glyf must be compiled before loca, since compiling glyf is what hands loca its offsets.
// The best of three runs is printed, in seconds.
const char* kGlyfCompile = R"(
import sys, time
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
glyf = f['glyf']
for n in f.getGlyphOrder():
    glyf[n]
best = 1e9
for _ in range(3):
    t0 = time.perf_counter()
    glyf.compile(f)
    f['loca'].compile(f)
    best = min(best, time.perf_counter() - t0)
print('%.6f' % best)
)";

// steady_clock never goes backwards, so a change of the system time during a run cannot distort a
// figure.
double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration. A file that cannot be opened leaves the vector empty.
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t* cff = nullptr;
  size_t len = 0;
  if (!cffFindTable(file.data(), file.size(), 0, &cff, &len)) {
    std::fprintf(stderr, "no CFF table in %s\n", path.c_str());
    return 1;
  }
  GRX* g = nullptr;
  auto t0 = std::chrono::steady_clock::now();
  if (grxReadCffTable(cff, uint32_t(len), &g)) {
    std::fprintf(stderr, "grxReadCffTable failed\n");
    return 1;
  }
  const double open = seconds(t0);
  const int32_t n = grxGlyphCount(g);

  // Starts above any real time, so the first round replaces it; the best of five rounds then drops
  // those slowed by other work on the machine.
  double names = 1e9;
  // Sums values from the results and is printed at the end, so the compiler cannot discard the
  // timed work as unused.
  long check = 0;
  for (int round = 0; round < 5; ++round) {
    t0 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < n; ++i) {
      const char* name = nullptr;
      int32_t cid = -1;
      // Only the name and the CID are asked for; every other output is passed as null. Both
      // variables are reset for each glyph, so a value from the one before cannot enter the sum,
      // and a null name adds 0.
      grxIndexGlyphInfo(g, i, nullptr, nullptr, &name, &cid, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      check += cid + (name ? name[0] : 0);
    }
    names = std::min(names, seconds(t0));
  }
  std::printf("%s face 0: %d glyphs, repository opened in %.1f ms\n", path.c_str(), n, open * 1000);
  std::printf("names and CIDs of all glyphs: %.2f ms (target: under 20 ms)\n", names * 1000);

  t0 = std::chrono::steady_clock::now();
  // Unlike the names, this is a single pass, so the figure is one whole run and not a best of
  // several.
  for (int32_t i = 0; i < n; ++i) {
    int32_t advance = 0, x0, y0, x1, y1;
    grxIndexGlyphInfo(g, i, nullptr, nullptr, nullptr, nullptr, nullptr, &advance, &x0, &y0, &x1, &y1);
    check += advance + x1;
  }
  const double boxes = seconds(t0);
  // The whole table written again, flat (as fontTools compiles it), then
  // once as the save writes it, with subroutines.
  double cffWrite = 1e9;
  uint32_t written = 0;
  for (int round = 0; round < 3; ++round) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    t0 = std::chrono::steady_clock::now();
    const int st = grxWriteCffTable(g, GRX_OPT_FLATCFF, &bytes, &length);
    // The time is taken before the buffer is freed, so releasing it is not counted. A failed round
    // also reaches this minimum, but the status check below ends the program before the figure is
    // printed.
    cffWrite = std::min(cffWrite, seconds(t0));
    std::free(bytes);
    if (st) {
      std::printf("grxWriteCffTable failed with %d\n", st);
      return 1;
    }
    written = length;
  }
  double subrWrite = 0;
  uint32_t subrWritten = 0;
  {
    uint8_t* bytes = nullptr;
    t0 = std::chrono::steady_clock::now();
    const int st = grxWriteCffTable(g, 0, &bytes, &subrWritten);
    // Timed once and kept apart from cffWrite: the ratio against fontTools further down uses the
    // flat time, because that is the form fontTools writes.
    subrWrite = seconds(t0);
    std::free(bytes);
    if (st) {
      std::printf("grxWriteCffTable with subroutines failed with %d\n", st);
      return 1;
    }
  }
  grxFreeTable(&g);
  std::printf("advance and box of every glyph: %.3f s\n", boxes);
  const std::string out = runCapture({"/usr/bin/python3", "-c", kBoundsPen, path}, 600);
  // atof gives 0 for empty or non-numeric output, so a run that printed no figure takes the
  // failure branch and never enters a ratio.
  const double theirs = std::atof(out.c_str());
  if (theirs > 0)
    std::printf("fontTools BoundsPen: %.3f s; repository is %.1f times faster (target: 20)\n", theirs,
                theirs / boxes);
  else
    std::printf("fontTools run failed\n");
  std::printf("grxWriteCffTable, flat: %.3f s, %u bytes (original %zu)\n", cffWrite, written, len);
  std::printf("grxWriteCffTable as the save writes it (subroutines): %.3f s, %u bytes (%.3f of the original)\n",
              subrWrite, subrWritten, double(subrWritten) / double(len));
  const double cffCompile = std::atof(runCapture({"/usr/bin/python3", "-c", kFontToolsCffCompile, path}, 900).c_str());
  if (cffCompile > 0)
    std::printf("fontTools compiling the table: %.3f s; repository is %.1f times faster (target: 10)\n", cffCompile,
                cffCompile / cffWrite);
  else
    std::printf("fontTools run failed\n");
  // Goes to stderr so that it stays out of the report on stdout.
  std::fprintf(stderr, "(checksum %ld)\n", check);

  // glyf and loca of DejaVuSans.
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream din(dejavu, std::ios::binary);
  std::vector<uint8_t> font((std::istreambuf_iterator<char>(din)), std::istreambuf_iterator<char>());
  // Walks the sfnt table directory: a 12-byte header with the table count at byte 4, then 16-byte
  // records holding tag, checksum, offset and length. The pointer returned points into font, which
  // must stay unchanged while it is used. On null, *length may still hold the length of another
  // table, so callers must test the pointer first.
  auto tableOf = [&](uint32_t tag, uint32_t* length) -> const uint8_t* {
    const uint16_t n = font.size() >= 12 ? SfntGetUShort(font.data() + 4) : 0;
    // Each record must lie wholly inside the file before it is read: the first needs 28 bytes, the
    // second 44.
    for (uint32_t i = 0; i < n && 12 + 16 * (i + 1) <= font.size(); ++i) {
      const uint8_t* rec = font.data() + 12 + 16 * i;
      // Two big-endian halves make the tag: 0x676C and 0x7966 give 0x676C7966, which is 'glyf'.
      const uint32_t t = uint32_t(SfntGetUShort(rec)) << 16 | SfntGetUShort(rec + 2);
      const uint32_t off = uint32_t(SfntGetUShort(rec + 8)) << 16 | SfntGetUShort(rec + 10);
      *length = uint32_t(SfntGetUShort(rec + 12)) << 16 | SfntGetUShort(rec + 14);
      // The sum is made in 64 bits, so a large offset plus a large length cannot wrap round and
      // pass the test.
      if (t == tag && uint64_t(off) + *length <= font.size()) return font.data() + off;
    }
    return nullptr;
  };
  uint32_t glyfLength = 0, locaLength = 0, headLength = 0;
  const uint8_t* glyf = tableOf(SFNT_TAG('g', 'l', 'y', 'f'), &glyfLength);
  const uint8_t* loca = tableOf(SFNT_TAG('l', 'o', 'c', 'a'), &locaLength);
  const uint8_t* head = tableOf(SFNT_TAG('h', 'e', 'a', 'd'), &headLength);
  // 54 bytes is the full head table; the reads below need unitsPerEm at byte 18 and
  // indexToLocFormat at byte 50.
  if (!glyf || !loca || !head || headLength < 54) {
    std::printf("no glyf, loca or head in %s\n", dejavu.c_str());
    return 1;
  }
  GRX* t = nullptr;
  if (grxReadGlyfTable(glyf, glyfLength, loca, locaLength, int16_t(SfntGetUShort(head + 50)), SfntGetUShort(head + 18),
                       &t)) {
    std::printf("grxReadGlyfTable failed\n");
    return 1;
  }
  double write = 1e9;
  for (int round = 0; round < 5; ++round) {
    uint8_t *g2 = nullptr, *l2 = nullptr;
    uint32_t gl = 0, ll = 0;
    int16_t format = -1;
    uint16_t em = 0;
    t0 = std::chrono::steady_clock::now();
    const int st = grxWriteGlyfTable(t, 0, &g2, &gl, &l2, &ll, &format, &em);
    write = std::min(write, seconds(t0));
    // Both buffers belong to the caller and are freed before the status is looked at, so a failed
    // round releases them too.
    std::free(g2);
    std::free(l2);
    if (st) return 1;
  }
  grxFreeTable(&t);
  std::printf("%s: glyf and loca written in %.3f ms\n", dejavu.c_str(), write * 1000);
  const double compile = std::atof(runCapture({"/usr/bin/python3", "-c", kGlyfCompile, dejavu}, 600).c_str());
  // Both times are in seconds here and turned into milliseconds only for printing: 0.5 s against
  // 0.01 s prints 500.000 ms and 50.0 times.
  if (compile > 0)
    std::printf("fontTools compiling glyf and loca: %.3f ms; repository is %.1f times faster (target: 20)\n",
                compile * 1000, compile / write);
  else
    std::printf("fontTools run failed\n");
  return 0;
}
