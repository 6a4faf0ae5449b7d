// The GPOS writers (value record and device forms, single and pair
// adjustment, lookup bodies) and the GDEF and BASE blocks, on records built
// in code and written into memory.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/base.h"
#include "fontlib/gdef.h"
#include "fontlib/gpos.h"
#include "featurefile/feagdefbase.h"
#include "featurefile/feagpos.h"
#include "featurefile/featureexport.h"
#include "tests/featurefile/gsubfixture.h"

namespace fea_gpos_test {

using feafixture::Gsub;

// Gives glyph 0 the name ".notdef" and glyph i the name "g" + i, so an expected "\g5" in the tests
// below is glyph 5. The count must exceed the highest glyph id that a test puts into its tables.
FeaGlyphNames letters(int count) {
  std::vector<std::string> names = {".notdef"};
  for (int i = 1; i < count; ++i) names.push_back("g" + std::to_string(i));
  return featureGlyphNames(names);
}

// Packed value records made through the library and released with it.
struct Values {
  // Deques, because make() and device() hand out pointers to the elements and push_back on a deque
  // leaves earlier elements where they are; a vector could move them. cells[i] and formats[i]
  // belong together, as a packed record can be read or freed only with its format.
  std::deque<PackedValueRecord> cells;
  std::deque<uint16_t> formats;
  std::deque<DeviceTable> devices;
  std::deque<std::vector<uint16_t>> words;
  ~Values() {
    for (size_t i = 0; i < cells.size(); ++i) {
      // The device tables belong to the fixture, not to the record.
      if (DeviceTable** d = ValueRecordDevices(cells[i], formats[i]))
        for (int k = 0; k < 4; ++k) d[k] = nullptr;
      FreePackedValueRecord(&cells[i], formats[i]);
    }
  }
  // Packs the fields of v that the format selects and returns a pointer that stays valid as long
  // as this object. Callers may copy the record into arrays of their own, but only the cell kept
  // here is released.
  PackedValueRecord* make(uint16_t format, ValueRecord v, const DeviceTable* xAdvDevice = nullptr) {
    PackedValueRecord cell = NewPackedValueRecord(format);
    PackValueRecord(&cell, format, &v);
    // Slot 2 is XAdvDevice, after XPlaDevice and YPlaDevice. The result is indexed without a null
    // check, so a caller that passes a device must also pass a format with device bits, such as
    // 0x0044.
    if (xAdvDevice) ValueRecordDevices(cell, format)[2] = const_cast<DeviceTable*>(xAdvDevice);
    cells.push_back(cell);
    formats.push_back(format);
    return &cells.back();
  }
  const DeviceTable* device(uint16_t start, uint16_t end, uint16_t format, std::vector<uint16_t> deltas) {
    // The deltas are stored first, so that the table made next points into the kept vector and not
    // into the parameter. They are words already packed as in the font; an empty list gives a null
    // pointer.
    words.push_back(std::move(deltas));
    devices.push_back(DeviceTable{start, end, format, words.back().empty() ? nullptr : words.back().data()});
    return &devices.back();
  }
};

TEST(FeaGposForms, ValueRecordsAndNullValues) {
  Values v;
  struct Case {
    uint16_t format;
    ValueRecord record;
    std::string text;
    bool null;
  };
  // The format bits are 1 XPlacement, 2 YPlacement, 4 XAdvance, 8 YAdvance, and 0x10 to 0x80 for
  // the four device fields in the same order. The text has four numbers whatever the format, with
  // 0 for an absent field. A record counts as null when these four are 0, even if a device field
  // is set, as in the 0x0040 case.
  const std::vector<Case> cases = {
      {0x0004, {0, 0, -50, 0, 0, 0, 0, 0}, "<0 0 -50 0>", false},
      {0x0005, {10, 0, 20, 0, 0, 0, 0, 0}, "<10 0 20 0>", false},
      {0x0002, {0, 15, 0, 0, 0, 0, 0, 0}, "<0 15 0 0>", false},
      {0x0044, {0, 0, 30, 0, 0, 0, 12, 0}, "<0 0 30 0>", false},  // the device field is not written
      {0x000F, {0, 0, 0, 0, 0, 0, 0, 0}, "<0 0 0 0>", true},
      {0x0040, {0, 0, 0, 0, 0, 0, 12, 0}, "<0 0 0 0>", true},
      {0x0000, {}, "<0 0 0 0>", true},
  };
  for (const Case& c : cases) {
    const PackedValueRecord record = *v.make(c.format, c.record);
    EXPECT_EQ(valueRecordText2fea(c.format, record), c.text) << c.format;
    EXPECT_EQ(isNullValueRecord2fea(c.format, record), c.null) << c.format;
  }
  FeaOutput out(FeaOutput::Console::Collect);
  // The raw dump writes only the fields that the format holds, one a line and devices included:
  // 0x0045 selects XPlacement 7, XAdvance 9 and XAdvDevice 3.
  dumpValueRecordFields2fea(out, 0x0045, *v.make(0x0045, {7, 0, 9, 0, 0, 0, 3, 0}));
  EXPECT_EQ(out.text(), "7;\n9;\n3;\n");
}

TEST(FeaGposForms, DeviceTables) {
  Values v;
  struct Case {
    const DeviceTable* device;
    std::string text;
  };
  // Deltas are packed from the high bits down: 2 bits each in format 1, 4 in format 2, 8 in format
  // 3, all signed. For sizes 9 to 17 in format 1, the first word 0x4000 starts with 01, so size 9
  // gets +1 and sizes 10 to 16 get 0; size 17 is the first field of 0x7FFF, again 01, and the rest
  // of that word lies past the range. Sizes with delta 0 are left out, which is why all zeros give
  // an empty "<device >".
  const std::vector<Case> cases = {
      {nullptr, " <device NULL>"},
      {v.device(9, 12, 0, {}), " <device NULL>"},
      {v.device(9, 12, 1, {0}), " <device >"},
      {v.device(9, 17, 1, {0x4000, 0x7FFF}), " <device 9 1,17 1>"},
      {v.device(12, 15, 2, {0x1F00}), " <device 12 1,13 -1>"},
      {v.device(20, 21, 3, {0x80FF}), " <device 20 -128,21 -1>"},
      {v.device(11, 12, 1, {0xF000}), " <device 11 -1,12 -1>"},
      {v.device(15, 12, 1, {0xFFFF}), " <device NULL>"},  // EndSize below StartSize
  };
  for (const Case& c : cases) EXPECT_EQ(deviceTableText2fea(c.device), c.text);
  // The indices follow the order of the table above: case 2 is a valid table whose deltas are all
  // 0, case 3 the one with +1 at sizes 9 and 17.
  EXPECT_FALSE(deviceTableHasDeltas2fea(cases[2].device));
  EXPECT_TRUE(deviceTableHasDeltas2fea(cases[3].device));
}

// A GPOS table made in code: the GSUB fixture's lists with GPOS subtables.
struct Gpos : Gsub {
  // Holds the packed records and devices that the subtables below point to. Like the deques that
  // follow, it has to live until the export is done, since the table refers to this storage and
  // holds no copy of it.
  Values values;
  std::deque<SinglePosFormat1Subtable> single1;
  std::deque<SinglePosFormat2Subtable> single2;
  // An inner vector is filled completely before its data() goes into a subtable, because push_back
  // on the vector itself may move its elements; only the outer deque keeps them in place.
  std::deque<std::vector<PackedValueRecord>> valueArrays;
  std::deque<PairPosFormat1Subtable> pair1;
  std::deque<std::vector<PairSetTable>> pairSets;
  std::deque<std::vector<PairValueRecord>> pairRecords;
  std::deque<PairPosFormat2Subtable> pair2;
  std::deque<std::vector<Class2Record>> class2;
  std::deque<std::vector<Class2Record*>> class1;
  std::deque<ClassDefTab> classDefs;
  std::deque<std::vector<ClassRangeRecord>> classRanges;
  std::deque<ExtensionPosFormat1Subtable> extensionsPos;

  // Builds a class definition of format 2 from {first glyph, last glyph, class} ranges: {{5, 6,
  // 1}} puts glyphs 5 and 6 into class 1. Glyphs in no range have class 0.
  ClassDefTab* classDef(std::vector<ClassRangeRecord> ranges) {
    classRanges.push_back(std::move(ranges));
    classDefs.push_back(ClassDefTab{2, 0, 0, nullptr, uint16_t(classRanges.back().size()), classRanges.back().data()});
    return &classDefs.back();
  }
  // Adds a subtable in which all covered glyphs share one value. As with the other builders, l
  // must be within the count given to lookupCount() beforehand.
  void singlePos1(int l, std::vector<uint16_t> glyphs, uint16_t format, ValueRecord v) {
    single1.push_back(SinglePosFormat1Subtable{0, coveragePtr(std::move(glyphs)), format, values.make(format, v)});
    subtable(l, 1, 1, &single1.back());
  }
  // The values run parallel to the glyphs: with glyphs {2, 3, 4}, vs[1] is the value of glyph 3.
  // Both lists need the same length, as the value count is taken from vs alone.
  void singlePos2(int l, std::vector<uint16_t> glyphs, uint16_t format, std::vector<ValueRecord> vs) {
    valueArrays.emplace_back();
    for (const auto& v : vs) valueArrays.back().push_back(*values.make(format, v));
    single2.push_back(SinglePosFormat2Subtable{0, coveragePtr(std::move(glyphs)), format, uint16_t(vs.size()),
                                               valueArrays.back().data()});
    subtable(l, 1, 2, &single2.back());
  }
  struct Pair {
    uint16_t second;
    ValueRecord v1, v2;
  };
  // sets[i] holds the pairs whose first glyph is firsts[i], so both lists must have the same
  // length and order. f1 and f2 apply to all pairs of the subtable; a format of 0 means that the
  // pairs have no such value.
  void pairPos1(int l, std::vector<uint16_t> firsts, uint16_t f1, uint16_t f2, std::vector<std::vector<Pair>> sets) {
    pairSets.emplace_back();
    for (auto& set : sets) {
      pairRecords.emplace_back();
      for (auto& p : set) pairRecords.back().push_back(PairValueRecord{p.second, values.make(f1, p.v1), values.make(f2, p.v2)});
      pairSets.back().push_back(PairSetTable{uint16_t(set.size()), pairRecords.back().data()});
    }
    PairPosFormat1Subtable s{};
    s.Coverage = coveragePtr(std::move(firsts));
    s.ValueFormat1 = f1;
    s.ValueFormat2 = f2;
    s.PairSetCount = uint16_t(sets.size());
    s.PairSet = pairSets.back().data();
    pair1.push_back(s);
    subtable(l, 2, 1, &pair1.back());
  }
  // rows[c1][c2] = (Value1, Value2)
  void pairPos2(int l, std::vector<uint16_t> coverageGlyphs, ClassDefTab* def1, ClassDefTab* def2, uint16_t f1,
                uint16_t f2, std::vector<std::vector<std::pair<ValueRecord, ValueRecord>>> rows) {
    // Format 2 is reached through two levels: class1 holds one pointer per first class, each to a
    // row of Class2Record indexed by the second class. The row pointers are taken once the row is
    // complete.
    class1.emplace_back();
    for (auto& row : rows) {
      class2.emplace_back();
      for (auto& [v1, v2] : row) class2.back().push_back(Class2Record{*values.make(f1, v1), *values.make(f2, v2)});
      class1.back().push_back(class2.back().data());
    }
    PairPosFormat2Subtable s{};
    s.SubstFormat = 2;
    s.Coverage = coveragePtr(std::move(coverageGlyphs));
    s.ValueFormat1 = f1;
    s.ValueFormat2 = f2;
    s.Class1Count = uint16_t(rows.size());
    // The width comes from the first row, so all rows must be equally long; a shorter one would be
    // read past its end.
    s.Class2Count = uint16_t(rows.empty() ? 0 : rows[0].size());
    s.Class1Record = class1.back().data();
    s.ClassFormat1 = 2;
    s.ClassDef1 = def1;
    s.ClassFormat2 = 2;
    s.ClassDef2 = def2;
    pair2.push_back(s);
    subtable(l, 2, 2, &pair2.back());
  }
  // Turns the newest subtable of a lookup into an extension: the original slot is copied to
  // "wrapped", an ExtensionPosFormat1Subtable that points to the copy takes its place, and the
  // lookup becomes type 9.
  void wrapLastPos(int l) {
    LookupTable& lk = lookup(l);
    SubTableStruct& slot = lk.SubTables[lk.SubTableCount - 1];
    wrapped.push_back(slot);
    // Records the lookup's type as the type of the wrapped subtable, so this must come before
    // LookupType is set to 9 below.
    extensionsPos.push_back(ExtensionPosFormat1Subtable{lk.LookupType, 8, &wrapped.back()});
    slot = SubTableStruct{0, 1, &extensionsPos.back(), 0};
    lk.LookupType = 9;
  }
};

// Copies of everything an export produced, so that a test can look at them after the FeaOutput is
// gone.
struct Written {
  std::string text;
  std::string console;
  std::vector<FeaOmission> omissions;
};

// Exports the GPOS table alone. Without a GDEF the glyph classes that a LookupFlag refers to
// cannot be found, which the case of lookup 6 relies on. The console text is standard output
// followed by error output, not the order in which the lines were written.
Written exportGpos(const Gpos& g, int glyphs = 20) {
  const FeaGlyphNames names = letters(glyphs);
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gpos = &g.table;
  exportFeatureFile2fea(tables, names, out);
  return {out.text(), out.consoleOut() + out.consoleErr(), out.omissions()};
}

// Cuts out the rules of one lookup: what stands between the "{" line after its header and the
// closing "} GPOS_LOOKUP_nnnnn;". The trailing space in "open" keeps a reference such as "lookup
// GPOS_LOOKUP_00001;" from being taken for the header.
std::string body(const std::string& text, int lookup) {
  char open[64], close[64];
  std::snprintf(open, sizeof open, "lookup GPOS_LOOKUP_%05d ", lookup);
  std::snprintf(close, sizeof close, "} GPOS_LOOKUP_%05d;", lookup);
  const size_t a = text.find(open), b = text.find(close);
  // Both ends are needed: the comment of a lookup without rules contains "open" as well, and only
  // the missing closing line tells it from a block.
  if (a == std::string::npos || b == std::string::npos) {
    // A lookup without rules has no block: "<no rule>" and the lines that
    // stand under its comment instead.
    const std::string note = std::string("# ") + open + "holds no rule\n";
    const size_t n = text.find(note);
    if (n == std::string::npos) return "<no block>";
    // The search starts at the newline that ends the note, so a blank line right after it gives an
    // empty rest. Otherwise the text up to the blank line is returned, with its last newline.
    const size_t start = n + note.size(), end = text.find("\n\n", start - 1);
    return "<no rule>" + text.substr(start, end + 1 - start);
  }
  const size_t start = text.find("{\n", a) + 2;
  return text.substr(start, b - start);
}

// A value record without devices; the casts are needed because braces do not allow int to narrow
// to int16_t.
ValueRecord vr(int xPlacement, int yPlacement, int xAdvance, int yAdvance) {
  return ValueRecord{int16_t(xPlacement), int16_t(yPlacement), int16_t(xAdvance), int16_t(yAdvance), 0, 0, 0, 0};
}

const ValueRecord kAdvance20{0, 0, 20, 0, 0, 0, 0, 0};
const ValueRecord kNull{};

TEST(FeaGposBodies, SingleAndPairAdjustments) {
  Gpos g;
  // One lookup for each situation, so that every expected body can be compared by itself.
  g.lookupCount(9);
  // Type 1, three subtables: no separators; glyph 3 of the third is matched by the first.
  g.singlePos1(0, {1}, 0x0004, kAdvance20);
  // Format 0x0005 holds XPlacement and XAdvance. Glyph 3 has a null value and still needs its
  // rule: it stops the search there, so the +20 of the next subtable does not reach glyph 3.
  g.singlePos2(0, {2, 3, 4}, 0x0005, {{5, 0, 6, 0, 0, 0, 0, 0}, kNull, {0, 0, -7, 0, 0, 0, 0, 0}});
  g.singlePos1(0, {3}, 0x0004, kAdvance20);
  // Type 2 in format 1, two subtables: the break stays between them.
  g.pairPos1(1, {1, 2}, 0x0004, 0, {{{5, vr(0, 0, -80, 0), {}}}, {{6, kNull, {}}}});
  g.pairPos1(1, {3}, 0x0004, 0, {{{5, vr(0, 0, -10, 0), {}}}});
  // Both values.
  g.pairPos1(2, {1}, 0x0004, 0x0001, {{{5, vr(0, 0, -80, 0), vr(3, 0, 0, 0)}}});
  // Format 2: class 1 of ClassDef1 {1, 2}, class 0 covered {3}; ClassDef2 class 1 {5, 6}.
  {
    ClassDefTab* d1 = g.classDef({{1, 2, 1}});
    ClassDefTab* d2 = g.classDef({{5, 6, 1}});
    // The rows are first classes, the columns second classes: covered glyph 3 is in class 0 and
    // gets -30 before glyphs 5 and 6, glyphs 1 and 2 are in class 1 and get -80. Column 0 is null
    // throughout and gives no rule.
    g.pairPos2(3, {1, 2, 3}, d1, d2, 0x0004, 0,
               {{{kNull, kNull}, {vr(0, 0, -30, 0), kNull}}, {{kNull, kNull}, {vr(0, 0, -80, 0), kNull}}});
    // A second class subtable is parted by a separator.
    g.pairPos2(3, {4}, g.classDef({{4, 4, 1}}), g.classDef({{7, 7, 1}}), 0x0004, 0,
               {{{kNull, kNull}, {kNull, kNull}}, {{kNull, kNull}, {vr(0, 0, -5, 0), kNull}}});
  }
  // ValueFormat1 0 and ValueFormat2 0x0004: the second value.
  g.pairPos2(4, {1}, g.classDef({{1, 1, 1}}), g.classDef({{5, 5, 1}}), 0, 0x0004,
             {{{kNull, kNull}, {kNull, kNull}}, {{kNull, kNull}, {kNull, vr(0, 0, 9, 0)}}});
  // LookupFlag 8 and 0x0210 (no GDEF: the classes are left out).
  g.singlePos1(5, {1}, 0x0004, kAdvance20);
  // Bit 8 is IgnoreMarks, which needs no data from GDEF and is therefore written as it stands.
  g.lookup(5).LookupFlag = 8;
  g.singlePos1(6, {1}, 0x0004, kAdvance20);
  // 0x0210 is mark attachment type 2 in the high byte plus bit 0x10, the use of a mark filtering
  // set. Neither can be resolved here, so the rule is written under "lookupflag 0" with an
  // omission for each.
  g.lookup(6).LookupFlag = 0x0210;
  // Unknown type with two subtables; an extension of two single subtables.
  g.lookup(7).LookupType = 10;
  // The subtables are null, so the unknown type has to be reported without reading them.
  g.subtable(7, 10, 1, nullptr);
  g.subtable(7, 10, 1, nullptr);
  g.singlePos1(8, {1}, 0x0004, kAdvance20);
  g.wrapLastPos(8);
  g.singlePos1(8, {2}, 0x0004, kAdvance20);
  // The first wrap left the lookup at type 9. wrapLastPos stores the current type as the inner
  // one, so it must be 1 again before the second call.
  g.lookup(8).LookupType = 1;
  g.wrapLastPos(8);
  const Written w = exportGpos(g);
  struct Case {
    int lookup;
    std::string body;
  };
  const std::vector<Case> cases = {
      {0,
       " lookupflag 0;\n    pos \\g1 <0 0 20 0>;\n    pos \\g2 <5 0 6 0>;\n    pos \\g3 <0 0 0 0>;\n"
       "    pos \\g4 <0 0 -7 0>;\n    # \\g3 is matched by an earlier subtable\n"},
      // the original's break between glyph pairs stays (a lookup without
      // class pairs)
      {1, " lookupflag 0;\n    pos \\g1 \\g5 <0 0 -80 0>;\n    pos \\g2 \\g6 <0 0 0 0>;\n subtable;\n"
          "    pos \\g3 \\g5 <0 0 -10 0>;\n"},
      {2, " lookupflag 0;\n    pos \\g1 <0 0 -80 0> \\g5 <3 0 0 0>;\n"},
      {3,
       " lookupflag 0;\n    pos [ \\g3]\n        [ \\g5 \\g6] <0 0 -30 0>;\n    pos [ \\g1 \\g2]\n        [ \\g5 \\g6] <0 0 -80 0>;\n"
       " subtable;\n    pos [ \\g4]\n        [ \\g7] <0 0 -5 0>;\n"},
      {4, " lookupflag 0;\n    pos [ \\g1] <0 0 0 0>\n        [ \\g5] <0 0 9 0>;\n"},
      {5, " lookupflag 8;\n    pos \\g1 <0 0 20 0>;\n"},
      {6, " lookupflag 0;\n    pos \\g1 <0 0 20 0>;\n"},
      {7, "<no rule># unknown lookup type 10\n# unknown lookup type 10\n"},
      {8,
       " lookupflag 0;\n#        ExtensionLookupType 1\n#        (This extension points to a "
       "GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT)\n    pos \\g1 <0 0 20 0>;\n#        ExtensionLookupType 1\n"
       "#        (This extension points to a GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT)\n    pos \\g2 <0 0 20 0>;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(body(w.text, c.lookup), c.body) << "lookup " << c.lookup;
  EXPECT_NE(w.text.find("lookup GPOS_LOOKUP_00008 useExtension\n"), std::string::npos);
  // The last lookup is followed directly by the end of the file's text, as no feature refers to
  // the lookups.
  EXPECT_NE(w.text.find("} GPOS_LOOKUP_00008;\n\n\n\n\n\n#***** Done. ******\n"), std::string::npos);
  const std::string unknown = "<dumpLookupTableGPOS2fea> unknown Lookup Type 10 !\n";
  const size_t first = w.console.find(unknown);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(w.console.find(unknown, first + 1), std::string::npos);  // once per subtable
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(std::to_string(o.lookup) + " " + o.reason);
  // The omissions come in lookup order. Lookup 6 has two although its rule is written, and lookup
  // 7 has one for each subtable.
  EXPECT_EQ(reasons, (std::vector<std::string>{"6 mark attachment type 2: the class has no glyphs in GDEF",
                                               "6 mark filtering set 0: the set has no glyphs in GDEF",
                                               "7 unknown lookup type 10", "7 unknown lookup type 10"}));
}

// A subtable that would pass 64 KB compiled is parted between the pairs of
// two first glyphs, never within them, and the lookup that holds them
// becomes an extension lookup; a lookup the font stored as an extension
// keeps "useExtension" after the nodes resolved it.
TEST(FeaGposBodies, LargePairSubtablesSplitBetweenFirstGlyphs) {
  Gpos g;
  g.lookupCount(3);
  std::vector<uint16_t> firsts;
  std::vector<std::vector<Gpos::Pair>> sets;
  // Each first glyph has two pairs, always ending with second glyph 3002, which the check of the
  // breaks below relies on. The first advance runs through -1 to -50: f = 49 gives -50, f = 50
  // gives -1 again.
  for (uint16_t f = 1; f <= 3000; ++f) {
    firsts.push_back(f);
    sets.push_back({{3001, vr(0, 0, -int16_t(f % 50) - 1, 0), {}}, {3002, vr(0, 0, 7, 0), {}}});
  }
  g.pairPos1(0, firsts, 0x0004, 0, sets);
  g.singlePos1(1, {1}, 0x0004, kAdvance20);
  // Marks the lookup as one the font kept as an extension while its type is the resolved 1. Lookup
  // 2 is the counterpart without the mark and must get no keyword.
  g.lookup(1).StoredAsExtension = 1;
  g.singlePos1(2, {2}, 0x0004, kAdvance20);
  // Glyph ids go up to 3002, so 3003 names are needed.
  const Written w = exportGpos(g, 3003);
  const std::string block = body(w.text, 0);
  size_t breaks = 0;
  for (size_t at = block.find(" subtable;\n"); at != std::string::npos; at = block.find(" subtable;\n", at + 1)) {
    ++breaks;
    // the rule before the break is the last pair of its first glyph
    const size_t line = block.rfind("    pos ", at);
    EXPECT_NE(block.substr(line, at - line).find("\\g3002 "), std::string::npos);
  }
  // Bounds and not an exact number, so that the size estimate may change a little; the upper one
  // still catches a break after every few glyphs.
  EXPECT_GE(breaks, 2u);
  EXPECT_LE(breaks, 12u);
  EXPECT_TRUE(w.omissions.empty());
  EXPECT_NE(w.text.find("lookup GPOS_LOOKUP_00000 useExtension\n"), std::string::npos);
  EXPECT_NE(w.text.find("lookup GPOS_LOOKUP_00001 useExtension\n"), std::string::npos);
  EXPECT_NE(w.text.find("lookup GPOS_LOOKUP_00002 \n"), std::string::npos);
}

TEST(FeaGposBodies, ClassZeroListsAndDevicesStayVisible) {
  Gpos g;
  g.lookupCount(2);
  // Class 0 of ClassDef2: every glyph it does not list, wrapped over lines;
  // glyph 2 given class 0 explicitly belongs to it as well.
  g.pairPos2(0, {1, 2}, g.classDef({{1, 1, 1}, {2, 2, 0}}), g.classDef({{3, 39, 1}}), 0x0004, 0,
             {{{vr(0, 0, -3, 0), kNull}, {kNull, kNull}}, {{vr(0, 0, -4, 0), kNull}, {kNull, kNull}}});
  const DeviceTable* device = g.values.device(9, 17, 1, {0x4000, 0x7FFF});
  // Built by hand because singlePos1 has no parameter for a device. Format 0x0044 holds XAdvance
  // and XAdvDevice.
  g.single1.push_back(SinglePosFormat1Subtable{0, g.coveragePtr({1}), 0x0044,
                                               g.values.make(0x0044, {0, 0, 30, 0, 0, 0, 8, 0}, device)});
  g.subtable(1, 1, 1, &g.single1.back());
  const Written w = exportGpos(g, 60);
  std::string others;
  // With 60 glyphs, class 0 of the second glyphs is 0 to 2 and 40 to 59. The expected list is
  // wrapped by the exporter's own wrapName2fea, so the comparison checks which glyphs are listed
  // and in what order; the wrapping is checked separately below.
  for (int gid = 0; gid < 60; ++gid)
    if (gid < 3 || gid > 39) wrapName2fea(others, gid ? "g" + std::to_string(gid) : ".notdef");
  EXPECT_NE(others.find("\n         \\g"), std::string::npos);  // the list runs over several lines
  EXPECT_EQ(body(w.text, 0), " lookupflag 0;\n    pos [ \\g2]\n        [" + others + "] <0 0 -3 0>;\n    pos [ \\g1]\n        [" +
                                 others + "] <0 0 -4 0>;\n");
  // The rule keeps the plain advance of 30, and the device follows as a comment, so the loss can
  // be seen in the file as well as in the omissions.
  EXPECT_EQ(body(w.text, 1), " lookupflag 0;\n    pos \\g1 <0 0 30 0>;\n    # \\g1 XAdvDevice <device 9 1,17 1>\n");
  ASSERT_EQ(w.omissions.size(), 1u);
  EXPECT_EQ(w.omissions[0].reason, "XAdvDevice of \\g1 is not written");
}

// Exports GDEF, BASE or both; a null pointer leaves that table out of the text entirely, unlike an
// empty table, which still gets its block.
Written exportTables(const GdefTableRaw* gdef, const BaseTableRaw* base, int glyphs = 20) {
  const FeaGlyphNames names = letters(glyphs);
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gdef = gdef;
  tables.base = base;
  exportFeatureFile2fea(tables, names, out);
  return {out.text(), out.consoleOut() + out.consoleErr(), out.omissions()};
}

TEST(FeaGdef, ClassesAttachPointsAndCarets) {
  const std::string header = "#\n# Export of the GDEF table\n#\n\n";
  GdefTableRaw empty{};
  EXPECT_EQ(exportTables(&empty, nullptr).text, header + "table GDEF {\n\n} GDEF;\n\n");

  // Nine base glyphs (1-9), marks 10 and 11, class 0 for 12 and class 5 for 13.
  ClassRangeRecord ranges[] = {{1, 9, 1}, {10, 11, 3}, {12, 12, 0}, {13, 13, 5}};
  // Only classes 1 and 3 show up in the expected text. The places for ligatures and components
  // stay empty between the commas, and the glyphs of classes 0 and 5 are neither written nor
  // reported.
  ClassDefTab classes{2, 0, 0, nullptr, 4, ranges};
  uint16_t attachGlyphs[] = {1};
  CoverageFormat1Table attachBody{1, attachGlyphs};
  CoverageTable attachCoverage{1, &attachBody};
  uint16_t points[] = {5, 12};
  AttachPointTable attach[] = {{2, points}};
  // Coverage order ties each glyph to its entry in ligGlyphs: 14 has carets by position, 15 by
  // contour point, 16 one with a device table, 17 one of an unknown format.
  uint16_t ligatures[] = {14, 15, 16, 17};
  CoverageFormat1Table ligBody{4, ligatures};
  CoverageTable ligCoverage{1, &ligBody};
  uint16_t delta[] = {0x4000};
  // The positions 200 and 400 are expected back as "400 200", while the point indices 3 and 8 of
  // the next array keep their stored order.
  CaretValueTable byPos[] = {{1, 200, 0, 0, {}}, {1, 400, 0, 0, {}}};
  CaretValueTable byIndex[] = {{2, 0, 3, 0, {}}, {2, 0, 8, 0, {}}};
  // The device covers size 9 alone, and the leading 01 of 0x4000 is +1. The caret is written as
  // plain 250, with the device in a comment and in the omissions.
  CaretValueTable device[] = {{3, 250, 0, 6, {9, 9, 1, delta}}};
  CaretValueTable unknown[] = {{4, 0, 0, 0, {}}};
  LigGlyphTable ligGlyphs[] = {{2, nullptr, byPos}, {2, nullptr, byIndex}, {1, nullptr, device}, {1, nullptr, unknown}};
  LigCaretListTable carets{8, &ligCoverage, 4, nullptr, ligGlyphs};
  GdefTableRaw gdef{};
  gdef.GlyphClassDefOffset = 12;
  gdef.GlyphClassFormat = 2;
  gdef.GlyphClassDef = &classes;
  gdef.AttachListOffset = 20;
  gdef.AttachCoverage = &attachCoverage;
  gdef.AttachGlyphCount = 1;
  gdef.AttachPoint = attach;
  gdef.LigCaretListOffset = 30;
  gdef.LigCaretList = &carets;
  const Written w = exportTables(&gdef, nullptr);
  EXPECT_EQ(w.text, header +
                        "@SIMPLE = [\\g1 \\g2 \\g3 \\g4 \n        \\g5 \\g6 \\g7 \\g8 \\g9 \n        ];\n"
                        "@MARKS = [\\g10 \\g11 ];\n\n\n"
                        "table GDEF {\n\n"
                        "    GlyphClassDef @SIMPLE, , @MARKS, ;\n\n"
                        "    Attach \\g1 5 12 ;\n\n"
                        "    LigatureCaretByPos \\g14 400 200 ;\n"
                        "    LigatureCaretByIndex \\g15 3 8 ;\n"
                        "    LigatureCaretByPos \\g16 250 ;\n"
                        "    # \\g16 caret 250 <device 9 1>\n\n"
                        "} GDEF;\n\n");
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(o.table + " " + o.reason);
  EXPECT_EQ(reasons, (std::vector<std::string>{"GDEF the device table of caret 0 of \\g16 is not written",
                                               "GDEF carets of \\g17 have the unknown format 4"}));
}

// A BASE axis: its tags and one BaseScript per (tag, default index, coordinates).
struct Axis {
  // The baselines of the axis. Their order matters: a script's default index and the positions of
  // its coordinates both refer to this list.
  std::vector<uint32_t> tags;
  std::deque<std::vector<BaseCoordTable>> coords;
  std::deque<BaseCoordValue> values;
  // A vector whose elements may move while it grows, as those of "tags" may; their addresses are
  // therefore taken only in done().
  std::vector<BaseScriptRecord> scripts;
  BaseAxisTable table{};
  // Format 0 stands for a missing coordinate: offset 0 and no value. The other formats point to
  // the value kept in "values".
  BaseCoordTable coord(uint16_t format, int16_t value, uint16_t glyph = 0, uint16_t point = 0) {
    values.push_back(BaseCoordValue{value, glyph, point, uint16_t(format == 3 ? 20 : 0)});
    return BaseCoordTable{uint16_t(format ? 10 : 0), format, format ? &values.back() : nullptr, nullptr};
  }
  // Adds a script whose coordinates follow the order of the tags. With values false,
  // BaseValuesOffset is 0, which means that the script has no BaseValues.
  void script(const char* tag, uint16_t defaultIndex, std::vector<BaseCoordTable> cs, bool values = true) {
    coords.push_back(std::move(cs));
    BaseScriptRecord r{};
    r.BaseScriptTag = feafixture::tag(tag);
    r.BaseScriptOffset = 8;
    r.BaseScript.BaseValuesOffset = values ? 4 : 0;
    r.BaseScript.DefaultIndex = defaultIndex;
    r.BaseScript.BaseCoordCount = uint16_t(coords.back().size());
    r.BaseScript.BaseCoords = coords.back().data();
    scripts.push_back(r);
  }
  // Fills in counts and pointers, so it must come after the last tag and script. The result points
  // into this Axis, which has to outlive the export. An empty list gets offset 0, the mark of an
  // absent one.
  const BaseAxisTable& done() {
    table.BaseTagListOffset = tags.empty() ? 0 : 8;
    table.BaseTagCount = uint16_t(tags.size());
    table.BaselineTags = tags.data();
    table.BaseScriptListOffset = scripts.empty() ? 0 : 16;
    table.BaseScriptCount = uint16_t(scripts.size());
    table.BaseScripts = scripts.data();
    return table;
  }
};

TEST(FeaBase, AxesScriptsAndCoordinates) {
  const std::string header = "#\n# Export of the BASE table\n#\n\ntable BASE { \n\n";
  BaseTableRaw none{};
  EXPECT_EQ(exportTables(nullptr, &none).text,
            header + "#   No Horizontal Axis Table found\n#   No Vertical Axis Table found\n} BASE;\n\n");

  Axis h;
  h.tags = {feafixture::tag("ideo"), feafixture::tag("romn")};
  // Default index 1 selects "romn", and the coordinates are -120 for "ideo" and 0 for "romn",
  // hence "latn romn -120 0".
  h.script("latn", 1, {h.coord(1, -120), h.coord(1, 0)});
  h.script("hani", 0, {h.coord(2, -120, 7, 3), h.coord(0, 0)});  // a reference glyph, a missing coordinate
  h.script("cyrl", 5, {h.coord(1, -120), h.coord(1, 0)});         // default index outside the tags
  h.script("grek", 1, {}, false);                                  // no BaseValues
  BaseTableRaw base{};
  base.HorizAxisOffset = 8;
  base.HorizAxis = h.done();
  const Written w = exportTables(nullptr, &base);
  // Of the four scripts, cyrl and grek are dropped, so the ";" that ends the list stands after
  // hani, the last script written and not the last one stored.
  EXPECT_EQ(w.text, header +
                        "    HorizAxis.BaseTagList ideo romn ;\n"
                        "    HorizAxis.BaseScriptList\n"
                        "       latn romn -120 0 ,\n"
                        "       # hani coordinate 0: reference glyph \\g7, contour point 3\n"
                        "       hani ideo -120 0 ;\n"
                        "#   No Vertical Axis Table found\n} BASE;\n\n");
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(o.reason);
  EXPECT_EQ(reasons, (std::vector<std::string>{"hani coordinate 0: the reference glyph and point are not written",
                                               "hani coordinate 1: no BaseCoord, written as 0",
                                               "HorizAxis cyrl: DefaultBaselineIndex 5 is outside the BaseTagList",
                                               "HorizAxis grek: no BaseValues (extents are not exported)"}));

  // Scripts without a tag list cannot name their default baseline.
  Axis v;
  // No tags are set, so done() leaves the tag list at offset 0 while the script list is present.
  v.script("latn", 0, {v.coord(1, 5)});
  BaseTableRaw vertical{};
  vertical.VertAxisOffset = 8;
  vertical.VertAxis = v.done();
  const Written vw = exportTables(nullptr, &vertical);
  // The vertical axis exists, so there is no "No Vertical Axis Table found" line either; the
  // dropped scripts appear only in the omissions.
  EXPECT_EQ(vw.text, header + "#   No Horizontal Axis Table found\n} BASE;\n\n");
  ASSERT_EQ(vw.omissions.size(), 1u);
  EXPECT_EQ(vw.omissions[0].reason, "VertAxis: base scripts without a BaseTagList");
}

}  // namespace fea_gpos_test
