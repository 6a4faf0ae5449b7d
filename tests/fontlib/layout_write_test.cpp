// GSUB and GPOS writing on small tables: the layout of the header and lists,
// the extension option, the 16-bit limit, refused lookup types, the pieces a
// faithful write needs (absent base anchors, value-record device tables,
// ligatures without components), and an overflowing fixture that the
// extension retry writes with the same meaning in fontTools' reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layout.h"
#include "fontlib/layoutwrite.h"
#include "fontlib/owner.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_write_test {

namespace {

// Redirects file descriptor 1, not only the FILE, to an unnamed temporary file for the life of the
// object, so output that bypasses stdio is caught too. The destructor puts stdout back and, when a
// string was passed in, appends the captured text to it. That string is therefore complete only
// after the object is gone, and it must outlive the object.
struct Quiet {
  int saved;
  std::string* into;
  FILE* file;
  explicit Quiet(std::string* captured = nullptr) : into(captured) {
    // Text still buffered at this point belongs to the old stdout; without the flush it would come
    // out after dup2 and land in the capture.
    std::fflush(stdout);
    file = std::tmpfile();
    saved = dup(1);
    dup2(fileno(file), 1);
  }
  ~Quiet() {
    // Must run before descriptor 1 is restored: output still sitting in the stdio buffer would
    // otherwise go to the real stdout and be lacking in the capture.
    std::fflush(stdout);
    dup2(saved, 1);
    // dup2 made descriptor 1 a copy of saved, so the extra descriptor can go; leaving it open
    // would use one up for each Quiet.
    close(saved);
    if (into) {
      // Descriptor 1 was a duplicate of this file's descriptor and shares its position, which
      // stands at the end after the writes. Reading has to start again from the front.
      std::rewind(file);
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) into->append(buf, n);
    }
    std::fclose(file);
  }
};

// Raw memory for n objects, with no constructor run. The tests set only the fields they care about
// and expect the others to be written as zeros, so they depend on the allocation being cleared.
// The tables built from these blocks are released by the library's own free functions.
template <class T>
T* alloc(size_t n = 1) {
  return static_cast<T*>(vyrmalloc(int32_t(sizeof(T) * n)));
}

// A table built in code, freed as a GPOS table when gpos is set.
struct Table {
  // The members are initialised in the order they are declared: gpos first, because both owners
  // test it, and t last, because it borrows from whichever owner is filled. Reordering them would
  // read values that are not set yet. Exactly one owner holds a table; t never owns it.
  explicit Table(bool isGpos = false) : gpos(isGpos) {}
  bool gpos;
  SfntOwner<LayoutTable, SfntFreeGsub> gsubTable{gpos ? nullptr : alloc<LayoutTable>()};
  SfntOwner<LayoutTable, SfntFreeGpos> gposTable{gpos ? alloc<LayoutTable>() : nullptr};
  LayoutTable* t = gpos ? gposTable.get() : gsubTable.get();
};

// Result of one write: status, table bytes and what was printed meanwhile. u16 reads big-endian,
// as font tables are stored, so the bytes 0x01 0x02 give 0x0102. It does no range check, so
// callers first assert that the write succeeded.
struct Written {
  SfntStatus status;
  std::vector<uint8_t> bytes;
  std::string messages;
  uint16_t u16(size_t at) const { return uint16_t(bytes[at] << 8 | bytes[at + 1]); }
};

// Runs the GSUB or GPOS writer with stdout captured and copies the result out of the malloc'ed
// buffer. When the writer leaves out null, bytes stays empty, which the tests of refused tables
// check. The starting size is only a filler that the writer has to replace: the empty table must
// come back with 16 bytes.
Written write(LayoutTable* t, bool gpos, int extension = 0) {
  Written w;
  uint8_t* out = nullptr;
  int32_t size = 1000000;
  {
    // The inner block ends before the return, so the destructor of q has filled w.messages by
    // then.
    Quiet q(&w.messages);
    w.status = gpos ? SfntIntExtGposExtended(extension, t, &out, &size) : SfntIntExtGsubExtended(extension, t, &out, &size);
  }
  if (out) w.bytes.assign(out, out + size);
  std::free(out);
  return w;
}

// One lookup with count single substitutions (format 1, coverage of glyph 1).
void addSingleLookups(LayoutTable* t, int lookups, int subtables, uint16_t flag = 0) {
  // Every subtable gets its own coverage and glyph array, although the contents are equal, because
  // each one is freed separately. The coverage holds glyphs 3 and 4, so with a delta of 5 the
  // substitution yields 8 and 9.
  t->LookupList.LookupCount = uint16_t(lookups);
  t->LookupList.LookupOffsets = alloc<uint16_t>(size_t(lookups));
  t->LookupList.Lookup = alloc<LookupTable>(size_t(lookups));
  for (int l = 0; l < lookups; ++l) {
    LookupTable& lk = t->LookupList.Lookup[l];
    lk.LookupType = 1;
    lk.LookupFlag = flag;
    lk.SubTableCount = uint16_t(subtables);
    lk.SubTables = alloc<SubTableStruct>(size_t(subtables));
    for (int s = 0; s < subtables; ++s) {
      auto* sub = alloc<SingleSubstFormat1Subtable>();
      sub->DeltaGlyphID = 5;
      sub->Coverage.CoverageFormat = 1;
      auto* c = alloc<CoverageFormat1Table>();
      c->GlyphCount = 2;
      c->GlyphArray = alloc<uint16_t>(2);
      c->GlyphArray[0] = 3;
      c->GlyphArray[1] = 4;
      sub->Coverage.Body = c;
      // The second value is the subtable format and must agree with the type behind the pointer,
      // here SingleSubstFormat1Subtable.
      lk.SubTables[s] = {0, 1, sub, 0};
    }
  }
}

TEST(LayoutWrite, HeaderAndListLayout) {
  {
    Table empty;
    const Written w = write(empty.t, false);
    ASSERT_EQ(w.status, 0);
    // The version stays 0.0 because the table never sets it. Then come the offsets 10, 12 and 14:
    // each empty list is just a two-byte count of zero, so the three lists follow the ten-byte
    // header directly and end at 16.
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.messages, "Laenge der erzeugten GSUB: 16\n");
  }
  {
    // A script with three language systems and a default one.
    Table t;
    ScriptList& sl = t.t->ScriptList;
    sl.ScriptCount = 1;
    sl.ScriptRecord = alloc<ScriptRecord>();
    sl.ScriptRecord[0].ScriptTag = SFNT_TAG('l', 'a', 't', 'n');
    ScriptTable& s = sl.ScriptRecord[0].Script;
    s.LangSysCount = 3;
    s.LangSysRecord = alloc<LangSysRecord>(3);
    for (int i = 0; i < 3; ++i) {
      s.LangSysRecord[i].LangSysTag = SFNT_TAG('L', 'N', 'G', char('A' + i));
      // 0xFFFF means that the language system has no required feature; zero would name feature 0.
      s.LangSysRecord[i].LangSys.ReqFeatureIndex = 0xFFFF;
    }
    // On input any nonzero value will do as the mark of presence. The writer replaces it with the
    // real offset, which the last check of this block reads back from the struct.
    s.DefaultLangSysOffset = 1;  // present
    s.DefaultLangSys.ReqFeatureIndex = 0xFFFF;
    const Written w = write(t.t, false);
    ASSERT_EQ(w.status, 0);
    // Header of 10 bytes, ScriptCount of 2 and one ScriptRecord of 6 put the script table at 18.
    // Its stored offset counts from the script list at 10, so it is 8.
    const size_t script = 10 + 2 + 6;
    EXPECT_EQ(w.u16(12 + 4), script - 10);
    // The script table starts with the default offset and LangSysCount, 4 bytes; the first record
    // then has a 4-byte tag, which puts its offset at script + 8. The writer reserves 22 bytes per
    // language system, though a record needs only 6.
    EXPECT_EQ(w.u16(script + 4 + 4), 70);  // first LangSys: 4 + 22 x 3
    // The three records end at 4 + 3 x 6 = 22, and the first LangSys starts at 70. The 48 bytes
    // between must be zeros rather than leftover memory.
    for (size_t i = script + 22; i < script + 70; ++i) ASSERT_EQ(w.bytes[i], 0) << i;
    // A LangSys without features takes 6 bytes, so after three of them the default one starts at
    // 70 + 18 = 88.
    EXPECT_EQ(w.u16(script), 70 + 3 * 6);  // default after the last LangSys
    EXPECT_EQ(s.DefaultLangSysOffset, 70 + 3 * 6);
  }
  {
    // Feature parameters: 'size' 10 bytes at 4 + 2 x LookupIndexCount, cv01
    // with two characters 20 bytes; an odd length rounds up with zeros.
    Table t;
    FeatureList& fl = t.t->FeatureList;
    fl.FeatureCount = 3;
    fl.FeatureRecord = alloc<FeatureRecord>(3);
    FeatureRecord& size = fl.FeatureRecord[0];
    size.FeatureTag = SFNT_TAG('s', 'i', 'z', 'e');
    size.FeatureParamsOffset = 1;
    size.FeatureParams.DesignSize = 100;
    size.LookupIndexCount = 1;
    size.LookupListIndex = alloc<uint16_t>();
    for (int k = 1; k < 3; ++k) {
      FeatureRecord& cv = fl.FeatureRecord[k];
      cv.FeatureTag = SFNT_TAG('c', 'v', '0', char('0' + k));
      cv.FeatureParamsOffset = 1;
      // cv01 gets two characters and cv02 one. Both arrays have room for two, but only CharCount
      // of them may reach the output, which the 17-byte length of cv02 proves further down.
      cv.FeatureParams.CharCount = uint16_t(3 - k);
      cv.FeatureParams.Character = alloc<uint32_t>(2);
      cv.FeatureParams.Character[0] = 0xE9;
      cv.FeatureParams.Character[1] = 0x1F600;
    }
    const Written w = write(t.t, true);
    ASSERT_EQ(w.status, 0);
    // A feature record is a 4-byte tag and a 2-byte offset. After the 2-byte count the offsets
    // therefore lie at 6, 12 and 18, each counted from the start of the feature list.
    const size_t list = w.u16(6), f0 = list + w.u16(list + 6), f1 = list + w.u16(list + 12),
                 f2 = list + w.u16(list + 18);
    EXPECT_EQ(w.u16(f0), 4 + 2 * 1);
    // The writer also stores the computed offset in the struct, in place of the 1 that only marked
    // the parameters as present.
    EXPECT_EQ(size.FeatureParamsOffset, 6);
    EXPECT_EQ(w.u16(f0 + 6), 100);
    EXPECT_EQ(f1, f0 + 6 + 10);
    EXPECT_EQ(w.u16(f1), 4);
    // The character list follows 14 bytes of fixed fields, with 3 bytes per character: 0xE9
    // becomes 00 00 E9 and 0x1F600 becomes 01 F6 00. Together that makes 14 + 2 x 3 = 20 bytes of
    // parameters.
    EXPECT_EQ(std::vector<uint8_t>(w.bytes.begin() + long(f1 + 4 + 14), w.bytes.begin() + long(f1 + 4 + 20)),
              (std::vector<uint8_t>{0x00, 0x00, 0xE9, 0x01, 0xF6, 0x00}));
    EXPECT_EQ(f2, f1 + 4 + 20);
    // cv02 has one character: 17 bytes of parameters, so the table ends on
    // an odd length, rounded up with zeros.
    const size_t lookupList = w.u16(8);
    EXPECT_EQ(lookupList, f2 + 4 + 17);
    const size_t length = lookupList + 2;
    // Rounds up to the next multiple of four; a length of 95, for example, becomes 96. The loop
    // below starts at length - 2, so it covers the empty lookup count as well as the padding.
    EXPECT_EQ(w.bytes.size(), (length + 3) / 4 * 4);
    for (size_t i = length - 2; i < w.bytes.size(); ++i) EXPECT_EQ(w.bytes[i], 0);
  }
}

TEST(LayoutWrite, Version11KeepsItsHeaderAndFeatureVariations) {
  // Empty lists behind a 14-byte header, then FeatureVariations of no
  // records (their offsets reach only forward, so the bytes from their
  // offset on are all of them).
  const std::vector<uint8_t> variations = {0, 1, 0, 0, 0, 0, 0, 0};
  // Version 1.1, list offsets 14, 16 and 18, a 32-bit FeatureVariations offset of 20, then the
  // three empty counts. Both table kinds share this header, so the same bytes serve for GSUB and
  // GPOS.
  std::vector<uint8_t> table = {0, 1, 0, 1, 0, 14, 0, 16, 0, 18, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0};
  table.insert(table.end(), variations.begin(), variations.end());
  for (bool gpos : {false, true}) {
    SCOPED_TRACE(gpos);
    LayoutTable* parsed = nullptr;
    ASSERT_EQ(gpos ? SfntExtIntGpos(table.data(), &parsed, uint32_t(table.size()))
                   : SfntExtIntGsub(table.data(), &parsed, uint32_t(table.size())),
              SFNT_OK);
    const Written w = write(parsed, gpos);
    ASSERT_EQ(w.status, SFNT_OK) << w.messages;
    EXPECT_EQ(std::vector<uint8_t>(w.bytes.begin(), w.bytes.begin() + 4), (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(w.u16(4), 14);
    // The variations offset is 32 bits wide and starts at byte 10, so it is put together from two
    // 16-bit halves.
    const size_t at = size_t(w.u16(10)) << 16 | w.u16(12);
    ASSERT_GE(at, 20u);
    ASSERT_LE(at + variations.size(), w.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(w.bytes.begin() + long(at), w.bytes.begin() + long(at + variations.size())),
              variations);
    // The variations name lookups by number: with a lookup more than they
    // were read with, the table is not written.
    ++parsed->FeatureVariationsLookupCount;
    const Written refused = write(parsed, gpos);
    EXPECT_EQ(refused.status, SFNT_ERR_UNSUPPORTED);
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_NE(refused.messages.find("the FeatureVariations refer to 0 features and 1 lookups"), std::string::npos)
        << refused.messages;
    gpos ? SfntFreeGpos(&parsed) : SfntFreeGsub(&parsed);
  }
  // Variations whose offset leads past the table are left out: the table
  // keeps its version with a null offset.
  std::vector<uint8_t> broken(table.begin(), table.begin() + 20);
  // Changes the low byte of the variations offset from 20 to 64, beyond the 20 bytes that are
  // left. Reading must still succeed, and only the variations are dropped.
  broken[13] = 0x40;
  LayoutTable* parsed = nullptr;
  ASSERT_EQ(SfntExtIntGsub(broken.data(), &parsed, uint32_t(broken.size())), SFNT_OK);
  const Written w = write(parsed, false);
  ASSERT_EQ(w.status, SFNT_OK);
  EXPECT_EQ(w.u16(2), 1);
  EXPECT_EQ(w.u16(10), 0);
  EXPECT_EQ(w.u16(12), 0);
  SfntFreeGsub(&parsed);
}

TEST(LayoutWrite, ExtensionOptionAndMarkFilteringSet) {
  Table t;
  addSingleLookups(t.t, 1, 2);
  Written w = write(t.t, false, 1);
  ASSERT_EQ(w.status, 0);
  // The lookup list offset is at header byte 8. Past the list's 2-byte count lies the offset of
  // the first lookup, which counts from the list.
  const size_t lookup = w.u16(8) + w.u16(w.u16(8) + 2);
  EXPECT_EQ(w.u16(lookup), 7);
  // Six bytes of lookup header and two 2-byte offsets make 10. Each extension subtable is 8 bytes
  // long, so the second starts at 18.
  EXPECT_EQ(w.u16(lookup + 6), 10);
  EXPECT_EQ(w.u16(lookup + 8), 18);
  for (size_t k = 0; k < 2; ++k) {
    const size_t ext = lookup + 10 + 8 * k;
    EXPECT_EQ(w.u16(ext), 1);
    // The extension subtable keeps the real lookup type, here 1, since the lookup itself now says
    // 7.
    EXPECT_EQ(w.u16(ext + 2), 1);
    // The 32-bit offset counts from the extension subtable it stands in, not from the lookup.
    const size_t sub = ext + (size_t(w.u16(ext + 4)) << 16 | w.u16(ext + 6));
    EXPECT_EQ(w.u16(sub), 1);      // single substitution format 1
    EXPECT_EQ(w.u16(sub + 4), 5);  // DeltaGlyphID
  }
  // Subtable of 14 bytes: format, coverage offset 6, delta, coverage.
  Table plain;
  // The flag makes the lookup carry one more field behind its subtable offsets. With one subtable
  // that field is at 6 + 2 = 8, and the subtable moves to 10.
  addSingleLookups(plain.t, 1, 1, LOOKUP_FLAG_USE_MARK_FILTERING_SET);
  plain.t->LookupList.Lookup[0].MarkFilteringSet = 3;
  w = write(plain.t, false);
  ASSERT_EQ(w.status, 0);
  const size_t lk = w.u16(8) + w.u16(w.u16(8) + 2);
  EXPECT_EQ(w.u16(lk + 8), 3);
  const size_t sub = lk + w.u16(lk + 6);
  EXPECT_EQ(sub, lk + 10);
  EXPECT_EQ(std::vector<uint8_t>(w.bytes.begin() + long(sub), w.bytes.begin() + long(sub + 14)),
            (std::vector<uint8_t>{0, 1, 0, 6, 0, 5, 0, 1, 0, 2, 0, 3, 0, 4}));
}

TEST(LayoutWrite, SixteenBitLimit) {
  LayoutWriter lw;
  SfntStatus st = 0;
  // 0xFFFF is the largest distance a 16-bit offset can store. The next value must return false and
  // report the overflow through the status.
  EXPECT_TRUE(lw.offset(0, 0, 0xFFFF, &st));
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(lw.offset(0, 0, 0x10000, &st));
  EXPECT_EQ(st, SFNT_ERR_OFFSET_OVERFLOW);

  // Two lookups; the first one's subtable is 16 + 2n bytes, so the second
  // lookup's subtable lies 24 + 2n bytes after it; with the coverage tables
  // of both behind both subtables, 10 bytes less.
  for (const auto& [n, expect] : {std::pair<int, SfntStatus>{32755, 0}, {32760, 0}, {32761, SFNT_ERR_OFFSET_OVERFLOW}}) {
    Table t;
    addSingleLookups(t.t, 2, 1);
    SubTableStruct& slot = t.t->LookupList.Lookup[0].SubTables[0];
    // The helper has already filled this slot; its subtable has to be released before the slot is
    // overwritten. The 1 is the lookup type.
    freeGsubSubtable(&slot, 1);
    auto* s = alloc<SingleSubstFormat2Subtable>();
    s->GlyphCount = uint16_t(n);
    s->Substitute = alloc<uint16_t>(size_t(n));
    s->Coverage.CoverageFormat = 2;
    auto* c = alloc<CoverageFormat2Table>();
    c->RangeCount = 1;
    c->RangeRecord = alloc<RangeRecord>();
    // One range from glyph 1 to glyph n covers n glyphs, in step with GlyphCount. A single range
    // takes 10 bytes whatever n is, which keeps the size formula above exact.
    c->RangeRecord[0] = {1, uint16_t(n), 0};
    s->Coverage.Body = c;
    slot = {0, 2, s, 0};
    const Written w = write(t.t, false);
    EXPECT_EQ(w.status, expect) << n;
    if (expect == 0) {
      const size_t list = w.u16(8), first = list + w.u16(list + 2), second = list + w.u16(list + 4);
      // Both sizes that fit end at the same distance, 65534, one by the plain order and the other
      // by the moved coverage.
      EXPECT_EQ(w.u16(second + 6), 0xFFFE);
      // Whether the first subtable's coverage lies behind the second subtable.
      const size_t sub = first + w.u16(first + 6);
      // The coverage may move only when the plain order does not fit, so this must be true for
      // 32760 and false for 32755.
      EXPECT_EQ(sub + w.u16(sub + 2) > second + w.u16(second + 6), n == 32760);
    } else {
      // The same table can be written with extension lookups, whose 32-bit offsets carry the long
      // distance.
      EXPECT_EQ(write(t.t, false, 1).status, 0);
    }
  }
}

TEST(LayoutWrite, RefusedLookups) {
  struct Case {
    bool gpos;
    uint16_t type;
    int extension;
    SfntStatus status;
    const char* message;
  } cases[] = {
      {false, 8, 0, SFNT_ERR_UNSUPPORTED, "<SfntIntExtGsubExtended> ERROR: cannot convert LookupType 8\n"},
      {false, 7, 0, SFNT_ERR_OFFSET_OVERFLOW, ""},  // a stored extension lookup needs the option
      {true, 9, 0, SFNT_ERR_OFFSET_OVERFLOW, ""},
      {true, 10, 0, SFNT_ERR_UNSUPPORTED, "<SfntIntExtGposExtended> ERROR: cannot convert LookupType 10\n"},
  };
  // No subtable body is built, only a slot with a format number, so the status has to follow from
  // the lookup type. Types the writer cannot convert print a message; stored extension lookups
  // fail silently with the overflow status, the one that calls for the extension option.
  for (const Case& c : cases) {
    Table t(c.gpos);
    t.t->LookupList.LookupCount = 1;
    t.t->LookupList.LookupOffsets = alloc<uint16_t>();
    t.t->LookupList.Lookup = alloc<LookupTable>();
    t.t->LookupList.Lookup[0].LookupType = c.type;
    t.t->LookupList.Lookup[0].SubTableCount = 1;
    t.t->LookupList.Lookup[0].SubTables = alloc<SubTableStruct>();
    t.t->LookupList.Lookup[0].SubTables[0].SubstFormat = 1;
    const Written w = write(t.t, c.gpos, c.extension);
    EXPECT_EQ(w.status, c.status) << c.type;
    EXPECT_EQ(w.messages, c.message);
    EXPECT_TRUE(w.bytes.empty());
  }
}

// ---- the feaLib fixture: pieces a faithful write needs ------------------------------------------

const char* kPiecesScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
glyphs = ['.notdef', 'a', 'b', 'c', 'd', 'f', 'i', 'f_i', 'acutecomb', 'gravecomb']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Pieces', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb.setupCFF('Pieces', {}, {g: T2CharStringPen(500, None).getCharString() for g in glyphs}, {})
fea = '''
markClass acutecomb <anchor 0 500> @TOP;
markClass gravecomb <anchor 0 -20 <device 11 1, 12 2> <device NULL>> @BOT;
feature mark {
  pos base a <anchor 250 450> mark @TOP;
  pos base b <anchor 260 -10> mark @BOT;
} mark;
feature mkmk { pos mark acutecomb <anchor 0 700> mark @TOP; } mkmk;
feature kern {
  pos a <0 0 -50 0 <device NULL> <device NULL> <device 11 -1, 12 -1> <device NULL>> b <0 0 5 0>;
  pos b <-80 0 -160 0 <device 11 -1, 12 -1> <device NULL> <device 11 -2, 13 -3> <device NULL>> c <0 0 5 0>;
  pos [c d] [a b] <0 0 -30 0 <device NULL> <device NULL> <device 9 2> <device NULL>>;
} kern;
feature dist { pos c <10 20 30 40 <device 10 1> <device NULL> <device NULL> <device NULL>>; } dist;
feature curs { pos cursive a <anchor 0 0> <anchor NULL>; pos cursive b <anchor NULL> <anchor 500 10 <device 9 3> <device NULL>>; } curs;
feature abvm { pos ligature f_i <anchor 100 500> mark @TOP ligComponent <anchor NULL>; } abvm;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
fb.font.save(sys.argv[1])
)";

TEST(LayoutWrite, DeviceTablesAndAbsentAnchorsSurviveTheWrite) {
  quilltest::TempDir dir;
  const std::string font = dir.file("pieces.otf");
  // Starts at a failing value, so a run that never reports an exit code does not pass for a
  // success.
  int code = -1;
  quilltest::runPython(kPiecesScript, {font}, &code);
  ASSERT_EQ(code, 0);
  const auto refs = layoutdump::tablesIn(font, SFNT_TAG('G', 'P', 'O', 'S'));
  ASSERT_EQ(refs.size(), 1u);
  LayoutTable* t = nullptr;
  {
    Quiet q;
    ASSERT_EQ(SfntExtIntGpos(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size())), 0);
  }
  const std::string before = layoutdump::dump(t, true);
  // The dash stands for the missing first class and the second entry is the anchor at 260, -10.
  // Checking this first makes sure that the comparisons below really cover an absent anchor.
  ASSERT_NE(before.find("{-a(1,260,-10)}"), std::string::npos);  // b has no TOP anchor
  const Written w = write(t, true);
  SfntFreeGpos(&t);
  ASSERT_EQ(w.status, 0);
  const std::string file = dir.file("gpos.bin");
  ASSERT_TRUE(quilltest::writeFile(file, w.bytes));
  // In fontTools' reading, the written table means what the original means.
  std::vector<layoutdump::CompareJob> jobs{{font, 0, "GPOS", "-", file, dir.file("cmp.txt")}};
  // Comparing through fontTools catches an error that our reader and writer share; the round trip
  // below would not notice it, since both sides would agree.
  ASSERT_TRUE(layoutdump::runCompare(jobs, dir.file("jobs.txt")));
  EXPECT_EQ(layoutdump::fileText(dir.file("cmp.txt")), "equal\n");
  // And it reads back into the same records.
  {
    Quiet q;
    ASSERT_EQ(SfntExtIntGpos(w.bytes.data(), &t, uint32_t(w.bytes.size())), 0);
  }
  // Equal dumps show that the device tables and absent anchors came through in our own records
  // too.
  EXPECT_EQ(layoutdump::dump(t, true), before);
  SfntFreeGpos(&t);
}

TEST(LayoutWrite, BaseArrayOffsetsAndLigatureComponents) {
  // Mark-to-base with BaseCount 2 and ClassCount 3: the first anchor right
  // after 2 x 3 two-byte offsets; an absent anchor keeps offset 0.
  Table t(true);
  t.t->LookupList.LookupCount = 1;
  t.t->LookupList.LookupOffsets = alloc<uint16_t>();
  t.t->LookupList.Lookup = alloc<LookupTable>();
  LookupTable& lk = t.t->LookupList.Lookup[0];
  lk.LookupType = 4;
  lk.SubTableCount = 1;
  lk.SubTables = alloc<SubTableStruct>();
  auto* s = alloc<MarkBasePosFormat1Subtable>();
  lk.SubTables[0] = {0, 1, s, 0};
  // Both coverages start out in format 1 with no glyphs; the base coverage then gets one glyph so
  // that the two differ.
  for (CoverageTable** c : {&s->MarkCoverage, &s->BaseCoverage}) {
    *c = alloc<CoverageTable>();
    (*c)->CoverageFormat = 1;
    (*c)->Body = alloc<CoverageFormat1Table>();
  }
  // Different coverages: equal ones would be written once, behind the subtable.
  static_cast<CoverageFormat1Table*>(s->BaseCoverage->Body)->GlyphCount = 1;
  static_cast<CoverageFormat1Table*>(s->BaseCoverage->Body)->GlyphArray = alloc<uint16_t>();
  s->ClassCount = 3;
  s->BAT.BaseCount = 2;
  s->BAT.BaseRecord = alloc<BaseAnchorRecord*>(2);
  for (int b = 0; b < 2; ++b) {
    // One row per base with ClassCount anchors each. Position (b, c) is stored in the anchor
    // itself, so the anchors differ from one another.
    s->BAT.BaseRecord[b] = alloc<BaseAnchorRecord>(3);
    for (int c = 0; c < 3; ++c) s->BAT.BaseRecord[b][c].BaseAnchor = {1, int16_t(b), int16_t(c), 0, 0, 0, nullptr, nullptr};
  }
  s->BAT.BaseRecord[1][1].BaseAnchor.AnchorFormat = 0;  // absent
  const Written w = write(t.t, true);
  ASSERT_EQ(w.status, 0);
  // Sums three offsets: lookup list in the table, lookup in the list and subtable in the lookup.
  const size_t sub = w.u16(8) + w.u16(w.u16(8) + 2) + w.u16(w.u16(8) + w.u16(w.u16(8) + 2) + 6);
  // The fixed part of the subtable is six 16-bit fields, so the mark coverage comes first, at 12.
  // The last of these fields, at byte 10, leads to the base array.
  EXPECT_EQ(w.u16(sub + 2), 12);
  const size_t bases = sub + w.u16(sub + 10);
  EXPECT_EQ(w.u16(bases), 2);
  EXPECT_EQ(w.u16(bases + 2), 14);  // 2 + 2 x 2 x 3
  // Offsets run base by base, so base 1 and class 1 have index 1 x 3 + 1 = 4, behind the 2-byte
  // BaseCount.
  EXPECT_EQ(w.u16(bases + 2 + 2 * 4), 0);
  EXPECT_EQ(w.u16(bases + 14), 1);

  // Ligatures with no components write LigGlyph and CompCount alone.
  Table g;
  g.t->LookupList.LookupCount = 1;
  g.t->LookupList.LookupOffsets = alloc<uint16_t>();
  g.t->LookupList.Lookup = alloc<LookupTable>();
  LookupTable& gl = g.t->LookupList.Lookup[0];
  gl.LookupType = 4;
  gl.SubTableCount = 1;
  gl.SubTables = alloc<SubTableStruct>();
  auto* l = alloc<LigatureSubstFormat1Subtable>();
  gl.SubTables[0] = {0, 1, l, 0};
  l->Coverage = alloc<CoverageTable>();
  l->Coverage->CoverageFormat = 1;
  l->Coverage->Body = alloc<CoverageFormat1Table>();
  l->LigSetCount = 1;
  l->LigatureSetOffsets = alloc<uint16_t>();
  l->LigatureSet = alloc<LigatureSetTable>();
  l->LigatureSet[0].LigatureCount = 3;
  l->LigatureSet[0].LigatureOffsets = alloc<uint16_t>(3);
  l->LigatureSet[0].Ligature = alloc<LigatureTable>(3);
  // CompCount includes the first glyph, which the coverage supplies, so only CompCount - 1 glyphs
  // are stored. Counts 0 and 1 both store none; taking 0 - 1 as a length would run far out of
  // range. Count 3 stores two, here 7 and 8.
  const uint16_t comps[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    LigatureTable& lig = l->LigatureSet[0].Ligature[i];
    lig.LigGlyph = uint16_t(10 + i);
    lig.CompCount = comps[i];
    if (comps[i]) lig.Component = alloc<uint16_t>(comps[i]);
    if (comps[i] == 3) lig.Component[0] = 7, lig.Component[1] = 8;
  }
  const Written gw = write(g.t, false);
  ASSERT_EQ(gw.status, 0);
  const size_t gsub = gw.u16(8) + gw.u16(gw.u16(8) + 2) + gw.u16(gw.u16(8) + gw.u16(gw.u16(8) + 2) + 6);
  const size_t set = gsub + gw.u16(gsub + 6);
  EXPECT_EQ(gw.u16(set + 4) - gw.u16(set + 2), 4);  // CompCount 0: 4 bytes
  EXPECT_EQ(gw.u16(set + 6) - gw.u16(set + 4), 4);  // CompCount 1: 4 bytes
  const size_t third = set + gw.u16(set + 6);
  EXPECT_EQ(gw.u16(third + 2), 3);
  EXPECT_EQ(gw.u16(third + 4), 7);
  EXPECT_EQ(gw.u16(third + 6), 8);
  // The third ligature takes 4 + 2 x 2 = 8 bytes and is the last one in the set, so the coverage
  // begins right behind it.
  EXPECT_EQ(gsub + gw.u16(gsub + 2), third + 8);  // the coverage follows
}

// ---- overflow and the extension retry --------------------------------------------------------------

const char* kOverflowScript = R"(
import sys, random
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
n = 7000
glyphs = ['.notdef'] + ['g%05d' % i for i in range(1, n)]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({0x4E00 + i: glyphs[i] for i in range(1, n)})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Overflow', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
cs = T2CharStringPen(500, None).getCharString()
fb.setupCFF('Overflow', {}, {g: cs for g in glyphs}, {})
rnd = random.Random(5)
fea = []
for k in range(16):
    fea.append('lookup L%d { %s } L%d;' % (k, ' '.join('sub %s by %s;' % (glyphs[i], glyphs[rnd.randrange(1, n)])
                                                          for i in range(1 + k, n, 2)), k))
fea.append('feature salt { %s } salt;' % ' '.join('lookup L%d;' % k for k in range(16)))
addOpenTypeFeaturesFromString(fb.font, '\n'.join(fea))
fb.font.save(sys.argv[1])
)";

TEST(LayoutWrite, AGposEditOfNotoSansEthiopicIsWrittenAsEdited) {
  // Its pair adjustment subtable with 17,841 pairs fits only with the
  // coverage before the pair sets and equal pair sets written once.
  const std::string font = quilltest::findFont("NotoSansEthiopic-Regular.ttf");
  if (font.empty()) GTEST_SKIP() << "fonts-noto-core is not installed";
  const auto refs = layoutdump::tablesIn(font, SFNT_TAG('G', 'P', 'O', 'S'));
  ASSERT_EQ(refs.size(), 1u);
  LayoutTable* t = nullptr;
  std::fflush(stdout);
  ASSERT_EQ(SfntExtIntGpos(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size())), 0);
  // Turns extension lookups, type 9 in GPOS, into lookups of their real type. The search below
  // tests for type 2 and would pass over pair adjustments still wrapped as extensions.
  SfntResolveExtensionLookups(&t->LookupList, 9);
  // The first pair value of the first pair adjustment, 7 units wider.
  PackedValueRecord edited = nullptr;
  for (int i = 0; i < t->LookupList.LookupCount && !edited; ++i) {
    const LookupTable& l = t->LookupList.Lookup[i];
    for (int k = 0; k < l.SubTableCount && !edited; ++k)
      if (l.LookupType == 2 && l.SubTables[k].SubstFormat == 1) {
        auto* s = static_cast<PairPosFormat1Subtable*>(l.SubTables[k].Subtable);
        // Value format 4 holds just the horizontal advance, so element 0 of the packed record is
        // the advance. With other formats it could be a different field.
        if (s->ValueFormat1 == 4 && s->PairSetCount && s->PairSet[0].PairValueCount)
          edited = *s->PairSet[0].PairValueRecord[0].Value1;
      }
  }
  ASSERT_NE(edited, nullptr);
  const std::string before = layoutdump::dump(t, true);
  // edited points into the table, so this changes what will be written. The 16-bit wrap suits
  // signed values too: -50 is stored as 0xFFCE, and adding 7 gives 0xFFD5, which is -43.
  edited[0] = uint16_t(edited[0] + 7);
  const std::string ours = layoutdump::dump(t, true);
  EXPECT_NE(ours, before);
  uint8_t* out = nullptr;
  int32_t size = 0;
  bool usedExtensions = false;
  // Takes the normal entry point with its retry, not a fixed option, and reports whether
  // extensions were needed. The table can be freed afterwards because the dump in ours already
  // holds the expected reading.
  ASSERT_EQ(SfntIntExtLayoutWithRetry(true, t, &out, &size, &usedExtensions), 0);
  SfntFreeGpos(&t);
  EXPECT_TRUE(usedExtensions);  // as the font stores it
  quilltest::TempDir dir;
  const std::string file = dir.file("gpos.bin");
  ASSERT_TRUE(quilltest::writeFile(file, std::vector<uint8_t>(out, out + size)));
  std::free(out);
  // fontTools reads the written file and produces the same kind of dump, which must match ours,
  // edit included.
  ASSERT_TRUE(layoutdump::runOracle({{font, 0, "GPOS", file + ".txt", file}}, dir.file("jobs.txt")));
  const std::string theirs = layoutdump::fileText(file + ".txt");
  EXPECT_EQ(theirs, ours) << layoutdump::firstDifference(ours, theirs);
}

TEST(LayoutWrite, OverflowIsRetriedWithExtensionLookups) {
  quilltest::TempDir dir;
  const std::string font = dir.file("overflow.otf");
  int code = -1;
  quilltest::runPython(kOverflowScript, {font}, &code);
  ASSERT_EQ(code, 0);
  const auto refs = layoutdump::tablesIn(font, SFNT_TAG('G', 'S', 'U', 'B'));
  ASSERT_EQ(refs.size(), 1u);
  LayoutTable* t = nullptr;
  {
    Quiet q;
    ASSERT_EQ(SfntExtIntGsub(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size())), 0);
    // Type 7 is the GSUB extension. Once resolved, the lookups have their real types, and
    // StoredAsExtension still tells which ones the file had wrapped.
    SfntResolveExtensionLookups(&t->LookupList, 7);
  }
  // Makes sure that the fixture really overflows without extensions; otherwise the retry would not
  // be tested at all.
  EXPECT_EQ(write(t, false).status, SFNT_ERR_OFFSET_OVERFLOW);
  std::vector<int> stored;
  for (int i = 0; i < t->LookupList.LookupCount; ++i) stored.push_back(t->LookupList.Lookup[i].StoredAsExtension);
  // Option 2 wraps only some of the lookups, as the counts below check. The retry must arrive at
  // exactly these bytes.
  const Written w = write(t, false, 2);
  ASSERT_EQ(w.status, 0);
  uint8_t* retried = nullptr;
  int32_t size = 0;
  bool usedExtensions = false;
  {
    Quiet q;
    ASSERT_EQ(SfntIntExtLayoutWithRetry(false, t, &retried, &size, &usedExtensions), 0);
  }
  EXPECT_TRUE(usedExtensions);
  EXPECT_EQ(std::vector<uint8_t>(retried, retried + size), w.bytes);
  std::free(retried);
  SfntFreeGsub(&t);
  // Only some lookups become extension lookups, those the file stored so
  // among them.
  const size_t lookupList = w.u16(8);
  std::vector<int> written;
  // Follows each lookup's offset from the list and notes whether its type is 7, in lookup order,
  // so that the entries line up with those in stored.
  for (size_t i = 0; i < w.u16(lookupList); ++i) written.push_back(w.u16(lookupList + w.u16(lookupList + 2 + 2 * i)) == 7);
  std::printf("stored as extension: %d of %zu, written: %d\n", int(std::count(stored.begin(), stored.end(), 1)),
              stored.size(), int(std::count(written.begin(), written.end(), 1)));
  EXPECT_GE(std::count(written.begin(), written.end(), 1), 1);
  // Strictly fewer than all: lookups that fit with 16-bit offsets are to stay unwrapped.
  EXPECT_LT(std::count(written.begin(), written.end(), 1), long(written.size()));
  for (size_t i = 0; i < stored.size() && i < written.size(); ++i)
    if (stored[i]) EXPECT_EQ(written[i], 1) << i;
  const std::string file = dir.file("gsub.bin");
  ASSERT_TRUE(quilltest::writeFile(file, w.bytes));
  std::vector<layoutdump::CompareJob> jobs{{font, 0, "GSUB", "-", file, dir.file("cmp.txt")}};
  ASSERT_TRUE(layoutdump::runCompare(jobs, dir.file("jobs.txt")));
  EXPECT_EQ(layoutdump::fileText(dir.file("cmp.txt")), "equal\n");
}

// Context substitution and positioning of format 3 (built with fontTools'
// tables: no feature compiler writes them) read as fontTools reads them,
// written back with the same meaning, and read back into the same records.
TEST(LayoutWrite, ContextFormat3ReadsAndWritesAsFontToolsReadsIt) {
  quilltest::TempDir dir;
  const std::string font = dir.file("context3.ttf");
  int code = -1;
  const std::string made = quilltest::runPythonFile({quilltest::dataPath("fea_import.py"), "fixture", "context3", font}, &code);
  ASSERT_EQ(code, 0) << made;
  struct Side {
    const char* tag;
    bool gpos;
    // Each cov is the glyph set of one input position, and each rec pair is position:lookup. In
    // the GSUB case a or c followed by b or d applies lookup 2 at position 0 and lookup 3 at
    // position 1. The GPOS case lists position 1 before 0, so a change in record order would show.
    const char* expected;  // the context lookup, glyphs a b c d e = 1 2 3 4 5
  } sides[] = {{"GSUB", false, "context3 cov[1,3]|cov[2,4] rec[0:2,1:3]"},
               {"GPOS", true, "context3 cov[4]|cov[1,5] rec[1:2,0:3]"}};
  std::vector<layoutdump::CompareJob> jobs;
  for (const Side& side : sides) {
    SCOPED_TRACE(side.tag);
    const uint32_t tag = SfntStringToTag(side.tag);
    const auto refs = layoutdump::tablesIn(font, tag);
    ASSERT_EQ(refs.size(), 1u);
    LayoutTable* t = nullptr;
    {
      Quiet q;
      ASSERT_EQ(side.gpos ? SfntExtIntGpos(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size()))
                          : SfntExtIntGsub(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size())),
                0);
    }
    const std::string before = layoutdump::dump(t, side.gpos);
    EXPECT_NE(before.find(side.expected), std::string::npos) << before;
    const Written w = write(t, side.gpos);
    // The first table is released before t is reused for reading the written bytes back; its dump
    // is kept in before.
    side.gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
    ASSERT_EQ(w.status, 0) << w.messages;
    const std::string file = dir.file(std::string(side.tag) + ".bin");
    ASSERT_TRUE(quilltest::writeFile(file, w.bytes));
    // The comparisons are collected here and run together after the loop, each with its own output
    // file named after the tag.
    jobs.push_back({font, 0, side.tag, "-", file, dir.file(std::string(side.tag) + ".txt")});
    {
      Quiet q;
      ASSERT_EQ(side.gpos ? SfntExtIntGpos(w.bytes.data(), &t, uint32_t(w.bytes.size()))
                          : SfntExtIntGsub(w.bytes.data(), &t, uint32_t(w.bytes.size())),
                0);
    }
    EXPECT_EQ(layoutdump::dump(t, side.gpos), before);
    side.gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
  }
  ASSERT_TRUE(layoutdump::runCompare(jobs, dir.file("jobs.txt")));
  for (const auto& job : jobs) EXPECT_EQ(layoutdump::fileText(job.out), "equal\n") << job.tag;
}

}  // namespace

}  // namespace layout_write_test
