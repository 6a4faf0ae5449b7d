// Node dumper and the dump and draw editors.
#include "app/dumper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryFile>
#include <QTextStream>

#include "nodes/application.h"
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

namespace {

// The most of a dump the window holds; the rest stays in the dump file,
// which "Save As Text File ..." copies whole.
constexpr qint64 kShownBytes = qint64(4) << 20;

}  // namespace

QString QVYRffDumper::shownPart(QFile& file, bool xml) {
  if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) return QString();
  const qint64 size = file.size();
  file.seek(0);
  QByteArray bytes = file.read(qMin(size, kShownBytes));
  const bool cut = size > bytes.size();
  if (cut) {
    // Whole lines only.
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end >= 0) bytes.truncate(end + 1);
  }
  // Listings are 8-bit text: every byte is one Latin-1 character.
  QString text = xml ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
  if (cut) {
    if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    text += tr("[NOTE] The dump goes on in its file: %1 of its %2 bytes are shown here. "
               "\"Save As Text File ...\" saves all of it.")
                .arg(bytes.size())
                .arg(size);
  }
  return text;
}

void QVYRffDumper::updateContents(bool xml) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (QVYRffNode* node = ref.node()) {
    // The dump goes into a private temporary file as it is produced, so that
    // a dump of any length costs the window no more than the part it shows.
    // The file lives as long as it is shown.
    auto file = std::make_unique<QTemporaryFile>();
    QString text;
    if (!file->open()) {
      QVYRApplication::message(tr("[ERROR] Cannot create a temporary file for the dump: %1.").arg(file->errorString()),
                               true);
      file.reset();
    } else if (xml) {
      // One document, so that "Save As Text File" writes well-formed XML.
      if (!QVYRffDump::writeXmlDocument(node, file.get(), 0xFFFFFFFFu) || !file->flush())
        QVYRApplication::message(tr("[ERROR] Cannot write the dump file \"%1\": %2.")
                                     .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()),
                                 true);
      text = shownPart(*file, true);
    } else {
      if (auto* list = qobject_cast<QVYRffList*>(node)) list->deselectRow();
      const QByteArray name = QFile::encodeName(file->fileName());
      file->close();
      // The node reports a listing that fails.
      node->dumpText(name.constData());
      text = shownPart(*file, false);
    }
    m_logview->setSaveSource(file ? file->fileName() : QString());
    dumpFile = std::move(file);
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
