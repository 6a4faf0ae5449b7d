// The lookup preview engine: rules, lookups by table and type, and the
// lookup types over their subtables.
#include "viewers/lookuppreview.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <string>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "document/layoutlistnodes.h"
#include "fontlib/layout.h"
#include "fontlib/layoutapply.h"
#include "nodes/application.h"
#include "nodes/list.h"
#include "nodes/xnode.h"

namespace {

// Applies the records of a contextual rule to a glyph buffer by descending through levels: the
// record walk, the choice of table from the list's path, the choice of lookup type, and a function
// per type that tries the subtables in row order until one decides. Success travels back up as a
// bool; the table functions turn a failure into a message, and the record walk adds one naming the
// rule. The buffer carries the result from one record to the next, so a later record works on the
// glyphs an earlier one left.
bool pathHas(const QVYRffXNode& ref, const char* text) { return ref.path().find(text) != std::string::npos; }

// The row number a path gives a component ("LookupList#5" -> 5), -1 without.
int componentRow(const std::string& path, const char* component) {
  // The component must fill a whole path part up to its "#", so a longer name that merely ends in
  // it does not match. For "LookupList#5/SubTable#2", asking for "SubTable" gives 2. The first
  // match counts.
  const QRegularExpression pattern(QStringLiteral("(?:^|/)%1#([0-9]+)(?:/|$)").arg(QLatin1String(component)));
  const QRegularExpressionMatch m = pattern.match(QString::fromStdString(path));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void warn(const QString& text) { QVYRApplication::message(text, true); }

// What an applier call answers when the list has no record to apply.
constexpr int kMissingRecord = -2;

// The single forms: the list below each subtable row, handed to its applier
// until one answers other than "not covered". A subtable without its list
// makes the result false; the next one follows.
template <class List>
bool applyFirstCovering(QVYRffXNode& subTables, const char* name,
                        const std::function<int(List*)>& apply) {
  // Holds the answer for the case that no subtable covers the glyph: true while each one could be
  // read, false once one was missing. An empty list therefore gives true.
  bool result = true;
  const int count = subTables.rowCount();
  for (int s = 0; s < count; ++s) {
    auto* list = qobject_cast<List*>(subTables.findNode(s, name));
    const int code = list ? apply(list) : -1;
    // A missing list or record is remembered but does not end the search. The answers -1, missing,
    // 0 give true, because the third subtable decides; -1, missing, -1 give false.
    if (!list || code == kMissingRecord) {
      result = false;
      continue;
    }
    // Here -1 means "not covered" and moves on to the next subtable. Any other code is final: 0 is
    // success and the rest are failures, even if a later subtable would also cover the glyph.
    if (code != -1) return code == 0;
  }
  return result;
}

}  // namespace

bool ApplyLookupRecordArray(QVYRffXNode& lookupList, QVYRffXNode& records, GlyphBuffer* buffer, int32_t start) {
  bool ok = true;
  const int count = records.rowCount();
  for (int i = 0; ok && i < count; ++i) {
    bool indexRead = false, sequenceRead = false;
    const int index = records.valueInt(i, "LookupListIndex", &indexRead);
    const int sequence = indexRead ? records.valueInt(i, "SequenceIndex", &sequenceRead) : 0;
    // An unreadable record ends the rule with false and without a message from here. sequenceRead
    // also stays false when the lookup index could not be read, since the second read is then
    // skipped.
    if (!indexRead || !sequenceRead) {
      ok = false;
      break;
    }
    // SequenceIndex counts from the start of the matched input: with start 4 and SequenceIndex 2
    // the lookup is applied at position 6.
    ok = ApplyLookup(lookupList, index, buffer, start + sequence);
    if (ok) continue;
    const QString rule = QStringLiteral("[WARNING] Failed to apply rule #%1 in (chaining) contextual ").arg(i);
    // These numbers come from the path of the records, so they name the contextual lookup and
    // subtable that hold the rule, not the lookup that failed. A component absent from the path
    // shows as -1.
    const QString lookup = QString::number(componentRow(records.path(), "LookupList"));
    const QString subtable = QString::number(componentRow(records.path(), "SubTable"));
    if (pathHas(lookupList, "GPOS"))
      warn(rule + QStringLiteral("positioning lookup #%1, subtable #%2.").arg(lookup, subtable));
    else if (pathHas(lookupList, "GSUB"))
      warn(rule + QStringLiteral("substitution lookup #%1, subtable #%2.").arg(lookup, subtable));
    else
      warn(QStringLiteral("[ERROR] ApplyLookupRecordArray() called with unknown layout table tag."));
  }
  return ok;
}

// The table is recognised by its tag anywhere in the list's path. A list with neither tag gives
// false silently here; ApplyLookupRecordArray reports that case.
bool ApplyLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position) {
  if (pathHas(lookupList, "GPOS")) return ApplyGposLookup(lookupList, index, buffer, position);
  if (pathHas(lookupList, "GSUB")) return ApplyGsubLookup(lookupList, index, buffer, position);
  return false;
}

bool ApplyGposLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position) {
  bool typeRead = false;
  const int type = lookupList.valueInt(index, "LookupType", &typeRead);
  QVYRffXNode subTables = lookupList.child(index, "SubTable");
  QString message;
  bool result = false;
  // All three conditions must hold before a type is tried; a negative index, an unreadable type or
  // a missing "SubTable" list ends in the access error below.
  if (typeRead && index >= 0 && subTables.isList()) {
    switch (type) {
      case GPOS_SINGLE_TYPE:
        result = ApplySingleAdjustment(subTables, buffer, position);
        if (!result) message = QStringLiteral("[WARNING] Failed to apply single adjustment lookup #%1.").arg(index);
        break;
      case GPOS_PAIR_TYPE:
        result = ApplyPairAdjustment(subTables, buffer, position);
        if (!result) message = QStringLiteral("[WARNING] Failed to apply pair adjustment lookup #%1.").arg(index);
        break;
      // result is still false here, so a record that calls an unsupported type also stops the rule
      // in ApplyLookupRecordArray.
      default:
        message = QStringLiteral("[WARNING] Don't know how to apply a positioning lookup of type %1.").arg(type);
        break;
    }
  } else {
    message = QStringLiteral("[ERROR] Access to GPOS lookup list index failed at index %1.").arg(index);
  }
  if (!message.isEmpty()) warn(message);
  return result;
}

bool ApplyGsubLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position) {
  bool typeRead = false;
  const int type = lookupList.valueInt(index, "LookupType", &typeRead);
  QVYRffXNode subTables = lookupList.child(index, "SubTable");
  QString message;
  bool result = false;
  if (typeRead && index >= 0 && subTables.isList()) {
    switch (type) {
      case GSUB_SINGLE_TYPE:
        result = ApplySingleSubstitution(subTables, buffer, position);
        if (!result) message = QStringLiteral("[WARNING] Failed to apply single substitution lookup #%1.").arg(index);
        break;
      case GSUB_MULTIPLE_TYPE:
        result = ApplyMultipleSubstitution(subTables, buffer, position);
        if (!result)
          message = QStringLiteral("[WARNING] Failed to apply multiple substitution lookup #%1.").arg(index);
        break;
      case GSUB_LIGATURE_TYPE:
        result = ApplyLigatureSubstitution(subTables, buffer, position);
        if (!result)
          message = QStringLiteral("[WARNING] Failed to apply ligature substitution lookup #%1.").arg(index);
        break;
      // Alternate and contextual substitutions also end up here, which keeps nested contextual
      // lookups from recursing.
      default:
        message = QStringLiteral("[WARNING] Don't know how to apply a substitution lookup of type %1.").arg(type);
        break;
    }
  } else {
    message = QStringLiteral("[ERROR] Access to GSUB lookup list failed at index %1.").arg(index);
  }
  if (!message.isEmpty()) warn(message);
  return result;
}

bool ApplySingleAdjustment(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position) {
  return applyFirstCovering<QVYRffGPOSLut1GIDValueList>(
      subTables, "Positioning/GIDValues", [&](QVYRffGPOSLut1GIDValueList* list) {
        // A null record becomes kMissingRecord rather than -1, so applyFirstCovering goes on but
        // no longer reports an uncovered glyph as success.
        auto* record = static_cast<GPOSLut1GIDValueList*>(list->intern());
        return record ? GPOSLut1Apply(record, buffer, position) : kMissingRecord;
      });
}

bool ApplySingleSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position) {
  return applyFirstCovering<QVYRffGSUBLut1GIDSUBList>(subTables, "Substitution", [&](QVYRffGSUBLut1GIDSUBList* list) {
    GSUBLut1GIDSUBList* record = list->gidSubList();
    return record ? GSUBLut1Apply(record, buffer, position) : kMissingRecord;
  });
}

bool ApplyMultipleSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position) {
  return applyFirstCovering<QVYRffGSUBLut2GIDMULList>(subTables, "Substitution", [&](QVYRffGSUBLut2GIDMULList* list) {
    auto* record = static_cast<MultipleSubstFormat1Subtable*>(list->intern());
    // The applier needs the sequence array as well as the subtable, so the lack of either counts
    // as a missing record.
    if (!record || !record->Sequence) return kMissingRecord;
    // The covered GIDs parallel the record's sequences.
    auto* covered = const_cast<LayoutIndexList*>(list->coverageList());
    return GSUBLut2Apply(covered, record->Sequence, record->SequenceCount, buffer, position);
  });
}

bool ApplyLigatureSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position) {
  return applyFirstCovering<QVYRffGSUBLut4LigatureList>(
      subTables, "Substitution", [&](QVYRffGSUBLut4LigatureList* list) {
        GSUBLut4LigatureList* record = list->ligatureList();
        return record ? GSUBLut4Apply(record, buffer, position) : kMissingRecord;
      });
}

// Does its own walk instead of using applyFirstCovering, because each row's format decides which
// nodes are needed. Negative codes, missing records included, lead to the next subtable, and only
// a final 0 is success: -1 then 0 gives true, while -1 then -1 gives false.
bool ApplyPairAdjustment(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position) {
  QString message;
  int code = -1;
  const int count = subTables.rowCount();
  for (int s = 0; s < count && code < 0; ++s) {
    const int format = subTables.valueInt(s, "PosFormat");
    if (format == 1) {
      auto* pairs = qobject_cast<QVYRffGPOSLut2Fmt1PairList*>(subTables.findNode(s, "Positioning/GIDPairValues"));
      auto* record = pairs ? static_cast<GPOSLut2PairList*>(pairs->intern()) : nullptr;
      // Format 1 lists glyph pairs directly, so the coverage and both class arguments are null.
      code = record ? GPOSLut2Apply(nullptr, nullptr, nullptr, record, buffer, position) : -1;
    } else if (format == 2) {
      // The row is selected once and the four nodes are then looked up relative to it, so they
      // belong to the same subtable.
      QVYRffList* row = subTables.selectRow(s);
      auto* coverage = row ? qobject_cast<QVYRffLayoutIndexList*>(row->findNode("Positioning/Coverage")) : nullptr;
      auto* first = row ? qobject_cast<QVYRffLayoutIndexListList*>(row->findNode("Positioning/ClassDef1")) : nullptr;
      auto* second = row ? qobject_cast<QVYRffLayoutIndexListList*>(row->findNode("Positioning/ClassDef2")) : nullptr;
      auto* pairs =
          row ? qobject_cast<QVYRffGPOSLut2Fmt2PairList*>(row->findNode("Positioning/ClassPairValues")) : nullptr;
      auto* coverageRecord = coverage ? static_cast<LayoutIndexList*>(coverage->intern()) : nullptr;
      auto* firstRecord = first ? static_cast<LayoutIndexListList*>(first->intern()) : nullptr;
      auto* secondRecord = second ? static_cast<LayoutIndexListList*>(second->intern()) : nullptr;
      auto* pairRecord = pairs ? static_cast<GPOSLut2PairList*>(pairs->intern()) : nullptr;
      // Class pairs can be resolved only with coverage, both class definitions and the pair values
      // together; if one is missing, the subtable counts as not deciding.
      code = coverageRecord && firstRecord && secondRecord && pairRecord
                 ? GPOSLut2Apply(coverageRecord, firstRecord, secondRecord, pairRecord, buffer, position)
                 : -1;
    } else {
      message = QStringLiteral("[WARNING] Cannot apply unknown pair adjustment subtable format %1.").arg(format);
      // Any positive value would do: it ends the loop, so later subtables are not tried, and it is
      // not 0, so the result is false.
      code = 100;
    }
  }
  if (!message.isEmpty()) warn(message);
  return code == 0;
}
