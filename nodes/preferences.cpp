// Preferences dialog frame: pages, their loading and storing, the title.
#include "nodes/preferences.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "nodes/application.h"
#include "nodes/settings.h"

namespace {
const char* const pageKey = "/dialog/pref/page";
const char* const geometryKey = "/dialog/pref/geometry";

std::vector<QVYRPreferencesPage>& pageRegistry() {
  // Created on first use, so pages can be registered even while other static objects are still
  // being initialised. All dialogs share this one list.
  static std::vector<QVYRPreferencesPage> pages;
  return pages;
}
}  // namespace

void QVYRPreferencesDialog::registerPage(const QVYRPreferencesPage& page) {
  // Both texts must match to count as known; the first registration then keeps its functions.
  for (const QVYRPreferencesPage& known : pageRegistry())
    if (known.group == page.group && known.title == page.title) return;
  // Dialogs pair their widgets with this list by index. Appending at the end keeps the indices of
  // dialogs already built valid.
  pageRegistry().push_back(page);
}

// The reference is to the live list, and a later registerPage may move its elements, so don't hold
// on to pointers into it.
const std::vector<QVYRPreferencesPage>& QVYRPreferencesDialog::registeredPages() { return pageRegistry(); }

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
  // Because of this connection, selecting an item in syncSettings already switches page and title.
  connect(m_options_tree, &QTreeWidget::itemSelectionChanged, this, &QVYRPreferencesDialog::updateOptions);
  if (QVYRApplication* app = QVYRApplication::application())
    connect(this, &QVYRPreferencesDialog::prefsChanged, app, &QVYRApplication::prefsChanged);
}

QVYRPreferencesDialog::~QVYRPreferencesDialog() = default;

void QVYRPreferencesDialog::initialize() {
  // The pages must exist before values and the remembered item can be loaded into them. The last
  // call covers the case where no selection change was signalled, such as a tree without items.
  createPages();
  syncSettings(false);
  updateOptions();
}

void QVYRPreferencesDialog::addPage(QTreeWidgetItem* item, QWidget* page) {
  m_options_stack->addWidget(page);
  pageMap[item] = page;
}

QWidget* QVYRPreferencesDialog::pageOf(QTreeWidgetItem* item) const {
  // Uses find because operator[] would insert an entry for an unknown item.
  auto it = pageMap.find(item);
  return it == pageMap.end() ? nullptr : it->second;
}

QWidget* QVYRPreferencesDialog::registeredPage(int index) const {
  return index >= 0 && size_t(index) < registered.size() ? registered[size_t(index)] : nullptr;
}

void QVYRPreferencesDialog::createPages() {
  m_options_tree->setHeaderLabel(tr("Preferences"));
  blank = new QWidget;
  // The null key stands for no current item, so showCurrentPage finds the blank page when nothing
  // is selected.
  addPage(nullptr, blank);
  // A group item shows the blank page; its pages hang below it.
  std::map<QString, QTreeWidgetItem*> groups;
  for (const QVYRPreferencesPage& page : pageRegistry()) {
    // A reference to the map slot: it starts as null, and the assignment below stores the new item
    // in the map. Pages of one group thus share an item even if other groups were registered
    // between them.
    QTreeWidgetItem*& group = groups[page.group];
    if (!group) {
      group = new QTreeWidgetItem(QStringList(page.group));
      m_options_tree->addTopLevelItem(group);
      // Entered directly because blank is already in the stack; addPage would add it a second
      // time.
      pageMap[group] = blank;
      if (!options) options = group;
    }
    // A registration without a create function still gets an empty widget, so that registered[i]
    // stays paired with pageRegistry()[i].
    QWidget* widget = page.create ? page.create() : new QWidget;
    registered.push_back(widget);
    addPage(new QTreeWidgetItem(group, QStringList(page.title)), widget);
  }
}

void QVYRPreferencesDialog::setPageToCurrent(QWidget* page) {
  if (!page) return;
  // The loop runs over this dialog's widgets, not the registry, which may have grown since. A
  // widget not made from a registration, such as the blank page, matches nothing and is left
  // alone.
  for (size_t i = 0; i < registered.size(); ++i)
    if (registered[i] == page && pageRegistry()[i].load) pageRegistry()[i].load(page);
}

void QVYRPreferencesDialog::setPageToDefault(QWidget* page) {
  if (!page) return;
  for (size_t i = 0; i < registered.size(); ++i)
    if (registered[i] == page && pageRegistry()[i].setDefaults) pageRegistry()[i].setDefaults(page);
}

void QVYRPreferencesDialog::syncSettings(bool save) {
  QVYRSettings& store = vyrSettings();
  if (save) {
    // Saving writes all registered pages, not just the visible one.
    for (size_t i = 0; i < registered.size(); ++i)
      if (pageRegistry()[i].store) pageRegistry()[i].store(registered[i]);
    // The page is remembered by its item's text. Without a current item the stored text is left as
    // it is.
    if (QTreeWidgetItem* item = m_options_tree->currentItem()) store.setValue(pageKey, item->text(0));
    store.syncGeometry(geometryKey, this, true);
    return;
  }
  // Goes through the virtual method, so an override in a derived dialog sees these pages too.
  for (QWidget* page : registered) setPageToCurrent(page);
  QTreeWidgetItem* first = m_options_tree->topLevelItem(0);
  const QString text = store.value(pageKey, first ? first->text(0) : QString()).toString();
  const QList<QTreeWidgetItem*> found =
      m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
  // If the remembered text matches no item, the first top-level item is chosen; if several items
  // carry it, the first one found wins.
  QTreeWidgetItem* item = found.isEmpty() ? first : found.first();
  if (item) {
    // A page item sits below its group, which must be open for the selection to be seen.
    if (item->parent()) item->parent()->setExpanded(true);
    m_options_tree->setCurrentItem(item);
  }
  store.syncGeometry(geometryKey, this, false);
}

void QVYRPreferencesDialog::applySettings() {
  // The values are stored first, then the visible page is reloaded from the store, and the signal
  // comes last so that its receivers read the new settings.
  syncSettings(true);
  setToCurrent();
  emit prefsChanged();
}

// Reset and Restore Defaults act on the visible page only. Defaults go into the widgets and reach
// the store with the next applySettings.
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
  // The label is set first because the window title below reads its text back.
  m_options_title_label->setText(item ? item->text(0) : tr("no options page selected"));
  setWindowTitle(QCoreApplication::applicationName() + " " + tr("Preferences") + " - " +
                 m_options_title_label->text());
}
