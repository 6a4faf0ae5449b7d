// Value nodes: assignment, checking against the value type, rendering on
// demand and change reports of single table fields.
#include "nodes/value.h"

#include <bit>
#include <cstring>

#include "nodes/application.h"

// The format is created in the initialiser list because assignText already works through fmt. Free
// text accepts whatever it is given, so this node starts out valid.
QVYRffValue::QVYRffValue(QVYRffNode* parent, const QString& text, const char* name, int access)
    : QVYRffNode(parent, name, access), fmt(new QVYRValidator(nullptr, QVYRValidator::FreeText, 1, 4)) {
  assignText(text);
}

// A null pointer counts as zero bytes whatever size says, while the format still keeps size as its
// length.
QVYRffValue::QVYRffValue(QVYRffNode* parent, uint size, const char* data, const char* name, int access)
    : QVYRffNode(parent, name, access), fmt(new QVYRValidator(nullptr, QVYRValidator::FixedString, 1, size)) {
  assignBytes(data, data ? int(size) : 0);
}

// Goes through the Load origin: a value outside the type's range is reported but still stored,
// with valid set to false.
QVYRffValue::QVYRffValue(QVYRffNode* parent, int type, int value, bool hex, const char* name, int access)
    : QVYRffNode(parent, name, access), fmt(new QVYRValidator(nullptr, type, hex ? 2 : 1, 4)) {
  assignInt(value);
}

QVYRffValue::QVYRffValue(QVYRffNode* parent, int type, double value, const char* name, int access)
    : QVYRffNode(parent, name, access), fmt(new QVYRValidator(nullptr, type, 1, 4)) {
  assignDouble(value);
}

QVYRffValue::QVYRffValue(QVYRffNode* parent, LongDateTime value, bool hex, const char* name, int access)
    : QVYRffNode(parent, name, access), fmt(new QVYRValidator(nullptr, QVYRValidator::LongDateTime, hex ? 2 : 1, 4)) {
  assignLong(value.seconds);
}

// The format was created with a null QObject parent, so nothing else deletes it.
QVYRffValue::~QVYRffValue() { delete fmt; }

// ---- reading

const QString& QVYRffValue::text() {
  // clearMarks resets the format's own mark but not the static displayModeChanged. After the first
  // choice of a display mode this test is true on each call, and the text is rendered every time.
  if (fmt->isChanged()) {
    // Render the stored form again; the stored form itself is kept, so a
    // rendering that loses digits (Fixed in decimal) never alters the value.
    switch (fmt->type()) {
      // Free text has no second rendering; the text itself is the stored form.
      case QVYRValidator::FreeText:
        break;
      case QVYRValidator::FixedString:
        storeBytes(byteValue);
        break;
      case QVYRValidator::Float:
      case QVYRValidator::Double:
        applyDouble(doubleVal, Origin::Refresh);
        break;
      case QVYRValidator::LongDateTime:
        applyLong(longVal, Origin::Refresh);
        break;
      // Integers, tags and Fixed values are rendered from intVal, the exact form, and not from the
      // text shown before.
      default:
        applyInt(intVal, Origin::Refresh);
        break;
    }
  }
  return textValue;
}

const char* QVYRffValue::bytes() { return byteValue.constData(); }

int QVYRffValue::intValue() { return intVal; }

double QVYRffValue::doubleValue() { return doubleVal; }

// For types other than dates this widens intVal with its sign, not longVal: a ULong holding
// 0xFFFFFFFF gives -1 here, although storeInt put 4294967295 into longVal.
qint64 QVYRffValue::longValue() { return fmt->isDate() ? longVal : qint64(intVal); }

// ---- edits with change reports

void QVYRffValue::setText(const QString& t) {
  // The snapshot has to be taken before the edit. A refused edit leaves the stored forms alone, so
  // the comparison then finds no difference and no change is announced.
  const Stored before = stored();
  applyText(t, Origin::Edit);
  announceIfChanged(before);
}

void QVYRffValue::setIntValue(int v) {
  const Stored before = stored();
  applyInt(v, Origin::Edit);
  announceIfChanged(before);
}

void QVYRffValue::setDoubleValue(double x) {
  const Stored before = stored();
  applyDouble(x, Origin::Edit);
  announceIfChanged(before);
}

void QVYRffValue::setLongValue(qint64 v) {
  const Stored before = stored();
  applyLong(v, Origin::Edit);
  announceIfChanged(before);
}

// Braced initialisers run from left to right, so a pending rendering is finished before the other
// forms are read. The double is compared by its bits: a NaN equals itself and causes no false
// report, while 0.0 and -0.0 count as different.
QVYRffValue::Stored QVYRffValue::stored() {
  // text() renders again first when the format changed since the last store.
  return Stored{text(), byteValue, intVal, longVal, std::bit_cast<quint64>(doubleVal)};
}

void QVYRffValue::announceIfChanged(const Stored& before) {
  if (!(stored() == before)) notifyFormatChange(path().constData());
}

// ---- assignments without change reports

void QVYRffValue::assignText(const QString& t) { applyText(t, Origin::Load); }

void QVYRffValue::assignBytes(const char* data, int size) {
  storeBytes(data && size > 0 ? QByteArray(data, size) : QByteArray());
}

void QVYRffValue::assignInt(int v) { applyInt(v, Origin::Load); }

void QVYRffValue::assignDouble(double x) { applyDouble(x, Origin::Load); }

void QVYRffValue::assignLong(qint64 v) { applyLong(v, Origin::Load); }

// ---- format changes

void QVYRffValue::setLength(uint length) { fmt->setLength(length); }

// Only the format changes here. The next rendering picks the stored form that suits the new type,
// which is why each store function fills the integer, double and byte forms together.
void QVYRffValue::setType(int type) { fmt->setType(type); }

void QVYRffValue::setHex(bool on) { fmt->setMode(on ? QVYRValidator::Hexadecimal : QVYRValidator::Decimal); }

// ---- the roads

bool QVYRffValue::applyText(const QString& t, Origin origin) {
  // Text that cannot be read is refused for every origin and the former value stays. Text that can
  // be read goes on to the apply function of its type, which checks the range.
  bool ok = false;
  switch (fmt->type()) {
    case QVYRValidator::FreeText:
      textValue = t;
      // The other forms are readings without an ok check, since free text need not be a number.
      byteValue = fmt->toBytes(t);
      intVal = fmt->toInt(t);
      doubleVal = fmt->toDouble(t);
      longVal = intVal;
      valid = true;
      clearMarks();
      return true;
    case QVYRValidator::FixedString: {
      const QByteArray data = fmt->toBytes(t);
      // The length is checked only on this road; assignBytes stores its bytes without it.
      if (!fmt->fitsLength(data.constData())) {
        report(tr("[ERROR] Node \"%1\" string \"%2\" has more than %3 characters.")
                   .arg(nodePath(), t, QString::number(fmt->length())));
        return false;
      }
      storeBytes(data);
      return true;
    }
    case QVYRValidator::LongDateTime: {
      const qint64 v = fmt->toLong(t, &ok);
      if (ok) return applyLong(v, origin);
      report(tr("[ERROR] Node \"%1\" invalid date/time string \"%2\".").arg(nodePath(), t));
      return false;
    }
    case QVYRValidator::Float:
    case QVYRValidator::Double: {
      const double x = fmt->toDouble(t, &ok);
      if (ok) return applyDouble(x, origin);
      report(tr("[ERROR] Node \"%1\" invalid floating point number format \"%2\".").arg(nodePath(), t));
      return false;
    }
    default: {
      const int v = fmt->toInt(t, &ok);
      if (ok) return applyInt(v, origin);
      report(tr("[ERROR] Node \"%1\" invalid integer number format \"%2\".").arg(nodePath(), t));
      return false;
    }
  }
}

// The result tells whether the value was stored, not whether it is in range: an out-of-range Load
// returns true with valid set to false.
bool QVYRffValue::applyInt(int v, Origin origin) {
  // The 32-bit form of a date is an unsigned count of seconds.
  if (fmt->isDate()) return applyLong(fmt->isNoneValue(v) ? qint64(v) : qint64(uint(v)), origin);
  if (fmt->inRange(v)) {
    storeInt(v);
    valid = true;
    return true;
  }
  // A refresh of a value already known to be invalid stays silent; otherwise each new rendering
  // would repeat the message.
  if (origin != Origin::Refresh || valid) reportRange(v);
  // An edit out of range keeps the former value, whereas loaded data is kept as it was found.
  if (origin == Origin::Edit) return false;
  storeInt(v);
  valid = false;
  return true;
}

bool QVYRffValue::applyLong(qint64 v, Origin origin) {
  if (!fmt->isDate()) {
    // Accepts the signed and the unsigned 32-bit span. The cast keeps the bit pattern, so
    // 4294967295 becomes -1, and applyInt then checks that against the type.
    if (v >= INT32_MIN && v <= qint64(UINT32_MAX)) return applyInt(int(v), origin);
    if (origin != Origin::Refresh || valid) reportRange(v);
    return false;  // no 32-bit form can hold it
  }
  if (fmt->longInRange(v)) {
    storeLong(v);
    valid = true;
    return true;
  }
  if (origin != Origin::Refresh || valid) reportRange(v);
  if (origin == Origin::Edit) return false;
  storeLong(v);
  valid = false;
  return true;
}

bool QVYRffValue::applyDouble(double x, Origin origin) {
  if (fmt->doubleInRange(x)) {
    storeDouble(x);
    valid = true;
    return true;
  }
  if (origin != Origin::Refresh || valid)
    report(tr("[ERROR] Node \"%1\" floating point value %2 out of range.")
               .arg(nodePath(), QStringLiteral("%1").arg(x)));
  // A node that is not floating cannot hold a double at all.
  if (origin == Origin::Edit || !fmt->isFloat()) return false;
  storeDouble(x);
  valid = false;
  return true;
}

// ---- storing all forms

void QVYRffValue::storeInt(int v) {
  intVal = v;
  // The same bits widen by signedness: -1 stays -1 for a signed type and becomes 4294967295 for an
  // unsigned one.
  longVal = fmt->isSigned() ? qint64(v) : qint64(uint(v));
  // The text must be set first, because the double and the bytes are read back from it. Digits
  // lost in the rendering are missing there too, but not in intVal.
  textValue = fmt->intText(v);
  doubleVal = fmt->toDouble(textValue);
  byteValue = fmt->toBytes(textValue);
  clearMarks();
}

void QVYRffValue::storeLong(qint64 v) {
  longVal = v;
  // Keeps the low 32 bits: 4294967301 seconds leave 5 in intVal, so only longVal holds the full
  // date.
  intVal = int(uint(quint64(v)));
  textValue = fmt->longText(v);
  doubleVal = fmt->toDouble(textValue);
  byteValue = fmt->toBytes(textValue);
  clearMarks();
}

void QVYRffValue::storeDouble(double x) {
  doubleVal = x;
  textValue = fmt->doubleText(x);
  // The integer comes from the rendered text, not from a cast of x.
  intVal = fmt->toInt(textValue);
  longVal = intVal;
  byteValue = fmt->toBytes(textValue);
  clearMarks();
}

void QVYRffValue::storeBytes(const QByteArray& data) {
  // text() passes byteValue itself as data, so this can be a self-assignment, which QByteArray
  // handles.
  byteValue = data;
  textValue = fmt->bytesText(byteValue.constData());
  intVal = fmt->toInt(textValue);
  longVal = intVal;
  doubleVal = fmt->toDouble(textValue);
  // Set here because bytes have no range check; for the other store functions the caller sets
  // valid.
  valid = true;
  clearMarks();
}

void QVYRffValue::clearMarks() {
  fmt->setChanged(false);
  setChanged(false);
}

// ---- messages

QString QVYRffValue::nodePath() { return QString::fromUtf8(path()); }

void QVYRffValue::report(const QString& message) { QVYRApplication::message(message, true); }

void QVYRffValue::reportRange(qint64 v) {
  qint64 min, max;
  fmt->longRange(min, max);
  const bool wide = fmt->isDate();
  QString value, low, high;
  if (fmt->isHexMode()) {
    // The unsigned casts print the bit pattern without a minus sign: -1 shows as eight f digits,
    // or sixteen for a date.
    value = wide ? QString::number(quint64(v), 16) : QString::number(uint(quint64(v)), 16);
    low = fmt->longText(min);
    high = fmt->longText(max);
    report(tr("[ERROR] Node \"%1\" value %2%3 out of range (%4 - %5).")
               .arg(nodePath(), QVYRValidator::hexPrefix(), value, low, high));
    return;
  }
  if (wide) {
    value = QString::number(v);
  } else if (fmt->isSigned()) {
    value = QString::number(int(v));
  } else {
    // applyInt passes its value sign-extended, so the cast turns -1 back into 4294967295 for an
    // unsigned type.
    value = QString::number(uint(quint64(v)));
  }
  low = QString::number(min);
  high = QString::number(max);
  report(tr("[ERROR] Node \"%1\" value %2 out of range (%3 - %4).").arg(nodePath(), value, low, high));
}
