// The flat node model and the node-bound display bases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include "nodes/ffdisplay.h"
#include "app/nodemodel.h"
#include "nodes/mediator.h"
#include "tests/nodes/gridtree.h"

using gridtest::Tree;

TEST(NodeModel, ListGivesRowNumberColumnsAndInformation) {
  Tree tree(20, 10);
  QVYRffNodeModel model(tree.records);
  // Two list columns ("value" and the record "Sub") plus "#" and information.
  EXPECT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.data(model.index(7, 0)), QVariant(7));
  EXPECT_EQ(model.data(model.index(7, 0)).typeId(), QMetaType::Int);
  EXPECT_EQ(model.data(model.index(7, 1)).toString(), "70");
  EXPECT_EQ(model.data(model.index(3, 1), Qt::EditRole).toString(), "30");
  // A non-value cell shows the node's title, the last column the row's information.
  tree.records->selectRow(7);
  EXPECT_EQ(model.data(model.index(7, 2)).toString(), QVYRff::nodeTitle(tree.records->child<QVYRffNode>("Sub")));
  EXPECT_EQ(model.data(model.index(7, 3)).toString(), QVYRff::nodeInformation(tree.records));
  // A row that does not load has no node in its columns: they show the
  // title of no node, as the list table does.
  EXPECT_EQ(model.data(model.index(12, 1)).toString(), QVYRff::nodeTitle(nullptr));
  // Other roles, foreign indexes and columns past the count stay empty.
  EXPECT_FALSE(model.data(model.index(7, 1), Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.data(model.index(7, 4)).isValid());
  QVYRffNodeModel other(tree.records);
  EXPECT_FALSE(model.data(other.index(7, 1)).isValid());
}

// The row of the child named name, following the order children() gives.
static int rowOf(QVYRffNode* node, const char* name) {
  const QList<QVYRffNode*> kids = node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded);
  for (int i = 0; i < kids.size(); ++i)
    if (QByteArray(kids[i]->name()) == name) return i;
  return -1;
}

TEST(NodeModel, RecordGivesTypeNameValueDescription) {
  Tree tree;
  QVYRffNodeModel model(tree.head);
  EXPECT_EQ(model.rowCount(), 7);
  EXPECT_EQ(model.columnCount(), 4);
  const int row = rowOf(tree.head, "unitsPerEm");
  ASSERT_GE(row, 0);
  EXPECT_EQ(model.data(model.index(row, 1)).toString(), "unitsPerEm");
  EXPECT_EQ(model.data(model.index(row, 2)).toString(), "2048");
  QVYRffNode* units = tree.head->findNode("unitsPerEm");
  EXPECT_EQ(model.data(model.index(row, 0)).toString(), QVYRff::valueTypeName(units));
  EXPECT_EQ(model.data(model.index(row, 3)).toString(), QVYRff::nodeDescription(units));
  // A child node that is no value shows its title in the value column.
  QVYRffNodeModel fontModel(tree.font);
  EXPECT_EQ(fontModel.data(fontModel.index(rowOf(tree.font, "hmtx"), 2)).toString(), QVYRff::nodeTitle(tree.hmtx));
  // Cells are read anew: an edit shows on the next read.
  qobject_cast<QVYRffValue*>(units)->setText("1000");
  EXPECT_EQ(model.data(model.index(row, 2)).toString(), "1000");
}

TEST(NodeModel, FlatShapeAndEmptyNodes) {
  Tree tree;
  QVYRffNodeModel model(tree.head);
  const QModelIndex cell = model.index(2, 1);
  EXPECT_FALSE(model.parent(cell).isValid());
  EXPECT_EQ(model.rowCount(cell), 0);
  EXPECT_EQ(model.columnCount(cell), 0);
  EXPECT_FALSE(model.index(0, 0, cell).isValid());
  // Rows past the count give an index but no data.
  EXPECT_TRUE(model.index(50, 0).isValid());
  EXPECT_FALSE(model.data(model.index(50, 1)).isValid());

  auto* empty = new gridtest::Record(tree.file, "empty");
  QVYRffNodeModel none(empty);
  EXPECT_EQ(none.rowCount(), 0);
  EXPECT_EQ(none.columnCount(), 0);
  QVYRffNodeModel null(nullptr);
  EXPECT_EQ(null.rowCount(), 0);
  EXPECT_EQ(null.columnCount(), 0);

  // The model keeps a reference: once the node is gone its cells are empty.
  QVYRffNodeModel gone(empty);
  delete empty;
  EXPECT_FALSE(gone.data(gone.index(0, 1)).isValid());
}

TEST(FfDisplay, BindsEditWidgetsToValuesByPath) {
  Tree tree;
  QVYRffDisplay display;
  display.node = tree.head;
  QLineEdit units(&display);
  QLineEdit missing(&display);
  QVYRffValueMediator* bound = display.connectValuePath("unitsPerEm", &units);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->parent(), &display);
  EXPECT_EQ(units.text(), "2048");
  EXPECT_EQ(bound->reference().node(), tree.head->findNode("unitsPerEm"));
  // A path that does not resolve gives a mediator without a node.
  QVYRffValueMediator* loose = display.connectValuePath("noSuchValue", &missing);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->reference().node(), nullptr);
  // The reference follows its owner's destruction.
  delete tree.file;
  tree.file = nullptr;
  EXPECT_EQ(display.node.node(), nullptr);
}

TEST(IdComboBox, SendsItsIdWithEveryIndex) {
  QVYRIDComboBox box;
  box.addItems({"a", "b", "c"});
  QSignalSpy activated(&box, qOverload<int, int>(&QVYRIDComboBox::activated));
  QSignalSpy highlighted(&box, qOverload<int, int>(&QVYRIDComboBox::highlighted));
  emit box.QComboBox::activated(2);
  box.setId(9);
  emit box.QComboBox::highlighted(1);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated[0][0].toInt(), 0);  // never set: 0
  EXPECT_EQ(activated[0][1].toInt(), 2);
  ASSERT_EQ(highlighted.count(), 1);
  EXPECT_EQ(highlighted[0][0].toInt(), 9);
  EXPECT_EQ(highlighted[0][1].toInt(), 1);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
