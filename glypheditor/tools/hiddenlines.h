// The hidden-lines tool: the selected contours joined by one of four set
// operations (intersection, the two differences, union), with its panel of
// one radio button each.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffHlSetup.h"

class QVYRffHlParamWidget : public QVYRParameterWidget<Ui::QVYRffHlSetup, long>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffHlParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const long& value) override { emit parameterChanged(value); }
  // The operation of the checked radio (QVYRffFuncCharHl::Operation), -1
  // with none.
  void readParameter(long& value) override;
  void showParameter(const long& value) override;

 signals:
  void parameterChanged(const long& value);

 public slots:
  void setParameter(const long& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QList<QAbstractButton*> choices() const;
};

class QVYRffFuncCharHl : public QVYRffFuncCharParDockTool<long, QVYRffHlParamWidget> {
  Q_OBJECT

 public:
  // The tool's parameter, in the panel's order and as the outline library
  // numbers them.
  enum Operation : long {
    Intersection = 0,
    FirstMinusSecond = 1,  // "1 - 2"
    SecondMinusFirst = 2,  // "2 - 1"
    Union = 3,
  };

  explicit QVYRffFuncCharHl(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
  // Executable for one of the operations.
  int executableForSelection() override;
  void emitParameterChanged(const long& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffHlParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const long& value);

 public slots:
  void setParameter(const long& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};
