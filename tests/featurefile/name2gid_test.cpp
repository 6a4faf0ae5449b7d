// The name-to-GID table of the feature compiler's driver: what a line of
// "name2gid.txt" gives, the notes on shared names and GIDs, the lookups.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/name2gid.h"
#include "tests/support/testsupport.h"

namespace fea_name2gid_test {

struct Lookup {
  std::string name;
  uint16_t gid;  // 0xFFFF: missing
};

TEST(FeaName2Gid, LinesNotesAndLookups) {
  const std::string longName(297, 'x');
  struct Case {
    std::string file;
    std::vector<Lookup> names;              // name -> GID (0xFFFF: missing)
    std::vector<std::pair<uint16_t, std::string>> gids;  // GID -> name
    std::string notes;
  };
  const std::vector<Case> cases = {
      {"", {{"a", 0xFFFF}}, {{0, "name2gid_noname"}}, ""},
      // A blank before ";" skips the line; none after it is fine; two words keep the first.
      {"1 ; a\n2;b\n3; c d\n", {{"a", 0xFFFF}, {"b", 2}, {"c", 3}, {"d", 0xFFFF}}, {{1, "name2gid_noname"}, {3, "c"}}, ""},
      // The low 16 bits of the GID; -1 is 65535, which a lookup cannot tell from a missing name.
      {"70000; big\n-1; minus\n", {{"big", 4464}, {"minus", 0xFFFF}}, {{4464, "big"}, {65535, "minus"}}, ""},
      // Either GID may answer for the shared name.
      {"5; .unknown.\n9; .unknown.\n", {}, {{9, ".unknown."}, {5, ".unknown."}},
       "[NOTE] GIDs 5 and 9 share the same name \".unknown.\"\n"},
      {"3; one\n3; two\n", {{"one", 3}, {"two", 3}}, {},
       "[NOTE] Glyphs \"one\" and \"two\" share the same GID 3\n"},
      // A line of 300 characters is read in two pieces; the second is a line of its own.
      {"7; " + longName + "\n", {{longName.substr(0, 252), 7}}, {{7, longName.substr(0, 252)}}, ""},
      {"7; " + std::string(252, 'y') + "12; tail\n", {{"tail", 12}}, {{12, "tail"}}, ""},
      {"text\n\n  4;  spaced  \n", {{"spaced", 4}}, {{4, "spaced"}}, ""},
  };
  for (const Case& c : cases) {
    quilltest::TempDir dir;
    const std::string path = dir.file("name2gid.txt");
    quilltest::writeFile(path, std::vector<uint8_t>(c.file.begin(), c.file.end()));
    testing::internal::CaptureStderr();
    name2gidInit();
    const int result = readName2GidTable(path.c_str());
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(notes, c.notes) << c.file.substr(0, 40);
    for (const Lookup& l : c.names) EXPECT_EQ(name2gidFindGid(l.name.c_str()), l.gid) << l.name;
    for (const auto& [gid, name] : c.gids) {
      const char* found = name2gidFindName(gid);
      ASSERT_NE(found, nullptr);
      if (name == "one")
        EXPECT_TRUE(std::string(found) == "one" || std::string(found) == "two");
      else
        EXPECT_EQ(found, name) << gid;
    }
    name2gidFree();
  }
  // After the last free the table is empty again.
  EXPECT_EQ(name2gidFindName(3), std::string("name2gid_noname"));
}

// Whether a GID's name leads back to it, as the two lookups answer, over
// tables in and out of GID order, with shared names and shared GIDs.
TEST(FeaName2Gid, NameLeadsBackAsTheTwoLookupsSay) {
  const std::vector<std::string> files = {
      "0; .notdef\n1; a\n2; b\n3; c\n",
      "3; c\n1; a\n0; .notdef\n2; b\n",
      "0; .notdef\n1; a\n2; a\n3; b\n4; a\n",
      "0; .notdef\n1; x\n1; w\n2; x\n5; v\n",
      "2; name2gid_noname\n4; d\n",
  };
  // A large table (sorted by counting) in descending GID order, with a
  // shared name and a shared GID.
  std::string large = "7; shared\n";
  for (int gid = 19999; gid >= 0; --gid) large += std::to_string(gid) + "; g" + std::to_string(gid) + "\n";
  large += "3; shared\n";
  std::vector<std::string> all = files;
  all.push_back(large);
  for (const std::string& file : all) {
    quilltest::TempDir dir;
    const std::string path = dir.file("name2gid.txt");
    quilltest::writeFile(path, std::vector<uint8_t>(file.begin(), file.end()));
    testing::internal::CaptureStderr();
    ASSERT_EQ(readName2GidTable(path.c_str()), 0);
    testing::internal::GetCapturedStderr();
    for (uint16_t gid : {0, 1, 2, 3, 4, 5, 6, 7, 12345, 19999, 20000})
      EXPECT_EQ(name2gidNameLeadsBack(gid), name2gidFindGid(name2gidFindName(gid)) == gid)
          << file.substr(0, 40) << " GID " << gid;
    if (&file == &all.back()) {
      // Of the two names of GID 7 the first by name answers for it.
      EXPECT_STREQ(name2gidFindName(7), "g7");
      EXPECT_STREQ(name2gidFindName(12345), "g12345");
      EXPECT_TRUE(name2gidNameLeadsBack(12345));
      EXPECT_EQ(name2gidGlyphCount(), 20000);
    }
    name2gidFree();
  }
}

TEST(FeaName2Gid, UnreadableFilesLeaveAnEmptyTable) {
  quilltest::TempDir dir;
  const std::string path = dir.file("name2gid.txt");
  quilltest::writeFile(path, {'1', ';', ' ', 'a', '\n'});
  ASSERT_EQ(readName2GidTable(path.c_str()), 0);
  EXPECT_EQ(name2gidFindGid("a"), 1);
  EXPECT_EQ(readName2GidTable(nullptr), 1);
  EXPECT_EQ(name2gidFindGid("a"), 0xFFFF);
  EXPECT_EQ(readName2GidTable(dir.file("missing.txt").c_str()), 1);
  EXPECT_EQ(name2gidFindName(1), std::string("name2gid_noname"));
  name2gidFree();
}

}  // namespace fea_name2gid_test
