// The glyph editor's other tools: file commands, window title, the edit
// commands, preferences, the background glyph, the view modes, fitting the
// glyph into the views, the matrix transformations with their docks and
// frame, mirroring, selection modes and the quick mode. Each builds its
// actions in its constructor and places them when it joins a window.
#pragma once

#include <QActionGroup>
#include <QDialog>
#include <QDockWidget>
#include <QPointer>
#include <QTransform>

#include "glypheditor/functionwidgets.h"
#include "glypheditor/simpletool.h"
#include "glyphmodel/editoritems.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRBkgCharSetup.h"
#include "ui_QVYRFrgCharSetup.h"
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

class QVYRffTransformDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffTransformDockWidget(const QString& title, QWidget* parent = nullptr,
                                     Qt::WindowFlags flags = Qt::WindowFlags());
  const QTransform& currentMatrix() const { return matrix; }
  // Stores a changed matrix, shows it and enables reset unless it is the
  // identity; whether it changed.
  virtual bool changeMatrix(const QTransform& m);
  virtual void setExecuteEnabled(bool) {}
  virtual void setResetEnabled(bool) {}
  virtual void showMatrix() {}

 signals:
  void matrixChanged(const QTransform& matrix);
  void executeFunction();

 public slots:
  void setMatrix(const QTransform& m);
  void resetMatrix() { setMatrix(QTransform()); }

 protected:
  QTransform matrix;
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

 private:
  Ui::QVYRffScaleSetup ui;
  QVYRValidator* validator = nullptr;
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

 private:
  Ui::QVYRffRotateSetup ui;
  QVYRValidator* validator = nullptr;
};

class QVYRffAffineDockWidget : public QVYRffTransformDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffAffineDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffAffineDockWidget() override;
  void setExecuteEnabled(bool on) override;
  void setResetEnabled(bool on) override;

 private:
  QPushButton* execButton = nullptr;
  QPushButton* resetButton = nullptr;
};

class QVYRffMirrorDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffMirrorDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  // 1 left to right, 2 top to bottom, 3 top left to bottom right, else 0.
  long axisDirection() const;
  Ui::QVYRffMirrorSetup* form() { return &ui; }

 signals:
  void axis_direction_changed(long axis);
  void executeFunction();

 public slots:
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

// The affine tool's frame with its handles.
class QVYRAffineTemplate : public QVYRGraphicsEditorItem {
 public:
  explicit QVYRAffineTemplate(QGraphicsItem* parent = nullptr);
  void setFrame(const QRectF& rect) { frame = rect; }
  const QRectF& frameRect() const { return frame; }
  void setTemplateMatrix(const QTransform& m);
  const QTransform& templateMatrix() const { return matrix; }
  // The handle under a point of the item (affineHandleAt codes).
  int handleAt(const QPointF& p) const;
  void grabHandle(int handle) { grabbed = handle; }
  bool isDragging() const { return grabbed != 0; }
  void releaseHandle() { grabbed = 0; }

  // The frame enlarged by 2 % of its size on each side.
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QRectF frame;
  QTransform matrix;
  int grabbed = 0;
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
  // Printing comes with the print tool's operation.
  void printCharacter() {}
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
  explicit QVYRFuncView(QVYRGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) override;
  // 0 edit, 1 scroll by hand, 2 zoom.
  int viewMode() const { return mode; }

 public slots:
  void activateEdit(bool on);
  void activateScroll(bool on);
  void activateZoom(bool on);

 private:
  void setMode(int mode);
  QList<QAction*> modes;
  QRectF rect;
  int mode = 0;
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

class QVYRffFuncCharTransform : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  // 0 for the identity or without a selection in modes 1 to 4, else 1.
  int executable() override;
  // The matrix in the glyph's font units.
  QTransform fontMatrix(const QTransform& m) const;
  const QTransform& currentMatrix() const { return matrix; }
  int currentMode() const { return mode; }

 signals:
  void matrixChanged(const QTransform& matrix);

 public slots:
  void setMatrix(const QTransform& m);

 protected:
  QTransform matrix;
  int mode = 0;
};

class QVYRffFuncCharAffineTransform : public QVYRffFuncCharTransform {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharAffineTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                         QObject* parent = nullptr);
  ~QVYRffFuncCharAffineTransform() override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  QVYROutline* editOutline(QVYROutline* outline) override;
  QVYRAffineTemplate* frameItem() const { return frame; }

 public slots:
  void setTemplateMatrix(const QTransform& m);
  void transformAndReset();
  // One edit step with the matrix, labelled by the mode.
  void transform();
  void turnLeft();
  void turnRight();
  void stretch();
  void shrink();
  void activateScaleMode(bool on);
  void activateRotateMode(bool on);
  void activateAffineMode(bool on);

 private:
  void activateMode(int which, bool on);
  // The selection's box centre in scene units, or the origin.
  QPointF pivot();
  void applyNow(const QTransform& m);
  Qt::MouseButton button = Qt::NoButton;
  Qt::KeyboardModifiers modifiers;
  QVYRAffineTemplate* frame = nullptr;
  QAction* modeActions[3] = {nullptr, nullptr, nullptr};
};

class QVYRffFuncCharMirror : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharMirror(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  QVYROutline* editOutline(QVYROutline* outline) override;
  int executable() override;
  // The edit label from the axis.
  void updateEditLabel();
  long axis() const { return axisDirection; }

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

