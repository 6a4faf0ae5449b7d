// Node utilities: values moved into record fields of the width of their
// type, window titles, visible columns and the class and type tests.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

#include "nodes/dictionary.h"
#include "nodes/nodeutil.h"
#include "tests/nodes/filenode_fixture.h"

namespace nodeutil_test {

namespace {

using fixture::TestFile;

// Checks the helpers on nodes built by hand under a file node, so that expected results can be
// read off the constructor arguments. Moving a value either fills a raw memory field completely or
// refuses and leaves it as it was. The title checks depend on state set step by step, namely the
// application name, the file's access and the global node dictionary, so their order matters.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

TEST(MoveValue, FieldsOfTheTypeWidthAreFilledOthersRefused) {
  TestFile file;
  auto* rec = new fixture::Folder(&file, "rec");
  struct Case {
    QVYRffValue* node;
    int size;        // the target field
    QByteArray out;  // expected bytes; empty: refused
  };
  // The expected bytes are taken from native variables, so the comparison follows the byte order
  // of the machine the test runs on.
  int32_t minusOne = -1;
  uint16_t u16 = 0xBEEF;
  float f = 1.5f;
  double d = -2.25;
  // A string shorter than its field is padded with zeros.
  auto* shortText = new QVYRffValue(rec, 6, "abcdef", "short");
  // The node keeps its width of 6 while the text shrinks to 2 characters, so four zero bytes have
  // to follow "ab".
  shortText->assignText(QStringLiteral("ab"));
  // The width decides, not the value: -1 would fit in two bytes, but a Long is refused there. A
  // UInt24 is refused for a field of three bytes because it moves as four.
  const std::vector<Case> cases = {
      {new QVYRffValue(rec, QVYRValidator::Byte, 200, false, "byte"), 1, QByteArray(1, char(200))},
      {new QVYRffValue(rec, QVYRValidator::UShort, 0xBEEF, true, "ushort"), 2,
       QByteArray(reinterpret_cast<const char*>(&u16), 2)},
      {new QVYRffValue(rec, QVYRValidator::Long, -1, false, "long"), 4,
       QByteArray(reinterpret_cast<const char*>(&minusOne), 4)},
      {new QVYRffValue(rec, QVYRValidator::Long, -1, false, "long2"), 2, QByteArray()},  // source=4,target=2
      {new QVYRffValue(rec, QVYRValidator::UInt24, 5, false, "uint24"), 3, QByteArray()},  // needs 4 bytes
      {new QVYRffValue(rec, QVYRValidator::Float, 1.5, "float"), 4, QByteArray(reinterpret_cast<const char*>(&f), 4)},
      {new QVYRffValue(rec, QVYRValidator::Double, -2.25, "double"), 8,
       QByteArray(reinterpret_cast<const char*>(&d), 8)},
      {new QVYRffValue(rec, 4, "abcd", "tag4"), 4, QByteArray("abcd", 4)},  // no terminator
      {shortText, 6, QByteArray("ab\0\0\0\0", 6)},
      {new QVYRffValue(rec, QStringLiteral("free"), "text"), 4, QByteArray("free", 4)},
  };
  for (const Case& c : cases) {
    // The filler occurs in none of the expected results, so a byte that was skipped on success, or
    // written on refusal, shows up in the comparison.
    QByteArray field(c.size, '\x55');
    testing::internal::CaptureStdout();
    const bool ok = QVYRff::moveValue(field.data(), c.node, c.size);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, !c.out.isEmpty()) << c.node->name();
    if (ok) {
      EXPECT_EQ(field, c.out) << c.node->name();
      EXPECT_EQ(log, "") << c.node->name();
    } else {
      EXPECT_EQ(field, QByteArray(c.size, '\x55')) << c.node->name();  // untouched
    }
  }
  testing::internal::CaptureStdout();
  int16_t narrow = 7;
  // Relies on "long2" being the fourth case; a case inserted before it shifts the index and breaks
  // the expected message. Likewise, cases.back() below must stay the free text node.
  EXPECT_FALSE(QVYRff::moveValue(&narrow, cases[3].node, 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[ERROR] QVYRff::moveValue(/rec/long2) : size mismatch (source=4,target=2).\n");
  EXPECT_EQ(narrow, 7);
  EXPECT_TRUE(QVYRff::moveValue(&narrow, nullptr, 2));  // nothing to move

  // Called without a size, the function takes the address of a char pointer. "free" needs five
  // bytes with its terminator and this buffer has four, so the pointer has to end up at a large
  // enough block. The result is released with std::free.
  char* text = static_cast<char*>(std::malloc(4));
  std::strcpy(text, "old");
  EXPECT_TRUE(QVYRff::moveValue(&text, cases.back().node));
  EXPECT_STREQ(text, "free");
  std::free(text);
}

TEST(WindowTitle, NamesTheFileThePathAndTheDescription) {
  QCoreApplication::setApplicationName("Quill");
  // Access 1 gives the "(read only)" mark, which disappears once the access is set to 3. The title
  // shows only the file name, without its directory.
  TestFile file("/fonts/font.otf", 1);
  auto* head = new fixture::Folder(&file, "head");
  auto* table = new fixture::MetricTableNode(&file, "hmtx", fixture::metrics({{1, 1}, {2, 2}}));
  table->ensureLoaded();
  // A row is selected so that the later title can show that the row index is left out: it reads
  // "/hmtx/List", not "/hmtx/List#1".
  ASSERT_TRUE(table->list->selectRow(1));
  EXPECT_EQ(QVYRff::windowTitle(nullptr), "Quill");
  EXPECT_EQ(QVYRff::windowTitle(head), "Quill - font.otf(read only)/head - node dictionary is empty");
  file.setAccess(3);
  EXPECT_EQ(QVYRff::windowTitle(table->list), "Quill - font.otf/hmtx/List - node dictionary is empty");
  // Returns an empty description, for which the title drops the separator along with the text.
  class Quiet : public QVYRffNodeDictionary {
   public:
    QString nodeDescription(QVYRffNode*) override { return QString(); }
  } quiet;
  // The global now points at a local object, so it must be reset before that object goes out of
  // scope. The check in between is an EXPECT, which carries on after a failure and so still
  // reaches the reset.
  QVYRff::nodeDictionary = &quiet;
  EXPECT_EQ(QVYRff::windowTitle(head), "Quill - font.otf/head");
  QVYRff::nodeDictionary = nullptr;
}

TEST(NodeTests, ColumnsClassesAndTypes) {
  TestFile file;
  auto* table = new fixture::MetricTableNode(&file, "hmtx", {});
  table->ensureLoaded();
  // A hidden name that matches no column is ignored, and a null set hides nothing. The table has
  // no rows, so the columns do not depend on data.
  const QSet<QByteArray> hidden{"leftSideBearing"}, unknown{"nosuch"};
  EXPECT_EQ(QVYRff::visibleColumnNames(table->list, &hidden), QList<QByteArray>{"advanceWidth"});
  EXPECT_EQ(QVYRff::visibleColumnNames(table->list, &unknown).size(), 2);
  EXPECT_EQ(QVYRff::visibleColumnNames(table->list, nullptr).size(), 2);
  EXPECT_TRUE(QVYRff::visibleColumnNames(nullptr, &hidden).isEmpty());

  auto* i = new QVYRffValue(table, QVYRValidator::ULong, 1, false, "i");
  auto* x = new QVYRffValue(table, QVYRValidator::Float, 1.0, "x");
  auto* s = new QVYRffValue(table, QStringLiteral("s"), "s");
  EXPECT_TRUE(QVYRff::isValue(i));
  EXPECT_FALSE(QVYRff::isValue(table));
  EXPECT_TRUE(QVYRff::isFile(&file));
  EXPECT_FALSE(QVYRff::isFile(nullptr));
  EXPECT_TRUE(QVYRff::isList(table->list));
  EXPECT_TRUE(QVYRff::isIntegerValue(i));
  EXPECT_FALSE(QVYRff::isIntegerValue(x));
  EXPECT_FALSE(QVYRff::isIntegerValue(s));
  EXPECT_FALSE(QVYRff::isIntegerValue(table));
  EXPECT_TRUE(QVYRff::isFloatValue(x));
  EXPECT_FALSE(QVYRff::isFloatType(s));
  EXPECT_FALSE(QVYRff::isIntegerType(nullptr));
  EXPECT_FALSE(QVYRff::isFloatType(nullptr));

  // One of the low four bits is enough: 0x18 passes because of its 0x8, while 0x10 and 0xF0 have
  // only higher bits and fail.
  for (unsigned flags : {0x1u, 0x2u, 0x4u, 0x8u, 0x18u}) EXPECT_TRUE(QVYRff::showsGlyphData(flags)) << flags;
  for (unsigned flags : {0x0u, 0x10u, 0xF0u}) EXPECT_FALSE(QVYRff::showsGlyphData(flags)) << flags;
}

}  // namespace

}  // namespace nodeutil_test
