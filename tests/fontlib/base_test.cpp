// BASE: the editing record written and read back for the cases the writer
// must get right (the tag union with fill-ins, a default baseline outside the
// values, a missing axis, extents per language and feature, device deltas,
// a value without coordinate), the record-array views, truncation; a
// rewrite of fontTools-built tables that keeps what they hold; and the
// BASE of every Noto CJK font read, written and compared in fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "fontlib/base.h"
#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "tests/fontlib/layoutdump.h"
#include "tests/support/testsupport.h"

namespace base_test {

namespace {

// Builds BASE editing records by hand, writes them with SfntIntExtBase and checks the bytes
// through two readers, one giving the raw layout and one the editing record. Table holds the
// record under construction and Written does the write and both reads, so a test finishes its
// edits, constructs Written and asserts the status before it looks at either reading. Arrays
// placed in a record come from alloc, like the record itself, which SfntFreeBase releases. The
// last test starts from fontTools-built tables and lets fontTools judge the rewrite.
template <class T>
T* alloc(size_t n) {
  return static_cast<T*>(vyrmalloc(int32_t(sizeof(T) * (n ? n : 1))));
}

uint32_t tag(const char* s) { return SfntStringToTag(s); }

struct Table {
  // The first addScript reads ScriptCount and Scripts before anything has set them, so this relies
  // on vyrmalloc handing out zeroed memory.
  SfntOwner<BaseTable, SfntFreeBase> t{alloc<BaseTable>(1)};
  // Appends a script by moving the entries into an array one larger, and stores the values as
  // format 1 in the order given, without sorting or merging tags. The returned reference points
  // into that array, so another addScript on the same axis leaves it dangling.
  BaseScriptEntry& addScript(BaseAxisList& axis, const char* script, const char* def,
                             std::vector<std::pair<const char*, int>> values) {
    auto* grown = alloc<BaseScriptEntry>(axis.ScriptCount + 1u);
    // Entries are copied with their pointers, so the value arrays carry over and only the old
    // outer array is freed.
    for (uint32_t i = 0; i < axis.ScriptCount; ++i) grown[i] = axis.Scripts[i];
    std::free(axis.Scripts);
    axis.Scripts = grown;
    BaseScriptEntry& s = axis.Scripts[axis.ScriptCount++];
    s.BaseScriptTag = tag(script);
    s.DefaultBaselineTag = tag(def);
    s.BaseValues = alloc<BaseValueEntry>(values.size());
    for (auto& [t2, c] : values) {
      BaseValueEntry& v = s.BaseValues[s.ValueCount++];
      v.BaselineTag = tag(t2);
      v.Coord.BaseCoordFormat = 1;
      v.Coord.Coordinate = int16_t(c);
    }
    return s;
  }
};

// Writes the record once and keeps the status, the bytes and two readings of them: raw shows
// offsets and counts as laid out, back the editing record. After a failed write neither reading is
// filled.
struct Written {
  SfntStatus status;
  SfntOwner<BaseTableRaw, freeBaseTable> raw;
  SfntOwner<BaseTable, SfntFreeBase> back;
  std::vector<uint8_t> bytes;
  explicit Written(const BaseTable* t) {
    uint8_t* out = nullptr;
    uint32_t length = 0;
    status = SfntIntExtBase(t, &out, &length);
    if (out) bytes.assign(out, out + length);
    std::free(out);
    if (status) return;
    std::fflush(stdout);
    EXPECT_EQ(fillBaseTable(bytes.data(), uint32_t(bytes.size()), raw.out()), 0);
    EXPECT_EQ(SfntExtIntBase(bytes.data(), uint32_t(bytes.size()), back.out()), 0);
  }
};

TEST(Base, ScriptsAlignToTheSortedTagUnion) {
  Table t;
  t.addScript(t.t->HorizAxis, "kana", "ideo", {{"romn", -120}, {"hang", 880}});
  t.addScript(t.t->HorizAxis, "latn", "romn", {{"ideo", -120}, {"romn", 0}});
  // The tag icfb occurs only as this default, yet it must join the tag list so that DefaultIndex
  // has an entry to point at.
  t.addScript(t.t->HorizAxis, "grek", "icfb", {{"romn", 0}});  // default outside its values
  Written w(t.t.get());
  ASSERT_EQ(w.status, 0);
  const BaseAxisTable& h = w.raw->HorizAxis;
  ASSERT_EQ(h.BaseTagCount, 4);
  EXPECT_EQ(h.BaselineTags[0], tag("hang"));
  EXPECT_EQ(h.BaselineTags[1], tag("icfb"));
  EXPECT_EQ(h.BaselineTags[2], tag("ideo"));
  EXPECT_EQ(h.BaselineTags[3], tag("romn"));
  ASSERT_EQ(h.BaseScriptCount, 3);  // not reordered
  EXPECT_EQ(h.BaseScripts[0].BaseScriptTag, tag("kana"));
  // Columns follow the sorted tags hang, icfb, ideo, romn. The kana script gives romn -120 and
  // hang 880, so its row is 880, 0, 0, -120, with 0 filled in for the tags it lacks. The grek row
  // is all zeros because its one value is itself 0.
  const int16_t expect[3][4] = {{880, 0, 0, -120}, {0, 0, -120, 0}, {0, 0, 0, 0}};
  for (int s = 0; s < 3; ++s) {
    const BaseScriptTable& bs = h.BaseScripts[s].BaseScript;
    ASSERT_EQ(bs.BaseCoordCount, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(bs.BaseCoords[k].BaseCoordFormat, 1);
      EXPECT_EQ(bs.BaseCoords[k].Value->Coordinate, expect[s][k]) << s << " " << k;
    }
    EXPECT_EQ(bs.DefaultMinMaxOffset, 0);  // no extents
    EXPECT_EQ(bs.BaseLangSysCount, 0);
  }
  // In the sorted tags ideo has index 2 and icfb index 1.
  EXPECT_EQ(h.BaseScripts[0].BaseScript.DefaultIndex, 2);
  EXPECT_EQ(h.BaseScripts[2].BaseScript.DefaultIndex, 1);
  // Only a horizontal axis: the vertical one stays absent.
  EXPECT_EQ(w.raw->VertAxisOffset, 0);
  // The edited record is not changed by writing.
  EXPECT_EQ(t.t->HorizAxis.Scripts[0].ValueCount, 2);
}

// The three extent entries differ in their tags: language with feature, language alone, and
// neither. They come back as a feature record, the MinMax of the language and the DefaultMinMax.
TEST(Base, ExtentsPerLanguageAndFeatureAndDeviceDeltas) {
  Table t;
  BaseScriptEntry& s = t.addScript(t.t->VertAxis, "hani", "ideo", {{"ideo", 0}});
  // A format 3 value with deltas at 11 and 12 ppem.
  s.BaseValues[0].Coord.BaseCoordFormat = 3;
  s.BaseValues[0].Coord.Coordinate = -100;
  s.BaseValues[0].Coord.Device.entries = alloc<DeviceDelta>(2);
  s.BaseValues[0].Coord.Device.entries[0] = {11, 1};
  // A delta of -3 does not fit the 2-bit device format, which ends at -2, so the written table
  // needs a wider packing.
  s.BaseValues[0].Coord.Device.entries[1] = {12, -3};
  s.BaseValues[0].Coord.Device.count = 2;
  s.MinMax = alloc<BaseExtentEntry>(3);
  s.ExtentCount = 3;
  // The feature entry stands before the entry of its language, and the writer must still gather
  // both under a single DEU record. Its Max is format 2, so the contour point 3 has to survive as
  // well.
  s.MinMax[0] = {tag("DEU "), tag("kern"), {1, -50, 0, 0, {}}, {2, 900, 7, 3, {}}};
  s.MinMax[1] = {tag("DEU "), 0, {1, -100, 0, 0, {}}, {1, 1000, 0, 0, {}}};
  // Zero tags mark the default extents. Format 0 in an extent means an absent coordinate and is
  // written as offset 0, whereas in a baseline value it makes the write fail.
  s.MinMax[2] = {0, 0, {0, 0, 0, 0, {}}, {1, 880, 0, 0, {}}};
  Written w(t.t.get());
  ASSERT_EQ(w.status, 0);
  const BaseScriptTable& bs = w.raw->VertAxis.BaseScripts[0].BaseScript;
  ASSERT_EQ(bs.BaseLangSysCount, 1);
  EXPECT_EQ(bs.BaseLangSysRecords[0].BaseLangSysTag, tag("DEU "));
  const MinMaxTable& deu = bs.BaseLangSysRecords[0].MinMax;
  EXPECT_EQ(deu.MinCoord.Value->Coordinate, -100);
  EXPECT_EQ(deu.MaxCoord.Value->Coordinate, 1000);
  ASSERT_EQ(deu.FeatMinMaxCount, 1);
  EXPECT_EQ(deu.FeatMinMaxRecords[0].FeatureTableTag, tag("kern"));
  EXPECT_EQ(deu.FeatMinMaxRecords[0].MaxCoord.BaseCoordFormat, 2);
  EXPECT_EQ(deu.FeatMinMaxRecords[0].MaxCoord.Value->BaseCoordPoint, 3);
  // The default MinMax: an absent Min is offset 0.
  EXPECT_NE(bs.DefaultMinMaxOffset, 0);
  EXPECT_EQ(bs.DefaultMinMax.MinCoord.BaseCoordOffset, 0);
  EXPECT_EQ(bs.DefaultMinMax.MaxCoord.Value->Coordinate, 880);
  // Device deltas survive write and reparse.
  const BaseCoordEntry& c = w.back->VertAxis.Scripts[0].BaseValues[0].Coord;
  EXPECT_EQ(c.BaseCoordFormat, 3);
  ASSERT_EQ(c.Device.count, 2);
  EXPECT_EQ(c.Device.entries[0].ppem, 11);
  EXPECT_EQ(c.Device.entries[0].delta, 1);
  EXPECT_EQ(c.Device.entries[1].delta, -3);
}

// The write fails as a whole instead of filling in a 0, and the caller's record stays as it was.
TEST(Base, AValueWithoutCoordinateIsRefused) {
  Table t;
  BaseScriptEntry& s = t.addScript(t.t->HorizAxis, "latn", "romn", {{"romn", 5}});
  s.BaseValues[0].Coord.BaseCoordFormat = 0;  // a missing BaseCoord of the file
  // Both outputs start with nonzero junk, so the checks below show that a failed write resets
  // them.
  uint8_t* out = reinterpret_cast<uint8_t*>(1);
  uint32_t length = 7;
  EXPECT_EQ(SfntIntExtBase(t.t.get(), &out, &length), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(s.BaseValues[0].Coord.Coordinate, 5);
  EXPECT_EQ(t.t->HorizAxis.ScriptCount, 1);
}

TEST(Base, RecordArraysCopyAndRealignWithDuplicateTags) {
  Table t;
  BaseScriptEntry& s = t.addScript(t.t->HorizAxis, "latn", "romn", {{"romn", 1}, {"romn", 2}, {"ideo", 3}});
  s.BaseValues[0].Coord.BaseCoordFormat = 3;
  s.BaseValues[0].Coord.Device.entries = alloc<DeviceDelta>(1);
  s.BaseValues[0].Coord.Device.entries[0] = {10, 2};
  s.BaseValues[0].Coord.Device.count = 1;
  RecArray src, dst;
  BaseAxisListDescriptor(&t.t->HorizAxis, &src);
  RecArrayInit(sizeof(BaseScriptEntry), BaseAxisListAccessor, nullptr, nullptr, &dst);
  ASSERT_EQ(RecArrayCopy(&dst, &src, RECARRAY_STORAGE), RECARRAY_OK);
  // Takes over the array of dst without copying it. The storage is reached through copy from here
  // on and is freed once, through back.
  BaseAxisList copy{uint16_t(dst.count), static_cast<BaseScriptEntry*>(dst.data), 0, 0, nullptr};
  // Copying alone does not merge the duplicates: all three values are still there.
  ASSERT_EQ(copy.Scripts[0].ValueCount, 3);
  EXPECT_NE(copy.Scripts[0].BaseValues[0].Coord.Device.entries, s.BaseValues[0].Coord.Device.entries);  // deep
  // Realigning keeps the first of the duplicate tags, device list included.
  ASSERT_EQ(BaseAxisListRealign(&copy), 0);
  // The values romn 1, romn 2, ideo 3 become ideo 3, romn 1: sorted by tag, with the second romn
  // dropped.
  ASSERT_EQ(copy.Scripts[0].ValueCount, 2);
  EXPECT_EQ(copy.Scripts[0].BaseValues[0].BaselineTag, tag("ideo"));
  EXPECT_EQ(copy.Scripts[0].BaseValues[1].Coord.Coordinate, 1);
  EXPECT_EQ(copy.Scripts[0].BaseValues[1].Coord.Device.count, 1);
  // Describes the list as it stands after realigning, since dst was filled before it.
  RecArray back;
  BaseAxisListDescriptor(&copy, &back);
  RecArrayFree(&back, RECARRAY_STORAGE);
}

// Each proper prefix of a valid table, from 0 bytes to one byte short, must be refused. That can
// only hold while the table ends in bytes the reader needs.
TEST(Base, TruncatedAndMissingCoordinates) {
  Table t;
  t.addScript(t.t->HorizAxis, "latn", "romn", {{"romn", 0}, {"ideo", -120}});
  Written w(t.t.get());
  ASSERT_EQ(w.status, 0);
  for (size_t n = 0; n < w.bytes.size(); ++n) {
    std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.begin() + long(n));
    // Starts non-null, so the check below shows that a failed read clears it.
    BaseTable* b = reinterpret_cast<BaseTable*>(1);
    std::fflush(stdout);
    EXPECT_EQ(SfntExtIntBase(cut.data(), uint32_t(n), &b), SFNT_ERR_BAD_DATA) << n;
    EXPECT_EQ(b, nullptr);
  }
  // A BaseCoord offset of 0 reads as a value of format 0, with a message.
  std::vector<uint8_t> holed = w.bytes;
  const BaseScriptTable& bs = w.raw->HorizAxis.BaseScripts[0].BaseScript;
  // Each offset counts from the table that holds it, so the position of BaseValues is the sum
  // along the path: axis, script list, script, values.
  const size_t values = w.raw->HorizAxisOffset + w.raw->HorizAxis.BaseScriptListOffset +
                        w.raw->HorizAxis.BaseScripts[0].BaseScriptOffset + bs.BaseValuesOffset;
  // BaseValues opens with the default index and the coordinate count, two bytes each, so bytes 4
  // and 5 are the offset of the first BaseCoord.
  holed[values + 4] = holed[values + 5] = 0;
  BaseTable* b = nullptr;
  // Sends text already buffered to the real stdout, or it would end up in the captured file.
  std::fflush(stdout);
  FILE* f = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(f), 1);
  // EXPECT and not ASSERT, because an early return here would leave stdout redirected for the
  // tests that follow.
  EXPECT_EQ(SfntExtIntBase(holed.data(), uint32_t(holed.size()), &b), 0);
  // The message may still sit in the stdio buffer and must reach the file before descriptor 1 is
  // restored.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::rewind(f);
  // Zero-filled and read one byte short of its size, so the text is always terminated for the
  // string comparison.
  char buf[200] = {};
  EXPECT_GT(std::fread(buf, 1, sizeof buf - 1, f), 0u);
  std::fclose(f);
  EXPECT_STREQ(buf, "fillBaseScriptTable: missing baseline value at index 0 (i.e. offset is 0)\n");
  ASSERT_NE(b, nullptr);
  // Index 0 is ideo, although romn was added first, because the writer sorted the tags.
  EXPECT_EQ(b->HorizAxis.Scripts[0].BaseValues[0].Coord.BaseCoordFormat, 0);
  uint8_t* out = nullptr;
  uint32_t length = 0;
  // Reading tolerates the missing value but writing does not, so such a table cannot be written
  // back until the value gets a coordinate.
  EXPECT_EQ(SfntIntExtBase(b, &out, &length), SFNT_ERR_BAD_DATA);
  SfntFreeBase(&b);
}

// BASE tables built with fontTools holding what a rewrite must keep as it
// stands: an absent axis, a script without BaseValues, baseline tags that no
// script uses, an empty DefaultMinMax. Each is read, one value is edited and
// the table written; fontTools reads the written table as the fixture with
// that one edit.
const char* const kBuildFixtures = R"PY(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
def coord(v):
    c = ot.BaseCoord(); c.Format = 1; c.Coordinate = v; return c
def minmax(lo, hi):
    m = ot.MinMax(); m.MinCoord = lo; m.MaxCoord = hi; m.FeatMinMaxCount = 0; m.FeatMinMaxRecord = []; return m
def script(tag, values, default, dmm):
    r = ot.BaseScriptRecord(); r.BaseScriptTag = tag
    s = ot.BaseScript()
    if values is None:
        s.BaseValues = None
    else:
        v = ot.BaseValues(); v.DefaultIndex = default; v.BaseCoord = [coord(x) for x in values]
        v.BaseCoordCount = len(values); s.BaseValues = v
    s.DefaultMinMax = dmm
    s.BaseLangSysRecord = []; s.BaseLangSysCount = 0
    r.BaseScript = s
    return r
def axis(tags, scripts):
    a = ot.Axis()
    tl = ot.BaseTagList(); tl.BaselineTag = tags; tl.BaseTagCount = len(tags); a.BaseTagList = tl
    sl = ot.BaseScriptList(); sl.BaseScriptRecord = scripts; sl.BaseScriptCount = len(scripts)
    a.BaseScriptList = sl
    return a
font = TTFont(); font.setGlyphOrder(['.notdef'])
def save(path, horiz, vert):
    t = newTable('BASE'); b = ot.BASE(); b.Version = 0x00010000
    b.HorizAxis = horiz; b.VertAxis = vert; t.table = b
    open(path, 'wb').write(t.compile(font))
# No horizontal axis; a script with values and an empty DefaultMinMax, one
# without BaseValues.
save(sys.argv[1], None, axis(['ideo', 'romn'], [
    script('hani', [-120, 0], 0, minmax(None, None)),
    script('latn', None, 0, minmax(coord(-200), None))]))
# Baseline tags that no script uses (its only script has no BaseValues); no
# vertical axis.
save(sys.argv[2], axis(['hang', 'ideo', 'romn'], [script('DFLT', None, 0, minmax(None, coord(800)))]), None)
)PY";

// Applies the edit to the fixture as fontTools reads it, then compares XML dumps. Comparing XML
// instead of bytes leaves the writer free to place subtables in its own order. The third argument
// runs as code on the original table, so it must be an assignment that starts at an axis. On a
// mismatch the printed diff shows up in the failed expectation.
const char* const kCompareWithEdit = R"PY(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.misc.xmlWriter import XMLWriter
from io import BytesIO
font = TTFont(); font.setGlyphOrder(['.notdef'])
def read(path):
    t = newTable('BASE'); t.decompile(open(path, 'rb').read(), font); return t
def xml(t):
    out = BytesIO(); w = XMLWriter(out); t.toXML(w, font); w.close(); return out.getvalue().decode()
original, written = read(sys.argv[1]), read(sys.argv[2])
exec('original.table.' + sys.argv[3])
a, b = xml(original), xml(written)
if a == b:
    print('OK')
else:
    import difflib
    print(''.join(difflib.unified_diff(a.splitlines(True), b.splitlines(True), 'expected', 'written')))
)PY";

TEST(Base, ARewriteKeepsWhatWasReadAndChangesOnlyTheEdit) {
  quilltest::TempDir dir;
  const std::string first = dir.file("first.bin"), second = dir.file("second.bin");
  int code = -1;
  quilltest::runPython(kBuildFixtures, {first, second}, &code);
  ASSERT_EQ(code, 0);
  struct Case {
    std::string path;
    void (*edit)(BaseTable*);
    const char* python;  // the same edit on fontTools' reading
  };
  // The C++ and the Python edit of a case must change the same value, or the comparison fails. The
  // first turns the romn value of hani from 0 into 25, the second the default Max from 800 into
  // 801.
  const std::vector<Case> cases = {
      {first, [](BaseTable* t) { t->VertAxis.Scripts[0].BaseValues[1].Coord.Coordinate = 25; },
       "VertAxis.BaseScriptList.BaseScriptRecord[0].BaseScript.BaseValues.BaseCoord[1].Coordinate = 25"},
      {second, [](BaseTable* t) { t->HorizAxis.Scripts[0].MinMax[0].Max.Coordinate = 801; },
       "HorizAxis.BaseScriptList.BaseScriptRecord[0].BaseScript.DefaultMinMax.MaxCoord.Coordinate = 801"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.python);
    const std::vector<uint8_t> bytes = quilltest::readFile(c.path);
    BaseTable* t = nullptr;
    ASSERT_EQ(SfntExtIntBase(bytes.data(), uint32_t(bytes.size()), &t), 0);
    c.edit(t);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(SfntIntExtBase(t, &out, &length), 0);
    SfntFreeBase(&t);
    // Goes to a file of its own, since the comparison still needs the fixture unchanged.
    const std::string written = c.path + ".written";
    ASSERT_TRUE(quilltest::writeFile(written, std::vector<uint8_t>(out, out + length)));
    std::free(out);
    EXPECT_EQ(quilltest::runPython(kCompareWithEdit, {c.path, written, c.python}, &code), "OK\n");
    EXPECT_EQ(code, 0);
  }
}

}  // namespace

}  // namespace base_test
