// Contextual substitution and positioning subtables in the feature file:
// named classes and one rule per stored rule for the class-based formats,
// glyph lists for the coverage-based ones.
#include "featurefile/feacontext.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "featurefile/feagpos.h"
#include "featurefile/feagsub.h"
#include "fontlib/layoutcontext.h"

namespace {

// One class definition of a contextual subtable, its glyphs by class.
// Class 0 holds the glyphs the definition leaves out and those it gives
// class 0; an absent definition puts every glyph into class 0.
struct ClassSource {
  // Records whether the subtable carries a definition. When it is false, members has a single
  // entry that lists the GIDs from 0 to one below the font's glyph count.
  bool present = false;
  // Turns false when a definition is expected but its pointer is null or its expansion fails.
  // members is then empty, so the dump functions test this flag and give up the subtable before
  // they build a rule from the source.
  bool readable = true;
  ExpandedClassDef expanded;
  // Indexed by class value, so members[3] lists the glyphs of class 3. A class number that no
  // glyph uses still has an entry, with an empty list.
  std::vector<std::vector<uint16_t>> members;
};

// Turns a stored class definition into glyph lists by class. The present flag, not the pointer,
// decides between the two special cases: with present false every glyph goes to class 0, while
// present true with a null def makes the source unreadable.
ClassSource classSource(uint16_t format, const ClassDefTab* def, bool present, FeaExport& ctx) {
  ClassSource source;
  source.present = present;
  const int glyphs = ctx.names.count();
  if (!present) {
    source.members.resize(1);
    for (int g = 0; g < glyphs; ++g) source.members[0].push_back(uint16_t(g));
    return source;
  }
  // The order of the tests matters: def is checked for null before it is expanded. On failure the
  // function returns before it touches members, so a partly filled expansion isn't turned into
  // classes.
  if (!def || !ExpandClassDefinitionTable(format, def, glyphs, &source.expanded, &ctx.out)) {
    source.readable = false;
    return source;
  }
  // One entry more than the highest class, because class 0 counts too: a highest class of 4 gives
  // five lists. The indexing below relies on classes running parallel to gids and on no class
  // exceeding highestClass.
  source.members.resize(size_t(source.expanded.highestClass) + 1);
  for (size_t i = 0; i < source.expanded.gids.size(); ++i)
    source.members[source.expanded.classes[i]].push_back(source.expanded.gids[i]);
  // Class 0 can hold glyphs of its own from the loop above, so these are appended to the list and
  // don't replace it.
  for (uint16_t g : source.expanded.class0GIDs) source.members[0].push_back(g);
  return source;
}

// Declared ahead because changesGlyphCount recurses through it, while its definition needs the
// templates further down. Both unnamed namespaces are the same one within this translation unit,
// so the declaration and the definition name one function.
std::vector<int> callsOf(const LookupTable* lookup, bool gpos);

// Whether a GSUB lookup may change the number of glyphs: a multiple
// substitution to other than one glyph, a ligature of more than one glyph,
// a contextual lookup that calls such a lookup (a cycle or a deep nesting
// counts as a change). A lookup outside the list changes nothing: its
// record is left out with an omission of its own.
bool changesGlyphCount(const LookupList* lookups, int index, int depth = 0) {
  // Covers a missing list as well as an index on either side of the range, so callers can pass a
  // record's index unchecked.
  if (!lookups->Lookup || index < 0 || index >= lookups->LookupCount) return false;
  // This bound is what ends the recursion on a cycle. A lookup that calls itself is entered at
  // depths 0 to 8 and answered with true at depth 9, unless a change of the count is found
  // earlier.
  if (depth > 8) return true;
  const LookupTable& lookup = lookups->Lookup[index];
  for (int i = 0; lookup.SubTables && i < lookup.SubTableCount; ++i) {
    const SubTableStruct& slot = lookup.SubTables[i];
    // type and subtable start as the slot states them and are replaced by the wrapped pair for an
    // extension, so the tests below see the real substitution type. An extension that wraps
    // nothing leaves subtable null and is skipped.
    uint16_t type = lookup.LookupType;
    const void* subtable = slot.Subtable;
    if (type == GSUB_EXTENSION_TYPE && subtable) {
      const auto* e = static_cast<const ExtensionSubstFormat1Subtable*>(subtable);
      type = e->ExtensionLookupType;
      subtable = e->ExtensionSubTable ? e->ExtensionSubTable->Subtable : nullptr;
    }
    if (!subtable) continue;
    if (type == GSUB_MULTIPLE_TYPE) {
      const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(subtable);
      // A sequence of one glyph is a plain replacement. A count of 0 removes the glyph and a count
      // of 2 or more adds some, and both shift the positions that follow.
      for (int k = 0; s->Sequence && k < s->SequenceCount; ++k)
        if (s->Sequence[k].GlyphCount != 1) return true;
    } else if (type == GSUB_LIGATURE_TYPE) {
      const auto* s = static_cast<const LigatureSubstFormat1Subtable*>(subtable);
      // CompCount includes the first component, the one the coverage matches. A ligature with
      // CompCount 1 replaces one glyph by one, while CompCount 3 turns three glyphs into one.
      for (int k = 0; s->LigatureSet && k < s->LigSetCount; ++k)
        for (int j = 0; s->LigatureSet[k].Ligature && j < s->LigatureSet[k].LigatureCount; ++j)
          if (s->LigatureSet[k].Ligature[j].CompCount != 1) return true;
    }
  }
  // Extensions are included because they may wrap a contextual subtable. The lookup is passed as
  // stored, since callsOf does its own unwrapping and returns no calls for an extension around a
  // non-contextual type.
  if (lookup.LookupType == GSUB_CONTEXT_TYPE || lookup.LookupType == GSUB_CHAINING_CONTEXT_TYPE ||
      lookup.LookupType == GSUB_EXTENSION_TYPE)
    for (int callee : callsOf(&lookup, false))
      if (changesGlyphCount(lookups, callee, depth + 1)) return true;
  return false;
}

// The file states a rule's lookups in the order of their input positions,
// and the compilers store them so. A stored rule that applies a lookup at
// an earlier position after one at a later position keeps its meaning in
// that order unless the earlier lookup changes the number of glyphs: the
// positions after it then shift before the stored later record is applied.
bool recordsNeedTheirOrder(const LookupList* lookups, const SubstLookupRecord* records, int count) {
  // Compares each record with those stored before it. For records (position 1, lookup 4) and then
  // (position 0, lookup 7), m = 1 and k = 0 give 1 > 0, so the answer depends on whether lookup 7
  // changes the glyph count. Records already in position order return false without a look at the
  // lookups.
  for (int m = 1; records && m < count; ++m)
    for (int k = 0; k < m; ++k)
      if (records[k].SequenceIndex > records[m].SequenceIndex && changesGlyphCount(lookups, records[m].LookupListIndex))
        return true;
  return false;
}

// Writes the rules of one contextual subtable: class definitions on first
// use, then "sub"/"pos" (or "ignore sub"/"ignore pos") rules.
class RuleWriter {
 public:
  // One writer serves one subtable, since the lookup and subtable numbers become part of each
  // class name and the cache of names lives in the writer. The context is kept by reference and
  // the lookup list by pointer, so both must outlive the writer.
  RuleWriter(FeaExport& ctx, const LookupList* lookups, int lookupIndex, int subtableIndex, bool gpos)
      : ctx_(ctx), lookups_(lookups), lookup_(lookupIndex), subtable_(subtableIndex), gpos_(gpos) {}

  // Must run before className is called with first set, because that call indexes inCoverage_ by
  // GID and the vector is empty until then. The 65536 entries cover every uint16_t value, so a
  // covered GID beyond the font's glyphs is still a valid index. The coverage-based rules name no
  // classes and don't need this step.
  void setCoverage(const CoverageTable* coverage) {
    inCoverage_.assign(65536, false);
    for (uint16_t g : coverageGlyphList2fea(coverage, &ctx_.out)) inCoverage_[g] = true;
  }

  // The name of class `cls` of a source in a role, defined on first use;
  // empty when the class holds no glyph of the font (the rule can never
  // match). The first input position takes only covered glyphs.
  std::string className(const char* role, const ClassSource& source, int cls, bool first = false) {
    // Class 3 of subtable 0 of GSUB lookup 12 is "@cc_GSUB_12_0_input_3" in the input role and
    // "@cc_GSUB_12_0_first_3" at the first position. The separate name is needed because the first
    // position's list is cut down to the coverage, so the same class may hold different glyphs
    // there.
    const std::string name = "@cc_" + std::string(gpos_ ? "GPOS" : "GSUB") + "_" + std::to_string(lookup_) + "_" +
                             std::to_string(subtable_) + "_" + (first ? "first" : role) + "_" + std::to_string(cls);
    auto known = names_.find(name);
    // A stored count of 0 marks a class already found to be empty. Answering from the cache keeps
    // a class from being defined twice when several rules use it.
    if (known != names_.end()) return known->second ? name : std::string();
    std::vector<uint16_t> glyphs;
    // A rule may name a class above the highest one in the definition. The glyph list then stays
    // empty and the class is treated like one without glyphs.
    if (cls >= 0 && size_t(cls) < source.members.size())
      for (uint16_t g : source.members[size_t(cls)])
        if (ctx_.names.valid(g) && (!first || inCoverage_[g])) glyphs.push_back(g);
    // The count is stored before the test for an empty list, so that an empty class is remembered
    // as well.
    names_[name] = glyphs.size();
    if (glyphs.empty()) return std::string();
    // The definition goes to the output at once. Since callers collect the names of a rule before
    // they call rule(), a class is in the file ahead of its first use.
    defineClass(name, glyphs);
    return name;
  }

  // "    @name = [" with five glyphs a line, then "];".
  void defineClass(const std::string& name, const std::vector<uint16_t>& glyphs) {
    // The backslash in front of each name keeps a glyph name that equals a feature file keyword
    // from being read as that keyword. The line break follows every fifth glyph: seven glyphs give
    // a line of five and a line of two, and exactly five put the closing bracket on a line of its
    // own.
    std::string text = "    " + name + " = [";
    int n = 0;
    for (uint16_t g : glyphs) {
      text += "\\" + ctx_.names.name(g) + " ";
      if (++n % 5 == 0) text += "\n        ";
    }
    ctx_.out.put(text + "];\n");
  }

  // An inline glyph list "[\a \b]" of a coverage; empty when it holds no glyph.
  std::string coverageList(const CoverageTable* coverage) {
    // GIDs outside the font are reported and skipped one by one, so the rest of the list stays
    // usable. If none remains, the result is an empty string and not "[]", which is how
    // chainCoverageRule recognises a position that can't match.
    std::string list;
    for (uint16_t g : coverageGlyphList2fea(coverage, &ctx_.out))
      if (ctx_.names.valid(g))
        wrapName2fea(list, ctx_.names.name(g));
      else
        ctx_.out.omit("GID " + std::to_string(g) + " is not a glyph of the font");
    return list.empty() ? list : "[" + list + "]";
  }

  // One rule; `back` in reading order (farthest first). Records at an input
  // position call their lookups there, all of them in record order.
  void rule(const std::vector<std::string>& back, const std::vector<std::string>& input,
            const std::vector<std::string>& ahead, const SubstLookupRecord* records, int recordCount) {
    // Gathers the calls by input position. Records (1, lookup 4), (0, lookup 7), (1, lookup 9)
    // leave lookup 7 in calls[0] and lookups 4 and 9, in that order, in calls[1].
    std::vector<std::string> calls(input.size());
    // Counts the calls that survive the checks below, not the stored records. It decides at the
    // end between a normal rule and an "ignore" rule.
    int written = 0;
    for (int k = 0; records && k < recordCount; ++k) {
      const SubstLookupRecord& r = records[k];
      // SequenceIndex counts from 0 over the input glyphs alone, without backtrack or lookahead,
      // so an input of three glyphs accepts 0 to 2. This check also protects the indexing of calls
      // further down.
      if (r.SequenceIndex >= input.size()) {
        ctx_.out.omit("a lookup record at position " + std::to_string(r.SequenceIndex) + " outside the input");
        continue;
      }
      if (r.LookupListIndex >= lookups_->LookupCount) {
        ctx_.out.omit("a lookup record calls lookup " + std::to_string(r.LookupListIndex) + " outside the LookupList");
        continue;
      }
      // A feature file has to define a lookup block before a rule names it, so a call stays only
      // if its target is marked in ctx_.written. An index beyond that vector counts as unmarked.
      if (size_t(r.LookupListIndex) >= ctx_.written.size() || !ctx_.written[r.LookupListIndex]) {
        ctx_.out.omit("a lookup record calls lookup " + std::to_string(r.LookupListIndex) + ", which calls back");
        continue;
      }
      // A call of a lookup that holds no rule does nothing (the lookup has
      // no block to name): the rule still matches, so with no call left it
      // is an "ignore" rule.
      if (size_t(r.LookupListIndex) < ctx_.ruleless.size() && ctx_.ruleless[r.LookupListIndex]) {
        ctx_.out.omit("a lookup record calls lookup " + std::to_string(r.LookupListIndex) + ", which holds no rule");
        continue;
      }
      // With a five-digit index the text takes 25 characters and a terminator, well inside the 48
      // bytes. The block name must match the one under which the called lookup is written.
      char call[48];
      std::snprintf(call, sizeof call, " lookup %s_LOOKUP_%05d", gpos_ ? "GPOS" : "GSUB", r.LookupListIndex);
      calls[r.SequenceIndex] += call;
      ++written;
    }
    // Positioning leaves the number of glyphs alone, so the test applies to GSUB. It only adds a
    // report: the rule is still written, with its calls in position order.
    if (!gpos_ && recordsNeedTheirOrder(lookups_, records, recordCount))
      ctx_.out.omit(
          "a rule applies its lookups out of position order across a change of the glyph count, which the file "
          "cannot state (written in position order)");
    // A rule without calls must stay in the file as "ignore", because a match ends the search in
    // its lookup. If it were dropped, a later rule could act on text that this one shields. In the
    // text each input item gets a quote mark and then its calls, which sets it apart from the
    // context around it.
    std::string text = std::string("    ") + (written ? "" : "ignore ") + (gpos_ ? "pos" : "sub");
    for (const auto& b : back) text += " " + b;
    for (size_t i = 0; i < input.size(); ++i) text += " " + input[i] + "'" + calls[i];
    for (const auto& a : ahead) text += " " + a;
    // makeotfexe gives each rule a subtable with a coverage per position:
    // a named class costs its glyphs there (inline lists count in the rule).
    for (const auto* list : {&back, &input, &ahead})
      for (const auto& part : *list)
        if (auto known = names_.find(part); known != names_.end()) ctx_.out.compiledSize(2 * known->second + 8);
    ctx_.out.rule(text + ";\n");
  }

  // Returns void so that the rule functions can leave with it in a single return statement.
  void neverMatches(const std::string& what) { ctx_.out.omit(what + " can never match and is left out"); }

  FeaExport& ctx() { return ctx_; }

 private:
  FeaExport& ctx_;
  const LookupList* lookups_;
  int lookup_, subtable_;
  bool gpos_;
  // Coverage flags indexed by GID, filled by setCoverage and read for the first input position.
  std::vector<bool> inCoverage_;
  // The counts also feed the size estimate in rule(): a class of 30 glyphs adds 2 * 30 + 8 = 68 at
  // each position that uses it, so a class named twice in one rule counts twice. Inline glyph
  // lists aren't keys here and add nothing in that loop.
  std::unordered_map<std::string, size_t> names_;  // the glyphs of each class defined (0: none, not defined)
};

// A class-based rule of a context (format 2) subtable.
void contextClassRule(RuleWriter& w, const ClassSource& source, int firstClass, uint16_t glyphCount,
                      const uint16_t* classes, const SubstLookupRecord* records, uint16_t recordCount, int set,
                      int ruleIndex) {
  // Identifies the rule in the omission reports by its stored indexes, both counted from 0.
  const std::string where = "rule " + std::to_string(ruleIndex) + " of class set " + std::to_string(set);
  // glyphCount includes the first glyph, whose class isn't in the array. A rule of one glyph is
  // therefore valid with a null classes pointer.
  if (glyphCount == 0 || (glyphCount > 1 && !classes)) {
    w.ctx().out.omit(where + " has no input glyphs");
    return;
  }
  std::vector<std::string> input;
  // The first class comes from the index of the class set, the others from the array. In set 2,
  // glyphCount 3 with classes {5, 0} gives first_2, match_5 and match_0, so the loop reads
  // glyphCount - 1 entries.
  input.push_back(w.className("match", source, firstClass, true));
  for (int p = 0; p + 1 < glyphCount; ++p) input.push_back(w.className("match", source, classes[p]));
  // One position without glyphs rules out the whole sequence. Classes already defined for the
  // other positions stay in the file and can serve later rules.
  for (const auto& name : input)
    if (name.empty()) return w.neverMatches(where);
  w.rule({}, input, {}, records, recordCount);
}

// A class-based rule of a chaining context (format 2) subtable.
void chainClassRule(RuleWriter& w, const ClassSource& back, const ClassSource& input, const ClassSource& ahead,
                    int firstClass, uint16_t backCount, const uint16_t* backClasses, uint16_t inputCount,
                    const uint16_t* inputClasses, uint16_t aheadCount, const uint16_t* aheadClasses,
                    const SubstLookupRecord* records, uint16_t recordCount, int set, int ruleIndex) {
  const std::string where = "rule " + std::to_string(ruleIndex) + " of class set " + std::to_string(set);
  // A missing array matters only when its count calls for entries. Backtrack and lookahead counts
  // cover every entry of their arrays, while the input count includes the first glyph, which has
  // none.
  if (inputCount == 0 || (inputCount > 1 && !inputClasses) || (backCount && !backClasses) ||
      (aheadCount && !aheadClasses)) {
    w.ctx().out.omit(where + " has no input glyphs");
    return;
  }
  // Holds the three parts in reading order. A stored backtrack {7, 3} has class 7 next to the
  // input, so b receives class 3 and then class 7.
  std::vector<std::string> b, in, a;
  // The backtrack is stored nearest glyph first; the rule reads farthest first.
  for (int k = backCount - 1; k >= 0; --k) b.push_back(w.className("back", back, backClasses[k]));
  // The first position takes the class set's index and is limited to the coverage. The remaining
  // inputCount - 1 positions use the same input definition without that limit.
  in.push_back(w.className("input", input, firstClass, true));
  for (int k = 0; k + 1 < inputCount; ++k) in.push_back(w.className("input", input, inputClasses[k]));
  for (int k = 0; k < aheadCount; ++k) a.push_back(w.className("ahead", ahead, aheadClasses[k]));
  for (const auto* list : {&b, &in, &a})
    for (const auto& name : *list)
      if (name.empty()) return w.neverMatches(where);
  w.rule(b, in, a, records, recordCount);
}

// A context or chaining context subtable of format 3 (GSUB and GPOS share
// the layout; a context subtable has no backtrack and no lookahead).
void chainCoverageRule(RuleWriter& w, uint16_t backCount, const CoverageTable* back, uint16_t inputCount,
                       const CoverageTable* input, uint16_t aheadCount, const CoverageTable* ahead,
                       const SubstLookupRecord* records, uint16_t recordCount) {
  // Unlike in the class-based rules, inputCount here equals the number of array entries, because
  // the first position has a coverage of its own.
  if (inputCount == 0 || !input) {
    w.ctx().out.omit("a chaining context rule without input glyphs");
    return;
  }
  std::vector<std::string> b, in, a;
  // If the count is above 0 but the array is null, an empty string is added for each position. The
  // test below then drops the rule, where a shorter context would match more text than the stored
  // one.
  for (int k = backCount - 1; k >= 0; --k) b.push_back(back ? w.coverageList(&back[k]) : std::string());
  for (int k = 0; k < inputCount; ++k) in.push_back(w.coverageList(&input[k]));
  for (int k = 0; k < aheadCount; ++k) a.push_back(ahead ? w.coverageList(&ahead[k]) : std::string());
  for (const auto* list : {&b, &in, &a})
    for (const auto& text : *list)
      if (text.empty()) return w.neverMatches("a chaining context rule with an empty coverage");
  w.rule(b, in, a, records, recordCount);
}

// Leaves the message in two places: as a comment in the feature file, where the reader misses the
// rules, and as an omission in the report.
void notWritten(FeaExport& ctx, const std::string& what) {
  ctx.out.comment(what + " is not exported");
  ctx.out.omit(what + " is not exported");
}

}  // namespace

// ---- GSUB ----------------------------------------------------------------------------------

void dumpSubTableContext2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                             const SubTableStruct* slot, FeaExport& ctx) {
  // Format 3 holds one rule with a coverage per position, so it needs neither class definitions
  // nor setCoverage. The zero counts and null pointers stand for the backtrack and lookahead that
  // a context subtable lacks.
  if (slot->SubstFormat == 3 && slot->Subtable) {
    const auto* s = static_cast<const ContextSubstFormat3Subtable*>(slot->Subtable);
    RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, false);
    return chainCoverageRule(w, 0, nullptr, s->InputGlyphCount, s->InputCoverage, 0, nullptr, s->SubstLookupRecord,
                             s->SubstCount);
  }
  if (slot->SubstFormat != 2 || !slot->Subtable) {
    ctx.out.out("<dumpSubTableContext2fea> Only SubstFormats 2 and 3 are supported -  got %d\n", slot->SubstFormat);
    return notWritten(ctx, "context substitution format " + std::to_string(slot->SubstFormat));
  }
  const auto* s = static_cast<const ContextSubstFormat2Subtable*>(slot->Subtable);
  // present is fixed to true because this format depends on its class definition. A null ClassDef
  // thus counts as unreadable and doesn't put every glyph into class 0.
  const ClassSource source = classSource(s->ClassFormat, s->ClassDef, true, ctx);
  if (!source.readable) return notWritten(ctx, "context substitution with an unreadable class definition");
  RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, false);
  w.setCoverage(s->Coverage);
  // The position of a set in the array is the class of the first input glyph, so the index must be
  // kept even when earlier sets are empty. It is passed twice below, once as that class and once
  // for the report text.
  for (int set = 0; s->SubClassSet && set < s->SubClassSetCnt; ++set) {
    const SubClassSetTab& cs = s->SubClassSet[set];
    for (int r = 0; cs.SubClassRule && r < cs.SubClassRuleCnt; ++r) {
      const SubClassRuleTab& rule = cs.SubClassRule[r];
      contextClassRule(w, source, set, rule.GlyphCount, rule.Class, rule.SubstLookupRecord, rule.SubstCount, set, r);
    }
  }
}

void dumpSubTableChainingContext2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                     const SubTableStruct* slot, FeaExport& ctx) {
  // A null subtable passes both format tests and ends in the messages at the bottom, so it is
  // reported like an unsupported format.
  if (slot->SubstFormat == 2 && slot->Subtable)
    return dumpChainingContextClasses2fea(lookupIndex, subtableIndex, lookups,
                                          static_cast<const ChainContextSubstFormat2Subtable*>(slot->Subtable), ctx);
  if (slot->SubstFormat == 3 && slot->Subtable) {
    const auto* s = static_cast<const ChainContextSubstFormat3Subtable*>(slot->Subtable);
    RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, false);
    chainCoverageRule(w, s->BacktrackGlyphCount, s->BacktrackCoverage, s->InputGlyphCount, s->InputCoverage,
                      s->LookaheadGlyphCount, s->LookaheadCoverage, s->SubstLookupRecord, s->SubstCount);
    return;
  }
  if (slot->SubstFormat == 1)
    ctx.out.out("<dumpSubTableChainingContext2fea> Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
  else
    ctx.out.out("Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d\n", slot->SubstFormat);
  notWritten(ctx, "chaining context substitution format " + std::to_string(slot->SubstFormat));
}

void dumpChainingContextClasses2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                    const ChainContextSubstFormat2Subtable* s, FeaExport& ctx) {
  // The offset serves as the present flag. An offset of 0 means the subtable has no such
  // definition and all glyphs are in class 0, while a nonzero offset with a null pointer makes the
  // source unreadable.
  const ClassSource back = classSource(s->BacktrackClassFormat, s->BacktrackClassDef, s->BacktrackClassDefOffset, ctx);
  const ClassSource input = classSource(s->InputClassFormat, s->InputClassDef, s->InputClassDefOffset, ctx);
  const ClassSource ahead = classSource(s->LookaheadClassFormat, s->LookaheadClassDef, s->LookaheadClassDefOffset, ctx);
  if (!back.readable || !input.readable || !ahead.readable)
    return notWritten(ctx, "chaining context substitution with an unreadable class definition");
  // Created after the check of all three sources, so an unreadable definition leaves no class or
  // rule of this subtable in the file. The one writer is shared by all sets, which lets their
  // rules reuse each other's classes.
  RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, false);
  w.setCoverage(s->Coverage);
  for (int set = 0; s->ChainSubClassSet && set < s->ChainSubClassSetCnt; ++set) {
    const ChainSubClassSetTable& cs = s->ChainSubClassSet[set];
    for (int r = 0; cs.ChainSubClassRule && r < cs.ChainSubClassRuleCnt; ++r) {
      const ChainSubClassRuleTab& rule = cs.ChainSubClassRule[r];
      chainClassRule(w, back, input, ahead, set, rule.BacktrackGlyphCount, rule.Backtrack, rule.InputGlyphCount,
                     rule.Input, rule.LookaheadGlyphCount, rule.LookAhead, rule.SubstLookupRecord, rule.SubstCount, set,
                     r);
    }
  }
}

// Builds names on the same pattern as RuleWriter::className, but writes every class up to the
// highest at once. It doesn't narrow any class to a coverage, and it keeps a class without valid
// glyphs as an empty list.
void dumpChainClassDefs2fea(const ExpandedClassDef& classDef, int lookupIndex, int subtableIndex, const char* role,
                            FeaExport& ctx) {
  // Sized like the lists in classSource: the highest class plus one, with class 0 filled from two
  // places, the explicit entries and class0GIDs.
  std::vector<std::vector<uint16_t>> members(size_t(classDef.highestClass) + 1);
  for (size_t i = 0; i < classDef.gids.size(); ++i) members[classDef.classes[i]].push_back(classDef.gids[i]);
  for (uint16_t g : classDef.class0GIDs) members[0].push_back(g);
  for (size_t c = 0; c < members.size(); ++c) {
    std::string text = "    @cc_" + std::string(ctx.table) + "_" + std::to_string(lookupIndex) + "_" +
                       std::to_string(subtableIndex) + "_" + role + "_" + std::to_string(c) + " = [";
    int n = 0;
    for (uint16_t g : members[c]) {
      if (!ctx.names.valid(g)) continue;
      text += "\\" + ctx.names.name(g) + " ";
      if (++n % 5 == 0) text += "\n        ";
    }
    ctx.out.put(text + "];\n");
  }
}

void dumpGsubLookupTarget2fea(const LookupTable* target, FeaExport& ctx) {
  // The caller wants the result of one simple substitution, so any count other than one is
  // answered with a message and no glyph name. The rest of the function can then work with the
  // first slot alone.
  if (target->SubTableCount != 1 || !target->SubTables) {
    ctx.out.write("\n<dumpGsubLookupTarget2fea> SubTableCount = 1 expected, got %d\n", target->SubTableCount);
    return;
  }
  const SubTableStruct* slot = &target->SubTables[0];
  switch (target->LookupType) {
    case GSUB_SINGLE_TYPE:
      if (slot->SubstFormat == 1 && slot->Subtable) {
        const auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
        const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
        // Format 1 applies one delta to all covered glyphs, so a single substitute exists only if
        // the coverage holds exactly one glyph.
        if (glyphs.size() != 1) {
          ctx.out.write("ERROR: NumVals == 1 expected, got %d", int(glyphs.size()));
          return;
        }
        // The cast keeps the sum within 16 bits, as glyph arithmetic in this format requires:
        // glyph 10 with a delta of -3 gives 7, and 65535 with a delta of 2 wraps to 1.
        const uint16_t g = uint16_t(glyphs[0] + s->DeltaGlyphID);
        ctx.out.write("%s", ctx.names.valid(g) ? ctx.names.name(g).c_str() : "");
      } else if (slot->SubstFormat == 2 && slot->Subtable) {
        const auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
        const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
        // Coverage and substitutes are matched by index, so the loop stops at the shorter of the
        // two. Each pair is written as a "#" comment, not as a rule.
        for (size_t i = 0; s->Substitute && i < s->GlyphCount && i < glyphs.size(); ++i) {
          const uint16_t a = glyphs[i], b = s->Substitute[i];
          ctx.out.write("                # %d: sub GID %d <%s> by GID %d <%s>", int(i), a,
                        ctx.names.valid(a) ? ctx.names.name(a).c_str() : "", b,
                        ctx.names.valid(b) ? ctx.names.name(b).c_str() : "");
        }
      } else {
        ctx.out.err("unknown format identifier for single subst subtable !\n");
      }
      return;
    case GSUB_MULTIPLE_TYPE:
      ctx.out.write("<dumpLookupTableGSUB2fea> sorry, GSUB Lookup type GSUB_LOOKUP_TYPE_MULTIPLE not yet supported !\n");
      if (slot->SubstFormat == 1 && slot->Subtable) {
        const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(slot->Subtable);
        for (int k = 0; s->Sequence && k < s->SequenceCount; ++k) {
          // Prints the stored offset of each sequence next to its index, or 0 if the offsets
          // weren't kept. The glyph text follows only when dumpSequenceGlyphs2fea reports success.
          ctx.out.write("    Sequence[%d] = %d\n", k, s->SequenceOffsets ? s->SequenceOffsets[k] : 0);
          std::string glyphs;
          if (dumpSequenceGlyphs2fea(&s->Sequence[k], ctx, glyphs)) ctx.out.put(glyphs);
        }
      } else {
        ctx.out.write("unknown format identifier for multiple substitution subtable !\n");
      }
      return;
    // These types have no single substitute to name. An extension ends here too, since this
    // function doesn't unwrap it.
    case GSUB_ALTERNATE_TYPE:
    case GSUB_LIGATURE_TYPE:
    case GSUB_CONTEXT_TYPE:
    case GSUB_CHAINING_CONTEXT_TYPE:
    case GSUB_EXTENSION_TYPE:
      ctx.out.write("<dumpGsubLookupTarget2fea> Unexpected GPOS Lookup %d\n", target->LookupType);
      return;
    default:
      ctx.out.err("<dumpGsubLookupTarget2fea> unknown Lookup Type %d \n", target->LookupType);
      return;
  }
}

// ---- GPOS ----------------------------------------------------------------------------------

void dumpSubTableContextPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                const SubTableStruct* slot, FeaExport& ctx) {
  // Follows the same path as the GSUB counterpart. The writer's last argument, true, selects "pos"
  // rules, GPOS names for classes and lookups, and no check of the record order.
  if (slot->SubstFormat == 3 && slot->Subtable) {
    const auto* s = static_cast<const ContextPosFormat3Subtable*>(slot->Subtable);
    RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, true);
    return chainCoverageRule(w, 0, nullptr, s->InputGlyphCount, s->InputCoverage, 0, nullptr, s->PosLookupRecord,
                             s->PosCount);
  }
  if (slot->SubstFormat != 2 || !slot->Subtable) {
    // A comment: as a bare line it would make the compilers refuse the file.
    if (slot->SubstFormat == 1) ctx.out.write("        # Sorry, Contextual Positioning Subtable Format 1 not implemented yet.\n");
    // The omission is reported for every unsupported format. The comment below skips format 1
    // because that case has already left its own note in the file.
    ctx.out.omit("context positioning format " + std::to_string(slot->SubstFormat) + " is not exported");
    if (slot->SubstFormat != 1) ctx.out.comment("context positioning format " + std::to_string(slot->SubstFormat) + " is not exported");
    return;
  }
  // From here the steps mirror the GSUB class format: read the classes, give up if they are
  // unreadable, set the coverage, then write the rules set by set.
  const auto* s = static_cast<const ContextPosFormat2Subtable*>(slot->Subtable);
  const ClassSource source = classSource(s->ClassFormat, s->ClassDef, true, ctx);
  if (!source.readable) return notWritten(ctx, "context positioning with an unreadable class definition");
  RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, true);
  w.setCoverage(s->Coverage);
  for (int set = 0; s->PosClassSet && set < s->PosClassSetCnt; ++set) {
    const PosClassSetTable& cs = s->PosClassSet[set];
    for (int r = 0; cs.PosClassRule && r < cs.PosClassRuleCnt; ++r) {
      const PosClassRuleTab& rule = cs.PosClassRule[r];
      contextClassRule(w, source, set, rule.GlyphCount, rule.Class, rule.PosLookupRecord, rule.PosCount, set, r);
    }
  }
}

void dumpSubTableChainingContextPos2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                        const SubTableStruct* slot, FeaExport& ctx) {
  if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const ChainContextPosFormat2Subtable*>(slot->Subtable);
    // As in the GSUB version, an offset of 0 makes a definition absent. Each of the three roles
    // has its own definition, so the same class number can mean different glyphs in backtrack,
    // input and lookahead.
    const ClassSource back = classSource(s->BacktrackClassFormat, s->BacktrackClassDef, s->BacktrackClassDefOffset, ctx);
    const ClassSource input = classSource(s->InputClassFormat, s->InputClassDef, s->InputClassDefOffset, ctx);
    const ClassSource ahead = classSource(s->LookaheadClassFormat, s->LookaheadClassDef, s->LookaheadClassDefOffset, ctx);
    if (!back.readable || !input.readable || !ahead.readable)
      return notWritten(ctx, "chained context positioning with an unreadable class definition");
    RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, true);
    w.setCoverage(s->Coverage);
    // The set index again supplies the class of the first input glyph, so sets without rules are
    // passed over but still counted.
    for (int set = 0; s->ChainPosClassSet && set < s->ChainPosClassSetCnt; ++set) {
      const ChainPosClassSetTable& cs = s->ChainPosClassSet[set];
      for (int r = 0; cs.ChainPosClassRule && r < cs.ChainPosClassRuleCnt; ++r) {
        const ChainPosClassRuleTab& rule = cs.ChainPosClassRule[r];
        chainClassRule(w, back, input, ahead, set, rule.BacktrackGlyphCount, rule.Backtrack, rule.InputGlyphCount,
                       rule.Input, rule.LookaheadGlyphCount, rule.LookAhead, rule.PosLookupRecord, rule.PosCount, set,
                       r);
      }
    }
    return;
  }
  if (slot->SubstFormat == 3 && slot->Subtable) {
    const auto* s = static_cast<const ChainContextPosFormat3Subtable*>(slot->Subtable);
    RuleWriter w(ctx, lookups, lookupIndex, subtableIndex, true);
    chainCoverageRule(w, s->BacktrackGlyphCount, s->BacktrackCoverage, s->InputGlyphCount, s->InputCoverage,
                      s->LookaheadGlyphCount, s->LookaheadCoverage, s->PosLookupRecord, s->PosCount);
    return;
  }
  // Reached by format 1, by unknown formats and by formats 2 and 3 with a null subtable. Either
  // branch leaves a note in the file, and the omission after them is reported in each case.
  if (slot->SubstFormat == 1)
    ctx.out.write("            # Sorry, Chaining Contextual Positioning Subtable Format 1 not implemented yet.\n");
  else
    ctx.out.comment("chained context positioning format " + std::to_string(slot->SubstFormat) + " is not exported");
  ctx.out.omit("chained context positioning format " + std::to_string(slot->SubstFormat) + " is not exported");
}

// ---- the lookups that contextual lookups call ------------------------------------------------

namespace {

template <class Record>
void addCalls(std::vector<int>& calls, const Record* records, int count) {
  // Keeps the stored order and any duplicates, and doesn't check the indexes against the lookup
  // list. Whoever uses the result must do that, as changesGlyphCount does on entry.
  for (int k = 0; records && k < count; ++k) calls.push_back(records[k].LookupListIndex);
}

// The calls of every rule of every rule set of a class-based subtable.
template <class Set, class Rule, class Record>
void ruleSetCalls(std::vector<int>& calls, const Set* sets, int setCount, uint16_t Set::*ruleCount, Rule* Set::*rules,
                  Record* Rule::*records, uint16_t Rule::*recordCount) {
  // The member pointers name the fields to read, so one loop serves the differently named set and
  // rule types of both tables. A set whose rule array is null adds nothing.
  for (int i = 0; sets && i < setCount; ++i)
    for (int r = 0; sets[i].*rules && r < sets[i].*ruleCount; ++r)
      addCalls(calls, (sets[i].*rules)[r].*records, (sets[i].*rules)[r].*recordCount);
}

// The calls of one subtable of either table, through an extension to what
// it wraps.
template <ContextTable T>
void subtableCalls(std::vector<int>& calls, uint16_t type, const SubTableStruct* slot) {
  using F = ContextFamily<T>;
  using Extension = typename F::template Pick<ExtensionSubstFormat1Subtable, ExtensionPosFormat1Subtable>;
  // The two tables number the same kinds of lookup differently: context, chaining and extension
  // are 5, 6 and 7 in GSUB but 7, 8 and 9 in GPOS. Picking the constants by T prevents a type 7
  // from being taken for the wrong kind.
  constexpr uint16_t context = pickName<T>(GSUB_CONTEXT_TYPE, GPOS_CONTEXT_TYPE);
  constexpr uint16_t chain = pickName<T>(GSUB_CHAINING_CONTEXT_TYPE, GPOS_CHAINED_CONTEXT_TYPE);
  constexpr uint16_t extension = pickName<T>(GSUB_EXTENSION_TYPE, GPOS_EXTENSION_TYPE);
  // Also covers the recursive call below, which passes on an extension's inner slot without
  // checking it.
  if (!slot || !slot->Subtable) return;
  const uint16_t format = slot->SubstFormat;
  if (type == extension && format == 1) {
    const auto* e = static_cast<const Extension*>(slot->Subtable);
    // An extension may not wrap another extension. Refusing that case limits the recursion to one
    // step. The inner slot brings its own format, which the nested call then tests against the
    // wrapped type.
    if (e->ExtensionLookupType != extension) subtableCalls<T>(calls, e->ExtensionLookupType, e->ExtensionSubTable);
  } else if (type == context && format == kContextClassFormat) {
    // The cast is valid only for this pairing of type and format, so both are tested first.
    // Contextual subtables in a format that is neither class-based nor coverage-based add no
    // calls.
    const auto* s = static_cast<const typename F::Context*>(slot->Subtable);
    ruleSetCalls(calls, s->*F::sets, s->*F::setCount, F::ruleCount, F::rules, F::lookups, F::lookupCount);
  } else if (type == chain && format == kContextClassFormat) {
    const auto* s = static_cast<const typename F::Chain*>(slot->Subtable);
    ruleSetCalls(calls, s->*F::chainSets, s->*F::chainSetCount, F::chainRuleCount, F::chainRules, F::chainLookups,
                 F::chainLookupCount);
  } else if ((type == context || type == chain) && format == kContextCoverageFormat) {
    // Context format 3 has the chained record's fields.
    const auto* s = static_cast<const typename F::Chain3*>(slot->Subtable);
    addCalls(calls, s->*F::chain3Lookups, s->*F::chain3LookupCount);
  }
}

// Collects the calls subtable by subtable in stored order. A lookup called from several rules
// appears once for each record, and a lookup without contextual subtables gives an empty vector.
std::vector<int> callsOf(const LookupTable* lookup, bool gpos) {
  std::vector<int> calls;
  for (int i = 0; lookup->SubTables && i < lookup->SubTableCount; ++i)
    (gpos ? subtableCalls<kContextGpos> : subtableCalls<kContextGsub>)(calls, lookup->LookupType, &lookup->SubTables[i]);
  return calls;
}

}  // namespace

std::vector<int> gsubLookupCallees2fea(const LookupTable* lookup) { return callsOf(lookup, false); }
std::vector<int> gposLookupCallees2fea(const LookupTable* lookup) { return callsOf(lookup, true); }

// ---- diagnostic listings -------------------------------------------------------------------

void dumpPosClassRule2fea(const PosClassRuleTab* rule, FILE* file, int indent) {
  // A negative indent is treated as 0. Converted to size_t directly, it would ask for an enormous
  // string.
  const std::string pad(size_t(std::max(indent, 0)), ' ');
  std::fprintf(file, "%sGlyphCount %d PosCount %d\n%sClass", pad.c_str(), rule->GlyphCount, rule->PosCount, pad.c_str());
  for (int k = 0; rule->Class && k + 1 < rule->GlyphCount; ++k) std::fprintf(file, " %d", rule->Class[k]);
  std::fprintf(file, "\n");
  for (int k = 0; rule->PosLookupRecord && k < rule->PosCount; ++k)
    std::fprintf(file, "%sSequenceIndex %d LookupListIndex %d\n", pad.c_str(), rule->PosLookupRecord[k].SequenceIndex,
                 rule->PosLookupRecord[k].LookupListIndex);
}

void dumpPosClassSetTable2fea(const PosClassSetTable* set, FILE* file, int indent) {
  const std::string pad(size_t(std::max(indent, 0)), ' ');
  std::fprintf(file, "%sDump of the PosClassSetTable\n%sPosClassRuleCnt %d\n", pad.c_str(), pad.c_str(),
               set->PosClassRuleCnt);
  // Rules are indented four columns deeper than their set, so nested listings show which set a
  // rule belongs to.
  for (int r = 0; set->PosClassRule && r < set->PosClassRuleCnt; ++r) dumpPosClassRule2fea(&set->PosClassRule[r], file, indent + 4);
}

void dumpChainPosClassRule2fea(const ChainPosClassRuleTab* rule, FILE* file, int indent) {
  const std::string pad(size_t(std::max(indent, 0)), ' ');
  // Prints the count even when the array is null, so a listing shows a count that has no values
  // behind it.
  auto list = [&](const char* what, int count, const uint16_t* values) {
    std::fprintf(file, "%s%s %d:", pad.c_str(), what, count);
    for (int k = 0; values && k < count; ++k) std::fprintf(file, " %d", values[k]);
    std::fprintf(file, "\n");
  };
  list("Backtrack", rule->BacktrackGlyphCount, rule->Backtrack);
  // The input array leaves out the first glyph, so an InputGlyphCount of 3 prints as "Input 2:"
  // with two classes. The test for 0 keeps the count from becoming -1.
  list("Input", rule->InputGlyphCount > 0 ? rule->InputGlyphCount - 1 : 0, rule->Input);
  list("LookAhead", rule->LookaheadGlyphCount, rule->LookAhead);
  for (int k = 0; rule->PosLookupRecord && k < rule->PosCount; ++k)
    std::fprintf(file, "%sSequenceIndex %d LookupListIndex %d\n", pad.c_str(), rule->PosLookupRecord[k].SequenceIndex,
                 rule->PosLookupRecord[k].LookupListIndex);
}

void dumpChainPosClassSetTable2fea(const ChainPosClassSetTable* set, FILE* file, int indent) {
  const std::string pad(size_t(std::max(indent, 0)), ' ');
  std::fprintf(file, "%sDump of the ChainPosClassSetTable\n%sChainPosClassRuleCnt %d\n", pad.c_str(), pad.c_str(),
               set->ChainPosClassRuleCnt);
  for (int r = 0; set->ChainPosClassRule && r < set->ChainPosClassRuleCnt; ++r)
    dumpChainPosClassRule2fea(&set->ChainPosClassRule[r], file, indent + 4);
}

// Has the signature that qsort expects for an array of C strings. The arguments point to the
// array's elements, which are pointers themselves, hence the extra dereference. Order is by byte
// value, and null elements aren't allowed because strcmp reads both strings.
int compareStrings2fea(const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
