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
#include "tests/viewers/formharness.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyfdisplay.h"

namespace glyfdisplay_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

struct Doc {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  explicit Doc(const std::string& font, int access = 3, const std::string& name = std::string())
      : path(dir.file(name.empty() ? font.substr(font.rfind('/') + 1) : name)) {
    quilltest::writeFile(path, quilltest::readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), access);
    testing::internal::GetCapturedStdout();
  }
  std::string saveAs(const char* name) {
    const std::string out = dir.file(name);
    testing::internal::CaptureStdout();
    const int status = doc->setFilePath(QString::fromStdString(out));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << log;
    return out;
  }
};

std::vector<std::string> pythonLines(const std::string& script, const std::vector<std::string>& args) {
  int code = -1;
  const std::string out = quilltest::runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every subtable's mappings as fontTools reads them, one line per subtable
// of "code:gid" items.
const char* kMappings =
    "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
    "for t in f['cmap'].tables:\n"
    "    if t.format == 14:\n"
    "        print(' '.join('%x/%x:%s' % (c, v, f.getGlyphID(g) if g else 'd') for v in sorted(t.uvsDict) "
    "for c, g in t.uvsDict[v]))\n"
    "    else:\n"
    "        print(' '.join('%x:%d' % (c, f.getGlyphID(g)) for c, g in sorted(t.cmap.items())))\n";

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

struct Messages {
  QTextEdit log;
  Messages() { QVYRApplication::application()->setMessageTextEdit(&log); }
  ~Messages() { QVYRApplication::application()->removeMessageTextEdit(&log); }
  std::string text() const { return log.toPlainText().toStdString(); }
};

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
  const std::vector<std::string> dump = pythonLines(kMappings, {f.path});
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
      {mac, "65", "41"},     {mac, "0xC9", "c9"},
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

TEST_F(GlyphViewer, PendingEditsOfTheUnicodeSubtableSaveExactlyOneChange) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const int unicode = entryOf(f.path, 3, 1);
  const size_t t = size_t(unicode - 1);
  OTFGlyfDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  ASSERT_EQ(viewer.cmapRow(), unicode - 1);
  std::vector<std::string> before = pythonLines(kMappings, {f.path});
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
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A saved file's first edit reports its whole 'cmap', which re-attaches
    // the viewer in glyph-index mode.
    viewer.m_code_combo->setCurrentIndex(unicode);
    viewer.setCharInfo(c.gid);
    viewer.m_code_edit->setText(QString::fromLatin1(c.typed));
    viewer.updateMappingTask();
    EXPECT_EQ(viewer.pendingTask(), c.task) << viewer.encodingMode() << " " << viewer.m_gidSpinBox->value() << " "
                                            << viewer.m_code_edit->text().toStdString() << " " << viewer.currentGid();
    viewer.editMapping();
    const std::string saved = f.saveAs(("edit" + std::to_string(n++) + ".ttf").c_str());
    const std::vector<std::string> after = pythonLines(kMappings, {saved});
    EXPECT_EQ(diff(before, after), c.change);
    before = after;
  }
}

}  // namespace

}  // namespace glyfdisplay_test
