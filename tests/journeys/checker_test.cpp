// Journey "checker": the consistency checker opened from the Tools menu on a
// TrueType font, its statistics checked and set against what fontTools
// computes from the glyphs; then the font's text listing and its XML dump
// written from the browser's text dump: xmllint accepts the dump.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/dumper.h"
#include "app/quillmainwindow.h"
#include "nodes/file.h"
#include "nodes/xlineedit.h"
#include "tests/journeys/journey.h"
#include "viewers/checker.h"
#include "viewers/checkerstatistics.h"

namespace journey_checker_test {

namespace {

// The rows the glyphs give, as "<row> <value>": the head box, the hhea
// extremes, the maxp points, contours and components that fontTools writes
// when it saves the font recalculating them.
const char* const kStatistics = R"(
import io, sys
from fontTools.ttLib import TTFont
rows = {0: ('head', 'xMin'), 1: ('head', 'yMin'), 2: ('head', 'xMax'), 3: ('head', 'yMax'),
        8: ('hhea', 'advanceWidthMax'), 9: ('hhea', 'minLeftSideBearing'), 10: ('hhea', 'minRightSideBearing'),
        11: ('hhea', 'xMaxExtent'), 16: ('maxp', 'maxPoints'), 17: ('maxp', 'maxContours'),
        18: ('maxp', 'maxCompositePoints'), 19: ('maxp', 'maxCompositeContours'),
        27: ('maxp', 'maxComponentElements'), 28: ('maxp', 'maxComponentDepth')}
g = TTFont(sys.argv[1], recalcBBoxes=True)
for tag in ('head', 'hhea', 'maxp', 'glyf', 'hmtx'): g[tag]
buf = io.BytesIO()
g.save(buf)
buf.seek(0)
f = TTFont(buf)
for row, (tag, field) in sorted(rows.items()): print(row, getattr(f[tag], field))
)";

class Journey_checker : public journey::Journey {
 protected:
  // TEST_F derives the test class from this fixture, so a protected constructor is enough.
  Journey_checker() : Journey("checker") {}
};

// A file that can't be opened reads as an empty string, so a dump that was never written fails the
// content checks below instead of stopping here.
std::string fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

}  // namespace

TEST_F(Journey_checker, StatisticsListingAndXmlDump) {
  step("open a font and Tools > Consistency Checker on it");
  QVYRffFile* file = openThroughMenu(copyFont("LiberationSans-Regular.ttf"));
  ASSERT_NE(file, nullptr);
  clickInBrowser(file, "/OTF");
  trigger(window, {"&Tools", "Consistency Checker"});
  auto* checker = topLevel<OTFChecker>();
  ASSERT_NE(checker, nullptr);

  step("the Statistics tab, Check");
  // The tab is found by its label, not by a fixed index. Its '&' mnemonic marker is removed before
  // the comparison, and -1 survives when no label matches, which the assertion below catches.
  QTabBar* tabs = checker->m_checker_tab->tabBar();
  int statistics = -1;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i).remove('&') == "Statistics") statistics = i;
  ASSERT_GE(statistics, 0);
  checker->resize(700, 800);
  // Lets the pending resize and layout events run first, because the click below takes its
  // position from tabRect().
  QApplication::processEvents();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(statistics).center());
  ASSERT_EQ(checker->m_checker_tab->currentIndex(), statistics);
  ASSERT_TRUE(checker->m_checkstatistics->isVisible());
  OTFCheckerStatistics* page = checker->m_checkstatistics;
  QTest::mouseClick(page->m_check_button, Qt::LeftButton);
  EXPECT_EQ(errors(), QStringList());
  milestone(checker, "statistics");

  step("each value the glyphs give equals fontTools' own");
  const std::string expected = python(kStatistics, {quilltest::requireFont("LiberationSans-Regular.ttf")});
  std::string shown;
  // Each line starts with its row number: atoi stops at the blank after it, so a line beginning
  // "16 " asks for rowEditor(16). The step to the next line relies on the newline that Python's
  // print puts after every row.
  for (size_t at = 0; at < expected.size();) {
    const int row = std::atoi(expected.c_str() + at);
    shown += std::to_string(row) + " " + page->rowEditor(row)->text().toStdString() + "\n";
    at = expected.find('\n', at) + 1;
  }
  // Compared as text, so the editors must show plain decimal numbers, just as Python prints them.
  // One comparison covers all the rows, and a failure prints both lists whole.
  EXPECT_EQ(shown, expected);

  step("View > Text Dump of the font, saved as the text listing");
  trigger(window, {"&View", "&Text Dump"});
  clickInBrowser(file, "/OTF");
  QVYRffDumper* dumper = window->findChild<QVYRffDumper*>();
  ASSERT_NE(dumper, nullptr);
  ASSERT_TRUE(dumper->isVisible());
  const QString listing = QString::fromStdString(dir.file("listing.txt"));
  // The answer to the file name prompt has to be in place before the click that saves.
  prompt.fileNames = {listing};
  QTest::mouseClick(dumper->m_button_save, Qt::LeftButton);
  milestone(window, "text_dump");
  const std::string text = fileText(listing);
  EXPECT_NE(text.find("hhea"), std::string::npos) << text.substr(0, 400);
  // The table directory as fontTools reads it: tag, offset, length, checksum.
  const std::string directory = python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "for tag, e in sorted(f.reader.tables.items()):\n"
      "    print('%-4s %d %d %X' % (tag, e.offset, e.length, e.checkSum))\n",
      {quilltest::requireFont("LiberationSans-Regular.ttf")});
  std::string words;  // the listing with runs of blanks as one
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    // Only the first blank of a run is kept, as a space, and blanks at the start of a line are
    // dropped: "  head \t 12" becomes "head 12". Line breaks stay, so a match can't span two
    // lines.
    if (!blank || (!words.empty() && words.back() != ' ' && words.back() != '\n')) words += blank ? ' ' : c;
  }
  int tables = 0;
  for (size_t at = 0; at < directory.size(); at = directory.find('\n', at) + 1, ++tables) {
    std::string line = directory.substr(at, directory.find('\n', at) - at);
    // "%-4s" pads the tag to four characters and the format adds a blank, giving "cvt  12 34 AB"
    // with two blanks. Erasing one gives "cvt 12 34 AB", which is how the collapsed listing has
    // it.
    if (line.compare(0, 4, "cvt ") == 0) line.erase(3, 1);  // the listing writes the tag's letters only
    EXPECT_NE(words.find(line), std::string::npos) << line << " not in\n" << text;
  }
  // With no output from Python the loop would check nothing and still pass; the count rules that
  // out.
  EXPECT_EQ(tables, 19);

  step("the XML box, saved as the XML dump, and xmllint reads it");
  QTest::mouseClick(dumper->m_xml_checkbox, Qt::LeftButton);
  // The same button saves both formats, so the box must be on before the second save.
  ASSERT_TRUE(dumper->m_xml_checkbox->isChecked());
  const QString xml = QString::fromStdString(dir.file("dump.xml"));
  prompt.fileNames = {xml};
  QTest::mouseClick(dumper->m_button_save, Qt::LeftButton);
  milestone(window, "xml_dump");
  // rfind from position 0 can match only at the very start, where an XML declaration has to stand.
  EXPECT_EQ(fileText(xml).rfind("<?xml version=\"1.0\"", 0), 0u) << fileText(xml).substr(0, 200);
  QProcess lint;
  lint.start("xmllint", {"--noout", xml});
  // False if xmllint can't be started or runs longer than 60 seconds, so the exit code is read
  // only after a finished run.
  ASSERT_TRUE(lint.waitForFinished(60000));
  // Without a validation option xmllint checks that the dump is well formed, not that it follows a
  // schema.
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().left(600).toStdString();
  EXPECT_EQ(errors(), QStringList());
  trigger(window, {"&View", "&Nested Tables"});
}

}  // namespace journey_checker_test
