// The scanner: every token kind with the edge cases of numbers, strings,
// hex strings and names, comments, cut tokens; the tokens of a text are
// written in the "==" syntax.
#include <gtest/gtest.h>

#include <string>

#include "postscript/scanner.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/interp.h"

namespace scanner_test {

namespace {

// A character source over a text: plain bytes, 4 at the end for ever.
struct TextSource {
  // The scanner calls next with just the Environment, so the text and position are static. One
  // text can be scanned at a time, and it must outlive the scan.
  static inline const std::string* text = nullptr;
  static inline size_t position = 0;
  static int8_t next(Environment*) {
    if (position >= text->size()) return PS_END_OF_INPUT;
    // Bytes from 128 up become negative here: 0xC8 arrives as -56.
    return static_cast<int8_t>((*text)[position++]);
  }
};

// Scans the whole text; the tokens in the "==" syntax, separated by blanks.
std::string scanAll(Environment* env, const std::string& text, int* nullTokens = nullptr) {
  TextSource::text = &text;
  TextSource::position = 0;
  // The scanner works one character ahead: lookahead must hold the first character before the
  // first call, and each call leaves in it the character the next one starts with.
  int8_t lookahead = TextSource::next(env);
  std::string out;
  int nulls = 0;
  while (lookahead != PS_END_OF_INPUT) {
    PS_Item* token = nullptr;
    PS_Scan_Token(env, &lookahead, &token, TextSource::next);
    // A call without a token does not mean the end; comments give one too, so the loop goes on
    // until lookahead is the end mark.
    if (!token) {
      ++nulls;
      continue;
    }
    if (!out.empty()) out += ' ';
    out += PS_Item_Syntax(token);
    // A token with references belongs to someone else as well, so it is freed here just when
    // nobody holds it.
    if (token->refCount == 0) PS_Free_Item(env, &token);
  }
  if (nullTokens) *nullTokens = nulls;
  return out;
}

}  // namespace

TEST(Scanner, TokensByKind) {
  Interpreter ps;
  struct Case {
    std::string text;
    std::string tokens;
  };
  // In 010#17 the base is read as octal 8, which gives 15. 16#FFFFFFFF stops at the largest
  // int32_t. (\1234) takes three octal digits, S, and keeps the 4. An odd last hex digit is
  // dropped, so <414> is A. << opens no dictionary: <, / and the blanks are skipped, A and 1 make
  // the byte \241, and the second > stands alone.
  const Case cases[] = {
      // Numbers.
      {"0 17 -5 +7 2147483647 -2147483648", "0 17 -5 7 2147483647 -2147483648"},
      {"- +", "0 0"},
      {". +- --5 1-2", "0.0 0.0 0.0 1.0"},
      {"1e5 5. .5 -.5e1 1.5e-3 1E2", "100000.0 5.0 0.5 -5.0 0.0015 100.0"},
      {"1e 1.5e+ 1e5.5", "1.0 1.5 100000.0"},
      {"2147483648 99999999999", "2.14748365e+09 1e+11"},
      {"1e39 1e-50", "inf 0.0"},
      {"12abc 1.5x 0x10#1", "12abc 1.5x 0x10#1"},
      {"16#FF 16#ff 8#777 2#101 36#Z 010#17 0#0x1F 16#0xF 16#-F", "255 255 511 5 35 15 31 15 -15"},
      {"16#FG 1#0 37#1 16# -16#F", "16#FG 1#0 37#1 16# -16#F"},
      {"16#FFFFFFFF", "2147483647"},
      {"1(x)2", "1 (x) 2"},
      // Strings.
      {"(a(b)c) (a\\)b) (\\101) (\\1234) (\\q) ()", "(a\\(b\\)c) (a\\)b) (A) (S4) (q) ()"},
      {"(\\n\\r\\t\\b\\f\\\\) (\\0) (\\777)", "(\\n\\r\\t\\b\\f\\\\) (\\000) (\\377)"},
      {"(a\\\nb) (open", "(a\\nb) (open)"},
      // Hex strings.
      {"<48 65 6C6C 6F> <414> <> <4 1> <4x1>", "(Hello) (A) () (A) (A)"},
      {"<41", "(A)"},
      {"<< /A 1 >>", "(\\241) >"},
      {">>", "> >"},
      // Names and brackets.
      {"/abc abc /a/b / x", "/abc abc /a /b / x"},
      {") >", ") >"},
      {"[ ] { }", "-mark- --]-- -procmark- --}--"},
      {"[1]{2}", "-mark- 1 --]-- -procmark- 2 --}--"},
      {"//add //nosuchname", "--add-- /nosuchname"},
      // Bytes 128 to 255 end names and are skipped between tokens, but stay
      // in strings.
      {"a\xC8" "b \xC8 (\xC8)", "a b (\\310)"},
      // Comments, also several lines, with and without DSC processing.
      {"%c1\n%c2\n1 %c3\r\n2", "1 2"},
      {"%%BoundingBox: 0 0 1 1\n3", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(scanAll(ps.env, c.text), c.tokens) << c.text;

  // Comments must yield no token with either setting. The flag stays in the shared environment, so
  // it is set again before the count of empty calls.
  ps.env->DSC_Enabled = 0;
  EXPECT_EQ(scanAll(ps.env, "%%DSC\n%%more\n4"), "4");
  ps.env->DSC_Enabled = 1;
  int nulls = 0;
  EXPECT_EQ(scanAll(ps.env, "%%Title: x\n%%Creator: y\n5", &nulls), "5");
  EXPECT_EQ(nulls, 1) << "several comment lines are one call without a token";
}

TEST(Scanner, CommentTextAndEndOfInput) {
  Interpreter ps;
  std::string text = "%%Title: x";
  EXPECT_EQ(scanAll(ps.env, text), "");
  EXPECT_EQ(ps.env->Token_Buffer.Length(), 0) << "the comment line is dropped once dealt with";
  // The end of the input is no token, at any point.
  for (const char* t : {"", " ", "%", "(", "<", "/", "\\"}) {
    std::string s = t;
    scanAll(ps.env, s);
  }
  EXPECT_EQ(scanAll(ps.env, "\\"), "\\");
}

TEST(Scanner, LongTokensAreCutAndTheRestDropped) {
  Interpreter ps;
  const std::string tail = " 7";
  std::string string = "(" + std::string(70000, 'a') + ")" + tail;
  // Two digits make one byte, so 140000 digits give 70000 bytes, past the cut like the other
  // texts.
  std::string hex = "<" + std::string(140000, '4') + ">" + tail;
  std::string name = "/" + std::string(70000, 'n') + tail;
  std::string number = std::string(70000, '1') + tail;
  for (const std::string* text : {&string, &hex, &name, &number}) {
    TextSource::text = text;
    TextSource::position = 0;
    int8_t lookahead = TextSource::next(ps.env);
    PS_Item* token = nullptr;
    PS_Scan_Token(ps.env, &lookahead, &token, TextSource::next);
    ASSERT_NE(token, nullptr);
    if (token->type == PS_TYPE_STRING) {
      EXPECT_EQ(PS_Item_Length(token), 65535);
    } else if (token->type == PS_TYPE_NAME) {
      EXPECT_EQ(token->value.name->Length(), 65535);
    } else {
      EXPECT_GT(token->value.real, 1e38f) << "seventy thousand digits make an infinite real";
    }
    PS_Free_Item(ps.env, &token);
    // The characters beyond the cut, 4465 for the strings and the name, must already be consumed,
    // or they would come back here in place of the 7.
    PS_Scan_Token(ps.env, &lookahead, &token, TextSource::next);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(PS_Item_Syntax(token), "7") << "the rest of the file still scans";
    PS_Free_Item(ps.env, &token);
  }
}

TEST(Scanner, RadixAndDecimalHelpers) {
  struct Case {
    const char* text;
    bool integer;
    int32_t value;
  };
  // 36#zz is 35 * 36 + 35 = 1295. A missing base, missing digits, a base of 1 or 37, or a digit
  // outside the base makes the text no number.
  const Case cases[] = {{"16#FF", true, 255},  {"16#FG", false, 0}, {"1#0", false, 0},   {"37#1", false, 0},
                        {"010#17", true, 15},  {"0#0x1F", true, 31}, {"36#zz", true, 1295}, {"#1", false, 0},
                        {"2#", false, 0},      {"10#-5", true, -5}};
  for (const Case& c : cases) {
    bool integer = false;
    int32_t value = PS_Radix_Number(c.text, &integer);
    EXPECT_EQ(integer, c.integer) << c.text;
    // The value is compared just for texts that are numbers; for the others the flag alone counts.
    if (c.integer) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  int32_t value = 0;
  EXPECT_TRUE(PS_Decimal_Integer("-", &value));
  EXPECT_EQ(value, 0);
  // 4294967296 is 2 to the 32nd and would turn into 0 if it were narrowed to 32 bits, so it has to
  // be refused.
  EXPECT_FALSE(PS_Decimal_Integer("4294967296", &value));
  // The conversion takes the longest valid start: nothing in "+-5", which gives 0.0, and +5e2 in
  // "+5e2x".
  EXPECT_EQ(PS_Decimal_Real("+-5"), 0.0);
  EXPECT_EQ(PS_Decimal_Real("+5e2x"), 500.0);
}

}  // namespace scanner_test
