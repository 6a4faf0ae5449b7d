// The glyph editor's transformations by a matrix: the matrix tool base, and
// the affine tool with its scale, rotate and affine panels and its handles
// over the selection (the mirror tool is in mirror.h).
#pragma once

#include <QCursor>
#include <QDockWidget>
#include <QPainterPath>
#include <QTransform>

#include "glypheditor/functionwidgets.h"
#include "glypheditor/tools/commandtools.h"
#include "glyphmodel/editoritems.h"
#include "nodes/qvyrff.h"
#include "outlinemodel/coordinatetransform.h"
#include "ui_QVYRffAffineSetup.h"
#include "ui_QVYRffRotateSetup.h"
#include "ui_QVYRffScaleSetup.h"

class QLineEdit;
class QVYRValidator;
class QVYRffFuncCharTransform;

// A panel that shows the transformation tool's matrix and proposes new ones
// to it; bound to the tool while the panel is shown.
class QVYRffTransformDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffTransformDockWidget(const QString& title, QWidget* parent = nullptr,
                                     Qt::WindowFlags flags = Qt::WindowFlags());
  const QTransform& currentMatrix() const { return matrix; }
  QVYRffFuncCharTransform* function() const { return tool; }
  // Unbinds the present tool, stores the new one and binds it while the
  // panel is shown.
  void setFunction(QVYRffFuncCharTransform* function);
  // Stores a matrix differing in any element, shows it and enables reset
  // unless it is the identity; whether it changed. A matrix with an element
  // that is not finite is refused.
  virtual bool changeMatrix(const QTransform& m);
  virtual void setExecuteEnabled(bool) {}
  virtual void setResetEnabled(bool) {}
  virtual void showMatrix() {}

 signals:
  void matrixChanged(const QTransform& matrix);
  void executeFunction();

 public slots:
  void connectFunction(bool on);
  void setMatrix(const QTransform& m);
  void resetMatrix() { setMatrix(QTransform()); }
  void enableExecute(int e) { setExecuteEnabled(e != 0); }
  void enableReset(bool on) { setResetEnabled(on); }

 protected:
  // The line edits' number format (double, decimal).
  QVYRValidator* numbers() const { return validator; }
  double valueOf(QLineEdit* edit) const;
  QTransform matrix;
  QVYRValidator* validator = nullptr;
  QPointer<QVYRffFuncCharTransform> tool;
};

// A transformation panel over a form with reset and execute buttons.
template <class Form>
class QVYRffTransformFormDock : public QVYRffTransformDockWidget {
 public:
  QVYRffTransformFormDock(const QString& title, QWidget* parent, Qt::WindowFlags flags)
      : QVYRffTransformDockWidget(title, parent, flags) {
    auto* w = new QVYRGraphicsEditorFunctionWidget(this);
    ui.setupUi(w);
    setWidget(w);
  }
  void setExecuteEnabled(bool on) override { ui.m_exec_button->setEnabled(on); }
  void setResetEnabled(bool on) override { ui.m_reset_button->setEnabled(on); }
  Form* form() { return &ui; }

 protected:
  // Last in a panel's constructor: both buttons off until a matrix and a
  // tool allow them, reset and execute wired, the matrix shown.
  void finishForm() {
    setResetEnabled(false);
    setExecuteEnabled(false);
    connect(ui.m_reset_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::resetMatrix);
    connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::executeFunction);
    showMatrix();
  }
  Form ui;
};

class QVYRffScaleDockWidget : public QVYRffTransformFormDock<Ui::QVYRffScaleSetup> {
  Q_OBJECT

 public:
  explicit QVYRffScaleDockWidget(const QString& title, QWidget* parent = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags());
  void showMatrix() override;

 public slots:
  void updateFX();
  void updateFY();
  void updateDX();
  void updateDY();

 private:
  QVYRValidator* editValidator = nullptr;
};

class QVYRffRotateDockWidget : public QVYRffTransformFormDock<Ui::QVYRffRotateSetup> {
  Q_OBJECT

 public:
  explicit QVYRffRotateDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  void showMatrix() override;

 public slots:
  void updateAngle();

 private:
  QVYRValidator* editValidator = nullptr;
};

class QVYRffAffineDockWidget : public QVYRffTransformFormDock<Ui::QVYRffAffineSetup> {
  Q_OBJECT

 public:
  explicit QVYRffAffineDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  void showMatrix() override;

 public slots:
  void updateM11();
  void updateM21();
  void updateM22();
  void updateM12();
  void updateDX();
  void updateDY();

 private:
  // The stored matrix with one element (0 m11, 1 m12, 2 m21, 3 m22, 4 dx,
  // 5 dy) read from its edit.
  void updateElement(int element, QLineEdit* edit);
};

// The base of the tools that move the selected points of the glyph by a
// matrix in scene coordinates (x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy).
class QVYRffFuncCharTransform : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  // The affine tool's modes, each with its handles and its panel; the
  // template's columns follow them.
  enum Mode : int { NoMode = 0, ScaleMode = 1, RotateMode = 2, AffineMode = 4 };

  explicit QVYRffFuncCharTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  // 0 for the identity or without a selection in the points to whole-glyph
  // selection modes, else 1.
  int executable() override;
  // Moves the selected points by the matrix in outline units; the outline
  // itself, changed in place.
  QVYROutline* editOutline(QVYROutline* outline) override;
  // The matrix in outline units: T M T^-1 with T the character's mapping
  // from outline units to the scene; the identity without item or with a
  // zero scale.
  QTransform outlineMatrix() const;
  const QTransform& currentMatrix() const { return matrix; }
  int currentMode() const { return mode; }
  // Bits of QVYROutline::MoveOption (ShiftSmooth: a pure translation keeps
  // the curves through the moved points smooth).
  quint32 moveOptions() const { return options; }
  void setMoveOptions(quint32 o) { options = o; }

  // Matrices about the centre of the selection rectangle (the origin
  // without item); angles in degrees.
  QPointF selectionCentre() const;
  QTransform rotationMatrix(double angle) const;
  QTransform scalingMatrix(double fx, double fy) const;
  static QTransform translationMatrix(double dx, double dy);
  static QTransform moveMatrix(const QPointF& from, const QPointF& to);

 signals:
  void matrixChanged(const QTransform& matrix);

 public slots:
  // Stores a matrix that differs in any element and announces it (and a
  // change of executability); a matrix with an element that is not finite
  // is refused.
  void setMatrix(const QTransform& m);

 protected:
  QTransform matrix;
  quint32 options = 0;
  int mode = NoMode;
};

// The affine tool's handles over the selection rectangle: a preview of the
// selected outline through the item's matrix (the tool's matrix), the zones
// a drag starts from, and the drags' matrices. Its own coordinates are the
// scene coordinates of the selection when it was built.
class QVYRAffineTemplate : public QVYRGraphicsEditorItem {
 public:
  // What a drag from a handle does: the scale drags are named after the
  // corner or edge of the frame rectangle they pull (as QRectF names them),
  // the shears after the edge they pull along.
  enum DragKind : int {
    NoDrag = 0,
    ScaleTopLeft = 1, ScaleTop = 2, ScaleTopRight = 3, ScaleLeft = 4,
    ScaleRight = 5, ScaleBottomLeft = 6, ScaleBottom = 7, ScaleBottomRight = 8,
    RotateDrag = 9, MoveDrag = 10,
    ShearLeft = 11, ShearRight = 12, ShearTop = 13, ShearBottom = 14,
  };

  // mode: one of QVYRffFuncCharTransform::Mode.
  explicit QVYRAffineTemplate(QVYRffCharacterItem* item = nullptr, int mode = QVYRffFuncCharTransform::ScaleMode,
                              QGraphicsItem* parent = nullptr);
  const QRectF& frameRect() const { return rect; }
  // The rectangle of handles built without a character.
  void setFrameRect(const QRectF& r) { rect = r; }
  const QPainterPath& previewPath() const { return preview; }
  int templateMode() const { return mode; }
  void setTemplateMatrix(const QTransform& m);
  QTransform templateMatrix() const { return transform(); }
  // The handle zone under a point of the item (affineHandleAt codes).
  int handleAt(const QPointF& p) const;
  // The drag kind of a
  // zone in a mode.
  static int dragKind(int zone, int mode);
  int dragKindAt(const QPointF& scenePoint) const;
  int currentDragKind() const { return kind; }
  bool canScale() const { return mode == QVYRffFuncCharTransform::ScaleMode || isAffine(); }
  bool canRotate() const { return mode == QVYRffFuncCharTransform::RotateMode || isAffine(); }
  bool isAffine() const { return mode == QVYRffFuncCharTransform::AffineMode; }

  void startDrag(const QPointF& scenePoint);
  // The drag's matrix from the press matrix and press point; whether the
  // item's matrix changed.
  bool dragTo(const QPointF& scenePoint);
  void endDrag() { kind = NoDrag; }
  bool isDragging() const { return kind != NoDrag; }
  // The views' cursors for the drag kind under the point.
  void updateCursor(const QPointF& scenePoint);
  static QCursor cursorOf(int kind);

  // The rectangle enlarged by 2 % of its size on each side.
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QVYRCoordinateTransform coordinates;
  QPainterPath preview;
  QRectF rect;
  QPointF pressPoint;
  QTransform pressMatrix;
  int kind = NoDrag;
  int mode = QVYRffFuncCharTransform::ScaleMode;
};

class QVYRffFuncCharAffineTransform : public QVYRffFuncCharTransform {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharAffineTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                         QObject* parent = nullptr);
  ~QVYRffFuncCharAffineTransform() override;
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  QVYRAffineTemplate* frameItem() const { return frame; }
  QAction* action(int index) const { return commands.value(index); }
  // The seven actions are enabled with a selection in modes 1 to 4.
  void updateActions();
  // New handles for the mode and selection; the matrix keeps what the mode
  // allows (without signals).
  void updateTemplate();

 public slots:
  // One-shot steps about the centre of the selection rectangle, whole
  // contours at least; the matrix stays afterwards.
  void turnLeft();
  void turnRight();
  void stretch();
  void shrink();
  // One edit step with the matrix, labelled by the mode; the matrix stays.
  void transform();
  void transformAndReset();
  void activateScaleMode(bool on);
  void activateRotateMode(bool on);
  void activateAffineMode(bool on);
  void setTemplateMatrix(const QTransform& m);

 private:
  // The one-shot steps: a turn by degrees or a scale by a factor.
  enum OneShot : int { TurnBy = 0, ScaleBy = 1 };
  void applyNow(const char* label, OneShot kind, double value);
  void removeTemplate();
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
  QVYRAffineTemplate* frame = nullptr;
  QAction* modeActions[3] = {nullptr, nullptr, nullptr};
};
