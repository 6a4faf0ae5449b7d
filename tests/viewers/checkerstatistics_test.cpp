// The checker's Statistics page hosted in the checker's form: Check against
// what fontTools recalculates when it saves a font, proposals dropped by a
// click and applied into the tables, the statistics computed once per state
// of the font, read-only fonts and fonts without glyphs.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <optional>
#include <sstream>

#include "nodes/application.h"
#include "nodes/xlineedit.h"
#include "tests/nodes/apptesting.h"
#include "tests/viewers/checkerfixture.h"

namespace checkerstatistics_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

constexpr int kRows = OTFCheckerStatistics::kRowCount;
constexpr int kXMaxRow = 2, kAdvanceWidthMaxRow = 8, kMaxPointsRow = 16, kSizeOfInstructionsRow = 26;

// For each font file and index given: the 29 stored values and the values
// fontTools writes when it saves the font recalculating bounds (head box,
// CFF FontBBox, hhea and vhea extremes, maxp points, contours and
// components); maxSizeOfInstructions is the longest glyph program, 'fpgm'
// or 'prep', and maxZones to maxStackElements stay as stored. null: the
// table is missing.
const char* const kOracleScript = R"PY(
import sys, io, json
from fontTools.ttLib import TTFont
rows = [('head', 'xMin'), ('head', 'yMin'), ('head', 'xMax'), ('head', 'yMax')] + \
       [('CFF ', i) for i in range(4)] + \
       [('hhea', n) for n in ('advanceWidthMax', 'minLeftSideBearing', 'minRightSideBearing', 'xMaxExtent')] + \
       [('vhea', n) for n in ('advanceHeightMax', 'minTopSideBearing', 'minBottomSideBearing', 'yMaxExtent')] + \
       [('maxp', n) for n in ('maxPoints', 'maxContours', 'maxCompositePoints', 'maxCompositeContours', 'maxZones',
        'maxTwilightPoints', 'maxStorage', 'maxFunctionDefs', 'maxInstructionDefs', 'maxStackElements',
        'maxSizeOfInstructions', 'maxComponentElements', 'maxComponentDepth')]
def load(p, i, **kw):
    return TTFont(p, fontNumber=i, **kw) if p.endswith('.ttc') else TTFont(p, **kw)
def values(f):
    out = []
    for tag, field in rows:
        if tag not in f or (tag == 'maxp' and f['maxp'].tableVersion < 0x10000):
            out.append(None)
        elif tag == 'CFF ':
            out.append(int(f['CFF '].cff.topDictIndex[0].FontBBox[field]))
        else:
            out.append(int(getattr(f[tag], field)))
    return out
args = sys.argv[1:]
for path, index in zip(args[0::2], map(int, args[1::2])):
    f = load(path, index)
    stored = values(f)
    g = load(path, index, recalcBBoxes=True)
    for tag in ('head', 'hhea', 'vhea', 'maxp', 'CFF ', 'glyf', 'hmtx', 'vmtx'):
        if tag in g: g[tag]
    buf = io.BytesIO()
    g.save(buf)
    buf.seek(0)
    fresh = values(TTFont(buf))
    if 'glyf' in f:
        glyf = f['glyf']
        longest = max(len(glyf[n].program.getBytecode()) if hasattr(glyf[n], 'program') else 0
                      for n in f.getGlyphOrder())
        for tag in ('fpgm', 'prep'):
            if tag in f: longest = max(longest, len(f.getTableData(tag)))
        fresh[26] = longest
    fresh[20:26] = stored[20:26]
    print(json.dumps({'stored': stored, 'fresh': fresh}))
)PY";

struct Expected {
  std::vector<std::optional<int>> stored, fresh;
};

std::vector<Expected> oracle(const std::vector<std::pair<std::string, int>>& fonts) {
  std::vector<std::string> args;
  for (const auto& [path, index] : fonts) {
    args.push_back(path);
    args.push_back(std::to_string(index));
  }
  std::istringstream in(checkertest::python(kOracleScript, args));
  std::vector<Expected> out;
  for (std::string line; std::getline(in, line);) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    Expected e;
    for (const char* key : {"stored", "fresh"}) {
      auto& list = std::string(key) == "stored" ? e.stored : e.fresh;
      for (const QJsonValue& v : o.value(key).toArray())
        list.push_back(v.isNull() ? std::nullopt : std::optional<int>(v.toInt()));
    }
    out.push_back(e);
  }
  return out;
}

// Page and its font, hosted as the checker window hosts it.
struct Page {
  checkertest::CheckerHost host;
  OTFCheckerStatistics* page;
  explicit Page(QVYRffOTF* doc, uint index = 0) : page(host.form.m_checkstatistics) {
    host.setOTF(doc, index);
  }
  void check() { QTest::mouseClick(page->m_check_button, Qt::LeftButton); }
  bool staged(int row) { return page->rowEditor(row)->mediator().isStaged(); }
  QString text(int row) { return page->rowEditor(row)->text(); }
  QString source(int row) { return page->rowSource(row)->text(); }
  std::vector<int> stagedRows() {
    std::vector<int> rows;
    for (int r = 0; r < kRows; ++r)
      if (staged(r)) rows.push_back(r);
    return rows;
  }
};

TEST(StatisticsPage, CheckProposesExactlyWhatFontToolsRecalculatesDifferently) {
  const struct {
    const char* font;
    const char* instructionSource;  // null: not looked at
  } cases[] = {
      {"DejaVuSans.ttf", "'prep'"},
      {"LiberationSans-Regular.ttf", "'fpgm'"},
      {"FreeSans.otf", nullptr},
  };
  std::vector<std::pair<std::string, int>> fonts;
  for (const auto& c : cases) fonts.emplace_back(quilltest::requireFont(c.font), 0);
  const std::vector<Expected> expected = oracle(fonts);
  ASSERT_EQ(expected.size(), fonts.size());
  for (size_t k = 0; k < fonts.size(); ++k) {
    SCOPED_TRACE(cases[k].font);
    quilltest::FontDoc copy(fonts[k].first);
    Page p(copy.doc.get());
    p.check();
    bool anyDiffers = false;
    for (int row = 0; row < kRows; ++row) {
      SCOPED_TRACE(row);
      const Expected& e = expected[k];
      if (!e.stored[size_t(row)]) {
        // A table the font lacks: disabled, "none", never proposed.
        EXPECT_FALSE(p.page->rowEditor(row)->isEnabled());
        EXPECT_EQ(p.text(row), "none");
        EXPECT_FALSE(p.staged(row));
        continue;
      }
      const bool differs = *e.stored[size_t(row)] != *e.fresh[size_t(row)];
      anyDiffers |= differs;
      EXPECT_EQ(p.text(row), QString::number(*e.fresh[size_t(row)]));
      EXPECT_EQ(p.staged(row), differs);
    }
    EXPECT_EQ(p.page->m_message_label->text(),
              anyDiffers ? "Click on values you don't want to apply." : "All values match.");
    if (cases[k].instructionSource) {
      EXPECT_EQ(p.stagedRows(), std::vector<int>{kSizeOfInstructionsRow});
      EXPECT_EQ(p.source(kSizeOfInstructionsRow), cases[k].instructionSource);
    }
    // Rows the glyphs do not give name no glyph.
    EXPECT_EQ(p.source(20), "none");
  }
}

TEST(StatisticsPage, CollectionFontOfTheCjkSetMatchesEverywhere) {
  // fontTools' recalculation of this font (41 s) gives its stored values
  // throughout; the font is opened read-only, in place.
  const std::string cjk = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(cjk), 1);
  testing::internal::GetCapturedStdout();
  Page p(&doc, 1);
  p.check();
  EXPECT_TRUE(p.stagedRows().empty());
  EXPECT_EQ(p.page->m_message_label->text(), "All values match.");
  // CFF and 'vhea' rows resolve; the glyphs give no maxp version 1 rows.
  EXPECT_NE(p.text(4), "none");
  EXPECT_NE(p.text(12), "none");
  EXPECT_EQ(p.text(16), "none");
  EXPECT_FALSE(p.page->m_apply_button->isEnabled());
}

// A DejaVu Sans copy with wrong head xMax, hhea advanceWidthMax and maxp
// maxPoints, written without recalculation.
const char* const kSpoilScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], recalcBBoxes=False)
f['head'].xMax, f['hhea'].advanceWidthMax, f['maxp'].maxPoints = 3000, 2000, 100
f.save(sys.argv[2])
)PY";

// head xMax, the advance and the point count fontTools gives three glyphs.
const char* const kGlyphScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
order, glyf = f.getGlyphOrder(), f['glyf']
a, b, c = (order[int(x)] for x in sys.argv[2:5])
glyf[a].recalcBounds(glyf)
print(glyf[a].xMax, f['hmtx'][b][0], len(glyf[c].coordinates))
)PY";

const char* const kReadScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
m = f['maxp']
print(f['head'].xMax, f['hhea'].advanceWidthMax, m.maxPoints, m.maxSizeOfInstructions)
)PY";

TEST(StatisticsPage, WrongValuesAreProposedNamedDroppedByAClickAndApplied) {
  quilltest::TempDir made;
  const std::string spoilt = made.file("DejaVuSans.ttf");
  checkertest::python(kSpoilScript, {quilltest::requireFont("DejaVuSans.ttf"), spoilt});
  quilltest::FontDoc copy(spoilt);
  Page p(copy.doc.get());
  p.check();
  EXPECT_EQ(p.stagedRows(), (std::vector<int>{kXMaxRow, kAdvanceWidthMaxRow, kMaxPointsRow, kSizeOfInstructionsRow}));
  // fontTools' values, from glyphs that reach them by fontTools' reading.
  EXPECT_EQ(p.text(kXMaxRow), "3673");
  EXPECT_EQ(p.text(kAdvanceWidthMaxRow), "3838");
  EXPECT_EQ(p.text(kMaxPointsRow), "852");
  EXPECT_EQ(checkertest::python(kGlyphScript, {spoilt, p.source(kXMaxRow).toStdString(),
                                               p.source(kAdvanceWidthMaxRow).toStdString(),
                                               p.source(kMaxPointsRow).toStdString()}),
            "3673 3838 852\n");

  p.host.grab(p.page, "OTFCheckerStatistics_DejaVuSans");

  // A click into xMax keeps the stored value; Apply writes the other three.
  QTest::mouseClick(p.page->rowEditor(kXMaxRow), Qt::LeftButton);
  EXPECT_FALSE(p.staged(kXMaxRow));
  EXPECT_EQ(p.text(kXMaxRow), "3000");
  QTest::mouseClick(p.page->m_apply_button, Qt::LeftButton);
  EXPECT_TRUE(p.stagedRows().empty());
  EXPECT_EQ(p.text(kAdvanceWidthMaxRow), "3838");
  const std::string saved = copy.saveAs("applied.ttf");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(checkertest::python(kReadScript, {saved}), "3000 3838 852 1384\n");

  // After the writes the font matches but for xMax.
  p.check();
  EXPECT_EQ(p.stagedRows(), std::vector<int>{kXMaxRow});

  // Uncheck drops the proposals and the message, the sources stay.
  QTest::mouseClick(p.page->m_uncheck_button, Qt::LeftButton);
  EXPECT_TRUE(p.stagedRows().empty());
  EXPECT_EQ(p.page->m_message_label->text(), "");
  EXPECT_FALSE(p.source(kXMaxRow).isEmpty());
  EXPECT_EQ(p.text(kXMaxRow), "3000");
}

TEST(StatisticsPage, StatisticsAreComputedOncePerStateOfTheFontAndPreferences) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  Page p(copy.doc.get());
  EXPECT_EQ(p.page->computations(), 0);
  p.check();
  p.check();
  EXPECT_EQ(p.page->computations(), 1);
  EXPECT_EQ(p.stagedRows(), std::vector<int>{kSizeOfInstructionsRow});

  // Any edit of the font, or new preferences, make the next check compute.
  QVYRffXNode font(copy.font());
  font.setValueInt("hhea/Struct/ascender", 1800, true);
  p.check();
  EXPECT_EQ(p.page->computations(), 2);
  emit QVYRApplication::application()->prefsChanged();
  p.check();
  p.check();
  EXPECT_EQ(p.page->computations(), 3);

  // Another font (here the same again) starts afresh and clears the page.
  p.page->setFontIndex(0);
  EXPECT_EQ(p.page->m_message_label->text(), "");
  EXPECT_EQ(p.source(kSizeOfInstructionsRow), "");
  EXPECT_TRUE(p.stagedRows().empty());
  p.check();
  EXPECT_EQ(p.page->computations(), 4);
}

TEST(StatisticsPage, ReadOnlyFontTakesNoWrites) {
  quilltest::FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"), 1);
  Page p(copy.doc.get());
  p.check();
  EXPECT_EQ(p.stagedRows(), std::vector<int>{kSizeOfInstructionsRow});
  EXPECT_FALSE(p.page->m_apply_button->isEnabled());
  p.page->applyStatistics();
  EXPECT_EQ(QVYRffXNode(copy.font()).valueInt("maxp/Struct/maxSizeOfInstructions"), 534);
  EXPECT_FALSE(copy.doc->isChanged());
}

// A DejaVu Sans copy whose 'prep' is cut to the length of the longest glyph
// program (534 bytes) and whose 'fpgm' is one byte shorter.
const char* const kProgramsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
f = TTFont(sys.argv[1])
glyf = f['glyf']
longest = max(len(glyf[n].program.getBytecode()) if hasattr(glyf[n], 'program') else 0 for n in f.getGlyphOrder())
for tag, length in (('prep', longest), ('fpgm', longest - 1)):
    raw = DefaultTable(tag)
    raw.data = f.getTableData(tag)[:length].ljust(length, b'\x00')
    f[tag] = raw
f.save(sys.argv[2])
print(longest)
)PY";

TEST(StatisticsPage, AProgramTableAsLongAsTheLongestGlyphProgramLeavesTheGlyphAsSource) {
  quilltest::TempDir made;
  const std::string cut = made.file("DejaVuSans.ttf");
  const std::string longest = checkertest::python(kProgramsScript, {quilltest::requireFont("DejaVuSans.ttf"), cut});
  quilltest::FontDoc copy(cut);
  Page p(copy.doc.get());
  p.check();
  EXPECT_EQ(p.text(kSizeOfInstructionsRow).toStdString() + "\n", longest);
  bool isNumber = false;
  p.source(kSizeOfInstructionsRow).toInt(&isNumber);
  EXPECT_TRUE(isNumber) << p.source(kSizeOfInstructionsRow).toStdString();
}

const char* const kNoGlyphsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for tag in ('glyf', 'loca'): del f[tag]
f.save(sys.argv[2])
)PY";

TEST(StatisticsPage, FontWithoutGlyphTableReportsTheFailureAndProposesNothing) {
  quilltest::TempDir made;
  const std::string bare = made.file("bare.ttf");
  checkertest::python(kNoGlyphsScript, {quilltest::requireFont("DejaVuSans.ttf"), bare});
  quilltest::FontDoc copy(bare);
  Page p(copy.doc.get());
  QTextEdit log;
  QVYRApplication::application()->setMessageTextEdit(&log);
  p.check();
  QVYRApplication::application()->setMessageTextEdit(nullptr);
  // Between the sink's own open and close lines.
  const QStringList lines = log.toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << log.toPlainText().toStdString();
  EXPECT_EQ(lines[1], "[ERROR] Calculation of font statistics failed.");
  EXPECT_TRUE(p.stagedRows().empty());
  EXPECT_EQ(p.page->m_message_label->text(), "");
  EXPECT_EQ(p.source(kXMaxRow), "");
  int32_t values[MAXPSTAT_COUNT], sources[MAXPSTAT_COUNT];
  EXPECT_FALSE(copy.font()->computeMaxpStatistics(values, sources));
}

}  // namespace

}  // namespace checkerstatistics_test
