// The lookup-feature map, the feature-block tree, the lookup blocks with
// their banners and flag lines, and the feature blocks.
#include "featurefile/feaframe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "featurefile/feautils.h"

namespace {

const char* kBanner = "#*************************************************************************\n";

const char* lookupTypeString(uint32_t kind, uint32_t type) {
  static const char* const gpos[] = {
      "GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT",           "GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT",
      "GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT",          "GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT",
      "GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT", "GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT",
      "GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING",         "GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING",
      "GPOS_LOOKUP_TYPE_EXTENSION"};
  static const char* const gsub[] = {"GSUB_LOOKUP_TYPE_SINGLE",    "GSUB_LOOKUP_TYPE_MULTIPLE",
                                     "GSUB_LOOKUP_TYPE_ALTERNATE", "GSUB_LOOKUP_TYPE_LIGATURE",
                                     "GSUB_LOOKUP_TYPE_CONTEXT",   "GSUB_LOOKUP_TYPE_CHAINING_CONTEXT",
                                     "GSUB_LOOKUP_TYPE_EXTENSION"};
  if (kind == FEA_KIND_GPOS)
    return type >= GPOS_SINGLE_TYPE && type <= GPOS_EXTENSION_TYPE ? gpos[type - 1] : "UNKNOWN_lookup_type_gpos";
  return type >= GSUB_SINGLE_TYPE && type <= GSUB_EXTENSION_TYPE ? gsub[type - 1] : "UNKNOWN_lookup_type_gsub";
}

const char* tableName(uint32_t kind) { return kind == FEA_KIND_GPOS ? "GPOS" : "GSUB"; }

// The entry of `key` in a list with its index, appended when missing.
template <class T>
T& entryFor(std::vector<T>& list, std::unordered_map<std::string, size_t>& index, const char* key) {
  auto it = index.find(key);
  if (it != index.end()) return list[it->second];
  index.emplace(key, list.size());
  list.emplace_back();
  std::strncpy(list.back().tag, key, sizeof list.back().tag - 1);
  return list.back();
}

// Language systems may share one LangSys table, so a small file can list a
// feature index very many times: the walk stops after this many.
constexpr size_t kMaxFeatureVisits = size_t(1) << 20;

// False when the feature index lies outside the FeatureList.
bool collectFeature(FeatureBlockTree* tree, const FeatureList* features, int featureIndex, const char* script,
                    const char* language) {
  if (featureIndex >= features->FeatureCount) return false;
  const FeatureRecord& fr = features->FeatureRecord[featureIndex];
  char tag[5];
  tagText2fea(fr.FeatureTag, tag);
  FeatureBlockFeature& f = entryFor(tree->features, tree->index, tag);
  FeatureBlockScript& s = entryFor(f.scripts, f.index, script);
  FeatureBlockLanguage& l = entryFor(s.languages, s.index, language);
  for (int k = 0; fr.LookupListIndex && k < fr.LookupIndexCount; ++k) {
    const uint16_t lookup = fr.LookupListIndex[k];
    if (lookup >= tree->lookupCount) continue;  // the lookup-feature map reports it
    if (l.held.insert(lookup).second) l.lookups.push_back(lookup);
  }
  return true;
}

// False once the walk has used up its visits.
bool collectLangSys(FeatureBlockTree* tree, const FeatureList* features, const LangSysTable& ls, const char* script,
                    const char* language, FeaOutput& out, size_t& visits) {
  int outside = 0, firstOutside = -1;
  auto visit = [&](int featureIndex) {
    if (collectFeature(tree, features, featureIndex, script, language)) return;
    if (outside++ == 0) firstOutside = featureIndex;
  };
  if (ls.ReqFeatureIndex != 0xFFFF) visit(ls.ReqFeatureIndex);
  const int count = ls.FeatureIndex ? ls.FeatureCount : 0;
  // Only feature statements make language systems in a feature file: one
  // that lists no feature cannot be written.
  if (ls.ReqFeatureIndex == 0xFFFF && count == 0)
    out.omit("language system " + std::string(script) + "/" + language + " lists no feature and is not written");
  bool complete = true;
  for (int k = 0; k < count; ++k) {
    if (++visits > kMaxFeatureVisits) {
      complete = false;
      break;
    }
    visit(ls.FeatureIndex[k]);
  }
  if (outside == 1)
    out.omit("language system " + std::string(script) + "/" + language + " lists feature " +
             std::to_string(firstOutside) + " outside the FeatureList");
  else if (outside > 1)
    out.omit("language system " + std::string(script) + "/" + language + " lists " + std::to_string(outside) +
             " features outside the FeatureList, the first " + std::to_string(firstOutside));
  if (!complete)
    out.omit("the language systems list more than " + std::to_string(kMaxFeatureVisits) +
             " features: the rest is left out");
  return complete;
}

bool isDefaultTag(const char* tag) { return std::strcmp(tag, "DFLT") == 0 || std::strcmp(tag, "dflt") == 0; }

// Writes "@name = [ \g ... ];" for the glyphs; false (nothing written) when
// no glyph of the list is in the font.
bool defineClass(const std::string& name, const std::vector<uint16_t>& glyphs, FeaExport& ctx) {
  std::vector<uint16_t> inside;
  for (uint16_t g : glyphs) {
    if (ctx.names.valid(g))
      inside.push_back(g);
    else
      ctx.out.omit("class " + name + ": GID " + std::to_string(g) + " is not a glyph of the font");
  }
  if (inside.empty()) return false;
  ctx.out.write("%s = [", name.c_str());
  clearLineBuffer2fea(ctx.out);
  for (uint16_t g : inside) wrapLine2fea(ctx.names.name(g).c_str(), ctx.out);
  flushLineBuffer2fea(ctx.out);
  ctx.out.write(" ];\n\n");
  ctx.out.definedClasses().insert(name);
  return true;
}

}  // namespace

void tagText2fea(uint32_t tag, char out[5]) {
  out[0] = char(tag >> 24);
  out[1] = char(tag >> 16);
  out[2] = char(tag >> 8);
  out[3] = char(tag);
  out[4] = 0;
}

bool feaTagHoldsSyntax(const char* tag) {
  if (!tag || !tag[0] || tag[0] == ' ') return false;
  bool blank = false;
  for (const char* p = tag; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank || c < 0x21 || c > 0x7E || std::strchr(";{}[]#\\'\"<>@,()=", c)) return false;
  }
  return true;
}

int mapLookupsToFeatures2fea(const FeatureList* features, const LookupList* lookups, const ScriptList* scripts,
                             LookupFeatureMap* map, FeaOutput& out) {
  out.at(tableName(map->kind));
  const uint32_t count = lookups ? lookups->LookupCount : 0;
  map->lookupCount = count;
  map->entries.assign(count, LookupFeatureEntry());
  const int featureCount = features ? features->FeatureCount : 0;
  for (int f = 0; features && features->FeatureRecord && f < featureCount; ++f) {
    const FeatureRecord& fr = features->FeatureRecord[f];
    for (int k = 0; fr.LookupListIndex && k < fr.LookupIndexCount; ++k) {
      const uint16_t l = fr.LookupListIndex[k];
      if (l >= count) {
        out.omit("feature " + std::to_string(f) + " lists lookup " + std::to_string(l) + " outside the LookupList");
        continue;
      }
      map->entries[l].lTag = fr.FeatureTag;
      tagText2fea(fr.FeatureTag, map->entries[l].feature);
    }
  }
  // The scripts that reach each lookup through their language systems; the
  // last script record seen per lookup saves the search for most repeats.
  std::vector<int> lastScript(count, -1);
  for (int s = 0; scripts && scripts->ScriptRecord && s < scripts->ScriptCount; ++s) {
    const ScriptRecord& sr = scripts->ScriptRecord[s];
    char tag[5];
    tagText2fea(sr.ScriptTag, tag);
    auto reach = [&](const LangSysTable& ls) {
      for (int k = 0; ls.FeatureIndex && k < ls.FeatureCount; ++k) {
        const int fi = ls.FeatureIndex[k];
        if (fi >= featureCount) continue;  // reported by the feature-block tree
        const FeatureRecord& fr = features->FeatureRecord[fi];
        for (int j = 0; fr.LookupListIndex && j < fr.LookupIndexCount; ++j) {
          const uint16_t l = fr.LookupListIndex[j];
          if (l >= count || lastScript[l] == s) continue;
          lastScript[l] = s;
          auto& tags = map->entries[l].scriptTags;
          bool held = false;
          for (const auto& t : tags) held = held || t == tag;
          if (!held) tags.emplace_back(tag);
        }
      }
    };
    if (sr.Script.DefaultLangSysOffset) reach(sr.Script.DefaultLangSys);
    for (int l = 0; sr.Script.LangSysRecord && l < sr.Script.LangSysCount; ++l) reach(sr.Script.LangSysRecord[l].LangSys);
  }
  for (uint32_t i = 0; i < count; ++i) {
    LookupFeatureEntry& e = map->entries[i];
    const LookupTable& lookup = lookups->Lookup[i];
    e.LookupType = lookup.LookupType;
    e.LookupFlag = lookup.LookupFlag;
    e.MarkFilteringSet = lookup.MarkFilteringSet;
    e.SubTableCount = lookup.SubTableCount;
    std::strncpy(e.LookupTypeString, lookupTypeString(map->kind, lookup.LookupType), sizeof e.LookupTypeString - 1);
  }
  return 0;
}

int collectLanguageSystems2fea(FeatureBlockTree* tree, const ScriptList* scripts, const FeatureList* features,
                               FeaOutput& out) {
  out.at(tableName(tree->kind));
  tree->featureList = features;
  static const FeatureList kNoFeatures = {};
  if (!features) features = &kNoFeatures;
  size_t visits = 0;
  for (int s = 0; scripts && scripts->ScriptRecord && s < scripts->ScriptCount; ++s) {
    const ScriptRecord& sr = scripts->ScriptRecord[s];
    out.write("\n\n");
    char script[5];
    tagText2fea(sr.ScriptTag, script);
    if (!sr.Script.DefaultLangSysOffset && (!sr.Script.LangSysRecord || sr.Script.LangSysCount == 0))
      out.omit("script " + std::string(script) + " has no language system and is not written");
    if (sr.Script.DefaultLangSysOffset &&
        !collectLangSys(tree, features, sr.Script.DefaultLangSys, script, "dflt", out, visits))
      return 0;
    // The languages of DFLT are language systems like any other's.
    for (int l = 0; sr.Script.LangSysRecord && l < sr.Script.LangSysCount; ++l) {
      char language[5];
      tagText2fea(sr.Script.LangSysRecord[l].LangSysTag, language);
      if (!collectLangSys(tree, features, sr.Script.LangSysRecord[l].LangSys, script, language, out, visits)) return 0;
    }
  }
  return 0;
}

namespace {

// makeotfexe gives every language system a feature table of its own and
// places the parameters of a feature once, after the whole FeatureList: its
// 16-bit offsets to them are signed, so past about 32 KB of feature tables
// it stops.
constexpr size_t kFeatureParamsReach = 30000;

size_t compiledFeatureListSize(const FeatureBlockTree* tree) {
  size_t size = 2;
  for (const FeatureBlockFeature& f : tree->features)
    for (const FeatureBlockScript& s : f.scripts)
      for (const FeatureBlockLanguage& l : s.languages) size += 6 + 4 + 2 * l.lookups.size();
  return size;
}

bool hasFeatureParams(const FeatureList* features) {
  for (int f = 0; features && features->FeatureRecord && f < features->FeatureCount; ++f)
    if (features->FeatureRecord[f].FeatureParamsOffset) return true;
  return false;
}

// True when the language lists, in every feature, what the script's
// default lists.
bool sameAsDefault(const FeatureBlockTree* tree, const char* script, const char* language) {
  for (const FeatureBlockFeature& f : tree->features) {
    auto s = f.index.find(script);
    if (s == f.index.end()) continue;
    const FeatureBlockScript& entry = f.scripts[s->second];
    auto l = entry.index.find(language);
    auto d = entry.index.find("dflt");
    if (l == entry.index.end() && d == entry.index.end()) continue;
    if (l == entry.index.end() || d == entry.index.end()) return false;
    if (entry.languages[l->second].lookups != entry.languages[d->second].lookups) return false;
  }
  return true;
}

}  // namespace

void pruneDefaultLanguages2fea(FeatureBlockTree* tree, FeaOutput& out) {
  if (!hasFeatureParams(tree->featureList) || compiledFeatureListSize(tree) <= kFeatureParamsReach) return;
  // The languages to leave out, per script, in first-seen order.
  std::vector<std::pair<std::string, std::string>> pruned;
  for (const FeatureBlockFeature& f : tree->features)
    for (const FeatureBlockScript& s : f.scripts)
      for (const FeatureBlockLanguage& l : s.languages) {
        if (isDefaultTag(l.tag)) continue;
        const std::pair<std::string, std::string> key(s.tag, l.tag);
        if (std::find(pruned.begin(), pruned.end(), key) != pruned.end()) continue;
        bool hasDefault = false;
        for (const FeatureBlockFeature& g : tree->features) {
          auto at = g.index.find(s.tag);
          hasDefault = hasDefault || (at != g.index.end() && g.scripts[at->second].index.count("dflt"));
        }
        if (hasDefault && sameAsDefault(tree, s.tag, l.tag)) pruned.push_back(key);
      }
  for (const auto& [script, language] : pruned) {
    for (FeatureBlockFeature& f : tree->features) {
      auto at = f.index.find(script);
      if (at == f.index.end()) continue;
      FeatureBlockScript& s = f.scripts[at->second];
      auto l = s.index.find(language);
      if (l == s.index.end()) continue;
      s.languages.erase(s.languages.begin() + long(l->second));
      s.index.clear();
      for (size_t k = 0; k < s.languages.size(); ++k) s.index.emplace(s.languages[k].tag, k);
    }
    out.omit("language system " + script + "/" + language +
             " lists what its script's default lists and is not written (the feature compiler cannot reach the "
             "feature parameters past the feature tables of every language system)");
  }
}

std::string markAttachClassName2fea(int cls) { return "@GDEF_MarkAttachClass_" + std::to_string(cls); }

std::string markFilteringSetName2fea(int set) { return "@GDEF_MarkFilteringSet_" + std::to_string(set); }

void defineLookupFlagClasses2fea(const LookupFeatureEntry& entry, FeaExport& ctx) {
  const int cls = int(entry.LookupFlag >> 8);
  if (cls) {
    const std::string name = markAttachClassName2fea(cls);
    if (!ctx.out.definedClasses().count(name)) {
      std::vector<uint16_t> glyphs;
      ExpandedClassDef expanded;
      if (ctx.gdef && ctx.gdef->MarkAttachClassDef &&
          ExpandClassDefinitionTable(ctx.gdef->MarkAttachClassFormat, ctx.gdef->MarkAttachClassDef, ctx.names.count(),
                                     &expanded, &ctx.out))
        for (size_t i = 0; i < expanded.gids.size(); ++i)
          if (expanded.classes[i] == cls) glyphs.push_back(expanded.gids[i]);
      if (!defineClass(name, glyphs, ctx))
        ctx.out.omit("mark attachment type " + std::to_string(cls) + ": the class has no glyphs in GDEF");
    }
  }
  if (entry.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) {
    const int set = int(entry.MarkFilteringSet);
    const std::string name = markFilteringSetName2fea(set);
    if (!ctx.out.definedClasses().count(name)) {
      const MarkGlyphSetsDefTable* sets = ctx.gdef ? ctx.gdef->MarkGlyphSetsDef : nullptr;
      std::vector<uint16_t> glyphs;
      if (sets && sets->Coverage && set < sets->MarkSetCount) glyphs = coverageGlyphList2fea(&sets->Coverage[set], &ctx.out);
      if (!defineClass(name, glyphs, ctx))
        ctx.out.omit("mark filtering set " + std::to_string(set) + ": the set has no glyphs in GDEF");
    }
  }
}

void dumpLookupFlag2fea(const LookupFeatureEntry& entry, FeaExport& ctx) {
  const uint32_t flag = entry.LookupFlag;
  if (!(flag & (LOOKUP_FLAG_USE_MARK_FILTERING_SET | 0xFF00u))) {
    ctx.out.write(" lookupflag %d;\n", int(flag));
    return;
  }
  std::string line = " lookupflag";
  if (flag & 0x0001) line += " RightToLeft";
  if (flag & 0x0002) line += " IgnoreBaseGlyphs";
  if (flag & 0x0004) line += " IgnoreLigatures";
  if (flag & 0x0008) line += " IgnoreMarks";
  if (flag & 0x00E0) ctx.out.omit("lookup flag bits " + std::to_string(flag & 0x00E0) + " have no name");
  if (flag >> 8) {
    const std::string name = markAttachClassName2fea(int(flag >> 8));
    if (ctx.out.definedClasses().count(name)) line += " MarkAttachmentType " + name;
  }
  if (flag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) {
    const std::string name = markFilteringSetName2fea(int(entry.MarkFilteringSet));
    if (ctx.out.definedClasses().count(name)) line += " UseMarkFilteringSet " + name;
  }
  if (line == " lookupflag") line += " 0";
  ctx.out.put(line + ";\n");
}

namespace {

// What stands of a lookup block that holds no rule: a comment naming the
// lookup and the body's lines but its lookupflag and subtable breaks (its
// comments, and any class it defines, which the top level holds as well).
std::string ruleFreeLookupText(const std::string& body, const char* table, int lookup) {
  char head[64];
  std::snprintf(head, sizeof head, "# lookup %s_LOOKUP_%05d holds no rule\n", table, lookup);
  std::string text = head;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    end = end == std::string::npos ? body.size() : end + 1;
    const std::string_view line(body.data() + start, end - start);
    const size_t first = line.find_first_not_of(" \t");
    const std::string_view word = first == std::string_view::npos ? std::string_view() : line.substr(first);
    if (word.rfind("lookupflag", 0) != 0 && word.rfind("subtable;", 0) != 0) text += line;
    start = end;
  }
  text += "\n\n";
  return text;
}

}  // namespace

namespace {

// The lookup blocks of one table, each written once.
class LookupBlockWriter {
 public:
  LookupBlockWriter(const LookupList* lookups, const LookupFeatureMap* map, FeaExport& ctx, FeaLookupBody body,
                    FeaLookupCallees callees)
      : lookups_(lookups), map_(map), ctx_(ctx), out_(ctx.out), body_(body), callees_(callees),
        gpos_(map->kind == FEA_KIND_GPOS), table_(gpos_ ? "GPOS" : "GSUB"),
        count_(int(map->entries.size())), state_(size_t(count_), 0) {}

  // The statements before the first block: the declared language systems,
  // or DFLT/dflt alone.
  void languageSystems() {
    if (ctx_.languageSystems.empty()) {
      out_.write("languagesystem DFLT dflt;\n\n");
      return;
    }
    for (const std::string& system : ctx_.languageSystems) out_.write("languagesystem %s;\n", system.c_str());
    out_.write("\n");
  }

  // The lookups no feature lists, then the others.
  void twoPasses() {
    for (int i = 0; i < count_; ++i)
      if (map_->entries[size_t(i)].lTag == 0 && state_[size_t(i)] == 0) emit(i);
    for (int i = 0; i < count_; ++i) {
      if (map_->entries[size_t(i)].lTag == 0) {
        if (!gpos_) out_.out("skipping lookup GSUB_LOOKUP_%05d : not referenced by any feature.\n", i);
        continue;
      }
      if (state_[size_t(i)] == 0) emit(i);
    }
  }

 private:
  // Each lookup after the lookups it calls: a walk with an explicit stack,
  // so a deep chain of calls cannot exhaust the call stack; a lookup met
  // again while its callees are being written is a cycle, whose call stays
  // out of the file (the rule writers report it).
  void emit(int root) {
    std::vector<std::pair<int, size_t>> stack = {{root, 0}};
    std::vector<std::vector<int>> calls;
    calls.push_back(callees_ ? callees_(&lookups_->Lookup[root]) : std::vector<int>());
    state_[size_t(root)] = 1;
    while (!stack.empty()) {
      auto& [i, next] = stack.back();
      const std::vector<int>& list = calls.back();
      if (next < list.size()) {
        const int callee = list[next++];
        if (callee >= 0 && callee < count_ && state_[size_t(callee)] == 0) {
          state_[size_t(callee)] = 1;
          stack.push_back({callee, 0});
          calls.push_back(callees_(&lookups_->Lookup[callee]));
        }
        continue;
      }
      block(i);
      state_[size_t(i)] = 2;
      stack.pop_back();
      calls.pop_back();
    }
  }

  void banner(const LookupFeatureEntry& e) {
    out_.write("%s", kBanner);
    if (e.lTag == 0) {
      out_.write("#   This lookup is not used directly by any feature. \n");
      out_.write("#   but probably referenced by other lookup(s).\n");
      out_.write("#   Created from a lookup of type %s \n", e.LookupTypeString);
    } else {
      out_.write("#   Feature \"%s\": %s \n", e.feature, featureFriendlyName(e.feature));
      for (const auto& script : e.scriptTags) out_.write("#   used in script: %s \n", script.c_str());
      out_.write("#   from a lookup of type %s \n", e.LookupTypeString);
    }
    out_.write("%s", kBanner);
  }

  void block(int i) {
    const LookupTable* lookup = &lookups_->Lookup[i];
    const LookupFeatureEntry& e = map_->entries[size_t(i)];
    out_.at(table_, i);
    out_.out(gpos_ ? "dumping lookup GPOS_LOOKUP_%05d \n" : "Exporting lookup GSUB_LOOKUP_%05d \n", i);
    // The classes a flag names stand before the banner, at the top level.
    defineLookupFlagClasses2fea(e, ctx_);
    banner(e);
    out_.hold();
    size_t header = out_.text().size();
    // The layout nodes resolve extension lookups as the font loads; the
    // lookup remembers that the font stored it as one.
    const uint16_t extensionType = gpos_ ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE;
    const bool extension = lookup->LookupType == extensionType || lookup->StoredAsExtension;
    out_.write("lookup %s_LOOKUP_%05d %s\n{\n", table_, i, extension ? "useExtension" : "");
    size_t bodyStart = out_.text().size();
    const long rules = out_.ruleCount();
    const size_t compiled = out_.compiledSoFar();
    ctx_.preambleEnd = 0;
    body_(i, lookups_, lookup, e, ctx_);
    if (ctx_.preambleEnd > bodyStart) {
      // The blocks the body wrote first go before this block's head.
      const std::string& text = out_.text();
      const std::string preamble = text.substr(bodyStart, ctx_.preambleEnd - bodyStart);
      const std::string rebuilt = preamble + text.substr(header, bodyStart - header) + text.substr(ctx_.preambleEnd);
      out_.replaceFrom(header, rebuilt);
      header += preamble.size();
      bodyStart += preamble.size();
    }
    ctx_.preambleEnd = 0;
    ctx_.ruleless[size_t(i)] = out_.ruleCount() == rules;
    // Subtables beyond 64 KB from their lookup overflow its 16-bit offsets
    // (makeotfexe makes one subtable per contextual rule): a lookup that
    // large is written as an extension lookup.
    if (!extension && out_.compiledSoFar() - compiled > FeaOutput::kSubtableBudget) {
      char head[64];
      std::snprintf(head, sizeof head, "lookup %s_LOOKUP_%05d useExtension\n{\n", table_, i);
      out_.replaceFrom(header, head + out_.text().substr(bodyStart));
    }
    if (ctx_.ruleless[size_t(i)]) {
      // A lookup without rules compiles to no lookup, and makeotfexe ends
      // by a segmentation fault on such a block after another lookup block:
      // no block is written, its comments and definitions stay at the top
      // level, and nothing refers to it.
      out_.replaceFrom(header, ruleFreeLookupText(out_.text().substr(bodyStart), table_, i));
    } else {
      out_.write("} %s_LOOKUP_%05d;\n\n\n", table_, i);
    }
    out_.release();
    ctx_.written[size_t(i)] = true;
    out_.at(table_);
  }

  const LookupList* lookups_;
  const LookupFeatureMap* map_;
  FeaExport& ctx_;
  FeaOutput& out_;
  FeaLookupBody body_;
  FeaLookupCallees callees_;
  const bool gpos_;
  const char* table_;
  const int count_;
  std::vector<char> state_;  // 0 new, 1 on the way, 2 written
};

}  // namespace

void dumpLookupBlocks2fea(const LookupList* lookups, const LookupFeatureMap* map, int languageSystem,
                          FeaExport& ctx, FeaLookupBody body, FeaLookupCallees callees) {
  const int count = int(map->entries.size());
  ctx.written.assign(size_t(count), false);
  ctx.ruleless.assign(size_t(count), false);
  LookupBlockWriter writer(lookups, map, ctx, body, callees);
  if (languageSystem) writer.languageSystems();
  writer.twoPasses();
  if (map->kind == FEA_KIND_GPOS) ctx.out.write("\n\n\n#***** Done. ******\n");
}

namespace {

// The text of a name record as the feature file writes it: printable ASCII
// as it stands (but the quote and the backslash), every other character as
// "\\XXXX" (Windows, UTF-16) or "\\XX" (Macintosh, a byte).
std::string nameString(const NameRecord& r) {
  std::string text;
  char escape[8];
  const bool unicode = NameTableIsUnicode(r.platformID, r.encodingID, r.languageID);
  if (unicode) {
    const auto* units = reinterpret_cast<const uint16_t*>(r.nameString);
    for (int i = 0; r.nameString && i < r.length / 2; ++i) {
      const uint16_t u = units[i];
      if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
        text += char(u);
      } else {
        std::snprintf(escape, sizeof escape, "\\%04x", u);
        text += escape;
      }
    }
    return text;
  }
  for (int i = 0; r.nameString && i < r.length; ++i) {
    const uint8_t c = r.nameString[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += char(c);
    } else {
      std::snprintf(escape, sizeof escape, "\\%02x", c);
      text += escape;
    }
  }
  return text;
}

// The "name" statements of a name ID, one per record of the Windows and
// Macintosh platforms; false when the table has none.
bool nameStatements(uint16_t nameID, const char* indent, FeaExport& ctx) {
  bool any = false;
  const NameTable* table = ctx.name;
  // makeotfexe stops without a Windows English (US) string: where the
  // font has other Windows strings only, an English one (else the first)
  // stands for it too.
  const NameRecord* windows = nullptr;
  bool unitedStates = false;
  for (int i = 0; table && table->records && i < table->numberOfRecords; ++i) {
    const NameRecord& r = table->records[i];
    if (r.nameID != nameID || (r.platformID != 1 && r.platformID != 3)) continue;
    if (r.platformID == 3 && !NameTableIsUnicode(r.platformID, r.encodingID, r.languageID)) continue;
    ctx.out.write("%sname %d %d 0x%04x \"%s\";\n", indent, r.platformID, r.encodingID, r.languageID,
                  nameString(r).c_str());
    any = true;
    if (r.platformID == 3 && r.encodingID == 1) {
      unitedStates = unitedStates || r.languageID == 0x0409;
      if (!windows || ((r.languageID & 0x3FF) == 0x09 && (windows->languageID & 0x3FF) != 0x09)) windows = &r;
    }
  }
  if (windows && !unitedStates)
    ctx.out.write("%sname 3 1 0x0409 \"%s\";\n", indent, nameString(*windows).c_str());
  return any;
}

// A block of one name ID ("featureNames { ... };" and the like); an
// omission when the 'name' table lacks its strings.
void nameBlock(const char* tag, const char* block, uint16_t nameID, FeaExport& ctx) {
  if (nameID == 0) return;
  const size_t start = ctx.out.text().size();
  ctx.out.hold();
  ctx.out.write("        %s {\n", block);
  if (nameStatements(nameID, "            ", ctx)) {
    ctx.out.write("        };\n");
  } else {
    ctx.out.replaceFrom(start, "");
    ctx.out.omit(std::string("feature ") + tag + ": " + block + " names name ID " + std::to_string(nameID) +
                 ", which the 'name' table lacks");
  }
  ctx.out.release();
}

}  // namespace

namespace {

bool taggedWithNumber(const char* tag, char a, char b) {
  return tag[0] == a && tag[1] == b && std::isdigit(uint8_t(tag[2])) && std::isdigit(uint8_t(tag[3]));
}

// The parameters of the first feature record of the tag that has any.
const FeatureParamsTable* featureParams(const char* tag, const FeatureList* features) {
  for (int f = 0; features && features->FeatureRecord && f < features->FeatureCount; ++f) {
    const FeatureRecord& fr = features->FeatureRecord[f];
    char text[5];
    tagText2fea(fr.FeatureTag, text);
    if (fr.FeatureParamsOffset && std::strcmp(text, tag) == 0) return &fr.FeatureParams;
  }
  return nullptr;
}

void stylisticSetNames(const char* tag, const FeatureParamsTable* params, FeaExport& ctx) {
  if (params->UINameID == 0) return;
  const size_t start = ctx.out.text().size();
  ctx.out.hold();
  ctx.out.write("    featureNames {\n");
  if (nameStatements(params->UINameID, "        ", ctx)) {
    ctx.out.write("    };\n");
  } else {
    ctx.out.replaceFrom(start, "");
    ctx.out.omit(std::string("feature ") + tag + ": its name ID " + std::to_string(params->UINameID) +
                 " is not in the 'name' table");
  }
  ctx.out.release();
}

void characterVariantParameters(const char* tag, const FeatureParamsTable* params, FeaExport& ctx) {
  ctx.out.write("    cvParameters {\n");
  nameBlock(tag, "FeatUILabelNameID", params->FeatUILabelNameID, ctx);
  nameBlock(tag, "FeatUITooltipTextNameID", params->FeatUITooltipTextNameID, ctx);
  nameBlock(tag, "SampleTextNameID", params->SampleTextNameID, ctx);
  for (int k = 0; params->FirstParamUILabelNameID && k < params->NumNamedParameters; ++k)
    nameBlock(tag, "ParamUILabelNameID", uint16_t(params->FirstParamUILabelNameID + k), ctx);
  for (int k = 0; params->Character && k < params->CharCount; ++k)
    ctx.out.write("        Character 0x%x;\n", unsigned(params->Character[k]));
  ctx.out.write("    };\n");
}

}  // namespace

void dumpFeatureParams2fea(const char* tag, const FeatureList* features, FeaExport& ctx) {
  const FeatureParamsTable* params = featureParams(tag, features);
  if (!params) return;
  if (taggedWithNumber(tag, 's', 's'))
    stylisticSetNames(tag, params, ctx);
  else if (taggedWithNumber(tag, 'c', 'v'))
    characterVariantParameters(tag, params, ctx);
}

std::vector<std::string> aaltLanguageSystems2fea(const FeatureBlockTree* tree, bool* uniform) {
  std::vector<std::string> systems;
  *uniform = true;
  const std::vector<uint16_t>* first = nullptr;
  for (const FeatureBlockFeature& f : tree->features) {
    if (std::strcmp(f.tag, "aalt") != 0) continue;
    for (const FeatureBlockScript& s : f.scripts)
      for (const FeatureBlockLanguage& l : s.languages) {
        if (!feaTagHoldsSyntax(s.tag) || !feaTagHoldsSyntax(l.tag)) continue;
        const std::string system = std::string(s.tag) + " " + l.tag;
        if (std::find(systems.begin(), systems.end(), system) != systems.end()) continue;
        // The default script stands first, as the syntax asks.
        if (isDefaultTag(s.tag))
          systems.insert(systems.begin(), "DFLT dflt");
        else
          systems.push_back(system);
        if (!first)
          first = &l.lookups;
        else if (*first != l.lookups)
          *uniform = false;
      }
  }
  if (systems.size() == 1 && systems[0] == "DFLT dflt") systems.clear();
  return systems;
}

namespace {

// What the feature blocks of one table share.
struct FeatureBlockWriter {
  FeaOutput& out;
  const char* table;
  const std::vector<bool>* ruleless;
  // With language systems of 'aalt' declared, a feature block without a
  // script statement would reach them all: the default script is named.
  bool nameDefaultScript;
  // The lookups and rules the current feature block holds.
  long held = 0;

  bool empty(uint16_t lookup) const { return ruleless && lookup < ruleless->size() && (*ruleless)[lookup]; }

  // The syntax allows no script or language statement in 'aalt': its
  // lookups stand once, for the language systems the file declares.
  void aalt(const FeatureBlockFeature& f, const FeaAaltRules& aaltRules, const FeaExport* ctx) {
    std::unordered_set<uint16_t> written;
    bool scripted = false;
    for (const FeatureBlockScript& s : f.scripts)
      for (const FeatureBlockLanguage& l : s.languages) {
        scripted = scripted || !isDefaultTag(s.tag) || !isDefaultTag(l.tag);
        for (uint16_t lookup : l.lookups)
          if (written.insert(lookup).second && !empty(lookup)) aaltLookup(lookup, aaltRules);
      }
    // The declared language systems give 'aalt' the original's scripts
    // when they all list the same lookups.
    if (scripted && !(nameDefaultScript && ctx->aaltUniform))
      out.omit(std::string("feature ") + f.tag + ": its scripts and languages cannot be written");
  }

  void aaltLookup(uint16_t lookup, const FeaAaltRules& aaltRules) {
    if (!aaltRules) {
      out.write("        lookup %s_LOOKUP_%05d;\n", table, lookup);
      ++held;
    } else if (aaltRules(lookup)) {
      ++held;
    } else {
      out.write("        # lookup %s_LOOKUP_%05d holds rules that 'aalt' cannot hold\n", table, lookup);
      out.omit(std::string("feature aalt: lookup ") + std::to_string(lookup) +
               " is not a single or alternate substitution");
    }
  }

  void script(const FeatureBlockFeature& f, const FeatureBlockScript& s) {
    const bool defaultScript = isDefaultTag(s.tag);
    if (!feaTagHoldsSyntax(s.tag)) {
      out.omit(std::string("script '") + s.tag + "' of feature " + f.tag + ": the tag has no feature-file form");
      return;
    }
    if (!defaultScript)
      out.write("    script %s ; \n", s.tag);
    else if (nameDefaultScript)
      out.write("    script DFLT ; \n");
    const FeatureBlockLanguage* dflt = nullptr;
    for (const FeatureBlockLanguage& l : s.languages)
      if (isDefaultTag(l.tag)) dflt = &l;
    for (const FeatureBlockLanguage& l : s.languages) {
      if (!feaTagHoldsSyntax(l.tag)) {
        out.omit(std::string("language '") + l.tag + "' of feature " + f.tag + ": the tag has no feature-file form");
        continue;
      }
      // A language that lists the default's lookups takes them from it:
      // the compiler then shares one feature table (and its parameters)
      // among them, as the font does.
      if (!isDefaultTag(l.tag) && dflt && dflt->lookups == l.lookups) {
        out.write("    language %s ; \n", l.tag);
        continue;
      }
      // exclude_dflt: a language system holds the lookups its own
      // LangSys lists, not also those of the script's default.
      if (!isDefaultTag(l.tag)) out.write("    language %s exclude_dflt; \n", l.tag);
      for (uint16_t lookup : l.lookups) {
        if (empty(lookup)) {
          out.write("        # lookup %s_LOOKUP_%05d holds no rule\n", table, lookup);
        } else {
          out.write("        lookup %s_LOOKUP_%05d;\n", table, lookup);
          ++held;
        }
      }
    }
  }
};

// 'aalt' comes first: one compiler gives its lookups to the feature before
// it otherwise.
std::vector<const FeatureBlockFeature*> featureOrder(const FeatureBlockTree* tree) {
  std::vector<const FeatureBlockFeature*> order;
  for (const FeatureBlockFeature& f : tree->features)
    if (std::strcmp(f.tag, "aalt") == 0) order.push_back(&f);
  for (const FeatureBlockFeature& f : tree->features)
    if (std::strcmp(f.tag, "aalt") != 0) order.push_back(&f);
  return order;
}

// The scripts of a feature in the order it names them. makeotfexe refuses
// a script of the declared language systems after one it does not declare
// ("script behavior already specified"): with 'aalt''s language systems
// declared, their scripts come first, in their order.
std::vector<const FeatureBlockScript*> scriptOrder(const FeatureBlockFeature& f, const FeaExport* ctx) {
  std::vector<const FeatureBlockScript*> order;
  if (ctx)
    for (const std::string& system : ctx->languageSystems)
      for (const FeatureBlockScript& s : f.scripts) {
        const std::string script = isDefaultTag(s.tag) ? "DFLT" : s.tag;
        if (system.compare(0, 4, script) == 0 &&
            std::find(order.begin(), order.end(), &s) == order.end())
          order.push_back(&s);
      }
  // The default script's statements stand at the head of the block, where
  // no script statement has been made yet.
  for (const FeatureBlockScript& s : f.scripts)
    if (isDefaultTag(s.tag) && std::find(order.begin(), order.end(), &s) == order.end()) order.push_back(&s);
  for (const FeatureBlockScript& s : f.scripts)
    if (std::find(order.begin(), order.end(), &s) == order.end()) order.push_back(&s);
  return order;
}

// False, with the omission, for a feature that gets no block.
bool featureWritten(const FeatureBlockFeature& f, FeaOutput& out) {
  if (!feaTagHoldsSyntax(f.tag)) {
    out.omit(std::string("feature '") + f.tag + "': the tag has no feature-file form");
    return false;
  }
  if (std::strcmp(f.tag, "size") == 0) {
    // 'size' holds its parameters and no lookups; the parameters are not
    // exported, and a block without them means nothing.
    out.omit("feature size: its parameters and lookups are not written");
    return false;
  }
  return true;
}

}  // namespace

void dumpFeatureBlocks2fea(const FeatureBlockTree* tree, FeaOutput& out, const FeaAaltRules& aaltRules,
                           const std::vector<bool>* ruleless, FeaExport* ctx) {
  FeatureBlockWriter writer{out, tree->kind == FEA_KIND_GPOS ? "GPOS" : "GSUB", ruleless,
                            ctx && !ctx->languageSystems.empty()};
  out.at(writer.table);
  for (const FeatureBlockFeature* feature : featureOrder(tree)) {
    const FeatureBlockFeature& f = *feature;
    if (!featureWritten(f, out)) continue;
    // A block without lookups is a syntax error to makeotfexe, and one of
    // script statements alone beside a lookup no feature calls ends it by a
    // segmentation fault: such a feature stays out of the file.
    out.hold();
    const size_t start = out.text().size();
    writer.held = 0;
    out.write("feature %s {\n", f.tag);
    if (ctx) dumpFeatureParams2fea(f.tag, tree->featureList, *ctx);
    if (std::strcmp(f.tag, "aalt") == 0) {
      writer.aalt(f, aaltRules, ctx);
    } else {
      for (const FeatureBlockScript* s : scriptOrder(f, ctx)) writer.script(f, *s);
    }
    out.write("} %s;\n\n", f.tag);
    if (writer.held == 0) {
      out.replaceFrom(start, "");
      out.omit(std::string("feature ") + f.tag + " holds no lookup the file can state and is not written");
    }
    out.release();
  }
}

void freeLookupFeatureMap2fea(LookupFeatureMap** map) {
  delete *map;
  *map = nullptr;
}

void freeFeatureBlockTree2fea(FeatureBlockTree** tree) {
  delete *tree;
  *tree = nullptr;
}
