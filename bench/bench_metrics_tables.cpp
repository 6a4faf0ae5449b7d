// Times parsing and building the header and metrics tables (head, hhea,
// maxp, OS/2, vhea, VORG, hmtx, vmtx, and PCLT where present) of every font
// of a collection, next to fontTools decompiling and compiling the same
// tables (timed inside Python). Prints the best times and the ratio.
//
//   bench_metrics_tables [font.ttc|font.otf] [runs]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/os2.h"
#include "fontlib/pclt.h"
#include "fontlib/reader.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "fontlib/vorg.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Points into the file bytes without owning them. A null data pointer stands for a table the font
// does not have.
struct Table {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool present() const { return data != nullptr; }
};

// Each member is a view into the vector that readAll returned, so that vector has to outlive every
// Font.
struct Font {
  Table head, hhea, maxp, os2, vhea, vorg, hmtx, vmtx, pclt;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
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

// The tables of every font in an sfnt file or collection, found with the
// bounded reader.
std::vector<Font> findFonts(const std::vector<uint8_t>& file) {
  SfntReader r(file.data(), file.size());
  std::vector<uint64_t> starts;
  // A collection starts with the tag ttcf, holds its font count at byte 8 and one 32-bit offset
  // per font from byte 12, so font 2 has its offset at byte 20.
  if (r.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    // The count comes from the file, so the loop also stops once the reader is no longer ok. The
    // ull suffix keeps the position in 64 bits, where a large i cannot wrap it.
    for (uint32_t i = 0, n = r.u32(8); i < n && r.ok(); ++i) starts.push_back(r.u32(12 + 4ull * i));
  } else {
    // A single font has its table directory at the very start of the file.
    starts.push_back(0);
  }
  std::vector<Font> fonts;
  for (uint64_t start : starts) {
    Font font;
    // The table count is at byte 4 of the directory, and 16-byte records follow from byte 12. With
    // start 0, record 3 begins at byte 60, its offset field is at 68 and its length at 72.
    for (uint32_t i = 0, n = r.u16(start + 4); i < n && r.ok(); ++i) {
      const uint64_t rec = start + 12 + 16ull * i;
      const uint32_t tag = r.u32(rec), offset = r.u32(rec + 8), length = r.u32(rec + 12);
      // A record whose range does not fit in the file is passed over, as if the font lacked that
      // table. The test comes before the pointer is formed.
      if (!r.has(offset, length)) continue;
      // Table offsets count from the start of the file, in a collection too, so start is not added
      // here.
      const Table t{file.data() + offset, length};
      switch (tag) {
        case SFNT_TAG('h', 'e', 'a', 'd'): font.head = t; break;
        case SFNT_TAG('h', 'h', 'e', 'a'): font.hhea = t; break;
        case SFNT_TAG('m', 'a', 'x', 'p'): font.maxp = t; break;
        case SFNT_TAG('O', 'S', '/', '2'): font.os2 = t; break;
        case SFNT_TAG('v', 'h', 'e', 'a'): font.vhea = t; break;
        case SFNT_TAG('V', 'O', 'R', 'G'): font.vorg = t; break;
        case SFNT_TAG('h', 'm', 't', 'x'): font.hmtx = t; break;
        case SFNT_TAG('v', 'm', 't', 'x'): font.vmtx = t; break;
        case SFNT_TAG('P', 'C', 'L', 'T'): font.pclt = t; break;
        default: break;
      }
    }
    // parseAll reads these three without asking whether they are present, so a font without one of
    // them is dropped here.
    if (font.head.present() && font.hhea.present() && font.maxp.present()) fonts.push_back(font);
  }
  return fonts;
}

// The parsed tables of one font. parseAll fills the pointers, buildAll reads them and freeAll
// releases them, in that order in each run. A null pointer makes buildAll leave that table out.
struct Records {
  HeadTable* head = nullptr;
  HheaTable* hhea = nullptr;
  MaxpTable* maxp = nullptr;
  Os2Table* os2 = nullptr;
  VheaTable* vhea = nullptr;
  VorgTable* vorg = nullptr;
  HmtxMetric* hmtx = nullptr;
  VmtxTable* vmtx = nullptr;
  PcltTable* pclt = nullptr;
};

// Counts failed parse and build calls over all runs and fonts. If it is not zero, main prints no
// timings and returns 1.
int failures = 0;
void check(SfntStatus s) {
  if (s != SFNT_OK) ++failures;
}

// The order matters: hmtx needs counts from the maxp and hhea records, and vmtx needs them from
// maxp and vhea, so those are parsed first.
void parseAll(const Font& f, Records* r) {
  check(SfntExtIntHead(f.head.data, &r->head, f.head.length));
  check(SfntExtIntHhea(f.hhea.data, &r->hhea, f.hhea.length));
  check(SfntExtIntMaxp(f.maxp.data, &r->maxp, f.maxp.length));
  if (f.os2.present()) check(SfntExtIntOs2(f.os2.data, &r->os2, f.os2.length));
  if (f.vhea.present()) check(SfntExtIntVhea(f.vhea.data, &r->vhea, f.vhea.length));
  if (f.vorg.present()) check(SfntExtIntVorg(f.vorg.data, &r->vorg, f.vorg.length));
  if (f.pclt.present()) check(SfntExtIntPclt(f.pclt.data, &r->pclt, f.pclt.length));
  // hmtx does not store its own row counts. With 10 glyphs and 8 long metrics it holds 8 rows of 4
  // bytes and 2 bearings of 2 bytes, 36 bytes in all.
  if (f.hmtx.present() && r->maxp && r->hhea)
    check(SfntExtIntHmtx(f.hmtx.data, r->maxp->numGlyphs, r->hhea->numberLongMetrics, &r->hmtx, f.hmtx.length));
  if (f.vmtx.present() && r->maxp && r->vhea)
    check(SfntExtIntVmtx(f.vmtx.data, &r->vmtx, r->maxp->numGlyphs, r->vhea->numberOfLongVerMetrics, f.vmtx.length));
}

// Builds every parsed table; returns the bytes made, so the work is used.
uint64_t buildAll(const Records& r) {
  uint64_t total = 0;
  // The build call is written as the first argument, so it has finished before this body runs. The
  // other two are passed as pointers so that the body reads what the call has just stored; passed
  // by value, they could be read too early. Releasing the output counts towards the build time.
  auto take = [&](SfntStatus s, uint8_t** out, const uint32_t* length) {
    check(s);
    total += *length;
    free(*out);
  };
  uint8_t* out = nullptr;
  uint32_t length = 0;
  if (r.head) take(SfntIntExtHead(r.head, &out, &length), &out, &length);
  if (r.hhea) take(SfntIntExtHhea(r.hhea, &out, &length), &out, &length);
  if (r.maxp) take(SfntIntExtMaxp(r.maxp, r.maxp->numGlyphs, &out, &length), &out, &length);
  if (r.os2) take(SfntIntExtOs2(r.os2, &out, &length), &out, &length);
  if (r.vhea) take(SfntIntExtVhea(r.vhea, &out, &length), &out, &length);
  if (r.vorg) take(SfntIntExtVorg(r.vorg, &out, &length), &out, &length);
  if (r.pclt) take(SfntIntExtPclt(r.pclt, &out, &length), &out, &length);
  // maxp and hhea need no test here, because parseAll fills hmtx only when both records exist. The
  // same holds for vmtx with maxp and vhea.
  if (r.hmtx)
    take(SfntIntExtHmtx(r.hmtx, r.maxp->numGlyphs, r.hhea->numberLongMetrics, &out, &length), &out, &length);
  if (r.vmtx)
    take(SfntIntExtVmtx(r.vmtx, r.maxp->numGlyphs, r.vhea->numberOfLongVerMetrics, &out, &length), &out, &length);
  return total;
}

// Runs over all nine pointers, including those still null for tables the font lacks.
void freeAll(Records* r) {
  SfntFreeHead(&r->head);
  SfntFreeHhea(&r->hhea);
  SfntFreeMaxp(&r->maxp);
  SfntFreeOs2(&r->os2);
  SfntFreeVhea(&r->vhea);
  SfntFreeVorg(&r->vorg);
  SfntFreePclt(&r->pclt);
  SfntFreeHmtx(&r->hmtx);
  SfntFreeVmtx(&r->vmtx);
}

// fontTools decompiling and compiling the same tables of every font, timed
// inside Python; the best run in milliseconds as "parse build", or empty.
// The tables are decompiled against a bare font that holds only what their
// codecs consult (the header tables and a glyph order), so neither side
// pays for other tables.
const char* kScript = R"PY(
import sys, time
from fontTools.ttLib import TTFont, TTCollection, newTable
path, runs = sys.argv[1], int(sys.argv[2])
count = len(TTCollection(path, lazy=True).fonts) if path.endswith('.ttc') else 1
ORDER = ('head', 'hhea', 'maxp', 'OS/2', 'vhea', 'VORG', 'hmtx', 'vmtx')
fonts = []
for i in range(count):
    f = TTFont(path, fontNumber=i, lazy=True)
    fonts.append({tag: f.reader[tag] for tag in ORDER if tag in f.reader})
best_parse = best_build = None
for _ in range(runs):
    parse = build = 0.0
    for raw in fonts:
        ctx = TTFont(recalcBBoxes=False, recalcTimestamp=False)
        numGlyphs = int.from_bytes(raw['maxp'][4:6], 'big')
        ctx.setGlyphOrder(['g%d' % g for g in range(numGlyphs)])
        t = time.perf_counter()
        for tag, data in raw.items():
            table = newTable(tag)
            table.decompile(data, ctx)
            ctx[tag] = table
        parse += time.perf_counter() - t
        t = time.perf_counter()
        for tag in raw:
            ctx[tag].compile(ctx)
        build += time.perf_counter() - t
    best_parse = parse if best_parse is None else min(best_parse, parse)
    best_build = build if best_build is None else min(best_build, build)
print(best_parse * 1000, best_build * 1000)
)PY";

// Writes the script to a temporary file, runs it and reads the two times it prints. Returns true
// only if both numbers were read and Python ended with status 0.
bool fontTools(const std::string& path, int runs, double* parseMs, double* buildMs) {
  const char* tmp = getenv("TMPDIR");
  std::string scriptPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_metrics-XXXXXX";
  // mkstemp replaces the six X characters in place, so it needs the writable buffer, and
  // scriptPath then holds the real file name.
  const int fd = mkstemp(scriptPath.data());
  if (fd < 0) return false;
  const size_t n = strlen(kScript);
  const bool written = write(fd, kScript, n) == ssize_t(n);
  close(fd);
  bool ok = false;
  // The path is put between single quotes in the shell command, and a quote inside it would end
  // them early. Such a path gets no fontTools figures.
  if (written && path.find('\'') == std::string::npos) {
    const std::string command =
        "/usr/bin/python3 '" + scriptPath + "' '" + path + "' " + std::to_string(runs);
    if (FILE* p = popen(command.c_str(), "r")) {
      ok = fscanf(p, "%lf %lf", parseMs, buildMs) == 2;
      // pclose stands first in the expression so that it runs even when the numbers could not be
      // read.
      ok = pclose(p) == 0 && ok;
    }
  }
  unlink(scriptPath.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  // atoi gives 0 for text that is not a number, and max raises that to one run, so the best times
  // are always measured ones.
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  const std::vector<uint8_t> file = readAll(path);
  const std::vector<Font> fonts = findFonts(file);
  if (fonts.empty()) {
    fprintf(stderr, "no fonts in %s\n", path.c_str());
    return 2;
  }

  // Each phase keeps its own best, perhaps from different runs, so the printed total is a sum of
  // bests and not the time of one run.
  double bestParse = 1e300, bestBuild = 1e300, bestFree = 1e300;
  uint64_t bytes = 0;
  std::vector<Records> records(fonts.size());
  for (int run = 0; run < runs; ++run) {
    auto t = Clock::now();
    for (size_t i = 0; i < fonts.size(); ++i) parseAll(fonts[i], &records[i]);
    bestParse = std::min(bestParse, msSince(t));
    t = Clock::now();
    // Reset in each run, so the figure printed is the output of one run and not of all of them.
    bytes = 0;
    for (const Records& r : records) bytes += buildAll(r);
    bestBuild = std::min(bestBuild, msSince(t));
    t = Clock::now();
    for (Records& r : records) freeAll(&r);
    bestFree = std::min(bestFree, msSince(t));
  }
  if (failures) {
    fprintf(stderr, "%d codec calls failed\n", failures);
    return 1;
  }

  printf("%s: %zu fonts, %llu table bytes built per run, best of %d runs\n", path.c_str(), fonts.size(),
         static_cast<unsigned long long>(bytes), runs);
  printf("  this library: parse %9.3f ms  build %9.3f ms  free %7.3f ms  total %9.3f ms\n", bestParse, bestBuild,
         bestFree, bestParse + bestBuild + bestFree);
  double ftParse = 0, ftBuild = 0;
  // Python gets a third of the runs but at least one: 10 runs become 3, and 2 runs become 1.
  if (!fontTools(path, std::max(1, runs / 3), &ftParse, &ftBuild)) {
    printf("  fontTools:    not available\n");
    return 0;
  }
  printf("  fontTools:    parse %9.3f ms  build %9.3f ms                  total %9.3f ms\n", ftParse, ftBuild,
         ftParse + ftBuild);
  // Above 1 means this library is faster: 60 ms against 3 ms prints 20.0x. This library's total
  // includes freeing its records.
  printf("  ratio (fontTools / this library): parse %.1fx  build %.1fx  total %.1fx (target: 20x)\n",
         ftParse / bestParse, ftBuild / bestBuild, (ftParse + ftBuild) / (bestParse + bestBuild + bestFree));
  return 0;
}
