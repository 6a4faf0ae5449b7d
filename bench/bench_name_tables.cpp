// Times parsing and building the name, kern (where present) and post tables
// of every font of a font file or collection, next to fontTools decompiling
// and compiling the same tables (timed inside Python). Prints the time per
// table and the ratio.
//
//   bench_name_tables [runs] [font files...]
//   (default: NotoSansCJK-Regular.ttc and DejaVuSans.ttf)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/kern.h"
#include "fontlib/name.h"
#include "fontlib/post.h"
#include "fontlib/reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns an empty vector when the file cannot be opened. main tests for that and moves on to the
// next file.
std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[1 << 16];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(f);
  return bytes;
}

// A view into the file bytes held by main, which keep alive every table that findTables returns.
struct Table {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

// Per font of the file: the name, kern and post tables found with the bounded reader.
std::vector<std::map<std::string, Table>> findTables(const std::vector<uint8_t>& file) {
  SfntReader r(file.data(), file.size());
  std::vector<uint64_t> starts;
  // A collection lists its font offsets from byte 12, with their count at byte 8. Any other file
  // is taken as one font whose directory starts at byte 0.
  if (r.u32(0) == SFNT_TAG('t', 't', 'c', 'f'))
    for (uint32_t i = 0, n = r.u32(8); i < n && r.ok(); ++i) starts.push_back(r.u32(12 + 4ull * i));
  else
    starts.push_back(0);
  std::vector<std::map<std::string, Table>> fonts;
  for (uint64_t start : starts) {
    std::map<std::string, Table> tables;
    for (uint32_t i = 0, n = r.u16(start + 4); i < n && r.ok(); ++i) {
      // Directory records are 16 bytes each and follow a 12-byte header: tag at 0, offset at 8,
      // length at 12. Record 2 of a font at 0 starts at byte 44.
      const uint64_t rec = start + 12 + 16ull * i;
      const uint32_t tag = r.u32(rec), offset = r.u32(rec + 8), length = r.u32(rec + 12);
      if (!r.has(offset, length)) continue;
      // Room for the four tag characters and a closing zero.
      char text[5];
      const std::string name = SfntTagToString(tag, text);
      // If a directory names a table twice, the later record replaces the earlier one.
      if (name == "name" || name == "kern" || name == "post") tables[name] = Table{file.data() + offset, length};
    }
    // A font with none of the three tables is added too, so that a font's position here stays
    // equal to the index Python prints for it. main joins the two sets of timings by that index.
    fonts.push_back(tables);
  }
  return fonts;
}

// Counts failed round trips, not bad tables. At the default 5 runs of 20 trips, one table that
// fails to parse adds 100.
int failures = 0;

// One parse, build and free of a table.
void roundTrip(const std::string& tag, const Table& t) {
  // Stays null when parsing fails, since the build is then skipped, and free accepts null.
  uint8_t* built = nullptr;
  uint32_t length = 0;
  SfntStatus s = SFNT_OK;
  if (tag == "name") {
    NameTable* rec = nullptr;
    s = SfntExtIntName(t.data, &rec, t.length);
    // Building needs a parsed record, so it runs only after a successful parse. The record is
    // released either way, and s keeps the status of the last call made.
    if (s == SFNT_OK) s = SfntIntExtName(rec, &built, &length);
    SfntFreeName(&rec);
  } else if (tag == "kern") {
    KernTable* rec = nullptr;
    s = SfntExtIntKern(t.data, &rec, t.length);
    if (s == SFNT_OK) s = SfntIntExtKern(rec, &built, &length);
    SfntFreeKern(&rec);
  } else {
    // findTables stores only three tags, so what reaches this branch is post. Its parser takes the
    // length before the record pointer, unlike the other two.
    SfntPost* rec = nullptr;
    s = SfntExtIntPost(t.data, t.length, &rec);
    if (s == SFNT_OK) s = SfntIntExtPost(rec, &built, &length);
    SfntFreePost(&rec);
  }
  if (s != SFNT_OK) ++failures;
  free(built);
}

// Best time of one round trip in microseconds over `runs` timed runs.
double timeOurs(const std::string& tag, const Table& t, int runs) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    // One trip may be too short for a single clock reading, so 20 are timed together and averaged:
    // 500 us for the batch gives 25 us. The lowest average over the runs is returned.
    const int reps = 20;
    const auto start = Clock::now();
    for (int i = 0; i < reps; ++i) roundTrip(tag, t);
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / reps);
  }
  return best;
}

// fontTools: best time of decompile + compile per table, in microseconds.
const char* kPython = R"PY(
import sys, timeit
from fontTools.ttLib import TTFont, newTable
runs = int(sys.argv[1])
for path in sys.argv[2:]:
    with open(path, 'rb') as f:
        collection = f.read(4) == b'ttcf'
    index = 0
    while True:
        try:
            font = TTFont(path, fontNumber=index if collection else -1, lazy=True)
        except Exception:
            break
        font.getGlyphOrder()
        for tag in ('name', 'kern', 'post'):
            if tag not in font.reader:
                continue
            data = font.reader[tag]
            def trip():
                t = newTable(tag)
                t.decompile(data, font)
                t.compile(font)
            reps = 3
            best = min(timeit.repeat(trip, number=reps, repeat=runs)) / reps
            print(path, index, tag, best * 1e6)
        if not collection:
            break
        index += 1
)PY";

// Times all files in one Python process. The result is keyed by path, font index and tag joined
// with #, as in "a.ttf#0#post", and main builds the same key to look a time up. The map is empty
// if the script could not be written or printed nothing.
std::map<std::string, double> timeFontTools(const std::vector<std::string>& paths, int runs) {
  std::map<std::string, double> out;
  // An array and not a pointer to a literal, because mkstemp writes the final name into it.
  char script[] = "/tmp/bench_name_tablesXXXXXX";
  const int fd = mkstemp(script);
  if (fd < 0) return out;
  const size_t len = strlen(kPython);
  const bool written = write(fd, kPython, len) == ssize_t(len);
  close(fd);
  if (written) {
    std::string cmd = "/usr/bin/python3 '" + std::string(script) + "' " + std::to_string(runs);
    for (const auto& p : paths) cmd += " '" + p + "'";
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
      char path[4096], tag[8];
      int index;
      double us;
      // The field widths leave one byte for the closing zero in each buffer, 4095 of 4096 and 7 of
      // 8. Reading ends at the first line that does not give all four values, or at the end of the
      // output.
      while (fscanf(pipe, "%4095s %d %7s %lf", path, &index, tag, &us) == 4)
        out[std::string(path) + "#" + std::to_string(index) + "#" + tag] = us;
      pclose(pipe);
    }
  }
  unlink(script);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // The run count comes first, so naming a font file means giving the count as well.
  int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::vector<std::string> paths;
  for (int i = 2; i < argc; ++i) paths.push_back(argv[i]);
  if (paths.empty())
    paths = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

  const std::map<std::string, double> reference = timeFontTools(paths, runs);
  printf("%-28s %4s %-5s %8s %12s %14s %8s\n", "font", "#", "table", "bytes", "ours (us)", "fontTools (us)",
         "ratio");
  for (const auto& path : paths) {
    const std::vector<uint8_t> file = readAll(path);
    if (file.empty()) {
      printf("%s: cannot be read\n", path.c_str());
      continue;
    }
    const auto fonts = findTables(file);
    double oursSum = 0, refSum = 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
      for (const auto& [tag, table] : fonts[i]) {
        const double ours = timeOurs(tag, table, runs);
        const auto it = reference.find(path + "#" + std::to_string(i) + "#" + tag);
        // Zero stands for a missing reference time, and the ratio is then printed as 0 instead of
        // being worked out.
        const double ref = it == reference.end() ? 0 : it->second;
        oursSum += ours;
        refSum += ref;
        // Only the part after the last slash is printed; a path without a slash is printed whole.
        const char* base = strrchr(path.c_str(), '/');
        printf("%-28s %4zu %-5s %8u %12.2f %14.1f %8.0f\n", base ? base + 1 : path.c_str(), i, tag.c_str(),
               table.length, ours, ref, ref > 0 ? ref / ours : 0.0);
      }
    }
    printf("%-28s all tables: ours %.1f us, fontTools %.1f us, ratio %.0f\n\n",
           strrchr(path.c_str(), '/') ? strrchr(path.c_str(), '/') + 1 : path.c_str(), oursSum, refSum,
           refSum > 0 ? refSum / oursSum : 0.0);
  }
  if (reference.empty()) printf("fontTools timings missing (is /usr/bin/python3 with fontTools there?)\n");
  if (failures) printf("%d parse or build failures\n", failures);
  // Only failures of this library change the exit status. Missing fontTools timings give a message
  // and nothing more.
  return failures ? 1 : 0;
}
