// The leaf of the node tree: one field of a font table, held at once as its
// display text, byte string, 32-bit integer and double (LONGDATETIME fields
// also as their whole 64-bit value), checked and rendered by its value type.
#pragma once

#include <QByteArray>
#include <QString>

#include "nodes/node.h"
#include "nodes/validator.h"

class QVYRffValue : public QVYRffNode {
  Q_OBJECT

 public:
  // The whole 64-bit LONGDATETIME seconds of a date field.
  struct LongDateTime {
    qint64 seconds;
  };

  // Free text (type 1, decimal).
  QVYRffValue(QVYRffNode* parent, const QString& text, const char* name, int access = 0);
  // Fixed-length string (type 2) of size characters.
  QVYRffValue(QVYRffNode* parent, uint size, const char* data, const char* name, int access = 0);
  // Integer of the given type, shown in hexadecimal when hex is set.
  QVYRffValue(QVYRffNode* parent, int type, int value, bool hex, const char* name, int access = 0);
  // Floating value of the given type.
  QVYRffValue(QVYRffNode* parent, int type, double value, const char* name, int access = 0);
  // Date (type 16) with all 64 bits.
  QVYRffValue(QVYRffNode* parent, LongDateTime value, bool hex, const char* name, int access = 0);
  ~QVYRffValue() override;

  virtual const QString& text();
  virtual const char* bytes();
  virtual int intValue();
  virtual double doubleValue();
  // Edits of the user: a rejected value is reported and changes nothing; a
  // change of the shown text is announced at the node's path.
  virtual void setText(const QString& text);
  virtual void setIntValue(int v);
  virtual void setDoubleValue(double x);
  // Values loaded from a table's records, never announced. A value outside
  // the type's range is reported and kept as read, so saving writes it back
  // unchanged; hasValidValue() is then false until an accepted assignment.
  virtual void assignText(const QString& text);
  virtual void assignBytes(const char* data, int size);
  virtual void assignInt(int v);
  virtual void assignDouble(double x);
  virtual void setLength(uint length);
  virtual void setType(int type);
  virtual void setHex(bool on);
  // The 64-bit form: for dates all 64 bits, for other types the integer.
  virtual qint64 longValue();
  virtual void setLongValue(qint64 v);
  virtual void assignLong(qint64 v);

  int type() const { return fmt->type(); }
  bool isHex() const { return (fmt->mode() & QVYRValidator::Hexadecimal) != 0; }
  uint length() const { return fmt->length(); }
  QVYRValidator* format() const { return fmt; }
  // False while the node holds a value its type does not accept (read so
  // from a font, or left so by a change of its type).
  bool hasValidValue() const { return valid; }

 private:
  // Load keeps an out-of-range value as read; Edit rejects it; Refresh is
  // a load after a change of the format that reports only a value that has
  // just become invalid.
  enum class Origin { Load, Edit, Refresh };

  bool applyText(const QString& text, Origin origin);
  bool applyInt(int v, Origin origin);
  bool applyLong(qint64 v, Origin origin);
  bool applyDouble(double x, Origin origin);
  void storeInt(int v);
  void storeLong(qint64 v);
  void storeDouble(double x);
  void storeBytes(const QByteArray& data);
  void clearMarks();
  // Every stored form at once: an edit reports a change when any of them
  // moved, also when the rendered text stays the same ("2.004" for two
  // Fixed values that differ in their last bits).
  struct Stored {
    QString text;
    QByteArray bytes;
    int i;
    qint64 l;
    quint64 doubleBits;
    bool operator==(const Stored&) const = default;
  };
  Stored stored();
  void announceIfChanged(const Stored& before);
  void reportRange(qint64 v);
  void report(const QString& text);
  QString nodePath();

  QVYRValidator* fmt;
  QString textValue;
  QByteArray byteValue;
  int intVal = 0;
  double doubleVal = 0.0;
  qint64 longVal = 0;
  bool valid = false;
};
