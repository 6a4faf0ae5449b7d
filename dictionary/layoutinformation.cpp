// Value explanations of the BASE, GSUB and GPOS trees: scripts, language
// systems, features, lookups and their indices, coverages, classes, context
// rules, device tables and the entries below one lookup subtable.
#include <QRegularExpression>

#include "dictionary/otfnodedict.h"
#include "fontlib/basics.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

namespace layoutinfo {

// Patterns are searched, not anchored at the start, like those of the other
// value explanations.
struct Pattern {
  QRegularExpression expression;
  // optimize() compiles the expression at once. The patterns are function statics, so this cost
  // falls on the first call of each function.
  explicit Pattern(const char* text) : expression(QString::fromLatin1(text)) { expression.optimize(); }
  bool matches(const QString& text) const { return expression.match(text).hasMatch(); }
  QRegularExpressionMatch match(const QString& text) const { return expression.match(text); }
};

// A missing node or field reads as 0. Callers for which 0 is a real value, such as a glyph index
// or a class, must ask through `found` whether the field was there.
int valueOf(QVYRffNode* node, const char* name, bool* found = nullptr) {
  bool ok = false;
  const int value = node ? node->valueInt(name, &ok, 3) : 0;
  if (found) *found = ok;
  return ok ? value : 0;
}

// The four bytes of a tag, most significant first, up to the first zero.
QString tagText(int value) {
  // Four characters and the closing zero: 0x6C61746E becomes "latn".
  char buffer[5];
  return QString::fromLatin1(SfntTagToString(uint32_t(value), buffer));
}

// A missing field counts as 0 and gives an empty tag text, which the callers then look up in the
// name tables.
QString tagOf(QVYRffNode* node, const char* name) { return tagText(valueOf(node, name)); }

// A child list of the node as it is, without moving its row.
QVYRffList* childList(QVYRffNode* node, const char* name) {
  if (!node) return nullptr;
  // Loaded first, because the children of a node may not exist before that. The result can be
  // null; listText() accepts that and appends nothing.
  node->ensureLoaded();
  return node->child<QVYRffList>(name);
}

// False for null and for nodes that are not lists, so callers can pass what they have and read row
// fields only after a true answer.
bool rowLoaded(QVYRffNode* node) {
  auto* list = qobject_cast<QVYRffList*>(node);
  return list && list->isRowLoaded();
}

// An anchor row: a node that carries its own mark class.
bool isAnchorRow(QVYRffNode* node) {
  if (!node) return false;
  if (qobject_cast<QVYRffList*>(node) && !rowLoaded(node)) return false;
  bool found = false;
  valueOf(node, "Class", &found);
  // Presence decides, not the value, since class 0 is a valid mark class.
  return found;
}

}  // namespace layoutinfo

using namespace layoutinfo;

// Explains the selected row of a BASE list. The patterns are tied to the end of the path, so
// HorizAxis#0 is taken as a script record while HorizAxis#0/BaseValues#1 falls to the second
// branch. Without a loaded row or a match `text` stays as it was, and nodeInformation() falls back
// on the general explanation.
void QVYRffOTFNodeDict::baseInformation(QString& text, QVYRffNode* node, const QString& path) {
  static const Pattern scriptRecords("(HorizAxis|VertAxis)[#0-9]*$");
  static const Pattern baseValues("BaseValues[#0-9]*$");
  static const Pattern minMax("MinMax[#0-9]*$");
  if (!rowLoaded(node)) return;
  if (scriptRecords.matches(path)) {
    text = scriptTagName(tagOf(node, "BaseScriptTag")).value_or(tr("unknown script"));
    text += QStringLiteral(", ");
    text += baselineTagName(tagOf(node, "DefaultBaselineTag")).value_or(tr("unknown baseline"));
  } else if (baseValues.matches(path)) {
    text = baselineTagName(tagOf(node, "BaselineTag")).value_or(tr("unknown baseline"));
  } else if (minMax.matches(path)) {
    const int language = valueOf(node, "BaseLangSysTag");
    // A zero tag marks the default entry rather than an unknown language; a row without the field
    // reads as 0 too and gets the same text. The feature tag below is treated alike.
    if (language == 0)
      text = tr("default min/max");
    else
      text = languageSystemTagName(tagText(language)).value_or(tr("unknown language"));
    text += QStringLiteral(", ");
    const int feature = valueOf(node, "FeatureTableTag");
    if (feature == 0)
      text += tr("no feature");
    else
      text += featureTagName(tagText(feature)).value_or(tr("unknown feature"));
  }
}

// Follows an index to the row it names in another list and explains that row. For a feature index
// 3 whose row carries the tag kern, the text is "'kern', " followed by what nodeInformation() says
// about FeatureList#3. `invalid` is the text when the path leads to no value.
void QVYRffOTFNodeDict::indexedRowInformation(QString& text, QVYRffNode* node, const QString& indexPath,
                                              QVYRffNode* listHolder, const char* listName, bool asTag,
                                              const QString& invalid) {
  // The indexed list is put back on its row afterwards, so that a view
  // showing it does not jump.
  auto* list = listHolder ? listHolder->child<QVYRffList>(listName) : nullptr;
  // Read before findNode(), which moves the list to the row named in the path.
  const int rowBefore = list ? list->currentRow() : -1;
  auto* target = qobject_cast<QVYRffValue*>(node->findNode(indexPath.toLatin1().constData(), 3));
  if (target && target->parentNode()) {
    // Both the value and the nested nodeInformation() read the list's current row, so the text
    // must be complete before the row is put back below.
    text = asTag ? tr("'%1', ").arg(tagText(target->intValue())) : tr("lookup type %1, ").arg(target->intValue());
    text += nodeInformation(target->parentNode());
  } else {
    text = invalid;
  }
  // Done for a failed search as well as for a good one. A row of -1 means that none was selected,
  // and that state is restored too.
  if (list) {
    if (rowBefore >= 0)
      list->selectRow(rowBefore);
    else
      list->deselectRow();
  }
}

// Picks the first pattern that fits the end of the path, so the order of the branches matters. The
// patterns end in $, which keeps the one for FeatureList#1 from taking
// FeatureList#1/LookupIndex#0. Positioning and Substitution take everything below them and
// therefore stand last; a coverage row under Substitution is already handled by the first branch.
// Where a branch finds nothing to say, `text` stays empty and the caller uses the general
// explanation.
void QVYRffOTFNodeDict::layoutInformation(QString& text, QVYRffNode* node, const QString& path) {
  static const Pattern glyphRows("/(Coverage|ClassGIDList)#[0-9]+$");
  static const Pattern classes("/(ClassDef1|ClassDef2|BacktrackClassDef|InputClassDef|LookaheadClassDef)#([0-9]+)$");
  static const Pattern classRules("/(ClassRules)#[0-9]+$");
  static const Pattern sequences("/(Backtrack|Input|Lookahead)#[0-9]+$");
  static const Pattern lookupRecords("/Lookup#[0-9]+$");
  static const Pattern lookups("LookupList[#0-9]*$");
  static const Pattern features("FeatureList[#0-9]*$");
  static const Pattern languageSystems("ScriptList#[0-9]+/LangSysList[#0-9]*$");
  static const Pattern defaultLanguage("ScriptList#[0-9]+/DefaultLangSys[#0-9]*$");
  static const Pattern scripts("ScriptList[#0-9]*$");
  static const Pattern featureIndices("ScriptList#[0-9]+/(DefaultLangSys|LangSysList)#[0-9]+/FeatureIndex[#0-9]*$");
  static const Pattern lookupIndices("FeatureList#[0-9]+/LookupIndex[#0-9]*$");
  static const Pattern subtables("LookupList#[0-9]+/SubTable[#0-9]*$");
  static const Pattern xDevice("XDevTab#[0-9]+$");
  static const Pattern yDevice("YDevTab#[0-9]+$");
  static const Pattern glyphPairs("GIDPairValues#[0-9]+$");
  static const Pattern classPairs("ClassPairValues#[0-9]+$");
  // Group 1 is the row and group 2 the path below it: "Positioning#3" gives "#3" and an empty
  // text, "Positioning/MarkArray#2" gives an empty text and "/MarkArray#2".
  static const Pattern positioning("Positioning(#[0-9]+)?((/[^/]+)*)$");
  static const Pattern substitution("Substitution(#[0-9]+)?((/[^/]+)*)$");

  // The caller passes GPOS and GSUB paths only, so false means GSUB here.
  const bool gpos = path.contains(u"GPOS");
  const bool loaded = rowLoaded(node);
  QRegularExpressionMatch match;
  if (glyphRows.matches(path)) {
    glyphText(text, node, "GID", false);
  } else if ((match = classes.match(path)).hasMatch()) {
    // The row number in the path is the class number. Row 0 collects the glyphs that belong to no
    // class.
    const QString number = match.captured(2);
    text = number == u"0" ? tr("no class : ") : tr("class %1 : ").arg(number);
    // The limit of 64 characters counts the prefix already in `text` too, as listText() measures
    // the whole text.
    listText(text, childList(node, "ClassGIDList"), "GID", 64);
  } else if (classRules.matches(path)) {
    node->ensureLoaded();
    // Chaining and plain rules share the name ClassRules; the child tells which kind this is.
    if (node->child("ChainContextRule"))
      text = gpos ? tr("chaining contextual positioning rule, class based")
                  : tr("chaining contextual substitution rule, class based");
    else
      text = gpos ? tr("contextual positioning rule, class based") : tr("contextual substitution rule, class based");
  } else if ((match = sequences.match(path)).hasMatch()) {
    // A position of a context is described by a coverage, by one glyph or by a class, and the
    // fields present decide which. The flags are needed because glyph 0 and class 0 are valid.
    // Class 3 at Backtrack#1 reads "any Backtrack class 3 glyph".
    bool isGlyph = false;
    bool isClass = false;
    valueOf(node, "GID", &isGlyph);
    const int value = valueOf(node, "Class", &isClass);
    if (QVYRffList* coverage = childList(node, "Coverage"))
      listText(text, coverage, "GID", 64);
    else if (isGlyph)
      glyphText(text, node, "GID", false);
    else if (isClass)
      text = tr("any %1 class %2 glyph").arg(match.captured(1)).arg(value);
  } else if (lookupRecords.matches(path)) {
    bool hasLookup = false;
    bool hasPosition = false;
    const int lookup = valueOf(node, "LookupListIndex", &hasLookup);
    // Both fields must be present; otherwise the text stays empty rather than showing a 0 that was
    // not read.
    if (hasLookup) {
      const int position = valueOf(node, "SequenceIndex", &hasPosition);
      if (hasPosition) text = tr("apply lookup %1 at position %2").arg(lookup).arg(position);
    }
  } else if (lookups.matches(path)) {
    if (loaded) {
      const int type = valueOf(node, "LookupType");
      // GPOS lookups of type 4 are found under "GPOSLut4". The subtable branch further down adds
      // the format to the same kind of key.
      const QString key = (gpos ? QStringLiteral("GPOSLut%1") : QStringLiteral("GSUBLut%1")).arg(type);
      text = lookupTypeName(key).value_or(gpos ? tr("unknown positioning lookup type %1").arg(type)
                                               : tr("unknown substitution lookup type %1").arg(type));
    }
  } else if (features.matches(path)) {
    if (loaded) text = featureTagName(tagOf(node, "FeatureTag")).value_or(tr("unknown (not registered)"));
  } else if (languageSystems.matches(path)) {
    if (loaded) text = languageSystemTagName(tagOf(node, "LangSysTag")).value_or(tr("unknown (not registered)"));
  } else if (defaultLanguage.matches(path)) {
    text = tr("default language");
  } else if (scripts.matches(path)) {
    if (loaded) text = scriptTagName(tagOf(node, "ScriptTag")).value_or(tr("unknown (not registered)"));
  } else if (featureIndices.matches(path)) {
    if (loaded) {
      // The index list, its language system, the script list, the table.
      QVYRffNode* table = node->parentNode() ? node->parentNode()->parentNode() : nullptr;
      table = table ? table->parentNode() : nullptr;
      const int index = valueOf(node, "Index");
      // Tested before the path is built, since the cast to uint would turn -1 into row 4294967295.
      if (index < 0)
        text = tr("invalid feature index");
      else
        indexedRowInformation(text, node, QStringLiteral("../../../FeatureList#%1/FeatureTag").arg(uint(index)), table,
                              "FeatureList", true, tr("invalid feature index"));
    }
  } else if (lookupIndices.matches(path)) {
    // A list without a row has no index to explain.
    if (loaded) {
      // One level less than for feature indices: the index list, then the feature list, then the
      // table. The relative path below climbs the same two levels.
      QVYRffNode* table = node->parentNode() ? node->parentNode()->parentNode() : nullptr;
      const int index = valueOf(node, "Index");
      if (index < 0)
        text = tr("invalid lookup index");
      else
        indexedRowInformation(text, node, QStringLiteral("../../LookupList#%1/LookupType").arg(uint(index)), table,
                              "LookupList", false, tr("invalid lookup index"));
    }
  } else if (subtables.matches(path)) {
    // The type is a field of the lookup one level up, while the format belongs to the subtable
    // itself. Type 2 with format 1 in GPOS is looked up as "GPOSLut2Fmt1".
    const int type = valueOf(node, "../LookupType");
    text = tr("lookup type %1, ").arg(type);
    const int format = valueOf(node, gpos ? "PosFormat" : "SubstFormat");
    const QString key = (gpos ? QStringLiteral("GPOSLut%1Fmt%2") : QStringLiteral("GSUBLut%1Fmt%2")).arg(type).arg(format);
    text += lookupTypeName(key).value_or(gpos ? tr("unknown positioning format") : tr("unknown substitution format"));
  } else if (gpos) {
    // Device and pair rows are tried before the positioning pattern, which would otherwise take
    // those that lie below Positioning.
    if (xDevice.matches(path)) {
      text = tr("x-correction value for %1 ppem").arg(valueOf(node, "Size"));
    } else if (yDevice.matches(path)) {
      text = tr("y-correction value for %1 ppem").arg(valueOf(node, "Size"));
    } else if (glyphPairs.matches(path)) {
      glyphText(text, node, "GID1", false);
      text += QStringLiteral(" - ");
      glyphText(text, node, "GID2", false);
      text += QStringLiteral(" adjustment");
    } else if (classPairs.matches(path)) {
      text = tr("class %1 - class %2 adjustment").arg(valueOf(node, "Class1")).arg(valueOf(node, "Class2"));
    } else if ((match = positioning.match(path)).hasMatch()) {
      positioningInformation(text, node, match.captured(1), match.captured(2));
    }
  } else if ((match = substitution.match(path)).hasMatch()) {
    // `captured(1)` is empty when the substitution itself has no row number;
    // substitutionInformation() then says nothing unless the path goes on below it.
    substitutionInformation(text, node, match.captured(1), match.captured(2));
  }
}

// Explains what lies under one Positioning node. `row` is its "#n" or empty, `below` the rest of
// the path. The patterns without $ recognise a whole array with its descendants, and those with $
// then single out the row itself, so each anchor can be described with the glyph of the row above
// it.
void QVYRffOTFNodeDict::positioningInformation(QString& text, QVYRffNode* node, const QString& row,
                                               const QString& below) {
  static const Pattern markRows("/(MarkArray|Mark1Array)#[0-9]+$");
  static const Pattern baseBelow("/(BaseArray|Mark2Array)#[0-9]+");
  static const Pattern baseRows("/(BaseArray|Mark2Array)#[0-9]+$");
  static const Pattern ligatureBelow("/LigatureArray#[0-9]+");
  static const Pattern ligatureRows("/LigatureArray#[0-9]+$");
  static const Pattern componentBelow("/LigatureArray#[0-9]+/Component#[0-9]+");
  static const Pattern componentRows("/LigatureArray#[0-9]+/Component#[0-9]+$");
  static const Pattern adjustmentRows("/GIDValues#[0-9]+$");

  if (below.isEmpty()) {
    // A cursive attachment entry.
    if (row.isEmpty() || !node->inherits("QVYRffGPOSLut3List")) return;
    glyphText(text, node, "GID", false);
    node->ensureLoaded();
    // Either anchor may be missing and is then left out. A glyph with both reads like "A, entry
    // x=0 y=120, exit x=500 y=0".
    if (QVYRffNode* entry = node->child("EntryAnchor"))
      text += tr(", entry x=%1 y=%2").arg(valueOf(entry, "XCoord")).arg(valueOf(entry, "YCoord"));
    if (QVYRffNode* exit = node->child("ExitAnchor"))
      text += tr(", exit x=%1 y=%2").arg(valueOf(exit, "XCoord")).arg(valueOf(exit, "YCoord"));
    return;
  }
  // Anchors do not carry the glyph index; it is read from the array row above them.
  QVYRffNode* parent = node->parentNode();
  if (markRows.matches(below)) {
    glyphText(text, node, "GID", false);
    text += tr(" attachment position");
  } else if (baseBelow.matches(below)) {
    // A path that ends at the array row is the glyph as a whole; a longer one is an anchor or a
    // value inside it.
    if (baseRows.matches(below)) {
      glyphText(text, node, "GID", false);
      text += tr(" mark attachment positions");
    } else if (isAnchorRow(node)) {
      // Only an anchor row has a mark class; the row's own values have none.
      glyphText(text, parent, "GID", false);
      text += tr(" class %1 mark attachment position").arg(valueOf(node, "Class"));
    }
  } else if (ligatureBelow.matches(below)) {
    if (ligatureRows.matches(below)) {
      glyphText(text, node, "GID", false);
      text += tr(" component anchor list");
    } else if (componentBelow.matches(below)) {
      if (componentRows.matches(below)) {
        // Here the node is the component list itself, so its current row is the component number,
        // counted from 0, and its parent is the ligature row.
        auto* components = qobject_cast<QVYRffList*>(node);
        glyphText(text, parent, "GID", false);
        text += tr(" component %1 mark attachment positions").arg(uint(components ? components->currentRow() : -1));
      } else if (isAnchorRow(node)) {
        auto* components = qobject_cast<QVYRffList*>(parent);
        // Two levels up: the anchor's parent is the component list, and that list's parent holds
        // the ligature glyph.
        glyphText(text, parent ? parent->parentNode() : nullptr, "GID", false);
        text += tr(" component %1 class %2 mark attachment position")
                    .arg(uint(components ? components->currentRow() : -1))
                    .arg(valueOf(node, "Class"));
      }
    }
  } else if (adjustmentRows.matches(below)) {
    glyphText(text, node, "GID", false);
  }
}

// Explains a row of a substitution, or with `below` one entry of its nested list. The node's class
// selects the wording, because the path alone does not tell the lookup types apart.
void QVYRffOTFNodeDict::substitutionInformation(QString& text, QVYRffNode* node, const QString& row,
                                                const QString& below) {
  static const Pattern glyphSequences("/(Alternate|Sequence)[#0-9]*$");
  static const Pattern components("/Component[#0-9]*$");

  if (below.isEmpty()) {
    if (row.isEmpty()) return;
    if (node->inherits("QVYRffGSUBLut1GIDSUBList")) {
      QString glyph;
      QString substitute;
      glyphText(glyph, node, "GID", false);
      glyphText(substitute, node, "SUB", false);
      // The two-argument arg() fills both places in one pass, so a % sequence inside a glyph name
      // is not replaced in turn.
      text = tr("replace '%1' with '%2'").arg(glyph, substitute);
    } else if (node->inherits("QVYRffGSUBLut2GIDMULList")) {
      glyphText(text, node, "GID", false);
      text += QStringLiteral(" -> ");
      listText(text, childList(node, "Sequence"), "GID", 64);
    } else if (node->inherits("QVYRffGSUBLut3GIDALTList")) {
      glyphText(text, node, "GID", false);
      text += QStringLiteral(" -> ");
      listText(text, childList(node, "Alternate"), "GID", 64);
    } else if (node->inherits("QVYRffGSUBLut4LigatureList")) {
      // The arrow points at the result: a ligature of f and i reads "f_i <- f, i". The result is
      // stored in LigGlyph, not in GID as for the other types.
      glyphText(text, node, "LigGlyph", false);
      text += QStringLiteral(" <- ");
      listText(text, childList(node, "Component"), "GID", 64);
    }
    return;
  }
  if (glyphSequences.matches(below)) {
    // The glyph being replaced belongs to the parent row; the node's own GID is the selected
    // alternate or sequence member.
    glyphText(text, node->parentNode(), "GID", false);
    text += QStringLiteral(" -> ");
    glyphText(text, node, "GID", false);
  } else if (components.matches(below)) {
    QString ligature;
    QString component;
    glyphText(ligature, node->parentNode(), "LigGlyph", false);
    glyphText(component, node, "GID", false);
    text = tr("'%1' component '%2'").arg(ligature, component);
  }
}
