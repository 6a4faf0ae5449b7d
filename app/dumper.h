// The node dumper: a tool window showing a node and everything below it as
// its XML dump or its text dump, with find and save controls; and the
// editors that show a dumper (text dump) or the application's tool display.
#pragma once

#include <QWidget>

#include <memory>

#include "app/editor.h"
#include "ui_QVYRffDumper.h"
#include "nodes/display.h"
#include "nodes/xnode.h"

class QFile;
class QTemporaryFile;
class QVYRffFile;
class QVYRffNode;

class QVYRffDumper : public QVYRDisplay, public QVYRff, public Ui::QVYRffDumper {
  Q_OBJECT

 public:
  explicit QVYRffDumper(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffDumper() override;

  void syncSettings(bool save) override;
  QVYRffXNode& xnode() { return ref; }

 signals:
  void focusChanged(bool in);

 public slots:
  void setNode(QVYRffNode* node);
  void updateContents(bool xml);
  void watchFormat(const char* path);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The start of the dump in file, at most what the window holds, with a
  // line that says where the rest is.
  static QString shownPart(QFile& file, bool xml);

  QVYRffXNode ref;
  // The whole of the shown dump.
  std::unique_ptr<QTemporaryFile> dumpFile;
};

// An editor that shows a dumper for edit type 3; other kinds go to the grid
// editor.
class QVYRffDumpWindow : public QVYRffPowerEdit {
  Q_OBJECT

 public:
  explicit QVYRffDumpWindow(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                            const char* name = nullptr);

 public slots:
  void makeWidget() override;
};

// The editor class of the browser: a dump window that shows the
// application's tool display for edit type 4.
class QVYRffDrawWindow : public QVYRffDumpWindow {
  Q_OBJECT

 public:
  explicit QVYRffDrawWindow(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                            const char* name = nullptr);
  QVYRffNode* node() override;
  QByteArray nodePath() override;
  QVYRffSelection selection() override;

 public slots:
  void makeWidget() override;
  void print() override;
};
