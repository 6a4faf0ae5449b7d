// Glyph display settings: the defaults of the three kinds colour by colour,
// lightening, colour and flag setters, equality, and the 22 stored keys.
#include "outlinemodel/chardisplay.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <vector>

#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"

namespace chardisplay_test {

namespace {

using Settings = QVYRCharDisplaySettings;

// GoogleTest takes ownership of the environment, so nothing deletes it here. The constant exists
// to run the registration during static initialization, before the tests start.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Each test starts from an empty store, so a value written by one cannot stand in for a default
// expected by another.
class DisplaySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared settings are closed before a separate QSettings empties the store, and sync()
    // writes the removal out before the test opens them again.
    vyrSettings().close();
    QSettings store;
    store.clear();
    store.sync();
  }
  void TearDown() override { vyrSettings().close(); }
};

TEST_F(DisplaySettings, DefaultsOfEveryKind) {
  struct Row {
    const char* key;
    QColor base, foreground, background;
  };
  // The light shades are the base channels moved a third of the way to 255, fractions rounded up:
  // 160 has 95 to go, a third is 31.67, giving 192.
  const QColor red(255, 0, 0), lightRed(255, 85, 85), blue(0, 0, 255), lightBlue(85, 85, 255), grey(160, 160, 164),
      lightGrey(192, 192, 195);
  // A row's position is its colour index, so the order matters. Foreground repeats the base colour
  // except for the image's alpha of 196; background is the base colour lightened.
  const std::vector<Row> rows = {
      {"/char/col/default", QColor(0, 0, 0), QColor(0, 0, 0), QColor(85, 85, 85)},
      {"/char/col/image", QColor(0, 0, 0), QColor(0, 0, 0, 196), QColor(85, 85, 85)},
      {"/char/col/outline", red, red, lightRed},
      {"/char/col/pntstart", red, red, lightRed},
      {"/char/col/pntanchor", QColor(128, 0, 0), QColor(128, 0, 0), QColor(171, 85, 85)},
      {"/char/col/pntsoftanchor", red, red, lightRed},
      {"/char/col/pntcontrol", QColor(255, 127, 127), QColor(255, 127, 127), QColor(255, 170, 170)},
      {"/char/col/pntnumber", blue, blue, lightBlue},
      {"/char/col/clsanchor", red, red, lightRed},
      {"/char/col/clsnumber", blue, blue, lightBlue},
      {"/char/col/sidebearings", grey, grey, lightGrey},
      {"/char/col/baseline", grey, grey, lightGrey},
      {"/char/col/ascdsc", red, red, lightRed},
      {"/char/col/typoascdsc", QColor(0, 255, 0), QColor(0, 255, 0), QColor(85, 255, 85)},
      {"/char/col/winascdsc", blue, blue, lightBlue},
      {"/char/col/charbox", grey, grey, lightGrey},
      {"/char/col/hinting", red, red, lightRed},
      {"/char/col/selection", QColor(255, 192, 0), QColor(255, 192, 0), QColor(255, 213, 85)},
      {"/char/col/infotext", grey, grey, lightGrey},
      {"/char/col/warntext", grey, grey, lightGrey},
      {"/char/col/errortext", red, red, lightRed},
  };
  // This must stop the test on a mismatch, since the loop below indexes the table up to colorCount
  // and would read past a shorter one.
  ASSERT_EQ(int(rows.size()), Settings::colorCount);
  // 7 is neither of the two named kinds, and such a number gets the same defaults as 0.
  const Settings base0(0), base7(7), foreground(Settings::Foreground), background(Settings::Background);
  EXPECT_EQ(base0.showFlags(), 0x20C091u);
  EXPECT_EQ(foreground.showFlags(), 0xA643AFu);
  EXPECT_EQ(background.showFlags(), 0xA600A3u);
  EXPECT_TRUE(base7 == base0);
  for (int i = 0; i < Settings::colorCount; ++i) {
    SCOPED_TRACE(rows[size_t(i)].key);
    EXPECT_EQ(Settings::colorKey(i), rows[size_t(i)].key);
    EXPECT_EQ(base0.color(i), rows[size_t(i)].base);
    EXPECT_EQ(foreground.color(i), rows[size_t(i)].foreground);
    EXPECT_EQ(background.color(i), rows[size_t(i)].background);
  }
  // The control point colour is red lightened by 150 in the HSV model.
  EXPECT_EQ(QColor(Qt::red).lighter(150).rgba(), base0.color(Settings::ControlPointColor).rgba());
  // setDefaults brings a changed record back.
  Settings changed(Settings::Foreground);
  // Both a colour and the flag word are altered, so setDefaults has to restore the two parts for
  // the records to compare equal.
  changed.setColor(Settings::ImageColor, QColor(1, 2, 3));
  changed.setShowFlags(5);
  changed.setDefaults(Settings::Foreground);
  EXPECT_TRUE(changed == foreground);
}

TEST_F(DisplaySettings, LighteningMovesEachChannelAThirdTowardsWhite) {
  struct Case {
    QColor in, out;
  };
  // The first row also shows that alpha is not kept: 10 goes in, 255 comes out. In the last, 164
  // has 91 to go, a third is 30.33, rounded up to 31, giving 195.
  const std::vector<Case> cases = {
      {QColor(255, 192, 0, 10), QColor(255, 213, 85, 255)},
      {QColor(0, 128, 160), QColor(85, 171, 192)},
      {QColor(164, 255, 1), QColor(195, 255, 86)},
  };
  for (const Case& c : cases) EXPECT_EQ(Settings::lightened(c.in), c.out) << c.in.name().toStdString();
}

TEST_F(DisplaySettings, SettersReportChangesOnly) {
  Settings s(Settings::Foreground);
  // Valid indices run from 0 to 20. Reading one past the end or a negative index falls back to
  // colour 0.
  EXPECT_EQ(s.color(21), s.color(0));
  EXPECT_EQ(s.color(-1), s.color(0));
  EXPECT_FALSE(s.setColor(3, s.color(3)));
  // Writing does not fall back as reading does: an index out of range is refused and, as the
  // comparison below shows, colour 0 stays untouched.
  EXPECT_FALSE(s.setColor(21, QColor(1, 1, 1)));
  EXPECT_FALSE(s.setColor(-1, QColor(1, 1, 1)));
  EXPECT_TRUE(s == Settings(Settings::Foreground));
  EXPECT_TRUE(s.setColor(3, QColor(1, 1, 1)));
  EXPECT_EQ(s.color(3), QColor(1, 1, 1));
  // The same channels in another colour model differ.
  EXPECT_TRUE(s.setColor(3, QColor(1, 1, 1).toHsv()));

  EXPECT_FALSE(s.setShowFlags(s.showFlags()));
  EXPECT_TRUE(s.setShowFlags(0xA643AD));  // without 0x2
  // The outline bit is already clear in 0xA643AD, so clearing it again reports no change.
  EXPECT_FALSE(s.setShowFlag(false, Settings::ShowOutline));
  // One call can set several bits: 0xA643AD gains 0x2 and 0x400000 and becomes 0xE643AF. Clearing
  // the hinting bit then leaves 0xA643AF.
  EXPECT_TRUE(s.setShowFlag(true, Settings::ShowOutline | Settings::ShowHinting));
  EXPECT_EQ(s.showFlags(), 0xE643AFu);
  EXPECT_TRUE(s.setShowFlag(false, Settings::ShowHinting));
  EXPECT_EQ(s.showFlags(), 0xA643AFu);
}

TEST_F(DisplaySettings, Equality) {
  Settings a(Settings::Foreground), b(Settings::Foreground);
  EXPECT_TRUE(a == b);
  // Index 20 is the last colour, so a comparison that stopped one short would miss this
  // difference.
  b.setColor(20, QColor(1, 2, 3));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  // Equal colours, different words.
  Settings c(Settings::Foreground);
  c.setShowFlags(0xA600A3);
  EXPECT_FALSE(a == c);
  Settings copy = b;
  EXPECT_TRUE(copy == b);
}

TEST_F(DisplaySettings, TwentyTwoKeysReadBackIntoARecordOfTheOtherKind) {
  Settings saved(Settings::Foreground);
  // The colour, with its own alpha, and the flag word differ from the defaults of both kinds, so
  // they can reach the second record through the store alone.
  saved.setColor(Settings::HintingColor, QColor(10, 20, 30, 40));
  saved.setShowFlags(0x80C0A0);
  saved.sync("/tool/gedt/frg", true);
  // Closed so that the separate QSettings below looks at what was stored.
  vyrSettings().close();
  {
    QSettings store;
    store.beginGroup("/tool/gedt/frg");
    const QStringList keys = store.allKeys();
    // 21 colours and the flag word.
    EXPECT_EQ(keys.size(), 22) << keys.join(", ").toStdString();
    EXPECT_TRUE(keys.contains("char/showflags"));
    // QSettings lists keys relative to the group and without a leading slash, so the slash that
    // colorKey begins with is dropped.
    for (int i = 0; i < Settings::colorCount; ++i) EXPECT_TRUE(keys.contains(Settings::colorKey(i).mid(1)));
  }
  Settings other(Settings::Background);
  // If the two records were equal already, the comparison after reading would prove nothing.
  ASSERT_FALSE(other == saved);
  other.sync("/tool/gedt/frg", false);
  EXPECT_TRUE(other == saved);

  // A prefix with nothing stored leaves the defaults.
  Settings untouched(Settings::Background);
  untouched.sync("/tool/gedt/nothing", false);
  EXPECT_TRUE(untouched == Settings(Settings::Background));

  // A word with the top bit set goes through the signed integer value.
  Settings high(0);
  // As a signed 32-bit integer this word is -2147483647; reading has to turn that back into the
  // same bits.
  high.setShowFlags(0x80000001);
  high.sync("/probe/high", true);
  Settings back(0);
  back.sync("/probe/high", false);
  EXPECT_EQ(back.showFlags(), 0x80000001u);
}

TEST_F(DisplaySettings, OneColourUnderACompleteKeyAndValuesThatDoNotConvert) {
  Settings s(Settings::Foreground);
  s.setColor(Settings::SelectionColor, QColor(1, 2, 3, 4));
  // syncColor uses the key as given, without adding the colour's own name, so a value saved from
  // one colour can be read into another.
  s.syncColor("/probe/one/colour", Settings::SelectionColor, true);
  Settings t(Settings::Foreground);
  t.syncColor("/probe/one/colour", Settings::OutlineColor, false);
  EXPECT_EQ(t.color(Settings::OutlineColor), QColor(1, 2, 3, 4));
  // With no value under the key the colour keeps what it had, here the foreground default with
  // alpha 196.
  t.syncColor("/probe/one/missing", Settings::ImageColor, false);
  EXPECT_EQ(t.color(Settings::ImageColor), QColor(0, 0, 0, 196));

  // A stored value that does not convert is different from a missing one: the flags become 0 and
  // the colour invalid, instead of keeping their defaults. The start point colour, with no key,
  // keeps its own.
  vyrSettings().setValue("/probe/bad/char/showflags", "many");
  vyrSettings().setValue("/probe/bad/char/col/outline", QStringLiteral("no colour"));
  Settings bad(Settings::Foreground);
  bad.sync("/probe/bad", false);
  EXPECT_EQ(bad.showFlags(), 0u);
  EXPECT_FALSE(bad.color(Settings::OutlineColor).isValid());
  EXPECT_EQ(bad.color(Settings::StartPointColor), QColor(255, 0, 0));
}

}  // namespace

}  // namespace chardisplay_test
