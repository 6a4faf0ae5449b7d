// Document structuring comments: the bounding box, procset names, procsets
// announced, included or carried in the document, and procset files that
// run only from the procset folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "postscript/dict.h"
#include "postscript/dsc.h"
#include "tests/postscript/interp.h"
#include "tests/support/testsupport.h"

namespace dsc_test {

namespace {

std::string text(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : std::string(); }

// Procset files in a folder on the read policy's procset list; a file
// beside the document is readable but no procset.
class ProcsetFixture {
 public:
  ProcsetFixture() {
    std::filesystem::create_directory(dir.file("procsets"));
    write("procsets/pt.ps", "(file)\n%%BeginProcSet: Inner\n");
    write("procsets/a.ps", "(a)");
    write("procsets/b.ps", "(b)");
    write("beside.ps", "(beside)");
    PS_Allow_Procset_Folder(ps.env, dir.file("procsets"));
    PS_Allow_Read_Folder(ps.env, dir.path());
  }
  void write(const std::string& name, const std::string& body) {
    std::ofstream(dir.file(name), std::ios::binary) << body;
  }
  bool loaded(const char* key) {
    PS_Item* item = PS_Lookup_Dict(ps.env->Procset_Loaded_Dict, PS_String(key));
    bool found = item && text(PS_String_Value(item)) == "Loaded";
    PS_Release_Item(ps.env, &item);
    return found;
  }

  quilltest::TempDir dir;
  Interpreter ps;
};

}  // namespace

TEST(DscComments, BoundingBoxLines) {
  struct Row {
    const char* program;
    float xmin, ymin, xmax, ymax;
  };
  const float big = 3.37e38f, tiny = 8.43e-37f;
  const Row rows[] = {
      {"%%BoundingBox: 10 20 300 400\n", 10, 20, 300, 400},
      {"%%BoundingBox:-1.5 +2 3e2 .5\n", -1.5f, 2, 300, 0.5f},
      // Title is tested first; a keyword ending in BoundingBox matches too
      // and the last line wins.
      {"%%Title: BoundingBox: 1 2 3 4\n", big, big, tiny, tiny},
      {"%%BoundingBox: 1 2 3 4\n%%HiResBoundingBox: 1.25 2 3 4.75\n", 1.25f, 2, 3, 4.75f},
      // Fewer than four numbers, or one no float holds, leave it unchanged.
      {"%%BoundingBox: (atend)\n", big, big, tiny, tiny},
      {"%%BoundingBox: 1 2 3\n", big, big, tiny, tiny},
      {"%%BoundingBox: 1 2 3 1e39\n", big, big, tiny, tiny},
      {"%%BoundingBox: 1 2 3 nan\n", big, big, tiny, tiny},
  };
  for (const Row& row : rows) {
    Interpreter ps;
    ps.run(row.program);
    EXPECT_EQ(ps.stack(), "") << row.program;
    const float* box = ps.env->Document_BBox;
    EXPECT_EQ(box[0], row.xmin) << row.program;
    EXPECT_EQ(box[1], row.xmax) << row.program;
    EXPECT_EQ(box[2], row.ymin) << row.program;
    EXPECT_EQ(box[3], row.ymax) << row.program;
    EXPECT_EQ(text(ps.env->Token_Buffer), "") << "the line is dropped when dealt with";
  }
}

TEST(DscComments, ProcsetNamesAndResourceTypes) {
  Interpreter ps;
  struct Row {
    const char* line;
    bool procset;
    const char* key;
    const char* name;
  };
  // Resource lines; the procset name form is the same text after "procset".
  const Row rows[] = {
      {"%%DocumentNeededResources: procset Pathtools 1.1 0", true, "Pathtools_1.1_0", "Pathtools"},
      {"%%+ procset   Pathtools  ", true, "Pathtools", "Pathtools"},
      {"%%IncludeResource:procset X\t1 0", true, "X\t1_0", "X\t1"},
      {"%%DocumentNeededResources: font Times-Roman", false, "", ""},
      {"%%DocumentNeededResources: procset", false, "", ""},
  };
  for (const Row& row : rows) {
    ps.env->Token_Buffer = row.line;
    PS_String key("stale"), name("stale");
    EXPECT_EQ(PS_DSC_Resource_Name(ps.env, key, name), row.procset) << row.line;
    EXPECT_EQ(text(key), row.key) << row.line;
    EXPECT_EQ(text(name), row.name) << row.line;
  }
  PS_String key, name;
  ps.env->Token_Buffer = "%%BeginProcSet: Pathtools 1.1 0 ";
  PS_DSC_Procset_Name(ps.env, key, name);
  EXPECT_EQ(text(key) + "|" + text(name), "Pathtools_1.1_0|Pathtools");
  // Without a colon the text after the first blank counts.
  ps.env->Token_Buffer = "%%BeginProcSet Pathtools";
  PS_DSC_Procset_Name(ps.env, key, name);
  EXPECT_EQ(text(key) + "|" + text(name), "Pathtools|Pathtools");
}

TEST(DscComments, ProcsetsReplaceOrJoinTheDocumentsBody) {
  struct Row {
    const char* registered;  // puts into Procset_Dict: key or name -> file
    const char* document;
    const char* stack;
    const char* loadedKey;
  };
  const std::string section = "(body)\n%%EndProcSet\n(after)";
  const Row rows[] = {
      // Registered under the name: the body is skipped, the file runs.
      {".procset /Pathtools (pt.ps) put", "%%BeginProcSet: Pathtools\n(body)\n%%EndProcSet\n(after)", "(after) (file)",
       "Pathtools"},
      // A second section of a loaded key is skipped without another run.
      {".procset /Pathtools (pt.ps) put",
       "%%BeginProcSet: Pathtools 1.1 0\n(body)\n%%EndProcSet\n"
       "%%BeginProcSet: Pathtools 1.1 0\n(again)\n%%EndProcSet\n(after)",
       "(after) (file)", "Pathtools_1.1_0"},
      // Registered under the full key: the file runs and the body too.
      {".procset /Pathtools_1.1_0 (pt.ps) put", "%%BeginProcSet: Pathtools 1.1 0\n(body)\n%%EndProcSet\n(after)",
       "(after) (body) (file)", "Pathtools_1.1_0"},
      // Not registered: the body is ordinary program text.
      {"", "%%BeginProcSet: Pathtools\n(body)\n%%EndProcSet\n(after)", "(after) (body)", nullptr},
      // A body without its end line is skipped to the end of the prolog.
      {".procset /Pathtools (pt.ps) put", "%%BeginProcSet: Pathtools\n(body)\n%%EndProlog\n(after)", "(after) (file)",
       "Pathtools"},
      {".procset /Pathtools (pt.ps) put", "%%BeginResource: procset Pathtools\n(body)\n%%EndResource\n(after)",
       "(after) (file)", "Pathtools"},
      // A "%" inside a skipped string starts a line the skip reads: here
      // it ends the skip early.
      {".procset /Pathtools (pt.ps) put", "%%BeginProcSet: Pathtools\n(50% EndProcSet)\n(body)\n%%EndProcSet\n(after)",
       "(after) (body) (file)", "Pathtools"},
      // Announced or included procsets: a name runs, a full key is only
      // recorded; continuation lines name further procsets.
      {".procset /A (a.ps) put .procset /B (b.ps) put", "%%DocumentNeededResources: procset A 1 0\n%%+ procset B 2 0\n(after)",
       "(after) (b) (a)", "A_1_0"},
      {".procset /A_1_0 (a.ps) put", "%%DocumentSuppliedResources: procset A 1 0\n(after)", "(after)", "A_1_0"},
      {".procset /A (a.ps) put", "%%DocumentProcSets: A\n%%IncludeResource: procset A\n(after)", "(after) (a)", "A"},
      {".procset /A (a.ps) put", "%%IncludeResource: procset A\n(after)", "(after) (a)", "A"},
      // A font resource is ignored.
      {".procset /Times-Roman (a.ps) put", "%%DocumentNeededResources: font Times-Roman\n(after)", "(after)", nullptr},
  };
  for (const Row& row : rows) {
    ProcsetFixture f;
    f.ps.run(std::string(row.registered) + "\n" + row.document);
    EXPECT_EQ(f.ps.stack(), row.stack) << row.document;
    if (row.loadedKey) {
      EXPECT_TRUE(f.loaded(row.loadedKey)) << row.document;
    }
    EXPECT_EQ(f.ps.env->DSC_Enabled, 1) << "procset files run without DSC, which comes back on";
    EXPECT_FALSE(f.loaded("Inner")) << "comments in a procset file are plain comments";
  }
}

TEST(DscComments, ProcsetFilesRunOnlyFromProcsetFolders) {
  // Each registered file is outside the procset folders or missing: nothing
  // runs, yet the procset counts as loaded and its body stays skipped.
  for (std::string name : {"beside.ps", "../beside.ps", "missing.ps", "", "procsets", "/beside.ps", "link.ps"}) {
    ProcsetFixture f;
    if (name == "/beside.ps") name = f.dir.file("beside.ps");
    if (name == "link.ps")
      std::filesystem::create_symlink(f.dir.file("beside.ps"), f.dir.file("procsets/link.ps"));
    f.ps.env->Setup_Directory = (f.dir.file("procsets") + "/").c_str();
    f.ps.run(".procset /Pathtools (" + name + ") put\n%%BeginProcSet: Pathtools\n(body)\n%%EndProcSet\n(after)");
    EXPECT_EQ(f.ps.stack(), "(after)") << name;
    EXPECT_TRUE(f.loaded("Pathtools")) << name;
  }
  // An absolute name inside a procset folder runs.
  ProcsetFixture f;
  f.ps.run(".procset /P (" + f.dir.file("procsets/a.ps") + ") put\n%%IncludeResource: procset P\n");
  EXPECT_EQ(f.ps.stack(), "(a)");
  EXPECT_TRUE(f.ps.env->Read_Policy.files.empty()) << "a procset is readable for its own run only";
}

TEST(DscComments, ContextReleasesEverything) {
  ProcsetFixture f;
  f.ps.run(".procset /A (a.ps) put\n%%IncludeResource: procset A 1 0\n%%BeginProcSet: A 1 0\n(x)\n%%EndProcSet\n");
  EXPECT_EQ(f.ps.stack(), "(a)");
  EXPECT_EQ(f.ps.release(), 0);
}

}  // namespace dsc_test
