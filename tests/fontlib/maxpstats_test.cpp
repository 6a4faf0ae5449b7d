// Font-wide extreme values: start values, strict comparisons that keep the
// first glyph, the printed tables, and the values gathered from real fonts
// against their own maxp, hhea and head fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/loca.h"
#include "fontlib/maxpstats.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "tests/support/testsupport.h"

namespace maxpstats_test {

namespace {

// Two parallel arrays indexed by the MAXPSTAT_ constants: the extreme value, and the glyph that
// set it. The constructor fills both with their start values, so a test begins from a known state,
// and FontStats inherits this, so the arrays are ready before its own constructor body collects
// into them.
struct Stats {
  int32_t values[MAXPSTAT_COUNT];
  int32_t gids[MAXPSTAT_COUNT];
  Stats() { MaxpStatisticsInit(values, gids); }
};

// GoogleTest allows one stdout capture at a time, so a caller must finish its own capture before
// calling this.
std::string printed(const Stats& s) {
  testing::internal::CaptureStdout();
  MaxpStatisticsPrint(s.values, s.gids);
  return testing::internal::GetCapturedStdout();
}

// Two heading lines take two of the 27 newlines, which leaves 25 for the rows.
TEST(MaxpStatistics, StartValuesPrintWithNoGlyph) {
  Stats s;
  const std::string text = printed(s);
  const std::string start =
      " name                    |      value       |        GID\n"
      "-------------------------|------------------|------------------\n"
      "               maxPoints |                0 |               -1\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // A minimum starts at the largest int32_t so that the first real value is below it. The leading
  // newline in the searched text ties the match to the start of a row, so the padding of the name
  // is checked too.
  EXPECT_NE(text.find("\n                    xMin |       2147483647 |               -1\n"), std::string::npos);
  // Extents can be negative in a whole font, so this maximum starts at the smallest int32_t.
  // Starting at 0, as maxPoints does, would hide a largest value of, say, -20.
  EXPECT_NE(text.find("\n                    xMax |      -2147483648 |               -1\n"), std::string::npos);
  EXPECT_NE(text.find("\n              yMaxExtent |      -2147483648 |               -1\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27);
}

TEST(MaxpStatistics, GlyphCopyListingIsTheSameTable) {
  Stats s;
  // Both numbers are too large for a signed 16-bit field, so a narrowed value or a glyph index
  // turned negative would show in the printed row.
  MaxpStatisticsMax(s.values, s.gids, MAXPSTAT_MAX_POINTS, 123456, 65534);
  testing::internal::CaptureStdout();
  SfntPrintMaxpStatistics(s.values, s.gids);
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, printed(s));
  EXPECT_NE(text.find("\n               maxPoints |           123456 |            65534\n"), std::string::npos);
}

TEST(MaxpStatistics, FirstGlyphToReachAValueKeepsIt) {
  Stats s;
  // 40 beats the start value 0 and records glyph 3. The equal 40 of glyph 7 and the smaller 12 of
  // glyph 9 then change neither array.
  MaxpStatisticsMax(s.values, s.gids, MAXPSTAT_MAX_POINTS, 40, 3);
  MaxpStatisticsMax(s.values, s.gids, MAXPSTAT_MAX_POINTS, 40, 7);
  MaxpStatisticsMax(s.values, s.gids, MAXPSTAT_MAX_POINTS, 12, 9);
  EXPECT_EQ(s.values[MAXPSTAT_MAX_POINTS], 40);
  EXPECT_EQ(s.gids[MAXPSTAT_MAX_POINTS], 3);
  // The same rule downwards, with the tie coming from a lower glyph index: glyph 1 does not
  // displace glyph 2, so the order of the calls decides and not the order of the indices.
  MaxpStatisticsMin(s.values, s.gids, MAXPSTAT_X_MIN, -5, 2);
  MaxpStatisticsMin(s.values, s.gids, MAXPSTAT_X_MIN, -5, 1);
  MaxpStatisticsMin(s.values, s.gids, MAXPSTAT_X_MIN, 0, 0);
  EXPECT_EQ(s.values[MAXPSTAT_X_MIN], -5);
  EXPECT_EQ(s.gids[MAXPSTAT_X_MIN], 2);
  // The glyph column also carries negative markers for values that come from no glyph. This one
  // prints as -3, distinct from the -1 of a value nobody has set.
  MaxpStatisticsMax(s.values, s.gids, MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS, 900, MAXPSTAT_GID_PREP);
  EXPECT_NE(printed(s).find("   maxSizeOfInstructions |              900 |               -3\n"), std::string::npos);
}

TEST(MaxpStatistics, DiffPrintsOnlyTheRowsThatDiffer) {
  Stats a, b;
  MaxpStatisticsMax(a.values, a.gids, MAXPSTAT_MAX_CONTOURS, 7, 12);
  MaxpStatisticsMin(b.values, b.gids, MAXPSTAT_MIN_TOP_SIDE_BEARING, -3, 4);
  testing::internal::CaptureStdout();
  // Just the first set's glyph indices are passed. The minTopSideBearing row therefore ends in -1,
  // although glyph 4 set the value in b.
  MaxpStatisticsPrintDiff(a.values, a.gids, b.values);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " name                    |      value       |      value       |        GID\n"
            "-------------------------|------------------|------------------|------------------\n"
            "             maxContours |                7 |                0 |               12\n"
            "       minTopSideBearing |       2147483647 |               -3 |               -1\n");
}

// The statistics of a real font, with hmtx expanded to one entry per glyph.
struct FontStats : Stats {
  SfntOwner<SfntFont, SfntFree> font;
  SfntHeld<SfntLoca, SfntFreeLoca> loca;
  // Starts at a value no check expects, so the later comparison with 0 shows that the collection
  // wrote it.
  uint32_t truncated = 99;
  // Gives null unless the lookup reports success. The callers here dereference the result
  // directly, so the font must have the tables they name.
  TDEntry* table(uint32_t tag) {
    TDEntry* e = nullptr;
    return SfntFindTable(font.get(), tag, &e) == 1 ? e : nullptr;
  }
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow. A failed step is recorded and the next one still runs.
  explicit FontStats(const std::string& path) {
    EXPECT_EQ(SfntRead(font.out(), path.c_str()), SFNT_OK);
    TDEntry* head = table(SFNT_TAG('h', 'e', 'a', 'd'));
    TDEntry* hhea = table(SFNT_TAG('h', 'h', 'e', 'a'));
    TDEntry* hmtx = table(SFNT_TAG('h', 'm', 't', 'x'));
    TDEntry* l = table(SFNT_TAG('l', 'o', 'c', 'a'));
    TDEntry* glyf = table(SFNT_TAG('g', 'l', 'y', 'f'));
    // Offset 50 of head holds the format that says whether loca stores short or long offsets, so
    // head has to be found before loca can be expanded.
    EXPECT_EQ(SfntExtIntLoca(loca.get(), l->data, l->length, int16_t(SfntGetUShort(head->data + 50))), SFNT_OK);
    // loca has one offset more than there are glyphs, the last marking the end of the final glyph.
    const uint32_t numGlyphs = loca->count - 1, longMetrics = SfntGetUShort(hhea->data + 34);
    std::vector<uint16_t> advances(numGlyphs);
    std::vector<int16_t> bearings(numGlyphs);
    for (uint32_t g = 0; g < numGlyphs; ++g) {
      // The table starts with 4-byte pairs of advance and bearing, followed by bare 2-byte
      // bearings. With 3 pairs, glyph 1 has its pair at 4 and its bearing at 6, while glyph 4 has
      // its bearing at 12 + 2 = 14 and takes the advance of pair 2, at 8.
      const uint32_t at = g < longMetrics ? 4 * g : 4 * longMetrics + 2 * (g - longMetrics);
      advances[g] = SfntGetUShort(hmtx->data + 4 * (g < longMetrics ? g : longMetrics - 1));
      bearings[g] = int16_t(SfntGetUShort(hmtx->data + at + (g < longMetrics ? 2 : 0)));
    }
    const MaxpStatisticsMetrics horizontal{advances.data(), bearings.data(), numGlyphs};
    EXPECT_EQ(MaxpStatisticsCollect(values, gids, glyf->data, glyf->length, loca->offsets, loca->count, &horizontal,
                                    nullptr, &truncated),
              SFNT_OK);
  }
  int32_t u16(uint32_t tag, uint32_t at) { return SfntGetUShort(table(tag)->data + at); }
  // The cast restores the sign before widening: stored bytes FF FB give -5 and not 65531.
  int32_t s16(uint32_t tag, uint32_t at) { return int16_t(SfntGetUShort(table(tag)->data + at)); }
};

TEST(MaxpStatistics, RealFontsMatchTheirOwnMaxpHheaAndHead) {
  const uint32_t maxp = SFNT_TAG('m', 'a', 'x', 'p'), hhea = SFNT_TAG('h', 'h', 'e', 'a'),
                 head = SFNT_TAG('h', 'e', 'a', 'd');
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}) {
    FontStats s(quilltest::requireFont(name));
    const std::vector<std::pair<int, int32_t>> expected = {
        {MAXPSTAT_MAX_POINTS, s.u16(maxp, 6)},
        {MAXPSTAT_MAX_CONTOURS, s.u16(maxp, 8)},
        {MAXPSTAT_MAX_COMPOSITE_POINTS, s.u16(maxp, 10)},
        {MAXPSTAT_MAX_COMPOSITE_CONTOURS, s.u16(maxp, 12)},
        {MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS, s.u16(maxp, 26)},
        {MAXPSTAT_MAX_COMPONENTS, s.u16(maxp, 28)},
        {MAXPSTAT_MAX_COMPONENT_RECURSION, s.u16(maxp, 30)},
        {MAXPSTAT_X_MIN, s.s16(head, 36)},
        {MAXPSTAT_Y_MIN, s.s16(head, 38)},
        {MAXPSTAT_X_MAX, s.s16(head, 40)},
        {MAXPSTAT_Y_MAX, s.s16(head, 42)},
        {MAXPSTAT_ADVANCE_WIDTH_MAX, s.u16(hhea, 10)},
        {MAXPSTAT_MIN_LEFT_SIDE_BEARING, s.s16(hhea, 12)},
        {MAXPSTAT_MIN_RIGHT_SIDE_BEARING, s.s16(hhea, 14)},
        {MAXPSTAT_X_MAX_EXTENT, s.s16(hhea, 16)},
    };
    for (const auto& [index, value] : expected) {
      EXPECT_EQ(s.values[index], value) << name << " " << MaxpStatisticsName(index);
      // An index of 0 or more means a glyph set the value, so neither the start marker -1 nor the
      // prep marker -3 passes.
      EXPECT_GE(s.gids[index], 0) << name << " " << MaxpStatisticsName(index);
    }
    // Not fed by glyphs, and no vertical metrics given.
    EXPECT_EQ(s.values[MAXPSTAT_MAX_STACK_ELEMENTS], 0);
    EXPECT_EQ(s.gids[MAXPSTAT_ADVANCE_HEIGHT_MAX], -1);
    EXPECT_EQ(s.truncated, 0u);
    // The GID of maxPoints is the first glyph with that many points.
    TDEntry* glyf = s.table(SFNT_TAG('g', 'l', 'y', 'f'));
    // Runs up to and including the recorded glyph: those before it must have fewer points, and the
    // glyph itself exactly the maximum.
    for (int32_t g = 0; g <= s.gids[MAXPSTAT_MAX_POINTS]; ++g) {
      uint32_t length = 0;
      const uint8_t* bytes = SfntGetGlyphData(glyf->data, glyf->length, s.loca->offsets, s.loca->count, uint16_t(g),
                                              &length);
      const int32_t points = int32_t(SfntGetPointCount(bytes, length));
      if (g < s.gids[MAXPSTAT_MAX_POINTS]) {
        EXPECT_LT(points, s.values[MAXPSTAT_MAX_POINTS]);
      } else {
        EXPECT_EQ(points, s.values[MAXPSTAT_MAX_POINTS]);
      }
    }
  }
}

TEST(MaxpStatistics, CollectCountsGlyphsWhoseWalkStopped) {
  // Glyph 0 refers to itself; glyph 1 is a plain composite of glyph 0.
  const uint8_t glyf[] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 0, 0,
                          0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 0, 0};
  // Each glyph is 16 bytes: a contour count of -1 marking a composite, four zero box values, then
  // one component with flags 0x0002, glyph index 0 and two zero offset bytes.
  const uint32_t offsets[] = {0, 16, 32};
  Stats s;
  uint32_t truncated = 0;
  EXPECT_EQ(MaxpStatisticsCollect(s.values, s.gids, glyf, sizeof glyf, offsets, 3, nullptr, nullptr, &truncated),
            SFNT_OK);
  // Glyph 1 is counted as well, since its walk enters glyph 0 and meets the cycle there. Stopped
  // walks still leave the result at SFNT_OK.
  EXPECT_EQ(truncated, 2u);
  EXPECT_EQ(s.values[MAXPSTAT_MAX_COMPONENTS], 1);  // glyph 1's one component; glyph 0's is the cycle
  EXPECT_EQ(s.gids[MAXPSTAT_MAX_COMPONENTS], 1);
  // Glyph 1 nests glyph 0, whose own walk stops at the cycle.
  EXPECT_EQ(s.values[MAXPSTAT_MAX_COMPONENT_RECURSION], 2);
  EXPECT_EQ(s.gids[MAXPSTAT_MAX_COMPONENT_RECURSION], 1);
}

}  // namespace

}  // namespace maxpstats_test
