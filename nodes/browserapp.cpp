// Browser application base: neutral answers and main window forwarding.
#include "nodes/browserapp.h"

#include <QFile>

// Supplies do-nothing answers for decisions a concrete program overrides, and forwards window
// operations to the main window. A clipboard change reaches the window's actions through
// enableDisableActions, connected here and cut again in the destructor. The forwarding methods
// test window first, because it is null until setMainWindow is called and again after the
// destructor has deleted it.
QVYRffBrowserApplication::QVYRffBrowserApplication(int& argc, char** argv) : QVYRApplication(argc, argv) {
  connect(clipboard(), &QVYRClipboard::clipboardChanged, this, &QVYRffBrowserApplication::enableDisableActions);
}

QVYRffBrowserApplication::~QVYRffBrowserApplication() {
  // The clipboard outlives this part of the object.
  disconnect(clipboard(), nullptr, this, nullptr);
  // The disconnect has to come first: window is not yet null while it is being deleted, so a
  // clipboard change at that moment would still be forwarded to it.
  delete window;
  window = nullptr;
}

bool QVYRffBrowserApplication::isToolWidget(QObject*) { return false; }
QStringList QVYRffBrowserApplication::chooseOpenFiles() { return {}; }
QString QVYRffBrowserApplication::chooseSaveFile(QVYRffFile*) { return QString(); }
QVYRffNode* QVYRffBrowserApplication::openFile(const QString&) { return nullptr; }
void QVYRffBrowserApplication::importFile(QVYRffFile*, const QVYRffSelection&) {}
void QVYRffBrowserApplication::exportFile(QVYRffFile*, const QVYRffSelection&) {}
bool QVYRffBrowserApplication::hasToolDisplay(QVYRffEditor*) { return false; }
QByteArray QVYRffBrowserApplication::toolNodePath(QVYRffEditor*) { return QByteArray("/"); }
QWidget* QVYRffBrowserApplication::createToolWidget(QVYRffEditor*) { return nullptr; }
void QVYRffBrowserApplication::setToolNode(QVYRffEditor*) {}
bool QVYRffBrowserApplication::printToolDisplay(QVYRffEditor*) { return false; }
QVYRffSelection QVYRffBrowserApplication::toolSelection(QVYRffEditor*) { return QVYRffSelection(); }

QList<QVYRffFile*> QVYRffBrowserApplication::fileNodes() const {
  return window ? window->fileNodes() : QList<QVYRffFile*>();
}

void QVYRffBrowserApplication::enableDisableActions() {
  if (window) window->enableDisableActions();
}

void QVYRffBrowserApplication::fileOpenPath(const char* path) {
  // The bytes are decoded with the file name encoding Qt uses for the platform; a null path is
  // ignored.
  if (window && path) window->openPath(QFile::decodeName(path));
}

QAction* QVYRffBrowserApplication::openAction() const { return window ? window->openAction() : nullptr; }
