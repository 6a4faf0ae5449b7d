// Times parsing, and parsing plus writing, GSUB and GPOS of a large CJK font
// (font 0 of the collection) and of a Devanagari font next to fontTools
// decompiling and compiling the same tables, timed inside python. CPU time
// of the working thread on both sides, best of the runs; prints both and the
// ratio.
//
//   bench_layout [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fontlib/basics.h"
#include "fontlib/layout.h"
#include "fontlib/reader.h"

namespace {

double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

// A table of the first font of a collection (or of a single font).
std::vector<uint8_t> firstTable(const std::vector<uint8_t>& file, uint32_t tag) {
  SfntReader r(file.data(), file.size());
  const uint64_t dir = r.u32(0) == SFNT_TAG('t', 't', 'c', 'f') ? r.u32(12) : 0;
  for (uint32_t i = 0, n = r.u16(dir + 4); i < n && r.ok(); ++i) {
    const uint64_t rec = dir + 12 + 16ull * i;
    if (r.u32(rec) != tag) continue;
    const uint64_t off = r.u32(rec + 8), len = r.u32(rec + 12);
    if (r.has(off, len)) return std::vector<uint8_t>(file.begin() + long(off), file.begin() + long(off + len));
  }
  return {};
}

std::string runCapture(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// Prints "parse build" for GSUB then GPOS, in ms.
const char* kFontToolsScript = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
path, runs = sys.argv[1], int(sys.argv[2])
font = TTFont(path, fontNumber=0, lazy=True)
font.getGlyphOrder()
out = []
for tag in ('GSUB', 'GPOS'):
    data = font.reader[tag]
    parse, build = [], []
    for _ in range(runs):
        t0 = time.thread_time()
        t = newTable(tag); t.decompile(data, font); t.table.ensureDecompiled(recurse=True)
        t1 = time.thread_time()
        t.compile(font)
        parse.append((t1 - t0) * 1000); build.append((time.thread_time() - t1) * 1000)
    out.append('%.3f %.3f' % (min(parse), min(build)))
print(' '.join(out))
)";

// The parser prints its diagnostics on standard output; keep them out of the figures.
struct QuietStdout {
  int saved;
  QuietStdout() {
    std::fflush(stdout);
    saved = dup(1);
    FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    std::fclose(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

struct Times {
  double parse, write;
};

// Parse (with extension resolution), then write with the retry on overflow.
Times parseWriteMs(const std::vector<uint8_t>& table, bool gpos, int runs) {
  std::vector<double> parse, write;
  for (int i = 0; i < runs; ++i) {
    LayoutTable* t = nullptr;
    QuietStdout quiet;
    const double t0 = cpuMs();
    SfntStatus s = gpos ? SfntExtIntGpos(table.data(), &t, uint32_t(table.size()))
                        : SfntExtIntGsub(table.data(), &t, uint32_t(table.size()));
    if (s == SFNT_OK) SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
    const double t1 = cpuMs();
    uint8_t* out = nullptr;
    int32_t size = 0;
    if (s == SFNT_OK) s = SfntIntExtLayoutWithRetry(gpos, t, &out, &size, nullptr);
    const double t2 = cpuMs();
    if (s != SFNT_OK) std::fprintf(stderr, "status %d\n", s);
    std::free(out);
    parse.push_back(t1 - t0);
    write.push_back(t2 - t1);
    gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
  }
  return {best(parse), best(write)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Freed memory stays in the process, as in a program that has been
  // running, so that the figures do not measure fresh page faults.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  const char* fonts[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                         "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf"};
  for (const char* path : fonts) {
    const std::vector<uint8_t> file = readAll(path);
    const std::vector<uint8_t> gsub = firstTable(file, SFNT_TAG('G', 'S', 'U', 'B'));
    const std::vector<uint8_t> gpos = firstTable(file, SFNT_TAG('G', 'P', 'O', 'S'));
    if (gsub.empty() || gpos.empty()) {
      std::fprintf(stderr, "no GSUB or GPOS in %s\n", path);
      continue;
    }
    const Times ours[2] = {parseWriteMs(gsub, false, runs), parseWriteMs(gpos, true, runs)};
    std::printf("%s: GSUB %zu bytes, GPOS %zu bytes\n", path, gsub.size(), gpos.size());
    const std::string out = runCapture({"/usr/bin/python3", "-c", kFontToolsScript, path, std::to_string(std::max(3, runs / 3))});
    double ft[4] = {0, 0, 0, 0};
    const bool haveFt = std::sscanf(out.c_str(), "%lf %lf %lf %lf", &ft[0], &ft[1], &ft[2], &ft[3]) == 4;
    for (int k = 0; k < 2; ++k) {
      const char* tag = k ? "GPOS" : "GSUB";
      const double both = ours[k].parse + ours[k].write;
      std::printf("  %s parse:         ours %8.3f ms", tag, ours[k].parse);
      if (haveFt)
        std::printf("  fontTools %8.3f ms  ratio %6.1fx (target: at least 30x)\n", ft[2 * k], ft[2 * k] / ours[k].parse);
      else
        std::printf("\n");
      std::printf("  %s parse + write: ours %8.3f ms", tag, both);
      if (haveFt)
        std::printf("  fontTools %8.3f ms  ratio %6.1fx (target: at least 30x)\n", ft[2 * k] + ft[2 * k + 1],
                    (ft[2 * k] + ft[2 * k + 1]) / both);
      else
        std::printf("  fontTools: no figures\n");
    }
  }
  return 0;
}
