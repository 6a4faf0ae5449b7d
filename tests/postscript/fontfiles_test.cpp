// Real Type 1 fonts: every installed .pfb loads to the bytes fontTools'
// readPFB gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "postscript/filereader.h"
#include "tests/postscript/context.h"
#include "tests/support/testsupport.h"

namespace fontfiles_test {

TEST(FontFiles, PfbLoadsLikeFontTools) {
  std::vector<std::string> fonts;
  // With an error code the iterator does not throw on a missing directory but yields nothing, so
  // the test ends in the skip below.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/X11/Type1", error))
    if (entry.path().extension() == ".pfb") fonts.push_back(entry.path().string());
  if (fonts.empty()) GTEST_SKIP() << "no .pfb fonts installed (fonts-urw-base35)";
  quilltest::TempDir out;
  // The script sees the output folder as sys.argv[1] and the fonts from sys.argv[2] on. It names
  // each result by its position, so the order of fonts must stay unchanged until the comparison
  // loop has used the same index.
  std::vector<std::string> args{out.path()};
  args.insert(args.end(), fonts.begin(), fonts.end());
  int exitCode = -1;
  quilltest::runPython(
      "import os, sys\n"
      "from fontTools.t1Lib import readPFB\n"
      "for i, path in enumerate(sys.argv[2:]):\n"
      "    data = readPFB(path)\n"
      "    open(os.path.join(sys.argv[1], '%d.bin' % i), 'wb').write(data)\n",
      args, &exitCode);
  ASSERT_EQ(exitCode, 0);
  TestContext ctx;
  for (size_t i = 0; i < fonts.size(); ++i) {
    PS_File_Format format = PS_FORMAT_PLAIN;
    PS_Input_Stream* stream = PS_Load_Input_File(ctx.get(), fonts[i], &format);
    ASSERT_NE(stream, nullptr) << fonts[i];
    EXPECT_EQ(format, PS_FORMAT_PFB);
    std::vector<uint8_t> expected = quilltest::readFile(out.file(std::to_string(i) + ".bin"));
    // Copied before the stream is handed to a file item, whose release below also gives the
    // stream's memory back.
    std::vector<uint8_t> loaded(stream->bytes, stream->bytes + stream->length);
    EXPECT_EQ(loaded, expected) << fonts[i];
    PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("f"), stream);
    PS_Add_Ref(file);
    PS_Release_Item(ctx.get(), &file);
  }
  EXPECT_EQ(ctx.Release(), 0);
}

// Every .t1 of fonts-urw-base35 reads after eexec, up to its closefile, as
// fontTools' eexec decryption without the four lead bytes.
TEST(FontFiles, EexecDecryptsLikeFontTools) {
  std::vector<std::string> fonts;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/type1/urw-base35", error))
    if (entry.path().extension() == ".t1") fonts.push_back(entry.path().string());
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  quilltest::TempDir out;
  std::vector<std::string> args{out.path()};
  args.insert(args.end(), fonts.begin(), fonts.end());
  int exitCode = -1;
  // The script takes the section as hex when its first four bytes are all hex digits, and then
  // cuts it at the first run of ten zeros, the start of the trailer. Adding 9 keeps the word
  // closefile itself. A font without eexec or closefile raises an exception, which the exit code
  // check below reports.
  quilltest::runPython(
      "import binascii, os, re, string, sys\n"
      "from fontTools.misc.eexec import decrypt\n"
      "for i, path in enumerate(sys.argv[2:]):\n"
      "    data = open(path, 'rb').read()\n"
      "    start = data.index(b'eexec') + 5\n"
      "    while data[start] in b'\\r\\n\\t': start += 1\n"
      "    cipher = data[start:]\n"
      "    if all(chr(c) in string.hexdigits for c in cipher[:4]):\n"
      "        cipher = binascii.unhexlify(re.sub(rb'[^0-9a-fA-F]', b'', cipher.split(b'0000000000')[0]))\n"
      "    plain, _ = decrypt(cipher, 55665)\n"
      "    plain = plain[4:]\n"
      "    plain = plain[:plain.index(b'closefile') + 9]\n"
      "    open(os.path.join(sys.argv[1], '%d.bin' % i), 'wb').write(plain)\n",
      args, &exitCode);
  ASSERT_EQ(exitCode, 0);
  TestContext ctx;
  for (size_t i = 0; i < fonts.size(); ++i) {
    PS_Item* file = PS_Create_File_Item(ctx.get(), PS_String("f"), PS_Load_Input_File(ctx.get(), fonts[i]));
    ASSERT_NE(file, nullptr);
    PS_Add_Ref(file);
    std::string text;
    // The size test comes first because size() - 5 would wrap around on a shorter text. The cap of
    // 100000 characters stops the search in a file that never says eexec.
    while (text.size() < 100000 && (text.size() < 5 || text.compare(text.size() - 5, 5, "eexec") != 0)) {
      int8_t c = PS_Read_File_Char(ctx.get(), file);
      if (c == 4) break;
      text += char(c);
    }
    // Has to follow directly on the word eexec, while the file still stands before the line end
    // and the lead bytes.
    PS_Start_Eexec(file);
    std::vector<uint8_t> plain;
    const std::string end = "closefile";
    uint8_t byte = 0;
    // Read as bytes, not characters: decrypted charstrings can hold the value 4, which a character
    // read could not tell from the end. Here the end comes as the return value, apart from the
    // data.
    while (PS_Read_File_Byte(file, &byte)) {
      plain.push_back(byte);
      // Stops at the same place as the script; reading on would decrypt the trailer into noise.
      if (plain.size() >= end.size() && std::equal(end.begin(), end.end(), plain.end() - end.size())) break;
    }
    EXPECT_EQ(plain, quilltest::readFile(out.file(std::to_string(i) + ".bin"))) << fonts[i];
    PS_Release_Item(ctx.get(), &file);
  }
  EXPECT_EQ(ctx.Release(), 0);
}

}  // namespace fontfiles_test
