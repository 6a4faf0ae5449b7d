// Value types of OpenType data: a type code, display mode bits and a length
// decide how a text is checked, read into the integer, double or bytes a font
// table stores, and rendered back. Also the byte sizes of the types and the
// LONGDATETIME conversions (seconds since 1904-01-01 00:00 UTC).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QValidator>

#include <cstdint>

class QVYRValidator : public QValidator {
  Q_OBJECT

 public:
  // Type codes.
  enum : int {
    None = 0,
    FreeText = 1,
    FixedString = 2,
    Char = 3,
    Char1 = 4,
    Byte = 5,
    Short = 6,
    Char2 = 7,
    FWord = 8,
    F2Dot14 = 9,
    UShort = 10,
    UFWord = 11,
    UInt24 = 12,
    Long = 13,
    Char4 = 14,
    Fixed = 15,
    LongDateTime = 16,
    ULong = 17,
    Float = 18,
    Double = 19
  };
  // Mode bits.
  enum : int { Decimal = 1, Hexadecimal = 2, ZeroIsNone = 4, MinusOneIsNone = 8 };
  // Program-wide display modes.
  enum : int { BestFitting = 0, AllDecimal = 1, AllHexadecimal = 2 };

  QVYRValidator(QObject* parent, int type, int mode, uint length);
  QVYRValidator(const QVYRValidator& other);
  QVYRValidator& operator=(const QVYRValidator& other);

  int type() const { return typeCode; }
  int mode() const { return modeBits; }
  uint length() const { return lengthField; }
  bool isChanged() const { return changed || displayModeChanged; }

  // The display mode chosen in the browser's menu; from the first choice on
  // every value type reports itself changed, so every value is shown anew.
  static int displayMode;
  static bool displayModeChanged;
  static void chooseDisplayMode(int m) {
    displayMode = m;
    displayModeChanged = true;
  }
  static const QString& hexPrefix();
  static const QString& noneText();

  bool isSigned() const;
  bool isFloat() const { return typeCode == Float || typeCode == Double; }
  bool isTag() const { return typeCode == Char1 || typeCode == Char2 || typeCode == Char4; }
  bool isString() const { return typeCode == FixedString || isTag(); }
  bool isDate() const { return typeCode == LongDateTime; }
  // Whether the text goes the integer road (by type; for tags and dates by the text).
  bool isInteger(QStringView text) const;

  bool isHexMode() const;
  // Inclusive range of the 32-bit form. Dates span every unsigned 32-bit value.
  void range(int& min, int& max) const;
  bool inRange(int v) const;
  bool doubleInRange(double x) const;
  unsigned maxLength() const;
  bool fitsLength(const char* s) const;

  bool isNoneValue(qint64 v) const;
  bool isNoneText(QStringView text) const;

  int toInt(const QString& text, bool* ok = nullptr) const;
  double toDouble(const QString& text, bool* ok = nullptr) const;
  QByteArray toBytes(const QString& text, bool* ok = nullptr) const;

  QString intText(int v) const;
  QString doubleText(double x) const;
  QString bytesText(const char* data) const;
  QString normalize(const QString& text) const;

  // The 64-bit form. LONGDATETIME is a signed 64-bit count of seconds; the
  // other types give their 32-bit value sign-extended. A date outside the
  // years 1 to 9999 cannot be written as a date text and renders as a number.
  qint64 toLong(const QString& text, bool* ok = nullptr) const;
  QString longText(qint64 v) const;
  void longRange(qint64& min, qint64& max) const;
  bool longInRange(qint64 v) const;

  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

  // "-0x1F" -> "-1F"; texts without the lower-case prefix are returned as they are.
  static QString removeHexPrefix(const QString& text, bool* removed = nullptr);
  // "-1F" -> "-0x1F".
  static QString addHexPrefix(const QString& text);

  // LONGDATETIME texts "yyyy-MMM-dd hh:mm:ss" in local time. Inside the hour
  // that a daylight-saving change repeats, the text carries its UTC offset
  // (" +02:00"), so every moment reads back as itself.
  static QString dateText(qint64 longDateTime);
  static bool readDate(QStringView text, qint64* longDateTime);
  // Seconds of 0001-01-02 and 9999-12-30 (UTC) since 1904: dates whose local
  // text has a four-digit year in every time zone.
  static constexpr qint64 minDate = -60052665600LL;
  static constexpr qint64 maxDate = 255484972800LL;

 public slots:
  void setType(int type);
  void setMode(int mode);
  void setLength(uint length);
  void setChanged(bool b) { changed = b; }
  void setChanged() { changed = true; }

 private:
  bool readInteger(QStringView text, int* v) const;
  bool readLongInteger(QStringView text, qint64* v) const;
  int tagValue(const QByteArray& bytes) const;
  QString hexText(quint64 v, int digits) const;
  QString decimalText(int v) const;
  bool isPartialInteger(const QString& text) const;

  int typeCode;
  int modeBits;
  uint lengthField;
  bool changed = false;
};

// Byte size of a type: 3 to 5 give 1, 6 to 11 give 2, 12 gives 3, 13 to 17 give 4, others -1.
int valueTypeSize(int type);
// The integer type of a byte size: 1 -> 3/5, 2 -> 6/10, 3 -> 12 (unsigned only), 4 -> 13/17.
int valueTypeBySize(int size, bool isSigned);

// 32-bit LONGDATETIME conversions for callers that hold 32 bits: before 1970
// gives Unix 0; Unix times past 0x83DA4F7E give 0xFFFFFFFF (no valid date).
uint32_t toUnixTime(uint32_t longDateTime);
uint32_t toLongDateTime(uint32_t unixTime);
// The whole 64-bit conversions.
constexpr qint64 secondsFrom1904To1970 = 2082844800LL;
inline qint64 longDateTimeToUnix(qint64 longDateTime) { return longDateTime - secondsFrom1904To1970; }
inline qint64 unixToLongDateTime(qint64 unixTime) { return unixTime + secondsFrom1904To1970; }

// The name the node dictionary shows for a value of a type ("USHORT",
// "CHAR[4]", ...); any unknown code gives "void".
QString valueTypeName(int type, uint length);
