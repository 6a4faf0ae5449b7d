// Value types: every type code read, rendered and checked in each display
// mode; none values, tags, fixed-point numbers, fix-ups, the hexadecimal
// prefix, and LONGDATETIME texts in several time zones.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <ctime>
#include <string>

#include "nodes/validator.h"

namespace validator_test {

namespace {

using V = QVYRValidator;
constexpr auto Invalid = QValidator::Invalid;
constexpr auto Intermediate = QValidator::Intermediate;
constexpr auto Acceptable = QValidator::Acceptable;

// Changing TZ alone isn't enough: tzset makes the C library take up the new value. Both act on the
// whole process, so a test that switches zones affects later ones unless the zone is set back.
void setTimeZone(const char* tz) {
  qputenv("TZ", tz);
  tzset();
}

// Keeps the program-wide display mode and the time zone from leaking between tests.
class ValueTypes : public ::testing::Test {
 protected:
  // Expected date texts are written for UTC, so the zone of the machine must not show through.
  void SetUp() override { setTimeZone("UTC"); }
  void TearDown() override {
    // Both are static members shared by all values. A mode left over would change what the next
    // test renders, and a flag left over would make each new value report itself as changed.
    V::displayMode = V::BestFitting;
    V::displayModeChanged = false;
    setTimeZone("UTC");
  }
};

// Takes the text by value because validate wants a modifiable string, so a change made there stays
// in this copy.
QValidator::State check(const V& v, QString text) {
  int pos = 0;
  return v.validate(text, pos);
}

// Lets GoogleTest print readable text when a comparison fails.
std::string s(const QString& q) { return q.toStdString(); }

struct Case {
  int type;
  // A set of bits: 2 asks for hexadecimal, 4 makes 0 the none value and 8 makes -1 the none value.
  // With both, as in 13, the text "none" reads as 0.
  int mode;
  // 0 leaves each value its own mode, while 1 forces decimal and 2 hexadecimal. So 31 in mode 2
  // shows as 0x001f under 0, but as 31 under 1.
  int display;        // program-wide display mode
  const char* text;
  // Where this is false the reading must still give a defined result, which is 0 in those rows.
  bool read;          // toInt succeeds
  // The 32 bits as a signed int. An unsigned 4294967295 therefore appears as -1.
  int value;          // what toInt gives
  // An out-of-range number is cut to the size of its type before it is shown: 70000 in 16 bits
  // gives 70000 - 65536 = 4464, and 300 in 8 bits gives 44.
  const char* shown;  // normalize(text)
  // A number that reads but doesn't fit is Intermediate, so the user can go on editing it. Text
  // that can't become a number, such as "1x", is Invalid.
  QValidator::State state;
};

// Good and bad texts for every type code in each display mode.
const Case kCases[] = {
    // 0 void: full range, but no value passes the unsigned comparison
    {0, 1, 0, "5", true, 5, "5", Intermediate},
    {0, 1, 2, "5", true, 5, "0x00000005", Intermediate},
    {0, 1, 0, "x", false, 0, "0", Invalid},
    // 1 free text
    {1, 1, 0, "hello", false, 0, "hello", Acceptable},
    {1, 1, 2, "12", false, 0, "12", Acceptable},
    // 2 fixed-length string of 4
    {2, 1, 0, "'ab'", false, 0, "'ab  '", Acceptable},
    {2, 1, 2, "'abcde'", false, 0, "'abcd'", Intermediate},
    // 3 CHAR
    {3, 1, 0, "255", true, -1, "-1", Acceptable},
    {3, 1, 0, "256", true, 256, "0", Intermediate},
    {3, 1, 0, "-129", true, -129, "127", Intermediate},
    {3, 1, 2, "-1", true, -1, "0xff", Acceptable},
    {3, 1, 0, "1-", false, 0, "0", Invalid},
    // 4 CHAR(1): numbers first (A is hexadecimal), then the quoted character
    {4, 1, 0, "'A'", true, 65, "'A'", Acceptable},
    {4, 1, 0, "A", true, 10, "10", Acceptable},
    {4, 1, 0, "'AB'", true, 65, "'A'", Intermediate},
    {4, 1, 2, "'A'", true, 65, "0x41", Acceptable},
    {4, 1, 0, "7", true, 7, "7", Acceptable},
    // 5 BYTE
    {5, 1, 0, "300", true, 300, "44", Intermediate},
    {5, 1, 2, "0xff", true, 255, "0xff", Acceptable},
    {5, 1, 0, "-1", false, 0, "0", Invalid},
    // 6 SHORT: 16-bit patterns read as signed
    {6, 1, 0, "40000", true, -25536, "-25536", Acceptable},
    {6, 1, 0, "0x8000", true, -32768, "-32768", Acceptable},
    {6, 1, 2, "-1", true, -1, "0xffff", Acceptable},
    {6, 1, 0, "70000", true, 70000, "4464", Intermediate},
    // 7 CHAR(2)
    {7, 1, 0, "'ab'", true, 0x6162, "'ab'", Acceptable},
    {7, 1, 0, "'abc'", true, 0x6162, "'ab'", Intermediate},
    {7, 1, 2, "'ab'", true, 0x6162, "0x6162", Acceptable},
    // 8 FWORD
    {8, 1, 0, "-5", true, -5, "-5", Acceptable},
    {8, 2, 0, "-5", true, -5, "0xfffb", Acceptable},
    // 9 F2DOT14: decimal texts are real numbers, hexadecimal is raw
    {9, 1, 0, "0.5", true, 8192, "0.500000", Acceptable},
    {9, 1, 0, "3", true, 32767, "1.999939", Acceptable},
    {9, 1, 0, "0xC000", true, -16384, "-1.000000", Acceptable},
    {9, 1, 2, "0.5", true, 8192, "0x2000", Acceptable},
    {9, 1, 0, "1.2.3", false, 0, "0.000000", Invalid},
    // 10 USHORT: hexadecimal without prefix, no minus sign
    {10, 1, 0, "ff", true, 255, "255", Acceptable},
    {10, 1, 0, "-1", false, 0, "0", Invalid},
    {10, 1, 0, "70000", true, 70000, "4464", Intermediate},
    {10, 1, 0, "+", false, 0, "0", Intermediate},
    {10, 2, 0, "31", true, 31, "0x001f", Acceptable},
    {10, 2, 1, "31", true, 31, "31", Acceptable},
    {10, 1, 2, "31", true, 31, "0x001f", Acceptable},
    // 11 UFWORD
    {11, 1, 0, "65535", true, 65535, "65535", Acceptable},
    // 12 UINT24
    {12, 1, 0, "0xffffff", true, 0xFFFFFF, "16777215", Acceptable},
    {12, 1, 0, "16777216", true, 16777216, "0", Intermediate},
    {12, 1, 2, "1", true, 1, "0x000001", Acceptable},
    // 13 LONG: hexadecimal before floating, floating rounds half up
    {13, 1, 0, "1e3", true, 0x1E3, "483", Acceptable},
    {13, 1, 0, "2.5", true, 3, "3", Acceptable},
    {13, 1, 0, "-2.5", true, -2, "-2", Acceptable},
    {13, 1, 0, "2147483648", true, INT32_MIN, "-2147483648", Acceptable},
    {13, 1, 0, "1e99x", false, 0, "0", Invalid},
    {13, 1, 0, "9.5e9", false, 0, "0", Invalid},  // no 32-bit integer can hold it
    {13, 1, 0, "inf", false, 0, "0", Invalid},
    // 14 CHAR(4)
    {14, 1, 0, "beef", true, 0xBEEF, "48879", Acceptable},
    {14, 1, 0, "'beef'", true, 0x62656566, "'beef'", Acceptable},
    {14, 1, 0, "kern", true, 0x6B65726E, "'kern'", Acceptable},
    {14, 1, 0, "", true, 0, "0", Acceptable},
    {14, 1, 2, "", false, 0, "0x00000000", Intermediate},
    {14, 1, 2, "kern", true, 0x6B65726E, "0x6b65726e", Acceptable},
    {14, 1, 0, "'kerning'", true, 0x6B65726E, "'kern'", Intermediate},
    // 15 Fixed
    {15, 1, 0, "1", true, 0x10000, "1.000", Acceptable},
    {15, 1, 0, "0x10000", true, 0x10000, "1.000", Acceptable},
    {15, 1, 0, "1.5", true, 98304, "1.500", Acceptable},
    {15, 1, 2, "1.5", true, 98304, "0x00018000", Acceptable},
    // 16 LONGDATETIME (UTC): numbers and date texts
    {16, 1, 0, "2082844800", true, 2082844800, "1970-Jan-01 00:00:00", Acceptable},
    {16, 1, 0, "1969-Dec-31 23:59:59", true, 2082844799, "1969-Dec-31 23:59:59", Acceptable},
    {16, 1, 0, "0", true, 0, "1904-Jan-01 00:00:00", Acceptable},
    {16, 1, 0, "0xffffffff", true, -1, "2040-Feb-06 06:28:15", Acceptable},
    {16, 1, 2, "2040-Feb-06 06:28:15", true, -1, "0xffffffff", Acceptable},
    {16, 1, 0, "-5", false, 0, "1904-Jan-01 00:00:00", Invalid},
    {16, 1, 0, "2023-Foo-01 00:00:00", false, 0, "1904-Jan-01 00:00:00", Intermediate},
    // 17 ULONG
    {17, 1, 0, "4294967295", true, -1, "4294967295", Acceptable},
    {17, 1, 2, "4294967295", true, -1, "0xffffffff", Acceptable},
    {17, 1, 0, "-1", false, 0, "0", Invalid},
    // none values
    {17, 9, 0, "none", true, -1, "none", Acceptable},
    {17, 9, 0, "n", true, -1, "none", Acceptable},
    {17, 6, 0, "", true, 0, "none", Acceptable},
    {17, 13, 0, "none", true, 0, "none", Acceptable},
    {17, 9, 0, "e", true, 14, "14", Acceptable},
    {17, 9, 0, "nonex", false, 0, "0", Invalid},
    // 18 float, 19 double: no integer reading
    {18, 1, 0, "1e30", false, 0, "1e+30", Acceptable},
    {18, 1, 0, "1e39", false, 0, "1e+39", Intermediate},
    {18, 1, 0, "1e", false, 0, "0", Intermediate},
    {18, 1, 0, "1x", false, 0, "0", Invalid},
    {19, 1, 0, "1e39", false, 0, "1e+39", Acceptable},
    {19, 1, 2, "0.1", false, 0, "0.1", Acceptable},
    // codes above 19 behave as 0
    {20, 1, 0, "7", true, 7, "7", Intermediate},
};

TEST_F(ValueTypes, EveryTypeReadsRendersAndChecksItsTexts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode << " display " << c.display
                                    << " text \"" << c.text << "\"");
    // The mode is static, so it applies to the value created next as well as to any other.
    V::displayMode = c.display;
    // The length 4 matters for the fixed-length string rows, where 'ab' is padded and 'abcde' is
    // cut.
    V v(nullptr, c.type, c.mode, 4);
    // Starts as the opposite of the expected result, so a toInt that forgets to set the flag fails
    // the check.
    bool ok = !c.read;
    EXPECT_EQ(v.toInt(QString::fromLatin1(c.text), &ok), c.value);
    EXPECT_EQ(ok, c.read);
    EXPECT_EQ(s(v.normalize(QString::fromLatin1(c.text))), c.shown);
    // Checks the text as typed and not the normalized one, which has already been cut or padded to
    // fit.
    EXPECT_EQ(check(v, QString::fromLatin1(c.text)), c.state);
  }
}

TEST_F(ValueTypes, RangesCompareSignedOrUnsignedByType) {
  struct R {
    int type;
    int min, max;
    bool isSigned;
  };
  // Limits are kept as int bits, so the upper limit -1 of types 16 and 17 stands for 0xFFFFFFFF.
  // Type 18 has the full signed range but counts as unsigned: its lower limit is then 0x80000000,
  // above its upper limit 0x7FFFFFFF, and no integer can lie between them.
  const R ranges[] = {{3, -128, 127, true},       {5, 0, 255, false},     {6, -32768, 32767, true},
                      {9, -32768, 32767, true},   {10, 0, 65535, false},  {12, 0, 0xFFFFFF, false},
                      {13, INT32_MIN, INT32_MAX, true}, {16, 0, -1, false}, {17, 0, -1, false},
                      {18, INT32_MIN, INT32_MAX, false}};
  for (const R& r : ranges) {
    SCOPED_TRACE(r.type);
    V v(nullptr, r.type, 1, 4);
    int lo, hi;
    v.range(lo, hi);
    EXPECT_EQ(lo, r.min);
    EXPECT_EQ(hi, r.max);
    EXPECT_EQ(v.isSigned(), r.isSigned);
  }
  EXPECT_TRUE(V(nullptr, 17, 1, 4).inRange(-1));  // 0xFFFFFFFF under the unsigned comparison
  // As an unsigned number -1 is 0xFFFFFFFF, far above the limit of 65535. Mode 8 lets it in below
  // because it then stands for none.
  EXPECT_FALSE(V(nullptr, 10, 1, 4).inRange(-1));
  EXPECT_TRUE(V(nullptr, 10, 8, 4).inRange(-1));  // shown as none
  // These types accept no integer, not even 0, until mode 4 turns 0 into the none value. That
  // exception comes before the range check.
  for (int type : {0, 1, 2, 18, 19, 25}) {
    EXPECT_FALSE(V(nullptr, type, 1, 4).inRange(0)) << type;
    EXPECT_TRUE(V(nullptr, type, 4, 4).inRange(0)) << type;
  }
  EXPECT_TRUE(V(nullptr, 18, 1, 4).doubleInRange(1e30));
  // The largest finite float is about 3.4e38, so 1e30 fits and 1e39 doesn't, while a double holds
  // both.
  EXPECT_FALSE(V(nullptr, 18, 1, 4).doubleInRange(1e39));
  EXPECT_TRUE(V(nullptr, 19, 1, 4).doubleInRange(1e300));
  EXPECT_FALSE(V(nullptr, 19, 1, 4).doubleInRange(qInf()));
  // Each ordered comparison with a NaN is false, so a check that only asks whether a value is too
  // small or too large would let it through.
  EXPECT_FALSE(V(nullptr, 19, 1, 4).doubleInRange(qQNaN()));
  // An integer type has no floating range, so even a whole number such as 1.0 is refused.
  EXPECT_FALSE(V(nullptr, 13, 1, 4).doubleInRange(1.0));
}

TEST_F(ValueTypes, RendersCharactersTagsAndStrings) {
  V c1(nullptr, 4, 1, 4);
  EXPECT_EQ(s(c1.intText(65)), "'A'");
  // 7 is a control character with nothing to show between quotes, so the number is written.
  EXPECT_EQ(s(c1.intText(7)), "7");
  EXPECT_EQ(c1.intText(0xE9), QStringLiteral("'\u00e9'"));  // Latin-1 letters are printable
  // The number is the signed reading of the byte: 0x85 is 133, and 133 - 256 = -123.
  EXPECT_EQ(s(c1.intText(0x85)), "-123");                  // a C1 control is not
  V c2(nullptr, 7, 1, 4);
  EXPECT_EQ(s(c2.intText(0x4109)), "16649");
  // The high byte 0x41 is the letter A but the low byte 9 is a tab. One unprintable byte is enough
  // to show the whole value as a number, 0x4109 = 16649.
  V tag(nullptr, 14, 1, 4);
  EXPECT_EQ(s(tag.intText(0x6B65726E)), "'kern'");
  EXPECT_EQ(s(tag.bytesText("kern")), "'kern'");
  // A short tag is filled up with spaces to four characters.
  EXPECT_EQ(s(tag.bytesText("ke")), "'ke  '");
  tag.setMode(2);
  // The first character becomes the highest byte: k, e, r, n are 6b, 65, 72, 6e.
  EXPECT_EQ(s(tag.bytesText("kern")), "0x6b65726e");
  V str(nullptr, 2, 1, 6);
  EXPECT_EQ(s(str.bytesText("abc")), "'abc   '");
  EXPECT_EQ(s(str.bytesText("abcdefgh")), "'abcdef'");
  // Only the outer pair of quotes is removed, so a quote inside the string survives. The result
  // isn't padded to the length either.
  EXPECT_EQ(str.toBytes("'a'b'"), QByteArray("a'b"));
  EXPECT_TRUE(str.fitsLength("abcdef"));
  EXPECT_FALSE(str.fitsLength("abcdefg"));
  EXPECT_EQ(V(nullptr, 19, 1, 4).intText(3), "3");
  EXPECT_EQ(s(V(nullptr, 13, 1, 4).doubleText(2.25)), "2");  // 'f' with no decimals
  // A double shows ten significant digits and a float, on the next line, six.
  EXPECT_EQ(s(V(nullptr, 19, 1, 4).doubleText(1.0 / 3)), "0.3333333333");
  EXPECT_EQ(s(V(nullptr, 18, 1, 4).doubleText(1.0 / 3)), "0.333333");
}

TEST_F(ValueTypes, DisplayModeOverridesEachValuesOwnMode) {
  // One value asks for hexadecimal by its own mode and one doesn't, so each forced display mode
  // has a value it must override.
  V hex(nullptr, 10, 2, 4), dec(nullptr, 10, 1, 4);
  EXPECT_FALSE(hex.isChanged());
  V::chooseDisplayMode(V::AllDecimal);
  EXPECT_EQ(s(hex.intText(31)), "31");
  EXPECT_TRUE(hex.isChanged());  // every value renders again from the first choice on
  V::chooseDisplayMode(V::AllHexadecimal);
  EXPECT_EQ(s(dec.intText(31)), "0x001f");
  // This choice returns each value to its own mode, which the forced modes only covered and never
  // overwrote.
  V::chooseDisplayMode(V::BestFitting);
  EXPECT_EQ(s(hex.intText(31)), "0x001f");
  EXPECT_EQ(s(dec.intText(31)), "31");
  // Nothing was set on this value itself. The mark comes from the shared flag, which stays on even
  // after the return to the first mode, because texts drawn in between still have to be redrawn.
  EXPECT_TRUE(dec.isChanged());
}

TEST_F(ValueTypes, SettersMarkOnlyRealChanges) {
  V v(nullptr, 10, 1, 4);
  // Setting what the constructor already stored must not mark the value.
  v.setType(10);
  v.setMode(1);
  v.setLength(4);
  EXPECT_FALSE(v.isChanged());
  v.setMode(2);
  EXPECT_TRUE(v.isChanged());
  v.setChanged(false);
  // Has the same type, mode and length as v has by now, so the assignment finds no difference and
  // leaves the mark off.
  V other(nullptr, 10, 2, 4);
  v = other;
  EXPECT_FALSE(v.isChanged());
  // Now the type differs, 17 against 10, and the assignment both takes it over and marks v.
  other.setType(17);
  v = other;
  EXPECT_TRUE(v.isChanged());
  EXPECT_EQ(v.type(), 17);
  // A copy takes the type and mode but not the changed mark that v carries at this point.
  const V copy(v);
  EXPECT_EQ(copy.type(), 17);
  EXPECT_EQ(copy.mode(), 2);
  EXPECT_FALSE(copy.isChanged());
  EXPECT_EQ(copy.parent(), nullptr);
}

TEST_F(ValueTypes, FixupRepairsTextsByType) {
  struct F {
    int type;
    int length;
    const char* in;
    const char* out;
  };
  // Characters that can't belong to the type are dropped: the G in "-0x1G" for both number types,
  // and its minus sign as well for the unsigned one. In "0X1F" only the capital X goes, since it
  // isn't part of a known prefix, and leaves 01F. Quotes are added around abc without padding it,
  // and a text that is no date stays as typed.
  const F cases[] = {
      {10, 4, "12 34", "1234"},        {6, 4, "-0x1G", "-0x1"},   {10, 4, "-0x1G", "0x1"},
      {10, 4, "1-2", "12"},            {17, 4, "0X1F", "01F"},    {2, 4, "'abcde'", "'abcd'"},
      {2, 4, "abc", "'abc'"},          {18, 4, "1.5x", "1.5"},    {19, 4, "-2e+3 ", "-2e+3"},
      {16, 4, "2023-oct-1 1:02:03", "2023-Oct-01 01:02:03"},     {16, 4, "tomorrow", "tomorrow"},
      {1, 4, "any text", "any text"},
  };
  for (const F& f : cases) {
    SCOPED_TRACE(f.in);
    V v(nullptr, f.type, 1, uint(f.length));
    QString text = QString::fromLatin1(f.in);
    v.fixup(text);
    EXPECT_EQ(s(text), f.out);
  }
  // In mode 9 the text "none" is valid input. Its beginning must be left alone, or its letters
  // would be removed as non-digits while the user is still typing.
  V none(nullptr, 17, 9, 4);
  QString text = "non";
  none.fixup(text);
  EXPECT_EQ(s(text), "non");
}

TEST_F(ValueTypes, HexPrefixKeepsTheSign) {
  bool removed = false;
  EXPECT_EQ(s(V::removeHexPrefix("-0x1F", &removed)), "-1F");
  EXPECT_TRUE(removed);
  EXPECT_EQ(s(V::removeHexPrefix("0x1F")), "1F");
  // Only a lower-case x marks a prefix. With a capital one the text comes back unchanged, and the
  // flag, still true from the first call, is set back to false.
  EXPECT_EQ(s(V::removeHexPrefix("0X1F", &removed)), "0X1F");
  EXPECT_FALSE(removed);
  // The prefix goes between the sign and the digits, which makes this the reverse of the first
  // check.
  EXPECT_EQ(s(V::addHexPrefix("-1F")), "-0x1F");
  EXPECT_EQ(s(V::addHexPrefix("1F")), "0x1F");
}

TEST_F(ValueTypes, TypeSizesNamesAndThirtyTwoBitDates) {
  // Indexed by type code. -1 means that no size follows from the code alone or that none is given,
  // which includes the float and double codes 18 and 19. Code 16 counts as 4 bytes here, although
  // date values are handled in 64 bits further down.
  const int sizes[] = {-1, -1, -1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, -1, -1, -1};
  for (int t = 0; t <= 20; ++t) EXPECT_EQ(valueTypeSize(t), sizes[t]) << t;
  // Several types share a size, so the choice is one plain number type for each size and sign: 6
  // for two signed bytes, not 8 or 9. 0 means no match, as for three signed bytes or eight bytes.
  EXPECT_EQ(valueTypeBySize(1, true), 3);
  EXPECT_EQ(valueTypeBySize(1, false), 5);
  EXPECT_EQ(valueTypeBySize(2, true), 6);
  EXPECT_EQ(valueTypeBySize(2, false), 10);
  EXPECT_EQ(valueTypeBySize(3, true), 0);
  EXPECT_EQ(valueTypeBySize(3, false), 12);
  EXPECT_EQ(valueTypeBySize(4, true), 13);
  EXPECT_EQ(valueTypeBySize(4, false), 17);
  EXPECT_EQ(valueTypeBySize(8, false), 0);

  // The two epochs, 1904 and 1970, are 66 years with 17 leap days apart: 24107 days of 86400
  // seconds are 2082844800.
  EXPECT_EQ(toUnixTime(2082844799u), 0u);
  EXPECT_EQ(toUnixTime(2082844801u), 1u);
  EXPECT_EQ(toLongDateTime(0x83DA4F7Eu), 0xFFFFFFFEu);
  // The last Unix time whose sum with 2082844800 still fits in 32 bits.
  EXPECT_EQ(toLongDateTime(0x83DA4F7Fu), 0xFFFFFFFFu);
  EXPECT_EQ(toLongDateTime(0u), 2082844800u);

  // The length appears only in the name of the fixed-length string. For the other codes it is
  // passed but has no effect.
  EXPECT_EQ(s(valueTypeName(2, 16)), "CHAR[16]");
  EXPECT_EQ(s(valueTypeName(9, 4)), "F2DOT14");
  EXPECT_EQ(s(valueTypeName(16, 4)), "LONGDATETIME");
  EXPECT_EQ(s(valueTypeName(18, 4)), "float");
  // Code 19 is named void too, even though values of that type hold a double. Codes outside the
  // known range must also give a name, including a negative one.
  for (int t : {0, 19, 20, -1}) EXPECT_EQ(s(valueTypeName(t, 4)), "void") << t;
}

// ---- LONGDATETIME

qint64 ldt(qint64 unixTime) { return unixToLongDateTime(unixTime); }

TEST_F(ValueTypes, DatesKeepAllSixtyFourBits) {
  V date(nullptr, 16, 1, 4);
  struct D {
    qint64 value;
    const char* text;
  };
  // The dates go on both sides of the points where a 32-bit form would wrap: 0xFFFFFFFF is the
  // last second such a field can hold, and the next row is one second later.
  const D dates[] = {
      {0, "1904-Jan-01 00:00:00"},
      {ldt(-1), "1969-Dec-31 23:59:59"},
      {-86400, "1903-Dec-31 00:00:00"},                 // before the epoch of the format
      {ldt(4294967296LL), "2106-Feb-07 06:28:16"},       // past 32-bit Unix time
      {0xFFFFFFFFLL, "2040-Feb-06 06:28:15"},            // the top of the old 32-bit form
      {0x100000000LL, "2040-Feb-06 06:28:16"},
      {ldt(253402041600LL), "9999-Dec-29 00:00:00"},
  };
  for (const D& d : dates) {
    SCOPED_TRACE(d.text);
    EXPECT_EQ(s(date.longText(d.value)), d.text);
    bool ok = false;
    // Text and number are checked in both directions, so a mistake made the same way in writing
    // and reading still shows up against the literal values.
    EXPECT_EQ(date.toLong(d.text, &ok), d.value);
    EXPECT_TRUE(ok);
    EXPECT_EQ(check(date, d.text), Acceptable);
  }
  // Beyond the years 1 to 9999 a value has no date text and shows as a number.
  EXPECT_EQ(s(date.longText(V::maxDate + 86400 * 10)), QString::number(V::maxDate + 86400 * 10).toStdString());
  // Both limits belong to the range: maxDate + 1 is the first value outside it and minDate is
  // still inside.
  EXPECT_FALSE(date.longInRange(V::maxDate + 1));
  EXPECT_TRUE(date.longInRange(V::minDate));
  // A 32-bit reading of a date outside 0 .. 0xFFFFFFFF fails.
  bool ok = true;
  // The text itself is a good date, as the table above reads it as -86400. The failure comes only
  // from the 32-bit result, which has no room for it.
  date.toInt("1903-Dec-31 00:00:00", &ok);
  EXPECT_FALSE(ok);
  date.setMode(2);
  // Hexadecimal shows the full 64 bits, so -1 has sixteen digits here and reads back as -1, unlike
  // the eight digits of the 32-bit form.
  EXPECT_EQ(s(date.longText(-1)), "0xffffffffffffffff");
  EXPECT_EQ(date.toLong("0xffffffffffffffff"), -1);
  EXPECT_EQ(s(date.longText(0x100000000LL)), "0x0000000100000000");
}

TEST_F(ValueTypes, DateTextsAreStrict) {
  // Each text breaks one rule: a day or hour out of range, a leap day in a common year, a
  // two-digit year, a missing time, trailing text, the year 0, and an offset whose hour has one
  // digit.
  for (const char* bad : {"2023-Oct-32 00:00:00", "2023-Feb-29 00:00:00", "2023-Oct-01 24:00:00",
                          "23-Oct-01 00:00:00", "2023-Oct-01", "2023-Oct-01 00:00:00 x", "0000-Jan-01 00:00:00",
                          "2023-Oct-01 00:00:00 +1:00"}) {
    // A null result pointer is allowed when only the verdict matters.
    EXPECT_FALSE(V::readDate(QString::fromLatin1(bad), nullptr)) << bad;
  }
  qint64 v = 0;
  EXPECT_TRUE(V::readDate(u"2024-feb-29 12:00:00", &v));
  // 12:00 UTC on the leap day, with the month in lower case. No offset was given, so the local
  // zone applies, which the fixture set to UTC.
  EXPECT_EQ(v, ldt(1709208000));
  EXPECT_TRUE(V::readDate(u"2024-Feb-29 12:00:00 -05:30", &v));
  // A clock at -05:30 is behind UTC, so the offset is added: 12:00 there is 17:30 UTC.
  EXPECT_EQ(v, ldt(1709208000 + 5 * 3600 + 1800));
}

// Every instant survives text and back in time zones with and without
// daylight saving, at and around the changes.
TEST_F(ValueTypes, DateTextsRoundTripInEveryTimeZone) {
  // Lord Howe is here because it moves its clocks by only half an hour, which code that assumes a
  // full hour gets wrong. Kolkata is 5:30 ahead of UTC with no summer time.
  const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"};
  // 2023: Berlin and New York change in March and in October/November.
  const qint64 around[] = {1679792400, 1698541200, 1678604400, 1699164000, 1680361200, 1696089600};
  V date(nullptr, 16, 1, 4);
  for (const char* zone : zones) {
    setTimeZone(zone);
    SCOPED_TRACE(zone);
    for (qint64 t : around) {
      // Steps of 15 minutes over six hours give 25 instants and land inside a repeated half hour
      // as well as a repeated hour.
      for (qint64 u = t - 3 * 3600; u <= t + 3 * 3600; u += 900) {
        const QString text = date.longText(ldt(u));
        bool ok = false;
        // The assertion ends the test at the first mismatch, since one wrong offset would
        // otherwise repeat its message for many instants and zones.
        ASSERT_EQ(date.toLong(text, &ok), ldt(u)) << s(text);
        ASSERT_TRUE(ok);
      }
    }
    // These reach from 1811, before the zones had their standard times, past the end of 32-bit
    // Unix time, and include instants whose stored value is negative.
    for (qint64 u : {-2208988800LL, -5000000000LL, 5000000000LL, 0LL}) {
      const QString text = date.longText(ldt(u));
      EXPECT_EQ(date.toLong(text), ldt(u)) << s(text);
    }
  }
}

TEST_F(ValueTypes, RepeatedHourCarriesItsOffset) {
  // Berlin skips from 02:00 to 03:00 on 26 March and goes from 03:00 back to 02:00 on 29 October.
  // The skipped 02:30 taken at the winter offset of one hour is 01:30 UTC, which summer time shows
  // as 03:30.
  setTimeZone("Europe/Berlin");
  V date(nullptr, 16, 1, 4);
  // 2023-10-29 00:30 UTC and 01:30 UTC are both 02:30 in Berlin.
  EXPECT_EQ(s(date.longText(ldt(1698539400))), "2023-Oct-29 02:30:00 +02:00");
  // The offset is the only thing that tells this instant from the one an hour earlier. Without it
  // both would give the same text and one could not be read back.
  EXPECT_EQ(s(date.longText(ldt(1698543000))), "2023-Oct-29 02:30:00 +01:00");
  // This wall time occurs once, so no offset is written.
  EXPECT_EQ(s(date.longText(ldt(1698548400))), "2023-Oct-29 04:00:00");
  // Typed without an offset, the repeated hour means its first occurrence.
  EXPECT_EQ(date.toLong("2023-Oct-29 02:30:00"), ldt(1698539400));
  // A wall time that the change to summer time skips reads with winter time.
  EXPECT_EQ(s(date.normalize("2023-Mar-26 02:30:00")), "2023-Mar-26 03:30:00");
}

}  // namespace

}  // namespace validator_test
