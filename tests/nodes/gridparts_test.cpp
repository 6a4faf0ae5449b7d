// Grid metrics, columns, heights and line search, the squeeze-in tree, the
// paths of grid labels and the mediated line edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <functional>

#include "nodes/ffwidget.h"
#include "nodes/gridcells.h"
#include "nodes/gridmetrics.h"
#include "nodes/squeezetree.h"
#include "nodes/xlineedit.h"
#include "nodes/xnode.h"
#include "tests/nodes/gridtree.h"

namespace gridparts_test {

namespace {

// These tests pin down the grid view's geometry and state: value and column widths, grid heights,
// the line a path falls on, the tree of squeezed-in nodes, label paths, and a line edit that drops
// uncommitted input. Where nodes are needed, a test builds a Tree and keeps it alive beneath the
// widgets and references made from it. The squeeze-in tree ties the layout tests together, because
// gridHeight and lineOfPath add the lines of the nested grids it records. Fonts and widgets need a
// running application, so the environment is registered during static initialisation, before any
// test runs, and GoogleTest then owns it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using gridtest::Tree;

// Measures in the grid's shared text font, so the result matches a column width only if both use
// the same font; its one caller runs initMetrics first.
int textWidth(const QString& s) { return QFontMetrics(QVYRffGrid::textFont).horizontalAdvance(s); }

TEST(GridMetrics, ReservedWidthsFollowTheValueTypes) {
  QVYRffGrid::initMetrics();
  const auto& w = QVYRffGrid::widths;
  EXPECT_GT(w[0][13], w[0][6]);
  EXPECT_LT(w[1][11], w[1][12]);
  EXPECT_LT(w[1][12], w[1][13]);
  // The two rows of the table differ here by exactly one margin on each side.
  EXPECT_EQ(w[1][1], w[0][1] + 2 * QVYRffGrid::hMargin);
  EXPECT_EQ(QVYRffGrid::lineHeight, QFontMetrics(QVYRffGrid::textFont).height());
  // Value columns are measured in a font of one pitch even where the
  // preferred family is not installed.
  EXPECT_TRUE(QFontInfo(QVYRffGrid::valueFont).fixedPitch());

  // Types 0 and 20 both lie outside the table's usable types and take the width in slot 16, as
  // does a null value. The lookup must not index the table with the raw type.
  QVYRffValue outOfRange(nullptr, 0, 1, false, "v");
  EXPECT_EQ(QVYRffGrid::valueWidth(&outOfRange), w[0][16]);
  outOfRange.setType(20);
  EXPECT_EQ(QVYRffGrid::valueWidth(&outOfRange), w[0][16]);
  EXPECT_EQ(QVYRffGrid::valueWidth(nullptr), w[0][16]);
  QVYRffValue hex(nullptr, QVYRValidator::UShort, 1, true, "h");
  // The fourth constructor argument is true here, and the expected width comes from row 1 of the
  // table instead of row 0.
  EXPECT_EQ(QVYRffGrid::valueWidth(&hex), w[1][10]);
}

// Some installations give a system fixed font that the database reports as
// proportional; the value font stays of one pitch all the same.
TEST(GridMetrics, ValueFontIsFixedPitchWhateverTheSystemFixedFontIs) {
  const QFont app = QApplication::font();
  const bool preferred = QFontDatabase::families().contains(QStringLiteral("Andale Mono"));
  struct Case {
    QString systemFamily;
    bool systemIsFixed;
  };
  for (const Case& c : {Case{QStringLiteral("DejaVu Sans"), false}, Case{QStringLiteral("Liberation Mono"), true},
                        Case{QStringLiteral("No Such Family"), false}}) {
    // Only a missing fixed family is skipped, since its expected pitch could not be confirmed. A
    // missing proportional case still runs: "No Such Family" stands for a system font that does
    // not exist, and the database reports it as not fixed.
    if (!QFontDatabase::families().contains(c.systemFamily) && c.systemIsFixed) continue;
    ASSERT_EQ(QFontDatabase::isFixedPitch(c.systemFamily), c.systemIsFixed) << c.systemFamily.toStdString();
    const QFont chosen = QVYRffGrid::chooseValueFont(app, QFont(c.systemFamily));
    // QFontInfo describes the font Qt really resolved, not the one requested, so a silent
    // substitution by a proportional family would show up in the checks below.
    const QFontInfo info(chosen);
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_TRUE(QFontDatabase::isFixedPitch(info.family())) << info.family().toStdString();
    EXPECT_EQ(chosen.pointSizeF(), app.pointSizeF());
    // The system family is expected only when the preferred one is absent; with "Andale Mono"
    // installed, the choice is left open beyond its pitch and size.
    if (c.systemIsFixed && !preferred) {
      EXPECT_EQ(info.family(), c.systemFamily);
    }
    if (!c.systemIsFixed) {
      EXPECT_NE(info.family(), c.systemFamily);
    }
  }
}

// Each column starts at the previous x plus its width plus the spacing of 2: 0 + 30 + 2 = 32, then
// 32 + 40 + 2 = 74. The extent ends with the last column and adds no trailing gap: 74 + 50 = 124.
// A single column yields noExtent instead of a width.
TEST(GridColumns, PlacedLeftToRightWithSpacing) {
  QList<QVYRffGridColumn> c(3);
  c[0].w = 30;
  c[1].w = 40;
  c[2].w = 50;
  QVYRffGrid::placeColumns(c, 0, 2);
  EXPECT_EQ(c[0].x, 0);
  EXPECT_EQ(c[1].x, 32);
  EXPECT_EQ(c[2].x, 74);
  EXPECT_EQ(QVYRffGrid::columnsExtent(c), 124);
  EXPECT_EQ(QVYRffGrid::columnsExtent(c.mid(0, 1)), QVYRffGrid::noExtent);
}

TEST(GridColumns, ListColumnsIndexValuesSubNodesAndComment) {
  // With 1234 metric rows the index column must fit four digits, which is what the width check on
  // "#i#" below relies on.
  Tree t(1234);
  QVYRffGrid::initMetrics();
  auto* list = qobject_cast<QVYRffList*>(t.file->findNode("/font/hmtx/List"));
  ASSERT_NE(list, nullptr);
  QList<QVYRffGridColumn> c;
  QVYRffGrid::makeColumns(c, list, 2, nullptr);
  // Index, two value columns and comment make four. The size is asserted fatally so that the
  // indexing after it cannot run past the end.
  ASSERT_EQ(c.size(), 4);
  EXPECT_EQ(c[0].entry, "#i#");
  EXPECT_EQ(c[0].w, textWidth("1234") + 10);
  EXPECT_EQ(c[1].entry, "advanceWidth");
  EXPECT_FALSE(c[1].bsqueeze);
  EXPECT_EQ(c[3].entry, "#c#");

  const QStringList noComment{"#c#"};
  // The last argument lists the entries to leave out. The same list is passed in again and ends up
  // with three columns, so makeColumns replaces earlier contents and does not append to them.
  QVYRffGrid::makeColumns(c, list, 2, &noComment);
  EXPECT_EQ(c.size(), 3);
  const QStringList allColumns{"advanceWidth", "leftSideBearing"};
  QVYRffGrid::makeColumns(c, list, 2, &allColumns);
  // Hiding both value columns leaves the index and the comment, which are dropped only when named
  // themselves.
  ASSERT_EQ(c.size(), 2);
  EXPECT_EQ(c[0].entry, "#i#");
  EXPECT_EQ(c[1].entry, "#c#");

  QVYRffGrid::makeColumns(c, t.records, 2, nullptr);
  ASSERT_EQ(c.size(), 4);
  EXPECT_FALSE(c[1].bsqueeze);
  EXPECT_TRUE(c[2].bsqueeze);  // "Sub" holds a record, shown as a toggle

  // A non-list node: four columns, the value column as wide as its widest type.
  QVYRffGrid::makeColumns(c, t.head, 2, nullptr);
  ASSERT_EQ(c.size(), 4);
  EXPECT_GE(c[2].w, QVYRffGrid::widths[0][16]);
}

// A grid takes one header line plus one line per child or row, and each squeezed-in grid adds its
// own header and lines. For font that is 1 + 2 = 3 lines, or 60 at a line height of 20; squeezing
// in hmtx adds a header and List, another 40. A null node still takes one line.
TEST(GridHeight, CountsLinesOfNestedGrids) {
  Tree t;
  // font has two children; records' row 2 squeezes in a two-value record.
  EXPECT_EQ(QVYRffGrid::gridHeight(t.font, nullptr, 20), 60);
  QVYRffSqueezeInTree root(nullptr, "/font", nullptr);
  root.child("hmtx", -1, true);  // hmtx holds one child, List
  EXPECT_EQ(QVYRffGrid::gridHeight(t.font, &root, 20), 60 + 40);
  EXPECT_EQ(QVYRffGrid::gridHeight(nullptr, &root, 20), 20);

  QVYRffSqueezeInTree records(nullptr, "/Records", nullptr);
  // Six rows and the header make seven lines; squeezing in "Sub" at row 2 adds its header, x and
  // y.
  EXPECT_EQ(QVYRffGrid::gridHeight(t.records, &records, 20), 7 * 20);
  records.child("Sub", 2, true);
  EXPECT_EQ(QVYRffGrid::gridHeight(t.records, &records, 20), 7 * 20 + 3 * 20);
}

TEST(GridLines, LineOfAPathCountsHeaderRowsAndNestedGridsAbove) {
  Tree t;
  QVYRffXNode ref(t.records);
  QVYRffSqueezeInTree tree(nullptr, "/Records", nullptr);
  EXPECT_EQ(QVYRffGrid::lineOfPath("", 5, ref, -1, &tree, 1), 6);
  tree.child("Sub", 2, true);  // three lines squeezed in below row 2
  EXPECT_EQ(QVYRffGrid::lineOfPath("", 5, ref, -1, &tree, 1), 9);
  EXPECT_EQ(QVYRffGrid::lineOfPath("", 1, ref, -1, &tree, 1), 2);
  EXPECT_EQ(QVYRffGrid::lineOfPath("", 99, ref, -1, &tree, 1), 1);  // no such row

  // In a record (children listed by name: Records, font, head): the line
  // below the header, after the nested grids above it.
  QVYRffXNode file(static_cast<QVYRffNode*>(t.file));
  QVYRffSqueezeInTree top(nullptr, "/", nullptr);
  EXPECT_EQ(QVYRffGrid::lineOfPath("font", -1, file, -1, &top, 1), 2);
  top.child("head", -1, true);  // below font: changes nothing
  EXPECT_EQ(QVYRffGrid::lineOfPath("font", -1, file, -1, &top, 1), 2);
  top.child("Records", -1, true);  // six rows and a header above font
  EXPECT_EQ(QVYRffGrid::lineOfPath("font", -1, file, -1, &top, 1), 2 + 7);
  // Into a squeezed sub-node: its line, then its own header and lines.
  top.child("font", -1, true);
  EXPECT_EQ(QVYRffGrid::lineOfPath("font/numGlyphs", -1, file, -1, &top, 1), 2 + 7 + 1 + 2);
  EXPECT_EQ(QVYRffGrid::lineOfPath("Records", 3, file, -1, &top, 1), 1 + 1 + 4);
}

TEST(SqueezeTree, NamesOfPaths) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"/OTF/head", "head"},
      {"/OTF/hmtx/List#12/advanceWidth", "#12/advanceWidth"},
      {"/OTF/GSUB/LookupList#3/SubTable", "#3/SubTable"},
      {"/OTF/head/flags", "flags"},
      {"plain", "plain"},
  };
  // The name is the last path component, except that a list cell keeps its row: it starts at the
  // "#", so cells of one column in different rows get different names.
  for (const auto& [path, name] : cases) EXPECT_EQ(QVYRffSqueezeInTree::squeezeName(path), name) << path;
}

// The third argument of child decides whether a missing entry is created or null is returned;
// asking again for an existing one gives the same object. toggle returns the new state, true once
// squeezed in and false once removed.
TEST(SqueezeTree, ChildrenTogglesAndSqueezedRows) {
  QVYRffSqueezeInTree root(nullptr, "/OTF/X/List", nullptr);
  QVYRffSqueezeInTree* c = root.child("Coverage", 7, true);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->name(), "#7/Coverage");
  EXPECT_EQ(root.child("Coverage", 7, true), c);
  EXPECT_EQ(root.child("Other", -1, false), nullptr);

  EXPECT_TRUE(root.toggle("/OTF/X/List#2/B"));
  EXPECT_TRUE(root.isSqueezedIn("/OTF/X/List#2/B"));
  EXPECT_FALSE(root.toggle("/OTF/X/List#2/B"));
  EXPECT_FALSE(root.isSqueezedIn("/OTF/X/List#2/B"));

  root.clear();
  root.child("A", 10, true);
  root.child("B", 2, true);
  root.child("C", 2, true);
  // Row 2 has two entries but is listed once, and rows come out in ascending order although row 10
  // was added first.
  EXPECT_EQ(root.rows(), (std::vector<int>{2, 10}));
  EXPECT_EQ(root.nextSqueezedRow(3), 10);
  EXPECT_EQ(root.nextSqueezedRow(11), -1);
  EXPECT_EQ(root.nextSqueezedRow(0), 2);
  root.toggle("/OTF/X/List#10/A");  // the cache follows removals too
  EXPECT_EQ(root.nextSqueezedRow(3), -1);
}

// The third constructor argument is the tree to copy. Clearing "b" and adding "d" in the copy must
// leave the source alone, which fails if the two share nested trees.
TEST(SqueezeTree, DeepCopyIsIndependent) {
  QVYRffSqueezeInTree source(nullptr, "/a", nullptr);
  source.child("b", -1, true)->child("c", 3, true);
  QVYRffSqueezeInTree copy(nullptr, "/a", &source);
  ASSERT_NE(copy.child("b", -1, false), nullptr);
  EXPECT_NE(copy.child("b", -1, false)->child("c", 3, false), nullptr);
  copy.child("b", -1, false)->clear();
  copy.child("d", -1, true);
  EXPECT_NE(source.child("b", -1, false)->child("c", 3, false), nullptr);
  EXPECT_EQ(source.child("d", -1, false), nullptr);
}

// A list cell's name begins with "#" and is appended without a slash, while a plain name gets one.
// The root path "/" must not lead to a doubled slash.
TEST(SqueezeTree, PathsJoinNamesAndListCells) {
  QVYRffSqueezeInTree root(nullptr, "/OTF/GSUB/LookupList", nullptr);
  EXPECT_STREQ(root.path(), "/OTF/GSUB/LookupList");
  QVYRffSqueezeInTree* cell = root.child("SubTable", 3, true);
  EXPECT_STREQ(cell->path(), "/OTF/GSUB/LookupList#3/SubTable");
  EXPECT_STREQ(cell->child("Coverage", -1, true)->path(), "/OTF/GSUB/LookupList#3/SubTable/Coverage");
  QVYRffSqueezeInTree top(nullptr, "/", nullptr);
  EXPECT_STREQ(top.child("head", -1, true)->path(), "/head");
}

TEST(SqueezeTree, FindDirectChildIgnoresTreesFurtherDown) {
  QObject grid;
  // Declared after its parent, so it is destroyed first and leaves grid's child list before grid
  // deletes the children it still has.
  QObject nested(&grid);
  auto* own = new QVYRffSqueezeInTree(&grid, "/OTF/head", nullptr);
  new QVYRffSqueezeInTree(&nested, "/OTF/hmtx", nullptr);
  // The same path as the direct child's, one level down: a recursive search could return this one.
  new QVYRffSqueezeInTree(&nested, "/OTF/head", nullptr);
  EXPECT_EQ(findDirectChild(&grid, "/OTF/head"), own);
  EXPECT_EQ(findDirectChild(&grid, "/OTF/hmtx"), nullptr);
  EXPECT_EQ(findDirectChild(&grid, "/OTF/maxp"), nullptr);
  EXPECT_EQ(findDirectChild(nullptr, "/OTF/head"), nullptr);
}

// One label is reused for all the cases, so each setter must also replace what the previous one
// left. A row index is cut only at the end of the path: "/Records#3" becomes "/Records", but
// "/Records#3/Sub" names a cell and keeps it.
TEST(GridLabel, NodePathCutsOnlyATrailingRowIndex) {
  Tree t;
  QVYRffWidget grid;
  grid.setNode(t.records, 0, 0, 0, 0);
  QVYRffLabel label(&grid);
  struct Case {
    std::function<void()> set;
    const char* full;
    const char* stripped;
  };
  const std::vector<Case> cases = {
      {[&] { label.setRowIndex(3); }, "/Records#3", "/Records"},
      {[&] { label.setNodeName("value"); }, "/Records/value", "/Records/value"},
      {[&] { label.setSqueezeToggle("#3/Sub"); }, "/Records#3/Sub", "/Records#3/Sub"},
      {[&] { label.setTypeName(nullptr); }, "", ""},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(label.fullPath(), c.full);
    EXPECT_STREQ(label.nodePath(), c.stripped) << c.full;
  }
}

TEST(MediatedLineEdit, AClickDropsPendingInputAndShowsTheNodeAgain) {
  Tree t;
  QVYRffXLineEdit edit;
  edit.show();
  edit.setNode(QVYRffXNode(t.head->child("unitsPerEm")));
  EXPECT_EQ(edit.text(), "2048");
  EXPECT_EQ(edit.mediator().widget(), &edit);

  // Typed but not written.
  edit.end(false);
  QTest::keyClicks(&edit, "7");
  EXPECT_EQ(edit.text(), "20487");
  ASSERT_TRUE(edit.mediator().isEdited());
  // The click has to discard the typed "7" and read the node again, giving "2048" and no longer
  // counting as edited.
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(edit.text(), "2048");
  EXPECT_FALSE(edit.mediator().isEdited());

  // A proposed value that was never committed.
  ASSERT_TRUE(edit.mediator().stageText("99"));
  EXPECT_EQ(edit.text(), "99");
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(edit.text(), "2048");
  EXPECT_FALSE(edit.mediator().isStaged());
  EXPECT_FALSE(edit.isReadOnly());
  // Neither the typed nor the staged text may have reached the node.
  EXPECT_EQ(qobject_cast<QVYRffValue*>(t.head->child("unitsPerEm"))->intValue(), 2048);

  // Without pending input a click changes nothing.
  edit.setCursorPosition(1);
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(edit.text(), "2048");
}

TEST(SqueezeTree, ExpandFollowsDepthAndLimit) {
  Tree t;
  QVYRffNode* root = t.file;
  {
    QVYRffSqueezeInTree tree(nullptr, "/", nullptr);
    // The arguments after the node are the depth, the number of rows taken per list, and a limit
    // on the expansion. Depth 1 squeezes in font but nothing below it.
    tree.expand(root, 1, 10, 100);
    EXPECT_NE(tree.child("head", -1, false), nullptr);
    ASSERT_NE(tree.child("font", -1, false), nullptr);
    EXPECT_TRUE(tree.child("font", -1, false)->childTrees().isEmpty());
  }
  {
    QVYRffSqueezeInTree tree(nullptr, "/", nullptr);
    // A limit of 0 stops everything, even with depth to spare.
    tree.expand(root, 5, 10, 0);
    EXPECT_TRUE(tree.childTrees().isEmpty());
  }
  {
    QVYRffSqueezeInTree tree(nullptr, "/", nullptr);
    // Depth 3 just reaches List, by way of font and hmtx. Records has six rows, fewer than the ten
    // allowed, so all of them are expanded.
    tree.expand(root, 3, 10, 100);
    QVYRffSqueezeInTree* font = tree.child("font", -1, false);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->child("hmtx", -1, false), nullptr);
    EXPECT_NE(font->child("hmtx", -1, false)->child("List", -1, false), nullptr);
    // List rows: only sub-record cells, and only maxRows rows of them.
    QVYRffSqueezeInTree* records = tree.child("Records", -1, false);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->rows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    QVYRffSqueezeInTree few(nullptr, "/Records", nullptr);
    few.expand(t.records, 1, 2, 100);
    EXPECT_EQ(few.rows(), (std::vector<int>{0, 1}));
  }
}

}  // namespace

}  // namespace gridparts_test
