// A dock widget holding a grid view of one node, docked at the left or right
// of its main window; its grid leaves out the comment column.
#pragma once

#include <QDockWidget>

class QVYRffNode;
class QVYRffWidget;

class QVYRffDockWidget : public QDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffDockWidget(const QString& title, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffDockWidget() override;

  QVYRffWidget* gridView() const { return grid; }

 public slots:
  // Shows the node from its first row, without squeezed sub-nodes or a
  // selection handed over.
  void setNode(QVYRffNode* node);

 private:
  QVYRffWidget* grid = nullptr;
};
