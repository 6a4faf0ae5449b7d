// The CFF reader on hand-built tables: what real fonts lack (flex, seac,
// predefined charsets, charset and encoding formats with supplements,
// FDSelect 0, subroutine counts at the bias limits) against fontTools and
// tx, the callback protocol, dictionaries, bounds, streams, and broken data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "tests/platform/cffbuilder.h"
#include "tests/platform/cffsupport.h"

namespace cff_reader_test {

using namespace cfftest;

namespace {

// Pairs names and programs by glyph index, so both lists must have the same length and start with
// .notdef as glyph 0. charstring() turns each program's text into bytes. The fields not set here
// keep the defaults of Font, and the cases change them afterwards.
Font nameKeyed(std::vector<std::string> names, std::vector<std::string> programs) {
  Font f;
  f.names = std::move(names);
  for (const std::string& p : programs) f.glyphs.push_back(charstring(p));
  return f;
}

// An rmoveto takes two operands, so the extra 100 in front is the glyph's width. The path is a box
// from (0,0) to (500,700). Its fourth side is not drawn, because endchar closes the contour.
const char* kBox = "100 0 0 rmoveto 500 hlineto 700 vlineto -500 hlineto endchar";

// Fixtures the oracle reads too: every glyph equal in name, codes, width,
// stems and path.
struct OracleCase {
  // Goes into the failure message. The font itself comes from a function, so it is built only when
  // the loop reaches its case.
  const char* what;
  std::function<Font()> make;
};

// The high bit of the format byte (0x80) announces supplements after the code list. The final 2 is
// the number of supplements and must match the pairs in the loop below.
Bytes encodingFormat0WithSupplements(Strings& s) {
  // Glyphs 1..3 get codes 65, 66, 67; supplements give glyph "B" code 200
  // and glyph "C" code 201.
  Bytes e = {0x80, 3, 65, 66, 67, 2};
  // A supplement is a code byte and a two-byte SID, high byte first. It names its glyph by SID and
  // not by glyph index: "B" is SID 35, one after "A", so its entry is 200, 0, 35.
  for (auto [code, name] : {std::pair{200, "B"}, std::pair{201, "C"}}) {
    const uint16_t sid = s.sid(name);
    e.push_back(uint8_t(code));
    e.push_back(uint8_t(sid >> 8));
    e.push_back(uint8_t(sid));
  }
  return e;
}

TEST(CffReader, FixturesPlayAsFontToolsAndTxReadThem) {
  // Each case isolates one encoding of the format. The expected values are not written here; they
  // come from the oracle in the loop at the end.
  const std::vector<OracleCase> cases = {
    {"flex family, both flex1 branches",
     [] {
       // The last operand of flex1 runs along the longer of the summed dx and dy. The first flex1
       // sums to dx 150 and dy 15, so 60 is a dx and y returns to its start; the second sums to 15
       // and 150, so 6 is a dy and x returns.
       return nameKeyed({".notdef", "a", "b"},
                        {kBox,
                         "500 0 0 rmoveto 10 20 30 40 50 60 70 80 90 -100 110 -120 50 flex "
                         "10 20 30 40 50 60 70 hflex 0 -300 rlineto endchar",
                         "500 0 0 rmoveto 10 5 20 30 40 50 60 70 80 hflex1 "
                         "10 1 20 2 30 3 40 4 50 5 60 flex1 1 10 2 20 3 30 4 40 5 50 6 flex1 endchar"});
     }},
    {"seac accented glyph",
     [] {
       // Four operands before endchar make an accented glyph: accent offset 150 80, base code 65
       // and accent code 194. The 600 in front is the width. The codes are looked up in the
       // Standard encoding, so the font must hold glyphs named "A" and "acute".
       return nameKeyed({".notdef", "A", "acute", "Aacute"},
                        {kBox, "600 0 0 rmoveto 300 700 rlineto 300 -700 rlineto endchar",
                         "200 0 500 rmoveto 100 200 rlineto 20 -10 rlineto endchar",
                         "600 150 80 65 194 endchar"});
     }},
    {"every curve and line form",
     [] {
       // The operand counts choose the form. Nine operands to hhcurveto are two curves with a
       // leading dy, five to vvcurveto one curve with a leading dx, and the odd last operand of
       // hvcurveto and vhcurveto bends the final end point. Three operands to hlineto or vlineto
       // alternate the direction.
       return nameKeyed(
           {".notdef", "c"},
           {kBox,
            "10 20 rmoveto 30 40 50 60 70 80 rrcurveto 5 10 15 20 hhcurveto 7 1 2 3 4 5 6 7 8 hhcurveto "
            "1 2 3 4 vvcurveto 9 1 2 3 4 vvcurveto 1 2 3 4 5 6 7 8 9 hvcurveto 1 2 3 4 5 vhcurveto "
            "1 2 3 4 5 6 7 8 rcurveline 1 2 3 4 5 6 7 8 rlinecurve 10 20 30 hlineto 10 20 30 vlineto 1.5 -2.25 "
            "rlineto 50 hmoveto 60 vmoveto 1 1 rlineto endchar"});
     }},
    {"stems, hintmask and width against nominalWidthX",
     [] {
       // hstemhm takes pairs, so the odd 35 is a width. Two horizontal stems and one vertical make
       // three, which fit in one mask byte: e0 switches on all three, 60 only the second and
       // third.
       Font f = nameKeyed({".notdef", "h"},
                          {kBox, "35 0 50 400 50 hstemhm 100 40 vstemhm hintmask mask:e0 0 0 rmoveto 500 hlineto "
                                 "hintmask mask:60 700 vlineto -500 hlineto endchar"});
       // Operator 21 is nominalWidthX, to which a width in a charstring is added: glyph "h" is 600
       // + 35 = 635 wide and the box 700. Operator 20 is defaultWidthX, for glyphs that give no
       // width, so 450 must show up in neither.
       putNumber(f.privateExtra, 600, false);
       dictOp(f.privateExtra, 21);
       putNumber(f.privateExtra, 450, false);
       dictOp(f.privateExtra, 20);
       return f;
     }},
    {"format 0 encoding with supplements, format 1 charset",
     [] {
       // "A", "B" and "C" have consecutive SIDs, while "foo" is no standard string and gets one
       // from the font's own strings. The charset therefore needs more than one range.
       Font f = nameKeyed({".notdef", "A", "B", "C", "foo"}, {kBox, kBox, kBox, kBox, kBox});
       f.charsetFormat = 1;
       f.encodingPredefined = -1;
       Strings s;
       for (const auto& n : f.names) s.sid(n);
       f.encoding = encodingFormat0WithSupplements(s);
       return f;
     }},
    {"format 1 encoding with supplements, format 2 charset",
     [] {
       Font f = nameKeyed({".notdef", "A", "B", "C", "D"}, {kBox, kBox, kBox, kBox, kBox});
       f.charsetFormat = 2;
       f.encodingPredefined = -1;
       // After the range count, each pair is a first code and the number of codes that follow it:
       // 97, 1 covers 97 and 98. Codes go to glyphs in order from glyph 1, so the two ranges serve
       // glyphs 1 to 4.
       f.encoding = {0x81, 2, 97, 1, 120, 1, 1, 250, 0, 34};  // a-b, x-y; code 250 -> "A" (SID 34)
       return f;
     }},
    {"predefined ISOAdobe charset with the Standard encoding",
     [] {
       std::vector<std::string> names;
       for (uint16_t i = 0; i < 40; ++i) names.push_back(CffIsoAdobeName(i));
       // A predefined charset names glyph i by its i-th entry, so the names must come from that
       // charset in order. Forty entries reach past "A" at 34, so the Standard encoding has
       // letters to map as well as punctuation.
       Font f = nameKeyed(names, std::vector<std::string>(40, kBox));
       f.charsetPredefined = 0;
       return f;
     }},
    {"predefined Expert charset with the Expert encoding",
     [] {
       std::vector<std::string> names;
       for (uint16_t i = 0; i < 30; ++i) names.push_back(CffExpertName(i));
       // The same rule as for ISOAdobe: the names must follow the Expert order, or the charset
       // would name other glyphs than the fixture says.
       Font f = nameKeyed(names, std::vector<std::string>(30, kBox));
       f.charsetPredefined = 1;
       f.encodingPredefined = 1;
       return f;
     }},
    {"predefined Expert Subset charset",
     [] {
       std::vector<std::string> names;
       for (uint16_t i = 0; i < 20; ++i) names.push_back(CffExpertSubsetName(i));
       Font f = nameKeyed(names, std::vector<std::string>(20, kBox));
       f.charsetPredefined = 2;
       return f;
     }},
    {"CID-keyed with FDSelect format 0",
     [] {
       Font f;
       f.cid = true;
       f.cids = {0, 5, 6, 900};
       f.glyphs = {charstring(kBox), charstring(kBox), charstring(kBox), charstring(kBox)};
       f.fdCount = 3;
       // The leading 0 is the format; then comes one FD index for each glyph. Glyph 1 uses FD 2
       // and glyph 2 uses FD 1, so an index taken from the glyph order would show. Indices must
       // stay below fdCount.
       f.fdSelect = {0, 0, 2, 1, 2};
       return f;
     }},
  };
  // fontTools reads no supplements nor the Expert encoding: the oracle takes
  // those codes from tx.
  quilltest::TempDir dir;
  // Each case overwrites the same file, which works because both dumps are taken before the next
  // case is built.
  for (const OracleCase& c : cases) {
    const Bytes cff = build(c.make());
    const std::string path = dir.file("fixture.cff");
    ASSERT_TRUE(quilltest::writeFile(path, cff));
    EXPECT_EQ(compareDumps(dumpOf(cff), oracleDump(path, 0, 1), c.what), 0);
  }
}

TEST(CffReader, EncodingSupplementsAddCodes) {
  Font f0 = nameKeyed({".notdef", "A", "B", "C", "foo"}, {kBox, kBox, kBox, kBox, kBox});
  f0.encodingPredefined = -1;
  Strings s;
  for (const auto& n : f0.names) s.sid(n);
  // The strings are entered in glyph order first, as in the fixture above, so that both fonts
  // carry the same encoding bytes.
  f0.encoding = encodingFormat0WithSupplements(s);
  Font f1 = nameKeyed({".notdef", "A", "B", "C", "D"}, {kBox, kBox, kBox, kBox, kBox});
  f1.encodingPredefined = -1;
  f1.encoding = {0x81, 2, 97, 1, 120, 1, 1, 250, 0, 34};
  // One entry for each glyph, in glyph order. "-" means no code: .notdef has none, and "foo" is
  // glyph 4 while the list codes only glyphs 1 to 3. A supplement adds to the glyph's first code
  // and does not replace it.
  const std::vector<std::pair<Font, std::vector<std::string>>> cases = {
    {f0, {"-", "65", "66,200", "67,201", "-"}},
    {f1, {"-", "97,250", "98", "120", "121"}},
  };
  for (const auto& [font, codes] : cases) {
    const auto rows = lines(dumpOf(build(font)));
    ASSERT_EQ(rows.size(), codes.size());
    for (size_t g = 0; g < rows.size(); ++g) EXPECT_EQ(split(rows[g], '\t')[3], codes[g]) << g;
  }
}

TEST(CffReader, SubroutineCountsAroundTheBiasLimits) {
  quilltest::TempDir dir;
  // The counts lie on both sides of the two limits, 1240 and 33900, where the bias added to a
  // call's operand changes.
  for (uint32_t count : {1239u, 1240u, 33899u, 33900u}) {
    for (bool global : {false, true}) {
      // The program of glyph 1 depends on the bias, so it stays empty here and is filled in below.
      Font f = nameKeyed({".notdef", "s"}, {kBox, ""});
      std::vector<Bytes> subrs(count);
      // Subroutine i draws a line by (i % 100, 7), so the recorded x tells which subroutine was
      // called.
      for (uint32_t i = 0; i < count; ++i) subrs[i] = charstring(std::to_string(i % 100) + " 7 rlineto return");
      (global ? f.gsubrs : f.lsubrs) = subrs;
      const int32_t bias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
      const std::string call = global ? " callgsubr" : " callsubr";
      // Calls the first and the last subroutine; each operand is the index less the bias. With
      // 1240 subroutines these are -1131 and 108. With 33899 the last is 32767 and with 33900 the
      // first is -32768, the two ends of a 16-bit operand.
      f.glyphs[1] = charstring("0 0 rmoveto " + std::to_string(0 - bias) + call + " " +
                               std::to_string(int32_t(count) - 1 - bias) + call + " endchar");
      const Bytes cff = build(f);
      Reader rd(cff);
      ASSERT_EQ(rd.status, CFF_OK);
      Recorder rec;
      // The second line starts where the first ended, at (0,7). For 1240 subroutines the last
      // index is 1239, which gives x 39 and y 14.
      const std::string expect = "begin width 0 move 0 0 line 0 7 line " + cffDumpNumber((count - 1) % 100) +
                                 " 14 end";
      EXPECT_EQ(play(rd, 1, rec), expect) << count << (global ? " global" : " local");
      // The external tools are run only on the largest global case; the others rely on the
      // expected log.
      if (count == 33900 && global) {
        const std::string path = dir.file("subrs.cff");
        ASSERT_TRUE(quilltest::writeFile(path, cff));
        EXPECT_EQ(compareDumps(dumpOf(cff), oracleDump(path, 0, 1, false), "33900 global subrs"), 0);
      }
    }
  }
}

TEST(CffReader, CallbacksFollowTheBeginAnswerAndTheNullEntries) {
  // The font includes "A" and "grave" because "Agrave" refers to them by their Standard codes 65
  // and 193.
  Font f = nameKeyed({".notdef", "g", "Agrave", "grave", "A"},
                     {kBox,
                      "0 20 hstem 10 5 vstem cntrmask mask:c0 0 0 rmoveto 10 20 30 40 50 60 70 80 90 -100 110 -120 "
                      "50 flex 10 20 30 40 50 60 70 hflex endchar",
                      "0 0 65 193 endchar", "0 500 rmoveto 10 10 rlineto endchar", "0 0 rmoveto 5 5 rlineto endchar"});
  Reader rd(build(f));
  ASSERT_EQ(rd.status, CFF_OK);
  Recorder full;
  // The stems arrive twice, first for the counter mask and then as plain stems, with edges and not
  // widths: 10 5 becomes 10 15. Flex points are absolute and follow the depth. An hflex has no
  // depth operand and always reports 50.
  EXPECT_EQ(play(rd, 1, full),
            "begin width 0 stem 10 0 20 stem 3 10 15 stem 0 0 20 stem 1 10 15 move 0 0 "
            "flex 50 10 20 40 60 90 120 160 200 250 100 360 -20 flex 50 370 -20 390 10 430 10 480 10 540 -20 610 -20 "
            "end");
  // With these entries null the same glyph loses its stems, and each flex arrives as two ordinary
  // curves through the same points.
  Recorder bare(false, false, false);
  EXPECT_EQ(play(rd, 1, bare),
            "begin width 0 move 0 0 curve 10 20 40 60 90 120 curve 160 200 250 100 360 -20 "
            "curve 370 -20 390 10 430 10 curve 480 10 540 -20 610 -20 end");
  // seac: handed over, or played as base then accent at the offset.
  EXPECT_EQ(play(rd, 2, full), "begin width 0 seac 0 0 65 193 end");
  EXPECT_EQ(play(rd, 2, bare), "begin width 0 move 0 0 line 5 5 move 0 500 line 10 510 end");
  // The answer from begin decides how far a glyph is played: here the width and the end still
  // arrive, but no stems or path. A skip, below, stops everything after begin, even the end call.
  bare.beginAnswer = CFF_BEGIN_WIDTH_ONLY;
  EXPECT_EQ(play(rd, 1, bare), "begin width 0 end");
  bare.beginAnswer = CFF_BEGIN_SKIP;
  EXPECT_EQ(play(rd, 1, bare), "begin");
  bare.beginAnswer = CFF_BEGIN_FAIL;
  int status;
  play(rd, 1, bare, &status);
  EXPECT_EQ(status, CFF_ERR_CALLBACK_FAIL);
  // Quit ends an iteration without an error; every glyph played is "seen".
  bare.beginAnswer = CFF_BEGIN_QUIT;
  // The iteration does not go through play(), so the old log has to be emptied by hand. A single
  // "begin" then shows that it stopped at the first of the five glyphs.
  bare.log.clear();
  EXPECT_EQ(cffReaderIterateGlyphs(rd.r(), &bare.cb), CFF_OK);
  EXPECT_EQ(bare.log, "begin");
  EXPECT_TRUE(cffReaderGlyphInfo(rd.r(), 1)->flags & CFF_GLYPH_SEEN);
  EXPECT_EQ(cffReaderClearSeen(rd.r()), CFF_OK);
  EXPECT_FALSE(cffReaderGlyphInfo(rd.r(), 1)->flags & CFF_GLYPH_SEEN);
}

TEST(CffReader, ArithmeticAndStorageOperators) {
  // Each program leaves two numbers for rlineto from the first point.
  const std::vector<std::pair<const char*, const char*>> cases = {
    {"7 3 add 7 3 sub", "10 4"},
    {"7 3 mul 9 3 div", "21 3"},
    {"4 neg -5 abs", "-4 5"},
    {"16 sqrt 2 dup add", "4 4"},
    {"1 2 exch", "2 1"},
    {"1 0 and 1 0 or", "0 1"},
    {"0 not 3 3 eq", "1 1"},
    {"5 6 7 drop", "5 6"},
    {"11 3 put 3 get 12", "11 12"},
    {"1 2 5 6 ifelse 1 2 6 5 ifelse", "1 2"},
    {"1 2 3 3 1 roll drop", "3 1"},
    {"8 9 1 index exch drop", "8 8"},
  };
  for (const auto& [ops, expect] : cases) {
    // The path starts at (0,0), so the absolute end point in the log equals the two numbers left
    // on the stack. In the ifelse case 5 <= 6 picks the first value, 1, and 6 <= 5 fails and picks
    // the second, 2.
    Reader rd(build(nameKeyed({".notdef", "x"}, {kBox, std::string("0 0 rmoveto ") + ops + " rlineto endchar"})));
    Recorder rec;
    EXPECT_EQ(play(rd, 1, rec), std::string("begin width 0 move 0 0 line ") + expect + " end") << ops;
  }
  Reader rd(build(nameKeyed({".notdef", "x"}, {kBox, "0 0 rmoveto random 0 rlineto endchar"})));
  Recorder rec;
  play(rd, 1, rec);
  // Item 7 of "begin width 0 move 0 0 line x 0 end" is x. The operator's range excludes 0 and
  // includes 1, hence the two different comparisons.
  const double v = std::atof(split(rec.log, ' ')[7].c_str());
  EXPECT_GT(v, 0);
  EXPECT_LE(v, 1);
}

TEST(CffReader, DictionariesAsStored) {
  Font f = nameKeyed({".notdef"}, {kBox});
  f.fontName = "Fixture-Bold";
  // Standard strings take SIDs 0 to 390, so the font's first own string is 391. The text must be
  // pushed before the size is read, and the operand must precede its operator. Operators from 1200
  // up are the two-byte ones: 1221 is 12 21.
  auto sidOp = [&](const char* text, int op) {
    f.strings.push_back(text);
    putNumber(f.topExtra, double(390 + f.strings.size()), false);
    dictOp(f.topExtra, op);
  };
  sidOp("1.002", 0);
  sidOp("Fixture Bold", 2);
  // The reader takes the FSType entry out of this string into its own field and keeps only the
  // rest as PostScript, as the checks below show.
  sidOp("/OrigFontType /TrueType def /FSType 8 def", 1221);
  for (double v : {0.0005, 0.0, 0.0001, 0.0005, 0.0, 0.0}) putNumber(f.topExtra, v, false);
  dictOp(f.topExtra, 1207);
  for (double v : {-50, -200, 1000, 900}) putNumber(f.topExtra, v, false);
  dictOp(f.topExtra, 5);
  putNumber(f.topExtra, -12.5, false);
  dictOp(f.topExtra, 1202);
  // BlueValues are stored as differences from the previous value: -20, 20, 430, 20 reads back as
  // -20, 0, 430, 450.
  for (double v : {-20, 20, 430, 20}) putNumber(f.privateExtra, v, false);  // deltas
  dictOp(f.privateExtra, 6);
  putNumber(f.privateExtra, 0.0625, false);
  dictOp(f.privateExtra, 1209);
  putNumber(f.privateExtra, 88, false);
  dictOp(f.privateExtra, 11);
  Bytes cff = build(f);
  Reader rd(cff);
  ASSERT_EQ(rd.status, CFF_OK);
  const CffTopDict* t = rd.top;
  EXPECT_STREQ(t->version, "1.002");
  EXPECT_STREQ(t->FullName, "Fixture Bold");
  EXPECT_EQ(t->Notice, nullptr);
  EXPECT_EQ(t->FSType, 8);
  EXPECT_STREQ(t->PostScript, "/OrigFontType /TrueType def");
  EXPECT_FLOAT_EQ(t->ItalicAngle, -12.5f);
  // Not stored in the font: the format's default of -100 is reported. UniqueID below has no
  // default and so reads as the unset marker; ExpansionFactor (0.06) and StdHW differ in the same
  // way.
  EXPECT_FLOAT_EQ(t->UnderlinePosition, -100);
  EXPECT_EQ(t->UniqueID, CFF_UNSET_INT);
  EXPECT_EQ(t->FontBBox[0], -50);
  EXPECT_EQ(t->FontBBox[3], 900);
  EXPECT_EQ(t->glyphCount, 1);
  EXPECT_EQ(t->flags & CFF_TOP_CID, 0);
  // A font that is not CID-keyed still reports one font dictionary. It holds the FontName, the
  // FontMatrix from the top dictionary and the Private values.
  ASSERT_EQ(t->FDArray.count, 1);
  const CffFontDict& fd = t->FDArray.array[0];
  EXPECT_STREQ(fd.FontName, "Fixture-Bold");
  ASSERT_EQ(fd.FontMatrix.count, 6);
  EXPECT_FLOAT_EQ(fd.FontMatrix.array[0], 0.0005f);
  EXPECT_FLOAT_EQ(fd.FontMatrix.array[2], 0.0001f);
  ASSERT_EQ(fd.Private.BlueValues.count, 4);
  EXPECT_EQ(fd.Private.BlueValues.array[1], 0);
  EXPECT_EQ(fd.Private.BlueValues.array[3], 450);
  EXPECT_FLOAT_EQ(fd.Private.BlueScale, 0.0625f);
  EXPECT_EQ(fd.Private.StdVW, 88);
  EXPECT_EQ(fd.Private.StdHW, CFF_UNSET_REAL);
  EXPECT_FLOAT_EQ(fd.Private.ExpansionFactor, 0.06f);

  // Without a FontMatrix the count is 0; a CID-keyed font reports its ROS.
  Font c;
  c.cid = true;
  c.cids = {0, 7};
  c.glyphs = {charstring(kBox), charstring(kBox)};
  c.fdCount = 2;
  // Format 3 with two ranges: from glyph 0 FD 0, from glyph 1 FD 1. The closing 2 is the sentinel
  // and must equal the glyph count.
  c.fdSelect = {3, 0, 2, 0, 0, 0, 0, 1, 1, 0, 2};
  Reader cr(build(c));
  ASSERT_EQ(cr.status, CFF_OK);
  EXPECT_TRUE(cr.top->flags & CFF_TOP_CID);
  EXPECT_STREQ(cr.top->Registry, "Adobe");
  EXPECT_STREQ(cr.top->CIDFontName, "Fixture");
  EXPECT_EQ(cr.top->FDArray.count, 2);
  EXPECT_EQ(cr.top->FDArray.array[1].FontMatrix.count, 0);
  EXPECT_EQ(cffReaderGlyphInfo(cr.r(), 1)->fd, 1);
  EXPECT_EQ(cffReaderGlyphInfo(cr.r(), 1)->cid, 7);
}

TEST(CffReader, BoundsCoverCubicExtremaAndAdvance) {
  // The first curve has its control points at y 100 and the second at y -40. A cubic with both
  // control points at the same height above level ends reaches three quarters of it, which gives
  // 75 and -30.
  Reader rd(build(nameKeyed({".notdef", "o"}, {kBox, "300 0 0 rmoveto 0 100 100 0 0 -100 rrcurveto "
                                                     "-30 -40 -40 0 -30 40 rrcurveto endchar"})));
  CffBounds b{};
  // Works on a copy of the shared callback table, so that setting direct to this test's bounds
  // does not change it for others.
  CffGlyphCallbacks cb = cffBoundsCallbacks;
  cb.direct = &b;
  ASSERT_EQ(cffReaderGetGlyphByTag(rd.r(), 1, &cb), CFF_OK);
  EXPECT_FLOAT_EQ(b.left, 0);
  EXPECT_FLOAT_EQ(b.right, 100);
  EXPECT_FLOAT_EQ(b.top, 75);           // the curve's peak, not its control points
  EXPECT_FLOAT_EQ(b.bottom, -30);
  EXPECT_FLOAT_EQ(b.hAdv, 300);
}

TEST(CffReader, StreamBuffers) {
  const char src[] = "0123456789";
  CffMemStreams s;
  cffMemStreamsInit(&s, src, 10);
  CffStreams* cb = &s.callbacks;
  void* in = cb->open(cb, CFF_STREAM_SOURCE, 0);
  const char* p = nullptr;
  EXPECT_EQ(cb->status(cb, in), CFF_STREAM_OK);
  EXPECT_EQ(cb->read(cb, in, &p), 10u);  // the whole rest in one read
  // The read hands out a pointer into the caller's buffer and copies nothing, so src must outlive
  // the stream.
  EXPECT_EQ(p, src);
  EXPECT_EQ(cb->status(cb, in), CFF_STREAM_EOF);
  // Position 10 is the end of the data and 11 lies beyond it. The failed seek also leaves the
  // stream in the error state.
  EXPECT_EQ(cb->seek(cb, in, 11), -1);
  EXPECT_EQ(cb->status(cb, in), CFF_STREAM_ERROR);
  EXPECT_EQ(cb->open(cb, 7, 0), nullptr);
  void* out = cb->open(cb, CFF_STREAM_DEST, 0);
  EXPECT_EQ(cb->write(cb, out, 4, "abcd"), 4u);
  // Writing after a seek overwrites and then extends: "abcd" with "wxyz" from position 2 gives
  // "abwxyz", length 6.
  EXPECT_EQ(cb->seek(cb, out, 2), 0);
  EXPECT_EQ(cb->write(cb, out, 4, "wxyz"), 4u);
  EXPECT_EQ(cb->tell(cb, out), 6);
  EXPECT_EQ(std::string(s.destination.owned, s.destination.length), "abwxyz");
  out = cb->open(cb, CFF_STREAM_DEST, 0);  // opening again empties it
  EXPECT_EQ(s.destination.length, 0u);
  cffMemStreamsFree(&s);
  // Resizing a borrowed buffer copies it and zero-fills the new bytes.
  CffStreamBuffer b;
  cffBufferInit(&b, src, 10);
  ASSERT_EQ(cffBufferResize(&b, 12), 0);
  EXPECT_EQ(b.borrowed, nullptr);
  // The expected string is given its length, because the two zero bytes at its end would otherwise
  // be cut off.
  EXPECT_EQ(std::string(b.owned, 12), std::string("0123456789\0\0", 12));
  cffBufferFree(&b);
}

// Broken data: begin font fails with its code, or one glyph fails while
// the rest of the font still plays.
TEST(CffReader, BrokenGlyphsFailAloneWithTheirCode) {
  // One number more than the 48 operands a Type 2 charstring may stack.
  std::string many;
  for (int i = 0; i < 49; ++i) many += "1 ";
  // With few subroutines the bias is 107, so operand -107 calls subroutine 0, while 50 asks for
  // 157 and 5 for global 112, which do not exist. Byte 28 opens a three-byte number that has only
  // one byte left. Code 99 is "c", a glyph this font lacks, and storage index 40 is past the last,
  // 31.
  const std::vector<std::pair<std::string, int>> cases = {
    {"0 0 rmoveto " + many + "rlineto endchar", CFF_ERR_CS_STACK},
    {"0 0 rmoveto rlineto endchar", CFF_ERR_CS_STACK},
    {"0 0 rmoveto -107 callsubr endchar", CFF_ERR_CS_SUBR_DEPTH},  // subr 0 calls itself
    {"0 0 rmoveto 50 callsubr endchar", CFF_ERR_CS_SUBR_INDEX},
    {"0 0 rmoveto 5 callgsubr endchar", CFF_ERR_CS_SUBR_INDEX},
    {"0 0 rmoveto 10 10 rlineto", CFF_ERR_CS_PAST_END},
    {"0 0 rmoveto raw:28 raw:1", CFF_ERR_CS_PAST_END},
    {"0 10 hstemhm 0 10 vstemhm 1 1 hstemhm hintmask", CFF_ERR_CS_PAST_END},
    {"0 0 rmoveto reserved2 endchar", CFF_ERR_CS_OPERATOR},
    {"0 0 rmoveto return", CFF_ERR_CS_OPERATOR},
    {"0 0 99 194 endchar", CFF_ERR_CS_SEAC},
    {"0 0 rmoveto 1 40 put endchar", CFF_ERR_CS_STACK},
  };
  for (const auto& [program, code] : cases) {
    Font f = nameKeyed({".notdef", "bad", "good"}, {kBox, program, kBox});
    f.lsubrs = {charstring("-107 callsubr return")};
    Reader rd(build(f));
    ASSERT_EQ(rd.status, CFF_OK) << program;
    Recorder rec(true, true, false);
    int status;
    // The calls made before the error stay in the log, but a failed glyph never gets its end call.
    // Glyph 2 is then played by the same reader, to show that the failure leaves no stack or state
    // behind.
    play(rd, 1, rec, &status);
    EXPECT_EQ(status, code) << program;
    EXPECT_EQ(rec.log.find("end"), std::string::npos) << program;
    EXPECT_EQ(play(rd, 2, rec), "begin width 100 move 0 0 line 500 0 line 500 700 line 0 700 end") << program;
  }
  Reader rd(build(nameKeyed({".notdef"}, {kBox})));
  Recorder rec;
  EXPECT_EQ(cffReaderGetGlyphByTag(rd.r(), 1, &rec.cb), CFF_ERR_BAD_GLYPH);
  // A table without glyphs opens with a glyph count of 0.
  Font none;
  Reader empty(build(none));
  ASSERT_EQ(empty.status, CFF_OK);
  EXPECT_EQ(empty.top->glyphCount, 0);
  EXPECT_EQ(cffReaderIterateGlyphs(empty.r(), &rec.cb), CFF_OK);
}

TEST(CffReader, BrokenTablesAreRefusedAtBegin) {
  const Bytes good = build(nameKeyed({".notdef", "a"}, {kBox, kBox}));
  // Overwrites consecutive bytes from the given offset in a fresh copy, so the length and all
  // other bytes stay as in the good table.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    for (uint8_t v : bytes) b[at++] = v;
    return b;
  };
  // Name INDEX at 4: count 1, offSize 1, offsets 1 and 8 ("Fixture").
  Font cid;
  cid.cid = true;
  cid.cids = {0, 1};
  cid.glyphs = {charstring(kBox), charstring(kBox)};
  cid.fdCount = 1;
  // The font has two glyphs and one FD, and only the FDSelect bytes vary, so a refusal can come
  // from nothing else.
  auto withFdSelect = [&](Bytes sel) {
    Font c = cid;
    c.fdSelect = std::move(sel);
    return build(c);
  };
  Font badCharset = nameKeyed({".notdef", "a"}, {kBox, kBox});
  badCharset.charsetFormat = 3;
  std::string many;
  for (int i = 0; i < 49; ++i) many += "1 ";
  Font bigDict = nameKeyed({".notdef"}, {kBox});
  // A DICT may hold at most 48 operands before an operator; this one has 49.
  for (int i = 0; i < 49; ++i) putNumber(bigDict.topExtra, 1, false);
  dictOp(bigDict.topExtra, 14);
  // The FDSelect 3 rows read: format, two-byte range count, first glyph and FD, then the sentinel.
  // {3, 0, 1, 0, 0, 4, 0, 2} is one range from glyph 0 with FD 4, ending at glyph 2. Each row
  // breaks just one of these.
  const std::vector<std::tuple<const char*, Bytes, int>> cases = {
    {"major version 2", patched(0, {2}), CFF_ERR_NOT_CFF},
    {"Name INDEX offsets descend", patched(7, {9, 8}), CFF_ERR_BAD_INDEX},
    {"Name INDEX first offset not 1", patched(7, {2}), CFF_ERR_BAD_INDEX},
    {"Name INDEX runs past the data", patched(8, {250}), CFF_ERR_BAD_INDEX},
    {"charset format 3", build(badCharset), CFF_ERR_BAD_CHARSET},
    {"49 DICT operands", build(bigDict), CFF_ERR_BAD_DICT},
    {"FDSelect 0 names FD 1 of 1", withFdSelect({0, 0, 1}), CFF_ERR_BAD_FDSELECT},
    {"FDSelect 3 names FD 4", withFdSelect({3, 0, 1, 0, 0, 4, 0, 2}), CFF_ERR_BAD_FDSELECT},
    {"FDSelect 3 not starting at 0", withFdSelect({3, 0, 1, 0, 1, 0, 0, 2}), CFF_ERR_BAD_FDSELECT},
    {"FDSelect 3 sentinel short", withFdSelect({3, 0, 1, 0, 0, 0, 0, 1}), CFF_ERR_BAD_FDSELECT},
    {"FDSelect format 2", withFdSelect({2, 0, 0}), CFF_ERR_BAD_FDSELECT},
  };
  for (const auto& [what, bytes, code] : cases) {
    Reader rd(bytes);
    EXPECT_EQ(rd.status, code) << what;
    // After a failed begin there is no top dictionary, and a later glyph call must answer with an
    // error instead of using a half-read font.
    EXPECT_EQ(rd.top, nullptr) << what;
    Recorder rec;
    EXPECT_EQ(cffReaderGetGlyphByTag(rd.r(), 0, &rec.cb), CFF_ERR_NO_FONT) << what;
  }
  // Every cut of a valid table is refused or read without reading past it.
  for (size_t n = 0; n < good.size(); ++n) {
    // n stays below the full size, so each cut lacks at least the last byte and none may open.
    Reader rd(Bytes(good.begin(), good.begin() + long(n)));
    EXPECT_NE(rd.status, CFF_OK) << n;
  }
}

// The kind read from the header and top DICT alone agrees with the reader's
// on every table the reader opens, and no cut of a table makes it read past
// the bytes it was given.
TEST(CffReader, PeekAtTheTopDictTellsCidKeyedFonts) {
  Font cid;
  cid.cid = true;
  cid.cids = {0, 7};
  cid.glyphs = {charstring(kBox), charstring(kBox)};
  cid.fdCount = 1;
  cid.fdSelect = {0, 0, 0};  // format 0: FD 0 for both glyphs
  // Copied before the extra operands go in, so the plain CID font keeps its valid ROS.
  Font shortRos = cid;
  Font named = nameKeyed({".notdef", "a"}, {kBox, kBox});
  for (double v : {1.0, 2.0}) putNumber(shortRos.topExtra, v, false);
  dictOp(shortRos.topExtra, 1230);
  Font type1 = named;
  // Operator 1206 is CharstringType. The value 1 makes the peek answer -1, although the rest of
  // the table is that of a name-keyed font.
  putNumber(type1.topExtra, 1, false);
  dictOp(type1.topExtra, 1206);
  Bytes notCff = build(named);
  notCff[0] = 2;
  const std::vector<std::tuple<const char*, Bytes, int>> cases = {
    {"name-keyed", build(named), 0},
    {"CID-keyed", build(cid), 1},
    {"ROS of two operands", build(shortRos), -1},
    {"Type 1 charstrings", build(type1), -1},
    {"major version 2", notCff, -1},
    {"no bytes", Bytes(), -1},
  };
  for (const auto& [what, bytes, kind] : cases) {
    EXPECT_EQ(cffPeekCidKeyed(bytes.data(), bytes.size()), kind) << what;
    // -1 means that no kind could be told, so there is nothing to compare with the reader's flag.
    if (kind < 0) continue;
    Reader rd(bytes);
    ASSERT_EQ(rd.status, CFF_OK) << what;
    EXPECT_EQ((rd.top->flags & CFF_TOP_CID) ? 1 : 0, kind) << what;
  }
  for (const Bytes& whole : {build(named), build(cid)}) {
    const int kind = cffPeekCidKeyed(whole.data(), whole.size());
    for (size_t n = 0; n < whole.size(); ++n) {
      // A copy of exactly n bytes on the heap: a read past it is reported.
      std::unique_ptr<uint8_t[]> cut(new uint8_t[n ? n : 1]);
      std::memcpy(cut.get(), whole.data(), n);
      const int got = cffPeekCidKeyed(cut.get(), n);
      // A cut that still holds the header and top DICT may already give the right kind, and a
      // shorter one gives -1. The opposite kind is wrong at any length.
      EXPECT_TRUE(got == -1 || got == kind) << n;
    }
  }
}

}  // namespace

}  // namespace cff_reader_test
