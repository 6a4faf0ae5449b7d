// The 'cmap' code panel: its rows against fontTools' 'cmap' of DejaVu Sans,
// a format-0 subtable beyond its glyph range, the format-14 row of the CJK
// collection, edits typed into the combos saved and compared with fontTools'
// reading of the saved font, read-only fonts, and the two-level file watch.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/codewidget.h"

namespace codewidget_test {

namespace {

// As a namespace-scope initializer this registers the environment before main starts the tests;
// GoogleTest deletes the object afterwards.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// The default access of 3 is for tests that edit and save; tests that pass 1 get a font whose rows
// take no edits. The base class takes the name before the access, the reverse of the order here.
struct Doc : quilltest::FontCopy {
  explicit Doc(const std::string& font, int access = 3, const std::string& name = std::string())
      : FontCopy(font, name, access) {}
};

using quilltest::pythonLines;

// Every subtable's mappings as fontTools reads them: one line per subtable,
// "code:glyph" items in code order.
const char* kMappings =
    "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
    "for t in f['cmap'].tables:\n"
    "    if t.format == 14:\n"
    "        print(' '.join('%x/%x:%s' % (c, v, g) for v in sorted(t.uvsDict) for c, g in t.uvsDict[v]))\n"
    "    else:\n"
    "        print(' '.join('%x:%s' % (c, g) for c, g in sorted(t.cmap.items())))\n";

// The codes of one glyph in one fontTools line, in code order.
std::vector<unsigned> codesOf(const std::string& line, const std::string& glyph) {
  // For the line "41:A 42:B" and glyph "A" the result is {0x41}. The whole name after the colon is
  // compared, so "A" does not also match "Aacute". The order of the line is kept, and a glyph
  // without codes gives an empty list.
  std::vector<unsigned> codes;
  std::istringstream in(line);
  for (std::string item; in >> item;) {
    const size_t colon = item.find(':');
    if (item.substr(colon + 1) == glyph) codes.push_back(unsigned(std::stoul(item.substr(0, colon), nullptr, 16)));
  }
  return codes;
}

// Children are returned in the order they were added, which the tests use as the subtable index.
// The pointers hold only until the panel rebuilds its rows, so fetch them again after a change to
// a code list.
std::vector<QVYRffSubCodeWidget*> rowsOf(QVYRffCodeWidget& panel) {
  const QList<QVYRffSubCodeWidget*> rows = panel.findChildren<QVYRffSubCodeWidget*>();
  return std::vector<QVYRffSubCodeWidget*>(rows.begin(), rows.end());
}

std::vector<QString> items(QComboBox* combo) {
  std::vector<QString> v;
  for (int i = 0; i < combo->count(); ++i) v.push_back(combo->itemText(i));
  return v;
}

// Types a code into a combo's line edit and leaves it.
void typeAndLeave(QComboBox* combo, const QString& text) {
  // setText() does not emit editingFinished, so the signal is emitted by hand. This way the edit
  // needs neither a shown panel nor keyboard focus.
  combo->lineEdit()->setText(text);
  emit combo->lineEdit()->editingFinished();
}

// The differences of two fontTools mapping dumps, as "+line", "-line" items.
std::vector<std::string> diff(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Lines are compared by position, and a line that one side lacks counts as empty. For "41:A
  // 42:B" against "41:A 42:A" the result is "0-42:B", "0+42:A": the line number comes first, and
  // removals precede additions within a line. Only presence is tested, so a repeated item does not
  // show.
  std::vector<std::string> out;
  for (size_t t = 0; t < std::max(before.size(), after.size()); ++t) {
    std::istringstream a(t < before.size() ? before[t] : ""), b(t < after.size() ? after[t] : "");
    std::vector<std::string> x, y;
    for (std::string s; a >> s;) x.push_back(s);
    for (std::string s; b >> s;) y.push_back(s);
    for (const std::string& s : x)
      if (std::find(y.begin(), y.end(), s) == y.end()) out.push_back(std::to_string(t) + "-" + s);
    for (const std::string& s : y)
      if (std::find(x.begin(), x.end(), s) == x.end()) out.push_back(std::to_string(t) + "+" + s);
  }
  return out;
}

class CodeWidget : public ::testing::Test {
 protected:
  // The dictionary is a global pointer to a member of this fixture, so it has to be set before a
  // test body opens a font.
  void SetUp() override { QVYRff::nodeDictionary = &dict; }
  // The pointer is cleared before dict is destroyed with the fixture. The documents and panels are
  // locals of the test body and are gone by then, so they have the dictionary for their whole
  // life.
  void TearDown() override { QVYRff::nodeDictionary = nullptr; }
  QVYRffOTFNodeDict dict;
};

TEST_F(CodeWidget, RowsListTheCodesOfTheGlyphAsFontToolsReadsThem) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"), 1);
  const std::vector<std::string> tables = pythonLines(kMappings, {f.path});
  QVYRffCodeWidget panel;
  panel.setFontInfo(f.doc.get(), 0);
  // Glyph 36 is the "A" of DejaVu Sans, the name looked up in fontTools' output below.
  panel.setGid(36);
  ASSERT_NE(panel.caption(), nullptr);
  EXPECT_EQ(panel.caption()->text(), QStringLiteral("'cmap' subtable codes:"));
  const std::vector<QVYRffSubCodeWidget*> rows = rowsOf(panel);
  ASSERT_EQ(rows.size(), tables.size());
  ASSERT_EQ(rows.size(), 5u);
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const QString text = rows[r]->labelWidget()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(%1) ").arg(r))) << text.toStdString();
    // The prefix "(0) " alone has four characters, so a longer text means that a description
    // follows the number.
    EXPECT_GT(text.size(), 4);
    EXPECT_FALSE(text.endsWith(QStringLiteral("unknown")));
    const std::vector<unsigned> codes = codesOf(tables[r], "A");
    const std::vector<QString> shown = items(rows[r]->codeComboBox());
    ASSERT_EQ(shown.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      bool ok = false;
      // Base 16 lets toUInt accept the "0x" prefix, so the codes are compared as numbers and the
      // prefix is checked separately.
      EXPECT_EQ(shown[i].toUInt(&ok, 16), codes[i]);
      EXPECT_TRUE(ok) << shown[i].toStdString();
      EXPECT_TRUE(shown[i].startsWith(QStringLiteral("0x")));
    }
    // Read-only: the rows list but take no edits.
    EXPECT_FALSE(rows[r]->codeComboBox()->isEditable());
    EXPECT_FALSE(rows[r]->deleteButton()->isEnabled());
    // The button is disabled, so the methods are called directly: they must refuse to edit a
    // read-only font by themselves.
    rows[r]->addCode();
    rows[r]->removeCode();
    EXPECT_EQ(items(rows[r]->codeComboBox()), shown);
  }
  formtest::useFormFont();
  panel.resize(520, 200);
  panel.show();
  formtest::writeGrab(&panel, "codewidget-dejavusans-A");
}

TEST_F(CodeWidget, AFormatZeroRowBeyondItsGlyphRangeIsDisabled) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string fixture = f.dir.file("format0.ttf");
  // The script maps each code from 32 to 126 to the glyph with the same index, then reopens the
  // saved font and prints where the format-0 subtable ended up, so the test does not depend on the
  // position it was inserted at.
  const std::vector<std::string> made = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont, newTable\n"
      "from fontTools.ttLib.tables._c_m_a_p import cmap_format_0\n"
      "f = TTFont(sys.argv[1])\nt = cmap_format_0(0)\nt.platformID, t.platEncID, t.language = 1, 1, 0\n"
      "order = f.getGlyphOrder()\nt.cmap = {c: order[c] for c in range(32, 127)}\n"
      "f['cmap'].tables.insert(0, t)\nf.save(sys.argv[2])\n"
      "print([i for i, s in enumerate(TTFont(sys.argv[2])['cmap'].tables) if s.format == 0][0])\n",
      {f.path, fixture});
  Doc g(fixture, 1, "fixture.ttf");
  QVYRffCodeWidget panel;
  panel.setFontInfo(g.doc.get(), 0);
  panel.setGid(65);
  ASSERT_EQ(made.size(), 1u);
  QVYRffSubCodeWidget* zero = rowsOf(panel).at(size_t(std::stoi(made[0])));
  // Code and glyph index are equal in this subtable, so glyph 65 has the single code 0x41.
  EXPECT_EQ(items(zero->codeComboBox()), std::vector<QString>{QStringLiteral("0x41")});
  EXPECT_TRUE(zero->codeComboBox()->isEnabled());
  // Format 0 stores a glyph index in one byte, so 300 is above its limit of 255. The row must be
  // emptied and disabled, not left with the codes of glyph 65. The same row pointer is used on
  // purpose: a new glyph refills the rows without replacing them.
  panel.setGid(300);
  EXPECT_EQ(zero->codeComboBox()->count(), 0);
  EXPECT_FALSE(zero->codeComboBox()->isEnabled());
}

TEST_F(CodeWidget, TheVariationSequenceRowMovesBothCombosTogether) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1);
  QVYRffCodeWidget panel;
  panel.setFontInfo(f.doc.get(), 0);
  // A glyph with more than one variation sequence: the ideograph U+845B's
  // glyph under its first selector.
  QVYRffSubCodeWidget* uvs = nullptr;
  for (QVYRffSubCodeWidget* row : rowsOf(panel))
    if (row->hasVarSelectors()) uvs = row;
  ASSERT_NE(uvs, nullptr);
  EXPECT_FALSE(uvs->varselComboBox()->isHidden());
  // The glyph of the first two-sequence entry in the list.
  const std::vector<std::string> lines = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom collections import defaultdict\n"
      "f = TTFont(sys.argv[1], fontNumber=0, lazy=True)\nt = [t for t in f['cmap'].tables if t.format == 14][0]\n"
      "best = f.getBestCmap()\nby = defaultdict(list)\n"
      "for v in sorted(t.uvsDict):\n"
      "    for c, g in t.uvsDict[v]:\n"
      "        if g: by[g].append((c, v))\n"
      "g = sorted((n, k) for k, n in ((k, len(v)) for k, v in by.items()) if n > 1)[0][1]\n"
      "print(f.getGlyphID(g))\nprint(len(by[g]))\n",
      {f.path});
  ASSERT_EQ(lines.size(), 2u);
  panel.setGid(uint32_t(std::stoul(lines[0])));
  // Each sequence is one entry in both combos, so a shared index identifies the pair of code and
  // selector. The steps below move one combo at a time and expect the other to follow, in both
  // directions.
  ASSERT_EQ(uvs->codeComboBox()->count(), std::stoi(lines[1]));
  ASSERT_GE(uvs->varselComboBox()->count(), 2);
  EXPECT_EQ(uvs->codeComboBox()->currentIndex(), 0);
  uvs->varselComboBox()->setCurrentIndex(1);
  EXPECT_EQ(uvs->codeComboBox()->currentIndex(), 1);
  uvs->codeComboBox()->setCurrentIndex(0);
  EXPECT_EQ(uvs->varselComboBox()->currentIndex(), 0);
  formtest::useFormFont();
  panel.resize(560, 320);
  panel.show();
  formtest::writeGrab(&panel, "codewidget-notosanscjk");
}

TEST_F(CodeWidget, TypedCodesAddReassignAndRemoveMappings) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  // The 3/1 subtable's row, then its mappings in each font given.
  const char* unicode =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "for i, p in enumerate(sys.argv[1:]):\n"
      "    t = TTFont(p)['cmap']\n"
      "    if i == 0: print([i for i, s in enumerate(t.tables) if (s.platformID, s.platEncID) == (3, 1)][0])\n"
      "    print(' '.join('%x:%s' % (c, g) for c, g in sorted(t.getcmap(3, 1).cmap.items())))\n";
  const std::vector<std::string> first = pythonLines(unicode, {f.path});
  ASSERT_EQ(first.size(), 2u);
  const size_t row = size_t(std::stoi(first[0]));
  QVYRffCodeWidget panel;
  panel.setFontInfo(f.doc.get(), 0);
  // The panel is connected to the document here, so the edits below reach it as change reports;
  // without the connection its combos would not follow them.
  QObject::connect(f.doc.get(), qOverload<const char*>(&QVYRffFile::formatChanged), &panel,
                   &QVYRffCodeWidget::watchFormat);
  panel.setGid(36);
  // Reports of the code list (the first edit after a save also reports the
  // subtable's length, which the node tree brings up to date).
  std::vector<std::string> reports;
  QObject::connect(f.doc.get(), qOverload<const char*>(&QVYRffFile::formatChanged), [&](const char* p) {
    if (std::string(p).find("GlyphMapping") != std::string::npos) reports.push_back(p);
  });
  // An added or removed code replaces the row widgets, so the row is looked up again for each use.
  auto rowWidget = [&] { return rowsOf(panel).at(row); };
  const std::string listPath = "/OTF/cmap/List#" + std::to_string(row) + "/GlyphMapping";

  // A new code: one added mapping, reported once, listed after the rebuild.
  testing::internal::CaptureStdout();
  typeAndLeave(rowWidget()->codeComboBox(), QStringLiteral("0xe000"));
  testing::internal::GetCapturedStdout();
  // Adding a mapping changes the list itself, so the report is the list's path without an entry
  // number.
  EXPECT_EQ(reports, std::vector<std::string>{listPath});
  // No event loop runs in the test, so the deferred deletions are carried out by hand; otherwise
  // rowsOf() could still find the replaced rows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(rowWidget()->codeComboBox()->count(), 2);
  const std::string added = f.saveAs("added.ttf");

  // Leaving the combo on a code the glyph has already changes nothing.
  reports.clear();
  typeAndLeave(rowWidget()->codeComboBox(), QStringLiteral("0x0041"));
  EXPECT_TRUE(reports.empty());

  // The code of another glyph ("B") moves to "A" and is chosen in the combo.
  testing::internal::CaptureStdout();
  typeAndLeave(rowWidget()->codeComboBox(), QStringLiteral("0x0042"));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(reports.size(), 1u);
  // A reassignment keeps the number of entries, so the report names one field, the list path
  // followed by "#", the entry's number and "/GID". Searching backwards from position 0 makes this
  // a test of the beginning.
  EXPECT_EQ(reports[0].rfind(listPath + "#", 0), 0u) << reports[0];
  EXPECT_EQ(reports[0].substr(reports[0].size() - 4), "/GID");
  EXPECT_EQ(rowWidget()->codeComboBox()->currentText(), QStringLiteral("0x0042"));
  const std::string moved = f.saveAs("moved.ttf");

  // "del" on a code of another glyph does nothing; on the chosen code it
  // removes that one mapping.
  reports.clear();
  // The pointer can be kept across the first removeCode() because a refused removal changes
  // nothing and so causes no rebuild.
  QVYRffSubCodeWidget* r = rowWidget();
  // Only the text is set, without editingFinished; leaving the combo on 0x0043 would move that
  // code to "A" as 0x0042 was moved above.
  r->codeComboBox()->lineEdit()->setText(QStringLiteral("0x0043"));
  r->removeCode();
  EXPECT_TRUE(reports.empty());
  r->codeComboBox()->lineEdit()->setText(QStringLiteral("0xe000"));
  testing::internal::CaptureStdout();
  // The removal happens on the press, which changes the list while the button is still handling
  // its event. The release then goes to the same button, so the old row has to survive until after
  // it. The single report shows that the pair removes just once.
  QTest::mousePress(r->deleteButton(), Qt::LeftButton);
  testing::internal::GetCapturedStdout();
  QTest::mouseRelease(r->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(reports, std::vector<std::string>{listPath});
  const std::string removed = f.saveAs("removed.ttf");

  const std::vector<std::string> after = pythonLines(unicode, {f.path, added, moved, removed});
  // One line gives the subtable index and four give the mappings, so indexes 1 to 4 are the
  // original, added, moved and removed states. Each is compared with the one before it, which
  // isolates the effect of a single edit.
  ASSERT_EQ(after.size(), 5u);
  auto change = [&](size_t from, size_t to) { return diff({after[from]}, {after[to]}); };
  EXPECT_EQ(change(1, 2), std::vector<std::string>{"0+e000:A"});
  EXPECT_EQ(change(2, 3), (std::vector<std::string>{"0-42:B", "0+42:A"}));
  EXPECT_EQ(change(3, 4), std::vector<std::string>{"0-e000:A"});
  // The edits went only into the saved copies; the opened file still reads as it did at the start.
  EXPECT_EQ(after[1], first[1]);
}

TEST_F(CodeWidget, TheWatchRebuildsRefreshesOrIgnores) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"), 1);
  QVYRffCodeWidget panel;
  panel.setFontInfo(f.doc.get(), 0);
  panel.setGid(36);
  std::vector<QVYRffSubCodeWidget*> rows = rowsOf(panel);
  ASSERT_GE(rows.size(), 2u);
  // Emptying a filled combo and filling it again emits currentIndexChanged, so these counts tell a
  // refreshed row from an untouched one even when its codes end up the same.
  QSignalSpy row1Codes(rows[1]->codeComboBox(), &QComboBox::currentIndexChanged);
  QSignalSpy row0Codes(rows[0]->codeComboBox(), &QComboBox::currentIndexChanged);
  QSignalSpy destroyed(rows[1], &QObject::destroyed);

  // The font is read-only and nothing in it changes: the paths are handed to the panel directly,
  // to test how it reacts to each kind. This one belongs to another table and must be ignored.
  panel.watchFormat("/OTF/hmtx/List#5/advanceWidth");
  panel.watchFormat("/OTF/cmap/List#1/format");
  EXPECT_EQ(row1Codes.count(), 0);
  // A false text is planted so that the next report has to write the label anew to pass. A change
  // of a subtable's own field refreshes that label but leaves the codes alone.
  rows[1]->labelWidget()->setText(QStringLiteral("stale"));
  panel.watchFormat("/OTF/cmap/List#1/format");
  EXPECT_TRUE(rows[1]->labelWidget()->text().startsWith(QStringLiteral("(1) ")));
  EXPECT_EQ(row1Codes.count(), 0);

  // A field of one entry refills the codes of its own subtable only; row 0 must stay quiet and no
  // row may be replaced.
  panel.watchFormat("/OTF/cmap/List#1/GlyphMapping#3/GID");
  EXPECT_GT(row1Codes.count(), 0);  // emptied and filled again
  EXPECT_EQ(row0Codes.count(), 0);
  EXPECT_EQ(rowsOf(panel).size(), rows.size());

  // Without an entry number the path means that the list itself changed, which replaces the rows.
  // From here on the pointers in rows are stale, and only the newly fetched ones may be used.
  panel.watchFormat("/OTF/cmap/List#1/GlyphMapping");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(destroyed.count(), 1);
  std::vector<QVYRffSubCodeWidget*> rebuilt = rowsOf(panel);
  ASSERT_EQ(rebuilt.size(), rows.size());
  EXPECT_EQ(rebuilt[1]->codeComboBox()->count(), 1);  // the stored glyph is handed on
}

}  // namespace

}  // namespace codewidget_test
