// What TrueType programs ask of 'maxp' and 'cvt ', read from their bytecode:
// the deepest stack through pushes, loops and calls, and the definitions,
// storage, twilight points and control values they address.
#include <gtest/gtest.h>

#include <vector>

#include "fontlib/ttneeds.h"

namespace {

SfntProgramNeeds needsOf(const std::vector<std::vector<uint8_t>>& programs) {
  SfntProgramNeeds n;
  SfntProgramNeedsInit(&n);
  for (const auto& p : programs) SfntProgramNeedsAdd(&n, p.data(), uint32_t(p.size()));
  return n;
}

}  // namespace

TEST(ProgramNeeds, StackFollowsPushesLoopsAndCalls) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> programs;
    int32_t stack;
  };
  const Case cases[] = {
      // All values first, then the opcodes that take them: the deepest stack
      // is the number of values.
      {"pushes then moves", {{0xB4, 1, 2, 3, 4, 5, 0x10, 0xC0, 0x2F, 0x2F}}, 5},
      {"NPUSHW", {{0x41, 3, 0, 1, 1, 0x2C, 0xFF, 0xFF, 0x21, 0x21, 0x21}}, 3},
      // SLOOP 3 makes ALIGNRP take three points: the two pushes after it
      // reach 1 + 2 values, not 4.
      {"loop count", {{0xB3, 7, 8, 9, 3, 0x17, 0x3C, 0xB1, 1, 2, 0x21, 0x21}}, 4},
      // Function 0 pushes three values above what it is called with; a
      // call made at depth 2 reaches 5.
      {"call into fpgm", {{0xB0, 0, 0x2C, 0xB2, 1, 2, 3, 0x21, 0x21, 0x21, 0x2D}, {0xB2, 9, 9, 0, 0x2B, 0x21, 0x21}}, 5},
      // IF and ELSE: the deeper side counts.
      {"if else", {{0xB0, 1, 0x58, 0xB0, 1, 0x1B, 0xB3, 1, 2, 3, 4, 0x59}}, 4},
  };
  for (const Case& c : cases) {
    const SfntProgramNeeds n = needsOf(c.programs);
    EXPECT_EQ(n.stack, c.stack) << c.what;
    EXPECT_FALSE(n.underflow) << c.what;
  }
}

TEST(ProgramNeeds, DefinitionsStorageTwilightAndControlValues) {
  // fpgm: FDEF 17 and an IDEF; prep: WS into storage 9, then the twilight
  // zone with point 4 placed on control value 12.
  const std::vector<uint8_t> fpgm = {0xB0, 17, 0x2C, 0x2D, 0xB0, 0x93, 0x89, 0x2D};
  const std::vector<uint8_t> prep = {0xB1, 9, 100, 0x42, 0xB0, 0, 0x13, 0xB1, 4, 12, 0x3F, 0xB0, 1, 0x13};
  // A glyph program reading control value 3 with MIRP.
  const std::vector<uint8_t> glyph = {0xB2, 5, 3, 1, 0x10, 0xE4};
  const SfntProgramNeeds n = needsOf({fpgm, prep, glyph});
  EXPECT_EQ(n.functions, 18);
  EXPECT_EQ(n.instructions, 1);
  EXPECT_EQ(n.storage, 10);
  EXPECT_EQ(n.twilight, 5);
  EXPECT_EQ(n.zones, 2);
  EXPECT_EQ(n.controlValues, 13);
  EXPECT_FALSE(n.underflow);
  // Without the twilight zone one zone is enough.
  EXPECT_EQ(needsOf({glyph}).zones, 1);
  EXPECT_EQ(needsOf({glyph}).controlValues, 4);
}

TEST(ProgramNeeds, MalformedProgramsStopAtTheirEnd) {
  // A push that runs past the end pushes what is there; MDAP on an empty
  // stack is an underflow; an FDEF without ENDF ends the walk.
  const SfntProgramNeeds cut = needsOf({{0x40, 200, 1, 2}});
  EXPECT_EQ(cut.stack, 2);
  EXPECT_TRUE(needsOf({{0x2F}}).underflow);
  EXPECT_EQ(needsOf({{0xB0, 3, 0x2C, 0xB1, 1, 2}}).functions, 4);
  // A loop count the program computes is not known.
  EXPECT_TRUE(needsOf({{0xB1, 1, 2, 0x60, 0x17}}).unknown);
}
