// The browser main window: open files and action updates.
#include "app/browsermain.h"

QVYRffBrowserMainWindow::QVYRffBrowserMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags) {}

QVYRffBrowserMainWindow::~QVYRffBrowserMainWindow() = default;

void QVYRffBrowserMainWindow::enableDisableActions() { emit actionsUpdated(); }
