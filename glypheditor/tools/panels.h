// The panels of the glyph editor's tools: eight parameter panels, each
// mirroring one parameter of its tool, and the review and hinting panels,
// whose buttons their tools wire.
#pragma once

#include <QButtonGroup>
#include <QPointer>
#include <QString>

#include <cstdint>

#include "glypheditor/functionwidgets.h"
#include "nodes/file.h"
#include "nodes/qvyrff.h"
#include "outline/tooldrivers.h"
#include "ui_QVYRffCharMetricsSetup.h"
#include "ui_QVYRffCnSetup.h"
#include "ui_QVYRffContourSequenceSetup.h"
#include "ui_QVYRffHintingSetup.h"
#include "ui_QVYRffHlSetup.h"
#include "ui_QVYRffItalicSetup.h"
#include "ui_QVYRffMergeSetup.h"
#include "ui_QVYRffReviewSetup.h"
#include "ui_QVYRffSenseOfRotationSetup.h"
#include "ui_QVYRffTDisconSetup.h"

class QButtonGroup;
class QVYRValidator;
class QVYRffCharSelector;
class QVYRffFile;

// The merge tool's parameter: the source font file (held by a guarded
// pointer, so a file closed since the choice reads as none), the font of a
// collection, the source glyph, the placement rule 0-6, the keep-width flag,
// the vertical move of rules 0-5 and the move of rule 6.
struct QVYRffFuncCharMergeParameter {
  QPointer<QVYRffFile> font;
  int32_t fontIndex = 0;
  uint32_t gid = 0xFFFFFFFFu;
  int32_t adjustment = 0;
  int32_t keepWidth = 0;
  int32_t yOffset = 0;
  int32_t x = 0;
  int32_t y = 0;
};
// Field by field.
bool operator==(const QVYRffFuncCharMergeParameter& a, const QVYRffFuncCharMergeParameter& b);
inline bool operator!=(const QVYRffFuncCharMergeParameter& a, const QVYRffFuncCharMergeParameter& b) {
  return !(a == b);
}
template <>
inline bool QVYRGraphicsEditorFunction::parameterEquals(const QVYRffFuncCharMergeParameter& a,
                                                       const QVYRffFuncCharMergeParameter& b) {
  return a == b;
}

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

// Radio buttons of one choice each: reading gives the index of the one
// checked button, -1 unless exactly one is; showing checks the button of the
// value with the buttons' signals blocked.
int checkedChoice(const QList<QAbstractButton*>& buttons);
void showChoice(const QList<QAbstractButton*>& buttons, int value);

class QVYRffHlParamWidget : public QVYRParameterWidget<Ui::QVYRffHlSetup, long>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffHlParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const long& value) override { emit parameterChanged(value); }
  // 0 intersection, 1 "1 - 2", 2 "2 - 1", 3 union.
  void readParameter(long& value) override;
  void showParameter(const long& value) override;

 signals:
  void parameterChanged(const long& value);

 public slots:
  void setParameter(const long& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QList<QAbstractButton*> choices() const;
};

class QVYRffSenseOfRotationParamWidget : public QVYRParameterWidget<Ui::QVYRffSenseOfRotationSetup, int>,
                                         public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffSenseOfRotationParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  // 0 reverse, 1 clockwise, 2 counter-clockwise, 3 right black, 4 left
  // black, 5 automatic.
  void readParameter(int& value) override;
  void showParameter(const int& value) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QList<QAbstractButton*> choices() const;
};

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

class QVYRffContourSequenceParamWidget : public QVYRParameterWidget<Ui::QVYRffContourSequenceSetup, int>,
                                         public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffContourSequenceParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  // 1 move to top, 0 to bottom, -1 neither; bit 1 "Move by Mouse Click".
  void readParameter(int& value) override;
  void showParameter(const int& value) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QButtonGroup* group = nullptr;
};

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

class QVYRffMergeParamWidget : public QVYRParameterWidget<Ui::QVYRffMergeSetup, QVYRffFuncCharMergeParameter>,
                               public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffMergeParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  void emitParameterChanged(const QVYRffFuncCharMergeParameter& value) override { emit parameterChanged(value); }
  void readParameter(QVYRffFuncCharMergeParameter& value) override;
  void showParameter(const QVYRffFuncCharMergeParameter& value) override;
  QVYRffCharSelector* selector() const { return charSelector; }
  QButtonGroup* adjustmentGroup() const { return group; }

 signals:
  void parameterChanged(const QVYRffFuncCharMergeParameter& value);

 public slots:
  void setParameter(const QVYRffFuncCharMergeParameter& value) { QVYRParameterWidget::setParameter(value); }

 private:
  QVYRffCharSelector* charSelector;
  QButtonGroup* group;
  QVYRValidator* numberType;
};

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

class QVYRffReviewWidget : public QVYRFunctionWidget<Ui::QVYRffReviewSetup>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffReviewWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Bits 0-7: previous, next, undo, redo, revert, clear, revert all, clear all.
  void enableActions(int bits) override;

 public slots:
  void setUndoText(const QString& text);
  void setRedoText(const QString& text);
};

class QVYRffHintingWidget : public QVYRFunctionWidget<Ui::QVYRffHintingSetup>, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffHintingWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Bit 0 autohinting, bit 1 original hinting.
  void enableActions(int bits) override;

 public slots:
  void setAutohintText(const QString& text);
  void setOrighintText(const QString& text);
};
