// The OpenType node dictionary: its tables, the path help texts and the
// value type names.
#include "dictionary/otfnodedict.h"

#include <QRegularExpression>

#include "dictionary/pathkeys.h"
#include "dictionary/tagtables.h"
#include "nodes/node.h"
#include "nodes/value.h"

QVYRffOTFNodeDict::QVYRffOTFNodeDict(QObject* parent) : QVYRffNodeDictionary(parent) {
  initBaselineTagNames();
  initPathDescriptions();
  initFeatureTagNames();
  initLanguageSystemTagNames();
  initScriptTagNames();
  initLookupTypeNames();
  initMacLanguageNames();
  initWindowsLanguageNames();
  initNameIdNames();
}

QVYRffOTFNodeDict::~QVYRffOTFNodeDict() {
  if (nodeDictionary == this) nodeDictionary = nullptr;
}

QList<qsizetype> QVYRffOTFNodeDict::tableSizes() const {
  return {baselineTagNames.size(), pathDescriptions.size(), featureTagNames.size(),
          languageSystemTagNames.size(), scriptTagNames.size(), lookupTypeNames.size(),
          macLanguageNames.size(), windowsLanguageNames.size(), nameIdNames.size()};
}

// ---- path help texts

void QVYRffOTFNodeDict::initPathDescriptions() {
  pathDescriptions.reserve(nodedict::kPathKeyCount);
  for (int i = 0; i < nodedict::kPathKeyCount; ++i) {
    const char* source = nodedict::kPathKeySources[i];
    QString key = QString::fromLatin1(source);
    // The tags with a trailing blank are translated without it.
    if (key == u"CFF" || key == u"CID" || key == u"cvt" || key == u"mvt") key += u' ';
    pathDescriptions.insert(key, tr(source));
  }
}

QString QVYRffOTFNodeDict::pathKey(const QString& path) {
  static const QRegularExpression prefixAndRows(QStringLiteral("^/*OTF/|^/*TTC/OTF[0-9]+/|#[0-9]+"));
  static const QRegularExpression collectionFont(QStringLiteral("^/TTC/OTF[0-9]+"));
  QString key = path;
  key.remove(prefixAndRows);
  if (key.startsWith(u"/TTC/OTF")) key.replace(collectionFont, QStringLiteral("/TTC/OTF"));
  return key;
}

QString QVYRffOTFNodeDict::pathDescription(const QString& path) {
  const QString key = pathKey(path);
  const auto it = pathDescriptions.constFind(key);
  if (it != pathDescriptions.constEnd()) return *it;
  qWarning("MISSING_DESCRIPTION_ENTRY {%s}", key.toLatin1().constData());
  pathDescriptions.insert(key, key);
  return key;
}

// ---- value type names

QString QVYRffOTFNodeDict::valueTypeName(QVYRffNode* node) {
  if (auto* value = qobject_cast<QVYRffValue*>(node)) {
    static const char* const names[] = {
        nullptr,     "CHAR*",  nullptr,  "CHAR",    "CHAR(1)", "BYTE",  "SHORT",
        "CHAR(2)",   "FWORD",  "F2DOT14", "USHORT", "UFWORD",  "UINT24", "LONG",
        "CHAR(4)",   "Fixed",  "LONGDATETIME", "ULONG", "float", "double"};
    const int code = value->type();
    if (code == QVYRValidator::FixedString) return QStringLiteral("CHAR[%1]").arg(value->length());
    if (code > 0 && code < int(std::size(names)) && names[code]) return QString::fromLatin1(names[code]);
    return tr("void");
  }
  if (QVYRff::isList(node)) return tr("list");
  if (node) return tr("struct");
  return tr("void");
}

// ---- tag tables

namespace {

// Later rows of a key replace earlier ones.
void enterTranslated(QHash<QString, QString>& table, std::span<const nodedict::TagRow> rows) {
  for (const nodedict::TagRow& row : rows) table.insert(QString::fromLatin1(row.key), QVYRffOTFNodeDict::tr(row.text));
}

void enterPlain(QHash<QString, QString>& table, std::span<const nodedict::TagRow> rows) {
  for (const nodedict::TagRow& row : rows) table.insert(QString::fromLatin1(row.key), QString::fromUtf8(row.text));
}

void enterPlain(QHash<int, QString>& table, std::span<const nodedict::IdRow> rows) {
  for (const nodedict::IdRow& row : rows) table.insert(row.id, QString::fromUtf8(row.text));
}

}  // namespace

void QVYRffOTFNodeDict::initBaselineTagNames() { enterTranslated(baselineTagNames, nodedict::baselineRows); }
void QVYRffOTFNodeDict::initFeatureTagNames() { enterTranslated(featureTagNames, nodedict::featureRows); }
void QVYRffOTFNodeDict::initLanguageSystemTagNames() { enterPlain(languageSystemTagNames, nodedict::languageSystemRows); }
void QVYRffOTFNodeDict::initScriptTagNames() { enterPlain(scriptTagNames, nodedict::scriptRows); }
void QVYRffOTFNodeDict::initLookupTypeNames() { enterTranslated(lookupTypeNames, nodedict::lookupRows); }
void QVYRffOTFNodeDict::initMacLanguageNames() { enterPlain(macLanguageNames, nodedict::macLanguageRows); }
void QVYRffOTFNodeDict::initWindowsLanguageNames() { enterPlain(windowsLanguageNames, nodedict::windowsLanguageRows); }
void QVYRffOTFNodeDict::initNameIdNames() { enterPlain(nameIdNames, nodedict::nameIdRows); }
