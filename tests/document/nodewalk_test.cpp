// Every node of the test fonts walked in the order a browser can take: a row
// of a list selected, the list's children visited, the row deselected and
// the children visited again. Run under the sanitizers, so that no node of a
// list without a current row reaches the record of the row it showed last.
#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <functional>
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

// Tables whose tags hold bytes a path cannot carry as they are: a tag of
// four NUL bytes, the separator "/", the row mark "#", the escape "%",
// bytes outside printable ASCII, and names that look like "." and "..". Every node, every row of every list
// included, is found again by its own path, and a table's node name gives
// back its tag.
TEST(NodeWalk, EveryNodeIsFoundByItsOwnPathWhateverTheTableTags) {
  quilltest::TempDir dir;
  const std::string font = dir.file("tags.ttf");
  int code = -1;
  const std::string out = quilltest::runPython(
      "import sys\n"
      "from fontTools.fontBuilder import FontBuilder\n"
      "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
      "from fontTools.ttLib.tables.DefaultTable import DefaultTable\n"
      "fb = FontBuilder(1000, isTTF=True)\n"
      "fb.setupGlyphOrder(['.notdef', 'A'])\n"
      "fb.setupCharacterMap({65: 'A'})\n"
      "p = TTGlyphPen(None)\n"
      "p.moveTo((0, 0)); p.lineTo((500, 700)); p.lineTo((1000, 0)); p.closePath()\n"
      "fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'A': p.glyph()})\n"
      "fb.setupHorizontalMetrics({'.notdef': (500, 0), 'A': (1000, 0)})\n"
      "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
      "fb.setupNameTable({'familyName': 'Tags', 'styleName': 'Regular'})\n"
      "fb.setupOS2()\n"
      "fb.setupPost()\n"
      "for tag in ['\\0\\0\\0\\0', 'OS/g', 'a#b%', '\\x01t\\x7f.', '/   ', '..  ', 'Zzzz']:\n"
      "    t = DefaultTable(tag)\n"
      "    t.data = b'data'\n"
      "    fb.font[tag] = t\n"
      "fb.save(sys.argv[1])\n"
      "# fontTools writes tags as ASCII: a byte above it goes into the directory by hand.\n"
      "data = bytearray(open(sys.argv[1], 'rb').read())\n"
      "at = data.find(b'Zzzz', 12, 12 + 16 * int.from_bytes(data[4:6], 'big'))\n"
      "data[at:at + 4] = b'\\xe9t\\xff '\n"
      "open(sys.argv[1], 'wb').write(data)\n",
      {font}, &code);
  ASSERT_EQ(code, 0) << out;

  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(font), 3);
  QVYRffOTFMainNode* main = doc.fontNode(0);
  ASSERT_NE(main, nullptr);
  std::vector<std::string> tables, lost;
  int checked = 0;
  // Each node is looked up from the file node while the rows above it are
  // the ones the walk selected, so the lookup must give the node itself.
  std::function<void(QVYRffNode*, int)> visit = [&](QVYRffNode* node, int depth) {
    if (!node || depth > 24 || checked > 20000) return;
    ++checked;
    const QByteArray path = node->path();
    if (doc.findNode(path.constData()) != node) lost.push_back(path.toStdString());
    auto kids = [&] {
      QList<QPointer<QVYRffNode>> list;
      for (QVYRffNode* k : node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded)) list.append(k);
      for (const QPointer<QVYRffNode>& k : list)
        if (k) visit(k, depth + 1);
    };
    auto* list = qobject_cast<QVYRffList*>(node);
    if (!list) {
      kids();
      return;
    }
    list->ensureLoaded();
    for (int row = 0; row < list->count() && row < 8; ++row) {
      if (!list->selectRow(row)) continue;
      ++checked;
      const QByteArray rowPath = list->path();
      if (doc.findNode(rowPath.constData()) != list || list->currentRow() != row) lost.push_back(rowPath.toStdString());
      kids();
    }
    list->deselectRow();
  };
  visit(&doc, 0);
  for (QVYRffNode* k : main->children(QVYRffNode::IfLoaded))
    if (auto* table = qobject_cast<QVYRffOTFTabNode*>(k)) {
      tables.push_back(k->name());
      EXPECT_EQ(tagOfTablePath(k->path().constData()), table->tag()) << k->name();
    }
  testing::internal::GetCapturedStdout();

  EXPECT_GT(checked, 100);
  EXPECT_TRUE(lost.empty()) << lost.size() << " nodes not found by their paths, first \"" << lost.front() << "\"";
  for (const char* name : {"%00%00%00%00", "OS%2Fg", "a%23b%25", "%01t%7F.", "%E9t%FF ", "%2F   ", "..  ", "OS2", "glyf"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), std::string(name)), tables.end()) << name;
}

}  // namespace

}  // namespace nodewalk_test
