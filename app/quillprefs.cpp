// The program's preferences dialog with its "Autohinting" page.
#include "app/quillprefs.h"

#include <QTreeWidgetItem>

#include "app/appsettings.h"
#include "glypheditor/autohintsetup.h"
#include "outlinemodel/chardisplay.h"
#include "glypheditor/charsetup.h"
#include "nodes/autohintparams.h"
#include "nodes/settings.h"

namespace {
// One glyph display page: its settings kind and where the store keeps it.
QVYRPreferencesPage displayPage(const QString& title, int kind, const char* prefix) {
  QVYRPreferencesPage page;
  page.group = QuillPreferencesDialog::tr("Glyph Editor Options");
  page.title = title;
  page.create = [] { return new QVYRCharSettingsSetup; };
  // The lambdas copy the prefix pointer, not its text, so the string must outlive the registered
  // page; the literals passed below do.
  page.load = [kind, prefix](QWidget* widget) {
    QVYRCharDisplaySettings settings(kind);
    syncCharDisplaySettings(vyrSettings(), prefix, &settings, false);
    // The cast is unchecked and relies on the widget being one that this page's create made.
    static_cast<QVYRCharSettingsSetup*>(widget)->setDisplaySettings(settings);
  };
  // Reverse of load: the widget fills the settings first, then the final true makes the sync write
  // them instead of reading.
  page.store = [kind, prefix](QWidget* widget) {
    QVYRCharDisplaySettings settings(kind);
    static_cast<QVYRCharSettingsSetup*>(widget)->displaySettings(settings);
    syncCharDisplaySettings(vyrSettings(), prefix, &settings, true);
  };
  // Changes only the widget; this callback leaves the settings store alone.
  page.setDefaults = [kind](QWidget* widget) {
    static_cast<QVYRCharSettingsSetup*>(widget)->setDisplaySettings(QVYRCharDisplaySettings(kind));
  };
  return page;
}
}  // namespace

void registerQuillPreferencesPages() {
  // Each page needs its own prefix, since sharing one would make the two pages overwrite each
  // other's stored settings.
  QVYRPreferencesDialog::registerPage(displayPage(QuillPreferencesDialog::tr("Foreground Character"),
                                                  QVYRCharDisplaySettings::Foreground, "/tool/gedt/frg"));
  QVYRPreferencesDialog::registerPage(displayPage(QuillPreferencesDialog::tr("Background Character"),
                                                  QVYRCharDisplaySettings::Background, "/tool/gedt/bkg"));
}

QuillPreferencesDialog::QuillPreferencesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QVYRPreferencesDialog(parent, flags) {
  // Called from this constructor because virtual calls made during the base constructor would not
  // reach the overrides below.
  initialize();
}

void QuillPreferencesDialog::createPages() {
  QVYRPreferencesDialog::createPages();
  autohinting = new QVYRAutohintingSetup;
  addPage(new QTreeWidgetItem(optionsItem(), QStringList(tr("Autohinting"))), autohinting);
}

void QuillPreferencesDialog::setPageToCurrent(QWidget* page) {
  QVYRPreferencesDialog::setPageToCurrent(page);
  // autohinting is null until createPages has run, so without the first test a null page would
  // compare equal and setParameters would be called through a null pointer.
  if (!page || page != autohinting) return;
  QVYRAutohintingParameters params(1000);
  syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, false);
  autohinting->setParameters(params);
}

void QuillPreferencesDialog::setPageToDefault(QWidget* page) {
  QVYRPreferencesDialog::setPageToDefault(page);
  // Resets the shown values only; the store is written in syncSettings(true).
  if (page && page == autohinting) autohinting->setParameters(QVYRAutohintingParameters(1000));
}

void QuillPreferencesDialog::syncSettings(bool save) {
  QVYRAutohintingParameters params(1000);
  QVYRPreferencesDialog::syncSettings(save);
  // The base pages are already synced by now, even when the autohinting page does not exist yet.
  if (!autohinting) return;
  if (save) {
    // The page must be read before the write, or the freshly constructed parameters would replace
    // the user's choices.
    autohinting->getParameters(params);
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, true);
  } else {
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, false);
    autohinting->setParameters(params);
  }
}
