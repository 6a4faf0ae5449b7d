// The character hinting tool: the edited glyph's autohint flag switched on
// and off, and its stored hints given up, from a panel of two buttons.
#pragma once

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffHintingSetup.h"

class QVYRffHintingWidget : public QVYRFunctionWidget<Ui::QVYRffHintingSetup>, public QVYRff {
  Q_OBJECT

 public:
  // The panel's buttons, one bit each in the tool's executability.
  enum Button : int { AutohintButton = 0x01, OrighintButton = 0x02 };

  explicit QVYRffHintingWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Each button enabled by its bit.
  void enableActions(int bits) override;

 public slots:
  void setAutohintText(const QString& text);
  void setOrighintText(const QString& text);
};

class QVYRffFuncCharHinting : public QVYRffFuncCharDockTool<QVYRffHintingWidget> {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharHinting(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                 QObject* parent = nullptr);
  int executableForSelection() override { return buttonMask(); }
  void initWidget(QVYRffHintingWidget* widget) override;
  // From the glyph's flags: no button without glyph, autohinting alone with
  // a repository outline, else both.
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
