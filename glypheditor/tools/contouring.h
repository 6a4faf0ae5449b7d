// The contouring tool: up to three offset contours drawn around the
// selected contours and scaled by two factors, with its panel of offsets,
// factors and options (the outline library's CN_PARAM record).
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "outline/tooldrivers.h"
#include "ui_QVYRffCnSetup.h"

class QCheckBox;
class QLineEdit;

class QVYRffCnParamWidget : public QVYRParameterWidget<Ui::QVYRffCnSetup, CN_PARAM>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffCnParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffCnParamWidget() override;
  void emitParameterChanged(const CN_PARAM& value) override { emit parameterChanged(value); }
  void readParameter(CN_PARAM& value) override;
  void showParameter(const CN_PARAM& value) override;

 signals:
  void parameterChanged(const CN_PARAM& value);

 public slots:
  void setParameter(const CN_PARAM& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QList<QLineEdit*> edits() const;
  QList<QCheckBox*> checkBoxes() const;
};

class QVYRffFuncCharCn : public QVYRffFuncCharParDockTool<CN_PARAM, QVYRffCnParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharCn(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
  // Executable when neither factor is 0.
  int executableForSelection() override;
  void emitParameterChanged(const CN_PARAM& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffCnParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const CN_PARAM& value);

 public slots:
  void setParameter(const CN_PARAM& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};
