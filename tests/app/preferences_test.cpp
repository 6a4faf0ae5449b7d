// Preferences dialog: page tree and pages, remembered page, apply, reset,
// restore defaults and cancel, the change broadcast, and the program's
// "Autohinting" page (its pictures are taken where the File menu opens it).
#include "nodes/preferences.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/appsettings.h"
#include "app/quillprefs.h"
#include "glypheditor/autohintsetup.h"
#include "outlinemodel/chardisplay.h"
#include "glypheditor/charsetup.h"
#include "nodes/autohintparams.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"

namespace preferences_test {

namespace {

// The initialiser runs during static initialisation, so the environment is registered before
// RUN_ALL_TESTS starts. Googletest takes ownership of the object, so it must not be deleted here.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Drives the dialog the way a user does, by making tree items current and clicking the real
// buttons, then compares the page widgets with what the settings store holds. The tests read the
// store through vyrSettings(), the same accessor they use to seed it.
class PreferencesDialog : public ::testing::Test {
 protected:
  // Every test starts from an empty settings store.
  void SetUp() override {
    // As at the program's start.
    registerQuillPreferencesPages();
    // The shared settings object is closed before a separate QSettings empties the store. A
    // default-constructed QSettings addresses the store of the application's current organisation
    // and application names, so those names decide what is wiped. The sync writes the removal out
    // before a test opens the store again.
    vyrSettings().close();
    QSettings store;
    store.clear();
    store.sync();
  }
  // Runs even when an ASSERT ends a test early, so the shared settings object is closed between
  // tests either way.
  void TearDown() override { vyrSettings().close(); }

  // Searches all levels, since the pages are children of the options item. The match is on the
  // exact visible text. The first hit wins and a missing text gives null.
  static QTreeWidgetItem* item(QVYRPreferencesDialog& d, const QString& text) {
    const auto found = d.m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The glyph display pages, registered first and second.
  static QVYRCharSettingsSetup* foregroundPage(const QVYRPreferencesDialog& d) {
    // The cast gives null for a page of another class, and callers use the result unchecked. It
    // can't tell the two glyph display pages apart, as both have this class; only the registration
    // order does.
    return qobject_cast<QVYRCharSettingsSetup*>(d.registeredPage(0));
  }
  static QVYRCharSettingsSetup* backgroundPage(const QVYRPreferencesDialog& d) {
    return qobject_cast<QVYRCharSettingsSetup*>(d.registeredPage(1));
  }
  // A text that no item carries passes null to setCurrentItem and reports no failure here, so a
  // misspelt name shows up only in later checks.
  static void select(QVYRPreferencesDialog& d, const QString& text) {
    d.m_options_tree->setCurrentItem(item(d, text));
  }
  // click() runs the connected slots before it returns, so results can be checked on the next
  // line. The dialog need not be visible, which lets a test go on using it after Cancel. The
  // button must exist in the box, as the pointer isn't checked.
  static void press(QVYRPreferencesDialog& d, QDialogButtonBox::StandardButton which) {
    d.m_button_box->button(which)->click();
  }
  // The index is the colour number, not the button position. A key that isn't stored gives an
  // invalid QColor, which equals none of the expected colours, so a missing entry fails the
  // comparison.
  static QColor storedColor(const QString& prefix, int index) {
    return vyrSettings().value(prefix + QVYRCharDisplaySettings::colorKey(index)).value<QColor>();
  }
};

// Colour button positions used below: 1 edits the outline colour (2), 14 the
// selection colour (17).
constexpr int outlineButton = 1;
constexpr int outlineColor = 2;

TEST_F(PreferencesDialog, FirstOpeningShowsTheOptionsItemOnTheBlankPage) {
  QuillPreferencesDialog d;
  QTreeWidgetItem* options = d.m_options_tree->topLevelItem(0);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(d.m_options_tree->topLevelItemCount(), 1);
  EXPECT_EQ(options->text(0), "Glyph Editor Options");
  ASSERT_EQ(options->childCount(), 3);
  EXPECT_EQ(options->child(0)->text(0), "Foreground Character");
  EXPECT_EQ(options->child(1)->text(0), "Background Character");
  EXPECT_EQ(options->child(2)->text(0), "Autohinting");
  EXPECT_EQ(d.m_options_tree->headerItem()->text(0), "Preferences");

  EXPECT_EQ(d.m_options_tree->currentItem(), options);
  EXPECT_EQ(d.m_options_stack->currentWidget(), d.blankPage());
  EXPECT_EQ(d.m_options_title_label->text(), "Glyph Editor Options");
  EXPECT_EQ(d.windowTitle(), "PXM Rediv Preferences - Glyph Editor Options");

  // Changing the current item is enough to switch the page and both titles; no explicit update
  // call is needed.
  select(d, "Autohinting");
  EXPECT_EQ(d.m_options_stack->currentWidget(), d.autohintingPage());
  EXPECT_EQ(d.windowTitle(), "PXM Rediv Preferences - Autohinting");
}

// A real page is selected first, so that the blank page seen afterwards is a change and not the
// state left from opening.
TEST_F(PreferencesDialog, WithoutACurrentItemTheBlankPageShows) {
  QuillPreferencesDialog d;
  select(d, "Foreground Character");
  ASSERT_EQ(d.m_options_stack->currentWidget(), foregroundPage(d));
  d.m_options_tree->setCurrentItem(nullptr);
  d.updateOptions();
  EXPECT_EQ(d.m_options_title_label->text(), "no options page selected");
  EXPECT_EQ(d.m_options_stack->currentWidget(), d.blankPage());
  EXPECT_EQ(d.windowTitle(), "PXM Rediv Preferences - no options page selected");
}

TEST_F(PreferencesDialog, ApplyWritesEveryPageAndReopeningRestoresThePage) {
  // The alpha of 200 makes the comparisons below also cover transparency, since QColor equality
  // includes alpha.
  const QColor chosen(10, 20, 30, 200);
  {
    // The inner block destroys this dialog before the second one is built, so the second can get
    // the colour and the page only from what was stored. Only the background page is selected and
    // edited here, yet Apply must write all three pages.
    QuillPreferencesDialog d;
    select(d, "Background Character");
    QVYRCharSettingsSetup::setButtonColor(backgroundPage(d)->colorButton(outlineButton), chosen);
    press(d, QDialogButtonBox::Apply);
  }
  QVYRSettings& s = vyrSettings();
  EXPECT_EQ(s.value("/dialog/pref/page").toString(), "Background Character");
  EXPECT_TRUE(s.contains("/dialog/pref/geometry"));
  EXPECT_EQ(storedColor("/tool/gedt/bkg", outlineColor), chosen);
  // The foreground page is written as shown (its defaults, as composed by the page).
  EXPECT_EQ(storedColor("/tool/gedt/frg", outlineColor), QColor(255, 0, 0));
  // The two kinds have different default flags: 0x86C3AF and 0x86C0A3 differ by 0x30C, four bits
  // that are set only for the foreground. Mixing up the two pages or their prefixes would
  // therefore show here.
  EXPECT_EQ(s.value("/tool/gedt/frg/char/showflags").toInt(), 0x86C3AF);
  EXPECT_EQ(s.value("/tool/gedt/bkg/char/showflags").toInt(), 0x86C0A3);
  // Colours without a button keep the defaults of their kind.
  EXPECT_EQ(storedColor("/tool/gedt/bkg", 20), QColor(255, 85, 85));
  EXPECT_TRUE(s.contains(QString(autohintSettingsGroup) + "/autohint/flags"));

  QuillPreferencesDialog again;
  QTreeWidgetItem* current = again.m_options_tree->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), "Background Character");
  EXPECT_TRUE(current->parent()->isExpanded());
  EXPECT_EQ(again.m_options_stack->currentWidget(), backgroundPage(again));
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(backgroundPage(again)->colorButton(outlineButton)), chosen);
}

// The remembered page is stored as the item's visible text. Once an item is renamed, a name stored
// earlier matches nothing and the dialog falls back to the first top-level item.
TEST_F(PreferencesDialog, AStoredPageNoItemCarriesSelectsTheFirstItem) {
  vyrSettings().setValue("/dialog/pref/page", "Vordergrundzeichen");
  QuillPreferencesDialog d;
  EXPECT_EQ(d.m_options_tree->currentItem(), d.m_options_tree->topLevelItem(0));
}

TEST_F(PreferencesDialog, RestoreDefaultsThenCancelWritesNothing) {
  // The seeded values differ from the defaults, so the checks can tell a stored value from a
  // restored default. The final true makes the sync call write the record; false reads it.
  QVYRCharDisplaySettings stored(QVYRCharDisplaySettings::Foreground);
  stored.setColor(outlineColor, QColor(1, 2, 3));
  stored.setShowFlags(0x80000F);
  syncCharDisplaySettings(vyrSettings(), "/tool/gedt/frg", &stored, true);

  QuillPreferencesDialog d;
  select(d, "Foreground Character");
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(foregroundPage(d)->colorButton(outlineButton)), QColor(1, 2, 3));
  press(d, QDialogButtonBox::RestoreDefaults);
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(foregroundPage(d)->colorButton(outlineButton)), QColor(255, 0, 0));
  press(d, QDialogButtonBox::Cancel);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(storedColor("/tool/gedt/frg", outlineColor), QColor(1, 2, 3));
  EXPECT_EQ(vyrSettings().value("/tool/gedt/frg/char/showflags").toInt(), 0x80000F);
  EXPECT_FALSE(vyrSettings().contains("/dialog/pref/page"));

  // Defaults followed by Ok store the defaults.
  press(d, QDialogButtonBox::RestoreDefaults);
  // The same dialog is used again after Cancel, and its current item is still the foreground page,
  // which is the name Ok stores.
  press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(storedColor("/tool/gedt/frg", outlineColor), QColor(255, 0, 0));
  EXPECT_EQ(vyrSettings().value("/dialog/pref/page").toString(), "Foreground Character");
}

TEST_F(PreferencesDialog, ResetReloadsOnlyTheCurrentPage) {
  QuillPreferencesDialog d;
  // Both pages get the same unsaved edit. Reset must take it back on the current page and leave it
  // on the other.
  const QColor edited(0, 128, 0);
  QVYRCharSettingsSetup::setButtonColor(backgroundPage(d)->colorButton(outlineButton), edited);
  select(d, "Foreground Character");
  QVYRCharSettingsSetup::setButtonColor(foregroundPage(d)->colorButton(outlineButton), edited);
  press(d, QDialogButtonBox::Reset);
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(foregroundPage(d)->colorButton(outlineButton)), QColor(255, 0, 0));
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(backgroundPage(d)->colorButton(outlineButton)), edited);
  // Reset only reads. With an empty store the page falls back to its default red and no key is
  // created.
  EXPECT_FALSE(vyrSettings().contains("/tool/gedt/frg/char/showflags"));
}

TEST_F(PreferencesDialog, ApplyBroadcastsOneChangeThroughTheApplication) {
  QuillPreferencesDialog d;
  // The spies count only from their construction, so they must exist before the click. One Apply
  // writes several pages but must give a single signal, on the dialog and on the application
  // alike.
  QSignalSpy dialogSpy(&d, &QVYRPreferencesDialog::prefsChanged);
  QSignalSpy appSpy(QVYRApplication::application(), &QVYRApplication::prefsChanged);
  press(d, QDialogButtonBox::Apply);
  EXPECT_EQ(dialogSpy.count(), 1);
  EXPECT_EQ(appSpy.count(), 1);
  // Neither button stores anything, so the application's count stays at the 1 left by Apply.
  press(d, QDialogButtonBox::Reset);
  press(d, QDialogButtonBox::RestoreDefaults);
  EXPECT_EQ(appSpy.count(), 1);
}

TEST_F(PreferencesDialog, AutohintingPageShowsTheDefaultsOfAnEmptyStore) {
  QuillPreferencesDialog d;
  QVYRAutohintingSetup* page = d.autohintingPage();
  select(d, "Autohinting");
  EXPECT_TRUE(page->m_straightstems_checkbox->isChecked());
  EXPECT_TRUE(page->m_curvestems_checkbox->isChecked());
  EXPECT_FALSE(page->m_diagonalstems_checkbox->isChecked());
  EXPECT_FALSE(page->m_ignore_baselines_checkbox->isChecked());
  EXPECT_FALSE(page->m_autohint_all_unhinted_checkbox->isChecked());
  // The fields show ten significant digits: two thirds becomes 0.6666666667 and 33 1/3 becomes
  // 33.33333333. The checks compare text, so a change of number format breaks them too.
  EXPECT_EQ(page->m_stemtol_edit->text(), "0.6666666667");
  EXPECT_EQ(page->m_stemlen_edit->text(), "33.33333333");
  EXPECT_EQ(page->m_bodysize_edit->text(), "1000");
  // One entry per key, in index order, with "none" for a key without a code. The loop below
  // indexes this array up to keyCount, so its 11 entries must keep pace with that constant.
  const char* const codes[] = {"none",       "0x0000004f", "none",       "none",       "0x00000078", "0x0000006f",
                               "0x00000048", "0x0000004f", "0x00000035", "0x00000030", "0x00000070"};
  for (int i = 0; i < QVYRAutohintingSetup::keyCount; ++i) {
    EXPECT_EQ(page->unicodeEdit(i)->text(), codes[i]) << i;
    EXPECT_EQ(page->gidEdit(i)->text(), "none") << i;
  }
}

TEST_F(PreferencesDialog, AutohintingPageWritesWhatItShowsAndDropsUnknownFlags) {
  QVYRAutohintingParameters stored(1000);
  // The stored value is 0x439. The page has no place for 0x20 and 0x400, so it reports 0x19;
  // checking the diagonal stems box adds 0x04 and Apply stores 0x1D.
  stored.setFlags(0x19 | 0x20 | 0x400);
  stored.setStemLength(55);
  stored.setStemTolerance(17);
  syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &stored, true);

  QuillPreferencesDialog d;
  QVYRAutohintingSetup* page = d.autohintingPage();
  select(d, "Autohinting");
  EXPECT_EQ(page->flags(), 0x19);
  EXPECT_EQ(page->m_stemlen_edit->text(), "55");
  EXPECT_EQ(page->m_stemtol_edit->text(), "17");

  page->m_diagonalstems_checkbox->setChecked(true);
  page->gidEdit(10)->setText("321");
  // A cleared field stores the default for body size 1000, not the value stored before.
  page->m_stemtol_edit->setText("");
  press(d, QDialogButtonBox::Apply);
  // A fresh record is read from the store, so these checks see what was written and not what the
  // page still holds.
  QVYRAutohintingParameters back(1000);
  back.sync(autohintSettingsGroup, false);
  EXPECT_EQ(back.flags(), 0x1Du);  // bits above 0x10 are gone
  EXPECT_EQ(back.gids()[10], 321);
  EXPECT_EQ(back.stemLength(), 55);
  EXPECT_DOUBLE_EQ(back.stemTolerance(), QVYRAutohintingParameters(1000).stemTolerance());
  // Apply shows the page again from the store.
  EXPECT_EQ(page->m_stemtol_edit->text(), "0.6666666667");
  EXPECT_EQ(vyrSettings().value("/dialog/pref/page").toString(), "Autohinting");

  // The dialog reopens on the page.
  QuillPreferencesDialog again;
  ASSERT_NE(again.m_options_tree->currentItem(), nullptr);
  EXPECT_EQ(again.m_options_tree->currentItem()->text(0), "Autohinting");
  EXPECT_EQ(again.m_options_stack->currentWidget(), again.autohintingPage());
  EXPECT_EQ(again.autohintingPage()->gidEdit(10)->text(), "321");
}

TEST_F(PreferencesDialog, AutohintingRestoreDefaultsThenCancelWritesNothing) {
  QVYRAutohintingParameters stored(1000);
  stored.setFlags(0x1F);
  stored.setBodySize(2048);
  syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &stored, true);
  // The next use opens the settings again, so the dialog loads a record that has been through a
  // close.
  vyrSettings().close();

  QuillPreferencesDialog d;
  QVYRAutohintingSetup* page = d.autohintingPage();
  select(d, "Autohinting");
  EXPECT_EQ(page->m_bodysize_edit->text(), "2048");
  press(d, QDialogButtonBox::RestoreDefaults);
  // The defaults set two flag bits, matching the two boxes that are checked on an empty store,
  // against all five bits in the seeded 0x1F.
  EXPECT_EQ(page->flags(), 0x03);
  EXPECT_EQ(page->m_bodysize_edit->text(), "1000");
  press(d, QDialogButtonBox::Cancel);
  QVYRAutohintingParameters back(1000);
  back.sync(autohintSettingsGroup, false);
  EXPECT_EQ(back, stored);
  EXPECT_FALSE(vyrSettings().contains("/dialog/pref/page"));

  // Reset shows the stored record again; Ok after the defaults stores them.
  press(d, QDialogButtonBox::Reset);
  EXPECT_EQ(page->m_bodysize_edit->text(), "2048");
  press(d, QDialogButtonBox::RestoreDefaults);
  press(d, QDialogButtonBox::Ok);
  QVYRAutohintingParameters defaults(1000);
  defaults.sync(autohintSettingsGroup, false);
  EXPECT_EQ(defaults.flags(), 0x03u);
  EXPECT_EQ(defaults.bodySize(), 1000);
  EXPECT_EQ(defaults.unicodes(), QVYRAutohintingParameters(1000).unicodes());
}

TEST_F(PreferencesDialog, BaseDialogHasOnlyTheGlyphDisplayPages) {
  // Unlike QuillPreferencesDialog, which the other tests use straight after construction, the base
  // class has an empty tree until initialize() is called. It then has two pages, without the
  // Autohinting page.
  QVYRPreferencesDialog d;
  EXPECT_EQ(d.m_options_tree->topLevelItemCount(), 0);  // no pages before initialize
  d.initialize();
  ASSERT_NE(d.optionsItem(), nullptr);
  EXPECT_EQ(d.optionsItem()->childCount(), 2);
  // A null item and an item without a page of its own both lead to the blank page, so callers
  // needn't test for either.
  EXPECT_EQ(d.pageOf(nullptr), d.blankPage());
  EXPECT_EQ(d.pageOf(d.optionsItem()), d.blankPage());
  EXPECT_EQ(d.pageOf(d.optionsItem()->child(1)), backgroundPage(d));
}

}  // namespace

}  // namespace preferences_test
