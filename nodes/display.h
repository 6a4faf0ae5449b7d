// Base of the workbench's tool windows: a widget that reads and writes its
// own settings and saves them whenever its window loses activation; plus two
// helpers the viewers use to fill their controls.
#pragma once

#include <QWidget>

class QAbstractSlider;
class QComboBox;

class QVYRDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit QVYRDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRDisplay() override;

  // Reads (save false) or writes (save true) this display's settings. The
  // base passes the call on to every display nested inside this one.
  virtual void syncSettings(bool save);

 public slots:
  void readSettings();
  void writeSettings();

 protected:
  void changeEvent(QEvent* event) override;
};

// Prepares a slider that selects one of count items: maximum count - 1 (at
// least 0), value 0, enabled only for more than one item; no value signal.
void setSliderRange(QAbstractSlider* slider, int count);

// Selects the last item whose text equals text, else the default index when
// it is a valid index; true when an item with the text was found.
bool selectComboText(QComboBox* combo, const QString& text, int defaultIndex);
