// Listings of single and pair positioning (GPOS lookup types 1 and 2) and
// of value records. Packed values are taken one per ValueFormat bit from
// 0x01 to 0x80; the loops walk the records the parser read.
#include "listing/layoutlist.h"

using layoutlisting::CoverageGlyphs;
using layoutlisting::glyphName;
using layoutlisting::spaceLine;

namespace {

// Prints single and pair positioning subtables as text. Both listing functions choose a layout by
// the slot's SubstFormat, match the parsed arrays to the glyphs of the coverage by index, and pass
// packed values on to valueLines. That helper walks the ValueFormat bits and takes the wording of
// each line from one table of eight rows. A format other than 1 or 2, or a slot without a
// subtable, gives an error line, and the result is still 0.
struct ValueField {
  const char* record;   // after the prefix, in a value record line
  const char* single1;  // single adjustment format 1
  const char* single2;  // single adjustment format 2
};

// Row i belongs to bit i of a ValueFormat, so the rows must stay in this order: 0x04 is bit 2 and
// picks the Xadvance row. The first column takes a string and an int, the other two an int alone;
// the compiler does not check this where they are used.
const ValueField kValueFields[8] = {
    {"%s Xplacement %d", "        XPLACEMENT: %d", "            XPLACEMENT: %d"},
    {"%s Yplacement %d", "        YPLACEMENT: %d", "            YPLACEMENT: %d"},
    {"%s Xadvance %d", "        XADVANCE:   %d", "            XADVANCE:   %d"},
    {"%s Yadvance %d", "        YADVANCE:   %d", "            YADVANCE:   %d"},
    {"%s Xpladevice %d", "        XPLADEVICE: %d", "            XPLADEVICE: %d"},
    {"%s Ypladevice %d", "        YPLADEVICE: %d", "            YPLADEVICE: %d"},
    {"%s Xadvdev %d", "        XADVDEV:    %d", "            XADVDEV:    %d"},
    {"%s Yadvdev %d", "        YADVDEV:    %d", "            YADVDEV:    %d"},
};

// Writes one line per set bit; which = 0 the value record form with the
// prefix, 1 and 2 the single adjustment forms. A record without values
// (null) writes nothing.
void valueLines(TTDumpFile& f, int which, const char* prefix, uint16_t format, PackedValueRecord values) {
  if (!values) return;
  // Counts the values present, not the bits passed. With format 0x05, bits 0 and 2 are set, so
  // values[0] prints as Xplacement and values[1] as Xadvance; indexing by bit would read
  // values[2], beyond the two stored.
  int slot = 0;
  FILE* out = f.stream();
  if (!out) return;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(format & (1u << bit))) continue;
    // Reading the value as int16_t keeps negative adjustments: 0xFFF6 prints as -10, not 65526.
    const int value = int16_t(values[slot++]);
    const ValueField& field = kValueFields[bit];
    // The formats come from the table above only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (which == 0)
      std::fprintf(out, field.record, prefix, value);
    else
      std::fprintf(out, which == 1 ? field.single1 : field.single2, value);
#pragma GCC diagnostic pop
    // The formats in the table carry no newline, so each line is ended here.
    std::fputc('\n', out);
  }
}

}  // namespace

void dumpValueRecord(TTDumpFile& f, const char* prefix, uint16_t valueFormat, PackedValueRecord value) {
  valueLines(f, 0, prefix, valueFormat, value);
}

// Format 1 lists each pair with its values. Format 2 stops at the coverage, the counts and the two
// class definitions and prints no values per class pair.
int dumpPairPos(const SubTableStruct* slot, TTDumpFile& f) {
  if (slot->SubstFormat == 1 && slot->Subtable) {
    const auto* s = static_cast<const PairPosFormat1Subtable*>(slot->Subtable);
    f.line("        Dump of the PairPositionFormat1Subtable");
    f.line("        ---------------------------------------");
    f.line("        pPPF1ST->ValueFormat1 %d", s->ValueFormat1);
    f.line("        pPPF1ST->ValueFormat2 %d", s->ValueFormat2);
    f.line("        pPPF1ST->PairSetCount %d", s->PairSetCount);
    // PairSet[i] belongs to the glyph at coverage index i, so PairSetCount is all that is needed
    // from the coverage.
    const CoverageGlyphs glyphs(s->Coverage, s->PairSetCount);
    // Runs on across the sets: if the first set has 3 pairs, the second starts at pair # 4.
    int pair = 0;
    for (int i = 0; s->PairSet && i < s->PairSetCount; ++i) {
      const PairSetTable& set = s->PairSet[i];
      const int left = glyphs.at(size_t(i));
      for (int j = 0; set.PairValueRecord && j < set.PairValueCount; ++j) {
        const PairValueRecord& r = set.PairValueRecord[j];
        ++pair;
        f.line("            Pair # %d: Left char. %d <%s> / Right char. %d <%s>", pair, left, glyphName(left),
               r.SecondGlyph, glyphName(r.SecondGlyph));
        // Value1 and Value2 point to packed records, hence the extra dereference. A side without
        // one is passed as null and prints no lines.
        dumpValueRecord(f, "                Position left char: ", s->ValueFormat1, r.Value1 ? *r.Value1 : nullptr);
        dumpValueRecord(f, "                Position right char: ", s->ValueFormat2, r.Value2 ? *r.Value2 : nullptr);
      }
    }
  } else if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const PairPosFormat2Subtable*>(slot->Subtable);
    f.line("        Short Listing of the PAIR_POS_FORMAT_2_SUBTABLE");
    f.line("        (Coverage table lists all possible LEFT glyphs)");
    f.line("        -----------------------------------------------");
    dumpCoverageTable8(s->Coverage, f);
    f.line("         ValueFormat1: %d", s->ValueFormat1);
    f.line("         ValueFormat2: %d", s->ValueFormat2);
    f.line("         ClassDef1:    %d", s->ClassDef1Offset);
    f.line("         ClassDef2:    %d", s->ClassDef2Offset);
    f.line("         Class1Count:    %d", s->Class1Count);
    f.line("         Class2Count:    %d", s->Class2Count);
    f.line("        NOTE: The above listing of the PAIR_POS_FORMAT_2_SUBTABLE in not yet complete !");
    dumpClassDefTableFixed(s->ClassFormat1, s->ClassDef1, f);
    dumpClassDefTableFixed(s->ClassFormat2, s->ClassDef2, f);
  } else {
    f.line("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !");
  }
  return 0;
}

// The heading is written before the format is checked, so it also precedes the error lines.
int dumpSinglePos(const SubTableStruct* slot, TTDumpFile& f) {
  f.line("    Dump of the SingleAdjPosSubTab Format %d", slot->SubstFormat);
  f.line("    ----------------------------------------");
  if (slot->SubstFormat == 1 && slot->Subtable) {
    const auto* s = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
    const int count = layoutlisting::coverageGlyphCount(s->Coverage);
    const CoverageGlyphs glyphs(s->Coverage, size_t(count));
    spaceLine(f);
    f.line("        For the following %d GlyphID(s):", count);
    // Leaves the line open: these blanks become the start of the next glyph line, and the last
    // ones are ended by the spaceLine after the loop.
    f.text("     ");
    for (size_t i = 0; i < glyphs.size(); ++i) {
      f.line(" %5d <%s>", glyphs.at(i), glyphName(glyphs.at(i)));
      f.text("     ");
    }
    spaceLine(f);
    spaceLine(f);
    f.line("        the following Positioning must be done:");
    spaceLine(f);
    // Format 1 shares one value record among all covered glyphs, so only Value[0] is read.
    valueLines(f, 1, "", s->ValueFormat, s->Value ? s->Value[0] : nullptr);
    spaceLine(f);
  } else if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
    // In format 2 Value[i] belongs to the glyph at coverage index i.
    const CoverageGlyphs glyphs(s->Coverage, s->ValueCount);
    for (int i = 0; s->Value && i < s->ValueCount; ++i) {
      const int gid = glyphs.at(size_t(i));
      f.line("            Positioning for GlyphID %d <%s>", gid, glyphName(gid));
      valueLines(f, 2, "", s->ValueFormat, s->Value[i]);
      spaceLine(f);
    }
  } else {
    f.line("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !");
    f.line("unknown format identifier for single positioning subtable ! %d", slot->SubstFormat);
  }
  return 0;
}
