// The node selection value type: rows only together with a path, ranges
// stored smaller end first, extension, containment and the dump line.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <string>

#include "nodes/selection.h"

namespace selection_test {

namespace {

constexpr unsigned kNo = QVYRff::noindex;

std::string lastWarning;
void captureWarnings(QtMsgType, const QMessageLogContext&, const QString& text) { lastWarning = text.toStdString(); }

TEST(Selection, ConstructionAndSet) {
  struct Case {
    const char* path;
    unsigned first, last;
    bool hasNode, hasRows;
    unsigned expectFirst, expectLast;
  };
  const std::vector<Case> cases = {
      {nullptr, kNo, kNo, false, false, kNo, kNo},
      {"/x", kNo, 5, true, false, kNo, kNo},  // last ignored without a first
      {"/x", 7, kNo, true, true, 7, 7},
      {"/x", 9, 4, true, true, 4, 9},
      {nullptr, 3, 5, false, false, 3, 5},  // rows without a path do not count
  };
  for (const Case& c : cases) {
    QVYRffSelection s(c.path, c.first, c.last);
    EXPECT_EQ(s.hasNode(), c.hasNode);
    EXPECT_EQ(s.hasRows(), c.hasRows);
    EXPECT_EQ(s.first(), c.expectFirst);
    EXPECT_EQ(s.last(), c.expectLast);
    ASSERT_NE(s.nodepath(), nullptr);
    EXPECT_STREQ(s.nodepath(), c.path ? c.path : "");
    QVYRffSelection reset("/other", 1, 2);
    reset.set(c.path, c.first, c.last);
    EXPECT_EQ(reset.first(), c.expectFirst);
    EXPECT_STREQ(reset.nodepath(), c.path ? c.path : "");
  }
}

TEST(Selection, ContainsComparesWholePathsAndRows) {
  QVYRffSelection rows("/x", 2, 4);
  EXPECT_TRUE(rows.contains("/x", 2));
  EXPECT_TRUE(rows.contains("/x", 4));
  EXPECT_FALSE(rows.contains("/x", 5));
  EXPECT_FALSE(rows.contains("/x", kNo));
  EXPECT_FALSE(rows.contains("/x#2", 2));  // no index is stripped
  EXPECT_FALSE(rows.contains(nullptr, 2));
  QVYRffSelection node("/x");
  EXPECT_TRUE(node.contains("/x", kNo));
  EXPECT_FALSE(node.contains("/x", 0));
  EXPECT_FALSE(QVYRffSelection(nullptr, 3, 5).contains("", 3));
}

TEST(Selection, ExtendToAndCopies) {
  QVYRffSelection s("/l", 2);
  s.extendTo(6);
  EXPECT_EQ(s.first(), 2u);
  EXPECT_EQ(s.last(), 6u);
  QVYRffSelection copy = s;
  copy.extendTo(0);  // below the first row: stored smaller end first
  EXPECT_EQ(copy.first(), 0u);
  EXPECT_EQ(copy.last(), 2u);
  EXPECT_EQ(s.last(), 6u);  // the original is untouched
  s.extendTo(kNo);
  EXPECT_FALSE(s.hasRows());
  s.extendTo(3);  // no first row any more
  EXPECT_FALSE(s.hasRows());
  EXPECT_STREQ(s.nodepath(), "/l");
}

TEST(Selection, DumpWritesOneWarningLine) {
  QtMessageHandler old = qInstallMessageHandler(captureWarnings);
  QVYRffSelection(nullptr, 3, 5).dump();
  EXPECT_EQ(lastWarning, "QVYRffSelection dump : nothing selected");
  QVYRffSelection("/a/List", 9, 4).dump();
  EXPECT_EQ(lastWarning, "QVYRffSelection dump : nodepath() = /a/List, first() = 4, last = 9");
  QVYRffSelection("/a").dump();
  EXPECT_EQ(lastWarning, "QVYRffSelection dump : nodepath() = /a");
  qInstallMessageHandler(old);
}

}  // namespace

}  // namespace selection_test
