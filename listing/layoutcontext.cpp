// Listings of the contextual subtables: context substitution and
// positioning (GSUB 5, GPOS 7; format 3 in layoutsubst.cpp), chained context positioning (GPOS 8, formats
// 2 and 3) and the body of chained context substitution format 2 (GSUB 6),
// each descending through its class sets and rules.
#include "listing/layoutlist.h"

using layoutlisting::lineAt;

namespace {

// The texts in which the GSUB and GPOS context listings differ.
struct ContextTexts {
  // Printed by contextHeading before the format is looked at, so the title and dashes appear for
  // formats 1 and 3 as well as for format 2.
  const char* title;
  const char* dashes;
  const char* format1;
  const char* format2;
  // Used as a printf format, as are the count, offset and set lines below. The number of
  // conversions is part of the contract: setOffsetLine and ruleOffsetLine take an index and an
  // offset, while this one, the count lines, setFollows and noRules take a single integer.
  const char* formatLine;
  const char* setCountLine;
  const char* setOffsetLine;
  const char* setFollows;
  const char* noRules;
  const char* setTitle;
  const char* setDashes;
  const char* ruleCountLine;
  const char* ruleOffsetLine;
  const char* setEnd;
  const char* ruleTitle;
  const char* lookupCountLine;
};

// Filled by position, so the order here must match the field order of ContextTexts. All members
// are plain strings, which means that two swapped entries would still compile and would feed the
// wrong arguments to a format.
const ContextTexts kPosTexts = {
    "Contextual Positioning Subtable",
    "-------------------------------",
    "Sorry, Contextual Positioning Subtable Format 1 not implemented yet.",
    "Contextual Positioning Subtable Format 2",
    "PosFormat:            %d",
    "PosClassSetCnt:       %d",
    "PosClassSet[%d] (offset) : %d",
    "Dump of PosClassSetTable[%d] follows:",
    "No PosClassRules for PosClassSetTable[%d].",
    "Dump of the PosClassSetTable",
    "----------------------------",
    "PosClassRuleCnt %d ",
    "PosClassRule[%d] (offset) : %d",
    "(End of the PosClassSetTable)",
    "Dump of the PosClassRuleTab",
    "PosCount %d ",
};

// Same order as kPosTexts, entry by entry. A field added to ContextTexts needs a string at the
// same place in both tables, since a missing last entry would become a null pointer without a
// compile error.
const ContextTexts kSubstTexts = {
    "Contextual Substitution Subtable",
    "--------------------------------",
    "Sorry, Contextual Substitution Subtable Format 1 not implemented yet.",
    "Contextual Substitution Subtable Format 2",
    "SubstFormat:          %d",
    "SubClassSetCnt:       %d",
    "SubClassSet[%d] (offset) : %d",
    "Dump of SubstClassSetTable[%d] follows:",
    "No SubstClassRules for SubClassSetTable[%d].",
    "Dump of the SubClassSetTab",
    "--------------------------",
    "SubClassRuleCnt %d ",
    "SubClassRule[%d] (offset) : %d",
    "(End of the SubClassSetTable)",
    "Dump of the SubClassRuleTab",
    "SubstCount %d ",
};

// The texts above are this file's own formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

// A view of one class rule and one class set, whatever table they come from.
struct RuleView {
  // glyphCount includes the first glyph of the sequence, which has no entry in classes. A rule
  // with glyphCount 3 therefore carries two classes, while lookupCount is the plain length of
  // records.
  uint16_t glyphCount, lookupCount;
  // Borrowed from the parsed rule, like records, so a view must not outlive the table it was made
  // from. Either pointer may be null, and classRule then skips that array.
  const uint16_t* classes;
  const SubstLookupRecord* records;
};
// The overload is picked by the rule type, which lets classSet stay one template for both tables.
// Here SubstCount becomes lookupCount.
RuleView viewOf(const SubClassRuleTab& r) { return {r.GlyphCount, r.SubstCount, r.Class, r.SubstLookupRecord}; }
// PosCount and PosLookupRecord go into the same two fields as their GSUB counterparts. Both tables
// pair a sequence index with a lookup index, so one record type serves for the two.
RuleView viewOf(const PosClassRuleTab& r) { return {r.GlyphCount, r.PosCount, r.Class, r.PosLookupRecord}; }

// Lists one rule from its view. The wording comes from t and the numbers from r, so the caller has
// to pair a GSUB rule with kSubstTexts and a GPOS rule with kPosTexts; nothing here checks it.
void classRule(const RuleView& r, const ContextTexts& t, TTDumpFile& f, int a) {
  lineAt(f, a, t.ruleTitle);
  lineAt(f, a, "---------------------------");
  lineAt(f, a, "GlyphCount (Class has 1 member less!) %d ", r.glyphCount);
  lineAt(f, a, t.lookupCountLine, r.lookupCount);
  // The bound is k + 1 because the first glyph is not stored: glyphCount 3 prints entries 0 and 1.
  // Counts of 0 and 1 print nothing, and a null array is skipped.
  for (int k = 0; r.classes && k + 1 < r.glyphCount; ++k) lineAt(f, a + 4, "Glyph[%d]: %d", k, r.classes[k]);
  // The count line above is written even when the record array is null, so a listing can show a
  // nonzero count with no records under it.
  for (int k = 0; r.records && k < r.lookupCount; ++k)
    lineAt(f, a + 4, "SequenceIndex %d  LookupListIndex %d ", r.records[k].SequenceIndex, r.records[k].LookupListIndex);
  lineAt(f, a, t.setEnd);
}

// Rule is deduced from the array type and decides which viewOf overload is called in the loop. The
// caller passes count, offsets and rules from the same set, since both arrays are indexed up to
// count.
template <class Rule>
void classSet(uint16_t count, const uint16_t* offsets, const Rule* rules, const ContextTexts& t, TTDumpFile& f, int a) {
  lineAt(f, a, t.setTitle);
  lineAt(f, a, t.setDashes);
  lineAt(f, a, t.ruleCountLine, count);
  // A null rule array ends the loop at once, leaving the header, the count and the end line. That
  // keeps an empty set readable in the listing.
  for (int j = 0; rules && j < count; ++j) {
    // The offset is only shown and not used to find the rule, so a missing offset array prints 0
    // and the rule is still listed.
    lineAt(f, a + 4, t.ruleOffsetLine, j, offsets ? offsets[j] : 0);
    // Each level moves four columns for its offset lines and eight for the nested dump. With the
    // set at column 20, offsets stand at 24 and the rule at 28.
    classRule(viewOf(rules[j]), t, f, a + 8);
  }
  lineAt(f, a, t.setEnd);
}

// Overloaded on the set type so that contextFormat2 can call setOf without knowing which table it
// lists. It only maps the differently named fields onto the arguments of classSet.
void setOf(const SubClassSetTab& s, const ContextTexts& t, TTDumpFile& f, int a) {
  classSet(s.SubClassRuleCnt, s.SubClassRuleOffsets, s.SubClassRule, t, f, a);
}
void setOf(const PosClassSetTable& s, const ContextTexts& t, TTDumpFile& f, int a) {
  classSet(s.PosClassRuleCnt, s.PosClassRuleOffsets, s.PosClassRule, t, f, a);
}

// Context format 2 of either table; Sub is the subtable record, whose set
// fields the caller hands over.
template <class Sub, class Set>
void contextFormat2(const Sub* s, uint16_t setCount, const uint16_t* setOffsets, const Set* sets, const ContextTexts& t,
                    TTDumpFile& f) {
  // Both subtable records must offer the fields read through s under the same names, because Sub
  // is a template parameter. The set fields differ in name and so arrive as separate arguments.
  lineAt(f, 12, t.format2);
  lineAt(f, 12, t.formatLine, s->SubstFormat);
  lineAt(f, 12, "CoverageOff (offset): %d", s->CoverageOffset);
  lineAt(f, 12, "ClassDef (offset):    %d", s->ClassDefOffset);
  lineAt(f, 12, "ClassDefTabFormat:    %d", s->ClassFormat);
  // The stored count is printed as it stands, even if sets is null and the loops below list
  // nothing.
  lineAt(f, 12, t.setCountLine, setCount);
  f.newlines();
  dumpCoverageTable(s->Coverage, f, 16);
  f.newlines();
  // The class definition is passed with its format, which tells the listing how to read it. It
  // comes before the sets because set i belongs to class i of this definition.
  dumpClassDefTable(s->ClassFormat, s->ClassDef, f, 16);
  // All set offsets are listed first and the contents in a second pass, so the reader gets an
  // index of the sets before the long nested dumps.
  for (int i = 0; sets && i < setCount; ++i) lineAt(f, 16, t.setOffsetLine, i, setOffsets ? setOffsets[i] : 0);
  for (int i = 0; sets && i < setCount; ++i) {
    // Offset 0 marks a class that starts no context. With offsets 0 and 40, set 0 gets the noRules
    // line and set 1 is dumped at column 20. Without an offset array each set counts as empty.
    if (setOffsets && setOffsets[i] != 0) {
      lineAt(f, 16, t.setFollows, i);
      setOf(sets[i], t, f, 20);
    } else {
      lineAt(f, 16, t.noRules, i);
    }
  }
}

// Shared opening of both context listings. Format 1 gets its notice here, so the callers need no
// branch for it and simply fall through to their return of 0.
void contextHeading(const SubTableStruct* slot, const ContextTexts& t, TTDumpFile& f) {
  f.newlines();
  lineAt(f, 8, t.title);
  lineAt(f, 8, t.dashes);
  if (slot->SubstFormat == 1) lineAt(f, 12, t.format1);
}

#pragma GCC diagnostic pop

}  // namespace

// Writes the heading, then chooses by format. Only format 3 can pass on a status from its own
// listing; format 1, format 2, an unknown format and a null Subtable all end in 0.
int dumpContextSubst(const SubTableStruct* slot, TTDumpFile& f) {
  contextHeading(slot, kSubstTexts, f);
  // Handed over before Subtable is tested, so dumpContextFormat3 receives the slot as it is. The
  // false selects substitution, where dumpContextPos passes true.
  if (slot->SubstFormat == 3) return dumpContextFormat3(slot, false, f);
  if (slot->SubstFormat == 2 && slot->Subtable) {
    // The cast is unchecked and relies on the format test just made: the format number is the only
    // thing that tells which record Subtable points to.
    const auto* s = static_cast<const ContextSubstFormat2Subtable*>(slot->Subtable);
    contextFormat2(s, s->SubClassSetCnt, s->SubClassSetOffsets, s->SubClassSet, kSubstTexts, f);
  }
  return 0;
}

// The positioning twin of dumpContextSubst. The slot field is called SubstFormat for GPOS too, so
// the same test applies here.
int dumpContextPos(const SubTableStruct* slot, TTDumpFile& f) {
  contextHeading(slot, kPosTexts, f);
  if (slot->SubstFormat == 3) return dumpContextFormat3(slot, true, f);
  if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const ContextPosFormat2Subtable*>(slot->Subtable);
    contextFormat2(s, s->PosClassSetCnt, s->PosClassSetOffsets, s->PosClassSet, kPosTexts, f);
  }
  return 0;
}

// Entry for listing a single set at a chosen column. The pointer is dereferenced at once and must
// not be null; the result is always 0.
int dumpSubClassSet(const SubClassSetTab* set, TTDumpFile& f, int indent) {
  setOf(*set, kSubstTexts, f, indent);
  return 0;
}

int dumpSubClassRule(const SubClassRuleTab* rule, TTDumpFile& f, int indent) {
  classRule(viewOf(*rule), kSubstTexts, f, indent);
  return 0;
}

int dumpPosClassSet(const PosClassSetTable* set, TTDumpFile& f, int indent) {
  setOf(*set, kPosTexts, f, indent);
  return 0;
}

// Builds the view on the fly from the rule, which must not be null. The temporary lives until
// classRule returns, which is long enough because nothing keeps it.
int dumpPosClassRule(const PosClassRuleTab* rule, TTDumpFile& f, int indent) {
  classRule(viewOf(*rule), kPosTexts, f, indent);
  return 0;
}

// ---- chained context positioning ------------------------------------------------

int dumpChainPosClassRule(const ChainPosClassRuleTab* r, TTDumpFile& f, int a) {
  lineAt(f, a, "Dump of the ChainPosClassRuleSubTable");
  lineAt(f, a, "-------------------------------------");
  lineAt(f, a, "BacktrackGlyphCount:  %d ", r->BacktrackGlyphCount);
  lineAt(f, a, "InputGlyphCount:      %d ", r->InputGlyphCount);
  lineAt(f, a, "LookaheadGlyphCount:  %d ", r->LookaheadGlyphCount);
  lineAt(f, a, "PosCount:             %d ", r->PosCount);
  f.newlines();
  lineAt(f, a + 4, "Array of backtracking classes follows");
  // Backtrack and lookahead arrays hold one entry per counted glyph, so these loops run to the
  // full count, unlike the input loop between them.
  for (int k = 0; r->Backtrack && k < r->BacktrackGlyphCount; ++k) lineAt(f, a + 4, "Backtrack[%d]: %d ", k, r->Backtrack[k]);
  f.newlines();
  lineAt(f, a + 4, "Array of input classes follows (one less than InputGlyphCount !");
  // The first input glyph is matched through the coverage table and has no class here.
  // InputGlyphCount 4 thus prints Input[0] to Input[2].
  for (int k = 0; r->Input && k + 1 < r->InputGlyphCount; ++k) lineAt(f, a + 4, "Input[%d]:     %d ", k, r->Input[k]);
  f.newlines();
  lineAt(f, a + 4, "Array of lookahead classes follows");
  for (int k = 0; r->LookAhead && k < r->LookaheadGlyphCount; ++k)
    lineAt(f, a + 4, "Lookahead[%d]: %d ", k, r->LookAhead[k]);
  f.newlines();
  // SequenceIndex is a position in the input sequence and LookupListIndex names the lookup to
  // apply there. The lookup is only named, not followed, so nested lookups cannot make this
  // listing recurse.
  for (int k = 0; r->PosLookupRecord && k < r->PosCount; ++k)
    lineAt(f, a + 4, "PosLookupRecord[%d]: SequenceIndex %d LookupListIndex %d", k, r->PosLookupRecord[k].SequenceIndex,
           r->PosLookupRecord[k].LookupListIndex);
  return 0;
}

// Lists the set header, then each rule right after its offset line. Rules go eight columns deeper
// than the set, so a set at column 20 has its rules at 28.
int dumpChainPosClassSet(const ChainPosClassSetTable* s, TTDumpFile& f, int a) {
  lineAt(f, a, "Dump of the ChainPosClassSetTable");
  lineAt(f, a, "---------------------------------");
  lineAt(f, a, "ChainPosClassRuleCnt %d ", s->ChainPosClassRuleCnt);
  for (int j = 0; s->ChainPosClassRule && j < s->ChainPosClassRuleCnt; ++j) {
    lineAt(f, a + 4, "ChainPosClassRuleOff[%d] (offset) : %d", j,
           s->ChainPosClassRuleOffsets ? s->ChainPosClassRuleOffsets[j] : 0);
    dumpChainPosClassRule(&s->ChainPosClassRule[j], f, a + 8);
  }
  lineAt(f, a, "(End of the PosClassSetTable)");
  return 0;
}

// Formats 1 and 3 leave early, and the rest of the body is the listing of format 2. A null
// Subtable or an unknown format stops after the heading with 0, so the caller goes on to the next
// subtable.
int dumpChainContextPos(const SubTableStruct* slot, TTDumpFile& f) {
  f.newlines();
  lineAt(f, 8, "Chaining Contextual Positioning Subtable");
  lineAt(f, 8, "----------------------------------------");
  if (slot->SubstFormat == 1) {
    lineAt(f, 12, "Sorry, Chaining Contextual Positioning Subtable Format 1 not implemented yet.");
    return 0;
  }
  // Comes before the null test on Subtable, so the format 3 listing gets the slot unexamined, and
  // its status is returned.
  if (slot->SubstFormat == 3) return dumpChainContextPosFormat3(slot, f);
  if (slot->SubstFormat != 2 || !slot->Subtable) return 0;
  const auto* s = static_cast<const ChainContextPosFormat2Subtable*>(slot->Subtable);
  lineAt(f, 12, "Chaining Contextual Positioning Subtable Format 2");
  lineAt(f, 12, "PosFormat:                        %d", s->SubstFormat);
  lineAt(f, 12, "CoverageOff (offset):             %d", s->CoverageOffset);
  lineAt(f, 12, "BacktrackClassDefOff (offset):    %d", s->BacktrackClassDefOffset);
  lineAt(f, 12, "FormatOfBacktrackClassDef:        %d", s->BacktrackClassFormat);
  lineAt(f, 12, "InputClassDefOff:                 %d", s->InputClassDefOffset);
  lineAt(f, 12, "FormatOfInputClassDef:            %d", s->InputClassFormat);
  lineAt(f, 12, "LookaheadClassDefOff:             %d", s->LookaheadClassDefOffset);
  lineAt(f, 12, "FormatOfLookaheadClassDef:        %d", s->LookaheadClassFormat);
  lineAt(f, 12, "ChainPosClassSetCnt:              %d", s->ChainPosClassSetCnt);
  f.newlines();
  // Coverage comes first, then the three class definitions in the order backtrack, input,
  // lookahead. The same class number can mean different glyphs in each definition, so each is
  // listed with its own format.
  dumpCoverageTable(s->Coverage, f, 12);
  f.newlines();
  lineAt(f, 12, "Dump of BacktrackClassDef follows:");
  dumpClassDefTable(s->BacktrackClassFormat, s->BacktrackClassDef, f, 12);
  f.newlines();
  lineAt(f, 12, "Dump of InputClassDef follows:");
  dumpClassDefTable(s->InputClassFormat, s->InputClassDef, f, 12);
  f.newlines();
  lineAt(f, 12, "Dump of LookaheadClassDef follows:");
  dumpClassDefTable(s->LookaheadClassFormat, s->LookaheadClassDef, f, 12);
  f.newlines();
  // A null set array is treated as an empty one, so both loops below can index it without a
  // further test.
  const int sets = s->ChainPosClassSet ? s->ChainPosClassSetCnt : 0;
  for (int i = 0; i < sets; ++i)
    lineAt(f, 16, "ChainPosClassSet[%d] (offset) : %d", i, s->ChainPosClassSetOffsets ? s->ChainPosClassSetOffsets[i] : 0);
  for (int i = 0; i < sets; ++i) {
    // Emptiness is judged by the rule count here, not by the offset as in contextFormat2. A set
    // with a nonzero offset but no rules therefore gets the short line.
    if (s->ChainPosClassSet[i].ChainPosClassRuleCnt != 0) {
      lineAt(f, 16, "Dump of ChainPosClassSetTable[%d] follows:", i);
      dumpChainPosClassSet(&s->ChainPosClassSet[i], f, 20);
    } else {
      lineAt(f, 16, "No ChainPosClassSetTable for ChainPosClassSetTable[%d].", i);
    }
  }
  return 0;
}

// ---- chained context substitution, format 2 -----------------------------------------

int dumpChainSubClassRule(const ChainSubClassRuleTab* r, int index, TTDumpFile& f, int b) {
  // The index only labels the opening and closing lines, so that the end of a long rule can be
  // matched to its start. It does not select anything.
  lineAt(f, b, "Dump of the ChainSubClassRuleSubTable # %d", index);
  lineAt(f, b, "-----------------------------------------------");
  lineAt(f, b, "BacktrackGlyphCount %d", r->BacktrackGlyphCount);
  for (int k = 0; r->Backtrack && k < r->BacktrackGlyphCount; ++k)
    lineAt(f, b + 4, "Backtrack[%d] (GID) = %d", k, r->Backtrack[k]);
  f.newlines();
  lineAt(f, b, "InputGlyphCount %d", r->InputGlyphCount);
  // One entry fewer than InputGlyphCount, because the first input glyph is left out of the array.
  // A count of 1 prints no Input line.
  for (int k = 0; r->Input && k + 1 < r->InputGlyphCount; ++k) lineAt(f, b + 4, "Input[%d] (GID) = %d", k, r->Input[k]);
  f.newlines();
  lineAt(f, b, "LookaheadGlyphCount %d", r->LookaheadGlyphCount);
  for (int k = 0; r->LookAhead && k < r->LookaheadGlyphCount; ++k)
    lineAt(f, b + 4, "LookAhead[%d] (GID) = %d", k, r->LookAhead[k]);
  f.newlines();
  lineAt(f, b, "SubstCount %d", r->SubstCount);
  for (int k = 0; r->SubstLookupRecord && k < r->SubstCount; ++k)
    lineAt(f, b + 4, "SubstLookupRecord[%d] SequenceIndex %d LookupListIndex %d", k, r->SubstLookupRecord[k].SequenceIndex,
           r->SubstLookupRecord[k].LookupListIndex);
  lineAt(f, b, "(End dump of the ChainSubClassRuleSubTable # %d)", index);
  return 0;
}

int dumpChainSubClassSet(const ChainSubClassSetTable* s, int index, TTDumpFile& f, int b) {
  lineAt(f, b, "Dump of the ChainSubClassSetSubTable # %d", index);
  lineAt(f, b, "--------------------------------------------");
  lineAt(f, b, "ChainSubClassRuleCnt: %d", s->ChainSubClassRuleCnt);
  // Both loops share this bound, which is 0 when the rule array is null even if the count printed
  // above is not.
  const int rules = s->ChainSubClassRule ? s->ChainSubClassRuleCnt : 0;
  for (int j = 0; j < rules; ++j)
    lineAt(f, b + 4, "Offset to ChainSubClassRuleTab # %d:%d", j,
           s->ChainSubClassRuleOffsets ? s->ChainSubClassRuleOffsets[j] : 0);
  // A second pass, after all the offsets, so the offsets stay together and each rule dump can be
  // found by its number j.
  for (int j = 0; j < rules; ++j) dumpChainSubClassRule(&s->ChainSubClassRule[j], j, f, b + 8);
  lineAt(f, b + 4, "(End dump of the ChainSubClassSetSubTable # %d)", index);
  return 0;
}

int dumpChainContextSubstFormat2(const ChainContextSubstFormat2Subtable* s, TTDumpFile& f, int a) {
  lineAt(f, a, "Dump of the ChainContextSubstFormat2SubTab");
  lineAt(f, a, "------------------------------------------");
  lineAt(f, a, "Format of this table: %d ", s->SubstFormat);
  lineAt(f, a, "CoverageOff:          %d ", s->CoverageOffset);
  lineAt(f, a, "BacktrackClassDefOff: %d ", s->BacktrackClassDefOffset);
  lineAt(f, a, "InputClassDefOff:     %d ", s->InputClassDefOffset);
  lineAt(f, a, "LookaheadClassDefOff: %d ", s->LookaheadClassDefOffset);
  lineAt(f, a, "ChainSubClassSetCnt:  %d ", s->ChainSubClassSetCnt);
  f.newlines();
  dumpCoverageTable(s->Coverage, f, a + 4);
  f.newlines();
  // Computed once for the offset lines here and the set dumps at the end, which keeps the two in
  // step when the set array is null.
  const int sets = s->ChainSubClassSet ? s->ChainSubClassSetCnt : 0;
  lineAt(f, a, "Offsets to  ChainSubClassSet follow:");
  for (int i = 0; i < sets; ++i)
    lineAt(f, a + 4, "Offset:  [%d] %d ", i, s->ChainSubClassSetOffsets ? s->ChainSubClassSetOffsets[i] : 0);
  // One row per class definition, holding its two texts with its format and pointer. The row order
  // sets the print order, and the struct copies only the pointer, so the subtable still owns the
  // definitions.
  const struct {
    const char* follows;
    const char* missing;
    uint16_t format;
    const ClassDefTab* classDef;
  } kDefs[3] = {
      {"dump of BacktrackClassDef follows:", "No BacktrackClassDef Table found.", s->BacktrackClassFormat,
       s->BacktrackClassDef},
      {"dump of InputClassDef follows:", "No InputClassDef Table found.", s->InputClassFormat, s->InputClassDef},
      {"dump of LookaheadClassDef follows:", "No LookaheadClassDef Table found.", s->LookaheadClassFormat,
       s->LookaheadClassDef},
  };
  for (const auto& d : kDefs) {
    lineAt(f, a, "%s", d.follows);
    // Format 0 means that no definition was found, and the row's other text is printed instead.
    // The pointer is not tested here, so the format decides alone.
    if (d.format != 0)
      dumpChainClassDef(d.classDef, f, a);
    else
      lineAt(f, a, "%s", d.missing);
  }
  // Each set is dumped, including one with no rules, which shows a count of 0 between its header
  // and end line.
  for (int i = 0; i < sets; ++i) dumpChainSubClassSet(&s->ChainSubClassSet[i], i, f, a + 4);
  lineAt(f, a, "(End dump of the ChainContextSubstFormat2SubTab)");
  return 0;
}
