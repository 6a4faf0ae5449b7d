// GSUB and GPOS of every layout test font, parsed, resolved and compared in
// meaning with fontTools' reading of the same table (one Python run for all).
// The normal run takes about forty of the fonts, among them the one whose
// GPOS fits only with shared pair sets; QUILL_FULL_SWEEPS=1 takes them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "fontlib/layout.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_fonts_test {

namespace {

std::vector<std::string> fontsInRun() {
  const std::vector<std::string> all = layoutdump::layoutFonts();
  EXPECT_GT(all.size(), 300u);
  std::vector<std::string> run = quilltest::sweepSample(all, 40);
  for (const std::string& f : all)
    if (f.find("/NotoSansEthiopic-Regular.") != std::string::npos &&
        std::find(run.begin(), run.end(), f) == run.end())
      run.push_back(f);
  return run;
}

struct Parsed {
  layoutdump::TableRef ref;
  std::string tag;
  std::string dump;
  SfntStatus status;
  int nullSubtables = 0;
};

TEST(LayoutFonts, EveryTableReadsAsFontToolsReadsIt) {
  const std::vector<std::string> fonts = fontsInRun();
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
    ADD_FAILURE() << layoutdump::firstDifference(p.dump, oracle);
  }
  std::printf("%zu tables, %d equal to fontTools; %d fonts with subtables of formats not read\n", parsed.size(),
              compared, fontsWithNull);
}

}  // namespace

namespace {

// Parses, resolves and writes (with the extension retry on 7023) every
// GSUB and GPOS of the layout test fonts; fontTools' reading of what is
// written must equal our reading of the original (which the test above
// holds equal to fontTools' reading of the original).
TEST(LayoutFonts, EveryReadableTableWritesBackWithTheSameMeaning) {
  const std::vector<std::string> fonts = fontsInRun();
  quilltest::TempDir dir;
  std::vector<layoutdump::Job> jobs;
  std::vector<std::string> ours;
  int written = 0, unsupported = 0, extensions = 0;
  std::vector<std::string> overflows, newExtensions;
  for (const std::string& font : fonts) {
    for (const char* tag : {"GSUB", "GPOS"}) {
      const bool gpos = tag[1] == 'P';
      for (auto& ref : layoutdump::tablesIn(font, SfntStringToTag(tag))) {
        SCOPED_TRACE(font + " " + tag);
        LayoutTable* t = nullptr;
        uint8_t* out = nullptr;
        int32_t size = 0;
        bool usedExtensions = false;
        SfntStatus s;
        bool hasNull = false, hadExtensions = false;
        std::string dumped;
        {
          fflush(stdout);
          const int saved = dup(1);
          FILE* devnull = std::fopen("/dev/null", "w");
          dup2(fileno(devnull), 1);
          s = gpos ? SfntExtIntGpos(ref.bytes.data(), &t, uint32_t(ref.bytes.size()))
                   : SfntExtIntGsub(ref.bytes.data(), &t, uint32_t(ref.bytes.size()));
          if (s == 0) {
            for (int i = 0; i < t->LookupList.LookupCount; ++i)
              hadExtensions |= t->LookupList.Lookup[i].LookupType == (gpos ? 9 : 7);
            SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
            dumped = layoutdump::dump(t, gpos);
            for (int i = 0; i < t->LookupList.LookupCount; ++i)
              for (int j = 0; j < t->LookupList.Lookup[i].SubTableCount; ++j)
                hasNull |= !t->LookupList.Lookup[i].SubTables[j].Subtable;
            s = SfntIntExtLayoutWithRetry(gpos, t, &out, &size, &usedExtensions);
          }
          fflush(stdout);
          dup2(saved, 1);
          close(saved);
          std::fclose(devnull);
        }
        gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
        if (hasNull) {
          // A subtable whose format is not read cannot be written.
          EXPECT_EQ(s, SFNT_ERR_UNSUPPORTED);
          ++unsupported;
        } else if (s == SFNT_ERR_OFFSET_OVERFLOW) {
          overflows.push_back(font.substr(font.rfind('/') + 1) + " " + tag);
          EXPECT_EQ(out, nullptr);
        } else {
          ASSERT_EQ(s, 0);
          ASSERT_EQ(size % 4, 0);
          ASSERT_GE(uint64_t(size), 16u);
          const std::string file = dir.file(std::to_string(jobs.size()) + ".bin");
          ASSERT_TRUE(quilltest::writeFile(file, std::vector<uint8_t>(out, out + size)));
          jobs.push_back({ref.font, ref.index, tag, file + ".txt", file});
          ours.push_back(std::move(dumped));
          ++written;
          extensions += usedExtensions;
          if (usedExtensions && !hadExtensions) newExtensions.push_back(font.substr(font.rfind('/') + 1) + " " + tag);
        }
        std::free(out);
      }
    }
  }
  // Every table that fitted when read fits again (NotoSansEthiopic's GPOS
  // only with its shared pair sets and its coverage before them).
  EXPECT_EQ(overflows, std::vector<std::string>());
  // A table that fitted without extension lookups fits so again: equal
  // coverage, class definition, device and anchor tables and pair sets are
  // shared before extension lookups are taken.
  EXPECT_EQ(newExtensions, std::vector<std::string>());
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  int equal = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string theirs = layoutdump::fileText(jobs[i].out);
    if (theirs == ours[i])
      ++equal;
    else
      ADD_FAILURE() << jobs[i].font << " " << jobs[i].tag << ":\n" << layoutdump::firstDifference(ours[i], theirs);
  }
  std::printf("%d tables written (%d with extension lookups), %d equal in meaning; %d not writable (formats not read)\n",
              written, extensions, equal, unsupported);
}

}  // namespace

}  // namespace layout_fonts_test
