// File-open requests of the platform and the command line.
#include "app/browserapp.h"

#include <QAction>
#include <QFile>
#include <QFileOpenEvent>

#include "app/browsermain.h"
#include "nodes/browserapp.h"

void QVYRffBrowserApplication::fileOpenPath(const char* path) {
  if (window && path) window->openPath(QFile::decodeName(path));
}

QAction* QVYRffBrowserApplication::openAction() const {
  return window ? window->action(QVYRffBrowserMainWindow::tr("&Open...")) : nullptr;
}

void browserFileOpenPath(QVYRffBrowserApplication* app, const char* path) {
  if (app) app->fileOpenPath(path);
}

// The application is also the parent, so the filter is deleted together with it.
QVYRffFileOpenFilter::QVYRffFileOpenFilter(QVYRffBrowserApplication* app) : QObject(app), application(app) {
  if (app) app->installEventFilter(this);
}

bool QVYRffFileOpenFilter::eventFilter(QObject* watched, QEvent* event) {
  // A filter installed on the application object sees the events of other objects too, hence the
  // test of watched.
  if (watched == application && event->type() == QEvent::FileOpen) {
    const QString name = static_cast<QFileOpenEvent*>(event)->file();
    if (application->canOpen(name)) {
      application->fileOpenPath(QFile::encodeName(name).constData());
      // True ends the event here. A file that canOpen refuses falls through to the base filter
      // instead.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
