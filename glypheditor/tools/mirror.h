// The mirror tool: the selected contours reflected about the centre lines
// of their common box, left to right, top to bottom or both, with its panel
// of one radio button per axis.
#pragma once

#include <QDockWidget>

#include "glypheditor/tools/commandtools.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffMirrorSetup.h"

// Reflects the selected contours about the centre lines of their common box.
class QVYRffFuncCharMirror : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  // The mirror axis.
  enum Axis : long {
    NoAxis = 0,
    LeftToRight = 1,           // about the vertical centre line
    TopToBottom = 2,           // about the horizontal centre line
    TopLeftToBottomRight = 3,  // about both, a half turn
  };

  explicit QVYRffFuncCharMirror(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  QVYROutline* editOutline(QVYROutline* outline) override;
  // Mirrors the selected contours only: with none it says so.
  bool actsOnSelection() override { return true; }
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
  long axisDirection = LeftToRight;
};

class QVYRffMirrorDockWidget : public QDockWidget, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffMirrorDockWidget(const QString& title, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
  // The axis of the first checked radio (QVYRffFuncCharMirror::Axis),
  // NoAxis with none checked.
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
