// Text form of a parsed GSUB or GPOS table, line for line the one that
// tests/data/layout_dump.py makes from fontTools, so that the two readings
// of a table can be compared in meaning. Runs the fontTools side too.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layout.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace layoutdump {

// Turns a table, script, language or feature tag into text. The buffer has room for four
// characters and the terminator, and building the returned string from b relies on that
// terminator.
inline std::string tagText(uint32_t tag) {
  char b[5];
  SfntTagToString(tag, b);
  return b;
}

// The comma goes before each number but the first, so {3,5,9} gives "3,5,9" and an empty vector
// gives an empty string.
inline std::string join(const std::vector<int>& xs) {
  std::string s;
  for (size_t i = 0; i < xs.size(); ++i) s += (i ? "," : "") + std::to_string(xs[i]);
  return s;
}

// Collects the glyphs in the order ForEachCoverageGlyph reports them and drops the coverage index,
// so the text doesn't show how the coverage was stored.
inline std::vector<int> glyphs(const CoverageTable* c) {
  std::vector<int> out;
  ForEachCoverageGlyph(c, [&](int g, int) { out.push_back(g); });
  return out;
}

inline std::string coverage(const CoverageTable* c) { return "cov[" + join(glyphs(c)) + "]"; }

// Both class formats are reduced to one map from glyph to class, so two tables that give the same
// classes print the same text whichever format they use. A null table prints "cls-", which stays
// distinct from "cls[]" for a table without any non-zero class.
inline std::string classdef(const ClassDefTab* c) {
  if (!c) return "cls-";
  // The map sorts by glyph, so the order of the ranges in the table doesn't reach the text.
  std::map<int, int> m;
  if (c->ClassFormat == 1) {
    // Class 0 is what an unlisted glyph has anyway, so it is left out in both formats. With
    // StartGlyph 10 and values 1, 0, 2 the result is "cls[10:1,12:2]".
    for (int i = 0; i < c->GlyphCount; ++i)
      if (c->ClassValueArray[i]) m[c->StartGlyph + i] = c->ClassValueArray[i];
  } else {
    for (int i = 0; i < c->ClassRangeCount; ++i) {
      const ClassRangeRecord& r = c->ClassRangeRecord[i];
      if (!r.Class) continue;
      // The counter is an int, so a range that ends at 65535 still terminates; a 16-bit counter
      // would wrap to 0 and go on.
      for (int g = r.Start; g <= r.End; ++g) m[g] = r.Class;
    }
  }
  std::string s = "cls[";
  bool first = true;
  for (auto& [g, k] : m) {
    s += (first ? "" : ",") + std::to_string(g) + ":" + std::to_string(k);
    first = false;
  }
  return s + "]";
}

// Unpacked deltas of a device table, as signed values.
inline std::vector<int> deltas(const DeviceTable* d) {
  std::vector<int> out;
  // Formats 1, 2 and 3 pack deltas of 2, 4 and 8 bits. Anything else would be taken as 8 bits
  // here, so device() checks the format before it calls.
  const int bits = d->DeltaFormat == 1 ? 2 : d->DeltaFormat == 2 ? 4 : 8;
  const int perWord = 16 / bits;
  // Both sizes are included: 12 to 15 makes four deltas. An end below the start gives zero or
  // less, and the loop then adds nothing.
  const int n = d->EndSize - d->StartSize + 1;
  for (int i = 0; i < n && d->DeltaValue; ++i) {
    const unsigned word = d->DeltaValue[i / perWord];
    // Deltas fill each word from its high bits down. In format 2, four to a word, delta 5 is in
    // word 1 at position 1, so the shift is 16 - 4 * 2 = 8.
    const int shift = 16 - bits * (i % perWord + 1);
    int v = int((word >> shift) & ((1u << bits) - 1));
    // Sign extension by hand: the 4-bit value 14 is at least 8, so it becomes 14 - 16 = -2.
    if (v >= (1 << (bits - 1))) v -= 1 << bits;
    out.push_back(v);
  }
  return out;
}

// The caller derives present from the stored offset. A missing device and a null pointer both
// print "d-".
inline std::string device(const DeviceTable* d, bool present) {
  if (!present || !d) return "d-";
  if (d->DeltaFormat >= 1 && d->DeltaFormat <= 3)
    return "d(" + std::to_string(d->StartSize) + "," + std::to_string(d->EndSize) + "," +
           std::to_string(d->DeltaFormat) + ",[" + join(deltas(d)) + "])";
  // For other formats, such as OpenType's variation index, the first two words aren't a size
  // range, so the format alone is printed.
  return "d(" + std::to_string(d->DeltaFormat) + ")";
}

// Prints one field for each bit set in the low byte of the format: bits 0 to 3 are plain numbers,
// bits 4 to 7 are device tables. A format of 0 gives "v()".
inline std::string value(uint16_t format, PackedValueRecord v) {
  std::string s = "v(";
  int slot = 0;
  bool first = true;
  // The device array is indexed by bit - 4, with a fixed place for each kind, unlike the words of
  // v, which are packed.
  DeviceTable** devices = ValueRecordDevices(v, format);
  for (int bit = 0; bit < 8; ++bit) {
    if (!(format & (1 << bit))) continue;
    s += first ? "" : ",";
    first = false;
    // The record holds words only for the bits that are set, so slot moves on separately from bit.
    // With format 5 (bits 0 and 2) the fields are v[0] and v[1]. A null record reads as zeros.
    const uint16_t word = v ? v[slot] : 0;
    ++slot;
    // The low four fields are signed, so the word 0xFFF6 prints as -10. For a device field the
    // word is an offset, and only whether it is zero matters.
    if (bit < 4)
      s += std::to_string(int16_t(word));
    else
      s += device(devices ? devices[bit - 4] : nullptr, word != 0);
  }
  return s + ")";
}

// A missing anchor prints "-", so a list of anchors keeps its positions. A format 1 anchor at 250,
// 700 prints "a(1,250,700)"; format 2 adds the contour point and format 3 the two devices.
inline std::string anchor(const AnchorTable& a, bool present) {
  if (!present) return "-";
  std::string s = "a(" + std::to_string(a.AnchorFormat) + "," + std::to_string(a.XCoordinate) + "," +
                  std::to_string(a.YCoordinate);
  if (a.AnchorFormat == 2) s += "," + std::to_string(a.AnchorPoint);
  if (a.AnchorFormat == 3)
    s += "," + device(a.XDeviceTable, a.XDeviceTableOffset != 0) + "," + device(a.YDeviceTable, a.YDeviceTableOffset != 0);
  return s + ")";
}

// Each record prints as sequence index, colon, lookup index, in stored order, since the order in
// which lookups are applied matters. With n at 0 the pointer isn't read and the text is "rec[]".
inline std::string records(const SubstLookupRecord* r, int n) {
  std::string s = "rec[";
  for (int i = 0; i < n; ++i)
    s += (i ? "," : "") + std::to_string(r[i].SequenceIndex) + ":" + std::to_string(r[i].LookupListIndex);
  return s + "]";
}

// A null array is treated as empty whatever n says, so the range never starts from a null pointer
// with a count.
inline std::string classlist(const uint16_t* xs, int n) {
  std::vector<int> v(xs, xs + (xs ? n : 0));
  return "[" + join(v) + "]";
}

// Here c points to n coverage tables in a row, one for each position of the sequence; "|"
// separates the positions.
inline std::string coverageSequence(const CoverageTable* c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "|" : "") + coverage(&c[i]);
  return out;
}

// Serves both GSUB and GPOS. The records are passed apart from the subtable because the two
// structs name those members differently.
template <class Sub>
std::string context3(const Sub* s, const SubstLookupRecord* recs, int nrecs) {
  return "context3 " + coverageSequence(s->InputCoverage, s->InputGlyphCount) + " " + records(recs, nrecs);
}

// The backtrack coverages are printed in the table's own order, which in OpenType runs from the
// glyph nearest the input outwards.
template <class Sub>
std::string chain3(const Sub* s, const SubstLookupRecord* recs, int nrecs) {
  const auto seq = coverageSequence;
  return "chain3 " + seq(s->BacktrackCoverage, s->BacktrackGlyphCount) + " " + seq(s->InputCoverage, s->InputGlyphCount) +
         " " + seq(s->LookaheadCoverage, s->LookaheadGlyphCount) + " " + records(recs, nrecs);
}

// The first input glyph is matched through the coverage table and the class set, so Input holds
// one entry fewer than InputGlyphCount: a count of 3 prints two classes. The check keeps a count
// of 0 from becoming -1. Backtrack and lookahead counts match their arrays.
template <class Rule>
std::string chainRule(const Rule& r, const SubstLookupRecord* recs, int n) {
  return classlist(r.Backtrack, r.BacktrackGlyphCount) +
         classlist(r.Input, r.InputGlyphCount > 1 ? r.InputGlyphCount - 1 : 0) +
         classlist(r.LookAhead, r.LookaheadGlyphCount) + records(recs, n);
}

// Type and format alone decide which struct the slot's pointer is cast to, so each branch must
// name the struct that belongs to that pair. Checks on a single format come before the branch that
// takes the rest of the type, and whatever is left at the end is read as chaining format 3. The
// pointer must not be null; dump() sees to that.
inline std::string gsub(int type, const SubTableStruct& slot) {
  const int f = slot.SubstFormat;
  if (type == 1 && f == 1) {
    auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot.Subtable);
    std::string out = "single";
    ForEachCoverageGlyph(&s->Coverage, [&](int g, int) {
      // The sum wraps at 16 bits as OpenType requires: glyph 5 with a delta of -10 gives 65531.
      // Both single forms print the same "glyph>glyph" pairs, so the format doesn't show.
      out += " " + std::to_string(g) + ">" + std::to_string((g + s->DeltaGlyphID) & 0xFFFF);
    });
    return out;
  }
  if (type == 1) {
    auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot.Subtable);
    std::string out = "single";
    ForEachCoverageGlyph(&s->Coverage, [&](int g, int i) {
      // The coverage index selects the substitute. A coverage that lists more glyphs than there
      // are substitutes has the surplus skipped rather than read past the array.
      if (i < s->GlyphCount) out += " " + std::to_string(g) + ">" + std::to_string(s->Substitute[i]);
    });
    return out;
  }
  if (type == 2) {
    auto* s = static_cast<const MultipleSubstFormat1Subtable*>(slot.Subtable);
    std::string out = "multiple";
    ForEachCoverageGlyph(&s->Coverage, [&](int g, int i) {
      if (i >= s->SequenceCount) return;
      const SequenceTable& q = s->Sequence[i];
      // An empty sequence leaves nothing after the ">", which is how the deletion of a glyph
      // shows.
      out += " " + std::to_string(g) + ">" + join(std::vector<int>(q.Substitute, q.Substitute + (q.Substitute ? q.GlyphCount : 0)));
    });
    return out;
  }
  if (type == 3) {
    auto* s = static_cast<const AlternateSubstFormat1Subtable*>(slot.Subtable);
    std::string out = "alternate";
    ForEachCoverageGlyph(s->Coverage, [&](int g, int i) {
      if (i < s->AlternateSetCount) {
        const AlternateSetTable& a = s->AlternateSet[i];
        // Alternates keep their stored order, since a feature value picks one by its position.
        out += " " + std::to_string(g) + ">" + join(std::vector<int>(a.Alternate, a.Alternate + (a.Alternate ? a.GlyphCount : 0)));
      }
    });
    return out;
  }
  if (type == 4) {
    auto* s = static_cast<const LigatureSubstFormat1Subtable*>(slot.Subtable);
    std::string out = "ligature";
    ForEachCoverageGlyph(s->Coverage, [&](int g, int i) {
      if (i >= s->LigSetCount) return;
      const LigatureSetTable& set = s->LigatureSet[i];
      // Ligatures stay in stored order, because within a set the earlier one is preferred.
      for (int j = 0; j < set.LigatureCount; ++j) {
        const LigatureTable& l = set.Ligature[j];
        // CompCount includes the first component, which is the covered glyph g itself. A two-part
        // ligature of glyphs 73 and 76 that makes 300 has one stored component and prints
        // "73+76>300".
        const int n = l.CompCount > 0 ? l.CompCount - 1 : 0;
        out += " " + std::to_string(g) + "+" + join(std::vector<int>(l.Component, l.Component + (l.Component ? n : 0))) +
               ">" + std::to_string(l.LigGlyph);
      }
    });
    return out;
  }
  if (type == 5 && f == 3) {
    auto* s = static_cast<const ContextSubstFormat3Subtable*>(slot.Subtable);
    return context3(s, s->SubstLookupRecord, s->SubstCount);
  }
  if (type == 5) {
    auto* s = static_cast<const ContextSubstFormat2Subtable*>(slot.Subtable);
    std::string sets;
    // Sets are indexed by the class of the first glyph, so a missing set still prints "-" to hold
    // its class's place. A set that exists but has no rules prints "{}".
    for (int i = 0; i < s->SubClassSetCnt; ++i) {
      sets += i ? " " : "";
      if (!s->SubClassSetOffsets[i]) {
        sets += "-";
        continue;
      }
      const SubClassSetTab& set = s->SubClassSet[i];
      sets += "{";
      for (int j = 0; j < set.SubClassRuleCnt; ++j) {
        const SubClassRuleTab& r = set.SubClassRule[j];
        // GlyphCount includes the first glyph, whose class is the set's own index, so one class
        // fewer is stored.
        sets += (j ? " " : "") + classlist(r.Class, r.GlyphCount > 0 ? r.GlyphCount - 1 : 0) +
                records(r.SubstLookupRecord, r.SubstCount);
      }
      sets += "}";
    }
    return "context2 " + coverage(s->Coverage) + " " + classdef(s->ClassDef) + " " + sets;
  }
  // Same layout of sets as context2, but each rule has three class lists, and each list is read
  // with its own class table; the header prints those tables in the same order.
  if (type == 6 && f == 2) {
    auto* s = static_cast<const ChainContextSubstFormat2Subtable*>(slot.Subtable);
    std::string sets;
    for (int i = 0; i < s->ChainSubClassSetCnt; ++i) {
      sets += i ? " " : "";
      if (!s->ChainSubClassSetOffsets[i]) {
        sets += "-";
        continue;
      }
      const ChainSubClassSetTable& set = s->ChainSubClassSet[i];
      sets += "{";
      for (int j = 0; j < set.ChainSubClassRuleCnt; ++j) {
        const ChainSubClassRuleTab& r = set.ChainSubClassRule[j];
        sets += (j ? " " : "") + chainRule(r, r.SubstLookupRecord, r.SubstCount);
      }
      sets += "}";
    }
    return "chain2 " + coverage(s->Coverage) + " " + classdef(s->BacktrackClassDef) + " " + classdef(s->InputClassDef) +
           " " + classdef(s->LookaheadClassDef) + " " + sets;
  }
  auto* s = static_cast<const ChainContextSubstFormat3Subtable*>(slot.Subtable);
  return chain3(s, s->SubstLookupRecord, s->SubstCount);
}

// Mark records run parallel to the coverage, so the coverage index i finds the record. A mark 300
// of class 0 prints as "300:0a(1,250,700)". The anchor is passed as present without a look at an
// offset.
inline std::string marks(const CoverageTable* c, const MarkArray& m) {
  std::string out;
  ForEachCoverageGlyph(c, [&](int g, int i) {
    if (i >= m.MarkCount) return;
    out += (i ? " " : "") + std::to_string(g) + ":" + std::to_string(m.MarkRecord[i].Class) +
           anchor(m.MarkRecord[i].MarkAnchor, true);
  });
  return out;
}

// Works like gsub(): type and format choose the cast, and the remainder falls to chaining format
// 3. Unlike there, single and pair forms print their format number, so a table rebuilt in another
// format gives another text.
inline std::string gpos(int type, const SubTableStruct& slot) {
  const int f = slot.SubstFormat;
  if (type == 1 && f == 1) {
    auto* s = static_cast<const SinglePosFormat1Subtable*>(slot.Subtable);
    // Format 1 has one value shared by all covered glyphs, hence only Value[0].
    return "single1 " + coverage(s->Coverage) + " " + value(s->ValueFormat, s->Value[0]);
  }
  if (type == 1) {
    auto* s = static_cast<const SinglePosFormat2Subtable*>(slot.Subtable);
    std::string out = "single2 " + coverage(s->Coverage);
    // Values are matched to the coverage by position alone, so they are printed without glyph
    // numbers.
    for (int i = 0; i < s->ValueCount; ++i) out += " " + value(s->ValueFormat, s->Value[i]);
    return out;
  }
  if (type == 2 && f == 1) {
    auto* s = static_cast<const PairPosFormat1Subtable*>(slot.Subtable);
    std::string out = "pair1 " + std::to_string(s->ValueFormat1) + " " + std::to_string(s->ValueFormat2);
    ForEachCoverageGlyph(s->Coverage, [&](int g, int i) {
      if (i >= s->PairSetCount) return;
      const PairSetTable& set = s->PairSet[i];
      out += " " + std::to_string(g) + "{";
      for (int j = 0; j < set.PairValueCount; ++j) {
        const PairValueRecord& r = set.PairValueRecord[j];
        // Both values use the formats of the subtable, not of the record. The values are reached
        // through a pointer here, while the class records of pair2 hold them directly.
        out += (j ? " " : "") + std::to_string(r.SecondGlyph) + value(s->ValueFormat1, *r.Value1) +
               value(s->ValueFormat2, *r.Value2);
      }
      out += "}";
    });
    return out;
  }
  if (type == 2) {
    auto* s = static_cast<const PairPosFormat2Subtable*>(slot.Subtable);
    std::string out = "pair2 " + coverage(s->Coverage) + " " + std::to_string(s->ValueFormat1) + " " +
                      std::to_string(s->ValueFormat2) + " " + classdef(s->ClassDef1) + " " + classdef(s->ClassDef2);
    // The grid is printed in full, class 0 included: 2 first classes and 3 second classes make two
    // groups of three value pairs.
    for (int i = 0; i < s->Class1Count; ++i) {
      out += " {";
      for (int j = 0; j < s->Class2Count; ++j)
        out += (j ? " " : "") + value(s->ValueFormat1, s->Class1Record[i][j].Value1) +
               value(s->ValueFormat2, s->Class1Record[i][j].Value2);
      out += "}";
    }
    return out;
  }
  if (type == 3) {
    auto* s = static_cast<const CursivePosFormat1Subtable*>(slot.Subtable);
    std::string out = "cursive " + coverage(&s->Coverage) + " ";
    for (int i = 0; i < s->EntryExitCount; ++i) {
      const EntryExitRecord& r = s->EntryExitRecord[i];
      // The offsets serve as the present flags. A glyph with only an entry anchor prints that
      // anchor followed directly by "-".
      out += (i ? " " : "") + anchor(r.EntryAnchor, r.EntryAnchorOffset) + anchor(r.ExitAnchor, r.ExitAnchorOffset);
    }
    return out;
  }
  // Mark-to-mark has the same layout as mark-to-base, so type 6 is read through the same struct
  // and also prints "markbase"; the lookup line above it shows the type.
  if (type == 4 || type == 6) {
    auto* s = static_cast<const MarkBasePosFormat1Subtable*>(slot.Subtable);
    std::string bases;
    ForEachCoverageGlyph(s->BaseCoverage, [&](int g, int i) {
      if (i >= s->BAT.BaseCount) return;
      bases += (i ? " " : "") + std::to_string(g) + "{";
      // One anchor for each mark class, so "-" has to appear for an absent one or the later
      // anchors would seem to belong to another class.
      for (int c = 0; c < s->ClassCount; ++c)
        bases += anchor(s->BAT.BaseRecord[i][c].BaseAnchor, s->BAT.BaseRecord[i][c].BaseAnchorOffset);
      bases += "}";
    });
    return "markbase " + std::to_string(s->ClassCount) + " " + marks(s->MarkCoverage, s->MAT) + " | " + bases;
  }
  if (type == 5) {
    auto* s = static_cast<const MarkLigPosFormat1Subtable*>(slot.Subtable);
    std::string ligs;
    ForEachCoverageGlyph(s->LigatureCoverage, [&](int g, int i) {
      if (i >= s->LArrT.LigCount) return;
      const LigatureAttachTable& a = s->LArrT.LigatureAttach[i];
      ligs += (i ? " " : "") + std::to_string(g) + "{";
      // One more level than markbase: components are separated by a space, and within a component
      // the anchors follow each other by mark class.
      for (int c = 0; c < a.ComponentCount; ++c) {
        ligs += c ? " " : "";
        for (int k = 0; k < s->ClassCount; ++k)
          ligs += anchor(a.ComponentRecord[c].LigatureAnchor[k], a.ComponentRecord[c].LigatureAnchorOffsets[k]);
      }
      ligs += "}";
    });
    return "marklig " + std::to_string(s->ClassCount) + " " + marks(s->MarkCoverage, s->MAT) + " | " + ligs;
  }
  if (type == 7 && f == 3) {
    auto* s = static_cast<const ContextPosFormat3Subtable*>(slot.Subtable);
    return context3(s, s->PosLookupRecord, s->PosCount);
  }
  if (type == 7) {
    auto* s = static_cast<const ContextPosFormat2Subtable*>(slot.Subtable);
    std::string sets;
    // As in GSUB, the set index is the class of the first glyph, so an absent set keeps its place
    // as "-".
    for (int i = 0; i < s->PosClassSetCnt; ++i) {
      sets += i ? " " : "";
      if (!s->PosClassSetOffsets[i]) {
        sets += "-";
        continue;
      }
      const PosClassSetTable& set = s->PosClassSet[i];
      sets += "{";
      for (int j = 0; j < set.PosClassRuleCnt; ++j) {
        const PosClassRuleTab& r = set.PosClassRule[j];
        sets += (j ? " " : "") + classlist(r.Class, r.GlyphCount > 0 ? r.GlyphCount - 1 : 0) +
                records(r.PosLookupRecord, r.PosCount);
      }
      sets += "}";
    }
    return "context2 " + coverage(s->Coverage) + " " + classdef(s->ClassDef) + " " + sets;
  }
  // The rules go through the same chainRule() as GSUB, which is why both tables print chaining
  // rules alike.
  if (type == 8 && f == 2) {
    auto* s = static_cast<const ChainContextPosFormat2Subtable*>(slot.Subtable);
    std::string sets;
    for (int i = 0; i < s->ChainPosClassSetCnt; ++i) {
      sets += i ? " " : "";
      if (!s->ChainPosClassSetOffsets[i]) {
        sets += "-";
        continue;
      }
      const ChainPosClassSetTable& set = s->ChainPosClassSet[i];
      sets += "{";
      for (int j = 0; j < set.ChainPosClassRuleCnt; ++j) {
        const ChainPosClassRuleTab& r = set.ChainPosClassRule[j];
        sets += (j ? " " : "") + chainRule(r, r.PosLookupRecord, r.PosCount);
      }
      sets += "}";
    }
    return "chain2 " + coverage(s->Coverage) + " " + classdef(s->BacktrackClassDef) + " " + classdef(s->InputClassDef) +
           " " + classdef(s->LookaheadClassDef) + " " + sets;
  }
  auto* s = static_cast<const ChainContextPosFormat3Subtable*>(slot.Subtable);
  return chain3(s, s->PosLookupRecord, s->PosCount);
}

// Prints "-" both when the feature has no parameters and when its tag isn't one whose parameter
// layout is known, since the tag alone tells how to read them.
inline std::string params(uint32_t tag, const FeatureRecord& f) {
  const FeatureParamsTable& p = f.FeatureParams;
  const std::string t = tagText(tag);
  if (!f.FeatureParamsOffset) return "-";
  // Matches a two-letter prefix and a two-digit number in range: "ss07" passes for 1 to 20, "ss21"
  // and "cv00" don't. The digits are checked first because std::stoi throws on text without a
  // number.
  auto num = [&](const char* prefix, int lo, int hi) {
    if (t.compare(0, 2, prefix) != 0 || !isdigit(uint8_t(t[2])) || !isdigit(uint8_t(t[3]))) return false;
    const int n = std::stoi(t.substr(2));
    return n >= lo && n <= hi;
  };
  char buf[200];
  if (t == "size") {
    std::snprintf(buf, sizeof buf, "size(%d,%d,%d,%d,%d)", p.DesignSize, p.SubFamilyID, p.SubFamilyNameID, p.MinSize,
                  p.MaxSize);
    return buf;
  }
  if (num("ss", 1, 20)) {
    std::snprintf(buf, sizeof buf, "ss(%d,%d)", p.Version, p.UINameID);
    return buf;
  }
  if (num("cv", 1, 99)) {
    std::snprintf(buf, sizeof buf, "cv(%d,%d,%d,%d,%d,%d,[", p.Format, p.FeatUILabelNameID, p.FeatUITooltipTextNameID,
                  p.SampleTextNameID, p.NumNamedParameters, p.FirstParamUILabelNameID);
    // The text so far must be copied out before the loop, which uses buf again for each character.
    // The bracket opened in the format is closed at the return.
    std::string s = buf;
    for (int i = 0; i < p.CharCount; ++i) {
      // Characters are in upper-case hex without prefix or padding, so U+1E9E prints as "1E9E".
      std::snprintf(buf, sizeof buf, "%s%X", i ? "," : "", p.Character[i]);
      s += buf;
    }
    return s + "])";
  }
  return "-";
}

// The required feature index is printed as stored, so OpenType's 0xFFFF for "none" gets no special
// text.
inline std::string langsys(const LangSysTable& l) {
  return "req=" + std::to_string(l.ReqFeatureIndex) + " feats=[" +
         join(std::vector<int>(l.FeatureIndex, l.FeatureIndex + (l.FeatureIndex ? l.FeatureCount : 0))) + "]";
}

// The resolved table as text; isGpos picks the subtable forms.
inline std::string dump(const LayoutTable* t, bool isGpos) {
  char buf[64];
  // Version 1.0 prints as "version 00010000", and 1.1 as "version 00010001".
  std::snprintf(buf, sizeof buf, "version %08X\n", t->Version);
  std::string out = buf;
  for (int i = 0; i < t->ScriptList.ScriptCount; ++i) {
    const ScriptRecord& sr = t->ScriptList.ScriptRecord[i];
    out += "script " + tagText(sr.ScriptTag) + "\n";
    // An absent default language system prints "none", so it can't be confused with one that lists
    // no features.
    out += " default " + (sr.Script.DefaultLangSysOffset ? langsys(sr.Script.DefaultLangSys) : std::string("none")) + "\n";
    for (int j = 0; j < sr.Script.LangSysCount; ++j)
      out += " lang " + tagText(sr.Script.LangSysRecord[j].LangSysTag) + " " + langsys(sr.Script.LangSysRecord[j].LangSys) +
             "\n";
  }
  for (int i = 0; i < t->FeatureList.FeatureCount; ++i) {
    const FeatureRecord& f = t->FeatureList.FeatureRecord[i];
    // The index is printed because language systems refer to features by it, just as the lookup
    // numbers here refer to the lookup lines below.
    out += "feature " + std::to_string(i) + " " + tagText(f.FeatureTag) + " lookups=[" +
           join(std::vector<int>(f.LookupListIndex, f.LookupListIndex + (f.LookupListIndex ? f.LookupIndexCount : 0))) +
           "] " + params(f.FeatureTag, f) + "\n";
  }
  for (int i = 0; i < t->LookupList.LookupCount; ++i) {
    const LookupTable& l = t->LookupList.Lookup[i];
    out += "lookup " + std::to_string(i) + " type=" + std::to_string(l.LookupType) + " flag=" +
           std::to_string(l.LookupFlag) + " mfs=" + std::to_string(l.MarkFilteringSet) + "\n";
    for (int j = 0; j < l.SubTableCount; ++j) {
      const SubTableStruct& slot = l.SubTables[j];
      // This null check is what allows gsub() and gpos() to use the pointer at once. The subtable
      // keeps its number and prints "null".
      out += " sub " + std::to_string(j) + " " +
             (slot.Subtable ? (isGpos ? gpos(l.LookupType, slot) : gsub(l.LookupType, slot)) : std::string("null")) + "\n";
    }
  }
  return out;
}

// One fontTools dump job: font file, font index, table tag, output file.
struct Job {
  std::string font;
  int index;
  std::string tag;
  std::string out;
  std::string bytesFile = {};  // when set, the table bytes to read instead of the font's
};

// Runs the fontTools dumper over all jobs in one Python process.
inline bool runOracle(const std::vector<Job>& jobs, const std::string& listFile) {
  // One line for each job with tab-separated fields; the fifth field is there only when bytesFile
  // is set. A path must therefore contain no tab or newline.
  std::string list;
  for (const Job& j : jobs)
    list += j.font + "\t" + std::to_string(j.index) + "\t" + j.tag + "\t" + j.out +
            (j.bytesFile.empty() ? "" : "\t" + j.bytesFile) + "\n";
  std::vector<uint8_t> bytes(list.begin(), list.end());
  // Python receives only the path of the list, so the list must be on disk before the process
  // starts.
  if (!quilltest::writeFile(listFile, bytes)) return false;
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("layout_dump.py"));
  // Starts as a failure, so the function can return true only if an exit code of 0 was really
  // stored.
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {listFile}, &code);
  return code == 0;
}

// Two readings of the same table to compare in meaning: the font's own table
// when a file is "-", else the table bytes in that file.
struct CompareJob {
  std::string font;
  int index;
  std::string tag;
  std::string fileA, fileB, out;
};

// Compares every job in one Python process; each out file then holds
// "equal\n" or the differences by path (lookup, subtable, field).
inline bool runCompare(const std::vector<CompareJob>& jobs, const std::string& listFile) {
  // Six fields on every line, with "-" standing for the font's own table, so unlike the list of
  // runOracle() no field is left out.
  std::string list;
  for (const CompareJob& j : jobs)
    list += j.font + "\t" + std::to_string(j.index) + "\t" + j.tag + "\t" + j.fileA + "\t" + j.fileB + "\t" + j.out + "\n";
  if (!quilltest::writeFile(listFile, std::vector<uint8_t>(list.begin(), list.end()))) return false;
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("layout_compare.py"));
  const std::string dir = quilltest::dataPath("");
  int code = -1;
  // The arguments are the data directory and then the list file. The return value reflects the
  // exit code alone; what was found for a job has to be read from its out file.
  quilltest::runPython(std::string(script.begin(), script.end()), {dir, listFile}, &code);
  return code == 0;
}

// The first line where two dumps differ, both sides.
inline std::string firstDifference(const std::string& ours, const std::string& theirs) {
  // Walks both texts line by line in step; a and b are the starts of the current lines.
  size_t a = 0, b = 0;
  while (true) {
    const size_t ea = ours.find('\n', a), eb = theirs.find('\n', b);
    const std::string la = ours.substr(a, ea == std::string::npos ? std::string::npos : ea - a);
    const std::string lb = theirs.substr(b, eb == std::string::npos ? std::string::npos : eb - b);
    // Also stops when either text has no further newline, even if the lines are equal, which keeps
    // ea + 1 from wrapping. Equal texts thus return their last line on both sides, so call this
    // only once the texts are known to differ. "x\ny" against "x\nz" gives y and z.
    if (la != lb || ea == std::string::npos || eb == std::string::npos)
      return "ours:      " + la.substr(0, 600) + "\nfontTools: " + lb.substr(0, 600);
    a = ea + 1;
    b = eb + 1;
  }
}

inline std::string fileText(const std::string& path) {
  const std::vector<uint8_t> b = quilltest::readFile(path);
  return std::string(b.begin(), b.end());
}

// The layout test fonts: every file of the DejaVu, Liberation 2, Latin Modern,
// EB Garamond, Linux Libertine, Gentium Plus, FreeFont and STIX packages,
// the Noto CJK collections and every *-Regular file of Noto core.
inline std::vector<std::string> layoutFonts() {
  // Nothing removes duplicates, so the three sources below must not pick the same file.
  std::vector<std::string> fonts;
  for (const char* folder : {"truetype/dejavu", "truetype/liberation2", "opentype/ebgaramond", "opentype/linux-libertine",
                             "truetype/gentiumplus", "opentype/freefont", "opentype/stix", "opentype/stix-word"})
    for (const auto& f : quilltest::fontsUnder(folder)) fonts.push_back(f);
  // The slashes make "/lm/" match a whole folder name and not a part of a longer one.
  for (const auto& f : quilltest::codecOracleFonts())
    if (f.find("/lm/") != std::string::npos || f.find("CJK") != std::string::npos) fonts.push_back(f);
  for (const auto& f : quilltest::fontsUnder("truetype/noto"))
    if (f.find("-Regular.") != std::string::npos) fonts.push_back(f);
  return fonts;
}

// One table of one font of a file, found once per distinct position (the
// fonts of a collection share tables).
struct TableRef {
  std::string font;
  int index;
  uint64_t offset;
  std::vector<uint8_t> bytes;
};

// Reads the sfnt directories directly and copies each table found. A file without the tag gives an
// empty vector.
inline std::vector<TableRef> tablesIn(const std::string& path, uint32_t tag) {
  std::vector<TableRef> out;
  const std::vector<uint8_t> file = quilltest::readFile(path);
  SfntReader r(file.data(), file.size());
  // A single font has its directory at the start of the file; a collection replaces this entry
  // with the offsets from its header.
  std::vector<uint64_t> dirs{0};
  if (r.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    dirs.clear();
    // The collection header has the number of fonts at byte 8 and their 32-bit directory offsets
    // from byte 12. Checking r.ok() ends the loop once the reader reports a failure, whatever the
    // count claims.
    for (uint32_t i = 0, n = r.u32(8); i < n && r.ok(); ++i) dirs.push_back(r.u32(12 + 4ull * i));
  }
  std::vector<uint64_t> seen;
  for (size_t f = 0; f < dirs.size(); ++f) {
    for (uint32_t i = 0, n = r.u16(dirs[f] + 4); i < n && r.ok(); ++i) {
      // Table records are 16 bytes each and follow a 12-byte header, so record 2 of a font at
      // offset 0 starts at byte 44. Within it the tag is at 0, the offset at 8 and the length at
      // 12.
      const uint64_t rec = dirs[f] + 12 + 16ull * i;
      if (r.u32(rec) != tag) continue;
      const uint64_t off = r.u32(rec + 8), len = r.u32(rec + 12);
      // The range must be checked before the copy below, which uses raw iterators. Only the offset
      // identifies a shared table, so the index kept is that of the first font that refers to it.
      if (std::find(seen.begin(), seen.end(), off) != seen.end() || !r.has(off, len)) continue;
      seen.push_back(off);
      out.push_back({path, int(f), off, std::vector<uint8_t>(file.begin() + long(off), file.begin() + long(off + len))});
    }
  }
  return out;
}

}  // namespace layoutdump
