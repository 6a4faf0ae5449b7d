// The checker's Version page: the 'head' and CFF versions and one bound row
// per name ID 5 record on Linux Libertine (tx and fontTools as oracles),
// rows that follow records added in the browser, edits that reach the saved
// font without a rebinding, and the states without version records.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "nodes/mediator.h"
#include "nodes/selection.h"
#include "tests/nodes/apptesting.h"
#include "tests/viewers/checkerfonts.h"

namespace checkerversion_test {

namespace {

// GoogleTest takes ownership of the environment and runs its SetUp before the first test; the
// variable exists only so that the registration happens during static initialization.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// GoogleTest builds one fixture object per test, so no font or row carries over from another test.
// The page pointer is read out of host.form, which is why host has to be declared before it. row()
// looks the row up on each call, so it also finds rows that were added since setOTF.
struct VersionPage : ::testing::Test {
  checkertest::CheckerHost host;
  OTFCheckerVersion* page = host.form.m_checkversion;
  const OTFCheckerVersion::VersionRow& row(size_t k) { return page->versionRows().at(k); }
};

std::string libertine() { return quilltest::requireFont("LinLibertine_R.otf"); }

// "<fontRevision> <first name ID 5 text>" of a font as fontTools reads it,
// the revision with three decimals.
std::string fontToolsVersions(const std::string& path) {
  // The output has one line for the revision, then a line per name ID 5 record with platform,
  // encoding, language and text, such as "3 1 1033 Version 5.3.1". Callers take the part before
  // the first newline as the revision, or search for a whole record line with its newline.
  return checkertest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print('%.3f' % f['head'].fontRevision)
for r in f['name'].names:
    if r.nameID == 5: print(r.platformID, r.platEncID, r.langID, r.toUnicode())
)PY",
                             {path});
}

TEST_F(VersionPage, LibertineShowsHeadCffAndBothNameVersions) {
  int code = -1;
  // The script takes the text between the first pair of quotes on the first dump line that starts
  // with "version". Without such a line the index [0] raises an exception and Python exits with a
  // nonzero code, so the code is asserted before the output is used.
  const std::string tx = quilltest::runPython(R"PY(
import subprocess, sys
out = subprocess.run(['/usr/libexec/afdko/tx', '-dump', '-0', sys.argv[1]], capture_output=True, text=True).stdout
print([l.split('"')[1] for l in out.splitlines() if l.strip().startswith('version')][0])
)PY",
                                              {libertine()}, &code);
  ASSERT_EQ(code, 0);
  quilltest::FontDoc copy(libertine());
  host.setOTF(copy.doc.get(), 0);
  // Python's print ends the oracle with a newline, so the page's text gets one too.
  EXPECT_EQ(page->m_cffversion_edit->text().toStdString() + "\n", tx);
  EXPECT_EQ(page->m_cffversion_edit->text(), "5.3.0");
  // Not CID-keyed: the two CID entries do not exist.
  EXPECT_EQ(page->m_cffcidfontversion_edit->text(), "none");
  EXPECT_FALSE(page->m_cffcidfontversion_edit->isEnabled());
  EXPECT_EQ(page->m_cffcidfontrevision_edit->text(), "none");
  const std::string oracle = fontToolsVersions(libertine());
  // The comparison is made on text, so the page has to show the revision with three decimals as
  // well, not just an equal number.
  EXPECT_EQ(oracle.substr(0, oracle.find('\n')), page->m_headfontrevision_edit->text().toStdString());
  EXPECT_TRUE(page->m_headfontrevision_edit->isEnabled());

  ASSERT_EQ(page->rowsInUse(), 2);
  // The brackets hold platform, encoding, language and name ID in that order: [1;0;0;5] is the
  // Macintosh record and [3;1;1033;5] the Windows one.
  EXPECT_TRUE(row(0).label->text().startsWith("#5 [1;0;0;5] Macintosh")) << row(0).label->text().toStdString();
  EXPECT_TRUE(row(1).label->text().contains("[3;1;1033;5]")) << row(1).label->text().toStdString();
  for (size_t k = 0; k < 2; ++k) {
    // The trailing space belongs to the stored string; the row must show it untrimmed.
    EXPECT_EQ(row(k).edit->text(), "Version 5.3.0 ");
    EXPECT_TRUE(row(k).edit->isEnabled());
    EXPECT_FALSE(row(k).edit->isHidden());
  }
  host.grab(page, "OTFCheckerVersion_LinLibertine");
}

TEST_F(VersionPage, RecordAddedInTheBrowserGetsABoundRow) {
  quilltest::FontDoc copy(libertine());
  host.setOTF(copy.doc.get(), 0);
  ASSERT_EQ(page->rowsInUse(), 2);
  // The row's index into the 'name' list is copied before the list grows, because the page updates
  // its rows during that call.
  const int source = page->versionRows()[1].record;
  // The browser's grow on the Windows record: a copy of it after it.
  QVYRffXNode names(copy.font());
  names.descend("name/List");
  const QByteArray listPath = QByteArray::fromStdString(names.path());
  // The selection runs from source to source, so exactly one record is duplicated. No setOTF
  // follows: the third row must come from the page's own reaction to the change in the font.
  names.growSelection(QVYRffSelection(listPath.constData(), unsigned(source), unsigned(source)), 1, true);
  ASSERT_EQ(page->rowsInUse(), 3);
  EXPECT_EQ(row(2).record, source + 1);
  EXPECT_FALSE(row(2).edit->isHidden());
  EXPECT_TRUE(row(2).edit->isEnabled());
  EXPECT_EQ(row(2).edit->text(), "Version 5.3.0 ");
  // Bound: a change of the record shows in its row.
  names.setValueText(source + 1, "nameString", "Version 5.4", true);
  EXPECT_EQ(row(2).edit->text(), "Version 5.4");
}

TEST_F(VersionPage, EditInARowReachesTheSavedFontWithoutRebinding) {
  quilltest::FontDoc copy(libertine());
  host.setOTF(copy.doc.get(), 0);
  // A widget receives keyboard focus only in a window that is shown, and the typed keys below
  // depend on it.
  host.window.show();
  ASSERT_EQ(page->rowsInUse(), 2);
  // A QPointer turns null when its object is destroyed, so these six reveal later whether the page
  // threw its mediators away and built new ones.
  QList<QPointer<QVYRffValueMediator>> mediators;
  for (QVYRffValueMediator* m : page->findChildren<QVYRffValueMediator*>()) mediators << m;
  // Six matches the four fixed edits (head revision, CFF version and the two CID entries) plus one
  // for each of the two name rows.
  ASSERT_EQ(mediators.size(), 6);
  QLineEdit* edit = row(1).edit;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "Version 5.3.1");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(copy.doc->isChanged());
  for (const QPointer<QVYRffValueMediator>& m : mediators) EXPECT_FALSE(m.isNull()) << "rebound";
  // The null checks would miss mediators added beside the old ones; the count catches those.
  EXPECT_EQ(page->findChildren<QVYRffValueMediator*>().size(), 6);
  const std::string saved = copy.saveAs("edited.otf");
  ASSERT_FALSE(saved.empty());
  const std::string oracle = fontToolsVersions(saved);
  // Only the Windows record was edited, so the Macintosh one must still end in its space. The
  // newline in each pattern pins the end of the text.
  EXPECT_NE(oracle.find("1 0 0 Version 5.3.0 \n"), std::string::npos) << oracle;
  EXPECT_NE(oracle.find("3 1 1033 Version 5.3.1\n"), std::string::npos) << oracle;
}

TEST_F(VersionPage, RowsStayWhenAFontWithFewerRecordsComes) {
  quilltest::FontDoc copy(libertine());
  host.setOTF(copy.doc.get(), 0);
  ASSERT_EQ(page->rowsInUse(), 2);
  quilltest::FontDoc cjk(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  ASSERT_TRUE(cjk.font(1));
  host.setOTF(cjk.doc.get(), 1);
  EXPECT_EQ(page->rowsInUse(), 1);
  // Two different numbers are kept: rowsInUse() falls to 1 while the list still holds both rows.
  // The surplus row is hidden, disabled and given record -1 instead of being removed.
  ASSERT_EQ(page->versionRows().size(), 2u);
  EXPECT_TRUE(row(0).label->text().contains("[3;1;1033;5]"));
  EXPECT_TRUE(row(0).edit->text().startsWith("Version 2.004"));
  EXPECT_TRUE(row(1).label->isHidden());
  EXPECT_TRUE(row(1).edit->isHidden());
  EXPECT_FALSE(row(1).edit->isEnabled());
  EXPECT_EQ(row(1).record, -1);
  host.grab(page, "OTFCheckerVersion_NotoSansCJK");
}

// The checker hands a collection's font index to its pages: an index the
// collection does not have leaves them empty, and the next index that it has
// brings them back to that font.
TEST_F(VersionPage, FontIndexOfACollectionRetargetsThePages) {
  quilltest::FontDoc cjk(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  host.setOTF(cjk.doc.get(), 0);
  ASSERT_EQ(page->rowsInUse(), 1);
  // The index is set page by page, not through the host, so a page that has not been told yet
  // keeps its earlier font. Row 0 stays available without a record and carries the message.
  page->setFontIndex(20);
  host.form.m_checkname->setFontIndex(20);
  EXPECT_EQ(page->rowsInUse(), 0);
  EXPECT_EQ(row(0).label->text(), "'name' table is missing");
  EXPECT_FALSE(page->m_headfontrevision_edit->isEnabled());
  EXPECT_EQ(page->m_headfontrevision_edit->text(), "none");
  host.form.m_checkhead->setFontIndex(20);
  EXPECT_EQ(host.form.m_checkhead->m_usWeightClassEdit->text(), "none");
  EXPECT_FALSE(host.form.m_checkhead->m_usWeightClassEdit->isEnabled());
  EXPECT_FALSE(host.form.m_checkhead->m_wsCheckButton->isEnabled());
  EXPECT_EQ(host.form.m_checkname->m_name_label->text(), "'name' table is empty");
  // A valid index alone must restore the page, with no new setOTF.
  page->setFontIndex(3);
  host.form.m_checkname->setFontIndex(3);
  EXPECT_EQ(page->rowsInUse(), 1);
  EXPECT_TRUE(row(0).edit->isEnabled());
  EXPECT_TRUE(row(0).edit->text().startsWith("Version 2.004"));
  EXPECT_EQ(host.form.m_checkname->currentRecord(), 0);
  host.form.m_checkhead->setFontIndex(3);
  EXPECT_EQ(host.form.m_checkhead->m_usWeightClassEdit->text(), "400");
  EXPECT_TRUE(host.form.m_checkhead->m_wsCheckButton->isEnabled());
}

TEST_F(VersionPage, FontsWithoutVersionRecordsOrNameTable) {
  quilltest::TempDir dir;
  // The first font has a single Windows record with name ID 1, so its 'name' table exists but
  // holds no version string. The second has no 'name' table. The page must tell these two states
  // apart in its label.
  checkertest::buildFixtureFonts(dir.path(), {{"noversion.ttf", {}, {{3, 1, 1033, 1, "Foo"}}},
                                              {"noname.ttf", {}, {}, false}});
  quilltest::FontDoc noVersion(dir.file("noversion.ttf"));
  ASSERT_TRUE(noVersion.font());
  host.setOTF(noVersion.doc.get(), 0);
  // No row is in use, yet row 0 remains visible to carry the message, with its edit disabled so
  // that nothing can be typed without a record behind it.
  EXPECT_EQ(page->rowsInUse(), 0);
  EXPECT_EQ(row(0).label->text(), "no version strings in 'name' table");
  EXPECT_EQ(row(0).edit->text(), "none");
  EXPECT_FALSE(row(0).edit->isEnabled());
  EXPECT_FALSE(row(0).edit->isHidden());
  // TrueType outlines: no CFF entries.
  EXPECT_EQ(page->m_cffversion_edit->text(), "none");
  EXPECT_FALSE(page->m_cffversion_edit->isEnabled());

  quilltest::FontDoc noName(dir.file("noname.ttf"));
  ASSERT_TRUE(noName.font());
  host.setOTF(noName.doc.get(), 0);
  EXPECT_EQ(row(0).label->text(), "'name' table is missing");
  EXPECT_EQ(row(0).edit->text(), "none");
  EXPECT_FALSE(row(0).edit->isEnabled());
}

}  // namespace

}  // namespace checkerversion_test
