// The Messages window: a top-level window with a line log of every program
// message, buttons to clear, save and search it, and a status line.
#pragma once

#include "nodes/display.h"
#include "ui_QVYRMessenger.h"

class QVYRMessenger : public QVYRDisplay, public Ui::QVYRMessenger {
  Q_OBJECT

 public:
  explicit QVYRMessenger(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRMessenger() override;

  // Geometry under "/display/messenger"; no nested displays.
  void syncSettings(bool save) override;

 public slots:
  void clear();
  void addLine(const QString& text);
  void addString(const QString& text);
  // Brings the window to the front: not minimised, active, at its saved geometry.
  void activate();
};
