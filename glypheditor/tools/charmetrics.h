// The character metrics tool: the edited glyph's side bearings and advances
// set from its panel, which also shows the glyph's box; always active.
#pragma once

#include <cstdint>

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffCharMetricsSetup.h"

class QVYRValidator;

// The metrics tool's parameter: the vertical flag, the glyph's metrics and
// its box (font units). No padding: records are compared byte for byte.
struct QVYRffFuncCharMetricsParameter {
  int32_t vertical;
  double lsb, adw, tsb, adh;
  double xMin, yMin, xMax, yMax;
};
// Field by field (the record's padding takes no part).
bool operator==(const QVYRffFuncCharMetricsParameter& a, const QVYRffFuncCharMetricsParameter& b);
inline bool operator!=(const QVYRffFuncCharMetricsParameter& a, const QVYRffFuncCharMetricsParameter& b) {
  return !(a == b);
}
template <>
inline bool QVYRGraphicsEditorFunction::parameterEquals(const QVYRffFuncCharMetricsParameter& a,
                                                       const QVYRffFuncCharMetricsParameter& b) {
  return a == b;
}

class QVYRffCharMetricsParamWidget
    : public QVYRParameterWidget<Ui::QVYRffCharMetricsSetup, QVYRffFuncCharMetricsParameter>,
      public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffCharMetricsParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const QVYRffFuncCharMetricsParameter& value) override { emit parameterChanged(value); }
  // The four metrics come from the edits; flag and box stay as last shown.
  void readParameter(QVYRffFuncCharMetricsParameter& value) override;
  void showParameter(const QVYRffFuncCharMetricsParameter& value) override;

 signals:
  void parameterChanged(const QVYRffFuncCharMetricsParameter& value);

 public slots:
  void setParameter(const QVYRffFuncCharMetricsParameter& value) { QVYRParameterWidget::setParameter(value); }
  // Announces the edits and runs the tool when it can run.
  void editMetrics();

 private:
  // Side bearings take signed 16-bit values, advances unsigned ones.
  QVYRValidator* bearingType = nullptr;
  QVYRValidator* advanceType = nullptr;
  QVYRffFuncCharMetricsParameter shown{};
};

class QVYRffFuncCharMetrics
    : public QVYRffFuncCharParDockTool<QVYRffFuncCharMetricsParameter, QVYRffCharMetricsParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharMetrics(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                 QObject* parent = nullptr);
  void emitParameterChanged(const QVYRffFuncCharMetricsParameter& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffCharMetricsParamWidget* widget) override;
  int executableForSelection() override;
  // The vertical flag and the edited glyph's metrics and box from the font;
  // all zero without font or glyph.
  QVYRffFuncCharMetricsParameter metricsOfGlyph();
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const QVYRffFuncCharMetricsParameter& value);

 public slots:
  void setParameter(const QVYRffFuncCharMetricsParameter& value) { QVYRffFuncCharParDockTool::setParameter(value); }
  void resetParameter();
};
