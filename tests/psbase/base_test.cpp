// The engine base: allocator counters and lines, reallocation, memory zones,
// the counted string and the numeric routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "psbase/numeric.h"
#include "psbase/psstring.h"
#include "psbase/vm.h"
#include "tests/psbase/capture.h"
#include "tests/support/testsupport.h"

namespace base_test {

// The printed line holds the bytes in use, the change since the previous print, and the peak. 232
// + 24 gives 256 with change 256. A second print with nothing in between shows 0, and releasing 24
// gives 232 with change -24 while the peak stays 256.
TEST(VmAllocator, StatisticsLinesFollowAllocationAndRelease) {
  VM_Reset_Statistics();
  OutputCapture out;
  char* a = nullptr;
  char* b = nullptr;
  VM_Get_Mem(232, &a);
  VM_Get_Mem(24, &b);
  VM_Print_Statistics();
  VM_Print_Statistics();
  VM_Free_Mem(24, &b);
  VM_Print_Statistics();
  EXPECT_EQ(out.take(),
            "Used memory by VM_UTIL : 256 256 (max: 256)\n"
            "Used memory by VM_UTIL : 256 0 (max: 256)\n"
            "Used memory by VM_UTIL : 232 -24 (max: 256)\n");
  VM_Free_Mem(232, &a);
  EXPECT_EQ(VM_Bytes_In_Use(), 0);
}

TEST(VmAllocator, EmptyRequestsAndReleasesChangeNothing) {
  VM_Reset_Statistics();
  OutputCapture out;
  EXPECT_EQ(VM_Alloc(0, nullptr), nullptr);
  // A negative length counts as an empty request, just like zero.
  EXPECT_EQ(VM_Alloc(-5, nullptr), nullptr);
  VM_Free(0, reinterpret_cast<void*>(&out), nullptr);  // never touched: length 0
  VM_Free(16, nullptr, nullptr);
  int* p = nullptr;
  VM_Free_Mem(8, &p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(VM_Bytes_In_Use(), 0);
  EXPECT_EQ(VM_Peak_Bytes(), 0);
  EXPECT_EQ(out.text(), "");
}

TEST(VmAllocator, BlocksAreZeroFilledAndReallocKeepsThePrefix) {
  VM_Reset_Statistics();
  unsigned char* p = nullptr;
  VM_Get_Mem(8, &p);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0);
  // Distinct values 1 to 8 make it visible which bytes survive the two reallocations.
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(i + 1);
  VM_Realloc_Mem(8, 4, &p);
  EXPECT_EQ(std::vector<unsigned char>(p, p + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
  // Growing back must not bring the old 5 to 8 back: the bytes past the kept prefix are zeroed.
  VM_Realloc_Mem(4, 8, &p);
  EXPECT_EQ(std::vector<unsigned char>(p, p + 8), (std::vector<unsigned char>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(VM_Bytes_In_Use(), 8);
  // A new length of 0 releases the block and nulls the caller's pointer.
  VM_Realloc_Mem(8, 0, &p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(VM_Bytes_In_Use(), 0);
}

TEST(VmAllocator, CopyFillFillsThenCopiesTheShorterLength) {
  char dst[6];
  // Three source bytes go into six, so the remaining three become 'x'. In the next call the source
  // is longer than the target, so six bytes are copied and none filled.
  VM_Copy_Fill(3, "abcdef", 'x', 6, dst);
  EXPECT_EQ(std::string(dst, 6), "abcxxx");
  VM_Copy_Fill(9, "abcdefghi", 'x', 6, dst);
  EXPECT_EQ(std::string(dst, 6), "abcdef");
  VM_Clear(6, dst);
  EXPECT_EQ(std::string(dst, 6), std::string(6, '\0'));
}

TEST(VmZone, RequestPastTheCapFailsAndDestructionFreesEverything) {
  VM_Reset_Statistics();
  OutputCapture out;
  // The cap is 1,048,576 bytes. Four blocks of 250,000 fit; 100,000 more would make 1,100,000 and
  // is refused, while 40,000 more makes 1,040,000 and still fits.
  VM_Zone zone = VM_Create_Zone(1 << 20);
  std::vector<char*> blocks;
  for (int i = 0; i < 4; ++i) {
    char* p = nullptr;
    VM_Get_Mem(250000, &p, zone);
    ASSERT_NE(p, nullptr);
    blocks.push_back(p);
  }
  EXPECT_FALSE(VM_Zone_Exhausted(zone));
  EXPECT_EQ(out.text(), "");
  char* refused = nullptr;
  VM_Get_Mem(100000, &refused, zone);
  EXPECT_EQ(refused, nullptr);
  EXPECT_TRUE(VM_Zone_Exhausted(zone));
  // A refusal prints the statistics line and then the signal. The change equals the whole
  // 1,000,000 because nothing was printed since the reset.
  EXPECT_EQ(out.take(), "Used memory by VM_UTIL : 1000000 1000000 (max: 1000000)\nLIB_Signal -> 0\n");
  // A block that fits is still handed out.
  char* small = nullptr;
  VM_Get_Mem(40000, &small, zone);
  EXPECT_NE(small, nullptr);
  VM_Free_Mem(250000, &blocks[0], zone);
  EXPECT_EQ(VM_Zone_Bytes(zone), 790000);
  // The three large blocks and the small one are still held here, 790,000 bytes; destroying the
  // zone has to take them off the global count too.
  VM_Destroy_Zone(&zone);
  EXPECT_EQ(zone, nullptr);
  EXPECT_EQ(VM_Bytes_In_Use(), 0);
}

TEST(VmZone, ReleaseOfAForeignBlockIsRefusedAndNotUncounted) {
  VM_Reset_Statistics();
  OutputCapture out;
  VM_Zone zone = VM_Create_Zone(1024);
  char* p = nullptr;
  VM_Get_Mem(16, &p);
  // The release gets the address of a copy, so p still names the block for the proper release
  // below.
  char* q = p;
  VM_Free_Mem(16, &q, zone);
  EXPECT_EQ(out.take(), "LIB_Signal -> 0\n");
  EXPECT_EQ(VM_Bytes_In_Use(), 16);
  VM_Free_Mem(16, &p);
  VM_Destroy_Zone(&zone);
}

namespace {
// The length is passed on so that zero bytes inside the text survive, and a null Text() becomes an
// empty string.
std::string str(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : std::string(); }
}  // namespace

TEST(PsString, SubstringSearchReplaceTrimTable) {
  const PS_String abcdef("abcdef");
  struct CopyCase {
    int position, count;
    const char* expected;
  };
  // Positions count from 1, so 5 starts at 'e' and a count of 10 stops at the end of the text.
  // Position 0 acts like 1; a start past the end or a count of zero or less gives an empty string.
  for (const CopyCase& c : std::vector<CopyCase>{{0, 3, "abc"}, {5, 10, "ef"}, {7, 1, ""}, {2, 0, ""}, {2, -4, ""}})
    EXPECT_EQ(str(abcdef.Copy(c.position, c.count)), c.expected) << c.position << "," << c.count;

  struct FindCase {
    const char* text;
    const char* pattern;
    int expected;
  };
  // The result is the 1-based position of the first match, 3 rather than 5 for "cd" in "abcdcd". 0
  // means not found, which includes an empty pattern.
  for (const FindCase& c : std::vector<FindCase>{{"abcdcd", "cd", 3}, {"abc", "abcdefg", 0}, {"abc", "", 0}, {"", "a", 0}})
    EXPECT_EQ(PS_String(c.text).Find(PS_String(c.pattern)), c.expected) << c.text << " / " << c.pattern;

  EXPECT_EQ(str(PS_String("a--b--c").ReplaceAll(PS_String("--"), PS_String("+"))), "a+b+c");
  // Matching runs from the left without overlap: the first two letters become 'b' and the single
  // 'a' left over stays.
  EXPECT_EQ(str(PS_String("aaa").ReplaceAll(PS_String("aa"), PS_String("b"))), "ba");
  EXPECT_EQ(str(PS_String("abc").ReplaceAll(PS_String(""), PS_String("x"))), "abc");

  EXPECT_EQ(str(PS_String("  x y  ").Trim()), "x y");
  EXPECT_EQ(str(PS_String("    ").Trim()), "");
  // Only spaces are trimmed, so the leading tab stays.
  EXPECT_EQ(str(PS_String("\tx ").Trim()), "\tx");
  EXPECT_EQ(str(PS_String("x  ").TrimRight()), "x");
}

TEST(PsString, CompareAndCharAt) {
  EXPECT_LT(PS_String("abc").Compare(PS_String("abd")), 0);
  EXPECT_EQ(PS_String("abc").Compare(PS_String("ab")), 1);
  EXPECT_EQ(PS_String("ab").Compare(PS_String("abc")), -1);
  EXPECT_EQ(PS_String().Compare(PS_String("")), 0);
  EXPECT_TRUE(PS_String("abc") == "abc");
  EXPECT_TRUE(PS_String("abc") < PS_String("abd"));
  // Comparison stops at a zero byte inside both texts.
  PS_String a, b;
  a.Append("ab\0x", 4);
  b.Append("ab\0y", 4);
  EXPECT_EQ(a.Compare(b), 0);

  PS_String s("abc");
  EXPECT_EQ(*s.charAt(0), '\0');
  // Both positions just outside 1 to 3 yield the same pointer to a zero byte, whereas a
  // default-constructed string yields null.
  EXPECT_EQ(s.charAt(0), s.charAt(4));
  EXPECT_EQ(*s.charAt(2), 'b');
  EXPECT_EQ(PS_String().charAt(1), nullptr);
}

TEST(PsString, AssignmentKeepsTheBlockAndConcatenationBuildsNewStrings) {
  PS_String s(std::string(40, 'q').c_str());
  const char* block = s.Text();
  s = "x";
  EXPECT_EQ(s.Text(), block);
  EXPECT_EQ(s.Capacity(), 40);
  EXPECT_EQ(str(s), "x");

  // The typed variable selects the const char* overload, and adding a null text changes nothing.
  const char* none = nullptr;
  EXPECT_EQ(str(PS_String("ab") + none), "ab");
  EXPECT_EQ(str(PS_String("ab") + PS_String("cd")), "abcd");
  EXPECT_EQ(str('>' + PS_String("ab") + '<'), ">ab<");
  EXPECT_EQ(str("x" + PS_String("y")), "xy");
  // Source and target are the same block here, so the append must take the length before it
  // changes it.
  s += s;
  EXPECT_EQ(str(s), "xx");
  std::ostringstream os;
  os << PS_String("a\0b");
  EXPECT_EQ(os.str(), "a");

  PS_String grown;
  grown.SetLength(3);
  EXPECT_EQ(grown.Length(), 3);
  EXPECT_EQ(std::string(grown.Text(), 4), std::string(4, '\0'));
}

TEST(PsString, TextIsCutAtTheLengthLimitNeverWrapped) {
  PS_String s;
  std::string big(40000, 'a');
  s.Append(big.data(), static_cast<int64_t>(big.size()));
  EXPECT_FALSE(s.WasCut());
  // Together 80,000 characters are cut to 65,535; a length wrapped to 16 bits would read 14,464.
  s.Append(big.data(), static_cast<int64_t>(big.size()));
  EXPECT_TRUE(s.WasCut());
  EXPECT_EQ(s.Length(), 65535);
  EXPECT_EQ(*s.charAt(65535), 'a');
  EXPECT_EQ(s.Text()[65535], '\0');
  PS_String sum = s + s;
  EXPECT_EQ(sum.Length(), 65535);
  EXPECT_TRUE(sum.WasCut());
}

TEST(PsString, ZoneStringsReturnTheirBlockToTheirZone) {
  VM_Reset_Statistics();
  VM_Zone zone = VM_Create_Zone(4096);
  {
    // This inner scope ends before the zone is destroyed, so the string gives its block back while
    // the zone exists and the count can be seen reaching 0.
    PS_String s("zone text", zone);
    EXPECT_EQ(VM_Zone_Bytes(zone), 9 + 3);
    PS_String copy(s, nullptr);
    EXPECT_EQ(VM_Zone_Bytes(zone), 9 + 3);
    // Growth replaces the 12-byte block by one of 21. Had the old one stayed, the zone would hold
    // 33.
    s += copy;
    EXPECT_EQ(VM_Zone_Bytes(zone), 18 + 3);
  }
  EXPECT_EQ(VM_Zone_Bytes(zone), 0);
  EXPECT_EQ(VM_Bytes_In_Use(), 0);
  VM_Destroy_Zone(&zone);
}

TEST(Numeric, RandomMatchesThePlainCongruentialStep) {
  // Python's unbounded integers give an independent reference for the 32-bit step. The seeds and
  // the five steps per seed must match the loops below, since results are compared by position.
  const char* script =
      "import sys\n"
      "for seed in (0, 2**32 - 1, 2**31, 123456789):\n"
      "    out = []\n"
      "    for _ in range(5):\n"
      "        seed = (seed * 69069 + 1) % 2**32; out.append('%d %.9g' % (seed, seed / 2**32))\n"
      "    print(' '.join(out))\n";
  int rc = -1;
  std::string expected = quilltest::runPython(script, {}, &rc);
  ASSERT_EQ(rc, 0);
  std::string ours;
  for (uint32_t seed : {0u, 4294967295u, 2147483648u, 123456789u}) {
    std::string line;
    for (int i = 0; i < 5; ++i) {
      // The call advances the seed in place, so the number printed next to the fraction is the new
      // seed, as in the script.
      float f = PS_Random(&seed);
      char buf[64];
      snprintf(buf, sizeof buf, "%s%u %.9g", i ? " " : "", seed, static_cast<double>(f));
      line += buf;
    }
    // Python prints the double quotient; ours is rounded to float.
    ours += line + "\n";
  }
  std::istringstream e(expected), o(ours);
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 5; ++i) {
      unsigned long long es, os_;
      double ef, of;
      e >> es >> ef;
      o >> os_ >> of;
      EXPECT_EQ(es, os_) << row << "," << i;
      EXPECT_EQ(static_cast<float>(ef), static_cast<float>(of)) << row << "," << i;
    }
  }
  uint32_t seed = 0;
  EXPECT_NEAR(PS_Random(&seed), 2.3283064e-10, 1e-16);
  EXPECT_EQ(seed, 1u);
  // This seed is -1 modulo 2^32, so the step gives 1 - 69069, which is 4294898228, or about
  // 0.9999839 of the range.
  seed = 4294967295u;
  EXPECT_FLOAT_EQ(PS_Random(&seed), 0.9999839f);
  EXPECT_EQ(seed, 4294967296ull - 69069 + 1);
}

TEST(Numeric, SignsColoursGrayQuadrantsAndBytewiseEquality) {
  // The two versions disagree on zero, so one cannot stand in for the other.
  EXPECT_EQ(PS_Sign(0.0), 1);
  EXPECT_EQ(PS_Sign_Float(0.0f), -1);
  // Red is the lowest byte: 255 + 0 * 256 + 128 * 65536 = 8388863.
  EXPECT_EQ(PS_Pack_RGB(255, 0, 128), 8388863);
  EXPECT_EQ(PS_Pack_RGB(256, 1, 0), 256);
  EXPECT_EQ(PS_Gray_Of_RGB(0.01f, 0, 0), 0.0f);
  EXPECT_EQ(PS_Gray_Of_RGB(0.3f, 0.3f, 0.3f), 0.3f);
  EXPECT_EQ(PS_Gray_Of_RGB(-1, 0, 0), 0.0f);
  struct Q {
    double x, y;
    int expected;
  };
  // Zero falls on the left and lower side, so the origin belongs to quadrant 3 and the positive x
  // axis to quadrant 4.
  for (const Q& q : std::vector<Q>{{1, 1, 1}, {0, 1, 2}, {0, 0, 3}, {1, 0, 4}}) {
    EXPECT_EQ(TGF_Quadrant(q.x, q.y, 0, 0), q.expected);
    EXPECT_EQ(TGF_Quadrant_Float(float(q.x), float(q.y), 0, 0), q.expected);
  }
  // Equality is by bytes, the reverse of == in both cases: the zeros differ in the sign bit, while
  // a copied NaN has the same bits.
  const float zero = 0.0f, negZero = -0.0f;
  EXPECT_FALSE(TGF_Equal_Floats(&zero, &negZero, 1));
  const float nan1 = std::nanf(""), nan2 = nan1;
  EXPECT_TRUE(TGF_Equal_Floats(&nan1, &nan2, 1));
  const double d1[2] = {1, 2}, d2[2] = {1, 2};
  EXPECT_TRUE(TGF_Equal_Doubles(d1, d2, 2));
  double a = 0, b = 0;
  TGF_Set_Double_Pair(3, 4, &a, &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

}  // namespace base_test
