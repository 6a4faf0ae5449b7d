// Listings of the OpenType layout tables GSUB and GPOS: the table frames,
// script and feature lists, lookup headers with the dispatch to the subtable
// listings, and the structures those listings share (coverage, class
// definitions, device and anchor tables, feature parameters).
#pragma once

#include <cstdint>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layout.h"
#include "listing/ttdump.h"

// ---- writing helpers shared by the layout listings ---------------------------

namespace layoutlisting {

// A line at an indentation: that many blanks, the text and a newline.
void lineAt(TTDumpFile& f, int indent, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A line holding one blank, which the subtable listings use as a separator.
void spaceLine(TTDumpFile& f);

// The listing name of a glyph index: its entry of listingGlyphNames, "GID%d"
// while no table is loaded, and an empty text outside 0..65535 (the -1 of a
// coverage index the coverage does not hold).
const char* glyphName(int gid);

// The glyphs a coverage enumerates, index by index, at most `limit` of them;
// at(i) gives -1 for an index the coverage does not hold.
class CoverageGlyphs {
 public:
  CoverageGlyphs(const CoverageTable* coverage, size_t limit);
  int at(size_t index) const { return index < gids_.size() ? int(gids_[index]) : -1; }
  size_t size() const { return gids_.size(); }

 private:
  std::vector<uint16_t> gids_;
};

// The number of glyphs a coverage enumerates, cut at 65,536: a coverage
// without repeated glyphs holds no more.
int coverageGlyphCount(const CoverageTable* coverage);

// A 4-character tag and its NUL.
void tagString(uint32_t tag, char out[5]);

// The lookup list's heading and each lookup's offset, each lookup then
// listed by `lookupListing` (given its index).
int dumpLookupListWith(const LookupList* lookups, TTDumpFile& f,
                       int (*lookupListing)(const LookupTable*, int index, TTDumpFile&));

}  // namespace layoutlisting

// ---- common structures -------------------------------------------------------

void dumpCoverageTable(const CoverageTable* coverage, TTDumpFile& f, int indent);
void dumpCoverageTable8(const CoverageTable* coverage, TTDumpFile& f);
int dumpClassDefTable(uint16_t format, const ClassDefTab* classDef, TTDumpFile& f, int indent);
int dumpClassDefTableFixed(uint16_t format, const ClassDefTab* classDef, TTDumpFile& f);
int dumpChainClassDef(const ClassDefTab* classDef, TTDumpFile& f, int indent);
int dumpDeviceTable(const DeviceTable* device, TTDumpFile& f, int indent);
void dumpAnchorTable(const AnchorTable* anchor, TTDumpFile& f, int indent);
int dumpFeatureParams(uint32_t tag, const FeatureParamsTable* params, int indent, TTDumpFile& f);

// ---- script, feature and lookup lists -------------------------------------------

int dumpScriptList(const ScriptList* list, TTDumpFile& f);
int dumpScriptTable(const ScriptTable* script, TTDumpFile& f);
int dumpDefaultLangSysTable(const LangSysTable* langSys, TTDumpFile& f);
int dumpLangSysTable(const LangSysTable* langSys, TTDumpFile& f);
int dumpGposFeaturesAndLookups(const FeatureList* features, const LookupList* lookups, TTDumpFile& f);
int dumpGposFeatureLookups(const FeatureRecord* feature, const LookupList* lookups, TTDumpFile& f);
int dumpGsubFeaturesAndLookups(const FeatureList* features, const LookupList* lookups, TTDumpFile& f);
int dumpGsubFeatureLookups(const FeatureRecord* feature, const LookupList* lookups, TTDumpFile& f);
int dumpFeatureList(const FeatureList* features, TTDumpFile& f);
int dumpFeatureTable(const FeatureRecord* feature, TTDumpFile& f);
int dumpGsubLookupList(const LookupList* lookups, TTDumpFile& f);
int dumpGposLookupList(const LookupList* lookups, TTDumpFile& f);
int dumpGsubLookupTable(const LookupTable* lookup, TTDumpFile& f);
int dumpGposLookupTable(const LookupTable* lookup, TTDumpFile& f);
int featureTagString(const FeatureList* features, int index, char out[5]);

// GPOS with its FeatureList and whole LookupList, then summaries of GDEF and
// VORG, in one listing (not reached from the table dispatch).
int ttdumpGPOSFull(SfntFont* font, const char* fileName);

// The subtable listing of a lookup type: GSUB types 1 to 7 and GPOS types 1
// to 9; null for a type without one.
using LayoutSubtableListing = int (*)(const SubTableStruct* subtable, TTDumpFile& f);
LayoutSubtableListing gsubSubtableListing(uint16_t lookupType);
LayoutSubtableListing gposSubtableListing(uint16_t lookupType);

// ---- subtable listings -----------------------------------------------------------

// GSUB types 1 to 4 and 6.
int dumpSingleSubst(const SubTableStruct* subtable, TTDumpFile& f);
int dumpMultipleSubst(const SubTableStruct* subtable, TTDumpFile& f);
int dumpSequenceTable(const SequenceTable* sequence, TTDumpFile& f);
int dumpAlternateSubst(const SubTableStruct* subtable, TTDumpFile& f);
int dumpLigatureSubst(const SubTableStruct* subtable, TTDumpFile& f);
int dumpChainContextSubst(const SubTableStruct* subtable, TTDumpFile& f);

// GPOS types 1 and 2, and the value record lines of a pair.
void dumpValueRecord(TTDumpFile& f, const char* prefix, uint16_t valueFormat, PackedValueRecord value);
int dumpSinglePos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpPairPos(const SubTableStruct* subtable, TTDumpFile& f);

// Contextual subtables (GSUB 5 and 6 format 2, GPOS 7 and 8) with their sets
// and rules.
int dumpContextSubst(const SubTableStruct* subtable, TTDumpFile& f);
int dumpContextPos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpChainContextPos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpChainContextPosFormat3(const SubTableStruct* subtable, TTDumpFile& f);
// Context format 3 of GSUB (type 5) or GPOS (type 7): the input coverages
// and the lookup records.
int dumpContextFormat3(const SubTableStruct* subtable, bool gpos, TTDumpFile& f);
int dumpChainContextSubstFormat2(const ChainContextSubstFormat2Subtable* subtable, TTDumpFile& f, int indent);
int dumpSubClassSet(const SubClassSetTab* set, TTDumpFile& f, int indent);
int dumpSubClassRule(const SubClassRuleTab* rule, TTDumpFile& f, int indent);
int dumpPosClassSet(const PosClassSetTable* set, TTDumpFile& f, int indent);
int dumpPosClassRule(const PosClassRuleTab* rule, TTDumpFile& f, int indent);
int dumpChainSubClassSet(const ChainSubClassSetTable* set, int index, TTDumpFile& f, int indent);
int dumpChainSubClassRule(const ChainSubClassRuleTab* rule, int index, TTDumpFile& f, int indent);
int dumpChainPosClassSet(const ChainPosClassSetTable* set, TTDumpFile& f, int indent);
int dumpChainPosClassRule(const ChainPosClassRuleTab* rule, TTDumpFile& f, int indent);

// GPOS attachment (types 3 to 6) and the extension subtables.
int dumpCursivePos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpMarkBasePos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpMarkLigPos(const SubTableStruct* subtable, TTDumpFile& f);
int dumpGsubExtension(const SubTableStruct* subtable, TTDumpFile& f);
int dumpGposExtension(const SubTableStruct* subtable, TTDumpFile& f);

// The lookup list by its lookup and subtable offsets alone.
int dumpLookupListOffsets(const LookupList* lookups, TTDumpFile& f);
int dumpLookupSubtableOffsets(const LookupTable* lookup, int index, TTDumpFile& f);

// ---- GDEF, BASE and VORG ----------------------------------------------------------

struct AttachPointTable;
struct BaseAxisTable;
struct BaseScriptTable;
struct BaseCoordTable;
int ttdumpAttachPointTable(const AttachPointTable* table, TTDumpFile& f, int indent);
int ttdumpBaseAxisTable(const BaseAxisTable* axis, TTDumpFile& f);
int ttdumpBaseScriptTable(const BaseScriptTable* script, TTDumpFile& f);
int dumpBaseCoordFormatx(const BaseCoordTable* coord, TTDumpFile& f);
// The VORG lines into an open listing: the header and records, or the one
// line for a font without the table; 0 or the parse status (nothing written).
int ttdumpVorgBody(SfntFont* font, TTDumpFile& f);
