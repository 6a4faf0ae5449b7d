// The frame that the GSUB and GPOS parts of a feature file share: the
// lookup-feature map (which feature and scripts use each lookup), the
// feature-block tree (feature, script and language statements), the lookup
// blocks with their banners and names, the lookup flag line and the feature
// blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/name.h"
#include "featurefile/feaoutput.h"

enum : uint32_t { FEA_KIND_GSUB = 1, FEA_KIND_GPOS = 2 };

// The four characters of a tag, most significant byte first, and a zero.
void tagText2fea(uint32_t tag, char out[5]);
// True when a tag text can stand in a feature file as it is: printable
// characters that end no statement, block or name, blanks only at the end.
bool feaTagHoldsSyntax(const char* tag);

struct LookupFeatureEntry {
  uint32_t LookupType = 0;
  char LookupTypeString[80] = {};
  uint32_t LookupFlag = 0;
  uint32_t MarkFilteringSet = 0;  // with LookupFlag bit 0x0010
  uint32_t SubTableCount = 0;
  uint32_t lTag = 0;  // the last feature (FeatureList order) that lists the lookup; 0: none
  char feature[8] = {};
  std::vector<std::string> scriptTags;  // the scripts whose language systems reach the lookup, first seen first
};

struct LookupFeatureMap {
  uint32_t lookupCount = 0;
  uint32_t kind = 0;  // FEA_KIND_GSUB or FEA_KIND_GPOS, set before filling
  std::vector<LookupFeatureEntry> entries;
};

struct FeatureBlockLanguage {
  char tag[8] = {};
  std::vector<uint16_t> lookups;
  std::unordered_set<uint16_t> held;
};

struct FeatureBlockScript {
  char tag[8] = {};
  std::vector<FeatureBlockLanguage> languages;
  std::unordered_map<std::string, size_t> index;
};

struct FeatureBlockFeature {
  char tag[8] = {};
  std::vector<FeatureBlockScript> scripts;
  std::unordered_map<std::string, size_t> index;
};

struct FeatureBlockTree {
  uint32_t kind = 0;  // FEA_KIND_GPOS or FEA_KIND_GSUB, set before filling
  uint32_t lookupCount = 0x10000;  // lookup indices at or past it are left out
  const FeatureList* featureList = nullptr;  // the features' parameters, set while filling
  std::vector<FeatureBlockFeature> features;
  std::unordered_map<std::string, size_t> index;
};

// What every lookup writer needs besides the records: the output, the glyph
// names, the font's GDEF (for the classes that lookup flags name; may be
// null) and the table the writer is in.
struct FeaExport {
  FeaOutput& out;
  const FeaGlyphNames& names;
  const GdefTableRaw* gdef = nullptr;
  const char* table = "";
  // The font's 'name' table, whose strings the feature parameters name
  // (null: the font has none).
  const NameTable* name = nullptr;
  // The lookups of the current table whose blocks stand in the file
  // already: a rule may call only those (the compilers read a lookup name
  // only after its block).
  std::vector<bool> written = {};
  // The lookups that hold no rule: each stands as a comment, not as a block
  // (makeotfexe ends by a segmentation fault on a block without rules after
  // substitution rules), and features and contextual rules leave their
  // references to it out.
  std::vector<bool> ruleless = {};
  // The language systems of the file's "languagesystem" statements as
  // "script language"; empty: "DFLT dflt" alone. Only 'aalt', which may
  // hold no script statement, takes them; every other feature names its
  // scripts, the default script too when this list is not empty.
  std::vector<std::string> languageSystems = {};
  // True when 'aalt' lists the same lookups in each of them.
  bool aaltUniform = true;
  // Where the lookup body wrote blocks of its own that must stand before
  // the lookup's block (the lookups its rules call): the end of that text
  // in out.text(), 0 for none. The body sets it; the block writer moves
  // that text in front of the block.
  size_t preambleEnd = 0;
};

// Fills the map (kind set by the caller). A lookup index outside the
// LookupList, or a feature index outside the FeatureList, is skipped with an
// omission. Returns 0.
int mapLookupsToFeatures2fea(const FeatureList* features, const LookupList* lookups, const ScriptList* scripts,
                             LookupFeatureMap* map, FeaOutput& out);

// Fills the tree (kind set by the caller) and writes two line ends per
// script record. Returns 0.
int collectLanguageSystems2fea(FeatureBlockTree* tree, const ScriptList* scripts, const FeatureList* features,
                               FeaOutput& out);

// Where the feature tables that makeotfexe would make (one per feature and
// language system) reach too far for it to place the feature parameters,
// the languages that list, in every feature, what their script's default
// lists are taken out of the tree, each an omission: a shaper finds the
// same lookups through the script's default.
void pruneDefaultLanguages2fea(FeatureBlockTree* tree, FeaOutput& out);

// The lookup blocks of one table: the languagesystem line when asked, the
// lookups no feature lists, then the others, each under its banner. The
// body of each block comes from `body` (lookup index, lookup, map entry).
// A lookup that contextual rules call is written before the first lookup
// that calls it (`callees` lists the lookups a lookup calls); otherwise the
// order is the two passes'. A lookup whose body writes no rule gets no
// block: a comment naming it, then the body's lines but its lookupflag and
// subtable breaks.
using FeaLookupBody = void (*)(int index, const LookupList* lookups, const LookupTable* lookup,
                               const LookupFeatureEntry& entry, FeaExport& ctx);
using FeaLookupCallees = std::vector<int> (*)(const LookupTable* lookup);
void dumpLookupBlocks2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem,
                          FeaExport& ctx, FeaLookupBody body, FeaLookupCallees callees = nullptr);

// The lookup flag line " lookupflag ...;\n". Flags without a mark filtering
// set or a mark attachment type stay one decimal number; otherwise the
// named form, with the GDEF classes that defineLookupFlagClasses2fea wrote.
void dumpLookupFlag2fea(const LookupFeatureEntry& entry, FeaExport& ctx);
// Writes, at the top level, the class definitions that a lookup's flag
// names and the file has not defined yet.
void defineLookupFlagClasses2fea(const LookupFeatureEntry& entry, FeaExport& ctx);
// The names of those classes.
std::string markAttachClassName2fea(int cls);
std::string markFilteringSetName2fea(int set);

// The feature blocks of the tree. The compilers differ on lookup references
// in 'aalt': with `aaltRules`, each lookup of 'aalt' is written as its own
// rules through it in place of a reference (false: the lookup's rules
// cannot stand there and it is left out). A feature that would hold no
// lookup gets no block (makeotfexe refuses an empty one) and is an omission;
// a language that lists its script default's lookups takes them from it.
using FeaAaltRules = std::function<bool(uint16_t lookup)>;
void dumpFeatureBlocks2fea(const FeatureBlockTree* tree, FeaOutput& out, const FeaAaltRules& aaltRules = nullptr,
                           const std::vector<bool>* ruleless = nullptr, FeaExport* ctx = nullptr);

// The "featureNames" block of a stylistic set or the "cvParameters" block
// of a character variant, from the feature's parameters and the strings
// of the 'name' table; what cannot be written is an omission.
void dumpFeatureParams2fea(const char* tag, const FeatureList* features, FeaExport& ctx);

// The language systems that reach 'aalt' in a tree ("script language", the
// default script first) and whether they all list the same lookups; empty
// when the tree has no 'aalt' or it stands in DFLT/dflt alone.
std::vector<std::string> aaltLanguageSystems2fea(const FeatureBlockTree* tree, bool* uniform);

void freeLookupFeatureMap2fea(LookupFeatureMap** map);
void freeFeatureBlockTree2fea(FeatureBlockTree** tree);
