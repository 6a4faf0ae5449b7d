// GDEF of every layout test font that has one, read into the editing record
// and compared with fontTools' reading (one Python run for all fonts).
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "tests/fontlib/gdefdump.h"
#include "tests/fontlib/layoutdump.h"

namespace gdef_fonts_test {

namespace {

TEST(GdefFonts, EveryGdefReadsAsFontToolsReadsIt) {
  quilltest::TempDir dir;
  std::vector<std::string> ours, outs;
  std::string jobs;
  // Reads and dumps each table here and queues a job for Python. ours[i] and outs[i] belong to the
  // same table, so both must grow together.
  for (const std::string& font : layoutdump::layoutFonts()) {
    for (auto& ref : layoutdump::tablesIn(font, SFNT_TAG('G', 'D', 'E', 'F'))) {
      SCOPED_TRACE(font);
      GdefTable* t = nullptr;
      fflush(stdout);
      // Standard output goes to /dev/null while the reader runs. The flushes on both sides keep
      // buffered text on its proper side of the switch.
      const int saved = dup(1);
      FILE* devnull = std::fopen("/dev/null", "w");
      dup2(fileno(devnull), 1);
      const SfntStatus st = SfntExtIntGdef(ref.bytes.data(), uint32_t(ref.bytes.size()), &t);
      fflush(stdout);
      dup2(saved, 1);
      close(saved);
      std::fclose(devnull);
      ASSERT_EQ(st, 0);
      ours.push_back(gdefdump::dump(t));
      SfntFreeGdef(&t);
      outs.push_back(dir.file(std::to_string(outs.size()) + ".txt"));
      // One job per line: font path, table index and output file, separated by tabs.
      jobs += font + "\t" + std::to_string(ref.index) + "\t" + outs.back() + "\n";
    }
  }
  // Without this, a machine with few or no fonts would pass with hardly anything compared.
  ASSERT_GT(ours.size(), 200u);
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs.txt"), std::vector<uint8_t>(jobs.begin(), jobs.end())));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("gdef_dump.py"));
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs.txt")}, &code);
  ASSERT_EQ(code, 0);
  int equal = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const std::string theirs = layoutdump::fileText(outs[i]);
    if (theirs == ours[i])
      ++equal;
    else
      ADD_FAILURE() << "table " << i << "\n" << layoutdump::firstDifference(ours[i], theirs);
  }
  std::printf("%zu GDEF tables, %d equal to fontTools\n", ours.size(), equal);
}

}  // namespace

}  // namespace gdef_fonts_test
