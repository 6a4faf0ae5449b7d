// Times the name-to-GID table of the feature compiler's driver: loading a
// "name2gid.txt" of 65,535 lines and answering 65,535 name and 65,535 GID
// lookups. CPU time of the working thread, best of the runs. Target: load
// and lookups together under 50 ms.
//
// Then a whole driver run with makeotfexe beside makeotfexe alone on the
// same stub, alias file and feature file (wall-clock time, best of the
// runs), for DejaVu Sans and for a font of 65,145 glyphs. Target: the
// driver adds at most 10%. The first run's figures follow: it makes the
// stub, which later runs of the same glyph count reuse.
//
//   bench_feacompile [runs]   (default 15)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "featurefile/feacompiler.h"
#include "featurefile/feaprocess.h"
#include "featurefile/makeotf.h"
#include "featurefile/name2gid.h"
#include "fontlib/basics.h"
#include "fontlib/post.h"
#include "fontlib/sfnt.h"

namespace {

double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of this process (every thread) and of its waited-for children.
double processCpuMs(int who) {
  rusage u;
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void quiet(int, const char*) {}

// DejaVu Sans's glyph names from its 'post' table.
std::vector<std::string> dejaVuNames() {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  SfntFont* font = nullptr;
  SfntRead(&font, path);
  std::vector<std::string> names;
  TDEntry* entry = nullptr;
  SfntPost* post = nullptr;
  if (font && SfntFindTable(font, SFNT_TAG('p', 'o', 's', 't'), &entry))
    SfntExtIntPost(entry->data, entry->length, &post);
  for (int g = 0; font && post && g < font->info->numGlyphs; ++g) {
    const char* n = SfntPostGlyphName(&post->names, g);
    names.push_back(n ? n : "GID" + std::to_string(g));
  }
  SfntFreePost(&post);
  SfntFree(&font);
  return names;
}

void compareWithBareCompiler(const char* label, const std::vector<std::string>& names, const std::string& feature,
                             int runs) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "bench_feacompile_XXXXXX").string();
  if (!mkdtemp(&folder[0])) return;
  const std::string fea = folder + "/test.fea", table = folder + "/name2gid.txt", out = folder + "/";
  {
    std::ofstream f(fea);
    f << feature;
    std::ofstream t(table);
    for (size_t g = 0; g < names.size(); ++g) t << g << "; " << names[g] << "\n";
    // The bare run's files, made as the driver makes them.
    std::ofstream stub(folder + "/stub.pfa");
    stub << makeotfType1Stub(int(names.size()));
    std::ofstream alias(folder + "/alias.txt");
    for (size_t g = 0; g < names.size(); ++g)
      alias << (g ? names[g] : ".notdef") << ' ' << makeotfStubGlyphName(int(g)) << "\n";
  }
  MakeotfBackend backend;
  double driver = 1e300, bare = 1e300, firstDriver = 0, firstBare = 0;
  double driverCpu = 1e300, bareCpu = 1e300;
  int driverResult = -1, bareStatus = -1;
  // One bare run first, uncounted, so that neither side pays for loading
  // makeotfexe from disk.
  runProcess({backend.program, "-f", folder + "/stub.pfa", "-ff", fea, "-gf", folder + "/alias.txt", "-ga", "-shw",
              "-o", folder + "/bare.otf"},
             folder, backend.limits, [](const std::string&) {});
  for (int r = 0; r < runs; ++r) {
    const double c0 = processCpuMs(RUSAGE_SELF) + processCpuMs(RUSAGE_CHILDREN);
    const double t0 = wallMs();
    driverResult = runFeatureCompilerWith(backend, nullptr, out.c_str(), fea.c_str(), nullptr, table.c_str(), quiet);
    const double t1 = wallMs();
    const double c1 = processCpuMs(RUSAGE_SELF) + processCpuMs(RUSAGE_CHILDREN);
    const double b0 = processCpuMs(RUSAGE_SELF) + processCpuMs(RUSAGE_CHILDREN);
    const double t1b = wallMs();
    const ProcessResult p = runProcess({backend.program, "-f", folder + "/stub.pfa", "-ff", fea, "-gf",
                                        folder + "/alias.txt", "-ga", "-shw", "-o", folder + "/bare.otf"},
                                       folder, backend.limits, [](const std::string&) {});
    const double t2 = wallMs();
    driverCpu = std::min(driverCpu, c1 - c0);
    bareCpu = std::min(bareCpu, processCpuMs(RUSAGE_SELF) + processCpuMs(RUSAGE_CHILDREN) - b0);
    bareStatus = p.how == ProcessResult::Exited ? p.code : -1;
    driver = std::min(driver, t1 - t0);
    bare = std::min(bare, t2 - t1b);
    if (r == 0) {
      firstDriver = t1 - t0;
      firstBare = t2 - t1b;
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  const double added = (driver - bare) / bare * 100;
  std::printf("%-28s %6zu glyphs  driver %8.1f ms  makeotfexe alone %8.1f ms  added %+5.1f%%  %s (at most 10%%)%s\n",
              label, names.size(), driver, bare, added, added <= 10 ? "met" : "MISSED",
              driverResult == 0 && bareStatus == 0 ? "" : "  [a run failed]");
  // CPU time of this process and its child in each run (the bare run's
  // own starting of the child included), which a busy machine disturbs
  // less than wall time.
  const double addedCpu = (driverCpu - bareCpu) / bareCpu * 100;
  std::printf("%-28s %6s         CPU:       driver %8.1f ms  makeotfexe alone %8.1f ms  added %+5.1f%%  %s\n", "", "",
              driverCpu, bareCpu, addedCpu, addedCpu <= 10 ? "met" : "MISSED");
  // The first run makes the stub; later runs of the same glyph count reuse it.
  std::printf("%-28s %6s         first run: driver %8.1f ms  makeotfexe alone %8.1f ms  added %+5.1f%%\n", "", "",
              firstDriver, firstBare, (firstDriver - firstBare) / firstBare * 100);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  char path[] = "/tmp/bench_feacompile_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  FILE* file = fdopen(fd, "w");
  std::vector<std::string> names;
  for (int gid = 0; gid < 65535; ++gid) {
    names.push_back(gid % 3 ? "uni" + std::to_string(0x4E00 + gid) : "glyph.alt" + std::to_string(gid));
    std::fprintf(file, "%d; %s\n", gid, names.back().c_str());
  }
  std::fclose(file);
  double load = 1e300, lookups = 1e300;
  unsigned check = 0;
  for (int r = 0; r < runs; ++r) {
    const double t0 = cpuMs();
    if (readName2GidTable(path) != 0) break;
    const double t1 = cpuMs();
    for (const auto& n : names) check += name2gidFindGid(n.c_str());
    for (int gid = 0; gid < 65535; ++gid) check += unsigned(name2gidFindName(uint16_t(gid))[0]);
    const double t2 = cpuMs();
    load = std::min(load, t1 - t0);
    lookups = std::min(lookups, t2 - t1);
    name2gidFree();
  }
  unlink(path);
  std::printf("name-to-GID table, 65,535 lines, best of %d runs (CPU ms)\n", runs);
  std::printf("load %.1f  lookups %.1f  total %.1f  %s (under 50 ms)  [check %u]\n", load, lookups, load + lookups,
              load + lookups < 50 ? "met" : "MISSED", check);
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) {
    std::printf("makeotfexe is not installed: no compiler runs\n");
    return 0;
  }
  std::printf("\ndriver run beside makeotfexe alone, best of %d runs (wall ms)\n", runs);
  const std::vector<std::string> dejaVu = dejaVuNames();
  if (!dejaVu.empty())
    compareWithBareCompiler("DejaVuSans.ttf", dejaVu,
                            "languagesystem DFLT dflt;\nfeature liga { sub f i by fi; sub f l by fl; } liga;\n"
                            "feature kern { pos A V -80; pos [T V W] [a e o] -40; } kern;\n",
                            runs);
  std::vector<std::string> big = {".notdef"};
  for (int g = 1; g < kMakeotfMaxGlyphs; ++g) big.push_back("g" + std::to_string(g));
  compareWithBareCompiler("65,145 glyphs", big, "feature liga { sub g65143 g65144 by g65142; } liga;\n", runs);
  return 0;
}
