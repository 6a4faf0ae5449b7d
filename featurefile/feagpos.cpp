// GPOS lookup blocks, single and pair adjustment and extension subtables,
// and the value record and device table forms.
#include "featurefile/feagpos.h"

#include <algorithm>

#include "featurefile/feacontext.h"

namespace {

// Index k matches both the flag VALUE_X_PLA_DEVICE << k and the slot in the record's device array.
const char* const kDeviceNames[4] = {"XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"};

// The type a subtable has once a possible extension is looked through. An extension that cannot be
// read keeps the extension type, so for an extension lookup any other result means that the slot
// may be cast to ExtensionPosFormat1Subtable.
int wrappedGposType(const LookupTable* lookup, const SubTableStruct* slot) {
  if (lookup->LookupType != GPOS_EXTENSION_TYPE) return lookup->LookupType;
  if (slot->SubstFormat != 1 || !slot->Subtable) return GPOS_EXTENSION_TYPE;
  return static_cast<const ExtensionPosFormat1Subtable*>(slot->Subtable)->ExtensionLookupType;
}

// The device tables of a value record stay out of the statement (the
// compilers take no device in a value record): their form follows it in a
// comment, and the omission names them.
void deviceComment(const std::string& what, uint16_t valueFormat, PackedValueRecord record, FeaExport& ctx) {
  // A null array means that the record carries no devices, and there is nothing to report.
  DeviceTable** devices = ValueRecordDevices(record, valueFormat);
  if (!devices) return;
  for (int k = 0; k < 4; ++k) {
    // A device must be announced by its flag and have something to say; for k = 2 the flag is the
    // one of the horizontal advance device.
    if (!(valueFormat & (VALUE_X_PLA_DEVICE << k)) || !deviceTableHasDeltas2fea(devices[k])) continue;
    ctx.out.write("    # %s %s%s\n", what.c_str(), kDeviceNames[k], deviceTableText2fea(devices[k]).c_str());
    if (deviceTableIsVariation2fea(devices[k]))
      ctx.out.omit(std::string("the variation data (") + kDeviceNames[k] + ") of " + what + " are not written");
    else
      ctx.out.omit(std::string(kDeviceNames[k]) + " of " + what + " is not written");
  }
}

// The glyphs of each class of an expanded class definition.
std::vector<std::vector<uint16_t>> classMembers(const ExpandedClassDef& e) {
  // The list has highestClass + 1 entries, so entry 0 exists even for an empty definition; the
  // callers append class 0 glyphs to it without a check. Classes without glyphs give empty lists.
  std::vector<std::vector<uint16_t>> members(size_t(e.highestClass) + 1);
  for (size_t i = 0; i < e.gids.size(); ++i) members[e.classes[i]].push_back(e.gids[i]);
  return members;
}

// Writes one rule for each glyph pair, with the first glyph taken from the Coverage and the second
// from the matching PairSet. Where the two counts differ, the shorter one limits the loop.
void pairFormat1(const PairPosFormat1Subtable* s, FeaExport& ctx, GposCovered* covered) {
  const std::vector<uint16_t> firsts = coverageGlyphList2fea(s->Coverage, &ctx.out);
  if (firsts.size() != s->PairSetCount) {
    ctx.out.comment("coverage holds " + std::to_string(firsts.size()) + " glyphs, PairSetCount is " +
                    std::to_string(s->PairSetCount));
    ctx.out.omit("pair adjustment: coverage and PairSetCount differ");
  }
  const size_t n = std::min(firsts.size(), size_t(s->PairSet ? s->PairSetCount : 0));
  std::string rule;
  for (size_t i = 0; i < n; ++i) {
    const uint16_t first = firsts[i];
    const PairSetTable& set = s->PairSet[i];
    for (int k = 0; set.PairValueRecord && k < set.PairValueCount; ++k) {
      const PairValueRecord& r = set.PairValueRecord[k];
      // A missing value pointer becomes a null record, which valueRecordText2fea writes as zeros.
      const PackedValueRecord v1 = r.Value1 ? *r.Value1 : nullptr;
      const PackedValueRecord v2 = r.Value2 ? *r.Value2 : nullptr;
      std::string firstName, secondName;
      if (!appendGlyph(firstName, ctx.out, ctx.names, first) ||
          !appendGlyph(secondName, ctx.out, ctx.names, r.SecondGlyph))
        continue;
      const std::string pair = firstName + " " + secondName;
      // A first glyph covered by an earlier class subtable is taken for every second glyph, while
      // an earlier glyph-pair subtable takes just the pairs it lists; hence the two records. The
      // pair key holds the first glyph in the high half: 0x0024 and 0x0037 give 0x00240037. A
      // failed insert means the pair has been seen already.
      if (covered && (covered->classFirst[first] || !covered->pairs.insert(uint32_t(first) << 16 | r.SecondGlyph).second)) {
        ctx.out.write("    # %s is matched by an earlier subtable\n", pair.c_str());
        continue;
      }
      if (s->ValueFormat2)  // both values: "pos \\A <v1> \\V <v2>;", which both compilers read
        rule = "    pos " + firstName + " " + valueRecordText2fea(s->ValueFormat1, v1) + " " + secondName + " " +
               valueRecordText2fea(s->ValueFormat2, v2);
      else
        rule = "    pos " + pair + " " + valueRecordText2fea(s->ValueFormat1, v1);
      ctx.out.rule(rule + ";\n");
      // Device comments must come after the finished rule, as each fills a line of its own.
      deviceComment(pair + " (first)", s->ValueFormat1, v1, ctx);
      deviceComment(pair + " (second)", s->ValueFormat2, v2, ctx);
    }
    // The pairs of one first glyph stay in one subtable.
    if (covered && covered->glyphBreaks) ctx.out.splitLargeSubtable();
  }
}

// The glyphs of each first class: class 0 holds the glyphs the definition
// leaves out and those it gives class 0 explicitly; every class only the
// glyphs the Coverage holds and no glyph an earlier subtable matches
// already (its rules here never apply).
std::vector<std::vector<uint16_t>> pairFirstClasses(ExpandedClassDef& c1, const CoverageTable* coverageTable,
                                                    const std::vector<uint16_t>& coverage, const GposCovered* covered) {
  // Fills coveredClass0GIDs, which is read below, so it has to run first; this is why c1 is not
  // const.
  coveredClass0Glyphs2fea(&c1, coverageTable);
  // One flag for each possible 16-bit glyph ID, so that no lookup by glyph can run past the end.
  std::vector<bool> inCoverage(65536, false);
  for (uint16_t g : coverage) inCoverage[g] = true;
  std::vector<std::vector<uint16_t>> first = classMembers(c1);
  // Glyphs given class 0 explicitly are in first[0] already through classMembers; this adds the
  // covered ones that the definition leaves out.
  for (uint16_t g : c1.coveredClass0GIDs) first[0].push_back(g);
  // With A and B in class 1 but only A in the Coverage, class 1 keeps A alone. A list may end up
  // empty, and the caller then skips that row.
  for (auto& list : first)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](uint16_t g) { return !inCoverage[g] || (covered && covered->classFirst[g]); }),
               list.end());
  return first;
}

// "\\a \\b" of the glyphs into `into`, false when it holds none.
bool pairGlyphList(const std::vector<uint16_t>& glyphs, FeaExport& ctx, std::string& into) {
  // The string is cleared on each call, so callers can reuse one buffer from class to class.
  into.clear();
  for (uint16_t g : glyphs) {
    if (ctx.names.valid(g))
      wrapName2fea(into, ctx.names.name(g));
    else
      ctx.out.omit("GID " + std::to_string(g) + " is not a glyph of the font");
  }
  return !into.empty();
}

// The rules of one class matrix row: first class `a` (its glyphs in list1)
// against every second class with a value.
void pairClassRow(const PairPosFormat2Subtable* s, int a, const std::string& list1,
                  const std::vector<std::vector<uint16_t>>& second, FeaExport& ctx, GposCovered* covered) {
  std::string list2;
  for (int b = 0; b < s->Class2Count; ++b) {
    const Class2Record& r = s->Class1Record[a][b];
    // A class pair whose values are zero moves nothing and needs no rule, which keeps a sparse
    // matrix short.
    if (isNullValueRecord2fea(s->ValueFormat1, r.Value1) && isNullValueRecord2fea(s->ValueFormat2, r.Value2)) continue;
    // Class2Count may exceed the classes that ClassDef2 really uses; a class beyond them, or one
    // without a valid glyph, cannot be written as a glyph list.
    if (size_t(b) >= second.size() || !pairGlyphList(second[size_t(b)], ctx, list2)) continue;
    std::string rule = "    pos [" + list1 + "]";
    if (s->ValueFormat2)
      rule += " " + valueRecordText2fea(s->ValueFormat1, r.Value1) + "\n        [" + list2 + "] " +
              valueRecordText2fea(s->ValueFormat2, r.Value2);
    else
      rule += "\n        [" + list2 + "] " + valueRecordText2fea(s->ValueFormat1, r.Value1);
    ctx.out.rule(rule + ";\n");
    // dumpLookupTableGPOS2fea compares this count with its value at the last break to decide
    // whether a new break has class pairs to part.
    if (covered) ++covered->classRules;
    const std::string pair = "class pair " + std::to_string(a) + "/" + std::to_string(b);
    deviceComment(pair + " (first)", s->ValueFormat1, r.Value1, ctx);
    deviceComment(pair + " (second)", s->ValueFormat2, r.Value2, ctx);
  }
}

// Expands both class definitions, narrows the first classes to glyphs this subtable can still
// match, and writes the matrix row by row. If either definition cannot be read, the subtable
// shrinks to a comment and an omission.
void pairFormat2(const PairPosFormat2Subtable* s, FeaExport& ctx, GposCovered* covered) {
  ExpandedClassDef c1, c2;
  if (!ExpandClassDefinitionTable(s->ClassFormat1, s->ClassDef1, ctx.names.count(), &c1, &ctx.out) ||
      !ExpandClassDefinitionTable(s->ClassFormat2, s->ClassDef2, ctx.names.count(), &c2, &ctx.out)) {
    ctx.out.comment("pair adjustment with a class definition that cannot be read");
    ctx.out.omit("pair adjustment: a class definition cannot be read");
    return;
  }
  const std::vector<uint16_t> coverage = coverageGlyphList2fea(s->Coverage, &ctx.out);
  const std::vector<std::vector<uint16_t>> first = pairFirstClasses(c1, s->Coverage, coverage, covered);
  std::vector<std::vector<uint16_t>> second = classMembers(c2);
  // The second glyph has no Coverage to pass, so its class 0 takes in the glyphs that ClassDef2
  // does not mention, besides those it puts there explicitly.
  second[0].insert(second[0].end(), c2.class0GIDs.begin(), c2.class0GIDs.end());
  std::string list1;
  bool rowWritten = false;
  for (int a = 0; s->Class1Record && a < s->Class1Count; ++a) {
    // Class1Count may exceed the classes in use, and a row pointer may be null; pairClassRow
    // relies on this check before it reads the row.
    if (size_t(a) >= first.size() || !s->Class1Record[a]) continue;
    if (!pairGlyphList(first[size_t(a)], ctx, list1)) continue;
    // A class matrix row (one first class) at a time: the rows written
    // since the last break make one subtable (never a break before the
    // subtable's first row, which feaLib would misread).
    if (covered && rowWritten) ctx.out.splitLargeSubtable();
    rowWritten = true;
    // Tells the output how much the row will take: four 16-bit values are 8 bytes for each record,
    // twice that when both glyphs have one. Thirty second classes with both values count as 480
    // bytes.
    ctx.out.compiledSize(size_t(s->Class2Count) * (s->ValueFormat2 ? 16 : 8));
    pairClassRow(s, a, list1, second, ctx, covered);
  }
  // The whole Coverage is marked, even glyphs that got no rule, because a class subtable matches a
  // covered first glyph with any second one and hides later subtables from it. It has to wait
  // until the rows are done, since pairFirstClasses drops marked glyphs and would empty this
  // subtable's own classes.
  if (covered)
    for (uint16_t g : coverage) covered->classFirst[g] = true;
}

// One dispatch for the subtables a lookup holds and those an extension
// wraps (every type but the extension type); false for an unknown type.
bool dumpSubTableOfType(int type, int lookupIndex, int subtableIndex, const LookupList* lookups,
                        const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered) {
  // The two mark attachment types share one writer, which gets the type to tell them apart. The
  // contextual writers take no `covered` record.
  switch (type) {
    case GPOS_SINGLE_TYPE: dumpSubTableSinglePos2fea(slot, ctx, covered); return true;
    case GPOS_PAIR_TYPE: dumpSubTablePairPos2fea(slot, ctx, covered); return true;
    case GPOS_CURSIVE_TYPE: dumpSubTableCursivePos2fea(slot, ctx, covered); return true;
    case GPOS_MARK_TO_BASE_TYPE:
    case GPOS_MARK_TO_MARK_TYPE:
      dumpSubTableMarkToBase2fea(lookupIndex, subtableIndex, type, slot, ctx, covered);
      return true;
    case GPOS_MARK_TO_LIGATURE_TYPE:
      dumpSubTableMarkToLigature2fea(lookupIndex, subtableIndex, slot, ctx, covered);
      return true;
    case GPOS_CONTEXT_TYPE: dumpSubTableContextPos2fea(lookupIndex, subtableIndex, lookups, slot, ctx); return true;
    case GPOS_CHAINED_CONTEXT_TYPE:
      dumpSubTableChainingContextPos2fea(lookupIndex, subtableIndex, lookups, slot, ctx);
      return true;
    default: return false;
  }
}

// Whether breaks may stand between the glyph pairs of a lookup. makeotfexe
// keeps them (and needs them where the pairs pass 64 KB); feaLib takes a
// break before the first class pair of a lookup as one after each class
// pair, so a lookup with class pairs gets them only where its glyph pairs
// would overflow without them.
bool glyphPairBreaks(const LookupTable* lookup) {
  // Sums the glyph pairs over all pair subtables, extension ones included, since without breaks
  // they end up together in one subtable. A lookup without class pairs gets true whatever its
  // size.
  bool classPairs = false;
  size_t glyphPairBytes = 0;
  for (int i = 0; lookup->SubTables && i < lookup->SubTableCount; ++i) {
    const SubTableStruct* slot = &lookup->SubTables[i];
    // For an extension lookup, passing this test also proves that the slot holds a readable
    // extension, so the cast below needs no check of its own.
    if (wrappedGposType(lookup, slot) != GPOS_PAIR_TYPE) continue;
    if (lookup->LookupType == GPOS_EXTENSION_TYPE)
      slot = static_cast<const ExtensionPosFormat1Subtable*>(slot->Subtable)->ExtensionSubTable;
    if (!slot || !slot->Subtable) continue;
    if (slot->SubstFormat == 2) classPairs = true;
    if (slot->SubstFormat != 1) continue;
    const auto* s = static_cast<const PairPosFormat1Subtable*>(slot->Subtable);
    // An estimate of 6 bytes for each pair set and 12 for each pair: a set of 100 pairs counts as
    // 1206 bytes.
    for (int k = 0; s->PairSet && k < s->PairSetCount; ++k) glyphPairBytes += 6 + 12 * size_t(s->PairSet[k].PairValueCount);
  }
  return !classPairs || glyphPairBytes > FeaOutput::kSubtableBudget;
}

}  // namespace

// ---- forms -------------------------------------------------------------------------------

std::string valueRecordText2fea(uint16_t valueFormat, const uint16_t* values) {
  // The record is packed: it holds a value only for each flag that is set, so `slot` moves on just
  // for those. Format 0x0005 with the words 10 and 0xFFEC gives "<10 0 -20 0>", the cast to
  // int16_t restoring the sign. A null record gives zeros in all four places.
  int v[4] = {0, 0, 0, 0};
  int slot = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (valueFormat & (1u << bit)) v[bit] = values ? int16_t(values[slot++]) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "<%d %d %d %d>", v[0], v[1], v[2], v[3]);
  return text;
}

void dumpValueRecord2fea(uint16_t valueFormat, const uint16_t* values, FeaOutput& out) {
  out.put(valueRecordText2fea(valueFormat, values));
}

// Walks the packed values the way valueRecordText2fea does and stops at the first one that is not
// zero. A null record or a format without these flags counts as null.
bool isNullValueRecord2fea(uint16_t valueFormat, const uint16_t* values) {
  int slot = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (valueFormat & (1u << bit))
      if (values && values[slot++] != 0) return false;
  return true;
}

namespace {

// (ppem, delta) of every non-zero delta within the sizes.
std::vector<std::pair<int, int>> deviceDeltas(const DeviceTable* device, FeaOutput* out) {
  std::vector<std::pair<int, int>> deltas;
  if (!device) return deltas;
  SfntStatus status = SFNT_OK;
  // The 16-bit difference wraps when EndSize is below StartSize; the check further down returns
  // before such a count can matter.
  const int sizes = uint16_t(device->EndSize - device->StartSize + 1);
  int words = 0;
  // Other formats leave `words` at 0, so they give an empty list and no delta is read.
  if (device->DeltaFormat <= 3) {
    words = ExtIntDeviceTable(sizes, device->DeltaFormat, &status);
  } else if (out) {
    out->out("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", device->DeltaFormat);
  }
  if (!device->DeltaValue || device->EndSize < device->StartSize) return deltas;
  // Formats 1, 2 and 3 pack deltas of 2, 4 and 8 bits, that is eight, four or two to a word.
  const int bits = device->DeltaFormat == 1 ? 2 : device->DeltaFormat == 2 ? 4 : 8;
  int ppem = device->StartSize;
  // Deltas are read from the high bits down, and ppem moves on for zero deltas too. In format 1
  // from size 11, the word 0x7000 starts with the bits 01 and 11, which give (11, 1) and (12, -1).
  for (int w = 0; w < words; ++w)
    for (int shift = 16 - bits; shift >= 0; shift -= bits, ++ppem) {
      int v = (device->DeltaValue[w] >> shift) & ((1 << bits) - 1);
      // Sign extension: in a field of 2 bits, 2 and 3 stand for -2 and -1.
      if (v >= (1 << (bits - 1))) v -= 1 << bits;
      // The last word may have spare fields past EndSize; they belong to no size and are dropped.
      if (v != 0 && ppem <= device->EndSize) deltas.push_back({ppem, v});
    }
  return deltas;
}

}  // namespace

// The text starts with a blank so that callers can append it directly to a name or number. Deltas
// come out as pairs of size and value, for example " <device 11 1,12 -1>".
std::string deviceTableText2fea(const DeviceTable* device, FeaOutput* out) {
  if (!device) return " <device NULL>";
  // This test has to come before the format check, which would take 0x8000 for an unexpected
  // format and give a NULL device. A variation index keeps its two indices in the fields that
  // otherwise hold the sizes.
  if (deviceTableIsVariation2fea(device))
    return " <variation index " + std::to_string(device->StartSize) + " " + std::to_string(device->EndSize) + ">";
  SfntStatus status = SFNT_OK;
  const int sizes = uint16_t(device->EndSize - device->StartSize + 1);
  const int words = device->DeltaFormat <= 3 ? ExtIntDeviceTable(sizes, device->DeltaFormat, &status) : 0;
  if (words == 0 || device->EndSize < device->StartSize) {
    if (device->DeltaFormat > 3 && out) out->out("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", device->DeltaFormat);
    return " <device NULL>";
  }
  std::string text = " <device ";
  bool firstEntry = true;
  for (const auto& [ppem, delta] : deviceDeltas(device, nullptr)) {
    if (!firstEntry) text += ",";
    firstEntry = false;
    text += std::to_string(ppem) + " " + std::to_string(delta);
  }
  return text + ">";
}

// Handing over the output lets an unexpected DeltaFormat be logged.
void dumpDeviceTable2fea(const DeviceTable* device, FeaOutput& out) { out.put(deviceTableText2fea(device, &out)); }

// In OpenType, DeltaFormat 0x8000 marks a VariationIndex table standing in the place of a device
// table.
bool deviceTableIsVariation2fea(const DeviceTable* device) { return device && device->DeltaFormat == 0x8000; }

// Tells whether leaving the device out would lose anything; the GPOS, BASE and GDEF writers report
// an omission only then. Variation data count without a look at their deltas, which are stored
// elsewhere. A null device gives false.
bool deviceTableHasDeltas2fea(const DeviceTable* device) {
  return deviceTableIsVariation2fea(device) || !deviceDeltas(device, nullptr).empty();
}

// Lists the raw fields, one to a line, over eight flags and so with the four device fields as
// well, unlike the four-value form above.
void dumpValueRecordFields2fea(FeaOutput& out, uint16_t valueFormat, const uint16_t* values) {
  int slot = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (valueFormat & (1u << bit)) out.write("%d;\n", values ? int(int16_t(values[slot++])) : 0);
}

// ---- lookups -------------------------------------------------------------------------------

void exportGPOS2fea(const LayoutTable* gpos, FeaExport& ctx, const LookupFeatureMap* map, int languageSystem) {
  // Set before any lookup is written, because the shared block writer and the lookup bodies learn
  // from ctx which table they are in.
  ctx.table = "GPOS";
  dumpGposLookups2fea(gpos ? &gpos->LookupList : nullptr, map, languageSystem, ctx);
}

void dumpGposLookups2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem, FeaExport& ctx) {
  // An empty list stands in for a missing one, so the block writer still runs and can write the
  // languagesystem line.
  static const LookupList kNone = {};
  dumpLookupBlocks2fea(lookups ? lookups : &kNone, map, languageSystem, ctx, dumpLookupTableGPOS2fea,
                       gposLookupCallees2fea);
}

// Writes the body of one lookup. A single `covered` record passes through its subtables in order,
// so that later ones can leave out what earlier ones match; it starts empty for each lookup, as
// the subtables of one lookup do not hide those of another.
void dumpLookupTableGPOS2fea(int index, const LookupList* lookups, const LookupTable* lookup,
                             const LookupFeatureEntry& entry, FeaExport& ctx) {
  GposCovered covered;
  covered.glyphBreaks = glyphPairBreaks(lookup);
  // ruleCount runs on over the whole output, so it is compared with its value at the last break
  // and not with zero.
  long rulesAtBreak = ctx.out.ruleCount();
  long classRulesAtBreak = 0;
  for (int i = 0; lookup->SubTables && i < lookup->SubTableCount; ++i) {
    const SubTableStruct* slot = &lookup->SubTables[i];
    ctx.out.setSubtable(i);
    const int type = wrappedGposType(lookup, slot);
    // The flag belongs to the lookup and not to a subtable, so it is written once, ahead of the
    // first rules.
    if (i == 0) {
      dumpLookupFlag2fea(entry, ctx);
    } else if (type == GPOS_PAIR_TYPE) {
      // The compilers put all glyph pairs of a lookup into one subtable
      // ahead of the class pairs, so a separator only parts class pairs;
      // one before the first class pair would leave that pair alone in a
      // subtable whose class 0 hides the pairs after it.
      // makeotfexe keeps the breaks between glyph pairs too (feaLib joins
      // them), so a break stands where the original has one.
      if (covered.classRules > classRulesAtBreak || (covered.glyphBreaks && ctx.out.ruleCount() > rulesAtBreak)) {
        // Both marks move up together, so a following subtable that writes nothing cannot cause a
        // second break in a row. After 12 class rules in subtable 0, subtable 1 opens with a
        // break; if it adds none, subtable 2 gets no break on their account.
        ctx.out.breakSubtable();
        classRulesAtBreak = covered.classRules;
        rulesAtBreak = ctx.out.ruleCount();
      }
    } else if (type != GPOS_SINGLE_TYPE && type != GPOS_CHAINED_CONTEXT_TYPE && type != GPOS_EXTENSION_TYPE &&
               ctx.out.ruleCount() > rulesAtBreak) {
      ctx.out.breakSubtable();
      rulesAtBreak = ctx.out.ruleCount();
    }
    // Extension subtables get the same `covered` record, so the first match counts in them just as
    // in directly held ones.
    if (lookup->LookupType == GPOS_EXTENSION_TYPE) {
      dumpSubTableExtensionPos2fea(index, i, lookups, slot, ctx, &covered);
    } else if (!dumpSubTableOfType(lookup->LookupType, index, i, lookups, slot, ctx, &covered)) {
      ctx.out.err("<dumpLookupTableGPOS2fea> unknown Lookup Type %d !\n", lookup->LookupType);
      ctx.out.comment("unknown lookup type " + std::to_string(lookup->LookupType));
      ctx.out.omit("unknown lookup type " + std::to_string(lookup->LookupType));
    }
  }
  // What follows belongs to the lookup as a whole and no longer to the last subtable.
  ctx.out.setSubtable(-1);
  // The statements collected in `covered` are written after the last subtable. Their type comes
  // from the first subtable with an extension looked through, since the lookup's own type may be
  // just the extension type.
  if (!covered.baseStatements.empty()) {
    const SubTableStruct* first = lookup->SubTables ? &lookup->SubTables[0] : nullptr;
    flushBaseStatements2fea(first ? wrappedGposType(lookup, first) : lookup->LookupType, ctx, covered);
  }
}

// Brings both formats into one loop: format 1 gives one value to all covered glyphs, format 2
// pairs glyph i with value i. Only format 2 can therefore have a count that differs from the
// Coverage.
void dumpSubTableSinglePos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered) {
  if ((slot->SubstFormat != 1 && slot->SubstFormat != 2) || !slot->Subtable) {
    ctx.out.comment("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !");
    ctx.out.comment("unknown format identifier for single positioning subtable ! " + std::to_string(slot->SubstFormat));
    ctx.out.omit("single adjustment format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const bool format1 = slot->SubstFormat == 1;
  const CoverageTable* coverage;
  uint16_t valueFormat;
  size_t count;
  const PackedValueRecord* values;
  if (format1) {
    const auto* s = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
    coverage = s->Coverage;
    valueFormat = s->ValueFormat;
    values = s->Value;
    count = s->Value ? 1 : 0;
  } else {
    const auto* s = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
    coverage = s->Coverage;
    valueFormat = s->ValueFormat;
    values = s->Value;
    count = s->Value ? s->ValueCount : 0;
  }
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(coverage, &ctx.out);
  if (!format1 && glyphs.size() != count) {
    ctx.out.comment("coverage holds " + std::to_string(glyphs.size()) + " glyphs, ValueCount is " +
                    std::to_string(count));
    ctx.out.omit("single adjustment: coverage and ValueCount differ");
  }
  const size_t n = format1 ? glyphs.size() : std::min(glyphs.size(), count);
  std::string rule;
  for (size_t i = 0; i < n; ++i) {
    const uint16_t g = glyphs[i];
    // A format 1 subtable without a value still gets its rules, with zeros for the null record.
    const PackedValueRecord value = format1 ? (count ? values[0] : nullptr) : values[i];
    rule = "    pos ";
    if (!appendGlyph(rule, ctx.out, ctx.names, g)) continue;
    if (covered) {
      // The first subtable that covers a glyph decides its position, so a later rule for the same
      // glyph is reduced to a comment.
      if (covered->single[g]) {
        // The 8 characters cut off are "    pos ", which leaves the glyph's name.
        ctx.out.write("    # %s is matched by an earlier subtable\n", rule.substr(8).c_str());
        continue;
      }
      covered->single[g] = true;
    }
    // The name has to be taken before the value is appended to the same string.
    const std::string glyph = rule.substr(8);
    rule += " " + valueRecordText2fea(valueFormat, value) + ";\n";
    ctx.out.rule(rule);
    deviceComment(glyph, valueFormat, value, ctx);
  }
}

void dumpSubTablePairPos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered) {
  if (slot->SubstFormat == 1 && slot->Subtable) {
    pairFormat1(static_cast<const PairPosFormat1Subtable*>(slot->Subtable), ctx, covered);
  } else if (slot->SubstFormat == 2 && slot->Subtable) {
    pairFormat2(static_cast<const PairPosFormat2Subtable*>(slot->Subtable), ctx, covered);
  } else {
    ctx.out.err("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    ctx.out.comment("unknown format " + std::to_string(slot->SubstFormat) + " of a pair adjustment subtable");
    ctx.out.omit("pair adjustment format " + std::to_string(slot->SubstFormat) + " is not known");
  }
}

// Writes the glyphs of one class through the shared line buffer and returns false when no valid
// glyph was among them. Class 0 of the first definition is limited to covered glyphs, so
// coveredClass0Glyphs2fea must have run on it; for the second it is the glyphs the definition
// leaves out.
bool dumpPairClassGlyphs2fea(const ExpandedClassDef& classDef, int cls, bool firstClassDef, FeaExport& ctx) {
  std::vector<uint16_t> glyphs;
  if (cls == 0) {
    glyphs = firstClassDef ? classDef.coveredClass0GIDs : classDef.class0GIDs;
  } else {
    for (size_t i = 0; i < classDef.gids.size(); ++i)
      if (classDef.classes[i] == cls) glyphs.push_back(classDef.gids[i]);
  }
  // Clears anything an earlier list left in the shared buffer, and the flush below writes out the
  // last unfinished line.
  clearLineBuffer2fea(ctx.out);
  bool any = false;
  for (uint16_t g : glyphs) {
    if (!ctx.names.valid(g)) {
      ctx.out.omit("GID " + std::to_string(g) + " is not a glyph of the font");
      continue;
    }
    wrapLine2fea(ctx.names.name(g).c_str(), ctx.out);
    any = true;
  }
  flushLineBuffer2fea(ctx.out);
  return any;
}

// Notes the wrapped type in comment lines, then hands the inner subtable to the same dispatch that
// serves direct ones, under the index of the outer subtable.
void dumpSubTableExtensionPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                  const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.comment("UNKNOWN FORMAT, pSubTableStruct->SubstFormat == 1 expected.");
    ctx.out.omit("extension format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* e = static_cast<const ExtensionPosFormat1Subtable*>(slot->Subtable);
  static const char* const kPoints[] = {nullptr,
                                        "GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT",
                                        "GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT",
                                        "GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT",
                                        "GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT",
                                        "GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT",
                                        "GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT",
                                        "GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING",
                                        "GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING"};
  ctx.out.write("#        ExtensionLookupType %d\n", e->ExtensionLookupType);
  const SubTableStruct* wrapped = e->ExtensionSubTable;
  // Guards the index into kPoints below and rejects an extension that wraps another extension.
  if (e->ExtensionLookupType < GPOS_SINGLE_TYPE || e->ExtensionLookupType > GPOS_CHAINED_CONTEXT_TYPE || !wrapped) {
    ctx.out.comment("(UNKNOWN ExtensionLookupType " + std::to_string(e->ExtensionLookupType) + ", not yet implemented)");
    ctx.out.omit("extension subtable of lookup type " + std::to_string(e->ExtensionLookupType));
    return;
  }
  ctx.out.write("#        (This extension points to a %s)\n", kPoints[e->ExtensionLookupType]);
  // The result can be ignored, because the range check above leaves just the types that the
  // dispatch knows.
  dumpSubTableOfType(e->ExtensionLookupType, lookupIndex, subtableIndex, lookups, wrapped, ctx, covered);
}
