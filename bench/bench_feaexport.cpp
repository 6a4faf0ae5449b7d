// Times the feature-file export of layout tables into memory: GSUB and GPOS
// of font 0 of the Noto CJK collection (65,535 glyphs), GPOS of DejaVu Sans,
// GSUB and GPOS of Noto Sans and FreeSerif, with the glyph names of the file
// made from the font's names first. CPU time of the working thread, best of
// the runs, next to the time the library takes to parse the same table.
// Targets: each CJK export under 1 s, each Noto Sans and FreeSerif export
// under 0.2 s.
//
//   bench_feaexport [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "fontlib/basics.h"
#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/maxp.h"
#include "fontlib/post.h"
#include "fontlib/reader.h"
#include "bench/fontfile.h"
#include "bench/quietstdout.h"
#include "featurefile/featureexport.h"

namespace {

// For each font and table wanted, the font file is read once, and then every round parses the
// table, builds the feature-file names and exports to memory, with a clock reading between the
// stages. The layout table is parsed and freed anew in each round, while the glyph names and the
// parsed GDEF table are made once and shared by all rounds. Each stage keeps its own minimum, and
// only the export time is held against the target.
double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The font's glyph names: 'post' names where it has them, else "GID%d".
std::vector<std::string> fontNames(const std::vector<uint8_t>& file) {
  // The glyph count comes from 'maxp' alone. If that table is missing or cannot be parsed, the
  // count stays 0 and the list comes back empty, which makes run give up.
  const std::vector<uint8_t> maxpBytes = firstTable(file, SFNT_TAG('m', 'a', 'x', 'p'));
  const std::vector<uint8_t> postBytes = firstTable(file, SFNT_TAG('p', 'o', 's', 't'));
  int count = 0;
  MaxpTable* maxp = nullptr;
  if (!maxpBytes.empty() && SfntExtIntMaxp(maxpBytes.data(), &maxp, uint32_t(maxpBytes.size())) == SFNT_OK) {
    count = maxp->numGlyphs;
    SfntFreeMaxp(&maxp);
  }
  SfntPost* post = nullptr;
  // Without a 'post' table the pointer stays null, and every glyph gets its numbered name.
  if (!postBytes.empty()) SfntExtIntPost(postBytes.data(), uint32_t(postBytes.size()), &post);
  std::vector<std::string> names;
  for (int g = 0; g < count; ++g) {
    const char* n = post ? SfntPostGlyphName(&post->names, g) : nullptr;
    // Both branches yield a std::string, so the list holds its own copies and remains valid after
    // the 'post' data is freed below.
    names.push_back(n ? n : "GID" + std::to_string(g));
  }
  SfntFreePost(&post);
  return names;
}

// Times start at 1e300 so that the first round replaces them. If run returns before finishing a
// round they keep that value, and main prints MISSED.
struct Figures {
  double parse = 1e300, names = 1e300, exportMs = 1e300;
  size_t bytes = 0, omissions = 0;
};

Figures run(const std::string& path, bool gpos, int runs) {
  Figures f;
  const std::vector<uint8_t> file = readAll(path);
  const std::vector<uint8_t> table = firstTable(file, gpos ? SFNT_TAG('G', 'P', 'O', 'S') : SFNT_TAG('G', 'S', 'U', 'B'));
  const std::vector<uint8_t> gdefBytes = firstTable(file, SFNT_TAG('G', 'D', 'E', 'F'));
  const std::vector<std::string> names = fontNames(file);
  // The layout table and the names are required; GDEF is optional and may stay null.
  if (table.empty() || names.empty()) return f;
  GdefTableRaw* gdef = nullptr;
  if (!gdefBytes.empty()) {
    QuietStdout quiet;
    fillGdefTable(gdefBytes.data(), uint32_t(gdefBytes.size()), &gdef);
  }
  for (int i = 0; i < runs; ++i) {
    LayoutTable* t = nullptr;
    // Declared outside the block because t1 is also the start of the names stage.
    double t0, t1;
    {
      // Keeps what the parser prints out of the table of results. It is set up before t0 is read,
      // so its own cost is not counted as parsing.
      QuietStdout quiet;
      t0 = cpuMs();
      SfntStatus s = gpos ? SfntExtIntGpos(table.data(), &t, uint32_t(table.size()))
                          : SfntExtIntGsub(table.data(), &t, uint32_t(table.size()));
      if (s != SFNT_OK) {
        // GDEF outlives the rounds, so this early way out has to free it too.
        freeGdefTable(&gdef);
        return f;
      }
      // Counted as parsing, and done before the export reads the lookup list.
      SfntResolveExtensionLookups(&t->LookupList, gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
      t1 = cpuMs();
    }
    const FeaGlyphNames feaNames = featureGlyphNames(names);
    const double t2 = cpuMs();
    // A new collector each round, so the size read below is that of one export and not a running
    // sum.
    FeaOutput out(FeaOutput::Console::Collect);
    FeaExportTables tables;
    // Lent to the export: run still owns both this table and the layout table, and frees them
    // itself.
    tables.fontGdef = gdef;
    (gpos ? tables.gpos : tables.gsub) = t;
    exportFeatureFile2fea(tables, feaNames, out);
    const double t3 = cpuMs();
    // The minima are independent, so one printed row can mix rounds: parse times of 5 and 4 with
    // export times of 90 and 95 give 4 and 90.
    f.parse = std::min(f.parse, t1 - t0);
    f.names = std::min(f.names, t2 - t1);
    f.exportMs = std::min(f.exportMs, t3 - t2);
    f.bytes = out.text().size();
    f.omissions = out.omissions().size();
    if (gpos)
      SfntFreeGpos(&t);
    else
      SfntFreeGsub(&t);
  }
  freeGdefTable(&gdef);
  return f;
}

// The first folder with a readable file of that name wins; an empty result means none has it.
std::string findFont(const char* name) {
  const std::string folders[] = {"/usr/share/fonts/opentype/noto/", "/usr/share/fonts/truetype/dejavu/",
                                 "/usr/share/fonts/truetype/noto/", "/usr/share/fonts/opentype/freefont/"};
  for (const auto& folder : folders)
    if (access((folder + name).c_str(), R_OK) == 0) return folder + name;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and the maximum raises that to one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  struct Job {
    const char* font;
    bool gpos;
    double targetMs;
  };
  // Targets are in milliseconds of export time, so 1000 stands for the 1 s limit and 200 for 0.2
  // s.
  const Job jobs[] = {{"NotoSansCJK-Regular.ttc", false, 1000}, {"NotoSansCJK-Regular.ttc", true, 1000},
                      {"DejaVuSans.ttf", true, 1000},           {"NotoSans-Regular.ttf", false, 200},
                      {"NotoSans-Regular.ttf", true, 200},      {"FreeSerif.otf", false, 200},
                      {"FreeSerif.otf", true, 200}};
  std::printf("feature-file export into memory, best of %d runs (CPU ms)\n", runs);
  std::printf("%-28s %-5s %9s %9s %9s %11s %10s %s\n", "font", "table", "parse", "names", "export", "file bytes",
              "omissions", "target");
  for (const Job& job : jobs) {
    const std::string path = findFont(job.font);
    // A font that is not installed gets its own line and is skipped, and the exit status stays 0.
    if (path.empty()) {
      std::printf("%-28s missing\n", job.font);
      continue;
    }
    const Figures f = run(path, job.gpos, runs);
    std::printf("%-28s %-5s %9.1f %9.1f %9.1f %11zu %10zu %s (under %.0f ms)\n", job.font, job.gpos ? "GPOS" : "GSUB",
                f.parse, f.names, f.exportMs, f.bytes, f.omissions, f.exportMs < job.targetMs ? "met" : "MISSED",
                job.targetMs);
  }
  return 0;
}
