// The GSUB and GPOS listings: each parses its table for itself (extension
// lookups stay as they stand), writes the header and the script list, then
// GSUB's whole lookup list or GPOS's features with the lookups they use; each
// lookup header hands its subtables to the listing of its lookup type.
#include <cstdio>
#include <cstring>

#include "fontlib/gdef.h"
#include "listing/layoutlist.h"
#include "listing/parsers.h"

using layoutlisting::lineAt;

namespace {

constexpr const char* kEqualsLine = "========================================================";

// Finds, parses and opens; on success the caller lists into f and frees.
int openLayoutListing(SfntFont* font, const char* fileName, uint32_t tag, int missing, bool gpos, LayoutTable** table,
                      const TDEntry** entry, TTDumpFile& f) {
  // Checked before the lookup because ttdumpFindTable works on the font's table directory. None of
  // the outputs is set on this path.
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  *entry = ttdumpFindTable(font, tag);
  // The caller supplies the code for an absent table, so GSUB and GPOS report it differently
  // through the same helper.
  if (!*entry) return missing;
  // Parses the table anew for this listing, so the resulting LayoutTable belongs to the listing
  // and has to be freed by it, with the function that matches the parser.
  const SfntStatus status = gpos ? SfntExtIntGpos((*entry)->data, table, (*entry)->length)
                                 : SfntExtIntGsub((*entry)->data, table, (*entry)->length);
  // Parsing comes before opening, so a table that cannot be parsed does not touch the output file.
  if (status != SFNT_OK) return status;
  // A nonzero result means that the file could not be opened. The parsed table must be released
  // here, because callers return on any nonzero status without freeing it.
  if (f.open(fileName)) {
    if (gpos)
      SfntFreeGpos(table);
    else
      SfntFreeGsub(table);
    return TTDUMP_ERR_OPEN;
  }
  return TTDUMP_OK;
}

// Needs both the directory entry and the parsed table: offset and length come from e, the version
// and the list offsets from t. It must therefore run before t is freed.
void layoutHeader(TTDumpFile& f, const char* stars, const char* title, const TDEntry* e, const LayoutTable* t) {
  f.line("%s", stars);
  f.line("%s", title);
  f.line("%s", stars);
  f.newlines();
  // The cast makes the argument match %d, since a variadic call does not convert it by itself.
  f.line("    Offset: %8d", int(e->offset));
  f.line("    Length: %8d", int(e->length));
  f.newlines();
  // Version is a fixed-point number with 16 fraction bits, so it is converted before printing: a
  // raw 0x00010000 shows as 1.00.
  f.line("    version:       %6.2f", ttdumpFixed(int32_t(t->Version)));
  f.line("    Offset to ScriptList table: %d", t->ScriptListOffset);
  f.line("    Offset to FeatureList table: %d", t->FeatureListOffset);
  f.line("    Offset to LookupList table: %d", t->LookupListOffset);
}

constexpr const char* kGsubStars = "    ***************************************";
constexpr const char* kGposStars = "    **************************************";

}  // namespace

// Lists header, scripts and then the whole lookup list, so each lookup appears once whether or not
// a feature uses it. Features themselves are not listed here.
int ttdumpGSUB(SfntFont* font, const char* fileName) {
  LayoutTable* t = nullptr;
  const TDEntry* e = nullptr;
  TTDumpFile f(font);
  // Relies on success being zero: any other status leaves at once, with nothing left for this
  // function to free.
  if (const int status =
          openLayoutListing(font, fileName, SFNT_TAG('G', 'S', 'U', 'B'), TTDUMP_ERR_NO_GSUB, false, &t, &e, f))
    return status;
  layoutHeader(f, kGsubStars, "    *  'GSUB' - Glyph Substitution Table  *", e, t);
  f.newlines(3);
  f.line("%s", kEqualsLine);
  f.newlines();
  dumpScriptList(&t->ScriptList, f);
  f.newlines(2);
  f.line("%s", kEqualsLine);
  f.newlines();
  dumpGsubLookupList(&t->LookupList, f);
  // Freed only after the last listing that reads from it. What follows writes to f alone.
  SfntFreeGsub(&t);
  f.newlines();
  // The result of closing is the result of the listing, which lets a failure at that point reach
  // the caller.
  return f.close();
}

// Unlike ttdumpGSUB, this goes through the features and lists the lookups under them. A lookup
// shared by two features is printed twice, and one that no feature names is not reached.
int ttdumpGPOS(SfntFont* font, const char* fileName) {
  LayoutTable* t = nullptr;
  const TDEntry* e = nullptr;
  TTDumpFile f(font);
  if (const int status =
          openLayoutListing(font, fileName, SFNT_TAG('G', 'P', 'O', 'S'), TTDUMP_ERR_NO_GPOS, true, &t, &e, f))
    return status;
  layoutHeader(f, kGposStars, "    *  'GPOS' - Glyph Positioning Table  *", e, t);
  f.newlines();
  dumpScriptList(&t->ScriptList, f);
  dumpGposFeaturesAndLookups(&t->FeatureList, &t->LookupList, f);
  SfntFreeGpos(&t);
  f.newlines();
  return f.close();
}

// ---- scripts and language systems ---------------------------------------------

int dumpScriptList(const ScriptList* list, TTDumpFile& f) {
  f.line("    List of the ScriptListTable");
  f.line("    ---------------------------");
  f.newlines();
  f.line("    Number of Script Records: %d", list->ScriptCount);
  f.newlines();
  // The array is tested as well as the count, so a list without records prints only its header.
  for (int i = 0; list->ScriptRecord && i < list->ScriptCount; ++i) {
    const ScriptRecord& r = list->ScriptRecord[i];
    // Four tag characters and the terminating zero.
    char tag[5];
    layoutlisting::tagString(r.ScriptTag, tag);
    f.newlines(2);
    f.line("        List of ScriptRecord # %d", i);
    f.line("        ------------------------------");
    f.newlines(2);
    f.line("        ScriptTag: %s", tag);
    f.newlines();
    // The script table is embedded in its record, so its address is valid for as long as the list
    // is.
    dumpScriptTable(&r.Script, f);
  }
  return 0;
}

int dumpScriptTable(const ScriptTable* script, TTDumpFile& f) {
  f.line("            List of Script Table");
  f.line("            --------------------");
  f.line("            Offset to DefaultLangSysTable: %d", script->DefaultLangSysOffset);
  // The default language system is a member of the script table and so has an address even when
  // the font has none. The offset is the only sign of its absence, and it has to be tested before
  // the dump.
  if (script->DefaultLangSysOffset != 0) {
    f.newlines();
    dumpDefaultLangSysTable(&script->DefaultLangSys, f);
  }
  f.line("            Number of LangSysRecords for this script: %d", script->LangSysCount);
  // The count excludes the default language system, which was handled above. A script can thus
  // have 0 records here and still have printed one LangSys table.
  for (int j = 0; script->LangSysRecord && j < script->LangSysCount; ++j) {
    const LangSysRecord& r = script->LangSysRecord[j];
    char tag[5];
    layoutlisting::tagString(r.LangSysTag, tag);
    f.line("            LangSysRec %d LangSysTag %s Offset to LangSysTable %d", j, tag, r.LangSysOffset);
    f.newlines();
    dumpLangSysTable(&r.LangSys, f);
  }
  return 0;
}

namespace {

// One body for default and named language systems. isDefault changes only the wording; the fields
// and their order are the same.
void dumpLangSys(const LangSysTable* ls, TTDumpFile& f, bool isDefault) {
  int indent = 16;
  lineAt(f, indent, "%s", isDefault ? "List of DefaultLangSys table" : "Dump of LangSys table");
  lineAt(f, indent, "%s", isDefault ? "----------------------------" : "---------------------");
  lineAt(f, indent, "LookupOrder: %d", ls->LookupOrder);
  // 0xFFFF is the format's marker for no required feature, so it is spelled out instead of being
  // shown as index 65535.
  if (ls->ReqFeatureIndex == 0xFFFF)
    lineAt(f, indent, "Index of a feature required for this language system: (none)");
  else
    lineAt(f, indent, "Index of a feature required for this language system: %d", ls->ReqFeatureIndex);
  lineAt(f, indent, "Number of FeatureIndex values for this language system: %d", ls->FeatureCount);
  indent = 20;
  for (int k = 0; ls->FeatureIndex && k < ls->FeatureCount; ++k) {
    lineAt(f, indent, "Feature index # %d: %d", k, ls->FeatureIndex[k]);
    // The number is an index into the feature list, and the feature listings number their records
    // the same way, so the reader can search for this very text.
    lineAt(f, indent, "---> see \"List of FeatureRecord # %d\" below", ls->FeatureIndex[k]);
  }
  f.newlines();
  indent = 16;
  lineAt(f, indent, "%s", isDefault ? "(End dump of DefaultLangSys table)" : "(End dump of LangSys table");
}

}  // namespace

int dumpDefaultLangSysTable(const LangSysTable* langSys, TTDumpFile& f) {
  dumpLangSys(langSys, f, true);
  return 0;
}

int dumpLangSysTable(const LangSysTable* langSys, TTDumpFile& f) {
  dumpLangSys(langSys, f, false);
  return 0;
}

// ---- features --------------------------------------------------------------------

namespace {

// One feature of the features-with-lookups listings: its header, its
// parameters, then its lookups through the per-table lookup listing.
void dumpFeatureWithLookups(const FeatureList* features, const LookupList* lookups, TTDumpFile& f, const char* title,
                            int (*featureLookups)(const FeatureRecord*, const LookupList*, TTDumpFile&)) {
  // The shared frame for GSUB and GPOS features. The function pointer supplies the part that
  // differs, and the lookup list is only passed through to it.
  f.newlines(2);
  f.line("%s", title);
  f.line("    -------------------------------------");
  f.newlines();
  f.line("    Number of FeatureRecords in this table: %d", features->FeatureCount);
  f.newlines();
  for (int i = 0; features->FeatureRecord && i < features->FeatureCount; ++i) {
    const FeatureRecord& r = features->FeatureRecord[i];
    char tag[5];
    layoutlisting::tagString(r.FeatureTag, tag);
    f.line("        List of FeatureRecord # %d", i);
    f.line("        ------------------------------");
    f.line("        FeatureTag: %s", tag);
    // Offset 0 means that the feature has no parameters. The tag is passed along with them, and
    // without parameters a blank line keeps the spacing.
    if (r.FeatureParamsOffset != 0)
      dumpFeatureParams(r.FeatureTag, &r.FeatureParams, 8, f);
    else
      f.newlines();
    // Called once per feature record, including records with no lookups, so the line with the
    // number of indices is still written.
    featureLookups(&r, lookups, f);
  }
}

// A LookupListIndex past the list names the lookup it misses and the
// listing goes on.
bool lookupAt(const LookupList* lookups, int index, TTDumpFile& f, int indent, const LookupTable** lookup) {
  // Both the null array and the upper bound are tested before indexing. With 10 lookups, index 9
  // is the last accepted, and 10 prints the message below and returns false.
  if (lookups->Lookup && index < lookups->LookupCount) {
    *lookup = &lookups->Lookup[index];
    return true;
  }
  // On this path *lookup is left as it was, so a caller may use it only after a result of true.
  lineAt(f, indent, "LookupList index %d not in the LookupList (%d lookups) !", index, lookups->LookupCount);
  return false;
}

}  // namespace

int dumpGposFeaturesAndLookups(const FeatureList* features, const LookupList* lookups, TTDumpFile& f) {
  dumpFeatureWithLookups(features, lookups, f, "    List of the GPOS Features and Lookups", dumpGposFeatureLookups);
  return 0;
}

// Resolves each index through lookupAt and dumps the lookup in place. A bad index costs one
// message line and the loop carries on with the next one; the result stays 0.
int dumpGposFeatureLookups(const FeatureRecord* feature, const LookupList* lookups, TTDumpFile& f) {
  f.line("            Number of LookupList indices for this feature: %d", feature->LookupIndexCount);
  for (int k = 0; feature->LookupListIndex && k < feature->LookupIndexCount; ++k) {
    const LookupTable* lookup = nullptr;
    if (lookupAt(lookups, feature->LookupListIndex[k], f, 8, &lookup)) dumpGposLookupTable(lookup, f);
  }
  return 0;
}

int dumpGsubFeaturesAndLookups(const FeatureList* features, const LookupList* lookups, TTDumpFile& f) {
  dumpFeatureWithLookups(features, lookups, f, "    List of the GSUB Features and Lookups", dumpGsubFeatureLookups);
  return 0;
}

// Differs from the GPOS version in writing each index before resolving it, so the number is in the
// listing even when lookupAt rejects it.
int dumpGsubFeatureLookups(const FeatureRecord* feature, const LookupList* lookups, TTDumpFile& f) {
  f.line("            Number of LookupList indices for this feature: %d", feature->LookupIndexCount);
  for (int k = 0; feature->LookupListIndex && k < feature->LookupIndexCount; ++k) {
    f.line("            LookupList index # %d: %d", k, feature->LookupListIndex[k]);
    const LookupTable* lookup = nullptr;
    if (lookupAt(lookups, feature->LookupListIndex[k], f, 12, &lookup)) dumpGsubLookupTable(lookup, f);
  }
  return 0;
}

// Lists the features with their lookup indices only, without descending into the lookups.
// ttdumpGPOSFull pairs it with the full lookup list, so that no lookup is repeated under its
// features.
int dumpFeatureList(const FeatureList* features, TTDumpFile& f) {
  f.newlines(2);
  lineAt(f, 4, "List of the FeatureListTable");
  lineAt(f, 4, "----------------------------");
  f.newlines();
  lineAt(f, 4, "Number of FeatureRecords in this table: %d", features->FeatureCount);
  f.newlines();
  for (int i = 0; features->FeatureRecord && i < features->FeatureCount; ++i) {
    const FeatureRecord& r = features->FeatureRecord[i];
    char tag[5];
    layoutlisting::tagString(r.FeatureTag, tag);
    lineAt(f, 8, "List of FeatureRecord # %d", i);
    lineAt(f, 8, "------------------------------");
    f.newlines();
    lineAt(f, 8, "FeatureTag: %s", tag);
    lineAt(f, 8, "Offset to Feature table: %d", r.FeatureOffset);
    f.newlines();
    dumpFeatureTable(&r, f);
  }
  return 0;
}

// The indices are printed as stored and not checked against a lookup list, which this function
// does not receive.
int dumpFeatureTable(const FeatureRecord* feature, TTDumpFile& f) {
  f.line("            List of Feature Table");
  f.line("            ---------------------");
  f.line("            Offset to FeatureParams (MUST BE 0): %d", feature->FeatureParamsOffset);
  f.line("            Number of LookupList indices for this feature: %d", feature->LookupIndexCount);
  for (int k = 0; feature->LookupListIndex && k < feature->LookupIndexCount; ++k)
    f.line("            LookupList index # %d: %d", k, feature->LookupListIndex[k]);
  return 0;
}

// Writes the tag of one feature into out, which must have room for five characters. The return
// value is 0 either way, so a caller recognises a bad index by the empty string.
int featureTagString(const FeatureList* features, int index, char out[5]) {
  // Set first, so that out is a valid empty string when the list is null or the index is outside 0
  // to FeatureCount - 1.
  out[0] = 0;
  if (features && features->FeatureRecord && index >= 0 && index < features->FeatureCount)
    layoutlisting::tagString(features->FeatureRecord[index].FeatureTag, out);
  return 0;
}

// ---- lookups -----------------------------------------------------------------------

int layoutlisting::dumpLookupListWith(const LookupList* lookups, TTDumpFile& f,
                                      int (*lookupListing)(const LookupTable*, int, TTDumpFile&)) {
  // Common walk over a lookup list. The callback gets the lookup and its index, and what it
  // returns is ignored, so one lookup cannot stop the listing.
  f.newlines(2);
  f.line("    List of the LookupListTable");
  f.line("    ----------------------------");
  f.newlines();
  f.line("    Number of Lookups in this table: %d", lookups->LookupCount);
  f.newlines();
  for (int i = 0; lookups->Lookup && i < lookups->LookupCount; ++i) {
    // The offset is for display only, since the parsed lookup is already at hand; without an
    // offset array 0 is shown.
    f.line("        Offset to Lookup Table # %d: %d", i, lookups->LookupOffsets ? lookups->LookupOffsets[i] : 0);
    lookupListing(&lookups->Lookup[i], i, f);
  }
  return 0;
}

namespace {

// The lookup header at an indentation, then each subtable by its listing.
void dumpLookupHeader(const LookupTable* lookup, TTDumpFile& f, int n, LayoutSubtableListing (*listing)(uint16_t),
                      bool gpos) {
  // Prints the fields of the lookup, then walks its subtables. The listing argument maps a lookup
  // type to a function or to null, and gpos is needed only to word the null case.
  f.newlines(2);
  lineAt(f, n, "List of the LookupTable");
  lineAt(f, n, "----------------------------");
  lineAt(f, n, "LookupType: %d", lookup->LookupType);
  lineAt(f, n, "LookupFlag: %x", lookup->LookupFlag);
  // The field exists in the table only when this flag bit is set, so it is printed under the same
  // condition.
  if (lookup->LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) lineAt(f, n, "MarkFilteringSet: %d", lookup->MarkFilteringSet);
  lineAt(f, n, "Number of subtables for this lookup: %d", lookup->SubTableCount);
  // Looked up once before the loop, because all subtables of a lookup share its type.
  const LayoutSubtableListing subtableListing = listing(lookup->LookupType);
  for (int i = 0; lookup->SubTables && i < lookup->SubTableCount; ++i) {
    lineAt(f, n, "Offset to SubTable # %d: %d", i, lookup->SubTables[i].SubTableOffset);
    // Null means that this type has no listing. The loop still runs through the subtables, so each
    // offset is shown with a notice beneath it.
    if (subtableListing)
      subtableListing(&lookup->SubTables[i], f);
    else if (gpos && lookup->LookupType == GPOS_MARK_TO_MARK_TYPE)
      f.line("Sorry, GPOS Lookup Type %d cannot be listed yet !", lookup->LookupType);
    else
      f.line("unknown Lookup Type !");
  }
}

}  // namespace

// The lambda captures nothing and so converts to the plain function pointer that
// dumpLookupListWith takes. It drops the index, which dumpGsubLookupTable has no use for.
int dumpGsubLookupList(const LookupList* lookups, TTDumpFile& f) {
  return layoutlisting::dumpLookupListWith(
      lookups, f, [](const LookupTable* l, int, TTDumpFile& out) { return dumpGsubLookupTable(l, out); });
}

int dumpGposLookupList(const LookupList* lookups, TTDumpFile& f) {
  return layoutlisting::dumpLookupListWith(
      lookups, f, [](const LookupTable* l, int, TTDumpFile& out) { return dumpGposLookupTable(l, out); });
}

// Column 12, where GPOS uses 8. The type numbers of the two tables overlap but mean different
// things, so each passes its own subtable selector.
int dumpGsubLookupTable(const LookupTable* lookup, TTDumpFile& f) {
  dumpLookupHeader(lookup, f, 12, gsubSubtableListing, false);
  return 0;
}

int dumpGposLookupTable(const LookupTable* lookup, TTDumpFile& f) {
  dumpLookupHeader(lookup, f, 8, gposSubtableListing, true);
  return 0;
}

// ---- the fuller GPOS listing ---------------------------------------------------------

namespace {

const char* glyphClassText(int c) {
  static const char* const kTexts[] = {" (Unknown class)", " (Simple glyph)", " (Ligature glyph)", " (Mark glyph)",
                                       " (Component glyph)"};
  // Index 0 serves every value outside 1 to 4, so an odd class from the font cannot read past the
  // array. Class 3 gives the mark text, class 7 the unknown one.
  return kTexts[c >= 1 && c <= 4 ? c : 0];
}

// Adds the glyph definition table to an open listing. It finds and parses that table by itself, so
// it does not depend on the GPOS table, which is already freed when it runs.
int dumpGdefSummary(SfntFont* font, TTDumpFile& f) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('G', 'D', 'E', 'F'));
  // GDEF is optional in a font, so its absence is noted in the listing and reported as success.
  if (!e) {
    f.line("    NO GDEF TABLE PRESENT");
    return 0;
  }
  GdefTableRaw* g = nullptr;
  // On failure the status goes back with nothing further written. The caller keeps it and
  // continues with the VORG part.
  if (const SfntStatus status = fillGdefTable(e->data, e->length, &g)) return status;
  f.line("    **************************************");
  f.line("    *  'GDEF' - Glyph Definition Table   *");
  f.line("    **************************************");
  f.newlines();
  f.line("    Offset: %8d", int(e->offset));
  f.line("    Length: %8d", int(e->length));
  f.newlines();
  f.line("    Version %x ", g->Version);
  f.line("    Offset to GlyphClassDef %d ", g->GlyphClassDefOffset);
  f.line("    Offset to AttachList %d ", g->AttachListOffset);
  f.line("    Offset to LigCaretList %d ", g->LigCaretListOffset);
  f.line("    Offset to MarkAttachClassDef %d ", g->MarkAttachClassDefOffset);
  if (g->GlyphClassDef) {
    // Only format 2, the one made of glyph ranges, is listed range by range. Start and End are
    // both part of the range, so Start 5 and End 7 cover three glyphs.
    if (g->GlyphClassFormat == 2) {
      for (int i = 0; g->GlyphClassDef->ClassRangeRecord && i < g->GlyphClassDef->ClassRangeCount; ++i) {
        const ClassRangeRecord& r = g->GlyphClassDef->ClassRangeRecord[i];
        f.line("        ClassRange %d Start %d End %d Class %d %s", i, r.Start, r.End, r.Class, glyphClassText(r.Class));
      }
    } else {
      f.line("Not Yet Implemeted, format  %d ", g->GlyphClassFormat);
    }
  }
  if (g->AttachListOffset) f.line("    Not Yet implemented: AttachList ");
  if (g->LigCaretList) {
    f.line("    LigGlyphCount is %d", g->LigCaretList->LigGlyphCount);
    // This coverage names the ligature glyphs that have caret data; the carets themselves are not
    // printed.
    dumpCoverageTable8(g->LigCaretList->Coverage, f);
  }
  // Reached by every path that follows a successful parse, so a new early return above would have
  // to free g itself.
  freeGdefTable(&g);
  return 0;
}

}  // namespace

// Scripts, features and lookups are listed one after the other, then GDEF and VORG. Failure in the
// two later parts does not end the listing; it is remembered and returned once the file is closed.
int ttdumpGPOSFull(SfntFont* font, const char* fileName) {
  LayoutTable* t = nullptr;
  const TDEntry* e = nullptr;
  TTDumpFile f(font);
  if (const int status =
          openLayoutListing(font, fileName, SFNT_TAG('G', 'P', 'O', 'S'), TTDUMP_ERR_NO_GPOS, true, &t, &e, f))
    return status;
  layoutHeader(f, kGposStars, "    *  'GPOS' - Glyph Positioning Table  *", e, t);
  f.newlines();
  dumpScriptList(&t->ScriptList, f);
  dumpFeatureList(&t->FeatureList, f);
  dumpGposLookupList(&t->LookupList, f);
  // GPOS data is no longer needed from here on, as the parts below work from the font.
  SfntFreeGpos(&t);
  f.newlines();
  f.line("    Trying to dump the GDEF Table...");
  // Kept in a variable and not returned at once, because the VORG part must still run and f must
  // be closed.
  int status = dumpGdefSummary(font, f);
  f.line("    Trying to dump the VORG Table...");
  // The earlier error wins. If GDEF gave 0 and VORG fails, the VORG status is taken; if both fail,
  // the GDEF status stays.
  if (const int vorg = ttdumpVorgBody(font, f)) status = status ? status : vorg;
  // Closing happens before any status is weighed, and its own result counts only when both parts
  // above succeeded.
  const int closed = f.close();
  return status ? status : closed;
}
