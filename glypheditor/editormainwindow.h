// The main window around a graphics editor scene. It has no menus, tool bars
// or docks of its own: the scene's functions put theirs in when they are
// attached and take them out when detached. Closing asks every function
// first, unless an answer was preset; the window keeps its geometry and
// dock layout in the settings store.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "glyphmodel/editorscene.h"

class QVYRGraphicsEditorFunction;


class QVYRGraphicsEditorMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Close answers (the message box's buttons).
  enum : int { NothingToAsk = 0, Proceed = 0x4000, ProceedForAll = 0x8000 };

  explicit QVYRGraphicsEditorMainWindow(QVYRGraphicsEditorScene* scene = nullptr, QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRGraphicsEditorMainWindow() override;

  QVYRGraphicsEditorScene* scene() const { return scene_; }
  // The old scene's functions take their fittings out, the new one's put
  // theirs in; not owned.
  void setScene(QVYRGraphicsEditorScene* scene);
  // The functions' answer; 0 without scene.
  int queryClose(bool several);
  // The answer that decides the next close (0 asks the functions).
  void setCloseAnswer(int answer) { closeAnswer = answer; }
  int presetCloseAnswer() const { return closeAnswer; }

  // Geometry and dock layout under "/display/glyph/editor/...".
  virtual void syncSettings(bool write);

 public slots:
  void updateFunctionWidgets(QVYRGraphicsEditorFunction* fn, bool remove);
  void readSettings();
  void writeSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QVYRGraphicsEditorScene> scene_;
  int closeAnswer = 0;
};
