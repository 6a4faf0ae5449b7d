// The main window's Tools menu: its actions, the font and font index the
// tools start on, the font viewer's and the consistency checker's ties to
// their file, the tools whose windows are still to come, and glyphs handed
// on from a font viewer.
#include "tests/app/mainwindow_fixture.h"

namespace mainwindow_test {

namespace {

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

}  // namespace mainwindow_test
