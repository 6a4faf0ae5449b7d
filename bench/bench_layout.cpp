// Times parsing, and parsing plus writing, GSUB and GPOS of a large CJK font
// (font 0 of the collection) and of a Devanagari font next to fontTools
// decompiling and compiling the same tables, timed inside python. CPU time
// of the working thread on both sides, best of the runs; prints both and the
// ratio. Then times applying the 'liga' and 'kern' lookups of DejaVu Sans
// to a 10,000-glyph Latin string through the preview's editing lists next
// to hb-shape on the same string with the font's other features off (per
// shape, from the difference in CPU time of two `hb-shape -n` runs, so that
// start-up is left out).
//
//   bench_layout [runs]
#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/fontfile.h"
#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "fontlib/base.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/layoutapply.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"

namespace {

// Gives the CPU time of the calling thread, so a measurement is the difference of two readings on
// the same thread. Seconds and nanoseconds are joined as milliseconds: 2 s and 500,000 ns give
// 2000.5.
double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The minimum is the run least disturbed by the machine. The vector must not be empty, since
// min_element would then return end(), which cannot be dereferenced; the lower bound of 1 on runs
// in main ensures that.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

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
    // A failed parse leaves s set, so the write is passed over and the one message below reports
    // either failure; out is then still null, which free accepts.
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

// CPU time (user and system) a child process took, like the CPU time our
// own side is measured in; wall time on a shared machine varies with the
// other processes.
double childCpuMs(const std::vector<std::string>& args) {
  // RUSAGE_CHILDREN is a running total over children that have ended and been waited for. The cost
  // of one child is therefore the growth between two readings, and holds only if runCapture has
  // reaped the child before it returns.
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  const double t0 = cpu();
  runCapture(args);
  return cpu() - t0;
}

// Collects the lookup indices of one feature under the default language system of one script.
// Other language systems and the required feature are not looked at, so lookups reached only
// through those are left out.
std::vector<int> featureLookups(const LayoutTable* t, uint32_t script, uint32_t feature) {
  std::vector<int> out;
  for (int i = 0; i < t->ScriptList.ScriptCount; ++i) {
    const ScriptRecord& s = t->ScriptList.ScriptRecord[i];
    if (s.ScriptTag != script) continue;
    const LangSysTable& l = s.Script.DefaultLangSys;
    for (int k = 0; k < l.FeatureCount; ++k) {
      const FeatureRecord& f = t->FeatureList.FeatureRecord[l.FeatureIndex[k]];
      if (f.FeatureTag == feature) out.insert(out.end(), f.LookupListIndex, f.LookupListIndex + f.LookupIndexCount);
    }
  }
  // OpenType applies lookups in the order of the lookup list, whatever order the features name
  // them in: indices gathered as 5, 2 have to run as 2, 5.
  std::sort(out.begin(), out.end());
  return out;
}

// The lists of one ligature or pair subtable, built once per lookup.
struct Lists {
  // At most one of ligatures and pairs is filled, and apply chooses by which one it finds. The
  // coverage and class lists belong to pairs by class and are filled only when byClass is set.
  SfntOwner<GSUBLut4LigatureList, GSUBLut4LigatureListFree> ligatures;
  SfntOwner<GPOSLut2PairList, GPOSLut2PairListFree> pairs;
  SfntHeld<LayoutIndexList, LayoutIndexListFree> coverage;
  SfntHeld<LayoutIndexListList, LayoutIndexListListFree> class1;
  SfntHeld<LayoutIndexListList, LayoutIndexListListFree> class2;
  bool byClass = false;
  // Tries the subtable at glyph i; the caller takes -1 as no match and goes on to the next
  // subtable. A Lists left empty, for a lookup type not handled here, also gives -1.
  int apply(GlyphBuffer* b, int32_t i) {
    if (ligatures) return GSUBLut4Apply(ligatures.get(), b, i);
    if (pairs) return byClass ? GPOSLut2Apply(coverage.get(), class1.get(), class2.get(), pairs.get(), b, i)
                              : GPOSLut2Apply(nullptr, nullptr, nullptr, pairs.get(), b, i);
    return -1;
  }
};

const char* kFontToolsGdef = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
path, runs = sys.argv[1], int(sys.argv[2])
font = TTFont(path, fontNumber=0, lazy=True)
font.getGlyphOrder()
data = font.reader['GDEF']
parse = []
for _ in range(runs):
    t0 = time.thread_time()
    t = newTable('GDEF'); t.decompile(data, font); t.table.ensureDecompiled(recurse=True)
    parse.append((time.thread_time() - t0) * 1000)
print('%.3f' % min(parse))
)";

void gdefBench(int runs) {
  for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                           "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf"}) {
    const std::vector<uint8_t> table = firstTable(readAll(path), SFNT_TAG('G', 'D', 'E', 'F'));
    if (table.empty()) continue;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      GdefTable* t = nullptr;
      QuietStdout quiet;
      const double t0 = cpuMs();
      SfntExtIntGdef(table.data(), uint32_t(table.size()), &t);
      ms.push_back(cpuMs() - t0);
      SfntFreeGdef(&t);
    }
    double ft = 0;
    // With -c, Python sets sys.argv[0] to "-c", so path and the run count arrive as argv[1] and
    // argv[2]. fontTools gets a third of the runs but at least 3: 15 gives 5, and 6 gives 3
    // instead of 2.
    const std::string out = runCapture({"/usr/bin/python3", "-c", kFontToolsGdef, path, std::to_string(std::max(3, runs / 3))});
    std::printf("%s: GDEF %zu bytes, parse ours %8.3f ms", path, table.size(), best(ms));
    // Without a number from Python, for example when fontTools is not installed, our figure still
    // stands and the ratio is left out.
    if (std::sscanf(out.c_str(), "%lf", &ft) == 1)
      std::printf("  fontTools %8.3f ms  ratio %6.1fx (target: at least 30x)\n", ft, ft / best(ms));
    else
      std::printf("\n");
  }
}

const char* kFontToolsBase = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
path, runs = sys.argv[1], int(sys.argv[2])
font = TTFont(path, fontNumber=0, lazy=True)
font.getGlyphOrder()
data = font.reader['BASE']
best = []
for _ in range(runs):
    t0 = time.thread_time()
    t = newTable('BASE'); t.decompile(data, font); t.table.ensureDecompiled(recurse=True)
    t.compile(font)
    best.append((time.thread_time() - t0) * 1000)
print('%.3f' % min(best))
)";

void baseBench(int runs) {
  const char* path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const std::vector<uint8_t> table = firstTable(readAll(path), SFNT_TAG('B', 'A', 'S', 'E'));
  if (table.empty()) return;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    BaseTable* t = nullptr;
    uint8_t* out = nullptr;
    uint32_t length = 0;
    const double t0 = cpuMs();
    if (SfntExtIntBase(table.data(), uint32_t(table.size()), &t) == SFNT_OK) SfntIntExtBase(t, &out, &length);
    ms.push_back(cpuMs() - t0);
    std::free(out);
    SfntFreeBase(&t);
  }
  double ft = 0;
  const std::string out = runCapture({"/usr/bin/python3", "-c", kFontToolsBase, path, std::to_string(std::max(3, runs / 3))});
  std::printf("%s: BASE %zu bytes, parse + convert + write ours %8.3f ms", path, table.size(), best(ms));
  if (std::sscanf(out.c_str(), "%lf", &ft) == 1)
    std::printf("  fontTools decompile + compile %8.3f ms  ratio %6.1fx (target: at least 30x)\n", ft, ft / best(ms));
  else
    std::printf("\n");
}

void applyBench(int runs) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::vector<uint8_t> file = readAll(path);
  const std::vector<uint8_t> cmapBytes = firstTable(file, SFNT_TAG('c', 'm', 'a', 'p'));
  CmapTable* cmap = nullptr;
  if (cmapBytes.empty() || SfntExtIntCmap(cmapBytes.data(), &cmap, int64_t(cmapBytes.size())) != SFNT_OK) return;
  std::string text;
  const char* words[] = {"office ", "affluent ", "AVAWAY ", "fjord ", "Tea ", "waffle ", "LT ", "flying "};
  // The eight words come to 50 bytes, so 200 rounds give exactly 10,000 and the resize cuts
  // nothing; it holds the length if the words change.
  for (int i = 0; text.size() < 10000; ++i) text += words[i % 8];
  text.resize(10000);
  // One code per byte is right only while the words are ASCII; a character of several UTF-8 bytes
  // would become several codes.
  std::vector<uint32_t> codes(text.begin(), text.end());
  std::vector<int32_t> gids(codes.size());
  const int32_t bmp = SfntCmapFindBmpSubtbl(cmap);
  for (size_t i = 0; i < codes.size(); ++i) gids[i] = SfntCmapCodeToGid(cmap, bmp, codes[i]);
  SfntFreeCmap(&cmap);

  LayoutTable* gsub = nullptr;
  LayoutTable* gpos = nullptr;
  {
    QuietStdout quiet;
    // Both byte vectors end with this block while gsub and gpos live on, so the parsed tables must
    // not point into them.
    const std::vector<uint8_t> a = firstTable(file, SFNT_TAG('G', 'S', 'U', 'B'));
    const std::vector<uint8_t> b = firstTable(file, SFNT_TAG('G', 'P', 'O', 'S'));
    if (SfntExtIntGsub(a.data(), &gsub, uint32_t(a.size())) || SfntExtIntGpos(b.data(), &gpos, uint32_t(b.size()))) return;
    // Has to come before the lists are built: the type tests below look for 4 and 2, and an
    // extension lookup still marked 7 or 9 would be passed over.
    SfntResolveExtensionLookups(&gsub->LookupList, 7);
    SfntResolveExtensionLookups(&gpos->LookupList, 9);
  }
  // Lists are built once, as the preview's nodes hold them.
  std::vector<std::vector<std::unique_ptr<Lists>>> lookups;
  // GSUB goes first so that its lookups stand ahead of the kern ones: pairs are then kerned on the
  // ligatures, not on the letters they replaced.
  for (int pass = 0; pass < 2; ++pass) {
    LayoutTable* t = pass ? gpos : gsub;
    for (int l : featureLookups(t, SFNT_TAG('l', 'a', 't', 'n'), pass ? SFNT_TAG('k', 'e', 'r', 'n') : SFNT_TAG('l', 'i', 'g', 'a'))) {
      const LookupTable& lookup = t->LookupList.Lookup[l];
      std::vector<std::unique_ptr<Lists>> subs;
      for (int s = 0; s < lookup.SubTableCount; ++s) {
        auto lists = std::make_unique<Lists>();
        const SubTableStruct& slot = lookup.SubTables[s];
        if (!pass && lookup.LookupType == 4) {
          GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(slot.Subtable), lists->ligatures.out());
        } else if (pass && lookup.LookupType == 2 && slot.Subtable) {
          GPOSLut2PairListAlloc(slot.Subtable, slot.SubstFormat, lists->pairs.out());
          // Format 2 pairs are keyed by glyph class, so applying them needs the coverage and both
          // class definitions as well; format 1 names the glyphs directly and apply passes nulls
          // instead.
          if (slot.SubstFormat == 2) {
            auto* p = static_cast<const PairPosFormat2Subtable*>(slot.Subtable);
            lists->byClass = true;
            CoverageIndexListAlloc(p->Coverage, lists->coverage.get());
            GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef1, p->ClassFormat1, 0, lists->class1.get());
            GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef2, p->ClassFormat2, 0, lists->class2.get());
          }
        }
        subs.push_back(std::move(lists));
      }
      lookups.push_back(std::move(subs));
    }
  }
  std::vector<double> ms;
  GlyphBuffer* buffer = GlyphBufferNew();
  for (int r = 0; r < runs; ++r) {
    // Applying the lookups changes the buffer and ligatures shorten it, so each run refills it
    // from gids, before the clock starts.
    GlyphBufferSetLength(buffer, uint32_t(gids.size()));
    for (size_t i = 0; i < gids.size(); ++i) {
      GlyphBufferSetGid(buffer, int32_t(i), gids[i]);
      GlyphBufferSetPosition(buffer, int32_t(i), 0, 0, 0, 0);
    }
    const double t0 = cpuMs();
    // A lookup runs over the whole string before the next one starts, and at each position the
    // first subtable that applies ends the search, as OpenType prescribes. The length is read
    // again at each step because ligatures shrink the buffer.
    for (auto& subs : lookups)
      for (int32_t i = 0; i < int32_t(GlyphBufferLength(buffer)); ++i)
        for (auto& s : subs)
          if (s->apply(buffer, i) != -1) break;
    ms.push_back(cpuMs() - t0);
  }
  const uint32_t shaped = GlyphBufferLength(buffer);
  GlyphBufferDelete(&buffer);
  lookups.clear();
  SfntFreeGsub(&gsub);
  SfntFreeGpos(&gpos);
  std::printf("DejaVu Sans 'liga' + 'kern' on %zu glyphs (%u after ligatures): ours %8.3f ms per string\n", gids.size(),
              shaped, best(ms));
  const std::string features =
      "--features=-ccmp,-locl,-mark,-mkmk,-rlig,-calt,-clig,-curs,-dist,-rclt,-abvm,-blwm,+liga,+kern";
  // The two hb-shape commands differ by n shapings: if one shaping takes 30 ms of CPU and 101 take
  // 230, the start-up cancels out and (230 - 30) / 100 gives 2 ms a shape.
  const int n = 100;
  std::vector<double> one, many;
  for (int r = 0; r < 3; ++r) {
    one.push_back(childCpuMs({"/usr/bin/hb-shape", "-n", "1", features, path, text}));
    many.push_back(childCpuMs({"/usr/bin/hb-shape", "-n", std::to_string(n + 1), features, path, text}));
  }
  const double hb = (best(many) - best(one)) / n;
  // A missing hb-shape or noise can leave the difference at zero or below, which would make the
  // ratio meaningless. This ratio is ours over the reference, so lower is better, the reverse of
  // the fontTools ratios.
  if (hb > 0)
    std::printf("hb-shape, same string and features:                        %8.3f ms per shape; ratio %.2f (target: within 3)\n",
                hb, best(ms) / hb);
  else
    std::printf("hb-shape: no figures\n");
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, which becomes 1 run.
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
    // The script prints parse and build of GSUB, then of GPOS, so table k has its parse at ft[2 *
    // k] and its build one further: GPOS, k = 1, reads ft[2] and ft[3]. Fewer than four numbers
    // count as none.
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
  gdefBench(runs);
  baseBench(runs);
  applyBench(runs);
  return 0;
}
