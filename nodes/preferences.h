// The preferences dialog: a tree of option pages beside the page shown, the
// pages that higher layers register at start-up (the glyph display pages of
// the foreground and the background character), the remembered page and
// geometry, and Ok, Apply, Cancel, Reset and Restore Defaults. The program's
// own dialog derives from it and adds its pages.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "ui_QVYRPreferencesDialog.h"

class QTreeWidgetItem;

// A page every preferences dialog shows: its item's text below a top-level
// group item, how to make it, and how to load it from the settings store,
// write it to the store and set it to its defaults.
struct QVYRPreferencesPage {
  QString group;
  QString title;
  std::function<QWidget*()> create;
  std::function<void(QWidget*)> load;
  std::function<void(QWidget*)> store;
  std::function<void(QWidget*)> setDefaults;
};

class QVYRPreferencesDialog : public QDialog, public Ui::QVYRPreferencesDialog {
  Q_OBJECT

 public:
  // Builds the frame only; whoever makes a concrete dialog calls initialize()
  // once the object is complete, so that its overrides take part.
  explicit QVYRPreferencesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRPreferencesDialog() override;

  // Builds the pages, loads them and the remembered page, shows the page.
  void initialize();
  void showCurrentPage();
  void updateTitle();

  // A derived dialog overrides these, calls the base first and then handles
  // the pages it added.
  virtual void createPages();
  virtual void setPageToCurrent(QWidget* page);
  virtual void setPageToDefault(QWidget* page);
  virtual void syncSettings(bool save);

  // Adds a page to every dialog made afterwards, after the pages registered
  // before it; a page whose group and title are registered already is left
  // alone. The program registers its pages once at start-up.
  static void registerPage(const QVYRPreferencesPage& page);
  static const std::vector<QVYRPreferencesPage>& registeredPages();

  // The first group item, null without registered pages.
  QTreeWidgetItem* optionsItem() const { return options; }
  // The page made for the registered page of that index, null without one.
  QWidget* registeredPage(int index) const;
  QWidget* blankPage() const { return blank; }
  // The page shown for an item (null for the state without a current item);
  // null when the item has no page.
  QWidget* pageOf(QTreeWidgetItem* item) const;

 signals:
  void prefsChanged();

 public slots:
  void applySettings();
  void updateOptions();
  void setToCurrent();
  void setToDefault();

 protected:
  // Adds page to the page stack (which then owns it) and shows it for item.
  void addPage(QTreeWidgetItem* item, QWidget* page);

 private:
  std::map<QTreeWidgetItem*, QWidget*> pageMap;
  QTreeWidgetItem* options = nullptr;
  // The pages made from the registrations, in their order.
  std::vector<QWidget*> registered;
  QWidget* blank = nullptr;
};
