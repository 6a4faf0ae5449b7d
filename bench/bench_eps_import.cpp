// EPS import speed: a hatch of 20,000 stroked lines (the trees fill and the
// rest is dropped, status 1; target under 1 s), a filled square and a page
// of 2,000 circles drawn with arc.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "psbase/vm.h"
#include "postscript/epsimport.h"

namespace {

// Each case's PostScript is written to a file in a private temporary folder, imported under a
// wall-clock timer and removed again. The caller repeats this three times per case and prints the
// fastest time, with the status and point count of the last round.
double importSeconds(const std::string& folder, const std::string& name, const std::string& document,
                     int32_t* status, int32_t* points) {
  std::string path = folder + "/" + name + ".eps";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import opens it.
  std::ofstream(path, std::ios::binary) << document;
  // Allocated before the timer starts, so the figure covers the import alone.
  std::vector<float> header(100), x(PS_EPS_MAX_POINTS), y(PS_EPS_MAX_POINTS);
  std::vector<int16_t> labels(PS_EPS_MAX_POINTS);
  auto start = std::chrono::steady_clock::now();
  *status = PS_Convert_EPS(path, header.data(), labels.data(), x.data(), y.data(), PS_EPS_MAX_POINTS);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *points = static_cast<int32_t>(header[7]);
  std::filesystem::remove(path);
  return seconds;
}

}  // namespace

int main() {
  PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "bench_eps.XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable copy with a terminating
  // zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) return 1;
  std::string folder(name.data());
  // The circles form 50 columns and 40 rows: number 51 has its centre at x = (51 mod 50) * 20 = 20
  // and y = (51 idiv 50) * 20 = 20. With radius 8 and a spacing of 20 they do not touch.
  struct Case {
    const char* name;
    std::string document;
  } cases[] = {
      {"hatch-20000-strokes", "0 1 19999 {0 moveto 0 5 rlineto stroke} for"},
      {"square", "10 10 moveto 90 10 lineto 90 90 lineto 10 90 lineto closepath fill"},
      {"circles-2000", "0 1 1999 {dup 50 mod 20 mul exch 50 idiv 20 mul 8 0 360 arc fill} for"},
  };
  for (const Case& c : cases) {
    int32_t status = 0, points = 0;
    // Larger than any real time, so the first round always replaces it.
    double best = 1e9;
    for (int round = 0; round < 3; ++round) best = std::min(best, importSeconds(folder, c.name, c.document, &status, &points));
    std::printf("%-22s status %d points %6d  %.3f s (best of 3)\n", c.name, status, points, best);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
