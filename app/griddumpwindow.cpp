// The grid view's stand-in dump window.
#include "app/griddumpwindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "nodes/dump.h"
#include "nodes/node.h"

QVYRffGridDumpWindow::QVYRffGridDumpWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(tr("Dumper"));
  auto* layout = new QVBoxLayout(this);
  view = new QPlainTextEdit(this);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(view);
  resize(629, 638);
  // The window follows its file: closing the file closes the dump.
  connect(&ref, &QVYRffXNode::droppedOwner, this, &QWidget::close);
}

QVYRffGridDumpWindow::~QVYRffGridDumpWindow() = default;

void QVYRffGridDumpWindow::setNode(QVYRffNode* node) {
  ref = node;
  view->setPlainText(node ? QVYRffDump::xmlText(node) : QString());
}

QString QVYRffGridDumpWindow::text() const { return view->toPlainText(); }
