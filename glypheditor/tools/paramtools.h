// The glyph editor's parameter tools and dock tools: each keeps its
// parameter in step with its panel and runs its edit step from the panel's
// execute button. What each tool does to the outline (editOutline) comes
// with the tool's own operation; until then a step of these tools leaves
// the glyph as it is and takes no undo snapshot.
#pragma once

#include "glypheditor/simpletool.h"
#include "glypheditor/tools/panels.h"

// Texts of the tools' actions, menus and tool bars (context "FN").
namespace glyphtools {
QString fn(const char* text);
QStringList transformationMenu();
QString characterToolBar();
QString transformationGroup();
}  // namespace glyphtools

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

class QVYRffFuncCharHl : public QVYRffFuncCharParDockTool<long, QVYRffHlParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharHl(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
  // Executable for the operations 0 to 3.
  int executableForSelection() override;
  void emitParameterChanged(const long& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffHlParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const long& value);

 public slots:
  void setParameter(const long& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};

class QVYRffFuncCharSenseOfRotation : public QVYRffFuncCharParDockTool<int, QVYRffSenseOfRotationParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharSenseOfRotation(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                         QObject* parent = nullptr);
  // Executable for the choices 0 to 5.
  int executableForSelection() override;
  void emitParameterChanged(const int& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffSenseOfRotationParamWidget* widget) override;
  QVYROutline* editOutline(QVYROutline* outline) override;

 signals:
  void parameterChanged(const int& value);

 public slots:
  void setParameter(const int& value) { QVYRffFuncCharParDockTool::setParameter(value); }
};

class QVYRffFuncCharContourSequence : public QVYRffFuncCharParDockTool<int, QVYRffContourSequenceParamWidget> {
  Q_OBJECT

 public:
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

class QVYRffFuncCharMerge : public QVYRffFuncCharParDockTool<QVYRffFuncCharMergeParameter, QVYRffMergeParamWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharMerge(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                               QObject* parent = nullptr);
  ~QVYRffFuncCharMerge() override;
  void emitParameterChanged(const QVYRffFuncCharMergeParameter& value) override { emit parameterChanged(value); }
  void initParameterWidget(QVYRffMergeParamWidget* widget) override;
  // Executable when a source glyph is chosen and the rule is one of 0-6.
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

class QVYRffFuncCharReview : public QVYRffFuncCharDockTool<QVYRffReviewWidget> {
  Q_OBJECT

 public:
  // The close question's answers.
  enum { DiscardUndo = 0x4000, DiscardAll = 0x8000, ReviewChanges = 0x10000, CancelClose = 0x400000 };

  explicit QVYRffFuncCharReview(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  int executableForSelection() override { return reviewState(); }
  void initWidget(QVYRffReviewWidget* widget) override;
  // The texts follow every change of the edited character.
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  // Asked before the window closes while undo or redo data would be lost.
  int queryClose(QWidget* parent, bool several) override;

  // The nearest glyph id above (forward) or below gid with an entry in the
  // undo or redo store, or changed against the saved font; no wrap-around.
  // noindex when there is none; the flags describe the glyph found.
  uint32_t nextReviewGlyph(uint32_t gid, bool forward, bool* hasUndo = nullptr, bool* hasRedo = nullptr,
                           bool* changed = nullptr);
  // One bit per button of the panel (see QVYRffReviewWidget::enableActions).
  int reviewState();
  // Loads the next (0) or previous (1) review glyph.
  void loadUndoOrRevert(int direction);
  // The undo and redo stacks of the glyph, or of every glyph of this window.
  void discardUndo(bool all);
  QString updateUndoText();
  QString updateRedoText();

 signals:
  void undoTextChanged(const QString& text);
  void redoTextChanged(const QString& text);

 public slots:
  void loadNextUndoOrRevert() { loadUndoOrRevert(0); }
  void loadPreviousUndoOrRevert() { loadUndoOrRevert(1); }
  void clearUndo() { discardUndo(false); }
  void clearUndoAll() { discardUndo(true); }
  void revertAll();
};

class QVYRffFuncCharHinting : public QVYRffFuncCharDockTool<QVYRffHintingWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharHinting(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                 QObject* parent = nullptr);
  int executableForSelection() override { return buttonMask(); }
  void initWidget(QVYRffHintingWidget* widget) override;
  // From the glyph's flags: 0 without glyph, 1 with a repository outline, else 3.
  int buttonMask();
  // What each button does next, also the label of its step.
  QString autohintText() const;
  QString orighintText() const;
  // The texts follow every change of the edited character.
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;

 signals:
  void autohintTextChanged(const QString& text);
  void orighintTextChanged(const QString& text);

 public slots:
  void setAutohintFlag(bool on);
  // Only false acts: the glyph stops using the hints stored in the font.
  void setOrighintFlag(bool useStored);
  void toggleAutohintFlag();
  void toggleOrighintFlag();
};
