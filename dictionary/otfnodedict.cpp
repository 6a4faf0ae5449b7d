// The OpenType node dictionary: its tables, the path help texts and the
// value type names.
#include "dictionary/otfnodedict.h"

#include <QRegularExpression>

#include "dictionary/pathkeys.h"
#include "dictionary/tagtables.h"
#include "document/cmapnode.h"
#include "document/glyfnodes.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/cffcharsets.h"
#include "fontlib/cffencodings.h"
#include "fontlib/cmap.h"
#include "grx/grx.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"
#include "nodes/xnode.h"

#include <algorithm>

// Fills the nine tables before any lookup. Texts that go through tr() are translated here, once,
// so a translator has to be installed before the dictionary is built; a later change of language
// does not reach them.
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
  // The global pointer is cleared only while it still names this object, so that destroying an old
  // dictionary does not unhook its successor.
  if (nodeDictionary == this) nodeDictionary = nullptr;
}

QList<qsizetype> QVYRffOTFNodeDict::tableSizes() const {
  // The sizes come in the order in which the constructor fills the tables. The second one can grow
  // later, because pathDescription() enters missing keys.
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
    // The translation is looked up by the text without the blank, while the entry is stored with
    // it, as the four-byte tag in a path has it: "cvt" is translated and "cvt " is the key.
    pathDescriptions.insert(key, tr(source));
  }
}

namespace {

// Length of a run of decimal digits at i.
qsizetype digitsAt(QStringView text, qsizetype i) {
  // isDigit() also accepts the digits of other scripts; the test against 128 keeps to 0-9, as the
  // pattern below does. At or past the end of the text the result is 0.
  qsizetype n = 0;
  while (i + n < text.size() && text[i + n].isDigit() && text[i + n].unicode() < 128) ++n;
  return n;
}

}  // namespace

// Hand-written for speed, it drops what the pattern
// "^/*OTF/|^/*TTC/OTF[0-9]+/|#[0-9]+" matches and then turns a leading
// "/TTC/OTF<digits>" into "/TTC/OTF".
QString QVYRffOTFNodeDict::pathKey(const QString& path) {
  // Reduces a path to the form used as key of the help texts.
  // "TTC/OTF2/GPOS/LookupList#3/SubTable#0" loses its first nine characters and the row numbers
  // and becomes "GPOS/LookupList/SubTable".
  const QStringView text(path);
  qsizetype start = 0;
  qsizetype slashes = 0;
  while (slashes < text.size() && text[slashes] == u'/') ++slashes;
  const QStringView afterSlashes = text.mid(slashes);
  if (afterSlashes.startsWith(u"OTF/")) {
    start = slashes + 4;
  } else if (afterSlashes.startsWith(u"TTC/OTF")) {
    const qsizetype digits = digitsAt(text, slashes + 7);
    // Both digits and a slash must follow. "TTC/OTF2" names the font node itself and is not cut,
    // or nothing would be left to look up.
    if (digits > 0 && slashes + 7 + digits < text.size() && text[slashes + 7 + digits] == u'/')
      start = slashes + 8 + digits;
  }
  QString key;
  key.reserve(text.size() - start);
  for (qsizetype i = start; i < text.size(); ++i) {
    if (text[i] == u'#') {
      const qsizetype digits = digitsAt(text, i + 1);
      // A # without digits behind it is no row number and is copied like any other character.
      if (digits > 0) {
        // This leaves i on the last digit, and the loop's own step moves past it: in "List#12/x"
        // copying resumes at the slash.
        i += digits;
        continue;
      }
    }
    key += text[i];
  }
  // Reached by the path of a collection's font itself: "/TTC/OTF2" becomes "/TTC/OTF", so all
  // fonts of a collection share one help text.
  if (key.startsWith(u"/TTC/OTF")) {
    const qsizetype digits = digitsAt(key, 8);
    if (digits > 0) key.remove(8, digits);
  }
  return key;
}

// Returns the help text for a path, whatever rows and font it names. An unknown key is reported
// once and then entered with itself as text, so that the same path does not flood the log and
// still shows something.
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
  // This title survives only for a null node, since every branch below sets its own.
  QString title = QVYRffNodeDictionary::nodeTitle(node);
  if (!node) return title;
  // Classes of the layout and glyph-data nodes are tested by name, so that
  // derived classes pass as with a cast.
  const QByteArray name = node->name();
  // Fonts of a collection are named OTF with a number. The plain name "OTF" is compared earlier
  // and needs no digits.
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
    // Titles count from 1 and the font index from 0, so index 0 shows as "TTFont 1".
    title = tr("TTFont %1").arg(otfFontIndex(node) + 1u);
  } else if (name == "TTCHeader") {
    title = tr("TTC Header");
  } else if (name == "Encoding" || name == "GlyphInfo") {
    // Calls the base class on purpose: this class's nodeDescription() adds remarks on the charset
    // or encoding, which are too long for a title.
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
  // Climbs from the coverage over the Positioning or Substitution node and the subtable list to
  // the lookup list. The loop stops early at a missing parent, and the cast then gives null and
  // the answer 0.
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
int predefinedCharsets(QVYRffOTFMainNode* font) { return grxCffCharsetKind(font->glyphRepository()); }

// 1 when the font's CFF encoding equals the Standard Encoding at every code,
// 2 when it equals the Expert Encoding, else 0.
int predefinedEncoding(QVYRffOTFMainNode* font) { return grxCffEncodingKind(font->glyphRepository()); }

}  // namespace

// Starts from the general description and adds what depends on the font: the length of context
// sequences, the meaning of a coverage for its lookup type, and the predefined charset or encoding
// of a CFF font. A branch that adds nothing leaves `text` empty for the fallback at the end.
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
    // A node that is no list counts as empty.
    const uint count = list ? uint(list->count()) : 0u;
    text = QVYRffNodeDictionary::nodeDescription(node);
    if (count == 0)
      text += tr(" (empty)");
    else if (count == 1)
      text += tr(" (a single position)");
    else
      text += tr(" (%1 positions)").arg(count);
  }
  // The plain search for "/Coverage" comes first because it is far cheaper than the expression,
  // which then runs for few paths.
  if (path.contains(u"/Coverage") && gposCoverage.match(path).hasMatch()) {
    const int type = lookupTypeAbove(node);
    // In GPOS, type 2 is pair adjustment and types 7 and 8 are the context lookups. For other
    // types the general description is right, so `text` stays empty. GSUB has its context lookups
    // at 5 and 6.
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
    // CID-keyed fonts are left out: they number their glyphs by CID and have neither glyph names
    // nor an Encoding to compare.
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
        // The bits 1, 2 and 4 add up to the index, so 5 is "ISOAdobe or Expert Subset". More than
        // one can hold when a font has few glyphs, since the charsets begin alike. The mask keeps
        // the index inside the eight remarks.
        text += tr(remarks[predefinedCharsets(font) & 7]);
      } else if (name == "Encoding") {
        const int encoding = predefinedEncoding(font);
        text += encoding == 1   ? tr(", Standard Encoding")
                : encoding == 2 ? tr(", Expert Encoding")
                                : tr(", custom-encoding");
      }
    }
  }
  // An empty text here means that no case above applied.
  if (text.isEmpty()) text = QVYRffNodeDictionary::nodeDescription(node);
  return text;
}

// ---- value text builders

void QVYRffOTFNodeDict::glyphText(QString& text, QVYRffNode* node, uint32_t gid, bool withOrigin) {
  // Appends to `text`, as the other builders do, so that callers can join several parts. Without a
  // font, or without its glyph services, the bare number is shown, for example "GID12".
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
  // A field that is not found leaves noindex in place, so the text shows ".noindex." instead of
  // passing for glyph 0.
  uint32_t gid = QVYRff::noindex;
  if (node) {
    bool found = false;
    const int value = node->valueInt(fieldPath, &found, 3);
    if (found) gid = uint32_t(value);
  }
  glyphText(text, node, gid, withOrigin);
}

// Lists the glyphs of all rows, separated by commas, and stops with a count when the text would
// pass maxLength. It reads by moving the list's current row and puts that row back at the end. A
// null list adds nothing.
void QVYRffOTFNodeDict::listText(QString& text, QVYRffList* list, const char* fieldPath, uint maxLength) {
  if (!list) return;
  const QString cut = tr("... (%1 more)");
  const int rowBefore = list->currentRow();
  list->selectFirstRow();
  while (list->isRowLoaded()) {
    bool found = false;
    const int value = list->valueInt(fieldPath, &found, 3);
    const uint32_t gid = found ? uint32_t(value) : QVYRff::noindex;
    // The last element needs no separator and no room for the cut mark, so it is appended without
    // a length check; the text can therefore end up longer than maxLength.
    if (list->isLastRow()) {
      glyphText(text, list, gid, false);
    } else {
      QString element;
      glyphText(element, list, gid, false);
      element += QStringLiteral(", ");
      // Room for the cut mark is kept at every step. The English mark has 13 characters with its
      // placeholder, so at a limit of 64 a text of 48 and an element of 4 make 65 and the list is
      // cut before that element.
      if (uint64_t(text.size()) + uint64_t(element.size()) + uint64_t(cut.size()) > maxLength) {
        // The current row is among those left out: with 10 rows and row 6 not shown, 10 - 6 gives
        // "4 more". Leaving by break still passes the code that restores the row.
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
  // Language numbers mean different things per platform, so the table is chosen first. Only
  // platforms 1 and 3 have one; the others give "unknown language".
  const QHash<int, QString>* table =
      platformId == 1 ? &macLanguageNames : platformId == 3 ? &windowsLanguageNames : nullptr;
  // Without a table this is an empty iterator, which the test of `table` on the next line keeps
  // from being compared.
  const auto it = table ? table->constFind(languageId) : QHash<int, QString>::const_iterator();
  if (table && it != table->constEnd())
    text += *it;
  else
    text += tr("unknown language");
}

void QVYRffOTFNodeDict::nameIdText(QString& text, int nameId) const {
  // The table is asked first, so "Reserved" is left for numbers up to 255 that it does not list.
  // From 256 on the names belong to the font, and 0 or less ends as invalid when the table has no
  // entry.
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

// ---- value explanations

namespace {

struct Rule {
  QRegularExpression pattern;
  // Compiled on construction; the rules are function statics and so are built once, on first use.
  explicit Rule(const char* text) : pattern(QString::fromLatin1(text)) { pattern.optimize(); }
  bool matches(const QString& text) const { return pattern.match(text).hasMatch(); }
};

// Tells nodeInformation() whether to ask for the origin of a glyph's name. It holds for a font
// with a character layout, or for one with CFF outlines that are neither CID-keyed nor missing.
bool hasGlyphNames(QVYRffNode* node) {
  QVYRffOTFMainNode* font = otfMainNode(node, 0);
  if (!font) return false;
  if (font->hasCharacterLayout()) return true;
  // Fonts without glyph services count as having no outline bits, which makes the answer false.
  const uint32_t outlines = font->glyphServices() ? font->glyphServices()->outlineFormat() : 0;
  return (outlines & QVYRffOTFMainNode::CffOutlines) && !(outlines & QVYRffOTFMainNode::CidKeyed) &&
         !(outlines & QVYRffOTFMainNode::NoOutlines);
}

QString platformText(int platform) {
  switch (platform) {
    case 0: return QVYRffOTFNodeDict::tr("Unicode");
    case 1: return QVYRffOTFNodeDict::tr("Macintosh");
    case 2: return QVYRffOTFNodeDict::tr("ISO");
    case 3: return QVYRffOTFNodeDict::tr("Microsoft");
    case 4: return QVYRffOTFNodeDict::tr("Custom");
    default: return QVYRffOTFNodeDict::tr("unknown platform");
  }
}

QString encodingText(int platform, int encoding) {
  // The three arrays are indexed by the encoding number, so entries must keep their places.
  // QT_TRANSLATE_NOOP only marks the texts for extraction; the chosen one is translated at the end
  // of the function.
  static const char* const unicode[] = {
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "1.0 semantics"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "1.1 semantics"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "ISO 10646:1993 semantics"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "2.0+ semantics, BMP only"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "2.0+ semantics, full repertoire"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Variation Sequences")};
  static const char* const macintosh[] = {
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Roman"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Japanese"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Chinese (Traditional)"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Korean"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Arabic"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Hebrew"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Greek"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Russian"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "RSymbol"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Devanagari"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Gurmukhi"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Gujarati"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Oriya"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Bengali"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Tamil"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Telugu"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Kannada"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Malayalam"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Sinhalese"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Burmese"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Khmer"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Thai"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Laotian"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Georgian"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Armenian"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Chinese (Simplified)"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Tibetan"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Mongolian"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Geez"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Slavic"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Vietnamese"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Sindhi"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Uninterpreted")};
  // Encodings 7 to 9 have no name. Their null entries hold the places so that 10 finds "Unicode
  // full repertoire", and they come out as "unknown encoding".
  static const char* const microsoft[] = {
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Symbol"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Unicode BMP only"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "ShiftJIS"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "PRC"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Big5"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Wansung"),
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Johab"),
      nullptr,
      nullptr,
      nullptr,
      QT_TRANSLATE_NOOP("QVYRffOTFNodeDict", "Unicode full repertoire")};
  const char* text = nullptr;
  // The platforms exclude one another, so at most one of these three lines sets the text. The
  // bounds come from the array sizes and follow when an entry is added.
  if (platform == 0 && encoding >= 0 && encoding < int(std::size(unicode))) text = unicode[encoding];
  if (platform == 1 && encoding >= 0 && encoding < int(std::size(macintosh))) text = macintosh[encoding];
  if (platform == 3 && encoding >= 0 && encoding < int(std::size(microsoft))) text = microsoft[encoding];
  return text ? QVYRffOTFNodeDict::tr(text) : QVYRffOTFNodeDict::tr("unknown encoding");
}

// A missing node or field reads as 0, which the callers show like a stored 0.
int intOf(QVYRffNode* node, const char* name) {
  bool ok = false;
  const int value = node ? node->valueInt(name, &ok, 3) : 0;
  return ok ? value : 0;
}

}  // namespace

// Explains the value of the selected row. The rules are tried from top to bottom and the first
// match decides; BASE, GPOS and GSUB paths go on to the layout functions. Those call back into
// this function when an index is explained by the row it points to. An empty text at the end, also
// from a matching branch without a loaded row, gives way to the base class's explanation.
QString QVYRffOTFNodeDict::nodeInformation(QVYRffNode* node) {
  static const Rule glyphRows("(glyf|hmtx|loca|vmtx|CFF )/(List|GlyphInfo)#([0-9]+)$");
  static const Rule cmapMappings("cmap/List#([0-9]+)/GlyphMapping#([0-9]+)$");
  static const Rule components("glyf/List#([0-9]+)/glyphData/Components#([0-9]+)$");
  static const Rule kernPairs("kern/List#([0-9]+)/KerningPairs#([0-9]+)$");
  static const Rule vorgRows("VORG/vertOriginYMetrics#([0-9]+)$");
  static const Rule strikeRows("(EBLC|bloc)/bitmapSizeTable#([0-9]+)/strike#([0-9]+)$");
  static const Rule postRows("post/List[#0-9]*$");
  static const Rule directory("TDEntry[#0-9]*$");
  static const Rule gaspRows("gasp/List[#0-9]*$");
  static const Rule recordRows("(cmap|name)/List[#0-9]*$");
  static const Rule points("glyf/List#[0-9]+/glyphData/Points[#0-9]*$");
  static const Rule instructions("Instructions[#0-9]*$");
  static const Rule cffEncoding("CFF /Encoding[#0-9]*$");
  static const Rule cvtRows("cvt /List#([0-9]+)$");
  static const Rule bitmapData("(EBDT|bdat)/Data#([0-9]+)$");
  static const Rule sizeTables("(EBLC|bloc)/bitmapSizeTable#([0-9]+)$");

  QString text;
  if (!node) return QVYRffNodeDictionary::nodeInformation(node);
  const QString path = QString::fromLatin1(node->path());
  auto* list = qobject_cast<QVYRffList*>(node);
  // -1 stands for a node that is no list as well as for a list without a row; rowLoaded tells
  // whether the row's fields can be read.
  const int row = list ? list->currentRow() : -1;
  const bool rowLoaded = list && list->isRowLoaded();

  if (glyphRows.matches(path)) {
    // In these tables the rows are in glyph order, so the row number is itself the glyph index.
    glyphText(text, node, uint32_t(row), hasGlyphNames(node));
  } else if (cmapMappings.matches(path)) {
    glyphText(text, node, "GID", false);
    // Only mappings of variation sequences have a selector, and only for them does default or
    // non-default make sense.
    if (node->child("varSelector"))
      text += isDefaultMapping(node) ? tr(", default") : tr(", non-default");
  } else if (components.matches(path)) {
    glyphText(text, node, "glyphindex", false);
  } else if (kernPairs.matches(path)) {
    glyphText(text, node, "left", false);
    text += u' ';
    glyphText(text, node, "right", false);
  } else if (vorgRows.matches(path) || strikeRows.matches(path)) {
    glyphText(text, node, "GID", false);
  } else if (const qsizetype at = path.indexOf(u"GDEF/"); at >= 0) {
    // The scope starts after the five characters of "GDEF/": from "GDEF/AttachList#3" the callee
    // gets "AttachList#3".
    gdefInformation(text, node, path.mid(at + 5));
  } else if (postRows.matches(path)) {
    // Indices 0 to 257 are the 258 standard Macintosh names; higher ones point to names stored in
    // the font. The cast makes the comparison unsigned, so a field read as -1 counts as 65535.
    if (rowLoaded)
      text = uint16_t(intOf(node, "glyphNameIndex")) <= 257 ? tr("Macintosh standard name") : tr("Font specific name");
  } else if (directory.matches(path)) {
    if (rowLoaded) {
      // The value text shows the tag in quotes. Removing them and the slash turns 'OS/2' into OS2,
      // which can serve as a path key, while a slash would look like a path separator.
      QString tag = node->valueText("tag", nullptr, 3);
      tag.remove(u'\'').remove(u'/');
      text = pathDescription(tag);
    }
  } else if (gaspRows.matches(path)) {
    if (rowLoaded) {
      // The bits combine, and each adds its part: behaviour 3 with a limit of 20 reads "gridfit,
      // grayscale, ppem<=20". Zero needs its own text because no bit would speak for it, and bits
      // above the lowest four are reported as unknown.
      const int behaviour = intOf(node, "rangeGaspBehaviour");
      if (behaviour == 0) text += tr("no gridfit, no grayscale, no smoothing, ");
      if (behaviour & 0x0001) text += tr("gridfit, ");
      if (behaviour & 0x0002) text += tr("grayscale, ");
      if (behaviour & 0x0004) text += tr("gridfit with symmetric smoothing, ");
      if (behaviour & 0x0008) text += tr("multiple axis smoothing, ");
      if (behaviour & ~0x000F) text += tr("unknown behaviour, ");
      text += tr("ppem<=%1").arg(intOf(node, "rangeMaxPPEM"));
    }
  } else if (recordRows.matches(path)) {
    if (rowLoaded) {
      const int platform = intOf(node, "platformID");
      text = platformText(platform) + QStringLiteral("; ") + encodingText(platform, intOf(node, "encodingID"));
      // Records of 'cmap' and 'name' share this branch. Both have a platform and an encoding; the
      // presence of nameID shows a name record, which gets its language and the meaning of the
      // name as well.
      bool isName = false;
      const int nameId = node->valueInt("nameID", &isName, 3);
      if (isName) {
        text += QStringLiteral("; ");
        languageName(text, platform, intOf(node, "languageID"));
        text += QStringLiteral("; ");
        nameIdText(text, nameId);
      }
    }
  } else if (points.matches(path)) {
    // Bit 0 of a point's flags marks it as lying on the curve.
    if (rowLoaded) text = (intOf(node, "flags") & 0x01) ? tr("on curve") : tr("off curve");
  } else if (instructions.matches(path)) {
    // A byte of a glyph program, 'fpgm' or 'prep': what it means there.
    if (auto* program = qobject_cast<QVYRffInstructionList*>(node)) text = program->mnemonic();
  } else if (cffEncoding.matches(path)) {
    // The row is the character code. Its glyph name is compared with both predefined encodings,
    // and a name can fit both: code 32 is "space" in each. If it fits neither, the text shows what
    // the two would have there.
    if (row >= 0) {
      const QString name = node->valueText("id", nullptr, 3);
      const QString standard = QString::fromLatin1(CffStandardEncodingName(uint32_t(row)));
      const QString expert = QString::fromLatin1(CffExpertEncodingName(uint32_t(row)));
      if (name == standard && name == expert)
        text = tr("Standard or Expert Encoding.");
      else if (name == standard)
        text = tr("Standard Encoding.");
      else if (name == expert)
        text = tr("Expert Encoding.");
      else
        text = tr("custom-encoding; std=%1, exp=%2.").arg(standard, expert);
    }
  } else if (cvtRows.matches(path)) {
    text = tr("control value");
  } else if (bitmapData.matches(path)) {
    text = tr("bitmap data");
  } else if (sizeTables.matches(path)) {
    // The strike rows are read by path through a node of their own, while `node` is the list of
    // size tables.
    QVYRffXNode strike;
    strike.set(node->rootNode(), (path + QStringLiteral("/strike")).toLatin1().constData());
    const int count = strike.rowCount();
    // The first and last rows give the range, so gaps between them do not show. The test also
    // keeps count - 1 from becoming -1 for an empty strike.
    if (count > 0)
      text = tr("GID %1 - %2").arg(strike.valueInt(0, "GID")).arg(strike.valueInt(count - 1, "GID"));
    else
      text = tr("empty strike");
  } else if (path.contains(u"BASE/")) {
    baseInformation(text, node, path);
  } else if (path.contains(u"GPOS") || path.contains(u"GSUB")) {
    layoutInformation(text, node, path);
  }
  // Reached with an empty text when no rule matched or when the matching branch had no row to
  // read.
  if (text.isEmpty()) return QVYRffNodeDictionary::nodeInformation(node);
  return text;
}

// Explains the rows of GDEF. `scope` is the path after "GDEF/", and the patterns end in $, so
// AttachList#3 and AttachList#3/AttachPoint#0 take different branches. Rows inside a nested list
// name the glyph from their parent, as they hold no glyph index of their own.
void QVYRffOTFNodeDict::gdefInformation(QString& text, QVYRffNode* node, const QString& scope) {
  static const Rule classes("GlyphClassDef#[0-9]+$");
  static const Rule attachList("AttachList#[0-9]+$");
  static const Rule attachPoints("AttachList#[0-9]+/AttachPoint#[0-9]+$");
  static const Rule glyphRows("(MarkAttachClassDef|LigCaretList)#[0-9]+$");
  static const Rule carets("LigCaretList#[0-9]+/LigGlyph#[0-9]+$");
  static const Rule markSets("MarkGlyphSetsDef#[0-9]+$");
  static const Rule markSetGlyphs("MarkGlyphSetsDef#[0-9]+/MarkGlyphSet#[0-9]+$");
  if (classes.matches(scope)) {
    glyphText(text, node, "GID", false);
    static const char* const names[] = {QT_TR_NOOP(", not assigned to a class"), QT_TR_NOOP(", base glyph"),
                                        QT_TR_NOOP(", ligature glyph"), QT_TR_NOOP(", mark glyph"),
                                        QT_TR_NOOP(", component glyph")};
    const int value = intOf(node, "ClassValue");
    // The class value is the index of the name, from 0 for unassigned to 4 for a component. The
    // range test must stay in step with the five names.
    text += value >= 0 && value <= 4 ? tr(names[value]) : tr(", unknown glyph class");
  } else if (attachList.matches(scope)) {
    glyphText(text, node, "GID", false);
    if (auto* points = qobject_cast<QVYRffList*>(node->child("AttachPoint"))) {
      text += QStringLiteral(" : ");
      // These are contour point numbers, so listText(), which turns each value into a glyph name,
      // would not fit here.
      valueListText(text, points, "PointIndex", 64);
    }
  } else if (attachPoints.matches(scope)) {
    // The parent row supplies the glyph and the node itself the point number.
    QVYRffNode* parent = node->parentNode();
    glyphText(text, parent, "GID", false);
    text += tr(", GID %1, contour point index %2")
                .arg(parent ? parent->valueText("GID", nullptr, 3) : QString(), node->valueText("PointIndex", nullptr, 3));
  } else if (glyphRows.matches(scope)) {
    glyphText(text, node, "GID", false);
  } else if (carets.matches(scope)) {
    glyphText(text, node->parentNode(), "GID", false);
    auto* list = qobject_cast<QVYRffList*>(node);
    // The component number is the caret's row within its ligature, counted from 0.
    text += tr(", component %1").arg(uint(list ? list->currentRow() : -1));
    const int format = intOf(node, "CaretValueFormat");
    if (format == 1)
      text += tr(", caret coordinate, no device table");
    else if (format == 2)
      text += tr(", contour point index, no device table");
    else if (format == 3)
      text += tr(", caret coordinate and device table");
    else
      text += tr(", invalid caret value format %1").arg(format);
  } else if (markSets.matches(scope)) {
    // A set is shown by its glyphs, cut at 64 characters. If the child is missing, the null list
    // adds nothing.
    listText(text, qobject_cast<QVYRffList*>(node->child("MarkGlyphSet")), "GID", 64);
  } else if (markSetGlyphs.matches(scope)) {
    glyphText(text, node, "GID", false);
  }
}

// Tells whether a variation sequence leads to the glyph that its character has without a selector.
// The record's code and glyph are looked up together in the mappings of the base subtable.
// Whatever cannot be resolved, such as a missing table, row or base, answers false and is shown as
// non-default.
bool QVYRffOTFNodeDict::isDefaultMapping(QVYRffNode* node) {
  auto* codes = qobject_cast<QVYRffCmapCodeList*>(node);
  auto* subtables = qobject_cast<QVYRffCmapSubList*>(node->parentNode());
  if (!codes || !subtables) return false;
  const CmapTable* table = subtables->table();
  const CmapSubtable* subtable = codes->subtable();
  const int row = codes->currentRow();
  // The view's row may not fit the mappings, so it is checked against their count before the
  // record is read.
  if (!table || !table->subtables || !subtable || row < 0 || row >= subtable->mappings.count ||
      !subtable->mappings.items)
    return false;
  // The subtable's index is found in the table's array, never by pointer
  // distance, so that a record outside it answers "non-default".
  int32_t index = -1;
  for (int32_t i = 0; i < table->numTables; ++i)
    if (&table->subtables[i] == subtable) index = i;
  if (index < 0) return false;
  // The subtable with the ordinary character mappings against which the sequences are judged. The
  // returned index is checked before it is used on the array.
  const int32_t base = SfntCmapFindUvsBase(table, index);
  if (base < 0 || base >= table->numTables) return false;
  const CmapMappingList& defaults = table->subtables[base].mappings;
  const CmapMapping& record = subtable->mappings.items[row];
  if (!defaults.items || defaults.count <= 0) return false;
  // A sequence marked this way has no glyph of its own and stands for the default by definition,
  // so no search is needed.
  if (record.gid == SFNT_CMAP_DEFAULT_GID) return true;
  QVYRffOTFMainNode* font = otfMainNode(node, 0);
  QVYRffNode* cmap = font ? font->cmapNode() : nullptr;
  // An edited table may have changed mappings in place: search it directly.
  if ((cmap && cmap->isChanged()) || subtables->isChanged() || codes->isChanged())
    return SfntCmapFindCodeGid(record.code, record.gid, defaults.count, defaults.items) != -1;
  // The sorted pairs are kept between calls, since a view asks for one row after another of the
  // same table. They are built again when the address or the count of the base mappings differs.
  if (defaultMappings.items != defaults.items || defaultMappings.count != defaults.count) {
    defaultMappings.items = defaults.items;
    defaultMappings.count = defaults.count;
    defaultMappings.codeGid.resize(size_t(defaults.count));
    // Code and glyph share one number, with the glyph in the low 16 bits: code 0x4E00 with glyph
    // 0x04B0 is 0x4E0004B0. One comparison then tests both.
    for (int32_t i = 0; i < defaults.count; ++i)
      defaultMappings.codeGid[size_t(i)] = (uint64_t(defaults.items[i].code) << 16) | defaults.items[i].gid;
    // binary_search() below relies on this order, and on the key being put together in the same
    // way.
    std::sort(defaultMappings.codeGid.begin(), defaultMappings.codeGid.end());
  }
  return std::binary_search(defaultMappings.codeGid.begin(), defaultMappings.codeGid.end(),
                            (uint64_t(record.code) << 16) | record.gid);
}

// ---- value type names

QString QVYRffOTFNodeDict::valueTypeName(QVYRffNode* node) {
  // Values are named by their type code, other nodes as list or struct. A null node passes all the
  // tests and ends as "void".
  if (auto* value = qobject_cast<QVYRffValue*>(node)) {
    // Indexed by the value's type code, so the order is fixed: 10 is USHORT and 19 is double. Null
    // entries are codes without a name and give "void".
    static const char* const names[] = {
        nullptr,     "CHAR*",  nullptr,  "CHAR",    "CHAR(1)", "BYTE",  "SHORT",
        "CHAR(2)",   "FWORD",  "F2DOT14", "USHORT", "UFWORD",  "UINT24", "LONG",
        "CHAR(4)",   "Fixed",  "LONGDATETIME", "ULONG", "float", "double"};
    const int code = value->type();
    // Handled ahead of the table because its name needs the length: a fixed string of 10 reads
    // CHAR[10].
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
  // For texts shown in the user's language. The row's text is the source text that tr() looks up,
  // so changing it also loses its translation.
  for (const nodedict::TagRow& row : rows) table.insert(QString::fromLatin1(row.key), QVYRffOTFNodeDict::tr(row.text));
}

void enterPlain(QHash<QString, QString>& table, std::span<const nodedict::TagRow> rows) {
  // These texts are taken as they stand, without translation. They are read as UTF-8 and so may
  // hold accented letters, while the keys are Latin-1.
  for (const nodedict::TagRow& row : rows) table.insert(QString::fromLatin1(row.key), QString::fromUtf8(row.text));
}

// The same for tables keyed by number; the type of the table argument selects the overload.
void enterPlain(QHash<int, QString>& table, std::span<const nodedict::IdRow> rows) {
  for (const nodedict::IdRow& row : rows) table.insert(row.id, QString::fromUtf8(row.text));
}

}  // namespace

// Baseline, feature and lookup names are translated; the language, script and name ID tables are
// entered as they stand.
void QVYRffOTFNodeDict::initBaselineTagNames() { enterTranslated(baselineTagNames, nodedict::baselineRows); }
void QVYRffOTFNodeDict::initFeatureTagNames() { enterTranslated(featureTagNames, nodedict::featureRows); }
void QVYRffOTFNodeDict::initLanguageSystemTagNames() { enterPlain(languageSystemTagNames, nodedict::languageSystemRows); }
void QVYRffOTFNodeDict::initScriptTagNames() { enterPlain(scriptTagNames, nodedict::scriptRows); }
void QVYRffOTFNodeDict::initLookupTypeNames() { enterTranslated(lookupTypeNames, nodedict::lookupRows); }
void QVYRffOTFNodeDict::initMacLanguageNames() { enterPlain(macLanguageNames, nodedict::macLanguageRows); }
void QVYRffOTFNodeDict::initWindowsLanguageNames() { enterPlain(windowsLanguageNames, nodedict::windowsLanguageRows); }
void QVYRffOTFNodeDict::initNameIdNames() { enterPlain(nameIdNames, nodedict::nameIdRows); }
