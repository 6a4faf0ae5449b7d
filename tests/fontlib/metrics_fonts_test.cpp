// The header and metrics codecs on the installed fonts, with fontTools as
// the oracle: every table parses to the values fontTools decompiles and
// builds back to the font's own bytes. OS/2 versions that no installed font
// has are compiled by fontTools and checked the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/os2.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "fontlib/vorg.h"
#include "tests/support/testsupport.h"

namespace metrics_fonts_test {

namespace {

using Bytes = std::vector<uint8_t>;

// ---- a small JSON reader for what the oracle prints --------------------------

struct Json {
  enum Kind { Null, Number, String, Array, Object } kind = Null;
  // Integers are enough here: the dump script turns floating-point fields into 16.16 fixed point
  // before printing them.
  int64_t number = 0;
  std::string text;
  std::vector<Json> items;
  // A Json carries a string, two vectors and a map, which would be a heavy price for each number
  // in a metrics array with one entry per glyph.
  std::vector<int64_t> numbers;  // an array of numbers keeps them here, not in items
  std::map<std::string, Json> members;

  // Gives null for a missing key, and also for a value that is not an object, since its members
  // are empty.
  const Json* find(const std::string& key) const {
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
  }
};

// A member of an object, or a null value when it is missing (so a check on
// it fails instead of crashing).
const Json& member(const Json& object, const std::string& key) {
  // Static, so the returned reference stays valid after the call. Its kind Null fails the object
  // check in expectFields, and its empty items fail the size checks in checkFont. A found member
  // is returned by reference too and lives only as long as the object passed in.
  static const Json missing;
  const Json* found = object.find(key);
  return found ? *found : missing;
}

// A recursive-descent parser over one string with a single position, i_, that moves forward as
// text is consumed. It keeps a reference to the text, so the string must outlive the parser; a
// temporary string would not. After a failure the output may be partly filled and should not be
// used.
class JsonParser {
 public:
  explicit JsonParser(const std::string& s) : s_(s) {}
  bool parse(Json* out) {
    if (!value(out)) return false;
    // Whitespace after the value is accepted, such as the newline that Python's print adds, but
    // other text is not: "{} x" stops at the x and fails.
    ws();
    return i_ == s_.size();
  }

 private:
  void ws() {
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_])) ++i_;
  }
  // Skips whitespace and then consumes c if it comes next. On a mismatch the position stays on the
  // other character, so a caller can try something else, as the loops on ',' followed by the
  // closing bracket do.
  bool eat(char c) {
    ws();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool string(std::string* out) {
    if (!eat('"')) return false;
    while (i_ < s_.size() && s_[i_] != '"') {
      // Takes the character after a backslash literally: an escaped quote becomes a quote and does
      // not end the string, while \n would give a plain n.
      if (s_[i_] == '\\') ++i_;  // the oracle's keys need no more than this
      if (i_ < s_.size()) out->push_back(s_[i_++]);
    }
    // The loop ends at a quote or at the end of the text, so this fails exactly when the string is
    // not closed.
    return eat('"');
  }
  // Picks the form from the first character and fills *v, which should be a fresh Json, because
  // arrays and strings are appended to and not cleared first.
  bool value(Json* v) {
    ws();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') {
      v->kind = Json::Object;
      ++i_;
      // The empty object has to be taken here, because the loop below expects at least one key.
      if (eat('}')) return true;
      do {
        std::string key;
        // The member is created in place and parsed into directly, which saves copying large
        // nested values.
        if (!string(&key) || !eat(':') || !value(&v->members[key])) return false;
      } while (eat(','));
      return eat('}');
    }
    if (c == '[') {
      v->kind = Json::Array;
      ++i_;
      if (eat(']')) return true;
      ws();
      // The first element decides where the whole array goes. [500, 620] fills numbers, and [[3,
      // 880], [5, 900]] fills items with two arrays that each fill their own numbers. An array
      // that starts with a number and continues with something else, like [1, "a"], is refused.
      const bool numbers = i_ < s_.size() && (s_[i_] == '-' || std::isdigit(uint8_t(s_[i_])));
      do {
        if (numbers) {
          Json n;
          if (!value(&n) || n.kind != Json::Number) return false;
          v->numbers.push_back(n.number);
        } else {
          // Parsing goes straight into the new last element. The recursion adds nothing to this
          // vector, so the reference to back() stays valid throughout.
          v->items.emplace_back();
          if (!value(&v->items.back())) return false;
        }
      } while (eat(','));
      return eat(']');
    }
    if (c == '"') {
      v->kind = Json::String;
      return string(&v->text);
    }
    // The kind is left alone, as Null is already its default.
    if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
      return true;
    }
    char* end = nullptr;
    v->kind = Json::Number;
    // strtoll stops at the first character that is not part of an integer. Nothing consumed, as
    // with true or false, is a failure, and so is a following '.', 'e' or 'E': without that check
    // 1.5 would be read as 1 and leave ".5" behind.
    v->number = std::strtoll(s_.c_str() + i_, &end, 10);
    if (end == s_.c_str() + i_ || *end == '.' || *end == 'e' || *end == 'E') return false;
    i_ = size_t(end - s_.c_str());
    return true;
  }

  const std::string& s_;
  size_t i_ = 0;
};

// ---- fonts and their tables -----------------------------------------------------------

struct TableRef {
  // Counted from the start of the file, also for a font inside a collection.
  uint32_t offset = 0;
  Bytes bytes;  // exactly the table's length, so a read past it shows under the sanitizers
};

struct FontTables {
  std::string key;  // "path#index", as the oracle names the font
  std::string path;
  std::map<uint32_t, TableRef> tables;
  // Null means the font has no such table, or that its record pointed outside the file and
  // readFonts skipped it.
  const TableRef* get(uint32_t tag) const {
    auto it = tables.find(tag);
    return it == tables.end() ? nullptr : &it->second;
  }
};

// Every font of an sfnt file or collection, with its tables, walked with the
// bounded reader.
std::vector<FontTables> readFonts(const std::string& path) {
  // Works on the whole file in memory. Each font of a collection has its own table directory but
  // may share table data with others, and here each font gets its own copy of the bytes.
  const Bytes file = quilltest::readFile(path);
  SfntReader r(file.data(), file.size());
  std::vector<uint64_t> starts;
  if (r.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    // A collection header holds the number of fonts at byte 8 and their directory offsets from
    // byte 12. The r.ok() test ends the loop at a failed read, so a huge count in a short file
    // does not run to the end, and 4ull keeps the multiplication in 64 bits.
    for (uint32_t i = 0, n = r.u32(8); i < n && r.ok(); ++i) starts.push_back(r.u32(12 + 4ull * i));
  } else {
    starts.push_back(0);
  }
  std::vector<FontTables> fonts;
  for (size_t i = 0; i < starts.size(); ++i) {
    FontTables f;
    f.path = path;
    // Must be spelled exactly as the script's '%s#%d', because the sweep test looks the font up by
    // this string.
    f.key = path + "#" + std::to_string(i);
    const uint16_t numTables = r.u16(starts[i] + 4);
    for (uint32_t t = 0; t < numTables; ++t) {
      // A 12-byte header comes before the 16-byte records of tag, checksum, offset and length. In
      // a font starting at 0, record 2 is therefore at 44, its offset at 52 and its length at 56.
      const uint64_t rec = starts[i] + 12 + 16ull * t;
      TableRef ref;
      ref.offset = r.u32(rec + 8);
      const uint32_t length = r.u32(rec + 12);
      // A table that does not lie wholly inside the file is left out and the rest of the font is
      // kept. The check comes before the copy, whose iterators would otherwise run past the end of
      // the file.
      if (!r.has(ref.offset, length)) continue;
      ref.bytes.assign(file.begin() + ref.offset, file.begin() + ref.offset + length);
      f.tables[r.u32(rec)] = std::move(ref);
    }
    // A font whose directory could not be read is dropped, which leaves the sweep test with fewer
    // fonts than the oracle listed.
    if (r.ok()) fonts.push_back(std::move(f));
  }
  return fonts;
}

// ---- records as named fields --------------------------------------------------------------

struct Field {
  // Has to match the oracle's member name letter for letter, as expectFields joins the two sides
  // by it.
  std::string name;
  // Wide enough for signed 16-bit and unsigned 32-bit fields alike, without changing their value.
  int64_t value;
  int bits;  // width in the file; the oracle's signedness may differ from ours
};
using Fields = std::vector<Field>;

// One overload per table type turns the record into a list that expectFields can compare by name.
// A field added to a record needs a line here with its width in the file, or it goes unchecked; if
// the oracle prints it, the test fails for the missing counterpart.
Fields fieldsOf(const HeadTable& h) {
  return {{"version", h.version, 32},
          {"fontRevision", h.fontRevision, 32},
          {"checkSumAdjustment", h.checkSumAdjustment, 32},
          {"magicNumber", h.magicNumber, 32},
          {"flags", h.flags, 16},
          {"unitsPerEm", h.unitsPerEm, 16},
          {"created", int64_t(h.created), 64},
          {"modified", int64_t(h.modified), 64},
          {"xMin", h.xMin, 16},
          {"yMin", h.yMin, 16},
          {"xMax", h.xMax, 16},
          {"yMax", h.yMax, 16},
          {"macStyle", h.macStyle, 16},
          {"lowestRecPPEM", h.lowestRecPPEM, 16},
          {"fontDirectionHint", h.fontDirectionHint, 16},
          {"indexToLocFormat", h.indexToLocFormat, 16},
          {"glyphDataFormat", h.glyphDataFormat, 16}};
}

// Several names differ from fontTools' for the same bytes: its caretOffset is
// maxInterCharExpansion here, and its reserved0 to reserved3 are maxInterCharCompression,
// spaceCharMax, spaceCharMin and slopRatio. The RENAME table in the dump script makes the match,
// so a change of name must be made in both places.
Fields fieldsOf(const HheaTable& h) {
  return {{"version", h.version, 32},
          {"ascender", h.ascender, 16},
          {"descender", h.descender, 16},
          {"lineGap", h.lineGap, 16},
          {"advanceWidthMax", h.advanceWidthMax, 16},
          {"minLeftSideBearing", h.minLeftSideBearing, 16},
          {"minRightSideBearing", h.minRightSideBearing, 16},
          {"xMaxExtent", h.xMaxExtent, 16},
          {"caretSlopeRise", h.caretSlopeRise, 16},
          {"caretSlopeRun", h.caretSlopeRun, 16},
          {"maxInterCharExpansion", h.maxInterCharExpansion, 16},
          {"maxInterCharCompression", h.maxInterCharCompression, 16},
          {"spaceCharMax", h.spaceCharMax, 16},
          {"spaceCharMin", h.spaceCharMin, 16},
          {"slopRatio", h.slopRatio, 16},
          {"metricDataFormat", h.metricDataFormat, 16},
          {"numberLongMetrics", h.numberLongMetrics, 16}};
}

// The reserved fields count from 0 here and from 1 in fontTools, so the script shifts them by one.
// It looks each name up once, so reserved2 becomes reserved1 and is not shifted again to
// reserved0.
Fields fieldsOf(const VheaTable& v) {
  return {{"version", v.version, 32},
          {"ascender", v.ascender, 16},
          {"descender", v.descender, 16},
          {"lineGap", v.lineGap, 16},
          {"advanceHeightMax", v.advanceHeightMax, 16},
          {"minTopSideBearing", v.minTopSideBearing, 16},
          {"minBottomSideBearing", v.minBottomSideBearing, 16},
          {"yMaxExtent", v.yMaxExtent, 16},
          {"caretSlopeRise", v.caretSlopeRise, 16},
          {"caretSlopeRun", v.caretSlopeRun, 16},
          {"caretOffset", v.caretOffset, 16},
          {"reserved0", v.reserved0, 16},
          {"reserved1", v.reserved1, 16},
          {"reserved2", v.reserved2, 16},
          {"reserved3", v.reserved3, 16},
          {"metricDataFormat", v.metricDataFormat, 16},
          {"numberOfLongVerMetrics", v.numberOfLongVerMetrics, 16}};
}

// A version 0.5 table, as fonts with CFF outlines have, ends after numGlyphs. The oracle then
// prints no further fields, and the remaining ones here must be 0.
Fields fieldsOf(const MaxpTable& m) {
  return {{"version", m.version, 32},
          {"numGlyphs", m.numGlyphs, 16},
          {"maxPoints", m.maxPoints, 16},
          {"maxContours", m.maxContours, 16},
          {"maxCompositePoints", m.maxCompositePoints, 16},
          {"maxCompositeContours", m.maxCompositeContours, 16},
          {"maxZones", m.maxZones, 16},
          {"maxTwilightPoints", m.maxTwilightPoints, 16},
          {"maxStorage", m.maxStorage, 16},
          {"maxFunctionDefs", m.maxFunctionDefs, 16},
          {"maxInstructionDefs", m.maxInstructionDefs, 16},
          {"maxStackElements", m.maxStackElements, 16},
          {"maxSizeOfInstructions", m.maxSizeOfInstructions, 16},
          {"maxComponentElements", m.maxComponentElements, 16},
          {"maxComponentDepth", m.maxComponentDepth, 16}};
}

// A Field holds a single number, so the panose record and the four-character vendor ID are split
// into bytes with dotted names, the same way both Python scripts print them.
Fields fieldsOf(const Os2Table& t) {
  const Os2Panose& p = t.panose;
  // Going through uint8_t keeps a byte above 0x7F positive where char is signed.
  auto vend = [&](int i) { return int64_t(uint8_t(t.achVendID[i])); };
  return {{"version", t.version, 16},
          {"xAvgCharWidth", t.xAvgCharWidth, 16},
          {"usWeightClass", t.usWeightClass, 16},
          {"usWidthClass", t.usWidthClass, 16},
          {"fsType", t.fsType, 16},
          {"ySubscriptXSize", t.ySubscriptXSize, 16},
          {"ySubscriptYSize", t.ySubscriptYSize, 16},
          {"ySubscriptXOffset", t.ySubscriptXOffset, 16},
          {"ySubscriptYOffset", t.ySubscriptYOffset, 16},
          {"ySuperscriptXSize", t.ySuperscriptXSize, 16},
          {"ySuperscriptYSize", t.ySuperscriptYSize, 16},
          {"ySuperscriptXOffset", t.ySuperscriptXOffset, 16},
          {"ySuperscriptYOffset", t.ySuperscriptYOffset, 16},
          {"yStrikeoutSize", t.yStrikeoutSize, 16},
          {"yStrikeoutPosition", t.yStrikeoutPosition, 16},
          {"sFamilyClass", t.sFamilyClass, 16},
          {"panose.bFamilyType", p.bFamilyType, 8},
          {"panose.bSerifStyle", p.bSerifStyle, 8},
          {"panose.bWeight", p.bWeight, 8},
          {"panose.bProportion", p.bProportion, 8},
          {"panose.bContrast", p.bContrast, 8},
          {"panose.bStrokeVariation", p.bStrokeVariation, 8},
          {"panose.bArmStyle", p.bArmStyle, 8},
          {"panose.bLetterform", p.bLetterform, 8},
          {"panose.bMidline", p.bMidline, 8},
          {"panose.bXHeight", p.bXHeight, 8},
          {"ulUnicodeRange1", t.ulUnicodeRange1, 32},
          {"ulUnicodeRange2", t.ulUnicodeRange2, 32},
          {"ulUnicodeRange3", t.ulUnicodeRange3, 32},
          {"ulUnicodeRange4", t.ulUnicodeRange4, 32},
          {"achVendID.0", vend(0), 8},
          {"achVendID.1", vend(1), 8},
          {"achVendID.2", vend(2), 8},
          {"achVendID.3", vend(3), 8},
          {"fsSelection", t.fsSelection, 16},
          {"usFirstCharIndex", t.usFirstCharIndex, 16},
          {"usLastCharIndex", t.usLastCharIndex, 16},
          {"sTypoAscender", t.sTypoAscender, 16},
          {"sTypoDescender", t.sTypoDescender, 16},
          {"sTypoLineGap", t.sTypoLineGap, 16},
          {"usWinAscent", t.usWinAscent, 16},
          {"usWinDescent", t.usWinDescent, 16},
          {"ulCodePageRange1", t.ulCodePageRange1, 32},
          {"ulCodePageRange2", t.ulCodePageRange2, 32},
          {"sxHeight", t.sxHeight, 16},
          {"sCapHeight", t.sCapHeight, 16},
          {"usDefaultChar", t.usDefaultChar, 16},
          {"usBreakChar", t.usBreakChar, 16},
          {"usMaxContext", t.usMaxContext, 16},
          {"usLowerOpticalPointSize", t.usLowerOpticalPointSize, 16},
          {"usUpperOpticalPointSize", t.usUpperOpticalPointSize, 16}};
}

// The per-glyph records are compared separately in checkFont. fontTools keeps no count field, so
// the script adds numVertOriginYMetrics from the number of records.
Fields fieldsOf(const VorgTable& v) {
  return {{"majorVersion", v.majorVersion, 16},
          {"minorVersion", v.minorVersion, 16},
          {"defaultVerticalOrigin", v.defaultVerticalOrigin, 16},
          {"numVertOriginYMetrics", v.numVertOriginYMetrics, 16}};
}

// Keeps the low bits, so that a value read as signed on one side and unsigned on the other
// compares equal: -3 in 16 bits becomes 65533. The 64-bit case is separate because shifting a
// 64-bit value by 64 is undefined.
int64_t masked(int64_t v, int bits) { return bits >= 64 ? v : int64_t(uint64_t(v) & ((uint64_t(1) << bits) - 1)); }

// Every field the oracle names must be ours and equal; a field of ours that
// the oracle does not know (a later version's) must hold its default.
void expectFields(const Fields& ours, const Json& oracle, const std::string& where, int64_t absentDefault(const std::string&)) {
  // A fatal failure here returns from this function but not from its caller, so the following
  // tables of the font are still checked.
  ASSERT_EQ(oracle.kind, Json::Object) << where;
  // The pointers refer into ours, which stays unchanged while the map is in use.
  std::map<std::string, const Field*> byName;
  for (const Field& f : ours) byName[f.name] = &f;
  for (const auto& [name, value] : oracle.members) {
    auto it = byName.find(name);
    if (it == byName.end()) {
      // Failing on an unknown name catches a misspelt or forgotten entry in fieldsOf, which would
      // otherwise pass unnoticed.
      ADD_FAILURE() << where << ": the oracle's field " << name << " has no counterpart";
      continue;
    }
    EXPECT_EQ(masked(it->second->value, it->second->bits), masked(value.number, it->second->bits))
        << where << "." << name;
  }
  for (const Field& f : ours)
    if (!oracle.find(f.name)) {
      // No mask is needed, as both numbers come from this side and have the same signedness.
      EXPECT_EQ(f.value, absentDefault(f.name)) << where << "." << f.name << " (absent)";
    }
}

// The usual default for absent fields, with the signature that expectFields takes as its last
// argument.
int64_t zero(const std::string&) { return 0; }


using Built = quilltest::BuiltTable;

// ---- the oracle ------------------------------------------------------------------------

// Prints, for every font of the files named, the fields of head, hhea, vhea,
// maxp, OS/2 and VORG under this library's names, and the per-glyph metrics
// of hmtx and vmtx once per table (fonts of a collection share them).
const char* kDumpScript = R"PY(
import json, sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.misc.fixedTools import floatToFixed

RENAME = {
    'head': {'tableVersion': 'version'},
    'hhea': {'tableVersion': 'version', 'ascent': 'ascender', 'descent': 'descender',
             'caretOffset': 'maxInterCharExpansion', 'reserved0': 'maxInterCharCompression',
             'reserved1': 'spaceCharMax', 'reserved2': 'spaceCharMin', 'reserved3': 'slopRatio',
             'numberOfHMetrics': 'numberLongMetrics'},
    'vhea': {'tableVersion': 'version', 'ascent': 'ascender', 'descent': 'descender',
             'reserved1': 'reserved0', 'reserved2': 'reserved1', 'reserved3': 'reserved2',
             'reserved4': 'reserved3', 'numberOfVMetrics': 'numberOfLongVerMetrics'},
    'maxp': {'tableVersion': 'version'},
    'OS/2': {'fsFirstCharIndex': 'usFirstCharIndex', 'fsLastCharIndex': 'usLastCharIndex'},
    'VORG': {'defaultVertOriginY': 'defaultVerticalOrigin'},
}

def scalars(tag, table):
    out = {}
    for k, v in vars(table).items():
        if k.startswith('_') or k in ('tableTag', 'data', 'reader', 'VOriginRecords'):
            continue
        name = RENAME[tag].get(k, k)
        if isinstance(v, float):
            v = floatToFixed(v, 16)
        if k == 'panose':
            for pk, pv in vars(v).items():
                out['panose.' + ('bLetterform' if pk == 'bLetterForm' else pk)] = pv
            continue
        if k == 'achVendID':
            for i, b in enumerate(v.encode('latin-1').ljust(4, b' ')):
                out['achVendID.%d' % i] = b
            continue
        if isinstance(v, int):
            out[name] = v
    return out

fonts, metrics = {}, {}
for path in sys.argv[1:]:
    count = len(TTCollection(path, lazy=True).fonts) if path.endswith('.ttc') else 1
    for index in range(count):
        f = TTFont(path, fontNumber=index, lazy=True)
        n = f['maxp'].numGlyphs
        f.setGlyphOrder(['g%d' % i for i in range(n)])  # the metrics need only the order
        res = {}
        for tag in ('head', 'hhea', 'vhea', 'maxp', 'OS/2', 'VORG'):
            if tag in f:
                res[tag] = scalars(tag, f[tag])
        if 'VORG' in f:
            records = f['VORG'].VOriginRecords
            res['VORG']['numVertOriginYMetrics'] = len(records)
            res['VORG.records'] = sorted([int(g[1:]), y] for g, y in records.items())
        for tag in ('hmtx', 'vmtx'):
            if tag in f:
                key = '%s@%d' % (path, f.reader.tables[tag].offset)
                res[tag] = key
                if key not in metrics:
                    m = f[tag].metrics
                    metrics[key] = [[m['g%d' % i][0] for i in range(n)], [m['g%d' % i][1] for i in range(n)]]
        fonts['%s#%d' % (path, index)] = res
json.dump({'fonts': fonts, 'metrics': metrics}, sys.stdout)
)PY";

// A name other than the first three falls through to the Latin Modern directory, so a new family
// needs its own line above that.
std::vector<std::string> fontFiles(const std::string& family) {
  if (family == "dejavu") return quilltest::fontsUnder("truetype/dejavu");
  if (family == "liberation2") return quilltest::fontsUnder("truetype/liberation2");
  if (family == "noto-cjk") return quilltest::fontsUnder("opentype/noto", {".ttc"});
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code, a missing directory gives an empty list and no exception, and the test
  // then reports that the family has no fonts.
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/texmf/fonts/opentype/public/lm", ec))
    if (e.path().extension() == ".otf") out.push_back(e.path().string());
  // Directory order is unspecified; sorting gives the sampling the same list on each run.
  std::sort(out.begin(), out.end());
  return out;
}

void expectSameBytes(const Built& built, const Bytes& font, const std::string& where) {
  EXPECT_EQ(built.length, font.size()) << where;
  // Comparing inside EXPECT_TRUE keeps a mismatch to one short message instead of printing the
  // elements of both tables. The length is checked apart, so the message for it gives both sizes.
  EXPECT_TRUE(built.table() == font) << where << ": built bytes differ from the font's";
}

// Parses, compares with the oracle and builds back one font's tables.
void checkFont(const FontTables& font, const Json& oracle, const Json& metrics) {
  // The order of the steps matters: the glyph count from maxp and the long metric count from hhea
  // are needed to read hmtx, which does not store either. A fatal failure leaves this font, and
  // the caller goes on to the next.
  const std::string& at = font.key;
  const TableRef* headT = font.get(SFNT_TAG('h', 'e', 'a', 'd'));
  const TableRef* hheaT = font.get(SFNT_TAG('h', 'h', 'e', 'a'));
  const TableRef* maxpT = font.get(SFNT_TAG('m', 'a', 'x', 'p'));
  const TableRef* os2T = font.get(SFNT_TAG('O', 'S', '/', '2'));
  // These four must be present in each font tested; the vertical tables and VORG are optional.
  ASSERT_TRUE(headT && hheaT && maxpT && os2T) << at;

  SfntOwner<HeadTable, SfntFreeHead> head;
  ASSERT_EQ(SfntExtIntHead(headT->bytes.data(), head.out(), uint32_t(headT->bytes.size())), SFNT_OK) << at;
  expectFields(fieldsOf(*head), member(oracle, "head"), at + " head", zero);
  Built hb;
  ASSERT_EQ(SfntIntExtHead(head.get(), &hb.data, &hb.length), SFNT_OK);
  expectSameBytes(hb, headT->bytes, at + " head");

  SfntOwner<HheaTable, SfntFreeHhea> hhea;
  ASSERT_EQ(SfntExtIntHhea(hheaT->bytes.data(), hhea.out(), uint32_t(hheaT->bytes.size())), SFNT_OK) << at;
  expectFields(fieldsOf(*hhea), member(oracle, "hhea"), at + " hhea", zero);
  Built hhb;
  ASSERT_EQ(SfntIntExtHhea(hhea.get(), &hhb.data, &hhb.length), SFNT_OK);
  expectSameBytes(hhb, hheaT->bytes, at + " hhea");

  SfntOwner<MaxpTable, SfntFreeMaxp> maxp;
  ASSERT_EQ(SfntExtIntMaxp(maxpT->bytes.data(), maxp.out(), uint32_t(maxpT->bytes.size())), SFNT_OK) << at;
  expectFields(fieldsOf(*maxp), member(oracle, "maxp"), at + " maxp", zero);
  Built mb;
  // The builder takes the glyph count as a separate argument. Passing the parsed count is what
  // lets the result equal the font's own bytes.
  ASSERT_EQ(SfntIntExtMaxp(maxp.get(), maxp->numGlyphs, &mb.data, &mb.length), SFNT_OK);
  expectSameBytes(mb, maxpT->bytes, at + " maxp");
  const uint16_t numGlyphs = maxp->numGlyphs;

  SfntOwner<Os2Table, SfntFreeOs2> os2;
  ASSERT_EQ(SfntExtIntOs2(os2T->bytes.data(), os2.out(), uint32_t(os2T->bytes.size())), SFNT_OK) << at;
  expectFields(fieldsOf(*os2), member(oracle, "OS/2"), at + " OS/2", zero);
  Built ob;
  ASSERT_EQ(SfntIntExtOs2(os2.get(), &ob.data, &ob.length), SFNT_OK);
  expectSameBytes(ob, os2T->bytes, at + " OS/2");

  // hmtx, per glyph.
  const TableRef* hmtxT = font.get(SFNT_TAG('h', 'm', 't', 'x'));
  ASSERT_TRUE(hmtxT) << at;
  // What the oracle stores under "hmtx" is a key of the form path@offset into the shared metrics
  // object. There, item 0 lists the advances and item 1 the side bearings, one per glyph.
  const Json& hm = member(metrics, member(oracle, "hmtx").text);
  SfntOwner<HmtxMetric, SfntFreeHmtx> hmtx;
  ASSERT_EQ(SfntExtIntHmtx(hmtxT->bytes.data(), numGlyphs, hhea->numberLongMetrics, hmtx.out(),
                           uint32_t(hmtxT->bytes.size())),
            SFNT_OK)
      << at;
  // The sizes must be right before the loop, which indexes without further checks. A missing entry
  // arrives here with no items and stops at this line.
  ASSERT_EQ(hm.items.size(), 2u) << at;
  ASSERT_EQ(hm.items[0].numbers.size(), numGlyphs) << at;
  ASSERT_EQ(hm.items[1].numbers.size(), numGlyphs) << at;
  int bad = 0;
  // Stops after five differences, so that one wrong offset in a font with tens of thousands of
  // glyphs does not flood the output.
  for (uint32_t g = 0; g < numGlyphs && bad < 5; ++g) {
    if (hmtx.get()[g].advanceWidth != hm.items[0].numbers[g] ||
        hmtx.get()[g].leftSideBearing != hm.items[1].numbers[g]) {
      ADD_FAILURE() << at << " hmtx glyph " << g << ": " << hmtx.get()[g].advanceWidth << "/"
                    << hmtx.get()[g].leftSideBearing;
      ++bad;
    }
  }
  Built hmb;
  // The parsed metrics have an entry per glyph, so the builder needs the long metric count again
  // to know where the pairs end and the bare bearings begin.
  ASSERT_EQ(SfntIntExtHmtx(hmtx.get(), numGlyphs, hhea->numberLongMetrics, &hmb.data, &hmb.length), SFNT_OK);
  expectSameBytes(hmb, hmtxT->bytes, at + " hmtx");

  // The vertical tables, where the font has them.
  const TableRef* vheaT = font.get(SFNT_TAG('v', 'h', 'e', 'a'));
  const TableRef* vmtxT = font.get(SFNT_TAG('v', 'm', 't', 'x'));
  // vhea leads: with it vmtx is required, and without it a vmtx is not looked at.
  if (vheaT) {
    SfntOwner<VheaTable, SfntFreeVhea> vhea;
    ASSERT_EQ(SfntExtIntVhea(vheaT->bytes.data(), vhea.out(), uint32_t(vheaT->bytes.size())), SFNT_OK) << at;
    expectFields(fieldsOf(*vhea), member(oracle, "vhea"), at + " vhea", zero);
    Built vb;
    ASSERT_EQ(SfntIntExtVhea(vhea.get(), &vb.data, &vb.length), SFNT_OK);
    expectSameBytes(vb, vheaT->bytes, at + " vhea");

    ASSERT_TRUE(vmtxT) << at;
    const uint16_t longCount = vhea->numberOfLongVerMetrics;
    // The last long metric supplies the advance of the glyphs after it, so with a count of 0 the
    // index longCount - 1 below would be -1.
    ASSERT_GT(longCount, 0) << at;
    const Json& vm = member(metrics, member(oracle, "vmtx").text);
    SfntOwner<VmtxTable, SfntFreeVmtx> vmtx;
    ASSERT_EQ(SfntExtIntVmtx(vmtxT->bytes.data(), vmtx.out(), numGlyphs, longCount, uint32_t(vmtxT->bytes.size())),
              SFNT_OK)
        << at;
    ASSERT_EQ(vm.items.size(), 2u) << at;
    ASSERT_EQ(vm.items[0].numbers.size(), numGlyphs) << at;
    ASSERT_EQ(vm.items[1].numbers.size(), numGlyphs) << at;
    bad = 0;
    for (uint32_t g = 0; g < numGlyphs && bad < 5; ++g) {
      // Unlike hmtx above, the parsed table keeps the shape of the file. With one long metric,
      // glyph 5 takes its advance from advanceHeight[0] and its bearing from
      // extraTopSideBearing[4].
      const int64_t advance = g < longCount ? vmtx->advanceHeight[g] : vmtx->advanceHeight[longCount - 1];
      const int64_t bearing = g < longCount ? vmtx->topSideBearing[g] : vmtx->extraTopSideBearing[g - longCount];
      if (advance != vm.items[0].numbers[g] || bearing != vm.items[1].numbers[g]) {
        ADD_FAILURE() << at << " vmtx glyph " << g << ": " << advance << "/" << bearing;
        ++bad;
      }
    }
    Built vmb;
    ASSERT_EQ(SfntIntExtVmtx(vmtx.get(), numGlyphs, longCount, &vmb.data, &vmb.length), SFNT_OK);
    expectSameBytes(vmb, vmtxT->bytes, at + " vmtx");
  }

  if (const TableRef* vorgT = font.get(SFNT_TAG('V', 'O', 'R', 'G'))) {
    SfntOwner<VorgTable, SfntFreeVorg> vorg;
    ASSERT_EQ(SfntExtIntVorg(vorgT->bytes.data(), vorg.out(), uint32_t(vorgT->bytes.size())), SFNT_OK) << at;
    expectFields(fieldsOf(*vorg), member(oracle, "VORG"), at + " VORG", zero);
    const Json& records = member(oracle, "VORG.records");
    // Records are compared by position. The script sorts its list by glyph index, so the font's
    // records must be in that order as well.
    ASSERT_EQ(records.items.size(), vorg->numVertOriginYMetrics) << at;
    for (uint32_t i = 0; i < vorg->numVertOriginYMetrics; ++i) {
      ASSERT_EQ(records.items[i].numbers.size(), 2u) << at;
      EXPECT_EQ(vorg->vertOriginYMetrics[i].glyphIndex, records.items[i].numbers[0]) << at << " VORG " << i;
      EXPECT_EQ(vorg->vertOriginYMetrics[i].vertOriginY, records.items[i].numbers[1]) << at << " VORG " << i;
    }
    Built vob;
    ASSERT_EQ(SfntIntExtVorg(vorg.get(), &vob.data, &vob.length), SFNT_OK);
    expectSameBytes(vob, vorgT->bytes, at + " VORG");
  }
}

// The parameter is a family name that fontFiles understands.
class InstalledFonts : public testing::TestWithParam<const char*> {};

TEST_P(InstalledFonts, TablesMatchTheOracleAndBuildBackTheSameBytes) {
  // Six files of each family in the normal run, all with QUILL_FULL_SWEEPS=1.
  const std::vector<std::string> files = quilltest::sweepSample(fontFiles(GetParam()), 6);
  // Without this an empty sample would let the loops below run zero times and pass.
  ASSERT_FALSE(files.empty()) << "no fonts of " << GetParam();
  // Starts as a failure, so the check below passes only if a 0 is written to it.
  int exitCode = -1;
  // One Python run covers the whole sample, so the interpreter and fontTools are loaded once per
  // family and not once per file.
  const std::string out = quilltest::runPython(kDumpScript, files, &exitCode);
  ASSERT_EQ(exitCode, 0);
  Json dump;
  ASSERT_TRUE(JsonParser(out).parse(&dump)) << "the oracle's output is not JSON";
  const Json* fonts = dump.find("fonts");
  const Json* metrics = dump.find("metrics");
  // Checked before the loop because both pointers are dereferenced in it.
  ASSERT_TRUE(fonts && metrics);
  size_t checked = 0;
  for (const std::string& file : files) {
    for (const FontTables& font : readFonts(file)) {
      const Json* oracle = fonts->find(font.key);
      ASSERT_TRUE(oracle) << font.key << " is not in the oracle's output";
      checkFont(font, *oracle, *metrics);
      ++checked;
    }
  }
  // The loop already fails for a font the oracle does not have. This covers the other direction, a
  // font the oracle lists and readFonts dropped.
  EXPECT_EQ(checked, fonts->members.size()) << "fonts read here and by the oracle differ";
}

INSTANTIATE_TEST_SUITE_P(Families, InstalledFonts, testing::Values("dejavu", "liberation2", "lmodern", "noto-cjk"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // GoogleTest accepts letters, digits and underscores in these names, so
                           // "noto-cjk" has to become "notocjk".
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// ---- tables that no installed font has, compiled by fontTools ------------------------------------

// Compiles OS/2 tables of versions 0, 2 and 5 with values in every field and
// prints each table's bytes (hex) with its fields under this library's names.
const char* kFixtureScript = R"PY(
import json
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose
font = TTFont()
font['head'] = newTable('head')
font['head'].macStyle = 3  # bold italic, as fsSelection below says
out = {}
for version in (0, 2, 5):
    t = newTable('OS/2')
    t.version = version
    values = dict(xAvgCharWidth=-512, usWeightClass=900, usWidthClass=9, fsType=0x8004,
                  ySubscriptXSize=650, ySubscriptYSize=-600, ySubscriptXOffset=1, ySubscriptYOffset=75,
                  ySuperscriptXSize=651, ySuperscriptYSize=601, ySuperscriptXOffset=-2, ySuperscriptYOffset=350,
                  yStrikeoutSize=50, yStrikeoutPosition=325, sFamilyClass=0x0805,
                  ulUnicodeRange1=0x80000001, ulUnicodeRange2=0x12345678, ulUnicodeRange3=0xFFFFFFFF,
                  ulUnicodeRange4=0x7FFFFFF, fsSelection=0x0021, fsFirstCharIndex=0x20, fsLastCharIndex=0xFFFF,
                  sTypoAscender=880, sTypoDescender=-120, sTypoLineGap=7, usWinAscent=1160, usWinDescent=288)
    if version >= 1:
        values.update(ulCodePageRange1=0xE00001FF, ulCodePageRange2=0xFFFF0000)
    if version >= 2:
        values.update(sxHeight=-543, sCapHeight=733, usDefaultChar=0xFFFF, usBreakChar=32, usMaxContext=12)
    if version >= 5:
        values.update(usLowerOpticalPointSize=9, usUpperOpticalPointSize=0xFFFE / 20)
    for k, v in values.items():
        setattr(t, k, v)
    p = Panose()
    for i, k in enumerate(('bFamilyType', 'bSerifStyle', 'bWeight', 'bProportion', 'bContrast',
                           'bStrokeVariation', 'bArmStyle', 'bLetterForm', 'bMidline', 'bXHeight')):
        setattr(p, k, i + 2)
    t.panose = p
    t.achVendID = 'QuLl'
    data = t.compile(font)
    fields = {k.replace('fsFirst', 'usFirst').replace('fsLast', 'usLast'): v for k, v in values.items()}
    fields['version'] = version
    if version >= 5:  # fontTools shows points; the table holds twentieths of a point
        fields['usLowerOpticalPointSize'] = 180
        fields['usUpperOpticalPointSize'] = 0xFFFE
    for k in vars(p):
        fields['panose.' + ('bLetterform' if k == 'bLetterForm' else k)] = getattr(p, k)
    for i, b in enumerate(b'QuLl'):
        fields['achVendID.%d' % i] = b
    out['OS/2 version %d' % version] = {'bytes': data.hex(), 'fields': fields}

print(json.dumps(out))
)PY";

// Two digits make a byte: "00ff" gives 0 and 255. An odd digit at the end is ignored, an empty
// string gives no bytes, and writing the bound as i + 1 < size avoids an unsigned subtraction that
// would wrap for it.
Bytes fromHex(const std::string& hex) {
  Bytes b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// Code pages of a version without them read as Latin 1.
int64_t os2Default(const std::string& name) { return name.rfind("ulCodePageRange", 0) == 0 ? 1 : 0; }

// Needs no installed font. The three versions have different lengths, so the builder must pick the
// right one from the version field to give the same bytes back. Fields the version lacks are
// missing from the oracle's list and are checked against their defaults.
TEST(CompiledByFontTools, Os2VersionsParseToTheirFieldsAndBuildBackTheirBytes) {
  int exitCode = -1;
  const std::string out = quilltest::runPython(kFixtureScript, {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  Json dump;
  ASSERT_TRUE(JsonParser(out).parse(&dump));
  // These names are the keys the script writes, so a version added there has to be added here to
  // be tested.
  for (const char* name : {"OS/2 version 0", "OS/2 version 2", "OS/2 version 5"}) {
    const Json* c = dump.find(name);
    ASSERT_TRUE(c) << name;
    const Bytes in = fromHex(member(*c, "bytes").text);
    SfntOwner<Os2Table, SfntFreeOs2> os2;
    ASSERT_EQ(SfntExtIntOs2(in.data(), os2.out(), uint32_t(in.size())), SFNT_OK) << name;
    // Code page fields begin with version 1, so of the three tables just version 0 lacks them and
    // expects 1 in both. Version 2 has them but no optical sizes, which must read as 0, as zero
    // demands.
    const bool withoutCodePages = os2->version == 0;
    expectFields(fieldsOf(*os2), member(*c, "fields"), name, withoutCodePages ? os2Default : zero);
    Built built;
    ASSERT_EQ(SfntIntExtOs2(os2.get(), &built.data, &built.length), SFNT_OK);
    expectSameBytes(built, in, name);
  }
}

}  // namespace

}  // namespace metrics_fonts_test
