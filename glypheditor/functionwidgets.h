// Panels and docks of the glyph editor's tools: the panel base with its
// execute request, a panel over a Designer form, a panel that mirrors one
// parameter value of its tool (each side compares before it announces, so an
// exchange ends after one pass each way), and the docks that hold one panel
// at the left or right side of the editor window.
#pragma once

#include <QDockWidget>
#include <QLayout>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include "glyphmodel/editorfunction.h"

class QVYRGraphicsEditorFunctionWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QVYRGraphicsEditorFunctionWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // The layout's minimum size, so docks stay compact.
  QSize sizeHint() const override;

 signals:
  void executeFunction();

 public slots:
  virtual void tellParameter() {}
  virtual void enableActions(int executable) { (void)executable; }
};

template <class Ui>
class QVYRFunctionWidget : public QVYRGraphicsEditorFunctionWidget {
 public:
  explicit QVYRFunctionWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QVYRGraphicsEditorFunctionWidget(parent, flags) {
    ui.setupUi(this);
  }
  Ui* form() { return &ui; }

 protected:
  Ui ui;
};

template <class Ui, class P>
class QVYRParameterWidget : public QVYRGraphicsEditorFunctionWidget {
 public:
  explicit QVYRParameterWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QVYRGraphicsEditorFunctionWidget(parent, flags) {
    ui.setupUi(this);
  }
  Ui* form() { return &ui; }

  // Announces what the form shows.
  void tellParameter() override {
    P value{};
    readParameter(value);
    emitParameterChanged(value);
  }
  // Any value but 0 enables the execute button.
  void enableActions(int executable) override { ui.m_exec_button->setEnabled(executable != 0); }
  // Shows a value the form does not show yet and announces it as read back.
  void setParameter(const P& value) {
    P shown{};
    readParameter(shown);
    if (QVYRGraphicsEditorFunction::parameterEquals(shown, value)) return;
    showParameter(value);
    tellParameter();
  }

  virtual void emitParameterChanged(const P& value) = 0;
  virtual void readParameter(P& value) = 0;
  virtual void showParameter(const P& value) = 0;

 protected:
  Ui ui;
};

class QVYRGraphicsEditorDockWidgetBase : public QDockWidget {
  Q_OBJECT

 public:
  // Docks at the left or the right side only.
  explicit QVYRGraphicsEditorDockWidgetBase(const QString& title, QWidget* parent = nullptr,
                                            Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  void locationUpdate(Qt::DockWidgetArea area);
};

template <class W>
class QVYRGraphicsEditorDockWidget : public QVYRGraphicsEditorDockWidgetBase {
 public:
  explicit QVYRGraphicsEditorDockWidget(const QString& title, QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags())
      : QVYRGraphicsEditorDockWidgetBase(title, parent, flags) {
    setWidget(new W(this, Qt::WindowFlags()));
  }
  QVYRGraphicsEditorFunctionWidget* functionWidget() const {
    return qobject_cast<QVYRGraphicsEditorFunctionWidget*>(widget());
  }
};
