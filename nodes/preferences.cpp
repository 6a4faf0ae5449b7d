// Preferences dialog frame: pages, their loading and storing, the title.
#include "nodes/preferences.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "app/appsettings.h"
#include "glypheditor/chardisplay.h"
#include "glypheditor/charsetup.h"
#include "nodes/application.h"
#include "nodes/settings.h"

namespace {
const char* const foregroundPrefix = "/tool/gedt/frg";
const char* const backgroundPrefix = "/tool/gedt/bkg";
const char* const pageKey = "/dialog/pref/page";
const char* const geometryKey = "/dialog/pref/geometry";

void loadDisplayPage(QVYRCharSettingsSetup* page, int kind, const char* prefix) {
  QVYRCharDisplaySettings settings(kind);
  syncCharDisplaySettings(vyrSettings(), prefix, &settings, false);
  page->setDisplaySettings(settings);
}

void storeDisplayPage(QVYRCharSettingsSetup* page, int kind, const char* prefix) {
  QVYRCharDisplaySettings settings(kind);
  page->displaySettings(settings);
  syncCharDisplaySettings(vyrSettings(), prefix, &settings, true);
}
}  // namespace

QVYRPreferencesDialog::QVYRPreferencesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
  connect(m_button_box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
          &QVYRPreferencesDialog::applySettings);
  connect(m_button_box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &QVYRPreferencesDialog::applySettings);
  connect(m_button_box->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
          &QVYRPreferencesDialog::setToCurrent);
  connect(m_button_box->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
          &QVYRPreferencesDialog::setToDefault);
  connect(m_options_tree, &QTreeWidget::itemSelectionChanged, this, &QVYRPreferencesDialog::updateOptions);
  if (QVYRApplication* app = QVYRApplication::application())
    connect(this, &QVYRPreferencesDialog::prefsChanged, app, &QVYRApplication::prefsChanged);
}

QVYRPreferencesDialog::~QVYRPreferencesDialog() = default;

void QVYRPreferencesDialog::initialize() {
  createPages();
  syncSettings(false);
  updateOptions();
}

void QVYRPreferencesDialog::addPage(QTreeWidgetItem* item, QWidget* page) {
  m_options_stack->addWidget(page);
  pageMap[item] = page;
}

QWidget* QVYRPreferencesDialog::pageOf(QTreeWidgetItem* item) const {
  auto it = pageMap.find(item);
  return it == pageMap.end() ? nullptr : it->second;
}

void QVYRPreferencesDialog::createPages() {
  m_options_tree->setHeaderLabel(tr("Preferences"));
  blank = new QWidget;
  addPage(nullptr, blank);
  options = new QTreeWidgetItem(QStringList(tr("Glyph Editor Options")));
  m_options_tree->addTopLevelItem(options);
  pageMap[options] = blank;
  foreground = new QVYRCharSettingsSetup;
  addPage(new QTreeWidgetItem(options, QStringList(tr("Foreground Character"))), foreground);
  background = new QVYRCharSettingsSetup;
  addPage(new QTreeWidgetItem(options, QStringList(tr("Background Character"))), background);
}

void QVYRPreferencesDialog::setPageToCurrent(QWidget* page) {
  if (!page) return;
  if (page == foreground)
    loadDisplayPage(foreground, QVYRCharDisplaySettings::Foreground, foregroundPrefix);
  else if (page == background)
    loadDisplayPage(background, QVYRCharDisplaySettings::Background, backgroundPrefix);
}

void QVYRPreferencesDialog::setPageToDefault(QWidget* page) {
  if (!page) return;
  if (page == foreground)
    foreground->setDisplaySettings(QVYRCharDisplaySettings(QVYRCharDisplaySettings::Foreground));
  else if (page == background)
    background->setDisplaySettings(QVYRCharDisplaySettings(QVYRCharDisplaySettings::Background));
}

void QVYRPreferencesDialog::syncSettings(bool save) {
  QVYRSettings& store = vyrSettings();
  if (save) {
    if (foreground) storeDisplayPage(foreground, QVYRCharDisplaySettings::Foreground, foregroundPrefix);
    if (background) storeDisplayPage(background, QVYRCharDisplaySettings::Background, backgroundPrefix);
    if (QTreeWidgetItem* item = m_options_tree->currentItem()) store.setValue(pageKey, item->text(0));
    store.syncGeometry(geometryKey, this, true);
    return;
  }
  if (foreground) setPageToCurrent(foreground);
  if (background) setPageToCurrent(background);
  QTreeWidgetItem* first = m_options_tree->topLevelItem(0);
  const QString text = store.value(pageKey, first ? first->text(0) : QString()).toString();
  const QList<QTreeWidgetItem*> found =
      m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
  QTreeWidgetItem* item = found.isEmpty() ? first : found.first();
  if (item) {
    if (item->parent()) item->parent()->setExpanded(true);
    m_options_tree->setCurrentItem(item);
  }
  store.syncGeometry(geometryKey, this, false);
}

void QVYRPreferencesDialog::applySettings() {
  syncSettings(true);
  setToCurrent();
  emit prefsChanged();
}

void QVYRPreferencesDialog::setToCurrent() { setPageToCurrent(m_options_stack->currentWidget()); }

void QVYRPreferencesDialog::setToDefault() { setPageToDefault(m_options_stack->currentWidget()); }

void QVYRPreferencesDialog::updateOptions() {
  showCurrentPage();
  updateTitle();
}

void QVYRPreferencesDialog::showCurrentPage() {
  auto it = pageMap.find(m_options_tree->currentItem());
  if (it != pageMap.end() && it->second) m_options_stack->setCurrentWidget(it->second);
}

void QVYRPreferencesDialog::updateTitle() {
  QTreeWidgetItem* item = m_options_tree->currentItem();
  m_options_title_label->setText(item ? item->text(0) : tr("no options page selected"));
  setWindowTitle(QCoreApplication::applicationName() + " " + tr("Preferences") + " - " +
                 m_options_title_label->text());
}
