// The lookup views' base (lookup taken from its list row, titles, line
// spacing) and the lookup preview engine: its cases on a feaLib fixture with
// chaining rules built beside the lookups, and its results against hb-shape
// on the contextual rules of real fonts.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/layoutapply.h"
#include "nodes/application.h"
#include "nodes/list.h"
#include "nodes/xnode.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/lookupdisplay.h"
#include "viewers/lookuppreview.h"
#include "viewers/selectionhelpers.h"

namespace lookuppreview_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

std::string font(const char* folder, const char* name) {
  const std::string p = std::string("/usr/share/fonts/") + folder + "/" + name;
  if (!QFile::exists(QString::fromStdString(p))) ADD_FAILURE() << "missing font " << p;
  return p;
}

struct Fixture {
  quilltest::TempDir dir;
  std::string single = dir.file("preview.ttf"), collection = dir.file("preview.ttc");
  Fixture() { quilltest::viewerOracle("preview_fixture.py", {single, collection}); }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

// A view that shows GPOS lookups only and counts the changes it is told of.
class GposView : public OTFLookupDisplay {
 public:
  bool canShowLookup() override { return OTFLookupDisplay::canShowLookup() && layoutTable == GposTable; }
  void watchFormat() override { ++changes; }
  int changes = 0;
};

// ---- the view base ----

TEST(LookupViewBase, TitlesForEveryTableAndType) {
  OTFLookupDisplay view;
  const struct {
    int table, index, type;
    const char* title;
  } cases[] = {
      {1, 3, 1, "(3) Single Adjustment"},
      {1, 3, 2, "(3) Pair Adjustment"},
      {1, 3, 3, "(3) Cursive Attachment"},
      {1, 3, 4, "(3) Mark to Base Attachment"},
      {1, 3, 5, "(3) Mark to Ligature Attachment"},
      {1, 3, 6, "(3) Mark to Mark Attachment"},
      {1, 3, 7, "(3) Contextual Positioning"},
      {1, 3, 8, "(3) Chaining Contextual Positioning"},
      {1, 12, 9, "(12) Unknown GPOS Lookup Type 9"},
      {2, 0, 1, "(0) Single Substitution"},
      {2, 0, 2, "(0) Multiple Substitution"},
      {2, 0, 3, "(0) Alternate Substitution"},
      {2, 0, 4, "(0) Ligature Substitution"},
      {2, 0, 5, "(0) Contextual Substitution"},
      {2, 0, 6, "(0) Chaining Contextual Substitution"},
      {2, 7, 8, "(7) Unknown GSUB Lookup Type 8"},
      {0, 7, 1, "Unknown OTF Layout Table"},
  };
  for (const auto& c : cases) {
    view.layoutTable = c.table;
    view.lookupIndex = c.index;
    view.lookupType = c.type;
    EXPECT_EQ(view.lookupTypeTitle(), c.title);
  }
  view.layoutTable = 1;
  EXPECT_EQ(view.subtableFormatName(), "PosFormat");
  EXPECT_EQ(view.subtableDataName(), "Positioning");
  view.layoutTable = 2;
  EXPECT_EQ(view.subtableFormatName(), "SubstFormat");
  EXPECT_EQ(view.subtableDataName(), "Substitution");
  view.layoutTable = 0;
  EXPECT_TRUE(view.subtableFormatName().isEmpty());
  EXPECT_EQ(view.subtableFormat(0), 0);
}

TEST(LookupViewBase, TakesTheLookupOfItsListRow) {
  QVYRffOTF cjk(QString::fromStdString(font("opentype/noto", "NotoSansCJK-Regular.ttc")), 1);
  QVYRffOTF single(QString::fromStdString(fixture().single), 1);
  OTFLookupDisplay view;

  // The GSUB of the third font of a collection, as in a single font.
  QVYRffList* lookups = quilltest::lookupRow(cjk, "/TTC/OTF3/GSUB/LookupList", 0);
  ASSERT_NE(lookups, nullptr);
  const int type = lookups->valueInt("LookupType");
  view.setLookup(lookups);
  EXPECT_EQ(view.layoutTable, OTFLookupDisplay::GsubTable);
  EXPECT_EQ(view.lookupIndex, 0);
  EXPECT_EQ(view.lookupType, type);
  EXPECT_EQ(view.node.node(), otfMainNode(&cjk, 2));
  EXPECT_EQ(view.lookupRef.path(), "/TTC/OTF3/GSUB/LookupList");
  EXPECT_EQ(view.subTableRef.path(), "/TTC/OTF3/GSUB/LookupList#0/SubTable");

  // The fixture's glyph boxes are 1000 units high at 1000 units per em.
  lookups = quilltest::lookupRow(single, "/OTF/GSUB/LookupList", 4);
  ASSERT_NE(lookups, nullptr);
  view.setLookup(lookups);
  EXPECT_DOUBLE_EQ(view.lineSpacing, 1.05);
  EXPECT_EQ(view.lookupTypeTitle(), "(4) Chaining Contextual Substitution");
  EXPECT_EQ(view.subtableFormat(0), 3);

  // Nothing, and a list without a row.
  view.setLookup(nullptr);
  EXPECT_EQ(view.layoutTable, 0);
  EXPECT_EQ(view.lookupIndex, -1);
  EXPECT_EQ(view.lookupType, 0);
  EXPECT_DOUBLE_EQ(view.lineSpacing, 1.333);
  EXPECT_EQ(view.lookupTypeTitle(), "Unknown OTF Layout Table");
  EXPECT_TRUE(view.subTableRef.isNull());
  lookups->deselectRow();
  view.setLookup(lookups);
  EXPECT_EQ(view.layoutTable, OTFLookupDisplay::GsubTable);
  EXPECT_EQ(view.lookupIndex, -1);
  EXPECT_EQ(view.lookupType, 0);

  // A refused lookup keeps the lookup list and empties the subtables.
  GposView gpos;
  ASSERT_NE(lookups = quilltest::lookupRow(single, "/OTF/GPOS/LookupList", 1), nullptr);
  gpos.setLookup(lookups);
  EXPECT_EQ(gpos.subTableRef.path(), "/OTF/GPOS/LookupList#1/SubTable");
  ASSERT_NE(lookups = quilltest::lookupRow(single, "/OTF/GSUB/LookupList", 1), nullptr);
  gpos.setLookup(lookups);
  EXPECT_EQ(gpos.lookupRef.path(), "/OTF/GPOS/LookupList");
  EXPECT_TRUE(gpos.subTableRef.isNull());
  EXPECT_EQ(gpos.lookupIndex, 1);

  // The view hears of every change of its font file.
  const int before = gpos.changes;
  single.findNode("/OTF/hhea/Struct")->setValueInt("ascender", 801, true);
  EXPECT_GT(gpos.changes, before);
}

// ---- the engine on the fixture ----

struct Glyph {
  int gid, xPlacement, yPlacement, xAdvance, yAdvance;
  bool operator==(const Glyph& o) const {
    return gid == o.gid && xPlacement == o.xPlacement && yPlacement == o.yPlacement && xAdvance == o.xAdvance &&
           yAdvance == o.yAdvance;
  }
};
std::ostream& operator<<(std::ostream& out, const Glyph& g) {
  return out << "{" << g.gid << " " << g.xPlacement << " " << g.yPlacement << " " << g.xAdvance << " "
             << g.yAdvance << "}";
}

struct Buffer {
  GlyphBuffer* b = GlyphBufferNew();
  explicit Buffer(const std::vector<int>& gids) {
    GlyphBufferSetLength(b, uint32_t(gids.size()));
    for (size_t i = 0; i < gids.size(); ++i) GlyphBufferSetGid(b, int32_t(i), gids[i]);
  }
  ~Buffer() { GlyphBufferDelete(&b); }
  std::vector<Glyph> glyphs() const {
    std::vector<Glyph> out;
    for (uint32_t i = 0; i < GlyphBufferLength(b); ++i) {
      int16_t xp = 0, yp = 0, xa = 0, ya = 0;
      GlyphBufferGetPosition(b, int32_t(i), &xp, &yp, &xa, &ya);
      out.push_back({GlyphBufferGetGid(b, int32_t(i)), xp, yp, xa, ya});
    }
    return out;
  }
};

// The warnings and errors (notes of table conversions left out).
using quilltest::MessageLog;

// Fixture glyphs.
enum { a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, x = 7, y = 8 };

TEST(LookupPreview, RulesOfTheFixtureAsTheEngineTakesThem) {
  QVYRffOTF doc(QString::fromStdString(fixture().single), 1);
  QVYRffOTF collection(QString::fromStdString(fixture().collection), 1);
  MessageLog log;
  const char* rule = "[WARNING] Failed to apply rule #%1 in (chaining) contextual %2 lookup #%3, subtable #0.";
  const struct {
    QVYRffOTF* doc;
    const char* base;  // the font's main node path
    const char* table;
    int lookup;
    std::vector<int> input;
    bool ok;
    std::vector<Glyph> result;
    QStringList messages;
  } cases[] = {
      // No records: nothing to do.
      {&doc, "/OTF", "GSUB", 5, {a}, true, {{a, 0, 0, 0, 0}}, {}},
      // A single substitution that does not cover the glyph changes nothing.
      {&doc, "/OTF", "GSUB", 6, {x}, true, {{x, 0, 0, 0, 0}}, {}},
      // An uncovered pair fails, with the lookup's and the rule's warning.
      {&doc, "/OTF", "GPOS", 2, {x, b}, false, {{x, 0, 0, 0, 0}, {b, 0, 0, 0, 0}},
       {"[WARNING] Failed to apply pair adjustment lookup #0.", QString(rule).arg(0).arg("positioning").arg(2)}},
      // a -> b c d, then the record at 1 hits c, the second new glyph; the
      // old b has moved to 3 and stays.
      {&doc, "/OTF", "GSUB", 4, {a, b}, true, {{b, 0, 0, 0, 0}, {e, 0, 0, 0, 0}, {d, 0, 0, 0, 0}, {b, 0, 0, 0, 0}}, {}},
      // Alternate and chaining lookups are not applied.
      {&doc, "/OTF", "GSUB", 7, {a}, false, {{a, 0, 0, 0, 0}},
       {"[WARNING] Don't know how to apply a substitution lookup of type 3.",
        QString(rule).arg(0).arg("substitution").arg(7)}},
      {&doc, "/OTF", "GSUB", 8, {a}, false, {{a, 0, 0, 0, 0}},
       {"[WARNING] Don't know how to apply a substitution lookup of type 6.",
        QString(rule).arg(0).arg("substitution").arg(8)}},
      // A SequenceIndex past the end of the string.
      {&doc, "/OTF", "GSUB", 9, {a}, false, {{a, 0, 0, 0, 0}},
       {"[WARNING] Failed to apply single substitution lookup #1.", QString(rule).arg(1).arg("substitution").arg(9)}},
      // Pair, then single adjustment of the same glyph.
      {&doc, "/OTF", "GPOS", 3, {a, b}, true, {{a, 10, 20, 0, 40}, {b, 0, 0, 0, 0}}, {}},
      // The fourth font of a collection names the same numbers.
      {&collection, "/TTC/OTF4", "GSUB", 7, {a}, false, {{a, 0, 0, 0, 0}},
       {"[WARNING] Don't know how to apply a substitution lookup of type 3.",
        QString(rule).arg(0).arg("substitution").arg(7)}},
      {&collection, "/TTC/OTF4", "GSUB", 4, {a, b}, true,
       {{b, 0, 0, 0, 0}, {e, 0, 0, 0, 0}, {d, 0, 0, 0, 0}, {b, 0, 0, 0, 0}}, {}},
  };
  log.take();
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.base) + " " + t.table + " " + std::to_string(t.lookup));
    const std::string list = std::string(t.base) + "/" + t.table + "/LookupList";
    const std::string data = std::string(t.table) == "GSUB" ? "Substitution" : "Positioning";
    QVYRffXNode lookups, records;
    lookups.set(t.doc, list.c_str());
    records.set(t.doc, (list + "#" + std::to_string(t.lookup) + "/SubTable#0/" + data + "/Lookup").c_str());
    Buffer buffer(t.input);
    EXPECT_EQ(ApplyLookupRecordArray(lookups, records, buffer.b, 0), t.ok);
    EXPECT_EQ(buffer.glyphs(), t.result);
    EXPECT_EQ(log.take(), t.messages);
  }

  // Outside the lookup lists.
  QVYRffXNode lookups, none;
  lookups.set(&doc, "/OTF/GSUB/LookupList");
  Buffer buffer({a});
  EXPECT_FALSE(ApplyLookup(none, 0, buffer.b, 0));
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_FALSE(ApplyLookup(lookups, 99, buffer.b, 0));
  EXPECT_EQ(log.take(), QStringList{"[ERROR] Access to GSUB lookup list failed at index 99."});
  lookups.set(&doc, "/OTF/GPOS/LookupList");
  EXPECT_FALSE(ApplyLookup(lookups, 99, buffer.b, 0));
  EXPECT_EQ(log.take(), QStringList{"[ERROR] Access to GPOS lookup list index failed at index 99."});
  EXPECT_FALSE(ApplyLookup(lookups, 2, buffer.b, 0));
  EXPECT_EQ(log.take(), QStringList{"[WARNING] Don't know how to apply a positioning lookup of type 8."});
}

// ---- the engine against hb-shape ----

struct RuleCase {
  std::string file, table;
  int type, format;
};

// One rule of the oracle and what the engine makes of it.
struct RuleRun {
  QString key;     // "<lookup>/<subtable>/<rule>"
  bool ok = false;  // what the engine returned
  bool equal = false;
  bool normalised = false;
  QString applied;  // the applied lookups' types and flags
  QString engine, hb;
};

std::vector<RuleRun> runRules(const RuleCase& c, const std::string& temp) {
  std::vector<RuleRun> runs;
  QVYRffOTF doc(QString::fromStdString(c.file), 1);
  const std::string list = "/OTF/" + c.table + "/LookupList";
  const std::string data = c.table == "GSUB" ? "Substitution" : "Positioning";
  QVYRffXNode lookups;
  lookups.set(&doc, list.c_str());
  const std::vector<std::string> args{c.file, c.table, std::to_string(c.type), std::to_string(c.format), temp};
  for (const std::string& line : quilltest::viewerOracle("preview_oracle.py", args)) {
    const QStringList f = QString::fromStdString(line).split('|');
    if (f.size() < 10 || f[0] != "R") continue;
    RuleRun run;
    run.key = f[1] + "/" + f[2] + "/" + f[3];
    run.applied = f[9];
    run.normalised = f.size() > 10;
    const int bt = f[4].toInt(), inputs = f[5].toInt();
    std::vector<int> string, hb;
    for (const QString& g : f[6].split(' ')) string.push_back(g.toInt());
    for (const QString& g : f[7].split(' ')) hb.push_back(g.toInt());
    std::string records = list + "#" + f[1].toStdString() + "/SubTable#" + f[2].toStdString() + "/" + data;
    if (f[3] != "-1") records += "/ClassRules#" + f[3].toStdString() + "/ChainContextRule";
    QVYRffXNode recordsRef;
    recordsRef.set(&doc, (records + "/Lookup").c_str());
    Buffer buffer(string);
    run.ok = ApplyLookupRecordArray(lookups, recordsRef, buffer.b, bt);
    const std::vector<Glyph> result = buffer.glyphs();
    // The rule's input span, in both results (a ligature shortens it).
    const int engineEnd = bt + inputs + int(result.size()) - int(string.size());
    const int hbEnd = bt + inputs + int(hb.size()) - int(string.size());
    QStringList engineSpan, hbSpan;
    const QStringList changes = f[8].split(';', Qt::SkipEmptyParts);
    for (int i = bt; i < engineEnd && i < int(result.size()); ++i) {
      const Glyph& g = result[size_t(i)];
      engineSpan << (c.table == "GSUB" ? QString::number(g.gid)
                                       : QString("%1:%2,%3,%4,%5").arg(g.gid).arg(g.xPlacement).arg(g.yPlacement)
                                             .arg(g.xAdvance).arg(g.yAdvance));
    }
    for (int i = bt; i < hbEnd && i < int(hb.size()); ++i)
      hbSpan << (c.table == "GSUB" ? QString::number(hb[size_t(i)])
                                   : QString("%1:%2").arg(hb[size_t(i)]).arg(i < changes.size() ? changes[i] : "?"));
    run.engine = engineSpan.join(' ');
    run.hb = hbSpan.join(' ');
    run.equal = run.ok && run.engine == run.hb;
    runs.push_back(run);
  }
  return runs;
}

// The engine's input span equals hb-shape's for every rule, except where
// they differ by design:
// - hb composes or decomposes the string before any feature (normalisation):
//   there is nothing to compare, but the engine still applies the rule;
// - the rule applies a lookup type the engine does not apply (mark to base):
//   the rule stops with "Don't know how to apply ...";
// - listed below: hb zeroes the advance of marks after positioning, the
//   engine skips no marks and zeroes nothing.
TEST(LookupPreview, RulesOfRealFontsGiveWhatHarfBuzzGives) {
  quilltest::TempDir temp;
  MessageLog log;
  const struct {
    RuleCase rules;
    int atLeastEqual;
    QStringList marks;  // rules whose adjusted glyph is a mark
  } cases[] = {
      {{font("truetype/dejavu", "DejaVuSans.ttf"), "GSUB", 6, 2}, 10, {}},
      {{font("truetype/liberation2", "LiberationSans-Regular.ttf"), "GSUB", 6, 3}, 1, {}},
      {{font("truetype/liberation2", "LiberationSans-Regular.ttf"), "GPOS", 8, 3}, 10, {"2/0/-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules.file + " " + c.rules.table);
    const std::vector<RuleRun> runs = runRules(c.rules, temp.path());
    int equal = 0;
    for (const RuleRun& r : runs) {
      SCOPED_TRACE(r.key.toStdString() + " engine [" + r.engine.toStdString() + "] hb [" + r.hb.toStdString() + "]");
      const QStringList applied = r.applied.split(',');
      const bool supported = std::all_of(applied.begin(), applied.end(), [&](const QString& a) {
        const int type = a.section(':', 0, 0).toInt();
        return c.rules.table == "GPOS" ? type == 1 || type == 2 : type == 1 || type == 2 || type == 4;
      });
      log.take();
      if (r.equal) {
        ++equal;
      } else if (!supported) {
        EXPECT_FALSE(r.ok);
      } else if (r.normalised) {
        EXPECT_TRUE(r.ok);
      } else {
        ASSERT_TRUE(c.marks.contains(r.key));
        // Equal but for the mark's advance.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.engine.section(',', 0, 1), r.hb.section(',', 0, 1));
        EXPECT_NE(r.engine.section(',', 2, 2), "0");
        EXPECT_EQ(r.hb.section(',', 2, 2), "0");
      }
    }
    EXPECT_GE(equal, c.atLeastEqual) << runs.size() << " rules";
  }
  // The refusal names the lookup type.
  QVYRffOTF doc(QString::fromStdString(font("truetype/liberation2", "LiberationSans-Regular.ttf")), 1);
  QVYRffXNode lookups, records;
  lookups.set(&doc, "/OTF/GPOS/LookupList");
  records.set(&doc, "/OTF/GPOS/LookupList#7/SubTable#0/Positioning/Lookup");
  Buffer buffer({1280, 1271, 1226});
  log.take();
  EXPECT_FALSE(ApplyLookupRecordArray(lookups, records, buffer.b, 1));
  EXPECT_EQ(log.take(), QStringList({"[WARNING] Don't know how to apply a positioning lookup of type 4.",
                                     "[WARNING] Failed to apply rule #0 in (chaining) contextual positioning lookup "
                                     "#7, subtable #0."}));
}

}  // namespace

}  // namespace lookuppreview_test
