// The application base of the workbench and its one program-wide message
// function. Without an application object messages go to standard output.
#pragma once

#include <QApplication>
#include <QString>

class QVYRApplication : public QApplication {
  Q_OBJECT

 public:
  QVYRApplication(int& argc, char** argv);
  ~QVYRApplication() override;

  // The one message function of the interface layer: texts beginning
  // "[NOTE] ", "[WARNING] " or "[ERROR] ".
  static void message(const QString& text, bool newline = true);
};
