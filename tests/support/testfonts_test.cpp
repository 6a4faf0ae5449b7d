// The test-font finder: a font is taken from the files of the package the
// set-up installs for it, never from a look-alike elsewhere on the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace testfonts_test {

namespace {

namespace fs = std::filesystem;

void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

}  // namespace

TEST(TestFonts, AreFoundInTheirPackagesFilesOnly) {
  quilltest::TempDir dir;
  const std::string root = dir.path() + "/fonts";
  // fonts-liberation 1.x and fonts-dejavu-extra beside the set-up's
  // packages: same file names in another folder, other files in the folder.
  put(root + "/truetype/liberation/LiberationSans-Regular.ttf", "1.x");
  put(root + "/truetype/liberation2/LiberationSans-Regular.ttf", "2");
  put(root + "/truetype/dejavu/DejaVuSans.ttf", "core");
  put(root + "/truetype/dejavu/DejaVuSans-ExtraLight.ttf", "extra");
  put(root + "/truetype/dejavu/sub/DejaVuSans.ttf", "not listed");
  const std::string lists = dir.path() + "/info";
  put(lists + "/fonts-dejavu-core.list",
      "/.\n" + root + "/truetype\n" + root + "/truetype/dejavu\n" + root + "/truetype/dejavu/DejaVuSans.ttf\n" +
          root + "/truetype/dejavu/gone.ttf\n/usr/share/doc/fonts-dejavu-core/copyright\n");
  // No list for this one: its folder is taken whole.
  const std::vector<quilltest::FontPackage> packages = {
      {"fonts-dejavu-core", {root + "/truetype/dejavu"}},
      {"fonts-liberation2", {root + "/truetype/liberation2"}},
  };

  EXPECT_EQ(quilltest::packageFonts(packages[0], lists),
            std::vector<std::string>{root + "/truetype/dejavu/DejaVuSans.ttf"});
  EXPECT_EQ(quilltest::packageFonts(packages[1], lists),
            std::vector<std::string>{root + "/truetype/liberation2/LiberationSans-Regular.ttf"});
  const struct {
    const char* name;
    std::string found;
  } cases[] = {
      {"LiberationSans-Regular.ttf", root + "/truetype/liberation2/LiberationSans-Regular.ttf"},
      {"DejaVuSans.ttf", root + "/truetype/dejavu/DejaVuSans.ttf"},
      {"DejaVuSans-ExtraLight.ttf", ""},
      {"gone.ttf", ""},
      {"Missing.ttf", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(quilltest::findFontIn(packages, c.name, lists), c.found) << c.name;
}

TEST(TestFonts, EveryFontPackageOfTheSetUpHasItsFolders) {
  std::ifstream setup(quilltest::dataPath("../../scripts/setup.sh"));
  ASSERT_TRUE(setup) << "scripts/setup.sh";
  const std::string text((std::istreambuf_iterator<char>(setup)), std::istreambuf_iterator<char>());
  std::set<std::string> installed;
  const std::regex word(R"(\bfonts-[a-z0-9-]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    installed.insert(it->str());
  ASSERT_FALSE(installed.empty());
  std::set<std::string> known;
  for (const quilltest::FontPackage& p : quilltest::fontPackages()) known.insert(p.name);
  EXPECT_EQ(known, installed);
  // On this machine each package has fonts, and only in its folders.
  for (const quilltest::FontPackage& p : quilltest::fontPackages())
    EXPECT_FALSE(quilltest::packageFonts(p).empty()) << p.name << " (run scripts/setup.sh)";
}

}  // namespace testfonts_test
