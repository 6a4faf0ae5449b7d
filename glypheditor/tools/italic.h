// The italic tool: a shear of the selected contours about the baseline by
// an angle, with its panel holding the angle.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffItalicSetup.h"

class QVYRValidator;

class QVYRffItalicParamWidget : public QVYRParameterWidget<Ui::QVYRffItalicSetup, double>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffItalicParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const double& value) override { emit parameterChanged(value); }
  // The angle; text that is no number reads as 0.
  void readParameter(double& value) override;
  void showParameter(const double& value) override;

 signals:
  void parameterChanged(const double& value);

 public slots:
  void setParameter(const double& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QVYRValidator* validator = nullptr;
};

class QVYRffFuncCharItalic : public QVYRffFuncCharParDockTool<double, QVYRffItalicParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharItalic(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  // Executable for an angle other than 0.
  int executableForSelection() override;
  void emitParameterChanged(const double& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffItalicParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const double& value);

 public slots:
  void setParameter(const double& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};
