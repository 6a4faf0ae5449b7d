// The sense-of-rotation tool: the selected contours turned to run one way
// (reversed, clockwise, counter-clockwise, black on the right or the left,
// or as their nesting wants), with its panel of one radio button each.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffSenseOfRotationSetup.h"

class QVYRffSenseOfRotationParamWidget : public QVYRParameterWidget<Ui::QVYRffSenseOfRotationSetup, int>,
                                         public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffSenseOfRotationParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  // The sense of the checked radio (QVYRffFuncCharSenseOfRotation::Sense),
  // -1 with none.
  void readParameter(int& value) override;
  void showParameter(const int& value) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QList<QAbstractButton*> choices() const;
};

class QVYRffFuncCharSenseOfRotation : public QVYRffFuncCharParDockTool<int, QVYRffSenseOfRotationParamWidget> {
  Q_OBJECT

 public:
  // The tool's parameter, in the panel's order and as the outline library's
  // orientation routine numbers them.
  enum Sense : int {
    Reverse = 0, Clockwise = 1, CounterClockwise = 2,
    RightBlack = 3, LeftBlack = 4, Automatic = 5,
  };

  explicit QVYRffFuncCharSenseOfRotation(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                         QObject* parent = nullptr);
  // Executable for one of the senses.
  int executableForSelection() override;
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffSenseOfRotationParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};
