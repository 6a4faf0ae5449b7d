// The preferences dialog: a tree of option pages beside the page shown, the
// glyph display pages of the foreground and the background character, the
// remembered page and geometry, and Ok, Apply, Cancel, Reset and Restore
// Defaults. The program's own dialog derives from it and adds its pages.
#pragma once

#include <QDialog>

#include <map>

#include "ui_QVYRPreferencesDialog.h"

class QTreeWidgetItem;
class QVYRCharSettingsSetup;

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

  QTreeWidgetItem* optionsItem() const { return options; }
  QVYRCharSettingsSetup* foregroundPage() const { return foreground; }
  QVYRCharSettingsSetup* backgroundPage() const { return background; }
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
  QVYRCharSettingsSetup* foreground = nullptr;
  QVYRCharSettingsSetup* background = nullptr;
  QWidget* blank = nullptr;
};
