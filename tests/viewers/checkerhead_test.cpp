// The checker's Header page on fontTools-made copies of DejaVu Sans: each
// repair pressed on the page, the font saved and read back by fontTools; the
// editors bound to the header fields; no writes into a read-only font.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

#include "nodes/value.h"
#include "tests/nodes/apptesting.h"
#include "tests/viewers/checkerfixture.h"

namespace checkerhead_test {

namespace {

// Each test drives the real header page and judges the outcome from outside it. One Python script
// makes a font with chosen header values, the font is loaded into a CheckerHost, a repair runs by
// button or direct call, and in most repair tests the file is saved and parsed by a second script.
// Because fontTools does that reading, an error in the program's own font access can't cancel
// itself out. The order is fixed: make the file, open it, attach it to the host, repair, save,
// then read.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Writes a copy of a font with header fields changed, given as name=value
// ("italicAngle" in degrees).
const char* const kMakeScript = R"PY(
import sys
from fontTools.ttLib import TTFont
src, out = sys.argv[1], sys.argv[2]
f = TTFont(src)
for item in sys.argv[3:]:
    key, value = item.split('=')
    if key in ('fsSelection', 'usWeightClass'): setattr(f['OS/2'], key, int(value, 0))
    elif key in ('macStyle', 'unitsPerEm'): setattr(f['head'], key, int(value, 0))
    elif key in ('ascent', 'descent'): setattr(f['hhea'], key, int(value, 0))
    elif key == 'italicAngle': f['post'].italicAngle = float(value)
f.save(out)
)PY";

// The fields the repairs write, as fontTools reads them from a saved font.
const char* const kReadScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
o, h = f['OS/2'], f['hhea']
print(o.fsSelection, o.usWeightClass, f['head'].macStyle, o.sTypoAscender, o.sTypoDescender,
      o.usWinAscent, o.usWinDescent, h.caretSlopeRise, h.caretSlopeRun)
)PY";

// The order here is a contract with two other places: the print call in kReadScript and the brace
// lists of expected values in the cases. Moving a field without changing both would compare
// unrelated numbers.
struct Fields {
  int fsSelection, usWeightClass, macStyle, sTypoAscender, sTypoDescender, usWinAscent, usWinDescent,
      caretSlopeRise, caretSlopeRun;
};

Fields readFields(const std::string& path) {
  // The script prints the values separated by blanks on one line, so plain stream extraction
  // splits them again in the same order.
  std::istringstream in(checkertest::python(kReadScript, {path}));
  Fields f{};
  in >> f.fsSelection >> f.usWeightClass >> f.macStyle >> f.sTypoAscender >> f.sTypoDescender >> f.usWinAscent >>
      f.usWinDescent >> f.caretSlopeRise >> f.caretSlopeRun;
  return f;
}

// One value for each repair button on the page. The parameterised test turns it into the button to
// press.
enum class Repair { WeightStyle, Metrics, Caret };

struct RepairCase {
  const char* name;
  // Each entry is a name=value pair passed unchanged to kMakeScript, which takes numbers such as
  // 0x21 or 33 alike because it parses with base 0.
  std::vector<std::string> changes;
  Repair repair;
  // Expected after the repair; -99999 for a field the case does not look at.
  Fields expected;
};

// The compared fields are 16-bit values in the font, so at most 65535 and at least -32768. -99999
// lies outside both limits and can't be mistaken for an expected value, whereas 0 or -1 could.
constexpr int any = -99999;

std::string dejaVu() { return quilltest::requireFont("DejaVuSans.ttf"); }

class CheckerHead : public ::testing::TestWithParam<RepairCase> {};

TEST_P(CheckerHead, RepairWritesTheAgreeingValuesThatFontToolsReadsBack) {
  const RepairCase& c = GetParam();
  quilltest::TempDir made;
  const std::string source = made.file("source.ttf");
  // The first two arguments are the input and output paths, which the script reads by position.
  // The changes must follow them, since everything from the third argument on is split at the
  // equals sign.
  std::vector<std::string> args = {dejaVu(), source};
  args.insert(args.end(), c.changes.begin(), c.changes.end());
  checkertest::python(kMakeScript, args);

  quilltest::FontDoc copy(source);
  ASSERT_TRUE(copy.font());
  checkertest::CheckerHost host;
  host.setOTF(copy.doc.get(), 0);
  OTFCheckerHead* page = host.form.m_checkhead;
  QPushButton* button = c.repair == Repair::WeightStyle ? page->m_wsCheckButton
                        : c.repair == Repair::Metrics   ? page->m_fmCheckButton
                                                        : page->m_itCheckButton;
  // A click on a disabled button does nothing. Without this check, RegularItalicIsLeftAsItIs would
  // pass even if the repair had never run.
  ASSERT_TRUE(button->isEnabled());
  host.window.show();
  QTest::mouseClick(button, Qt::LeftButton);

  // The repair changes the open document, so the file has to be written before fontTools can see
  // the result. An empty path means that saving failed, and there is then nothing to read.
  const std::string saved = copy.saveAs("saved.ttf");
  ASSERT_FALSE(saved.empty());
  const Fields got = readFields(saved);
  const Fields& want = c.expected;
  // Expected value first, value read second, in the order of Fields. The index in a failure
  // message counts from 0, so "field 3" is sTypoAscender.
  const std::pair<int, int> pairs[] = {
      {want.fsSelection, got.fsSelection},       {want.usWeightClass, got.usWeightClass},
      {want.macStyle, got.macStyle},             {want.sTypoAscender, got.sTypoAscender},
      {want.sTypoDescender, got.sTypoDescender}, {want.usWinAscent, got.usWinAscent},
      {want.usWinDescent, got.usWinDescent},     {want.caretSlopeRise, got.caretSlopeRise},
      {want.caretSlopeRun, got.caretSlopeRun}};
  for (size_t i = 0; i < std::size(pairs); ++i)
    if (pairs[i].first != any) EXPECT_EQ(pairs[i].second, pairs[i].first) << "field " << i;
}

// Caret cases follow the tangent of the angle. At -12 degrees with ascent 800 the run is 800 *
// tan(12) = 170; at +12 it is -170. At -60 the run is unitsPerEm, 1000, and the rise 1000 /
// tan(60) = 577. Upright gives 1 and 0, lying flat 0 and 1. In the style cases fsSelection 0x21 is
// bold (0x20) plus italic (0x01), which becomes macStyle 3, while 0x20 alone gives 1. For the
// metrics, hhea's -250 stays negative in sTypoDescender but becomes 250 in usWinDescent.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerHead,
    ::testing::Values(
        RepairCase{"BoldItalicSetsWeightAndStyle",
                   {"fsSelection=0x21", "usWeightClass=400", "macStyle=0"},
                   Repair::WeightStyle,
                   {0x21, 700, 3, any, any, any, any, any, any}},
        RepairCase{"RegularItalicIsLeftAsItIs",
                   {"fsSelection=0x41", "usWeightClass=400", "macStyle=0"},
                   Repair::WeightStyle,
                   {0x41, 400, 0, any, any, any, any, any, any}},
        RepairCase{"BoldAlone",
                   {"fsSelection=0x20", "usWeightClass=400", "macStyle=2"},
                   Repair::WeightStyle,
                   {0x20, 700, 1, any, any, any, any, any, any}},
        RepairCase{"MetricsFromHhea",
                   {"ascent=750", "descent=-250"},
                   Repair::Metrics,
                   {any, any, any, 750, -250, 750, 250, any, any}},
        RepairCase{"UprightWithoutAscender",
                   {"italicAngle=0", "ascent=0"},
                   Repair::Caret,
                   {any, any, any, any, any, any, any, 1, 0}},
        RepairCase{"LeaningRight12", {"italicAngle=-12", "ascent=800"}, Repair::Caret,
                   {any, any, any, any, any, any, any, 800, 170}},
        RepairCase{"LeaningLeft12", {"italicAngle=12", "ascent=800"}, Repair::Caret,
                   {any, any, any, any, any, any, any, 800, -170}},
        RepairCase{"SteepAngleUsesUnitsPerEm", {"italicAngle=-60", "unitsPerEm=1000"}, Repair::Caret,
                   {any, any, any, any, any, any, any, 577, 1000}},
        RepairCase{"LyingFlat", {"italicAngle=-90", "unitsPerEm=1000"}, Repair::Caret,
                   {any, any, any, any, any, any, any, 0, 1}}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// The fourteen editors show the font's values; 'vhea' is absent in DejaVu.
// A repair lists every value it changed (field, old, new) below the
// groups; pressed again, it says that the values agree.
TEST(CheckerHeadPage, RepairsListTheValuesTheyChangeAndSayWhenNothingChanged) {
  quilltest::TempDir made;
  const std::string source = made.file("source.ttf");
  // fsSelection 0x40 (regular) agrees with weight 400, but macStyle 1 says bold. The first repair
  // therefore has exactly one value to change, and its message exactly one line.
  checkertest::python(kMakeScript, {dejaVu(), source, "fsSelection=0x40", "usWeightClass=400", "macStyle=0x0001",
                                    "ascent=900", "descent=-300"});
  quilltest::FontDoc copy(source);
  ASSERT_TRUE(copy.font());
  checkertest::CheckerHost host;
  host.setOTF(copy.doc.get(), 0);
  OTFCheckerHead* page = host.form.m_checkhead;
  host.window.show();
  EXPECT_EQ(page->m_checkMessageLabel->text(), QString());
  // The old text must be taken before the click, because the repair refreshes the editor. Using
  // the editor's own text also keeps the test independent of how the page formats the flags.
  const QString macStyle = page->m_macStyleEdit->text();
  QTest::mouseClick(page->m_wsCheckButton, Qt::LeftButton);
  const QString reported = page->m_checkMessageLabel->text();
  EXPECT_EQ(reported, QStringLiteral("Weight and Style, changed:\n'head' table : macStyle: %1 changed to %2")
                          .arg(macStyle, page->m_macStyleEdit->text()))
      << reported.toStdString();
  // The message is compared with texts taken from the page itself, so this check is needed to
  // prove that old and new differ.
  EXPECT_NE(macStyle, page->m_macStyleEdit->text());
  EXPECT_EQ(readFields(copy.saveAs("saved.ttf")).macStyle, 0);
  QTest::mouseClick(page->m_wsCheckButton, Qt::LeftButton);
  EXPECT_EQ(page->m_checkMessageLabel->text(), QStringLiteral("Weight and Style: the values agree, nothing was changed."));

  // The metrics: four values from 'hhea', each listed with its old value.
  const QStringList before = {page->m_sTypoAscenderEdit->text(), page->m_sTypoDescenderEdit->text(),
                              page->m_usWinAscentEdit->text(), page->m_usWinDescentEdit->text()};
  QTest::mouseClick(page->m_fmCheckButton, Qt::LeftButton);
  const QString metrics = page->m_checkMessageLabel->text();
  EXPECT_TRUE(metrics.startsWith(QStringLiteral("Font Metrics, changed:\n"))) << metrics.toStdString();
  const QStringList fields = {"sTypoAscender", "sTypoDescender", "usWinAscent", "usWinDescent"};
  const QStringList after = {"900", "-300", "900", "300"};
  // The three lists run in parallel. A value that already agreed is not reported, so a line is
  // expected only where the old and new texts differ.
  for (int i = 0; i < fields.size(); ++i)
    if (before[i] != after[i])
      EXPECT_TRUE(metrics.contains(QStringLiteral("'OS/2' table : %1: %2 changed to %3")
                                       .arg(fields[i], before[i], after[i])))
          << metrics.toStdString();
  host.grab(page, "checker-head-changes");
  QTest::mouseClick(page->m_fmCheckButton, Qt::LeftButton);
  EXPECT_EQ(page->m_checkMessageLabel->text(), QStringLiteral("Font Metrics: the values agree, nothing was changed."));
  // The angle was not set for this font, so only the heading is checked, whichever outcome the
  // repair reports.
  QTest::mouseClick(page->m_itCheckButton, Qt::LeftButton);
  EXPECT_TRUE(page->m_checkMessageLabel->text().startsWith(QStringLiteral("Italic Angle")));
}

TEST(CheckerHeadPage, EditorsShowTheFontsValuesAndNoneForAMissingTable) {
  quilltest::FontDoc copy(dejaVu());
  checkertest::CheckerHost host;
  host.setOTF(copy.doc.get(), 0);
  OTFCheckerHead* page = host.form.m_checkhead;
  EXPECT_EQ(page->m_usWeightClassEdit->text(), "400");
  EXPECT_EQ(page->m_ascenderEdit->text(), "1901");
  EXPECT_EQ(page->m_descenderEdit->text(), "-483");
  EXPECT_TRUE(page->m_ascenderEdit->isEnabled());
  for (QLineEdit* e : {page->m_vhea_caretSlopeRise_edit, page->m_vhea_caretSlopeRun_edit}) {
    EXPECT_EQ(e->text(), "none");
    EXPECT_FALSE(e->isEnabled());
  }
  // A repair shows at once in the bound editors.
  copy.font()->setValueInt("hhea/Struct/ascender", 1800, true);
  // Called directly instead of through the button. Both sTypoAscender and usWinAscent take the new
  // hhea ascender, so 1800 must appear twice.
  page->checkFM();
  EXPECT_EQ(page->m_sTypoAscenderEdit->text(), "1800");
  EXPECT_EQ(page->m_usWinAscentEdit->text(), "1800");
  host.grab(page, "OTFCheckerHead_DejaVuSans");
}

// Without a font the editors show "none" and the repairs do nothing.
TEST(CheckerHeadPage, WithoutAFontEditorsShowNoneAndRepairsDoNothing) {
  checkertest::CheckerHost host;
  host.setOTF(nullptr, 0);
  OTFCheckerHead* page = host.form.m_checkhead;
  EXPECT_EQ(page->m_fsSelectionEdit->text(), "none");
  EXPECT_FALSE(page->m_fsSelectionEdit->isEnabled());
  EXPECT_FALSE(page->m_wsCheckButton->isEnabled());
  // The buttons are disabled here and clicks would not arrive, so the repairs are called directly.
  // The test passes if all three return without a document to work on.
  page->checkWS();
  page->checkFM();
  page->checkIT();
}

// The browser refuses edits of a read-only font; so do the repairs.
TEST(CheckerHeadPage, ReadOnlyFontDisablesTheRepairsAndWritesNothing) {
  quilltest::FontDoc copy(dejaVu(), 1);
  ASSERT_TRUE(copy.font());
  // A value changed behind the page's back, so that a repair would differ.
  copy.font()->setValueInt("hhea/Struct/ascender", 1700, false);
  checkertest::CheckerHost host;
  host.setOTF(copy.doc.get(), 0);
  OTFCheckerHead* page = host.form.m_checkhead;
  for (QPushButton* b : {page->m_wsCheckButton, page->m_fmCheckButton, page->m_itCheckButton})
    EXPECT_FALSE(b->isEnabled());
  // Disabled buttons alone would not prove that the repair itself refuses to write, hence the
  // direct call between two readings of the same field. The last check, that the value isn't 1700,
  // shows that there was a difference to repair.
  const int before = copy.font()->valueInt("OS2/Struct/sTypoAscender");
  page->checkFM();
  EXPECT_EQ(copy.font()->valueInt("OS2/Struct/sTypoAscender"), before);
  EXPECT_NE(before, 1700);
}

}  // namespace

}  // namespace checkerhead_test
