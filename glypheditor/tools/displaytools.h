// What the glyph editor shows and how its views act: the view modes (edit,
// scroll by hand, zoom), fitting the glyph into the views, the edited
// glyph's display settings and the background glyph, with their panels.
#pragma once

#include <QDockWidget>
#include <QList>

#include "glypheditor/functionwidgets.h"
#include "glypheditor/tools/commandtools.h"
#include "glyphmodel/editorfunction.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRBkgCharSetup.h"
#include "ui_QVYRFrgCharSetup.h"

class QCheckBox;
class QRadioButton;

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
