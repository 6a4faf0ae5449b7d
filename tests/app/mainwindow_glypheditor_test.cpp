// The glyph editor window as the main window opens it: its tools in order,
// opening from the Tools menu, the close question when its font closes,
// saving its edits and exporting the glyph.
#include "tests/app/mainwindow_fixture.h"

namespace mainwindow_glypheditor_test {

using namespace mainwindow_test;

namespace {

// A function that answers the close query from a script and counts the questions.
class CloseAnswer : public QVYRGraphicsEditorFunction {
 public:
  // Both pointers are borrowed: the test changes the answer between closes and reads the count, so
  // its variables must outlive the editors.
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
  // This editor is built by hand, not by the main window's factory, so the test sets the flag that
  // makes close() delete it.
  editor->setAttribute(Qt::WA_DeleteOnClose);
  QVYRGraphicsEditorScene* scene = editor->scene();
  ASSERT_NE(scene, nullptr);
  const QList<QVYRGraphicsEditorFunction*> functions = scene->functions();
  // Entry i names the tool with id i + 1: QVYRffFuncCharEdit at index 4 has id 5. Adding or moving
  // a tool means changing this list, the count of 23 and QuillTool together.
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
  // A QPointer turns null when its object dies, so these can still be asked after the window and
  // its tools are gone.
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
  // close() has only posted the deletion; until it is delivered the scene and the tools still
  // exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sceneAlive.isNull());
  for (int i = 0; i < 23; ++i) EXPECT_TRUE(alive[i].isNull()) << classes[i];
}

TEST_F(MainWindow, GlyphEditorOpensFromTheToolsMenuAndWithShiftAndClosesWithItsFont) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(cjk, nullptr);
  // Two files are open and the tool works on the chosen one, so the first font is chosen here.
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
  // Paths count faces from 1 and font indexes from 0, so OTF3 is index 2. The 1000 is a place in
  // the charstring list, which gidOfCharIndex() turns into the glyph index expected below.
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
  // The list is fetched again because second now points to a deleted window.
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
  // An ASSERT inside the lambda ends only the lambda, so the number of editors is checked after
  // the first call.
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
  // One question for two windows: the first refusal stops the close, so the second is not asked.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(window->fileNodes().size(), 1);
  EXPECT_EQ(glyphEditors().size(), 2);
  // A preset left over from the refused close could answer the next one unasked, and the count of
  // 2 below needs a real question.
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
  // The factory takes an index in the glyph list, not a glyph index, hence the conversion.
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
  // Looks for the largest y in font units, which grow upwards; among equally high points the first
  // is kept.
  int apex = 0;
  for (int i = 1; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] > o->yCoordinates()[apex]) apex = i;
  const long x0 = std::lround(o->xCoordinates()[apex]), y0 = std::lround(o->yCoordinates()[apex]);
  bool ok = false;
  const QPointF at = drag->pointPosition(apex, &ok);
  ASSERT_TRUE(ok);
  QGraphicsView* view = editor->characterView();
  // Centring leaves room for the drag, and it scrolls the view, so the press point is mapped
  // afterwards.
  view->centerOn(at);
  QApplication::processEvents();
  const QPoint press = view->mapFromScene(at);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
  // The moves go to 10, 20, 30 and 40 pixels above the press; screen y grows downwards, hence the
  // minus. The release is at 40 too, so it adds no movement.
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(view->viewport(), press + QPoint(0, -10 * i));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, press + QPoint(0, -40));
  EXPECT_EQ(drag->undoStore()->count(gid), 1);
  o = drag->outline();
  const long x1 = std::lround(o->xCoordinates()[apex]), y1 = std::lround(o->yCoordinates()[apex]);
  EXPECT_NEAR(x1, x0, 4);  // whole pixels of about 3.6 units
  // At about 3.6 units a pixel the 40 pixels come to some 144 units, so 100 leaves a margin.
  EXPECT_GT(y1, y0 + 100);  // 40 pixels up, several units each

  const std::string saved = dir.file("saved.ttf");
  app->saveName = QString::fromStdString(saved);
  choose(sans, "/");
  window->fileSaveAs();
  // One application serves all the main window tests, so the name must not stay for a later save
  // dialog.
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
  // With a space on both sides of each pair, and the final newline turned into one, a search
  // matches whole points: 12,5 is not found within 112,50.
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

  // This folder hides the fixture's dir, so the export goes to a place of its own and not beside
  // the font.
  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  // The name is queued before the action runs, since the export asks for it during trigger().
  prompt.fileNames = {QString::fromStdString(dir.file("A.eps"))};
  for (QAction* a : file->actions())
    if (a->text() == "E&xport ...") a->trigger();
  const std::vector<uint8_t> eps = quilltest::readFile(dir.file("A.eps"));
  const std::string text(eps.begin(), eps.end());
  // The line break belongs to the pattern, so a longer glyph name starting with A does not match.
  EXPECT_NE(text.find("%%Title: DejaVuSans.ttf, A\n"), std::string::npos) << text.substr(0, 300);
  // Deleting the window directly sends no close event, so no close question comes up.
  delete editor;
}

}  // namespace mainwindow_glypheditor_test
