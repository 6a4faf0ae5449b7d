// The tag tables of the node dictionary: their sizes and rows, the language
// and script lists against fontTools, the tags and lookups of real fonts,
// and their texts under both translations.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <cstdlib>
#include <set>
#include <sstream>

#include "dictionary/tagtables.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/testsupport.h"

namespace tagtables_test {

namespace {

using dicttest::useTranslation;

// Initialised before main runs the tests, because the dictionary and its translations need the
// application environment from the first test on.
const auto* const kEnv = dicttest::appEnvironment();

using Maybe = std::optional<QString>;

TEST(TagTables, HoldTheirRowsOncePerKey) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  // The order of the sizes is fixed by tableSizes: index 1 holds the path descriptions, and 89 is
  // the number of scripts. The 118 Macintosh languages are the ids 0 to 94 and 128 to 150, so 95 +
  // 23, and the last 23 are the name IDs 0 to 22.
  EXPECT_EQ(dict.tableSizes(), QList<qsizetype>({7, 799, 232, 391, 89, 45, 118, 205, 23}));
}

TEST(TagTables, BaselinesFeaturesAndLookups) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  // The misses fix the matching rule: a tag is compared with its case and its full length, so
  // "ROMN", "romn " and "rom" find nothing although "romn" does.
  const std::vector<std::pair<QString, Maybe>> baselines = {
      {"romn", "simple alphabetic script baseline"}, {"idtp", "ideographic em-box top edge"},
      {"hang", "hanging baseline"}, {"math", "mathematical character center line"},
      {"ROMN", std::nullopt}, {"romn ", std::nullopt}, {"rom", std::nullopt}, {"", std::nullopt}};
  for (const auto& [key, text] : baselines) EXPECT_EQ(dict.baselineTagName(key), text) << key.toStdString();

  // The numbered features are probed at their limits: cv01 to cv99 and ss01 to ss20 have names,
  // while cv00, ss00 and ss21 have none. The tag keeps its leading zero but the text does not, so
  // "cv07" reads "Character Variants 7".
  const std::vector<std::pair<QString, Maybe>> features = {
      {"kern", "Kerning"}, {"aalt", "Access All Alternates"}, {"akhn", "Akhands"},
      {"ccmp", "Glyph Composition / Decomposition"}, {"fin2", "Terminal Forms #2"},
      {"hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)"}, {"size", "Optical size"},
      {"cv01", "Character Variants 1"}, {"cv07", "Character Variants 7"}, {"cv10", "Character Variants 10"},
      {"cv99", "Character Variants 99"}, {"ss01", "Stylistic Set 1"}, {"ss10", "Stylistic Set 10"},
      {"ss20", "Stylistic Set 20"}, {"cv00", std::nullopt}, {"ss00", std::nullopt}, {"ss21", std::nullopt},
      {"KERN", std::nullopt}, {"kern ", std::nullopt}, {"", std::nullopt},
      {"ssty", std::nullopt}};  // registered after OpenType 1.6
  for (const auto& [key, text] : features) EXPECT_EQ(dict.featureTagName(key), text) << key.toStdString();

  // A lookup key is the table name, "Lut" and the type, optionally followed by "Fmt" and the
  // format. The short and the long key are separate rows and may differ in wording, as GSUBLut8
  // and GSUBLut8Fmt1 do. Numbers are not padded, so "GSUBLut04" finds nothing.
  const std::vector<std::pair<QString, Maybe>> lookups = {
      {"GPOSLut4", "mark to base attachment"}, {"GPOSLut4Fmt1", "mark to base attachment"},
      {"GSUBLut2", "multiple substitution"}, {"GSUBLut2Fmt1", "multiple substitution"},
      {"GPOSLut9", "extension lookup for 32 bit offset subtables"},
      {"GSUBLut7Fmt1", "extension lookup for 32 bit offset subtables"},
      {"GSUBLut8", "reverse chaining contextual single substitution"},
      {"GSUBLut8Fmt1", "reversed chaining contextual substitution"},
      {"GPOSLut1Fmt2", "single adjustment, all glyphs individually"},
      {"GPOSLut0", std::nullopt}, {"GPOSLut10", std::nullopt}, {"GSUBLut9", std::nullopt},
      {"GPOSLut1Fmt3", std::nullopt}, {"GPOSLut2Fmt3", std::nullopt}, {"GSUBLut2Fmt2", std::nullopt},
      {"GSUBLut8Fmt2", std::nullopt}, {"GSUBLut04", std::nullopt}, {"gsubLut4", std::nullopt}};
  for (const auto& [key, text] : lookups) EXPECT_EQ(dict.lookupTypeName(key), text) << key.toStdString();
}

// No translation is chosen in this test, so the expected names have to hold whichever one an
// earlier test left installed.
TEST(TagTables, LanguageSystemsAndScripts) {
  QVYRffOTFNodeDict dict;
  // Tags are four characters, filled up with blanks: "HO  " is found but "HO " is not, and "ENG"
  // without its blank is a different key.
  const std::vector<std::pair<QString, Maybe>> languages = {
      {"ENG ", "English"}, {"DEU ", "German"}, {"HO  ", "Ho"}, {"WA  ", "Wa"}, {"ZUL ", "Zulu"},
      {"APPH", QString::fromUtf8("Phonetic transcription\u2014Americanist conventions")},
      {"IPPH", QString::fromUtf8("Phonetic transcription\u2014IPA conventions")},
      {"DHV ", "Dhivehi (deprecated, use 'DIV ' instead)"}, {"DIV ", "Dhivehi"}, {"HAW ", "Hawaiin"},
      {"MAL ", "Malayalam Traditional"}, {"NKO ", "N'Ko"}, {"ZHH ", "Chinese Hong Kong"},
      {"ENG", std::nullopt}, {"eng ", std::nullopt}, {"HO ", std::nullopt}, {"", std::nullopt},
      {"KAR ", std::nullopt}, {"MAH ", std::nullopt}};
  for (const auto& [key, text] : languages)
    EXPECT_EQ(dict.languageSystemTagName(key), text) << key.toStdString();
  // The text around the dash has 45 characters, so the dash adds one to reach 46. Read byte by
  // byte as Latin-1, its three UTF-8 bytes would make the size 48.
  EXPECT_EQ(dict.languageSystemTagName("APPH")->size(), 46);  // the em dash is one character

  const std::vector<std::pair<QString, Maybe>> scripts = {
      {"kana", "Katakana"}, {"DFLT", "Default"}, {"dflt", std::nullopt}, {"yi  ", "Yi"}, {"yi", std::nullopt},
      {"yi ", std::nullopt}, {"nko ", "N'Ko"}, {"vai ", "Vai"}, {"lao ", "Lao"}, {"lao", std::nullopt},
      {"hang", "Hangul"}, {"jamo", "Hangul Jamo"}, {"dev2", "Devanagari v.2"}, {"LATN", std::nullopt},
      {"adlm", std::nullopt}};
  for (const auto& [key, text] : scripts) EXPECT_EQ(dict.scriptTagName(key), text) << key.toStdString();
  // Hiragana and Katakana share the script tag "kana" in the OpenType registry. With one row per
  // tag only one of the names can be kept, and this table keeps Katakana.
  for (const nodedict::TagRow& row : nodedict::scriptRows)
    EXPECT_NE(dict.scriptTagName(QString::fromLatin1(row.key)), "Hiragana") << row.key;
}

TEST(TagTables, LanguagesAndNameIds) {
  QVYRffOTFNodeDict dict;
  // The ids have a gap: 94 is the last of the lower block and 128 the first of the upper one. Both
  // edges of the gap, the id after the last row and a negative id are checked to give no name.
  const std::vector<std::pair<int, Maybe>> mac = {
      {0, "English"}, {1, "French"}, {19, "Chinese (Traditional)"}, {82, "Tagalong"}, {94, "Esperanto"},
      {95, std::nullopt}, {127, std::nullopt}, {128, "Welsh"}, {132, "Quenchua"}, {149, "Greenlandic"},
      {150, "Azerbaijani (Roman script)"}, {151, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [id, text] : mac) EXPECT_EQ(dict.macLanguageName(id), text) << id;
  // A Windows language id holds the language in its low ten bits and the sublanguage above them:
  // 0x0409 is language 9 with sublanguage 1. The bare language 0x0009 has no row and no fallback
  // to a related one.
  const std::vector<std::pair<int, Maybe>> windows = {
      {0x0409, "English, United States"}, {0x081D, "Sweden, Finland"}, {0x0448, "Oriya, India"},
      {0x0488, "Wolof, Senegal"}, {0x180C, "French, Principality of Monoco"}, {0x0C0A, "Spanish (Modern Sort), Spain"},
      {0x0000, std::nullopt}, {0x0009, std::nullopt}};
  for (const auto& [id, text] : windows) EXPECT_EQ(dict.windowsLanguageName(id), text) << id;
  // The lookup gives nothing for an id without a row, such as 23 or 256. Wording for those ranges
  // comes from nameIdText, which tells reserved ids from font-specific ones.
  const std::vector<std::pair<int, Maybe>> nameIds = {
      {0, "Copyright notice"}, {6, "Postscript name"}, {15, "Reserved"}, {20, "PostScript CID findfont name"},
      {22, "WWS (weight/width/slope) subfamily name"}, {23, std::nullopt}, {256, std::nullopt}};
  for (const auto& [id, text] : nameIds) EXPECT_EQ(dict.nameIdName(id), text) << id;
}

// Runs a Python script and returns what it printed. A failure is recorded with EXPECT because
// gtest's ASSERT macros return without a value and so cannot be used in a function that returns a
// string; the caller therefore goes on with whatever output there is.
std::string runOracle(const char* script, const std::vector<std::string>& args = {}) {
  // Starts as a failure, so a run that never reports its exit code is not mistaken for a success.
  int exitCode = 1;
  const std::string out = quilltest::runPython(script, args, &exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  return out;
}

// Turns output into a set, so comparisons ignore order and repeated lines. Blanks are kept because
// tags such as "yi  " depend on them; only empty lines are dropped.
std::set<std::string> lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.insert(line);
  return out;
}

TEST(TagTables, LanguageIdsAreThoseOfFontTools) {
  const std::string out = runOracle(R"py(
from fontTools.ttLib.tables._n_a_m_e import _WINDOWS_LANGUAGES, _MAC_LANGUAGES
for i in _WINDOWS_LANGUAGES: print("3 %d" % i)
for i in _MAC_LANGUAGES: print("1 %d" % i)
)py");
  std::set<std::string> ours;
  // The platform number in front keeps the two id ranges apart in one set: Windows 1033 becomes "3
  // 1033" and Macintosh 0 becomes "1 0", the same form the script prints.
  for (const nodedict::IdRow& row : nodedict::windowsLanguageRows) ours.insert("3 " + std::to_string(row.id));
  for (const nodedict::IdRow& row : nodedict::macLanguageRows) ours.insert("1 " + std::to_string(row.id));
  std::set<std::string> theirs = lines(out);
  theirs.erase("1 151");  // Azerbaijani (Roman script) in fontTools' list, not in the table's edition
  // Comparing whole sets reports an id missing from the rows as well as one that fontTools does
  // not know.
  EXPECT_EQ(ours, theirs);
}

TEST(TagTables, ScriptNamesAreThoseOfTheUnicodeScripts) {
  QVYRffOTFNodeDict dict;
  std::ostringstream tags;
  // The tags contain blanks, so they are joined with "|". The bar after the last tag would give an
  // empty final part, which the script cuts off with [:-1].
  for (const nodedict::TagRow& row : nodedict::scriptRows) tags << row.key << "|";
  const std::string out = runOracle(R"py(
import sys
from fontTools import unicodedata as ud
for tag in sys.argv[1].split("|")[:-1]:
    script = ud.ot_tag_to_script(tag)
    print("%s|%s" % (tag, ud.script_name(script) if script and script != "Zyyy" else ""))
)py", {tags.str()});
  // The registry's wording where it differs from the Unicode script name.
  const std::set<QString> registryWording = {"cans", "hani", "cprt", "jamo", "khar", "nko ",
                                             "xpeo", "phag", "xsux", "ugar"};
  // These tags stand for no single Unicode script, so the script prints an empty name for them and
  // they must be skipped before the check for an empty name.
  const std::set<QString> noScript = {"DFLT", "byzm", "math", "musc"};
  int compared = 0;
  for (const std::string& line : lines(out)) {
    // Each line is a four-character tag, a bar and the name: "lao |Lao" splits at 4 and 5. A tag
    // without a name still has the five characters "DFLT|", so substr(5) is valid and gives an
    // empty string.
    const QString tag = QString::fromStdString(line.substr(0, 4));
    const QString name = QString::fromStdString(line.substr(5));
    const QString ours = dict.scriptTagName(tag).value_or("");
    if (noScript.count(tag)) continue;
    EXPECT_FALSE(name.isEmpty()) << tag.toStdString();
    if (registryWording.count(tag)) {
      // An exception has to stay a real one: if the two wordings ever agree, the tag no longer
      // belongs in the list and this check fails.
      EXPECT_NE(ours, name) << tag.toStdString();
      continue;
    }
    QString plain = ours;
    // The second-version tags name the same Unicode script as the first: "dev2" reads "Devanagari
    // v.2" here and is compared as "Devanagari".
    plain.remove(QStringLiteral(" v.2"));
    EXPECT_EQ(plain, name) << tag.toStdString();
    ++compared;
  }
  // 89 scripts less the 4 without a Unicode script and the 10 with registry wording leave 75. The
  // count catches output that was cut short, which the loop alone would accept.
  EXPECT_EQ(compared, 89 - 4 - 10);
}

// The feature tags, language-system tags and lookup types and formats of the
// GSUB and GPOS tables, read from the raw table bytes.
const char* const kLayoutKeys = R"py(
import sys, struct
from fontTools.ttLib import TTFont, TTCollection
def u16(d, o): return struct.unpack_from(">H", d, o)[0]
def u32(d, o): return struct.unpack_from(">I", d, o)[0]
def tag(d, o): return d[o:o + 4].decode("latin-1")
out = set()
def scan(font):
    for t in ("GSUB", "GPOS"):
        if t not in font: continue
        d = font.reader[t]
        sl, fl, ll = u16(d, 4), u16(d, 6), u16(d, 8)
        for i in range(u16(d, fl)):
            out.add("feature\t" + tag(d, fl + 2 + 6 * i))
        for i in range(u16(d, sl)):
            so = sl + u16(d, sl + 2 + 6 * i + 4)
            for j in range(u16(d, so + 2)):
                out.add("language\t" + tag(d, so + 4 + 6 * j))
        ext = 7 if t == "GSUB" else 9
        for i in range(u16(d, ll)):
            lo = ll + u16(d, ll + 2 + 2 * i)
            ty = u16(d, lo)
            out.add("lookup\t%sLut%d" % (t, ty))
            for j in range(u16(d, lo + 4)):
                so = lo + u16(d, lo + 6 + 2 * j)
                out.add("lookup\t%sLut%dFmt%d" % (t, ty, u16(d, so)))
                if ty == ext:
                    inner = u16(d, so + 2)
                    io = so + u32(d, so + 4)
                    out.add("lookup\t%sLut%d" % (t, inner))
                    out.add("lookup\t%sLut%dFmt%d" % (t, inner, u16(d, io)))
for path in sys.argv[1:]:
    fonts = TTCollection(path).fonts if path.endswith(".ttc") else [TTFont(path)]
    for f in fonts: scan(f)
for line in sorted(out): print(line)
)py";

TEST(TagTables, LayoutTagsOfRealFontsHaveNames) {
  std::vector<std::string> paths;
  for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf",
                           "NotoNastaliqUrdu-Regular.ttf", "NotoSansCJK-Regular.ttc"})
    paths.push_back(quilltest::requireFont(name));
  // For an extension subtable the script reports the wrapped lookup too. A GSUB type 7 subtable
  // around a type 4 one in format 1 gives GSUBLut7, GSUBLut7Fmt1, GSUBLut4 and GSUBLut4Fmt1, so
  // the real lookup types are checked even in fonts that use extensions throughout.
  const std::set<std::string> keys = lines(runOracle(kLayoutKeys, paths));
  // Guards against fonts that yield almost nothing, with which the name check below would cover
  // too little.
  ASSERT_GT(keys.size(), 50u);
  QVYRffOTFNodeDict dict;
  // A private tag and two language systems registered after OpenType 1.6.
  const std::set<std::string> unnamed = {"feature\t RQD", "language\tMAH ", "language\tNAV "};
  std::set<std::string> missing;
  for (const std::string& line : keys) {
    // The kind and the key are parted by a tab because keys can begin or end with a blank, as "
    // RQD" and "MAH " do.
    const size_t tab = line.find('\t');
    const QString kind = QString::fromStdString(line.substr(0, tab));
    const QString key = QString::fromStdString(line.substr(tab + 1));
    const Maybe text = kind == "feature"    ? dict.featureTagName(key)
                       : kind == "language" ? dict.languageSystemTagName(key)
                                            : dict.lookupTypeName(key);
    if (!text) missing.insert(line);
  }
  // Equality works both ways: a new tag without a name fails, and so does a listed one that has
  // gained a name or no longer occurs in the fonts.
  EXPECT_EQ(missing, unnamed);
}

// Every table under a translation, as text.
QStringList tableTexts(const QVYRffOTFNodeDict& dict) {
  // The keys come from the row arrays themselves, so each lookup must succeed; the results are
  // dereferenced without a check. The fixed order of the loops lets two lists be compared entry by
  // entry.
  QStringList out;
  for (const nodedict::TagRow& row : nodedict::baselineRows) out << *dict.baselineTagName(row.key);
  for (const nodedict::TagRow& row : nodedict::featureRows) out << *dict.featureTagName(row.key);
  for (const nodedict::TagRow& row : nodedict::languageSystemRows)
    out << *dict.languageSystemTagName(QString::fromLatin1(row.key));
  for (const nodedict::TagRow& row : nodedict::scriptRows) out << *dict.scriptTagName(QString::fromLatin1(row.key));
  for (const nodedict::TagRow& row : nodedict::lookupRows) out << *dict.lookupTypeName(row.key);
  for (const nodedict::IdRow& row : nodedict::macLanguageRows) out << *dict.macLanguageName(row.id);
  for (const nodedict::IdRow& row : nodedict::windowsLanguageRows) out << *dict.windowsLanguageName(row.id);
  for (const nodedict::IdRow& row : nodedict::nameIdRows) out << *dict.nameIdName(row.id);
  return out;
}

TEST(TagTables, ReadTheSameUnderBothTranslations) {
  useTranslation("en");
  // The texts are collected while "en" is installed, from a dictionary that lives only for this
  // call. The German list needs a dictionary of its own, built after the switch.
  const QStringList english = tableTexts(QVYRffOTFNodeDict());
  useTranslation("de");
  const QStringList german = tableTexts(QVYRffOTFNodeDict());
  EXPECT_EQ(german, english);
  EXPECT_TRUE(english.contains("simple alphabetic script baseline"));
  useTranslation("none");
  QVYRffOTFNodeDict bare;
  // Baseline texts come from the translation file with the tag as the source, so without a
  // translation only "romn" is left. Feature texts are sources in their own right and stay
  // readable, as "Kerning" shows.
  EXPECT_EQ(bare.baselineTagName("romn"), "romn");
  EXPECT_EQ(bare.featureTagName("kern"), "Kerning");
}

// The messages of the dictionary's context in a translation file: source
// text to translation, and whether the translation is marked unfinished.
struct Message {
  QString translation;
  // Stays false unless the file marks the translation, and also in the default entry a lookup
  // returns for an absent source. Callers therefore test contains first.
  bool unfinished = false;
};

// Walks the translation file element by element, carrying the last context name and source along
// until a translation element completes the message. Messages of other contexts are skipped. A
// file that cannot be opened gives an empty map, which the caller's contains checks then report.
QHash<QString, Message> dictionaryMessages(const QString& file) {
  QHash<QString, Message> out;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&in);
  QString context, source;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    else if (xml.name() == u"source") source = xml.readElementText();
    else if (xml.name() == u"translation" && context == "QVYRffOTFNodeDict") {
      Message m;
      // The attributes have to be read before readElementText, which moves the reader on to the
      // end tag, where they are no longer available.
      m.unfinished = xml.attributes().value("type") == u"unfinished";
      m.translation = xml.readElementText();
      out.insert(source, m);
    }
  }
  EXPECT_FALSE(xml.hasError()) << file.toStdString();
  return out;
}

TEST(TagTables, TranslationFilesKeepFeatureAndLookupTextsAsWritten) {
  // The paths of both translation files are formed from this directory, so the test stops at once
  // when the variable is not set.
  const char* root = std::getenv("QUILL_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  for (const char* name : {"/resources/quill_en.ts", "/resources/quill_de.ts"}) {
    const QHash<QString, Message> messages = dictionaryMessages(QString::fromLocal8Bit(root) + name);
    for (const auto* rows : {&nodedict::featureRows, &nodedict::lookupRows})
      for (const nodedict::TagRow& row : *rows) {
        // A missing source ends the test here. Otherwise the lookup would return an empty message
        // whose unfinished flag is false, and the last check of the loop would pass for a text
        // that is not there.
        ASSERT_TRUE(messages.contains(row.text)) << name << " " << row.text;
        // Registered names read as written in every language.
        EXPECT_EQ(messages[row.text].translation, QString::fromLatin1(row.text)) << name << " " << row.text;
        EXPECT_FALSE(messages[row.text].unfinished) << name << " " << row.text;
      }
    // For baselines the source is the tag and the translation is the readable text, so the two are
    // not expected to be equal; the entry only has to exist and be finished.
    for (const nodedict::TagRow& row : nodedict::baselineRows) {
      ASSERT_TRUE(messages.contains(row.key)) << name << " " << row.key;
      EXPECT_FALSE(messages[row.key].unfinished);
    }
    // Keys of the tag tables are never sources of their own.
    EXPECT_FALSE(messages.contains("liga"));
    EXPECT_FALSE(messages.contains("ENG "));
  }
}

}  // namespace

}  // namespace tagtables_test
