// The glyph editor's merge, print and review tools: merge rules and
// metrics across font kinds, printing to PDF, and the review panel with the
// close question, checked against fontTools and the PDF tools.
#include "tests/app/chartools_fixture.h"

namespace chartools_merge_test {

using namespace chartools_test;

// ---- the merge tool -------------------------------------------------------------------------

namespace {

// The oracle of the merge table: for each saved font and case "path rule keep
// x y yOffset source", the target glyph "period" of the original font must
// hold its own points followed by the source's moved by the rule, with the
// metrics the rules give, all from fontTools' values.
const char* const kMergeOracle = R"(
import sys
from fontTools.ttLib import TTFont
orig = TTFont(sys.argv[1])
def info(f, n):
    g = f['glyf'][n]
    pts = list(g.getCoordinates(f['glyf'])[0]) if g.numberOfContours > 0 else []
    adw, lsb = f['hmtx'][n]
    xmin = min(p[0] for p in pts) if pts else 0
    xmax = max(p[0] for p in pts) if pts else 0
    return pts, adw, lsb, xmin, xmax, max(g.numberOfContours, 0)
pT, adwT, lsbT, xMinT, xMaxT, cT = info(orig, 'period')
for case in sys.argv[2:]:
    path, rule, keep, x, y, yoff, src = case.split(',')
    rule, keep, x, y, yoff = int(rule), int(keep), int(x), int(y), int(yoff)
    pS, adwS, lsbS, xMinS, xMaxS, cS = info(orig, src)
    dy = y if rule == 6 else yoff
    dx = [xMinT - lsbT - xMinS + lsbS, xMinT - lsbT + adwT - xMinS + lsbS - adwS,
          xMinT - lsbT + adwT - xMinS + lsbS, xMinT - lsbT - xMinS + lsbS - adwS,
          (xMaxT + xMinT - xMaxS - xMinS) / 2.0, (xMinT - lsbT - xMinS + lsbS) + (adwT - adwS) / 2.0, x][rule]
    moved = [(a + dx, b + dy) for a, b in pS]
    allp = pT + moved
    xMinN = min(p[0] for p in allp)
    adwN, lsbN = adwT, xMinN - xMinT + lsbT
    if not keep and rule in (0, 1, 4, 5):
        adwN, lsbN = adwS, xMinN + lsbS - xMinS - dx
    elif not keep and rule in (2, 3):
        adwN = adwT + adwS
        lsbN = xMinN + (adwT if rule == 2 else 0) + lsbS - xMinS - dx
    shift = lsbN - xMinN
    want = [(round(a + shift), round(b)) for a, b in allp]
    f = TTFont(path)
    g = f['glyf']['period']
    got = [tuple(p) for p in g.getCoordinates(f['glyf'])[0]]
    ok = got == want and tuple(f['hmtx']['period']) == (round(adwN), round(lsbN)) and g.numberOfContours == cT + cS
    print(rule, keep, 'ok' if ok else 'bad %s %s want %s %s got %s' % (f['hmtx']['period'], g.numberOfContours, (round(adwN), round(lsbN)), want[-4:], got[-4:]))
)";

// The glyf and the area of contours from the third on of a saved glyph, and
// the area of the source glyph.
const char* const kMergeArea = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
t = TTFont(sys.argv[1])
gs = t.getGlyphSet()
rec = RecordingPen()
gs[sys.argv[2]].draw(rec)
contours, cur = [], []
for op, args in rec.value:
    cur.append((op, args))
    if op in ('closePath', 'endPath'):
        contours.append(cur)
        cur = []
area = AreaPen()
for c in contours[2:]:
    for op, args in c:
        getattr(area, op)(*args)
s = TTFont(sys.argv[3])
sa = AreaPen(s.getGlyphSet())
s.getGlyphSet()[s.getGlyphOrder()[int(sys.argv[4])]].draw(sa)
print(len(contours), abs(area.value), abs(sa.value))
)";

// A font file that reports its outlines as of the IK kind.
class IkFont : public QVYRffOTF {
 public:
  using QVYRffOTF::QVYRffOTF;
  uint32_t fontFlags(uint32_t fontIndex) override { return (QVYRffOTF::fontFlags(fontIndex) & ~7u) | 4u; }
};

QVYRffMergeParamWidget* mergePanel(QMainWindow* e) {
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Merge") return d->findChild<QVYRffMergeParamWidget*>();
  return nullptr;
}

}  // namespace

TEST_F(GlyphTools, MergePlacesTheSourceByEachRuleAndSetsTheMetrics) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t period = gidOf(file, '.'), space = gidOf(file, ' ');
  QuillCharacterMainWindow* e = editor(file, period);
  ASSERT_NE(e, nullptr);
  auto* merge = e->tool<QVYRffFuncCharMerge>(QuillTool::Merge);
  ASSERT_NE(merge, nullptr);
  // Without a source glyph the tool cannot run.
  EXPECT_EQ(merge->currentParameter().gid, 0xFFFFFFFFu);
  EXPECT_EQ(merge->executable(), 0);
  merge->toolAction()->trigger();
  QVYRffMergeParamWidget* panel = mergePanel(e);
  ASSERT_NE(panel, nullptr);
  auto* execute = panel->findChild<QPushButton*>("m_exec_button");
  ASSERT_NE(execute, nullptr);
  QVYRffCharacterItem* item = e->characterItem();

  QVYRffFuncCharMergeParameter p;

  // The panel picks the source: font, glyph id typed into its field, rule.
  auto* gidEdit = panel->findChild<QLineEdit*>("m_gid_edit");
  ASSERT_NE(gidEdit, nullptr);
  gidEdit->setText(QString::number(period));
  emit gidEdit->editingFinished();
  EXPECT_EQ(merge->currentParameter().font.data(), file);
  EXPECT_EQ(merge->currentParameter().gid, period);
  panel->findChild<QRadioButton*>("m_lsbrsb_radio")->click();
  EXPECT_EQ(merge->currentParameter().adjustment, 2);
  EXPECT_TRUE(execute->isEnabled());
  e->show();
  QApplication::processEvents();
  QDockWidget* dock = nullptr;
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Merge") dock = d;
  ASSERT_NE(dock, nullptr);
  dock->grab().save(QString::fromStdString(quilltest::outputDir()) + "/chartools-merge-dock.png");

  // Each rule with and without keeping the width, one saved font per step,
  // the step undone before the next.
  struct Case {
    int rule, keep, x, y, yOffset;
    uint32_t source;
  };
  std::vector<Case> cases;
  for (int keep = 0; keep < 2; ++keep)
    for (int rule = 0; rule < 7; ++rule) cases.push_back({rule, keep, 100, 50, rule == 1 ? 30 : 0, period});
  cases.push_back({6, 0, 0, 0, 0, period});
  cases.push_back({2, 0, 0, 0, 0, space});
  std::vector<std::string> args{quilltest::requireFont("DejaVuSans.ttf")};
  const int contours = item->outline()->contourCount();
  for (const Case& c : cases) {
    p.font = file;
    p.gid = c.source;
    p.adjustment = c.rule;
    p.keepWidth = c.keep;
    p.x = c.x;
    p.y = c.y;
    p.yOffset = c.yOffset;
    merge->setParameter(p);
    execute->click();
    EXPECT_EQ(item->outline()->contourCount(), contours * (c.source == period ? 2 : 1)) << c.rule;
    const std::string name = "merge-" + std::to_string(args.size()) + ".ttf";
    const std::string saved = saveAs(file, name);
    args.push_back(saved + "," + std::to_string(c.rule) + "," + std::to_string(c.keep) + "," + std::to_string(c.x) +
                   "," + std::to_string(c.y) + "," + std::to_string(c.yOffset) + "," +
                   (c.source == period ? "period" : "space"));
    // Undo restores the glyph; redo repeats the merge; undo again.
    editTool(e)->undoChanges();
    EXPECT_EQ(item->outline()->contourCount(), contours);
    editTool(e)->redoChanges();
    EXPECT_EQ(item->outline()->contourCount(), contours * (c.source == period ? 2 : 1));
    editTool(e)->undoChanges();
  }
  const std::string out = quilltest::runPython(kMergeOracle, args);
  std::istringstream lines(out);
  int ok = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" ok"), std::string::npos) << line;
    ok += line.find(" ok") != std::string::npos;
  }
  EXPECT_EQ(ok, int(cases.size())) << out;
  EXPECT_EQ(messages(), QStringList());
}

TEST_F(GlyphTools, MergeScalesAcrossFontKindsAndRefusesAnIkSourceInAQuadraticGlyph) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  QVYRffFile* lm = open("lmroman10-regular.otf");
  ASSERT_TRUE(file && lm);
  const uint32_t o = gidOf(file, 'o');
  QuillCharacterMainWindow* e = editor(file, o);
  ASSERT_NE(e, nullptr);
  auto* merge = e->tool<QVYRffFuncCharMerge>(QuillTool::Merge);
  ASSERT_NE(merge, nullptr);
  QVYRffFuncCharMergeParameter p;
  p.font = lm;
  p.gid = gidOf(lm, 'o');
  merge->setParameter(p);
  merge->executeEditOutline();
  EXPECT_EQ(messages(), QStringList());
  const std::string saved = saveAs(file, "lm.ttf");
  std::istringstream r(quilltest::runPython(kMergeArea, {saved, "o", quilltest::requireFont("lmroman10-regular.otf"),
                                                         std::to_string(p.gid)}));
  int count = 0;
  double area = 0, source = 0;
  r >> count >> area >> source;
  EXPECT_EQ(count, 4);
  ASSERT_GT(source, 0);
  EXPECT_NEAR(area / (source * 2.048 * 2.048), 1.0, 0.015);  // the quadratic conversion's error

  // A font of the IK kind cannot be merged into a quadratic glyph: the
  // warning, the message line and no step.
  const QString ikPath = QString::fromStdString(dir.file("ik.ttf"));
  QFile::copy(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), ikPath);
  auto ik = std::make_unique<IkFont>(ikPath);
  const int contours = e->characterItem()->outline()->contourCount();
  const int steps = merge->undoStore()->count(o);
  EXPECT_EQ(steps, 1);
  p.font = ik.get();
  p.gid = o;
  merge->setParameter(p);
  {
    quilltest::ScriptedPrompt prompt;
    merge->executeEditOutline();
    EXPECT_EQ(prompt.asked, QStringList{"[ERROR] Cannot merge IK outline into QSpline outline."});
  }
  EXPECT_EQ(messages(), QStringList{"[ERROR] Cannot merge IK outline into QSpline outline."});
  EXPECT_EQ(e->characterItem()->outline()->contourCount(), contours);
  EXPECT_EQ(merge->undoStore()->count(o), steps);
  // A source glyph that cannot be loaded is reported and makes no step.
  p.font = lm;
  p.gid = 60000;
  merge->setParameter(p);
  merge->executeEditOutline();
  EXPECT_EQ(messages(), QStringList{"[ERROR] Cannot load glyph 60000 for the merge."});
  EXPECT_EQ(e->characterItem()->outline()->contourCount(), contours);
  EXPECT_EQ(merge->undoStore()->count(o), steps);
  // A file closed since the choice reads as no font.
  p.font = ik.get();
  merge->setParameter(p);
  ik.reset();
  EXPECT_EQ(merge->currentParameter().font.data(), nullptr);
  EXPECT_EQ(merge->executable(), 0);

  // The kinds allowed together.
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(2, 1));
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(1, 2));
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(4, 2));
  EXPECT_FALSE(QVYRffFuncCharMerge::mergeAllowed(4, 1));
  EXPECT_FALSE(QVYRffFuncCharMerge::mergeAllowed(0, 0));
}

// ---- the print tool -------------------------------------------------------------------------

namespace {

// Prints through File > Print ... with the dialog's printer pointed at a PDF
// file (a null name cancels); returns what the prompt was asked.
QStringList printFromMenu(QMainWindow* e, const QString& pdf) {
  quilltest::ScriptedPrompt prompt;
  prompt.dialogResult = pdf.isNull() ? QDialog::Rejected : QDialog::Accepted;
  prompt.onDialog = [pdf](QDialog* dialog) {
    auto* print = qobject_cast<QPrintDialog*>(dialog);
    if (!print || pdf.isNull()) return;
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(pdf);
  };
  QAction* action = nullptr;
  for (QAction* a : menuAt(e, {"&File"})->actions())
    if (a->text() == "&Print ...") action = a;
  EXPECT_NE(action, nullptr);
  if (action) action->trigger();
  return prompt.asked;
}

std::string runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

// The dark pixels of a PDF's first page rendered by pdftoppm (the page kept
// as a PNG in the test output folder for a look).
int darkPixels(const QString& pdf) {
  const QString stem = QString::fromStdString(quilltest::outputDir()) + "/chartools-print-" +
                       QFileInfo(pdf).completeBaseName();
  runTool("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, stem});
  QImage page(stem + ".png");
  EXPECT_FALSE(page.isNull()) << stem.toStdString();
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  return dark;
}

}  // namespace

TEST_F(GlyphTools, PrintToolPrintsTheGlyphWithTheEditorsFlagsAndFont) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'A'));
  ASSERT_NE(e, nullptr);
  const QString pdf = QString::fromStdString(dir.file("A.pdf"));
  EXPECT_EQ(printFromMenu(e, pdf), QStringList{"QPrintDialog"});
  ASSERT_TRUE(QFile::exists(pdf));
  const std::string metrics = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\ng = f['glyf']['A']\n"
      "print(*f['hmtx']['A'], g.xMin, g.yMin, g.xMax, g.yMax)\n",
      {quilltest::requireFont("DejaVuSans.ttf")});
  const std::string text = runTool("pdftotext", {"-layout", pdf, "-"});
  for (const char* label : {"xMin:", "yMax:", "LSB:", "ADW:"}) EXPECT_NE(text.find(label), std::string::npos) << label;
  std::istringstream values(metrics);
  for (std::string v; values >> v;) EXPECT_NE(text.find(v), std::string::npos) << v << "\n" << text;
  EXPECT_EQ(text.find("TSB:"), std::string::npos);
  const int withOutline = darkPixels(pdf);

  // The editor's show flags travel with the call: without the outline the
  // page loses the glyph's ink.
  QVYRffCharacterItem* item = e->characterItem();
  const unsigned flags = item->showFlags();
  ASSERT_TRUE(flags & QVYRCharDisplaySettings::ShowOutline);
  item->setShowFlags(flags & ~QVYRCharDisplaySettings::ShowOutline);
  const QString bare = QString::fromStdString(dir.file("A-bare.pdf"));
  printFromMenu(e, bare);
  const int without = darkPixels(bare);
  EXPECT_LT(without, withOutline);
  EXPECT_GT(without, 0);  // the header and information block stay
  item->setShowFlags(flags);

  // Cancelled: the note, no file.
  const QString none = QString::fromStdString(dir.file("none.pdf"));
  log.clear();
  printFromMenu(e, QString());
  EXPECT_TRUE(log.toPlainText().contains("[NOTE] Print font canceled by user."));
  EXPECT_FALSE(QFile::exists(none));
  e->close();

  // A glyph of the third face of a collection is printed from that face.
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  auto* c = qobject_cast<QuillCharacterMainWindow*>(window->createGlyphEditor(cjk, 2, 0));
  ASSERT_NE(c, nullptr);
  c->characterItem()->setGlyph(1000);
  ASSERT_EQ(c->characterItem()->fontIndex(), 2u);
  const QString face = QString::fromStdString(dir.file("face2.pdf"));
  printFromMenu(c, face);
  const std::string cjkText = runTool("pdftotext", {"-layout", face, "-"});
  EXPECT_NE(cjkText.find("NotoSansCJK-Regular.ttc#3"), std::string::npos) << cjkText;
  const std::string vmtx = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=2, lazy=True)\n"
      "n = f.getGlyphOrder()[1000]\nprint(f['hmtx'][n][0])\n",
      {quilltest::requireFont("NotoSansCJK-Regular.ttc")});
  std::istringstream cjkValues(vmtx);
  for (std::string v; cjkValues >> v;) EXPECT_NE(cjkText.find(v), std::string::npos) << v << "\n" << cjkText;
  c->close();
}

// ---- the review tool and the close question -------------------------------------------------

namespace {

// fontTools' glyf data of every glyph of a saved font against the original.
const char* const kGlyfData = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ga, gb = a['glyf'], b['glyf']
def data(t, n):
    g = t[n]
    g.expand(t)
    return g.compile(t)
diff = [n for n in a.getGlyphOrder() if data(ga, n) != data(gb, n)]
print('differ', len(diff), ' '.join(diff[:5]))
)";

QVYRffFuncCharReview* reviewTool(QuillCharacterMainWindow* e) {
  for (QVYRGraphicsEditorFunction* fn : e->scene()->functions())
    if (auto* r = qobject_cast<QVYRffFuncCharReview*>(fn)) return r;
  return nullptr;
}

QDockWidget* reviewDock(QMainWindow* e) {
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Review Changes") return d;
  return nullptr;
}

}  // namespace

class Review : public GlyphTools {
 protected:
  // One edit step on the shown glyph: its first contour deleted.
  void deleteFirstContour(QuillCharacterMainWindow* e) {
    selectContours(e, {0});
    editTool(e)->command(2)->trigger();
  }
  // The editor moved to a glyph and that glyph edited, for each glyph in turn.
  void editGlyphs(QuillCharacterMainWindow* e, std::initializer_list<uint32_t> gids) {
    for (uint32_t g : gids) {
      reviewTool(e)->loadGlyph(g);
      ASSERT_EQ(e->characterItem()->glyphId(), g);
      deleteFirstContour(e);
    }
  }
  void choose(QVYRffFile* file) {
    QVYRffEditor* selector = window->browser()->selectorEditor(file);
    ASSERT_NE(selector, nullptr);
    selector->setNodeSelected("/");
    selector->setFocus();
  }
  static int openEditors() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QuillCharacterMainWindow*>(w) != nullptr;
    return n;
  }
};

TEST_F(Review, PanelWalksTheReviewGlyphsAndRevertAllRestoresTheSavedFont) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  QVYRffFont* font = QVYRffFont::fontOf(sans);
  QuillCharacterMainWindow* e = editor(sans, 20);
  ASSERT_NE(e, nullptr);
  QVYRffFuncCharReview* review = reviewTool(e);
  ASSERT_NE(review, nullptr);
  QVYRffCharacterItem* item = e->characterItem();

  // A glyph changed through the glyph interface outside the editor: it can
  // be reverted but holds nothing to clear.
  QuillCharacterMainWindow* other = editor(sans, 60);
  deleteFirstContour(other);
  delete other;
  EXPECT_EQ(review->reviewState(), 0x42);
  EXPECT_EQ(review->queryClose(e, false), 0);  // changes without snapshots never ask

  editGlyphs(e, {5, 40});
  review->loadGlyph(20);
  review->toolAction()->trigger();
  QDockWidget* dock = reviewDock(e);
  ASSERT_NE(dock, nullptr);
  auto* panel = qobject_cast<QVYRffReviewWidget*>(dock->widget());
  ASSERT_NE(panel, nullptr);
  Ui::QVYRffReviewSetup* f = panel->form();
  EXPECT_EQ(dock->windowTitle(), "Review Changes");
  // On 20: Previous, Next, Revert All and Clear All.
  const auto enabled = [&] {
    int bits = 0;
    const QPushButton* buttons[] = {f->m_previous_button, f->m_next_button,  f->m_undo_button,
                                    f->m_redo_button,     f->m_revert_button, f->m_clear_button,
                                    f->m_revertall_button, f->m_clearall_button};
    for (int i = 0; i < 8; ++i) bits |= buttons[i]->isEnabled() << i;
    return bits;
  };
  EXPECT_EQ(enabled(), 0xC3);
  EXPECT_EQ(f->m_undo_button->text(), "Undo");

  f->m_previous_button->click();
  EXPECT_EQ(item->glyphId(), 5u);
  EXPECT_EQ(enabled(), 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80);
  EXPECT_EQ(f->m_undo_button->text(), "Undo delete selection");
  f->m_next_button->click();
  EXPECT_EQ(item->glyphId(), 40u);
  f->m_next_button->click();
  EXPECT_EQ(item->glyphId(), 60u);  // the outside change is reached too
  EXPECT_EQ(enabled(), 0x01 | 0x10 | 0x40 | 0x80);
  f->m_next_button->click();  // disabled: nothing above, no wrap-around
  EXPECT_EQ(item->glyphId(), 60u);
  EXPECT_EQ(review->nextReviewGlyph(60, true), QVYRffCharacter::noindex);

  // An undone step leaves an empty entry: 40 is still reached and loaded.
  review->loadGlyph(40);
  f->m_undo_button->click();
  EXPECT_EQ(enabled() & 0x3C, 0x08 | 0x20);  // only redo is left
  f->m_redo_button->click();

  review->loadGlyph(20);
  deleteFirstContour(e);
  const QString out = QString::fromStdString(quilltest::outputDir());
  e->resize(1000, 760);
  QApplication::processEvents();
  EXPECT_TRUE(dock->grab().save(out + "/review_dock_enabled.png"));

  f->m_revertall_button->click();
  EXPECT_EQ(font->glyphChanged(0, QVYRffCharacter::noindex, 1), QVYRffCharacter::noindex);
  EXPECT_EQ(f->m_undo_button->text(), "Undo revert to saved");
  const std::string saved = saveAs(sans, "reverted.ttf");
  int code = -1;
  const std::string diff = quilltest::runPython(kGlyfData, {saved, quilltest::requireFont("DejaVuSans.ttf")}, &code);
  EXPECT_EQ(code, 0) << diff;
  EXPECT_EQ(diff, "differ 0 \n");

  // Each reverted glyph's Undo brings its edit back.
  for (uint32_t g : {5u, 20u, 40u}) {
    SCOPED_TRACE(g);
    review->loadGlyph(g);
    EXPECT_EQ(f->m_undo_button->text(), "Undo revert to saved");
    const int contours = item->outline()->contourCount();
    f->m_undo_button->click();
    EXPECT_EQ(item->outline()->contourCount(), contours - 1);
  }
  EXPECT_TRUE(dock->grab().save(out + "/review_dock_after_revert.png"));
  delete e;
}

TEST_F(Review, CloseQuestionFollowsTheSnapshotsAndTheScriptedAnswers) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  quilltest::ScriptedPrompt prompt;
  prompt.answer = QMessageBox::No;  // the file's own save question: do not save
  QList<int> answers;
  prompt.onDialog = [&](QDialog* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Review Changes Request");
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "Discard Undo Information");
    EXPECT_EQ(box->button(QMessageBox::No)->text(), "Review Changes");
    prompt.asked.removeLast();  // the class name
    prompt.asked.append(box->button(QMessageBox::YesToAll) ? "several" : "one");
    prompt.dialogResult = answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
  };

  // After Clear All nothing is asked although glyphs still differ.
  QPointer<QuillCharacterMainWindow> e = editor(sans, 20);
  editGlyphs(e, {5, 40});
  reviewTool(e)->clearUndoAll();
  EXPECT_EQ(reviewTool(e)->reviewState() & 0xC0, 0x40);
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(prompt.asked.isEmpty());

  // "Review Changes" keeps the window, shows the dock and moves on from a
  // glyph without changes; Escape or the close button count as Cancel.
  e = editor(sans, 20);
  editGlyphs(e, {6, 41});
  reviewTool(e)->loadGlyph(20);
  answers = {QMessageBox::No};
  EXPECT_FALSE(e->close());
  EXPECT_EQ(prompt.asked, QStringList{"one"});
  EXPECT_EQ(e->characterItem()->glyphId(), 40u);  // still differs from the first window's edit
  EXPECT_TRUE(reviewTool(e)->toolAction()->isChecked());
  EXPECT_NE(reviewDock(e), nullptr);
  answers = {QMessageBox::Cancel, QMessageBox::Escape};
  EXPECT_FALSE(e->close());
  EXPECT_FALSE(e->close());
  answers = {QMessageBox::Yes};
  EXPECT_TRUE(e->close());
  EXPECT_EQ(openEditors(), 0);

  // Three editors of one file with undo data.
  const auto threeEditors = [&] {
    for (uint32_t g : {36u, 37u, 38u}) editGlyphs(editor(sans, g), {g});
  };
  threeEditors();
  ASSERT_EQ(openEditors(), 3);
  prompt.asked.clear();
  answers = {QMessageBox::Yes, QMessageBox::Cancel};
  choose(sans);
  window->fileClose();
  EXPECT_EQ(prompt.asked, (QStringList{"several", "several"}));
  EXPECT_EQ(openEditors(), 2);
  EXPECT_EQ(window->fileNodes().size(), 1);

  prompt.asked.clear();
  answers = {QMessageBox::YesToAll};
  choose(sans);
  window->fileClose();
  EXPECT_EQ(prompt.asked.count("several"), 1);
  EXPECT_EQ(openEditors(), 0);
  EXPECT_TRUE(window->fileNodes().isEmpty());
}

}  // namespace chartools_merge_test
