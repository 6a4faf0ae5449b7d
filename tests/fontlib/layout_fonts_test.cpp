// GSUB and GPOS of every layout test font, parsed, resolved and compared in
// meaning with fontTools' reading of the same table (one Python run for all).
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "fontlib/layout.h"
#include "tests/fontlib/layoutdump.h"

namespace {

struct Parsed {
  layoutdump::TableRef ref;
  std::string tag;
  std::string dump;
  SfntStatus status;
  int nullSubtables = 0;
};

TEST(LayoutFonts, EveryTableReadsAsFontToolsReadsIt) {
  const std::vector<std::string> fonts = layoutdump::layoutFonts();
  ASSERT_GT(fonts.size(), 300u);
  quilltest::TempDir dir;
  std::vector<Parsed> parsed;
  std::vector<layoutdump::Job> jobs;
  int fontsWithNull = 0;
  for (const std::string& font : fonts) {
    bool anyNull = false;
    for (const char* tag : {"GSUB", "GPOS"}) {
      const bool gpos = tag[1] == 'P';
      for (auto& ref : layoutdump::tablesIn(font, SfntStringToTag(tag))) {
        Parsed p{std::move(ref), tag, {}, 0};
        LayoutTable* t = nullptr;
        // The parser's diagnostics go to standard output; keep the log short.
        fflush(stdout);
        const int saved = dup(1);
        FILE* devnull = std::fopen("/dev/null", "w");
        dup2(fileno(devnull), 1);
        p.status = gpos ? SfntExtIntGpos(p.ref.bytes.data(), &t, uint32_t(p.ref.bytes.size()))
                        : SfntExtIntGsub(p.ref.bytes.data(), &t, uint32_t(p.ref.bytes.size()));
        if (t) SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::fclose(devnull);
        if (t) {
          p.dump = layoutdump::dump(t, gpos);
          for (int i = 0; i < t->LookupList.LookupCount; ++i)
            for (int j = 0; j < t->LookupList.Lookup[i].SubTableCount; ++j)
              if (!t->LookupList.Lookup[i].SubTables[j].Subtable) ++p.nullSubtables;
          anyNull |= p.nullSubtables > 0;
          gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
        }
        const std::string out = dir.file(std::to_string(parsed.size()) + ".txt");
        jobs.push_back({p.ref.font, p.ref.index, tag, out});
        p.ref.bytes.clear();
        parsed.push_back(std::move(p));
      }
    }
    fontsWithNull += anyNull;
  }
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  int compared = 0;
  for (size_t i = 0; i < parsed.size(); ++i) {
    const Parsed& p = parsed[i];
    SCOPED_TRACE(p.ref.font + " #" + std::to_string(p.ref.index) + " " + p.tag);
    EXPECT_EQ(p.status, 0);
    const std::vector<uint8_t> oracleBytes = quilltest::readFile(jobs[i].out);
    const std::string oracle(oracleBytes.begin(), oracleBytes.end());
    if (oracle == p.dump) {
      ++compared;
      continue;
    }
    // Show the first line that differs.
    size_t a = 0, b = 0;
    while (true) {
      const size_t ea = p.dump.find('\n', a), eb = oracle.find('\n', b);
      const std::string la = p.dump.substr(a, ea == std::string::npos ? std::string::npos : ea - a);
      const std::string lb = oracle.substr(b, eb == std::string::npos ? std::string::npos : eb - b);
      if (la != lb || ea == std::string::npos || eb == std::string::npos) {
        ADD_FAILURE() << "ours:     " << la.substr(0, 600) << "\nfontTools: " << lb.substr(0, 600);
        break;
      }
      a = ea + 1;
      b = eb + 1;
    }
  }
  std::printf("%zu tables, %d equal to fontTools; %d fonts with subtables of formats not read\n", parsed.size(),
              compared, fontsWithNull);
}

}  // namespace
