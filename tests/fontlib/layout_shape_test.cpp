// A rewritten GSUB and GPOS shape text as the originals do: for a few fonts
// the tables are parsed, resolved and written (with the extension retry),
// put into a copy of the font, and hb-shape must give the same glyphs and
// positions with both fonts for a sample string per script.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "fontlib/layout.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_shape_test {

namespace {

// Copies the font with the given tables replaced, where "-" leaves a table alone, then shapes each
// string with both fonts. Saving one face of a collection gives a single-face file, so the copy is
// shaped with face index 0. An empty result for the original counts as a difference; otherwise two
// failed hb-shape runs would compare as equal. Differences change the printed count and not the
// exit code.
const char* kShapeScript = R"(
import sys, subprocess
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
path, index, gsub, gpos, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
font = TTFont(path, fontNumber=index, lazy=True)
for tag, f in (('GSUB', gsub), ('GPOS', gpos)):
    if f != '-':
        t = DefaultTable(tag)
        t.data = open(f, 'rb').read()
        font[tag] = t
font.save(out)
bad = 0
for line in sys.argv[6:]:
    args = line.split('\x01')
    text, opts = args[0], args[1:]
    runs = [subprocess.run(['hb-shape', '--no-glyph-names', '--face-index=%d' % i, f, text] + opts,
                           capture_output=True, text=True).stdout
            for f, i in ((path, index), (out, 0))]
    if not runs[0] or runs[0] != runs[1]:
        bad += 1
        print('differs for %r %s:\n  original  %s\n  rewritten %s' % (text, opts, runs[0].strip(), runs[1].strip()))
print('shaped %d strings, %d differ' % (len(sys.argv) - 6, bad))
)";

struct Sample {
  const char* font;
  std::vector<std::string> texts;  // text, then hb-shape options, joined by \x01
};

TEST(LayoutShape, RewrittenTablesShapeAsTheOriginals) {
  const Sample samples[] = {
      {"DejaVuSans.ttf", {"office affluent AVAWAY Tä", "ёфй Ѿ ﬁ Ǆ ŉ", "Ŧ ǅ ǈ ffi ffl"}},
      {"NotoSans-Regular.ttf", {"Office flu AV Wa Ту", "ἄλφα ῷ Ѷ", "fi ffl T.V. LT"}},
      {"NotoSansArabic-Regular.ttf", {"العربية بسم الله لا", "مُحَمَّد ۝١٢٣ ﷲ"}},
      {"NotoSerifDevanagari-Regular.ttf", {"हिन्दी क्षत्रिय श्री", "द्ध्र र्क्ष्य कि"}},
      {"NotoSansCJK-Regular.ttc",
       {"日本語の「かな」、テスト。", "日本語の「かな」、テスト。\x01--features=palt",
        "（縦書き）、ー。\x01--direction=ttb\x01--features=vert,vpal"}},
  };
  if (system("hb-shape --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "hb-shape is not installed";
  quilltest::TempDir dir;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.font);
    const std::string path = quilltest::requireFont(s.font);
    // The order of the tags in the loop fixes the slots: GSUB goes to files[0] and GPOS to
    // files[1], the order in which the script reads its arguments.
    std::string files[2] = {"-", "-"};
    int k = 0;
    for (const char* tag : {"GSUB", "GPOS"}) {
      const bool gpos = tag[1] == 'P';
      const auto refs = layoutdump::tablesIn(path, SfntStringToTag(tag));
      ASSERT_FALSE(refs.empty());
      LayoutTable* t = nullptr;
      uint8_t* out = nullptr;
      int32_t size = 0;
      SfntStatus st;
      {
        // The redirection works on descriptor 1, below stdio's buffer. Flushing first sends
        // earlier text to the real stdout, and the flush before the second dup2 sends what was
        // printed in between to /dev/null.
        fflush(stdout);
        const int saved = dup(1);
        FILE* devnull = std::fopen("/dev/null", "w");
        dup2(fileno(devnull), 1);
        st = gpos ? SfntExtIntGpos(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size()))
                  : SfntExtIntGsub(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size()));
        if (st == 0) {
          // 9 and 7 are the extension lookup types of GPOS and GSUB.
          SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
          st = SfntIntExtLayoutWithRetry(gpos, t, &out, &size, nullptr);
        }
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::fclose(devnull);
      }
      // The written bytes are a buffer of their own, used after the tree is gone and released with
      // free. Freeing the tree before the assertion covers the case where writing fails.
      gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
      ASSERT_EQ(st, 0) << tag;
      files[k] = dir.file(std::string(s.font) + "." + tag);
      ASSERT_TRUE(quilltest::writeFile(files[k], std::vector<uint8_t>(out, out + size)));
      std::free(out);
      ++k;
    }
    std::vector<std::string> args{path, "0", files[0], files[1], dir.file(std::string(s.font) + ".otf")};
    for (const auto& t : s.texts) args.push_back(t);
    int code = -1;
    const std::string report = quilltest::runPython(kShapeScript, args, &code);
    EXPECT_EQ(code, 0);
    // The comma and space keep a count such as 10 from matching: ", 10 differ" does not contain ",
    // 0 differ".
    EXPECT_NE(report.find(", 0 differ"), std::string::npos) << report;
  }
}

}  // namespace

}  // namespace layout_shape_test
