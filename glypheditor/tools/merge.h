// The merge tool: a glyph of an open font appended to the edited glyph,
// placed by one of seven rules, with the width kept or taken from the rule;
// its parameter record and its panel with the source glyph's selector.
#pragma once

#include <QPointer>

#include <cstdint>

#include "glypheditor/simpletool.h"
#include "nodes/file.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffMergeSetup.h"

class QButtonGroup;
class QVYRValidator;
class QVYRffCharSelector;
class QVYRffFile;

// The merge tool's parameter: the source font file (held by a guarded
// pointer, so a file closed since the choice reads as none), the font of a
// collection, the source glyph, the placement rule, the keep-width flag,
// the vertical move of the side-bearing and centring rules and the move of
// the numeric rule.
struct QVYRffFuncCharMergeParameter {
  // The placement rules, in the panel's order: which edges of the source
  // glyph meet which of the target ("LSB / RSB": the source's left side
  // bearing at the target's right one), the centring rules, and a move by
  // numbers.
  enum Adjustment : int32_t {
    LsbLsb = 0, RsbRsb = 1, LsbRsb = 2, RsbLsb = 3,
    CentreWidth = 4, CentreTotalWidth = 5,
    Numeric = 6,
  };

  QPointer<QVYRffFile> font;
  int32_t fontIndex = 0;
  uint32_t gid = 0xFFFFFFFFu;
  int32_t adjustment = LsbLsb;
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

class QVYRffFuncCharMerge : public QVYRffFuncCharParDockTool<QVYRffFuncCharMergeParameter, QVYRffMergeParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharMerge(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                               QObject* parent = nullptr);
  ~QVYRffFuncCharMerge() override;
  void emitParameterChanged(const QVYRffFuncCharMergeParameter& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffMergeParamWidget* widget) override;
  // Executable when a source glyph is chosen and the rule is one of the
  // placement rules.
  int executableForSelection() override;
  // Appends the source glyph, placed by the rule, and sets the metrics.
  QVYROutline* editOutline(QVYROutline* outline) override;
  // The names of the font kinds (low three font-flag bits); empty for others.
  static QString kindName(uint32_t kind);
  // Whether a glyph of the source kind may be merged into one of the target kind.
  static bool mergeAllowed(uint32_t source, uint32_t target);

 signals:
  void parameterChanged(const QVYRffFuncCharMergeParameter& value);

 public slots:
  void setParameter(const QVYRffFuncCharMergeParameter& value) { QVYRffFuncCharParDockTool::setParameter(value); }

 private:
  // The kind test; a refused pair is shown in a warning box and reported.
  bool kindsMatch();
};
