// Every node of the test fonts walked in the order a browser can take: a row
// of a list selected, the list's children visited, the row deselected and
// the children visited again. Run under the sanitizers, so that no node of a
// list without a current row reaches the record of the row it showed last.
#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "document/tabnode.h"
#include "nodes/list.h"
#include "tests/document/document_fixture.h"

namespace nodewalk_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// The walk. Lists of up to allRows rows show every row, longer ones their
// first and last; the budget bounds the nodes a font costs.
struct Walk {
  int budget;
  int allRows;
  int deselections = 0;
  std::vector<std::string> holding;  // lists whose children still hold a row after deselection

  void children(QVYRffNode* node, int depth) {
    QList<QPointer<QVYRffNode>> kids;
    for (QVYRffNode* k : node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded)) kids.append(k);
    for (const QPointer<QVYRffNode>& k : kids)
      if (k) visit(k, depth + 1);
  }

  // A list without a row: its list children have no rows, its structs no record.
  void checkReleased(QVYRffList* list) {
    for (QVYRffNode* k : list->children(QVYRffNode::Always)) {
      auto* rows = qobject_cast<QVYRffOTFTabList*>(k);
      auto* record = qobject_cast<QVYRffOTFTabStruct*>(k);
      if ((rows && rows->count() != 0) || (record && record->intern()))
        holding.push_back(list->pathWithoutIndex() + " > " + k->name());
    }
  }

  void visit(QVYRffNode* node, int depth) {
    if (!node || --budget < 0 || depth > 24) return;
    QPointer<QVYRffNode> alive(node);
    auto* list = qobject_cast<QVYRffList*>(node);
    if (!list) {
      children(node, depth);
      return;
    }
    list->ensureLoaded();
    const int rows = list->count();
    std::vector<int> picked;
    if (rows <= allRows)
      for (int r = 0; r < rows; ++r) picked.push_back(r);
    else
      picked = {0, rows - 1};
    for (int row : picked) {
      if (!alive || !list->selectRow(row)) continue;
      children(node, depth);
      if (!alive) return;
      list->deselectRow();
      ++deselections;
      checkReleased(list);
      children(node, depth);
    }
  }
};

void walkFile(const std::string& path, int budget, int allRows, Walk* walk) {
  quilltest::TempDir dir;
  const std::string copy = dir.file("font" + path.substr(path.rfind('.')));
  quilltest::writeFile(copy, quilltest::readFile(path));
  testing::internal::CaptureStdout();
  {
    QVYRffOTF doc(QString::fromStdString(copy), 3);
    walk->budget = budget;
    walk->allRows = allRows;
    walk->visit(&doc, 0);
  }
  testing::internal::GetCapturedStdout();
}

// A composite glyph's component list after its glyph row was left: the
// glyph's record is gone, so the list must be too (DejaVuSans cut down to
// "A" and "Aacute", whose components are "A" and "acute").
TEST(NodeWalk, ComponentsOfALeftGlyphRowHoldNoRecord) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  const std::string subset = dir.file("subset.ttf");
  int code = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools import subset\n"
      "subset.main([sys.argv[1], '--text=A\\u00c1', '--output-file=' + sys.argv[2]])\n",
      {font, subset}, &code);
  ASSERT_EQ(code, 0) << out;
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(subset), 3);
  auto* glyphs = qobject_cast<QVYRffList*>(doc.fontNode(0)->findNode("glyf/List"));
  ASSERT_NE(glyphs, nullptr);
  int composite = -1;
  for (int row = 0; row < glyphs->count() && composite < 0; ++row)
    if (glyphs->selectRow(row) && glyphs->findNode("glyphData/Components")) composite = row;
  ASSERT_GE(composite, 0);
  glyphs->selectRow(composite);
  QPointer<QVYRffNode> components = glyphs->findNode("glyphData/Components");
  ASSERT_NE(components, nullptr);
  glyphs->deselectRow();
  // Reached again through the list, or straight through a pointer kept.
  glyphs->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded);
  if (auto* list = qobject_cast<QVYRffList*>(components.data())) {
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->selectRow(0));
  }
  Walk walk{100000, 1 << 20};
  walk.visit(&doc, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_GT(walk.deselections, 2);
  EXPECT_TRUE(walk.holding.empty()) << walk.holding.front();
}

// Every test font (a fixed sample; all with QUILL_FULL_SWEEPS=1).
TEST(NodeWalk, EveryNodeOfTheTestFontsSurvivesSelectDeselectWalks) {
  std::vector<std::string> sfnt;
  for (const std::string& f : quilltest::testFonts()) {
    const std::string suffix = f.size() > 4 ? f.substr(f.size() - 4) : "";
    if (suffix == ".ttf" || suffix == ".otf" || suffix == ".ttc" || suffix == ".otb") sfnt.push_back(f);
  }
  const std::vector<std::string> fonts = quilltest::sweepSample(sfnt, 8);
  ASSERT_FALSE(fonts.empty());
  for (const std::string& path : fonts) {
    SCOPED_TRACE(path);
    Walk walk{quilltest::fullSweeps() ? 60000 : 6000, 4};
    walkFile(path, walk.budget, walk.allRows, &walk);
    EXPECT_GT(walk.deselections, 0);
    EXPECT_TRUE(walk.holding.empty()) << walk.holding.size() << " lists, first " << walk.holding.front();
  }
}

}  // namespace

}  // namespace nodewalk_test
