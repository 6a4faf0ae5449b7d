// Serialises every glyph of a font into one concatenation of outline blobs
// and reads each back stepping through it, next to a plain copy of the same
// bytes. Glyphs are loaded through FreeType once beforehand. Default font:
// NotoSansCJK-Regular.ttc, font 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outline/kxbblob.h"
#include "tools/outline-cli/ftload.h"

namespace {
double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  // Buffers hold a fixed directory each, so glyphs are loaded (untimed) and
  // serialised (timed) in batches that share buffers.
  constexpr int kBatch = 1024;
  std::vector<KxbPtr> batch(kBatch);
  double write = 0, bestRead = 1e30, bestCopy = 1e30;
  std::vector<uint8_t> all, copy;
  int glyphs = 0;
  for (int start = 0; start < source.glyphCount(); start += kBatch) {
    int loaded = 0;
    for (int gid = start; gid < std::min(start + kBatch, source.glyphCount()); ++gid)
      if (source.load(unsigned(gid), batch[size_t(loaded)].get()) == 0) ++loaded;
    // Room for the batch is made untimed; the timed part sizes and writes.
    int64_t need = 0;
    for (int i = 0; i < loaded; ++i) {
      int64_t len = 0;
      kxb_serialize(batch[size_t(i)].get(), nullptr, &len);
      need += len;
    }
    size_t at = all.size();
    all.resize(at + size_t(need));
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < loaded; ++i) {
      int64_t len = 0;
      kxb_serialize(batch[size_t(i)].get(), nullptr, &len);
      kxb_serialize(batch[size_t(i)].get(), all.data() + at, &len);
      at += size_t(len);
    }
    write += seconds(t0);
    glyphs += loaded;
  }
  int32_t readBack = 0;
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    KxbPtr b;
    const uint8_t* p = all.data();
    int64_t left = int64_t(all.size());
    readBack = 0;
    while (left > 0) {
      int64_t len = left;
      if (kxb_deserialize(b.get(), p, &len) != 0 || len == 0) break;
      p += len;
      left -= len;
      ++readBack;
    }
    bestRead = std::min(bestRead, seconds(t0));

    t0 = std::chrono::steady_clock::now();
    copy.resize(all.size());
    std::memcpy(copy.data(), all.data(), all.size());
    bestCopy = std::min(bestCopy, seconds(t0));
  }
  std::printf("%d glyphs, %zu blob bytes: serialise %.3f s, read back %d glyphs %.3f s (target under 1 s); "
              "plain copy %.4f s\n",
              glyphs, all.size(), write, readBack, bestRead, bestCopy);
  return 0;
}
