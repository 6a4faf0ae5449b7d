// The BASE of every font of the Noto CJK collections: read, converted,
// written and compared in meaning with the original in fontTools.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fontlib/base.h"
#include "tests/fontlib/layoutdump.h"

namespace base_fonts_test {

namespace {

// Takes each BASE table found in the collections through the reader and the writer, saves the
// result in a temporary directory and adds a tab-separated job line naming the font, the table
// index, the written file and its report. One Python run then works through the whole job list,
// and each report must say that the tables are equal.
TEST(BaseFonts, CjkBaseTablesWriteBackWithTheSameMeaning) {
  quilltest::TempDir dir;
  std::string jobs;
  std::vector<std::string> outs;
  for (const std::string& font : quilltest::fontsUnder("opentype/noto", {".ttc"})) {
    for (auto& ref : layoutdump::tablesIn(font, SFNT_TAG('B', 'A', 'S', 'E'))) {
      SCOPED_TRACE(font);
      BaseTable* t = nullptr;
      ASSERT_EQ(SfntExtIntBase(ref.bytes.data(), uint32_t(ref.bytes.size()), &t), 0);
      uint8_t* out = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(SfntIntExtBase(t, &out, &length), 0);
      SfntFreeBase(&t);
      const std::string file = dir.file(std::to_string(outs.size()) + ".bin");
      ASSERT_TRUE(quilltest::writeFile(file, std::vector<uint8_t>(out, out + length)));
      std::free(out);
      outs.push_back(file + ".txt");
      jobs += font + "\t" + std::to_string(ref.index) + "\t-\t" + file + "\t" + outs.back() + "\n";
    }
  }
  // Without a minimum, a run that found no fonts would pass with nothing compared.
  ASSERT_GE(outs.size(), 4u);
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs.txt"), std::vector<uint8_t>(jobs.begin(), jobs.end())));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("base_compare.py"));
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs.txt")}, &code);
  ASSERT_EQ(code, 0);
  for (const auto& o : outs) EXPECT_EQ(layoutdump::fileText(o), "equal\n") << o;
}

}  // namespace

}  // namespace base_fonts_test
