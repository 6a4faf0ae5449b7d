// File and output operators: reads of fixture files in a folder on the
// read policy, the print formats, the refusals that leave the disk as it
// was, and files outside the policy that are never read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "postscript/routines.h"
#include "tests/postscript/tables.h"

namespace fileops_test {

namespace {

namespace fs = std::filesystem;

// Listing, sizes and modification times of a folder.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const std::string& folder) {
  // Keyed by full path, so comparing two snapshots with == shows an added, removed or renamed
  // entry as well as a changed size or time.
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::error_code error;
    // Folders get size 0 because file_size is meant for regular files. The error_code overload
    // keeps an unreadable time from throwing.
    files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time(error)};
  }
  return files;
}

}  // namespace

// Each row gives a program and the stack it must leave, top first. A refused operator leaves its
// operands, then its own name, then the error name as a string, so "(rangecheck) readline (abc)
// -file-" reads from the error down to the file.
TEST(FileOperators, ReadsOfFixtureFiles) {
  quilltest::TempDir dir;
  // Binary mode keeps the bytes exactly as written; octal 310 is the 200 that the first row
  // expects.
  std::ofstream(dir.file("data.txt"), std::ios::binary) << "a\tb\310\n\nline two\n";
  // The line end and the blank between digit pairs are skipped. The single 4 at the end has no
  // partner and adds no character, so the 8-character string holds ABCD and four blanks, and the
  // result is false.
  std::ofstream(dir.file("hex.txt"), std::ios::binary) << "414243\n44 4";
  // Nine bytes with the line end. The 12-character readstring row therefore runs three past the
  // end, and these come back as byte 4 with the result still true.
  std::ofstream(dir.file("long.txt"), std::ios::binary) << "abcdefgh\n";
  struct Row {
    std::string program;
    std::string stack;
  };
  // The closing slash lets the rows append a file name, and d alone names the folder itself in the
  // status row.
  const std::string d = dir.path() + "/";
  const Row rows[] = {
      // a, tab (read as a blank), b, byte 200, then the line end as 13.
      {"(" + d + "data.txt) (r) file dup read 3 -1 roll dup read 3 -1 roll dup read 3 -1 roll dup read 3 -1 roll "
       "read pop",
       "13 true 200 true 98 true 32 true 97"},
      // readline skips the empty line; the fixture's tab reads as a blank.
      {"/g (" + d + "data.txt) (r) file def g 20 string readline g 20 string readline",
       "true (line two            ) true (a b\\310                )"},
      {"(" + d + "long.txt) (r) file 3 string readline", "(rangecheck) readline (abc) -file-"},
      {"(" + d + "hex.txt) (r) file 8 string readhexstring", "false (ABCD    )"},
      {"(" + d + "long.txt) (r) file 12 string readstring",
       "true (abcdefgh\\r\\004\\004\\004)"},
      {"(" + d + "long.txt) (r) file bytesavailable", "-1"},
      {"(" + d + "long.txt) status (" + d + "none.txt) status (" + d + ") status", "false false true"},
      {"(" + d + "none.txt) (r) file", "(undefinedfilename) file (r) (" + d + "none.txt)"},
      {"(" + d + "long.txt) (w) file", "(invalidfileaccess) file (w) (" + d + "long.txt)"},
      {"(" + d + "long.txt) deletefile", "(invalidfileaccess) deletefile (" + d + "long.txt)"},
      {"(" + d + "long.txt) (x) renamefile", "(invalidfileaccess) renamefile (x) (" + d + "long.txt)"},
      {"(" + d + "long.txt) (r) file dup 65 write", "(invalidaccess) write 65 -file- -file-"},
      {"(" + d + "long.txt) (r) file dup (x) writestring", "(invalidaccess) writestring (x) -file- -file-"},
      {"(" + d + "long.txt) (r) file dup read pop pop dup resetfile read", "true 97"},
      {"(" + d + "long.txt) (r) file dup closefile read", "false"},
      {"currentfile type", "filetype"},
      {"{currentfile} stopped", "false -file-"},
  };
  for (const Row& row : rows) {
    Interpreter ps;
    // The folder must be on the read policy before the program runs.
    PS_Allow_Read_Folder(ps.env, dir.path());
    nameErrors(ps.env);
    OutputCapture out;
    ps.run(row.program);
    EXPECT_EQ(ps.stack(), row.stack) << row.program;
  }
}

TEST(FileOperators, ReadsEqualGhostscript) {
  // Programs whose reads are standard PostScript, on the same fixture
  // files. Where the engine differs (a tab reads as a blank, readline and
  // readhexstring return the whole string, status pushes no sizes, resetfile
  // rewinds) the table above holds the engine's own results.
  quilltest::TempDir dir;
  std::ofstream(dir.file("data.txt"), std::ios::binary) << "abc\nline two\n";
  std::ofstream(dir.file("hex.txt"), std::ios::binary) << "41 42\n4 3";
  const std::string d = dir.path() + "/";
  const std::vector<Case> cases = {
      {"/f (" + d + "data.txt) (r) file def f read f read f read", "true 99 true 98 true 97"},
      {"(" + d + "data.txt) (r) file 3 string readstring", "true (abc)"},
      {"(" + d + "data.txt) (r) file dup 100 string readstring pop pop read", "false"},
      {"(" + d + "hex.txt) (r) file 3 string readhexstring", "true (ABC)"},
      {"(" + d + "data.txt) (r) file dup closefile read", "false"},
      {"(" + d + "data.txt) (r) file dup read pop pop dup closefile dup read exch read", "false false"},
      {"(" + d + "none.txt) status", "false"},
  };
  bool gs = haveGhostscript();
  // The engine's own results are checked whether or not Ghostscript is installed; only the second
  // comparison depends on it.
  for (const Case& c : cases) {
    Interpreter ps;
    PS_Allow_Read_Folder(ps.env, dir.path());
    OutputCapture out;
    ps.run(c.program);
    EXPECT_EQ(ps.stack(), c.stack) << c.program;
    if (gs) {
      EXPECT_EQ(ghostscriptStackReading(c.program, dir.path()), c.stack) << c.program << " in Ghostscript";
    }
  }
  // This stands last so that the skip is reported only after every engine check has run, and a
  // failed check still fails the test.
  if (!gs) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
}

TEST(FileOperators, ClosefileEndsTheEncryptedSectionFirst) {
  // A binary encrypted section (four lead bytes, then "abc") followed by
  // plain "XY": the first closefile returns to plain reading, the second
  // closes the file.
  std::string bytes;
  // The running key of eexec encryption, kept to 16 bits. First step: 55665 is 0xD971, its high
  // byte 0xD9 turns 0xF0 into 0x29, and the next key is (41 + 55665) * 52845 + 22719 modulo 65536
  // = 60241.
  uint16_t key = 55665;
  for (uint8_t plain : {uint8_t{0xF0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{'a'}, uint8_t{'b'}, uint8_t{'c'}}) {
    auto cipher = static_cast<uint8_t>(plain ^ (key >> 8));
    // The next key depends on the cipher byte, not the plain one. The u suffixes matter: the
    // product can pass the range of a signed int but still fits 32 unsigned bits.
    key = static_cast<uint16_t>((cipher + key) * 52845u + 22719u);
    bytes += static_cast<char>(cipher);
  }
  // A hex digit at the start could make the section pass for hexadecimal text. The cast is needed
  // because isxdigit is undefined for negative char values.
  ASSERT_FALSE(isxdigit(static_cast<uint8_t>(bytes[0]))) << "the section must read as binary";
  bytes += "XY";
  Interpreter ps;
  // The stream is built from memory, so this test needs no fixture file and no read policy.
  PS_Item* file = PS_Create_File_Item(ps.env, PS_String("enc"), PS_Make_Input_Stream(ps.env, bytes));
  PS_Start_Eexec(file);
  ASSERT_TRUE(file->value.file->eexecActive);
  PS_Push_Oper_Stack(ps.env, file);
  // The first read already gives 97, so the four lead bytes never reach the program. Three reads
  // use up the section, and after the first closefile the next read gives 88, the X, with nothing
  // lost between.
  ps.run("/f exch def f read f read f read f closefile f read f read f closefile f read");
  EXPECT_EQ(ps.stack(), "false true 89 true 88 true 99 true 98 true 97");
  EXPECT_EQ(ps.release(), 0);
}

TEST(FileOperators, PrintFormats) {
  struct Row {
    const char* program;
    const char* output;
  };
  // The table also fixes what stays silent: == prints nothing for 5 and (a) but a type name for
  // the dictionary and the save object. The stack operator prints from the bottom up, and TRUE is
  // padded to the width of FALSE.
  const Row rows[] = {
      {"5 = 1.5 = true = false = (abc) = /nm = 1e10 = 0.1 =", "(5)\n(1.5)\n( TRUE)\n(FALSE)\n(abc)\n(nm)\n(1e+10)\n(0.1)\n"},
      {"5 dict = [1] = null =", "(-nonstringval-)\n(-nonstringval-)\n(-nonstringval-)\n"},
      {"5 == (a) == 5 dict == save ==", "-dicttype-\n-savetype-\n"},
      {"1 (x) 5 dict stack pstack", "(1)\n(x)\n(-nonstringval-)\n-dicttype-\n"},
      {"(no line end) print flush true echo", "no line end\n"},
  };
  for (const Row& row : rows) {
    Interpreter ps;
    OutputCapture out;
    ps.run(row.program);
    std::string text = out.take();
    // save writes its notice first.
    size_t notice = text.find(" $$$$  VM Save called \n");
    // The notice is cut out so that the row lists only what the print operators write.
    if (notice != std::string::npos) text.erase(notice, strlen(" $$$$  VM Save called \n"));
    EXPECT_EQ(text, row.output) << row.program;
  }
}

TEST(FileOperators, NothingOnDiskChangesAndOutsideFilesAreNotRead) {
  quilltest::TempDir dir, outside;
  std::ofstream(dir.file("a.ps"), std::ios::binary) << "(in) ";
  std::ofstream(outside.file("secret.ps"), std::ios::binary) << "(secret) ";
  fs::create_directory(dir.path() + "/sub");
  // The link lies inside the permitted folder but its target does not, so a check of the path's
  // text alone would let it through.
  fs::create_symlink(outside.file("secret.ps"), dir.path() + "/link.ps");
  // Both snapshots are taken once the fixtures are complete; a later change to them here would
  // look like one made by the program.
  auto before = snapshot(dir.path());
  auto beforeOutside = snapshot(outside.path());
  const std::string d = dir.path() + "/";
  std::string program;
  // An existing file, a missing one, one outside, the link, a subfolder, and a path that climbs
  // out with "..".
  for (const std::string& name : {d + "a.ps", d + "new.ps", outside.file("secret.ps"), d + "link.ps", d + "sub",
                                 d + "../" + fs::path(outside.path()).filename().string() + "/secret.ps"}) {
    // The pops match a refusal: stopped pushes its result above the operands left behind, one for
    // deletefile and two for renamefile and file.
    program += "{(" + name + ") deletefile} stopped pop pop ";
    program += "{(" + name + ") (" + d + "b.ps) renamefile} stopped pop pop pop ";
    program += "{(" + name + ") (w) file} stopped pop pop pop ";
    program += "{(" + name + ") (a) file} stopped pop pop pop ";
    program += "{(" + name + ") (r) file closefile} stopped pop ";
    // Only the result of stopped is popped, so a string pushed by a file that did run stays on the
    // stack for the checks below.
    program += "{(" + name + ") run} stopped pop ";
    program += "(" + name + ") status pop ";
  }
  Interpreter ps;
  PS_Allow_Read_Folder(ps.env, dir.path());
  OutputCapture out;
  ps.run(program);
  std::string stack = ps.stack();
  // Refused names stay on the stack too, but a path ending in secret.ps does not contain
  // "(secret)" with both parentheses.
  EXPECT_EQ(stack.find("(secret)"), std::string::npos) << stack;
  // Shows that the permitted file really ran; without it the check above would also pass if
  // nothing ran at all.
  EXPECT_NE(stack.find("(in)"), std::string::npos) << stack;
  EXPECT_EQ(snapshot(dir.path()), before);
  EXPECT_EQ(snapshot(outside.path()), beforeOutside);
}

TEST(DebugDumps, FramingLinesAndSlotNumbers) {
  struct Row {
    const char* program;
    const char* output;
    const char* stack;
  };
  // Slots count from 0 at the bottom. A plain dumpexec sees only the running file, and two nested
  // exec calls add slots 1 and 2. A wrong operand for dumpdict still prints both framing lines and
  // stays on the stack under the error.
  const Row rows[] = {
      {"dumpoper", "---------- OPER >>>>>>>>>>\n<<<<<<<<<< OPER ----------\n", ""},
      {"1 2 3 dumpoper", "---------- OPER >>>>>>>>>>\n 0 1 2<<<<<<<<<< OPER ----------\n", "3 2 1"},
      {"dumpexec", "---------- EXEC >>>>>>>>>>\n 0<<<<<<<<<< EXEC ----------\n", ""},
      {"{{dumpexec} exec} exec", "---------- EXEC >>>>>>>>>>\n 0 1 2<<<<<<<<<< EXEC ----------\n", ""},
      {"3 dict dup /a 1 put dumpdict", "---------- DICT >>>>>>>>>>\n 1  <<<<<<<<<< DICT ----------\n", ""},
      {"5 dumpdict", "---------- DICT >>>>>>>>>>\n<<<<<<<<<< DICT ----------\n", "(typecheck) dumpdict 5"},
  };
  for (const Row& row : rows) {
    Interpreter ps;
    nameErrors(ps.env);
    OutputCapture out;
    ps.run(row.program);
    EXPECT_EQ(out.take(), row.output) << row.program;
    EXPECT_EQ(ps.stack(), row.stack) << row.program;
  }
  // The bind trace: "B> ", the address line of the procedure, its element
  // numbers, a line end.
  Interpreter ps;
  ps.env->Trace_Enabled = 1;
  OutputCapture out;
  PS_Item* proc = PS_Create_Array_Item(ps.env, 2);
  proc->attribute = PS_EXECUTABLE;
  PS_Push_Oper_Stack(ps.env, proc);
  // Called directly rather than through a program, so the execution loop adds no "E> " lines of
  // its own to the trace.
  PS_Item* error = PS_Function_bind(ps.env);
  EXPECT_EQ(error, nullptr);
  char expected[64];
  // The address differs from run to run, so the expected text is built here. Elements count from 1
  // with no separator, which gives 12 for two elements.
  snprintf(expected, sizeof expected, "B> (Addr :%p\n12\n", static_cast<void*>(proc));
  EXPECT_EQ(out.take(), expected);
}

}  // namespace fileops_test
