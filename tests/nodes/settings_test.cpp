// Settings access: value round trips under slash keys in a private folder,
// the geometry, main-window state and splitter save-or-restore helpers, and
// the spin box, button and tab widget value helpers.
#include "nodes/settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QRect>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <memory>

#include "tests/nodes/apptesting.h"

namespace settings_test {

namespace {

// Registering from a static initialiser puts the environment in place before the tests run, and
// GoogleTest then owns the object, so nothing here may delete it. Qt widgets can't be built
// without an application object, which is why the widget tests below depend on this line.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Reads the raw settings file, so a test can check how a value is written and not just what
// QSettings makes of it. The probe only supplies the file name. If the file can't be opened the
// result is empty, and a search in it then fails.
QString storeText() {
  QSettings probe(QSettings::NativeFormat, QSettings::UserScope, "VYR++", "PXM Rediv");
  QFile file(probe.fileName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

TEST(Settings, StoreLivesInThePrivateFolder) {
  QVYRSettings::instance().setValue("/probe/where", 1);
  QVYRSettings::instance().close();
  // The same format, scope, organisation and application names make QSettings resolve to the same
  // file, so the probe looks at the store by a second route. The path must lie in the isolated
  // folder, or running the tests would touch the user's own settings.
  QSettings probe(QSettings::NativeFormat, QSettings::UserScope, "VYR++", "PXM Rediv");
  EXPECT_TRUE(probe.fileName().startsWith(quilltest::isolateSettings())) << probe.fileName().toStdString();
  EXPECT_TRUE(probe.contains("/probe/where"));
}

TEST(Settings, EveryValueKindSurvivesCloseAndReopen) {
  struct Case {
    const char* key;
    QVariant value;
  };
  // The byte array gives its length of 5 because its first byte is zero, and without a length
  // QByteArray would stop there and be empty. The last value, 1 shifted left by 40, is
  // 1099511627776 and would be lost in a 32-bit integer.
  const Case cases[] = {
      {"/tool/gedt/func", 7},
      {"/tool/gedt/zoom", 1.5},
      {"/dialog/pref/flag", true},
      {"/directory/text", QString("/tmp/some dir/ä")},
      {"/browser/geometry", QByteArray("\x00\x01\xff\n=", 5)},
      {"/filter/charexport", QStringList{"a", "b c"}},
      {"/display/rect", QRect(1, 2, 30, 40)},
      {"/tool/gedt/big", qlonglong(1) << 40},
  };
  QVYRSettings& settings = QVYRSettings::instance();
  for (const Case& c : cases) settings.setValue(c.key, c.value);
  // All values are written before the close and read after it, so the checks below go through a
  // reopened store and not the object that took the values.
  settings.close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(settings.contains(c.key));
    QVariant back = settings.value(c.key);
    // A value read from the file can come back as a QString, such as "7" for 7. It is converted to
    // the type that was written first, as the comparison is meant to test the value and not the
    // type it was stored in.
    ASSERT_TRUE(back.convert(c.value.metaType()));
    EXPECT_EQ(back, c.value);
  }
  EXPECT_FALSE(settings.contains("/never/written"));
  EXPECT_EQ(settings.value("/never/written", 42).toInt(), 42);
  // Numbers are kept in the C form, whatever the user's locale.
  QVYRSettings::instance().close();
  // The key is written inside a section with its own path in front, so only the tail is searched
  // for. A number formatted by a locale with a decimal comma would appear as 1,5 and fail here.
  EXPECT_TRUE(storeText().contains("zoom=1.5")) << storeText().toStdString();
}

TEST(Settings, GeometryOfWindowsOnly) {
  QVYRSettings& settings = QVYRSettings::instance();
  QWidget window;
  window.setGeometry(40, 50, 320, 210);
  // The parent makes this label a child and not a window, which is the case the helper must skip.
  // The window also deletes it, so the test doesn't.
  auto* child = new QLabel("child", &window);
  settings.syncGeometry("/test/child", child, true);
  EXPECT_FALSE(settings.contains("/test/child"));

  settings.syncGeometry("/test/window", &window, true);
  ASSERT_TRUE(settings.contains("/test/window"));
  EXPECT_EQ(settings.value("/test/window").toByteArray(), window.saveGeometry());

  QWidget other;
  other.resize(111, 99);
  // With no stored geometry the widget must keep the size it was given just above.
  settings.syncGeometry("/test/absent", &other, false);
  EXPECT_EQ(other.size(), QSize(111, 99));
  settings.syncGeometry("/test/window", &other, false);
  // Only the size is compared, since the window system may have a say in the position.
  EXPECT_EQ(other.size(), QSize(320, 210));

  // A child never restores, even from a key that holds a geometry.
  QSize before = child->size();
  settings.syncGeometry("/test/window", child, false);
  EXPECT_EQ(child->size(), before);
}

TEST(Settings, MainWindowStateWithVersionOne) {
  QVYRSettings& settings = QVYRSettings::instance();
  QMainWindow window;
  auto* bar = window.addToolBar("tools");
  // Qt matches toolbars by object name when it restores a state, so both windows must give theirs
  // the same name.
  bar->setObjectName("tools");
  settings.syncState("/test/state", &window, true);
  // The version number is part of the saved bytes, and restoreState refuses a state with another
  // version. A changed number in the helper would therefore discard the layouts users have already
  // saved.
  EXPECT_EQ(settings.value("/test/state").toByteArray(), window.saveState(1));

  QMainWindow other;
  auto* otherBar = new QToolBar("tools", &other);
  otherBar->setObjectName("tools");
  // The bar starts on the left so that finding it at the top afterwards can only come from the
  // restored state.
  other.addToolBar(Qt::LeftToolBarArea, otherBar);
  settings.syncState("/test/state", &other, false);
  EXPECT_EQ(other.toolBarArea(otherBar), Qt::TopToolBarArea);

  QMainWindow untouched;
  // Restoring from a missing key must not create that key.
  settings.syncState("/test/state-absent", &untouched, false);
  EXPECT_FALSE(settings.contains("/test/state-absent"));
}

// Builds a splitter whose pane sizes add up to the full 600 pixels, because the handles have no
// width. The caller owns the result, and the splitter owns its panes.
QSplitter* makeSplitter(int panes) {
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setHandleWidth(0);
  for (int i = 0; i < panes; ++i) splitter->addWidget(new QWidget);
  splitter->resize(600, 100);
  return splitter;
}

TEST(Settings, SplitterKeysPerPane) {
  QVYRSettings& settings = QVYRSettings::instance();
  std::unique_ptr<QSplitter> three(makeSplitter(3));
  three->setSizes({100, 200, 300});
  // The sizes are read back from the splitter and not taken from the list above, since setSizes
  // may redistribute space.
  const QList<int> saved = three->sizes();
  settings.syncSplitter("/test/split", three.get(), true);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(settings.value(QString("/test/split#%1").arg(i)).toInt(), saved[i]) << i;
  EXPECT_FALSE(settings.contains("/test/split#3"));

  // Fewer panes read only their own keys.
  std::unique_ptr<QSplitter> two(makeSplitter(2));
  two->setSizes({300, 300});
  // These overwrite the first two keys, while the key for pane 2 is still there from the save
  // above. The two-pane splitter must ignore it.
  settings.setValue("/test/split#0", 150);
  settings.setValue("/test/split#1", 450);
  settings.syncSplitter("/test/split", two.get(), false);
  EXPECT_EQ(two->sizes(), (QList<int>{150, 450}));

  // A pane without a key keeps its current size.
  std::unique_ptr<QSplitter> four(makeSplitter(4));
  four->setSizes({150, 150, 150, 150});
  // The three stored sizes and the untouched fourth pane make 100 + 100 + 250 + 150 = 600, the
  // full width, so the splitter has no reason to rescale them and exact sizes can be expected.
  settings.setValue("/test/split#0", 100);
  settings.setValue("/test/split#1", 100);
  settings.setValue("/test/split#2", 250);
  settings.syncSplitter("/test/split", four.get(), false);
  EXPECT_EQ(four->sizes(), (QList<int>{100, 100, 250, 150}));

  // Nothing saved: nothing changes.
  std::unique_ptr<QSplitter> fresh(makeSplitter(2));
  fresh->setSizes({200, 400});
  settings.syncSplitter("/test/never", fresh.get(), false);
  EXPECT_EQ(fresh->sizes(), (QList<int>{200, 400}));
}

TEST(Settings, CloseThenReadMakesANewStore) {
  QVYRSettings& settings = QVYRSettings::instance();
  settings.setValue("/test/close", "kept");
  settings.close();
  settings.close();  // a second close finds nothing to delete
  // The reference taken before the closes is still usable, because the next read opens the store
  // again.
  EXPECT_EQ(settings.value("/test/close").toString(), "kept");
}

// One widget value per helper: made with a start value, changed, synced.
struct WidgetCase {
  // Must be the same key that the sync function below uses, as the test looks it up in the store
  // directly.
  const char* key;
  std::function<QWidget*()> make;  // shows the start value
  // True writes the widget's value to the store, false reads it into the widget.
  std::function<void(QWidget*, bool)> sync;
  std::function<void(QWidget*)> change;
  std::function<QVariant(QWidget*)> value;
};

TEST(Settings, WidgetValueHelpersKeepTheWidgetWithoutAKeyAndReadBackWhatTheyWrote) {
  QVYRSettings& store = QVYRSettings::instance();
  const std::vector<WidgetCase> cases = {
      {"/probe/widget/spin",
       [] {
         auto* box = new QSpinBox;
         // The range has to include -12, the later value. The default range starts at 0 and would
         // clamp it.
         box->setRange(-50, 50);
         box->setValue(7);
         return box;
       },
       [&store](QWidget* w, bool save) {
         // A qobject_cast of null gives null, so the null calls at the end of the test reach the
         // helper as a null pointer of its own widget type.
         syncSpinBoxSetting(store, "/probe/widget/spin", qobject_cast<QSpinBox*>(w), save);
       },
       [](QWidget* w) { qobject_cast<QSpinBox*>(w)->setValue(-12); },
       [](QWidget* w) { return QVariant(qobject_cast<QSpinBox*>(w)->value()); }},
      {"/probe/widget/button",
       [] {
         auto* box = new QCheckBox;
         box->setChecked(true);
         return box;
       },
       [&store](QWidget* w, bool save) {
         syncButtonSetting(store, "/probe/widget/button", qobject_cast<QAbstractButton*>(w), save);
       },
       [](QWidget* w) { qobject_cast<QCheckBox*>(w)->setChecked(false); },
       [](QWidget* w) { return QVariant(qobject_cast<QCheckBox*>(w)->isChecked()); }},
      {"/probe/widget/tabs",
       [] {
         auto* tabs = new QTabWidget;
         for (int i = 0; i < 3; ++i) tabs->addTab(new QWidget, QString::number(i));
         // Neither the start tab 1 nor the later tab 2 is the first tab, which a filled tab widget
         // shows by itself.
         tabs->setCurrentIndex(1);
         return tabs;
       },
       [&store](QWidget* w, bool save) {
         syncTabWidgetSetting(store, "/probe/widget/tabs", qobject_cast<QTabWidget*>(w), save);
       },
       [](QWidget* w) { qobject_cast<QTabWidget*>(w)->setCurrentIndex(2); },
       [](QWidget* w) { return QVariant(qobject_cast<QTabWidget*>(w)->currentIndex()); }},
  };
  for (const WidgetCase& c : cases) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<QWidget> widget(c.make());
    const QVariant start = c.value(widget.get());
    // Nothing stored: reading keeps the widget and writes nothing.
    c.sync(widget.get(), false);
    EXPECT_EQ(c.value(widget.get()), start);
    EXPECT_FALSE(store.contains(c.key));
    // Written, then read into a fresh widget showing the start value.
    c.change(widget.get());
    const QVariant changed = c.value(widget.get());
    // If the change had no effect, the fresh widget would match without anything being read.
    ASSERT_NE(changed, start);
    c.sync(widget.get(), true);
    store.close();
    std::unique_ptr<QWidget> fresh(c.make());
    c.sync(fresh.get(), false);
    EXPECT_EQ(c.value(fresh.get()), changed);
    // A null widget is left alone in both directions.
    c.sync(nullptr, true);
    c.sync(nullptr, false);
    // Compared as text because the stored value may come back as a string. The null save must not
    // have overwritten it.
    EXPECT_EQ(store.value(c.key).toString(), changed.toString());
  }
}

}  // namespace

}  // namespace settings_test
