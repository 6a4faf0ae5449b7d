// Window titles of the glyph windows, from a file and glyph id or through
// the glyph editor's item and the glyph viewer's scroll area; and the font
// viewer's hold on its document.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QDialog>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "nodes/ffdisplay.h"
#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/charscrollarea.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyphtitle.h"

namespace glyphtitle_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

class PlainFile : public QVYRffFile {
 public:
  explicit PlainFile(const QString& path) : QVYRffFile(path, 2) {}
};

class GlyphTitles : public ::testing::Test {
 protected:
  QString copyFont(const char* name) {
    const QString target = QString::fromStdString(dir.path()) + "/" + name;
    QFile::copy(QString::fromStdString(quilltest::requireFont(name)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }
  quilltest::TempDir dir;
};

TEST_F(GlyphTitles, WithoutItemOrAreaThereIsNoFileAndNoGlyph) {
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Editor", static_cast<QVYRffCharacterItem*>(nullptr)),
            "PXM Rediv Glyph Editor - no file");
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Viewer", static_cast<QVYRffCharScrollArea*>(nullptr)),
            "PXM Rediv Glyph Viewer - no file");
  // An item or area that shows nothing reads the same.
  QVYRffCharacterItem item;
  QVYRffCharScrollArea area;
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Editor", &item), "PXM Rediv Glyph Editor - no file");
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("", &area), "PXM Rediv - no file");
}

TEST_F(GlyphTitles, NameTheFileItsAccessAndTheGlyph) {
  const QString copy = copyFont("DejaVuSans.ttf");
  QVYRffOTF writable(copy);
  QVYRffOTF readOnly(copy, 1);
  // The title names the file without its directory.
  const QString path = QFileInfo(copy).fileName();
  PlainFile plain("/tmp/notes.txt");
  const struct {
    const char* title;
    QVYRffFile* file;
    uint32_t gid;
    QString expected;
  } cases[] = {
      {"Glyph Viewer", &writable, 36, "PXM Rediv Glyph Viewer - " + path + " - 36 - A"},
      {"Glyph Editor", &readOnly, 3, "PXM Rediv Glyph Editor - " + path + " (read only) - 3 - space"},
      {"Glyph Editor", &readOnly, QVYRff::noindex, "PXM Rediv Glyph Editor - " + path + " (read only)"},
      {"", &writable, 0, "PXM Rediv - " + path + " - 0 - .notdef"},
      // No glyph interface: the id without a name.
      {"Glyph Viewer", &plain, 5, "PXM Rediv Glyph Viewer - notes.txt - 5"},
      {"Glyph Viewer", nullptr, 5, "PXM Rediv Glyph Viewer - no file - 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    EXPECT_EQ(glyphDisplayTitle(c.title, c.file, c.gid), c.expected);
  }

  // Through the glyph editor's item and the glyph viewer's area.
  QVYRffCharacterItem item;
  item.setFont(&readOnly, 0);
  item.setGlyph(36);
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Editor", &item),
            "PXM Rediv Glyph Editor - " + path + " (read only) - 36 - A");
  QVYRffCharScrollArea area;
  area.setFontInfo(&writable);
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Viewer", &area), "PXM Rediv Glyph Viewer - " + path);
  area.setCharInfo(3);
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Viewer", &area),
            "PXM Rediv Glyph Viewer - " + path + " - 3 - space");
}

TEST_F(GlyphTitles, AClosedFileLeavesNoDanglingName) {
  auto* file = new QVYRffOTF(copyFont("DejaVuSans.ttf"));
  QVYRffCharacterItem item;
  item.setFont(file, 0);
  item.setGlyph(36);
  QVYRffCharScrollArea area;
  area.setFontInfo(file);
  delete file;
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Editor", &item), "PXM Rediv Glyph Editor - no file - 36");
  EXPECT_EQ(QVYRffDisplay::glyphWindowTitle("Glyph Viewer", &area), "PXM Rediv Glyph Viewer - no file");
}

TEST(FontViewer, HoldsItsDocumentByReferenceAndReportsFocus) {
  quilltest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("DejaVuSans.ttf"));
  QFile::copy(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), path);
  auto* doc = new QVYRffOTF(path);
  QTextEdit log;
  QVYRApplication::application()->setMessageTextEdit(&log);

  OTFFontDisplay viewer;
  EXPECT_EQ(viewer.document(), nullptr);
  viewer.setOTF(doc, 0);
  EXPECT_EQ(viewer.document(), doc);
  EXPECT_EQ(viewer.node.node(), doc);

  QSignalSpy focus(&viewer, &OTFFontDisplay::focusChanged);
  viewer.show();
  viewer.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  // The viewer takes the focus and hands it on to its glyph grid.
  viewer.setFocus();
  ASSERT_GE(focus.count(), 1);
  EXPECT_TRUE(focus.first()[0].toBool());
  EXPECT_TRUE(viewer.m_fontwidget->scrollBar()->hasFocus());
  viewer.clearFocus();
  EXPECT_FALSE(focus.last()[0].toBool());

  // A cancelled print dialog prints nothing and says so.
  {
    quilltest::ScriptedPrompt prompt;
    prompt.dialogResult = QDialog::Rejected;
    viewer.print();
    EXPECT_EQ(prompt.asked, QStringList{"QPrintDialog"});
  }
  EXPECT_TRUE(log.toPlainText().contains("[NOTE] Print font canceled by user."));

  // A viewer that outlives its file drops the document.
  delete doc;
  EXPECT_EQ(viewer.document(), nullptr);
  QVYRApplication::application()->removeMessageTextEdit(&log);
}

}  // namespace

}  // namespace glyphtitle_test
