// Display base: settings written when the window loses activation, passed on
// to nested displays; the slider and combo-box helpers.
#include "nodes/display.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "tests/nodes/apptesting.h"

namespace display_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Counts its reads and writes, then keeps the base behaviour.
class CountingDisplay : public QVYRDisplay {
 public:
  using QVYRDisplay::QVYRDisplay;
  void syncSettings(bool save) override {
    ++(save ? writes : reads);
    QVYRDisplay::syncSettings(save);
  }
  int reads = 0;
  int writes = 0;
};

TEST(Display, WritesSettingsWhenItsWindowLosesActivation) {
  CountingDisplay display;
  display.resize(200, 100);
  display.show();
  display.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&display));
  EXPECT_EQ(display.writes, 0);  // activation alone writes nothing

  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(display.writes, 1);
  EXPECT_EQ(display.reads, 0);

  display.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&display));
  EXPECT_EQ(display.writes, 1);
}

TEST(Display, NestedDisplaysFollowTheOuterOne) {
  CountingDisplay outer;
  auto* plain = new QWidget(&outer);
  auto* inner = new CountingDisplay(plain);  // below a plain widget
  auto* deeper = new CountingDisplay(inner);
  outer.writeSettings();
  EXPECT_EQ(outer.writes, 1);
  EXPECT_EQ(inner->writes, 1);
  // Reached once from each display above it.
  EXPECT_EQ(deeper->writes, 2);
  outer.readSettings();
  EXPECT_EQ(inner->reads, 1);
  EXPECT_EQ(inner->writes, 1);
}

TEST(Display, SliderRangeForItemCounts) {
  struct Case {
    int count, maximum;
    bool enabled;
  };
  for (const Case& c : {Case{0, 0, false}, Case{-4, 0, false}, Case{1, 0, false}, Case{5, 4, true}}) {
    SCOPED_TRACE(c.count);
    QSlider slider;
    slider.setRange(0, 50);
    slider.setValue(30);
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    setSliderRange(&slider, c.count);
    EXPECT_EQ(slider.maximum(), c.maximum);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(slider.isEnabled(), c.enabled);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(slider.signalsBlocked());
  }
  QScrollBar bar;
  bar.blockSignals(true);
  setSliderRange(&bar, 3);
  EXPECT_FALSE(bar.signalsBlocked());
  setSliderRange(nullptr, 3);
}

TEST(Display, SelectComboText) {
  struct Case {
    const char* text;
    int defaultIndex;
    bool found;
    int current;
  };
  const Case cases[] = {
      {"b", -1, true, 3},     // two items carry b: the later one wins
      {"c", 0, true, 2},
      {"B", 0, false, 0},     // case matters; the default applies
      {"", 2, false, 2},
      {"", -1, false, 1},     // invalid defaults keep the current item
      {"zz", 4, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.defaultIndex));
    QComboBox combo;
    combo.addItems({"a", "b", "c", "b"});
    combo.setCurrentIndex(1);
    EXPECT_EQ(selectComboText(&combo, c.text, c.defaultIndex), c.found);
    EXPECT_EQ(combo.currentIndex(), c.current);
  }
}

}  // namespace

}  // namespace display_test
