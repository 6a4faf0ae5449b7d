// The lookup preview engine: applies the lookup records of one (chaining)
// contextual rule to a glyph string, for the contextual lookup view. It
// reads the lookups through node references and leaves the glyph work to the
// appliers of the layout library: GPOS single and pair adjustment, GSUB
// single, multiple and ligature substitution. Any other lookup a rule calls
// (nested contextual lookups among them) is reported as not applicable; the
// engine never recurses, follows no lookup flags, and does not re-map
// positions after a record changed the length of the string. Messages go to
// the message function, untranslated.
#pragma once

#include <cstdint>

struct GlyphBuffer;
class QVYRffXNode;

// All return true when applied or when there was nothing to do.
// lookupList: the GPOS or GSUB "LookupList"; records: a rule's "Lookup" list
// (rows with "SequenceIndex" and "LookupListIndex"), applied in row order at
// start + SequenceIndex; the first failing record stops the rule.
bool ApplyLookupRecordArray(QVYRffXNode& lookupList, QVYRffXNode& records, GlyphBuffer* buffer, int32_t start);
// One lookup of the list at one position, by the list's table.
bool ApplyLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position);
bool ApplyGposLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position);
bool ApplyGsubLookup(QVYRffXNode& lookupList, int32_t index, GlyphBuffer* buffer, int32_t position);
// One lookup type over the lookup's "SubTable" list: the first subtable
// that covers the glyph decides. An uncovered glyph is no failure, except
// for a pair adjustment.
bool ApplySingleAdjustment(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position);
bool ApplyPairAdjustment(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position);
bool ApplySingleSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position);
bool ApplyMultipleSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position);
bool ApplyLigatureSubstitution(QVYRffXNode& subTables, GlyphBuffer* buffer, int32_t position);
