// The contour-order tool ("Sort Contours"): the selected contours moved to
// the top or the bottom of the glyph's contour order, from its panel's
// execute button or by a click on a contour.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffContourSequenceSetup.h"

class QButtonGroup;
class QGraphicsSceneMouseEvent;

class QVYRffContourSequenceParamWidget : public QVYRParameterWidget<Ui::QVYRffContourSequenceSetup, int>,
                                         public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffContourSequenceParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  // The checked direction with the mouse bit (QVYRffFuncCharContourSequence::Order).
  void readParameter(int& value) override;
  void showParameter(const int& value) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QButtonGroup* group = nullptr;
};

class QVYRffFuncCharContourSequence : public QVYRffFuncCharParDockTool<int, QVYRffContourSequenceParamWidget> {
  Q_OBJECT

 public:
  // The tool's parameter: a direction, or'ed with the mouse bit.
  enum Order : int {
    NoDirection = -1,  // neither radio checked
    ToBottom = 0,
    ToTop = 1,
    ByMouseClick = 2,  // bit: "Move by Mouse Click"
  };
  // The direction of a parameter, without the mouse bit.
  static int direction(int parameter) { return parameter & ~ByMouseClick; }

  explicit QVYRffFuncCharContourSequence(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                         QObject* parent = nullptr);
  // Executable with a direction chosen (top or bottom).
  int executableForSelection() override;
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffContourSequenceParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;
  // A plain left click sorts the contour nearest to it in one step.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRffFuncCharParDockTool::setParameter(value); }
  // The four mouse bits are on while the tool is active and "Move by Mouse
  // Click" is set.
  void updateActivity();
};
