// Checks shared by the form tests: a form is built on a fresh widget, shown
// offscreen with a fixed application font, and its objects, sizes, focus
// chain and texts are compared against tables; grabs go to the test output.
#pragma once

#include <QList>
#include <QLocale>
#include <QMap>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <ostream>

namespace formtest {

// The application font every form test runs with (DejaVu Sans, 9 points).
void useFormFont();

// Shows the window and activates every layout in it, so geometries are final.
void showAndSettle(QWidget* window);

// Resizes the window, lets its layouts follow, and returns the size it took.
QSize resizeAndSettle(QWidget* window, QSize size);

// One expected property: the object by name ("" for the window itself), the
// class its meta-object reports, and a property value.
struct PropertyCase {
  QString object;
  QString className;
  const char* property;
  QVariant value;
};
// A size policy value with stretch factors, as a property case expects it.
QVariant policy(QSizePolicy::Policy h, QSizePolicy::Policy v, int hs = 0, int vs = 0);

// Adds a test failure for each case that does not hold.
void expectProperties(QWidget* window, const QList<PropertyCase>& cases);

// Expects the widths of the widgets to stand in the given ratios (for
// example 1:1:2:2) within `tolerance` pixels of the first widget's unit.
void expectWidthRatios(const QList<QWidget*>& widgets, const QList<int>& ratios, int tolerance = 4);

// Expects the named widgets to follow each other in this order in the focus
// chain, other focusable widgets (Qt's own or unnamed) allowed in between.
void expectTabOrder(QWidget* window, const QStringList& names);

// Names of the widgets that take focus by Tab, in nextInFocusChain order from
// the window round to it again.
QStringList focusChain(QWidget* window);

// One object a form made: its object name ("" for a spacer) and class.
struct Member {
  QString name;
  QString className;
  bool operator==(const Member&) const = default;
};
// The layouts, widgets and spacers a form made on the window, in the order its
// layouts hold them: a layout, then its items; a widget right before its own
// layout; a tab widget's pages in tab order and a splitter's panes in order.
// The walk enters the window, group boxes and plain container widgets, and
// stops at widgets of other classes, so a page that builds its own form
// counts as one member.
QList<Member> formMembers(QWidget* window);

// Every text the form shows: window title, label, button and check box
// texts, group box titles, line edit texts and tab texts, of named objects
// only (buttons of button boxes and tab bars are Qt's own and left out).
QStringList shownTexts(QWidget* window);

// Every text of a visible label, check box, radio button, push button or
// combo box (its current text) that does not fit the room its widget got, as
// "name: text needs N, has M": widths measured with the widget's own font
// metrics. A word-wrapped label fits when its longest word fits and its lines
// fit its height; a combo box that elides its text on purpose is left out.
QStringList clippedTexts(QWidget* window);

// The same on every page of the window's tab widgets, each text once.
QStringList clippedOnEveryTab(QWidget* window);

// Installs the program's translation of a language ("de" German, anything
// else English) as the program does at start, for the life of the object;
// the default locale's again after.
class Language {
 public:
  explicit Language(const QString& language);
  ~Language();
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

 private:
  const QLocale saved;
};

// Sources and translations of one context of a translation file.
struct TsMessage {
  QString source;
  QString translation;
};
QList<TsMessage> tsContext(const QString& tsPath, const QString& context);

// Writes window->grab() as <test output>/forms/<name>.png; returns the path.
QString writeGrab(QWidget* window, const QString& name);

inline void PrintTo(const Member& m, std::ostream* os) {
  *os << m.className.toStdString() << ' ' << (m.name.isEmpty() ? "(spacer)" : m.name.toStdString());
}

}  // namespace formtest

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
