// The glyph alias database: its token rules, duplicates, limits and the
// three lookups.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/aliasdb.h"
#include "featurefile/feacompiler.h"
#include "tests/support/testsupport.h"

namespace fea_aliasdb_test {

std::vector<std::string> gMessages;
void collect(int, const char* text) { gMessages.push_back(text); }

TEST(FeaAliasDb, LinesAndLookups) {
  quilltest::TempDir dir;
  const std::string path = dir.file("GlyphOrderAndAliasDB");
  const std::string longFinal(40, 'F'), longAlias(63, 'a');
  const std::string text =
      "# comment\n"
      "\n"
      "A A uni0041\n"
      "f_i fi # the ligature\n"
      "B A\n"                       // duplicate alias
      "A Aalt uni0391\n"            // same final name, another override: skipped as a final name
      "C 1bad\n"                    // an alias that does not start as a name
      "D d extra tokens\n"          // more than three tokens
      ".5 five\n"                   // periods and digits only
      "E e-\n"                      // a character a name cannot hold
      + longFinal + " " + longAlias + "\n";
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  CompilerClient client;
  client.callback = collect;
  gMessages.clear();
  readAliasDatabase(&client, path.c_str());
  auto skipped = [&](const char* what, int line) {
    return "HOT [WARNING] " + std::string(what) + " [" + path + ":" + std::to_string(line) + "] (record skipped)";
  };
  const std::vector<std::string> expected = {
      skipped("duplicate name", 5),
      skipped("duplicate final name, with different uv ovveride", 6),
      skipped("syntax error", 7),
      skipped("syntax error", 8),
      skipped("syntax error", 9),
      skipped("syntax error", 10),
      "HOT [WARNING] final name " + longFinal + " is longer (40) than limit 31, in " + path + " line 11.\n",
  };
  EXPECT_EQ(gMessages, expected);
  struct Lookup {
    const char* name;
    const char* finalName;   // aliasToFinalName
    const char* override;    // uvOverrideName (renaming off)
    const char* orderFinal;  // finalNameAndOrder
    int order;
  };
  const std::vector<Lookup> lookups = {
      {"A", "A", "uni0041", "A", 0},
      {"Aalt", "A", "uni0391", "A", 3},  // its alias still resolves
      {"fi", "f_i", nullptr, "f_i", 1},  // two tokens and a comment: no override
      {"f_i", "f_i", nullptr, "f_i", 1},  // found by final name
      {"B", "B", nullptr, nullptr, -1},
      {longAlias.c_str(), longFinal.c_str(), nullptr, longFinal.c_str(), 8},
  };
  for (const Lookup& l : lookups) {
    EXPECT_STREQ(aliasToFinalName(&client, l.name), l.finalName) << l.name;
    const char* uv = uvOverrideName(&client, l.name);
    EXPECT_STREQ(uv, l.override) << l.name;
    int order = 99;
    EXPECT_STREQ(finalNameAndOrder(&client, l.name, &order), l.orderFinal) << l.name;
    EXPECT_EQ(order, l.order) << l.name;
  }
  // With the renaming switch the override is found by final name.
  client.aliases.rename = true;
  EXPECT_STREQ(uvOverrideName(&client, "A"), "uni0041");
  EXPECT_EQ(uvOverrideName(&client, "Aalt"), nullptr);
}

TEST(FeaAliasDb, LongLineAndMissingFileEndTheRun) {
  quilltest::TempDir dir;
  const std::string path = dir.file("aliases");
  const std::string text = "A A\n" + std::string(300, 'x') + "\n";
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  CompilerClient client;
  client.callback = collect;
  gMessages.clear();
  EXPECT_THROW(readAliasDatabase(&client, path.c_str()), FeaFatal);
  EXPECT_EQ(gMessages.back(), "HOT [FATAL] line too long [" + path + " 2]\n");
  EXPECT_THROW(readAliasDatabase(&client, dir.file("none").c_str()), FeaFatal);
  EXPECT_EQ(gMessages.back().rfind("HOT [FATAL] file error <", 0), 0u);
  // A long path: the message names the line number.
  const std::string deep = dir.path() + "/" + std::string(245, 'p');
  const std::string bad = "A 1\n";
  quilltest::writeFile(deep, std::vector<uint8_t>(bad.begin(), bad.end()));
  gMessages.clear();
  readAliasDatabase(&client, deep.c_str());
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0],
            "HOT [WARNING] Glyph Name Alias Database error message [syntax error:1] + file name is too long. Please "
            "move Database file to shorter absolute path.");
}

}  // namespace fea_aliasdb_test
