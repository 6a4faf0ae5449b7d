// The checker's Name page: the naming rules as one table over fontTools-built
// 'name' fixtures, the walk of "Check" and "Skip" on real fonts and fixtures
// (each stop with one beep), "Apply" read back by fontTools after a save, and
// the empty and read-only states.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <map>

#include "tests/nodes/apptesting.h"
#include "tests/viewers/checkerfonts.h"

namespace checkername_test {

namespace {

// Fixture fonts are described as lists of name records, built together on first use and opened one
// by one in a CheckerHost. The rule tests select a single record and compare the page's verdict,
// explanation, buttons and beeps with a table row. The page tests start from record 0 and follow
// the walk, which moves on over fitting records and stops with a beep at one that does not fit. At
// the last record the walk arms a wrap, and the next check starts again from the top. Where the
// counter is created matters, because loading a font already judges its first record.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using checkertest::FixtureFont;
using checkertest::NameRec;
using checkertest::Style;

// Platform IDs of the 'name' table: 1 is Macintosh and 3 is Windows.
constexpr int mac = 1, win = 3;

// Macintosh records use encoding 0 and language 0, which are Roman and English.
NameRec macRec(int id, const std::string& text) { return {mac, 0, 0, id, text}; }
// Windows records use encoding 1 and language 1033, which are Unicode and US English. Cases for
// another language or encoding write out the whole record, such as 1031 for German.
NameRec winRec(int id, const std::string& text) { return {win, 1, 1033, id, text}; }

// One judged record: the font's records and style, the record under test
// (by its four IDs), the verdict and a text the explanation must hold.
struct RuleCase {
  // Serves as test name and as file name of the fixture, so it must be unique and hold only
  // characters that GoogleTest accepts in a name.
  const char* name;
  Style style;
  std::vector<NameRec> records;
  // Only the four IDs are used to find the record, so the text is left empty in the table. The
  // text that gets judged comes from the matching entry in records.
  NameRec judged;
  bool fits;
  // Searched for as a part of the explanation, so a case can name just the words that matter to
  // it.
  const char* says;
  // A CFF font whose 'name' table the case replaces (its style stays).
  bool libertine = false;
};

// GoogleTest finds this overload through the namespace of RuleCase, so it has to stay beside the
// struct. It makes a failing case print its name in place of a dump of its bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Sets the bold bit 0x20 of fsSelection together with weight 700, so that both sources agree on
// bold.
Style bold() { return Style{0x20, 700, 5, 0, 1}; }

// The two strings sit on either side of the length limit for PostScript names: 63 characters are
// accepted and 64 are refused.
const std::string ps63(63, 'A');
const std::string ps64(64, 'A');

// Built once at the first call and kept until the program ends, so the returned reference stays
// valid. The fixture builder and the test instantiation both read this list, which keeps the files
// and the cases in step.
const std::vector<RuleCase>& ruleCases() {
  // Records are given in full because several rules compare one with another. For name ID 4, "Foo"
  // and "Bold" call for "Foo Bold", but "Foo" and "Regular" call for plain "Foo". For name ID 6
  // the Windows and Macintosh records must both exist and be equal. Version numbers are tried at
  // their limit: 12345.12345 fits, while 123456.1 has one digit too many. In a CFF font the
  // Windows full name and both PostScript names are compared with the FontName inside the font,
  // while the Macintosh full name still follows the family.
  static const std::vector<RuleCase> cases = {
      // Name ID 2.
      {"SubfamilyRegularOfARegularFont", {}, {winRec(2, "Regular")}, winRec(2, ""), true,
       "This Font Subfamily name seems to fit the OTF guidelines."},
      {"SubfamilyRegularOfABoldWeight", Style{0x40, 700, 5, 0, 0}, {winRec(2, "Regular")}, winRec(2, ""), false,
       "This Font Subfamily name does not fit the OTF guidlines."},
      {"SubfamilyBoldOfABoldFont", bold(), {winRec(2, "Bold")}, winRec(2, ""), true,
       "usWeightClass = 700"},
      {"SubfamilyBoldOfARegularFontOnMac", {}, {macRec(2, "Bold")}, macRec(2, ""), false,
       "does not fit the OTF guidlines."},
      {"SubfamilyInGermanHasNoGuideline", bold(), {{win, 1, 1031, 2, "Regular"}}, {win, 1, 1031, 2, ""}, true,
       "No OTF guideline information available about Font Subfamily names"},
      // Name ID 4.
      {"FullNameWithRegularAppended", {}, {winRec(1, "Foo"), winRec(2, "Regular"), winRec(4, "Foo Regular")},
       winRec(4, ""), false, "This Full font name string does not fit the OTF guidelines."},
      {"FullNameOfARegularIsTheFamily", {}, {winRec(1, "Foo"), winRec(2, "Regular"), winRec(4, "Foo")},
       winRec(4, ""), true, "Font Family name (ID 1 ) is \"Foo\", Font Subfamily name (ID 2) is \"Regular\"."},
      {"FullNameFamilyAndBold", bold(), {winRec(1, "Foo"), winRec(2, "Bold"), winRec(4, "Foo Bold")},
       winRec(4, ""), true, "This Full font name string seems to fit the OTF guidelines."},
      {"FullNameWithoutTheBold", bold(), {winRec(1, "Foo"), winRec(2, "Bold"), winRec(4, "Foo")}, winRec(4, ""),
       false, "does not fit"},
      // Name ID 5.
      {"VersionWithFurtherInformation", {}, {winRec(5, "Version 1.000;PS 001.000")}, winRec(5, ""), true,
       "This version string seems to fit the OTF guidelines."},
      {"VersionInSmallLetters", {}, {winRec(5, "version 1.5")}, winRec(5, ""), true, "seems to fit"},
      {"VersionInCapitals", {}, {winRec(5, "VERSION 12345.12345")}, winRec(5, ""), true, "seems to fit"},
      {"VersionMixedCase", {}, {winRec(5, "VerSion 1.0")}, winRec(5, ""), false,
       "This version string does not fit the OTF guidelines."},
      {"VersionWithoutBlank", {}, {winRec(5, "Version1.0")}, winRec(5, ""), false, "does not fit"},
      {"VersionAfterABlank", {}, {winRec(5, " Version 1.0")}, winRec(5, ""), false, "does not fit"},
      {"VersionWithSixDigits", {}, {winRec(5, "Version 123456.1")}, winRec(5, ""), false, "does not fit"},
      // Name ID 6.
      {"PostScriptNameOf63Characters", {}, {winRec(6, ps63), macRec(6, ps63)}, winRec(6, ""), true,
       "This PostScript name string seems to fit the OTF guidelines."},
      {"PostScriptNameOf64Characters", {}, {winRec(6, ps64), macRec(6, ps64)}, winRec(6, ""), false,
       "because it's longer than 63 characters."},
      {"PostScriptNameOnMacWithItsTwin", {}, {macRec(6, "Foo-Bold"), winRec(6, "Foo-Bold")}, macRec(6, ""), true,
       "seems to fit"},
      {"PostScriptNameWithABlank", {}, {macRec(6, "Foo Bold"), winRec(6, "Foo Bold")}, macRec(6, ""), false,
       "because it's not restricted to the permitted character subset."},
      {"PostScriptNameWithASlash", {}, {macRec(6, "Foo/Bold"), winRec(6, "Foo/Bold")}, macRec(6, ""), false,
       "not restricted to the permitted character subset."},
      {"PostScriptNameWithoutMacTwin", {}, {winRec(6, "Foo-Bold")}, winRec(6, ""), false,
       "This Microsoft PostScript name string does not fit the OTF guidelines because the respective Macintosh "
       "PostScript name string does not exist."},
      {"PostScriptNameWithoutWindowsTwin", {}, {macRec(6, "Foo-Bold")}, macRec(6, ""), false,
       "respective Microsoft PostScript name string does not exist."},
      {"PostScriptNameDiffersFromItsTwin", {}, {macRec(6, "Foo-Bold"), winRec(6, "Foo-Regular")}, macRec(6, ""),
       false, "it differs from the respective Microsoft PostScript name string \"Foo-Regular\"."},
      {"PostScriptNameOnAnotherEncoding", {}, {{win, 0, 1033, 6, "Foo-Bold"}}, {win, 0, 1033, 6, ""}, false,
       "This PostScript name string does not fit the OTF guidelines because it's none of the required "
       "(Platform;Encoding;Language) sets."},
      // Name ID 7 and others.
      {"TrademarkEqualToCopyright", {}, {winRec(0, "Foo Inc."), winRec(7, "Foo Inc.")}, winRec(7, ""), false,
       "because it exactly matches the copyright notice in the name ID 0 string."},
      {"TrademarkOfItsOwn", {}, {winRec(0, "(c) Foo Inc."), winRec(7, "Foo is a trademark.")}, winRec(7, ""), true,
       "This Trademark string seems to fit the OTF guidelines."},
      {"OtherNameIdHasNoRule", {}, {winRec(3, "anything")}, winRec(3, ""), true,
       "No OTF guideline information available about this name string."},
      // CFF fonts: Windows full and PostScript names are the CFF FontName
      // ("LinLibertineO", as tx reads it).
      {"CffWindowsFullNameIsTheFontName", {},
       {winRec(1, "Linux Libertine O"), winRec(2, "Regular"), winRec(4, "LinLibertineO")}, winRec(4, ""), true,
       "PostScript FontName of this CFF OpenType font is \"LinLibertineO\".", true},
      {"CffWindowsFullNameIsTheFamily", {},
       {winRec(1, "Linux Libertine O"), winRec(2, "Regular"), winRec(4, "Linux Libertine O")}, winRec(4, ""), false,
       "This Full font name string does not fit the OTF guidelines.", true},
      {"CffMacFullNameFollowsTheFamily", {},
       {macRec(1, "Linux Libertine O"), macRec(2, "Regular"), macRec(4, "Linux Libertine O")}, macRec(4, ""), true,
       "This Full font name string seems to fit the OTF guidelines.", true},
      {"CffPostScriptNamesAreTheFontName", {}, {macRec(6, "LinLibertineO"), winRec(6, "LinLibertineO")},
       winRec(6, ""), true, "This PostScript name string seems to fit the OTF guidelines.", true},
      {"CffPostScriptNamesDifferFromTheFontName", {}, {macRec(6, "Foo-Bold"), winRec(6, "Foo-Bold")}, macRec(6, ""),
       false,
       "This PostScript name string does not fit the OTF guidelines because it differs from the CFF PostScript "
       "FontName \"LinLibertineO\".",
       true},
  };
  return cases;
}

// Every fixture of the tests, built in one run of fontTools on first use.
struct Fixtures {
  // Owns the directory of the built files. As part of the static object in font(), it outlives
  // every test that opens one of them.
  quilltest::TempDir dir;
  Fixtures() {
    std::vector<FixtureFont> fonts;
    for (const RuleCase& c : ruleCases()) {
      // The .ttf ending is used for the CFF cases too, so that a test can derive the file name
      // from the case name alone.
      fonts.push_back({std::string(c.name) + ".ttf", c.style, c.records});
      // Changes the entry just added, so it must come directly after the push_back.
      if (c.libertine) fonts.back().base = quilltest::requireFont("LinLibertine_R.otf");
    }
    // Records 0, 1, 2 and 4 fit, 3 does not.
    fonts.push_back({"five.ttf", {}, {winRec(1, "Foo"), winRec(3, "x"), winRec(5, "Version 1.0"),
                                      winRec(6, "Foo Bold"), winRec(8, "y")}});
    // Asks for 30000 records, which the page numbers 0 to 29999.
    fonts.push_back({"many.ttf", {}, {}, true, 30000});
    // The false leaves the font without a 'name' table, which is a different state from a record
    // that fails a rule.
    fonts.push_back({"noname.ttf", {}, {}, false});
    checkertest::buildFixtureFonts(dir.path(), fonts);
  }
  static std::string font(const std::string& name) {
    // A local static runs the constructor at the first request and not again, so later calls only
    // put a path together.
    static Fixtures made;
    return made.dir.file(name);
  }
};

// The row of the record with those four IDs, -1 when there is none.
int rowOf(QVYRffOTFMainNode* font, const NameRec& r) {
  // A 'name' table is sorted by platform, encoding, language and name ID, so a row can differ from
  // the position in the case. PostScriptNameOf63Characters lists its Windows record first, yet the
  // Macintosh one becomes row 0 and the Windows one row 1.
  QVYRffXNode names(font);
  names.descend("name/List");
  for (int i = 0; i < names.rowCount(); ++i)
    if (names.valueInt(i, "platformID") == r.platformID && names.valueInt(i, "encodingID") == r.encodingID &&
        names.valueInt(i, "languageID") == r.languageID && names.valueInt(i, "nameID") == r.nameID)
      return i;
  return -1;
}

class NameRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(NameRules, RecordIsJudgedAsTheGuidelinesSay) {
  const RuleCase& c = GetParam();
  quilltest::FontDoc copy(Fixtures::font(std::string(c.name) + ".ttf"));
  ASSERT_TRUE(copy.font());
  const int row = rowOf(copy.font(), c.judged);
  // Must stop the test here. The page also uses -1 for "no record", so a missing record could
  // otherwise look like a match.
  ASSERT_GE(row, 0);
  // Created before the font is attached, because record 0 is judged during loading and its beep
  // has to be counted when it is the record under test.
  checkertest::BeepCounter counter;
  checkertest::CheckerHost host;
  host.setOTF(copy.doc.get(), 0);
  OTFCheckerName* page = host.form.m_checkname;
  // Record 0 is shown first; others are chosen with the record selector.
  if (row != 0) {
    // Drops the beep that record 0 may have caused on loading. In PostScriptNameOf64Characters the
    // Macintosh record at row 0 fails first, then the Windows one at row 1; without the reset the
    // count would be 2 where 1 is expected.
    counter.beeps = 0;
    // Moving the scroll bar selects the record, just as a user would. Setting the value it already
    // has emits no signal, which is why row 0 relies on the loading alone.
    page->m_name_scroll->setValue(row);
  }
  EXPECT_EQ(page->currentRecord(), row);
  EXPECT_EQ(page->recordFits(), c.fits);
  EXPECT_TRUE(page->m_check_label->text().contains(QString::fromUtf8(c.says)))
      << page->m_check_label->text().toStdString();
  EXPECT_EQ(page->m_skip_button->isEnabled(), !c.fits);
  EXPECT_EQ(counter.beeps, c.fits ? 0 : 1);
  // Nothing has been edited yet, so there is nothing to apply, even for a record that does not
  // fit.
  EXPECT_FALSE(page->m_apply_button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, NameRules, ::testing::ValuesIn(ruleCases()),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

struct NamePage : ::testing::Test {
  checkertest::CheckerHost host;
  // Initialised from host, so it has to be declared after it. The page belongs to the host's form
  // and is not deleted here.
  OTFCheckerName* page = host.form.m_checkname;
  // The page's buttons act on press; a release follows as from a user.
  void press(QPushButton* button) {
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
  }
};

TEST_F(NamePage, WalkOnDejaVuStopsAtTheMacSubfamilyBook) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  host.setOTF(copy.doc.get(), 0);
  host.window.show();
  ASSERT_EQ(page->currentRecord(), 0);
  // Created after loading, so that it counts the beeps of the walk alone.
  checkertest::BeepCounter counter;
  // The walk runs on the press, before the button is released.
  QTest::mousePress(page->m_check_button, Qt::LeftButton);
  EXPECT_EQ(page->currentRecord(), 2);
  // The record is compared before and after the release, which shows that letting go of the button
  // does not walk a second time.
  QTest::mouseRelease(page->m_check_button, Qt::LeftButton);
  EXPECT_EQ(page->currentRecord(), 2);
  EXPECT_EQ(page->m_name_edit->toPlainText(), "Book");
  // The label gives the row, then platform, encoding, language and name ID in brackets. Here that
  // is row 2, the Macintosh subfamily name.
  EXPECT_TRUE(page->m_name_label->text().startsWith("#2 [1;0;0;2]")) << page->m_name_label->text().toStdString();
  EXPECT_EQ(page->m_name_scroll->value(), 2);
  EXPECT_EQ(counter.beeps, 1);
  EXPECT_TRUE(page->m_skip_button->isEnabled());
  host.grab(page, "OTFCheckerName_DejaVuSans");
}

// The Windows full name of a CFF font must be its CFF FontName, which tx
// reads as "LinLibertineO"; the Macintosh one follows the family.
TEST_F(NamePage, WalkOnLibertineStopsAtTheWindowsFullNameThatDiffersFromTheCffFontName) {
  const std::string libertine = quilltest::requireFont("LinLibertine_R.otf");
  int code = -1;
  // A second, independent reader confirms the FontName on which the expected explanation rests.
  // The script takes the text between the first pair of quotes on the FontName line, and print
  // adds the line end that the comparison includes.
  const std::string dump = quilltest::runPython(R"PY(
import subprocess, sys
out = subprocess.run(['/usr/libexec/afdko/tx', '-dump', '-0', sys.argv[1]], capture_output=True, text=True).stdout
print([l.split('"')[1] for l in out.splitlines() if l.strip().startswith('FontName')][0])
)PY",
                                                {libertine}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(dump, "LinLibertineO\n");
  quilltest::FontDoc copy(libertine);
  host.setOTF(copy.doc.get(), 0);
  ASSERT_EQ(page->currentRecord(), 0);
  checkertest::BeepCounter counter;
  press(page->m_check_button);
  // The text is empty because rowOf looks only at the IDs. Looking up the row avoids tying the
  // test to the number of records in this font.
  const NameRec stop = winRec(4, "");
  EXPECT_EQ(page->currentRecord(), rowOf(copy.font(), stop));
  EXPECT_TRUE(page->m_name_label->text().contains("[3;1;1033;4]")) << page->m_name_label->text().toStdString();
  EXPECT_EQ(page->m_name_edit->toPlainText(), "Linux Libertine O");
  EXPECT_TRUE(page->m_check_label->text().contains(
      "PostScript FontName of this CFF OpenType font is \"LinLibertineO\"."));
  EXPECT_EQ(counter.beeps, 1);
  host.grab(page, "OTFCheckerName_LinLibertine");
}

TEST_F(NamePage, FiveRecordsWalkToTheFailureThenWrapAround) {
  quilltest::FontDoc copy(Fixtures::font("five.ttf"));
  ASSERT_TRUE(copy.font());
  host.setOTF(copy.doc.get(), 0);
  ASSERT_EQ(page->currentRecord(), 0);
  checkertest::BeepCounter counter;
  // The walk passes rows 0, 1 and 2 and stops at 3, whose PostScript name "Foo Bold" holds a
  // blank.
  press(page->m_check_button);
  EXPECT_EQ(page->currentRecord(), 3);
  EXPECT_EQ(counter.beeps, 1);
  ASSERT_TRUE(page->m_skip_button->isEnabled());
  // Skip leaves the failing row as it is and goes on to row 4. That one fits and is the last, so
  // the walk ends there without a beep and arms the wrap.
  press(page->m_skip_button);
  EXPECT_EQ(page->currentRecord(), 4);
  EXPECT_TRUE(page->wrapArmed());
  EXPECT_FALSE(page->m_skip_button->isEnabled());
  EXPECT_EQ(counter.beeps, 1);
  // With the wrap armed, this check begins again at row 0 and meets row 3 once more. That stop
  // clears the wrap and gives the second beep.
  press(page->m_check_button);
  EXPECT_EQ(page->currentRecord(), 3);
  EXPECT_FALSE(page->wrapArmed());
  EXPECT_EQ(counter.beeps, 2);
}

TEST_F(NamePage, ThirtyThousandFittingRecordsWalkToTheEnd) {
  quilltest::FontDoc copy(Fixtures::font("many.ttf"));
  ASSERT_TRUE(copy.font());
  host.setOTF(copy.doc.get(), 0);
  ASSERT_EQ(page->m_name_scroll->maximum(), 29999);
  checkertest::BeepCounter counter;
  // One press has to cross the whole table. As no record fails, the walk ends on the last row with
  // the wrap armed and no beep.
  press(page->m_check_button);
  EXPECT_EQ(page->currentRecord(), 29999);
  EXPECT_TRUE(page->wrapArmed());
  EXPECT_EQ(counter.beeps, 0);
}

TEST_F(NamePage, ApplyStoresTheEditedTextAndWalksOn) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  host.setOTF(copy.doc.get(), 0);
  page->m_name_scroll->setValue(2);
  ASSERT_EQ(page->m_name_edit->toPlainText(), "Book");
  // Differs from the stored "Book", and that difference is what enables Apply.
  page->m_name_edit->setPlainText("Regular");
  ASSERT_TRUE(page->m_apply_button->isEnabled());
  checkertest::BeepCounter counter;
  press(page->m_apply_button);
  EXPECT_TRUE(copy.doc->isChanged());
  // On to the next record that does not fit: the Windows subfamily "Book".
  EXPECT_GT(page->currentRecord(), 2);
  EXPECT_EQ(page->m_name_edit->toPlainText(), "Book");
  EXPECT_EQ(counter.beeps, 1);
  const std::string saved = copy.saveAs("applied.ttf");
  ASSERT_FALSE(saved.empty());
  // getName takes the name ID first, then platform, encoding and language, unlike NameRec, where
  // the name ID comes last.
  const std::string text = checkertest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
print(TTFont(sys.argv[1])['name'].getName(2, 1, 0, 0).toUnicode())
)PY",
                                               {saved});
  EXPECT_EQ(text, "Regular\n");
}

TEST_F(NamePage, CheckStoresAnEditedTextThatFitsAndKeepsOneThatDoesNot) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  host.setOTF(copy.doc.get(), 0);
  page->m_name_scroll->setValue(2);
  checkertest::BeepCounter counter;
  // "Medium" does not fit, so the check beeps and stays on row 2. The edit remains in the editor
  // with Apply enabled, and the document is untouched.
  page->m_name_edit->setPlainText("Medium");
  press(page->m_check_button);
  EXPECT_EQ(page->currentRecord(), 2);
  EXPECT_EQ(counter.beeps, 1);
  EXPECT_TRUE(page->m_apply_button->isEnabled());
  EXPECT_FALSE(copy.doc->isChanged());
  page->m_name_edit->setPlainText("Regular");
  // Now the edited text fits, so the same button stores it and walks on. The second beep comes
  // from the next failing record further down.
  press(page->m_check_button);
  EXPECT_TRUE(copy.doc->isChanged());
  EXPECT_GT(page->currentRecord(), 2);
  EXPECT_EQ(counter.beeps, 2);
  // The number after the hash is the row in the list, so this reads the record that was edited.
  EXPECT_EQ(copy.font()->valueText("name/List#2/nameString"), "Regular");
}

TEST_F(NamePage, FontWithoutNameTableShowsNoRecord) {
  quilltest::FontDoc copy(Fixtures::font("noname.ttf"));
  ASSERT_TRUE(copy.font());
  host.setOTF(copy.doc.get(), 0);
  EXPECT_EQ(page->currentRecord(), -1);
  EXPECT_EQ(page->m_name_label->text(), "'name' table is empty");
  EXPECT_EQ(page->m_check_label->text(), "No name string selected.");
  EXPECT_TRUE(page->m_name_edit->toPlainText().isEmpty());
  EXPECT_FALSE(page->m_skip_button->isEnabled());
  EXPECT_FALSE(page->m_apply_button->isEnabled());
  // Even with nothing to walk over, the check must return. It counts as having reached the end, so
  // the wrap is armed while the current record stays -1.
  press(page->m_check_button);
  EXPECT_TRUE(page->wrapArmed());
  EXPECT_EQ(page->currentRecord(), -1);
}

TEST_F(NamePage, IndexOutOfRangeShowsNoRecord) {
  quilltest::FontDoc copy(Fixtures::font("five.ttf"));
  host.setOTF(copy.doc.get(), 0);
  // The font has five records, so 4 is the last valid index. An index beyond it is not moved to
  // the nearest record but clears the selection and names the permitted range.
  page->setCurrentName(7);
  EXPECT_EQ(page->currentRecord(), -1);
  EXPECT_EQ(page->m_name_label->text(), "'name' table index 7 out of range 0 - 4.");
}

TEST_F(NamePage, ReadOnlyFontNeverEnablesApply) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"), 1);
  host.setOTF(copy.doc.get(), 0);
  page->m_name_scroll->setValue(2);
  EXPECT_TRUE(page->m_name_edit->isReadOnly());
  // Read-only mode of a QTextEdit blocks typing but not setPlainText, so the text really does
  // change here. Apply must stay disabled all the same.
  page->m_name_edit->setPlainText("Regular");
  EXPECT_FALSE(page->m_apply_button->isEnabled());
  // Both storing functions are called directly, since the disabled button can't reach them.
  // "Regular" would fit this record, so only the read-only state keeps it from being stored.
  page->changeCheckNextName();
  page->changeCheckCurrentName();
  EXPECT_EQ(copy.font()->valueText("name/List#2/nameString"), "Book");
  EXPECT_FALSE(copy.doc->isChanged());
}

}  // namespace

}  // namespace checkername_test
