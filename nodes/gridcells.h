// The cells of the grid view: a label standing for a node, a row or a
// column header (with its selection highlight, clicks, squeeze toggle and
// format watch), and the edit field bound to one value node.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <string>

#include "nodes/mediator.h"
#include "nodes/qvyrff.h"

class QVYRffNode;
class QVYRffWidget;

class QVYRffLabel : public QLabel, public QVYRff {
  Q_OBJECT

 public:
  enum Kind { Plain = 0, Header, RowIndex, TypeName, NodeName, SqueezeToggle, Description, Information };

  explicit QVYRffLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffLabel() override;

  void setKind(int kind);
  int kind() const { return labelKind; }
  void setStructHeader(int column);
  void setColumnHeader(const char* name);
  void setRowIndex(int row);
  void setTypeName(QVYRffNode* node);
  void setNodeName(const char* name);
  void setSqueezeToggle(const char* rest);
  void setNodeDescription(QVYRffNode* node);
  void setNodeInformation(QVYRffNode* node);
  QVYRffNode* labelledNode();
  // The path without a trailing row index.
  const char* nodePath();
  const QByteArray& fullPath() const { return path; }
  // Clears the label and sets the text again, so that it is laid out anew
  // even when the text did not change.
  void forceText(const QString& text);
  // Hides the label and makes it Plain, which stops its format watch.
  void retire();
  bool isSelected();
  void select(bool extend, bool context);

 public slots:
  void watchFormat(const char* changedPath);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setPath(const QByteArray& p);
  void connectWatch();
  QByteArray gridPath() const;

  QVYRffWidget* grid = nullptr;
  QPointer<QObject> watched;  // the file node the format watch listens to
  QByteArray path;
  std::string strippedPath;
  int labelKind = -1;
};

class QVYRffLineEdit : public QLineEdit, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffLineEdit(QWidget* parent = nullptr);
  // The mediator (a member) goes before the line edit it watches.
  ~QVYRffLineEdit() override;

  void setNode(QObject* node);
  void updateFont(QObject* node);
  void setFixedFont(bool fixed);
  QVYRffXNode& xnode() { return mediator.reference(); }
  QVYRffValueMediator& valueMediator() { return mediator; }
  void takeFocus();
  // Hides the edit field and unbinds it.
  void retire();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void initAppearance();

  QVYRffWidget* grid = nullptr;
  QVYRffValueMediator mediator;
  bool fixedFont = false;
};
