// The counts of a layout table and the comparison of two of them.
#include "featurefile/layoutsummary.h"

#include <unordered_set>

#include "featurefile/feaframe.h"
#include "featurefile/feagpos.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/reader.h"

namespace {

// What one lookup has counted already: the first subtable that covers a
// glyph (or pair, or ligature) is the one that acts.
struct LookupCounts {
  std::unordered_set<uint32_t> glyphs;     // inputs of GSUB 1-3, 8 and GPOS 1, 3
  // The key is the first glyph shifted left by 16 bits with the second below it: glyphs 3 and 5
  // give 3 * 65536 + 5 = 196613.
  std::unordered_set<uint64_t> pairs;      // GPOS 2 format 1
  // Holds whole input sequences, first glyph included. The ligature glyph is not part of the key,
  // so two ligatures with the same input count once.
  std::set<std::vector<uint16_t>> ligatures;
  // Two sets, because a glyph of a mark-to-mark attachment can stand on both sides and then counts
  // twice, once in each.
  std::unordered_set<uint32_t> marks, bases;  // GPOS 4-6
};

// The mask keeps the eight bits that OpenType defines for a value format; the high byte is
// reserved and stands for no fields. A missing record counts as all zero.
bool nonNull(PackedValueRecord v, uint16_t format) {
  if (!v) return false;
  for (int k = 0; k < ValueFormatFieldCount(format & 0x00FF); ++k)
    if (v[k]) return true;
  return false;
}

// The four device flags are neighbouring bits, so shifting the first by k gives the flag of
// devices[k]. A device is looked at only when its flag is set, and it counts at each use, not once
// per distinct table.
void countDevices(PackedValueRecord v, uint16_t format, LayoutSummary& s) {
  DeviceTable** devices = ValueRecordDevices(v, format);
  for (int k = 0; devices && k < 4; ++k)
    if ((format & (VALUE_X_PLA_DEVICE << k)) && deviceTableIsVariation2fea(devices[k])) ++s.variationDevices;
}

void countAnchor(const AnchorTable& a, LayoutSummary& s) {
  if (a.AnchorFormat != 3) return;
  if (deviceTableIsVariation2fea(a.XDeviceTable)) ++s.variationDevices;
  if (deviceTableIsVariation2fea(a.YDeviceTable)) ++s.variationDevices;
}

template <class F>
void eachCovered(const CoverageTable* coverage, F&& visit) {
  // The coverage index goes along with the glyph because it is the position in the subtable's
  // parallel array (Sequence, LigatureSet, PairSet, EntryExitRecord). The visitors that use it
  // compare it with the array's count first, as a coverage may list more glyphs than the array has
  // entries.
  ForEachCoverageGlyph(coverage, [&](int gid, int index) { visit(uint16_t(gid), index); });
}

// The callers pass 0 sets when the array of sets is null, so ruleCount is not called for a set
// that is not there.
long classRules(int sets, auto ruleCount) {
  long n = 0;
  for (int i = 0; i < sets; ++i) n += ruleCount(i);
  return n;
}

// A context subtable's rules: format 2 counts its class rules (as
// format2Rules gives them), format 3 is one rule, other formats are not read.
void countContext(const SubTableStruct* slot, LayoutSummary& s, auto format2Rules) {
  // format2Rules runs only under this test, because the callers' lambdas cast the subtable to its
  // format 2 struct; for another format that would read the wrong struct.
  if (slot->SubstFormat == 2)
    s.rules[LAYOUT_RULES_CONTEXT] += format2Rules();
  else
    s.rules[slot->SubstFormat == 3 ? LAYOUT_RULES_CONTEXT : LAYOUT_RULES_UNREAD] += 1;
}

// Expects a subtable already unwrapped from its extension, and the same c for every subtable of
// the lookup, as c carries what the earlier ones covered.
void countGsub(int type, const SubTableStruct* slot, LookupCounts& c, LayoutSummary& s) {
  if (!slot->Subtable) {
    ++s.rules[LAYOUT_RULES_UNREAD];
    return;
  }
  switch (type) {
    case GSUB_SINGLE_TYPE: {
      const CoverageTable* coverage = slot->SubstFormat == 1
                                          ? &static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable)->Coverage
                                          : &static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable)->Coverage;
      eachCovered(coverage, [&](uint16_t g, int) {
        if (c.glyphs.insert(g).second) ++s.rules[LAYOUT_RULES_SINGLE];
      });
      break;
    }
    case GSUB_MULTIPLE_TYPE: {
      const auto* t = static_cast<const MultipleSubstFormat1Subtable*>(slot->Subtable);
      eachCovered(&t->Coverage, [&](uint16_t g, int index) {
        // The insertion comes last in the test: a glyph without a sequence is not marked as
        // counted and can still count in a later subtable.
        if (!t->Sequence || index >= t->SequenceCount || !c.glyphs.insert(g).second) return;
        // A sequence of one glyph has the effect of a single substitution and counts as one, so
        // two tables that state it in different lookup types compare equal. An empty sequence
        // counts as multiple.
        ++s.rules[t->Sequence[index].GlyphCount == 1 ? LAYOUT_RULES_SINGLE : LAYOUT_RULES_MULTIPLE];
      });
      break;
    }
    case GSUB_ALTERNATE_TYPE: {
      const auto* t = static_cast<const AlternateSubstFormat1Subtable*>(slot->Subtable);
      eachCovered(t->Coverage, [&](uint16_t g, int) {
        if (c.glyphs.insert(g).second) ++s.rules[LAYOUT_RULES_ALTERNATE];
      });
      break;
    }
    case GSUB_LIGATURE_TYPE: {
      const auto* t = static_cast<const LigatureSubstFormat1Subtable*>(slot->Subtable);
      eachCovered(t->Coverage, [&](uint16_t g, int index) {
        if (!t->LigatureSet || index >= t->LigSetCount) return;
        const LigatureSetTable& set = t->LigatureSet[index];
        for (int k = 0; set.Ligature && k < set.LigatureCount; ++k) {
          const LigatureTable& l = set.Ligature[k];
          std::vector<uint16_t> key = {g};
          // CompCount includes the first glyph, which is the covered one and not in Component:
          // CompCount 3 adds two components and makes a key of three glyphs.
          for (int j = 0; l.Component && j + 1 < l.CompCount; ++j) key.push_back(l.Component[j]);
          if (c.ligatures.insert(key).second) ++s.rules[LAYOUT_RULES_LIGATURE];
        }
      });
      break;
    }
    case GSUB_CONTEXT_TYPE:
      countContext(slot, s, [&] {
        const auto* t = static_cast<const ContextSubstFormat2Subtable*>(slot->Subtable);
        return classRules(t->SubClassSet ? t->SubClassSetCnt : 0, [&](int i) {
          return long(t->SubClassSet[i].SubClassRule ? t->SubClassSet[i].SubClassRuleCnt : 0);
        });
      });
      break;
    case GSUB_CHAINING_CONTEXT_TYPE:
      countContext(slot, s, [&] {
        const auto* t = static_cast<const ChainContextSubstFormat2Subtable*>(slot->Subtable);
        return classRules(t->ChainSubClassSet ? t->ChainSubClassSetCnt : 0, [&](int i) {
          return long(t->ChainSubClassSet[i].ChainSubClassRule ? t->ChainSubClassSet[i].ChainSubClassRuleCnt : 0);
        });
      });
      break;
    default: ++s.rules[LAYOUT_RULES_UNREAD]; break;
  }
}

// Each mark and each base (or ligature) glyph of an attachment once.
void countMarksAndBases(const CoverageTable* marks, const CoverageTable* bases, LayoutRuleKind kind, LookupCounts& c,
                        LayoutSummary& s) {
  // The two sides are added, not multiplied: 4 marks and 10 bases give 14 rules, not 40
  // combinations.
  eachCovered(marks, [&](uint16_t g, int) {
    if (c.marks.insert(g).second) ++s.rules[kind];
  });
  eachCovered(bases, [&](uint16_t g, int) {
    if (c.bases.insert(g).second) ++s.rules[kind];
  });
}

// Serves mark-to-base and mark-to-mark subtables alike, as countGpos casts both to this struct;
// the two have to keep the same field layout.
void countMarkBase(const MarkBasePosFormat1Subtable* t, LayoutRuleKind kind, LookupCounts& c, LayoutSummary& s) {
  countMarksAndBases(t->MarkCoverage, t->BaseCoverage, kind, c, s);
  for (int i = 0; t->MAT.MarkRecord && i < t->MAT.MarkCount; ++i) countAnchor(t->MAT.MarkRecord[i].MarkAnchor, s);
  for (int i = 0; t->BAT.BaseRecord && i < t->BAT.BaseCount; ++i)
    for (int k = 0; t->BAT.BaseRecord[i] && k < t->ClassCount; ++k) countAnchor(t->BAT.BaseRecord[i][k].BaseAnchor, s);
}

// GPOS shares the rule kinds of GSUB: pairs count under MULTIPLE, cursive glyphs under ALTERNATE
// and mark-to-base glyphs under LIGATURE, so the numbers can only be read together with the
// summary's gpos flag.
void countGpos(int type, const SubTableStruct* slot, LookupCounts& c, LayoutSummary& s) {
  if (!slot->Subtable) {
    ++s.rules[LAYOUT_RULES_UNREAD];
    return;
  }
  switch (type) {
    case GPOS_SINGLE_TYPE:
      if (slot->SubstFormat == 1) {
        const auto* t = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
        eachCovered(t->Coverage, [&](uint16_t g, int) {
          if (c.glyphs.insert(g).second) ++s.rules[LAYOUT_RULES_SINGLE];
        });
        // Format 1 has one value for the whole coverage, so its devices count once however many
        // glyphs it covers; format 2 below counts them for each value.
        if (t->Value) countDevices(*t->Value, t->ValueFormat, s);
      } else {
        const auto* t = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
        eachCovered(t->Coverage, [&](uint16_t g, int) {
          if (c.glyphs.insert(g).second) ++s.rules[LAYOUT_RULES_SINGLE];
        });
        for (int i = 0; t->Value && i < t->ValueCount; ++i) countDevices(t->Value[i], t->ValueFormat, s);
      }
      break;
    case GPOS_PAIR_TYPE:
      if (slot->SubstFormat == 1) {
        const auto* t = static_cast<const PairPosFormat1Subtable*>(slot->Subtable);
        eachCovered(t->Coverage, [&](uint16_t g, int index) {
          if (!t->PairSet || index >= t->PairSetCount) return;
          const PairSetTable& set = t->PairSet[index];
          for (int k = 0; set.PairValueRecord && k < set.PairValueCount; ++k) {
            const PairValueRecord& r = set.PairValueRecord[k];
            const PackedValueRecord v1 = r.Value1 ? *r.Value1 : nullptr, v2 = r.Value2 ? *r.Value2 : nullptr;
            // Devices are counted ahead of the tests below, so those of a repeated pair count too.
            countDevices(v1, t->ValueFormat1, s);
            countDevices(v2, t->ValueFormat2, s);
            // A pair whose two records are zero is no rule and does not enter the set, so the same
            // pair with a value in a later subtable still counts.
            if (!nonNull(v1, t->ValueFormat1) && !nonNull(v2, t->ValueFormat2)) continue;
            // The glyph is widened before the shift, as a 16-bit value is promoted to int and
            // 40000 << 16 does not fit there.
            if (c.pairs.insert(uint64_t(g) << 16 | r.SecondGlyph).second) ++s.rules[LAYOUT_RULES_MULTIPLE];
          }
        });
      } else {
        // Counts cells of the class matrix, not glyph pairs: a 3 by 4 matrix with 5 non-zero cells
        // adds 5, and a further subtable adds its own cells without a look at these.
        const auto* t = static_cast<const PairPosFormat2Subtable*>(slot->Subtable);
        for (int i = 0; t->Class1Record && i < t->Class1Count; ++i)
          for (int k = 0; t->Class1Record[i] && k < t->Class2Count; ++k) {
            const Class2Record& r = t->Class1Record[i][k];
            countDevices(r.Value1, t->ValueFormat1, s);
            countDevices(r.Value2, t->ValueFormat2, s);
            if (nonNull(r.Value1, t->ValueFormat1) || nonNull(r.Value2, t->ValueFormat2)) ++s.rules[LAYOUT_RULES_MULTIPLE];
          }
      }
      break;
    case GPOS_CURSIVE_TYPE: {
      const auto* t = static_cast<const CursivePosFormat1Subtable*>(slot->Subtable);
      eachCovered(&t->Coverage, [&](uint16_t g, int index) {
        if (!t->EntryExitRecord || index >= t->EntryExitCount) return;
        const EntryExitRecord& r = t->EntryExitRecord[index];
        if (r.EntryAnchorOffset) countAnchor(r.EntryAnchor, s);
        if (r.ExitAnchorOffset) countAnchor(r.ExitAnchor, s);
        // The glyph enters the set only when an anchor is present, so a record with neither leaves
        // it free for a later subtable.
        if ((r.EntryAnchorOffset || r.ExitAnchorOffset) && c.glyphs.insert(g).second) ++s.rules[LAYOUT_RULES_ALTERNATE];
      });
      break;
    }
    case GPOS_MARK_TO_BASE_TYPE:
    case GPOS_MARK_TO_MARK_TYPE:
      countMarkBase(static_cast<const MarkBasePosFormat1Subtable*>(slot->Subtable),
                    type == GPOS_MARK_TO_BASE_TYPE ? LAYOUT_RULES_LIGATURE : LAYOUT_RULES_MARK_MARK, c, s);
      break;
    case GPOS_MARK_TO_LIGATURE_TYPE: {
      const auto* t = static_cast<const MarkLigPosFormat1Subtable*>(slot->Subtable);
      countMarksAndBases(t->MarkCoverage, t->LigatureCoverage, LAYOUT_RULES_MARK_LIGATURE, c, s);
      for (int i = 0; t->MAT.MarkRecord && i < t->MAT.MarkCount; ++i) countAnchor(t->MAT.MarkRecord[i].MarkAnchor, s);
      for (int i = 0; t->LArrT.LigatureAttach && i < t->LArrT.LigCount; ++i) {
        const LigatureAttachTable& a = t->LArrT.LigatureAttach[i];
        // Each component has one anchor slot per mark class; an offset of 0 marks an empty slot,
        // which is skipped.
        for (int k = 0; a.ComponentRecord && k < a.ComponentCount; ++k)
          for (int m = 0; a.ComponentRecord[k].LigatureAnchor && m < t->ClassCount; ++m)
            if (a.ComponentRecord[k].LigatureAnchorOffsets && a.ComponentRecord[k].LigatureAnchorOffsets[m])
              countAnchor(a.ComponentRecord[k].LigatureAnchor[m], s);
      }
      break;
    }
    case GPOS_CONTEXT_TYPE:
      countContext(slot, s, [&] {
        const auto* t = static_cast<const ContextPosFormat2Subtable*>(slot->Subtable);
        return classRules(t->PosClassSet ? t->PosClassSetCnt : 0, [&](int i) {
          return long(t->PosClassSet[i].PosClassRule ? t->PosClassSet[i].PosClassRuleCnt : 0);
        });
      });
      break;
    case GPOS_CHAINED_CONTEXT_TYPE:
      countContext(slot, s, [&] {
        const auto* t = static_cast<const ChainContextPosFormat2Subtable*>(slot->Subtable);
        return classRules(t->ChainPosClassSet ? t->ChainPosClassSetCnt : 0, [&](int i) {
          return long(t->ChainPosClassSet[i].ChainPosClassRule ? t->ChainPosClassSet[i].ChainPosClassRuleCnt : 0);
        });
      });
      break;
    default: ++s.rules[LAYOUT_RULES_UNREAD]; break;
  }
}

// The subtable an extension subtable wraps and its type (the slot itself
// for other types).
const SubTableStruct* unwrap(const LookupTable& lookup, const SubTableStruct* slot, bool gpos, int* type) {
  *type = lookup.LookupType;
  // Only one level is unwrapped: an extension inside an extension reaches the counters with the
  // extension type, which no case takes, and counts as unread.
  if (lookup.LookupType != (gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE)) return slot;
  // On null the caller adds one unread rule and leaves the type unused.
  if (slot->SubstFormat != 1 || !slot->Subtable) return nullptr;
  if (gpos) {
    const auto* e = static_cast<const ExtensionPosFormat1Subtable*>(slot->Subtable);
    *type = e->ExtensionLookupType;
    return e->ExtensionSubTable;
  }
  const auto* e = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable);
  *type = e->ExtensionLookupType;
  return e->ExtensionSubTable;
}

std::string tagText(uint32_t tag) {
  char text[5];
  tagText2fea(tag, text);
  return text;
}

}  // namespace

LayoutSummary summarizeLayout2fea(const LayoutTable* table, bool gpos, uint32_t featureVariations) {
  LayoutSummary s;
  s.gpos = gpos;
  s.featureVariations = featureVariations;
  if (!table) return s;
  const LookupList& lookups = table->LookupList;
  s.lookups = lookups.Lookup ? lookups.LookupCount : 0;
  for (uint32_t i = 0; i < s.lookups; ++i) {
    const LookupTable& lookup = lookups.Lookup[i];
    // A new object for each lookup: a glyph handled by two lookups is two rules, while two
    // subtables of one lookup give it one.
    LookupCounts counts;
    for (int k = 0; lookup.SubTables && k < lookup.SubTableCount; ++k) {
      int type = 0;
      const SubTableStruct* slot = unwrap(lookup, &lookup.SubTables[k], gpos, &type);
      if (!slot) {
        ++s.rules[LAYOUT_RULES_UNREAD];
        continue;
      }
      if (gpos)
        countGpos(type, slot, counts, s);
      else
        countGsub(type, slot, counts, s);
    }
  }
  const FeatureList& features = table->FeatureList;
  // The set keeps each tag once: three 'kern' records for different scripts make one entry.
  for (int f = 0; features.FeatureRecord && f < features.FeatureCount; ++f)
    s.features.insert(tagText(features.FeatureRecord[f].FeatureTag));
  const ScriptList& scripts = table->ScriptList;
  for (int k = 0; scripts.ScriptRecord && k < scripts.ScriptCount; ++k) {
    const ScriptRecord& r = scripts.ScriptRecord[k];
    const std::string script = tagText(r.ScriptTag);
    if (r.Script.DefaultLangSysOffset) s.languageSystems.insert(script + "/dflt");
    for (int l = 0; r.Script.LangSysRecord && l < r.Script.LangSysCount; ++l)
      s.languageSystems.insert(script + "/" + tagText(r.Script.LangSysRecord[l].LangSysTag));
  }
  return s;
}

// The comparison goes one way, from font to file: what the file has more of is no loss. Both
// summaries have to be of the same kind of table, since the rule kinds mean different things in
// GSUB and GPOS; this is not checked here.
std::vector<LayoutLoss> layoutLosses2fea(const LayoutSummary& font, const LayoutSummary& file) {
  std::vector<LayoutLoss> losses;
  auto less = [&](LayoutLoss::What what, long a, long b, int kind = -1) {
    if (a > b) losses.push_back({what, kind, a, b, {}});
  };
  auto missing = [&](LayoutLoss::What what, const std::set<std::string>& a, const std::set<std::string>& b) {
    // Names decide, not sizes: a font with kern and liga and a file with kern and mark have two
    // each, yet liga is reported, in a loss whose counts are 2 and 2.
    LayoutLoss loss{what, -1, long(a.size()), long(b.size()), {}};
    for (const std::string& item : a)
      if (!b.count(item)) loss.missing.push_back(item);
    if (!loss.missing.empty()) losses.push_back(loss);
  };
  less(LayoutLoss::Lookups, font.lookups, file.lookups);
  for (int kind = 0; kind < LAYOUT_RULE_KINDS; ++kind) less(LayoutLoss::Rules, font.rules[kind], file.rules[kind], kind);
  missing(LayoutLoss::Features, font.features, file.features);
  missing(LayoutLoss::LanguageSystems, font.languageSystems, file.languageSystems);
  less(LayoutLoss::FeatureVariations, font.featureVariations, file.featureVariations);
  less(LayoutLoss::VariationDevices, font.variationDevices, file.variationDevices);
  return losses;
}

bool gdefHasVariationStore2fea(const uint8_t* table, size_t length) {
  SfntReader r(table, length);
  if (r.u16(0) != 1 || r.u16(2) < 3) return false;
  // In a version 1.3 GDEF header the 32-bit offset of the item variation store follows seven
  // 16-bit fields, hence byte 14.
  const uint32_t offset = r.u32(14);
  // A table too short for the header fails here. The store itself is not read; the offset only has
  // to lie inside the table.
  return !r.failed() && offset != 0 && offset < length;
}
