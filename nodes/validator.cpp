// Value types: checking, reading and rendering the texts of OpenType values.
#include "nodes/validator.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "fontlib/basics.h"

int QVYRValidator::displayMode = QVYRValidator::BestFitting;
bool QVYRValidator::displayModeChanged = false;

const QString& QVYRValidator::hexPrefix() {
  static const QString prefix = QStringLiteral("0x");
  return prefix;
}

const QString& QVYRValidator::noneText() {
  static const QString none = QStringLiteral("none");
  return none;
}

// ---- calendar arithmetic (proleptic Gregorian, days since 1970-01-01)

namespace {

constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
  // Years are counted from March: January and February become months 10 and 11 of the year before.
  // The leap day then falls at the very end of a year and does not shift the start of a month.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are moved down by 399 first. Year -1 gives
  // era -1 and year 399 of that era.
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // The month term gives the days before a month counted from March: 0 for March, 31 for April, 61
  // for May and 337 for February.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d) {
  z += 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes the leap days out before dividing by 365. Day 1460 is the leap day that ends the fourth
  // year: (1460 - 1) / 365 gives year 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = qint64(yoe) + era * 400 + (m <= 2);
}

qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  // Needed for times before 1970: -1 / 86400 truncates to 0, but the second before midnight
  // belongs to day -1, at 86399 seconds into it.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(1904, 1, 1) * -86400 == secondsFrom1904To1970);
// At least a day is left free at both ends of the years 1 to 9999, so the shift to local time
// cannot leave the four-digit years that dateText writes and readDate accepts.
static_assert((daysFromCivil(1, 1, 2) * 86400 + secondsFrom1904To1970) == QVYRValidator::minDate);
static_assert((daysFromCivil(9999, 12, 30) * 86400 + secondsFrom1904To1970) == QVYRValidator::maxDate);

const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(qint64 y, unsigned m) {
  static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// The local time zone's offset from UTC in seconds at a Unix time.
long localOffset(qint64 unixTime) {
  const time_t t = time_t(unixTime);
  struct tm parts;
  if (!localtime_r(&t, &parts)) return 0;
  return parts.tm_gmtoff;
}

// The instants whose local wall-clock time is wall (seconds as if UTC):
// none in a skipped hour, two in a repeated one. Returns how many, with the
// earliest in first and the latest in last; offsetBefore is the offset in
// force a day earlier.
int instantsOfWallTime(qint64 wall, qint64* first, qint64* last, long* offsetBefore) {
  // The offsets a day before and a day after lie on both sides of a nearby change, so the two
  // candidates are covered.
  const long probes[3] = {localOffset(wall - 86400), localOffset(wall + 86400), localOffset(wall)};
  *offsetBefore = probes[0];
  int count = 0;
  for (long o : probes) {
    const qint64 u = wall - o;
    // An offset counts only if it is in force at the instant it leads to. When clocks go from +1
    // to +2 hours at 01:00 UTC, the wall time 02:30 gives 01:30 UTC by the first and 00:30 UTC by
    // the second; neither matches, and the count stays 0. Probes with the same offset give the
    // same instant, which is not counted twice.
    if (localOffset(u) != o) continue;
    if (count == 0) {
      *first = *last = u;
      ++count;
    } else if (u < *first) {
      *first = u;
      ++count;
    } else if (u > *last) {
      *last = u;
      ++count;
    }
  }
  return count;
}

// QString::number (x, 'f', decimals) for the fixed-point types, whose
// values are exact binary fractions: the same correctly rounded digits.
QString fixedText(double x, int decimals) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  if (error != std::errc()) return QString::number(x, 'f', decimals);
  return QString::fromLatin1(buffer, int(end - buffer));
}

bool isPrintableByte(unsigned c) {
  // Bytes are taken as Latin-1, where 0x7F to 0x9F are control characters like those below 0x20.
  c &= 0xFF;
  return (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
}

// QString::toDouble, with a fast road for plain decimal numbers: a text of
// digits, one sign, point and exponent that std::from_chars reads whole gives
// the same correctly rounded value; everything else is left to Qt.
double readDouble(QStringView text, bool* ok) {
  char buffer[64];
  const qsizetype n = text.size();
  if (n > 0 && n < qsizetype(sizeof buffer)) {
    qsizetype start = 0;
    bool plain = true;
    for (qsizetype i = 0; i < n && plain; ++i) {
      const char16_t c = text[i].unicode();
      plain = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
      buffer[i] = char(c);
    }
    // std::from_chars takes no leading plus, so it is stepped over. The test of the next character
    // keeps "+-5" from being read as -5.
    if (plain && buffer[0] == '+' && n > 1 && buffer[1] != '-' && buffer[1] != '+') start = 1;
    if (plain) {
      double x = 0.0;
      const auto [end, error] = std::from_chars(buffer + start, buffer + n, x);
      // The whole text must have been used: "1.2.3" stops at the second point and is left to Qt.
      if (error == std::errc() && end == buffer + n) {
        *ok = true;
        return x;
      }
    }
  }
  return text.toDouble(ok);
}

// Reads a number as a 32-bit pattern: signed first, then unsigned.
bool readInt32(QStringView text, int base, int* v) {
  bool ok = false;
  const int s = text.toInt(&ok, base);
  if (ok) {
    *v = s;
    return true;
  }
  // Reached by values above 2147483647, whose bits are kept: 4294967295 comes out as -1.
  const uint u = text.toUInt(&ok, base);
  if (ok) *v = int(u);
  return ok;
}

bool readInt64(QStringView text, int base, qint64* v) {
  bool ok = false;
  const qint64 s = text.toLongLong(&ok, base);
  if (ok) {
    *v = s;
    return true;
  }
  const quint64 u = text.toULongLong(&ok, base);
  if (ok) *v = qint64(u);
  return ok;
}

// The text without one leading and one trailing single quote.
QStringView unquoted(QStringView text) {
  if (text.startsWith(QLatin1Char('\''))) text = text.mid(1);
  if (text.endsWith(QLatin1Char('\''))) text.chop(1);
  return text;
}

QString quotedChars(const unsigned char* c, int n) {
  QString s;
  s.reserve(n + 2);
  s += QLatin1Char('\'');
  for (int i = 0; i < n; ++i) s += QChar(QLatin1Char(char(c[i])));
  s += QLatin1Char('\'');
  return s;
}

}  // namespace

// ---- construction and state

QVYRValidator::QVYRValidator(QObject* parent, int type, int mode, uint length)
    : QValidator(parent), typeCode(type), modeBits(mode), lengthField(length) {}

// A QObject cannot be copied, so the base is built anew without a parent and only the three
// settings are carried over.
QVYRValidator::QVYRValidator(const QVYRValidator& other)
    : QValidator(nullptr), typeCode(other.typeCode), modeBits(other.modeBits), lengthField(other.lengthField) {}

// Goes through the setters, so changed is set only when a setting really differs. The parent of
// this object stays.
QVYRValidator& QVYRValidator::operator=(const QVYRValidator& other) {
  setType(other.typeCode);
  setMode(other.modeBits);
  setLength(other.lengthField);
  return *this;
}

void QVYRValidator::setType(int type) {
  if (type == typeCode) return;
  typeCode = type;
  changed = true;
}

void QVYRValidator::setMode(int mode) {
  if (mode == modeBits) return;
  modeBits = mode;
  changed = true;
}

void QVYRValidator::setLength(uint length) {
  if (length == lengthField) return;
  lengthField = length;
  changed = true;
}

// ---- queries

bool QVYRValidator::isSigned() const {
  switch (typeCode) {
    // The character types count as signed too. The answer decides how inRange compares, whether
    // readInteger and fixup allow a minus sign, and which pattern isPartialInteger uses.
    case Char: case Char1: case Short: case Char2: case FWord: case F2Dot14: case Long: case Char4: case Fixed:
      return true;
    default:
      return false;
  }
}

bool QVYRValidator::isHexMode() const {
  // A shared display mode other than BestFitting overrides the object's own mode bits.
  if (displayMode != BestFitting) return displayMode == AllHexadecimal;
  return (modeBits & Hexadecimal) != 0;
}

// For the unsigned types listed here the bounds are bit patterns, to be cast to uint before
// comparing, as inRange and longRange do. Compared as ints, the ULong range 0 to -1 would be
// empty.
void QVYRValidator::range(int& min, int& max) const {
  switch (typeCode) {
    case Char: case Char1: min = -128; max = 127; return;
    case Byte: min = 0; max = 255; return;
    case Short: case Char2: case FWord: case F2Dot14: min = -32768; max = 32767; return;
    case UShort: case UFWord: min = 0; max = 65535; return;
    case UInt24: min = 0; max = 0xFFFFFF; return;
    case LongDateTime: case ULong: min = 0; max = -1; return;  // 0 .. 0xFFFFFFFF unsigned
    default: min = std::numeric_limits<int>::min(); max = std::numeric_limits<int>::max(); return;
  }
}

bool QVYRValidator::isNoneValue(qint64 v) const {
  return (v == 0 && (modeBits & ZeroIsNone)) || (v == -1 && (modeBits & MinusOneIsNone));
}

bool QVYRValidator::isNoneText(QStringView text) const {
  if (!(modeBits & (ZeroIsNone | MinusOneIsNone))) return false;
  // A piece of the word, such as "no", counts as well as the whole, and so does an empty text.
  return text.isEmpty() || QStringView(noneText()).contains(text);
}

bool QVYRValidator::inRange(int v) const {
  // The none value passes even outside the type's range: -1 is accepted for UShort when
  // MinusOneIsNone is set.
  if (isNoneValue(v)) return true;
  int min, max;
  range(min, max);
  if (isSigned()) return v >= min && v <= max;
  return uint(v) >= uint(min) && uint(v) <= uint(max);
}

bool QVYRValidator::doubleInRange(double x) const {
  if (typeCode == Double) return std::isfinite(x);
  if (typeCode == Float) return std::isfinite(x) && std::isfinite(float(x));
  return false;
}

void QVYRValidator::longRange(qint64& min, qint64& max) const {
  if (isDate()) {
    min = minDate;
    max = maxDate;
    return;
  }
  int lo, hi;
  range(lo, hi);
  // Widening through uint turns a bound of -1 into 4294967295; a direct conversion would keep it
  // at -1.
  min = isSigned() ? qint64(lo) : qint64(uint(lo));
  max = isSigned() ? qint64(hi) : qint64(uint(hi));
}

bool QVYRValidator::longInRange(qint64 v) const {
  if (isNoneValue(v)) return true;
  if (isDate()) return v >= minDate && v <= maxDate;
  // Must come before the cast to int, which would wrap 4294967296 to 0 and let it pass.
  if (v < std::numeric_limits<int>::min() || v > qint64(std::numeric_limits<uint>::max())) return false;
  return inRange(int(v));
}

unsigned QVYRValidator::maxLength() const {
  switch (typeCode) {
    case Char1: return 1;
    case Char2: return 2;
    case Char4: return 4;
    default: return lengthField;
  }
}

bool QVYRValidator::fitsLength(const char* s) const { return maxLength() >= (s ? std::strlen(s) : 0); }

bool QVYRValidator::isInteger(QStringView text) const {
  switch (typeCode) {
    case FreeText: case FixedString: case Float: case Double:
      return false;
    case Char1: case Char2: case Char4: case LongDateTime:
      break;
    default:
      return true;
  }
  // An empty text says nothing about its kind, so the display mode decides. bytesText relies on
  // this when it asks whether bytes are to be shown as a number.
  if (text.isEmpty()) return isHexMode();
  bool removed = false;
  const QString digits = removeHexPrefix(text.toString(), &removed);
  if (isDate()) {
    qint64 v;
    return readInt64(text, 0, &v) || readInt64(digits, 16, &v);
  }
  int v;
  // Base 0 lets a prefix choose the base, and the second attempt takes bare hexadecimal digits.
  // For Char4, face without quotes is therefore the number 0xface, while 'face' in quotes is a
  // tag.
  return readInt32(text, 0, &v) || readInt32(digits, 16, &v);
}

// ---- reading texts

// Steps 1 to 4 of the integer road: decimal, hexadecimal, then floating.
bool QVYRValidator::readInteger(QStringView text, int* out) const {
  bool ok = false;
  // Decimal comes first, so "10" is ten, and only a text that fails here, such as "1f", is tried
  // as hexadecimal.
  int v = text.toInt(&ok, 10);
  double real = v;
  if (!ok) {
    const uint u = text.toUInt(&ok, 10);
    v = int(u);
    real = u;
  }
  if (ok) {
    // A decimal integer of a fixed-point type is a real number.
    if (typeCode == Fixed) v = SfntDoubleToFixed(real);
    else if (typeCode == F2Dot14) v = int16_t(SfntDoubleToF2Dot14(real));
  } else {
    // Comes before the floating road, so "1e5" is 0x1e5 = 485 and not 100000. For the fixed-point
    // types hexadecimal digits are the raw bits: 0x18000 as Fixed is 1.5, the value that "1.5"
    // reaches through readDouble.
    ok = readInt32(removeHexPrefix(text.toString()), 16, &v);
    if (!ok) {
      bool isNumber = false;
      const double x = readDouble(text, &isNumber);
      if (isNumber) {
        if (typeCode == Fixed) {
          v = SfntDoubleToFixed(x);
          ok = true;
        } else if (typeCode == F2Dot14) {
          v = int16_t(SfntDoubleToF2Dot14(x));
          ok = true;
        } else {
          // Beyond 32 bits (or not finite) no integer can be made of it.
          const double r = std::floor(x + 0.5);
          if (std::isfinite(r) && r >= -2147483648.0 && r <= 4294967295.0) {
            // Values above 2147483647 go through uint to keep their bits, since converting such a
            // double straight to int is undefined.
            v = r <= 2147483647.0 ? int(r) : int(uint(r));
            ok = true;
          }
        }
      }
    }
  }
  if (!ok) return false;
  if (isSigned()) {
    const int size = valueTypeSize(typeCode);
    // A pattern that fits the type's width is sign-extended: for Char both 0xff and 255 become -1,
    // and 200 becomes -56. A value with higher bits set, such as 300, is left as it is for inRange
    // to refuse.
    if (size == 1 && !(v & ~0xFF)) v = int8_t(v);
    if (size == 2 && !(v & ~0xFFFF)) v = int16_t(v);
  } else if (text.contains(QLatin1Char('-'))) {
    // The sign may stand anywhere in the text, so "1e-5" is refused as well, although it would
    // round to 0.
    return false;
  }
  *out = v;
  return true;
}

bool QVYRValidator::readLongInteger(QStringView text, qint64* out) const {
  qint64 v = 0;
  bool ok = readInt64(text, 10, &v) || readInt64(removeHexPrefix(text.toString()), 16, &v);
  if (!ok) {
    const double x = readDouble(text, &ok);
    const double r = std::floor(x + 0.5);
    // The limit lies just inside the 64-bit range, which ends near 9.22e18, so the conversion on
    // the next line cannot overflow.
    ok = ok && std::isfinite(x) && r >= -9.2e18 && r <= 9.2e18;
    if (ok) v = qint64(r);
  }
  if (!ok || text.contains(QLatin1Char('-'))) return false;  // LONGDATETIME numbers are unsigned
  *out = v;
  return true;
}

int QVYRValidator::tagValue(const QByteArray& bytes) const {
  if (bytes.isEmpty()) return 0;
  switch (valueTypeSize(typeCode)) {
    // The signed casts match the ranges of the character types: the byte 0xE9 gives -23.
    case 1: return int8_t(bytes.at(0));
    case 2: return int16_t(SfntStringToShortTag(bytes.constData()));
    default: return int(SfntStringToTag(bytes.constData()));
  }
}

int QVYRValidator::toInt(const QString& text, bool* ok) const {
  bool read = false;
  int v = 0;
  if (isDate()) {
    const qint64 l = toLong(text, &read);
    // The none value may be -1, which the unsigned range below would refuse. Other dates must fit
    // 32 unsigned bits, which intText later widens back through uint.
    if (read && isNoneValue(l)) {
      v = int(l);
    } else if (read && l >= 0 && l <= 0xFFFFFFFFLL) {
      v = int(uint(l));
    } else {
      read = false;
    }
  } else if (isInteger(text)) {
    read = readInteger(text, &v);
    // Tried only after the number road has failed, so "e" is hexadecimal 14 even though it is also
    // a piece of "none". An empty text does end here.
    if (!read && isNoneText(text)) {
      // When both none bits are set, the text stands for 0.
      v = (modeBits & ZeroIsNone) ? 0 : -1;
      read = true;
    }
    if (!read) v = 0;
  } else if (isTag()) {
    v = tagValue(toBytes(text));
    read = true;
  }
  if (ok) *ok = read;
  return v;
}

qint64 QVYRValidator::toLong(const QString& text, bool* ok) const {
  if (!isDate()) return toInt(text, ok);
  bool read = false;
  qint64 v = 0;
  // A date may be typed as a plain count of seconds or as calendar text; isInteger tells the two
  // apart.
  if (isInteger(text)) {
    read = readLongInteger(text, &v);
    if (!read && isNoneText(text)) {
      v = (modeBits & ZeroIsNone) ? 0 : -1;
      read = true;
    }
  } else {
    read = readDate(text, &v);
  }
  if (!read) v = 0;
  if (ok) *ok = read;
  return v;
}

double QVYRValidator::toDouble(const QString& text, bool* ok) const {
  if (!isFloat()) {
    if (ok) *ok = false;
    return 0.0;
  }
  bool read = false;
  double x = readDouble(text, &read);
  if (!read) x = 0.0;
  if (ok) *ok = read;
  return x;
}

QByteArray QVYRValidator::toBytes(const QString& text, bool* ok) const {
  if (ok) *ok = true;
  return unquoted(text).toLatin1();
}

// ---- rendering

QString QVYRValidator::hexText(quint64 v, int digits) const {
  // Room for the prefix and at most 16 digits, so digits must not exceed 16. Bits of v above the
  // requested digits are dropped.
  char buffer[2 + 16];
  buffer[0] = '0';
  buffer[1] = 'x';
  for (int i = digits - 1; i >= 0; --i) {
    buffer[2 + i] = "0123456789abcdef"[v & 0xF];
    v >>= 4;
  }
  return QString::fromLatin1(buffer, 2 + digits);
}

QString QVYRValidator::decimalText(int v) const {
  // The casts cut v to the type's width before it is printed, so a Byte of -1 appears as 255.
  switch (typeCode) {
    case Char:
      return QString::number(int8_t(v));
    case Char1: {
      const unsigned char c = uint8_t(v);
      return isPrintableByte(c) ? quotedChars(&c, 1) : QString::number(int8_t(v));
    }
    case Byte:
      return QString::number(uint8_t(v));
    case Short: case FWord:
      return QString::number(int16_t(v));
    case Char2: {
      // The high byte comes first: 0x6162 is shown as 'ab'. One unprintable byte turns the whole
      // value into a number, which isInteger recognises when the text is read back.
      const unsigned char c[2] = {uint8_t(v >> 8), uint8_t(v)};
      return isPrintableByte(c[0]) && isPrintableByte(c[1]) ? quotedChars(c, 2) : QString::number(int16_t(v));
    }
    case F2Dot14:
      return fixedText(SfntF2Dot14ToDouble(int16_t(v)), 6);
    case UShort: case UFWord:
      return QString::number(uint16_t(v));
    case UInt24:
      return QString::number(uint(v) & 0xFFFFFFu);
    case Char4: {
      const unsigned char c[4] = {uint8_t(uint(v) >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
      const bool printable = isPrintableByte(c[0]) && isPrintableByte(c[1]) && isPrintableByte(c[2]) &&
                             isPrintableByte(c[3]);
      return printable ? quotedChars(c, 4) : QString::number(v);
    }
    case Fixed:
      return fixedText(SfntFixedToDouble(v), 3);
    case ULong:
      return QString::number(uint(v));
    case Float: case Double:
      return doubleText(v);
    default:
      return QString::number(v);
  }
}

QString QVYRValidator::intText(int v) const {
  // Comes before the date and hexadecimal branches, so the none value is shown as "none" in these
  // modes too.
  if (isNoneValue(v)) return noneText();
  // Without the step through uint, dates from 2147483648 seconds on, early in 1972, would turn
  // negative.
  if (isDate()) return longText(qint64(uint(v)));
  if (isHexMode()) {
    switch (typeCode) {
      case Char: case Char1: case Byte: return hexText(uint8_t(v), 2);
      case Short: case Char2: case FWord: case F2Dot14: case UShort: case UFWord: return hexText(uint16_t(v), 4);
      case UInt24: return hexText(uint(v) & 0xFFFFFFu, 6);
      default: return hexText(uint(v), 8);
    }
  }
  return decimalText(v);
}

QString QVYRValidator::longText(qint64 v) const {
  if (isNoneValue(v)) return noneText();
  if (!isDate()) {
    if (v >= std::numeric_limits<int>::min() && v <= qint64(std::numeric_limits<uint>::max()))
      return intText(int(v));
    return QString::number(v);
  }
  // Negative dates and those beyond 32 bits need all 16 digits; readInt64 brings a negative one
  // back through its unsigned attempt.
  if (isHexMode()) return v >= 0 && v <= 0xFFFFFFFFLL ? hexText(quint64(v), 8) : hexText(quint64(v), 16);
  if (v >= minDate && v <= maxDate) return dateText(v);
  return QString::number(v);
}

QString QVYRValidator::doubleText(double x) const {
  if (typeCode == Double) return QString::number(x, 'g', 10);
  if (typeCode == Float) return QString::number(x, 'g', 6);
  return QString::number(x, 'f', 0);
}

QString QVYRValidator::bytesText(const char* data) const {
  const QByteArray bytes(data ? data : "");
  if (isInteger(QStringView())) return intText(tagValue(bytes));
  QString s = QString::fromLatin1(bytes);
  const unsigned width = maxLength();
  // Pads with spaces or cuts to exactly width characters: ab at width 4 gets two spaces. A length
  // that would not fit an int once the quotes are added leaves the text as it is.
  if (width <= unsigned(std::numeric_limits<int>::max()) - 2) s = s.leftJustified(int(width), QLatin1Char(' '), true);
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString QVYRValidator::normalize(const QString& text) const {
  // Dates go first, because a date typed as a number also satisfies isInteger and would then pass
  // through the 32-bit toInt. An unreadable text is rendered as the value 0.
  if (isDate()) return longText(toLong(text));
  if (isInteger(text) || isTag()) return intText(toInt(text));
  if (isFloat()) return doubleText(toDouble(text));
  if (typeCode == FixedString) return bytesText(toBytes(text).constData());
  return text;
}

// ---- QValidator

bool QVYRValidator::isPartialInteger(const QString& text) const {
  static const QRegularExpression signedPattern(
      QRegularExpression::anchoredPattern(QStringLiteral("([+\\-]?[0-9]*\\.?[0-9]*)|([+\\-]?0x[0-9a-fA-F]*)")));
  static const QRegularExpression unsignedPattern(
      QRegularExpression::anchoredPattern(QStringLiteral("(\\+?[0-9]*\\.?[0-9]*)|(\\+?0x[0-9a-fA-F]*)")));
  if (isNoneText(text)) return true;
  return (isSigned() ? signedPattern : unsignedPattern).match(text).hasMatch();
}

QValidator::State QVYRValidator::validate(QString& input, int&) const {
  if (isInteger(input)) {
    bool read = false;
    if (isDate()) {
      const qint64 v = toLong(input, &read);
      // A readable value out of range is Intermediate, not Invalid, because Qt refuses the
      // keystroke that makes a text Invalid and further editing may still bring the value into
      // range.
      if (read) return longInRange(v) ? Acceptable : Intermediate;
    } else {
      const int v = toInt(input, &read);
      if (read) return inRange(v) ? Acceptable : Intermediate;
    }
    // Beginnings such as "-" for a signed type or "0x" are not yet numbers but must remain
    // possible to type.
    return isPartialInteger(input) ? Intermediate : Invalid;
  }
  if (isFloat()) {
    static const QRegularExpression partial(
        QRegularExpression::anchoredPattern(QStringLiteral("[+\\-]?[0-9]*\\.?[0-9]*[eE]?[+\\-]?[0-9]*")));
    bool read = false;
    const double x = toDouble(input, &read);
    if (read) return doubleInRange(x) ? Acceptable : Intermediate;
    return partial.match(input).hasMatch() ? Intermediate : Invalid;
  }
  // Surrounding quotes do not count towards the length.
  if (isString()) return unsigned(toBytes(input).size()) > maxLength() ? Intermediate : Acceptable;
  if (isDate()) return readDate(input, nullptr) ? Acceptable : Intermediate;
  return Acceptable;
}

void QVYRValidator::fixup(QString& input) const {
  if (isInteger(input)) {
    if (isNoneText(input)) return;
    static const QRegularExpression signedJunk(QStringLiteral("[^0-9a-fA-F\\.+\\-]"));
    static const QRegularExpression unsignedJunk(QStringLiteral("[^0-9a-fA-F\\.+]"));
    bool removed = false;
    // The prefix comes off before the clean-up, which would delete its x, and is put back
    // afterwards: "0x1g" becomes "0x1".
    QString h = removeHexPrefix(input, &removed);
    h.remove(isSigned() ? signedJunk : unsignedJunk);
    input = removed ? addHexPrefix(h) : h;
    return;
  }
  if (isFloat()) {
    static const QRegularExpression junk(QStringLiteral("[^eE0-9\\.+\\-]"));
    input.remove(junk);
    return;
  }
  if (isString()) {
    // Removing the quotes first keeps them out of the count: at length 2, 'abc' becomes 'ab'.
    QString s = unquoted(input).toString();
    if (maxLength() < unsigned(s.size())) s.truncate(int(maxLength()));
    input = QLatin1Char('\'') + s + QLatin1Char('\'');
    return;
  }
  if (isDate()) {
    qint64 v;
    // A text that is no complete date is left unchanged.
    if (readDate(input, &v)) input = dateText(v);
  }
}

// ---- hexadecimal prefix

QString QVYRValidator::removeHexPrefix(const QString& text, bool* removed) {
  // The sign stays in front of the digits: "-0x10" becomes "-10", which a base 16 read takes as
  // -16.
  const int sign = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
  const bool has = QStringView(text).mid(sign).startsWith(hexPrefix());
  if (removed) *removed = has;
  if (!has) return text;
  return text.left(sign) + text.mid(sign + hexPrefix().size());
}

QString QVYRValidator::addHexPrefix(const QString& text) {
  const int sign = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
  return text.left(sign) + hexPrefix() + text.mid(sign);
}

// ---- dates

QString QVYRValidator::dateText(qint64 longDateTime) {
  const qint64 u = longDateTimeToUnix(longDateTime);
  const long offset = localOffset(u);
  const qint64 wall = u + offset;
  const qint64 days = floorDiv(wall, 86400);
  const qint64 secs = wall - days * 86400;
  qint64 y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buffer[48];
  int n = std::snprintf(buffer, sizeof buffer, "%04lld-%s-%02u %02d:%02d:%02d", static_cast<long long>(y),
                        monthNames[m - 1], d, int(secs / 3600), int(secs / 60 % 60), int(secs % 60));
  // Only near a change of the offset can a wall time be repeated.
  if (localOffset(u - 86400) != offset || localOffset(u + 86400) != offset) {
    qint64 first = 0, last = 0;
    long before = 0;
    // readDate takes the earlier instant when no offset is given, so without this suffix the later
    // one would change on being read back.
    if (instantsOfWallTime(wall, &first, &last, &before) > 1) {
      const long a = offset < 0 ? -offset : offset;
      n += std::snprintf(buffer + n, sizeof buffer - size_t(n), " %c%02ld:%02ld", offset < 0 ? '-' : '+', a / 3600,
                         a / 60 % 60);
    }
  }
  return QString::fromLatin1(buffer, n);
}

namespace {

// Reads 1 or 2 digits (exactly count when count is given) at text[i].
bool readDigits(QStringView text, qsizetype& i, int minCount, int maxCount, int* v) {
  int n = 0, value = 0;
  while (i < text.size() && n < maxCount && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
    value = value * 10 + (text[i].unicode() - '0');
    ++i;
    ++n;
  }
  *v = value;
  return n >= minCount;
}

bool expect(QStringView text, qsizetype& i, char c) {
  if (i >= text.size() || text[i] != QLatin1Char(c)) return false;
  ++i;
  return true;
}

}  // namespace

bool QVYRValidator::readDate(QStringView text, qint64* longDateTime) {
  qsizetype i = 0;
  int year, day, hour, minute, second;
  if (!readDigits(text, i, 4, 4, &year) || !expect(text, i, '-')) return false;
  if (i + 3 > text.size()) return false;
  unsigned month = 0;
  // Checked before the narrowing to char, where a character such as U+0161 would pass for an a.
  if (text[i].unicode() > 0x7F || text[i + 1].unicode() > 0x7F || text[i + 2].unicode() > 0x7F) return false;
  const char m0 = char(text[i].toLower().unicode()), m1 = char(text[i + 1].toLower().unicode()),
             m2 = char(text[i + 2].toLower().unicode());
  for (unsigned k = 0; k < 12 && !month; ++k) {
    const char* name = monthNames[k];
    if (m0 == name[0] + ('a' - 'A') && m1 == name[1] && m2 == name[2]) month = k + 1;
  }
  if (!month) return false;
  i += 3;
  if (!expect(text, i, '-') || !readDigits(text, i, 1, 2, &day) || !expect(text, i, ' ') ||
      !readDigits(text, i, 1, 2, &hour) || !expect(text, i, ':') || !readDigits(text, i, 1, 2, &minute) ||
      !expect(text, i, ':') || !readDigits(text, i, 1, 2, &second))
    return false;
  // Relies on month being 1 to 12, which the name search has ensured. 29 February passes for 2000
  // but not for 1900.
  if (year < 1 || day < 1 || unsigned(day) > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
    return false;
  bool hasOffset = false;
  long offset = 0;
  if (i < text.size()) {
    // The UTC offset that the repeated hour of a daylight-saving change carries.
    int oh, om;
    if (!expect(text, i, ' ') || i >= text.size()) return false;
    const QChar sign = text[i++];
    if ((sign != QLatin1Char('+') && sign != QLatin1Char('-')) || !readDigits(text, i, 2, 2, &oh) ||
        !expect(text, i, ':') || !readDigits(text, i, 2, 2, &om) || i != text.size() || oh > 18 || om > 59)
      return false;
    offset = (oh * 3600L + om * 60L) * (sign == QLatin1Char('-') ? -1 : 1);
    hasOffset = true;
  }
  const qint64 wall = daysFromCivil(year, month, unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
  qint64 u;
  if (hasOffset) {
    // 02:30 with +02:00 is 00:30 UTC. The offset is used as written, without comparing it with the
    // local zone.
    u = wall - offset;
  } else {
    qint64 first = 0, last = 0;
    long before = 0;
    // A wall time in a skipped hour is read with the offset in force before the skip.
    u = instantsOfWallTime(wall, &first, &last, &before) > 0 ? first : wall - before;
  }
  // The pointer may be null when only the form of the text is to be checked, as validate does.
  if (longDateTime) *longDateTime = unixToLongDateTime(u);
  return true;
}

// ---- value-type functions

int valueTypeSize(int type) {
  // The codes are positions in the table of valueTypeName: 3 to 5 are CHAR, CHAR(1) and BYTE, and
  // 12 is UINT24. Strings, float and unknown codes give -1.
  if (type >= 3 && type <= 5) return 1;
  if (type >= 6 && type <= 11) return 2;
  if (type == 12) return 3;
  if (type >= 13 && type <= 17) return 4;
  return -1;
}

int valueTypeBySize(int size, bool isSigned) {
  switch (size) {
    case 1: return isSigned ? 3 : 5;
    case 2: return isSigned ? 6 : 10;
    // There is no signed three-byte type, so that request gives 0, as an unknown size does.
    case 3: return isSigned ? 0 : 12;
    case 4: return isSigned ? 13 : 17;
    default: return 0;
  }
}

uint32_t toUnixTime(uint32_t longDateTime) {
  // Times before 1970 become 0, since the unsigned subtraction would wrap.
  return longDateTime < uint32_t(secondsFrom1904To1970) ? 0 : longDateTime - uint32_t(secondsFrom1904To1970);
}

uint32_t toLongDateTime(uint32_t unixTime) {
  // 0x83DA4F7F is the largest time whose sum still fits, giving 0xFFFFFFFF exactly; later times
  // stop at that value.
  return unixTime > 0x83DA4F7Fu ? 0xFFFFFFFFu : unixTime + uint32_t(secondsFrom1904To1970);
}

QString valueTypeName(int type, uint length) {
  static const char* const names[] = {"void",  "CHAR*",   "CHAR[%1]", "CHAR",    "CHAR(1)", "BYTE",
                                      "SHORT", "CHAR(2)", "FWORD",    "F2DOT14", "USHORT",  "UFWORD",
                                      "UINT24", "LONG",   "CHAR(4)",  "Fixed",   "LONGDATETIME", "ULONG",
                                      "float"};
  // Keeps the index inside the table, whose last entry is 18.
  if (type < 1 || type > 18) return QStringLiteral("void");
  if (type == 2) return QStringLiteral("CHAR[%1]").arg(length);
  return QString::fromLatin1(names[type]);
}
