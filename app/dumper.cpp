// Node dumper and the dump and draw editors.
#include "app/dumper.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryFile>
#include <QTextStream>

#include "nodes/browserapp.h"
#include "nodes/dump.h"
#include "nodes/list.h"
#include "nodes/logview.h"
#include "nodes/node.h"
#include "nodes/settings.h"

QVYRffDumper::QVYRffDumper(QWidget* parent, Qt::WindowFlags flags) : QVYRDisplay(parent, flags) {
  setupUi(this);
  syncSettings(false);
  m_logview->setControls(nullptr, m_button_save, m_button_find, m_edit_find, m_label_status,
                         tr("Dump File Format Node"));
  connect(m_xml_checkbox, &QCheckBox::toggled, this, &QVYRffDumper::updateContents);
  connect(&ref, qOverload<const char*>(&QVYRffXNode::formatChanged), this, &QVYRffDumper::watchFormat);
  connect(&ref, &QVYRffXNode::droppedOwner, this, &QWidget::close);
}

QVYRffDumper::~QVYRffDumper() = default;

void QVYRffDumper::syncSettings(bool save) {
  QVYRSettings& settings = QVYRSettings::instance();
  const QString key = QStringLiteral("/display/textdumper/xml");
  if (save)
    settings.setValue(key, m_xml_checkbox->isChecked());
  else
    m_xml_checkbox->setChecked(settings.value(key, m_xml_checkbox->isChecked()).toBool());
  settings.syncGeometry(QStringLiteral("/display/textdumper/geometry"), this, save);
}

void QVYRffDumper::focusInEvent(QFocusEvent* event) {
  QVYRDisplay::focusInEvent(event);
  emit focusChanged(true);
}

void QVYRffDumper::focusOutEvent(QFocusEvent* event) {
  QVYRDisplay::focusOutEvent(event);
  emit focusChanged(false);
}

void QVYRffDumper::setNode(QVYRffNode* node) {
  ref = node;
  setWindowTitle(QVYRff::windowTitle(node));
  updateContents(m_xml_checkbox->isChecked());
}

void QVYRffDumper::updateContents(bool xml) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (QVYRffNode* node = ref.node()) {
    QString text;
    if (xml) {
      // One document, so that "Save As Text File" writes well-formed XML.
      text = QVYRffDump::xmlDocument(node, 0xFFFFFFFFu);
    } else {
      if (auto* list = qobject_cast<QVYRffList*>(node)) list->deselectRow();
      // A private temporary file in the system temp folder; it goes away
      // when this block ends, whether or not it could be read.
      QTemporaryFile file;
      if (file.open()) {
        const QByteArray name = QFile::encodeName(file.fileName());
        file.close();
        node->dumpText(name.constData());
        QFile in(file.fileName());
        // Listings are 8-bit text: every byte is one Latin-1 character.
        if (in.open(QIODevice::ReadOnly)) text = QString::fromLatin1(in.readAll());
      }
    }
    m_logview->setText(text);
  }
  QApplication::restoreOverrideCursor();
}

void QVYRffDumper::watchFormat(const char* path) {
  if (!m_xml_checkbox->isChecked() || !path) return;
  if (QVYRff::isPathRelated(ref.path().c_str(), path)) updateContents(true);
}

// ---- editors

QVYRffDumpWindow::QVYRffDumpWindow(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffPowerEdit(file, nodePath, parent, name) {}

void QVYRffDumpWindow::makeWidget() {
  if (currentWidgetKind() != EditTextDump) {
    QVYRffPowerEdit::makeWidget();
    return;
  }
  prepareWidgetChange();
  if (widget() && !qobject_cast<QVYRffDumper*>(widget())) deleteWidget();
  if (!widget()) {
    auto* dumper = new QVYRffDumper(qobject_cast<QWidget*>(editParent()));
    placeWidget(qobject_cast<QWidget*>(editParent()), dumper);
    connect(dumper, &QVYRffDumper::focusChanged, this, &QVYRffEditor::updateFocus);
    setWidget(dumper);
  }
  static_cast<QVYRffDumper*>(widget())->setNode(node());
  finishWidgetChange();
}

QVYRffDrawWindow::QVYRffDrawWindow(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffDumpWindow(file, nodePath, parent, name) {}

QVYRffNode* QVYRffDrawWindow::node() { return QVYRffDumpWindow::node(); }

QByteArray QVYRffDrawWindow::nodePath() {
  QVYRffBrowserApplication* app = browserApp();
  if (app && app->hasToolDisplay(this)) setPath(app->toolNodePath(this));
  return QVYRffDumpWindow::nodePath();
}

QVYRffSelection QVYRffDrawWindow::selection() {
  QVYRffBrowserApplication* app = browserApp();
  if (app && app->hasToolDisplay(this)) return app->toolSelection(this);
  return QVYRffDumpWindow::selection();
}

void QVYRffDrawWindow::makeWidget() {
  if (currentWidgetKind() != EditTableViewer) {
    QVYRffDumpWindow::makeWidget();
    return;
  }
  prepareWidgetChange();
  if (QVYRffBrowserApplication* app = browserApp()) {
    // A widget that is no tool display (a table, grid or dumper of an
    // earlier kind) goes.
    if (!app->hasToolDisplay(this)) deleteWidget();
    if (!widget()) {
      if (QWidget* tool = app->createToolWidget(this)) {
        // The application normally places its display; one it left outside
        // the edit parent's layout is placed here.
        auto* host = qobject_cast<QWidget*>(editParent());
        if (host && (!host->layout() || host->layout()->indexOf(tool) < 0)) placeWidget(host, tool);
        setWidget(tool);
      }
    }
    app->setToolNode(this);
  } else {
    deleteWidget();
  }
  finishWidgetChange();
}

void QVYRffDrawWindow::print() {
  QVYRffBrowserApplication* app = browserApp();
  if (!app || !app->printToolDisplay(this)) QVYRffEditor::print();
}
