// The main window's Tools menu: its actions, the font and font index the
// tools start on, the font viewer's and the consistency checker's ties to
// their file, the tools whose windows are still to come, and glyphs handed
// on from a font viewer.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QCheckBox>
#include <QTest>
#include <QSet>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "app/browserwidget.h"
#include "app/editor.h"
#include "app/quillcharwindow.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/scenerectdisplay.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/selecttools.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "document/glyphfont.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "app/quillmainwindow.h"
#include "app/editortree.h"
#include "app/treeitem.h"
#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/ffwidget.h"
#include "nodes/file.h"
#include "nodes/gridcells.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/bitmapdisplay.h"
#include "viewers/checker.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyfcopytool.h"
#include "viewers/glyfdisplay.h"
#include "viewers/kerndisplay.h"
#include "viewers/layoutdisplay.h"
#include "viewers/opentrigger.h"
#include "viewers/viewerhelpers.h"
#include "viewers/charwidget.h"
#include "viewers/charselector.h"
#include "nodes/validator.h"

namespace mainwindow_test {

namespace {

// The program as far as the main window needs it: fonts open as documents.
class ToolsApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  int openDialogs = 0;
  QStringList chooseOpenFiles() override {
    ++openDialogs;
    return {};
  }
  // The access word of the files opened next (0: what the file system allows).
  int openAccess = 0;
  QVYRffNode* openFile(const QString& path) override {
    auto* doc = new QVYRffOTF(path, openAccess);
    if (doc->childCount() == 0) {
      delete doc;
      return nullptr;
    }
    return doc;
  }
  QString saveName;
  QString chooseSaveFile(QVYRffFile*) override { return saveName; }
  QuillMainWindow* makeWindow() {
    auto* w = new QuillMainWindow;
    setMainWindow(w);
    return w;
  }
  void dropWindow() {
    delete mainWindow();
    setMainWindow(nullptr);
  }
};

ToolsApp* app = nullptr;

class ToolsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<ToolsApp>();
    QCoreApplication::setApplicationName("Quill");
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const env = ::testing::AddGlobalTestEnvironment(new ToolsEnv);

// A display inside the main window that counts the times it writes.
class CountingDisplay : public QVYRDisplay {
 public:
  using QVYRDisplay::QVYRDisplay;
  void syncSettings(bool save) override {
    if (save) ++writes;
    QVYRDisplay::syncSettings(save);
  }
  int writes = 0;
};

// A file node that is no font.
class PlainFile : public QVYRffFile {
 public:
  PlainFile() : QVYRffFile(QStringLiteral("/tmp/plain.txt")) {}
};

QList<OTFGlyfDisplay*> glyphViewers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFGlyfDisplay*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFGlyfDisplay*>(w)) found.append(v);
  return found;
}

QList<OTFFontDisplay*> fontViewers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFFontDisplay*> viewers;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFFontDisplay*>(w)) viewers.append(v);
  return viewers;
}

QList<OTFChecker*> checkers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFChecker*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<OTFChecker*>(w)) found.append(c);
  return found;
}

QList<QuillCharacterMainWindow*> glyphEditors() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QuillCharacterMainWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<QuillCharacterMainWindow*>(w)) found.append(e);
  return found;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    window = app->makeWindow();
    window->resize(900, 600);
  }
  void TearDown() override {
    for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
    // Glyph editors holding undo data ask before they close with their file.
    quilltest::ScriptedPrompt prompt;
    prompt.dialogResult = QMessageBox::YesToAll;
    app->dropWindow();
    for (OTFFontDisplay* v : fontViewers()) delete v;
    for (OTFGlyfDisplay* v : glyphViewers()) delete v;
    for (OTFChecker* c : checkers()) delete c;
    for (QuillCharacterMainWindow* e : glyphEditors()) delete e;
    app->removeMessageTextEdit(&log);
  }
  QVYRffFile* open(const char* fontName) {
    const QString target = QString::fromStdString(dir.path()) + "/" + fontName;
    QFile::copy(QString::fromStdString(quilltest::requireFont(fontName)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    window->openPath(target);
    for (QVYRffFile* f : window->fileNodes())
      if (f->filePath() == target) return f;
    return nullptr;
  }
  // Chooses the node at path in the file's selector tree.
  void choose(QVYRffFile* file, const QByteArray& path) {
    QVYRffEditor* selector = window->browser()->selectorEditor(file);
    ASSERT_NE(selector, nullptr);
    auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(selector->widget());
    ASSERT_NE(tree, nullptr);
    for (int i = 1; i < path.size(); ++i)
      if (path[i] == '/')
        if (QVYRffTWItem* item = tree->findItem(path.left(i))) item->setExpanded(true);
    ASSERT_NE(tree->findItem(path), nullptr) << path.constData();
    selector->setNodeSelected(path.constData());
    selector->setFocus();
    ASSERT_EQ(QByteArray(selector->selection().nodepath()), path);
  }
  QAction* tool(const char* name) {
    for (QAction* a : toolsMenu()->actions())
      if (a->objectName() == QLatin1String(name)) return a;
    ADD_FAILURE() << "no tool " << name;
    return nullptr;
  }
  QMenu* toolsMenu() {
    const QList<QAction*> menus = window->menuBar()->actions();
    return menus.isEmpty() ? nullptr : menus.last()->menu();
  }
  // Messages written since the last call, without the notes of tables
  // read as a glyph editor opens.
  QStringList notes() {
    const QString text = log.toPlainText();
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("[NOTE] Extern to intern"); });
    log.clear();
    return lines;
  }

  quilltest::TempDir dir;
  QTextEdit log;
  QuillMainWindow* window = nullptr;
};

TEST_F(MainWindow, ToolsMenuFollowsTheBrowserMenus) {
  QStringList titles;
  for (QAction* a : window->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Tools"}));
  ASSERT_NE(toolsMenu(), nullptr);
  QStringList items;
  for (QAction* a : toolsMenu()->actions()) {
    items << (a->isSeparator() ? QString("-") : a->text());
    if (a->isSeparator()) continue;
    EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
    EXPECT_EQ(a->parent(), window);
  }
  EXPECT_EQ(items, QStringList({"Font Viewer", "Glyph Viewer", "Embedded Bitmap Viewer", "'kern' Table Viewer",
                                "'GPOS'/'GSUB' Table Viewer", "-", "Consistency Checker", "Glyph Copy Tool",
                                "Glyph Editor"}));
}

// The menu titles, action texts and shortcuts the main window shows.
QStringList menuTexts(QMainWindow* window) {
  QStringList texts;
  for (QAction* menu : window->menuBar()->actions()) {
    texts << menu->text();
    for (QAction* a : menu->menu()->actions()) {
      if (a->isSeparator()) continue;
      texts << a->text();
      if (!a->shortcut().isEmpty()) texts << a->shortcut().toString(QKeySequence::PortableText);
    }
  }
  return texts;
}

// The source texts of the main window's contexts in a .ts file.
QSet<QString> translationSources(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  QSet<QString> sources;
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("source")) {
      const QString text = xml.readElementText();
      if (context == "QVYRffBrowserMainWindow" || context == "QuillMainWindow") sources.insert(text);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return sources;
}

TEST_F(MainWindow, EveryMenuTextIsInTheTranslationFilesAndTranslates) {
  const QStringList texts = menuTexts(window);
  ASSERT_GT(texts.size(), 40);
  const QString resources = QString::fromLocal8Bit(qgetenv("QUILL_SOURCE_DIR")) + "/resources/";
  for (const char* ts : {"quill_en.ts", "quill_de.ts"}) {
    const QSet<QString> sources = translationSources(resources + ts);
    for (const QString& text : texts) EXPECT_TRUE(sources.contains(text)) << ts << ": " << text.toStdString();
  }
  // In German the menus come out translated, and actions are still found.
  app->setInternalName("quill");
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  app->loadTranslation();
  app->dropWindow();
  window = app->makeWindow();
  const QStringList german = menuTexts(window);
  QLocale::setDefault(saved);
  app->loadTranslation();
  EXPECT_TRUE(notes().filter("[ERROR]").isEmpty());
  EXPECT_EQ(german.mid(0, 3), QStringList({"&Datei", "&Öffnen...", "Ctrl+O"}));
  EXPECT_TRUE(german.contains("&Werkzeuge"));
  EXPECT_EQ(window->action("open")->text(), "&Öffnen...");
  EXPECT_EQ(window->openAction(), window->action("open"));
}

TEST_F(MainWindow, WithoutAFileOnlyTheGlyphCopyToolAnswers) {
  ASSERT_EQ(window->currentFile(), nullptr);
  QVYRffFile* file = reinterpret_cast<QVYRffFile*>(1);
  uint index = 7;
  EXPECT_FALSE(window->currentNodeAndSelection(file, index));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(index, 0u);
  notes();
  for (QAction* a : toolsMenu()->actions()) {
    if (a->isSeparator() || a->objectName() == "glyphCopyTool") continue;
    a->trigger();
    EXPECT_TRUE(notes().isEmpty()) << a->text().toStdString();
  }
  EXPECT_TRUE(fontViewers().isEmpty());
  // The glyph copy tool opens without a file, with nothing to copy.
  quilltest::ScriptedPrompt prompt;
  tool("glyphCopyTool")->trigger();
  auto* copier = window->findChild<OTFGlyfCopyTool*>();
  ASSERT_NE(copier, nullptr);
  EXPECT_TRUE(copier->isWindow());
  EXPECT_TRUE(copier->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(copier->m_source_font_combo->count() + copier->m_target_font_combo->count(), 0);
  EXPECT_TRUE(notes().isEmpty());
  copier->m_copy_button->click();
  const QString failure = "[ERROR] Glyph Copy Tool failure : empty source file node.";
  EXPECT_EQ(prompt.asked, QStringList({failure}));
  EXPECT_EQ(notes(), QStringList({failure}));
}

TEST_F(MainWindow, FactoriesRefuseFilesThatAreNoFonts) {
  PlainFile plain;
  notes();
  for (QVYRffFile* f : {static_cast<QVYRffFile*>(&plain), static_cast<QVYRffFile*>(nullptr)}) {
    EXPECT_EQ(window->createFontViewer(f, 0), nullptr);
    EXPECT_EQ(window->createGlyphViewer(f, 0, 0, true), nullptr);
    EXPECT_EQ(window->createBitmapViewer(f, 0), nullptr);
    EXPECT_EQ(window->createKerningViewer(f, 0), nullptr);
    EXPECT_EQ(window->createLayoutViewer(f, 0), nullptr);
    EXPECT_EQ(window->createChecker(f, 0), nullptr);
    EXPECT_EQ(window->createGlyphEditor(f, 0, 0), nullptr);
  }
  EXPECT_TRUE(notes().isEmpty());
  EXPECT_TRUE(fontViewers().isEmpty());
}

TEST_F(MainWindow, FontViewerOpensOnTheCurrentFontAndClosesWithIt) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  ASSERT_EQ(window->currentFile(), sans);
  auto* inside = new CountingDisplay(window->centralWidget());

  tool("fontViewer")->trigger();
  QList<OTFFontDisplay*> viewers = fontViewers();
  ASSERT_EQ(viewers.size(), 1);
  OTFFontDisplay* viewer = viewers[0];
  // The displays of the main window wrote their settings first.
  EXPECT_EQ(inside->writes, 1);
  EXPECT_EQ(viewer->document(), sans);
  EXPECT_EQ(viewer->fontIndex(), 0u);
  EXPECT_EQ(viewer->parentWidget(), nullptr);
  EXPECT_TRUE(viewer->windowFlags() & Qt::Window);
  EXPECT_TRUE(viewer->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(viewer->isVisible());
  // The glyph grid shows the font in glyph index order.
  EXPECT_EQ(viewer->m_fontwidget->fontFile(), sans);
  EXPECT_EQ(viewer->encoding(), QVYRff::noindex);
  EXPECT_EQ(viewer->m_fontwidget->shownCount(), 6253u);
  EXPECT_TRUE(viewer->QWidget::windowTitle().endsWith("Font Viewer - DejaVuSans.ttf")) << viewer->QWidget::windowTitle().toStdString();

  // A glyph taken in the viewer goes to a glyph viewer, or with Shift held
  // to a glyph editor.
  notes();
  emit viewer->takeNode(sans, "/OTF/glyf/List#36");
  EXPECT_EQ(notes(), QStringList());
  ASSERT_EQ(glyphViewers().size(), 1);
  EXPECT_EQ(glyphViewers()[0]->currentGid(), 36u);
  EXPECT_TRUE(glyphViewers()[0]->testAttribute(Qt::WA_DeleteOnClose));
  QTest::keyPress(viewer, Qt::Key_Shift, Qt::ShiftModifier);
  emit viewer->takeNode(sans, "/OTF/glyf/List#36");
  QTest::keyRelease(viewer, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(notes(), QStringList());
  ASSERT_EQ(glyphEditors().size(), 1);
  EXPECT_EQ(glyphEditors()[0]->fontFile(), sans);
  EXPECT_EQ(glyphEditors()[0]->characterItem()->glyphId(), 36u);

  // A second viewer on the same font is a window of its own.
  tool("fontViewer")->trigger();
  EXPECT_EQ(fontViewers().size(), 2);

  // Closing the file in the browser closes both, and the glyph editor.
  window->fileClose();
  EXPECT_TRUE(window->fileNodes().isEmpty());
  EXPECT_TRUE(fontViewers().isEmpty());
  EXPECT_TRUE(glyphViewers().isEmpty());
  EXPECT_TRUE(glyphEditors().isEmpty());
}

// Tools > Embedded Bitmap Viewer opens the viewer on the current font; it
// closes with its file.
TEST_F(MainWindow, BitmapViewerOpensFromTheToolsMenuAndClosesWithItsFile) {
  // The document knows an sfnt file by its suffix.
  const QString target = QString::fromStdString(dir.path()) + "/terminus.otf";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(quilltest::requireFont("terminus-normal.otb")), target));
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  window->openPath(target);
  ASSERT_EQ(window->fileNodes().size(), 1);
  QVYRffFile* terminus = window->fileNodes()[0];
  notes();
  tool("bitmapViewer")->trigger();
  EXPECT_EQ(notes(), QStringList());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<OTFBitmapDisplay> viewer;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFBitmapDisplay*>(w)) viewer = v;
  ASSERT_FALSE(viewer.isNull());
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(viewer->QWidget::windowTitle().contains("Bitmap Viewer"));
  EXPECT_EQ(viewer->m_CharWidget->fontFile(), terminus);
  EXPECT_GT(viewer->m_size_combo->count(), 1);
  window->fileClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer.isNull());
}

// Tools > 'GPOS'/'GSUB' Table Viewer opens the viewer on the chosen font of
// a file; each viewer closes with its own file.
TEST_F(MainWindow, LayoutViewerOpensOnTheChosenFontAndClosesWithItsFile) {
  auto layoutViewers = [] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<OTFLayoutDisplay*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<OTFLayoutDisplay*>(w)) found.append(v);
    return found;
  };
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  notes();
  tool("layoutViewer")->trigger();
  EXPECT_EQ(notes(), QStringList());
  ASSERT_EQ(layoutViewers().size(), 1);
  QPointer<OTFLayoutDisplay> first = layoutViewers()[0];
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->parentWidget(), nullptr);
  EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(first->QWidget::windowTitle().contains("GPOS/GSUB Viewer"));
  EXPECT_EQ(first->node.path(), "/OTF");
  EXPECT_EQ(first->m_layout_combo->count(), 2);
  EXPECT_EQ(first->tableTag, "GPOS");
  EXPECT_TRUE(first->m_ttc_group->isHidden());

  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  choose(cjk, "/TTC/OTF4");
  tool("layoutViewer")->trigger();
  QPointer<OTFLayoutDisplay> second;
  for (OTFLayoutDisplay* v : layoutViewers())
    if (v != first) second = v;
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(second->node.path(), "/TTC/OTF4");
  EXPECT_EQ(second->m_ttc_combo->currentIndex(), 3);
  // The collection's fourth font: seven scripts in its GPOS.
  EXPECT_EQ(second->m_script_combo->count(), 8);

  window->fileClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_FALSE(first.isNull());
  window->fileClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(layoutViewers().isEmpty());
}

// Tools > 'kern' Table Viewer opens the viewer on the current font; rows
// clicked in its grid choose the previewed pair; it closes with its file.
TEST_F(MainWindow, KernViewerOpensFromTheToolsMenuAndClosesWithItsFile) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  notes();
  tool("kernViewer")->trigger();
  EXPECT_EQ(notes(), QStringList());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<OTFKernDisplay> viewer;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFKernDisplay*>(w)) viewer = v;
  ASSERT_FALSE(viewer.isNull());
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->parentWidget(), nullptr);
  EXPECT_TRUE(viewer->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(viewer->QWidget::windowTitle().endsWith("'kern' Table Viewer - DejaVuSans.ttf"))
      << viewer->QWidget::windowTitle().toStdString();
  EXPECT_EQ(viewer->pairs().owner(), sans);
  EXPECT_EQ(viewer->m_subtable_combo->itemText(0), "Subtable 0");
  viewer->resize(640, 560);
  QApplication::processEvents();

  // A click on the index of row 2 previews that pair; Shift and a click on
  // row 4 selects three pairs, which leaves the preview empty.
  const QByteArray list = QByteArray::fromStdString(viewer->pairs().path());
  auto rowLabel = [&](int row) -> QVYRffLabel* {
    for (QVYRffLabel* l : viewer->m_table_widget->findChildren<QVYRffLabel*>())
      if (l->isVisibleTo(viewer) && l->kind() == QVYRffLabel::RowIndex && l->fullPath() == list + "#" + QByteArray::number(row))
        return l;
    return nullptr;
  };
  ASSERT_NE(rowLabel(2), nullptr);
  QTest::mouseClick(rowLabel(2), Qt::LeftButton);
  QVYRffXNode pairs = viewer->pairs();
  EXPECT_EQ(viewer->m_text_view->item(1, 0)->glyphId(), uint32_t(pairs.valueInt(2, "left")));
  EXPECT_EQ(viewer->m_text_view->item(1, 1)->glyphId(), uint32_t(pairs.valueInt(2, "right")));
  EXPECT_TRUE(viewer->grab().save(QString::fromStdString(quilltest::outputDir() + "/kernviewer_from_menu.png")));
  QTest::mouseClick(rowLabel(4), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(viewer->m_table_widget->selection()->last(), 4u);
  EXPECT_EQ(viewer->m_text_view->item(1, 1)->glyphId(), QVYRff::noindex);

  window->fileClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer.isNull());
}

TEST_F(MainWindow, CollectionToolsStartOnTheChosenFont) {
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  const struct {
    const char* path;
    uint index;
  } cases[] = {
      {"/TTC/OTF3", 2},
      {"/TTC/OTF3/cmap", 2},
      {"/TTC/OTF10", 9},
      {"/TTC", 0},
      {"/", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    choose(cjk, c.path);
    QVYRffFile* file = nullptr;
    uint index = 99;
    ASSERT_TRUE(window->currentNodeAndSelection(file, index));
    EXPECT_EQ(file, cjk);
    EXPECT_EQ(index, c.index);
    tool("fontViewer")->trigger();
    QList<OTFFontDisplay*> viewers = fontViewers();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->fontIndex(), c.index);
    EXPECT_EQ(viewers[0]->document(), cjk);
    viewers[0]->close();
  }
  EXPECT_TRUE(fontViewers().isEmpty());
}

// The head box of a font as fontTools reads it.
const char* const kHeadBoxScript = R"PY(
import sys
from fontTools.ttLib import TTFont
h = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))['head']
print(h.xMin, h.yMin, h.xMax, h.yMax)
)PY";

TEST_F(MainWindow, ConsistencyCheckerMovesItsFourPagesToTheFontChosenInACollection) {
  // The program's dictionary names the fonts and records.
  QVYRffOTFNodeDict dict;
  QVYRff::nodeDictionary = &dict;
  struct Unset {
    ~Unset() { QVYRff::nodeDictionary = nullptr; }
  } unset;
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  choose(cjk, "/TTC/OTF2");
  tool("consistencyChecker")->trigger();
  QList<OTFChecker*> windows = checkers();
  ASSERT_EQ(windows.size(), 1);
  OTFChecker* checker = windows[0];
  EXPECT_EQ(checker->parentWidget(), nullptr);
  EXPECT_TRUE(checker->windowFlags() & Qt::Window);
  EXPECT_TRUE(checker->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(checker->isVisible());
  EXPECT_TRUE(static_cast<QWidget*>(checker)->windowTitle().endsWith("Consistency Checker - NotoSansCJK-Regular.ttc"))
      << static_cast<QWidget*>(checker)->windowTitle().toStdString();
  EXPECT_FALSE(checker->m_ttc_groupbox->isHidden());
  EXPECT_EQ(checker->m_ttc_combo->count(), 10);
  EXPECT_EQ(checker->m_ttc_combo->currentIndex(), 1);
  const QList<OTFDisplay*> pages = {checker->m_checkhead, checker->m_checkname, checker->m_checkversion,
                                    checker->m_checkstatistics};
  for (OTFDisplay* page : pages) EXPECT_EQ(page->node.node(), otfMainNode(cjk, 1));

  // The user picks the third font in the selector.
  checker->m_ttc_combo->setFocus();
  QTest::keyClick(checker->m_ttc_combo, Qt::Key_Down);
  EXPECT_EQ(checker->m_ttc_combo->currentIndex(), 2);
  for (OTFDisplay* page : pages) EXPECT_EQ(page->node.node(), otfMainNode(cjk, 2));
  const QString box = checker->m_checkstatistics->m_head_xMin_edit->text() + " " +
                      checker->m_checkstatistics->m_head_yMin_edit->text() + " " +
                      checker->m_checkstatistics->m_head_xMax_edit->text() + " " +
                      checker->m_checkstatistics->m_head_yMax_edit->text() + "\n";
  EXPECT_EQ(box.toStdString(),
            quilltest::runPython(kHeadBoxScript, {quilltest::requireFont("NotoSansCJK-Regular.ttc"), "2"}));

  // A look at each page on the third font, the Statistics page checked.
  QTest::mouseClick(checker->m_checkstatistics->m_check_button, Qt::LeftButton);
  EXPECT_EQ(checker->m_checkstatistics->m_message_label->text(), "All values match.");
  const QString out = QString::fromStdString(quilltest::outputDir()) + "/checker";
  QDir().mkpath(out);
  checker->resize(720, 600);
  const char* const names[] = {"Header", "Name", "Version", "Statistics"};
  for (int i = 0; i < 4; ++i) {
    checker->m_checker_tab->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(checker->grab().save(out + "/OTFChecker_NotoSansCJK3_" + names[i] + ".png"));
  }
}

TEST_F(MainWindow, ConsistencyCheckerReopensWhereItWasLeftAndClosesWithItsFile) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  tool("consistencyChecker")->trigger();
  ASSERT_EQ(checkers().size(), 1);
  OTFChecker* first = checkers()[0];
  // A single font needs no selector.
  EXPECT_TRUE(first->m_ttc_groupbox->isHidden());
  EXPECT_EQ(first->m_checkhead->node.node(), otfMainNode(sans, 0));

  // The user leaves it on the Statistics page, moved and resized; the
  // window writes its settings when it stops being the active window.
  first->m_checker_tab->setCurrentIndex(3);
  first->setGeometry(QRect(60, 70, 760, 640));
  first->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  first->close();
  EXPECT_TRUE(checkers().isEmpty());

  tool("consistencyChecker")->trigger();
  ASSERT_EQ(checkers().size(), 1);
  OTFChecker* second = checkers()[0];
  EXPECT_EQ(second->m_checker_tab->currentIndex(), 3);
  EXPECT_EQ(second->geometry(), QRect(60, 70, 760, 640));

  // Closing the file closes the checker.
  window->fileClose();
  EXPECT_TRUE(window->fileNodes().isEmpty());
  EXPECT_TRUE(checkers().isEmpty());
}

TEST_F(MainWindow, GlyphViewerOpensFromTheToolsMenuAndFollowsTheActiveFontViewer) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  tool("glyphViewer")->trigger();
  ASSERT_EQ(glyphViewers().size(), 1);
  OTFGlyfDisplay* first = glyphViewers()[0];
  EXPECT_EQ(first->fontFile(), sans);
  EXPECT_EQ(first->currentGid(), 0u);
  EXPECT_EQ(first->parentWidget(), nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->encodingMode());
  EXPECT_TRUE(first->QWidget::windowTitle().contains("Glyph Viewer")) << first->QWidget::windowTitle().toStdString();
  delete first;

  // A glyph taken in the active font viewer opens on that viewer's encoding.
  tool("fontViewer")->trigger();
  ASSERT_EQ(fontViewers().size(), 1);
  OTFFontDisplay* fonts = fontViewers()[0];
  // Entry 4: DejaVu Sans's fourth subtable, Microsoft's Unicode BMP one.
  const int unicode = 4;
  ASSERT_GT(fonts->m_code_combo->count(), unicode);
  fonts->m_code_combo->setCurrentIndex(unicode);
  fonts->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fonts));
  emit fonts->takeNode(sans, "/OTF/glyf/List#36");
  ASSERT_EQ(glyphViewers().size(), 1);
  OTFGlyfDisplay* viewer = glyphViewers()[0];
  EXPECT_EQ(viewer->currentGid(), 36u);
  EXPECT_EQ(viewer->m_code_combo->currentIndex(), unicode);
  EXPECT_TRUE(viewer->encodingMode());
  EXPECT_EQ(viewer->m_code_edit->text(), QStringLiteral("0x0041"));
  // Re-attached after a report of the whole font, it still closes with it.
  viewer->watchFormat("/OTF");
  EXPECT_FALSE(viewer->encodingMode());
  window->fileClose();
  EXPECT_TRUE(glyphViewers().isEmpty());
}

TEST_F(MainWindow, GlyphsTakenGoToAViewerOrWithShiftToAnEditor) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(cjk, nullptr);
  PlainFile plain;
  const struct {
    QVYRffFile* file;
    const char* path;
    Qt::KeyboardModifiers modifiers;
    bool editor;  // with Shift: a glyph editor, else a glyph viewer
    int gid;      // the glyph it shows, -1: no window
  } cases[] = {
      {sans, "/OTF/glyf/List#36", Qt::NoModifier, false, 36},
      {sans, "/OTF/glyf/List#36", Qt::ShiftModifier, true, 36},
      {sans, "/OTF/glyf/List#36", Qt::ControlModifier, false, 36},
      {cjk, "/TTC/OTF2/CFF /List#7", Qt::ShiftModifier | Qt::AltModifier, true, 7},
      // A path the font cannot place: the editor is refused, the viewer
      // shows glyph 0.
      {sans, "/head", Qt::ShiftModifier, true, -1},
      {sans, "/head", Qt::NoModifier, false, 0},
      {cjk, "/TTC/OTF0/CFF /List#7", Qt::ShiftModifier, true, -1},
      {&plain, "/OTF/glyf/List#1", Qt::ShiftModifier, true, -1},
      {&plain, "/OTF/glyf/List#1", Qt::NoModifier, false, -1},
      {nullptr, "/OTF/glyf/List#1", Qt::NoModifier, false, -1},
  };
  notes();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(int(c.modifiers)));
    QWidget* made = window->openGlyphWindow(c.file, c.path, c.modifiers);
    EXPECT_EQ(made != nullptr, c.gid >= 0);
    if (c.editor) {
      EXPECT_EQ(qobject_cast<QuillCharacterMainWindow*>(made) != nullptr, c.gid >= 0);
    } else if (auto* viewer = qobject_cast<OTFGlyfDisplay*>(made)) {
      EXPECT_EQ(int(viewer->currentGid()), c.gid);
    } else {
      EXPECT_LT(c.gid, 0);
    }
    EXPECT_EQ(notes(), QStringList());
    delete made;
  }
  // The slot reads the keyboard; nothing is held in this test.
  window->makeGlyphViewWindow(sans, "/OTF/glyf/List#3");
  EXPECT_EQ(notes(), QStringList());
  ASSERT_EQ(glyphViewers().size(), 1);
  EXPECT_EQ(glyphViewers()[0]->currentGid(), 3u);
}

TEST_F(MainWindow, ViewerButtonsCanStandForFileOpen) {
  QPushButton button;
  connectToTrigger(&button);
  connectToTrigger(nullptr);
  app->openDialogs = 0;
  button.click();
  EXPECT_EQ(app->openDialogs, 1);
  // Without a main window there is no action to tie to.
  app->dropWindow();
  QPushButton loose;
  connectToTrigger(&loose);
  loose.click();
  button.click();
  EXPECT_EQ(app->openDialogs, 1);
  window = app->makeWindow();
}

}  // namespace


// ---- the glyph editor window ----------------------------------------------------------------

namespace {

// A function that answers the close query from a script and counts the questions.
class CloseAnswer : public QVYRGraphicsEditorFunction {
 public:
  CloseAnswer(int* answer, int* asked) : answer(answer), asked(asked) {}
  int queryClose(QWidget*, bool) override {
    ++*asked;
    return *answer;
  }
  int* answer;
  int* asked;
};

}  // namespace

TEST_F(MainWindow, GlyphEditorHasItsTwentyThreeToolsInOrder) {
  auto* editor = new QuillCharacterMainWindow;
  editor->setAttribute(Qt::WA_DeleteOnClose);
  QVYRGraphicsEditorScene* scene = editor->scene();
  ASSERT_NE(scene, nullptr);
  const QList<QVYRGraphicsEditorFunction*> functions = scene->functions();
  const char* const classes[] = {
      "QVYRffFuncImport",         "QVYRffFuncExport",        "QVYRffFuncPrint",
      "QVYRffFuncMainWindowTitleSetup", "QVYRffFuncCharEdit", "QVYRffFuncCharSetup",
      "QVYRffFuncCharLoad",       "QVYRFuncView",            "QVYRffFuncCharFitInView",
      "QVYRffFuncCharAffineTransform", "QVYRffFuncCharItalic", "QVYRffFuncCharMirror",
      "QVYRffFuncCharHl",         "QVYRffFuncCharCn",        "QVYRffFuncCharTDiscon",
      "QVYRffFuncCharSenseOfRotation", "QVYRffFuncCharContourSequence", "QVYRffFuncCharMerge",
      "QVYRffFuncCharHinting",    "QVYRffFuncCharReview",    "QVYRffFuncCharSelect",
      "QVYRffFuncCharQuickMode",  "QVYRffFuncCharMetrics"};
  ASSERT_EQ(functions.size(), 23);
  QList<QPointer<QObject>> alive;
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(functions[i]->id(), i + 1);
    EXPECT_EQ(editor->tool(QuillTool(i + 1)), functions[i]);
    EXPECT_STREQ(functions[i]->metaObject()->className(), classes[i]);
    alive.append(functions[i]);
    if (auto* c = qobject_cast<QVYRffCharacterFunction*>(functions[i]))
      EXPECT_EQ(c->characterItem(), editor->characterItem()) << classes[i];
  }
  EXPECT_NE(editor->tool<QVYRFuncView>(QuillTool::View), nullptr);
  ASSERT_EQ(scene->backgroundItems().size(), 1);
  EXPECT_NE(dynamic_cast<QVYRSceneRectDisplay*>(scene->backgroundItems()[0]), nullptr);
  EXPECT_TRUE(scene->foregroundItems().isEmpty());
  QPointer<QObject> sceneAlive(scene);

  editor->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sceneAlive.isNull());
  for (int i = 0; i < 23; ++i) EXPECT_TRUE(alive[i].isNull()) << classes[i];
}

TEST_F(MainWindow, GlyphEditorOpensFromTheToolsMenuAndWithShiftAndClosesWithItsFont) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(cjk, nullptr);
  choose(sans, "/OTF");
  notes();
  tool("glyphEditor")->trigger();
  EXPECT_EQ(notes(), QStringList());
  QList<QuillCharacterMainWindow*> editors = glyphEditors();
  ASSERT_EQ(editors.size(), 1);
  QuillCharacterMainWindow* first = editors[0];
  EXPECT_EQ(first->fontFile(), sans);
  EXPECT_EQ(first->characterItem()->fontIndex(), 0u);
  EXPECT_EQ(first->characterItem()->glyphId(), 0u);
  EXPECT_EQ(first->parentWidget(), nullptr);
  EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->QWidget::windowTitle().contains("Glyph Editor")) << first->QWidget::windowTitle().toStdString();
  first->resize(1000, 760);
  QApplication::processEvents();
  const QString out = QString::fromStdString(quilltest::outputDir());
  EXPECT_TRUE(first->grab().save(out + "/glyph_editor_dejavu_notdef.png"));

  // Shift on a glyph of the third face of the collection.
  QVYRffFont* font = QVYRffFont::fontOf(cjk);
  ASSERT_NE(font, nullptr);
  auto* second = qobject_cast<QuillCharacterMainWindow*>(
      window->openGlyphWindow(cjk, "/TTC/OTF3/CFF /List#1000", Qt::ShiftModifier));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->fontFile(), cjk);
  EXPECT_EQ(second->characterItem()->fontIndex(), 2u);
  EXPECT_EQ(second->characterItem()->glyphId(), font->gidOfCharIndex(1000, 2));
  EXPECT_EQ(second->characterItem()->status(), QVYRffCharacter::Shown);
  second->resize(1000, 760);
  QApplication::processEvents();
  EXPECT_TRUE(second->grab().save(out + "/glyph_editor_notosanscjk_face2.png"));

  // Closing a font closes its editors and leaves the others.
  choose(cjk, "/");
  window->fileClose();
  editors = glyphEditors();
  ASSERT_EQ(editors.size(), 1);
  EXPECT_EQ(editors[0], first);
  choose(sans, "/");
  window->fileClose();
  EXPECT_TRUE(glyphEditors().isEmpty());
  EXPECT_TRUE(window->fileNodes().isEmpty());
}

TEST_F(MainWindow, ClosingAFontAsksItsGlyphEditors) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  int answer = 0, asked = 0;
  auto makeEditors = [&] {
    for (int i = 0; i < 2; ++i) {
      auto* e = qobject_cast<QuillCharacterMainWindow*>(window->createGlyphEditor(sans, 0, 36));
      ASSERT_NE(e, nullptr);
      e->scene()->addFunction(new CloseAnswer(&answer, &asked));
    }
  };
  makeEditors();
  ASSERT_EQ(glyphEditors().size(), 2);

  // Any other answer keeps the font and both windows; the next close asks again.
  answer = 0x10000;
  choose(sans, "/");
  window->fileClose();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(window->fileNodes().size(), 1);
  EXPECT_EQ(glyphEditors().size(), 2);
  for (QuillCharacterMainWindow* e : glyphEditors()) EXPECT_EQ(e->presetCloseAnswer(), 0);
  choose(sans, "/");
  window->fileClose();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(glyphEditors().size(), 2);

  // "For all" from the first closes both without asking the second.
  answer = 0x8000;
  asked = 0;
  choose(sans, "/");
  window->fileClose();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(glyphEditors().isEmpty());
  EXPECT_TRUE(window->fileNodes().isEmpty());

  // Nothing to ask: each window is asked once and closes without a second question.
  sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  makeEditors();
  answer = 0;
  asked = 0;
  choose(sans, "/");
  window->fileClose();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(glyphEditors().isEmpty());
  EXPECT_TRUE(window->fileNodes().isEmpty());
}

TEST_F(MainWindow, GlyphEditorDragIsSavedByFileSaveAs) {
  hinting_install();  // the glyf writer's encoder, as the program installs it
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  QVYRffFont* font = QVYRffFont::fontOf(sans);
  const uint32_t gid = 36;  // "A"
  auto* editor = qobject_cast<QuillCharacterMainWindow*>(
      window->createGlyphEditor(sans, 0, font->charIndexOfGid(gid, 0)));
  ASSERT_NE(editor, nullptr);
  editor->resize(1000, 760);
  // The window's own tools: the press selects the apex, the quick mode drags it.
  auto* drag = editor->tool<QVYRffCharacterFunction>(QuillTool::Edit);
  ASSERT_NE(drag, nullptr);
  QApplication::processEvents();

  QVYROutline* o = drag->outline();
  ASSERT_NE(o, nullptr);
  int apex = 0;
  for (int i = 1; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] > o->yCoordinates()[apex]) apex = i;
  const long x0 = std::lround(o->xCoordinates()[apex]), y0 = std::lround(o->yCoordinates()[apex]);
  bool ok = false;
  const QPointF at = drag->pointPosition(apex, &ok);
  ASSERT_TRUE(ok);
  QGraphicsView* view = editor->characterView();
  view->centerOn(at);
  QApplication::processEvents();
  const QPoint press = view->mapFromScene(at);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(view->viewport(), press + QPoint(0, -10 * i));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, press + QPoint(0, -40));
  EXPECT_EQ(drag->undoStore()->count(gid), 1);
  o = drag->outline();
  const long x1 = std::lround(o->xCoordinates()[apex]), y1 = std::lround(o->yCoordinates()[apex]);
  EXPECT_NEAR(x1, x0, 4);  // whole pixels of about 3.6 units
  EXPECT_GT(y1, y0 + 100);  // 40 pixels up, several units each

  const std::string saved = dir.file("saved.ttf");
  app->saveName = QString::fromStdString(saved);
  choose(sans, "/");
  window->fileSaveAs();
  app->saveName.clear();
  int code = -1;
  const std::string points = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "c = f['glyf'][f.getGlyphOrder()[36]].getCoordinates(f['glyf'])[0]\n"
      "print(' '.join('%d,%d' % (x, y) for x, y in c))\n",
      {saved}, &code);
  EXPECT_EQ(code, 0) << points;
  const std::string moved = std::to_string(x1) + "," + std::to_string(y1);
  const std::string old = std::to_string(x0) + "," + std::to_string(y0);
  std::string spaced = " " + points;
  std::replace(spaced.begin(), spaced.end(), '\n', ' ');
  EXPECT_NE(spaced.find(" " + moved + " "), std::string::npos) << points << " wants " << moved;
  EXPECT_EQ(spaced.find(" " + old + " "), std::string::npos) << points;
}

// The file commands of the glyph editor from its own File menu: an EPS of
// the glyph through a scripted save dialog, and the foreground dock.
TEST_F(MainWindow, GlyphEditorFileMenuExportsTheGlyph) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  auto* editor = qobject_cast<QuillCharacterMainWindow*>(window->openGlyphWindow(sans, "/OTF/glyf/List#36", Qt::ShiftModifier));
  ASSERT_NE(editor, nullptr);
  QMenu* file = nullptr;
  for (QAction* a : editor->menuBar()->actions())
    if (a->text() == "&File") file = a->menu();
  ASSERT_NE(file, nullptr);
  QStringList texts;
  for (QAction* a : file->actions()) texts << a->text();
  EXPECT_EQ(texts.mid(0, 3), QStringList({"&Import ...", "E&xport ...", "&Print ..."})) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("Pre&ferences ..."));
  EXPECT_FALSE(editor->findChildren<QDockWidget*>().isEmpty());

  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  prompt.fileNames = {QString::fromStdString(dir.file("A.eps"))};
  for (QAction* a : file->actions())
    if (a->text() == "E&xport ...") a->trigger();
  const std::vector<uint8_t> eps = quilltest::readFile(dir.file("A.eps"));
  const std::string text(eps.begin(), eps.end());
  EXPECT_NE(text.find("%%Title: DejaVuSans.ttf, A\n"), std::string::npos) << text.substr(0, 300);
  delete editor;
}

// ---- the glyph copy tool

// Types text into an edit and leaves it, as the user does.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->editingFinished();
}

QValidator::State validated(QLineEdit* edit, QString text) {
  int pos = 0;
  return edit->validator()->validate(text, pos);
}

class GlyphCopyTool : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    sans = open("DejaVuSans.ttf");
    liberation = open("LiberationSans-Regular.ttf");
    ASSERT_TRUE(sans && liberation);
    tool("glyphCopyTool")->trigger();
    copier = window->findChild<OTFGlyfCopyTool*>();
    ASSERT_NE(copier, nullptr);
    sides(sans, liberation);
    notes();
  }
  void sides(QVYRffFile* source, QVYRffFile* target) {
    ASSERT_GE(selectComboFile(copier->m_source_font_combo, source), 0);
    ASSERT_GE(selectComboFile(copier->m_target_font_combo, target), 0);
    ASSERT_EQ(copier->sourceFile(), source);
    ASSERT_EQ(copier->targetFile(), target);
  }
  // The GID the cell, the scroll bar and the GID edit of a side show, or
  // -1 when they differ.
  static int shown(QVYRffCharWidget* cell, QScrollBar* scroll, QLineEdit* gid) {
    const int g = int(cell->glyphId());
    return scroll->value() == g && gid->text() == QString::number(g) ? g : -1;
  }
  int source() { return shown(copier->m_source_charwidget, copier->m_source_scroll, copier->m_source_gid_edit); }
  int target() { return shown(copier->m_target_charwidget, copier->m_target_scroll, copier->m_target_gid_edit); }

  QVYRffFile* sans = nullptr;
  QVYRffFile* liberation = nullptr;
  OTFGlyfCopyTool* copier = nullptr;
};

TEST_F(GlyphCopyTool, SidesFollowTheirEditsAndTheSupersedeRule) {
  EXPECT_EQ(static_cast<QWidget*>(copier)->windowTitle(), "Quill Glyph Copy Tool");
  EXPECT_EQ(copier->m_source_scroll->maximum(), 6252);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2619);

  // A GID past the last glyph shows the last one and rewrites the edit.
  typeInto(copier->m_source_gid_edit, "9999");
  EXPECT_EQ(source(), 6252);
  // A mapped code shows its glyph; an unmapped one GID 0 and keeps the code.
  typeInto(copier->m_source_unicode_edit, "C1");
  EXPECT_EQ(source(), 131);
  typeInto(copier->m_source_unicode_edit, "E000");
  EXPECT_EQ(source(), 0);
  EXPECT_EQ(copier->sourceUnicode(), 0xE000u);
  copier->m_source_scroll->setValue(36);
  EXPECT_EQ(source(), 36);
  EXPECT_EQ(copier->sourceUnicode(), 0x41u);

  // Supersede: an unmapped code leaves a target glyph without a code where
  // it is, but moves away from a glyph with a code of its own.
  copier->m_supersede_checkbox->setChecked(true);
  EXPECT_EQ(copier->m_copy_button->text(), "Supersede Target Glyph by Source Glyph");
  EXPECT_EQ(copier->m_target_gid_label->text(), "Target Glyph Index (GID):");
  typeInto(copier->m_target_gid_edit, "2330");
  EXPECT_EQ(target(), 2330);
  EXPECT_EQ(copier->targetUnicode(), 0u);
  typeInto(copier->m_target_unicode_edit, "E000");
  EXPECT_EQ(target(), 2330);
  EXPECT_EQ(copier->targetUnicode(), 0xE000u);
  // Append mode looks the code up again: GID 0, the code kept.
  copier->m_supersede_checkbox->setChecked(false);
  EXPECT_EQ(copier->m_copy_button->text(), "Append Source Glyph to Target Font");
  EXPECT_EQ(copier->m_target_gid_label->text(), "Glyph Index (GID) Selector:");
  EXPECT_EQ(target(), 0);
  EXPECT_EQ(copier->targetUnicode(), 0xE000u);
  copier->m_supersede_checkbox->setChecked(true);
  copier->m_target_scroll->setValue(36);
  typeInto(copier->m_target_unicode_edit, "E000");
  EXPECT_EQ(target(), 0);

  // Each side has its own Unicode type: the source's follows its font, the
  // target takes 32-bit codes on every font, since the copy maps them.
  EXPECT_EQ(validated(copier->m_source_unicode_edit, "1F600"), QValidator::Acceptable);
  sides(liberation, sans);
  EXPECT_NE(validated(copier->m_source_unicode_edit, "1F600"), QValidator::Acceptable);
  EXPECT_EQ(validated(copier->m_target_unicode_edit, "1F600"), QValidator::Acceptable);
  sides(liberation, liberation);
  EXPECT_EQ(validated(copier->m_target_unicode_edit, "1F600"), QValidator::Acceptable);
  typeInto(copier->m_target_unicode_edit, "1F600");
  EXPECT_EQ(copier->targetUnicode(), 0x1F600u);

  sides(sans, liberation);
  copier->m_source_scroll->setValue(131);
  copier->m_target_scroll->setValue(36);
  copier->resize(760, 520);
  QApplication::processEvents();
  const QString out = QString::fromStdString(quilltest::outputDir());
  EXPECT_TRUE(copier->grab().save(out + "/OTFGlyfCopyTool_DejaVuSans_LiberationSans.png"));
}

TEST_F(GlyphCopyTool, ApplyAppendsAsksToSaveAndReportsFailures) {
  hinting_install();
  quilltest::ScriptedPrompt prompt;
  typeInto(copier->m_source_unicode_edit, "C1");
  ASSERT_EQ(source(), 131);
  typeInto(copier->m_target_unicode_edit, "E000");
  const QString question = "Save changes to file \"" + liberation->filePath() + "\"?";

  // Yes saves the target: the composite and its two components follow the
  // font's last glyph, and the target side shows the new last glyph.
  prompt.answer = QMessageBox::Yes;
  copier->m_copy_button->click();
  EXPECT_EQ(prompt.asked, QStringList({question}));
  EXPECT_FALSE(liberation->isChanged());
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2622);
  EXPECT_EQ(target(), 2622);
  int code = -1;
  const std::string read = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\no = f.getGlyphOrder()\n"
      "g = f['glyf'][o[2622]]\n"
      "print(len(o), g.isComposite(), ' '.join(o.index(c.glyphName) and str(o.index(c.glyphName)) for c in "
      "g.components), o.index(f.getBestCmap()[0xE000]))",
      {liberation->filePath().toStdString()}, &code);
  EXPECT_EQ(code, 0) << read;
  EXPECT_EQ(read, "2623 True 2620 2621 2622\n");

  // No keeps the edit and warns that the cells draw from the saved file.
  prompt.asked.clear();
  prompt.answer = QMessageBox::No;
  notes();
  copier->m_copy_button->click();
  const QString warning = "[WARNING] Glyph display may fail because target font has not been saved.";
  EXPECT_EQ(prompt.asked, QStringList({question, warning}));
  EXPECT_TRUE(notes().contains(warning));
  EXPECT_TRUE(liberation->isChanged());
  const int last = otfNumGlyphs(liberation) - 1;
  EXPECT_GT(last, 2622);
  EXPECT_EQ(target(), last);
  liberation->resetChangedFlag();

  // A refused copy says why in a warning box and in the messages.
  app->openAccess = 1;
  QVYRffFile* readOnly = open("DejaVuSansMono.ttf");
  app->openAccess = 0;
  ASSERT_NE(readOnly, nullptr);
  sides(sans, readOnly);
  const int before = otfNumGlyphs(readOnly);
  prompt.asked.clear();
  notes();
  copier->m_copy_button->click();
  const QString failure = "[ERROR] Glyph Copy Tool failure : no write permission for target file node.";
  EXPECT_EQ(prompt.asked, QStringList({failure}));
  EXPECT_TRUE(notes().contains(failure));
  EXPECT_EQ(otfNumGlyphs(readOnly), before);
  EXPECT_FALSE(readOnly->isChanged());
}

TEST_F(GlyphCopyTool, FollowsTheOpenFilesAndTheirGlyphLists) {
  // The next tool opens where the last one was left.
  copier->setGeometry(QRect(50, 60, 720, 660));
  copier->writeSettings();
  copier->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->findChild<OTFGlyfCopyTool*>(), nullptr);
  tool("glyphCopyTool")->trigger();
  copier = window->findChild<OTFGlyfCopyTool*>();
  ASSERT_NE(copier, nullptr);
  EXPECT_EQ(copier->geometry(), QRect(50, 60, 720, 660));
  EXPECT_TRUE(vyrSettings().contains("/tool/glyfcopy/geometry"));

  // "same as source font" ties the target to the source, also later on.
  sides(liberation, sans);
  copier->m_same_as_source_checkbox->setChecked(true);
  EXPECT_EQ(copier->targetFile(), liberation);
  EXPECT_FALSE(copier->m_target_font_combo->isEnabled());
  EXPECT_FALSE(copier->m_target_ttc_combo->isEnabled());
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2619);
  selectComboFile(copier->m_source_font_combo, sans);
  EXPECT_EQ(copier->targetFile(), sans);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 6252);
  copier->m_same_as_source_checkbox->setChecked(false);
  EXPECT_TRUE(copier->m_target_font_combo->isEnabled());

  // A glyph appended in the browser reaches the scroll range of either side.
  sides(sans, liberation);
  QVYRffFont* targetFont = QVYRffFont::fontOf(liberation);
  QVYRffFont* sourceFont = QVYRffFont::fontOf(sans);
  ASSERT_TRUE(targetFont && sourceFont);
  ASSERT_TRUE(targetFont->newGlyph(0));
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2620);
  ASSERT_TRUE(sourceFont->newGlyph(0));
  EXPECT_EQ(copier->m_source_scroll->maximum(), 6253);
  sans->resetChangedFlag();
  liberation->resetChangedFlag();

  // Closing a file refills both combos.
  choose(liberation, "/");
  window->fileClose();
  ASSERT_EQ(window->fileNodes().size(), 1);
  EXPECT_EQ(copier->m_source_font_combo->count(), 1);
  EXPECT_EQ(copier->m_target_font_combo->count(), 1);
  EXPECT_EQ(copier->sourceFile(), sans);
  EXPECT_EQ(copier->targetFile(), sans);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 6253);
}

// ---- the glyph selector over widgets of its owner

struct SelectorForm {
  QWidget owner;
  QComboBox* files = new QComboBox(&owner);
  QComboBox* fonts = new QComboBox(&owner);
  QPushButton* openButton = new QPushButton(&owner);
  QVYRffCharWidget* cell = new QVYRffCharWidget(&owner);
  QScrollBar* scroll = new QScrollBar(&owner);
  QLineEdit* gid = new QLineEdit(&owner);
  QLineEdit* code = new QLineEdit(&owner);
  QLabel* gidLabel = new QLabel(&owner);
  QLabel* codeLabel = new QLabel(&owner);
  QVYRffCharSelector* selector =
      new QVYRffCharSelector(&owner, files, fonts, openButton, cell, scroll, gid, code, gidLabel, codeLabel);
};

TEST_F(MainWindow, CharSelectorKeepsItsWidgetsInStep) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* liberation = open("LiberationSans-Regular.ttf");
  ASSERT_TRUE(sans && liberation);
  SelectorForm f;
  QSignalSpy picks(f.selector, &QVYRffCharSelector::selChanged);
  // The first file, font 0, glyph index 0.
  ASSERT_EQ(f.files->count(), 2);
  EXPECT_EQ(f.files->currentIndex(), 0);
  QVYRffFile* first = comboFileNode(f.files);
  EXPECT_EQ(f.cell->fontFile(), first);
  EXPECT_EQ(f.cell->glyphId(), 0u);
  EXPECT_EQ(f.scroll->value(), 0);
  EXPECT_EQ(f.gid->text(), "0");
  EXPECT_EQ(f.cell->zoomIndex(), 10);

  // A typed code moves the scroll bar and the GID edit with one pick.
  typeInto(f.code, "0x41");
  EXPECT_EQ(f.cell->glyphId(), 36u);
  EXPECT_EQ(f.scroll->value(), 36);
  EXPECT_EQ(f.gid->text(), "36");
  EXPECT_EQ(picks.count(), 1);
  f.selector->setGid(36);
  EXPECT_EQ(picks.count(), 1);
  // An unmapped code stays on glyph 0 and keeps the code.
  typeInto(f.code, "0xE000");
  EXPECT_EQ(f.cell->glyphId(), 0u);
  EXPECT_EQ(f.code->text(), f.selector->codeType()->longText(0xE000));
  EXPECT_EQ(picks.count(), 2);

  // Codes of a 'cmap' subtable are hexadecimal, 16-bit for code width 2.
  for (QVYRffFile* file : {sans, liberation}) {
    selectComboFile(f.files, file);
    EXPECT_EQ(f.selector->codeType()->mode(), QVYRValidator::Hexadecimal);
    EXPECT_EQ(f.selector->codeType()->type(), file == sans ? QVYRValidator::ULong : QVYRValidator::UShort);
    EXPECT_GT(f.selector->codeCount(), 0);
    EXPECT_FALSE(f.code->isHidden());
  }

  // A font switch in a collection keeps the typed code, else the GID.
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  ASSERT_EQ(f.files->count(), 3);
  selectComboFile(f.files, cjk);
  ASSERT_GT(f.fonts->count(), 1);
  typeInto(f.code, "0x4E73");
  EXPECT_EQ(f.cell->glyphId(), 9632u);
  f.fonts->setCurrentIndex(1);
  EXPECT_EQ(f.cell->fontIndex(), 1u);
  EXPECT_EQ(f.cell->glyphId(), 62074u);
  EXPECT_EQ(f.code->text(), f.selector->codeType()->longText(0x4E73));
  f.fonts->setCurrentIndex(0);
  f.code->clear();
  f.selector->setGid(858);
  EXPECT_TRUE(f.code->text().isEmpty());
  f.fonts->setCurrentIndex(1);
  EXPECT_EQ(f.cell->glyphId(), 858u);
  EXPECT_EQ(f.scroll->value(), 858);

  // Closing the current file rebinds the widgets to the file then current.
  choose(cjk, "/");
  window->fileClose();
  ASSERT_EQ(f.files->count(), 2);
  QVYRffFile* now = comboFileNode(f.files);
  ASSERT_TRUE(now == sans || now == liberation);
  EXPECT_EQ(f.cell->fontFile(), now);
  EXPECT_EQ(f.cell->fontIndex(), 0u);
  EXPECT_TRUE(f.fonts->isHidden());
  EXPECT_EQ(f.scroll->maximum(), otfNumGlyphs(now) - 1);
}

}  // namespace mainwindow_test
