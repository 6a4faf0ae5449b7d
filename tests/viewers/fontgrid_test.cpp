// The glyph cell, the glyph overview layout and the overview grid: the grid
// geometry on a table of cases, the filters of encodings and selections on
// real fonts against fontTools' 'cmap', the cells' file watch under scripted
// edits, mouse requests for a glyph's node, and grabs of grid pages whose
// ink is compared with FreeType's own rendering.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "fontlib/cmap.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "tests/glyphmodel/fakefont.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/charwidget.h"
#include "viewers/fontwidget.h"

namespace fontgrid_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// The fake font of the glyph model tests with a chosen glyph count; its box
// runs from bottom to top over 1000 units an em.
class CountedFont : public quilltest::FakeFont {
 public:
  CountedFont(uint32_t glyphs, double bottom, double top) : FakeFont(bottom, top), count(glyphs) {}
  uint32_t numGlyphs(uint32_t) override { return count; }
  uint32_t charIndexOfGid(uint32_t gid, uint32_t) override { return gid < count ? gid : QVYRffFont::noindex; }
  uint32_t gidOfCharIndex(uint32_t index, uint32_t) override { return index < count ? index : QVYRffFont::noindex; }

 private:
  uint32_t count;
};

// A font file copied into a private folder and opened as a document.
struct Doc : quilltest::FontCopy {
  std::string source;
  explicit Doc(const std::string& font, int access = 3) : FontCopy(font, std::string(), access), source(font) {}
  uint32_t gidOf(uint32_t code, uint32_t font = 0) {
    return doc->fontNode(font)->glyphServices()->gidOfUnicode(code);
  }
};

// Runs a fontTools script over the font and returns its output lines.
using quilltest::pythonLines;

VYRIndexSelection selectionOf(const char* text) {
  VYRIndexSelection s;
  s.fromString(text);
  return s;
}

// The cells of a grid's container in name order.
std::vector<QVYRffCharWidget*> cellsOf(QVYRffFontWidget& grid) {
  std::vector<QVYRffCharWidget*> cells;
  for (int k = 0;; ++k) {
    auto* cell = grid.cellContainer()->findChild<QVYRffCharWidget*>(QString::number(k), Qt::FindDirectChildrenOnly);
    if (!cell) break;
    cells.push_back(cell);
  }
  return cells;
}

std::vector<uint32_t> shownGids(QVYRffFontWidget& grid) {
  std::vector<uint32_t> gids;
  for (QVYRffCharWidget* cell : cellsOf(grid))
    if (cell->isVisibleTo(&grid)) gids.push_back(cell->glyphId());
  return gids;
}

// ---- grid geometry ----

struct GeometryCase {
  const char* name;
  double boxBottom, boxTop;  // over 1000 units an em: the cells' aspect
  int columns;
  QSize area;
  int columnCount, rowCount, cellWidth, cellHeight;
};

TEST(FontLayout, GeometryFollowsTheColumnsTheMinimumWidthAndTheAspect) {
  const GeometryCase cases[] = {
      {"10 columns on 300 px give 7 of 42", 0, 1000, 10, {300, 100}, 7, 3, 42, 42},
      {"a tall aspect limits the width by the height", -1000, 1000, 4, {400, 60}, 4, 1, 30, 60},
      {"an area below the minimum width has no columns", 0, 1000, 5, {30, 100}, 0, 4, 30, 30},
      {"no columns asked make one as wide as the area", 0, 1000, 0, {130, 200}, 1, 2, 130, 130},
      {"an upside-down box gets square cells", 1000, 0, 2, {200, 150}, 2, 2, 100, 100},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountedFont font(25, c.boxBottom, c.boxTop);
    QVYRffFontLayout layout;
    layout.setFontInfo(&font, 0);
    layout.setParameters(c.columns, 0, 1);
    layout.computeGeometry(QRect(QPoint(5, 7), c.area), 40);
    EXPECT_EQ(layout.columnCount(), c.columnCount);
    EXPECT_EQ(layout.rowCount(), c.rowCount);
    EXPECT_EQ(layout.cellWidth(), c.cellWidth);
    EXPECT_EQ(layout.cellHeight(), c.cellHeight);
    if (c.columnCount) EXPECT_EQ(layout.cellRect(1, 2), QRectF(5 + 2 * c.cellWidth, 7 + c.cellHeight, c.cellWidth, c.cellHeight));
  }
}

TEST(FontLayout, ScrollRangeReachesThePartlyVisibleLastRow) {
  CountedFont font(25, 0, 1000);
  QVYRffFontLayout layout;
  layout.setFontInfo(&font, 0);
  layout.setParameters(10, 0, 1);
  layout.computeGeometry(QRect(0, 0, 400, 80), 40);  // 10 columns of 40, 2 rows
  ASSERT_EQ(layout.columnCount(), 10);
  ASSERT_EQ(layout.rowCount(), 2);
  int top = -1, page = -1;
  layout.scrollRange(&top, &page);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(page, 1);
  layout.computeGeometry(QRect(0, 0, 400, 400), 40);  // 10 rows: all fit
  layout.scrollRange(&top, &page);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(page, 8);
  // Narrower than one cell: no columns, nothing to scroll.
  layout.computeGeometry(QRect(0, 0, 30, 400), 40);
  layout.scrollRange(&top, &page);
  EXPECT_EQ(top, 0);
}

TEST(FontLayout, ShowFlagSetsAndClearsAllItsBits) {
  QVYRffFontLayout layout;
  layout.setParameters(10, 5, 0x80);
  EXPECT_TRUE(layout.setShowFlag(0xC090, true));
  EXPECT_EQ(layout.showFlags(), 0xC090u);
  EXPECT_FALSE(layout.setShowFlag(0xC090, true));
  EXPECT_TRUE(layout.setShowFlag(0xC090, false));
  EXPECT_EQ(layout.showFlags(), 0u);
  EXPECT_FALSE(layout.setShowFlag(0xC090, false));
  QVYRffFontLayout fresh;
  EXPECT_EQ(fresh.showFlags(), 0x20C091u);
  EXPECT_EQ(fresh.columns(), 10);
  EXPECT_EQ(fresh.zoomIndex(), 5);
}

// ---- the grid widget over a fake font ----

TEST(FontGrid, CellsAreKeptOnGrowingHiddenOnShrinkingAndTheScrollBarKeepsItsPlace) {
  CountedFont font(700, 0, 1000);
  QVYRffFontWidget grid;
  grid.setFontInfo(&font, 0);
  grid.setColumns(10);
  grid.resize(440, 440);
  grid.show();
  QCoreApplication::processEvents();
  const int first = grid.columnCount() * grid.rowCount();
  ASSERT_GT(first, 0);
  std::vector<QVYRffCharWidget*> cells = cellsOf(grid);
  ASSERT_EQ(int(cells.size()), first);
  grid.resize(440, 880);
  QCoreApplication::processEvents();
  const int grown = grid.columnCount() * grid.rowCount();
  ASSERT_GT(grown, first);
  std::vector<QVYRffCharWidget*> after = cellsOf(grid);
  ASSERT_EQ(int(after.size()), grown);
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), after.begin()));
  grid.resize(440, 300);
  QCoreApplication::processEvents();
  const int shrunk = grid.columnCount() * grid.rowCount();
  after = cellsOf(grid);
  EXPECT_EQ(int(after.size()), grown);
  for (int k = 0; k < grown; ++k) EXPECT_EQ(after[k]->isVisibleTo(&grid), k < shrunk) << k;

  // The same geometry again neither rearranges nor refills: the cells'
  // glyphs stay though the font changed behind the grid's back.
  QScrollBar* bar = grid.scrollBar();
  EXPECT_EQ(bar->pageStep(), grid.rowCount() < 4 ? 1 : grid.rowCount() - 2);
  // At 30 of 60, a range shrunk to 20 puts the bar at 10.
  CountedFont small(0, 0, 1000);
  const int columns = grid.columnCount(), rows = grid.rowCount();
  CountedFont sixty(uint32_t(columns) * (60 + rows - 1), 0, 1000);
  grid.setFontInfo(&sixty, 0);
  ASSERT_EQ(bar->maximum(), 60);
  bar->setValue(30);
  EXPECT_EQ(after[0]->glyphId(), uint32_t(30 * columns));
  CountedFont twenty(uint32_t(columns) * (20 + rows - 1), 0, 1000);
  grid.setFontInfo(&twenty, 0);
  EXPECT_EQ(bar->maximum(), 20);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(after[0]->glyphId(), uint32_t(10 * columns));
  grid.setFontInfo(&small, 0);
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_FALSE(after[0]->isVisibleTo(&grid));
}

TEST(FontGrid, ColumnsAndShowSlotsRefillOnlyOnChange) {
  CountedFont font(50, 0, 1000);
  QVYRffFontWidget grid;
  grid.setFontInfo(&font, 0);
  grid.resize(400, 200);
  grid.show();
  QCoreApplication::processEvents();
  grid.setColumns(0);
  EXPECT_EQ(grid.columns(), 1);
  grid.setColumns(-3);
  EXPECT_EQ(grid.columns(), 1);
  grid.setColumns(5);
  EXPECT_EQ(grid.columnCount(), 5);
  std::vector<QVYRffCharWidget*> cells = cellsOf(grid);
  ASSERT_FALSE(cells.empty());
  grid.setShowFontBox(false);
  EXPECT_EQ(cells[0]->showFlags() & 0xC090u, 0u);
  grid.setShowFontBox(true);
  EXPECT_EQ(cells[0]->showFlags() & 0xC090u, 0xC090u);
  grid.setShowOutline(true);
  EXPECT_TRUE(cells[0]->showFlags() & 0x2u);
  // A cell changed behind the grid is not refilled by an unchanged flag.
  cells[0]->setShowFlags(0);
  grid.setShowOutline(true);
  EXPECT_EQ(cells[0]->showFlags(), 0u);
  grid.setZoomIndex(20);
  EXPECT_EQ(cells[0]->zoomIndex(), 20);
  EXPECT_EQ(cells[0]->showFlags(), grid.showFlags());
}

// ---- the cell ----

// A cell counting the glyph loads the file watch asks for.
class CountingCell : public QVYRffCharWidget {
 public:
  using QVYRffCharWidget::QVYRffCharWidget;
  void setGlyph(uint32_t id) override {
    ++loads;
    QVYRffCharWidget::setGlyph(id);
  }
  int loads = 0;
};

TEST(CharWidget, GlyphChangesCaptionsZoomAndShowBits) {
  CountedFont font(20, -200, 1000);
  QVYRffCharWidget cell;
  cell.resize(100, 100);
  QSignalSpy gids(&cell, &QVYRffCharWidget::gidChanged);
  cell.setFontInfo(&font, 0);
  cell.setCharInfo(5);
  cell.setGlyphName(QStringLiteral("five"));
  EXPECT_EQ(cell.caption(), QStringLiteral("5 (five)"));
  cell.setCharInfo(5);  // the same glyph: only the caption goes back
  EXPECT_EQ(cell.caption(), QStringLiteral("5"));
  ASSERT_EQ(gids.count(), 1);
  EXPECT_EQ(gids.at(0).at(0).toInt(), 5);
  cell.setFontInfo(&font, 0);
  ASSERT_EQ(gids.count(), 2);
  EXPECT_EQ(gids.at(1).at(0).toInt(), -1);
  EXPECT_EQ(cell.glyphId(), QVYRffCharacter::noindex);

  cell.setGlyphCode(0x41, 0, 2, 0, true);
  cell.setCharInfo(3);
  cell.setGlyphCode(0x41, 0xFE00, 2, 3, true);
  EXPECT_EQ(cell.caption(), QStringLiteral("0x0041:0x00fe00:3"));

  cell.setShowFontBox(true);
  EXPECT_EQ(cell.showFlags() & 0xC090u, 0xC090u);
  cell.setShowFontBox(false);
  EXPECT_EQ(cell.showFlags() & 0xC090u, 0u);

  // A negative zoom draws the box larger than the cell; a zoom of 100 or
  // more is drawn as 99, still a glyph.
  cell.setShowFontBox(true);
  const double plain = cell.charBoxRect().width();
  cell.setZoomIndex(-20);
  EXPECT_NEAR(cell.charBoxRect().width(), plain * 1.2, 0.01);
  cell.setZoomIndex(150);
  EXPECT_GT(cell.charBoxRect().width(), 0);
  EXPECT_LT(cell.charBoxRect().width(), 2);
  cell.toggleSelected();
  EXPECT_TRUE(cell.isSelected());
  EXPECT_EQ(cell.backgroundRole(), QPalette::Highlight);
}

TEST(CharWidget, FileWatchReloadsOnlyWhatAnEditTouches) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  CountingCell twelve, thirteen;
  for (CountingCell* c : {&twelve, &thirteen}) c->resize(80, 80);
  twelve.setFontInfo(f.doc.get(), 0);
  thirteen.setFontInfo(f.doc.get(), 0);
  twelve.setCharInfo(12);
  thirteen.setCharInfo(13);
  EXPECT_EQ(twelve.windowTitle(), QStringLiteral("DejaVuSans.ttf"));
  twelve.loads = thirteen.loads = 0;
  // A changed unitsPerEm reloads the font; the cells keep their glyphs.
  QSignalSpy gids(&twelve, &QVYRffCharWidget::gidChanged);
  testing::internal::CaptureStdout();
  f.doc->fontNode(0)->setValueInt("head/Struct/unitsPerEm", 1000, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(twelve.glyphId(), 12u);
  EXPECT_EQ(thirteen.glyphId(), 13u);
  EXPECT_DOUBLE_EQ(twelve.unitsPerEm(), 1000);
  EXPECT_GE(thirteen.loads, 1);
  EXPECT_EQ(gids.count(), 0);

  // Now that the file is modified, an advance width edit reloads the cell
  // of its glyph alone.
  twelve.loads = thirteen.loads = 0;
  testing::internal::CaptureStdout();
  f.doc->fontNode(0)->setValueInt("hmtx/List#12/advanceWidth", 1500, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(twelve.loads, 1);
  EXPECT_EQ(thirteen.loads, 0);
  EXPECT_DOUBLE_EQ(twelve.advanceWidth(), 1500);

  // A change of the glyph's own node reloads that glyph alone.
  twelve.loads = thirteen.loads = 0;
  const QByteArray own = f.doc->glyphPath(0, 13);
  f.doc->notifyFormatChange(own.constData());
  EXPECT_EQ(twelve.loads, 0);
  EXPECT_EQ(thirteen.loads, 1);

  // The file goes: "no file" and no connection left.
  ASSERT_TRUE(twelve.watchesFile());
  testing::internal::CaptureStdout();
  f.doc.reset();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(twelve.windowTitle(), QStringLiteral("no file"));
  EXPECT_FALSE(twelve.watchesFile());
  EXPECT_EQ(twelve.fontFile(), nullptr);
  EXPECT_EQ(twelve.status(), QVYRffCharacter::NoFont);
}

TEST(CharWidget, AChangeAtTheSecondFontOfACollectionReloadsCellsOfTheFirst) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1);
  CountingCell cell;
  cell.resize(80, 80);
  cell.setFontInfo(f.doc.get(), 0);
  cell.setCharInfo(100);
  EXPECT_EQ(cell.windowTitle(), QStringLiteral("NotoSansCJK-Regular.ttc (read only)"));
  cell.loads = 0;
  f.doc->notifyFormatChange("/TTC/OTF2");
  EXPECT_GE(cell.loads, 1);
  EXPECT_EQ(cell.glyphId(), 100u);
  cell.loads = 0;
  f.doc->notifyFormatChange("/TTC/OTF2/hmtx/List#101");
  EXPECT_EQ(cell.loads, 0);
}

// ---- filters on real fonts ----

TEST(FontGrid, FiltersOfEncodingsAndSelectionsFollowFontTools) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  // The 3/1 subtable's row and the GIDs of A to Z, as fontTools reads them.
  const std::vector<std::string> lines = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "t = f['cmap'].tables\n"
      "print([i for i, s in enumerate(t) if (s.platformID, s.platEncID) == (3, 1)][0])\n"
      "m = f['cmap'].getcmap(3, 1).cmap\n"
      "print(' '.join(str(f.getGlyphID(m[c])) for c in range(0x41, 0x5B)))\n",
      {f.path});
  ASSERT_EQ(lines.size(), 2u);
  const int row = std::stoi(lines[0]);
  std::vector<uint32_t> expected;
  std::istringstream in(lines[1]);
  for (uint32_t g; in >> g;) expected.push_back(g);
  ASSERT_EQ(expected.size(), 26u);

  QVYRffFontWidget grid;
  grid.setFontInfo(f.doc.get(), 0);
  grid.setColumns(10);
  grid.resize(500, 400);
  grid.show();
  QCoreApplication::processEvents();
  grid.setCmapSubtable(row + 1);
  EXPECT_EQ(grid.encoding(), uint(row));
  EXPECT_TRUE(grid.isCmap());
  grid.setCodeSelection(selectionOf("0x41-0x5A"));
  EXPECT_EQ(grid.shownCount(), 26u);
  EXPECT_EQ(shownGids(grid), expected);
  EXPECT_EQ(cellsOf(grid)[0]->caption(), QStringLiteral("0x0041:%1").arg(expected[0]));

  // Glyph-index mode: the selection picks GIDs, a selector selection none.
  grid.setCmapSubtable(0);
  EXPECT_EQ(grid.encoding(), QVYRff::noindex);
  EXPECT_EQ(grid.codeSelection().rangeCount(), 0u);
  grid.setCodeVarselSelection(selectionOf("0-9"), selectionOf("0xFE00"));
  EXPECT_EQ(shownGids(grid), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(cellsOf(grid)[3]->caption(), QStringLiteral("3"));
}

TEST(FontGrid, VariationSelectorSelectionSurvivesAChangeOfEncoding) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1);
  const std::vector<std::string> lines = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
      "t = f['cmap'].tables\n"
      "i = [i for i, s in enumerate(t) if s.format == 14][0]\n"
      "print(i)\nprint(sum(len(t[i].uvsDict.get(v, [])) for v in (0xFE00, 0xFE01)))\nprint(len(t))\n",
      {f.path});
  ASSERT_EQ(lines.size(), 3u);
  // The collection is CID-keyed: encoding 0 is the CID order, encoding n
  // the subtable n - 1.
  ASSERT_EQ(f.doc->numberOfEncodings(0), uint32_t(std::stoi(lines[2]) + 1));
  const int row = std::stoi(lines[0]) + 1;
  const uint32_t count = uint32_t(std::stoul(lines[1]));

  QVYRffFontLayout layout;
  layout.setFontInfo(f.doc.get(), 0);
  layout.setVarselSelection(selectionOf("0xFE00-0xFE01"));
  layout.setEncoding(uint(row));
  EXPECT_EQ(layout.varselSelection().rangeCount(), 1u);
  EXPECT_EQ(layout.varselWidth(), 3);
  EXPECT_EQ(layout.shownCount(), count);
  EXPECT_EQ(count, 105u);
  for (uint32_t k = 0; k < layout.shownCount(); ++k) {
    const uint32_t v = layout.shownEntry(k).varSelector;
    ASSERT_TRUE(v == 0xFE00 || v == 0xFE01) << k;
  }
}

// ---- mouse requests, losing the file, pictures ----

TEST(FontGrid, APressSelectsAndADoubleClickTakesTheGlyphNode) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffFontWidget grid;
  grid.setFontInfo(f.doc.get(), 0);
  EXPECT_EQ(grid.QWidget::windowTitle(), QString::fromStdString(f.path));
  grid.resize(500, 300);
  grid.show();
  QCoreApplication::processEvents();
  grid.setCmapSubtable(1 + int(f.doc->defaultEncoding(0)));
  grid.setCodeSelection(selectionOf("0x41"));
  QVYRffCharWidget* cell = cellsOf(grid).at(0);
  ASSERT_EQ(cell->glyphId(), f.gidOf('A'));
  QSignalSpy selects(&grid, &QVYRffFontWidget::selectNode);
  QSignalSpy takes(&grid, &QVYRffFontWidget::takeNode);
  QByteArray selected, taken;
  QObject::connect(&grid, &QVYRffFontWidget::selectNode, [&](QVYRffFile*, const char* p) { selected = p; });
  QObject::connect(&grid, &QVYRffFontWidget::takeNode, [&](QVYRffFile*, const char* p) { taken = p; });
  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(selects.count(), 1);
  EXPECT_EQ(selects.at(0).at(0).value<QVYRffFile*>(), f.doc.get());
  EXPECT_EQ(selected, f.doc->glyphPath(0, f.gidOf('A')));
  EXPECT_EQ(takes.count(), 0);
  QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(takes.count(), 1);
  EXPECT_EQ(taken, selected);
  EXPECT_FALSE(selected.isEmpty());
  EXPECT_EQ(grid.focusProxy(), grid.scrollBar());
  EXPECT_EQ(cell->focusProxy(), &grid);

  // The grid's line on standard output is a debugging aid, not behaviour.
  testing::internal::CaptureStdout();
  f.doc.reset();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(grid.QWidget::windowTitle(), QStringLiteral("no file"));
  EXPECT_EQ(grid.fontFile(), nullptr);
  EXPECT_TRUE(shownGids(grid).empty());
}

// Dark pixels of an image inside a rectangle.
int inkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
    for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++ink;
  return ink;
}

// FreeType's own unhinted monochrome rendering of a glyph at a pixel size.
int freeTypeInk(const std::string& path, long face, uint32_t gid, int pixels) {
  FT_Library library = nullptr;
  FT_Face ftFace = nullptr;
  int ink = -1;
  if (FT_Init_FreeType(&library)) return ink;
  if (!FT_New_Face(library, path.c_str(), face, &ftFace) && !FT_Set_Pixel_Sizes(ftFace, pixels, pixels) &&
      !FT_Load_Glyph(ftFace, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) &&
      !FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_MONO)) {
    const FT_Bitmap& b = ftFace->glyph->bitmap;
    ink = 0;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x) ink += (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
  }
  if (ftFace) FT_Done_Face(ftFace);
  FT_Done_FreeType(library);
  return ink;
}

// The pixels an em of a cell's glyph image is rendered at (a widget's
// pixel is one device unit).
int cellPixels(QVYRffCharWidget* cell) {
  double em = 0;
  cell->transform().viewToDeviceDistanceX(1, &em);
  return std::abs(QVYRCoordinateTransform::roundToInt(em));
}

struct PageCase {
  const char* font;
  const char* grab;
  int columns;
  QSize size;
  std::vector<uint32_t> codes;  // cells whose ink is compared, in code order
};

TEST(FontGrid, PagesShowFreeTypesInkAndABlankSpace) {
  const PageCase cases[] = {
      {"DejaVuSans.ttf", "fontgrid-dejavusans", 12, {900, 560}, {'&', 'A', 'g', 0x416}},
      {"NotoSansCJK-Regular.ttc", "fontgrid-notosanscjk", 10, {900, 620}, {0x3042, 0x6C38, 0x9F8D}},
  };
  formtest::useFormFont();
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.font);
    Doc f(quilltest::requireFont(c.font), 1);
    QVYRffFontWidget grid;
    grid.setFontInfo(f.doc.get(), 0);
    grid.setColumns(c.columns);
    grid.resize(c.size);
    grid.show();
    QCoreApplication::processEvents();
    grid.setCmapSubtable(1 + int(f.doc->defaultEncoding(0)));
    formtest::writeGrab(&grid, c.grab);

    // Only the image: the ink of each probed glyph as FreeType draws it.
    grid.setShowFontBox(false);
    grid.setShowGrayScale(false);
    VYRIndexSelection probe;
    std::string text;
    for (uint32_t code : c.codes) text += (text.empty() ? "" : ",") + std::to_string(code);
    grid.setCodeSelection(selectionOf(text.c_str()));
    std::vector<QVYRffCharWidget*> cells = cellsOf(grid);
    ASSERT_EQ(shownGids(grid).size(), c.codes.size());
    const QImage image = grid.grab().toImage();
    for (size_t i = 0; i < c.codes.size(); ++i) {
      QVYRffCharWidget* cell = cells[i];
      ASSERT_EQ(cell->showFlags(), 0x1u);
      ASSERT_EQ(cell->glyphId(), f.gidOf(c.codes[i]));
      const QRect r(cell->mapTo(&grid, QPoint(0, 0)), cell->size());
      const int ours = inkIn(image, r.adjusted(2, 2, -2, -2));
      const int pixels = cellPixels(cell);
      const int theirs = freeTypeInk(f.source, 0, cell->glyphId(), pixels);
      SCOPED_TRACE(pixels);
      ASSERT_GT(theirs, 50) << c.codes[i];
      EXPECT_LE(std::abs(ours - theirs), theirs / 50 + 1) << "code " << c.codes[i] << " ours " << ours << " FreeType "
                                                           << theirs;
    }
    // The space glyph's cell is blank.
    grid.setCodeSelection(selectionOf("0x20"));
    const QImage blank = grid.grab().toImage();
    QVYRffCharWidget* space = cells[0];
    EXPECT_EQ(space->glyphId(), f.gidOf(' '));
    EXPECT_EQ(inkIn(blank, QRect(space->mapTo(&grid, QPoint(0, 0)), space->size()).adjusted(2, 2, -2, -2)), 0);
  }
}

}  // namespace

}  // namespace fontgrid_test
