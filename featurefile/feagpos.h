// The GPOS part of a feature file: the lookup blocks, the bodies of single
// and pair adjustment and extension lookups, and the value record and
// device table forms that the GPOS, GDEF and anchor writers share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontlib/gpos.h"
#include "fontlib/layout.h"
#include "featurefile/feaframe.h"
#include "featurefile/feautils.h"

// Writes the GPOS lookup blocks (with "languagesystem DFLT dflt;" first when
// languageSystem is set) and the closing "Done" line.
void exportGPOS2fea(const LayoutTable* gpos, FeaExport& ctx, const LookupFeatureMap* map, int languageSystem);
void dumpGposLookups2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem, FeaExport& ctx);
void dumpLookupTableGPOS2fea(int index, const LookupList* lookups, const LookupTable* lookup,
                             const LookupFeatureEntry& entry, FeaExport& ctx);

// What earlier subtables of a lookup cover already: the first subtable that
// matches a glyph (single) or a pair wins, and the compilers refuse a second
// value for it, so later ones are written as comments.
struct GposCovered {
  std::vector<bool> single = std::vector<bool>(65536, false);
  std::vector<bool> classFirst = std::vector<bool>(65536, false);  // covered by a class pair subtable
  std::unordered_set<uint32_t> pairs;                             // (first << 16 | second) of glyph pairs
  long classRules = 0;                                            // class pair statements written
  // Breaks between glyph pairs (makeotfexe keeps them as subtables): in
  // lookups without class pairs, and in others only where the glyph pairs
  // would pass 64 KB (feaLib takes a break before the first class pair of a
  // lookup as one after every class pair).
  bool glyphBreaks = false;
  std::vector<bool> marks = std::vector<bool>(65536, false);      // marks in a mark class of the lookup
  // The compilers take a base glyph (or base mark) in one statement of a
  // lookup, so its anchors from all subtables are gathered and written at
  // the end of the lookup: the base glyph and the text after it.
  std::vector<std::pair<uint16_t, std::string>> baseStatements;
  std::unordered_map<uint16_t, size_t> baseIndex;
  std::string baseComments;
};

// Writes the gathered mark-to-base or mark-to-mark statements of a lookup.
void flushBaseStatements2fea(int lookupType, FeaExport& ctx, GposCovered& covered);

void dumpSubTableSinglePos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered = nullptr);
void dumpSubTablePairPos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered = nullptr);
void dumpSubTableExtensionPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                  const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered = nullptr);
// The glyphs of one class of a pair subtable in format 2 through the line
// buffer: class 0 of the first class definition is the covered class-0
// list, class 0 of the second every glyph it leaves out. False (nothing
// written) when the class holds no glyph of the font.
bool dumpPairClassGlyphs2fea(const ExpandedClassDef& classDef, int cls, bool firstClassDef, FeaExport& ctx);

// The attachment lookups (types 3 to 6) and the contextual ones (7 and 8).
void dumpSubTableCursivePos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered = nullptr);
// The anchor of the Part's cursive form, with its text lines for formats
// 2 and 3 (a diagnostic form: the writers use the anchor form the
// compilers read).
void dumpAnchorTable2fea(const AnchorTable* anchor, FeaOutput& out, int indent);
void dumpSubTableMarkToBase2fea(int lookupIndex, int subtableIndex, int lookupType, const SubTableStruct* slot,
                                FeaExport& ctx, GposCovered* covered = nullptr);
void dumpSubTableMarkToLigature2fea(int lookupIndex, int subtableIndex, const SubTableStruct* slot, FeaExport& ctx,
                                    GposCovered* covered = nullptr);
void dumpSubTableContextPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                const SubTableStruct* slot, FeaExport& ctx);
void dumpSubTableChainingContextPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                        const SubTableStruct* slot, FeaExport& ctx);

// ---- shared forms ---------------------------------------------------------------------

// "<x y xAdvance yAdvance>": the four values a format selects (0 where it
// selects none); device fields are not written.
std::string valueRecordText2fea(uint16_t valueFormat, const uint16_t* values);
void dumpValueRecord2fea(uint16_t valueFormat, const uint16_t* values, FeaOutput& out);
// True when the four values the format selects are all 0.
bool isNullValueRecord2fea(uint16_t valueFormat, const uint16_t* values);
// " <device NULL>", " <device >" or " <device ppem delta,...>" (" <variation
// index outer inner>" for a variation index table, in comments only).
std::string deviceTableText2fea(const DeviceTable* device, FeaOutput* out = nullptr);
void dumpDeviceTable2fea(const DeviceTable* device, FeaOutput& out);
// True when a device table holds a delta other than 0 within its sizes, or
// is a variation index table.
bool deviceTableHasDeltas2fea(const DeviceTable* device);
// True for a variation index table (DeltaFormat 0x8000: StartSize and
// EndSize hold the outer and inner index into GDEF's variation store),
// which the feature file cannot state; it counts as holding deltas.
bool deviceTableIsVariation2fea(const DeviceTable* device);
// Every value the format selects, all eight fields, one "%d;\n" each.
void dumpValueRecordFields2fea(FeaOutput& out, uint16_t valueFormat, const uint16_t* values);
