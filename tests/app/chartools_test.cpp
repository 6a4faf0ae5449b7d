// The glyph editor's tool set in the program's glyph editor window: the
// catalogue of actions, menus, tool bars, groups and mode ranges, the icons,
// activation with mode clamping and the panels that follow it, the edit
// tool's steps, clipboard, navigation and glyph id field, and the window at
// its default size, checked against fontTools on the saved fonts.
#include "tests/app/chartools_fixture.h"

namespace chartools_test {

TEST_F(GlyphTools, ActionsFollowTheCatalogueMenuByMenuAndToolBarByToolBar) {
  for (const char* fontName : {"DejaVuSans.ttf", "lmroman10-regular.otf"}) {
    SCOPED_TRACE(fontName);
    QVYRffFile* file = open(fontName);
    ASSERT_NE(file, nullptr);
    QuillCharacterMainWindow* e = editor(file, 1);
    ASSERT_NE(e, nullptr);
    const QList<QVYRGraphicsEditorFunction*> tools = e->scene()->functions();
    ASSERT_EQ(tools.size(), 23);
    const std::vector<Row>& rows = catalogue();

    // Menus and tool bars: the catalogue's actions in the order of the tools.
    std::map<QStringList, std::vector<std::string>> menus;
    std::map<QString, std::vector<std::string>> bars;
    QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
    ASSERT_NE(group, nullptr);
    for (const Row& r : rows) {
      ASSERT_STREQ(e->tool(r.id)->metaObject()->className(), r.tool);
      for (const Act& a : r.actions) {
        if (!r.menu.isEmpty()) menus[r.menu].push_back(describe(a));
        if (*r.bar) bars[r.bar].push_back(describe(a));
        int inGroup = 0;
        for (QAction* g : group->actions()) inGroup += g->text() == a.text;
        EXPECT_EQ(inGroup, *r.group ? 1 : 0) << a.text;
      }
      auto* simple = qobject_cast<QVYRffFuncCharSimpleTool*>(e->tool(r.id));
      EXPECT_EQ(simple != nullptr, r.low >= 0) << r.tool;
      if (simple) {
        EXPECT_EQ(simple->minimumMode(), r.low) << r.tool;
        EXPECT_EQ(simple->maximumMode(), r.high) << r.tool;
        ASSERT_NE(simple->toolAction(), nullptr) << r.tool;
        EXPECT_EQ(describe(simple->toolAction()), describe(r.actions[0]));
        const QActionGroup* g = simple->toolAction()->actionGroup();
        EXPECT_EQ(g ? g->objectName() : QString(), *r.group ? kGroup : QString()) << r.tool;
        if (r.menu.isEmpty()) {  // in no menu and no tool bar
          for (QMenu* m : e->menuBar()->findChildren<QMenu*>())
            EXPECT_FALSE(m->actions().contains(simple->toolAction())) << r.tool;
          for (QToolBar* t : e->findChildren<QToolBar*>())
            EXPECT_FALSE(t->actions().contains(simple->toolAction())) << r.tool;
        }
      }
    }
    for (const auto& [path, expected] : menus) {
      QMenu* menu = menuAt(e, path);
      ASSERT_NE(menu, nullptr) << path.join(" > ").toStdString();
      EXPECT_EQ(known(menu->actions(), rows), expected) << path.join(" > ").toStdString();
    }
    for (const auto& [title, expected] : bars) {
      QToolBar* bar = toolBar(e, title);
      ASSERT_NE(bar, nullptr) << title.toStdString();
      EXPECT_EQ(known(bar->actions(), rows), expected) << title.toStdString();
    }

    // The glyph id field stands between Previous and Next, 120 pixels wide.
    QToolBar* edit = toolBar(e, "Edit");
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> onBar = edit->actions();
    ASSERT_EQ(onBar.size(), 10);
    auto* field = qobject_cast<QLineEdit*>(edit->widgetForAction(onBar[8]));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->objectName().startsWith("gidEdit"));
    EXPECT_EQ(field->width(), 120);
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(onBar[7]->text(), "&Previous");
    EXPECT_EQ(onBar[9]->text(), "&Next");
    delete e;
  }
}

TEST_F(GlyphTools, EveryIconIsA24PixelPicture) {
  for (const char* name : kIcons) {
    const QImage image(QString(":/%1.png").arg(name));
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(24, 24)) << name;
  }
}

TEST_F(GlyphTools, ActivationClampsTheModeAndPanelsFollowTheAction) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, 50);  // "O"
  ASSERT_NE(e, nullptr);
  QVYRffCharacterItem* item = e->characterItem();
  auto* cn = e->tool<QVYRffFuncCharSimpleTool>(QuillTool::Contouring);
  auto* tdiscon = e->tool<QVYRffFuncCharSimpleTool>(QuillTool::TDisconnector);
  ASSERT_TRUE(cn && tdiscon);
  auto dock = [&](const char* title) -> QDockWidget* {
    for (QDockWidget* d : e->findChildren<QDockWidget*>())
      if (d->windowTitle() == title) return d;
    return nullptr;
  };

  selectContours(e, {});
  tdiscon->toolAction()->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 1);
  EXPECT_NE(dock("T-Disconnector"), nullptr);
  cn->toolAction()->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 2);
  EXPECT_FALSE(tdiscon->toolAction()->isChecked());
  EXPECT_EQ(dock("T-Disconnector"), nullptr);
  EXPECT_NE(dock("Contouring"), nullptr);

  // A change to point mode switches Contouring off with its panel.
  EXPECT_TRUE(cn->setSelectionMode(1, true));
  EXPECT_FALSE(cn->toolAction()->isChecked());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dock("Contouring"), nullptr);

  // Not executable with an empty selection in contour mode.
  item->beginChange();
  item->outline()->setSelection(QVYROutlineSelection(2));
  item->endChange();
  EXPECT_EQ(cn->executable(), 0);
  selectContours(e, {0});
  EXPECT_NE(cn->executable(), 0);

  // The transformation group never holds two checked actions.
  QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
  ASSERT_NE(group, nullptr);
  for (QAction* a : group->actions()) {
    a->trigger();
    int checked = 0;
    for (QAction* b : group->actions()) checked += b->isChecked();
    EXPECT_LE(checked, 1) << a->text().toStdString();
  }
}

namespace {

// What fontTools reads of a saved font: per glyph its contour count, and a
// digest of the outlines of every other glyph compared with the original.
const char* const kOutlines = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
def outlines(path):
    f = TTFont(path)
    gs = f.getGlyphSet()
    out = {}
    for name in f.getGlyphOrder():
        p = RecordingPen()
        gs[name].draw(p)
        out[name] = p.value
    return f, out
f, saved = outlines(sys.argv[1])
_, orig = outlines(sys.argv[2])
order = f.getGlyphOrder()
for gid in sys.argv[3:]:
    name = order[int(gid)]
    print(name, sum(1 for op, _ in saved[name] if op in ('closePath', 'endPath')))
changed = [n for n in order if saved[n] != orig[n] and str(order.index(n)) not in sys.argv[3:]]
print('others changed', len(changed), ' '.join(changed[:5]))
)";

std::string readBack(const std::string& saved, const std::string& original, const std::vector<int>& gids) {
  std::vector<std::string> args = {saved, original};
  for (int g : gids) args.push_back(std::to_string(g));
  int code = -1;
  const std::string out = quilltest::runPython(kOutlines, args, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

}  // namespace

TEST_F(GlyphTools, DeleteIsOneStepUndoneAndRedoneAndSaved) {
  struct Case {
    const char* font;
    uint32_t gid;
    const char* name;
  };
  // "A" of DejaVuSans through glyf, "a" of Latin Modern through 'CFF '.
  for (const Case& c : {Case{"DejaVuSans.ttf", 36, "A"}, Case{"lmroman10-regular.otf", 0, "a"}}) {
    SCOPED_TRACE(c.font);
    QVYRffFile* file = open(c.font);
    ASSERT_NE(file, nullptr);
    uint32_t gid = c.gid;
    if (gid == 0) gid = gidOf(file, 'a');
    QuillCharacterMainWindow* e = editor(file, gid);
    ASSERT_NE(e, nullptr);
    QVYRffFuncCharEdit* tool = editTool(e);
    ASSERT_NE(tool, nullptr);
    QVYRffCharacterItem* item = e->characterItem();
    const int contours = item->outline()->contourCount();
    ASSERT_EQ(contours, 2);
    EXPECT_FALSE(tool->command(2)->isEnabled());  // nothing selected
    EXPECT_EQ(tool->command(0)->text(), "Undo");
    EXPECT_FALSE(tool->command(0)->isEnabled());

    selectContours(e, {0});
    ASSERT_TRUE(tool->command(2)->isEnabled());
    EXPECT_TRUE(tool->command(3)->isEnabled());
    EXPECT_TRUE(tool->command(4)->isEnabled());
    tool->command(2)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 1);
    EXPECT_EQ(tool->undoStore()->count(gid), 1);
    EXPECT_EQ(tool->command(0)->text(), "Undo delete selection");
    EXPECT_TRUE(tool->command(0)->isEnabled());
    EXPECT_FALSE(tool->command(1)->isEnabled());

    tool->command(0)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 2);
    EXPECT_EQ(tool->command(1)->text(), "Redo delete selection");
    tool->command(1)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 1);
    EXPECT_EQ(tool->undoStore()->count(gid), 1);

    const std::string saved = saveAs(file, std::string("deleted") + (c.gid ? ".ttf" : ".otf"));
    const std::string out = readBack(saved, quilltest::requireFont(c.font), {int(gid)});
    EXPECT_NE(out.find(std::string(c.name) + " 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("others changed 0 "), std::string::npos) << out;
    delete e;
  }
}

TEST_F(GlyphTools, ClipboardCarriesOutlinesBetweenWindowsOfBothKinds) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* roman = open("lmroman10-regular.otf");
  ASSERT_TRUE(sans && roman);
  const uint32_t bigO = 50, smallO = gidOf(roman, 'o');
  QuillCharacterMainWindow* quadratic = editor(sans, bigO);
  QuillCharacterMainWindow* cubic = editor(roman, smallO);
  ASSERT_TRUE(quadratic && cubic);
  QVYRffFuncCharEdit* fromTool = editTool(quadratic);
  QVYRffFuncCharEdit* toTool = editTool(cubic);
  QAction* paste = toTool->command(5);
  QAction* pasteBack = fromTool->command(5);
  QVYRClipboard* clipboard = app->clipboard();
  ASSERT_NE(clipboard, nullptr);
  clipboard->clear();
  EXPECT_FALSE(paste->isEnabled());

  // A copy in one window enables Paste in the other at once.
  selectContours(quadratic, {});
  fromTool->command(4)->trigger();
  ASSERT_FALSE(clipboard->isEmpty());
  EXPECT_STREQ(clipboard->lastName(), "QuadraticSplineOutline");
  EXPECT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_EQ(cubic->characterItem()->outline()->contourCount(), 4);
  EXPECT_EQ(toTool->undoStore()->count(smallO), 1);
  EXPECT_EQ(toTool->command(0)->text(), "Undo paste from clipboard");

  // A cubic outline goes into the quadratic glyph.
  selectContours(cubic, {0});
  toTool->command(4)->trigger();
  EXPECT_STREQ(clipboard->lastName(), "BezierOutline");
  EXPECT_TRUE(pasteBack->isEnabled());
  pasteBack->trigger();
  EXPECT_EQ(quadratic->characterItem()->outline()->contourCount(), 3);

  // An entry the quadratic outline does not take leaves its Paste disabled;
  // emptying the clipboard disables both.
  const char blob[4] = {};
  clipboard->setEntry(blob, 4, "IkOutline");
  EXPECT_FALSE(pasteBack->isEnabled());
  EXPECT_TRUE(paste->isEnabled());
  clipboard->clear();
  EXPECT_FALSE(paste->isEnabled());
  EXPECT_FALSE(pasteBack->isEnabled());

  const std::string saved = saveAs(roman, "pasted.otf");
  const std::string out = readBack(saved, quilltest::requireFont("lmroman10-regular.otf"), {int(smallO)});
  EXPECT_NE(out.find("o 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("others changed 0 "), std::string::npos) << out;
}

TEST_F(GlyphTools, NavigationWrapsAndTheGlyphIdFieldOpensGlyphs) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  QuillCharacterMainWindow* e = editor(sans, 6252);
  ASSERT_NE(e, nullptr);
  QVYRffFuncCharEdit* tool = editTool(e);
  QVYRffCharacterItem* item = e->characterItem();
  ASSERT_EQ(item->glyphId(), 6252u);
  tool->command(8)->trigger();
  EXPECT_EQ(item->glyphId(), 0u);
  tool->command(7)->trigger();
  EXPECT_EQ(item->glyphId(), 6252u);
  messages();

  QLineEdit* field = toolBar(e, "Edit")->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "6252");
  field->clear();
  QTest::keyClicks(field, "36");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(item->glyphId(), 36u);
  EXPECT_EQ(field->text(), "36");
  EXPECT_TRUE(messages().isEmpty());

  field->clear();
  QTest::keyClicks(field, "99999");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(item->glyphId(), 36u);
  const QStringList said = messages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith("[ERROR] Missing ")) << said[0].toStdString();
  EXPECT_TRUE(said[0].endsWith(" 99999.")) << said[0].toStdString();
  EXPECT_EQ(field->text(), "36");

  // The window with its Edit menu open, one picture.
  e->show();
  QApplication::processEvents();
  QMenu* menu = menuAt(e, {"&Edit"});
  ASSERT_NE(menu, nullptr);
  selectContours(e, {1});
  QPoint at;
  for (QAction* a : e->menuBar()->actions())
    if (a->menu() == menu) at = e->menuBar()->mapTo(e, e->menuBar()->actionGeometry(a).bottomLeft());
  menu->popup(e->mapToGlobal(at));
  QApplication::processEvents();
  QImage picture = e->grab().toImage();
  QPainter painter(&picture);
  painter.drawPixmap(at, menu->grab());
  painter.end();
  const QString path = QString::fromStdString(quilltest::outputDir() + "/chartools_edit_menu.png");
  EXPECT_TRUE(picture.save(path));
  menu->hide();
}

// At the default width of 1280 pixels every tool of the tool bars can be
// reached: its button lies whole inside its tool bar, inside the window,
// or the tool bar shows its overflow button, whose menu holds the rest.
TEST_F(GlyphTools, EveryToolBarActionIsReachableAt1280Pixels) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, 1);
  ASSERT_NE(e, nullptr);
  e->resize(1280, 800);
  e->show();
  QApplication::processEvents();
  ASSERT_EQ(e->scene()->functions().size(), 23);
  int actions = 0;
  QStringList unreachable;
  for (QToolBar* bar : e->findChildren<QToolBar*>()) {
    if (!bar->isVisible()) continue;
    const QRect barRect(bar->mapTo(e, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(e->rect().contains(barRect)) << bar->windowTitle().toStdString();
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    const bool overflowShown = overflow && overflow->isVisible();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      ++actions;
      QWidget* w = bar->widgetForAction(a);
      const bool whole = w && w->isVisible() && bar->rect().contains(w->geometry());
      if (!whole && !overflowShown) unreachable << bar->windowTitle() + ": " + a->text();
    }
  }
  EXPECT_GT(actions, 23);
  EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join("; ").toStdString();
  QDir().mkpath(QString::fromStdString(quilltest::outputDir()));
  e->grab().save(QString::fromStdString(quilltest::outputDir()) + "/glypheditor-1280.png");
}

// With the editor at 1280x800, every tool's panel opened beside the ones
// always there (and the background glyph's) shows all its buttons inside
// the window: the window stays within the screen and no panel is pushed
// below its edge.
TEST_F(GlyphTools, EveryPanelsButtonsLieInsideTheWindowAt1280x800) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'O'));
  ASSERT_NE(e, nullptr);
  e->resize(1280, 800);
  e->show();
  QApplication::processEvents();
  for (QAction* a : e->findChildren<QAction*>())
    if (a->text() == "Copy to &Background") a->trigger();
  QApplication::processEvents();
  selectContours(e, {});
  QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
  ASSERT_NE(group, nullptr);
  const QDir out(QString::fromStdString(quilltest::outputDir()));
  QDir().mkpath(out.path());
  QStringList panels;
  for (QAction* a : group->actions()) {
    if (!a->isCheckable()) continue;
    if (!a->isChecked()) a->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QString title = QString(a->text()).remove('&');
    SCOPED_TRACE(title.toStdString());
    EXPECT_LE(e->height(), 800);
    EXPECT_LE(e->width(), 1280);
    const QList<QTabBar*> tabBars = e->findChildren<QTabBar*>();
    for (QDockWidget* d : e->findChildren<QDockWidget*>()) {
      if (d->isHidden() || d->isFloating()) continue;
      const QRect dockRect(d->mapTo(e, QPoint(0, 0)), d->size());
      // A panel behind another is a tab of the dock area, a click away.
      if (!e->rect().intersects(dockRect)) {
        bool tab = false;
        for (QTabBar* bar : tabBars)
          for (int i = 0; i < bar->count() && bar->isVisible(); ++i) tab = tab || bar->tabText(i) == d->windowTitle();
        EXPECT_TRUE(tab) << d->windowTitle().toStdString();
        continue;
      }
      panels << d->windowTitle();
      for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->isHidden()) continue;
        const QRect r(b->mapTo(e, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible()) << d->windowTitle().toStdString() << ": " << b->text().toStdString();
        EXPECT_TRUE(e->rect().contains(r)) << d->windowTitle().toStdString() << ": " << b->text().toStdString() << " at "
                                           << r.y() << ".." << r.bottom() << " of " << e->height();
      }
    }
    QString name = title.toLower();
    name.replace(QRegularExpression("[^a-z]+"), "-");
    e->grab().save(out.filePath("glypheditor-1280x800-" + name + ".png"));
  }
  // Each tool's panel came to the front when the tool was switched on.
  for (const char* title : {"Scale", "Rotate", "Affine Transformation", "Italization", "Mirror", "Hidden Lines",
                            "Contouring", "T-Disconnector", "Sense of Rotation", "Sort Contours", "Merge",
                            "Character Hinting", "Review Changes"})
    EXPECT_TRUE(panels.contains(title)) << title;
}

// With nothing selected, a tool that changes the selection says so in the
// status bar: Mirror's click changes nothing and makes no step; the tools
// whose buttons stay disabled, and the scale mode that switches itself
// off, tell why; selecting takes the notice back.
TEST_F(GlyphTools, ToolsWithNothingSelectedSaySoInTheStatusBar) {
  const QString notice = "Nothing is selected: select the points or contours to change first (Ctrl+A selects all).";
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'O');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  QVYRffCharacterItem* item = e->characterItem();
  selectPoints(item, {});
  const std::vector<QPointF> before = points(item->outline());
  auto status = [&] { return e->statusBar()->currentMessage(); };

  auto* mirror = e->tool<QVYRffFuncCharMirror>(QuillTool::Mirror);
  ASSERT_NE(mirror, nullptr);
  mirror->toolAction()->trigger();
  EXPECT_EQ(status(), notice);
  e->statusBar()->clearMessage();
  QVYRffMirrorDockWidget* dock = e->findChild<QVYRffMirrorDockWidget*>();
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->form()->m_exec_button->isEnabled());
  QTest::mouseClick(dock->form()->m_exec_button, Qt::LeftButton);
  EXPECT_EQ(status(), notice);
  EXPECT_EQ(points(item->outline()), before);
  EXPECT_EQ(mirror->undoStore()->count(gid), 0);
  mirror->toolAction()->trigger();
  EXPECT_EQ(status(), "");

  struct Case {
    QuillTool tool;
    int mode;  // the selection mode the tool works in
  };
  for (const Case& c : {Case{QuillTool::Italic, 2}, Case{QuillTool::Contouring, 2}, Case{QuillTool::TDisconnector, 1}}) {
    auto* tool = e->tool<QVYRffFuncCharSimpleTool>(c.tool);
    ASSERT_NE(tool, nullptr);
    SCOPED_TRACE(tool->toolName().toStdString());
    selectPoints(item, {});
    tool->toolAction()->trigger();
    EXPECT_EQ(status(), notice);
    EXPECT_EQ(tool->executable(), 0);
    // Selecting the whole glyph takes the notice back.
    QAction* all = nullptr;
    for (QAction* a : e->findChildren<QAction*>())
      if (a->text() == "Select All") all = a;
    ASSERT_NE(all, nullptr);
    all->trigger();
    EXPECT_EQ(status(), "");
    tool->toolAction()->trigger();
  }

  // The scale mode (disabled while nothing is selected) switches itself
  // off when the selection empties, and says why.
  selectContours(e, {0});
  QAction* scale = nullptr;
  for (QAction* a : e->findChildren<QAction*>())
    if (a->text() == "&Scale Mode") scale = a;
  ASSERT_NE(scale, nullptr);
  scale->trigger();
  EXPECT_TRUE(scale->isChecked());
  EXPECT_EQ(status(), "");
  selectContours(e, {0});
  item->beginChange();
  item->outline()->setSelection(QVYROutlineSelection(2));
  item->endChange();
  EXPECT_FALSE(scale->isChecked());
  EXPECT_FALSE(scale->isEnabled());
  EXPECT_EQ(status(), notice);
  EXPECT_EQ(points(item->outline()), before);
}

// After Save As every window titled by the file shows its new name: the
// glyph editor, the glyph viewer and the viewers of the font's tables.
TEST_F(GlyphTools, WindowTitlesFollowTheFileNameAfterSaveAs) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'A');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  QVYRffFont* font = QVYRffFont::fontOf(file);
  QList<QPointer<QWidget>> windows{e};
  windows << window->createGlyphViewer(file, 0, font->charIndexOfGid(gid, 0), false);
  windows << window->createKerningViewer(file, 0) << window->createLayoutViewer(file, 0);
  QApplication::processEvents();
  for (const QPointer<QWidget>& w : windows) {
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->windowTitle().contains("DejaVuSans.ttf")) << w->windowTitle().toStdString();
  }
  saveAs(file, "Renamed.ttf");
  QApplication::processEvents();
  for (const QPointer<QWidget>& w : windows) {
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->windowTitle().contains("Renamed.ttf")) << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().contains("DejaVuSans.ttf")) << w->windowTitle().toStdString();
  }
  EXPECT_TRUE(window->windowTitle().contains("Renamed.ttf")) << window->windowTitle().toStdString();
  // The editor's title still follows the glyph it shows.
  editTool(e)->loadNextCharacter();
  EXPECT_TRUE(e->QWidget::windowTitle().contains("Renamed.ttf - " + QString::number(gid + 1)))
      << e->QWidget::windowTitle().toStdString();
  for (const QPointer<QWidget>& w : windows)
    if (w && w != e) delete w.data();
}

}  // namespace chartools_test
