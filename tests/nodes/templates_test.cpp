// Node creation templates: a child kept while its class fits, replaced when
// it does not, created with a null record and inherited access, and given
// its record by the record forms; and the plain text comparison.
#include <gtest/gtest.h>

#include <QPointer>

#include "nodes/list.h"
#include "nodes/struct.h"
#include "nodes/templates.h"
#include "tests/nodes/synthetic_tree.h"

namespace templates_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

struct Record {
  int id;
};

// Table classes as the framework shapes them: a list without a name
// argument (fixed name), a named struct, and a subclass.
class AnchorList : public QVYRffList {
  Q_OBJECT
 public:
  AnchorList(Record* r, QVYRffNode* parent, int access) : QVYRffList(parent, "AnchorList", access), record(r) {}
  void setIntern(Record* r) { record = r; ++attached; }
  Record* record;
  int attached = 0;
};

class AnchorStruct : public QVYRffStruct {
  Q_OBJECT
 public:
  AnchorStruct(Record* r, QVYRffNode* parent, const char* name, int access)
      : QVYRffStruct(parent, name, access), record(r) {}
  void setIntern(Record* r) { record = r; }
  Record* record;
};

class DeviceStruct : public AnchorStruct {
  Q_OBJECT
 public:
  using AnchorStruct::AnchorStruct;
};

TEST(EnsureNode, CreatesKeepsAndReplacesChildren) {
  synth::Root root;
  // Created: null record, access 0 (inherited), under the parent.
  AnchorList* list = QVYRff::ensureNode<AnchorList>(nullptr, &root);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->record, nullptr);
  EXPECT_EQ(list->parentNode(), &root);
  EXPECT_EQ(root.child("AnchorList"), list);
  root.setAccess(1);
  EXPECT_TRUE(list->isReadOnly());

  // Kept, whatever name is passed.
  AnchorStruct* s = QVYRff::ensureNode<AnchorStruct>(nullptr, &root, "Anchor");
  EXPECT_EQ(QVYRff::ensureNode<AnchorStruct>(s, &root, "Other"), s);
  EXPECT_STREQ(s->name(), "Anchor");
  EXPECT_EQ(root.child("Other"), nullptr);

  // A subclass counts as the class.
  DeviceStruct* device = QVYRff::ensureNode<DeviceStruct>(nullptr, &root, "Device");
  EXPECT_EQ(QVYRff::ensureNode<AnchorStruct>(device, &root, "Device"), device);

  // Another class: the old child goes, a new one takes its place.
  const int alive = QVYRffNode::nodesAlive();
  AnchorStruct* replaced = QVYRff::ensureNode<AnchorStruct>(list, &root, "Anchor2");
  EXPECT_NE(static_cast<QObject*>(replaced), static_cast<QObject*>(list));
  EXPECT_EQ(root.child("AnchorList"), nullptr);
  EXPECT_EQ(root.child("Anchor2"), replaced);
  EXPECT_EQ(QVYRffNode::nodesAlive(), alive);
}

TEST(EnsureNode, RecordFormsAttachTheRecordAlsoToAKeptChild) {
  synth::Root root;
  Record a{1}, b{2};
  AnchorList* list = QVYRff::ensureNode<AnchorList>(nullptr, &root, &a);
  EXPECT_EQ(list->record, &a);
  EXPECT_EQ(QVYRff::ensureNode<AnchorList>(list, &root, &b), list);
  EXPECT_EQ(list->record, &b);
  EXPECT_EQ(list->attached, 2);

  AnchorStruct* s = QVYRff::ensureNode<AnchorStruct>(nullptr, &root, "Anchor", &a);
  EXPECT_EQ(s->record, &a);
  EXPECT_EQ(QVYRff::ensureNode<AnchorStruct>(s, &root, "Anchor", &b), s);
  EXPECT_EQ(s->record, &b);
}

// One child of a rebuild: a kept child is announced again, a new one
// announces itself.
template <class T>
void rebuild(QPointer<AnchorStruct>& child, QVYRffNode* parent, const char* name) {
  const bool keeps = qobject_cast<T*>(child.data()) != nullptr;
  T* node = QVYRff::ensureNode<T>(child, parent, name);
  if (keeps) parent->keepChild(node);
  child = node;
}

TEST(EnsureNode, RebuildsInsideAnUpdateKeepTheChildOrder) {
  synth::Root root;
  QPointer<AnchorStruct> first, second;
  testing::internal::CaptureStderr();
  for (int pass = 0; pass < 3; ++pass) {
    root.markChildrenStale();
    rebuild<AnchorStruct>(second, &root, "second");
    // The second pass asks for another class: the child is replaced.
    if (pass == 1)
      rebuild<DeviceStruct>(first, &root, "first");
    else
      rebuild<AnchorStruct>(first, &root, "first");
    root.deleteStaleChildren();
    EXPECT_EQ(synth::names(&root), (std::vector<std::string>{"second", "first"})) << pass;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the index saw no misuse
  EXPECT_NE(qobject_cast<DeviceStruct*>(first.data()), nullptr);
}

TEST(IsEqual, ComparesBytes) {
  EXPECT_TRUE(QVYRff::isEqual("hmtx", "hmtx"));
  EXPECT_FALSE(QVYRff::isEqual("hmtx", "HMTX"));
  EXPECT_FALSE(QVYRff::isEqual("hmtx", "hmtx "));
}

}  // namespace

}  // namespace templates_test

#include "templates_test.moc"
