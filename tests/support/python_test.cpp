// The oracles' interpreter: each script runs as a fresh `python3 -c` would,
// though the process's server forks it with modules already loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace python_test {

TEST(OracleInterpreter, ArgumentsOutputAndExitStatus) {
  struct Case {
    const char* script;
    std::vector<std::string> args;
    const char* out;
    int code;
  };
  const Case cases[] = {
      {"import sys\nprint(sys.argv)", {"a b", "", "\xc3\xa9"}, "['-c', 'a b', '', '\xc3\xa9']\n", 0},
      {"print(__name__)", {}, "__main__\n", 0},
      {"import sys\nprint('x', end='')\nsys.exit(3)", {}, "x", 3},
      {"raise SystemExit('stopped')", {}, "", 1},
      {"print('before')\nraise ValueError('no')", {}, "before\n", 1},
      {"import os\nos._exit(5)", {}, "", 5},
      {"import os, signal\nos.kill(os.getpid(), signal.SIGKILL)", {}, "", -1},
      // A syntax error is the script's failure, not the server's.
      {"def (:", {}, "", 1},
  };
  for (const Case& c : cases) {
    int code = 99;
    EXPECT_EQ(quilltest::runPython(c.script, c.args, &code), c.out) << c.script;
    EXPECT_EQ(code, c.code) << c.script;
  }
  // The server goes on after a child that was killed, and it is the
  // server that runs the scripts (they are not this process's children).
  int code = 99;
  const std::string out = quilltest::runPython("import os\nprint(1 + 1, os.getppid())", {}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out.substr(0, 2), "2 ");
  EXPECT_NE(std::atoi(out.c_str() + 2), int(getpid()));
}

TEST(OracleInterpreter, NothingCarriesOverFromOneScriptToTheNext) {
  int code = -1;
  quilltest::runPython("import json\njson.marker = 1\nleft = 2\nimport sys\nsys.path.append('/nowhere')", {}, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(quilltest::runPython("import json, sys\nprint(hasattr(json, 'marker'), 'left' in globals(), "
                                 "'/nowhere' in sys.path)",
                                 {}, &code),
            "False False False\n");
  // Unseeded generators differ from one script to the next.
  const std::string script = "import random\nprint(random.random())";
  EXPECT_NE(quilltest::runPython(script, {}), quilltest::runPython(script, {}));
}

TEST(OracleInterpreter, WorkingFolderEnvironmentAndLongOutput) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  setenv("QUILL_ORACLE_PROBE", "seen", 1);
  const std::string out = quilltest::runPython("import os\nprint(os.getcwd(), os.environ.get('QUILL_ORACLE_PROBE'))", {});
  unsetenv("QUILL_ORACLE_PROBE");
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(out, std::filesystem::canonical(dir).string() + " seen\n");
  // More than a pipe holds, so the output is read while the script runs.
  EXPECT_EQ(quilltest::runPython("import sys\nsys.stdout.write('y' * 1000000)", {}).size(), 1000000u);
}

// Fonts opened through quilltest_fonts.ttfont stay with the server for the
// next script: each script gets its own copy (what one changes the next
// does not see), and a file written anew is read again.
TEST(OracleInterpreter, FontsKeptForTheNextScriptAreFreshCopies) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  if (dejavu.empty() || liberation.empty()) return;
  quilltest::TempDir dir;
  const std::string path = dir.file("face.ttf");
  ASSERT_TRUE(quilltest::writeFile(path, quilltest::readFile(dejavu)));
  const std::string script = R"(
import sys
from quilltest_fonts import ttfont
font = ttfont(sys.argv[1])
print(len(font.getGlyphOrder()), font['head'].unitsPerEm)
font['head'].unitsPerEm = 7
)";
  int code = -1;
  const std::string first = quilltest::runPython(script, {path}, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(quilltest::runPython(script, {path}, &code), first);
  EXPECT_EQ(first.substr(first.find(' ')), " 2048\n");
  // The same path with another face in it (and another size).
  ASSERT_TRUE(quilltest::writeFile(path, quilltest::readFile(liberation)));
  const std::string other = quilltest::runPython(script, {path}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(other, first);
  EXPECT_EQ(other.substr(other.find(' ')), " 2048\n");
  EXPECT_EQ(quilltest::runPython(script, {path}, &code), other);
}

}  // namespace python_test
