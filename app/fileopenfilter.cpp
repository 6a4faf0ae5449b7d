// File-open requests of the platform and the command line.
#include "app/fileopenfilter.h"

#include <QFile>
#include <QFileOpenEvent>

#include "nodes/browserapp.h"

void browserFileOpenPath(QVYRffBrowserApplication* app, const char* path) {
  if (app) app->fileOpenPath(path);
}

// The application is also the filter's parent and so owns it; with a null application nothing is
// installed.
QVYRffFileOpenFilter::QVYRffFileOpenFilter(QVYRffBrowserApplication* app) : QObject(app), application(app) {
  if (app) app->installEventFilter(this);
}

bool QVYRffFileOpenFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == application && event->type() == QEvent::FileOpen) {
    const QString name = static_cast<QFileOpenEvent*>(event)->file();
    if (application->canOpen(name)) {
      // The encoded name is a temporary that lives only until this call returns, so the pointer
      // must not be kept beyond it.
      application->fileOpenPath(QFile::encodeName(name).constData());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
