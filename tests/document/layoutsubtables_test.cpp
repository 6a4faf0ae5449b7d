// Subtable nodes of GSUB and GPOS over records built in the test: the value
// columns a ValueFormat gives, the coverage that is too short for its
// sequences, and the refusal of read-only values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "nodes/struct.h"
#include "nodes/validator.h"
#include "nodes/value.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace layoutsubtables_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

struct ColumnCase {
  const char* key2;  // null: a single adjustment list
  uint16_t format1, format2;
  std::vector<const char*> columns;
};

TEST(GposValueLists, ColumnsFollowTheValueFormats) {
  const ColumnCase cases[] = {
      {nullptr, 0x0000, 0, {"GID"}},
      {nullptr, 0x0005, 0, {"GID", "XPlc", "XAdv"}},
      {nullptr, 0x00FF, 0, {"GID", "XPlc", "YPlc", "XAdv", "YAdv", "XPlcDev", "YPlcDev", "XAdvDev", "YAdvDev"}},
      {nullptr, 0x0100, 0, {"GID"}},
      {"GID2", 0x0014, 0x0004, {"GID1", "XAdv1", "XPlcDev1", "GID2", "XAdv2"}},
      {"GID2", 0x0000, 0x0000, {"GID1", "GID2"}},
      {"Class2", 0x0008, 0x0080, {"Class1", "YAdv1", "Class2", "YAdvDev2"}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.format1) + " " + std::to_string(c.format2));
    const QList<QByteArray> names = QVYRffGPOSValueList::columnsFor(
        c.key2 ? (c.key2[0] == 'G' ? "GID1" : "Class1") : "GID", c.format1, c.key2, c.format2);
    QList<QByteArray> wanted;
    for (const char* n : c.columns) wanted.append(n);
    EXPECT_EQ(names, wanted);
  }

  // A pair list of 0x0014 and 0x0004 over one row: advances are SHORT and
  // writable, the device offset hexadecimal and read-only, keys read-only.
  GPOSLut2Pair pair{};
  pair.firstKey = 5;
  pair.Value1.XAdvance = -40;
  pair.Value1.XPlaDevice = 0x1A;
  pair.secondKey = 9;
  pair.Value2.XAdvance = 12;
  GPOSLut2PairList list{1, 0x0014, 0x0004, &pair, nullptr};
  QVYRffStruct root(nullptr, "Positioning", QVYRffNode::Readable | QVYRffNode::Writable);
  auto* node = new QVYRffGPOSLut2Fmt1PairList(&list, &root);
  EXPECT_EQ(node->columnNames(), (QList<QByteArray>{"GID1", "XAdv1", "XPlcDev1", "GID2", "XAdv2"}));
  ASSERT_TRUE(node->selectRow(0));
  auto* device = node->child<QVYRffValue>("XPlcDev1");
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->isHex());
  EXPECT_TRUE(device->isReadOnly());
  EXPECT_EQ(device->type(), QVYRValidator::UShort);
  EXPECT_EQ(device->intValue(), 0x1A);
  auto* advance = node->child<QVYRffValue>("XAdv1");
  EXPECT_EQ(advance->type(), QVYRValidator::Short);
  EXPECT_FALSE(advance->isReadOnly());
  EXPECT_TRUE(node->child<QVYRffValue>("GID2")->isReadOnly());

  // Edits: the advance is taken, the device offset and the key are refused.
  capturing([&] {
    advance->setText("-55");
    device->setText("0x20");
    node->child<QVYRffValue>("GID1")->setText("7");
  });
  EXPECT_EQ(device->intValue(), 0x1A);
  node->commit();
  EXPECT_EQ(pair.Value1.XAdvance, -55);
  EXPECT_EQ(pair.Value1.XPlaDevice, 0x1A);
  EXPECT_EQ(pair.firstKey, 5);

  // Reused for other formats, the columns are made again in their order.
  GPOSLut2PairList other{1, 0x0005, 0x0000, &pair, nullptr};
  node->setIntern(&other);
  EXPECT_EQ(node->columnNames(), (QList<QByteArray>{"GID1", "XPlc1", "XAdv1", "GID2"}));
  EXPECT_EQ(node->child("XPlcDev1"), nullptr);
  EXPECT_EQ(node->child("XAdv2"), nullptr);
  ASSERT_TRUE(node->selectRow(0));
  EXPECT_EQ(intAt(node, "XAdv1"), -55);
}

// A multiple substitution whose coverage has 3 glyphs: 5 sequences warn and
// show 3 rows, 2 sequences show 2 rows without a word.
TEST(GsubLists, ShortCoverageWarnsAndCutsTheRows) {
  uint16_t glyphs[] = {4, 7, 9};
  CoverageFormat1Table body{3, glyphs};
  uint16_t subs[] = {20, 21, 22};
  SequenceTable sequences[5] = {{2, subs}, {0, nullptr}, {3, subs}, {1, subs}, {1, subs}};
  MultipleSubstFormat1Subtable record{};
  record.SubstFormat = 1;
  record.Coverage = {1, &body};
  record.SequenceCount = 5;
  record.Sequence = sequences;
  QVYRffStruct root(nullptr, "SubTable");
  QVYRffGSUBLut2GIDMULList* node = nullptr;
  std::string log = capturing([&] { node = new QVYRffGSUBLut2GIDMULList(&record, &root); });
  EXPECT_NE(log.find("[WARNING] Node /Substitution : coverage table too short (only 3 of 5 required GIDs)."),
            std::string::npos)
      << log;
  EXPECT_EQ(node->count(), 3);
  const std::vector<std::vector<int>> wanted = {{20, 21}, {}, {20, 21, 22}};
  for (int r = 0; r < 3; ++r) {
    ASSERT_TRUE(node->selectRow(r));
    EXPECT_EQ(intAt(node, "GID"), glyphs[r]);
    EXPECT_EQ(layoutnodes::indexRows(node->child("Sequence")), wanted[size_t(r)]);
  }
  EXPECT_EQ(node->coverageList()->count, 3);
  // Substitutes and GIDs are read-only: the record keeps its glyphs.
  ASSERT_TRUE(node->selectRow(0));
  auto* sequence = node->child<QVYRffList>("Sequence");
  ASSERT_TRUE(sequence->selectRow(1));
  capturing([&] {
    sequence->child<QVYRffValue>("GID")->setText("99");
    node->child<QVYRffValue>("GID")->setText("99");
  });
  node->commit();
  EXPECT_EQ(subs[1], 21);
  EXPECT_EQ(glyphs[0], 4);
  EXPECT_EQ(intAt(node, "GID"), 4);

  record.SequenceCount = 2;
  log = capturing([&] { node->setIntern(&record); });
  EXPECT_EQ(log, "");
  EXPECT_EQ(node->count(), 2);
  EXPECT_EQ(node->currentRow(), -1);

  // An alternate subtable without a coverage shows nothing and says nothing.
  AlternateSetTable sets[1] = {{3, subs}};
  AlternateSubstFormat1Subtable alternates{0, nullptr, 1, nullptr, sets};
  QVYRffGSUBLut3GIDALTList* alt = nullptr;
  QVYRffStruct other(nullptr, "SubTable");
  log = capturing([&] { alt = new QVYRffGSUBLut3GIDALTList(&alternates, &other); });
  EXPECT_EQ(log, "");
  EXPECT_EQ(alt->count(), 0);
}

// Single substitution format 1 adds the delta modulo 65536.
TEST(GsubLists, SingleSubstitutionDeltaWraps) {
  uint16_t glyphs[] = {10, 65530};
  CoverageFormat1Table body{2, glyphs};
  SingleSubstFormat1Subtable single{0, {1, &body}, 10};
  SubTableStruct slot{};
  slot.SubstFormat = 1;
  slot.Subtable = &single;
  QVYRffStruct root(nullptr, "SubTable");
  auto* node = new QVYRffGSUBLut1GIDSUBList(&slot, &root);
  ASSERT_EQ(node->count(), 2);
  ASSERT_NE(node->gidSubList(), nullptr);
  node->selectRow(1);
  EXPECT_EQ(intAt(node, "GID"), 65530);
  EXPECT_EQ(intAt(node, "SUB"), 4);
  node->setIntern(nullptr);
  EXPECT_EQ(node->count(), 0);
  EXPECT_EQ(node->gidSubList(), nullptr);
}

}  // namespace

}  // namespace layoutsubtables_test
