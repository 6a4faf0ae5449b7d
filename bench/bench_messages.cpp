// Message flood: time per message through the message function with the
// Messages window attached, for growing run lengths, and the log's size at
// the end. Linear time shows as a flat time per message; the line count
// stays at the log view's bound however long the run.
#include <QElapsedTimer>

#include <cstdio>

#include "nodes/application.h"
#include "nodes/logview.h"
#include "nodes/messenger.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QVYRApplication app(argc, argv);
  QCoreApplication::setApplicationName("PXM Rediv");
  app.createMessenger(nullptr);
  QVYRMessenger* window = app.messenger();
  window->show();
  std::printf("%10s %12s %14s %10s\n", "messages", "total ms", "us/message", "lines");
  for (int n : {25000, 50000, 100000, 200000, 400000}) {
    app.setMessenger(window);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i)
      QVYRApplication::message(QString("[NOTE] Node \"/OTF/glyf/%1\" changed.").arg(i));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%10d %12.1f %14.3f %10d\n", n, ms, ms * 1000.0 / n, window->m_logview->lineCount());
  }
  std::printf("bound on appended lines: %d\n", QVYRLogView::kDefaultMaximumLines);
  return 0;
}
