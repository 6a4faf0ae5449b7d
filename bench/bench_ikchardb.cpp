// Writes the glyphs of a font to an IK flat file of kind be until its
// directory is full, writes it back, and reads every character again. The
// file soon outgrows the memory image and goes on in block mode, where the
// room-making shifts of the directory dominate. Default font:
// NotoSansCJK-Regular.ttc, font 0. FreeType loading is not timed.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "outline/ikchardb.h"
#include "outline/ikfile.h"
#include "tools/outline-cli/ftload.h"

namespace {
double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
using Clock = std::chrono::steady_clock;
}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  char dirTemplate[] = "/tmp/bench_ikchardb.XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string file = std::string(dirTemplate) + "/cjk.be";
  std::vector<int16_t> image(300000), pc(6002), pd(300000), labels(70000);
  std::vector<float> header(100), x(70000), y(70000);
  // The element type is taken from the vector itself, with decay_t stripping the reference that
  // auto& adds, so one lambda wraps both the int16_t and the float vectors for the ikf calls.
  auto view = [](auto& v) { return IkArray<typename std::decay_t<decltype(v)>::value_type>(v); };
  char mode = 's';
  int32_t status = 0;
  const int32_t unit = 1;
  ikf_command(2, unit, file, view(image), mode, status);
  ikf_new_header(view(image), "CJK", "BE");
  KxbPtr b;
  double write = 0;
  int written = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    // A glyph that fails to load is skipped, so the keys can have gaps and written can stay below
    // the last gid.
    if (source.load(unsigned(gid), b.get()) != 0) continue;
    kxb_set_char_number(b.get(), gid);
    kxb_update_header(b.get(), 0, 1);
    const int32_t n = b->point_count;
    std::copy(b->header, b->header + 100, header.begin());
    // The copy is capped at 6002 values, the size of pc, so a larger contour directory is cut
    // short instead of running past the buffer.
    std::copy(b->contour_dir, b->contour_dir + std::min<int32_t>(b->contour_dir_size, 6002), pc.begin());
    std::copy(b->labels, b->labels + n, labels.begin());
    std::copy(b->x, b->x + n, x.begin());
    std::copy(b->y, b->y + n, y.begin());
    int32_t key = gid;
    // The clock starts after the copies above, so write adds up the time of the ikf_be_char calls
    // alone.
    const auto t0 = Clock::now();
    ikf_be_char("write", unit, key, mode, view(image), view(header), view(pc), view(pd), view(labels), view(x),
                view(y), status);
    write += seconds(t0);
    // A full directory is the expected end of the loop and has to be tested before the general
    // check, which would make the program exit with 1.
    if (status == IKF_NO_ROOM) break;
    if (status != 0) {
      std::fprintf(stderr, "glyph %d: status %d\n", gid, status);
      return 1;
    }
    ++written;
  }
  auto t0 = Clock::now();
  ikf_command(3, unit, "", view(image), mode, status);
  ikf_command(5, unit, "", view(image), mode, status);
  const double save = seconds(t0);
  t0 = Clock::now();
  mode = 's';
  ikf_command(4, unit, file, view(image), mode, status);
  int read = 0;
  // The key starts at -1, below the first gid of 0, and the loop itself does not step it: "next"
  // has to move it on. Any non-zero status ends the reading, and the printed counts of written and
  // read entries show whether all came back.
  for (int32_t key = -1;;) {
    ikf_be_char("next", unit, key, mode, view(image), view(header), view(pc), view(pd), view(labels), view(x),
                view(y), status);
    if (status) break;
    ++read;
  }
  const double readTime = seconds(t0);
  ikf_command(5, unit, "", view(image), mode, status);
  std::printf("entries written until the directory was full: %d (mode '%c' at the end)\n", written, mode);
  std::printf("write %.2f s, write-back %.2f s, read all %d: %.2f s, total %.2f s (target 10 s)\n", write, save,
              read, readTime, write + save + readTime);
  // rmdir removes only an empty directory, so the file goes first.
  unlink(file.c_str());
  rmdir(dirTemplate);
  return 0;
}
