// Value explanations of the GSUB and GPOS rows of installed fonts: scripts,
// language systems, features, lookups, their indices and subtables read the
// names of fontTools' tags, types and formats; chained context rows of
// format 3 read fontTools' coverage glyphs and lookup records.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "document/otf.h"
#include "nodes/list.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/testsupport.h"

namespace layoutinfo_fonts_test {

namespace {

// Checks the texts of GSUB and GPOS rows in whole fonts. A Python script prints one line per
// script, language system, feature, lookup and chained context part; factsOf groups these lines by
// table and kind, and checkFont opens the same font, finds the list for each line by its path and
// compares the row's text. The expected names come from the same dictionary's tag and type
// lookups, so the test shows that a row leads to the right tag, type or format, not that the names
// themselves are right. The counters are shared by the fonts of the test.
const auto* const kEnv = dicttest::appEnvironment();
using dicttest::useTranslation;

// Each line has the table, the kind and then numbers or tags separated by blanks. A blank inside a
// tag is therefore printed as "~", or it would split the tag into two words. Subtable formats are
// read from the stored bytes; for extension lookups, type 7 in GSUB and 9 in GPOS, the 32-bit
// offset is followed to the real subtable.
const char* const kLayoutFacts = R"py(
import struct, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
def formats(tag, k):
    # The format words as stored, past extension subtables.
    data = font.reader[tag]
    u16 = lambda at: struct.unpack(">H", data[at:at + 2])[0]
    lookups = u16(8)
    lookup = lookups + u16(lookups + 2 + 2 * k)
    out = []
    for j in range(u16(lookup + 4)):
        sub = lookup + u16(lookup + 6 + 2 * j)
        if u16(lookup) == (7 if tag == "GSUB" else 9):
            sub += struct.unpack(">I", data[sub + 4:sub + 8])[0]
        out.append(u16(sub))
    return out
order = font.getGlyphOrder()
print("glyphs", len(order), *order)
for tag in ("GSUB", "GPOS"):
    if tag not in font: continue
    t = font[tag].table
    for s, rec in enumerate(t.ScriptList.ScriptRecord):
        print(tag, "script", s, rec.ScriptTag.replace(" ", "~"))
        d = rec.Script.DefaultLangSys
        if d is not None: print(tag, "default", s, len(d.FeatureIndex), *d.FeatureIndex)
        for l, lrec in enumerate(rec.Script.LangSysRecord):
            print(tag, "langsys", s, l, lrec.LangSysTag.replace(" ", "~"), len(lrec.LangSys.FeatureIndex), *lrec.LangSys.FeatureIndex)
    for f, rec in enumerate(t.FeatureList.FeatureRecord):
        print(tag, "feature", f, rec.FeatureTag.replace(" ", "~"), len(rec.Feature.LookupListIndex), *rec.Feature.LookupListIndex)
    for k, lookup in enumerate(t.LookupList.Lookup):
        subs = []
        ltype = lookup.LookupType
        for sub in lookup.SubTable:
            if ltype in ((7 if tag == "GSUB" else 9),):
                ltype = sub.ExtensionLookupType
                sub = sub.ExtSubTable
            subs.append(sub)
        print(tag, "lookup", k, ltype, len(subs), *formats(tag, k))
        for j, sub in enumerate(subs):
            if ltype in (6, 8) and getattr(sub, "Format", 0) == 3:
                for kind, covs in (("Backtrack", sub.BacktrackCoverage), ("Input", sub.InputCoverage),
                                   ("Lookahead", sub.LookAheadCoverage)):
                    for p, cov in enumerate(covs):
                        print(tag, "coverage", k, j, kind, p, len(cov.glyphs), *[order.index(g) for g in cov.glyphs])
                records = sub.SubstLookupRecord if tag == "GSUB" else sub.PosLookupRecord
                for r, rec in enumerate(records):
                    print(tag, "record", k, j, r, rec.SequenceIndex, rec.LookupListIndex)
)py";

// The glyph names are already in the program's spelling. The other lines stay as words, and
// checkFont turns them into numbers where it needs them.
struct Facts {
  std::vector<QString> glyphs;
  // Keyed by table and by the row numbers that lead to the row.
  std::map<std::string, std::vector<std::vector<std::string>>> lines;
};

// Splits each line into words. An unsuccessful run is only recorded here, because ASSERT can't be
// used in a function that returns a value; checkFont stops when there are too few glyphs.
Facts factsOf(const std::string& path) {
  int exitCode = 1;
  const std::string out = quilltest::runPython(kLayoutFacts, {path}, &exitCode);
  EXPECT_EQ(exitCode, 0) << out.substr(0, 500);
  Facts facts;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // An empty line has no first word to look at.
    if (w.empty()) continue;
    if (w[0] == "glyphs") {
      static const QHash<QString, QString> readAs = {
          {".null", "uni0000"}, {"nonmarkingreturn", "uni000D"}, {"nonbreakingspace", "uni00A0"}};
      // Starts at 2 to pass over the word "glyphs" and the count. The names follow in glyph order,
      // so the position in the vector is the glyph index.
      for (size_t i = 2; i < w.size(); ++i) {
        const QString name = QString::fromStdString(w[i]);
        facts.glyphs.push_back(readAs.value(name, name));
      }
    } else {
      // The first two words become the key and the rest the entry: "GPOS lookup 4 2 1 1" is stored
      // under "GPOS lookup" as 4 2 1 1, which means row 4, type 2, one subtable, format 1.
      facts.lines[w[0] + " " + w[1]].push_back(std::vector<std::string>(w.begin() + 2, w.end()));
    }
  }
  return facts;
}

// A tag as the script writes it, blanks as "~".
QString tagOf(const std::string& text) { return QString::fromStdString(text).replace('~', ' '); }

int num(const std::string& text) { return std::stoi(text); }

// Unlike a plain selection, this also reports a row that can't be loaded, with the path of its
// list, since the text would then belong to another row.
QString info(QVYRffOTFNodeDict& dict, QVYRffList* list, int row) {
  EXPECT_TRUE(list->selectRow(row)) << list->path().constData() << " " << row;
  return dict.nodeInformation(list);
}

// A "#n" in the path picks row n of that list, so the list returned is the one below that row. It
// returns null after a recorded failure, and callers must check before they use it.
QVYRffList* listAt(QVYRffOTF& doc, const QString& path) {
  auto* list = qobject_cast<QVYRffList*>(doc.findNode(path.toLatin1().constData(), 3));
  EXPECT_NE(list, nullptr) << path.toStdString();
  return list;
}

// The glyph list text: names joined by ", ", cut before 64 characters with
// the count of the glyphs left out; the last glyph is always written.
QString glyphList(const Facts& facts, const std::vector<int>& gids) {
  QString text;
  const QString cut = "... (%1 more)";
  for (size_t i = 0; i < gids.size(); ++i) {
    const QString name = facts.glyphs[size_t(gids[i])];
    if (i + 1 == gids.size()) return text + name;
    // Counts the name, its ", " and the 13 characters of the cut text, with "%1" as two. With 40
    // characters written, a name of 9 gives exactly 64 and still fits, while one of 10 gives 65
    // and is cut. The number left out includes the current glyph.
    if (text.size() + name.size() + 2 + cut.size() > 64) return text + cut.arg(gids.size() - i);
    text += name + ", ";
  }
  return text;
}

// Builds the expected texts, with the fallback wording for tags and types the dictionary has no
// name for.
struct Expected {
  QVYRffOTFNodeDict& dict;
  QString feature(const QString& tag) const { return dict.featureTagName(tag).value_or("unknown (not registered)"); }
  QString script(const QString& tag) const { return dict.scriptTagName(tag).value_or("unknown (not registered)"); }
  QString language(const QString& tag) const {
    return dict.languageSystemTagName(tag).value_or("unknown (not registered)");
  }
  // The second letter tells GPOS from GSUB. Type 6 of GSUB is looked up as "GSUBLut6", and format
  // 3 of it, in the next method, as "GSUBLut6Fmt3".
  QString lookup(const char* table, int type) const {
    const bool gpos = table[1] == 'P';
    return dict.lookupTypeName(QString("%1Lut%2").arg(table).arg(type))
        .value_or(QString(gpos ? "unknown positioning lookup type %1" : "unknown substitution lookup type %1").arg(type));
  }
  QString format(const char* table, int type, int format) const {
    const bool gpos = table[1] == 'P';
    return QString("lookup type %1, ").arg(type) +
           dict.lookupTypeName(QString("%1Lut%2Fmt%3").arg(table).arg(type).arg(format))
               .value_or(gpos ? "unknown positioning format" : "unknown substitution format");
  }
};

// Every script, language-system, feature, index, lookup and subtable row,
// and the rows of the chained context subtables of format 3.
void checkFont(const char* file, int* unregistered, int* chained) {
  // The fallback texts in Expected are written in English, so this translation must be active
  // before texts are compared.
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  const Expected expected{dict};
  const std::string path = quilltest::requireFont(file);
  const Facts facts = factsOf(path);
  ASSERT_GT(facts.glyphs.size(), 100u);
  QVYRffOTF doc(QString::fromStdString(path), 1);
  for (const char* table : {"GSUB", "GPOS"}) {
    const QString root = QString("/OTF/%1/").arg(table);
    // Gives an empty list for a kind without lines, so the loops below just do nothing.
    const auto lines = [&](const char* kind) {
      const auto it = facts.lines.find(std::string(table) + " " + kind);
      return it == facts.lines.end() ? std::vector<std::vector<std::string>>() : it->second;
    };
    // Passes over a table that the font does not have or that has no lookups.
    if (lines("lookup").empty()) continue;
    std::vector<QString> featureTags;
    // The script prints features and lookups in their stored order, so these two vectors can be
    // indexed by the numbers that other rows refer to.
    for (const auto& f : lines("feature")) featureTags.push_back(tagOf(f[1]));
    std::vector<int> lookupTypes;
    for (const auto& k : lines("lookup")) lookupTypes.push_back(num(k[1]));
    const auto featureIndexText = [&](int index) {
      return QString("'%1', ").arg(featureTags[size_t(index)]) + expected.feature(featureTags[size_t(index)]);
    };

    QVYRffList* scripts = listAt(doc, root + "ScriptList");
    QVYRffList* features = listAt(doc, root + "FeatureList");
    QVYRffList* lookups = listAt(doc, root + "LookupList");
    ASSERT_TRUE(scripts && features && lookups);
    for (const auto& s : lines("script"))
      ASSERT_EQ(info(dict, scripts, num(s[0])), expected.script(tagOf(s[1]))) << file << " " << table;
    for (const auto& d : lines("default")) {
      // The words are script row, count and then the feature indices, which is why they start at
      // 2.
      QVYRffList* indices = listAt(doc, root + QString("ScriptList#%1/DefaultLangSys#0/FeatureIndex").arg(num(d[0])));
      ASSERT_NE(indices, nullptr);
      for (int i = 0; i < num(d[1]); ++i) ASSERT_EQ(info(dict, indices, i), featureIndexText(num(d[size_t(2 + i)])));
    }
    for (const auto& l : lines("langsys")) {
      const QString langSys = root + QString("ScriptList#%1/LangSysList").arg(num(l[0]));
      QVYRffList* list = listAt(doc, langSys);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(info(dict, list, num(l[1])), expected.language(tagOf(l[2]))) << file << " " << l[2];
      if (!dict.languageSystemTagName(tagOf(l[2]))) ++*unregistered;
      QVYRffList* indices = listAt(doc, langSys + QString("#%1/FeatureIndex").arg(num(l[1])));
      ASSERT_NE(indices, nullptr);
      // An index row needs the tag of another list's row. The feature list is put on row 1 so that
      // the check after the loop can tell whether the dictionary moved it while looking.
      features->selectRow(1);
      for (int i = 0; i < num(l[3]); ++i) ASSERT_EQ(info(dict, indices, i), featureIndexText(num(l[size_t(4 + i)])));
      EXPECT_EQ(features->currentRow(), 1);  // the feature list keeps its row
    }
    for (const auto& f : lines("feature")) {
      ASSERT_EQ(info(dict, features, num(f[0])), expected.feature(tagOf(f[1]))) << file << " " << f[1];
      if (!dict.featureTagName(tagOf(f[1]))) ++*unregistered;
      QVYRffList* indices = listAt(doc, root + QString("FeatureList#%1/LookupIndex").arg(num(f[0])));
      ASSERT_NE(indices, nullptr);
      for (int i = 0; i < num(f[2]); ++i) {
        // The lookup numbers follow row, tag and count, so they start at 3.
        const int lookup = num(f[size_t(3 + i)]);
        const int type = lookupTypes[size_t(lookup)];
        ASSERT_EQ(info(dict, indices, i), QString("lookup type %1, ").arg(type) + expected.lookup(table, type));
      }
    }
    for (const auto& k : lines("lookup")) {
      const int row = num(k[0]), type = num(k[1]);
      // For an extension lookup the script prints the type of the subtables it wraps, and the row
      // has to read as that type.
      ASSERT_EQ(info(dict, lookups, row), expected.lookup(table, type)) << file << " " << table << " " << row;
      QVYRffList* subtables = listAt(doc, root + QString("LookupList#%1/SubTable").arg(row));
      ASSERT_NE(subtables, nullptr);
      for (int j = 0; j < num(k[2]); ++j)
        ASSERT_EQ(info(dict, subtables, j), expected.format(table, type, num(k[size_t(3 + j)])));
    }
    // The two markers are filled with the lookup and the subtable row, in this order.
    const QString subtable = root + "LookupList#%1/SubTable#%2/" + (table[1] == 'P' ? "Positioning" : "Substitution");
    for (const auto& c : lines("coverage")) {
      QVYRffList* positions = listAt(doc, subtable.arg(num(c[0])).arg(num(c[1])) + "/" + QString::fromStdString(c[2]));
      ASSERT_NE(positions, nullptr);
      std::vector<int> gids;
      // The glyph indices follow lookup, subtable, kind, position and count.
      for (size_t i = 5; i < c.size(); ++i) gids.push_back(num(c[i]));
      ASSERT_EQ(info(dict, positions, num(c[3])), glyphList(facts, gids)) << file << " " << c[0] << " " << c[2];
      auto* coverage = qobject_cast<QVYRffList*>(positions->child("Coverage"));
      ASSERT_NE(coverage, nullptr);
      // The coverage child belongs to the position that info selected above. Its last row must
      // name the last glyph, which also holds when the list text was cut before it.
      ASSERT_EQ(info(dict, coverage, int(gids.size()) - 1), facts.glyphs[size_t(gids.back())]);
      ++*chained;
    }
    for (const auto& r : lines("record")) {
      QVYRffList* records = listAt(doc, subtable.arg(num(r[0])).arg(num(r[1])) + "/Lookup");
      ASSERT_NE(records, nullptr);
      // The line gives the position before the lookup, but the text names the lookup first: "2 17"
      // at the end of a line reads "apply lookup 17 at position 2".
      ASSERT_EQ(info(dict, records, num(r[2])),
                QString("apply lookup %1 at position %2").arg(num(r[4])).arg(num(r[3])));
    }
  }
}

TEST(LayoutExplanationFonts, RowsReadFontToolsNames) {
  int unregistered = 0;
  int chained = 0;
  for (const char* file : {"NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf"}) {
    checkFont(file, &unregistered, &chained);
    // An ASSERT inside checkFont leaves only that function, so the loop has to stop here by
    // itself.
    if (HasFatalFailure()) return;
  }
  // Without chained context lines the loops over them would pass without checking a row, so a
  // minimum is required over both fonts.
  EXPECT_GT(chained, 30);
  std::printf("%d unregistered tags, %d chained context positions\n", unregistered, chained);
}

}  // namespace

}  // namespace layoutinfo_fonts_test
