// The input file reader: formats by their first bytes, lengths checked
// against the data, the character mapping, eexec in both forms, loading
// through the zone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "postscript/filereader.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/context.h"
#include "tests/support/testsupport.h"

namespace filereader_test {

namespace {

// Low byte first, the order of the length fields in DOS EPS headers and PFB segments: 300000 is
// 0x000493E0 and gives E0 93 04 00.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// The length counts the data alone, not the six bytes of marker, type and length before it.
std::string pfbSegment(int type, const std::string& data) {
  return std::string{char(0x80), char(type)} + le32(uint32_t(data.size())) + data;
}
// The length counts the type byte and the zero after it as well as the data, so "first " with 6
// characters is stored with length 8.
std::string forkRecord(int type, const std::string& data) {
  return be32(uint32_t(data.size() + 2)) + std::string{char(type), 0} + data;
}

// Each key step mixes in the cipher byte just made, so bytes have to be encrypted in order from
// the first. With the default key 55665 (0xD971) the byte mask is 0xD9, and 'L' (0x4C) becomes
// 0x95. The cast back to 16 bits is the modulo 65536 of the cipher.
std::string encrypt(const std::string& plain, uint16_t key = 55665) {
  std::string out;
  for (char p : plain) {
    auto c = static_cast<uint8_t>(uint8_t(p) ^ (key >> 8));
    key = static_cast<uint16_t>((c + key) * 52845u + 22719u);
    out += char(c);
  }
  return out;
}

// A line end follows every eighth byte, so longer input makes the reader skip line ends between
// digit pairs.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out += digits[uint8_t(bytes[i]) >> 4];
    out += digits[uint8_t(bytes[i]) & 15];
    if (i % 8 == 7) out += '\n';
  }
  return out;
}

// Reads characters until the end mark.
std::string readAll(Environment* env, PS_Item* file, size_t limit = 1000) {
  std::string out;
  // The limit is tested before the read, so reaching it consumes no further character. The end
  // mark is consumed but not stored, which lets a second call go on behind a decrypted 4.
  for (int8_t c; out.size() < limit && (c = PS_Read_File_Char(env, file)) != 4;) out += char(c);
  return out;
}

}  // namespace

TEST(FileFormats, BytesHandedOnByFormat) {
  // The explicit length keeps the leading zero byte. The 0x80 inside is data that looks like a
  // segment marker, so a reader has to go by the lengths and not search for markers.
  std::string binary("\x00\x01\xff\x80\x0a", 5);
  std::string fork(256, '\0');
  // The first four bytes give 256 as the offset of the first record, which is why the records are
  // appended to a block of exactly that size. Types 2 and 1 are joined in file order; type 5 ends
  // the reading, so the type 1 record behind it stays out.
  fork.replace(0, 6, be32(256) + std::string("\x00\x00", 2));
  fork += forkRecord(2, "first ") + forkRecord(1, "second") + forkRecord(5, "never") + forkRecord(1, "after");
  // With a header length of 0 the records begin right after these six bytes.
  std::string zeroFork = be32(0) + std::string("\x00\x00", 2) + forkRecord(1, "x");
  struct Case {
    const char* what;
    std::string file;
    PS_File_Format format;
    std::string expected;
  };
  // In the first DOS EPS case the header takes 12 bytes and "xxxx" fills up to offset 16, where 5
  // bytes give "hello". An EPS length of 1000 over 3 remaining bytes is clipped to those 3, but a
  // PFB segment that runs past the end is dropped whole: "pfb cut" keeps 6 header bytes and 2 of 5
  // data bytes, and only the segment before it comes out.
  const Case cases[] = {
      {"three bytes", "abc", PS_FORMAT_PLAIN, "abc"},
      {"plain", "%!PS\n1 2 add\n", PS_FORMAT_PLAIN, "%!PS\n1 2 add\n"},
      {"dos eps", std::string("\xC5\xD0\xD3\xC6", 4) + le32(16) + le32(5) + "xxxxhello world", PS_FORMAT_DOS_EPS,
       "hello"},
      {"dos eps other signature", std::string("\xC5\xD0\x00\x00", 4) + le32(12) + le32(3) + "abc",
       PS_FORMAT_DOS_EPS, "abc"},
      {"dos eps length 0", std::string("\xC5\xD0\xD3\xC6", 4) + le32(12) + le32(0) + "abc", PS_FORMAT_DOS_EPS, ""},
      {"dos eps past the end", std::string("\xC5\xD0\xD3\xC6", 4) + le32(12) + le32(1000) + "abc",
       PS_FORMAT_DOS_EPS, "abc"},
      {"dos eps offset beyond", std::string("\xC5\xD0\xD3\xC6", 4) + le32(0xFFFFFFF0) + le32(10) + "abc",
       PS_FORMAT_DOS_EPS, ""},
      {"pfb", pfbSegment(1, "text ") + pfbSegment(2, binary) + pfbSegment(1, " tail") + "\x80\x03",
       PS_FORMAT_PFB, "text " + binary + " tail"},
      {"pfb cut", pfbSegment(1, "text ") + pfbSegment(2, binary).substr(0, 8), PS_FORMAT_PFB, "text "},
      {"pfb huge length", std::string("\x80\x01", 2) + le32(0xFFFFFFFF) + "abc", PS_FORMAT_PFB, ""},
      {"resource fork", fork, PS_FORMAT_RESOURCE_FORK, "first second"},
      {"fork zero length header", zeroFork, PS_FORMAT_RESOURCE_FORK, "x"},
      {"fork short record", forkRecord(1, "") .substr(0, 4) + std::string("\x01\x00", 2) + be32(1) +
                                std::string("\x02\x00", 2) + "zz",
       PS_FORMAT_RESOURCE_FORK, ""},
  };
  for (const Case& c : cases) {
    PS_File_Format format = PS_FORMAT_PLAIN;
    std::string out =
        PS_Extract_PostScript(reinterpret_cast<const uint8_t*>(c.file.data()), int64_t(c.file.size()), &format);
    EXPECT_EQ(format, c.format) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(FileReader, CharacterMappingAndEnd) {
  // Taken before the context exists and compared after its scope closes, so the context's own
  // memory is covered too.
  int64_t start = VM_Bytes_In_Use();
  {
    TestContext ctx;
    std::string bytes = std::string("a\tb\nc\rd\x04") + char(200) + char(127) + char(128) + "~";
    PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("x"), PS_Make_Input_Stream(ctx.get(), bytes));
    PS_Add_Ref(file);
    // Tab reads as a blank and both line ends as 13. A raw 4 also becomes 13, so data cannot pass
    // for the end mark. Byte 200 is kept and appears as 200 - 256 = -56 in the signed result,
    // while 127 and 128 become 13. The two closing 4s show that reading past the end repeats the
    // mark.
    const int expected[] = {'a', 32, 'b', 13, 'c', 13, 'd', 13, -56, 13, 13, '~', 4, 4};
    for (int e : expected) EXPECT_EQ(PS_Read_File_Char(ctx.get(), file), e);
    EXPECT_EQ(file->value.file->input, nullptr) << "the end closes the file";
    PS_Release_Item(ctx.get(), &file);

    PS_Item* empty = PS_Create_File_Item(ctx.get(), PS_String("e"), PS_Make_Input_Stream(ctx.get(), ""));
    PS_Add_Ref(empty);
    EXPECT_EQ(PS_Read_File_Char(ctx.get(), empty), 4);
    PS_Release_Item(ctx.get(), &empty);
    EXPECT_EQ(ctx.Release(), 0);
  }
  EXPECT_EQ(VM_Bytes_In_Use(), start);
}

TEST(FileReader, EexecInBothForms) {
  TestContext ctx;
  const std::string plain = "dup 5 get\rend\x04 more";
  // "LEAD" fills the four lead bytes that eexec decrypts and throws away; they still advance the
  // key, so they must be encrypted together with the text.
  std::string cipher = encrypt("LEAD" + plain);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The line end before the cipher has to be skipped in both forms. The first cipher byte is 0x95,
  // which is no hex digit, so the binary form can be told from the hex one.
  const Case cases[] = {{"binary", "\r\n" + cipher}, {"hex", "\r\n" + hex(cipher)}};
  for (const Case& c : cases) {
    PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("f"), PS_Make_Input_Stream(ctx.get(), c.bytes));
    PS_Add_Ref(file);
    PS_Start_Eexec(file);
    EXPECT_TRUE(file->value.file->eexecActive) << c.what;
    // Decrypted bytes come unmapped; a decrypted 4 reads as the end.
    EXPECT_EQ(readAll(ctx.get(), file), "dup 5 get\rend") << c.what;
    // The decrypted 4 stopped the first read without closing the file, so the rest is still there.
    EXPECT_EQ(readAll(ctx.get(), file), " more") << c.what;
    PS_Release_Item(ctx.get(), &file);
  }
  // Lead bytes cut short change nothing.
  PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("f"), PS_Make_Input_Stream(ctx.get(), "\n\nab"));
  PS_Add_Ref(file);
  PS_Start_Eexec(file);
  EXPECT_FALSE(file->value.file->eexecActive);
  PS_Release_Item(ctx.get(), &file);

  // The key is passed by address and advanced by each call, so one variable has to serve the whole
  // string in order.
  uint16_t key = 4330;
  std::string enc = encrypt("abc", 4330);
  std::string dec;
  for (char c : enc) dec += char(T1FO_Decrypt_Byte(uint8_t(c), &key));
  EXPECT_EQ(dec, "abc");
  EXPECT_EQ(PS_Hex_Pair_Value('f', 'F'), 255);
  // A character that is no hex digit counts as 0: 0 * 16 + 7 = 7.
  EXPECT_EQ(PS_Hex_Pair_Value('x', '7'), 7);
}

TEST(FileReader, LoadingCountsAgainstTheZone) {
  quilltest::TempDir dir;
  std::string path = dir.path() + "/data.pfb";
  std::string body = pfbSegment(1, std::string(300000, 'a')) + "\x80\x03";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path, std::ios::binary) << body;
  {
    TestContext ctx;
    PS_File_Format format = PS_FORMAT_PLAIN;
    PS_Input_Stream* stream = PS_Load_Input_File(ctx.get(), path, &format);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(format, PS_FORMAT_PFB);
    // Only the data counts, without the 6 header bytes and the 2 of the end marker.
    EXPECT_EQ(stream->length, 300000);
    PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("data.pfb"), stream);
    PS_Add_Ref(file);
    PS_Release_Item(ctx.get(), &file);
    EXPECT_EQ(PS_Load_Input_File(ctx.get(), dir.path(), &format), nullptr) << "a directory";
    EXPECT_EQ(PS_Load_Input_File(ctx.get(), dir.path() + "/missing", &format), nullptr);
  }
  // 256 << 10 is 262144 bytes, less than the 300000 the file holds.
  TestContext small(int64_t{256} << 10);
  EXPECT_EQ(PS_Load_Input_File(small.get(), path), nullptr) << "larger than the zone allows";
}

namespace {
// Text() can be null, and a std::string must not be built from a null pointer.
std::string text(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : ""; }
}  // namespace

TEST(FileNames, SplitAndResolve) {
  // The last dot starts the extension, but only behind the last slash: the dot in "d.x/file"
  // belongs to the directory. A backslash does not separate, so it stays in the base name. A slash
  // in first place yields an empty directory and is not kept in the base.
  const char* const splits[][4] = {{"C:/fonts/a.b.eps", "C:/fonts/", "a.b", ".eps"},
                                   {"glyph", "", "glyph", ""},
                                   {".eps", "", "", ".eps"},
                                   {"/a.eps", "", "a", ".eps"},
                                   {"C:\\x\\y.eps", "", "C:\\x\\y", ".eps"},
                                   {"d.x/file", "d.x/", "file", ""}};
  for (const auto& s : splits) {
    PS_String directory, base, extension;
    PS_Split_File_Name(PS_String(s[0]), directory, base, extension);
    EXPECT_EQ(text(directory) + "|" + text(base) + "|" + text(extension), std::string(s[1]) + "|" + s[2] + "|" + s[3])
        << s[0];
  }
  PS_String result;
  // Parts the name lacks come from the current file's path. "sub/x" has a directory of its own and
  // takes only ".eps"; "x" takes both directory and extension. With no current path, the working
  // directory is used.
  EXPECT_TRUE(PS_Resolve_File_Name(result, PS_String("sub/x"), PS_String("C:/d/y.eps")));
  EXPECT_EQ(text(result), "sub/x.eps");
  PS_Resolve_File_Name(result, PS_String("x"), PS_String("C:/fonts/a.pfb"));
  EXPECT_EQ(text(result), "C:/fonts/x.pfb");
  PS_Resolve_File_Name(result, PS_String("PS_SETUP.PS"), PS_String(""));
  EXPECT_EQ(text(result), std::filesystem::current_path().string() + "/PS_SETUP.PS");
}

TEST(FileNames, OpenIsConfinedToThePolicy) {
  quilltest::TempDir allowed, outside;
  std::ofstream(allowed.file("a.pfb")) << "outer";
  std::ofstream(allowed.file("x.pfb")) << "inner";
  std::ofstream(outside.file("secret.ps")) << "secret";
  // The link lies in the allowed folder but its target does not, so a check of the name alone
  // would let it through.
  std::filesystem::create_symlink(outside.file("secret.ps"), allowed.file("link.pfb"));
  std::filesystem::create_directory(allowed.file("dir.pfb"));
  TestContext ctx;
  Environment* env = ctx.get();
  PS_Allow_Read_Folder(env, allowed.path());
  OutputCapture out;
  auto open = [&](const std::string& name, PS_Item** file) {
    PS_Item* nameItem = PS_Create_String_Item(env, PS_String(name.c_str()));
    PS_Add_Ref(nameItem);
    PS_Item* error = PS_Open_File(env, nameItem, nullptr, file);
    PS_Release_Item(env, &nameItem);
    bool ok = error == nullptr;
    PS_Release_Item(env, &error);
    return ok;
  };
  // Gives "x" its folder and its ".pfb" extension.
  env->Current_File_Path = PS_String(allowed.file("a.pfb").c_str());
  PS_Item* file = nullptr;
  ASSERT_TRUE(open("x", &file));
  EXPECT_EQ(text(env->Current_File_Path), allowed.file("x.pfb"));
  EXPECT_EQ(readAll(env, file), "inner");
  PS_Release_Item(env, &file);
  EXPECT_EQ(text(env->Current_File_Path), allowed.file("a.pfb")) << "the outer path returns";
  EXPECT_EQ(out.take(), "");

  struct Case {
    std::string name;
    bool refusedLine;
  };
  // Names the policy or the file type rules out write a line; a missing file inside the allowed
  // folder fails silently.
  const Case refused[] = {{outside.file("secret.ps"), true},
                          {allowed.file("link.pfb"), true},
                          {allowed.file("dir.pfb"), true},
                          {allowed.file("missing.pfb"), false}};
  for (const Case& c : refused) {
    EXPECT_FALSE(open(c.name, &file)) << c.name;
    EXPECT_EQ(file, nullptr);
    // A failed open must leave the path alone, or later relative names would resolve against the
    // wrong folder.
    EXPECT_EQ(text(env->Current_File_Path), allowed.file("a.pfb")) << c.name;
    EXPECT_EQ(out.take(), c.refusedLine ? "refused: " + c.name + "\n" : "") << c.name;
  }
  // The name refused in the loop above opens once it is allowed by itself, without its folder
  // being allowed.
  PS_Allow_Read_File(env, outside.file("secret.ps"));
  EXPECT_TRUE(open(outside.file("secret.ps"), &file)) << "a file the embedding code names";
  PS_Release_Item(env, &file);
  EXPECT_EQ(ctx.Release(), 0);
}

}  // namespace filereader_test
