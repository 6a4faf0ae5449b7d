// The glyph editor's other tools: file commands, window title, the edit
// commands, preferences, the background glyph, the view modes, fitting the
// glyph into the views, the matrix transformations with their docks and
// frame, mirroring, selection modes and the quick mode. Each builds its
// actions in its constructor and places them when it joins a window.
#pragma once

#include <QActionGroup>
#include <QCursor>
#include <QPainterPath>
#include <QDialog>
#include <QDockWidget>
#include <QPointer>
#include <QTransform>

#include "glypheditor/functionwidgets.h"
#include "glypheditor/simpletool.h"
#include "glyphmodel/editoritems.h"
#include "outlinemodel/coordinatetransform.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRBkgCharSetup.h"
#include "ui_QVYRFrgCharSetup.h"
#include "ui_QVYRffAffineSetup.h"
#include "ui_QVYRffMirrorSetup.h"
#include "ui_QVYRffRotateSetup.h"
#include "ui_QVYRffScaleSetup.h"
#include "viewers/forms/QVYRCharImportDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QVYRValidator;
struct kxb;


// ---- dialogs and docks ----------------------------------------------------------------------

class QVYRCharImportDialog : public QDialog, public Ui::QVYRCharImportDialog {
  Q_OBJECT

 public:
  explicit QVYRCharImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // How to treat the metrics of an imported glyph, asked through the
  // prompt: 0 cancelled, 1 keep the original glyph's, 2 take the imported
  // glyph's.
  static int askMetricsTreatment();
};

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

class QVYRffScaleDockWidget : public QVYRffTransformDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffScaleDockWidget(const QString& title, QWidget* parent = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags());
  void setExecuteEnabled(bool on) override { ui.m_exec_button->setEnabled(on); }
  void setResetEnabled(bool on) override { ui.m_reset_button->setEnabled(on); }
  void showMatrix() override;
  Ui::QVYRffScaleSetup* form() { return &ui; }

 public slots:
  void updateFX();
  void updateFY();
  void updateDX();
  void updateDY();

 private:
  Ui::QVYRffScaleSetup ui;
  QVYRValidator* editValidator = nullptr;
};

class QVYRffRotateDockWidget : public QVYRffTransformDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffRotateDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  void setExecuteEnabled(bool on) override { ui.m_exec_button->setEnabled(on); }
  void setResetEnabled(bool on) override { ui.m_reset_button->setEnabled(on); }
  void showMatrix() override;
  Ui::QVYRffRotateSetup* form() { return &ui; }

 public slots:
  void updateAngle();

 private:
  Ui::QVYRffRotateSetup ui;
  QVYRValidator* editValidator = nullptr;
};

class QVYRffAffineDockWidget : public QVYRffTransformDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffAffineDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  void setExecuteEnabled(bool on) override { ui.m_exec_button->setEnabled(on); }
  void setResetEnabled(bool on) override { ui.m_reset_button->setEnabled(on); }
  void showMatrix() override;
  Ui::QVYRffAffineSetup* form() { return &ui; }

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
  Ui::QVYRffAffineSetup ui;
};

class QVYRffMirrorDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffMirrorDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  // 1 left to right, 2 top to bottom, 3 top left to bottom right by the
  // first checked radio; 0 with none checked.
  long axisDirection() const;
  Ui::QVYRffMirrorSetup* form() { return &ui; }

 signals:
  void axis_direction_changed(long axis);
  void execButtonClicked();

 public slots:
  void setMirrorAxis(long axis);
  void enableExecButton(int e) { ui.m_exec_button->setEnabled(e != 0); }
  void tellAxisDirection() { emit axis_direction_changed(axisDirection()); }

 private:
  Ui::QVYRffMirrorSetup ui;
};

// One check box of a glyph setup dock: the bits it sets when checked and
// the bits any of which show it checked.
struct CharShowFlagBox {
  QCheckBox* box;
  unsigned set;
  unsigned test;
};

class QVYRffBkgCharSetupDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffBkgCharSetupDockWidget(const QString& title, QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
  // 0 left side bearings, 1 right side bearings, 2 minimum x, 3 maximum x,
  // 4 horizontal centres.
  int position() const;
  // The word of the checked boxes, 0x800000 always set.
  int showflags() const;
  Ui::QVYRBkgCharSetup* form() { return &ui; }

 signals:
  void showflagsChanged(int flags);
  void positionChanged(int position);

 public slots:
  void tellShowflags();
  void setShowflags(int flags);
  // Metric captions by the item's file kind, then the item's flags.
  void setShowflags(QVYRffCharacterItem* item);
  void tellPosition(bool checked);
  void setPosition(int position);

 private:
  Ui::QVYRBkgCharSetup ui;
  QList<CharShowFlagBox> boxes;
  QList<QRadioButton*> radios;
};

class QVYRffFrgCharSetupDockWidget : public QVYRGraphicsEditorDockWidgetBase, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffFrgCharSetupDockWidget(const QString& title, QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
  int showflags() const;
  Ui::QVYRFrgCharSetup* form() { return &ui; }

 signals:
  void showFlagsChanged(int flags);

 public slots:
  void tellShowflags();
  void setShowflags(int flags);
  void setShowflags(QVYRffCharacterItem* item);

 private:
  Ui::QVYRFrgCharSetup ui;
  QList<CharShowFlagBox> boxes;
};

// The affine tool's handles over the selection rectangle: a preview of the
// selected outline through the item's matrix (the tool's matrix), the zones
// a drag starts from, and the drags' matrices. Its own coordinates are the
// scene coordinates of the selection when it was built.
class QVYRAffineTemplate : public QVYRGraphicsEditorItem {
 public:
  // mode: 1 scale, 2 rotate, 4 affine.
  explicit QVYRAffineTemplate(QVYRffCharacterItem* item = nullptr, int mode = 1, QGraphicsItem* parent = nullptr);
  const QRectF& frameRect() const { return rect; }
  // The rectangle of handles built without a character.
  void setFrameRect(const QRectF& r) { rect = r; }
  const QPainterPath& previewPath() const { return preview; }
  int templateMode() const { return mode; }
  void setTemplateMatrix(const QTransform& m);
  QTransform templateMatrix() const { return transform(); }
  // The handle zone under a point of the item (affineHandleAt codes).
  int handleAt(const QPointF& p) const;
  // The drag kind (0 none, 1-8 scale, 9 rotate, 10 move, 11-14 shear) of a
  // zone in a mode.
  static int dragKind(int zone, int mode);
  int dragKindAt(const QPointF& scenePoint) const;
  int currentDragKind() const { return kind; }
  bool canScale() const { return mode == 1 || mode == 4; }
  bool canRotate() const { return mode == 2 || mode == 4; }
  bool isAffine() const { return mode == 4; }

  void startDrag(const QPointF& scenePoint);
  // The drag's matrix from the press matrix and press point; whether the
  // item's matrix changed.
  bool dragTo(const QPointF& scenePoint);
  void endDrag() { kind = 0; }
  bool isDragging() const { return kind != 0; }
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
  int kind = 0;
  int mode = 1;
};

// ---- tools ----------------------------------------------------------------------------------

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

class QVYRffFuncCharSetup : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharSetup(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                               QObject* parent = nullptr);
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The edited glyph's display settings under "/tool/gedt/frg".
  void syncSettings(bool write) override;

 public slots:
  void showPreferences();
  void setShowflags(int flags);
};

class QVYRffFuncCharLoad : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  // z value of the background glyph, below the edited one.
  static constexpr double backgroundZ = 1000.0;

  explicit QVYRffFuncCharLoad(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                              QObject* parent = nullptr);
  ~QVYRffFuncCharLoad() override;
  void attachToScene(bool remove) override;
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void syncSettings(bool write) override;
  QVYRffCharacterItem* backgroundItem() const { return background; }
  int storedPosition() const { return position; }
  bool changePosition(int position);
  bool changeShowflags(int flags);
  // Moves the background by the alignment rule against the edited glyph.
  void applyPosition();

 signals:
  void positionChanged(int position);
  void showflagsChanged(int flags);

 public slots:
  void setPosition(int position);
  void setShowflags(int flags);
  void toggleBackgroundCharacter();

 private:
  QVYRffCharacterItem* background = nullptr;
  uint32_t placedGlyph = noindex;
  int position = 0;
};

class QVYRFuncView : public QVYRGraphicsEditorFunction, public QVYRff {
  Q_OBJECT

 public:
  // Bits of the mode word; 0 is edit mode.
  enum : quint32 { ScrollMode = 0x1, ZoomMode = 0x2, ZoomOut = 0x4, Dragging = 0x8, StepPending = 0x10 };

  explicit QVYRFuncView(QVYRGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  quint32 modeWord() const { return mode; }
  // 0 edit, 1 scroll by hand, 2 zoom.
  int viewMode() const { return (mode & ZoomMode) ? 2 : (mode & ScrollMode) ? 1 : 0; }

 public slots:
  void activateEdit(bool on);
  void activateScroll(bool on);
  void activateZoom(bool on);

 private:
  void setMode(quint32 word);
  void syncChecks();
  // One zoom step in every view: by two without a rectangle.
  void zoomStep(const QRectF* pending);
  QList<QAction*> modes;  // Edit, Scroll by Hand, Zoom
  QRectF rect;
  const QRectF* pendingRect = nullptr;
  quint32 mode = 0;
};

class QVYRffFuncCharFitInView : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharFitInView(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) override;

 public slots:
  void fitInView();

 private:
  uint32_t fittedGlyph = noindex;
};

// The base of the tools that move the selected points of the glyph by a
// matrix in scene coordinates (x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy).
class QVYRffFuncCharTransform : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  // 0 for the identity or without a selection in modes 1 to 4, else 1.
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
  // Bit 0: a pure translation keeps the curves through the moved points smooth.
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
  int mode = 0;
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
  // A one-shot step: kind 0 rotates by value degrees, 1 scales by value.
  void applyNow(const char* label, int kind, double value);
  void removeTemplate();
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
  QVYRAffineTemplate* frame = nullptr;
  QAction* modeActions[3] = {nullptr, nullptr, nullptr};
};

// Reflects the selected contours about the centre lines of their common box.
class QVYRffFuncCharMirror : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharMirror(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  QVYROutline* editOutline(QVYROutline* outline) override;
  // The edit label from the axis.
  void updateEditLabel();
  long axis() const { return axisDirection; }
  QAction* toolAction() const { return commands.value(0); }

 signals:
  void AxisDirectionChanged(long axis);

 public slots:
  void activateFunction(bool on);
  void setAxisDirection(long axis);

 private:
  long axisDirection = 1;
};

class QVYRffFuncCharSelect : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  // Bits of the gesture state.
  // PassedOn: the press went on to the tools after this one, and so does its release.
  enum : unsigned { Clicking = 0x1, DoubleClicking = 0x2, Banding = 0x4, Toggling = 0x8, PassedOn = 0x10 };

  explicit QVYRffFuncCharSelect(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The views show the rubber band while one is being dragged.
  void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) override;
  // A click picks a point (Shift toggles it) or starts a rubber band; a
  // press the selection keeps goes on to the tools after this one.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  // The band's points replace the selection, or with Shift change state.
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  // Picks the nearest contour at any distance.
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  // Checks the mode action of the outline's selection mode.
  void syncModeActions();
  unsigned gestureState() const { return state; }
  QAction* modeAction(int mode) const { return modeActions.value(mode - 1); }
  QAction* selectAllAction() const { return selectAll; }

 public slots:
  void setSelectionMode(QAction* action);

 private:
  unsigned state = 0;
  QActionGroup* group = nullptr;
  QList<QAction*> modeActions;
  QAction* selectAll = nullptr;
};

class QVYRffFuncCharQuickMode : public QVYRffFuncCharTransform {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharQuickMode(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  ~QVYRffFuncCharQuickMode() override;
  // Leaving point mode switches "Shift Smooth" off.
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The arrow keys move the selection by 1, 10 (Shift) or 0.1 (Alt) units.
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  // Moves the selected points by the matrix in outline units, smoothly
  // with bit 0 of the move options.
  QVYROutline* editOutline(QVYROutline* outline) override;
  QAction* shiftSmoothAction() const { return commands.value(0); }
  QAction* quickModeAction() const { return commands.value(1); }
  unsigned moveOptions() const { return options; }
  bool isDragging() const { return dragOutline != nullptr; }

 public slots:
  void updateActivity();

 private:
  bool smooth() const;
  void takeMoveOptions();
  void dropSnapshot();
  bool armed = false;
  kxb* snapshot = nullptr;
  QVYROutline* dragOutline = nullptr;
  unsigned options = 0;
};

