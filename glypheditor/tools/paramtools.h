// What the glyph editor's tools share: their texts and places, a tool's
// parameter bound to its panel, the panels' radio and number fields, and the
// frame of an outline step. Each tool family has its own file (italic.h, ...).
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include "glypheditor/simpletool.h"
#include "outlinemodel/glyphoutline.h"

class QLineEdit;
class QVYRValidator;

namespace glyphtools {

// Texts of the tools' actions, menus and tool bars (context "FN").
QString fn(const char* text);
QStringList transformationMenu();
QString characterToolBar();
QString transformationGroup();

// The parameter tools' placement: the transformation menu, the character
// tool bar and the exclusive transformation group, working in the
// selection modes from min to max.
template <class Tool>
void setupTransformationTool(Tool* tool, const char* text, const char* icon, int min, int max) {
  tool->setupTool(fn(text), QIcon(QString::fromLatin1(icon)), transformationMenu(), characterToolBar(),
                  transformationGroup(), min, max);
}

// A parameter tool and its panel keep one value: each takes what the other
// announces.
template <class Tool, class Panel>
void bindParameter(Tool* tool, Panel* panel) {
  QObject::connect(panel, &Panel::parameterChanged, tool, &Tool::setParameter);
  QObject::connect(tool, &Tool::parameterChanged, panel, &Panel::setParameter);
}

// Radio buttons of one choice each: reading gives the index of the one
// checked button, -1 unless exactly one is; showing checks the button of the
// value with the buttons' signals blocked.
int checkedChoice(const QList<QAbstractButton*>& buttons);
void showChoice(const QList<QAbstractButton*>& buttons, int value);

// The panels' number edits: a double validator (decimal, four bytes) set on
// the edit, and the edit's number, 0 for text that is no number.
QVYRValidator* doubleValidator(QObject* parent, QLineEdit* edit);
double readDouble(const QVYRValidator* validator, const QLineEdit* edit);

// ---- outline steps ----

// The outline library's tool drivers hold this many points in their work
// arrays; a copy handed to them must have room for them.
constexpr int kToolPoints = 30000;
// The status reported when the copy has no room for the drivers' points.
constexpr int kNoRoom = 100;

// "[ERROR] <tool> failed with error code <status>" in the message line.
void reportFailure(const char* tool, int status);
// The selection emptied, its mode kept.
void clearSelection(QVYROutline* o);
// No outline, no points or nothing selected.
bool nothingToDo(QVYROutline* o);

// The common frame of the tools that work on a copy: the copy is worked on
// and becomes the outline on success; a failure is reported and leaves the
// outline as it was (the step's snapshot stays).
template <class Work>
QVYROutline* editCopy(QVYROutline* o, const char* tool, Work work) {
  if (nothingToDo(o)) return nullptr;
  QVYROutline* copy = o->clone();
  if (!copy) return nullptr;
  int status = kNoRoom;
  if (copy->canHold(kToolPoints)) {
    copy->saveOrigin();
    status = work(o, copy);
  }
  if (status == 0) {
    copy->recalculate();
    copy->restoreOrigin();
    clearSelection(copy);
    return copy;
  }
  reportFailure(tool, status);
  delete copy;
  return o;
}

}  // namespace glyphtools
