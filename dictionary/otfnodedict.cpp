// The OpenType node dictionary: its tables, the path help texts and the
// value type names.
#include "dictionary/otfnodedict.h"

#include <QRegularExpression>

#include "dictionary/pathkeys.h"
#include "dictionary/tagtables.h"
#include "document/glyphservices.h"
#include "document/grxcharset.h"
#include "document/mainnode.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/cffcharsets.h"
#include "fontlib/cffencodings.h"
#include "nodes/list.h"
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

namespace {

// Length of a run of decimal digits at i.
qsizetype digitsAt(QStringView text, qsizetype i) {
  qsizetype n = 0;
  while (i + n < text.size() && text[i + n].isDigit() && text[i + n].unicode() < 128) ++n;
  return n;
}

}  // namespace

// Hand-written for speed, it drops what the pattern
// "^/*OTF/|^/*TTC/OTF[0-9]+/|#[0-9]+" matches and then turns a leading
// "/TTC/OTF<digits>" into "/TTC/OTF".
QString QVYRffOTFNodeDict::pathKey(const QString& path) {
  const QStringView text(path);
  qsizetype start = 0;
  qsizetype slashes = 0;
  while (slashes < text.size() && text[slashes] == u'/') ++slashes;
  const QStringView afterSlashes = text.mid(slashes);
  if (afterSlashes.startsWith(u"OTF/")) {
    start = slashes + 4;
  } else if (afterSlashes.startsWith(u"TTC/OTF")) {
    const qsizetype digits = digitsAt(text, slashes + 7);
    if (digits > 0 && slashes + 7 + digits < text.size() && text[slashes + 7 + digits] == u'/')
      start = slashes + 8 + digits;
  }
  QString key;
  key.reserve(text.size() - start);
  for (qsizetype i = start; i < text.size(); ++i) {
    if (text[i] == u'#') {
      const qsizetype digits = digitsAt(text, i + 1);
      if (digits > 0) {
        i += digits;
        continue;
      }
    }
    key += text[i];
  }
  if (key.startsWith(u"/TTC/OTF")) {
    const qsizetype digits = digitsAt(key, 8);
    if (digits > 0) key.remove(8, digits);
  }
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

// ---- titles and descriptions

QString QVYRffOTFNodeDict::nodeTitle(QVYRffNode* node) {
  QString title = QVYRffNodeDictionary::nodeTitle(node);
  if (!node) return title;
  // Classes of the layout and glyph-data nodes are tested by name, so that
  // derived classes pass as with a cast.
  const QByteArray name = node->name();
  static const QRegularExpression collectionFont(QStringLiteral("^OTF[0-9]+"));
  if (QVYRff::isFile(node)) {
    title = tr("Root");
  } else if (auto* table = qobject_cast<QVYRffOTFTabNode*>(node)) {
    char tag[5];
    title = tr("'%1' table").arg(QString::fromLatin1(SfntTagToString(table->tag(), tag)));
  } else if (node->inherits("QVYRffGlyfCompositeStruct")) {
    title = tr("%1 Components").arg(node->valueInt("numberOfParts", nullptr, 3));
  } else if (node->inherits("QVYRffGSUBLut1GIDSUBList")) {
    title = tr("GID to SUB list");
  } else if (node->inherits("QVYRffGSUBLut3GIDALTList")) {
    title = tr("GID alternate list");
  } else if (node->inherits("QVYRffGSUBLut4LigatureList")) {
    title = tr("ligature component list");
  } else if (node->inherits("QVYRffGSUBLut6Fmt3Struct")) {
    title = tr("chaining context");
  } else if (name == "OTF") {
    title = tr("OpenType Font Format");
  } else if (name == "TDHeader") {
    title = tr("Offset Table");
  } else if (name == "TDEntry") {
    title = tr("Table Directory");
  } else if (name == "Points") {
    title = tr("Point List");
  } else if (name == "Contours") {
    title = tr("Contour List");
  } else if (name == "Components") {
    title = tr("Components");
  } else if (name == "TTC") {
    title = tr("TrueType Collection Format");
  } else if (collectionFont.match(QString::fromLatin1(name)).hasMatch()) {
    title = tr("TTFont %1").arg(otfFontIndex(node) + 1u);
  } else if (name == "TTCHeader") {
    title = tr("TTC Header");
  } else if (name == "Encoding" || name == "GlyphInfo") {
    title = QVYRffNodeDictionary::nodeDescription(node);
  } else {
    title = nodeDescription(node);
  }
  if (title.isEmpty()) title = QStringLiteral("???");
  return title;
}

namespace {

// The lookup type of the lookup that a coverage node three levels down
// belongs to; 0 when the lookup list has no current row.
int lookupTypeAbove(QVYRffNode* node) {
  QVYRffNode* up = node;
  for (int i = 0; i < 3 && up; ++i) up = up->parentNode();
  auto* lookups = qobject_cast<QVYRffList*>(up);
  if (!lookups || !lookups->isRowLoaded()) return 0;
  bool ok = false;
  const int type = lookups->valueInt("LookupType", &ok, 3);
  return ok ? type : 0;
}

// Bits 1, 2 and 4 for the predefined charsets (ISOAdobe, Expert, Expert
// Subset) whose leading names are the font's glyph names in glyph order.
int predefinedCharsets(QVYRffOTFMainNode* font) {
  const int count = font->numGlyphs();
  QVYRffGlyphServices* names = font->glyphServices();
  int bits = 0;
  const struct {
    int bit;
    uint16_t size;
    const char* (*name)(uint16_t);
  } charsets[] = {{CFF_CHARSET_ISOADOBE, CffIsoAdobeCount(), CffIsoAdobeName},
                  {CFF_CHARSET_EXPERT, CffExpertCount(), CffExpertName},
                  {CFF_CHARSET_EXPERT_SUBSET, CffExpertSubsetCount(), CffExpertSubsetName}};
  for (const auto& charset : charsets) {
    if (count > charset.size) continue;
    bool all = true;
    for (int gid = 0; gid < count && all; ++gid) {
      const char* name = names ? names->tableGlyphName(uint32_t(gid)) : nullptr;
      all = name && qstrcmp(name, charset.name(uint16_t(gid))) == 0;
    }
    if (all) bits |= charset.bit;
  }
  return bits;
}

// 1 when the font's CFF encoding equals the Standard Encoding at every code,
// 2 when it equals the Expert Encoding, else 0.
int predefinedEncoding(QVYRffOTFMainNode* font) {
  TDEntry* entry = nullptr;
  if (font->findTable(SFNT_TAG('C', 'F', 'F', ' '), &entry) != SFNT_OK || !entry || !entry->data) return 0;
  GrxCffCharset charset;
  if (GrxCffReadCharset(entry->data, entry->length, &charset) != SFNT_OK || charset.cidKeyed) return 0;
  const std::vector<std::string> names = GrxCffEncodingNames(charset);
  for (int kind : {1, 2}) {
    bool equal = true;
    for (uint32_t code = 0; code < 256 && equal; ++code)
      equal = names[code] == (kind == 1 ? CffStandardEncodingName(code) : CffExpertEncodingName(code));
    if (equal) return kind;
  }
  return 0;
}

}  // namespace

QString QVYRffOTFNodeDict::nodeDescription(QVYRffNode* node) {
  if (!node) return QVYRffNodeDictionary::nodeDescription(node);
  static const QRegularExpression gposCoverage(
      QStringLiteral("GPOS/LookupList#[0-9]+/SubTable#[0-9]+/Positioning/Coverage(#[0-9]+)*$"));
  static const QRegularExpression gsubCoverage(
      QStringLiteral("GSUB/LookupList#[0-9]+/SubTable#[0-9]+/Substitution/Coverage(#[0-9]+)*$"));
  const QString path = QString::fromLatin1(node->path());
  QString text;
  if (path.endsWith(u"Backtrack") || path.endsWith(u"Input") || path.endsWith(u"Lookahead")) {
    auto* list = qobject_cast<QVYRffList*>(node);
    const uint count = list ? uint(list->count()) : 0u;
    text = QVYRffNodeDictionary::nodeDescription(node);
    if (count == 0)
      text += tr(" (empty)");
    else if (count == 1)
      text += tr(" (a single position)");
    else
      text += tr(" (%1 positions)").arg(count);
  }
  if (path.contains(u"/Coverage") && gposCoverage.match(path).hasMatch()) {
    const int type = lookupTypeAbove(node);
    if (type == 2)
      text = tr("Indices of first glyphs that may appear in each glyph pair.");
    else if (type == 7 || type == 8)
      text = tr("Indices of first glyphs in any input sequence.");
  } else if (path.contains(u"/Coverage") && gsubCoverage.match(path).hasMatch()) {
    const int type = lookupTypeAbove(node);
    if (type == 5 || type == 6) text = tr("Indices of first glyphs in any input sequence.");
  } else if (path.contains(u"/CFF /")) {
    text = QVYRffNodeDictionary::nodeDescription(node);
    QVYRffOTFMainNode* font = otfMainNode(node, 0);
    // The glyph services complete the outline kind from the CFF charset.
    const uint32_t outlines = font && font->glyphServices() ? font->glyphServices()->outlineFormat() : 0;
    if (font && (outlines & QVYRffOTFMainNode::CffOutlines) && !(outlines & QVYRffOTFMainNode::CidKeyed)) {
      const QByteArray name = node->name();
      if (name == "GlyphInfo") {
        static const char* const remarks[] = {QT_TR_NOOP(", custom-charset"),
                                              QT_TR_NOOP(", ISOAdobe charset"),
                                              QT_TR_NOOP(", Expert charset"),
                                              QT_TR_NOOP(", ISOAdobe or Expert charset"),
                                              QT_TR_NOOP(", Expert Subset charset"),
                                              QT_TR_NOOP(", ISOAdobe or Expert Subset charset"),
                                              QT_TR_NOOP(", Expert or Expert Subset charset"),
                                              QT_TR_NOOP(", ISOAdobe or Expert or Expert Subset charset")};
        text += tr(remarks[predefinedCharsets(font) & 7]);
      } else if (name == "Encoding") {
        const int encoding = predefinedEncoding(font);
        text += encoding == 1   ? tr(", Standard Encoding")
                : encoding == 2 ? tr(", Expert Encoding")
                                : tr(", custom-encoding");
      }
    }
  }
  if (text.isEmpty()) text = QVYRffNodeDictionary::nodeDescription(node);
  return text;
}

// ---- value text builders

void QVYRffOTFNodeDict::glyphText(QString& text, QVYRffNode* node, uint32_t gid, bool withOrigin) {
  QVYRffOTFMainNode* font = node ? otfMainNode(node, 0) : nullptr;
  if (!font) {
    text += QStringLiteral("GID%1").arg(gid);
    return;
  }
  if (gid == QVYRff::noindex) {
    text += QStringLiteral(".noindex.");
    return;
  }
  if (QVYRffGlyphServices* services = font->glyphServices())
    text += services->glyphNameDescription(gid, withOrigin);
  else
    text += QStringLiteral("GID%1").arg(gid);
}

void QVYRffOTFNodeDict::glyphText(QString& text, QVYRffNode* node, const char* fieldPath, bool withOrigin) {
  uint32_t gid = QVYRff::noindex;
  if (node) {
    bool found = false;
    const int value = node->valueInt(fieldPath, &found, 3);
    if (found) gid = uint32_t(value);
  }
  glyphText(text, node, gid, withOrigin);
}

void QVYRffOTFNodeDict::listText(QString& text, QVYRffList* list, const char* fieldPath, uint maxLength) {
  if (!list) return;
  const QString cut = tr("... (%1 more)");
  const int rowBefore = list->currentRow();
  list->selectFirstRow();
  while (list->isRowLoaded()) {
    bool found = false;
    const int value = list->valueInt(fieldPath, &found, 3);
    const uint32_t gid = found ? uint32_t(value) : QVYRff::noindex;
    if (list->isLastRow()) {
      glyphText(text, list, gid, false);
    } else {
      QString element;
      glyphText(element, list, gid, false);
      element += QStringLiteral(", ");
      if (uint64_t(text.size()) + uint64_t(element.size()) + uint64_t(cut.size()) > maxLength) {
        text += cut.arg(uint(list->count() - list->currentRow()));
        break;
      }
      text += element;
    }
    list->selectNextRow();
  }
  // A view showing the list keeps its row.
  if (rowBefore >= 0)
    list->selectRow(rowBefore);
  else
    list->deselectRow();
}

void QVYRffOTFNodeDict::languageName(QString& text, int platformId, int languageId) const {
  const QHash<int, QString>* table =
      platformId == 1 ? &macLanguageNames : platformId == 3 ? &windowsLanguageNames : nullptr;
  const auto it = table ? table->constFind(languageId) : QHash<int, QString>::const_iterator();
  if (table && it != table->constEnd())
    text += *it;
  else
    text += tr("unknown language");
}

void QVYRffOTFNodeDict::nameIdText(QString& text, int nameId) const {
  const auto it = nameIdNames.constFind(nameId);
  if (it != nameIdNames.constEnd())
    text += *it;
  else if (nameId >= 1 && nameId <= 255)
    text += QStringLiteral("Reserved");
  else if (nameId >= 256)
    text += tr("font-specific name");
  else
    text += tr("invalid name ID");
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
