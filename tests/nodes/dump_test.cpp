// Node dumps: the XML dump of a small tree against a golden file and through
// an XML parser, the shortening of long lists, and the text dump with its
// default note, its temporary file and its failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include "nodes/dump.h"
#include "tests/nodes/filenode_fixture.h"
#include "tests/support/testsupport.h"

namespace dump_test {

namespace {

using fixture::Folder;
using fixture::MetricTableNode;
using fixture::TestFile;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

// The tree of the golden dump: a name record whose string needs escaping,
// a node whose name is no XML name, and a list of three rows.
struct SmallTree {
  TestFile file;
  SmallTree() {
    auto* name = new Folder(&file, "name");
    new QVYRffValue(name, QVYRValidator::UShort, 3, false, "platformID");
    new QVYRffValue(name, QStringLiteral("AT&T <\"Quill\"> 'fonts'"), "string");
    auto* cvt = new Folder(&file, "cvt ");
    new QVYRffValue(cvt, QVYRValidator::FWord, -12, false, "0");
    new MetricTableNode(&file, "hmtx", fixture::metrics({{500, 10}, {600, -20}, {0, 0}}));
    new MetricTableNode(&file, "vmtx", {});  // an empty list writes nothing
  }
};

TEST(XmlDump, SmallTreeMatchesTheGoldenFileAndParses) {
  SmallTree tree;
  const QString xml = QVYRffDump::xmlText(&tree.file);
  const std::vector<uint8_t> golden = quilltest::readFile(quilltest::dataPath("nodes_dump.xml"));
  EXPECT_EQ(xml.toStdString(), std::string(golden.begin(), golden.end()));

  QXmlStreamReader reader(xml);
  QStringList elements;
  QString string, version;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartDocument) version = reader.documentVersion().toString();
    if (token == QXmlStreamReader::StartElement) {
      elements << reader.name().toString();
      if (reader.name() == QLatin1String("string")) string = reader.readElementText();
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_EQ(version, "1.0");
  ASSERT_FALSE(elements.isEmpty());
  EXPECT_EQ(elements.first(), "VYRFFL");
  EXPECT_EQ(string, "AT&T <\"Quill\"> 'fonts'");  // the font's text comes back as it was
  EXPECT_EQ(elements.count("List"), 3);
}

TEST(XmlDump, ADumpBelowTheRootHasNoDeclarationAndKeepsItsIndentation) {
  SmallTree tree;
  QVYRffNode* hmtx = tree.file.findNode("/hmtx");
  ASSERT_NE(hmtx, nullptr);
  const QString xml = QVYRffDump::xmlText(hmtx);
  EXPECT_TRUE(xml.startsWith(" <hmtx>\n  <List index=\"0\">\n   <advanceWidth>500</advanceWidth>\n")) << xml.toStdString();
  EXPECT_TRUE(xml.endsWith(" </hmtx>\n"));
  EXPECT_EQ(tree.file.findNode("/hmtx/List")->children(QVYRffNode::IfLoaded).size(), 0);
}

// The dump written to a file as it is made is the document the text form
// gives, in UTF-8; a device that refuses the bytes is a failed dump.
TEST(XmlDump, WrittenToAFileItIsTheSameDocumentAndARefusedWriteFails) {
  SmallTree tree;
  auto* name = tree.file.findNode("/name");
  new QVYRffValue(name, QStringLiteral("Gr\u00fc\u00dfe \u4e00"), "unicode");
  quilltest::TempDir dir;
  for (QVYRffNode* node : {static_cast<QVYRffNode*>(&tree.file), tree.file.findNode("/hmtx")}) {
    QFile file(QString::fromStdString(dir.file("dump.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_TRUE(QVYRffDump::writeXmlDocument(node, &file));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QVYRffDump::xmlDocument(node)) << node->path().constData();
  }
  QFile readOnly(QString::fromStdString(dir.file("dump.xml")));
  ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QVYRffDump::writeXmlDocument(&tree.file, &readOnly));
  EXPECT_FALSE(QVYRffDump::writeXmlDocument(&tree.file, nullptr));
}

TEST(XmlDump, LongListsAreShortenedAroundAComment) {
  struct Case {
    unsigned limit;
    std::vector<int> rows;
    QString comment;  // empty: no comment
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const QString note = QStringLiteral("<!-- ...\n.\n.\n.\n... left out %1 out of 20 <List> nodes ...\n.\n.\n.\n ...-->\n");
  const std::vector<Case> cases = {
      {10, join(range(0, 4), range(15, 19)), note.arg(10)},
      {3, join(range(0, 3), range(16, 19)), note.arg(12)},  // limits below 8 count as 8
      {9, join(range(0, 3), range(16, 19)), note.arg(12)},  // an odd limit loses a row
      {20, range(0, 19), QString()},
      {0xFFFFFFFFu, range(0, 19), QString()},
  };
  std::vector<HmtxMetric> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(HmtxMetric{uint16_t(i), 0});
  for (const Case& c : cases) {
    TestFile file;
    auto* table = new MetricTableNode(&file, "hmtx", rows);
    table->ensureLoaded();
    ASSERT_TRUE(table->list->selectRow(7));
    QString xml;
    QTextStream out(&xml);
    table->dumpXml(out, c.limit);
    out.flush();
    std::vector<int> seen;
    QRegularExpression index(QStringLiteral("<List index=\"(\\d+)\">"));
    for (auto it = index.globalMatch(xml); it.hasNext();) seen.push_back(it.next().captured(1).toInt());
    EXPECT_EQ(seen, c.rows) << c.limit;
    if (c.comment.isEmpty()) {
      EXPECT_FALSE(xml.contains(QLatin1String("<!--"))) << c.limit;
    } else {
      EXPECT_TRUE(xml.contains(c.comment)) << c.limit << "\n" << xml.toStdString();
      // The comment sits between the last row before and the first after it.
      EXPECT_LT(xml.indexOf(QStringLiteral("index=\"%1\"").arg(c.rows[c.rows.size() / 2 - 1])), xml.indexOf(c.comment));
    }
    EXPECT_EQ(table->list->currentRow(), -1) << c.limit;  // the dump leaves no row selected
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << c.limit << ": " << reader.errorString().toStdString();
  }
}

// A table node that lists itself in the text dump.
class ListingNode : public QVYRffNode {
 public:
  using QVYRffNode::QVYRffNode;
  bool dumpText(const char* fileName) override {
    QFile f(QString::fromLocal8Bit(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write("listing of ");
    f.write(name());
    return true;
  }
};

TEST(TextDump, DefaultNoteIsAppendedAndOverridesListThemselves) {
  SmallTree tree;
  quilltest::TempDir dir;
  const std::string path = dir.file("dump.txt");
  ASSERT_TRUE(quilltest::writeFile(path, {'x', '\n'}));
  QVYRffNode* name = tree.file.findNode("/name");
  EXPECT_TRUE(name->dumpText(path.c_str()));
  const std::vector<uint8_t> text = quilltest::readFile(path);
  EXPECT_EQ(std::string(text.begin(), text.end()), "x\n[NOTE] Don't know how to dump node \"/name\".");

  // Through the private temporary file; a list loses its row first.
  bool ok = false;
  EXPECT_EQ(QVYRffDump::plainText(name, &ok), "[NOTE] Don't know how to dump node \"/name\".");
  EXPECT_TRUE(ok);
  auto* list = qobject_cast<QVYRffList*>(tree.file.findNode("/hmtx/List#2"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QVYRffDump::plainText(list, &ok), "[NOTE] Don't know how to dump node \"/hmtx/List\".");
  EXPECT_EQ(list->currentRow(), -1);
  auto* table = new ListingNode(&tree.file, "head");
  EXPECT_EQ(QVYRffDump::plainText(table, &ok), "listing of head");
}

TEST(TextDump, AFileThatCannotBeWrittenIsReported) {
  SmallTree tree;
  quilltest::TempDir dir;
  const std::string path = dir.file("missing/dump.txt");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(tree.file.dumpText(path.c_str()));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("[ERROR] Cannot open dump file \"" + path + "\": ", 0), 0u) << out;

  // A node whose own dump fails gives no text and no success.
  class Failing : public QVYRffNode {
   public:
    using QVYRffNode::QVYRffNode;
    bool dumpText(const char*) override { return false; }
  };
  bool ok = true;
  EXPECT_EQ(QVYRffDump::plainText(new Failing(&tree.file, "bad"), &ok), "");
  EXPECT_FALSE(ok);
}

}  // namespace

}  // namespace dump_test
