// Autohinting parameter record: defaults, setters and stored form.
#include "nodes/autohintparams.h"

#include <gtest/gtest.h>

#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"

namespace autohintparams_test {

namespace {

// The initializer runs before main, so the environment is registered before the tests start and
// the application with its isolated settings exists for all of them. GoogleTest takes ownership of
// the object.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Keys = QVYRAutohintingParameters::KeyValues;

// Each test works in its own group so stored keys never leak between tests.
QString freshGroup() {
  // Gives "/test/autohint1", "/test/autohint2" and so on. Starting over in each run is fine
  // because the settings live in a temporary folder.
  static int n = 0;
  return QString("/test/autohint%1").arg(++n);
}

// The two stem values scale with the body size: 1000 * 10 / 15000 is 0.667 and 1000 * 500 / 15000
// is 33.3. A glyph index of -1 marks a slot that has not been set.
TEST(AutohintingParameters, BodySize1000GivesTheDocumentedDefaults) {
  QVYRAutohintingParameters p(1000);
  EXPECT_EQ(p.flags(), 3u);
  EXPECT_DOUBLE_EQ(p.bodySize(), 1000);
  EXPECT_DOUBLE_EQ(p.stemTolerance(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(p.stemLength(), 100.0 / 3.0);
  EXPECT_EQ(p.unicodes(), (Keys{0, 0x4F, 0, 0, 0x78, 0x6F, 0x48, 0x4F, 0x35, 0x30, 0x70}));
  Keys none;
  none.fill(-1);
  EXPECT_EQ(p.gids(), none);
}

TEST(AutohintingParameters, DefaultsWithBodySizeZeroKeepTheCurrentBodySize) {
  QVYRAutohintingParameters p(1000);
  p.setBodySize(2048);
  p.setFlags(0x1F);
  // Zero stands for "keep the body size". Everything else is reset, with the stem values computed
  // from 2048: about 1.365 and 68.27.
  p.setDefaults(0);
  EXPECT_DOUBLE_EQ(p.bodySize(), 2048);
  EXPECT_DOUBLE_EQ(p.stemTolerance(), 2048.0 * 10 / 15000);
  EXPECT_DOUBLE_EQ(p.stemLength(), 2048.0 * 500 / 15000);
  EXPECT_EQ(p.flags(), 3u);
}

TEST(AutohintingParameters, SettersReportWhetherAValueChanged) {
  QVYRAutohintingParameters p(1000);
  EXPECT_FALSE(p.setStemLength(p.stemLength()));
  EXPECT_TRUE(p.setStemLength(40));
  // 3 is already the default, so setting it reports no change.
  EXPECT_FALSE(p.setFlags(3));
  EXPECT_TRUE(p.setFlags(0x13));

  Keys gids = p.gids();
  EXPECT_FALSE(p.setGids(gids));
  gids[7] = 42;
  EXPECT_TRUE(p.setGids(gids));
  EXPECT_EQ(p.gids(), gids);
}

// Flags and the first code are moved away from their defaults first, so a read that fell back to
// defaults for missing keys would be noticed.
TEST(AutohintingParameters, ReadingAnEmptyGroupLeavesEveryField) {
  QVYRAutohintingParameters p(2048);
  p.setFlags(0x0D);
  Keys codes = p.unicodes();
  codes[0] = 0x20;
  p.setUnicodes(codes);
  const QVYRAutohintingParameters before = p;
  p.sync(freshGroup(), false);
  EXPECT_EQ(p, before);
}

TEST(AutohintingParameters, StoredFormUsesTheGroupAndIndexedKeys) {
  const QString group = freshGroup();
  QVYRAutohintingParameters p(1000);
  Keys gids = p.gids();
  gids[10] = 77;
  p.setGids(gids);
  p.setFlags(0x15);
  // The second argument chooses the direction: true writes the record to the settings, false reads
  // it.
  p.sync(group, true);

  QVYRSettings& s = vyrSettings();
  EXPECT_EQ(s.value(group + "/autohint/flags").toInt(), 0x15);
  EXPECT_DOUBLE_EQ(s.value(group + "/autohint/bodysize").toDouble(), 1000);
  EXPECT_DOUBLE_EQ(s.value(group + "/autohint/stemtol").toDouble(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(s.value(group + "/autohint/stemlen").toDouble(), 100.0 / 3.0);
  EXPECT_EQ(s.value(group + "/autohint/unc4").toInt(), 0x78);
  EXPECT_EQ(s.value(group + "/autohint/gid10").toInt(), 77);
  // The eleven slots are stored as 0 to 10, so there must be no key with index 11.
  EXPECT_FALSE(s.contains(group + "/autohint/unc11"));

  // Starts from another body size, so that the values can be equal only if they really came from
  // the store.
  QVYRAutohintingParameters back(500);
  back.sync(group, false);
  EXPECT_EQ(back, p);
}

}  // namespace

TEST(AutohintingParameters, PrintoutNamesTheStemBitsButNotTheSaveBit) {
  QVYRAutohintingParameters p(1000);
  // 0x1B sets four bits (0x10, 0x08, 0x02 and 0x01), but the expected text has three names. The
  // remaining bit shows only in the hexadecimal value.
  p.setFlags(0x1B);
  // The first and last slots test the column width: 3 is padded to five places and 12345 fills
  // them.
  p.setGids({3, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12345});
  testing::internal::CaptureStdout();
  p.print();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "flags = 0x0000001b StraightStems CurveStems IgnoreBaselines\n"
            "bodysize = 1000.000000, stemtol = 0.666667, stemlen = 33.333333\n"
            "# 0 : unicode = 0x00000000, gid =     3\n"
            "# 1 : unicode = 0x0000004f, gid =    -1\n"
            "# 2 : unicode = 0x00000000, gid =    -1\n"
            "# 3 : unicode = 0x00000000, gid =    -1\n"
            "# 4 : unicode = 0x00000078, gid =    -1\n"
            "# 5 : unicode = 0x0000006f, gid =    -1\n"
            "# 6 : unicode = 0x00000048, gid =    -1\n"
            "# 7 : unicode = 0x0000004f, gid =    -1\n"
            "# 8 : unicode = 0x00000035, gid =    -1\n"
            "# 9 : unicode = 0x00000030, gid =    -1\n"
            "#10 : unicode = 0x00000070, gid = 12345\n");
}

}  // namespace autohintparams_test
