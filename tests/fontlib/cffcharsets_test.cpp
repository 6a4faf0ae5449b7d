// CFF predefined charsets: every name against fontTools' tables, and the
// membership test across the three charsets' ranges.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fontlib/cffcharsets.h"
#include "tests/support/testsupport.h"

namespace cffcharsets_test {

namespace {

TEST(CffCharsets, NamesMatchFontToolsTables) {
  int exitCode = -1;
  const std::string theirs = quilltest::runPython(
      "from fontTools.cffLib import cffISOAdobeStrings, cffIExpertStrings, cffExpertSubsetStrings\n"
      "for t in (cffISOAdobeStrings, cffIExpertStrings, cffExpertSubsetStrings):\n"
      "    print(len(t), ' '.join(t))\n",
      {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::ostringstream ours;
  struct Charset {
    uint16_t (*count)();
    const char* (*name)(uint16_t);
  };
  for (const Charset& c : {Charset{CffIsoAdobeCount, CffIsoAdobeName}, Charset{CffExpertCount, CffExpertName},
                           Charset{CffExpertSubsetCount, CffExpertSubsetName}}) {
    ours << c.count();
    for (uint16_t i = 0; i < c.count(); ++i) ours << ' ' << c.name(i);
    ours << '\n';
    EXPECT_EQ(c.name(c.count()), nullptr);
    EXPECT_EQ(c.name(0xFFFF), nullptr);
  }
  EXPECT_EQ(ours.str(), theirs);
  EXPECT_EQ(CffIsoAdobeCount(), 229);
  EXPECT_EQ(CffExpertCount(), 166);
  EXPECT_EQ(CffExpertSubsetCount(), 87);
}

TEST(CffCharsets, MembershipTellsWhichCharsetsHoldTheName) {
  struct Case {
    uint16_t gid;
    const char* name;
    int bits;
  };
  const Case cases[] = {
      {0, ".notdef", 7},
      {1, "space", 7},
      {2, "exclam", 1},            // Expert: exclamsmall, Expert Subset: dollaroldstyle
      {2, "exclamsmall", 2},
      {2, "dollaroldstyle", 4},
      {100, "A", 8},               // some charset reaches 100, none has "A" there
      {300, "anything", 0},        // beyond every charset
      {200, CffIsoAdobeName(200), 1},  // beyond Expert and Expert Subset
      {1, "Space", 8},             // case-sensitive
      {0, nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CffStandardCharsetMembership(c.gid, c.name), c.bits) << c.gid << " " << (c.name ? c.name : "null");
  // Where Expert and Expert Subset agree on a name, both bits are set.
  for (uint16_t gid = 0; gid < CffExpertSubsetCount(); ++gid) {
    const char* subset = CffExpertSubsetName(gid);
    const int bits = CffStandardCharsetMembership(gid, subset);
    EXPECT_TRUE(bits & 4) << gid;
    EXPECT_EQ(bool(bits & 2), std::string(CffExpertName(gid)) == subset) << gid;
  }
}

TEST(CffCharsets, StandardStringsAndEncodingsMatchTheOracles) {
  int exitCode = -1;
  const std::string theirs = quilltest::runPython(
      "from fontTools.cffLib import cffStandardStrings\n"
      "from fontTools.encodings.StandardEncoding import StandardEncoding\n"
      "print(' '.join(cffStandardStrings))\n"
      "print(' '.join(StandardEncoding))\n",
      {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::string ours;
  for (uint16_t sid = 0; sid < 391; ++sid) ours += std::string(sid ? " " : "") + CffStandardString(sid);
  ours += "\n";
  for (uint32_t code = 0; code < 256; ++code) ours += std::string(code ? " " : "") + CffStandardString(CffStandardEncodingSid(code));
  ours += "\n";
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(CffStandardString(391), nullptr);
  // The Expert encoding is checked against tx by the CFF kit's tests; a few
  // codes here pin its runs.
  EXPECT_STREQ(CffStandardString(CffExpertEncodingSid(170)), "Caronsmall");
  EXPECT_STREQ(CffStandardString(CffExpertEncodingSid(255)), "Ydieresissmall");
  EXPECT_EQ(CffExpertEncodingSid(64), 0);
  EXPECT_EQ(CffStandardEncodingSid(256), 0);
}

}  // namespace

}  // namespace cffcharsets_test
