// Node dumps. The XML form is well-formed XML: the declaration is complete
// and every name and value is escaped, so font text (a name record "AT&T")
// reads back through any XML parser.
#include "nodes/dump.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#include "nodes/application.h"
#include "nodes/node.h"
#include "nodes/value.h"

namespace {

void indent(QTextStream& out, int depth) {
  for (int i = 0; i < depth; ++i) out << ' ';
}

// Element names come from node names, which may hold any byte: characters
// that cannot stand in a name become "_", and a name that cannot start an
// element gets a "_" in front.
QString elementName(const char* name) {
  QString text = QString::fromUtf8(name ? name : "");
  for (QChar& c : text) {
    const bool ok = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
    if (!ok) c = QLatin1Char('_');
  }
  if (text.isEmpty() || !(text.at(0).isLetter() || text.at(0) == QLatin1Char('_'))) text.prepend(QLatin1Char('_'));
  return text;
}

}  // namespace

QString QVYRffDump::escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '&': out += QLatin1String("&amp;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case '\'': out += QLatin1String("&apos;"); break;
      default:
        // Control characters are not allowed in XML 1.0, not even escaped.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
          out += QStringLiteral("&#xFFFD;");
        else
          out += c;
    }
  }
  return out;
}

void QVYRffNode::dumpXml(QTextStream& out, unsigned maxRows, const char* attributeName, const char* attributeValue) {
  if (auto* value = qobject_cast<QVYRffValue*>(this)) {
    const QString element = elementName(name());
    indent(out, depth());
    out << '<' << element << '>' << QVYRffDump::escaped(value->text()) << "</" << element << ">\n";
    return;
  }
  const bool isRoot = path() == "/";
  const QString element = isRoot ? QStringLiteral("VYRFFL") : elementName(name());
  const int depth = isRoot ? 0 : this->depth();
  const QList<QVYRffNode*> kids = children(LoadFirst | IfLoaded);
  if (isRoot) out << "<?xml version=\"1.0\"?>\n";
  indent(out, depth);
  out << '<' << element;
  if (attributeName && attributeValue)
    out << ' ' << elementName(attributeName) << "=\"" << QVYRffDump::escaped(QString::fromUtf8(attributeValue))
        << '"';
  out << ">\n";
  for (QVYRffNode* kid : kids) kid->dumpXml(out, maxRows, nullptr, nullptr);
  indent(out, depth);
  out << "</" << element << ">\n";
}

bool QVYRffNode::dumpText(const char* fileName) {
  QFile file(QString::fromLocal8Bit(fileName ? fileName : ""));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    QVYRApplication::message(tr("[ERROR] Cannot open dump file \"%1\": %2.").arg(file.fileName(), file.errorString()),
                             true);
    return false;
  }
  QTextStream out(&file);
  out << tr("[NOTE] Don't know how to dump node \"%1\".").arg(QString::fromUtf8(path()));
  out.flush();
  return file.error() == QFileDevice::NoError;
}

QString QVYRffDump::xmlText(QVYRffNode* node, unsigned maxRows) {
  QString text;
  if (!node) return text;
  QTextStream out(&text);
  node->dumpXml(out, maxRows, nullptr, nullptr);
  out.flush();
  return text;
}

namespace {

// The document form of a dump written into out.
void xmlDocumentTo(QVYRffNode* node, QTextStream& out, unsigned maxRows) {
  if (!node) return;
  if (node->path() == "/") {
    node->dumpXml(out, maxRows, nullptr, nullptr);
    return;
  }
  // The dump of an inner node may be several elements (a list writes one
  // per row): the declaration and one root element naming the node make it
  // one document.
  out << "<?xml version=\"1.0\"?>\n<VYRFFL path=\"" << QVYRffDump::escaped(QString::fromUtf8(node->path())) << "\">\n";
  node->dumpXml(out, maxRows, nullptr, nullptr);
  out << "</VYRFFL>\n";
}

}  // namespace

QString QVYRffDump::xmlDocument(QVYRffNode* node, unsigned maxRows) {
  QString text;
  QTextStream out(&text);
  xmlDocumentTo(node, out, maxRows);
  out.flush();
  return text;
}

bool QVYRffDump::writeXmlDocument(QVYRffNode* node, QIODevice* device, unsigned maxRows) {
  if (!device) return false;
  // The stream hands its buffer to the device whenever it fills.
  QTextStream out(device);
  out.setEncoding(QStringConverter::Utf8);
  xmlDocumentTo(node, out, maxRows);
  out.flush();
  return out.status() == QTextStream::Ok;
}

QString QVYRffDump::plainText(QVYRffNode* node, bool* ok) {
  if (ok) *ok = false;
  if (!node) return QString();
  if (auto* rows = dynamic_cast<QVYRffRows*>(node)) rows->deselectRow();
  QTemporaryFile file;
  if (!file.open()) {
    QVYRApplication::message(
        QObject::tr("[ERROR] Cannot create a temporary file for the text dump: %1.").arg(file.errorString()), true);
    return QString();
  }
  const QByteArray name = QFile::encodeName(file.fileName());
  if (!node->dumpText(name.constData())) return QString();
  // Read what the node wrote through its own handle.
  QFile back(file.fileName());
  if (!back.open(QIODevice::ReadOnly)) {
    QVYRApplication::message(
        QObject::tr("[ERROR] Cannot read the text dump file \"%1\": %2.").arg(back.fileName(), back.errorString()),
        true);
    return QString();
  }
  const QString text = QString::fromUtf8(back.readAll());
  if (ok) *ok = true;
  return text;
}
