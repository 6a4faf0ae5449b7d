// The top-level window of a grid view: the grid as central widget, its edit
// and view actions in the Edit and View menus, a status-bar note where the
// file's format changed and, when the grid's context menu opens, which
// selection and clipboard entry a paste would combine.
#pragma once

#include <QMainWindow>

#include "nodes/qvyrff.h"

class QVYRffNode;
class QVYRffSelection;
class QVYRffSqueezeInTree;
class QVYRffWidget;

class QVYRffMainWindow : public QMainWindow, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffMainWindow(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
  ~QVYRffMainWindow() override;

  void setNode(QVYRffNode* node, int firstRow, int depth, unsigned rows, unsigned limit);
  void bindNode(QVYRffNode* node, int firstRow, QVYRffSqueezeInTree* tree, const QVYRffSelection* selection);
  QVYRffWidget* gridView() const { return grid; }
  // The two status texts, as shown.
  static QString pasteMatchText(const QVYRffSelection& selection, const char* clipboardName, bool clipboardEmpty);

 public slots:
  void watchFormat(const char* path);
  void showPasteMatch();

 private:
  void disconnectOwner();
  void connectOwner();

  QVYRffWidget* grid = nullptr;
};

// Lets every grid view open grid and dump windows of the program.
void registerGridWindows();
