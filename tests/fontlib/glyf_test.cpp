// Glyph descriptions: records of real fonts against fontTools, the point and
// component encodings on small glyphs built here, truncated glyphs, the
// readers and editors on raw glyph bytes, glyph lookup through loca offsets,
// and composite walks over cycles and deep or exploding component trees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/loca.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "tests/support/testsupport.h"

namespace glyf_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian byte builder for glyph fixtures.
struct B {
  Bytes b;
  B& u8(unsigned v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  // Just the low 16 bits are stored, high byte first, so 0x1234 becomes 0x12 0x34.
  B& u16(unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  // Writes ten bytes, so whatever is appended next starts at offset 10. The casts turn negative
  // values into their two's complement form: -1 contours is stored as 0xFFFF, the mark of a
  // composite glyph.
  B& header(int contours, int xMin = 0, int yMin = 0, int xMax = 0, int yMax = 0) {
    return u16(uint16_t(contours)).u16(uint16_t(xMin)).u16(uint16_t(yMin)).u16(uint16_t(xMax)).u16(uint16_t(yMax));
  }
};

struct Glyph {
  SfntHeld<SfntGlyfGlyph, SfntFreeGlyfGlyph> g;
  SfntStatus status = 0;
  // Empty input is passed on as a null pointer with length 0. The tests look at the record after
  // the constructor has returned, when the input copy is already freed, so a record that pointed
  // into its input would show under ASan too.
  explicit Glyph(const Bytes& bytes) {
    // An exact-size heap copy, so that a read past the end shows under ASan.
    uint8_t* copy = bytes.empty() ? nullptr : static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (copy) std::memcpy(copy, bytes.data(), bytes.size());
    status = SfntExtIntGlyfGlyph(g.get(), copy, uint32_t(bytes.size()));
    std::free(copy);
  }
  // Neither accessor checks the kind of glyph. Use simple() for zero or more contours and
  // composite() for a negative count. Data is null after a failed parse or for a glyph without
  // bytes, so check the status and the contour count first.
  SfntGlyfSimple* simple() const { return static_cast<SfntGlyfSimple*>(g->data); }
  SfntGlyfComposite* composite() const { return static_cast<SfntGlyfComposite*>(g->data); }
};

bool isCleared(const SfntGlyfGlyph& g) {
  return g.numberOfContours == 0 && g.xMin == 0 && g.yMin == 0 && g.xMax == 0 && g.yMax == 0 && !g.data;
}

// A simple glyph with one contour of the given points (flags as stored, then
// the x and y bytes as given).
Bytes simpleGlyph(const Bytes& flags, const Bytes& xy, unsigned lastPoint, const Bytes& instructions = {}) {
  B b;
  // With one contour the end point is at offset 10, the instruction length at 12 and the
  // instructions at 14. Tests below compare pointers and cut lengths against these offsets.
  b.header(1, 0, 0, 100, 100).u16(lastPoint).u16(unsigned(instructions.size()));
  b.b.insert(b.b.end(), instructions.begin(), instructions.end());
  b.b.insert(b.b.end(), flags.begin(), flags.end());
  b.b.insert(b.b.end(), xy.begin(), xy.end());
  return b.b;
}

// ---- the record against fontTools -------------------------------------------------

struct FontTables {
  SfntOwner<SfntFont, SfntFree> font;
  // An ASSERT macro returns from its function with a value expression, which a constructor cannot
  // do, so a failed read is recorded here and table() has to cope with an empty font.
  explicit FontTables(const std::string& path) { EXPECT_EQ(SfntRead(font.out(), path.c_str()), SFNT_OK) << path; }
  TDEntry* table(uint32_t tag) const {
    TDEntry* e = nullptr;
    return font && SfntFindTable(font.get(), tag, &e) == 1 ? e : nullptr;
  }
};

struct FontGlyphs {
  FontTables tables;
  SfntHeld<SfntLoca, SfntFreeLoca> loca;
  const uint8_t* glyf = nullptr;
  uint32_t glyfLength = 0;
  // The glyf pointer set here is borrowed from the font held in tables. It stays usable because
  // both are members of the same object, so do not keep it longer than this object.
  explicit FontGlyphs(const std::string& path) : tables(path) {
    TDEntry* head = tables.table(SFNT_TAG('h', 'e', 'a', 'd'));
    TDEntry* l = tables.table(SFNT_TAG('l', 'o', 'c', 'a'));
    TDEntry* g = tables.table(SFNT_TAG('g', 'l', 'y', 'f'));
    if (!head || !l || !g) return;
    // The 16-bit field at offset 50 of head is indexToLocFormat, which tells whether loca holds
    // short or long offsets. The loca bytes cannot be read correctly without it.
    EXPECT_EQ(SfntExtIntLoca(loca.get(), l->data, l->length, int16_t(SfntGetUShort(head->data + 50))), SFNT_OK);
    glyf = g->data;
    glyfLength = g->length;
  }
  // The loca table has one entry more than there are glyphs, the last one being the end of the
  // final glyph. The test for zero keeps the unsigned subtraction from wrapping to 4294967295.
  uint32_t numGlyphs() const { return loca->count ? loca->count - 1 : 0; }
  // A glyph that the lookup does not find comes back as empty bytes. Glyph then parses those as a
  // cleared record with SFNT_OK, so blank glyphs such as a space need no special case in the
  // loops.
  Bytes glyph(uint32_t gid) const {
    uint32_t length = 0;
    const uint8_t* p = SfntGetGlyphData(glyf, glyfLength, loca->offsets, loca->count, uint16_t(gid), &length);
    return p ? Bytes(p, p + length) : Bytes();
  }
};

// One JSON line per glyph, written the same way by both sides: coordinates
// absolute, point flags and component flags reduced to the bits fontTools
// keeps, transforms as F2Dot14 integers.
std::string describe(uint32_t gid, const SfntGlyfGlyph& g) {
  std::ostringstream o;
  o << "{\"g\":" << gid << ",\"n\":" << g.numberOfContours;
  // Glyphs without contours get no box, because the Python script leaves it out for them as well.
  if (g.numberOfContours != 0) o << ",\"bb\":[" << g.xMin << "," << g.yMin << "," << g.xMax << "," << g.yMax << "]";
  // Two lowercase digits per byte, as Python's hex() writes them: 0xB0 0x01 becomes "b001". An
  // empty list still writes the key with an empty string, and it comes last in the object, which
  // the strip tests rely on when they cut the line there.
  auto hex = [&](const SfntInstructionList& l) {
    static const char* digits = "0123456789abcdef";
    o << ",\"i\":\"";
    for (uint32_t i = 0; i < l.numberOfInstructions; ++i) o << digits[l.bytes[i] >> 4] << digits[l.bytes[i] & 15];
    o << "\"";
  };
  if (g.numberOfContours > 0) {
    auto* s = static_cast<SfntGlyfSimple*>(g.data);
    o << ",\"ends\":[";
    for (int i = 0; i < s->numberOfContours; ++i) o << (i ? "," : "") << s->Contours[i].last;
    o << "],\"on\":\"";
    // Bit 0x01 is on-curve and 0x40 is the overlap bit. The other bits tell how the coordinates
    // were packed, and that may differ without changing the outline.
    for (int i = 0; i < s->numberOfPoints; ++i) o << (s->Points[i].flags & 0x41);
    // Points hold offsets from the point before, so a running sum gives absolute positions:
    // offsets 7 and -9 give x = 7 and then -2. The sums are 32 bits wide to hold more than one
    // 16-bit offset can.
    int32_t x = 0, y = 0;
    o << "\",\"xy\":[";
    for (int i = 0; i < s->numberOfPoints; ++i) {
      x += s->Points[i].xoff;
      y += s->Points[i].yoff;
      o << (i ? "," : "") << x << "," << y;
    }
    o << "]";
    hex(s->Instructions);
  } else if (g.numberOfContours < 0) {
    auto* c = static_cast<SfntGlyfComposite*>(g.data);
    o << ",\"c\":[";
    for (int i = 0; i < c->numberOfParts; ++i) {
      const SfntGlyfComponent& k = c->Components[i];
      // The mask 0x1E14 keeps 0x0004, 0x0010, 0x0200, 0x0400, 0x0800 and 0x1000. Left out are the
      // bits about storage: word arguments, the three transform forms, more components and
      // instructions. Bit 0x0002 is written as its own 0 or 1, since it decides whether the
      // arguments are an offset or two point numbers.
      o << (i ? "," : "") << "[" << k.glyphindex << "," << (k.flags & 0x1E14) << "," << ((k.flags & 2) ? 1 : 0)
        << "," << k.argument1 << "," << k.argument2 << "," << k.xscale << "," << k.scale01 << "," << k.scale10
        << "," << k.yscale << "]";
    }
    o << "]";
    hex(c->Instructions);
  }
  o << "}\n";
  return o.str();
}

// The script must write the same keys in the same order as describe(), because lines are compared
// as text. A component without a transform gets the identity, whose 1.0 becomes 16384 with 14
// fraction bits, and a glyph without a program gives an empty instruction string.
const char* kFontToolsGlyphs = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.misc.fixedTools import floatToFixed as fl2fi
f = TTFont(sys.argv[1])
glyf = f['glyf']
out = []
for gid, name in enumerate(f.getGlyphOrder()):
    g = glyf[name]
    n = g.numberOfContours
    s = '{"g":%d,"n":%d' % (gid, n)
    if n != 0:
        s += ',"bb":[%d,%d,%d,%d]' % (g.xMin, g.yMin, g.xMax, g.yMax)
    code = g.program.getBytecode().hex() if hasattr(g, 'program') else ''
    if n > 0:
        s += ',"ends":[%s]' % ','.join(str(e) for e in g.endPtsOfContours)
        s += ',"on":"%s"' % ''.join(str(fl & 0x41) for fl in g.flags)
        s += ',"xy":[%s]' % ','.join('%d,%d' % (x, y) for x, y in g.coordinates)
        s += ',"i":"%s"' % code
    elif n < 0:
        parts = []
        for c in g.components:
            xy = hasattr(c, 'x')
            a1, a2 = (c.x, c.y) if xy else (c.firstPt, c.secondPt)
            t = getattr(c, 'transform', [[1, 0], [0, 1]])
            parts.append('[%d,%d,%d,%d,%d,%d,%d,%d,%d]' % (f.getGlyphID(c.glyphName), c.flags, 1 if xy else 0, a1, a2,
                fl2fi(t[0][0], 14), fl2fi(t[0][1], 14), fl2fi(t[1][0], 14), fl2fi(t[1][1], 14)))
        s += ',"c":[%s]' % ','.join(parts)
        s += ',"i":"%s"' % code
    out.append(s + '}\n')
sys.stdout.write(''.join(out))
)";

TEST(GlyfRecord, RealFontsMatchFontTools) {
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}) {
    const std::string path = quilltest::requireFont(name);
    FontGlyphs font(path);
    // Without this, a font whose tables could not be loaded might leave the loop below with
    // nothing to check.
    ASSERT_GT(font.numGlyphs(), 1000u);
    std::string ours;
    int simple = 0, composite = 0, instructed = 0;
    for (uint32_t gid = 0; gid < font.numGlyphs(); ++gid) {
      Glyph g(font.glyph(gid));
      ASSERT_EQ(g.status, SFNT_OK) << name << " glyph " << gid;
      simple += g.g->numberOfContours > 0;
      composite += g.g->numberOfContours < 0;
      if (g.g->numberOfContours > 0) instructed += g.simple()->Instructions.numberOfInstructions > 0;
      ours += describe(gid, *g.g);
    }
    // These floors make sure that the fonts exercise simple, composite and instructed glyphs, so
    // that a match means something for each kind.
    EXPECT_GT(simple, 500);
    EXPECT_GT(composite, 100);
    EXPECT_GT(instructed, 500);
    int exitCode = -1;
    const std::string theirs = quilltest::runPython(kFontToolsGlyphs, {path}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    // Compare line by line so that a failure names the glyph.
    std::istringstream a(ours), b(theirs);
    std::string la, lb;
    int lines = 0, mismatches = 0;
    // The loop runs over the fontTools lines. If ours run out, la is cleared so that the rest
    // count as mismatches; if theirs are too few, the line count check below fails.
    while (std::getline(b, lb)) {
      ++lines;
      if (!std::getline(a, la)) la.clear();
      // The short circuit counts every mismatch but reports just the first three, which keeps a
      // broad failure readable.
      if (la != lb && ++mismatches <= 3) ADD_FAILURE() << name << "\nours:   " << la << "\ntheirs: " << lb;
    }
    EXPECT_EQ(lines, int(font.numGlyphs()));
    EXPECT_EQ(mismatches, 0) << name;
  }
}

// ---- simple glyphs ----------------------------------------------------------------

TEST(GlyfRecord, EmptyGlyphs) {
  {
    Glyph g(Bytes{});
    EXPECT_EQ(g.status, SFNT_OK);
    EXPECT_TRUE(isCleared(*g.g));
  }
  {
    SfntGlyfGlyph g;
    // The record starts out full of 0x5A bytes, so it can pass as cleared only if the parser
    // resets the fields itself. A null pointer counts as an empty glyph even with a length of 20.
    std::memset(&g, 0x5A, sizeof g);
    EXPECT_EQ(SfntExtIntGlyfGlyph(&g, nullptr, 20), SFNT_OK);
    EXPECT_TRUE(isCleared(g));
  }
  // No contours: no points, but the instruction length field is read.
  Glyph g(B().header(0, 1, 2, 3, 4).u16(2).u8(0xB0).u8(0x01).b);
  // Zero contours in a header still give a simple record, unlike a glyph without bytes, whose data
  // stays null.
  ASSERT_EQ(g.status, SFNT_OK);
  ASSERT_NE(g.simple(), nullptr);
  EXPECT_EQ(g.g->xMax, 3);
  EXPECT_EQ(g.simple()->numberOfContours, 0);
  EXPECT_EQ(g.simple()->numberOfPoints, 0);
  EXPECT_EQ(g.simple()->Points, nullptr);
  ASSERT_EQ(g.simple()->Instructions.numberOfInstructions, 2);
  EXPECT_EQ(g.simple()->Instructions.bytes[1], 0x01);
  EXPECT_EQ(g.simple()->Instructions.lines, nullptr);
}

TEST(GlyfRecord, PointCoordinateEncodings) {
  struct Case {
    // Bit 0x02 makes x a single byte and 0x10 then gives its sign, so 0x12 with 5 is 5 and 0x02
    // with 5 is -5. Without 0x02, bit 0x10 means that x is unchanged and takes no bytes, and with
    // neither bit x is a signed word. Bits 0x04 and 0x20 do the same for y.
    uint8_t flags;
    Bytes xy;
    int16_t xoff, yoff;
  };
  const std::vector<Case> cases = {
      {0x02 | 0x04, {5, 6}, -5, -6},          // one byte each, negative
      {0x12 | 0x24, {5, 6}, 5, 6},            // one byte each, positive
      {0x10 | 0x20, {}, 0, 0},                // same as before: no bytes read
      {0x00, {0xFF, 0xFE, 0x01, 0x00}, -2, 256},  // 16-bit words
      {0x12 | 0x00, {200, 0x80, 0x00}, 200, -32768},
  };
  for (const Case& c : cases) {
    // A last point of 0 gives a glyph of one point, whose offsets are measured from the origin.
    Glyph g(simpleGlyph({c.flags}, c.xy, 0));
    ASSERT_EQ(g.status, SFNT_OK) << int(c.flags);
    ASSERT_EQ(g.simple()->numberOfPoints, 1);
    EXPECT_EQ(g.simple()->Points[0].xoff, c.xoff) << int(c.flags);
    EXPECT_EQ(g.simple()->Points[0].yoff, c.yoff) << int(c.flags);
    // The flag byte is kept as stored, packing bits included.
    EXPECT_EQ(g.simple()->Points[0].flags, c.flags);
  }
}

TEST(GlyfRecord, RepeatedFlagsFillUpToThePointCount) {
  // 0x09 repeated 3 times: four points with the same flag byte.
  Glyph four(simpleGlyph({0x39, 3}, {}, 3));
  // 0x39 is 0x31 with the repeat bit 0x08 added, and the 3 after it means three further points,
  // four in total. Both coordinates are marked unchanged, so no coordinate bytes follow.
  ASSERT_EQ(four.status, SFNT_OK);
  ASSERT_EQ(four.simple()->numberOfPoints, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(four.simple()->Points[i].flags, 0x39);
  // A repeat count past the last point fills only up to it; the count byte is
  // consumed, so the coordinates that follow are read from the right place.
  Glyph cut(simpleGlyph({0x01, 0x0B, 200}, {0x00, 0x07, 0x09, 0x00, 0x05, 0x00, 0x06}, 1));
  // The second flag, 0x0B, has a one-byte x without the positive bit, hence -9 from 0x09. If the
  // count byte 200 were left unread it would become the high byte of the first x, which should be
  // 0x0007.
  ASSERT_EQ(cut.status, SFNT_OK);
  const SfntGlyfSimple* s = cut.simple();
  ASSERT_EQ(s->numberOfPoints, 2);
  EXPECT_EQ(s->Points[1].flags, 0x0B);
  EXPECT_EQ(s->Points[0].xoff, 7);
  EXPECT_EQ(s->Points[1].xoff, -9);
  EXPECT_EQ(s->Points[0].yoff, 5);
  EXPECT_EQ(s->Points[1].yoff, 6);
}

TEST(GlyfRecord, ContoursTakeTheirRangesFromTheEndPoints) {
  // The end points are 2, 2 and 5, followed by an instruction length of 0. The point count is the
  // last end point plus one, so six flags are needed.
  Bytes g = B().header(3).u16(2).u16(2).u16(5).u16(0).b;
  g.insert(g.end(), 6, 0x31);  // on curve, both coordinates unchanged
  Glyph r(g);
  ASSERT_EQ(r.status, SFNT_OK);
  const SfntGlyfSimple* s = r.simple();
  ASSERT_EQ(s->numberOfContours, 3);
  EXPECT_EQ(s->Contours[0].first, 0);
  EXPECT_EQ(s->Contours[0].last, 2);
  EXPECT_EQ(s->Contours[1].first, 3);  // an empty contour: first is last + 1
  EXPECT_EQ(s->Contours[1].last, 2);
  EXPECT_EQ(s->Contours[2].first, 3);
  EXPECT_EQ(s->Contours[2].last, 5);
  EXPECT_EQ(s->numberOfPoints, 6);
}

// The count is the last end point plus one, 0xFFFF + 1 = 65536. Cut to 16 bits it would be 0 and
// the glyph would seem to have no points. SfntGetPointCount returns it in full, while the parser
// refuses the glyph.
TEST(GlyfRecord, PointCountThatDoesNotFitIsBadData) {
  const Bytes g = B().header(1).u16(0xFFFF).u16(0).u8(0x31).u8(0xFF).b;
  Glyph r(g);
  EXPECT_EQ(r.status, SFNT_ERR_BAD_DATA);
  EXPECT_TRUE(isCleared(*r.g));
  EXPECT_EQ(SfntGetPointCount(g.data(), uint32_t(g.size())), 65536u);
}

// Every cut of a glyph short of its full length is bad data and leaves the
// record cleared; the copies are exact-size so ASan sees any overread.
TEST(GlyfRecord, TruncatedGlyphsAreBadData) {
  FontGlyphs font(quilltest::requireFont("DejaVuSans.ttf"));
  std::vector<Bytes> samples;
  // The stride of 97 spreads the samples over the font. Blank glyphs are skipped because they have
  // nothing to cut.
  for (uint32_t gid = 0; gid < font.numGlyphs() && samples.size() < 6; gid += 97) {
    Bytes b = font.glyph(gid);
    if (!b.empty()) samples.push_back(b);
  }
  // This glyph is 29 bytes long: a header, components of 6 and 8 bytes, an instruction length and
  // three instructions. The instruction flag 0x0100 sits on the first component and not on the
  // last.
  samples.push_back(
      B().header(-1).u16(0x0120).u16(3).u16(0).u16(0x0003).u16(4).u16(1).u16(2).u16(3).u8(0xB0).u8(1).u8(0x2B).b);
  for (const Bytes& full : samples) {
    ASSERT_EQ(Glyph(full).status, SFNT_OK);
    // Trailing padding may follow the data, so find where it really ends.
    size_t need = full.size();
    // Shortens the glyph byte by byte while it still parses. When the loop stops, need is the
    // shortest length that is accepted, and the lengths below it must fail.
    while (need > 0) {
      Glyph g(Bytes(full.begin(), full.begin() + long(need - 1)));
      if (g.status != SFNT_OK) break;
      --need;
    }
    // Starts at 1, since a length of 0 is an empty glyph and parses with SFNT_OK.
    for (size_t cut = 1; cut < need; ++cut) {
      Glyph g(Bytes(full.begin(), full.begin() + long(cut)));
      EXPECT_EQ(g.status, SFNT_ERR_BAD_DATA) << "cut " << cut << " of " << need;
      EXPECT_TRUE(isCleared(*g.g));
    }
    // A need above 10 means that the glyph reached past its header, so the cuts also fell inside
    // the body.
    EXPECT_GT(need, 10u);
  }
}

// ---- composite glyphs --------------------------------------------------------------

TEST(GlyfRecord, ComponentArgumentsAndTransforms) {
  struct Case {
    // Bit 0x0001 selects word arguments and 0x0002 an x/y offset rather than point numbers. 0x0008
    // adds one scale for both axes, 0x0040 separate x and y scales and 0x0080 a full 2x2 matrix.
    uint16_t flags;
    Bytes args;
    Bytes transform;
    // The arguments are signed 16-bit fields, so the word point number 0xFFFF reads back as -1
    // while the byte 0xFF stays 255. Transforms have 14 fraction bits: 0x4000 is 1.0, 0x2000 is
    // 0.5 and 0xC000 is -1.0. Without a transform the identity is filled in.
    int16_t a1, a2, xx, xy, yx, yy;
  };
  const std::vector<Case> cases = {
      {0x0002, {0xFF, 0x02}, {}, -1, 2, 0x4000, 0, 0, 0x4000},  // signed x/y bytes, no transform
      {0x0000, {0xFF, 0x02}, {}, 255, 2, 0x4000, 0, 0, 0x4000},  // point numbers: unsigned
      {0x0003, {0xFF, 0x9C, 0x01, 0x00}, {}, -100, 256, 0x4000, 0, 0, 0x4000},
      {0x0001, {0xFF, 0xFF, 0x00, 0x05}, {}, -1, 5, 0x4000, 0, 0, 0x4000},
      {0x000A, {1, 2}, {0x20, 0x00}, 1, 2, 0x2000, 0, 0, 0x2000},
      {0x0042, {1, 2}, {0x20, 0x00, 0xC0, 0x00}, 1, 2, 0x2000, 0, 0, -0x4000},
      {0x0082, {1, 2}, {0x40, 0x00, 0x10, 0x00, 0xF0, 0x00, 0x40, 0x00}, 1, 2, 0x4000, 0x1000, -0x1000, 0x4000},
  };
  for (const Case& c : cases) {
    B b;
    // None of the flags in the table has the more-components bit 0x0020, so the chain ends after
    // this one part.
    b.header(-1).u16(c.flags).u16(7);
    b.b.insert(b.b.end(), c.args.begin(), c.args.end());
    b.b.insert(b.b.end(), c.transform.begin(), c.transform.end());
    Glyph g(b.b);
    ASSERT_EQ(g.status, SFNT_OK) << c.flags;
    ASSERT_EQ(g.composite()->numberOfParts, 1);
    const SfntGlyfComponent& k = g.composite()->Components[0];
    EXPECT_EQ(k.flags, c.flags);
    EXPECT_EQ(k.glyphindex, 7);
    EXPECT_EQ(k.argument1, c.a1) << c.flags;
    EXPECT_EQ(k.argument2, c.a2) << c.flags;
    EXPECT_EQ(k.xscale, c.xx) << c.flags;
    EXPECT_EQ(k.scale01, c.xy) << c.flags;
    EXPECT_EQ(k.scale10, c.yx) << c.flags;
    EXPECT_EQ(k.yscale, c.yy) << c.flags;
    EXPECT_EQ(g.composite()->Instructions.numberOfInstructions, 0);
  }
}

// Components of a three-part composite: 9 with word arguments, 12 with one
// scale, 3 with a 2x2 transform; the second carries flag 0x0100.
Bytes threePartComposite(bool trailingInstructions = true) {
  B b;
  b.header(-1, -10, -20, 30, 40);
  // The components start at offsets 10, 18 and 26 and end at 40. With instructions, the length is
  // at 40, the code at 42 and the glyph is 45 bytes long. The tests below patch and compare at
  // these offsets, so keep the sizes if you change a component. Bit 0x0020 on the first two
  // continues the chain, and its absence on the third ends it.
  b.u16(0x0023).u16(9).u16(1).u16(2);                            // 8 bytes
  b.u16(0x012A).u16(12).u8(3).u8(4).u16(0x2000);                 // 8 bytes
  b.u16(0x0082).u16(3).u8(5).u8(6).u16(0x4000).u16(0).u16(0).u16(0x4000);  // 14 bytes
  if (trailingInstructions) b.u16(3).u8(0xB0).u8(0x01).u8(0x2B);
  return b.b;
}

TEST(GlyfRecord, CompositeInstructionsFollowTheLastComponent) {
  Glyph g(threePartComposite());
  ASSERT_EQ(g.status, SFNT_OK);
  ASSERT_EQ(g.composite()->numberOfParts, 3);
  EXPECT_EQ(g.composite()->Components[2].glyphindex, 3);
  ASSERT_EQ(g.composite()->Instructions.numberOfInstructions, 3);
  EXPECT_EQ(g.composite()->Instructions.bytes[2], 0x2B);
  // Without flag 0x0100 the bytes after the last component are not instructions.
  Bytes plain = threePartComposite();
  // Offset 18 is the high byte of the second component's flags. Clearing it turns 0x012A into
  // 0x002A, which keeps the more-components bit, so the three parts are still found.
  plain[10 + 8] = 0x00;
  Glyph p(plain);
  ASSERT_EQ(p.status, SFNT_OK);
  EXPECT_EQ(p.composite()->Instructions.numberOfInstructions, 0);
  EXPECT_EQ(p.composite()->Instructions.bytes, nullptr);
}

TEST(GlyfRecord, NewAndDelete) {
  // The pointer starts as a non-null dummy, so a call that leaves it unset is noticed. The
  // function has to overwrite it without following or freeing it, and must set it to null on
  // failure, as the second use below checks.
  SfntGlyfGlyph* g = reinterpret_cast<SfntGlyfGlyph*>(1);
  const Bytes c = threePartComposite();
  EXPECT_EQ(SfntNewGlyfGlyph(c.data(), uint32_t(c.size()), &g), SFNT_OK);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->numberOfContours, -1);
  SfntDeleteGlyfGlyph(&g);
  EXPECT_EQ(g, nullptr);
  SfntDeleteGlyfGlyph(&g);  // nothing for a null pointer
  EXPECT_EQ(SfntNewGlyfGlyph(c.data(), uint32_t(c.size()), nullptr), SFNT_ERR_BAD_DATA);
  g = reinterpret_cast<SfntGlyfGlyph*>(1);
  // A length of 12 ends right after the first component's flags, before its glyph index.
  EXPECT_EQ(SfntNewGlyfGlyph(c.data(), 12, &g), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(SfntExtIntGlyfGlyph(nullptr, c.data(), uint32_t(c.size())), SFNT_ERR_BAD_DATA);
}

int gAllocsLeft = 0;
// The first gAllocsLeft calls succeed and the later ones return null, so a parse cannot recover by
// asking again.
void* countedAlloc(size_t size) { return gAllocsLeft-- > 0 ? std::malloc(size) : nullptr; }

// Every allocation of a parse failing in turn gives SFNT_ERR_NO_MEMORY and
// leaves nothing behind (LeakSanitizer checks the last part).
TEST(GlyfRecord, FailedAllocationLeavesNoRecord) {
  const Bytes simple = simpleGlyph({0x31, 0x31}, {}, 1, {0xB0, 0x01});
  const Bytes composite = threePartComposite();
  for (const Bytes* bytes : {&simple, &composite}) {
    bool parsed = false;
    // One more allocation is allowed in each round until the parse succeeds, so the failure moves
    // through the parse step by step. The limit of 8 keeps a parse that cannot succeed from
    // looping forever.
    for (int allowed = 0; allowed < 8 && !parsed; ++allowed) {
      SfntGlyfGlyph* g = nullptr;
      gAllocsLeft = allowed;
      SfntSetAllocHook(countedAlloc);
      // Text written to stderr during the failing parse is captured and dropped, to keep it out of
      // the test log.
      testing::internal::CaptureStderr();
      SfntStatus st = SfntNewGlyfGlyph(bytes->data(), uint32_t(bytes->size()), &g);
      testing::internal::GetCapturedStderr();
      // The hook is global, so it is removed before the checks and before the next round or test
      // can allocate through it.
      SfntSetAllocHook(nullptr);
      if (st == SFNT_OK) {
        SfntDeleteGlyfGlyph(&g);
        // Success with fewer than four allocations allowed would mean that an allocation was
        // skipped or its failure ignored.
        EXPECT_GE(allowed, 4);
        parsed = true;
        continue;
      }
      EXPECT_EQ(st, SFNT_ERR_NO_MEMORY);
      EXPECT_EQ(g, nullptr);
    }
    EXPECT_TRUE(parsed);
  }
}

// ---- readers on raw bytes ---------------------------------------------------------

TEST(GlyfReaders, HeaderPointsAndInstructions) {
  const Bytes s = simpleGlyph({0x31, 0x31, 0x31}, {}, 2, {0xB0, 0x01, 0x2B});
  const uint32_t n = uint32_t(s.size());
  int32_t box[4] = {9, 9, 9, 9};
  // A null output is skipped, so box[3] keeps its 9.
  SfntGetGlyphBBox(s.data(), n, &box[0], &box[1], &box[2], nullptr);
  EXPECT_EQ(box[2], 100);
  EXPECT_EQ(box[3], 9);
  // Nine bytes are one short of a header. The outputs passed in are set to 0 rather than left
  // alone.
  SfntGetGlyphBBox(s.data(), 9, &box[0], nullptr, nullptr, &box[3]);  // no whole header
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[3], 0);
  EXPECT_EQ(SfntGetShort(s.data()), 1);
  EXPECT_EQ(SfntGetShort(nullptr), 0);
  EXPECT_EQ(SfntGetPointCount(s.data(), n), 3u);
  EXPECT_EQ(SfntGetPointCount(s.data(), 11), 0u);  // endPtsOfContours cut off
  uint16_t count = 99;
  const uint8_t* code = SfntGetGlyphInstructions(s.data(), n, &count);
  ASSERT_EQ(count, 3);
  // The result points into the glyph itself and is not a copy, so it is valid no longer than the
  // bytes are.
  EXPECT_EQ(code, s.data() + 14);
  // The code starts at 14, so a length of 16 holds two of the three instruction bytes. The count
  // is reset to 0 along with the null result.
  EXPECT_EQ(SfntGetGlyphInstructions(s.data(), 16, &count), nullptr);  // instructions cut off
  EXPECT_EQ(count, 0);

  const Bytes c = threePartComposite();
  code = SfntGetGlyphInstructions(c.data(), uint32_t(c.size()), &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(code, c.data() + c.size() - 3);
  EXPECT_EQ(SfntGetPointCount(c.data(), uint32_t(c.size())), 0u);
  const Bytes plain = threePartComposite(false);
  Bytes noFlag = plain;
  // Byte 18 holds the 0x01 of the second component's 0x012A. With it cleared, no component
  // announces instructions.
  noFlag[18] = 0;
  EXPECT_EQ(SfntGetGlyphInstructions(noFlag.data(), uint32_t(noFlag.size()), &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(GlyfReaders, ComponentWalkStaysInsideTheGlyph) {
  Bytes c = threePartComposite();
  const uint32_t n = uint32_t(c.size());
  EXPECT_EQ(SfntComponentCount(c.data(), n), 3u);
  const uint8_t* first = SfntGetComponent(c.data(), n, 0);
  ASSERT_EQ(first, c.data() + 10);
  // Flags and glyph index take 4 bytes and the word arguments another 4. The second component
  // reaches 8 with byte arguments and one scale, and the third reaches 14 with byte arguments and
  // four matrix words.
  EXPECT_EQ(SfntComponentSize(first), 8u);
  EXPECT_EQ(SfntComponentFlags(first), 0x0023);
  const uint8_t* second = SfntNextComponent(c.data(), n, first);
  ASSERT_EQ(second, c.data() + 18);
  EXPECT_EQ(SfntComponentSize(second), 8u);
  const uint8_t* third = SfntGetComponent(c.data(), n, 2);
  EXPECT_EQ(SfntNextComponent(c.data(), n, second), third);
  EXPECT_EQ(SfntComponentSize(third), 14u);
  EXPECT_EQ(SfntGetComponentGlyph(third), 3);
  // The third component lacks bit 0x0020, so there is no next one, although instruction bytes
  // still follow it.
  EXPECT_EQ(SfntNextComponent(c.data(), n, third), nullptr);
  EXPECT_EQ(SfntGetComponent(c.data(), n, 3), nullptr);
  EXPECT_EQ(SfntFindComponent(c.data(), n, 12), second);
  EXPECT_EQ(SfntFindComponent(c.data(), n, 13), nullptr);
  // A chain whose last component runs past the glyph ends before it.
  EXPECT_EQ(SfntComponentCount(c.data(), 10 + 8 + 8 + 13), 2u);
  EXPECT_EQ(SfntGetComponent(c.data(), 10 + 8 + 8 + 13, 2), nullptr);
  // Not composite: no components.
  const Bytes s = simpleGlyph({0x31}, {}, 0);
  EXPECT_EQ(SfntComponentCount(s.data(), uint32_t(s.size())), 0u);
  EXPECT_EQ(SfntGetComponent(s.data(), uint32_t(s.size()), 0), nullptr);

  EXPECT_EQ(SfntSetComponentGlyph(c.data(), n, 1, 0x1234), SFNT_OK);
  // The edit is made in place and does not move the bytes, so the pointer taken earlier still
  // works.
  EXPECT_EQ(SfntGetComponentGlyph(second), 0x1234);
  EXPECT_EQ(SfntSetComponentGlyph(c.data(), n, 3, 1), SFNT_ERR_BAD_DATA);

  // The glyph copy's renumbering: big-endian into component n only; a
  // simple glyph, a missing or cut component and a short glyph are refused
  // with nothing written.
  EXPECT_EQ(SfntSetGlyfComponentGid(c.data(), n, 2, 0x0A0B), SFNT_OK);
  // The glyph index is at offset 2 of a component, after the flags.
  EXPECT_EQ(c[size_t(third - c.data()) + 2], 0x0A);
  EXPECT_EQ(c[size_t(third - c.data()) + 3], 0x0B);
  EXPECT_EQ(SfntGetComponentGlyph(second), 0x1234);
  const Bytes before = c;
  EXPECT_EQ(SfntSetGlyfComponentGid(c.data(), n, 3, 7), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntSetGlyfComponentGid(c.data(), 10 + 8 + 8 + 13, 2, 7), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntSetGlyfComponentGid(c.data(), 9, 0, 7), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(c, before);
  Bytes simple = s;
  EXPECT_EQ(SfntSetGlyfComponentGid(simple.data(), uint32_t(simple.size()), 0, 7), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(simple, s);
}

TEST(GlyfReaders, StripCompositeInstructionsLeavesTheComponents) {
  Bytes c = threePartComposite();
  c.resize(c.size() + 4, 0xEE);  // room behind the glyph, which must stay untouched
  // The length is both input and output. It leaves out the four spare bytes, so the call sees the
  // glyph's own 45 bytes.
  uint32_t length = uint32_t(c.size() - 4);
  ASSERT_EQ(SfntStripGlyphInstructions(c.data(), &length), SFNT_OK);
  EXPECT_EQ(length, 40u);  // 10 + 8 + 8 + 14 components only, even
  Bytes expected = threePartComposite(false);
  expected[18] = 0x00;  // flag 0x0100 cleared
  EXPECT_EQ(Bytes(c.begin(), c.begin() + length), expected);
  EXPECT_EQ(c.back(), 0xEE);
  // Nothing left to strip the second time.
  EXPECT_EQ(SfntStripGlyphInstructions(c.data(), &length), SFNT_OK);
  EXPECT_EQ(length, 40u);
}

TEST(GlyfReaders, StripSimpleInstructionsKeepsThePoints) {
  FontGlyphs font(quilltest::requireFont("DejaVuSans.ttf"));
  int stripped = 0;
  for (uint32_t gid = 0; gid < font.numGlyphs(); gid += 7) {
    Bytes bytes = font.glyph(gid);
    if (bytes.empty()) continue;
    Glyph before(bytes);
    uint32_t length = uint32_t(bytes.size());
    ASSERT_EQ(SfntStripGlyphInstructions(bytes.data(), &length), SFNT_OK);
    // Short loca offsets store half the byte offset, so a glyph of odd length could not be
    // followed by another one.
    EXPECT_EQ(length % 2, 0u);
    Glyph after(Bytes(bytes.begin(), bytes.begin() + length));
    ASSERT_EQ(after.status, SFNT_OK) << gid;
    // The same outline or components, and no instructions left.
    std::string a = describe(gid, *before.g), b = describe(gid, *after.g);
    // This also proves that the key searched for below exists; erase() with a position that was
    // not found would throw.
    ASSERT_NE(b.find(",\"i\":\"\"}"), std::string::npos) << b;
    a.erase(a.find(",\"i\":"));
    b.erase(b.find(",\"i\":"));
    EXPECT_EQ(a, b) << gid;
    stripped += length < bytes.size();
  }
  EXPECT_GT(stripped, 100);
  // Padding the font kept behind a glyph goes with the instructions. Three
  // points: a short-x short-y flag repeated once, then one of 16-bit
  // coordinates; 14 + 3 flag bytes + 8 coordinate bytes, made even.
  {
    Bytes p = simpleGlyph({0x3F, 0x01, 0x01}, {5, 6, 0x00, 0x01, 7, 8, 0x00, 0x02}, 2, {0xB0, 0x01});
    // The glyph has 27 bytes: 14 up to the instructions, 2 of code, 3 of flags and 8 of
    // coordinates. The padding makes it 30. Stripping leaves 14 + 3 + 8 = 25, rounded up to 26
    // with a zero byte.
    p.insert(p.end(), {0xEE, 0xEE, 0xEE});
    Glyph before(p);
    uint32_t length = uint32_t(p.size());
    ASSERT_EQ(SfntStripGlyphInstructions(p.data(), &length), SFNT_OK);
    EXPECT_EQ(length, 26u);
    EXPECT_EQ(p[25], 0);
    Glyph after(Bytes(p.begin(), p.begin() + length));
    ASSERT_EQ(after.status, SFNT_OK);
    std::string x = describe(0, *before.g), y = describe(0, *after.g);
    x.erase(x.find(",\"i\":"));
    y.erase(y.find(",\"i\":"));
    EXPECT_EQ(x, y);
  }
  // Instructions that run past the glyph: bad data, nothing changed.
  Bytes s = simpleGlyph({0x31}, {}, 0, {0xB0, 0x01, 0x2B, 0x2B});
  const Bytes original = s;
  // The glyph is 19 bytes long, so this length of 16 covers two of its four instruction bytes.
  uint32_t length = uint32_t(s.size() - 3);
  EXPECT_EQ(SfntStripGlyphInstructions(s.data(), &length), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(length, uint32_t(s.size() - 3));
  EXPECT_EQ(s, original);
}

// ---- glyphs through loca offsets ---------------------------------------------------

TEST(GlyfLookup, GlyphDataIsBoundedByOffsetsAndGlyf) {
  // The contents do not matter here; the cases turn on the offsets and the size of 64.
  const Bytes glyf(64, 0);
  struct Case {
    std::vector<uint32_t> offsets;
    uint16_t gid;
    bool found;
  };
  const std::vector<Case> cases = {
      {{0, 12, 24}, 1, true},
      {{0, 12, 22}, 1, false},  // 10 bytes: a header alone counts as empty
      {{0, 12, 24}, 2, false},  // past the last glyph
      {{0, 12, 65}, 1, false},  // ends past glyf
      {{0, 40, 20}, 1, false},  // offsets decrease
      {{0}, 0, false},
  };
  for (const Case& c : cases) {
    uint32_t length = 99;
    const uint8_t* p = SfntGetGlyphData(glyf.data(), uint32_t(glyf.size()), c.offsets.data(),
                                        uint32_t(c.offsets.size()), c.gid, &length);
    EXPECT_EQ(p != nullptr, c.found) << c.offsets.size() << " " << c.gid;
    // The length starts at 99, so a refusal has to reset it to 0. The offsets are indexed only for
    // glyphs expected to be found, because gid + 1 can lie past the end of the list in the other
    // cases.
    EXPECT_EQ(length, c.found ? c.offsets[c.gid + 1] - c.offsets[c.gid] : 0u);
    if (p) {
      EXPECT_EQ(p, glyf.data() + c.offsets[c.gid]);
    }
  }
}

// A glyf of composites built here: glyph g's bytes at 32 * g.
struct CompositeFont {
  Bytes glyf;
  // Starts with the 0 that opens a loca table, so after n glyphs there are n + 1 offsets, as the
  // lookup needs.
  std::vector<uint32_t> offsets{0};
  void add(const Bytes& g) {
    Bytes padded = g;
    // The resize would also cut a longer glyph. A composite takes 10 bytes plus 6 per part, so
    // three parts (28 bytes) fit and four (34) do not.
    padded.resize(32, 0);
    glyf.insert(glyf.end(), padded.begin(), padded.end());
    offsets.push_back(uint32_t(glyf.size()));
  }
  void addComposite(const std::vector<uint16_t>& parts) {
    B b;
    b.header(-1);
    // The parts before the last one get 0x0022, x/y arguments with more to follow, and the last
    // gets 0x0002, which ends the chain. Both arguments are zero bytes.
    for (size_t i = 0; i < parts.size(); ++i) b.u16(i + 1 < parts.size() ? 0x0022 : 0x0002).u16(parts[i]).u8(0).u8(0);
    add(b.b);
  }
  struct Result {
    // The component count starts at -1, so a walk that does not write it can be told from one that
    // finds none.
    int32_t contours = 0, points = 0, components = -1, depth = 0;
    bool truncated = false;
  };
  Result walk(uint16_t gid, uint8_t* marks = nullptr) const {
    Result r;
    SfntGlyphStatistics(glyf.data(), uint32_t(glyf.size()), offsets.data(), uint32_t(offsets.size()), gid, marks,
                        nullptr, nullptr, nullptr, nullptr, nullptr, &r.contours, &r.points, &r.components, &r.depth,
                        &r.truncated);
    return r;
  }
};

TEST(GlyfStatistics, CompositeWalkSumsAllLevels) {
  CompositeFont f;
  f.add(simpleGlyph({0x31, 0x31, 0x31}, {}, 2));  // 0: 1 contour, 3 points
  f.addComposite({0, 0});                         // 1
  f.addComposite({1, 0, 5});                      // 2: there is no glyph 5
  const auto one = f.walk(1), two = f.walk(2);
  EXPECT_EQ(one.points, 6);
  EXPECT_EQ(one.contours, 2);
  EXPECT_EQ(one.components, 2);
  EXPECT_EQ(one.depth, 1);
  // Glyph 1 brings 6 points and glyph 0 another 3. The component count covers the direct parts,
  // the missing glyph 5 included, and not the two inside glyph 1. The missing glyph adds no points
  // and does not count as truncation.
  EXPECT_EQ(two.points, 9);
  EXPECT_EQ(two.contours, 3);
  EXPECT_EQ(two.components, 3);
  EXPECT_EQ(two.depth, 2);
  EXPECT_FALSE(two.truncated);
}

TEST(GlyfStatistics, CyclesAreMarkedAndStopTheWalk) {
  CompositeFont f;
  f.add(simpleGlyph({0x31}, {}, 0));  // 0
  f.addComposite({0, 2});             // 1 -> 2
  f.addComposite({1, 0});             // 2 -> 1: a cycle
  f.addComposite({3});                // 3 -> itself
  // One byte per glyph, indexed by glyph number, and four glyphs were added.
  std::vector<uint8_t> marks(4, 0);
  const auto r = f.walk(1, marks.data());
  EXPECT_TRUE(r.truncated);
  // One point comes from glyph 0 directly and one through glyph 2, where glyph 0 follows the
  // reference back to glyph 1. The walk drops the cyclic reference and goes on with the parts
  // after it.
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(r.components, 2);
  EXPECT_EQ(marks, (std::vector<uint8_t>{0, 1, 0, 0}));  // glyph 1 was referred back to once
  const auto self = f.walk(3, marks.data());
  EXPECT_TRUE(self.truncated);
  // The reference of glyph 3 to itself is refused as a cycle and not counted, which leaves no
  // components.
  EXPECT_EQ(self.components, 0);
  EXPECT_EQ(marks[3], 1);
}

TEST(GlyfStatistics, DeepAndExplodingTreesStopAtTheLimits) {
  CompositeFont chain;
  chain.add(simpleGlyph({0x31}, {}, 0));
  for (uint16_t g = 1; g < 100; ++g) chain.addComposite({uint16_t(g - 1)});
  auto r = chain.walk(99);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.depth, SFNT_GLYF_MAX_DEPTH);
  // The outline sits 99 levels down at glyph 0. The walk stops at the depth limit before it gets
  // there, so no points are added.
  EXPECT_EQ(r.points, 0);
  // Glyph 20 is 20 levels above the outline, within the limit, so the same chain is walked to its
  // end.
  r = chain.walk(20);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(r.depth, 20);
  EXPECT_EQ(r.points, 1);

  // Each level uses the one below twice: 2^30 leaves unless the walk stops.
  CompositeFont tree;
  tree.add(simpleGlyph({0x31}, {}, 0));
  for (uint16_t g = 1; g <= 30; ++g) tree.addComposite({uint16_t(g - 1), uint16_t(g - 1)});
  r = tree.walk(30);
  EXPECT_TRUE(r.truncated);
  // A leaf has a single point, so the points count the leaves reached and cannot exceed the number
  // of visits.
  EXPECT_LE(r.points, SFNT_GLYF_MAX_VISITS);
  EXPECT_EQ(r.components, 2);
}

}  // namespace

}  // namespace glyf_test
