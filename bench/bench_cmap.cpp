// Times parsing and building the cmap table of a large CJK font (all its
// subtables, format 14 included) next to fontTools decompiling and
// compiling the same table, timed inside python (CPU time of the working
// thread on both sides, best of the runs). Prints both and the ratio.
// Also times building a Shift-JIS sized format-2 subtable.
//
//   bench_cmap [font.ttc] [runs]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/reader.h"
#include "bench/fontfile.h"
#include "bench/runcapture.h"

namespace {

// CPU time of this thread, on both sides: the machine may be busy with
// other work, which wall-clock figures of a few milliseconds would show.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
  }
};

double msSince(double start) { return Clock::now() - start; }

// Best of the runs: the least disturbed by other work on the machine.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The cmap of the first font of a collection (or of a single font).
std::vector<uint8_t> firstCmap(const std::vector<uint8_t>& file) {
  SfntReader r(file.data(), file.size());
  const uint64_t dir = r.u32(0) == SFNT_TAG('t', 't', 'c', 'f') ? r.u32(12) : 0;
  for (uint32_t i = 0, n = r.u16(dir + 4); i < n && r.ok(); ++i) {
    const uint64_t rec = dir + 12 + 16ull * i;
    if (r.u32(rec) != SFNT_TAG('c', 'm', 'a', 'p')) continue;
    const uint64_t off = r.u32(rec + 8), len = r.u32(rec + 12);
    if (r.has(off, len)) return std::vector<uint8_t>(file.begin() + long(off), file.begin() + long(off + len));
  }
  return {};
}

const char* kFontToolsScript = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import table__c_m_a_p
path, runs = sys.argv[1], int(sys.argv[2])
font = TTFont(path, fontNumber=0, lazy=True)
data = font.reader['cmap']
font.getGlyphOrder()
parse, build = [], []
for _ in range(runs):
    t0 = time.thread_time()
    t = table__c_m_a_p(); t.decompile(data, font); t.ensureDecompiled()
    t1 = time.thread_time()
    t.compile(font)
    t2 = time.thread_time()
    parse.append((t1 - t0) * 1000); build.append((t2 - t1) * 1000)
print('%.3f %.3f' % (min(parse), min(build)))
)";

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const std::vector<uint8_t> table = firstCmap(readAll(path));
  if (table.empty()) {
    std::fprintf(stderr, "no cmap table in %s\n", path.c_str());
    return 1;
  }

  // Our side twice: first as it runs by default, where every run takes
  // fresh pages from the system (and pays their faults), then with freed
  // memory kept in the process, as in a program that has been running.
  struct Figures {
    double parse = 0, build = 0;
  } fresh, warm;
  size_t mappings = 0, subtables = 0, builtLength = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      mallopt(M_TRIM_THRESHOLD, 256 << 20);
      mallopt(M_MMAP_THRESHOLD, 64 << 20);
    }
    std::vector<double> parseMs, buildMs;
    for (int i = 0; i < runs; ++i) {
      CmapTable* cmap = nullptr;
      double t0 = Clock::now();
      SfntStatus s = SfntExtIntCmap(table.data(), &cmap, int64_t(table.size()));
      parseMs.push_back(msSince(t0));
      if (SfntFailed(s)) {
        std::fprintf(stderr, "parse failed: %d\n", s);
        return 1;
      }
      mappings = 0;
      subtables = cmap->numTables;
      for (uint32_t k = 0; k < cmap->numTables; ++k) mappings += size_t(cmap->subtables[k].mappings.count);
      uint8_t* out = nullptr;
      uint32_t length = 0;
      t0 = Clock::now();
      s = SfntIntExtCmap(cmap, &out, &length);
      buildMs.push_back(msSince(t0));
      if (s != SFNT_OK) {
        std::fprintf(stderr, "build failed: %d\n", s);
        return 1;
      }
      builtLength = length;
      std::free(out);
      SfntFreeCmap(&cmap);
    }
    (pass == 0 ? fresh : warm) = {best(parseMs), best(buildMs)};
  }
  std::printf("cmap of %s: %zu bytes, %zu subtables, %zu mappings; built %zu bytes\n", path.c_str(), table.size(),
              subtables, mappings, builtLength);
  std::printf("ours, fresh pages  parse %8.3f ms  build %8.3f ms  total %8.3f ms\n", fresh.parse, fresh.build,
              fresh.parse + fresh.build);
  std::printf("ours, warm heap    parse %8.3f ms  build %8.3f ms  total %8.3f ms\n", warm.parse, warm.build,
              warm.parse + warm.build);

  const std::string out =
      runCapture({"/usr/bin/python3", "-c", kFontToolsScript, path, std::to_string(std::max(3, runs / 2))});
  double ftParse = 0, ftBuild = 0;
  if (std::sscanf(out.c_str(), "%lf %lf", &ftParse, &ftBuild) == 2) {
    std::printf("fontTools          parse %8.3f ms  build %8.3f ms  total %8.3f ms\n", ftParse, ftBuild,
                ftParse + ftBuild);
    for (const auto& [name, f] : {std::pair<const char*, Figures>{"fresh pages", fresh}, {"warm heap  ", warm}})
      std::printf("ratio, %s  parse %7.1fx    build %7.1fx    total %7.1fx (target: at least 20x)\n", name,
                  ftParse / f.parse, ftBuild / f.build, (ftParse + ftBuild) / (f.parse + f.build));
  } else {
    std::printf("fontTools: no figures (%s)\n", out.c_str());
  }

  // A Shift-JIS sized format-2 subtable: 60 lead bytes of 188 trail bytes.
  std::vector<CmapMapping> maps;
  uint16_t gid = 1;
  for (uint32_t c = 0x20; c <= 0xDF; ++c)
    if (c <= 0x7E || c >= 0xA1) maps.push_back({c, SFNT_CMAP_NO_VARSEL, gid++});
  for (uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F || (lead % 4 == 0 && (lead * 31 + trail) % 23 == 0)) continue;
      maps.push_back({(lead << 8) | trail, SFNT_CMAP_NO_VARSEL, gid++});
    }
  }
  std::vector<double> f2;
  uint32_t f2Length = 0;
  for (int i = 0; i < runs; ++i) {
    uint8_t* body = nullptr;
    auto t0 = Clock::now();
    SfntCmapBuildFormat2(maps.data(), int32_t(maps.size()), &body, &f2Length);
    f2.push_back(msSince(t0));
    std::free(body);
  }
  std::printf("format 2  build of %zu codes: %8.3f ms, body %u bytes\n", maps.size(), best(f2), f2Length);
  return 0;
}
