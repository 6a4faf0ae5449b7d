// Tool window bases bound to nodes: a display that refers to a node of an
// opened file and binds edit widgets to values below it, and a combo box that
// carries an id so that one receiver can serve a row of boxes.
#pragma once

#include <QComboBox>

#include "nodes/display.h"
#include "nodes/qvyrff.h"
#include "nodes/xnode.h"

class QVYRffCharacterItem;
class QVYRffCharScrollArea;
class QVYRffValueMediator;

class QVYRffDisplay : public QVYRDisplay, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffDisplay() override;

  // Binds edit to the value at path below this display's node.
  QVYRffValueMediator* connectValuePath(const char* path, QObject* edit);
  // Binds edit to the node the reference resolves to now (a mediator without
  // a node when it resolves to nothing).
  QVYRffValueMediator* connectValueNode(QVYRffXNode reference, QObject* edit);

  // Window titles of the glyph editor (from its edited item) and the glyph
  // viewer (from its scroll area): glyphDisplayTitle of the item's or area's
  // file and glyph, "no file" and no glyph part without one. Defined with
  // glyphDisplayTitle among the viewers (viewers/glyphtitle.cpp).
  static QString glyphWindowTitle(const QString& title, QVYRffCharacterItem* item);
  static QString glyphWindowTitle(const QString& title, QVYRffCharScrollArea* area);

  // The node the display shows; set by the subclass.
  QVYRffXNode node;

 public slots:
  // Reacts to format changes of the shown file; nothing in the base.
  virtual void watchFormat() {}
};

// Makes a value mediator, child of display, that binds edit to node.
QVYRffValueMediator* bindNodeEditor(QObject* display, QVYRffNode* node, QObject* edit);

class QVYRIDComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit QVYRIDComboBox(QWidget* parent = nullptr);
  void setId(int id) { boxId = id; }
  int id() const { return boxId; }

 signals:
  void activated(int id, int index);
  void highlighted(int id, int index);

 public slots:
  void emitExtendedActivatedSignal(int index);
  void emitExtendedHighlightedSignal(int index);

 private:
  int boxId = 0;
};
