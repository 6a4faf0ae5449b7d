// The pattern most glyph editor tools follow: one checkable action that
// switches the tool on and off (in a menu, a tool bar and an exclusive action
// group of the scene), a range of outline selection modes in which it works,
// the announcement of whether it can run, and optionally a dock panel that
// exists while the tool is active; the parameter-dock tool keeps one
// parameter in step with its panel, whose execute button runs the tool's
// edit step.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "glypheditor/characterfunction.h"
#include "glypheditor/functionwidgets.h"

class QDockWidget;

class QVYRffFuncCharSimpleTool : public QVYRffCharacterFunction {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharSimpleTool(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                    QObject* parent = nullptr);
  ~QVYRffFuncCharSimpleTool() override;

  // Once, in each tool's constructor; the tool works in the selection
  // modes (QVYROutlineSelection::Mode) from minMode to maxMode. Without
  // text the tool has no action, is always active and is named "Simple Tool".
  void setupTool(const QString& text, const QIcon& icon, const QStringList& menuPath, const QString& toolBarName,
                 const QString& actionGroupName, int minMode, int maxMode);

  QAction* toolAction() const { return action; }
  const QString& toolName() const { return name; }
  const QStringList& toolMenuPath() const { return menuPath; }
  const QString& toolBarTitle() const { return toolBarName; }
  const QString& toolActionGroup() const { return actionGroupName; }
  int minimumMode() const { return minMode; }
  int maximumMode() const { return maxMode; }

  bool isActive() const;
  void setActionChecked(bool on);

  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // executableForSelection while the selection mode fits, else 0.
  int executable() override;
  // Tools whose lowest selection mode is above 0 need a selection.
  bool actsOnSelection() override { return minMode > QVYROutlineSelection::NoOutline; }
  virtual int executableForSelection();
  virtual QDockWidget* createDockWidget(QMainWindow* window, bool remove);

 public slots:
  // On: the selection mode comes into the tool's range; both ways the
  // tool is announced, so the window adds or drops its panel.
  void activateFunction(bool on);

 protected:
  QAction* action = nullptr;
  QStringList menuPath;
  QString toolBarName;
  QString name;
  QString actionGroupName;
  int minMode = QVYROutlineSelection::NoOutline;
  int maxMode = QVYROutlineSelection::NoOutline;
};

template <class W>
class QVYRffFuncCharDockTool : public QVYRffFuncCharSimpleTool {
 public:
  using QVYRffFuncCharSimpleTool::QVYRffFuncCharSimpleTool;

  QDockWidget* createDockWidget(QMainWindow* window, bool remove) override {
    const bool drop = !(isActive() && !remove);
    auto* dock = findOrCreateDockWidget<QVYRGraphicsEditorDockWidget<W>>(window, name, drop);
    if (!dock) return nullptr;
    W* w = qobject_cast<W*>(dock->widget());
    if (!w) return dock;
    connect(this, &QVYRGraphicsEditorFunction::executableChanged, w, &QVYRGraphicsEditorFunctionWidget::enableActions);
    initWidget(w);
    w->enableActions(executable());
    return dock;
  }
  virtual void initWidget(W* widget) = 0;
};

template <class P, class W>
class QVYRffFuncCharParDockTool : public QVYRffFuncCharDockTool<W> {
 public:
  using QVYRffFuncCharDockTool<W>::QVYRffFuncCharDockTool;

  // The panel's execute button runs the edit step; the panel shows the
  // parameter and proposes new ones.
  void initWidget(W* w) final {
    QObject::connect(w, &QVYRGraphicsEditorFunctionWidget::executeFunction, this,
                     &QVYRffCharacterFunction::executeEditOutline);
    initParameterWidget(w);
    w->setParameter(parameter);
  }

  // A value that differs byte for byte is stored and announced; executability
  // is announced again when it changed.
  void setParameter(const P& p) {
    if (this->parameterEquals(p, parameter)) return;
    const int before = this->executable();
    parameter = p;
    emitParameterChanged(parameter);
    const int after = this->executable();
    if (after != before) emit this->executableChanged(after);
  }
  const P& currentParameter() const { return parameter; }

  virtual void emitParameterChanged(const P& value) = 0;
  virtual void initParameterWidget(W* widget) = 0;

 protected:
  // Value-initialised: byte comparisons never meet padding left over.
  P parameter{};
};
