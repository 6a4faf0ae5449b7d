// The layout table report: the page frame and its items, the lookup sections
// by table and lookup type, their tables and cells.
#include "viewers/layoutreport.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "nodes/list.h"
#include "nodes/qvyrff.h"
#include "nodes/xnode.h"

namespace {

// The row value for "no choice". A caller's -1 turns into it when converted to uint32_t, and it
// cannot meet a real row because rowNode rejects row numbers above INT32_MAX.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The report's texts stand under one context of their own in the translation files.
struct ReportText {
  // Gives the struct a static tr() in the context OTFLayoutReport. The QT_TRANSLATE_NOOP marks
  // further down must name the same context, or their texts are looked up at run time under a
  // context that does not hold them.
  Q_DECLARE_TR_FUNCTIONS(OTFLayoutReport)
};

// Text from the font (tags, names, explanations) goes into the page as text.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Puts every list the report walks back on the row it had. The first writer
// entered keeps the rows; lists are recorded when first touched and put back
// in that order, so a list goes back after the list whose row holds it.
class CursorKeeper {
 public:
  // The section and table functions each open a keeper so that they can also be called alone. When
  // they nest, only the outermost keeper becomes active and the inner ones do nothing, so rows go
  // back once, after the whole walk.
  CursorKeeper() {
    if (!active) active = this;
  }
  ~CursorKeeper() {
    if (active != this) return;
    // Rows go back through selectRow directly and not through walk, so nothing new is recorded
    // while this loop runs.
    for (const Entry& e : kept) {
      // The pointer has become null if the list was destroyed during the walk; such an entry has
      // nothing left to put back.
      if (!e.list) continue;
      // A negative row means the list had no current row when first touched, so that state is
      // restored too instead of leaving the last visited row selected.
      if (e.row >= 0)
        e.list->selectRow(e.row);
      else
        e.list->deselectRow();
    }
    active = nullptr;
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

  // Must run before the list is moved, since it stores the row the list has at that moment. A
  // failed insert means the list is already recorded, and its first row stands. Without an active
  // keeper nothing is recorded and the moves of walk stay, as when a cell function such as
  // appendGlyph is called on its own.
  static void touch(QVYRffList* list) {
    if (!active || !list || !active->seen.insert(list).second) return;
    active->kept.push_back({list, list->currentRow()});
  }

 private:
  struct Entry {
    QPointer<QVYRffList> list;
    int row;
  };
  // One pointer for the whole program: this is how walk reaches the outermost keeper without
  // having it passed through every call.
  static inline CursorKeeper* active = nullptr;
  // The vector holds the order in which the lists go back; the set beside it only answers whether
  // a list is already recorded.
  std::vector<Entry> kept;
  std::unordered_set<const QVYRffList*> seen;
};

// Follows a reference's path from its owner, selecting the rows the path
// names, and records the row of every list on the way before moving it. A
// list at the end of the path keeps its row (resolving the path as a node
// lookup would leave it without one, and its own lists with it). Followed
// anew on every access, so a walk of other rows in between (an applied
// lookup's tables) cannot leave a loop on the wrong rows.
QVYRffNode* walk(const QVYRffXNode& ref) {
  // Each path element is a name with an optional "#row". For "LookupList#2/SubTable" the loop goes
  // to the child LookupList, selects its row 2, then goes to the child SubTable and leaves that
  // list's row alone. The result is null as soon as a step fails.
  auto* node = qobject_cast<QVYRffNode*>(ref.owner());
  const std::string& path = ref.path();
  size_t at = 0;
  if (!path.empty() && path[0] == '/') {
    // A leading slash starts the path at the root of the owner's tree instead of at the owner
    // itself.
    node = node ? node->rootNode() : nullptr;
    at = 1;
  }
  while (node && at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(at, end - at);
    // After the last element this lies past the end of the path, which ends the loop.
    at = end + 1;
    int row = -1;
    const size_t hash = name.find('#');
    if (hash != std::string::npos) {
      row = std::atoi(name.c_str() + hash + 1);
      // The row suffix is cut off here because the name that remains is used for the child lookup.
      name.resize(hash);
    }
    // The row suffix is applied after the move, so it also works on ".." and on an empty name: a
    // bare "#4" stays on the current node and selects its row 4.
    if (name == "..") {
      node = node->parentNode();
    } else if (!name.empty() && name != ".") {
      // The node is loaded before its child is looked up by name, so that a branch nobody has
      // opened yet can still be followed.
      node->ensureLoaded();
      node = node->child(name.c_str());
    }
    auto* list = qobject_cast<QVYRffList*>(node);
    // On a node that is not a list a row suffix has no effect. A null node lands here as well, and
    // the loop condition then ends the walk.
    if (!list) continue;
    CursorKeeper::touch(list);
    // A row that cannot be selected ends the walk with null. Going on would read the children of
    // whatever row the list stood on before.
    if (hash != std::string::npos && !list->selectRow(row)) return nullptr;
  }
  return node;
}

QVYRffList* listOf(const QVYRffXNode& ref) { return qobject_cast<QVYRffList*>(walk(ref)); }

// Row access through a reference: the list on the row, or null.
QVYRffList* rowNode(QVYRffXNode& ref, uint32_t row) {
  // The returned list stands on the wanted row only until the next walk moves it, so callers read
  // from it at once and ask again for the next value.
  QVYRffList* list = listOf(ref);
  // The range check comes before the cast: kNone and other values above INT32_MAX would otherwise
  // turn into negative rows.
  return list && row <= uint32_t(INT32_MAX) && list->selectRow(int(row)) ? list : nullptr;
}

// A reference that leads to no list counts as empty, and a negative count is raised to 0. Cast
// unchecked, -1 would send the unsigned loops of the callers through about four billion rows.
uint32_t rowsOf(QVYRffXNode& ref) {
  QVYRffList* list = listOf(ref);
  return list ? uint32_t(std::max(list->count(), 0)) : 0;
}

// The word "none" stands in when the list or the row cannot be reached; it is not translated.
QString textAt(QVYRffXNode& ref, uint32_t row, const char* name) {
  QVYRffList* list = rowNode(ref, row);
  return list ? list->valueText(name) : QStringLiteral("none");
}

// The result is 0 both for a stored zero and for a value that could not be read. Callers for whom
// these differ, such as those reading glyphs or lookup indices, pass ok and test it.
int intAt(QVYRffXNode& ref, uint32_t row, const char* name, bool* ok = nullptr) {
  bool read = false;
  QVYRffList* list = rowNode(ref, row);
  const int value = list ? list->valueInt(name, &read) : 0;
  if (ok) *ok = read;
  return read ? value : 0;
}

// A reference to the list name below row of ref.
QVYRffXNode childAt(QVYRffXNode& ref, uint32_t row, const char* name) { return ref.child(int(row), name); }

QString number(uint32_t n) { return QString::number(n); }
QString number(int n) { return QString::number(n); }

// One item: "<b>label</b> <i>not specified</i>" or the indexed row with its
// tag and the dictionary's explanation.
void tagItem(QString& page, QVYRffXNode& list, uint32_t row, const char* unset, const char* indexed,
             const char* tagName) {
  page += QLatin1String("<li>");
  if (row == kNone) {
    // The callers hand over untranslated source texts that they marked with QT_TRANSLATE_NOOP; the
    // translation happens here.
    page += ReportText::tr(unset);
  } else {
    // The row number is filled in before any font text is appended. A "%1" inside a tag or an
    // explanation therefore stays as it is and is not taken for a placeholder.
    page += ReportText::tr(indexed).arg(number(row));
    page += escaped(textAt(list, row, tagName));
    page += QLatin1String(", ");
    page += escaped(QVYRff::nodeInformation(rowNode(list, row)));
  }
  page += QLatin1String("</li>\n");
}

// Wraps the output of one table function in a list item. It takes functions with exactly these
// three parameters; tables that need the lookup type or the lookup list write the same frame
// themselves.
void positioningSection(QString& page, void (*table)(QString&, QVYRffXNode&, QVYRffXNode&), QVYRffXNode& font,
                        QVYRffXNode& subTables) {
  page += QLatin1String("<li><b>") + ReportText::tr("positioning table:") + QLatin1String("</b><br />\n");
  table(page, font, subTables);
  page += QLatin1String("</li>\n");
}

void substitutionSection(QString& page, void (*table)(QString&, QVYRffXNode&, QVYRffXNode&), QVYRffXNode& font,
                         QVYRffXNode& subTables) {
  // Here the tags belong to the translatable text, so changing them also changes the key under
  // which the translation is found.
  page += QLatin1String("<li>") + ReportText::tr("<b>substitution table:</b><br />\n");
  table(page, font, subTables);
  page += QLatin1String("</li>\n");
}

// Leaves the second cell open for the caller, who has to close both the cell and the row. For n =
// 3 it gives "<tr><td><b>3</b></td><td>".
QString rowStart(uint32_t n) { return QLatin1String("<tr><td><b>") + number(n) + QLatin1String("</b></td><td>"); }

// "(<gid>) <name>" of an integer glyph value.
QString glyphCell(QVYRffXNode& font, QVYRffXNode& list, uint32_t row, const char* name) {
  // An unreadable value is shown as glyph 0, whereas appendGlyph writes nothing in that case.
  const int gid = intAt(list, row, name);
  return QLatin1Char('(') + number(gid) + QLatin1String(") ") + escaped(glyphText(font, gid));
}

}  // namespace

// ---- the page --------------------------------------------------------------------------

QString layoutTableReport(const char* tag, QVYRffXNode& fontMainNode, QVYRffXNode& scriptList,
                          QVYRffXNode& featureList, QVYRffXNode& lookupList, QVYRffXNode& langSysList,
                          uint32_t script, uint32_t feature, uint32_t lookup, uint32_t language) {
  // Opened before the first walk, this keeper is the active one for the whole page; those in the
  // functions called below stay idle. The lists are back on their rows when the caller gets the
  // page.
  const CursorKeeper keeper;
  // A null or empty tag still gives a complete page, with a title saying that no table is selected
  // and no items.
  const bool table = tag && *tag;
  const QString title = table ? ReportText::tr("'%1' Table Report").arg(escaped(QString::fromLatin1(tag)))
                              : ReportText::tr("no layout table selected");
  QString page = QLatin1String("<html>\n<head>\n<title>") + title + QLatin1String("</title>\n</head>\n<body>\n<h1>") +
                 title + QLatin1String("</h1>\n");
  if (table) {
    page += QLatin1String("<ul>\n");
    reportScript(page, scriptList, script);
    reportLanguageSystem(page, langSysList, language);
    reportFeature(page, featureList, feature);
    reportLookup(page, featureList, lookupList, lookup);
    reportLookupSubTables(page, tag, fontMainNode, lookupList, lookup);
    page += QLatin1String("</ul>\n");
  }
  page += QLatin1String("</body>\n</html>\n");
  return page;
}

void reportScript(QString& page, QVYRffXNode& scriptList, uint32_t script) {
  const CursorKeeper keeper;
  tagItem(page, scriptList, script, QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>script:</b> <i>not specified</i>"),
          QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>script:</b> (index=%1) "), "ScriptTag");
}

void reportLanguageSystem(QString& page, QVYRffXNode& langSysList, uint32_t language) {
  const CursorKeeper keeper;
  // The language counts from 1 with 0 for the default system, so 3 means row 2 of the list.
  if (language == 0) {
    page += QLatin1String("<li>") + ReportText::tr("<b>language system:</b> <i>default</i>") + QLatin1String("</li>\n");
    return;
  }
  // kNone is passed through unchanged, because kNone - 1 would no longer be recognised as unset
  // and would be treated as a row number.
  tagItem(page, langSysList, language == kNone ? kNone : language - 1,
          QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>language system:</b> <i>not specified</i>"),
          QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>language system:</b> (index=%1) "), "LangSysTag");
}

void reportFeature(QString& page, QVYRffXNode& featureList, uint32_t feature) {
  const CursorKeeper keeper;
  tagItem(page, featureList, feature, QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>feature:</b> <i>not specified</i>"),
          QT_TRANSLATE_NOOP("OTFLayoutReport", "<b>feature:</b> (index=%1) "), "FeatureTag");
}

void reportLookup(QString& page, QVYRffXNode& featureList, QVYRffXNode& lookupList, uint32_t lookup) {
  const CursorKeeper keeper;
  page += QLatin1String("<li>");
  if (lookup == kNone) {
    page += ReportText::tr("<b>lookup:</b> <i>not specified</i>");
  } else {
    // A type that cannot be read appears as 0 in the heading.
    const int type = intAt(lookupList, lookup, "LookupType");
    page += ReportText::tr("<b>lookup:</b> (index=%1,type=%2) ").arg(number(lookup), number(type));
    page += escaped(QVYRff::nodeInformation(rowNode(lookupList, lookup)));
    reportFeatureReferences(page, featureList, lookup);
  }
  page += QLatin1String("</li>\n");
}

// Searches the lookup indices of all features for this lookup. With lookup 5 and the indices {1,
// 5} in feature 0 and {5} in feature 2, the entries are "(0) tag, (2) tag". A feature that lists
// the lookup twice is named twice. Lookups reached only through chaining rules count as not
// directly referred to.
void reportFeatureReferences(QString& page, QVYRffXNode& featureList, uint32_t lookup) {
  const CursorKeeper keeper;
  QString entries, separator;
  const uint32_t features = rowsOf(featureList);
  for (uint32_t r = 0; r < features; ++r) {
    // The reference carries row r in its path, so reading a tag from the feature list further down
    // does not disturb the inner loop.
    QVYRffXNode indices = childAt(featureList, r, "LookupIndex");
    const uint32_t count = rowsOf(indices);
    for (uint32_t i = 0; i < count; ++i) {
      bool ok = false;
      const int index = intAt(indices, i, "Index", &ok);
      // Without the test of ok an unreadable index would count as 0 and be reported as a reference
      // to lookup 0.
      if (!ok || uint32_t(index) != lookup) continue;
      entries += separator + QLatin1Char('(') + number(r) + QLatin1String(") ") +
                 escaped(textAt(featureList, r, "FeatureTag"));
      separator = QStringLiteral(", ");
    }
  }
  // Continues the list item that reportLookup opened and will close; this function writes no item
  // of its own.
  page += QLatin1String(",<br />");
  if (entries.isEmpty())
    page += ReportText::tr("not directly refered to by any feature.");
  else
    page += ReportText::tr("refered to by features: ") + entries + QLatin1Char('.');
}

void reportLookupSubTables(QString& page, const char* tag, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList,
                           uint32_t lookup) {
  const CursorKeeper keeper;
  // Without a lookup there is nothing to show, and strcmp below needs a tag that is not null.
  if (lookup == kNone || !tag) return;
  const int type = intAt(lookupList, lookup, "LookupType");
  QVYRffXNode subTables = childAt(lookupList, lookup, "SubTable");
  // A lookup without a subtable list gets no section.
  if (!listOf(subTables)) return;
  // A tag other than GPOS and GSUB passes both blocks and adds nothing to the page.
  if (std::strcmp(tag, "GPOS") == 0) {
    switch (type) {
      case GPOS_SINGLE_TYPE: return reportSinglePositioning(page, fontMainNode, subTables);
      case GPOS_PAIR_TYPE: return reportPairPositioning(page, fontMainNode, subTables);
      case GPOS_MARK_TO_BASE_TYPE: return reportMarkAttachment(page, GPOS_MARK_TO_BASE_TYPE, fontMainNode, subTables);
      case GPOS_MARK_TO_LIGATURE_TYPE: return reportMarkToLigature(page, fontMainNode, subTables);
      case GPOS_MARK_TO_MARK_TYPE: return reportMarkAttachment(page, GPOS_MARK_TO_MARK_TYPE, fontMainNode, subTables);
      default:
        // A type that could not be read is 0 and ends up here too, so the page says that the
        // report is missing instead of leaving a gap.
        page += ReportText::tr("<li><i>Sorry, no report available for GPOS lookup type %1.</i></li>").arg(number(type));
        return;
    }
  }
  if (std::strcmp(tag, "GSUB") == 0) {
    switch (type) {
      case GSUB_SINGLE_TYPE: return reportSingleSubstitution(page, fontMainNode, subTables);
      case GSUB_ALTERNATE_TYPE: return reportAlternateSubstitution(page, fontMainNode, subTables);
      case GSUB_LIGATURE_TYPE: return reportLigatureSubstitution(page, fontMainNode, subTables);
      // The only section that needs the whole lookup list and its own row: its rules apply other
      // lookups, which are printed inside it.
      case GSUB_CHAINING_CONTEXT_TYPE: return reportChainingContext(page, fontMainNode, lookupList, subTables, lookup);
      default:
        page += ReportText::tr("<li><i>Sorry, no report available for GSUB lookup type %1.</i></li>").arg(number(type));
        return;
    }
  }
}

// ---- sections ---------------------------------------------------------------------------

void reportSinglePositioning(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  positioningSection(page, singleAdjustmentTable, font, subTables);
}

void reportPairPositioning(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  positioningSection(page, pairAdjustmentTable, font, subTables);
}

void reportMarkAttachment(QString& page, int lookupType, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  // The frame is written out here because the table function also takes the lookup type and so
  // does not fit positioningSection.
  page += QLatin1String("<li><b>") + ReportText::tr("positioning table:") + QLatin1String("</b><br />\n");
  markAttachmentArrays(page, lookupType, font, subTables);
  page += QLatin1String("</li>\n");
}

void reportMarkToLigature(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  positioningSection(page, markToLigatureArrays, font, subTables);
}

void reportSingleSubstitution(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  substitutionSection(page, singleSubstitutionTable, font, subTables);
}

void reportAlternateSubstitution(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  substitutionSection(page, alternateSubstitutionTable, font, subTables);
}

void reportLigatureSubstitution(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  substitutionSection(page, ligatureSubstitutionTable, font, subTables);
}

void reportChainingContext(QString& page, QVYRffXNode& font, QVYRffXNode& lookupList, QVYRffXNode& subTables,
                           uint32_t lookup) {
  const CursorKeeper keeper;
  std::vector<uint32_t> expanding;
  // The list starts with the lookup being reported, so a rule that applies this same lookup stops
  // at once instead of printing it a second time. kNone names no lookup and is left out.
  if (lookup != kNone) expanding.push_back(lookup);
  page += QLatin1String("<li><b>") + ReportText::tr("substitution table:") + QLatin1String("</b><br />\n");
  chainingContextRules(page, font, lookupList, subTables, expanding);
  page += QLatin1String("</li>\n");
}

// ---- flat tables ------------------------------------------------------------------------

void singleAdjustmentTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  page += ReportText::tr("<table><tr><td><b>#</b></td><td><b>glyph</b></td><td><b>positioning</b></td></tr>\n");
  const QString next = QStringLiteral(", ");
  // The number runs on across the subtables: two subtables with 3 and 2 rows give the numbers 0 to
  // 4.
  uint32_t n = 0;
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    const int format = intAt(subTables, k, "PosFormat");
    // An unreadable format is 0 and is skipped together with the unknown ones.
    if (format != 1 && format != 2) continue;
    QVYRffXNode values = childAt(subTables, k, "Positioning/GIDValues");
    const uint32_t rows = rowsOf(values);
    for (uint32_t r = 0; r < rows; ++r) {
      // A fresh separator for each row; one kept from the row before would put a comma in front of
      // the first value.
      QString separator;
      page += rowStart(n++) + glyphCell(font, values, r, "GID") + QLatin1String("</td><td>");
      // Only non-zero values appear: XPlc = 0, YPlc = -20, XAdv = 40 and YAdv = 0 give "YPlc=-20,
      // XAdv=40".
      appendValueRecord(page, separator, next, values, r, "XPlc", "YPlc", "XAdv", "YAdv");
      page += QLatin1String("</td></tr>\n");
    }
  }
  page += QLatin1String("</table>");
}

void pairAdjustmentTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  page += ReportText::tr(
      "<table><tr><td><b>#</b></td><td><b>glyph 1</b></td><td><b>glyph 2</b></td><td><b>positioning</b></td></tr>\n");
  const QString next = QStringLiteral(", ");
  uint32_t n = 0;
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    // Class-based pairs (format 2) are not listed.
    if (intAt(subTables, k, "PosFormat") != 1) continue;
    QVYRffXNode pairs = childAt(subTables, k, "Positioning/GIDPairValues");
    const uint32_t rows = rowsOf(pairs);
    for (uint32_t r = 0; r < rows; ++r) {
      QString separator;
      page += rowStart(n++) + glyphCell(font, pairs, r, "GID1") + QLatin1String("</td><td>") +
              glyphCell(font, pairs, r, "GID2") + QLatin1String("</td><td>");
      appendValueRecord(page, separator, next, pairs, r, "XPlc1", "YPlc1", "XAdv1", "YAdv1");
      // Both calls share one separator, so the values of the second glyph follow those of the
      // first after a comma. If the first record is all zero the separator is still empty and the
      // cell starts without a comma.
      appendValueRecord(page, separator, next, pairs, r, "XPlc2", "YPlc2", "XAdv2", "YAdv2");
      page += QLatin1String("</td></tr>\n");
    }
  }
  page += QLatin1String("</table>");
}

void singleSubstitutionTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  page += ReportText::tr("<table><tr><td><b>#</b></td><td><b>replace glyph</b></td><td><b>with glyph</b></td></tr>\n");
  uint32_t n = 0;
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    QVYRffXNode list = childAt(subTables, k, "Substitution");
    const uint32_t rows = rowsOf(list);
    for (uint32_t r = 0; r < rows; ++r)
      page += rowStart(n++) + glyphCell(font, list, r, "GID") + QLatin1String("</td><td>") +
              glyphCell(font, list, r, "SUB") + QLatin1String("</td></tr>\n");
  }
  page += QLatin1String("</table>");
}

namespace {

// The alternate and ligature tables: the row's glyph, then the glyphs of
// its inner list joined by ", ".
void glyphListTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables, const char* header,
                    const char* glyphName, const char* innerList) {
  page += ReportText::tr(header);
  uint32_t n = 0;
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    QVYRffXNode list = childAt(subTables, k, "Substitution");
    const uint32_t rows = rowsOf(list);
    for (uint32_t r = 0; r < rows; ++r) {
      QString separator;
      page += rowStart(n++);
      // The separator is still empty and is deliberately not set after this glyph, because the
      // inner list begins a new cell with no comma in front.
      appendGlyph(page, separator, font, list, r, glyphName);
      page += QLatin1String("</td><td>");
      // The inner list belongs to row r, which is part of the reference, so each row reads its own
      // alternatives or components.
      QVYRffXNode inner = childAt(list, r, innerList);
      const uint32_t entries = rowsOf(inner);
      for (uint32_t e = 0; e < entries; ++e)
        if (appendGlyph(page, separator, font, inner, e, "GID")) separator = QStringLiteral(", ");
      page += QLatin1String("</td></tr>\n");
    }
  }
  page += QLatin1String("</table>");
}

}  // namespace

void alternateSubstitutionTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  glyphListTable(page, font, subTables,
                 QT_TRANSLATE_NOOP("OTFLayoutReport", "<table><tr><td><b>#</b></td><td><b>glyph</b></td><td><b>"
                                              "alternatives</b></td></tr>\n"),
                 "GID", "Alternate");
}

void ligatureSubstitutionTable(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  glyphListTable(page, font, subTables,
                 QT_TRANSLATE_NOOP("OTFLayoutReport", "<table><tr><td><b>#</b></td><td><b>ligature</b></td><td><b>"
                                              "components</b></td></tr>\n"),
                 "LigGlyph", "Component");
}

// ---- anchor tables ----------------------------------------------------------------------

void markAttachmentArrays(QString& page, int lookupType, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  // Any type other than mark-to-mark is shown as mark-to-base. The choice settles the headings
  // here and, below, the names of the lists that are read, so both must change together.
  const bool markToMark = lookupType == GPOS_MARK_TO_MARK_TYPE;
  const QString first = markToMark ? ReportText::tr("mark 1 array:") : ReportText::tr("mark array:");
  const QString second = markToMark ? ReportText::tr("mark 2 array:") : ReportText::tr("base array:");
  const QString label = markToMark ? ReportText::tr("mark 1") : ReportText::tr("mark");
  page += QLatin1String("<ul>");
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    // Each subtable adds two items, first the marks and then what they attach to. Both tables
    // number their rows from 0 again for each subtable.
    page += QLatin1String("<li><b>") + first + QLatin1String("</b><br />\n");
    QVYRffXNode marks = childAt(subTables, k, markToMark ? "Positioning/Mark1Array" : "Positioning/MarkArray");
    markArrayTable(page, label, font, marks);
    page += QLatin1String("</li>\n<li><b>") + second + QLatin1String("</b><br />\n");
    QVYRffXNode bases = childAt(subTables, k, markToMark ? "Positioning/Mark2Array" : "Positioning/BaseArray");
    baseAnchorTable(page, lookupType, font, bases);
    page += QLatin1String("</li>\n");
  }
  page += QLatin1String("</ul>");
}

void markToLigatureArrays(QString& page, QVYRffXNode& font, QVYRffXNode& subTables) {
  const CursorKeeper keeper;
  page += QLatin1String("<ul>");
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    page += QLatin1String("<li><b>") + ReportText::tr("mark array:") + QLatin1String("</b><br />\n");
    QVYRffXNode marks = childAt(subTables, k, "Positioning/MarkArray");
    markArrayTable(page, ReportText::tr("mark"), font, marks);
    page += QLatin1String("</li>\n<li><b>") + ReportText::tr("ligature array:") + QLatin1String("</b><br />\n");
    QVYRffXNode ligatures = childAt(subTables, k, "Positioning/LigatureArray");
    ligatureAnchorTable(page, font, ligatures);
    page += QLatin1String("</li>\n");
  }
  page += QLatin1String("</ul>");
}

namespace {

// The text goes in as markup without escaping; text from the font would have to pass through
// escaped() first.
QString headerCell(const QString& text) { return QLatin1String("<td><b>") + text + QLatin1String("</b></td>"); }

}  // namespace

void markArrayTable(QString& page, const QString& label, QVYRffXNode& font, QVYRffXNode& list) {
  const CursorKeeper keeper;
  page += QLatin1String("<table><tr>") + headerCell(QStringLiteral("#")) + headerCell(label) +
          headerCell(ReportText::tr("class")) + headerCell(ReportText::tr("anchor")) + QLatin1String("</tr>\n");
  const QString next = QStringLiteral(", ");
  const uint32_t rows = rowsOf(list);
  for (uint32_t i = 0; i < rows; ++i) {
    QString separator;
    page += rowStart(i);
    // If the glyph cannot be read the cell stays empty, but the row is still written with its
    // number, class and anchor.
    appendGlyph(page, QString(), font, list, i, "GID");
    page += QLatin1String("</td><td>") + escaped(textAt(list, i, "Class")) + QLatin1String("</td><td>");
    appendAnchor(page, separator, next, list, i);
    page += QLatin1String("</td></tr>\n");
  }
  page += QLatin1String("</table>");
}

void baseAnchorTable(QString& page, int lookupType, QVYRffXNode& font, QVYRffXNode& list) {
  const CursorKeeper keeper;
  const bool markToMark = lookupType == GPOS_MARK_TO_MARK_TYPE;
  page += QLatin1String("<table><tr>") + headerCell(QStringLiteral("#")) +
          headerCell(markToMark ? ReportText::tr("mark 2") : ReportText::tr("base")) + headerCell(ReportText::tr("class")) + headerCell(ReportText::tr("anchor")) +
          QLatin1String("</tr>\n");
  const QString next = QStringLiteral(", ");
  const uint32_t rows = rowsOf(list);
  for (uint32_t i = 0; i < rows; ++i) {
    // The number and the glyph are prepared once per base and printed only in its first row. Base
    // 4 with three classes gives one row starting with 4 and two rows whose first two cells are
    // empty. A base without classes gets no row, so its number is missing from the table.
    QString numberText = number(i), glyph;
    appendGlyph(glyph, QString(), font, list, i, "GID");
    QVYRffXNode anchors = childAt(list, i, markToMark ? "Mark2Anchor" : "BaseAnchor");
    const uint32_t classes = rowsOf(anchors);
    for (uint32_t a = 0; a < classes; ++a) {
      QString separator;
      page += QLatin1String("<tr><td><b>") + numberText + QLatin1String("</b></td><td>") + glyph +
              QLatin1String("</td><td>") + escaped(textAt(anchors, a, "Class")) + QLatin1String("</td><td>");
      appendAnchor(page, separator, next, anchors, a);
      page += QLatin1String("</td></tr>\n");
      // Cleared only after a row was written, which leaves the first two cells blank for the
      // remaining classes of this base.
      numberText.clear();
      glyph.clear();
    }
  }
  page += QLatin1String("</table>");
}

void ligatureAnchorTable(QString& page, QVYRffXNode& font, QVYRffXNode& list) {
  const CursorKeeper keeper;
  page += QLatin1String("<table><tr>") + headerCell(QStringLiteral("#")) + headerCell(ReportText::tr("ligature")) +
          headerCell(ReportText::tr("component")) + headerCell(ReportText::tr("class")) + headerCell(ReportText::tr("anchor")) + QLatin1String("</tr>\n");
  const QString next = QStringLiteral(", ");
  const uint32_t rows = rowsOf(list);
  for (uint32_t i = 0; i < rows; ++i) {
    // These two texts live for the whole ligature and the component text for one component. If
    // component 0 of ligature 7 has no anchors and component 1 has two, the first row shows 7, the
    // glyph and 1, and the second row leaves all three cells blank.
    QString numberText = number(i), glyph;
    appendGlyph(glyph, QString(), font, list, i, "GID");
    QVYRffXNode components = childAt(list, i, "Component");
    const uint32_t componentCount = rowsOf(components);
    for (uint32_t c = 0; c < componentCount; ++c) {
      QString componentText = number(c);
      QVYRffXNode anchors = childAt(components, c, "LigatureAnchor");
      const uint32_t classes = rowsOf(anchors);
      for (uint32_t a = 0; a < classes; ++a) {
        QString separator;
        page += QLatin1String("<tr><td><b>") + numberText + QLatin1String("</b></td><td>") + glyph +
                QLatin1String("</td><td>") + componentText + QLatin1String("</td><td>") +
                escaped(textAt(anchors, a, "Class")) + QLatin1String("</td><td>");
        appendAnchor(page, separator, next, anchors, a);
        page += QLatin1String("</td></tr>\n");
        numberText.clear();
        glyph.clear();
        componentText.clear();
      }
    }
  }
  page += QLatin1String("</table>");
}

// ---- chaining contextual substitution ------------------------------------------------------

void chainingContextRules(QString& page, QVYRffXNode& font, QVYRffXNode& lookupList, QVYRffXNode& subTables,
                          std::vector<uint32_t>& expanding) {
  const CursorKeeper keeper;
  // The rules are collected apart from the page so that the surrounding list is written only when
  // at least one context was found.
  QString rules;
  const uint32_t count = rowsOf(subTables);
  for (uint32_t k = 0; k < count; ++k) {
    // Subtables in other formats are passed over, but the context is named by its subtable row: if
    // subtable 0 has another format, the first heading is "context 1".
    if (intAt(subTables, k, "SubstFormat") != 3) continue;
    rules += ReportText::tr("<li><b>context %1:</b><br /></li>\n").arg(number(k));
    QVYRffXNode substitution = childAt(subTables, k, "Substitution");
    chainingContextSequences(rules, font, lookupList, substitution, expanding);
  }
  if (!rules.isEmpty()) page += QLatin1String("<ul>") + rules + QLatin1String("</ul>");
}

void chainingContextSequences(QString& rules, QVYRffXNode& font, QVYRffXNode& lookupList, QVYRffXNode& substitution,
                              std::vector<uint32_t>& expanding) {
  const CursorKeeper keeper;
  struct Part {
    const char* list;
    bool backtrack;
    const char* filled;
    const char* empty;
  };
  // The entries stand in reading order, from the glyphs before the match to those after it, and
  // the loop prints them in this order.
  static const Part parts[] = {
      {"Backtrack", true, QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>backtrack sequence:</i><br />\n"),
       QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>backtrack sequence is empty</i><br /></li>\n")},
      {"Input", false, QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>input sequence:</i><br />\n"),
       QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>input sequence is empty</i><br /></li>\n")},
      {"Lookahead", false, QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>lookahead sequence:</i><br />\n"),
       QT_TRANSLATE_NOOP("OTFLayoutReport", "<li><i>lookahead sequence is empty</i><br /></li>\n")},
  };
  for (const Part& p : parts) {
    // The table is built first, in its own text, because only its result tells whether the heading
    // or the "is empty" line has to be written in front.
    QString text;
    const bool wrote = p.backtrack ? backtrackSequenceTable(text, font, substitution, p.list)
                                   : sequenceTable(text, font, substitution, p.list);
    if (wrote)
      rules += ReportText::tr(p.filled) + text + QLatin1String("</li>");
    else
      rules += ReportText::tr(p.empty);
  }
  appliedLookupsList(rules, font, lookupList, substitution, expanding);
}

namespace {

// Writes one column per position with the glyphs of its coverage below each other. Backtrack
// sequences are stored from the glyph nearest to the input outwards, so with downwards set three
// positions appear as 2, 1, 0, the order in which the text is read.
bool positionTable(QString& text, QVYRffXNode& font, QVYRffXNode& node, const char* listName, bool downwards) {
  QVYRffXNode positions = node.child(listName);
  const uint32_t count = rowsOf(positions);
  // Nothing has been written at this point, so the caller can print its line for an empty sequence
  // instead.
  if (count == 0) return false;
  text += QLatin1String("<table><tr>");
  for (uint32_t i = 0; i < count; ++i)
    text += ReportText::tr("<td><b>position %1</b></td>").arg(number(downwards ? count - 1 - i : i));
  text += QLatin1String("</tr>\n<tr>");
  for (uint32_t i = 0; i < count; ++i) {
    // The same mapping as in the header row; if the two differed, glyphs would stand under the
    // wrong position number.
    const uint32_t position = downwards ? count - 1 - i : i;
    QString separator;
    text += QLatin1String("<td>");
    QVYRffXNode coverage = childAt(positions, position, "Coverage");
    const uint32_t glyphs = rowsOf(coverage);
    for (uint32_t g = 0; g < glyphs; ++g)
      if (appendGlyph(text, separator, font, coverage, g, "GID")) separator = QStringLiteral("<br />");
    text += QLatin1String("</td>");
  }
  text += QLatin1String("</tr>\n</table>");
  return true;
}

}  // namespace

bool backtrackSequenceTable(QString& text, QVYRffXNode& font, QVYRffXNode& node, const char* listName) {
  const CursorKeeper keeper;
  return positionTable(text, font, node, listName, true);
}

bool sequenceTable(QString& text, QVYRffXNode& font, QVYRffXNode& node, const char* listName) {
  const CursorKeeper keeper;
  return positionTable(text, font, node, listName, false);
}

void appliedLookupsList(QString& rules, QVYRffXNode& font, QVYRffXNode& lookupList, QVYRffXNode& node,
                        std::vector<uint32_t>& expanding) {
  const CursorKeeper keeper;
  QVYRffXNode records = node.child("Lookup");
  const uint32_t count = rowsOf(records);
  if (count == 0) {
    rules += QLatin1String("<li><i>") + ReportText::tr("no lookups specified to apply at any position") +
             QLatin1String("</i></li>\n");
    return;
  }
  for (uint32_t r = 0; r < count; ++r) {
    bool sequenceOk = false, indexOk = false, typeOk = false;
    const int sequence = intAt(records, r, "SequenceIndex", &sequenceOk);
    const int index = intAt(records, r, "LookupListIndex", &indexOk);
    if (!sequenceOk || !indexOk) continue;
    // A negative index becomes a value above INT32_MAX, which rowNode rejects. The type then
    // cannot be read and the record is skipped like one that points past the end of the lookup
    // list.
    const uint32_t applied = uint32_t(index);
    const int type = intAt(lookupList, applied, "LookupType", &typeOk);
    if (!typeOk) continue;
    // This moves the same lookup list that the tables further out are being read from. They come
    // to no harm because their references select their own row again at the next access.
    QVYRffXNode subTables = childAt(lookupList, applied, "SubTable");
    rules += ReportText::tr("<li><i>at input position %1 apply lookup:</i><br /> (index=%2,type=%3) ")
                 .arg(number(sequence), number(index), number(type));
    rules += escaped(QVYRff::nodeInformation(rowNode(lookupList, applied)));
    switch (type) {
      case GSUB_SINGLE_TYPE:
        singleSubstitutionTable(rules, font, subTables);
        break;
      case GSUB_ALTERNATE_TYPE:
        alternateSubstitutionTable(rules, font, subTables);
        break;
      case GSUB_LIGATURE_TYPE:
        ligatureSubstitutionTable(rules, font, subTables);
        break;
      case GSUB_CHAINING_CONTEXT_TYPE:
        // Lookups that apply each other would expand without end.
        if (std::find(expanding.begin(), expanding.end(), applied) != expanding.end()) {
          rules += QLatin1String("<ul><li><i>") +
                   ReportText::tr("lookup %1 is already being expanded: the expansion stops here.").arg(number(applied)) +
                   QLatin1String("</i></li></ul>");
        } else if (expanding.size() >= kReportExpansionDepth) {
          // Stops long chains that never repeat a lookup, which the search above would not catch.
          // The lookup's heading has been written already, so the reader still sees what is
          // applied.
          rules += QLatin1String("<ul><li><i>") +
                   ReportText::tr("lookups nest deeper than %1 levels: the expansion stops here.")
                       .arg(number(uint32_t(kReportExpansionDepth))) +
                   QLatin1String("</i></li></ul>");
        } else {
          // The list holds only the lookups open at this moment. If lookup 4 applies lookup 7
          // twice, 7 is expanded both times because it is removed after the first; if 7 applies 4,
          // the list is {4, 7} and the expansion stops.
          expanding.push_back(applied);
          chainingContextRules(rules, font, lookupList, subTables, expanding);
          expanding.pop_back();
        }
        break;
      default:
        // Other types get only the heading with index, type and explanation.
        break;
    }
    rules += QLatin1String("</li>\n");
  }
}

// ---- cells ------------------------------------------------------------------------------

QString glyphText(QVYRffXNode& fontMainNode, int gid) {
  // The result is plain text, so callers escape it before it goes into the page. When the
  // reference does not lead to a font's main node, the glyph number alone is used, such as
  // "GID17".
  if (auto* font = qobject_cast<QVYRffOTFMainNode*>(walk(fontMainNode))) {
    QString text;
    font->glyphNameDescription(text, uint32_t(gid), 0);
    return text;
  }
  return QStringLiteral("GID%1").arg(gid);
}

bool appendGlyph(QString& target, const QString& separator, QVYRffXNode& fontMainNode, QVYRffXNode& list,
                 uint32_t row, const char* name) {
  bool ok = false;
  const int gid = intAt(list, row, name, &ok);
  // Tests whether the value was read and not whether it is zero, so glyph 0 is printed. On false
  // the target is unchanged, and callers that join glyphs advance their separator only on true.
  if (!ok) return false;
  // The separator is inserted as markup, which lets positionTable pass a line break tag.
  target += separator + QLatin1Char('(') + number(gid) + QLatin1String(") ") + escaped(glyphText(fontMainNode, gid));
  return true;
}

bool appendNonZeroValue(QString& target, QString& separator, QVYRffXNode& list, uint32_t row, const char* name) {
  const int value = intAt(list, row, name);
  // Zero and unreadable values are left out alike, and the result tells the caller not to set the
  // separator.
  if (value == 0) return false;
  target += separator + QLatin1String(name) + QLatin1Char('=') + number(value);
  return true;
}

bool appendAnchorPoint(QString& target, QString& separator, QVYRffXNode& list, uint32_t row, const char* name) {
  bool ok = false;
  const int value = intAt(list, row, name, &ok);
  // 0xFFFF counts as no point. Zero is a valid point number and is printed, which is why the
  // coordinates' function is not used here.
  if (!ok || value == 0xFFFF) return false;
  target += separator + QLatin1String(name) + QLatin1Char('=') + number(value);
  return true;
}

void appendValueRecord(QString& target, QString& separator, const QString& next, QVYRffXNode& list, uint32_t row,
                       const char* a, const char* b, const char* c, const char* d) {
  // The separator belongs to the caller and becomes next once something was written, so a
  // following call for the same cell goes on after a comma.
  for (const char* name : {a, b, c, d})
    if (appendNonZeroValue(target, separator, list, row, name)) separator = next;
}

void appendAnchor(QString& target, QString& separator, const QString& next, QVYRffXNode& list, uint32_t row) {
  // A coordinate of 0 is omitted: XCoord = 0, YCoord = 510 and AnchPnt = 3 give "YCoord=510,
  // AnchPnt=3". An anchor at the origin without a point leaves the cell empty.
  for (const char* name : {"XCoord", "YCoord"})
    if (appendNonZeroValue(target, separator, list, row, name)) separator = next;
  if (appendAnchorPoint(target, separator, list, row, "AnchPnt")) separator = next;
}
