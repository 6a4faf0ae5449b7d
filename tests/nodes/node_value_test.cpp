// Value children of the node base: find-or-create inside an update (what an
// existing child keeps and what it takes over), reads and writes of values by
// path with and without change reports, the file node of a node, and the
// file's changed flag as the edit state reports it.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "nodes/file.h"
#include "nodes/value.h"
#include "tests/nodes/filenode_fixture.h"

namespace node_value_test {

namespace {

using V = QVYRValidator;
using fixture::TestFile;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

template <class F>
std::string messages(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A node that keeps whatever children were made under it.
class Keeper : public QVYRffNode {
 public:
  using QVYRffNode::QVYRffNode;
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

// A root that keeps its children and records every change report reaching it.
class Root : public Keeper {
 public:
  explicit Root(int access = 3) : Keeper(nullptr, "", access) {}
  void notifyFormatChange(const char* path) override {
    QVYRffNode::notifyFormatChange(path);
    reports.append(QString::fromUtf8(path));
  }
  QStringList reports;
};

// A node whose update announces what `build` makes, the way table nodes
// refresh their value children from a record.
class Fields : public QVYRffNode {
 public:
  using QVYRffNode::QVYRffNode;
  void updateChildren() override {
    markChildrenStale();
    if (build) build(this);
    deleteStaleChildren();
  }
  std::function<void(Fields*)> build;
};

std::vector<std::string> childNames(QVYRffNode* n) {
  std::vector<std::string> out;
  for (QVYRffNode* c : n->children(QVYRffNode::IfLoaded)) out.push_back(c->name());
  return out;
}

TEST(ValueChildren, FirstLoadCreatesEveryKindOfValue) {
  Root root;
  auto* f = new Fields(&root, "head");
  constexpr qint64 kWideDate = (qint64(1) << 32) + 5;  // needs the high half
  f->build = [&](Fields* n) {
    n->setChildString("note", QStringLiteral("hello"), 1);
    n->setChildBytes("tag", 4, "abcd", 2);
    n->setChildInteger("flags", V::UShort, 0x1f, true, 2);
    n->setChildDouble("scale", V::Double, 2.5, 2);
    n->setChildLong("created", kWideDate, false, 2);
    n->setChildInteger("count", V::UShort, 3, false, 2);
  };
  ASSERT_EQ(f->childCount(), 6);
  EXPECT_EQ(childNames(f), (std::vector<std::string>{"note", "tag", "flags", "scale", "created", "count"}));

  auto* note = f->child<QVYRffValue>("note");
  auto* tag = f->child<QVYRffValue>("tag");
  auto* flags = f->child<QVYRffValue>("flags");
  auto* scale = f->child<QVYRffValue>("scale");
  auto* created = f->child<QVYRffValue>("created");
  ASSERT_TRUE(note && tag && flags && scale && created && f->child<QVYRffValue>("count"));
  EXPECT_EQ(note->type(), V::FreeText);
  EXPECT_EQ(note->text(), "hello");
  EXPECT_EQ(note->access(), 1u);
  EXPECT_EQ(tag->type(), V::FixedString);
  EXPECT_EQ(tag->length(), 4u);
  EXPECT_STREQ(tag->bytes(), "abcd");
  EXPECT_TRUE(flags->isHex());
  EXPECT_EQ(flags->intValue(), 0x1f);
  EXPECT_EQ(scale->doubleValue(), 2.5);
  EXPECT_EQ(created->type(), V::LongDateTime);
  EXPECT_EQ(created->longValue(), kWideDate);
  EXPECT_EQ(f->child<QVYRffValue>("count")->intValue(), 3);
  EXPECT_TRUE(root.reports.isEmpty());  // loading never notifies
}

TEST(ValueChildren, RefreshKeepsTheNodesAndTakesOverTheNewForms) {
  Root root;
  auto* f = new Fields(&root, "head");
  f->build = [](Fields* n) {
    n->setChildString("s", QStringLiteral("x"), 0);
    n->setChildInteger("i", V::Fixed, 0x10000, true, 1);
    n->setChildDouble("d", V::Double, 1.0, 1);
    n->setChildBytes("b", 4, "abcd", 1);
    n->setChildLong("date", 1, true, 1);
    n->setChildInteger("gone", V::UShort, 1, false, 1);
  };
  f->ensureLoaded();
  const std::vector<QVYRffNode*> before = {f->child("s"), f->child("i"), f->child("d"), f->child("b"),
                                           f->child("date")};
  // "s" becomes an integer field with an access word of its own: the string
  // finder must keep both.
  auto* s = f->child<QVYRffValue>("s");
  s->setType(V::UShort);
  s->setAccess(1);
  f->child<QVYRffValue>("d")->setHex(true);

  f->build = [](Fields* n) {
    n->setChildLong("date", (qint64(7) << 32) | 9, false, 2);
    n->setChildBytes("b", 8, "abcdefgh", 2);
    n->setChildDouble("d", V::Float, 0.5, 2);
    n->setChildInteger("i", V::UShort, 42, false, 2);
    n->setChildString("s", QStringLiteral("0x20"), 2);
  };
  f->invalidateChildren();
  f->ensureLoaded();

  EXPECT_EQ(childNames(f), (std::vector<std::string>{"date", "b", "d", "i", "s"}));
  EXPECT_EQ(f->child("gone"), nullptr);
  EXPECT_EQ((std::vector<QVYRffNode*>{f->child("s"), f->child("i"), f->child("d"), f->child("b"), f->child("date")}),
            before);

  EXPECT_EQ(s->type(), V::UShort);
  EXPECT_EQ(s->intValue(), 32);
  EXPECT_EQ(s->access(), 1u);

  auto* i = f->child<QVYRffValue>("i");
  EXPECT_EQ(i->type(), V::UShort);
  EXPECT_FALSE(i->isHex());
  EXPECT_EQ(i->text(), "42");
  EXPECT_EQ(i->access(), 2u);

  auto* d = f->child<QVYRffValue>("d");
  EXPECT_EQ(d->type(), V::Float);
  EXPECT_FALSE(d->isHex());
  EXPECT_EQ(d->doubleValue(), 0.5);
  EXPECT_EQ(d->access(), 2u);

  // The width follows the data, so an edit of the full new width fits.
  auto* b = f->child<QVYRffValue>("b");
  EXPECT_EQ(b->length(), 8u);
  EXPECT_STREQ(b->bytes(), "abcdefgh");
  EXPECT_EQ(messages([&] { b->assignText(QStringLiteral("'hgfedcba'")); }), "");
  EXPECT_STREQ(b->bytes(), "hgfedcba");

  auto* date = f->child<QVYRffValue>("date");
  EXPECT_EQ(date->longValue(), (qint64(7) << 32) | 9);
  EXPECT_FALSE(date->isHex());

  for (QVYRffNode* c : f->children(QVYRffNode::IfLoaded)) EXPECT_FALSE(c->isChanged()) << c->name();
  EXPECT_TRUE(root.reports.isEmpty());
}

// Values by path: a value node, a node that is no value, and nothing.
class ValuesByPath : public ::testing::Test {
 protected:
  void SetUp() override {
    head = new Keeper(&root, "head");
    new QVYRffValue(head, V::UShort, 7, false, "u");
    new QVYRffValue(head, V::Double, 1.5, "f");
    new QVYRffValue(head, QStringLiteral("abc"), "s");
    new Keeper(head, "sub");
  }
  QVYRffValue* value(const char* name) { return head->child<QVYRffValue>(name); }

  Root root;
  QVYRffNode* head = nullptr;
};

TEST_F(ValuesByPath, ReadsOnlyTheMatchingKindOfValue) {
  struct Case {
    const char* path;
    const char* text;
    bool found;
    int integer;
    bool intOk;
    double real;
    bool realOk;
  };
  const Case cases[] = {
      {"head/u", "7", true, 7, true, 0.0, false},
      {"head/f", "1.5", true, 0, false, 1.5, true},
      {"head/s", "abc", true, 0, false, 0.0, false},  // free text is neither
      {"head/sub", "noval", false, 0, false, 0.0, false},
      {"head/missing", "none", false, 0, false, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    bool found = !c.found, intOk = !c.intOk, realOk = !c.realOk;
    EXPECT_EQ(root.valueText(c.path, &found), c.text);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(root.valueInt(c.path, &intOk), c.integer);
    EXPECT_EQ(intOk, c.intOk);
    EXPECT_EQ(root.valueDouble(c.path, &realOk), c.real);
    EXPECT_EQ(realOk, c.realOk);
  }
  // The flag pointers may be absent.
  EXPECT_EQ(head->valueInt("u"), 7);
  EXPECT_EQ(head->valueDouble("f"), 1.5);
}

TEST_F(ValuesByPath, NotifiedWriteReportsUpToTheRoot) {
  root.setValueInt("head/u", 9, true);
  root.setValueDouble("head/f", 2.25, true);
  root.setValueText("head/s", QStringLiteral("xyz"), true);
  EXPECT_EQ(value("u")->intValue(), 9);
  EXPECT_EQ(value("f")->doubleValue(), 2.25);
  EXPECT_EQ(value("s")->text(), "xyz");
  EXPECT_EQ(root.reports, (QStringList{"/head/u", "/head/f", "/head/s"}));
  EXPECT_TRUE(head->isChanged());
  EXPECT_TRUE(root.isChanged());
}

TEST_F(ValuesByPath, SilentWriteFlagsTheValueAlone) {
  root.setValueInt("head/u", 9, false);
  root.setValueText("head/s", QStringLiteral("xyz"), false);
  root.setValueDouble("head/f", 3.5, false);
  EXPECT_EQ(value("u")->intValue(), 9);
  EXPECT_EQ(value("s")->text(), "xyz");
  EXPECT_EQ(value("f")->doubleValue(), 3.5);
  EXPECT_TRUE(value("u")->isChanged());
  EXPECT_TRUE(value("s")->isChanged());
  EXPECT_TRUE(value("f")->isChanged());
  EXPECT_FALSE(head->isChanged());
  EXPECT_FALSE(root.isChanged());
  EXPECT_TRUE(root.reports.isEmpty());
}

TEST_F(ValuesByPath, WritesOfTheWrongKindOrToNoValueChangeNothing) {
  const std::string said = messages([&] {
    root.setValueInt("head/f", 9, true);          // a double is no integer
    root.setValueInt("head/s", 9, true);          // nor is free text
    root.setValueDouble("head/u", 2.0, true);     // an integer is no double
    root.setValueText("head/sub", QStringLiteral("1"), true);
    root.setValueText("head/missing", QStringLiteral("1"), false);
    root.setValueInt("head/missing", 1, false);
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(value("f")->doubleValue(), 1.5);
  EXPECT_EQ(value("s")->text(), "abc");
  EXPECT_EQ(value("u")->intValue(), 7);
  EXPECT_FALSE(value("u")->isChanged() || value("f")->isChanged() || value("s")->isChanged());
  EXPECT_TRUE(root.reports.isEmpty());

  // A text the value type refuses is reported by the value and notifies
  // nothing.
  EXPECT_EQ(messages([&] { root.setValueText("head/u", QStringLiteral("zz"), true); }),
            "[ERROR] Node \"/head/u\" invalid integer number format \"zz\".\n");
  EXPECT_EQ(value("u")->intValue(), 7);
  EXPECT_TRUE(root.reports.isEmpty());
}

TEST(FileOfNode, IsTheFileNodeAtTheRootOrNothing) {
  TestFile file;
  auto* table = new Keeper(&file, "head");
  auto* field = new QVYRffValue(table, V::UShort, 1, false, "x");
  EXPECT_EQ(field->file(), &file);
  EXPECT_EQ(table->file(), &file);
  EXPECT_EQ(file.file(), &file);
  // Inside a file, absolute value paths start at the file node.
  EXPECT_EQ(field->valueText("/head/x"), "1");

  Root plain;
  auto* loose = new QVYRffNode(&plain, "head");
  EXPECT_EQ(loose->file(), nullptr);
  EXPECT_EQ(plain.file(), nullptr);
}

TEST(EditState, ReportsTheFilesChangedFlagNotTheRootNodes) {
  TestFile file;
  auto* table = new Keeper(&file, "head");
  auto* field = new QVYRffValue(table, V::UShort, 1, false, "x");
  const QVYRffSelection none;
  bool changed = true;
  table->editState(nullptr, none, &changed, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(changed);

  messages([&] { field->setIntValue(2); });
  table->editState(nullptr, none, &changed, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(changed);

  // Saved: the file's flag is cleared while the root's node-level flag stays.
  file.resetChangedFlag();
  ASSERT_TRUE(static_cast<QVYRffNode&>(file).isChanged());
  table->editState(nullptr, none, &changed, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(changed);

  // A tree whose root is no file has no file to be changed.
  Root plain;
  auto* loose = new QVYRffValue(&plain, V::UShort, 1, false, "x");
  loose->setIntValue(5);
  ASSERT_TRUE(plain.isChanged());
  changed = true;
  loose->editState(nullptr, none, &changed, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(changed);
}

}  // namespace

}  // namespace node_value_test
