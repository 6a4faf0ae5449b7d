// GSUB lookup blocks and the substitution rules of lookup types 1 to 4 and
// of extension subtables.
#include "featurefile/feagsub.h"

#include <algorithm>

#include "featurefile/feacontext.h"
#include "featurefile/feautils.h"

namespace {

// The effective lookup type of a subtable: an extension's wrapped type.
int wrappedGsubType(const LookupTable* lookup, const SubTableStruct* slot) {
  // An extension subtable with an unknown format or no data keeps the extension type itself. That
  // matches none of the types the scans below look for, so they pass over it, and
  // dumpSubTableExtension2fea reports it when the lookup is written.
  if (lookup->LookupType != GSUB_EXTENSION_TYPE) return lookup->LookupType;
  if (slot->SubstFormat != 1 || !slot->Subtable) return GSUB_EXTENSION_TYPE;
  return static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable)->ExtensionLookupType;
}

// Follows at most one extension level to the ligature data and gives null where a format, a type
// or a pointer does not fit. In a lookup that is not an extension the lookup type is not looked
// at, so the caller has to test it before the cast here can hold.
const LigatureSubstFormat1Subtable* ligatureSubtable(const LookupTable* lookup, const SubTableStruct* slot) {
  if (lookup->LookupType == GSUB_EXTENSION_TYPE) {
    if (slot->SubstFormat != 1 || !slot->Subtable) return nullptr;
    const auto* e = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable);
    if (e->ExtensionLookupType != GSUB_LIGATURE_TYPE || !e->ExtensionSubTable) return nullptr;
    slot = e->ExtensionSubTable;
  }
  if (slot->SubstFormat != 1 || !slot->Subtable) return nullptr;
  return static_cast<const LigatureSubstFormat1Subtable*>(slot->Subtable);
}

// True when a ligature lookup holds ligatures of one glyph beside longer ones.
bool mixedLigatureLookup(const LookupTable* lookup) {
  // Both flags gather over all subtables, since the rules of the whole lookup end up in one block.
  bool single = false, longer = false;
  for (int s = 0; lookup->SubTables && s < lookup->SubTableCount; ++s) {
    if (wrappedGsubType(lookup, &lookup->SubTables[s]) != GSUB_LIGATURE_TYPE) continue;
    const auto* t = ligatureSubtable(lookup, &lookup->SubTables[s]);
    for (int i = 0; t && t->LigatureSet && i < t->LigSetCount; ++i)
      for (int k = 0; t->LigatureSet[i].Ligature && k < t->LigatureSet[i].LigatureCount; ++k) {
        // CompCount includes the first glyph, which stands in the coverage and not in Component: 1
        // means no further components, and 0 sets neither flag.
        const uint16_t n = t->LigatureSet[i].Ligature[k].CompCount;
        single = single || n == 1;
        longer = longer || n > 1;
      }
  }
  return single && longer;
}

// True when a multiple substitution lookup holds sequences of one glyph
// beside longer ones.
bool mixedMultipleLookup(const LookupTable* lookup) {
  // A sequence of length 0, which deletes its glyph, sets neither flag. Lengths 0 and 1 alone are
  // therefore not mixed, while 1 and 2 are.
  bool single = false, longer = false;
  for (int s = 0; lookup->SubTables && s < lookup->SubTableCount; ++s) {
    const SubTableStruct* slot = &lookup->SubTables[s];
    if (wrappedGsubType(lookup, slot) != GSUB_MULTIPLE_TYPE) continue;
    // The multiple type can only have come out of wrappedGsubType if the extension has format 1
    // and data, so this cast needs no test of its own. The wrapped subtable can still be null,
    // which the next line catches.
    if (lookup->LookupType == GSUB_EXTENSION_TYPE)
      slot = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable)->ExtensionSubTable;
    if (!slot || slot->SubstFormat != 1 || !slot->Subtable) continue;
    const auto* t = static_cast<const MultipleSubstFormat1Subtable*>(slot->Subtable);
    for (int i = 0; t->Sequence && i < t->SequenceCount; ++i) {
      single = single || t->Sequence[i].GlyphCount == 1;
      longer = longer || t->Sequence[i].GlyphCount > 1;
    }
  }
  return single && longer;
}

// Marks the input glyph of a rule; false when an earlier subtable covers it
// (the rule is then written as a comment).
bool claim(GsubCovered* covered, FeaExport& ctx, uint16_t gid) {
  // Only reads the taken flags; markCovered sets them once a subtable is finished. Without a
  // GsubCovered nothing is filtered.
  if (!covered) return true;
  if (covered->taken[gid]) {
    // The note needs a valid glyph name, but the rule is refused with or without it.
    if (ctx.names.valid(gid))
      ctx.out.write("    # \\%s is covered by an earlier subtable\n", ctx.names.name(gid).c_str());
    return false;
  }
  return true;
}

// Between the rules of two input glyphs: a break where the subtable grows
// too large.
void splitPoint(GsubCovered* covered, FeaExport& ctx) {
  // Called between input glyphs and not between the rules of one glyph: a lookup stops at the
  // first subtable that applies, so rules that compete for a glyph have to stay together.
  if (covered && covered->splittable) ctx.out.splitLargeSubtable();
}

// Count limits the marks to glyphs that have a record in the subtable. If the coverage lists 5
// glyphs and there are records for 3, the last two stay free for later subtables. Glyphs whose
// rule was dropped for another reason are marked as well, because the subtable still matches them
// in the font.
void markCovered(GsubCovered* covered, const std::vector<uint16_t>& glyphs, size_t count) {
  if (!covered) return;
  for (size_t i = 0; i < count && i < glyphs.size(); ++i) covered->taken[glyphs[i]] = true;
}

}  // namespace

void exportGSUB2fea(const LayoutTable* gsub, FeaExport& ctx, const LookupFeatureMap* map, int languageSystem) {
  // The table tag is set before any block is written. A null table is not an error: it goes on as
  // a null list, which the next function turns into an empty one.
  ctx.table = "GSUB";
  dumpGsubLookups2fea(gsub ? &gsub->LookupList : nullptr, map, languageSystem, ctx);
}

void dumpGsubLookups2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem, FeaExport& ctx) {
  static const LookupList kNone = {};
  // The block writer is shared between tables and gets the GSUB behaviour through the two
  // callbacks. The empty static list keeps a null pointer from reaching it.
  dumpLookupBlocks2fea(lookups ? lookups : &kNone, map, languageSystem, ctx, dumpLookupTableGSUB2fea,
                       gsubLookupCallees2fea);
}

namespace {

// Declared ahead because dumpMixedMultiple runs it twice. The caller owns the GsubCovered and sets
// its options before the call; the subtables then share its state.
void dumpSubtablesGSUB(int index, const LookupList* lookups, const LookupTable* lookup,
                       const LookupFeatureEntry& entry, FeaExport& ctx, GsubCovered& covered);

// Writes a subtable of a lookup type that is not the extension type, held
// directly by its lookup or wrapped by an extension subtable; false when
// the type is none of them.
bool dumpSubTableOfType(int type, int lookupIndex, int subtableIndex, const LookupList* lookups,
                        const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  // Contextual rules get no GsubCovered: they are neither filtered by earlier subtables nor
  // recorded for later ones. The extension type has no case here, so an extension wrapped in
  // another cannot recurse.
  switch (type) {
    case GSUB_SINGLE_TYPE: dumpSubTableSingle2fea(slot, ctx, covered); return true;
    case GSUB_MULTIPLE_TYPE: dumpSubTableMultiple2fea(slot, ctx, covered); return true;
    case GSUB_ALTERNATE_TYPE: dumpSubTableAlternate2fea(slot, ctx, covered); return true;
    case GSUB_LIGATURE_TYPE: dumpSubTableLigature2fea(slot, ctx, covered); return true;
    case GSUB_CONTEXT_TYPE: dumpSubTableContext2fea(lookupIndex, subtableIndex, lookups, slot, ctx); return true;
    case GSUB_CHAINING_CONTEXT_TYPE:
      dumpSubTableChainingContext2fea(lookupIndex, subtableIndex, lookups, slot, ctx);
      return true;
    default: return false;
  }
}

// A multiple substitution with sequences of one glyph beside longer ones:
// makeotfexe takes no single substitution in a block of multiple ones,
// and feaLib makes the lookup a single substitution where they stand
// alone. Its rules go into two lookups of their own, the sequences of one
// glyph and the others, and the lookup itself becomes a contextual one that
// calls the first for its glyphs and the second for theirs: each glyph is
// replaced once, where the lookup stands in the lookup order, as before.
void dumpMixedMultiple(int index, const LookupList* lookups, const LookupTable* lookup,
                       const LookupFeatureEntry& entry, FeaExport& ctx) {
  // The order is tied to multiplePart, which is the index plus 1: part 1 takes sequences of any
  // length but one, deletions included, and part 2 those of exactly one glyph. A multiplePart of 0
  // means no division.
  static const char* const kParts[2] = {"multiple", "single"};
  const bool extension = lookup->LookupType == GSUB_EXTENSION_TYPE || lookup->StoredAsExtension;
  std::vector<uint16_t> inputs[2];
  for (int part = 0; part < 2; ++part) {
    // The body goes to the output first and is cut out again afterwards, because its header
    // depends on how large it turned out. These three values mark where the part begins in text,
    // compiled size and rule count.
    const size_t start = ctx.out.text().size();
    const size_t compiled = ctx.out.compiledSoFar();
    const long rules = ctx.out.ruleCount();
    // A fresh state for each pass, or the marks of the first would hide the rules of the second.
    // Within a pass, glyphs of the other part are marked too: if glyph 5 has a one-glyph sequence
    // in subtable 0 and a longer one in subtable 1, the first pass skips the former yet still
    // refuses the latter, as the font would.
    GsubCovered covered;
    covered.multiplePart = part + 1;
    // This also writes the lookup flag ahead of the rules, so the part lookup ignores the same
    // glyphs as the lookup that calls it.
    dumpSubtablesGSUB(index, lookups, lookup, entry, ctx, covered);
    inputs[part] = covered.inputs;
    const std::string body = ctx.out.text().substr(start);
    if (ctx.out.ruleCount() == rules || inputs[part].empty()) {
      // No block without rules (makeotfexe fails on one).
      ctx.out.replaceFrom(start, "");
      // An empty list keeps the loop at the end from calling a lookup that was not written.
      inputs[part].clear();
      continue;
    }
    char head[96];
    std::snprintf(head, sizeof head, "lookup GSUB_LOOKUP_%05d_%s %s\n{\n", index, kParts[part],
                  extension || ctx.out.compiledSoFar() - compiled > FeaOutput::kSubtableBudget ? "useExtension" : "");
    char tail[64];
    std::snprintf(tail, sizeof tail, "} GSUB_LOOKUP_%05d_%s;\n\n", index, kParts[part]);
    ctx.out.replaceFrom(start, head + body + tail);
  }
  // The two part lookups end here and the body of the calling lookup begins. They have to come
  // first, since a feature file names a lookup only after defining it.
  ctx.preambleEnd = ctx.out.text().size();
  dumpLookupFlag2fea(entry, ctx);
  for (int part = 0; part < 2; ++part) {
    if (inputs[part].empty()) continue;
    std::string rule = "    sub [";
    for (size_t k = 0; k < inputs[part].size(); ++k) {
      // Eight names go on a line: k = 0 gets a bare backslash, 1 to 7 a space before it, and 8
      // starts a new line. The backslash lets a glyph name that is also a keyword be read as a
      // name.
      rule += k % 8 == 0 && k ? "\n        \\" : k ? " \\" : "\\";
      rule += ctx.names.name(inputs[part][k]);
    }
    char call[64];
    // The quote marks the class as the input of a contextual rule one glyph long. The name has to
    // be built exactly as in the block header above: index 12 and part 1 give
    // GSUB_LOOKUP_00012_single.
    std::snprintf(call, sizeof call, "]' lookup GSUB_LOOKUP_%05d_%s;\n", index, kParts[part]);
    ctx.out.rule(rule + call);
  }
}

}  // namespace

void dumpLookupTableGSUB2fea(int index, const LookupList* lookups, const LookupTable* lookup,
                             const LookupFeatureEntry& entry, FeaExport& ctx) {
  // Both kinds of mixture are looked for over the whole lookup before anything is written, since
  // the first subtable may hold one length and the last the other.
  if (mixedMultipleLookup(lookup)) {
    dumpMixedMultiple(index, lookups, lookup, entry, ctx);
    return;
  }
  GsubCovered covered;
  covered.mixedLigatures = mixedLigatureLookup(lookup);
  dumpSubtablesGSUB(index, lookups, lookup, entry, ctx, covered);
}

namespace {

void dumpSubtablesGSUB(int index, const LookupList* lookups, const LookupTable* lookup,
                       const LookupFeatureEntry& entry, FeaExport& ctx, GsubCovered& covered) {
  // A separator stands only after rules: the compilers refuse one at the
  // start of a block, and two in a row add nothing.
  long rulesAtBreak = ctx.out.ruleCount();
  for (int i = 0; lookup->SubTables && i < lookup->SubTableCount; ++i) {
    const SubTableStruct* slot = &lookup->SubTables[i];
    // The index is that of the subtable in its lookup, also for a wrapped one, and is set back to
    // -1 after the loop.
    ctx.out.setSubtable(i);
    // The wrapped type decides about breaks, so a chaining subtable gets none before it whether or
    // not it sits in an extension.
    const int type = wrappedGsubType(lookup, slot);
    if (i == 0)
      dumpLookupFlag2fea(entry, ctx);
    else if (type != GSUB_CHAINING_CONTEXT_TYPE && ctx.out.ruleCount() > rulesAtBreak) {
      ctx.out.breakSubtable();
      // Remembering the count keeps an empty subtable from causing a second break. If subtable 0
      // writes 3 rules and subtable 1 none, a break stands before subtable 1, but before subtable
      // 2 the count is still 3 and none is added.
      rulesAtBreak = ctx.out.ruleCount();
    }
    if (lookup->LookupType == GSUB_EXTENSION_TYPE) {
      // The same GsubCovered is handed through, so wrapped subtables see what earlier ones cover.
      dumpSubTableExtension2fea(index, i, lookups, slot, ctx, &covered);
    } else if (!dumpSubTableOfType(lookup->LookupType, index, i, lookups, slot, ctx, &covered)) {
      ctx.out.err("unknown Lookup Type %d \n", lookup->LookupType);
      ctx.out.comment("unknown lookup type " + std::to_string(lookup->LookupType));
      ctx.out.omit("unknown lookup type " + std::to_string(lookup->LookupType));
    }
  }
  ctx.out.setSubtable(-1);
}

}  // namespace

bool dumpAaltRules2fea(const LookupTable* lookup, FeaExport& ctx) {
  // Without a subtable array only a count of 0 is a success, with nothing written.
  if (!lookup->SubTables) return lookup->SubTableCount == 0;
  // The types of all subtables are tested before the first rule goes out, so a false result leaves
  // the output as it was.
  for (int i = 0; i < lookup->SubTableCount; ++i) {
    const int type = wrappedGsubType(lookup, &lookup->SubTables[i]);
    if (type != GSUB_SINGLE_TYPE && type != GSUB_ALTERNATE_TYPE) return false;
  }
  // Within the lookup the first subtable that covers a glyph wins, as in
  // its own block; the compilers merge the rules of the lookups of 'aalt'.
  GsubCovered covered;
  // These rules are not in a lookup block of their own, so splitPoint must not put subtable breaks
  // between them.
  covered.splittable = false;
  for (int i = 0; i < lookup->SubTableCount; ++i) {
    const SubTableStruct* slot = &lookup->SubTables[i];
    ctx.out.setSubtable(i);
    // The loop above let through only extensions whose type could be read, so format and data are
    // known to be there. The wrapped subtable itself may be null.
    if (lookup->LookupType == GSUB_EXTENSION_TYPE)
      slot = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable)->ExtensionSubTable;
    if (!slot) continue;
    // The type is asked of the original entry. Slot may already point to the wrapped subtable, and
    // wrappedGsubType would read its data as if it were an extension.
    if (wrappedGsubType(lookup, &lookup->SubTables[i]) == GSUB_SINGLE_TYPE)
      dumpSubTableSingle2fea(slot, ctx, &covered);
    else
      dumpSubTableAlternate2fea(slot, ctx, &covered);
  }
  ctx.out.setSubtable(-1);
  return true;
}

// A statement is built in a string and handed over only when complete, so a glyph that appendGlyph
// refuses drops the rule without leaving half of it in the output. The other rule writers below
// work the same way.
void dumpSubTableSingle2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  std::string rule;
  if (slot->SubstFormat == 1 && slot->Subtable) {
    const auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
    const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
    for (uint16_t g : glyphs) {
      if (!claim(covered, ctx, g)) continue;
      rule = "    sub ";
      if (!appendGlyph(rule, ctx.out, ctx.names, g)) continue;
      rule += " by ";
      // The sum wraps at 65536, as the format defines it: glyph 65530 with a delta of 10 gives
      // glyph 4.
      if (!appendGlyph(rule, ctx.out, ctx.names, uint16_t(g + s->DeltaGlyphID))) continue;
      ctx.out.rule(rule + ";\n");
      splitPoint(covered, ctx);
    }
    // Marked after the loop, so that claim reacts to earlier subtables and not to this one. In
    // this format the delta applies to the whole coverage, hence the full size.
    markCovered(covered, glyphs, glyphs.size());
    return;
  }
  if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
    const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
    // A mismatch is reported, but the glyphs that have a substitute are still written.
    if (glyphs.size() != s->GlyphCount) {
      ctx.out.comment("coverage holds " + std::to_string(glyphs.size()) + " glyphs, GlyphCount is " +
                      std::to_string(s->GlyphCount));
      ctx.out.omit("single substitution: coverage and GlyphCount differ");
    }
    // Coverage and substitutes are paired by position, so the shorter one sets the limit; a
    // missing array gives 0.
    const size_t n = std::min(glyphs.size(), size_t(s->Substitute ? s->GlyphCount : 0));
    for (size_t i = 0; i < n; ++i) {
      if (!claim(covered, ctx, glyphs[i])) continue;
      rule = "    sub ";
      if (!appendGlyph(rule, ctx.out, ctx.names, glyphs[i])) continue;
      rule += " by ";
      if (!appendGlyph(rule, ctx.out, ctx.names, s->Substitute[i])) continue;
      ctx.out.rule(rule + ";\n");
      splitPoint(covered, ctx);
    }
    markCovered(covered, glyphs, n);
    return;
  }
  // Reached for an unknown format and for missing data alike. No glyph is marked, so later
  // subtables can still supply rules for them.
  ctx.out.err("unknown format identifier for single subst subtable !\n");
  ctx.out.comment("unknown format " + std::to_string(slot->SubstFormat) + " of a single substitution subtable");
  ctx.out.omit("single substitution format " + std::to_string(slot->SubstFormat) + " is not known");
}

// Adds to the rule in place. After a false result it may hold part of the sequence, and the caller
// has to discard it.
bool dumpSequenceGlyphs2fea(const SequenceTable* sequence, FeaExport& ctx, std::string& rule) {
  for (int k = 0; sequence->Substitute && k < sequence->GlyphCount; ++k) {
    if (!appendGlyph(rule, ctx.out, ctx.names, sequence->Substitute[k])) return false;
    rule += ' ';
  }
  return true;
}

void dumpSubTableMultiple2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.comment("unknown format identifier for multiple substitution subtable !");
    ctx.out.omit("multiple substitution format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(slot->Subtable);
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
  if (glyphs.size() != s->SequenceCount) {
    char text[128];
    std::snprintf(text, sizeof text, "ERROR: unexpected, NumberOfCoverageValues %d != SequenceCount %d",
                  int(glyphs.size()), int(s->SequenceCount));
    ctx.out.comment(text);
    ctx.out.omit("multiple substitution: coverage and SequenceCount differ");
  }
  const size_t n = std::min(glyphs.size(), size_t(s->Sequence ? s->SequenceCount : 0));
  std::string rule;
  for (size_t i = 0; i < n; ++i) {
    // Comes before the test for the part, so a glyph covered earlier is refused in both passes
    // over a mixed lookup.
    if (!claim(covered, ctx, glyphs[i])) continue;
    // The part of a lookup of mixed sequences being written.
    if (covered && covered->multiplePart && (s->Sequence[i].GlyphCount == 1) != (covered->multiplePart == 2))
      continue;
    rule = "    sub ";
    if (!appendGlyph(rule, ctx.out, ctx.names, glyphs[i])) continue;
    rule += " by ";
    if (s->Sequence[i].GlyphCount == 0) {
      // An empty sequence deletes the glyph; both compilers read NULL.
      ctx.out.out("MultipleSubstitutionTable with 0 substitutes !!!!!\n");
      rule += "NULL";
    } else if (!dumpSequenceGlyphs2fea(&s->Sequence[i], ctx, rule)) {
      continue;
    }
    ctx.out.rule(rule + ";\n");
    // Only glyphs whose rule was really written are listed. The list becomes the class of the
    // contextual rule, which should not match a glyph the called lookup has no rule for.
    if (covered) covered->inputs.push_back(glyphs[i]);
    splitPoint(covered, ctx);
  }
  markCovered(covered, glyphs, n);
}

void dumpSubTableAlternate2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.err("Error: pSubTableStruct->SubstFormat == 1 expected !");
    ctx.out.comment("unknown format " + std::to_string(slot->SubstFormat) + " of an alternate substitution subtable");
    ctx.out.omit("alternate substitution format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(slot->Subtable);
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(s->Coverage, &ctx.out);
  if (glyphs.size() != s->AlternateSetCount) {
    ctx.out.err("Number of coverage values %d does not match number of AlternateSets %d ! ", int(glyphs.size()),
                int(s->AlternateSetCount));
    ctx.out.comment("coverage holds " + std::to_string(glyphs.size()) + " glyphs, AlternateSetCount is " +
                    std::to_string(s->AlternateSetCount));
    ctx.out.omit("alternate substitution: coverage and AlternateSetCount differ");
  }
  const size_t n = std::min(glyphs.size(), size_t(s->AlternateSet ? s->AlternateSetCount : 0));
  std::string rule;
  for (size_t i = 0; i < n; ++i) {
    const AlternateSetTable& set = s->AlternateSet[i];
    if (!claim(covered, ctx, glyphs[i])) continue;
    if (set.GlyphCount == 0 || !set.Alternate) {
      // No rule is written, but the glyph still counts as covered below, because this subtable is
      // the one that matches it.
      ctx.out.omit("alternate set " + std::to_string(i) + " is empty");
      continue;
    }
    rule = "    sub ";
    if (!appendGlyph(rule, ctx.out, ctx.names, glyphs[i])) continue;
    rule += " from [";
    // One alternate that cannot be named drops the whole rule. The feature value picks an
    // alternate by its position, so a shortened list would shift those that follow.
    bool ok = true;
    for (int k = 0; ok && k < set.GlyphCount; ++k) {
      if (k) rule += ' ';
      ok = appendGlyph(rule, ctx.out, ctx.names, set.Alternate[k]);
    }
    if (ok) ctx.out.rule(rule + "];\n");
    splitPoint(covered, ctx);
  }
  markCovered(covered, glyphs, n);
}

// This writer uses neither claim nor markCovered: several subtables may hold ligatures for the
// same first glyph, and a later one applies where the earlier ones do not match. Component
// sequences are compared instead, to find ligatures that can never be reached.
void dumpSubTableLigature2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.err("Error: pSubTableStruct->SubstFormat == 1 expected !");
    ctx.out.comment("unknown format " + std::to_string(slot->SubstFormat) + " of a ligature substitution subtable");
    ctx.out.omit("ligature substitution format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const LigatureSubstFormat1Subtable*>(slot->Subtable);
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(s->Coverage, &ctx.out);
  if (glyphs.size() != s->LigSetCount) {
    ctx.out.comment("coverage holds " + std::to_string(glyphs.size()) + " glyphs, LigSetCount is " +
                    std::to_string(s->LigSetCount));
    ctx.out.omit("ligature substitution: coverage and LigSetCount differ");
  }
  const size_t n = std::min(glyphs.size(), size_t(s->LigatureSet ? s->LigSetCount : 0));
  std::string rule;
  for (size_t i = 0; i < n; ++i) {
    const LigatureSetTable& set = s->LigatureSet[i];
    for (int k = 0; set.Ligature && k < set.LigatureCount; ++k) {
      const LigatureTable& lig = set.Ligature[k];
      // Has to come before the sequence is copied, where a count of 0 would put the end of the
      // range before its start.
      if (lig.CompCount == 0) {
        ctx.out.omit("a ligature without components");
        continue;
      }
      // A lookup that holds nothing but ligatures of one glyph does not come here: its rules are
      // written below as plain "sub a by b;" statements.
      if (lig.CompCount == 1 && covered && covered->mixedLigatures) {
        // One glyph is a single substitution, which a block of longer
        // ligatures cannot hold.
        if (ctx.names.valid(glyphs[i]) && ctx.names.valid(lig.LigGlyph))
          ctx.out.write("    # sub \\%s by \\%s; (a ligature of one glyph)\n", ctx.names.name(glyphs[i]).c_str(),
                        ctx.names.name(lig.LigGlyph).c_str());
        ctx.out.omit("a ligature of one glyph beside longer ligatures");
        continue;
      }
      if (covered && lig.Component) {
        std::vector<uint16_t> sequence(lig.Component, lig.Component + lig.CompCount - 1);
        // Keyed by the first glyph and kept for the whole lookup, so ligatures of earlier
        // subtables count as well as those earlier in this set.
        auto& earlier = covered->ligatures[glyphs[i]];
        bool shadowed = false;
        // An earlier sequence that equals this one or begins it always matches first. After "f f",
        // held as {f}, the ligature "f f i", held as {f, i}, is shadowed; in the opposite order
        // both are kept. The size test also stops std::equal from reading past the end of the
        // shorter sequence.
        for (const auto& e : earlier)
          shadowed = shadowed || (e.size() <= sequence.size() && std::equal(e.begin(), e.end(), sequence.begin()));
        if (shadowed) {
          if (ctx.names.valid(glyphs[i]))
            ctx.out.write("    # a ligature of \\%s that an earlier one begins never applies\n",
                          ctx.names.name(glyphs[i]).c_str());
          continue;
        }
        // Recorded before the rule is built, so a ligature that cannot be written still shadows
        // later ones, as it does in the font.
        earlier.push_back(std::move(sequence));
      }
      rule = "    sub ";
      bool ok = appendGlyph(rule, ctx.out, ctx.names, glyphs[i]);
      // Component holds one entry fewer than CompCount: a count of 3 reads entries 0 and 1. A
      // count of 1 reads none, so a null Component matters only for longer ligatures.
      for (int c = 0; ok && c + 1 < lig.CompCount; ++c) {
        rule += ' ';
        ok = lig.Component && appendGlyph(rule, ctx.out, ctx.names, lig.Component[c]);
      }
      if (!ok) continue;
      rule += " by ";
      if (!appendGlyph(rule, ctx.out, ctx.names, lig.LigGlyph)) continue;
      ctx.out.rule(rule + ";\n");
    }
    // The ligatures of one first glyph stay in one subtable.
    splitPoint(covered, ctx);
  }
}

void dumpSubTableExtension2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                               const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.err("        UNKNOWN FORMAT for SubstFormat (1 expected): %d \n", slot->SubstFormat);
    ctx.out.comment("unknown format " + std::to_string(slot->SubstFormat) + " of an extension subtable");
    ctx.out.omit("extension format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* e = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable);
  const SubTableStruct* wrapped = e->ExtensionSubTable;
  // Also turns away an extension inside an extension, whose type lies above the range.
  if (!wrapped || e->ExtensionLookupType < GSUB_SINGLE_TYPE || e->ExtensionLookupType > GSUB_CHAINING_CONTEXT_TYPE) {
    ctx.out.err("        (UNKNOWN ExtensionLookupType %d, not yet implemented)\n", e->ExtensionLookupType);
    ctx.out.comment("extension subtable of unknown lookup type " + std::to_string(e->ExtensionLookupType));
    ctx.out.omit("extension subtable of lookup type " + std::to_string(e->ExtensionLookupType));
    return;
  }
  // The result needs no test, as the types left by the range check all have a case there. The
  // indexes passed on are those of the outer lookup and its subtable.
  dumpSubTableOfType(e->ExtensionLookupType, lookupIndex, subtableIndex, lookups, wrapped, ctx, covered);
}
