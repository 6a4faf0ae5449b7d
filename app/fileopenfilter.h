// The browser application's road from the platform's file-open requests and
// command-line names to the browser: a path goes to the main window, which
// opens it in the browser; a request for a file the application cannot open
// is left to the toolkit.
#pragma once

#include <QObject>

class QEvent;
class QVYRffBrowserApplication;

// Passes an 8-bit path to the application's main window; nothing without one.
void browserFileOpenPath(QVYRffBrowserApplication* app, const char* path);

// Installed on the application object: turns file-open events for files the
// application can open into opened files and reports them handled.
class QVYRffFileOpenFilter : public QObject {
  Q_OBJECT

 public:
  explicit QVYRffFileOpenFilter(QVYRffBrowserApplication* app);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVYRffBrowserApplication* application;
};
