// The GSUB part of a feature file: the lookup blocks and the bodies of the
// single, multiple, alternate, ligature and extension substitution
// lookups. Contextual substitutions (types 5 and 6) have their own writers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontlib/gsub.h"
#include "fontlib/layout.h"
#include "featurefile/feaframe.h"

// Writes the GSUB lookup blocks (with "languagesystem DFLT dflt;" first when
// languageSystem is set).
void exportGSUB2fea(const LayoutTable* gsub, FeaExport& ctx, const LookupFeatureMap* map, int languageSystem);
void dumpGsubLookups2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem, FeaExport& ctx);

// The body of one lookup block: the flag line, the subtables and their
// separators.
void dumpLookupTableGSUB2fea(int index, const LookupList* lookups, const LookupTable* lookup,
                             const LookupFeatureEntry& entry, FeaExport& ctx);

// Glyphs that earlier subtables of the lookup cover already: a later rule
// for one of them never applies (the first subtable that covers a glyph
// wins) and is written as a comment.
struct GsubCovered {
  std::vector<bool> taken = std::vector<bool>(65536, false);
  // For a ligature lookup that also has ligatures of two or more glyphs,
  // a one-glyph ligature cannot be written in the same block.
  bool mixedLigatures = false;
  // The rules of a multiple substitution lookup whose sequences of one
  // glyph stand beside longer ones are written in two lookups of their own,
  // which a contextual rule per part calls: 1 writes the sequences of other
  // lengths, 2 those of one glyph (0: all), and `inputs` collects the
  // input glyphs of the rules written.
  int multiplePart = 0;
  std::vector<uint16_t> inputs;
  // In a lookup block a subtable that grows too large is split between the
  // rules of two input glyphs; 'aalt' holds rules but no subtables.
  bool splittable = true;
  // Per first glyph the ligatures written so far: a later ligature that
  // one of them begins never applies (the compilers would sort it first).
  std::unordered_map<uint16_t, std::vector<std::vector<uint16_t>>> ligatures;
};

// The rules of a single or alternate substitution lookup written in place,
// as 'aalt' takes them ("sub a by b;", "sub a from [...];"); false, and
// nothing written, for a lookup of another type.
bool dumpAaltRules2fea(const LookupTable* lookup, FeaExport& ctx);

void dumpSubTableSingle2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered = nullptr);
void dumpSubTableMultiple2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered = nullptr);
void dumpSubTableAlternate2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered = nullptr);
void dumpSubTableLigature2fea(const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered = nullptr);
void dumpSubTableExtension2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                               const SubTableStruct* slot, FeaExport& ctx, GsubCovered* covered = nullptr);
void dumpSubTableContext2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                             const SubTableStruct* slot, FeaExport& ctx);
void dumpSubTableChainingContext2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                     const SubTableStruct* slot, FeaExport& ctx);
// Appends " \\g" for each substitute of a sequence.
bool dumpSequenceGlyphs2fea(const SequenceTable* sequence, FeaExport& ctx, std::string& rule);
