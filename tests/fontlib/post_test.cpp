// The post table codec and its glyph name list: table forms by version,
// truncated tables, name lookups and edits, compaction, name blocks, limits,
// failing allocations, and every installed font's post table against fontTools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyphnames.h"
#include "fontlib/owner.h"
#include "fontlib/post.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace post_test {

namespace {

using Bytes = std::vector<uint8_t>;

using Post = SfntOwner<SfntPost, SfntFreePost>;
using Names = SfntHeld<SfntPostNames, SfntFreePostNames>;

using Built = quilltest::BuiltTable;

SfntStatus parse(const Bytes& b, Post* p) { return SfntExtIntPost(b.data(), uint32_t(b.size()), p->out()); }

// Builds the 32 bytes every version starts with. The four memory values differ, so a codec that
// swapped two of them would be caught, and the negative angle and underline position check the
// signs.
Bytes header(uint32_t formatType) {
  SfntWriter w;
  w.put32(formatType);
  w.put32(0xFFF48000);  // italicAngle -11.5
  w.put16(uint16_t(-75));
  w.put16(50);
  w.put32(1);
  for (uint32_t v : {11u, 12u, 13u, 14u}) w.put32(v);
  return Bytes(w.data(), w.data() + w.size());
}

// A version 2.0 table: per glyph its index, then the custom names.
Bytes v2(const std::vector<uint16_t>& indices, const std::vector<std::string>& names) {
  // Index 258 + k stands for names[k]. Nothing checks that the indices and names fit together, so
  // tests can build tables with missing or shared names.
  Bytes b = header(SFNT_POST_V2);
  SfntWriter w;
  w.put16(uint16_t(indices.size()));
  for (uint16_t i : indices) w.put16(i);
  for (const auto& n : names) {
    // One length byte precedes each name, which limits it to 255 characters.
    w.put8(uint8_t(n.size()));
    w.putBytes(n.data(), n.size());
  }
  b.insert(b.end(), w.data(), w.data() + w.size());
  return b;
}

std::vector<std::string> glyphNames(const SfntPostNames* list) {
  std::vector<std::string> out;
  for (int g = 0; g < SfntPostNamesCount(list); ++g) {
    const char* n = SfntPostGlyphName(list, g);
    // A glyph without a name gives a null pointer, which std::string cannot take. The marker also
    // keeps it apart from a glyph whose name is empty.
    out.push_back(n ? n : "<none>");
  }
  return out;
}

std::vector<std::string> customNames(const SfntPostNames* list) {
  return std::vector<std::string>(list->names, list->names + list->count);
}

// A list of `glyphs` glyphs named by index 0, with the given custom names.
void makeList(Names* n, int glyphs, const std::vector<std::string>& custom) {
  // Glyphs are added first and names after them, but no glyph refers to the names yet; tests set
  // the indices themselves. An ASSERT failing here ends only this helper, not the calling test.
  ASSERT_EQ(SfntPostNamesResize(n->get(), 0, glyphs), SFNT_OK);
  for (const auto& c : custom) ASSERT_EQ(SfntPostNamesAddString(n->get(), c.c_str()), SFNT_OK);
}

// ---- table bytes of installed fonts --------------------------------------------------

// fontTools' view of post tables for (font path, font index, "-") triples.
const char* kOracle = R"PY(
import sys, json, struct, re
from fontTools.ttLib import TTFont, newTable
from fontTools.misc.fixedTools import floatToFixed
args = sys.argv[1:]
for i in range(0, len(args), 3):
    font = TTFont(args[i], fontNumber=int(args[i + 1]), lazy=True)
    data = font.reader['post']
    t = newTable('post')
    t.decompile(data, font)
    d = {k: getattr(t, k) for k in ('underlinePosition', 'underlineThickness', 'isFixedPitch',
                                    'minMemType42', 'maxMemType42', 'minMemType1', 'maxMemType1')}
    d['formatType'] = floatToFixed(t.formatType, 16)
    d['italicAngle'] = floatToFixed(t.italicAngle, 16)
    if t.formatType == 2.0:
        # fontTools makes repeated names unique with a '#n' suffix; the table has them plain.
        d['names'] = [re.sub(r'#\d+$', '', n) for n in t.glyphOrder[:struct.unpack('>H', data[32:34])[0]]]
        d['extraNames'] = t.extraNames
    print(json.dumps(d, sort_keys=True, separators=(',', ':')))
)PY";

// A JSON string as Python writes it; glyph names are Latin-1 there.
std::string quoted(const char* text) {
  std::string s = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      s += '\\';
      s += char(*p);
    } else if (const char* shortForm = std::strchr("\bb\ff\nn\rr\tt", *p); shortForm && *p < 0x20) {
      // The search string holds pairs of a control character and its letter, so the character
      // after the match is the one to write: a newline finds "\nn" and gives \n. The test for *p <
      // 0x20 keeps a plain b, f, n, r or t from matching its own letter.
      s += '\\';
      s += shortForm[1];
    } else if (*p < 0x20 || *p >= 0x80) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", *p);
      s += esc;
    } else {
      s += char(*p);
    }
  }
  return s + "\"";
}

// The same view of a parsed record (keys sorted); the three standard names
// this library spells differently are given in their published spelling.
std::string view(const SfntPost* p) {
  std::string names, extra;
  if (p->formatType == SFNT_POST_V2) {
    for (int g = 0; g < SfntPostNamesCount(&p->names); ++g) {
      // Below 258 the name comes from the published list instead of the glyph name lookup, which
      // would give "uni0000" where fontTools has ".null".
      const int index = SfntPostNamesGetIndex(&p->names, g);
      const char* name = index < 258 ? SfntMacGlyphName(index) : SfntPostGlyphName(&p->names, g);
      names += std::string(g ? "," : "") + quoted(name ? name : "");
    }
    for (uint32_t k = 0; k < p->names.count; ++k) extra += std::string(k ? "," : "") + quoted(p->names.names[k]);
  }
  // The 64-bit parameter takes the unsigned memory fields and the signed angle and underline
  // values alike without changing them.
  const auto field = [](const char* key, int64_t v) { return "\"" + std::string(key) + "\":" + std::to_string(v); };
  std::string s = "{";
  // Key order matters because the result is compared as text. "extraNames" sorts before
  // "formatType", and "names" falls between the memory fields and the underline fields.
  if (p->formatType == SFNT_POST_V2) s += "\"extraNames\":[" + extra + "],";
  s += field("formatType", p->formatType) + "," + field("isFixedPitch", p->isFixedPitch) + "," +
       field("italicAngle", p->italicAngle) + "," + field("maxMemType1", p->maxMemType1) + "," +
       field("maxMemType42", p->maxMemType42) + "," + field("minMemType1", p->minMemType1) + "," +
       field("minMemType42", p->minMemType42) + ",";
  if (p->formatType == SFNT_POST_V2) s += "\"names\":[" + names + "],";
  return s + field("underlinePosition", p->underlinePosition) + "," +
         field("underlineThickness", p->underlineThickness) + "}";
}

// The first place where two texts differ, with some context.
std::string firstDifference(const std::string& a, const std::string& b) {
  // Equal texts give an empty string, so the caller compares with "" and a mismatch prints a short
  // excerpt instead of two whole tables. For a difference at 100 the excerpt covers 60 to 139. A
  // text that is only the start of the other differs at its end.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  const size_t from = i < 40 ? 0 : i - 40;
  return "ours ..." + a.substr(from, 80) + "\nfontTools ..." + b.substr(from, 80);
}

// Negative means no limit, 0 fails every request, and a positive value is the number of requests
// that still succeed.
int g_allocationsLeft = -1;
void* failingAlloc(size_t size) {
  if (g_allocationsLeft == 0) return nullptr;
  if (g_allocationsLeft > 0) --g_allocationsLeft;
  return std::malloc(size);
}

}  // namespace

TEST(PostTable, TableFormsBuildBackByVersion) {
  struct Case {
    const char* what;
    Bytes input;
    // The number of bytes behind the header that the record keeps undecoded.
    uint32_t rawLength;
    Bytes built;  // empty: the input itself
  };
  Bytes v1 = header(0x00010000);
  Bytes v25 = header(SFNT_POST_V25);
  Bytes v25Offsets = v25;
  // A 16-bit glyph count of 3 followed by one byte per glyph. The codec does not decode them, so
  // all five bytes must come back.
  for (uint8_t b : {0, 3, 1, 0xFF, 2}) v25Offsets.push_back(b);
  Bytes v25Built = v25;
  // A version 2.5 table with nothing after its header is written with a glyph count of 0, so this
  // case builds to 34 bytes from 32.
  v25Built.insert(v25Built.end(), {0, 0});
  Bytes odd = header(0x00040000);
  odd.insert(odd.end(), {1, 2, 3});
  const std::vector<Case> cases = {
      {"version 3, header only", header(0x00030000), 0, {}},
      {"version 1, header only", v1, 0, {}},
      {"version 2.5 without offsets gains its glyph count", v25, 0, v25Built},
      {"version 2.5 keeps its bytes", v25Offsets, 5, {}},
      {"unknown version keeps its bytes", odd, 3, {}},
  };
  for (const auto& c : cases) {
    Post p;
    ASSERT_EQ(parse(c.input, &p), SFNT_OK) << c.what;
    EXPECT_EQ(p->rawLength, c.rawLength) << c.what;
    EXPECT_EQ(p->italicAngle, int32_t(0xFFF48000)) << c.what;
    EXPECT_EQ(p->underlinePosition, -75) << c.what;
    EXPECT_EQ(p->maxMemType1, 14u) << c.what;
    Built b;
    ASSERT_EQ(SfntIntExtPost(p.get(), &b.data, &b.length), SFNT_OK) << c.what;
    EXPECT_EQ(b.table(), c.built.empty() ? c.input : c.built) << c.what;
  }
  Post empty;
  // No bytes at all are accepted and give a record with version 0, whereas 31 bytes are refused in
  // the next test.
  ASSERT_EQ(SfntExtIntPost(nullptr, 0, empty.out()), SFNT_OK);
  EXPECT_EQ(SfntPostGetVersion(empty.get()), 0u);
}

TEST(PostTable, ShortOrInconsistentBytesAreRefused) {
  Bytes threeGlyphsTwoIndices = header(SFNT_POST_V2);
  // A count of 3 calls for 2 + 6 = 8 bytes behind the header, and only 6 are there.
  threeGlyphsTwoIndices.insert(threeGlyphsTwoIndices.end(), {0, 3, 0, 1, 0, 2});
  Bytes noCount = header(SFNT_POST_V2);
  noCount.push_back(0);
  Bytes cut = header(0x00030000);
  cut.pop_back();
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"31 bytes", cut},
      {"version 2 without its glyph count", noCount},
      {"version 2 with 3 glyphs and 4 bytes after the header", threeGlyphsTwoIndices},
  };
  for (const auto& [what, bytes] : cases) {
    SfntPost* out = nullptr;
    EXPECT_EQ(SfntExtIntPost(bytes.data(), uint32_t(bytes.size()), &out), SFNT_ERR_BAD_DATA) << what;
    EXPECT_EQ(out, nullptr) << what;
    Names n;
    // The name reader gets the same bytes with a list that is already filled. The refusal must
    // come before the old contents are dropped.
    makeList(&n, 2, {"kept"});
    EXPECT_EQ(SfntExtIntPostNames(n.get(), bytes.data(), uint32_t(bytes.size())), SFNT_ERR_BAD_DATA) << what;
    EXPECT_EQ(customNames(n.get()), std::vector<std::string>{"kept"}) << what;
  }
}

TEST(PostTable, Version2NamesReadTheWholeStringsOnly) {
  Bytes b = v2({0, 3, 258, 259, 260, 1, 172}, {"alpha", "beta", "gamma"});
  // The length byte of "gamma" still says 5 with 4 bytes left, so the whole name is dropped
  // instead of being cut short. Index 260 then leads nowhere and glyph 4 has no name.
  b.pop_back();  // "gamma" now runs past the end
  Post p;
  ASSERT_EQ(parse(b, &p), SFNT_OK);
  EXPECT_EQ(p->rawLength, 0u);
  EXPECT_EQ(customNames(&p->names), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(glyphNames(&p->names),
            (std::vector<std::string>{".notdef", "space", "alpha", "beta", "<none>", "uni0000", "uni00A0"}));
  // Looks up a name index rather than a glyph: 259 is custom name 1, "beta". The last argument is
  // returned when the index has no name.
  EXPECT_STREQ(SfntPostNameString(&p->names, 2, "?"), "uni000D");
  EXPECT_STREQ(SfntPostNameString(&p->names, 259, "?"), "beta");
  EXPECT_STREQ(SfntPostNameString(&p->names, 260, "?"), "?");
  // The seven glyphs are numbered 0 to 6.
  EXPECT_EQ(SfntPostNamesGetIndex(&p->names, 7), -1);

  Names fromBytes;
  ASSERT_EQ(SfntExtIntPostNames(fromBytes.get(), b.data(), uint32_t(b.size())), SFNT_OK);
  EXPECT_EQ(glyphNames(fromBytes.get()), glyphNames(&p->names));

  // Whole tables build back byte for byte, names of 255 characters included.
  const Bytes whole = v2({0, 258, 259, 258}, {std::string(255, 'x'), "y"});
  Post q;
  ASSERT_EQ(parse(whole, &q), SFNT_OK);
  Built built;
  ASSERT_EQ(SfntIntExtPost(q.get(), &built.data, &built.length), SFNT_OK);
  EXPECT_EQ(built.table(), whole);
}

TEST(PostTable, SettingNamesReusesAndAddsCustomNames) {
  Names n;
  makeList(&n, 8, {});
  // An index of -1 asks for the name to be looked up, and added if it is not found. The first
  // custom name gets index 258.
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 5, -1, "foo"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 5), 258);
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 6, -1, "foo"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 6), 258);  // reused
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 4, -1, ".notdef"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 4), 0);
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 3, -1, "space"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 3), 3);  // the glyph's own standard index
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 7, -1, "space"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 7), 259);  // other standard names are not searched
  // Standard index 1 reads ".null" elsewhere: "uni0000" for glyph 1 stays a custom name.
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 1, -1, "uni0000"), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 1), 260);
  // With no name given, the index itself is used if something stands behind it. 259 is the second
  // custom name; 400 is past the third and last one, 260, and falls back to 0.
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 2, 259, nullptr), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 2), 259);
  ASSERT_EQ(SfntPostNamesSetName(n.get(), 2, 400, nullptr), SFNT_OK);
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 2), 0);
  EXPECT_EQ(customNames(n.get()), (std::vector<std::string>{"foo", "space", "uni0000"}));
  EXPECT_EQ(SfntPostNamesSetName(n.get(), 8, -1, "x"), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntPostNamesFind(n.get(), "bar", 0, false), -1);
  EXPECT_EQ(SfntPostNamesFind(n.get(), nullptr, 0, false), 0);
}

TEST(PostTable, CompactionMovesToStandardIndicesAndDropsUnusedNames) {
  Names n;
  // The seven names take indices 258 to 264 in this order. No glyph will use "unused".
  makeList(&n, 302, {"unused", "space", ".notdef", "uni0000", ".null", "keep", "uni00A0"});
  uint16_t* idx = SfntPostNamesIndexArray(n.get());
  idx[3] = 259;    // "space" at glyph 3: becomes standard 3
  idx[300] = 259;  // "space" at glyph 300 keeps the name
  idx[4] = 260;    // ".notdef": index 0
  idx[1] = 261;    // "uni0000" reads ".null" elsewhere: stays custom
  idx[5] = 262;    // ".null" at glyph 5: custom
  idx[172] = 264;  // "uni00A0" at glyph 172: stays custom as well
  idx[301] = 263;
  idx[6] = 9999;   // beyond the custom names: index 0
  ASSERT_EQ(SfntPostNamesCompact(n.get()), SFNT_OK);
  EXPECT_EQ(customNames(n.get()), (std::vector<std::string>{"space", "uni0000", ".null", "keep", "uni00A0"}));
  // Fetched again rather than relying on the pointer from before the compaction.
  idx = SfntPostNamesIndexArray(n.get());
  // Without "unused" and ".notdef" the remaining names close up in their old order: "space" moves
  // from 259 to 258, "uni0000" from 261 to 259, ".null" from 262 to 260, "keep" from 263 to 261
  // and "uni00A0" from 264 to 262. Each glyph has to follow its name.
  EXPECT_EQ((std::vector<int>{idx[3], idx[300], idx[4], idx[1], idx[5], idx[172], idx[301], idx[6]}),
            (std::vector<int>{3, 258, 0, 259, 260, 262, 261, 0}));

  Names onlyStandard;
  makeList(&onlyStandard, 4, {"space"});
  // The only custom name turns into a standard one here, so compaction must also cope with a list
  // that ends up with no names.
  onlyStandard->glyphNameIndex[3] = 258;
  ASSERT_EQ(SfntPostNamesCompact(onlyStandard.get()), SFNT_OK);
  EXPECT_EQ(onlyStandard->count, 0u);
  EXPECT_EQ(SfntPostNamesGetIndex(onlyStandard.get(), 3), 3);
}

TEST(PostTable, ResizeKeepsWithin65535Glyphs) {
  Names n;
  makeList(&n, 3, {"a"});
  n->glyphNameIndex[2] = 258;
  // The second argument is the position and the third the change in glyphs. Two new glyphs at
  // position 1 push the one named "a" from 2 to 4.
  ASSERT_EQ(SfntPostNamesResize(n.get(), 1, 2), SFNT_OK);
  EXPECT_EQ(glyphNames(n.get()), (std::vector<std::string>{".notdef", ".notdef", ".notdef", ".notdef", "a"}));
  ASSERT_EQ(SfntPostNamesResize(n.get(), 3, -10), SFNT_OK);  // cut at the end
  EXPECT_EQ(SfntPostNamesCount(n.get()), 3);
  ASSERT_EQ(SfntPostNamesResize(n.get(), 99, 1), SFNT_OK);  // past the end: appended
  EXPECT_EQ(SfntPostNamesCount(n.get()), 4);
  // The count is held at 65535 and the call still succeeds, so callers must read the count back
  // instead of assuming that all glyphs were added.
  ASSERT_EQ(SfntPostNamesResize(n.get(), 0, 70000), SFNT_OK);
  EXPECT_EQ(SfntPostNamesCount(n.get()), 65535);
  ASSERT_EQ(SfntPostNamesResize(n.get(), 0, 1), SFNT_OK);
  EXPECT_EQ(SfntPostNamesCount(n.get()), 65535);
  ASSERT_EQ(SfntPostNamesResize(n.get(), 0, -65535), SFNT_OK);
  EXPECT_EQ(SfntPostNamesCount(n.get()), 0);
  EXPECT_EQ(SfntPostNamesResize(nullptr, 0, 1), SFNT_ERR_BAD_DATA);
}

TEST(PostTable, CustomNamesStopWhereIndicesWouldPass16Bits) {
  Names n;
  // 65277 names take the indices 258 to 65534. The name after that would need 65535, which is
  // refused.
  for (int k = 0; k < 65277; ++k) ASSERT_EQ(SfntPostNamesAddString(n.get(), std::to_string(k).c_str()), SFNT_OK);
  EXPECT_EQ(SfntPostNamesAddString(n.get(), "one more"), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(n->count, 65277u);
  EXPECT_STREQ(SfntPostNameString(n.get(), 0xFFFE, nullptr), "65276");
}

TEST(PostTable, NameBlocksCarryRunsOfGlyphNames) {
  Names src;
  makeList(&src, 5, {"alpha", "beta"});
  src->glyphNameIndex[1] = 258;
  src->glyphNameIndex[2] = 3;
  src->glyphNameIndex[3] = 259;
  src->glyphNameIndex[4] = 999;  // no name
  // Glyphs 1 to 4, both ends included. Each takes a length byte and its characters, and a glyph
  // without a name just the length byte: 6 + 6 + 5 + 1 = 18.
  ASSERT_EQ(SfntPostNamesBlockSize(src.get(), 1, 4), 4u + 5 + 5 + 4);
  EXPECT_EQ(SfntPostNamesBlockSize(src.get(), -1, 4), 0u);
  EXPECT_EQ(SfntPostNamesBlockSize(src.get(), 3, 2), 0u);
  // Filled with 0xEE so that a byte that was never written stands out.
  Bytes block(18, 0xEE);
  SfntPostNamesToBlock(src.get(), 1, 4, block.data(), uint32_t(block.size()));
  EXPECT_EQ(block, (Bytes{5, 'a', 'l', 'p', 'h', 'a', 5, 's', 'p', 'a', 'c', 'e', 4, 'b', 'e', 't', 'a', 0}));
  EXPECT_STREQ(SfntBlockStringAt(1, block.data(), uint32_t(block.size())), "space");
  EXPECT_STREQ(SfntBlockStringAt(3, block.data(), uint32_t(block.size())), "");
  // An empty string at 3 is still an entry; past the last entry the result is null. InsertBlock
  // treats the two cases differently.
  EXPECT_EQ(SfntBlockStringAt(4, block.data(), uint32_t(block.size())), nullptr);
  EXPECT_STREQ(SfntBlockStringAt(0, block.data(), 4), "alp");  // cut at the block's end

  Bytes small(8, 0xEE);
  SfntPostNamesToBlock(src.get(), 1, 4, small.data(), uint32_t(small.size()));
  // Six bytes go to "alpha" and two are left. The second length byte is lowered to 1 to match the
  // single character that fits, so the short block can still be read.
  EXPECT_EQ(small, (Bytes{5, 'a', 'l', 'p', 'h', 'a', 1, 's'}));

  Names dst;
  makeList(&dst, 2, {"beta"});
  dst->glyphNameIndex[1] = 258;
  // Five glyphs are inserted at 1 from a block of four strings, so the fifth has none. The glyph
  // that was at 1 ends up at 6.
  ASSERT_EQ(SfntPostNamesInsertBlock(dst.get(), 1, 5, block.data(), uint32_t(block.size())), SFNT_OK);
  EXPECT_EQ(glyphNames(dst.get()),
            (std::vector<std::string>{".notdef", "alpha", "space", "beta", "", ".notdef", "beta"}));
  // An empty string in the block names its glyph by an empty custom name; a
  // missing one gives index 0.
  EXPECT_EQ(customNames(dst.get()), (std::vector<std::string>{"beta", "alpha", "space", ""}));
  EXPECT_EQ(SfntPostNamesGetIndex(dst.get(), 3), 258);  // the existing custom name is reused
}

TEST(PostTable, FailedAllocationsLeaveNoRecord) {
  const Bytes table = v2({0, 258, 259}, {"a", "b"});
  SfntStatus status = SFNT_ERR_NO_MEMORY;
  // One more allocation succeeds in each round until the parse gets through, so each of its
  // allocations fails once. The limit of 10 keeps a parse that never succeeds from looping
  // forever.
  for (int n = 0; status == SFNT_ERR_NO_MEMORY && n < 10; ++n) {
    g_allocationsLeft = n;
    SfntSetAllocHook(failingAlloc);
    SfntPost* out = nullptr;
    status = SfntExtIntPost(table.data(), uint32_t(table.size()), &out);
    SfntSetAllocHook(nullptr);
    if (status == SFNT_ERR_NO_MEMORY) {
      EXPECT_EQ(out, nullptr);
    }
    SfntFreePost(&out);
  }
  EXPECT_EQ(status, SFNT_OK);

  Names n;
  makeList(&n, 2, {"a"});
  g_allocationsLeft = 0;
  SfntSetAllocHook(failingAlloc);
  EXPECT_EQ(SfntPostNamesSetName(n.get(), 1, -1, "b"), SFNT_ERR_NO_MEMORY);
  SfntSetAllocHook(nullptr);
  // The failed call must leave the list as it was: no half-added name, and glyph 1 still at index
  // 0 rather than at an index without a name.
  EXPECT_EQ(customNames(n.get()), std::vector<std::string>{"a"});
  EXPECT_EQ(SfntPostNamesGetIndex(n.get(), 1), 0);
}

TEST(PostTable, StandardNamesFollowThePublishedOrder) {
  int exitCode = -1;
  const std::string out = quilltest::runPython(
      "from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder\nprint(' '.join(standardGlyphOrder))", {},
      &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::string ours;
  for (int i = 0; i < SFNT_STANDARD_GLYPH_NAMES; ++i) ours += std::string(i ? " " : "") + SfntMacGlyphName(i);
  EXPECT_EQ(ours + "\n", out);
  // The library's own list differs from the published one at 1, 2 and 172. Lookups by glyph use
  // this spelling, while SfntMacGlyphName, compared above, gives the published one.
  EXPECT_STREQ(SfntStandardGlyphName(1), "uni0000");
  EXPECT_STREQ(SfntStandardGlyphName(2), "uni000D");
  EXPECT_STREQ(SfntStandardGlyphName(172), "uni00A0");
  EXPECT_STREQ(SfntStandardGlyphName(257), "dcroat");
  EXPECT_EQ(SfntStandardGlyphName(258), nullptr);
}

TEST(PostTable, InstalledFontsMatchFontToolsAndBuildBack) {
  std::vector<std::string> args;
  std::vector<Bytes> tables;
  for (const auto& path : quilltest::codecOracleFonts()) {
    std::vector<Bytes> found = quilltest::tablesOf(path, SFNT_TAG('p', 'o', 's', 't'));
    for (uint32_t i = 0; i < found.size(); ++i) {
      Bytes& table = found[i];
      ASSERT_FALSE(table.empty()) << path;
      // Three arguments per table, so args[3 * i] and args[3 * i + 1] lead back to the font and
      // its index for the messages.
      args.insert(args.end(), {path, std::to_string(i), "-"});
      tables.push_back(std::move(table));
    }
  }
  ASSERT_GE(tables.size(), 100u);
  int exitCode = -1;
  const std::string out = quilltest::runPython(kOracle, args, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::vector<std::string> expected;  // one line of compact JSON per table
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    expected.push_back(out.substr(at, end - at));
  ASSERT_EQ(expected.size(), tables.size());
  int version2 = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::string& font = args[3 * i];
    Post p;
    ASSERT_EQ(parse(tables[i], &p), SFNT_OK) << font;
    // Counts the version 2 tables, the only ones whose names are compared. The check at the end
    // keeps the test from passing without having seen enough of them.
    version2 += p->formatType == SFNT_POST_V2;
    EXPECT_EQ(firstDifference(view(p.get()), expected[i]), "") << font << " #" << args[3 * i + 1];
    Built b;
    ASSERT_EQ(SfntIntExtPost(p.get(), &b.data, &b.length), SFNT_OK) << font;
    // Unlike the name table, where records may be reordered, every installed post table has to
    // come back byte for byte.
    EXPECT_EQ(b.table(), tables[i]) << font;
  }
  EXPECT_GE(version2, 18);  // the 6 fonts of fonts-dejavu-core and the 12 of fonts-liberation2
}

}  // namespace post_test
