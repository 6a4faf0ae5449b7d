// The node dictionary object: its tables after construction, path keys,
// the help texts in both translations and the missing-entry warning, and
// the value type names.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "dictionary/pathkeys.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/nodes/filenode_fixture.h"

namespace otfnodedict_test {

namespace {

using dicttest::useTranslation;
using dicttest::WarningCapture;

// The initialiser runs at namespace scope, so the application environment is requested before
// gtest starts the first test. The pointer itself is not read again here.
const auto* const kEnv = dicttest::appEnvironment();

// Rebuilds the keys the way the dictionary holds them, so the tests can look up each one exactly.
// The sources are walked by index up to kPathKeyCount.
QStringList allKeys() {
  QStringList keys;
  for (int i = 0; i < nodedict::kPathKeyCount; ++i) {
    QString key = QString::fromLatin1(nodedict::kPathKeySources[i]);
    // Only a source that is exactly the three letters gets the trailing blank of the table tag:
    // "CFF" becomes "CFF ", while longer keys such as "CFF /FontInfo" pass unchanged.
    if (key == "CFF" || key == "CID" || key == "cvt" || key == "mvt") key += ' ';
    keys.append(key);
  }
  return keys;
}

TEST(NodeDictionary, PathDescriptionTableHoldsEveryKeyOnce) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  EXPECT_EQ(dict.tableSizes()[1], 799);
  const QStringList keys = allKeys();
  // The set drops duplicates, so 799 distinct keys out of kPathKeyCount sources is what shows that
  // no key occurs twice after the blanks are added.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 799);
  // Keys per table tree, as the table nodes name their children.
  QMap<QString, int> perTable;
  // Section 0 is the text before the first slash, so "OS2/Struct/version" counts for "OS2". Keys
  // with a leading slash and bare names such as "GPOS" are passed over; the expected counts add up
  // to 720, which leaves 79 of those.
  for (const QString& key : keys)
    if (!key.startsWith('/') && key.contains('/')) ++perTable[key.section('/', 0, 0)];
  const QMap<QString, int> expected = {
      {"BASE", 42}, {"CFF ", 89}, {"bdat", 3}, {"bloc", 40}, {"cmap", 12}, {"cvt ", 2},  {"EBDT", 3},
      {"EBLC", 40}, {"fpgm", 2},  {"gasp", 6}, {"GDEF", 24}, {"glyf", 29}, {"GPOS", 161}, {"GSUB", 65},
      {"head", 18}, {"hhea", 18}, {"hmtx", 3}, {"kern", 12}, {"loca", 3},  {"maxp", 16}, {"name", 9},
      {"OS2", 47},  {"PCLT", 23}, {"post", 13}, {"prep", 2}, {"vhea", 18}, {"vmtx", 3},  {"VORG", 8},
      {"TDHeader", 5}, {"TDEntry", 4}};
  EXPECT_EQ(perTable, expected);
  // Keys compare exactly; lookups never insert.
  EXPECT_EQ(dict.pathDescriptionEntry("CFF "), "Compact Font Format Table.");
  EXPECT_EQ(dict.pathDescriptionEntry("CFF"), std::nullopt);
  EXPECT_EQ(dict.pathDescriptionEntry("os2/struct"), std::nullopt);
  // The two misses above went through pathDescriptionEntry, which must leave the table alone.
  // pathDescription differs: it adds a row for a key it does not find, as the missing-key test
  // counts.
  EXPECT_EQ(dict.tableSizes()[1], 799);
}

TEST(NodeDictionary, PathKeysDropTheFontPrefixAndRowSelectors) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"/", "/"},
      {"/OTF", "/OTF"},
      {"/TTC/TTCHeader/numFonts", "/TTC/TTCHeader/numFonts"},
      {"/TTC/OTF12", "/TTC/OTF"},
      {"/OTF/head/Struct/unitsPerEm", "head/Struct/unitsPerEm"},
      {"/TTC/OTF2/hmtx/List#12", "hmtx/List"},
      {"/TTC/OTF3/hmtx/List#250", "hmtx/List"},
      {"/OTF/GPOS/LookupList#3/SubTable#0/Positioning/Coverage#5", "GPOS/LookupList/SubTable/Positioning/Coverage"},
      {"/TTC/OTF2/CFF /FontInfo/FontName", "CFF /FontInfo/FontName"},
      {"/OTF/OTF/x", "OTF/x"},                    // only the prefix at the very start
      {"/OTF/name/OTF/x", "name/OTF/x"},
      {"//OTF/head", "head"},                     // any run of leading slashes, none included
      {"OTF/head", "head"},
      {"name#x", "name#x"},                       // "#" without a digit stays
      {"/TTC/OTF2abc", "/TTC/OTFabc"},
      {"/OTF/CFF", "CFF"},
      {"", ""},
      {"#5/a#12#3", "/a"},
      {"/TTC/OTF/x", "/TTC/OTF/x"},
      {"/TTC/OTF1/OTF/x#7", "OTF/x"},
      {"/OTF/a#x1/b#", "a#x1/b#"},
  };
  // The key is what the pattern of the help text lookup leaves.
  const QRegularExpression prefixAndRows("^/*OTF/|^/*TTC/OTF[0-9]+/|#[0-9]+");
  // Handles a path that stops at the collection font. "/TTC/OTF12" has no slash after the number,
  // so the first pattern leaves it whole and only the number is dropped here, giving "/TTC/OTF".
  const QRegularExpression collectionFont("^/TTC/OTF[0-9]+");
  for (const auto& [path, key] : cases) {
    EXPECT_EQ(QVYRffOTFNodeDict::pathKey(path), key) << path.toStdString();
    QString reference = path;
    // The removal has to come first. If the font number were dropped before it, "/TTC/OTF2/hmtx"
    // would become "/TTC/OTF/hmtx", which the prefix pattern no longer matches because it needs at
    // least one digit.
    reference.remove(prefixAndRows).replace(collectionFont, "/TTC/OTF");
    EXPECT_EQ(reference, key) << path.toStdString();
  }
}

TEST(NodeDictionary, MissingKeyWarnsOnceAndAnswersItself) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  WarningCapture capture;
  // The captured lines are reached through a static call and can hold messages from earlier, so
  // they are emptied before the exact comparison below.
  WarningCapture::lines().clear();
  EXPECT_EQ(dict.pathDescription("/TTC/OTF2/hmtx/List#12"), "'hmtx' entries");
  EXPECT_EQ(dict.pathDescription("/TTC/OTF2"), "OpenType font.");
  EXPECT_TRUE(WarningCapture::lines().isEmpty());
  // A key with a "%" is written as it is, never read as a format.
  EXPECT_EQ(dict.pathDescription("/OTF/zzzz/%s%n#3"), "zzzz/%s%n");
  // Another font and another row, but the same key "zzzz/%s%n" as the call before, so this one
  // must answer without a second warning.
  EXPECT_EQ(dict.pathDescription("/TTC/OTF7/zzzz/%s%n#99"), "zzzz/%s%n");
  EXPECT_EQ(dict.pathDescription(""), "");
  EXPECT_EQ(dict.pathDescription(""), "");
  EXPECT_EQ(dict.pathDescription("/OTF/CFF"), "CFF");
  EXPECT_EQ(WarningCapture::lines(),
            QStringList({"MISSING_DESCRIPTION_ENTRY {zzzz/%s%n}", "MISSING_DESCRIPTION_ENTRY {}",
                         "MISSING_DESCRIPTION_ENTRY {CFF}"}));
  // Three distinct keys were missing: "zzzz/%s%n", the empty key and "CFF" without its blank. Each
  // was added once, so 799 + 3 = 802, and the repeated calls added nothing.
  EXPECT_EQ(dict.tableSizes()[1], 802);
}

TEST(NodeDictionary, HelpTextsComeFromTheTranslationInstalledFirst) {
  const QStringList keys = allKeys();
  // With no translation the dictionary answers with the source texts themselves. They serve as the
  // baseline that shows later which keys really received a help text.
  useTranslation("none");
  QHash<QString, QString> bare;
  {
    QVYRffOTFNodeDict dict;
    for (const QString& key : keys) bare[key] = *dict.pathDescriptionEntry(key);
    EXPECT_EQ(dict.pathDescription("/"), "/");
    // The key carries the blank but its source does not, so the untranslated answer for "CID " is
    // "CID".
    EXPECT_EQ(dict.pathDescription("/OTF/CID "), "CID");
    EXPECT_EQ(dict.pathDescription("/OTF/OS2/Struct"), "OS2/Struct");
  }
  useTranslation("en");
  QHash<QString, QString> english;
  {
    QVYRffOTFNodeDict dict;
    for (const QString& key : keys) english[key] = *dict.pathDescriptionEntry(key);
  }
  useTranslation("de");
  // Proves that the German translation is really active. Without this check, equal texts in the
  // loop below could simply mean that the switch had not happened.
  EXPECT_EQ(QCoreApplication::translate("QVYRMessenger", "Messages"), "Meldungen");
  QVYRffOTFNodeDict german;
  int withText = 0;
  for (const QString& key : keys) {
    EXPECT_EQ(*german.pathDescriptionEntry(key), english[key]) << key.toStdString();
    EXPECT_FALSE(english[key].isEmpty()) << key.toStdString();
    // An untranslated key would answer with its source in both runs, so a difference from the bare
    // text means that the translation supplied one.
    if (english[key] != bare[key]) ++withText;
  }
  EXPECT_EQ(withText, 799);  // every key has a text of its own
  // A later change of the installed translation does not reach the table.
  useTranslation("none");
  EXPECT_EQ(german.pathDescription("/"), "File Format Root");

  const std::vector<std::pair<QString, QString>> quoted = {
      {"/", "File Format Root"},
      {"CFF ", "Compact Font Format Table."},
      {"CID ", "'CID ' table (not part of OpenType)."},
      {"mvt ", "'mvt ' table (not part of OpenType)."},
      {"TDEntry/tag", "4-byte identifier of the table."},
      {"name/List/platformID", "Platform ID of the name record."},
      {"OS2/Struct", "'OS/2' entries"},
      {"CFF /FontInfo", "'CFF ' top dictionary"},
      {"cvt /List", "'cvt ' value list"},
      {"OS2/Struct/version", "OS/2 table version number."},
      {"hmtx/List", "'hmtx' entries"},
      {"/TTC/OTF", "OpenType font."},
      {"GPOS", "Glyph Positioning Table"},
      {"GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/XDevTab", "Device table for X coordinate."},
      {"PCLT/Struct/CharacterComplement1", "Symbol collections provided (Bit 56 - 63 )"},
      {"PCLT/Struct/CharacterComplement8", "Symbol collections provided (Bit 0 - 7 )"},
      {"hhea/Struct/slopRatio", "unknown"},
      {"GPOS/LookupList/SubTable/Positioning/EntryAnchor/AnchorFormat",
       "1  = coordinates only, 2 = with anchor point, 3 = with device tables"},
  };
  // Reads the stored English snapshot, so the translation switched off above has no influence. A
  // mistyped key would yield an empty text and fail the comparison.
  for (const auto& [key, text] : quoted) EXPECT_EQ(english[key], text) << key.toStdString();
}

TEST(NodeDictionary, ValueTypeNamesFollowTheTypeCode) {
  // Declared first and so destroyed last: the values further down live on the stack with nodes of
  // this file as their parent and must be gone before it.
  fixture::TestFile file;
  auto* folder = new fixture::Folder(&file, "Struct");
  auto* list = new QVYRffList(folder, "List");
  QVYRffOTFNodeDict dict;
  const std::vector<const char*> names = {"void",   "CHAR*",  "CHAR[4]", "CHAR",    "CHAR(1)", "BYTE",  "SHORT",
                                          "CHAR(2)", "FWORD", "F2DOT14", "USHORT",  "UFWORD",  "UINT24", "LONG",
                                          "CHAR(4)", "Fixed", "LONGDATETIME", "ULONG", "float", "double", "void"};
  // The code is the index into the names: code 9 must answer "F2DOT14" and code 17 "ULONG". Both
  // ends, 0 and 20, answer "void", as does the negative code below.
  for (int code = 0; code <= 20; ++code) {
    // The boolean alternates with the code, so the type name is seen to come out right with either
    // setting.
    QVYRffValue value(folder, code, 0, code % 2 == 0, "v");
    EXPECT_EQ(dict.valueTypeName(&value), names[size_t(code)]) << code;
  }
  QVYRffValue negative(folder, -3, 0, false, "v");
  EXPECT_EQ(dict.valueTypeName(&negative), "void");
  // An unsigned second argument selects the text constructor, where it is a length and not a type
  // code: 12u gives "CHAR[12]", whereas the int 12 in the loop gives "UINT24".
  QVYRffValue empty(folder, 0u, nullptr, "s0");
  QVYRffValue twelve(folder, 12u, "abcdefghijkl", "s12");
  EXPECT_EQ(dict.valueTypeName(&empty), "CHAR[0]");
  EXPECT_EQ(dict.valueTypeName(&twelve), "CHAR[12]");
  EXPECT_EQ(dict.valueTypeName(list), "list");
  EXPECT_EQ(dict.valueTypeName(folder), "struct");
  EXPECT_EQ(dict.valueTypeName(&file), "struct");
  EXPECT_EQ(dict.valueTypeName(nullptr), "void");
}

}  // namespace

}  // namespace otfnodedict_test
