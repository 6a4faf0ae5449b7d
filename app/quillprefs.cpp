// The program's preferences dialog with its "Autohinting" page.
#include "app/quillprefs.h"

#include <QTreeWidgetItem>

#include "app/appsettings.h"
#include "glypheditor/autohintsetup.h"
#include "nodes/autohintparams.h"
#include "nodes/settings.h"

QuillPreferencesDialog::QuillPreferencesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QVYRPreferencesDialog(parent, flags) {
  initialize();
}

void QuillPreferencesDialog::createPages() {
  QVYRPreferencesDialog::createPages();
  autohinting = new QVYRAutohintingSetup;
  addPage(new QTreeWidgetItem(optionsItem(), QStringList(tr("Autohinting"))), autohinting);
}

void QuillPreferencesDialog::setPageToCurrent(QWidget* page) {
  QVYRPreferencesDialog::setPageToCurrent(page);
  if (!page || page != autohinting) return;
  QVYRAutohintingParameters params(1000);
  syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, false);
  autohinting->setParameters(params);
}

void QuillPreferencesDialog::setPageToDefault(QWidget* page) {
  QVYRPreferencesDialog::setPageToDefault(page);
  if (page && page == autohinting) autohinting->setParameters(QVYRAutohintingParameters(1000));
}

void QuillPreferencesDialog::syncSettings(bool save) {
  QVYRPreferencesDialog::syncSettings(save);
  if (!autohinting) return;
  QVYRAutohintingParameters params(1000);
  if (save) {
    autohinting->parameters(params);
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, true);
  } else {
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &params, false);
    autohinting->setParameters(params);
  }
}
