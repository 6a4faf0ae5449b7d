// The T-disconnector: it parts the contours that meet at two selected anchor
// points, overlapping them by a distance its panel holds.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffTDisconSetup.h"

class QVYRValidator;

class QVYRffTDisconParamWidget : public QVYRParameterWidget<Ui::QVYRffTDisconSetup, double>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffTDisconParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const double& value) override { emit parameterChanged(value); }
  // The overlap; text that is no number reads as 0.
  void readParameter(double& value) override;
  void showParameter(const double& value) override;

 signals:
  void parameterChanged(const double& value);

 public slots:
  void setParameter(const double& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QVYRValidator* validator = nullptr;
};

class QVYRffFuncCharTDiscon : public QVYRffFuncCharParDockTool<double, QVYRffTDisconParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharTDiscon(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                 QObject* parent = nullptr);
  // Executable for an overlap of 0 or more.
  int executableForSelection() override;
  void emitParameterChanged(const double& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffTDisconParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const double& value);

 public slots:
  void setParameter(const double& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};
