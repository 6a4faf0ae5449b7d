// What a GSUB or GPOS table holds, counted so that two tables can be
// compared in meaning: the feature import compares what a feature file
// built with what the font has before it replaces the font's table, and
// names what the font would lose.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fontlib/layout.h"

// The kinds of rules, counted over the lookups: one a glyph (or pair, or
// ligature, or contextual rule) that a lookup acts on, the first subtable
// that covers it counting. One-glyph sequences of a multiple substitution
// count as single substitutions, contextual and chained contextual rules
// as one kind (the compilers write the one as the other).
enum LayoutRuleKind : int {
  LAYOUT_RULES_SINGLE,         // GSUB 1 (and one-glyph sequences of 2) / GPOS 1
  LAYOUT_RULES_MULTIPLE,       // GSUB 2 / GPOS 2 pairs
  LAYOUT_RULES_ALTERNATE,      // GSUB 3 / GPOS 3 cursive attachments
  LAYOUT_RULES_LIGATURE,       // GSUB 4 / GPOS 4 mark-to-base glyphs
  LAYOUT_RULES_MARK_LIGATURE,  // GPOS 5 mark-to-ligature glyphs
  LAYOUT_RULES_MARK_MARK,      // GPOS 6 mark-to-mark glyphs
  LAYOUT_RULES_CONTEXT,        // GSUB 5 and 6 / GPOS 7 and 8
  LAYOUT_RULES_REVERSE,        // GSUB 8
  LAYOUT_RULES_UNREAD,         // subtables of formats the library does not read
  LAYOUT_RULE_KINDS
};

struct LayoutSummary {
  bool gpos = false;
  uint32_t lookups = 0;
  long rules[LAYOUT_RULE_KINDS] = {};
  std::set<std::string> features;         // tags
  std::set<std::string> languageSystems;  // "script/language", "dflt" for a script's default
  uint32_t featureVariations = 0;         // FeatureVariation records
  uint32_t variationDevices = 0;          // variation index tables of value records and anchors
};

// Counts a parsed table (extension lookups resolved); featureVariations
// from the table's bytes (feaFeatureVariationCount).
LayoutSummary summarizeLayout2fea(const LayoutTable* table, bool gpos, uint32_t featureVariations);

// One thing the font holds more of than the file builds.
struct LayoutLoss {
  enum What { Lookups, Rules, Features, LanguageSystems, FeatureVariations, VariationDevices } what;
  int kind = -1;           // the LayoutRuleKind of Rules
  long font = 0, file = 0;  // the counts
  std::vector<std::string> missing;  // the features or language systems the file lacks
};

// What the font (before) has that the file's table (after) does not.
std::vector<LayoutLoss> layoutLosses2fea(const LayoutSummary& font, const LayoutSummary& file);

// True when a GDEF table (version 1.3) has an item variation store, which
// the variation device tables of GPOS and GDEF index.
bool gdefHasVariationStore2fea(const uint8_t* table, size_t length);
