// The node dictionary on the node trees of real fonts: every node met in a
// walk has a help text, the keys outside the table are the expected ones,
// and the value type names agree with fontTools' struct formats.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "document/otf.h"
#include "nodes/list.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/testsupport.h"

namespace otfnodedict_fonts_test {

namespace {

using dicttest::WarningCapture;

const auto* const kEnv = dicttest::appEnvironment();

struct Walk {
  QVYRffOTFNodeDict* dict = nullptr;
  std::set<std::string> unlisted;  // keys met that the table does not hold
  int nodes = 0;
  int fonts = 0;  // font main nodes met
  std::set<std::string> titles;
  // Sequence lists and coverages carry remarks after their help text.
  static bool isRemarked(const QString& path) {
    return path.endsWith("Backtrack") || path.endsWith("Input") || path.endsWith("Lookahead") ||
           path.contains("/Coverage");
  }
  std::vector<std::string> faults;

  void visit(QVYRffNode* node) {
    ++nodes;
    const QString path = QString::fromUtf8(node->path());
    const QString key = QVYRffOTFNodeDict::pathKey(path);
    const std::optional<QString> entry = dict->pathDescriptionEntry(key);
    if (!entry) unlisted.insert(key.toStdString());
    if (key == "/OTF" || key == "/TTC/OTF") ++fonts;
    const QString text = dict->nodeDescription(node);
    if (text.isEmpty() || text == "node dictionary is empty") faults.push_back(path.toStdString());
    if (entry && text != *entry && !isRemarked(path))
      faults.push_back(path.toStdString() + " answers " + text.toStdString());
    const QString title = dict->nodeTitle(node);
    if (title.isEmpty() || title == "???" || title == "void") faults.push_back(path.toStdString() + " titled " + title.toStdString());
    titles.insert(title.toStdString());
    walkChildren(node);
  }
  void walkChildren(QVYRffNode* node) {
    auto* list = qobject_cast<QVYRffList*>(node);
    if (!list) {
      for (QVYRffNode* child : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) visit(child);
      return;
    }
    // Each list without a row, at its first and at its last row.
    list->deselectRow();
    for (QVYRffNode* child : list->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) visit(child);
    for (int row : {0, list->count() - 1}) {
      if (row < 0 || !list->selectRow(row)) continue;
      for (QVYRffNode* child : list->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) visit(child);
      if (list->count() == 1) break;
    }
    list->deselectRow();
  }
};

std::set<std::string> expectedUnlisted() {
  const char* source = std::getenv("QUILL_SOURCE_DIR");
  QFile file(QString::fromLocal8Bit(source ? source : ".") + "/tests/dictionary/unlisted_keys.txt");
  std::set<std::string> keys;
  if (!file.open(QIODevice::ReadOnly)) return keys;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty() && !line.startsWith('#')) keys.insert(line.toStdString());
  return keys;
}

TEST(NodeDictionaryFonts, EveryNodeOfRealFontsHasAHelpText) {
  dicttest::useTranslation("en");
  QVYRffOTFNodeDict dict;
  WarningCapture capture;
  WarningCapture::lines().clear();
  Walk walk;
  walk.dict = &dict;
  for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc"}) {
    const std::string path = quilltest::requireFont(name);
    if (path.empty()) continue;
    QVYRffOTF doc(QString::fromStdString(path), 1);
    walk.visit(&doc);
  }
  EXPECT_EQ(walk.fonts, 12);  // two single fonts and the ten of the collection
  for (const char* title : {"Root", "'OS/2' table", "'CFF ' table", "'head' table", "TTFont 1", "TTFont 10",
                            "OpenType Font Format", "TrueType Collection Format", "TTC Header", "Offset Table",
                            "Table Directory", "'hmtx' entries"})
    EXPECT_TRUE(walk.titles.count(title)) << title;
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.front();
  // A renamed node shows here as a key that moved out of the table.
  std::ostringstream met;
  for (const std::string& key : walk.unlisted) met << key << "\n";
  EXPECT_EQ(walk.unlisted, expectedUnlisted()) << "keys met outside the table:\n" << met.str();
  // One warning per key, however many fonts and rows share it.
  EXPECT_EQ(size_t(WarningCapture::lines().size()), walk.unlisted.size());
}

// The width in bytes of a value of each type name.
int widthOf(const QString& name) {
  static const std::map<QString, int> widths = {
      {"BYTE", 1},  {"CHAR", 1},  {"CHAR(1)", 1}, {"SHORT", 2}, {"USHORT", 2}, {"FWORD", 2},
      {"UFWORD", 2}, {"F2DOT14", 2}, {"CHAR(2)", 2}, {"UINT24", 3}, {"LONG", 4}, {"ULONG", 4},
      {"Fixed", 4},  {"CHAR(4)", 4}, {"LONGDATETIME", 8}};
  const auto it = widths.find(name);
  if (it != widths.end()) return it->second;
  if (name.startsWith("CHAR[") && name.endsWith("]")) return name.mid(5, name.size() - 6).toInt();
  return -1;
}

// The type names that may stand for a fontTools struct format character.
bool agrees(const std::string& format, const QString& name) {
  static const std::map<std::string, std::set<QString>> allowed = {
      {"H", {"USHORT", "UFWORD"}},
      {"h", {"SHORT", "FWORD"}},
      {"16.16F", {"Fixed"}},
      {"Q", {"LONGDATETIME"}},
      {"4s", {"CHAR(4)", "CHAR[4]"}},
      {"B", {"BYTE"}},
      // 32-bit fields: fontTools reads table versions as plain integers.
      {"L", {"ULONG", "Fixed"}},
      {"I", {"ULONG"}},
      {"i", {"LONG", "Fixed"}},
  };
  const auto it = allowed.find(format);
  return it != allowed.end() && it->second.count(name);
}

const char* const kStructFormats = R"py(
import sys, re
from fontTools.ttLib.tables import _h_e_a_d, _h_h_e_a, _m_a_x_p, O_S_2f_2, _p_o_s_t
formats = {
  "head/Struct": _h_e_a_d.headFormat,
  "hhea/Struct": _h_h_e_a.hheaFormat,
  "maxp/Struct": _m_a_x_p.maxpFormat_0_5 + _m_a_x_p.maxpFormat_1_0_add,
  "OS2/Struct": O_S_2f_2.OS2_format_0 + O_S_2f_2.OS2_format_5_addition,
  "post/Header": _p_o_s_t.postFormat,
}
sizes = {"H": 2, "h": 2, "L": 4, "I": 4, "i": 4, "Q": 8, "16.16F": 4, "B": 1}
for table, text in formats.items():
  offset = 0
  for line in text.splitlines():
    m = re.match(r"\s*(\w+):\s*(\S+)", line)
    if not m: continue
    fmt = m.group(2)
    n = re.match(r"(\d+)s$", fmt)
    if n and fmt != "4s":
      for i in range(int(n.group(1))):
        print(table, offset, "B"); offset += 1
      continue
    print(table, offset, fmt)
    offset += 4 if fmt == "4s" else sizes[fmt]
)py";

TEST(NodeDictionaryFonts, TypeNamesAgreeWithFontToolsStructFormats) {
  int exitCode = 1;
  const std::string out = quilltest::runPython(kStructFormats, {}, &exitCode);
  ASSERT_EQ(exitCode, 0) << out;
  std::map<std::pair<std::string, int>, std::string> expected;
  std::istringstream lines(out);
  std::string table, format;
  int offset = 0;
  while (lines >> table >> offset >> format) expected[{table, offset}] = format;

  QVYRffOTFNodeDict dict;
  for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "FreeSerif.otf"}) {
    const std::string path = quilltest::requireFont(name);
    if (path.empty()) continue;
    QVYRffOTF doc(QString::fromStdString(path), 1);
    for (const char* tablePath : {"head/Struct", "hhea/Struct", "maxp/Struct", "OS2/Struct", "post/Header"}) {
      QVYRffNode* node = doc.findNode((std::string("/OTF/") + tablePath).c_str(), 3);
      ASSERT_NE(node, nullptr) << name << " " << tablePath;
      int at = 0, compared = 0;
      for (QVYRffNode* child : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) {
        const QString type = dict.valueTypeName(child);
        const auto it = expected.find({tablePath, at});
        ASSERT_NE(it, expected.end()) << name << " " << tablePath << " " << child->name() << " at " << at;
        // Fields the table nodes declare with another signedness, as their
        // record layouts do; their width still has to agree.
        static const std::map<std::string, QString> declared = {
            {"OS2/Struct/fsType", "SHORT"}, {"hhea/Struct/slopRatio", "USHORT"}};
        const std::string field = std::string(tablePath) + "/" + child->name();
        const auto known = declared.find(field);
        if (known != declared.end() || field.rfind("OS2/Struct/panose.", 0) == 0)
          EXPECT_EQ(type, known != declared.end() ? known->second : QString("CHAR")) << name << " " << field;
        else
          EXPECT_TRUE(agrees(it->second, type))
            << name << " " << tablePath << "/" << child->name() << ": " << type.toStdString() << " for "
            << it->second;
        const int width = widthOf(type);
        ASSERT_GT(width, 0) << child->name();
        at += width;
        ++compared;
      }
      EXPECT_GT(compared, 1) << name << " " << tablePath;
    }
  }
}

}  // namespace

}  // namespace otfnodedict_fonts_test
