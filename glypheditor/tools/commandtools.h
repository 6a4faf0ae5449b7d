// The glyph editor's file and clipboard commands: importing, exporting and
// printing the glyph, the window title, and the edit commands (undo, redo,
// clipboard, new glyph, previous and next, the glyph id field). Their base,
// a tool with a list of actions for one menu and one tool bar, serves the
// other command-like tools too. Each builds its actions in its constructor
// and places them when it joins a window.
#pragma once

#include <QDialog>
#include <QPointer>

#include "glypheditor/characterfunction.h"
#include "viewers/forms/QVYRCharImportDialog.h"

class QLineEdit;
class QVYRffFile;
class QVYRValidator;

class QVYRCharImportDialog : public QDialog, public Ui::QVYRCharImportDialog {
  Q_OBJECT

 public:
  explicit QVYRCharImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // How to treat the metrics of an imported glyph, asked through the
  // prompt: 0 cancelled, 1 keep the original glyph's, 2 take the imported
  // glyph's.
  static int askMetricsTreatment();
};

// A character function with a list of actions it places in one menu and
// one tool bar.
class QVYRffFuncCharCommands : public QVYRffCharacterFunction {
  Q_OBJECT

 public:
  using QVYRffCharacterFunction::QVYRffCharacterFunction;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;

 protected:
  QAction* addCommand(const QString& text, const char* member, int flags, const char* icon,
                      const QString& shortcut = QString());
  QList<QAction*> commands;
  QStringList commandMenu;
  QString commandToolBar;
};

class QVYRffFuncImport : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncImport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);

 public slots:
  // Appends the contours of an EPS or SVG file to the glyph in one edit step.
  void importCharacter();
};

class QVYRffFuncExport : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncExport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);

 public slots:
  // Writes the glyph as an EPS file or one of two SVG forms.
  void exportCharacter();
};

class QVYRffFuncPrint : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncPrint(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                           QObject* parent = nullptr);

 public slots:
  // Prints the glyph under edit on one page with the editor's show flags,
  // through the glyph printing routine the glyph viewer uses; the glyph is
  // drawn from the font, so it shows the last finished edit step.
  void printCharacter();
};

class QVYRffFuncMainWindowTitleSetup : public QVYRffCharacterFunction {
  Q_OBJECT

 public:
  using QVYRffCharacterFunction::QVYRffCharacterFunction;
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The window title for an item (none: no file, no glyph).
  static QString windowTitle(QVYRffCharacterItem* item);

 signals:
  void windowTitleChanged(const QString& title);

 private:
  // The file whose renaming (Save As) makes the title anew.
  QPointer<QVYRffFile> titledFile;
  QMetaObject::Connection fileRenamed;
};

class QVYRffFuncCharEdit : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharEdit(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                              QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void updateActions();
  void updateGidEdit();
  void updatePasteAction();
  QAction* command(int index) const { return commands.value(index); }

 public slots:
  void enableDisablePaste() { updatePasteAction(); }
  void loadLineEditGID();

 private:
  QPointer<QLineEdit> gidEdit;
  QVYRValidator* gidValidator = nullptr;
};
