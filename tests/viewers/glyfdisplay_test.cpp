// The glyph viewer: defaults, the code entry in both modes against
// fontTools' 'cmap', the pending mapping edits saved and compared with
// fontTools' reading, the bound editors, the file watch, the combo refill,
// the options taken from a font viewer and the printed code.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "nodes/settings.h"
#include "viewers/codewidget.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyfdisplay.h"

namespace glyfdisplay_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

struct Doc : quilltest::FontCopy {
  explicit Doc(const std::string& font, int access = 3, const std::string& name = std::string())
      : FontCopy(font, name, access) {}
};

using quilltest::pythonLines;

// Every subtable's mappings as fontTools reads them, one line per subtable
// of "code:gid" items.
const char* kMappings =
    "import sys\nfrom fontTools.ttLib import TTFont\n"
    "for p in sys.argv[1:]:\n"
    "  f = TTFont(p)\n"
    "  for t in f['cmap'].tables:\n"
    "    if t.format == 14:\n"
    "        print(' '.join('%x/%x:%s' % (c, v, f.getGlyphID(g) if g else 'd') for v in sorted(t.uvsDict) "
    "for c, g in t.uvsDict[v]))\n"
    "    else:\n"
    "        print(' '.join('%x:%d' % (c, f.getGlyphID(g)) for c, g in sorted(t.cmap.items())))\n"
    "  print('==')\n";

// The dumps of several files read in one run, one per file.
std::vector<std::vector<std::string>> dumps(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::string>> out(1);
  for (const std::string& line : pythonLines(kMappings, paths)) {
    if (line == "==")
      out.emplace_back();
    else
      out.back().push_back(line);
  }
  out.pop_back();
  return out;
}

std::vector<std::string> diff(const std::vector<std::string>& before, const std::vector<std::string>& after) {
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

// The gid fontTools maps code to in subtable t of a dump, -1 when none.
int gidIn(const std::vector<std::string>& dump, size_t t, const std::string& code) {
  std::istringstream in(dump.at(t));
  for (std::string item; in >> item;)
    if (item.substr(0, item.find(':')) == code) return std::stoi(item.substr(item.find(':') + 1));
  return -1;
}

void type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->editingFinished();
}

using Messages = quilltest::MessageLog;

class GlyphViewer : public ::testing::Test {
 protected:
  void SetUp() override { QVYRff::nodeDictionary = &dict; }
  void TearDown() override { QVYRff::nodeDictionary = nullptr; }
  // The combo entry of subtable (platform, encoding) as fontTools orders them.
  static int entryOf(const std::string& path, int platform, int encoding) {
    const std::vector<std::string> l = pythonLines(
        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
        "print([i for i, s in enumerate(f['cmap'].tables) if (s.platformID, s.platEncID) == (" +
            std::to_string(platform) + ", " + std::to_string(encoding) + ")][0])\n",
        {path});
    return l.empty() ? -1 : std::stoi(l[0]) + 1;
  }
  QVYRffOTFNodeDict dict;
};

TEST_F(GlyphViewer, DefaultsLabelsAndTheCodeEntryOfBothModes) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::vector<std::string> dump = dumps({f.path}).at(0);
  const std::vector<std::string> facts = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(len(f.getGlyphOrder()))\nprint(f.getGlyphOrder()[36])\n",
      {f.path});
  ASSERT_EQ(facts.size(), 2u);
  const int glyphs = std::stoi(facts[0]);

  formtest::useFormFont();
  OTFGlyfDisplay viewer;
  // No stored settings: the form's initial states.
  EXPECT_TRUE(viewer.m_image_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_fontbox_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_hhea_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_grayscale_checkbox->isChecked());
  EXPECT_FALSE(viewer.m_outline_checkbox->isChecked());
  EXPECT_EQ(viewer.m_ppem_spinbox->value(), 160);
  EXPECT_EQ(viewer.m_zoom_spinbox->value(), 100);
  EXPECT_TRUE(viewer.m_button_map->isHidden());
  EXPECT_TRUE(viewer.m_gidSpinBox->isHidden());

  viewer.setOTF(f.doc.get(), 0);
  EXPECT_FALSE(viewer.encodingMode());
  EXPECT_EQ(viewer.m_xmin_label->text(), QStringLiteral("xMin:"));
  EXPECT_EQ(viewer.m_psname_label->text(), QStringLiteral("'post' name:"));

  // Glyph-index mode: a GID, and one past the last glyph puts it back.
  type(viewer.m_code_edit, QStringLiteral("36"));
  EXPECT_EQ(viewer.currentGid(), 36u);
  EXPECT_EQ(viewer.m_codeScroll->value(), 36);
  EXPECT_EQ(viewer.m_psname_edit->text().toStdString(), facts[1]);
  type(viewer.m_code_edit, QString::number(glyphs));
  EXPECT_EQ(viewer.currentGid(), 36u);
  EXPECT_EQ(viewer.m_code_edit->text(), QStringLiteral("36"));
  EXPECT_EQ(viewer.pendingTask(), 0);

  viewer.resize(900, 700);
  formtest::showAndSettle(&viewer);
  formtest::writeGrab(&viewer, "glyphviewer-dejavusans-36");

  // The 3/1 subtable: codes read as decimal first, then hexadecimal.
  const int unicode = entryOf(f.path, 3, 1);
  const int mac = entryOf(f.path, 1, 0);
  const int full = entryOf(f.path, 3, 10);
  viewer.m_code_combo->setCurrentIndex(unicode);
  ASSERT_TRUE(viewer.encodingMode());
  EXPECT_TRUE(viewer.m_varsel_edit->isHidden());
  const struct {
    int entry;
    const char* typed;
    const char* code;  // as fontTools writes it
  } cases[] = {
      {unicode, "65", "41"}, {unicode, "41", "29"}, {unicode, "0x41", "41"},
      {unicode, "4A", "4a"}, {unicode, "0xFDD0", "fdd0"},  // not in the font: glyph 0
      {mac, "65", "41"},     {mac, "0xC9", "c9"},           {full, "0x10300", "10300"},
      {full, "0x1F600", "1f600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    viewer.m_code_combo->setCurrentIndex(c.entry);
    type(viewer.m_code_edit, QString::fromLatin1(c.typed));
    const int expected = gidIn(dump, size_t(c.entry - 1), c.code);
    EXPECT_EQ(int(viewer.currentGid()), expected < 0 ? 0 : expected);
    EXPECT_EQ(viewer.m_gidSpinBox->value(), expected < 0 ? 0 : expected);
  }
  // Choosing a glyph shows its first code; a glyph without one clears the edit.
  viewer.m_code_combo->setCurrentIndex(unicode);
  viewer.setCharInfo(36);
  EXPECT_EQ(viewer.m_code_edit->text(), QStringLiteral("0x0041"));
  viewer.setCharInfo(3);
  EXPECT_EQ(int(viewer.currentGid()), 3);
  formtest::writeGrab(&viewer, "glyphviewer-dejavusans-unicode");
}

TEST_F(GlyphViewer, TheComboRefillEndsInTheModeOfItsCurrentEntry) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const int unicode = entryOf(f.path, 3, 1);
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  std::vector<int> calls;
  QObject::connect(viewer.m_code_combo, &QComboBox::currentIndexChanged, [&](int i) { calls.push_back(i); });
  viewer.m_code_combo->setCurrentIndex(unicode);
  type(viewer.m_code_edit, QStringLiteral("0x41"));
  calls.clear();
  // A subtable's identity changed: the combo is refilled and keeps the entry
  // by its text, ending in encoding mode with the code still found.
  viewer.watchFormat("/OTF/cmap/List#1/platformID");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), -1);
  EXPECT_EQ(calls.back(), unicode);
  EXPECT_TRUE(viewer.encodingMode());
  EXPECT_EQ(viewer.m_code_combo->currentIndex(), unicode);
  // The whole font: back to glyph-index mode.
  calls.clear();
  viewer.watchFormat("/OTF");
  EXPECT_EQ(calls.back(), 0);
  EXPECT_FALSE(viewer.encodingMode());
}

TEST_F(GlyphViewer, PendingEditsOfTheUnicodeSubtableSaveAsFontToolsReadsThem) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const int unicode = entryOf(f.path, 3, 1);
  const size_t t = size_t(unicode - 1);
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  ASSERT_EQ(viewer.cmapRow(), unicode - 1);
  std::vector<std::string> before = dumps({f.path}).at(0);
  const int a = gidIn(before, t, "41"), b = gidIn(before, t, "42");
  ASSERT_GT(a, 0);
  const struct {
    const char* name;
    int gid;             // glyph on show
    const char* typed;   // code typed afterwards (the glyph stays when it maps there)
    int task;
    std::vector<std::string> change;
  } cases[] = {
      // The code of the glyph on show: removed.
      {"remove", a, "0x41", 1, {std::to_string(t) + "-41:" + std::to_string(a)}},
      // A code mapped to another glyph: reassigned.
      {"reassign", a, "0x42", 2,
       {std::to_string(t) + "-42:" + std::to_string(b), std::to_string(t) + "+42:" + std::to_string(a)}},
      // An absent code: added for the glyph.
      {"add", a, "0xE123", 3, {std::to_string(t) + "+e123:" + std::to_string(a)}},
  };
  // One save for the three edits (a save of this font is slow): they touch
  // different codes, so the diff shows each change and nothing else.
  std::vector<std::string> changes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file's first edit reports its whole 'cmap', which re-attaches the
    // viewer in glyph-index mode.
    viewer.m_code_combo->setCurrentIndex(unicode);
    viewer.setCharInfo(c.gid);
    viewer.m_code_edit->setText(QString::fromLatin1(c.typed));
    viewer.updateMappingTask();
    EXPECT_EQ(viewer.pendingTask(), c.task);
    viewer.editMapping();
    // The copy was reloaded: the edited code now maps as asked.
    const int r = SfntCmapFindCode(viewer.pendingCode(), viewer.rowCount(), viewer.rows());
    EXPECT_EQ(r < 0 ? -1 : int(viewer.rows()[r].gid), c.task == 1 ? -1 : c.gid);
    changes.insert(changes.end(), c.change.begin(), c.change.end());
  }
  // A code on glyph 0 (set so through the node tree) is mapped to the
  // glyph on show.
  const int c = gidIn(before, t, "43");
  ASSERT_GT(c, 0);
  const QByteArray list = QStringLiteral("/OTF/cmap/List#%1/GlyphMapping").arg(unicode - 1).toLatin1();
  const int row43 = SfntCmapFindCode(0x43, viewer.rowCount(), viewer.rows());
  ASSERT_GE(row43, 0);
  f.doc->setValueInt(QVYRff::indexedPath(list.constData(), uint(row43), "GID").constData(), 0, true);
  viewer.m_code_combo->setCurrentIndex(unicode);
  viewer.setCharInfo(a);
  viewer.m_code_edit->setText(QStringLiteral("0x43"));
  viewer.updateMappingTask();
  EXPECT_EQ(viewer.pendingTask(), 5);
  viewer.editMapping();
  changes.push_back(std::to_string(t) + "-43:" + std::to_string(c));
  changes.push_back(std::to_string(t) + "+43:" + std::to_string(a));
  const std::vector<std::string> after = dumps({f.saveAs("edited.ttf")}).at(0);
  std::vector<std::string> found = diff(before, after);
  std::sort(found.begin(), found.end());
  std::sort(changes.begin(), changes.end());
  EXPECT_EQ(found, changes);
}

TEST_F(GlyphViewer, BoundEditorsWriteTheFontAndNameItsOutlines) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.setCharInfo(36);
  const int wide = viewer.m_CharScroll->text()->width();
  viewer.m_advw_edit->setText(QStringLiteral("3000"));
  emit viewer.m_advw_edit->editingFinished();
  // The file's report of the advance reached the glyph display.
  EXPECT_GT(viewer.m_CharScroll->text()->width(), wide);
  viewer.m_advw_edit->setText(QStringLiteral("1234"));
  emit viewer.m_advw_edit->editingFinished();
  const std::string saved = f.saveAs("advance.ttf");
  const std::vector<std::string> hmtx = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(f['hmtx'][f.getGlyphOrder()[36]][0])\n",
      {saved});
  EXPECT_EQ(hmtx, std::vector<std::string>{"1234"});

  Doc cff(quilltest::requireFont("LinLibertine_R.otf"), 1);
  const std::vector<std::string> name = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1]).getGlyphOrder()[36])\n", {cff.path});
  viewer.setOTF(cff.doc.get(), 0);
  viewer.setCharInfo(36);
  const std::vector<QString> labels = {viewer.m_xmin_label->text(), viewer.m_ymin_label->text(),
                                       viewer.m_xmax_label->text(), viewer.m_ymax_label->text(),
                                       viewer.m_psname_label->text()};
  EXPECT_EQ(labels, (std::vector<QString>{"left:", "bottom:", "right:", "top:", "'CFF ' id:"}));
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(viewer.m_psname_edit->text().toStdString(), name[0]);
  formtest::useFormFont();
  viewer.m_outline_checkbox->setChecked(true);
  viewer.m_points_checkbox->setChecked(true);
  viewer.resize(900, 700);
  formtest::showAndSettle(&viewer);
  formtest::writeGrab(&viewer, "glyphviewer-libertine-36");
}

TEST_F(GlyphViewer, ViewOptionsComeFromAFontViewer) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  OTFFontDisplay fonts;
  fonts.setOTF(f.doc.get(), 0);
  fonts.m_image_checkbox->setChecked(false);
  fonts.m_outline_checkbox->setChecked(true);
  fonts.m_points_checkbox->setChecked(true);
  fonts.m_win_checkbox->setChecked(true);
  fonts.m_code_combo->setCurrentIndex(2);
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.copyViewOptions(nullptr);
  EXPECT_TRUE(viewer.m_image_checkbox->isChecked());
  viewer.copyViewOptions(&fonts);
  EXPECT_FALSE(viewer.m_image_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_outline_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_points_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_win_checkbox->isChecked());
  EXPECT_TRUE(viewer.m_fontbox_checkbox->isChecked());
  EXPECT_FALSE(viewer.m_typo_checkbox->isChecked());
  EXPECT_EQ(viewer.m_code_combo->currentIndex(), 2);
  EXPECT_TRUE(viewer.encodingMode());
  // The glyph display follows the check boxes.
  const uint flags = viewer.m_CharScroll->showFlags();
  EXPECT_EQ(flags & 0x7u, 0x6u);
  EXPECT_TRUE(flags & 0x3000u);
  fonts.m_code_combo->setCurrentIndex(0);
  viewer.copyViewOptions(&fonts);
  EXPECT_FALSE(viewer.encodingMode());
}

TEST_F(GlyphViewer, FaultsOfTheRowsAndEditsChangeNothing) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"), 1);
  const int unicode = entryOf(f.path, 3, 1);
  Messages messages;
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  viewer.setCharInfo(36);
  ASSERT_TRUE(viewer.encodingMode());
  const int rows = viewer.rowCount();
  ASSERT_GT(rows, 0);
  // Rows outside the copy are no request.
  for (int row : {-1, rows, rows + 100}) {
    viewer.setCodeIndex(row);
    EXPECT_EQ(viewer.currentGid(), 36u) << row;
  }
  // A read-only font: the pending removal changes nothing.
  EXPECT_EQ(viewer.pendingTask(), 1);
  viewer.editMapping();
  EXPECT_EQ(viewer.rowCount(), rows);
  EXPECT_FALSE(f.doc->isChanged());
  EXPECT_EQ(messages.text().find("[ERROR]"), std::string::npos) << messages.text();
}

TEST_F(GlyphViewer, FormatZeroAndGlyphZeroPendingEdits) {
  Doc base(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string fixture = base.dir.file("fixture.ttf");
  // A format-0 subtable first, then a format-4 one.
  pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.tables._c_m_a_p import cmap_format_0, cmap_format_4\n"
      "f = TTFont(sys.argv[1])\norder = f.getGlyphOrder()\n"
      "z = cmap_format_0(0)\nz.platformID, z.platEncID, z.language = 1, 1, 0\n"
      "z.cmap = {c: order[c] for c in range(32, 127)}\n"
      "u = cmap_format_4(4)\nu.platformID, u.platEncID, u.language = 3, 1, 0\n"
      "u.cmap = {0x41: order[36], 0x42: order[37]}\n"
      "f['cmap'].tables = [z, u]\nf.save(sys.argv[2])\n",
      {base.path, fixture});
  Doc f(fixture, 3, "edited.ttf");
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  std::vector<std::string> before = dumps({f.path}).at(0);
  ASSERT_EQ(before.size(), 2u);
  const struct {
    const char* name;
    int entry;
    int gid;
    const char* typed;
    int task;
    int editGid;
    std::vector<std::string> change;
  } cases[] = {
      // Format 0: the glyph's own code is set to glyph 0.
      // (fontTools lists no code on glyph 0.)
      {"byte own", 1, 65, "0x41", 4, 0, {"0-41:65"}},
      // A code on glyph 0 gets the glyph on show.
      {"byte to glyph", 1, 70, "0x41", 5, 70, {"0+41:70"}},
      // A glyph above 255 has no byte GID.
      {"byte big", 1, 300, "0x42", 0, 300, {}},
      // Format 4 (the font as saved keeps no code on glyph 0): an absent
      // code is added for the glyph on show.
      {"word absent code", 2, 40, "0xE000", 3, 40, {"1+e000:40"}},
      // An absent code on glyph 0: nothing to do.
      {"word absent", 2, 0, "0xE001", 0, 0, {}},
      // An absent code for another glyph: added, in code order.
      {"word add", 2, 38, "0x43", 3, 38, {"1+43:38"}},
  };
  int n = 0;
  std::vector<std::string> saved;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewer.m_code_combo->setCurrentIndex(0);
    viewer.m_code_combo->setCurrentIndex(c.entry);
    viewer.setCharInfo(c.gid);
    viewer.m_code_edit->setText(QString::fromLatin1(c.typed));
    viewer.updateMappingTask();
    EXPECT_EQ(viewer.pendingTask(), c.task);
    EXPECT_EQ(viewer.pendingGid(), c.editGid);
    if (c.task) viewer.editMapping();
    saved.push_back(f.saveAs(("zero" + std::to_string(n++) + ".ttf").c_str()));
  }
  const std::vector<std::vector<std::string>> after = dumps(saved);
  ASSERT_EQ(after.size(), std::size(cases));
  for (size_t k = 0; k < after.size(); ++k)
    EXPECT_EQ(diff(k ? after[k - 1] : before, after[k]), cases[k].change) << cases[k].name;
  // Task 0 is no edit: said, and nothing changes.
  Messages messages;
  viewer.m_code_combo->setCurrentIndex(2);
  viewer.setCharInfo(0);
  viewer.m_code_edit->setText(QStringLiteral("0xE001"));
  viewer.updateMappingTask();
  ASSERT_EQ(viewer.pendingTask(), 0);
  viewer.editMapping();
  EXPECT_NE(messages.text().find("[ERROR] Unknown edit 'cmap' task number 0.\n"), std::string::npos)
      << messages.text();
}

TEST_F(GlyphViewer, TheFileWatchReloadsOnlyItsOwnSubtable) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const int unicode = entryOf(f.path, 3, 1);
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  viewer.setCharInfo(36);
  const int row = viewer.cmapRow();
  ASSERT_EQ(row, unicode - 1);
  // A mark in the copy tells a reload.
  const uint16_t first = viewer.rows()[0].gid;
  const_cast<CmapMapping*>(viewer.rows())[0].gid = 0xFFFF;
  // Another subtable's code list: the copy stays.
  viewer.watchFormat(QStringLiteral("/OTF/cmap/List#%1/GlyphMapping#4/GID").arg(row + 1).toLatin1().constData());
  EXPECT_EQ(viewer.rows()[0].gid, 0xFFFF);
  // Its own: a new copy.
  viewer.watchFormat(QStringLiteral("/OTF/cmap/List#%1/GlyphMapping#4/GID").arg(row).toLatin1().constData());
  EXPECT_EQ(viewer.rows()[0].gid, first);
  EXPECT_TRUE(viewer.encodingMode());
  // A path of the glyph's metrics leaves the mode and the glyph alone.
  viewer.watchFormat("/OTF/hmtx/List#36/advanceWidth");
  EXPECT_TRUE(viewer.encodingMode());
  EXPECT_EQ(viewer.currentGid(), 36u);
  // The file's own reports reach the viewer: the code panel's edit of the
  // glyph's code reloads the copy.
  const std::string path = QStringLiteral("/OTF/cmap/List#%1/GlyphMapping").arg(row).toStdString();
  const int r = SfntCmapFindCode(0x41, viewer.rowCount(), viewer.rows());
  ASSERT_GE(r, 0);
  auto panelShowsA = [&] {
    const QList<QVYRffSubCodeWidget*> rows = viewer.m_CodeWidget->findChildren<QVYRffSubCodeWidget*>();
    QComboBox* codes = rows.at(row)->codeComboBox();
    return codes->findText(QStringLiteral("0x0041")) >= 0;
  };
  EXPECT_TRUE(panelShowsA());
  f.doc->setValueInt(QVYRff::indexedPath(path.c_str(), uint(r), "GID").constData(), 37, true);
  // The code panel heard it too.
  EXPECT_FALSE(panelShowsA());
  ASSERT_TRUE(viewer.encodingMode());
  EXPECT_EQ(viewer.rows()[SfntCmapFindCode(0x41, viewer.rowCount(), viewer.rows())].gid, 37);
}

TEST_F(GlyphViewer, CjkVariationSequencesAndTheCidEntry) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 3);
  // fontTools' first non-default variation sequence of font 0.
  const std::vector<std::string> uvs = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
      "i, t = [(i, t) for i, t in enumerate(f['cmap'].tables) if t.format == 14][0]\n"
      "v, c, g = [(v, c, g) for v in sorted(t.uvsDict) for c, g in t.uvsDict[v] if g][0]\n"
      "print(i)\nprint('%X %X %d' % (c, v, f.getGlyphID(g)))\n",
      {f.path});
  ASSERT_EQ(uvs.size(), 2u);
  std::istringstream in(uvs[1]);
  std::string code, selector;
  int gid = -1;
  in >> code >> selector >> gid;
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  // Entries: glyph index, CID, then the subtables.
  viewer.m_code_combo->setCurrentIndex(std::stoi(uvs[0]) + 2);
  EXPECT_FALSE(viewer.m_varsel_edit->isHidden());
  viewer.m_varsel_edit->setText(QString::fromStdString(selector));
  type(viewer.m_code_edit, QString::fromStdString(code));
  EXPECT_EQ(int(viewer.currentGid()), gid);
  // The CID entry edits nothing; the first 'cmap' entry is cmap row 0.
  viewer.m_code_combo->setCurrentIndex(1);
  EXPECT_TRUE(viewer.m_varsel_edit->isHidden());
  EXPECT_EQ(viewer.cmapRow(), -1);
  viewer.setCharInfo(100);
  viewer.editMapping();
  EXPECT_FALSE(f.doc->isChanged());
  viewer.m_code_combo->setCurrentIndex(2);
  EXPECT_EQ(viewer.cmapRow(), 0);

  // The first 'cmap' entry edits the first code list: the glyph's code
  // removed there.
  viewer.setCharInfo(0);
  type(viewer.m_code_edit, QStringLiteral("0x4E00"));
  ASSERT_EQ(viewer.pendingTask(), 1);
  const int rows = viewer.rowCount();
  viewer.editMapping();
  if (!viewer.encodingMode()) viewer.m_code_combo->setCurrentIndex(2);
  EXPECT_EQ(viewer.rowCount(), rows - 1);
  EXPECT_LT(SfntCmapFindCode(0x4E00, viewer.rowCount(), viewer.rows()), 0);
  // The font's whole structure: the viewer re-attaches in glyph-index mode.
  viewer.watchFormat("/TTC/OTF2");
  EXPECT_FALSE(viewer.encodingMode());
  f.doc->resetChangedFlag();
  Doc g(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1, "again.ttc");
  viewer.setOTF(g.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(2);

  // Another font of the collection keeps the entry and looks the code up
  // there.
  const std::vector<std::string> other = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=1, lazy=True)\n"
      "print(f.getGlyphID(f['cmap'].tables[0].cmap[0x4E00]))\n",
      {g.path});
  ASSERT_EQ(other.size(), 1u);
  const QString entry = viewer.m_code_combo->currentText();
  type(viewer.m_code_edit, QStringLiteral("0x4E00"));
  viewer.setFontIndex(1);
  EXPECT_EQ(viewer.fontIndex(), 1u);
  EXPECT_EQ(viewer.m_code_combo->currentText(), entry);
  EXPECT_TRUE(viewer.encodingMode());
  EXPECT_EQ(int(viewer.currentGid()), std::stoi(other[0]));
  EXPECT_EQ(viewer.m_code_edit->text().toLower(), QStringLiteral("0x4e00"));
}

// A prompt that accepts the print dialog and points its printer at a PDF.
struct PdfPrompt : quilltest::ScriptedPrompt {
  explicit PdfPrompt(const QString& file) {
    dialogResult = QDialog::Accepted;
    onDialog = [=](QDialog* dialog) {
      if (auto* print = qobject_cast<QPrintDialog*>(dialog)) {
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(file);
      }
    };
  }
};

std::string pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

TEST_F(GlyphViewer, ThePrintShowsTheCodeOfTheRowOnlyForItsGlyph) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"), 1);
  const int unicode = entryOf(f.path, 3, 1);
  quilltest::TempDir out;
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  type(viewer.m_code_edit, QStringLiteral("0x41"));
  ASSERT_EQ(viewer.currentGid(), 36u);
  EXPECT_EQ(viewer.mappedCode(), 0x41u);
  const QString own = QString::fromStdString(out.file("own.pdf"));
  {
    PdfPrompt prompt(own);
    QTest::mouseClick(viewer.m_button_print, Qt::LeftButton);
  }
  const std::string text = pdfText(own);
  EXPECT_NE(text.find("0x0041"), std::string::npos) << text;
  // The scroll bar on the row of another glyph: no code.
  viewer.m_CharScroll->setCharInfo(37);
  EXPECT_EQ(viewer.mappedCode(), QVYRff::noindex);
  EXPECT_EQ(viewer.mappedVarsel(), QVYRff::noindex);
  const QString other = QString::fromStdString(out.file("other.pdf"));
  {
    PdfPrompt prompt(other);
    viewer.print();
  }
  const std::string none = pdfText(other);
  EXPECT_FALSE(none.empty());
  EXPECT_EQ(none.find("0x0041"), std::string::npos) << none;
}

TEST_F(GlyphViewer, SettingsGoToTheNextViewer) {
  const QStringList keys = {"points", "win", "image", "ppem", "zoom"};
  {
    OTFGlyfDisplay viewer;
    viewer.m_points_checkbox->setChecked(true);
    viewer.m_win_checkbox->setChecked(true);
    viewer.m_image_checkbox->setChecked(false);
    viewer.m_ppem_spinbox->setValue(200);
    viewer.m_zoom_spinbox->setValue(150);
    viewer.syncSettings(true);
  }
  OTFGlyfDisplay next;
  EXPECT_TRUE(next.m_points_checkbox->isChecked());
  EXPECT_TRUE(next.m_win_checkbox->isChecked());
  EXPECT_FALSE(next.m_image_checkbox->isChecked());
  EXPECT_EQ(next.m_ppem_spinbox->value(), 200);
  EXPECT_EQ(next.m_zoom_spinbox->value(), 150);
  // The glyph display took them at construction.
  const uint flags = next.m_CharScroll->showFlags();
  EXPECT_EQ(flags & 0x5u, 0x4u);
  EXPECT_TRUE(vyrSettings().contains(QStringLiteral("/display/glyph/geometry")));
  // Back to the form's states for the other tests of this run.
  OTFGlyfDisplay fresh;
  fresh.m_points_checkbox->setChecked(false);
  fresh.m_win_checkbox->setChecked(false);
  fresh.m_image_checkbox->setChecked(true);
  fresh.m_ppem_spinbox->setValue(160);
  fresh.m_zoom_spinbox->setValue(100);
  fresh.syncSettings(true);
}

}  // namespace

}  // namespace glyfdisplay_test
