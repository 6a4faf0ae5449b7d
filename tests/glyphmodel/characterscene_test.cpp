// The character item, scene and view, and the glyph text view: show flags and
// display scales through the setters, the scene rectangle on whole ems, the
// display settings exchange; text rows placed at the fontTools advances of
// DejaVuSans, the grid's growth and shrinking and the batch protocol; grabs of
// the character view and of a text view with three fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorfunction.h"
#include "glyphmodel/textview.h"
#include "nodes/application.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/document/fontdoc.h"

namespace characterscene_test {

namespace {

// The pointer itself is not read again; it exists so that its initializer registers the
// environment before main starts.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Settings = QVYRCharDisplaySettings;

// A copy of a font in a private folder, opened as a document.
using quilltest::FontDoc;

// The display scales as the item gave them (the view scale holds y negated).
void expectUnitScales(const QVYRffCharacterItem& item) {
  // The item is both a character and a QGraphicsItem, and both have a transform(), so the call
  // must name the base it means.
  EXPECT_DOUBLE_EQ(item.QVYRffCharacter::transform().viewScaleX(), 1.0);
  EXPECT_DOUBLE_EQ(item.QVYRffCharacter::transform().viewScaleY(), 1.0);
}

// Counts the item changes the scene passes on.
class ChangeCounter : public QVYRGraphicsEditorFunction {
 public:
  using QVYRGraphicsEditorFunction::QVYRGraphicsEditorFunction;
  // Counting without passing anything on is enough, as the tests ask how often the scene reports
  // and not what changed.
  void itemChanged(QVYRGraphicsEditorItem*, const QRectF&) override { ++changes; }
  int changes = 0;
};

void saveGrab(QWidget* widget, const char* name) {
  const QString path = QString::fromStdString(quilltest::outputDir()) + "/" + name;
  // QWidget::grab renders the widget into a pixmap whether or not it is on the screen. save
  // returns false when the file cannot be written, for instance when the folder is missing.
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

}  // namespace

TEST(CharacterItem, FlagsAndScalesAfterConstructionAndEachSetter) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterItem item;
  EXPECT_EQ(item.showFlags(), 0xA6439Fu);
  EXPECT_EQ(item.status(), QVYRffCharacter::NoFont);
  expectUnitScales(item);

  // Scales of 48 are planted before each setter. If they were not, the check for 1 would also
  // succeed with a setter that never touched the transform.
  item.setDisplayTransform(5, 7, 48, 48);
  item.setFont(d.doc.get(), 0);
  expectUnitScales(item);
  EXPECT_DOUBLE_EQ(item.QVYRffCharacter::transform().viewOffsetY(), 0.0);
  item.setDisplayTransform(5, 7, 48, 48);
  item.setGlyph(d.gidOf('A'));
  expectUnitScales(item);
  EXPECT_EQ(item.status(), QVYRffCharacter::Shown);
  // One em per item unit: the advance of "A" (1401 of 2048 units).
  EXPECT_NEAR(item.deviceAdvanceWidth(), 1401.0 / 2048, 1e-9);
  item.setDisplayTransform(5, 7, 48, 48);
  item.setOutline(nullptr);
  expectUnitScales(item);
  // A call through the character base reaches the item's version.
  item.setDisplayTransform(5, 7, 48, 48);
  // The call goes through a reference to the base class, so it reaches the item's override only
  // while setGlyph is virtual there.
  static_cast<QVYRffCharacter&>(item).setGlyph(d.gidOf('B'));
  expectUnitScales(item);
  EXPECT_EQ(item.showFlags(), 0xA6439Fu);
}

TEST(CharacterScene, SceneRectangleGrowsOnWholeEms) {
  // The rectangle is widened to whole ems and then by one em on each side. For x from -0.2 to 1.3
  // this gives -1 to 2 and then -2 to 3, a width of 5. An empty rectangle stands for the unit
  // square, so it gives -1 to 2 both ways.
  const struct {
    const char* what;
    QRectF current, rect, expected;
  } cases[] = {
      {"empty start", QRectF(), QRectF(), QRectF(-1, -1, 3, 3)},
      {"-0.2 to 1.3", QRectF(), QRectF(-0.2, 0.1, 1.5, 0.5), QRectF(-2, -1, 5, 3)},
      {"inside", QRectF(-1, -1, 3, 3), QRectF(0.2, 0.2, 0.5, 0.5), QRectF(-1, -1, 3, 3)},
      {"a thin rectangle counts as none", QRectF(), QRectF(-5, 0, 10, 0), QRectF(-1, -1, 3, 3)},
      {"grows, never shrinks", QRectF(-3, -3, 7, 7), QRectF(3.5, 0, 1, 1), QRectF(-4, -4, 10, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the last case the current -3 to 4 is first united with 3.5 to 4.5. That gives -3 to 5 in
    // whole ems and -4 to 6 with the margin, so the old area is kept inside the new one.
    EXPECT_EQ(QVYRffCharacterScene::grownSceneRect(c.current, c.rect), c.expected);
  }

  // The scene itself: the unit square of the start holds the glyphless item.
  QVYRffCharacterScene scene;
  ASSERT_NE(scene.characterItem(), nullptr);
  EXPECT_EQ(scene.characterItem()->QGraphicsItem::scene(), &scene);
  EXPECT_EQ(scene.characterItem()->zValue(), 2000.0);
  EXPECT_EQ(QVYRffCharacterScene::cast(&scene), &scene);
  QGraphicsScene plain;
  // cast answers null for a scene of another class and for a null pointer, so a caller can test
  // the result instead of the argument.
  EXPECT_EQ(QVYRffCharacterScene::cast(&plain), nullptr);
  EXPECT_EQ(QVYRffCharacterScene::cast(nullptr), nullptr);
  scene.setSceneRect(QRectF(0, 0, 1, 1));
  scene.updateSceneRect(QRectF(-0.2, 0, 1.5, 1));
  EXPECT_EQ(scene.sceneRect(), QRectF(-2, -1, 5, 3));
  // A smaller rectangle afterwards changes nothing, as the scene rectangle never shrinks through
  // this call.
  scene.updateSceneRect(QRectF(0, 0, 0.5, 0.5));
  EXPECT_EQ(scene.sceneRect(), QRectF(-2, -1, 5, 3));

  // A glyph loaded in a change: the rectangle follows and keeps a margin.
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterItem* item = scene.characterItem();
  // Font and glyph are set inside one bracket, so the scene follows the finished state at
  // endChange.
  item->beginChange();
  item->setFont(d.doc.get(), 0);
  item->setGlyph(d.gidOf('W'));
  item->endChange();
  const QRectF glyph = item->glyphRect();
  const QRectF r = scene.sceneRect();
  EXPECT_TRUE(r.contains(glyph.adjusted(-0.5, -0.5, 0.5, 0.5)));
  // Rounding leaves a whole number as it is, so this fails for an edge that does not lie on a full
  // em.
  for (double v : {r.left(), r.top(), r.right(), r.bottom()}) EXPECT_EQ(v, std::round(v));
}

TEST(CharacterScene, FunctionsGoBeforeTheItem) {
  // A function that reads the item as it is deleted finds it alive.
  class Reader : public QVYRGraphicsEditorFunction {
   public:
    Reader(QVYRffCharacterItem* item, bool* ok) : item(item), ok(ok) {}
    // The destructor reads the item, so it must run while the item still exists. If the scene
    // deleted the item first, this would read freed memory.
    ~Reader() override { *ok = item->showFlags() == QVYRffCharacterItem::defaultShowFlags; }
    QVYRffCharacterItem* item;
    bool* ok;
  };
  // Starting from false makes the test fail also when the scene never deletes the function.
  bool ok = false;
  auto* scene = new QVYRffCharacterScene;
  auto* counter = new ChangeCounter;
  scene->addFunction(new Reader(scene->characterItem(), &ok));
  scene->addFunction(counter);
  scene->characterItem()->beginChange();
  scene->characterItem()->endChange();
  // The count is read before the scene is deleted, because the scene owns its functions and the
  // counter goes with it.
  EXPECT_EQ(counter->changes, 1);
  delete scene;
  EXPECT_TRUE(ok);
}

TEST(CharacterItem, ExchangesDisplaySettingsUnderAKey) {
  quilltest::isolateSettings();
  QVYRffCharacterScene scene;
  auto* counter = new ChangeCounter;
  scene.addFunction(counter);
  QVYRffCharacterItem* item = scene.characterItem();

  Settings defaults(Settings::Foreground);
  defaults.setShowFlags(Settings::ShowOutline | Settings::ShowPoints);
  // The alpha of 40 is part of the check: a store that kept only red, green and blue would lose
  // it.
  defaults.setColor(Settings::ImageColor, QColor(10, 20, 30, 40));
  // Nothing stored: exactly the defaults, in one item change.
  item->exchangeDisplaySettings("/test/characterscene/none", false, &defaults);
  EXPECT_TRUE(item->displaySettings() == defaults);
  EXPECT_EQ(counter->changes, 1);

  // Written and read back over other defaults.
  item->exchangeDisplaySettings("/test/characterscene/frg", true, nullptr);
  item->exchangeDisplaySettings("/test/characterscene/frg", false, nullptr);
  EXPECT_TRUE(item->displaySettings() == defaults);
  // The item already holds the stored values at this point, so the reading over different defaults
  // is the one that shows they come from the store.
  Settings other(Settings::Foreground);
  item->exchangeDisplaySettings("/test/characterscene/frg", false, &other);
  EXPECT_EQ(item->showFlags(), defaults.showFlags());
  EXPECT_EQ(item->imageColor(), QColor(10, 20, 30, 40));
}

TEST(CharacterView, OneEmIs150MillimetresWithYUp) {
  QVYRffCharacterScene scene;
  QVYRffCharacterView view(&scene);
  double dx, dy, sx, sy;
  view.baseMatrix(dx, dy, sx, sy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(sx, 150);
  // The y scale is negative because font coordinates grow upwards while Qt's view coordinates grow
  // downwards.
  EXPECT_EQ(sy, -150);
  EXPECT_GT(view.transform().m11(), 0);
  EXPECT_LT(view.transform().m22(), 0);
  // The two scales differ by the ratio of the resolutions, so an em has the same length in
  // millimetres both ways on a screen whose pixels are not square.
  EXPECT_NEAR(-view.transform().m22() / view.transform().m11(),
              double(view.physicalDpiY()) / view.physicalDpiX(), 1e-9);
}

TEST(CharacterView, GrabsOfDejaVuSansAAndLatinModernA) {
  const struct {
    const char* font;
    uint32_t code;
    const char* png;
  } cases[] = {
      {"DejaVuSans.ttf", 'A', "character_view_dejavu_A.png"},
      {"lmroman10-regular.otf", 'a', "character_view_lmroman_a.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    FontDoc d(quilltest::requireFont(c.font));
    QVYRffCharacterScene scene;
    QVYRffCharacterView view(&scene);
    view.resize(900, 900);
    QVYRffCharacterItem* item = scene.characterItem();
    item->beginChange();
    item->setFont(d.doc.get(), 0);
    item->setGlyph(d.gidOf(c.code));
    item->endChange();
    ASSERT_EQ(item->status(), QVYRffCharacter::Shown);
    view.show();
    // Pending show and layout events are handled first, so the grab and the mapping below see the
    // view in its final state.
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    saveGrab(&view, c.png);
    // The glyph's middle lies in the view and is painted darker than paper.
    const QPoint middle = view.mapFromScene(item->mapToScene(item->glyphRect().center()));
    EXPECT_TRUE(view.viewport()->rect().contains(middle));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
  }
}

// ---- text view ------------------------------------------------------------------------------

class TextView : public ::testing::Test {
 protected:
  // fontTools' horizontal advances of the glyphs of a text.
  static std::vector<double> advances(const std::string& font, const std::string& text) {
    // The code starts at -1, so a run that never reports an exit code fails the check below.
    int code = -1;
    // The script prints one advance in font units for each character, separated by blanks. A
    // character the font does not map raises a KeyError, which ends Python with an exit code other
    // than 0.
    const std::string out = quilltest::runPython(
        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\ncmap = f.getBestCmap()\n"
        "print(' '.join(str(f['hmtx'][cmap[ord(c)]][0]) for c in sys.argv[2]))\n",
        {font, text}, &code);
    EXPECT_EQ(code, 0);
    std::vector<double> v;
    std::istringstream in(out);
    // Reading stops at the first thing that is not a number, so bad output gives a shorter list.
    for (double a; in >> a;) v.push_back(a);
    return v;
  }

  // One row of the text at 48 px per em, in one batch.
  void setRow(QVYRffTextView& view, FontDoc& d, const std::string& text, int row = 0) {
    view.beginBatchUpdate();
    // The cells are made before the loop, because beginChange makes none inside a batch.
    view.setColumnCount(row, int(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
      view.beginChange(row, int(i));
      // Each byte is taken as one character code, so the text must be ASCII. The cast keeps a
      // negative char from turning into a huge code.
      view.setCharacter(row, int(i), d.doc.get(), 0, d.gidOf(uint8_t(text[i])), 48, 48, 0, 0, 0, 0,
                        Settings::ShowImage | Settings::ShowFilled, QColor(0, 0, 0), 1);
      view.endChange(row, int(i));
    }
    view.endBatchUpdate();
  }

  static std::vector<double> cellX(QVYRffTextView& view, int row) {
    std::vector<double> x;
    // The position in the scene is needed, since a cell's own pos() is measured from the cell
    // before it. Staying below columnCount keeps item() from adding cells.
    for (int i = 0; i < view.columnCount(row); ++i) x.push_back(view.item(row, i)->scenePos().x());
    return x;
  }
};

TEST_F(TextView, RowOfTypefaceSitsAtTheFontToolsAdvances) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  const std::string text = "Typeface";
  const std::vector<double> adv = advances(font, text);
  // The loop below indexes adv by the letters of the text, so a list of another length must stop
  // the test here.
  ASSERT_EQ(adv.size(), text.size());
  FontDoc d(font);
  QVYRffTextView view;
  setRow(view, d, text);
  ASSERT_EQ(view.columnCount(0), 8);
  const double px = 48.0 / 2048;
  std::vector<double> x = cellX(view, 0);
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    // A cell starts where the advances of the cells before it end. The sum is raised after the
    // check, so cell 0 is expected at 0.
    EXPECT_NEAR(x[i], sum * px, 0.5);
    sum += adv[i];
  }

  // An extra advance of 100 units on cell 1 moves cells 2-7 by 100 units.
  view.beginChange(0, 1);
  view.setCharacter(0, 1, d.doc.get(), 0, d.gidOf('y'), 48, 48, 0, 0, 100, 0, Settings::ShowImage, Qt::black, 1);
  view.endChange(0, 1);
  std::vector<double> moved = cellX(view, 0);
  // 100 units are 100 * 48 / 2048, about 2.34 pixels. Cell 1 itself stays in place, because an
  // extra advance acts only on what follows it.
  for (size_t i = 0; i < text.size(); ++i) EXPECT_NEAR(moved[i] - x[i], i >= 2 ? 100 * px : 0.0, 1e-6) << i;

  // A wider glyph in cell 3 ("e" becomes "W") moves the rest by the
  // difference of the advances.
  const double wide = advances(font, "W")[0];
  // The moved row is the new starting point, so the 100 units given to cell 1 drop out of the next
  // comparison.
  x = moved;
  view.beginChange(0, 3);
  view.setCharacter(0, 3, d.doc.get(), 0, d.gidOf('W'), 48, 48, 0, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  view.endChange(0, 3);
  moved = cellX(view, 0);
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_NEAR(moved[i] - x[i], i >= 4 ? (wide - adv[3]) * px : 0.0, 1e-6) << i;
  // The scene holds the whole row.
  const QRectF last = view.item(0, 7)->mapToScene(view.item(0, 7)->glyphRect()).boundingRect();
  EXPECT_TRUE(view.scene()->sceneRect().contains(last));
}

TEST_F(TextView, SetCharacterKeepsAnUnchangedFontAndTakesTheCellsSettings) {
  FontDoc d(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  QVYRffTextView view;
  view.setCharacter(0, 0, d.doc.get(), 0, d.gidOf(0x6C38), 32, 32, 0, 0, 0, 0, Settings::ShowImage,
                    QColor(200, 0, 0, 128), 7);
  QVYRffCharacterItem* cell = view.item(0, 0);
  EXPECT_EQ(cell->status(), QVYRffCharacter::Shown);
  EXPECT_EQ(cell->showFlags(), unsigned(Settings::ShowImage));
  EXPECT_EQ(cell->imageColor(), QColor(200, 0, 0, 128));
  EXPECT_EQ(cell->zValue(), 7);
  EXPECT_DOUBLE_EQ(cell->QVYRffCharacter::transform().viewScaleX(), 32);
  // The same file and face: the font is not loaded again, so metrics a
  // caller put there stay until the glyph's own replace them.
  cell->setMetricOffsets(0, 0, 0, 0);
  const double upem = cell->unitsPerEm();
  view.setCharacter(0, 0, d.doc.get(), 0, d.gidOf(0x4E00), 32, 32, 5, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  EXPECT_EQ(cell->fontIndex(), 0u);
  EXPECT_EQ(cell->unitsPerEm(), upem);
  EXPECT_DOUBLE_EQ(cell->leftSideBearing(), cell->lsbValue() + 5);
  // Another face reloads it.
  view.setCharacter(0, 0, d.doc.get(), 2, d.gidOf(0x4E00, 2), 32, 32, 0, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  EXPECT_EQ(cell->fontIndex(), 2u);
  EXPECT_EQ(cell->status(), QVYRffCharacter::Shown);
}

TEST_F(TextView, GridGrowsOnDemandAndShrinksFromTheEnd) {
  QVYRffTextView view;
  EXPECT_EQ(view.rowCount(), 0);
  // Questions about rows and cells that do not exist, even with a negative index, answer 0 or
  // false and add nothing to the grid.
  EXPECT_EQ(view.columnCount(5), 0);
  EXPECT_FALSE(view.hasRow(0));
  EXPECT_FALSE(view.hasItem(-1, 0));
  EXPECT_EQ(view.rowCount(), 0);

  // Asking for a cell makes it together with what lies before it: rows 0 to 2 and, in row 2, cells
  // 0 to 3. Rows 0 and 1 stay empty.
  QVYRffCharacterItem* cell = view.item(2, 3);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(view.rowCount(), 3);
  EXPECT_EQ(view.columnCount(0), 0);
  EXPECT_EQ(view.columnCount(1), 0);
  EXPECT_EQ(view.columnCount(2), 4);
  EXPECT_TRUE(view.hasItem(2, 3));
  EXPECT_FALSE(view.hasItem(2, 4));
  EXPECT_FALSE(view.hasItem(1, 0));
  // The list holds plain pointers for later comparison. Once the row shrinks to two cells, row[2]
  // and row[3] point to deleted items and must not be used.
  const QVYRffTextView::Row row = view.rowItems(2);
  EXPECT_EQ(row[0]->parentItem(), nullptr);
  EXPECT_EQ(row[0]->QGraphicsItem::scene(), view.scene());
  // Each cell is the child of the one before it and sits at that cell's advance. Moving one cell
  // therefore carries the rest of the row along, and deleting it would delete them too.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(row[i]->parentItem(), row[i - 1]);
    EXPECT_EQ(row[i]->pos(), QPointF(row[i - 1]->deviceAdvanceWidth(), 0));
  }
  EXPECT_EQ(view.item(2, 3), cell);
  EXPECT_EQ(view.scene()->items().size(), 4);

  // Placing a row moves its first cell only; the others follow as its descendants, which the sum
  // of the positions below confirms.
  view.setRowPosition(2, 10, 20);
  EXPECT_EQ(row[0]->scenePos(), QPointF(10, 20));
  EXPECT_EQ(row[3]->scenePos(), QPointF(10, 20) + row[1]->pos() + row[2]->pos() + row[3]->pos());

  // Shrinking deletes from the row's end and keeps the row.
  view.setColumnCount(2, 2);
  EXPECT_EQ(view.columnCount(2), 2);
  EXPECT_EQ(view.item(2, 0), row[0]);
  EXPECT_EQ(view.item(2, 1), row[1]);
  EXPECT_TRUE(row[1]->childItems().isEmpty());
  EXPECT_EQ(view.scene()->items().size(), 2);
  view.setColumnCount(2, 0);
  EXPECT_EQ(view.rowCount(), 3);
  EXPECT_EQ(view.columnCount(2), 0);
  EXPECT_TRUE(view.scene()->items().isEmpty());

  view.setColumnCount(4, 3);
  // Row 4 goes and its three cells with it, which leaves the scene empty. Rows that are added
  // again later start without cells.
  view.setRowCount(2);
  EXPECT_EQ(view.rowCount(), 2);
  EXPECT_TRUE(view.scene()->items().isEmpty());
  view.setRowCount(0);
  EXPECT_EQ(view.rowCount(), 0);
  view.setRowCount(3);
  EXPECT_EQ(view.rowCount(), 3);
  EXPECT_EQ(view.columnCount(2), 0);
}

TEST_F(TextView, ABatchRefitsTheSceneOnceAtItsEnd) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffTextView view;
  // The spy counts the signals sent when the scene rectangle really changes; setting an equal
  // rectangle sends none.
  QSignalSpy refits(view.scene(), &QGraphicsScene::sceneRectChanged);

  EXPECT_TRUE(view.beginBatchUpdate());
  // Batches do not nest. A second begin is accepted and returns true, but the single
  // endBatchUpdate below already ends the batch.
  EXPECT_TRUE(view.beginBatchUpdate());
  EXPECT_TRUE(view.isInBatch());
  EXPECT_FALSE(view.viewport()->updatesEnabled());
  // No item is made by the change bracket inside a batch.
  EXPECT_TRUE(view.beginChange(0, 5));
  EXPECT_EQ(view.rowCount(), 0);
  view.endChange(0, 5);
  EXPECT_EQ(view.rowCount(), 0);
  view.setCharacter(0, 0, d.doc.get(), 0, d.gidOf('W'), 48, 48, 0, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  view.setCharacter(0, 1, d.doc.get(), 0, d.gidOf('W'), 48, 48, 0, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  view.setRowPosition(0, 100, 40);
  EXPECT_EQ(refits.count(), 0);
  // Until the batch ends, the scene keeps its starting rectangle even though glyphs and a row
  // position are already set.
  EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, 1, 1));
  view.endBatchUpdate();
  EXPECT_FALSE(view.isInBatch());
  EXPECT_TRUE(view.viewport()->updatesEnabled());
  EXPECT_EQ(refits.count(), 1);
  const QRectF second = view.item(0, 1)->mapToScene(view.item(0, 1)->glyphRect()).boundingRect();
  EXPECT_TRUE(view.scene()->sceneRect().contains(second));
  // Outside a batch ending does nothing, and each change refits at once.
  view.endBatchUpdate();
  EXPECT_EQ(refits.count(), 1);
  view.beginChange(1, 0);
  view.setCharacter(1, 0, d.doc.get(), 0, d.gidOf('W'), 48, 48, 0, 0, 0, 0, Settings::ShowImage, Qt::black, 1);
  // The row is moved inside the bracket, so the refit at endChange already sees it at y 300.
  view.setRowPosition(1, 0, 300);
  view.endChange(1, 0);
  EXPECT_GE(view.scene()->sceneRect().bottom(), 300);
}

TEST_F(TextView, GrabOfRowsInThreeFonts) {
  FontDoc dejavu(quilltest::requireFont("DejaVuSans.ttf"));
  FontDoc latin(quilltest::requireFont("lmroman10-regular.otf"));
  FontDoc cjk(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  QVYRffTextView view;
  view.resize(640, 260);
  // The texts are u32strings, so one element is one character and its index is also the column.
  // The five ideographs would take several elements each in UTF-8.
  const struct {
    FontDoc* doc;
    std::u32string text;
  } rows[] = {{&dejavu, U"Typeface"}, {&latin, U"Typeface"}, {&cjk, U"\u6C38\u5B57\u6587\u66F8\u4F53"}};
  view.beginBatchUpdate();
  for (int r = 0; r < 3; ++r) {
    const std::u32string& t = rows[r].text;
    view.setColumnCount(r, int(t.size()));
    for (size_t i = 0; i < t.size(); ++i) {
      view.beginChange(r, int(i));
      view.setCharacter(r, int(i), rows[r].doc->doc.get(), 0, rows[r].doc->gidOf(t[i]), 56, 56, 0, 0, 0, 0,
                        Settings::ShowImage | Settings::ShowFilled | Settings::ShowSmoothFill, QColor(20, 20, 90), 1);
      view.endChange(r, int(i));
    }
    // The rows stand at y 60, 135 and 210, 75 pixels apart for glyphs of 56 pixels an em, so all
    // three fit in the 260 pixels of the view.
    view.setRowPosition(r, 10, 60 + r * 75);
  }
  view.endBatchUpdate();
  // The statuses are checked as well as the picture, because a glyph missing from one of the fonts
  // would not make the grab itself fail.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < view.columnCount(r); ++i) EXPECT_EQ(view.item(r, i)->status(), QVYRffCharacter::Shown);
  view.show();
  QApplication::processEvents();
  saveGrab(&view, "text_view_three_fonts.png");
}

}  // namespace characterscene_test
