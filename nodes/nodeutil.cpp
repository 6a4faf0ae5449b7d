// Window titles, value transfer into plain records and the node tests.
#include "nodes/nodeutil.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

bool isTextType(int type) { return type == QVYRValidator::FreeText || type == QVYRValidator::FixedString; }
bool isFloatTypeCode(int type) { return type == QVYRValidator::Float || type == QVYRValidator::Double; }

}  // namespace

QString QVYRff::windowTitle(QVYRffNode* node) {
  QString title = QCoreApplication::applicationName();
  if (!node) return title;
  // The file name appears only when the root is a QVYRffFile; for another root the node path
  // follows the separator directly.
  if (QVYRffNode* root = node->rootNode()) {
    title += QStringLiteral(" - ");
    if (auto* file = qobject_cast<QVYRffFile*>(root)) title += file->fileName();
    if (root->isReadOnly()) title += QObject::tr("(read only)");
  }
  // Only an index at the very end is dropped: "/a#1/b#2" is shown as "/a#1/b".
  title += QString::fromUtf8(stripIndices(node->path().constData(), false));
  const QString description = nodeDescription(node);
  if (!description.isEmpty()) title += QStringLiteral(" - ") + description;
  return title;
}

bool QVYRff::moveValue(char** target, QVYRffValue* node) {
  // With no node or no target there is nothing to move, and that counts as success.
  if (!node || !target) return true;
  const QByteArray text = node->text().toLatin1();
  // The old text is freed only after this allocation has worked, so a failure leaves *target as it
  // was. *target must be null or come from malloc, since it is passed to free.
  char* copy = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
  if (!copy) {
    QVYRApplication::message(
        QObject::tr("[ERROR] QVYRff::moveValue(%1) : out of memory.").arg(QString::fromUtf8(node->path())), true);
    return false;
  }
  // The extra byte is the terminator that QByteArray keeps after its data.
  std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
  std::free(*target);
  *target = copy;
  return true;
}

bool QVYRff::moveValue(void* target, QVYRffValue* node, int size) {
  if (!node) return true;
  // The value is first built in source at the width of its type, and only then compared with size.
  // On a mismatch the target is not touched.
  QByteArray source;
  const int type = node->type();
  if (type == QVYRValidator::FixedString) {
    // The field is as wide as the node's length. The byte form is read up to
    // its terminator only, never past it, and padded with zeros.
    const qsizetype width = qsizetype(node->length());
    const char* held = node->bytes();
    source = QByteArray(width, '\0');
    if (held) std::memcpy(source.data(), held, strnlen(held, size_t(width)));
  } else if (type >= QVYRValidator::Char && type <= QVYRValidator::Byte) {
    // Only the low 8 bits are kept: 300 is written as 44. The numeric branches copy the value in
    // the byte order of the machine.
    const uint8_t v = uint8_t(node->intValue());
    source = QByteArray(reinterpret_cast<const char*>(&v), 1);
  } else if (type >= QVYRValidator::Short && type <= QVYRValidator::UFWord) {
    const uint16_t v = uint16_t(node->intValue());
    source = QByteArray(reinterpret_cast<const char*>(&v), 2);
  } else if (type >= QVYRValidator::UInt24 && type <= QVYRValidator::ULong) {
    const int32_t v = node->intValue();
    source = QByteArray(reinterpret_cast<const char*>(&v), 4);
  } else if (type == QVYRValidator::Float) {
    const float v = float(node->doubleValue());
    source = QByteArray(reinterpret_cast<const char*>(&v), 4);
  } else if (type == QVYRValidator::Double) {
    const double v = node->doubleValue();
    source = QByteArray(reinterpret_cast<const char*>(&v), 8);
  } else {
    // Any other type moves as Latin-1 text without a terminator, so the text must have exactly
    // size bytes.
    source = node->text().toLatin1();
  }
  // A null target is reported with the same message, even when both sizes agree.
  if (source.size() != size || !target) {
    QVYRApplication::message(QObject::tr("[ERROR] QVYRff::moveValue(%1) : size mismatch (source=%2,target=%3).")
                                 .arg(QString::fromUtf8(node->path()))
                                 .arg(source.size())
                                 .arg(size),
                             true);
    return false;
  }
  std::memcpy(target, source.constData(), size_t(size));
  return true;
}

QList<QByteArray> QVYRff::visibleColumnNames(QVYRffList* list, const QSet<QByteArray>* hidden) {
  QList<QByteArray> out;
  if (!list) return out;
  // The order of the list's columns is kept; a null hidden set hides nothing.
  for (const QByteArray& name : list->columnNames())
    if (!hidden || !hidden->contains(name)) out.append(name);
  return out;
}

// The cast of a null object gives null, so this test and the two below answer false for null.
bool QVYRff::isValue(const QObject* object) { return qobject_cast<const QVYRffValue*>(object) != nullptr; }

bool QVYRff::isList(const QObject* object) { return qobject_cast<const QVYRffList*>(object) != nullptr; }

bool QVYRff::isFile(const QObject* object) { return qobject_cast<const QVYRffFile*>(object) != nullptr; }

// An object that is not a value becomes null in the cast, and isIntegerType answers false for
// null.
bool QVYRff::isIntegerValue(const QObject* object) { return isIntegerType(qobject_cast<const QVYRffValue*>(object)); }

bool QVYRff::isFloatValue(const QObject* object) { return isFloatType(qobject_cast<const QVYRffValue*>(object)); }

bool QVYRff::isIntegerType(const QVYRffValue* node) {
  // Integer is found by elimination: each type that is neither text nor floating point counts, so
  // a new non-integer type must be added to one of the two helpers.
  return node && !isTextType(node->type()) && !isFloatTypeCode(node->type());
}

bool QVYRff::isFloatType(const QVYRffValue* node) { return node && isFloatTypeCode(node->type()); }

bool QVYRff::showsGlyphData(unsigned showFlags) {
  // One matching bit is enough: the mask is 0xF, so 0x12 answers true through Outline and 0x10
  // answers false.
  return (showFlags & (GlyphShow::Image | GlyphShow::Outline | GlyphShow::Points | GlyphShow::PointNumbers)) != 0;
}
