// A plain window showing the XML dump of a node, opened by the grid view's
// dump action. It stands in for the node dumper window until that window is
// built: same opening call (setNode, show), no find, save or text mode.
#pragma once

#include <QWidget>

#include "nodes/xnode.h"

class QPlainTextEdit;
class QVYRffNode;

class QVYRffGridDumpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit QVYRffGridDumpWindow(QWidget* parent = nullptr);
  ~QVYRffGridDumpWindow() override;

  void setNode(QVYRffNode* node);
  QString text() const;

 private:
  QPlainTextEdit* view = nullptr;
  QVYRffXNode ref;
};
