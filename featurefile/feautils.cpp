// Coverage and class expansion, friendly feature names, the line buffer and
// the diagnostic listings of the feature-file writers.
#include "featurefile/feautils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "featurefile/feaframe.h"

namespace {

// With no FeaOutput the note goes to standard error. The text is passed as the argument of "%s"
// because out->err takes a format: a percent sign in the text is then printed as it stands.
void consoleErr(FeaOutput* out, const char* text) {
  if (out)
    out->err("%s", text);
  else
    std::fputs(text, stderr);
}

struct FriendlyName {
  const char* tag;
  const char* name;
};

// The rows are not in byte order ('c2sc' stands after 'curs'), so the lookup is a plain walk; a
// binary search would need them sorted first.
const FriendlyName kFriendlyNames[] = {
    {"aalt", "Access All Alternates"},
    {"abvf", "Above-base Forms"},
    {"abvm", "Above-base Mark Positioning"},
    {"abvs", "Above-base Substitutions"},
    {"afrc", "Alternative Fractions"},
    {"akhn", "Akhands"},
    {"blwf", "Below-base Forms"},
    {"blwm", "Below-base Mark Positioning"},
    {"blws", "Below-base Substitutions"},
    {"calt", "Contextual Alternates"},
    {"case", "Case-Sensitive Forms"},
    {"ccmp", "Glyph Composition / Decomposition"},
    {"clig", "Contextual Ligatures"},
    {"cpsp", "Capital Spacing"},
    {"cswh", "Contextual Swash"},
    {"curs", "Cursive Positioning"},
    {"c2sc", "Small Capitals From Capitals"},
    {"c2pc", "Petite Capitals From Capitals"},
    {"dist", "Distances"},
    {"dlig", "Discretionary Ligatures"},
    {"dnom", "Denominators"},
    {"expt", "Expert Forms"},
    {"falt", "Final Glyph on Line Alternates"},
    {"fin2", "Terminal Forms #2"},
    {"fin3", "Terminal Forms #3"},
    {"fina", "Terminal Forms"},
    {"frac", "Fractions"},
    {"fwid", "Full Widths"},
    {"half", "Half Forms"},
    {"haln", "Halant Forms"},
    {"halt", "Alternate Half Widths"},
    {"hist", "Historical Forms"},
    {"hkna", "Horizontal Kana Alternates"},
    {"hlig", "Historical Ligatures"},
    {"hngl", "Hangul"},
    {"hojo", "Hojo Kanji Forms"},
    {"hwid", "Half Widths"},
    {"init", "Initial Forms"},
    {"isol", "Isolated Forms"},
    {"ital", "Italics"},
    {"jalt", "Justification Alternates"},
    {"jp04", "JIS2004 Forms"},
    {"jp78", "JIS78 Forms"},
    {"jp83", "JIS83 Forms"},
    {"jp90", "JIS90 Forms"},
    {"kern", "Kerning"},
    {"lfbd", "Left Bounds"},
    {"liga", "Standard Ligatures"},
    {"ljmo", "Leading Jamo Forms"},
    {"lnum", "Lining Figures"},
    {"locl", "Localized Forms"},
    {"mark", "Mark Positioning"},
    {"med2", "Medial Forms #2"},
    {"medi", "Medial Forms"},
    {"mgrk", "Mathematical Greek"},
    {"mkmk", "Mark to Mark Positioning"},
    {"mset", "Mark Positioning via Substitution"},
    {"nalt", "Alternate Annotation Forms"},
    {"nlck", "NLC Kanji Forms"},
    {"nukt", "Nukta Forms"},
    {"numr", "Numerators"},
    {"onum", "Oldstyle Figures"},
    {"opbd", "Optical Bounds"},
    {"ordn", "Ordinals"},
    {"ornm", "Ornaments"},
    {"palt", "Proportional Alternate Widths"},
    {"pcap", "Petite Capitals"},
    {"pnum", "Proportional Figures"},
    {"pres", "Pre-Base Substitutions"},
    {"pstf", "Post-base Forms"},
    {"psts", "Post-base Substitutions"},
    {"pwid", "Proportional Widths"},
    {"qwid", "Quarter Widths"},
    {"rand", "Randomize"},
    {"rlig", "Required Ligatures"},
    {"rphf", "Reph Forms"},
    {"rtbd", "Right Bounds"},
    {"rtla", "Right-to-left Alternates"},
    {"ruby", "Ruby Notation Forms"},
    {"salt", "Stylistic Alternates"},
    {"sinf", "Scientific Inferiors"},
    {"size", "Optical size"},
    {"smcp", "Small Capitals"},
    {"smpl", "Simplified Forms"},
    {"ss01", "to 'ss20' Stylistic Set 1 to 20"},
    {"subs", "Subscript"},
    {"sups", "Superscript"},
    {"swsh", "Swash"},
    {"titl", "Titling"},
    {"tjmo", "Trailing Jamo Forms"},
    {"tnam", "Traditional Name Forms"},
    {"tnum", "Tabular Figures"},
    {"trad", "Traditional Forms"},
    {"twid", "Third Widths"},
    {"unic", "Unicase"},
    {"valt", "Alternate Vertical Metrics"},
    {"vatu", "Vattu Variants"},
    {"vert", "Vertical Writing"},
    {"vhal", "Alternate Vertical Half Metrics"},
    {"vjmo", "Vowel Jamo Forms"},
    {"vkna", "Vertical Kana Alternates"},
    {"vkrn", "Vertical Kerning"},
    {"vpal", "Proportional Alternate Vertical Metrics"},
    {"vrt2", "Vertical Alternates and Rotation"},
    {"zero", "Slashed Zero"},
};

}  // namespace

std::vector<uint16_t> coverageGlyphList2fea(const CoverageTable* coverage, FeaOutput* out) {
  std::vector<uint16_t> list;
  if (!coverage || !coverage->Body) return list;
  if (coverage->CoverageFormat == 1) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    if (c->GlyphArray) list.assign(c->GlyphArray, c->GlyphArray + c->GlyphCount);
  } else if (coverage->CoverageFormat == 2) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    // Both loops test the size, as a single range can pass the limit part way through. Ranges 10
    // to 12 and then 5 to 6 give 10, 11, 12, 5, 6: the list is neither sorted nor freed of
    // repeats.
    for (int r = 0; c->RangeRecord && r < c->RangeCount && list.size() < size_t(SFNT_LAYOUT_MAX_RANGE_GLYPHS); ++r) {
      const RangeRecord& range = c->RangeRecord[r];
      if (range.End < range.Start) {
        consoleErr(out, "BAD RANGE RECORD IGNORED !!!\n");
        list.push_back(range.Start);
        continue;
      }
      // The counter has to be wider than a GID: for a range that ends at 65535 a 16-bit counter
      // would wrap to 0 and go on adding glyphs until the size limit stopped it.
      for (uint32_t g = range.Start; g <= range.End && list.size() < size_t(SFNT_LAYOUT_MAX_RANGE_GLYPHS); ++g)
        list.push_back(uint16_t(g));
    }
  }
  return list;
}

// Works in two steps: the branch of the format lists the pairs and marks their GIDs in a bitmap,
// then a pass over the font's glyphs collects the unmarked ones. The result is reset first, so it
// is empty after a false return.
bool ExpandClassDefinitionTable(uint16_t classFormat, const ClassDefTab* classDef, int glyphCount,
                                ExpandedClassDef* out, FeaOutput* console) {
  *out = ExpandedClassDef();
  if (!classDef || (classFormat != 1 && classFormat != 2)) {
    consoleErr(console, "<ExpandClassDefinitionTable> Error: Format 1 or 2 expected.");
    return false;
  }
  // Sized for every 16-bit GID and not for glyphCount, because a definition can list glyphs that
  // the font does not have.
  std::vector<bool> listed(65536, false);
  // Keeps gids and classes parallel: entry i of one belongs to entry i of the other. It does not
  // test for repeats, so its callers pass only GIDs that are not marked yet; the first class
  // listed for a glyph is then the one kept.
  auto add = [&](uint32_t gid, uint16_t cls) {
    listed[gid] = true;
    out->gids.push_back(uint16_t(gid));
    out->classes.push_back(cls);
    if (cls > out->highestClass) out->highestClass = cls;
  };
  // Counted in 64 bits because repeats count too: 32,768 ranges of 65,536 glyphs each make 2^31
  // pairs, one more than INT32_MAX.
  int64_t pairs = 0;
  if (classFormat == 1) {
    for (uint32_t i = 0; classDef->ClassValueArray && i < classDef->GlyphCount; ++i) {
      // GIDs end at 65535, and what lies past them is not counted as a pair: with StartGlyph 65530
      // the values from i = 6 on are dropped. Without the test the index would run past the end of
      // listed.
      if (classDef->StartGlyph + i >= 65536) continue;
      ++pairs;
      if (!listed[classDef->StartGlyph + i]) add(classDef->StartGlyph + i, classDef->ClassValueArray[i]);
    }
  } else {
    // Ranges may overlap many times over: each glyph is visited once, the
    // first time a range lists it, and a range's other pairs are counted
    // without a walk. unlisted[g] leads to the first glyph from g on that
    // no range has listed yet (65536 when there is none).
    std::vector<uint32_t> unlisted(65537);
    // Each entry starts as its own root. Entry 65536 is never linked onward, so every search ends
    // there at the latest.
    for (uint32_t g = 0; g <= 65536; ++g) unlisted[g] = g;
    auto firstUnlisted = [&](uint32_t g) {
      // The first loop follows the links to the root; the second points the entries passed on the
      // way straight at it, which keeps later searches over the same stretch short.
      uint32_t root = g;
      while (unlisted[root] != root) root = unlisted[root];
      while (unlisted[g] != root) g = std::exchange(unlisted[g], root);
      return root;
    };
    for (int r = 0; classDef->ClassRangeRecord && r < classDef->ClassRangeCount; ++r) {
      const ClassRangeRecord& range = classDef->ClassRangeRecord[r];
      if (range.End < range.Start) continue;
      // Adds the whole width of the range, repeats included. With ranges 5 to 7 and 6 to 9 the
      // count is 3 + 4 = 7, while the loop below adds 5, 6, 7 and then, since the search from 6
      // leads to 8, only 8 and 9.
      pairs += range.End - range.Start + 1;
      // After glyph 65535 the search is asked for 65536, which is why unlisted has 65,537 entries;
      // the answer lies above any End and stops the loop.
      for (uint32_t g = firstUnlisted(range.Start); g <= range.End; g = firstUnlisted(g + 1)) {
        add(g, range.Class);
        // Takes g out of later searches; without it a later range that overlaps this one would
        // store the glyph a second time.
        unlisted[g] = g + 1;
      }
    }
  }
  out->pairCount = int32_t(std::min<int64_t>(pairs, INT32_MAX));
  // This subtracts pairs, not distinct glyphs, so the result can be smaller than the number of
  // unmarked glyphs, or negative. In a font of 100 glyphs the 7 pairs of the example above leave
  // 93, though 95 glyphs are unmarked.
  out->numGIDsClass0 = glyphCount - out->pairCount;
  const int room = out->numGIDsClass0 > 0 ? out->numGIDsClass0 : 0;
  out->class0GIDs.reserve(size_t(room));
  int stored = 0;
  char line[128];
  for (int gid = 0; gid < glyphCount && gid < 65536; ++gid) {
    if (listed[size_t(gid)]) continue;
    if (stored < room) {
      out->class0GIDs.push_back(uint16_t(gid));
      ++stored;
    } else {
      // In that example 93 glyphs are stored and the last two unmarked ones each give this note
      // with n = 93.
      std::snprintf(line, sizeof line, "<ExpandClassDefinitionTable> ERROR1: n = %d, numGIDsClass0 = %d\n", stored,
                    out->numGIDsClass0);
      consoleErr(console, line);
    }
  }
  // For a font of up to 65,536 glyphs the two differ only when numGIDsClass0 is negative, as the
  // pass otherwise fills the room: 10 glyphs and 12 pairs give 0 stored against -2.
  if (stored != out->numGIDsClass0) {
    std::snprintf(line, sizeof line, "<ExpandClassDefinitionTable> ERROR2: n = %d, numGIDsClass0 = %d\n", stored,
                  out->numGIDsClass0);
    consoleErr(console, line);
  }
  return true;
}

// Needs class0GIDs from ExpandClassDefinitionTable, and can be called again for another coverage.
// Class-0 glyphs 1, 4, 9 and a coverage of 9, 2, 4 give 9, 4.
void coveredClass0Glyphs2fea(ExpandedClassDef* classDef, const CoverageTable* coverage) {
  classDef->coveredClass0GIDs.clear();
  std::vector<bool> class0(65536, false);
  for (uint16_t g : classDef->class0GIDs) class0[g] = true;
  for (uint16_t g : coverageGlyphList2fea(coverage))
    if (class0[g]) classDef->coveredClass0GIDs.push_back(g);
  classDef->coveredClass0Count = int32_t(classDef->coveredClass0GIDs.size());
}

const char* featureFriendlyName(const char* tag) {
  if (tag)
    for (const FriendlyName& row : kFriendlyNames)
      if (std::strcmp(row.tag, tag) == 0) return row.name;
  return "no_friendly_name_available";
}

// The buffer belongs to the FeaOutput, so it can gather only one name list at a time; text left
// from an earlier list would open the next one.
void clearLineBuffer2fea(FeaOutput& out) { out.lineBuffer().clear(); }

void wrapLine2fea(const char* name, FeaOutput& out) {
  std::string& line = out.lineBuffer();
  // The length is tested before the name goes in, so a line can pass 80 by one name: 79 characters
  // plus a 7-letter name make 88, and the next call writes them out.
  if (line.size() > 80) {
    out.put(line);
    out.put("\n");
    line.assign(8, ' ');
  }
  line += " \\";
  line += name;
}

void wrapName2fea(std::string& text, const std::string& name) {
  // Only the text after the last line end counts: with the lines "ab" and "cdef" the line end is
  // at 2 and the length is 7 - 3 = 4.
  const size_t lineStart = text.rfind('\n');
  if (text.size() - (lineStart == std::string::npos ? 0 : lineStart + 1) > 80) text += "\n        ";
  text += " \\";
  text += name;
}

// Writes no line end, so the caller puts whatever closes the list right after the last name.
void flushLineBuffer2fea(FeaOutput& out) {
  out.put(out.lineBuffer());
  out.lineBuffer().clear();
}

// ---- diagnostic listings ---------------------------------------------------------------

void dumpCoverageTable(const CoverageTable* coverage, FILE* file, int indent) {
  // A negative indent counts as 0; converted to size_t as it is, it would ask for an enormous
  // string.
  const std::string pad(size_t(indent > 0 ? indent : 0), ' ');
  std::fprintf(file, "%sdumpCoverageTable: List of the Coverage Table\n", pad.c_str());
  std::fprintf(file, "%s--------------------------------------------\n", pad.c_str());
  if (!coverage) return;
  std::fprintf(file, "%sFormat of this Coverage Table: %d\n", pad.c_str(), coverage->CoverageFormat);
  // Prints the records as they are stored, so a range whose End is below its Start shows here,
  // although coverageGlyphList2fea turns it into one glyph.
  if (coverage->CoverageFormat == 1 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    for (int i = 0; c->GlyphArray && i < c->GlyphCount; ++i)
      std::fprintf(file, "%s  GlyphArray[%d] = %d\n", pad.c_str(), i, c->GlyphArray[i]);
  } else if (coverage->CoverageFormat == 2 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    for (int i = 0; c->RangeRecord && i < c->RangeCount; ++i)
      std::fprintf(file, "%s  RangeRecord[%d]: Start %d End %d StartCoverageIndex %d\n", pad.c_str(), i,
                   c->RangeRecord[i].Start, c->RangeRecord[i].End, c->RangeRecord[i].StartCoverageIndex);
  }
  std::fprintf(file, "%s(End of dump of the Coverage Table)\n", pad.c_str());
}

void dumpCoverageTableWithNames2fea(const CoverageTable* coverage, const FeaGlyphNames& names, FILE* file) {
  for (uint16_t g : coverageGlyphList2fea(coverage))
    std::fprintf(file, "    GID %d <%s>\n", g, names.valid(g) ? names.name(g).c_str() : "");
}

namespace {

void classDefListing(uint16_t classFormat, const ClassDefTab* classDef, const FeaGlyphNames* names, FILE* file,
                     int indent) {
  const std::string pad(size_t(indent > 0 ? indent : 0), ' ');
  std::fprintf(file, "%sDump of the ClassDefinition Table\n", pad.c_str());
  std::fprintf(file, "%sClassFormat %d\n", pad.c_str(), classFormat);
  ExpandedClassDef expanded;
  // 65536 takes in every possible GID, so no pair falls outside the font. Without a console the
  // error notes go to standard error and not into the listing, and a refused format leaves just
  // the frame lines.
  if (ExpandClassDefinitionTable(classFormat, classDef, 65536, &expanded)) {
    for (size_t i = 0; i < expanded.gids.size(); ++i) {
      const int g = expanded.gids[i];
      if (names)
        std::fprintf(file, "%s  GID %d <%s> class %d\n", pad.c_str(), g, names->valid(g) ? names->name(g).c_str() : "",
                     expanded.classes[i]);
      else
        std::fprintf(file, "%s  GID %d class %d\n", pad.c_str(), g, expanded.classes[i]);
    }
  }
  std::fprintf(file, "%s(End Dump of the ClassDefinition Table)\n", pad.c_str());
}

}  // namespace

void dumpClassDefinitionTableIndent2fea(uint16_t classFormat, const ClassDefTab* classDef, FILE* file, int indent) {
  classDefListing(classFormat, classDef, nullptr, file, indent);
}

void dumpClassDefinitionTableIndentWithNames2fea(uint16_t classFormat, const ClassDefTab* classDef,
                                                 const FeaGlyphNames& names, FILE* file, int indent) {
  classDefListing(classFormat, classDef, &names, file, indent);
}

void dumpClassSet2fea(uint16_t ruleCount, const uint16_t* glyphCounts, const uint16_t* const* classes, FILE* file) {
  std::fprintf(file, "ClassSet: %d ClassRule(s)\n", ruleCount);
  for (int r = 0; glyphCounts && classes && r < ruleCount; ++r) {
    std::fprintf(file, "  ClassRule %d: GlyphCount %d classes", r, glyphCounts[r]);
    // A rule stores one class fewer than its GlyphCount, as the class of the first glyph is the
    // number of the class set: GlyphCount 3 prints two classes. Written as k + 1, the test also
    // holds for a GlyphCount of 0, which prints none.
    for (int k = 0; classes[r] && k + 1 < glyphCounts[r]; ++k) std::fprintf(file, " %d", classes[r][k]);
    std::fprintf(file, "\n");
  }
}

void dumpScriptList2fea(const ScriptList* scripts, const FeatureList* features, FILE* file) {
  if (!scripts) return;
  char tag[5];
  auto featureLines = [&](const LangSysTable& ls) {
    for (int k = 0; ls.FeatureIndex && k < ls.FeatureCount; ++k) {
      const int fi = ls.FeatureIndex[k];
      // A feature index past the list is passed over, as it would read beyond FeatureRecord; the
      // lookup indices are only printed and need no such test.
      if (!features || fi >= features->FeatureCount) continue;
      const FeatureRecord& fr = features->FeatureRecord[fi];
      tagText2fea(fr.FeatureTag, tag);
      std::fprintf(file, "        feature %s {\n", tag);
      for (int l = 0; fr.LookupListIndex && l < fr.LookupIndexCount; ++l)
        std::fprintf(file, "                lookup LOOKUP_%05d;\n", fr.LookupListIndex[l]);
      std::fprintf(file, "        } %s;\n", tag);
    }
  };
  for (int s = 0; scripts->ScriptRecord && s < scripts->ScriptCount; ++s) {
    const ScriptRecord& sr = scripts->ScriptRecord[s];
    tagText2fea(sr.ScriptTag, tag);
    std::fprintf(file, "script %s {\n", tag);
    if (sr.Script.DefaultLangSysOffset) {
      std::fprintf(file, "    language dflt {\n");
      featureLines(sr.Script.DefaultLangSys);
      std::fprintf(file, "    } dflt;\n");
    }
    for (int l = 0; sr.Script.LangSysRecord && l < sr.Script.LangSysCount; ++l) {
      char lang[5];
      tagText2fea(sr.Script.LangSysRecord[l].LangSysTag, lang);
      std::fprintf(file, "    language %s {\n", lang);
      featureLines(sr.Script.LangSysRecord[l].LangSys);
      std::fprintf(file, "    } %s;\n", lang);
    }
    std::fprintf(file, "} %s;\n", tag);
  }
}

void dumpLookupFeatureMap2fea(const LookupFeatureMap* map, FILE* file) {
  if (!map) return;
  std::fprintf(file, "Number of lookups %d\n", map->lookupCount);
  // The position in entries is printed as the lookup number, so the entries have to stand in
  // lookup order.
  for (size_t i = 0; i < map->entries.size(); ++i) {
    const LookupFeatureEntry& e = map->entries[i];
    std::fprintf(file, "Lookup %05d LookupType %d LookupTypeString %s LookupFlag %d SubTableCount %d lTag %d feature %s\n",
                 int(i), int(e.LookupType), e.LookupTypeString, int(e.LookupFlag), int(e.SubTableCount), int(e.lTag),
                 e.feature);
  }
}

// qsort and bsearch pass the addresses of the array elements, and each element is itself a char
// pointer, hence the two levels. Neither text may be null; the order is by bytes, so 'Z' comes
// before 'a'.
int compareGlyphNames2fea(const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
