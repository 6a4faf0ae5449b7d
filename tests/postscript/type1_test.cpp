// Font operators, the standard encoding and the Type 1 charstring
// interpreter: font directory and .findfont in font folders, scalefont and
// makefont, charstring numbers, commands, flex, hint replacement, seac and
// the bounds on nesting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "psbase/numeric.h"
#include "postscript/fonts.h"
#include "postscript/opsupport.h"
#include "postscript/operators.h"
#include "postscript/routines.h"
#include "tests/postscript/charstrings.h"
#include "tests/postscript/glyphs.h"
#include "tests/postscript/tables.h"

namespace type1_test {

using namespace std::string_literals;

using charstringtest::charstring;
using glyphtest::FillCatcher;

// A minimal font dictionary f (FontMatrix [0.001 0 0 0.001 0 0]).
const std::string kFont =
    "/f 6 dict def f /FontType 1 put f /FontMatrix [0.001 0 0 0.001 0 0] put f /Encoding 256 array put "
    "f /FontBBox [0 0 0 0] put ";

// Each row is a program and the stack it must leave, listed from the top down. In the scalefont
// row aload pushes 0.012 0 0 0.012 0 0 and the untouched 0.001 of f lands on top, so it is listed
// first: scaling works on a copy. A failing row shows the error name, the command and then the
// operands, which stay where they were. In the makefont row [0.001 0 0 0.001 0 0] times [2 0 0 1 5
// 0] is [0.002 0 0 0.001 5 0], again read backwards.
TEST(FontOperators, DirectoryScaleAndMake) {
  expectErrorStacks({
      // definefont stores and returns the dictionary as it is.
      {"/F 1 dict dup /X 7 put definefont /X get FontDirectory /F get /X get", "7 7"},
      {"/F 1 dict definefont FontDirectory /F known exch pop", "true"},
      {"FontDirectory /G 1 dict definefont pop /G known", "true"},
      {"(S) 1 dict definefont type FontDirectory /S known", "true dicttype"},
      {"/F 5 definefont", "(typecheck) definefont 5 /F"},
      {"1 dict definefont", "(stackunderflow) definefont -dict-"},
      {kFont + "f 12 scalefont /FontMatrix get aload pop f /FontMatrix get 0 get",
       "0.001 0.0 0.0 0.012 0.0 0.0 0.012"},
      {kFont + "f [2 0 0 1 5 0] makefont /FontMatrix get aload pop", "0.0 5.0 0.001 0.0 0.0 0.002"},
      {kFont + "/m [2 0 0 1 5 0] def f m makefont pop m 4 get f /FontMatrix get 0 get", "0.001 5.0"},
      {"1 dict [1 0 0 1 0 0] makefont", "(typecheck) makefont [1.0 0.0 0.0 1.0 0.0 0.0] -dict-"},
      {kFont + "f [1 0 0 1 0] makefont", "(rangecheck) makefont [1 0 0 1 0] -dict-"},
      {"1 dict 12 scalefont", "(invalidfont) scalefont 12 -dict-"},
      {kFont + "f (x) scalefont", "(typecheck) scalefont (x) -dict-"},
      {"currentfont", "null"},
      {kFont + "f setfont currentfont f eq", "true"},
      {"5 setfont", "(typecheck) setfont 5"},
      // The font test: FontType 3 needs BuildChar.
      {kFont + "f /FontType 3 put f 1 scalefont", "(invalidfont) scalefont 1 -dict-"},
      {kFont + "f /FontType 3 put f /BuildChar {} put f 1 scalefont type", "dicttype"},
      {kFont + "f /Encoding 255 array put f 1 scalefont", "(invalidfont) scalefont 1 -dict-"},
  });
}

// Font folders for .findfont: a Helvetica and two more fonts in one, a
// font outside it.
class FindFont : public ::testing::Test {
 protected:
  // Each program prints a "ran ..." text when it executes, so the tests tell from the captured
  // output which files findfont ran, in which order and how often.
  void SetUp() override {
    // The folders have to exist before write() is called: an ofstream creates no directories, and
    // a failed open would pass without a word.
    std::filesystem::create_directories(dir.file("fonts"));
    std::filesystem::create_directories(dir.file("other"));
    write("fonts/Helvetica.pfa", "/Helvetica 6 dict dup begin " + body() + " end definefont pop (ran Helvetica) print");
    write("fonts/Courier.pfa", "/Courier 6 dict dup begin " + body() + " end definefont pop (ran Courier) print");
    // The key holds the whole file name with its extension, and its ")" is escaped for the
    // PostScript scanner. After both levels of escaping the key is Odd)Name.pfa, the same as the
    // name on disk.
    write("fonts/Odd)Name.pfa", "(Odd\\)Name.pfa) 6 dict dup begin " + body() + " end definefont pop (ran odd) print");
    // File name and key differ on purpose: a search for Mono cannot hit this file by name, only
    // through an alias whose text is MonoFile.pfa.
    write("fonts/MonoFile.pfa", "/Mono 6 dict dup begin " + body() + " end definefont pop (ran mono) print");
    // Runs without an error but defines no font, which is what drives findfont into its Helvetica
    // fallback.
    write("fonts/Nothing.pfa", "(ran Nothing) print");
    write("other/Outside.pfa", "/Outside 6 dict dup begin " + body() + " end definefont pop (ran outside) print");
    PS_Allow_Font_Folder(ps.env, dir.file("fonts"));
    // This folder may be read but is no font folder. Outside.pfa therefore shows that read
    // permission alone does not make findfont run a file.
    PS_Allow_Read_Folder(ps.env, dir.file("other"));
    nameErrors(ps.env);
  }
  // The entries that every font here shares. Encoding has to have 256 elements, since the font
  // test of the operators turns down an array of 255.
  static std::string body() {
    return "/FontType 1 def /FontMatrix [0.001 0 0 0.001 0 0] def /Encoding 256 array def /FontBBox [0 0 0 0] def";
  }
  // Aliases come from the embedding code: FontDirectory is read-only.
  void alias(const char* key, const char* text) {
    // Key and text get a reference of their own before the put and lose it after it, so both stay
    // alive for the whole call and only what the dictionary holds remains afterwards.
    PS_Item* k = PS_Create_Name_Item(ps.env, PS_String(key));
    PS_Item* v = PS_Create_String_Item(ps.env, PS_String(text));
    PS_Add_Ref(k);
    PS_Add_Ref(v);
    PS_Item* error = PS_Put_Dict_Value(ps.env, ps.env->Font_Dict, k, v);
    PS_Release_Item(ps.env, &error);
    PS_Release_Item(ps.env, &k);
    PS_Release_Item(ps.env, &v);
  }
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete on disk before any findfont opens it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }

  // Declared before the interpreter and so destroyed after it: the folders are still there while
  // ps is torn down.
  quilltest::TempDir dir;
  Interpreter ps;
  OutputCapture out;
};

// The steps build on each other. Fonts defined by one step stay in FontDirectory for the next, and
// the captured output gathers until take() empties it, so the order of the steps cannot be changed
// freely.
TEST_F(FindFont, FilesAliasesAndFallback) {
  ps.run("/Courier findfont type");
  EXPECT_EQ(ps.stack(), "dicttype");
  EXPECT_EQ(out.take(), "ran Courier");
  // Found in the directory now: no file runs.
  ps.run("clear /Courier findfont pop");
  EXPECT_EQ(out.take(), "");
  // An alias searches for its text, not for the key.
  alias("Mono", "MonoFile.pfa");
  ps.run("clear /Mono findfont type");
  EXPECT_EQ(ps.stack(), "dicttype");
  EXPECT_EQ(out.take(), "ran mono");
  // A file that does not define the key: the Helvetica fallback, stored as
  // a copy under the key and found again without a search.
  ps.run("clear /Nothing findfont dup /Nothing findfont eq exch FontDirectory /Helvetica get ne");
  // The lower true says that the second findfont gave the very same dictionary as the first, the
  // upper one that this dictionary is not the one stored under Helvetica.
  EXPECT_EQ(ps.stack(), "true true");
  // Each text appears once although the program calls findfont twice for Nothing: first the file
  // named by the key runs, then Helvetica's, and the second call runs neither.
  EXPECT_EQ(out.take(), "ran Nothingran Helvetica");
  // The fallback leaves nothing else on the stack.
  ps.run("clear (x) /Other findfont pop");
  EXPECT_EQ(ps.stack(), "(x)");
  // A name holding ")" reaches run as a path, not as program text.
  ps.run("clear (Odd\\)Name.pfa) findfont type");
  EXPECT_EQ(ps.stack(), "dicttype");
  // The output was last taken before the lookup of Other, so this also shows that a fallback with
  // Helvetica already in the directory runs no file again.
  EXPECT_EQ(out.take(), "ran odd");
  // Files outside the font folders are never run, however named (the key
  // gets the Helvetica copy).
  ps.run("clear /Outside findfont /FontType get (../other/Outside.pfa) findfont /FontType get");
  // The output can only be empty because an earlier step has loaded Helvetica. As the first
  // lookups of a test, these would print "ran Helvetica" for the fallback.
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(ps.stack(), "1 1");
}

// No font folder is allowed here, so the fallback itself cannot be found. Asking for Helvetica
// directly is an ioerror, while any other key that ends in the failed fallback is reported as
// undefined, with the key left on the stack.
TEST(FindFontAlone, HelveticaWithoutFileIsIoerror) {
  Interpreter ps;
  nameErrors(ps.env);
  OutputCapture out;
  ps.run("/Helvetica findfont");
  EXPECT_EQ(ps.stack(), "(ioerror) findfont /Helvetica");
  ps.run("clear /Foo findfont");
  EXPECT_EQ(ps.stack(), "(undefined) findfont /Foo");
  // An alias whose own file is missing stays.
  PS_Item* key = PS_Create_Name_Item(ps.env, PS_String("Bar"));
  PS_Item* text = PS_Create_String_Item(ps.env, PS_String("Courier.pfa"));
  PS_Add_Ref(key);
  PS_Add_Ref(text);
  // The alias goes straight into the font dictionary, since a program cannot write to
  // FontDirectory.
  PS_Item* error = PS_Put_Dict_Value(ps.env, ps.env->Font_Dict, key, text);
  EXPECT_EQ(error, nullptr);
  PS_Release_Item(ps.env, &key);
  PS_Release_Item(ps.env, &text);
  ps.run("clear /Bar findfont FontDirectory /Bar get");
  // Read from the top: the alias text fetched after the failure, then the error, the command and
  // the key. The failed search has neither removed the entry nor put a font in its place.
  EXPECT_EQ(ps.stack(), "(Courier.pfa) (undefined) findfont /Bar");
  // A result of 0 means that no block is still held, which also covers the error paths above. The
  // two releases of key and text have to come before it.
  EXPECT_EQ(ps.release(), 0);
}

// Splits the 256 codes into three groups: those that fontTools names, which must agree exactly;
// those free in the standard but named here; and the rest, which must be .notdef. With 149 and 55
// in the first two groups, 52 codes stay .notdef.
TEST(StandardEncoding, FontToolsNamesAndTheAccentedLetters) {
  int exitCode = -1;
  std::string names = quilltest::runPython(
      "from fontTools.encodings.StandardEncoding import StandardEncoding\n"
      "print(' '.join(StandardEncoding))\n",
      {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::istringstream in(names);
  std::vector<std::string> expected;
  // An empty string marks a code the standard leaves free, so the loop below can tell the groups
  // apart by empty().
  for (std::string name; in >> name;) expected.push_back(name == ".notdef" ? "" : name);
  ASSERT_EQ(expected.size(), 256u);
  // Samples of the added names, not the whole list: 23 of the 55 are compared by name and the
  // others only counted. A sample that turned into .notdef would skip the comparison but lower the
  // count.
  const std::map<int, std::string> extras = {
      {128, "Aacute"}, {131, "Adieresis"}, {151, "copyright"}, {192, "Agrave"}, {201, "Eacute"},
      {204, "Igrave"}, {209, "Ntilde"},    {214, "Odieresis"}, {217, "Ugrave"}, {220, "Udieresis"},
      {221, "Ydieresis"}, {224, "agrave"}, {226, "acircumflex"}, {228, "adieresis"}, {231, "ccedilla"},
      {236, "igrave"}, {239, "idieresis"}, {240, "ae"},        {242, "ograve"}, {246, "odieresis"},
      {247, "lslash"}, {252, "udieresis"}, {253, "ydieresis"}};
  Interpreter ps;
  ps.run(".StandardEncoding");
  // The array still belongs to the operand stack and is not released here, so the loop has to be
  // done with it before the next "clear".
  PS_Item* array = PS_Get_Oper(ps.env, 1);
  ASSERT_TRUE(array && PS_Item_Length(array) == 256);
  int standard = 0, added = 0;
  for (int code = 0; code < 256; ++code) {
    PS_Item* name = PS_Array_Elements(array)[code];
    ASSERT_EQ(name->type, PS_TYPE_NAME);
    std::string text(name->value.name->Text(), name->value.name->Length());
    if (!expected[code].empty()) {
      EXPECT_EQ(text, expected[code]) << code;
      standard++;
    } else if (text != ".notdef") {
      added++;
      if (extras.count(code)) {
        EXPECT_EQ(text, extras.at(code)) << code;
      }
    }
  }
  EXPECT_EQ(standard, 149);
  EXPECT_EQ(added, 55);
  // Two calls give two arrays: eq is false, and after /x is put into the second one, element 0 of
  // the first is still .notdef. The three codes read afterwards are 39, quoteright where ASCII has
  // a straight apostrophe, 241 for ae and 248 for lslash.
  ps.run("clear .StandardEncoding .StandardEncoding 2 copy eq 3 1 roll 0 /x put 0 get StandardEncoding 39 get "
         "StandardEncoding 241 get StandardEncoding 248 get");
  EXPECT_EQ(ps.stack(), "/lslash /ae /quoteright /.notdef false");
  ps.run("clear");
  EXPECT_EQ(ps.release(), 0);
}

// A font with glyphs, current in the interpreter; glyphs drawn by their
// charstrings with the identity matrix, caught at fill.
class Charstrings : public ::testing::Test {
 protected:
  // Makes a font of the given glyphs and subroutines current. Of the four default OtherSubrs only
  // number 3 does anything: it drops its argument and returns 3, the answer of an interpreter
  // without hint replacement.
  void load(const std::map<std::string, std::string>& glyphs,
            const std::vector<std::string>& subrs = charstringtest::standardSubrs(),
            const std::string& otherSubrs = "{} {} {} {pop 3}") {
    FillCatcher::install(ps.env);
    ps.run(charstringtest::fontProgram("T", glyphs, subrs, otherSubrs) + " setfont");
    // The program has to use up its font: tests compare the operand stack later and would trip
    // over a leftover. A failed ASSERT leaves only load(), so the test body goes on after it.
    ASSERT_EQ(ps.stack(), "");
  }
  // Runs a charstring; the contours filled and those left in the path.
  std::vector<std::string> draw(const std::string& program, int lead = 4) {
    // lead is the number of bytes put in front of the commands before encryption. The interpreter
    // skips four, so other values serve to test strings that are too short.
    std::vector<uint8_t> bytes = charstringtest::encrypt(charstringtest::assemble(program), lead);
    PS_Item* string = PS_Create_String_Item_Of_Length(ps.env, static_cast<int32_t>(bytes.size()));
    // The guard matters for an empty vector, whose data() may be null: memcpy must not be given a
    // null pointer even for zero bytes.
    if (!bytes.empty()) memcpy(psops::bytesOf(string), bytes.data(), bytes.size());
    PS_Add_Ref(string);
    // Path and catcher both outlive a draw, so each is emptied first; otherwise contours of an
    // earlier charstring would be counted as this one's.
    PS_Clear_Current_Path(ps.env);
    FillCatcher::take();
    PS_Item* error = nullptr;
    PS_Run_Charstring(ps.env, string, &error);
    // A failing command inside a charstring is printed and the rest goes on, so the error returned
    // stays null even for the broken programs used below. Their reports are found in out.
    EXPECT_EQ(error, nullptr);
    PS_Release_Item(ps.env, &string);
    std::vector<std::string> ops = FillCatcher::take();
    // A charstring that stops before endchar fills nothing, and its contours are still in the
    // current path. Adding them after the filled ones lets tests look at unfinished glyphs too.
    std::vector<std::string> left = glyphtest::contoursOf(gs()->Path);
    ops.insert(ops.end(), left.begin(), left.end());
    return ops;
  }
  PS_GState* gs() { return PS_Current_GState(ps.env); }
  static std::string join(const std::vector<std::string>& ops) {
    std::string out;
    for (const std::string& op : ops) out += (out.empty() ? "" : "; ") + op;
    return out;
  }

  Interpreter ps;
  OutputCapture out;
};

TEST_F(Charstrings, NumbersAndShortStrings) {
  load({});
  // "#n" stands for one raw byte, a plain number is encoded by the assembler. Bytes 32 to 246 mean
  // the value less 139, so #139 is 0. #247 #0 is (247-247)*256+0+108 = 108, and #251 #0 is the
  // mirrored -108. #255 starts a 32-bit integer, high byte first, so 0 0 1 0 is 256.
  struct Row {
    std::string program;
    int32_t sideBearing, width;
  };
  for (const Row& row : std::vector<Row>{{"#139 #247 #0 hsbw", 0, 108},
                                         {"#251 #0 #255 #0 #0 #1 #0 hsbw", -108, 256},
                                         {"-1131 1131 hsbw", -1131, 1131},
                                         {"100000 -100000 hsbw", 100000, -100000},
                                         // The 25th number is lost: hsbw takes the 23rd and 24th.
                                         {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 hsbw", 23, 24}}) {
    // The contours do not matter here: hsbw copies its two operands into the graphics state, which
    // makes the decoded numbers visible.
    draw(row.program);
    // The cast gives a negative metric such as -108 its sign back for the comparison; the same
    // fields are compared with unsigned literals elsewhere.
    EXPECT_EQ(static_cast<int32_t>(gs()->Char_Side_Bearing), row.sideBearing) << row.program;
    EXPECT_EQ(static_cast<int32_t>(gs()->Char_Width), row.width) << row.program;
  }
  // Four lead bytes whatever lenIV says; three or four bytes run nothing.
  gs()->Char_Width = 7;
  EXPECT_EQ(draw("", 3), std::vector<std::string>());
  EXPECT_EQ(draw("", 4), std::vector<std::string>());
  // The 7 was set as a marker before the two short strings. Any hsbw that ran would have replaced
  // it.
  EXPECT_EQ(gs()->Char_Width, 7u);
  EXPECT_EQ(out.take(), "");
  // Also covers the row with 25 numbers: whatever a charstring leaves behind must not be operands
  // for the next one.
  EXPECT_EQ(PS_Stack_Count(ps.env->Type1_BuildChar_Oper_Stack), 0);
}

TEST_F(Charstrings, Commands) {
  load({});
  struct Row {
    std::string program;
    std::string contours;
    // The exact text printed during the run. Rows that report byte values need the s suffix on the
    // literal, because a string built from a plain literal would end at its \x00.
    std::string output;
  };
  // Contours use absolute coordinates; Z ends a closed one and E an open one. In the curve row the
  // start is 10 20 and 1 2 3 4 5 6 rrcurveto adds up to 11 22, 14 26 and 19 32. vhcurveto then
  // leaves vertically by 7 to 19 39 and arrives horizontally at 37 48. In the row with
  // setcurrentpoint the point jumps from 0 4 to 7 8 without a new subpath, so the line goes from 0
  // 4 to 8 8.
  const std::vector<Row> rows = {
      {"20 500 hsbw 0 10 rmoveto 100 hlineto 50 vlineto -100 -50 rlineto closepath endchar",
       "M 20.0000 10.0000; L 120.0000 10.0000; L 120.0000 60.0000; L 20.0000 10.0000; Z", ""},
      {"0 500 hsbw 10 20 rmoveto 1 2 3 4 5 6 rrcurveto 7 8 9 10 vhcurveto 11 12 13 14 hvcurveto endchar",
       "M 10.0000 20.0000; C 11.0000 22.0000 14.0000 26.0000 19.0000 32.0000; C 19.0000 39.0000 27.0000 48.0000 "
       "37.0000 48.0000; C 48.0000 48.0000 60.0000 61.0000 60.0000 75.0000; E",
       ""},
      // Without hsbw there is no current point: the line is reported, the
      // rest draws.
      {"10 20 rlineto 0 500 hsbw 5 vmoveto 10 hlineto endchar", "M 0.0000 5.0000; L 10.0000 5.0000; E",
       ">>> Decryption-Formel ---> \x05 \x00\n"s},
      // Metrics from div are numbers as any other: the point keeps the fraction.
      {"1 2 div 1001 2 div hsbw 10 hmoveto 10 hlineto endchar", "M 10.5000 0.0000; L 20.5000 0.0000; E", ""},
      {"1 4 div 3 2 div 1001 2 div 0 sbw 10 hmoveto 10 hlineto endchar", "M 10.2500 1.5000; L 20.2500 1.5000; E",
       ""},
      // closepath keeps the current point.
      {"0 500 hsbw 10 10 rmoveto 100 0 rlineto 0 100 rlineto closepath 10 0 rmoveto 0 10 rlineto endchar",
       "M 10.0000 10.0000; L 110.0000 10.0000; L 110.0000 110.0000; Z; M 120.0000 110.0000; L 120.0000 120.0000; E",
       ""},
      {"0 0 50 100 sbw 10 10 rmoveto 5 hlineto endchar", "M 10.0000 10.0000; L 15.0000 10.0000; E", ""},
      {"0 500 hsbw 1 2 hstem 3 4 vstem 1 2 3 4 5 6 hstem3 1 2 3 4 5 6 vstem3 dotsection 4 vmoveto 7 8 setcurrentpoint "
       "1 hlineto endchar",
       "M 0.0000 4.0000; L 8.0000 8.0000; E", ""},
      {"0 500 hsbw 100 hmoveto 7 2 div 0 rlineto endchar", "M 100.0000 0.0000; L 103.5000 0.0000; E", ""},
      {"0 500 hsbw #0 #2 #12 #3 10 hmoveto 1 hlineto endchar", "M 10.0000 0.0000; L 11.0000 0.0000; E",
       ">** T1FO : invalid code \x00\n>** T1FO : invalid code \x02\n>*> T1FO : invalid code (\x0c,\x03)\n"s},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(join(draw(row.program)), row.contours) << row.program;
    EXPECT_EQ(out.take(), row.output) << row.program;
    // Charstring numbers live on a stack of their own. Neither they nor a reported error may show
    // up among the operands of the PostScript program.
    EXPECT_EQ(PS_Stack_Count(ps.env->Oper_Stack), 0) << row.program;
  }
  // Two hmovetos: two subpaths of one moveto each.
  draw("0 500 hsbw 10 hmoveto 20 hmoveto");
  // The raw listing is needed because nothing is drawn. The second moveto is relative to the
  // first, 10 + 20 = 30, and opens a new subpath instead of moving the old start.
  std::string listing = PS_Path_Listing(gs()->Path);
  EXPECT_EQ(listing, "subpath\nmoveto 10 0\nsubpath\nmoveto 30 0\n");
}

TEST_F(Charstrings, FlexHintReplacementAndSubroutines) {
  // Subrs 0 to 2 are the flex entries, 3 is the empty one for hint replacement, and 4 and 5 each
  // call themselves. OtherSubrs 3 notes what it sees: its def writes to the current dictionary,
  // which is the font, so depth and font can be read from currentfont afterwards.
  load({}, {"3 0 callothersubr pop pop setcurrentpoint return", "0 1 callothersubr return",
            "0 2 callothersubr return", "return", "4 callsubr", "5 callsubr"},
       "{} {} {} {countdictstack /depth exch def currentdict /Private known /font exch def pop 3}");
  // The standard flex: two curves in the subpath before it, no other
  // subpath, the current point at the last flex point.
  std::vector<std::string> ops = draw(
      "0 500 hsbw 0 0 rmoveto 100 0 rlineto 1 callsubr 10 20 rmoveto 2 callsubr 10 20 rmoveto 2 callsubr "
      "20 10 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 -10 rmoveto 2 callsubr "
      "10 -20 rmoveto 2 callsubr 50 200 0 0 callsubr");
  // Subrs 1 opens the flex at 100 0 and the seven movetos only collect points. The first, 110 20,
  // is the reference point and is not drawn. The other six, 120 40, 140 50, 160 50, 180 50, 200 40
  // and 210 20, become the two curves.
  EXPECT_EQ(join(ops),
            "M 0.0000 0.0000; L 100.0000 0.0000; C 120.0000 40.0000 140.0000 50.0000 160.0000 50.0000; "
            "C 180.0000 50.0000 200.0000 40.0000 210.0000 20.0000; E");
  // Subrs 0 is given 200 0 as the end point, yet the point expected is the last collected one, 210
  // 20: the movetos decide, not the operands.
  EXPECT_FLOAT_EQ(gs()->Current_Point_User[0], 210);
  EXPECT_FLOAT_EQ(gs()->Current_Point_User[1], 20);
  EXPECT_EQ(out.take(), "");
  // Hint replacement runs OtherSubrs 3 with systemdict and the font on the
  // dictionary stack and its argument on the operand stack.
  ps.run("countdictstack");
  // The operands are the argument 3, the count 1 and the procedure number 3. The procedure leaves
  // a 3, pop carries it over to the charstring stack, and callsubr runs the empty Subrs 3.
  draw("0 500 hsbw 3 1 3 callothersubr pop callsubr 10 hmoveto 1 hlineto endchar");
  ps.run("countdictstack currentfont /depth get currentfont /font get");
  // From the top: the font was the current dictionary (true), the dictionary stack was 4 deep
  // inside the procedure, and it was 2 deep both after and before. The 4 is the 2 plus systemdict
  // and the font, and both are gone again.
  EXPECT_EQ(ps.stack(), "true 4 2 2");
  ps.run("clear");
  EXPECT_EQ(out.take(), "");
  // Subrs 4 calls itself: the nesting bound ends it (the error of a
  // charstring's last command goes without a line).
  EXPECT_EQ(join(draw("0 500 hsbw 4 callsubr 10 hmoveto 1 hlineto endchar")), "M 10.0000 0.0000; L 11.0000 0.0000; E");
  // Drops whatever the recursion printed, so that the loop below finds only the reports of its own
  // programs.
  out.take();
  // callsubr out of range, a count that is no integer, an unknown
  // procedure: reported, the operand stack as it was.
  ps.run("(keep)");
  // With six Subrs, 6 is the first index past the end. In the third program 1 2 div makes the
  // count 0.5, and in the last one procedure 9 is asked for where four exist. The drawing after
  // each failure must still come out whole.
  for (const char* program : {"0 500 hsbw 6 callsubr 10 hmoveto 1 hlineto endchar",
                              "0 500 hsbw -1 callsubr 10 hmoveto 1 hlineto endchar",
                              "0 500 hsbw 1 2 div 3 callothersubr 10 hmoveto 1 hlineto endchar",
                              "0 500 hsbw 0 9 callothersubr 10 hmoveto 1 hlineto endchar"}) {
    EXPECT_EQ(join(draw(program)), "M 10.0000 0.0000; L 11.0000 0.0000; E") << program;
    EXPECT_NE(out.take().find(">>> Decryption-Formel"), std::string::npos) << program;
    EXPECT_EQ(ps.stack(), "(keep)") << program;
  }
  // Every level entered has been left again, also on the paths that ended at the nesting bound or
  // in an error.
  EXPECT_EQ(ps.env->Charstring_Depth, 0);
}

TEST_F(Charstrings, BrokenFlexDrawsOnlyThroughItsOwnGlyph) {
  load({});
  // Starts a flex and ends without finishing it, with points at 500, 600 and 700 behind it.
  // Nothing is checked yet; this only sets up the state for the next glyph.
  draw("0 500 hsbw 500 500 rmoveto 1 callsubr 100 100 rmoveto 2 callsubr 100 100 rmoveto 2 callsubr");
  std::vector<std::string> ops = draw("0 500 hsbw 10 hmoveto 5 hlineto 50 15 0 0 callsubr");
  // This glyph ends a flex that it never started. The six curve points come out as 0 0; if the
  // collected points of the glyph before had survived, numbers such as 600 and 700 would appear
  // here.
  EXPECT_EQ(join(ops),
            "M 10.0000 0.0000; L 15.0000 0.0000; C 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000; "
            "C 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000; E");
}

TEST_F(Charstrings, Seac) {
  // The operands of seac are the accent's side bearing, its x and y offset, and the codes of base
  // and accent in the standard encoding: 65 is A and 194 is acute. Far uses 300, which lies
  // outside the 256 codes.
  load({{"A", "0 600 hsbw 0 0 rmoveto 600 0 rlineto 0 700 rlineto closepath endchar"},
        {"acute", "50 300 hsbw 0 800 rmoveto 100 100 rlineto closepath endchar"},
        {"Aacute", "20 600 hsbw 50 200 0 65 194 seac"},
        {"Loop", "20 600 hsbw 50 200 0 65 130 seac"},
        {"Far", "20 600 hsbw 50 200 0 65 300 seac"}});
  ps.run("currentfont /CharStrings get /Aacute get");
  // Popping hands the reference to the test, which has to release the glyph once the charstring
  // has run.
  PS_Item* glyph = PS_Pop_Oper_Stack(ps.env);
  PS_Clear_Current_Path(ps.env);
  FillCatcher::take();
  PS_Item* error = nullptr;
  PS_Run_Charstring(ps.env, glyph, &error);
  PS_Release_Item(ps.env, &glyph);
  // The accent (its own point 50 800) moves by 20 + 200 - 50 = 170.
  EXPECT_EQ(join(FillCatcher::take()),
            "M 0.0000 0.0000; L 600.0000 0.0000; L 600.0000 700.0000; Z; M 220.0000 800.0000; L 320.0000 900.0000; Z");
  // Width and side bearing are those of Aacute itself. Both parts run an hsbw of their own, and
  // the accent's would leave 300 and 50 here if it counted.
  EXPECT_EQ(gs()->Char_Width, 600u);
  EXPECT_EQ(gs()->Char_Side_Bearing, 20u);
  float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_TRUE(TGF_Equal_Floats(gs()->CTM, identity, 9)) << "the matrix comes back";
  EXPECT_EQ(out.take(), "");
  // A seac whose accent is itself a seac, and codes past 255: the base
  // alone, or nothing, and a line.
  for (const char* name : {"Loop", "Far"}) {
    ps.run(std::string("currentfont /CharStrings get /") + name + " get");
    glyph = PS_Pop_Oper_Stack(ps.env);
    PS_Run_Charstring(ps.env, glyph, &error);
    PS_Release_Item(ps.env, &glyph);
    // The contours are thrown away, since only the state afterwards matters here: In_Seac has to
    // be 0 again even when the composition was refused, because the next glyph starts from it.
    FillCatcher::take();
    EXPECT_EQ(ps.env->In_Seac, 0) << name;
  }
  EXPECT_EQ(ps.stack(), "");
}

// The commands with operator codes, called from PostScript, use the
// charstring stack and report through the dispatcher.
TEST_F(Charstrings, AsOperators) {
  load({});
  nameErrors(ps.env);
  // Runs one command through the operator dispatcher instead of a charstring. The item is kept
  // alive by its own reference during the call, and an error goes to the handler, which puts it on
  // the stack where the test can read it.
  auto run = [&](int32_t code) {
    PS_Item* op = PS_Create_Operator_Item(ps.env, code);
    PS_Add_Ref(op);
    PS_Item* error = PS_Execute_Operator(ps.env, op);
    PS_Release_Item(ps.env, &op);
    if (error) PS_Handle_Error(ps.env, error);
  };
  PS_Push_T1_Oper_Stack(ps.env, PS_Create_Integer_Item(ps.env, 5));
  run(PS_OP_CALLSUBR);
  // The failed command hands back its index and the array it looked in. The comparison stops after
  // 26 characters, at the first string of that array, because its contents are charstring bytes.
  EXPECT_EQ(ps.stack().substr(0, 26), "(rangecheck) callsubr 5 [(");
  ps.run("clear");
  // The dividend goes first and the divisor is on top, so this is 1 div 0. The function is called
  // directly, without the dispatcher, so that the error can be looked at and released here.
  PS_Push_T1_Oper_Stack(ps.env, PS_Create_Integer_Item(ps.env, 1));
  PS_Push_T1_Oper_Stack(ps.env, PS_Create_Integer_Item(ps.env, 0));
  PS_Item* error = PS_T1_Function_div(ps.env);
  EXPECT_NE(error, nullptr);
  PS_Release_Item(ps.env, &error);
  EXPECT_EQ(PS_Stack_Count(ps.env->Type1_BuildChar_Oper_Stack), 2) << "div by 0 keeps both numbers";
  ps.run("clear");
  EXPECT_EQ(ps.stack(), "");
  // "clear" empties only the operand stack; the two numbers that div kept are on the charstring
  // stack and need this call.
  PS_Clear_T1_Oper_Stack(ps.env);
}


// A Type 1 font written with fontTools (its charstring compiler and eexec):
// seac, flex, sbw, div, nested callsubr and hint replacement. Its glyphs,
// found by .findfont and drawn by their charstrings, equal fontTools'
// drawing, and at 100 points Ghostscript's charpath read back with
// pathforall (on its 1/64-point grid).
const char* const kFixtureFont = R"PY(import sys
from fontTools.misc.psCharStrings import T1CharString
from fontTools.misc.eexec import encrypt
out, drawing = sys.argv[1], sys.argv[2]
def cs(program):
    t = T1CharString(program=program)
    t.compile()
    return encrypt(b'\0\0\0\0' + t.bytecode, 4330)[0]
flex = [0, 500, 'hsbw', 50, 0, 'rmoveto', 100, 0, 'rlineto', 1, 'callsubr',
        10, 20, 'rmoveto', 2, 'callsubr', 10, 20, 'rmoveto', 2, 'callsubr', 20, 10, 'rmoveto', 2, 'callsubr',
        20, 0, 'rmoveto', 2, 'callsubr', 20, 0, 'rmoveto', 2, 'callsubr', 20, -10, 'rmoveto', 2, 'callsubr',
        10, -20, 'rmoveto', 2, 'callsubr', 50, 260, 20, 0, 'callsubr', 0, -300, 'rlineto', 'closepath', 'endchar']
glyphs = {
  '.notdef': [0, 250, 'hsbw', 'endchar'],
  'A': [20, 600, 'hsbw', 0, 0, 'rmoveto', 560, 0, 'rlineto', -280, 700, 'rlineto', 'closepath',
        100, 100, 'rmoveto', 360, 0, 'rlineto', -180, 400, 'rlineto', 'closepath', 'endchar'],
  'acute': [50, 300, 'hsbw', 0, 800, 'rmoveto', 100, 120, 'rlineto', 60, -30, 'rlineto', 'closepath', 'endchar'],
  'Aacute': [20, 600, 'hsbw', 50, 200, 0, 65, 194, 'seac'],
  # Metrics and seac operands computed with div, as many Type 1 fonts do.
  'Adiv': [201, 10, 'div', 6001, 10, 'div', 'hsbw', 501, 10, 'div', 2001, 10, 'div', 1, 2, 'div', 130, 2, 'div',
           388, 2, 'div', 'seac'],
  'Hdiv': [1001, 10, 'div', 6001, 10, 'div', 'hsbw', 0, 0, 'rmoveto', 300, 0, 'rlineto', 0, 300, 'rlineto',
           'closepath', 'endchar'],
  'Sdiv': [0, 3, 'div', 0, 7, 'div', 7001, 10, 'div', 0, 'sbw', 10, 0, 'rmoveto', 300, 0, 'rlineto', 0, 300,
           'rlineto', 'closepath', 'endchar'],
  'B': flex,
  'C': [0, 0, 700, 0, 'sbw', 100, 50, 'rmoveto', 300, 0, 200, 300, 0, 300, 'rrcurveto', -200, 'hlineto',
        -50, 30, -40, -100, 'vhcurveto', 'closepath', 'endchar'],
  'D': [30, 600, 'hsbw', 0, 0, 'rmoveto', 1001, 2, 'div', 0, 'rlineto', 0, 333, 'rlineto', 'closepath', 'endchar'],
  'E': [40, 600, 'hsbw', 4, 'callsubr', 'endchar'],
  'F': [40, 600, 'hsbw', 7, 1, 3, 'callothersubr', 'pop', 'callsubr', 0, 0, 'rmoveto', 200, 'hlineto',
        300, 'vlineto', 'closepath', 7, 1, 3, 'callothersubr', 'pop', 'callsubr', 300, 0, 'rmoveto', 50, 50, 50, 50,
        'hvcurveto', 'closepath', 'endchar'],
}
subrs = [[3, 0, 'callothersubr', 'pop', 'pop', 'setcurrentpoint', 'return'], [0, 1, 'callothersubr', 'return'],
         [0, 2, 'callothersubr', 'return'], ['return'],
         [10, 10, 'rmoveto', 5, 'callsubr', 'closepath', 'return'],
         [200, 0, 'rlineto', 6, 'callsubr', 'return'],
         [0, 200, 'rlineto', 10, 10, 'hstem', 'return'],
         [10, 10, 'hstem', 20, 5, 'vstem', 'return']]
private = b'dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n' \
          b'/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n/lenIV 4 def\n' \
          b'/OtherSubrs [{} {} {} {systemdict /internaldict known not {pop 3} {pop 3} ifelse} executeonly] noaccess def\n'
private += b'/Subrs %d array\n' % len(subrs)
for i, s in enumerate(subrs):
    b = cs(s)
    private += b'dup %d %d RD ' % (i, len(b)) + b + b' NP\n'
private += b'ND\n2 index /CharStrings %d dict dup begin\n' % len(glyphs)
for name, program in glyphs.items():
    b = cs(program)
    private += b'/%s %d RD ' % (name.encode(), len(b)) + b + b' ND\n'
private += b'end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n'
enc = encrypt(b'\0\0\0\0' + private, 55665)[0]
clear = (b'%!PS-AdobeFont-1.0: Fixture 1.0\n11 dict begin\n/FontName /Fixture def\n/PaintType 0 def\n'
         b'/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n'
         b'/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n'
         b'dup 65 /A put\ndup 66 /B put\ndup 67 /C put\ndup 68 /D put\ndup 69 /E put\ndup 70 /F put\n'
         b'dup 71 /Aacute put\ndup 72 /Adiv put\ndup 73 /Hdiv put\ndup 74 /Sdiv put\ndup 194 /acute put\n'
         b'readonly def\ncurrentdict end\ncurrentfile eexec\n')
open(out, 'wb').write(clear + enc.hex().encode() + b'\n' + (b'0' * 64 + b'\n') * 8 + b'cleartomark\n')

from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import DecomposingRecordingPen
def num(v):
    v = float(v)
    return '%.4f' % (0.0 if abs(v) < 5e-5 else v)
glyphset = T1Font(out).getGlyphSet()
with open(drawing, 'w') as f:
    for name in sorted(glyphset.keys()):
        pen = DecomposingRecordingPen(glyphset)
        glyphset[name].draw(pen)
        f.write('G %s\n' % name)
        contour, drawn = [], False
        for op, args in pen.value:
            if op == 'moveTo':
                contour, drawn = ['M ' + ' '.join(num(c) for c in args[0])], False
            elif op == 'lineTo':
                contour.append('L ' + ' '.join(num(c) for c in args[0])); drawn = True
            elif op == 'curveTo':
                contour.append('C ' + ' '.join(num(c) for p in args for c in p)); drawn = True
            elif op in ('closePath', 'endPath'):
                if drawn:
                    for line in contour + ['Z' if op == 'closePath' else 'E']:
                        f.write(line + '\n')
                contour, drawn = [], False
)PY";

// Turns "G name" blocks into a map from glyph name to operations. Lines before the first G are
// skipped, which also drops messages a tool prints first. A glyph without operations such as
// .notdef still gets an entry, so it counts in the size.
std::map<std::string, std::vector<std::string>> readGlyphs(const std::string& text) {
  std::map<std::string, std::vector<std::string>> glyphs;
  std::istringstream in(text);
  // Points into the map. That holds while further glyphs are added, as inserting into a std::map
  // does not move its elements.
  std::vector<std::string>* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 2, "G ") == 0)
      current = &glyphs[line.substr(2)];
    else if (current && !line.empty())
      current->push_back(line);
  }
  return glyphs;
}

// Operations scaled by a factor.
std::vector<std::string> scaled(const std::vector<std::string>& ops, double factor) {
  std::vector<std::string> out;
  for (const std::string& op : ops) {
    std::istringstream in(op);
    std::string line, name;
    in >> name;
    line = name;
    // Only the numbers change: "M 500 0" with factor 0.1 becomes M 50 0 in the format of
    // glyphtest::number. "Z" and "E" have no numbers and pass through unchanged.
    for (double v; in >> v;) line += " " + glyphtest::number(v * factor);
    out.push_back(line);
  }
  return out;
}

// One Python run writes both the font and fontTools' drawing of it. The font then goes through
// findfont and each charstring, in font units, and is compared with that drawing. The contours are
// kept in drawn for the second comparison with Ghostscript, in points.
TEST(Type1Fixture, DrawsAsFontToolsAndGhostscript) {
  quilltest::TempDir dir;
  std::filesystem::create_directories(dir.file("fonts"));
  std::string font = dir.file("fonts/Fixture.pfa");
  int exitCode = -1;
  quilltest::runPython(kFixtureFont, {font, dir.file("drawing.txt")}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::ifstream in(dir.file("drawing.txt"));
  // The {} is a default istreambuf_iterator, which marks the end of the stream, so this reads the
  // whole file.
  auto expected = readGlyphs(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_EQ(expected.size(), 12u);

  Interpreter ps;
  OutputCapture out;
  PS_Allow_Font_Folder(ps.env, dir.file("fonts"));
  FillCatcher::install(ps.env);
  ps.run("/Fixture findfont setfont");
  ASSERT_EQ(ps.stack(), "");
  std::map<std::string, std::vector<std::string>> drawn;
  for (const auto& [name, ops] : expected) {
    ps.run("currentfont /CharStrings get /" + name + " get");
    PS_Item* glyph = PS_Pop_Oper_Stack(ps.env);
    PS_Clear_Current_Path(ps.env);
    FillCatcher::take();
    PS_Item* error = nullptr;
    PS_Run_Charstring(ps.env, glyph, &error);
    PS_Release_Item(ps.env, &glyph);
    drawn[name] = FillCatcher::take();
    std::string why;
    EXPECT_TRUE(glyphtest::sameOps(drawn[name], ops, 0.001, &why)) << name << ": " << why;
  }
  EXPECT_EQ(out.take(), "") << "no command failed";
  // The interpreter is finished here. What follows works on drawn, which holds plain strings and
  // no items of ps.
  EXPECT_EQ(ps.release(), 0);

  // The comparison with fontTools has already taken place at this point, so only the second half
  // is skipped.
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
  // At 100 points with a FontMatrix of 0.001, one font unit is 0.1 point. That is the factor used
  // on our contours below.
  std::string program = "(" + font + ") run /Fixture findfont 100 scalefont setfont\n";
  // The codes have to match the Encoding written into the fixture font, where the composed glyphs
  // sit at 71 to 74. .notdef and acute are not shown on their own, which leaves ten of the twelve
  // glyphs.
  const std::map<std::string, int> codes = {{"A", 65}, {"B", 66}, {"C", 67}, {"D", 68},
                                            {"E", 69}, {"F", 70}, {"Aacute", 71}, {"Adiv", 72},
                                            {"Hdiv", 73}, {"Sdiv", 74}};
  // Prints each path in the form readGlyphs takes. The character is given as a hex string, 65 as
  // <41>. pathforall pushes x below y, so each pair is exchanged before printing. For a curve, 6
  // -2 roll brings the first of the three points to the top and 4 -2 roll the second.
  for (const auto& [name, code] : codes)
    program += "(G " + name + ") = newpath 0 0 moveto <" + "0123456789abcdef"[code >> 4] +
               std::string(1, "0123456789abcdef"[code & 15]) +
               "> false charpath {exch (M ) print =only ( ) print =} {exch (L ) print =only ( ) print =} "
               "{6 -2 roll exch (C ) print =only ( ) print =only ( ) print 4 -2 roll exch =only ( ) print =only "
               "( ) print exch =only ( ) print =} {(Z) =} pathforall\n";
  std::string path = dir.file("gs.ps");
  std::ofstream(path) << program;
  // -dDisableFAPI: Ghostscript's own Type 1 interpreter; the FreeType
  // bridge it uses by default moves points off the charstrings' values.
  FILE* pipe = popen(
      ("gs -q -sDEVICE=bbox -r7200 -dAlignToPixels=0 -dDisableFAPI=true -dBATCH -dNOPAUSE -dNOSAFER " + path + " 2>&1")
          .c_str(),
      "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  auto ghostscript = readGlyphs(text);
  for (const auto& [name, code] : codes) {
    // Ghostscript keeps a lone moveto after the last contour: contours
    // without drawing are dropped, as ours are.
    std::vector<std::string> theirs, contour;
    // True once the contour has more than its moveto. For glyph D Ghostscript gives M 3 0, L 53.05
    // 0, L 53.05 33.3, a line back to 3 0 and Z; the line back is removed, as fontTools and our
    // path do not have it.
    bool drawing = false;
    // A glyph that Ghostscript did not print gets an empty list from the [] operator, and the
    // comparison at the end then fails for it.
    for (const std::string& op : ghostscript[name]) {
      if (op[0] == 'M') {
        // A moveto without a Z before it ends an open contour. It is kept with an E if it drew
        // something and dropped otherwise.
        if (drawing) theirs.insert(theirs.end(), contour.begin(), contour.end()), theirs.push_back("E");
        contour = {op};
        drawing = false;
      } else if (op == "Z") {
        // Its closepath also returns by a line to the start.
        if (contour.size() > 2 && glyphtest::sameOps({"L" + contour.back().substr(1)}, {"L" + contour[0].substr(1)}, 0.02))
          contour.pop_back();
        if (drawing) theirs.insert(theirs.end(), contour.begin(), contour.end()), theirs.push_back("Z");
        contour.clear();
        drawing = false;
      } else {
        contour.push_back(op);
        drawing = true;
      }
    }
    // The last contour has no moveto after it to end it, so it is handled here by the same rule. A
    // lone moveto at the end disappears.
    if (drawing) theirs.insert(theirs.end(), contour.begin(), contour.end()), theirs.push_back("E");
    // The tolerance below is 0.002 point, which is 0.02 font units at this size and so wider than
    // the 0.001 units allowed against fontTools.
    std::string why;
    // Within the six digits Ghostscript prints.
    EXPECT_TRUE(glyphtest::sameOps(scaled(drawn[name], 0.1), theirs, 0.002, &why))
        << name << ": " << why << "\n" << text.substr(0, 2000);
  }
}

}  // namespace type1_test
