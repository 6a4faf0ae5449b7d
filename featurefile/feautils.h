// Services the feature-file writers share: coverage tables as GID lists,
// class definitions expanded into (GID, class) pairs with the font's class-0
// glyphs, friendly feature names for the lookup banners, the glyph-name line
// buffer and diagnostic listings of the layout records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fontlib/layout.h"
#include "featurefile/feaoutput.h"

struct LookupFeatureMap;

// The GIDs of a coverage in coverage order: the glyph array (format 1), or
// every GID of every range record in record order (format 2), at most
// 65,536 of them (ranges past that many glyphs overlap others). A range whose
// End is below its Start gives its Start alone and the console note "BAD
// RANGE RECORD IGNORED !!!". Any other format or no coverage: empty.
std::vector<uint16_t> coverageGlyphList2fea(const CoverageTable* coverage, FeaOutput* out = nullptr);

// A class definition expanded into (GID, class) pairs, with the glyphs of
// the font that it leaves out (class 0).
// pairCount counts every pair the definition lists (up to INT32_MAX); the
// arrays keep the first pair of each GID, so that overlapping ranges cannot
// make the expansion larger than 65,536 pairs.
struct ExpandedClassDef {
  int32_t pairCount = 0;
  int32_t highestClass = 0;
  std::vector<uint16_t> gids;
  std::vector<uint16_t> classes;
  int32_t numGIDsClass0 = 0;          // glyph count minus pair count
  std::vector<uint16_t> class0GIDs;   // ascending, the GIDs no pair lists
  int32_t coveredClass0Count = 0;     // filled by coveredClass0Glyphs2fea
  std::vector<uint16_t> coveredClass0GIDs;
};

// Expands a class definition of format 1 or 2 for a font of glyphCount
// glyphs; false (with the console note "<ExpandClassDefinitionTable> Error:
// Format 1 or 2 expected.") for any other format. The class-0 glyphs are
// found in one pass over a bitmap of the font's glyphs; the ERROR1 and
// ERROR2 notes report pairs outside the font or listed twice.
bool ExpandClassDefinitionTable(uint16_t classFormat, const ClassDefTab* classDef, int glyphCount,
                                ExpandedClassDef* out, FeaOutput* console = nullptr);

// The class-0 glyphs that a coverage holds, in coverage order.
void coveredClass0Glyphs2fea(ExpandedClassDef* classDef, const CoverageTable* coverage);

// The friendly name of a feature tag text, or "no_friendly_name_available".
const char* featureFriendlyName(const char* tag);

// The glyph-name line buffer: a caller clears it, appends one name at a
// time and flushes. Before each append a text longer than 80 characters is
// written, followed by a line end and eight blanks that start the next line.
void clearLineBuffer2fea(FeaOutput& out);
void wrapLine2fea(const char* name, FeaOutput& out);
void flushLineBuffer2fea(FeaOutput& out);
// The same wrapping into a text of the caller's: appends " \\name",
// starting a new line of eight blanks first when the text's last line is
// longer than 80 characters.
void wrapName2fea(std::string& text, const std::string& name);

// ---- diagnostic listings (not part of the feature file) ------------------------

void dumpCoverageTable(const CoverageTable* coverage, FILE* file, int indent);
void dumpCoverageTableWithNames2fea(const CoverageTable* coverage, const FeaGlyphNames& names, FILE* file);
void dumpClassDefinitionTableIndent2fea(uint16_t classFormat, const ClassDefTab* classDef, FILE* file, int indent);
void dumpClassDefinitionTableIndentWithNames2fea(uint16_t classFormat, const ClassDefTab* classDef,
                                                 const FeaGlyphNames& names, FILE* file, int indent);
void dumpClassSet2fea(uint16_t ruleCount, const uint16_t* glyphCounts, const uint16_t* const* classes, FILE* file);
void dumpScriptList2fea(const ScriptList* scripts, const FeatureList* features, FILE* file);
void dumpLookupFeatureMap2fea(const LookupFeatureMap* map, FILE* file);
// Orders two glyph-name pointers by their texts (for qsort and bsearch).
int compareGlyphNames2fea(const void* a, const void* b);
