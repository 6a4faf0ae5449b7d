// Every editing list of every GSUB and GPOS subtable of six real fonts,
// printed entry by entry and compared with the same lists made from
// fontTools' reading of the tables (layout_lists_dump.py): substitutions,
// ligature components from the first glyph, pair values per glyph or class
// pair, anchors per class with their device deltas, class lists whose
// class 0 holds every other glyph below numGlyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "fontlib/layoutlists.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_lists_fonts_test {

namespace {

// Folds ascending neighbours into one range, so {10, 11, 12, 20} prints as "10-12,20" and long
// lists stay short. Repeated glyphs do not join: {5, 5} prints as "5,5". The sum gids[j] + 1 is
// worked out as an int, so 65535 followed by 0 does not count as a run either. An empty list gives
// an empty string.
std::string runs(const uint16_t* gids, uint32_t n) {
  std::string out;
  for (uint32_t i = 0; i < n;) {
    // j moves to the last member of the run that starts at i; a single glyph leaves j equal to i
    // and gets no dash.
    uint32_t j = i;
    while (j + 1 < n && gids[j + 1] == gids[j] + 1) ++j;
    out += (out.empty() ? "" : ",") + std::to_string(gids[i]) + (i == j ? "" : "-" + std::to_string(gids[j]));
    i = j + 1;
  }
  return out;
}

// Prints each number as it stands, in order and with repeats, because these are sequences: f f i
// must stay three entries and not be folded the way runs does it.
std::string values(const uint16_t* xs, uint32_t n, int lead = -1) {
  std::string out = lead >= 0 ? std::to_string(lead) : "";
  for (uint32_t i = 0; i < n; ++i) out += (out.empty() ? "" : ",") + std::to_string(xs[i]);
  return out;
}

// Prints the two placements and two advances; the other members of ValueRecord are left out, so a
// difference in them does not show here.
std::string value(const ValueRecord& v) {
  return std::to_string(v.XPlacement) + "," + std::to_string(v.YPlacement) + "," + std::to_string(v.XAdvance) + "," +
         std::to_string(v.YAdvance);
}

// One "ppem:delta" item per size, such as "12:-1,13:0". Sizes whose delta is 0 are printed too
// when the list holds them.
std::string deltas(const DeviceDeltaList& l) {
  std::string out;
  for (uint32_t i = 0; i < l.count; ++i)
    out += (i ? "," : "") + std::to_string(l.entries[i].ppem) + ":" + std::to_string(l.entries[i].delta);
  return out;
}

// The brackets keep the two delta lists apart even when both are empty. The entry's key and Class
// are not part of this text, so the callers print them in front.
std::string anchor(const AnchorEntry& a) {
  return std::to_string(a.AnchorFormat) + "," + std::to_string(a.XCoordinate) + "," + std::to_string(a.YCoordinate) +
         "," + std::to_string(a.AnchorPoint) + ",[" + deltas(a.XDeltas) + "],[" + deltas(a.YDeltas) + "]";
}

// Keeps the records in list order, as "sequence index:lookup index" items.
std::string records(const LookupRecordList& l) {
  std::string out;
  for (uint32_t i = 0; i < l.count; ++i)
    out += (i ? "," : "") + std::to_string(l.entries[i].SequenceIndex) + ":" +
           std::to_string(l.entries[i].LookupListIndex);
  return out;
}

// Prints lists one line per entry, each line led by the subtable's place;
// the first failed Alloc is kept with the routine's name.
struct ListPrinter {
  // Upper bound for the glyphs that classes puts in class 0; no other list here needs it.
  uint32_t numGlyphs;
  // Place of the subtable being printed, such as "L3 S0 ". table sets it before each call of gsub
  // or gpos, and both line and ok read it.
  std::string prefix;
  std::string out;
  // Stays empty while every Alloc succeeds; later failures do not overwrite the first, which is
  // the one closest to the cause.
  std::string failure;

  void line(const std::string& text) { out += prefix + text + "\n"; }
  // Returns true when the list may be read. Callers guard their printing with it, so a failed list
  // adds no lines to out and the failure is reported through the failure text instead.
  bool ok(SfntStatus st, const char* routine) {
    if (st && failure.empty()) failure = prefix + routine + " failed with " + std::to_string(st);
    return st == SFNT_OK;
  }

  // Pattern shared by most printers here: start with an empty list, print only when Alloc
  // succeeded, and free on both paths.
  void coverage(const char* name, const CoverageTable* c) {
    LayoutIndexList l{};
    if (ok(CoverageIndexListAlloc(c, &l), "CoverageIndexListAlloc")) line(std::string(name) + " " + runs(l.items, l.count));
    LayoutIndexListFree(&l);
  }
  void coverages(const char* name, uint16_t n, const CoverageTable* cs) {
    LayoutIndexListList l{};
    if (ok(CoverageIndexListListAlloc(n, cs, &l), "CoverageIndexListListAlloc"))
      for (uint32_t i = 0; i < l.count; ++i) line(name + std::to_string(i) + " " + runs(l.lists[i].items, l.lists[i].count));
    LayoutIndexListListFree(&l);
  }
  // Prints a line for every class in the list, also for a class without glyphs, so the number
  // after the name is always the class value itself.
  void classes(const char* name, const ClassDefTab* def, uint16_t format) {
    LayoutIndexListList l{};
    if (ok(GlyphClassDefinitionLayoutIndexListListAlloc(def, format, numGlyphs, &l),
           "GlyphClassDefinitionLayoutIndexListListAlloc"))
      for (uint32_t c = 0; c < l.count; ++c)
        line(std::string(name) + " " + std::to_string(c) + ": " + runs(l.lists[c].items, l.lists[c].count));
    LayoutIndexListListFree(&l);
  }
  // Takes over a list that was built successfully: it prints the rules and then frees them, so the
  // caller must not use the contents afterwards. A rule of class set 1 with further classes 5 and
  // 6 prints as "rule in=1,5,6 lk=0:3,1:4".
  void rules(ContextRuleList& l) {
    for (uint32_t i = 0; i < l.count; ++i)
      line("rule in=" + values(l.rules[i].input.items, l.rules[i].input.count) + " lk=" + records(l.rules[i].lookups));
    ContextRuleListFree(&l);
  }
  // Counterpart of rules for chained rules, with the same ownership: the list is freed here. An
  // empty backtrack or lookahead still prints its label, so the fields of a line keep their
  // places.
  void chainRules(ChainContextRuleList& l) {
    for (uint32_t i = 0; i < l.count; ++i) {
      const ChainContextRule& r = l.rules[i];
      line("rule bt=" + values(r.backtrack.items, r.backtrack.count) + " in=" + values(r.input.items, r.input.count) +
           " la=" + values(r.lookahead.items, r.lookahead.count) + " lk=" + records(r.lookups));
    }
    ChainContextRuleListFree(&l);
  }
  // Prints one line per coverage position and one for the lookup records, then frees the whole
  // record. With no backtrack coverages there are no "bt" lines, but the "lk" line is printed in
  // any case.
  void chain3(ChainContextFmt3& f) {
    // The order backtrack, input, lookahead is part of the output format, since the finished texts
    // are compared as a whole.
    for (auto [name, ll] : {std::pair{"bt", &f.backtrack}, std::pair{"in", &f.input}, std::pair{"la", &f.lookahead}})
      for (uint32_t i = 0; i < ll->count; ++i) line(name + std::to_string(i) + " " + runs(ll->lists[i].items, ll->lists[i].count));
    line("lk " + records(f.lookups));
    ChainContextFmt3Free(&f);
  }

  // Chooses the structure behind the untyped Subtable pointer by lookup type and, for types 5 and
  // 6, by format as well. The cast is valid only for the matching pair, so a new branch has to
  // test both where formats differ. Combinations without a branch, such as type 5 format 1, print
  // nothing.
  void gsub(uint16_t type, const SubTableStruct& slot) {
    const uint16_t format = slot.SubstFormat;
    if (type == 1) {
      // The builder allocates the list head as well, so this is a pointer that starts as null and
      // is handed over by address to both Alloc and Free.
      GSUBLut1GIDSUBList* l = nullptr;
      if (ok(GSUBLut1GIDSUBListAlloc(&slot, &l), "GSUBLut1GIDSUBListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i)
          line("sub " + std::to_string(l->entries[i].GID) + " " + std::to_string(l->entries[i].substitute));
      GSUBLut1GIDSUBListFree(&l);
    } else if (type == 2) {
      // The multiple substitution structure holds its coverage by value, hence the address; the
      // alternate one below holds a pointer.
      coverage("cov", &static_cast<const MultipleSubstFormat1Subtable*>(slot.Subtable)->Coverage);
    } else if (type == 3) {
      coverage("cov", static_cast<const AlternateSubstFormat1Subtable*>(slot.Subtable)->Coverage);
    } else if (type == 4) {
      GSUBLut4LigatureList* l = nullptr;
      if (ok(GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(slot.Subtable), &l),
             "GSUBLut4LigatureListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i)
          line("lig " + std::to_string(l->entries[i].LigGlyph) + " " +
               values(l->entries[i].components.items, l->entries[i].components.count));
      GSUBLut4LigatureListFree(&l);
    } else if (type == 5 && format == 2) {
      // Rules are written in class numbers, so the coverage and class lists that give those
      // numbers a meaning are printed before them.
      auto* s = static_cast<const ContextSubstFormat2Subtable*>(slot.Subtable);
      coverage("cov", s->Coverage);
      classes("cls", s->ClassDef, s->ClassFormat);
      ContextRuleList l{};
      if (ok(GSUBLut5Fmt2ContextRuleListAlloc(s, &l), "GSUBLut5Fmt2ContextRuleListAlloc")) rules(l);
    } else if (type == 6 && format == 2) {
      // Backtrack, input and lookahead each have their own class definition, so the same class
      // number can stand for different glyphs in the three parts of a rule.
      auto* s = static_cast<const ChainContextSubstFormat2Subtable*>(slot.Subtable);
      coverage("cov", s->Coverage);
      classes("bcls", s->BacktrackClassDef, s->BacktrackClassFormat);
      classes("icls", s->InputClassDef, s->InputClassFormat);
      classes("lcls", s->LookaheadClassDef, s->LookaheadClassFormat);
      ChainContextRuleList l{};
      if (ok(GSUBLut6Fmt2ChainContextRuleListAlloc(s, &l), "GSUBLut6Fmt2ChainContextRuleListAlloc")) chainRules(l);
    } else if (type == 6 && format == 3) {
      ChainContextFmt3 f{};
      if (ok(GSUBLut6Fmt3ChainContextAlloc(static_cast<const ChainContextSubstFormat3Subtable*>(slot.Subtable), &f),
             "GSUBLut6Fmt3ChainContextAlloc"))
        chain3(f);
    }
  }

  // Shared by the three mark attachment types, 4, 5 and 6, whose mark side has the same form.
  void marks(const CoverageTable* coverage, const MarkArray* array) {
    GPOSMarkArrayList* l = nullptr;
    if (ok(GPOSMarkArrayListAlloc(coverage, array, &l), "GPOSMarkArrayListAlloc"))
      for (uint32_t i = 0; i < l->count; ++i)
        line("mark " + std::to_string(l->entries[i].key) + " " + std::to_string(l->entries[i].Class) + " " +
             anchor(l->entries[i]));
    GPOSMarkArrayListFree(&l);
  }

  // Same scheme as gsub. Types 7 and 8 are the positioning counterparts of substitution types 5
  // and 6 and reuse rules, chainRules and chain3.
  void gpos(uint16_t type, const SubTableStruct& slot) {
    const uint16_t format = slot.SubstFormat;
    if (type == 1) {
      GPOSLut1GIDValueList* l = nullptr;
      if (ok(GPOSLut1GIDValueListAlloc(&slot, &l), "GPOSLut1GIDValueListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i)
          line("val " + std::to_string(l->entries[i].GID) + " " + value(l->entries[i].value));
      GPOSLut1GIDValueListFree(&l);
    } else if (type == 2 && (format == 1 || format == 2)) {
      // In format 2 the keys of the pair lines are class numbers, so the coverage and both class
      // definitions are printed as well.
      if (format == 2) {
        auto* s = static_cast<const PairPosFormat2Subtable*>(slot.Subtable);
        coverage("cov", s->Coverage);
        classes("cls1", s->ClassDef1, s->ClassFormat1);
        classes("cls2", s->ClassDef2, s->ClassFormat2);
      }
      GPOSLut2PairList* l = nullptr;
      // The builder gets the untyped pointer together with the format, since the two pair formats
      // are different structures behind it.
      if (ok(GPOSLut2PairListAlloc(slot.Subtable, format, &l), "GPOSLut2PairListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i) {
          const GPOSLut2Pair& e = l->entries[i];
          line("pair " + std::to_string(e.firstKey) + " " + value(e.Value1) + " " + std::to_string(e.secondKey) + " " +
               value(e.Value2));
        }
      GPOSLut2PairListFree(&l);
    } else if (type == 3) {
      // Both anchors are printed for every glyph in the list; one the font does not define still
      // takes its place in the line.
      GPOSLut3List* l = nullptr;
      if (ok(GPOSLut3ListAlloc(static_cast<const CursivePosFormat1Subtable*>(slot.Subtable), &l), "GPOSLut3ListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i)
          line("cur " + std::to_string(l->entries[i].GID) + " " + anchor(l->entries[i].entry) + " " +
               anchor(l->entries[i].exit));
      GPOSLut3ListFree(&l);
    } else if (type == 4 || type == 6) {
      // Types 4 and 6 are both read through this structure, as OpenType gives mark-to-base and
      // mark-to-mark subtables the same shape. For type 6 the "base" lines therefore describe
      // marks.
      auto* s = static_cast<const MarkBasePosFormat1Subtable*>(slot.Subtable);
      marks(s->MarkCoverage, &s->MAT);
      GPOSBaseArrayList* l = nullptr;
      if (ok(GPOSBaseArrayListAlloc(s->BaseCoverage, s->ClassCount, &s->BAT, &l), "GPOSBaseArrayListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i) {
          std::string text = "base " + std::to_string(l->entries[i].GID);
          // Each anchor is led by its key, because its position in the list alone does not tell
          // which mark class it belongs to.
          for (uint32_t c = 0; c < l->entries[i].anchorCount; ++c)
            text += " " + std::to_string(l->entries[i].anchors[c].key) + ":" + anchor(l->entries[i].anchors[c]);
          line(text);
        }
      GPOSBaseArrayListFree(&l);
    } else if (type == 5) {
      auto* s = static_cast<const MarkLigPosFormat1Subtable*>(slot.Subtable);
      marks(s->MarkCoverage, &s->MAT);
      GPOSLigArrayList* l = nullptr;
      if (ok(GPOSLigArrayListAlloc(s->LigatureCoverage, s->ClassCount, &s->LArrT, &l), "GPOSLigArrayListAlloc"))
        for (uint32_t i = 0; i < l->count; ++i) {
          std::string text = "liga " + std::to_string(l->entries[i].GID) + " ";
          // Components are parted by " | ", which is also written around a component without
          // anchors, so the place in the line still tells the component.
          for (uint32_t c = 0; c < l->entries[i].componentCount; ++c) {
            const GPOSLigComponent& comp = l->entries[i].components[c];
            if (c) text += " | ";
            for (uint32_t k = 0; k < comp.anchorCount; ++k)
              text += (k ? " " : "") + std::to_string(comp.anchors[k].key) + ":" + anchor(comp.anchors[k]);
          }
          line(text);
        }
      GPOSLigArrayListFree(&l);
    } else if (type == 7 && format == 2) {
      auto* s = static_cast<const ContextPosFormat2Subtable*>(slot.Subtable);
      coverage("cov", s->Coverage);
      classes("cls", s->ClassDef, s->ClassFormat);
      ContextRuleList l{};
      if (ok(GPOSLut7Fmt2ContextRuleListAlloc(s, &l), "GPOSLut7Fmt2ContextRuleListAlloc")) rules(l);
    } else if (type == 8 && format == 2) {
      auto* s = static_cast<const ChainContextPosFormat2Subtable*>(slot.Subtable);
      coverage("cov", s->Coverage);
      classes("bcls", s->BacktrackClassDef, s->BacktrackClassFormat);
      classes("icls", s->InputClassDef, s->InputClassFormat);
      classes("lcls", s->LookaheadClassDef, s->LookaheadClassFormat);
      ChainContextRuleList l{};
      if (ok(GPOSLut8Fmt2ChainContextRuleListAlloc(s, &l), "GPOSLut8Fmt2ChainContextRuleListAlloc")) chainRules(l);
    } else if (type == 8 && format == 3) {
      ChainContextFmt3 f{};
      if (ok(GPOSLut8Fmt3ChainContextAlloc(static_cast<const ChainContextPosFormat3Subtable*>(slot.Subtable), &f),
             "GPOSLut8Fmt3ChainContextAlloc"))
        chain3(f);
    }
  }

  // Walks lookups and subtables in table order and prints each under its own prefix. Call it once
  // per printer and table, since out keeps growing.
  void table(const LayoutTable* t, bool isGpos) {
    for (uint32_t l = 0; l < t->LookupList.LookupCount; ++l) {
      const LookupTable& lookup = t->LookupList.Lookup[l];
      for (uint32_t s = 0; s < lookup.SubTableCount; ++s) {
        const SubTableStruct& slot = lookup.SubTables[s];
        // A slot without a parsed subtable has nothing to cast. The index s still advances, so the
        // following subtables keep their real numbers.
        if (!slot.Subtable) continue;
        prefix = "L" + std::to_string(l) + " S" + std::to_string(s) + " ";
        // A nonzero type on the slot itself overrides the type of the lookup, so one lookup can
        // hold subtables that go to different branches.
        const uint16_t type = slot.StrayLookupType ? slot.StrayLookupType : lookup.LookupType;
        isGpos ? gpos(type, slot) : gsub(type, slot);
      }
    }
  }
};

// The table parsed with the parser's diagnostics kept off the test output.
LayoutTable* parse(const std::vector<uint8_t>& bytes, bool isGpos) {
  LayoutTable* t = nullptr;
  // Empties the stdio buffer while descriptor 1 still points to the real output; otherwise earlier
  // test text waiting there would go to /dev/null.
  std::fflush(stdout);
  // Keeps a second descriptor for the real output, the only way back once descriptor 1 is
  // replaced.
  const int saved = dup(1);
  FILE* devnull = std::fopen("/dev/null", "w");
  dup2(fileno(devnull), 1);
  const SfntStatus st = isGpos ? SfntExtIntGpos(bytes.data(), &t, uint32_t(bytes.size()))
                               : SfntExtIntGsub(bytes.data(), &t, uint32_t(bytes.size()));
  // Pushes out what the parser printed while descriptor 1 is still /dev/null; left in the buffer,
  // it would appear after the switch back.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(devnull);
  // Checked only after the output is restored, so a failed parse does not leave the test run
  // silent.
  if (st) return nullptr;
  // Must run before printing: gsub and gpos have no branch for the extension types, so unresolved
  // extension lookups would be missing from the text.
  SfntResolveExtensionLookups(&t->LookupList, isGpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
  return t;
}

// Works in two phases. The first prints all twelve font and table pairs and collects a job list;
// the second runs the Python script once for the whole list and compares the texts, which saves
// starting the interpreter for every table.
TEST(LayoutListsFonts, EveryListEqualsFontToolsReading) {
  const char* fonts[] = {"DejaVuSans.ttf",           "NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf",
                         "NotoNastaliqUrdu-Regular.ttf", "FreeSerif.otf",    "NotoSansCJK-Regular.ttc"};
  // Has to live until the last comparison, because the job list and the script's results are files
  // inside it.
  quilltest::TempDir dir;
  struct Job {
    // ours holds the printed text itself, while theirs is the path of the file the script writes.
    std::string font, tag, ours, theirs;
  };
  std::vector<Job> jobs;
  std::string jobList;
  for (const char* name : fonts) {
    const std::string font = quilltest::requireFont(name);
    const std::vector<uint8_t> maxp = quilltest::tablesOf(font, SFNT_TAG('m', 'a', 'x', 'p')).at(0);
    ASSERT_GE(maxp.size(), 6u);
    // maxp starts with a four-byte version, followed by the big-endian glyph count. Bytes 0x18 and
    // 0x6B give 0x186B, which is 6251 glyphs. This is why at least six bytes are required above.
    const uint32_t numGlyphs = uint32_t(maxp[4]) << 8 | maxp[5];
    for (const char* tag : {"GSUB", "GPOS"}) {
      const bool isGpos = tag[1] == 'P';
      const std::vector<uint8_t> bytes = quilltest::tablesOf(font, SfntStringToTag(tag)).at(0);
      ASSERT_FALSE(bytes.empty()) << name << " " << tag;
      LayoutTable* t = parse(bytes, isGpos);
      ASSERT_NE(t, nullptr) << name << " " << tag;
      ListPrinter printer{numGlyphs, "", "", ""};
      printer.table(t, isGpos);
      // The printer owns its text, so the table can go before the text is compared.
      isGpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
      EXPECT_EQ(printer.failure, "") << name << " " << tag;
      // The number of jobs so far names the result file, from 0.txt to 11.txt, so no two jobs
      // share one.
      const std::string base = std::to_string(jobs.size());
      jobs.push_back({name, tag, printer.out, dir.file(base + ".txt")});
      // One job per line with tab-separated fields, the last being the path where the script puts
      // its text.
      jobList += font + "\t0\t" + tag + "\t" + jobs.back().theirs + "\n";
    }
  }
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs"), std::vector<uint8_t>(jobList.begin(), jobList.end())));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("../fontlib/layout_lists_dump.py"));
  ASSERT_FALSE(script.empty());
  // Starts as a failure value, so a run that never sets it does not pass as success.
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs")}, &code);
  ASSERT_EQ(code, 0);
  for (const Job& j : jobs) {
    const std::string theirs = layoutdump::fileText(j.theirs);
    // Two empty texts would compare equal, so this catches a table for which neither side printed
    // anything.
    EXPECT_FALSE(j.ours.empty()) << j.font << " " << j.tag;
    // Compared inside EXPECT_TRUE so that a failure shows the first difference instead of both
    // complete texts.
    EXPECT_TRUE(j.ours == theirs) << j.font << " " << j.tag << "\n" << layoutdump::firstDifference(j.ours, theirs);
  }
}

}  // namespace

}  // namespace layout_lists_fonts_test
