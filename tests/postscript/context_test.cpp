// Start-up state of a context, setoffset, the reset after a document and
// the release of every block.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "postscript/context.h"
#include "postscript/filereader.h"
#include "postscript/syntax.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "tests/psbase/capture.h"
#include "tests/support/testsupport.h"

namespace context_test {

namespace {
// Text() may be null, which std::string must not be given. Passing the length keeps zero bytes
// inside the string.
std::string text(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : ""; }
}  // namespace

TEST(Context, StartUpStateResetAndRelease) {
  // The test owns the zone and the environment only allocates from it, so the zone is still there
  // to be measured after the release.
  VM_Zone zone = VM_Create_Zone(int64_t{64} << 20);
  Environment* env = nullptr;
  // In place before PS_Init, so that anything printed during start-up is caught.
  OutputCapture out;
  PS_Init(&env, zone);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(out.take(), "");
  // Depth 1 is the top: userdict lies above systemdict and is searched first.
  EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 1), env->User_Dict);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 2), env->System_Dict);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0);
  // The capacities are primes: 2053, 1543 and 53 are the next ones above 2048, 1536 and 50, the
  // sizes TestContext asks for.
  EXPECT_EQ(env->System_Dict->value.dict->capacity, 2053);
  EXPECT_EQ(env->User_Dict->value.dict->capacity, 1543);
  EXPECT_EQ(env->Error_Dict->value.dict->capacity, 53);
  EXPECT_EQ(env->System_Dict->access, PS_ACCESS_READONLY);
  EXPECT_EQ(env->User_Dict->access, PS_ACCESS_UNLIMITED);

  // Finds a name through the dictionary stack and returns a borrowed item, or null if there is
  // none. The lookup hands over a reference, which is taken back by lowering the count directly;
  // the pointer then stays valid as long as the dictionary keeps the item. Without that step the
  // item would outlive the environment and the byte count at the end would not be 0.
  auto lookup = [&](const char* name) {
    PS_Item* value = nullptr;
    PS_Item* error = PS_Lookup_Name(env, PS_String(name), &value);
    PS_Release_Item(env, &error);
    if (value) value->refCount--;  // peek only
    return value;
  };
  EXPECT_EQ(text(PS_String_Value(lookup("version"))), "47.0");
  EXPECT_EQ(lookup("initialized")->value.integer, 502677444);
  EXPECT_EQ(text(PS_String_Value(lookup("appletalktype"))), "LaserWriter");
  // Compares pointers: the name gives the very dictionary on the stack, not a copy.
  EXPECT_EQ(lookup("systemdict"), env->System_Dict);
  EXPECT_EQ(lookup("userdict"), env->User_Dict);
  EXPECT_EQ(lookup("[")->type, PS_TYPE_MARK);
  EXPECT_EQ(lookup("mark")->type, PS_TYPE_MARK);
  EXPECT_EQ(lookup("null")->type, PS_TYPE_NULL);
  EXPECT_EQ(lookup("true")->value.boolean, 1);
  // Operators come in two forms, an opcode as here or a function pointer as in setoffset below.
  EXPECT_EQ(lookup("add")->value.opcode, 12);
  PS_Item* setoffset = lookup("setoffset");
  ASSERT_NE(setoffset, nullptr);
  EXPECT_EQ(setoffset->callback, &PS_Function_setoffset);
  // 261 operators plus ten entries make 271, less the two that share a key with an operator: 269.
  EXPECT_EQ(env->System_Dict->value.dict->used, 269) << "261 operators and ten entries, two of them replacing operators";

  // setoffset: nothing without a boolean, pops one.
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  // An integer on top is neither consumed nor reported as an error, so the count stays 1. The
  // boolean pushed next is popped and the integer remains below it.
  PS_Push_Oper_Stack(env, PS_Create_Integer_Item(env, 1));
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 1);
  PS_Push_Oper_Stack(env, PS_Create_Boolean_Item(env, false));
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  EXPECT_EQ(env->Offset_Flag, 0);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 1);

  // A document defines /a and leaves items on every stack.
  EXPECT_EQ(PS_Put_Dict_Name(env, env->User_Dict, PS_String("a"), PS_Create_Integer_Item(env, 5)), nullptr);
  // With the integer left from setoffset, every stack now holds something for the reset to remove.
  PS_Push_Exec_Stack(env, PS_Create_Integer_Item(env, 1));
  PS_Push_Dict_Stack(env, PS_Create_Dict_Item(env, 5));
  PS_Push_Graphic_Stack(env, PS_Create_GState_Item(env));
  PS_Push_T1_Oper_Stack(env, PS_Create_Integer_Item(env, 1));
  env->Stop_Flag = 1;
  // The reset empties the stacks and takes off the extra dictionary, but keeps the two base
  // dictionaries and their contents, so /a is still 5 afterwards.
  PS_Reset_Environment(&env);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Graphic_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Type1_BuildChar_Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 1), env->User_Dict);
  EXPECT_EQ(env->Stop_Flag, 0);
  EXPECT_EQ(lookup("a")->value.integer, 5);

  // Takes the address because it also sets the caller's pointer to null.
  PS_Release_Environment(&env);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(VM_Zone_Bytes(zone), 0);
  VM_Destroy_Zone(&zone);
}

namespace {

// Binary mode keeps line ends as given. A failed ASSERT returns from this helper alone; the
// calling test runs on.
void writeText(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// Lists the operand stack from the top until PS_Get_Oper returns null, so a file holding "(doc) 1"
// gives "1 (doc)".
std::string stackOf(Environment* env) {
  std::string out;
  for (int32_t depth = 1; PS_Item* item = PS_Get_Oper(env, depth); ++depth)
    out += (depth > 1 ? " " : "") + PS_Item_Syntax(item);
  return out;
}

// Runs the body in another working directory.
class WorkingDirectory {
 public:
  // The old directory is read in the initializer, before the body changes it.
  explicit WorkingDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// Starts at 2, a value DSC_Enabled does not take in these tests, so an operator that did not run
// cannot pass for one that saw 0 or 1.
uint8_t dscSeen = 2;
PS_Item* recordDsc(Environment* env) {
  dscSeen = env->DSC_Enabled;
  return nullptr;
}

}  // namespace

TEST(Startup, SetupFileIsBuiltInOrNamedByAbsolutePath) {
  quilltest::TempDir dir;
  // Would show up as (planted) on the stack if the working directory were searched.
  writeText(dir.file("PS_SETUP.PS"), "(planted)");
  writeText(dir.file("custom.ps"), "(custom) 1");
  writeText(dir.file("doc.eps"), "(doc)");
  // Declared after dir and so destroyed before it: the process has left the folder when dir is
  // cleaned up.
  WorkingDirectory cwd(dir.path());
  // Asked from the system, because its spelling can differ from dir.path() when the temporary
  // folder is reached through a symbolic link.
  std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string name, defaults;
    std::string stack, output;
  };
  // The defaults fill in what the name lacks: doc.eps lends its folder to PS_SETUP.PS, and ".ps"
  // completes custom to custom.ps. A setup file that is not found costs one line of output, while
  // start-up itself still succeeds.
  const Case cases[] = {
      {"", "", "", ""},
      {"PS_SETUP.PS", "", "", ""},
      // Never one found in the working directory or beside the document.
      {"PS_SETUP.PS", dir.file("doc.eps"), "",
       ">>> PS (PS_Load_File) File not found : " + dir.file("PS_SETUP.PS") + "\n"},
      {"custom.ps", "", "", ">>> PS (PS_Load_File) File not found : " + here + "/custom.ps\n"},
      {dir.file("custom.ps"), "", "1 (custom)", ""},
      {dir.file("custom"), ".ps", "1 (custom)", ""},
      {dir.file("missing.ps"), "", "", ">>> PS (PS_Load_File) File not found : " + dir.file("missing.ps") + "\n"},
  };
  // The setup file runs inside PS_Init, so every case needs an environment of its own.
  for (const Case& c : cases) {
    VM_Zone zone = VM_Create_Zone(int64_t{64} << 20);
    Environment* env = nullptr;
    OutputCapture out;
    PS_Init(&env, PS_String(c.name.c_str()), PS_String(c.defaults.c_str()), zone);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(stackOf(env), c.stack) << c.name;
    EXPECT_EQ(out.take(), c.output) << c.name;
    EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0);
    EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2);
    EXPECT_TRUE(env->Read_Policy.files.empty()) << "the setup file is readable for its own run only";
    EXPECT_EQ(text(env->Current_File_Path), "");
    PS_Release_Environment(&env);
    VM_Destroy_Zone(&zone);
  }
  EXPECT_EQ(PS_Builtin_Setup().substr(0, 1), "%");
}

TEST(Startup, LoadAndRunFiles) {
  quilltest::TempDir dir;
  std::filesystem::create_directory(dir.file("procsets"));
  writeText(dir.file("doc.eps"), "%%Title: doc\n(doc) 1");
  writeText(dir.file("beside.ps"), "(beside)");
  writeText(dir.file("procsets/proc.ps"), "(proc) probe");
  VM_Zone zone = VM_Create_Zone(int64_t{64} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  ASSERT_NE(env, nullptr);
  // Allows this one file, not its folder, which is why beside.ps is refused further down.
  PS_Allow_Read_File(env, dir.file("doc.eps"));
  PS_Allow_Read_Folder(env, dir.file("procsets"));
  OutputCapture out;

  PS_Load_File(env, PS_String(dir.file("doc.eps").c_str()));
  EXPECT_EQ(stackOf(env), "1 (doc)");
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(text(env->Current_File_Path), "") << "the path before the file returns with its release";
  // Cleared so that the empty stack checked below shows that neither failed load pushed anything.
  PS_Clear_Oper_Stack(env);

  // A file beside the document and a missing file: one line each, no error.
  PS_Load_File(env, PS_String(dir.file("beside.ps").c_str()));
  EXPECT_EQ(out.take(), "refused: " + dir.file("beside.ps") + "\n>>> PS (PS_Load_File) File not found : " +
                            dir.file("beside.ps") + "\n");
  // A file that does not exist gives no "refused" line, in contrast to one that exists but is not
  // allowed.
  PS_Load_File(env, PS_String(dir.file("none.ps").c_str()));
  EXPECT_EQ(out.take(), ">>> PS (PS_Load_File) File not found : " + dir.file("none.ps") + "\n");
  EXPECT_EQ(stackOf(env), "");

  // Procset files complete against Setup_Directory and run without DSC.
  PS_Item* error = PS_Define_User_Operator(env, PS_String("probe"), recordDsc);
  EXPECT_EQ(error, nullptr);
  // With this path set, the bare name proc leads to procsets/proc.ps. The file x.ps is not
  // created; the path serves to give the folder.
  env->Setup_Directory = PS_String((dir.file("procsets") + "/x.ps").c_str());
  error = PS_Run_File(env, PS_String("proc"));
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(stackOf(env), "(proc)");
  // The probe saw DSC switched off while the file ran, and the next check shows it switched on
  // again.
  EXPECT_EQ(dscSeen, 0);
  EXPECT_EQ(env->DSC_Enabled, 1);
  // Unlike PS_Load_File, this returns an error item and prints nothing. The caller owns the item,
  // and keeping it would spoil the zero byte count below.
  error = PS_Run_File(env, PS_String("absent"));
  EXPECT_NE(error, nullptr);
  PS_Release_Item(env, &error);
  EXPECT_EQ(out.take(), "");

  PS_Release_Environment(&env);
  EXPECT_EQ(VM_Zone_Bytes(zone), 0);
  VM_Destroy_Zone(&zone);
}

TEST(Startup, FileExistsOnlyForAllowedReadableRegularFiles) {
  quilltest::TempDir dir, outside;
  std::filesystem::create_directory(dir.file("fonts"));
  std::filesystem::create_directory(dir.file("fonts/sub"));
  writeText(dir.file("fonts/a.PS"), "1");
  writeText(outside.file("secret.ps"), "2");
  // The link lies in the allowed folder but its target does not, so a check of the path's text
  // alone would let it through.
  std::filesystem::create_symlink(outside.file("secret.ps"), dir.file("fonts/link.ps"));
  VM_Zone zone = VM_Create_Zone(int64_t{16} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  PS_Allow_Read_Folder(env, dir.file("fonts"));
  struct Case {
    std::string name, defaults;
    bool exists;
    std::string resolved;
    bool refusedLine;
  };
  // The resolved name is filled in even when the answer is false. Something that exists but may
  // not be read, be it a directory, the link or the file outside, prints a refused line; a name
  // with nothing behind it is just false.
  const Case cases[] = {
      {dir.file("fonts/a"), ".PS", true, dir.file("fonts/a.PS"), false},
      {dir.file("fonts/a.PS"), "", true, dir.file("fonts/a.PS"), false},
      {dir.file("fonts/sub"), "", false, dir.file("fonts/sub"), true},
      {dir.file("fonts/link.ps"), "", false, dir.file("fonts/link.ps"), true},
      {outside.file("secret.ps"), "", false, outside.file("secret.ps"), true},
      {dir.file("fonts/none.ps"), "", false, dir.file("fonts/none.ps"), false},
  };
  for (const Case& c : cases) {
    // A new capture per case keeps one case's refused line out of the next comparison.
    OutputCapture out;
    PS_String resolved;
    EXPECT_EQ(PS_File_Exists(env, resolved, PS_String(c.name.c_str()), PS_String(c.defaults.c_str())), c.exists)
        << c.name;
    EXPECT_EQ(text(resolved), c.resolved);
    EXPECT_EQ(out.take(), c.refusedLine ? "refused: " + c.resolved + "\n" : "") << c.name;
  }
  PS_Release_Environment(&env);
  VM_Destroy_Zone(&zone);
}

}  // namespace context_test
