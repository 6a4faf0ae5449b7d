// The node dictionary: the accessors' answers before a dictionary is
// installed, the base dictionary's fallbacks, a dictionary that overrides
// only path descriptions, and the listing of row values.
#include <gtest/gtest.h>

#include "nodes/dictionary.h"
#include "tests/nodes/filenode_fixture.h"

namespace dictionary_test {

namespace {

using fixture::MetricTableNode;
using fixture::TestFile;

// Checks the free accessors in QVYRff, which answer through the global pointer
// QVYRff::nodeDictionary, and the list text a dictionary builds itself. The first test needs that
// pointer to be null; the second sets it through the scope guard Installed, whose destructor
// clears it for whichever test runs next. The third calls its dictionary directly and installs
// nothing.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

// Does not own the dictionary, and the destructor writes null instead of the earlier pointer, so
// two of these must not overlap.
struct Installed {
  explicit Installed(QVYRffNodeDictionary* d) { QVYRff::nodeDictionary = d; }
  ~Installed() { QVYRff::nodeDictionary = nullptr; }
};

class ByPath : public QVYRffNodeDictionary {
 public:
  QString pathDescription(const QString& path) override { return "help for " + path; }
};

TEST(NodeDictionary, AccessorsAnswerBeforeADictionaryIsInstalled) {
  // Fatal, because the fallback answers below hold only while no dictionary is set.
  ASSERT_EQ(QVYRff::nodeDictionary, nullptr);
  TestFile file;
  auto* ttc = new fixture::Folder(&file, "TTC");
  auto* otf2 = new fixture::Folder(ttc, "OTF2");
  auto* value = new QVYRffValue(otf2, QVYRValidator::UShort, 1, false, "v");
  EXPECT_EQ(QVYRff::nodeTitle(otf2), "/TTC/OTF2");
  EXPECT_EQ(QVYRff::nodeTitle(nullptr), "void");
  for (const QString& text : {QVYRff::nodeDescription(otf2), QVYRff::nodeInformation(otf2),
                              QVYRff::pathDescription("/TTC")})
    EXPECT_EQ(text, "node dictionary is empty");
  EXPECT_EQ(QVYRff::valueTypeName(value), "QVYRffValue");
  EXPECT_EQ(QVYRff::valueTypeName(otf2), "fixture::Folder");
  EXPECT_EQ(QVYRff::valueTypeName(nullptr), "void");
}

TEST(NodeDictionary, BaseAnswersAndOverridesReachTheAccessors) {
  TestFile file;
  auto* head = new fixture::Folder(&file, "head");
  QVYRffNodeDictionary base;
  {
    Installed use(&base);
    EXPECT_EQ(QVYRff::nodeTitle(head), "head");
    EXPECT_EQ(QVYRff::nodeTitle(nullptr), "void");
    EXPECT_EQ(QVYRff::pathDescription("/head/x"), "/head/x");
    EXPECT_EQ(QVYRff::nodeDescription(head), "/head");
    EXPECT_EQ(QVYRff::nodeDescription(nullptr), "node is empty");
    EXPECT_EQ(QVYRff::nodeInformation(head), "no further information");
    EXPECT_EQ(QVYRff::nodeInformation(nullptr), "node is empty");
    EXPECT_EQ(QVYRff::valueTypeName(nullptr), "void");
  }
  ByPath byPath;
  // Declared after byPath, so it is destroyed first and the global pointer is cleared before the
  // dictionary it points to goes away.
  Installed use(&byPath);
  // Only pathDescription is overridden, yet the node's description changes: the base hands the
  // node's path, here "/head", to that virtual method.
  EXPECT_EQ(QVYRff::nodeDescription(head), "help for /head");
}

TEST(NodeDictionary, RowValuesAreListedUpToTheLimit) {
  TestFile file;
  auto* table = new MetricTableNode(&file, "hmtx", fixture::metrics({{100, 0}, {200, 0}, {300, 0}}));
  table->ensureLoaded();
  QVYRffNodeDictionary dict;
  struct Case {
    int limit;
    const char* path;
    QString expected;
  };
  const std::vector<Case> cases = {
      {64, "advanceWidth", "rows: 100, 200, 300"},
      {7 + 13 + 1, "advanceWidth", "rows: 100, ... (2 more)"},  // only the first value fits
      {64, "nothing", "rows: none, none, none"},
  };
  for (const Case& c : cases) {
    QString out = "rows: ";
    // The odd limit 21 starts with row 2 selected and the even limit 64 with -1, no row, so both
    // states must survive the listing.
    table->list->selectRow(c.limit % 2 ? 2 : -1);
    const int row = table->list->currentRow();
    dict.valueListText(out, table->list, c.path, c.limit);
    EXPECT_EQ(out, c.expected) << c.limit;
    EXPECT_EQ(table->list->currentRow(), row) << "a view showing the list keeps its row";
  }
  QString untouched = "x";
  dict.valueListText(untouched, nullptr, "advanceWidth", 64);
  EXPECT_EQ(untouched, "x");
}

}  // namespace

}  // namespace dictionary_test
