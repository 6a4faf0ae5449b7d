// Code range texts read as type designers write them.
#include "viewers/coderanges.h"

#include <QRegularExpression>

namespace {

// One number of a code range in any of the forms the field reads.
const QRegularExpression& codeNumber() {
  static const QRegularExpression number(
      QStringLiteral("^(?:(?:U\\+|uni)([0-9A-F]+)|(0X[0-9A-F]+)|([0-9]+)|([0-9A-F]+))$"),
      QRegularExpression::CaseInsensitiveOption);
  return number;
}

// The number in C notation, or an empty text when it is none of the forms.
QString cNotation(const QString& text) {
  const QRegularExpressionMatch m = codeNumber().match(text.trimmed());
  if (!m.hasMatch()) return QString();
  if (m.hasCaptured(1)) return QStringLiteral("0x") + m.captured(1);
  if (m.hasCaptured(4)) return QStringLiteral("0x") + m.captured(4);
  return m.captured(0);
}

}  // namespace

VYRIndexSelection readCodeRanges(const QString& text, QStringList* unread) {
  VYRIndexSelection selection;
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  for (const QString& raw : text.mid(colon + 1).split(QLatin1Char(','))) {
    const QString item = raw.trimmed();
    if (item.isEmpty()) continue;
    const QStringList ends = item.split(QLatin1Char('-'));
    QStringList numbers;
    for (const QString& end : ends) numbers.append(cNotation(end));
    // The index selection's own reader takes the numbers from here on (its
    // range and the order of a range's ends).
    VYRIndexSelection one;
    if (ends.size() <= 2 && !numbers.contains(QString()))
      one.fromString(numbers.join(QLatin1Char('-')).toLatin1().constData());
    if (one.rangeCount())
      selection.add(one);
    else if (unread)
      unread->append(item);
  }
  return selection;
}
