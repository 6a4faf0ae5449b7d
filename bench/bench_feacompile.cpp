// Times the name-to-GID table of the feature compiler's driver: loading a
// "name2gid.txt" of 65,535 lines and answering 65,535 name and 65,535 GID
// lookups. CPU time of the working thread, best of the runs. Target: load
// and lookups together under 50 ms.
//
//   bench_feacompile [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "featurefile/name2gid.h"

namespace {

double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
  return 0;
}
