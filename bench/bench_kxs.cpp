// Writes every glyph of a font through the character font-file handle to an
// ib container, saves, reopens and reads every character back; the time of
// the first quarter is printed beside the whole to show that the cost grows
// linearly. Default font: NotoSansCJK-Regular.ttc, font 0. FreeType loading
// is not timed.
#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "outline/kxs.h"
#include "tools/outline-cli/ftload.h"

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
}  // namespace

int main(int argc, char** argv) {
  const std::string font = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const std::string suffix = argc > 2 ? argv[2] : "ib";
  FtGlyphSource source;
  if (!source.open(font, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  char dirTemplate[] = "/tmp/bench_kxs.XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string file = std::string(dirTemplate) + "/cjk." + suffix;
  kxs* k = kxs_new(0);
  if (kxs_open(k, file.c_str(), nullptr, 1)) return 1;
  const int n = source.glyphCount();
  KxbPtr b;
  double write = 0, quarter = 0;
  for (int gid = 0; gid < n; ++gid) {
    if (source.load(unsigned(gid), b.get()) != 0) continue;
    kxb_set_kind(b.get(), kxs_get_outline_kind(k));
    kxb_set_char_number(b.get(), gid + 1);
    const auto t0 = Clock::now();
    if (int s = kxs_write_char(k, b.get())) {
      std::fprintf(stderr, "glyph %d: status %d\n", gid, s);
      return 1;
    }
    write += seconds(t0);
    if (gid + 1 == n / 4) quarter = write;
  }
  auto t0 = Clock::now();
  kxs_flush(k);
  kxs_close(k);
  const double save = seconds(t0);
  t0 = Clock::now();
  kxs_open(k, file.c_str(), nullptr, 2);
  int read = 0;
  for (int32_t number = 1; number <= n; ++number) read += kxs_read_char(k, b.get(), number, 0) == 0;
  const double readTime = seconds(t0);
  kxs_delete(&k);
  std::printf("%d glyphs to %s: write %.2f s (first quarter %.2f s), save %.2f s, read %d: %.2f s, total %.2f s "
              "(target 10 s)\n",
              n, suffix.c_str(), write, quarter, save, read, readTime, write + save + readTime);
  unlink(file.c_str());
  rmdir(dirTemplate);
  return 0;
}
