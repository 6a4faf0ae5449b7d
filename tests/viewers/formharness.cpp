// Form test helpers: settle layouts, compare property tables, walk the focus
// chain, gather shown texts and those cut short, switch the program's
// translation, read translation files and write grabs.
#include "tests/viewers/formharness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>

#include "nodes/application.h"
#include "tests/support/testsupport.h"

namespace formtest {

namespace {

// findChildren goes down the whole tree, so nested layouts and those of child widgets are settled
// too. The window's own layout gets a second call after them, and processEvents then delivers the
// resize and layout events this posted.
void activateAll(QWidget* window) {
  const auto layouts = window->findChildren<QLayout*>();
  for (QLayout* l : layouts) l->activate();
  if (window->layout()) window->layout()->activate();
  QCoreApplication::processEvents();
}

// An empty name is handled first, because findChild searches descendants and could never return
// the window itself. The result is a QObject so that layouts can be looked up like widgets.
QObject* objectNamed(QWidget* window, const QString& name) {
  if (name.isEmpty()) return window;
  return window->findChild<QObject*>(name);
}

void addLayout(QLayout* layout, QList<Member>& out);

// With enter true, as for the window, the widget is not recorded and its layout is walked whatever
// its class. With enter false it is recorded first, and its own class then decides whether the
// walk goes inside.
void addWidget(QWidget* widget, QList<Member>& out, bool enter) {
  if (!enter) {
    out << Member{widget->objectName(), widget->metaObject()->className()};
    // Comparing meta-objects accepts a widget that is exactly a QWidget; a cast would succeed for
    // every widget. The group box cast also accepts subclasses.
    enter = qobject_cast<QGroupBox*>(widget) || widget->metaObject() == &QWidget::staticMetaObject;
  }
  if (enter && widget->layout()) addLayout(widget->layout(), out);
  // Pages of a tab widget and panes of a splitter are not items of a layout the walk passes
  // through, so they are reached by index here, even when enter stayed false.
  if (auto* tabs = qobject_cast<QTabWidget*>(widget))
    for (int i = 0; i < tabs->count(); ++i) addWidget(tabs->widget(i), out, false);
  if (auto* splitter = qobject_cast<QSplitter*>(widget))
    for (int i = 0; i < splitter->count(); ++i) addWidget(splitter->widget(i), out, false);
}

void addLayout(QLayout* layout, QList<Member>& out) {
  out << Member{layout->objectName(), layout->metaObject()->className()};
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->spacerItem()) out << Member{QString(), "QSpacerItem"};
    else if (item->layout()) addLayout(item->layout(), out);
    else if (item->widget()) addWidget(item->widget(), out, false);
  }
}

}  // namespace

QList<Member> formMembers(QWidget* window) {
  QList<Member> out;
  addWidget(window, out, true);
  return out;
}

// Text widths and layout size hints follow the application font, so measured pixel sizes are tied
// to this one; it must be set before a form is built and measured.
void useFormFont() {
  QFont font("DejaVu Sans");
  font.setPointSize(9);
  QApplication::setFont(font);
}

void showAndSettle(QWidget* window) {
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  activateAll(window);
}

QSize resizeAndSettle(QWidget* window, QSize size) {
  window->resize(size);
  activateAll(window);
  return window->size();
}

QVariant policy(QSizePolicy::Policy h, QSizePolicy::Policy v, int hs, int vs) {
  QSizePolicy p(h, v);
  p.setHorizontalStretch(hs);
  p.setVerticalStretch(vs);
  return QVariant::fromValue(p);
}

void expectProperties(QWidget* window, const QList<PropertyCase>& cases) {
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE((c.object + "." + c.property).toStdString());
    QObject* o = objectNamed(window, c.object);
    // ASSERT leaves this function, so a missing object or property ends the remaining cases, while
    // a wrong class or value is recorded and the loop goes on. The calling test continues in both
    // cases.
    ASSERT_NE(o, nullptr) << "no object named " << c.object.toStdString();
    EXPECT_EQ(QString(o->metaObject()->className()), c.className);
    const QVariant v = o->property(c.property);
    ASSERT_TRUE(v.isValid()) << "no property " << c.property;
    EXPECT_EQ(v, c.value) << "got " << v.toString().toStdString() << " want " << c.value.toString().toStdString();
  }
}

QStringList focusChain(QWidget* window) {
  QStringList names;
  QWidget* w = window->nextInFocusChain();
  // The chain is a ring, so the walk ends on coming back to the window; the guard ends it after
  // 10000 steps if it never does.
  for (int guard = 0; w && w != window && guard < 10000; ++guard, w = w->nextInFocusChain()) {
    // TabFocus is one bit of StrongFocus and WheelFocus, hence the mask instead of an equality
    // test. isVisibleTo leaves out widgets on hidden tab pages, and works before the window is
    // shown.
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
      names << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
  }
  return names;
}

void expectWidthRatios(const QList<QWidget*>& widgets, const QList<int>& ratios, int tolerance) {
  ASSERT_EQ(widgets.size(), ratios.size());
  ASSERT_FALSE(widgets.isEmpty());
  // The first widget sets the scale, so its ratio must not be zero. With ratios 1:1:2:2 and a
  // first width of 230, the third widget must be 460 wide, give or take the tolerance.
  const double unit = double(widgets[0]->width()) / ratios[0];
  for (qsizetype i = 0; i < widgets.size(); ++i)
    EXPECT_NEAR(widgets[i]->width(), unit * ratios[i], tolerance) << widgets[i]->objectName().toStdString();
}

void expectTabOrder(QWidget* window, const QStringList& names) {
  const QStringList chain = focusChain(window);
  QStringList inChain;
  for (const QString& n : chain)
    if (names.contains(n)) inChain << n;
  EXPECT_EQ(inChain, names);
}

QStringList shownTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  const auto widgets = window->findChildren<QWidget*>();
  // No visibility test is made, so texts on hidden tab pages are gathered too. An empty label or
  // line edit is skipped, but a button or group box without text adds an empty string.
  for (QWidget* w : widgets) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith("qt_")) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty()) texts << label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Buttons of a button box or a tab bar belong to Qt, not to the form.
      QWidget* owner = w->parentWidget();
      if (!qobject_cast<QDialogButtonBox*>(owner) && !qobject_cast<QTabBar*>(owner)) texts << button->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (!edit->text().isEmpty()) texts << edit->text();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    }
  }
  return texts;
}

namespace {

// The text a widget shows for a source text: mnemonics and rich text out.
QString plainShown(const QString& text, bool rich) {
  if (rich) {
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
  }
  QString plain = text;
  // A doubled ampersand is parked as a private-use character so that removing the single ones
  // spares it: "Save && &Open" ends as "Save & Open".
  plain.replace(QLatin1String("&&"), QString(QChar(0xE000))).remove(QLatin1Char('&'));
  return plain.replace(QChar(0xE000), QLatin1Char('&'));
}

// The width a line of text takes as Qt's widgets lay it out and draw it.
int textWidth(const QFontMetrics& fm, const QString& line) { return fm.size(0, line).width(); }

int widest(const QFontMetrics& fm, const QStringList& parts) {
  int w = 0;
  for (const QString& p : parts) w = std::max(w, textWidth(fm, p));
  return w;
}

QString clipNote(QWidget* w, const QString& text, int needs, int has) {
  return QStringLiteral("%1: \"%2\" needs %3, has %4").arg(w->objectName(), text).arg(needs).arg(has);
}

}  // namespace

QStringList clippedTexts(QWidget* window) {
  QStringList out;
  const auto widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || w->objectName().startsWith("qt_")) continue;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) continue;
      const bool rich = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
      const QString text = plainShown(label->text(), rich);
      // The indent is negative when unset and then counts as 0. With 100 pixels of contents, a
      // margin of 2 and no indent, the room is 96.
      const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
      if (label->wordWrap()) {
        // Wrapping breaks at spaces, so the longest word sets the least width; the height check
        // below then catches lines that run past the bottom of the label.
        const int word = widest(fm, text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
        if (word > room) out << clipNote(w, text, word, room);
        const int height = label->heightForWidth(label->width());
        if (height > label->height()) out << clipNote(w, text + " (height)", height, label->height());
      } else {
        const int needs = widest(fm, text.split(QLatin1Char('\n')));
        if (needs > room) out << clipNote(w, text, needs, room);
        // A text that runs up to the next widget of its row reads as one
        // with it: at least half a space stays between them.
        const QRect inside = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
        // textRight is the first pixel past the text, which is why the right-aligned case adds 1
        // to QRect::right(), the last pixel inside.
        int textRight = inside.left() + std::max(0, label->indent()) + needs;
        if (label->alignment() & Qt::AlignRight) textRight = inside.right() + 1;
        else if (label->alignment() & Qt::AlignHCenter) textRight = inside.center().x() + (needs + 1) / 2;
        textRight = label->mapToParent(QPoint(textRight, 0)).x();
        const int space = fm.horizontalAdvance(QLatin1Char(' ')) / 2;
        for (QWidget* next : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          const QRect g = next->geometry();
          // A neighbour counts when it starts at or right of the label's centre and shares some
          // height with it. One that covers the end of the text therefore still counts and gives a
          // negative distance.
          if (next == label || !next->isVisibleTo(window) || g.left() < label->geometry().center().x() ||
              g.bottom() < label->geometry().top() || g.top() > label->geometry().bottom())
            continue;
          // With a space 6 pixels wide the limit is 3: for a text ending at 120, a neighbour
          // starting at 122 is reported and one starting at 123 is not.
          if (g.left() - textRight < space)
            out << QStringLiteral("%1: \"%2\" ends %3 px before %4").arg(w->objectName(), text).arg(g.left() - textRight)
                       .arg(next->objectName());
        }
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      const QString text = plainShown(button->text(), false);
      QStyleOptionButton opt;
      opt.initFrom(button);
      opt.text = button->text();
      const QStyle* style = button->style();
      int room = 0;
      if (qobject_cast<QCheckBox*>(button))
        room = button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, button) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, button);
      else if (qobject_cast<QRadioButton*>(button))
        room = button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, button) -
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, button);
      else if (qobject_cast<QPushButton*>(button))  // drawn in the contents rectangle
        room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
      else
        continue;  // tool buttons show icons or fixed marks
      const int needs = textWidth(fm, text);
      if (needs > room) out << clipNote(w, text, needs, room);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->currentText().isEmpty() || combo->isEditable()) continue;
      QStyleOptionComboBox opt;
      opt.initFrom(combo);
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
      const int needs = textWidth(fm, combo->currentText());
      if (needs > field.width()) out << clipNote(w, combo->currentText(), needs, field.width());
    }
  }
  return out;
}

QStringList clippedOnEveryTab(QWidget* window) {
  QStringList out = clippedTexts(window);
  const auto tabWidgets = window->findChildren<QTabWidget*>();
  for (QTabWidget* tabs : tabWidgets) {
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == shown) continue;
      // Widgets on hidden pages fail the isVisibleTo test in clippedTexts, so each page is made
      // current and settled before it is measured.
      tabs->setCurrentIndex(i);
      activateAll(window);
      out << clippedTexts(window);
    }
    tabs->setCurrentIndex(shown);
  }
  // Texts outside the tab widget are reported again for each page, so repeats are dropped.
  out.removeDuplicates();
  return out;
}

namespace {
// The cast is unchecked: the running application object must be a QVYRApplication.
QVYRApplication* workbench() { return static_cast<QVYRApplication*>(QCoreApplication::instance()); }
}  // namespace

// The saved locale is a default-constructed member, so it takes the default locale before this
// body changes it. The new locale has to be in place before loadTranslation runs.
Language::Language(const QString& language) {
  workbench()->setInternalName("quill");
  QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English));
  workbench()->loadTranslation();
}

Language::~Language() {
  QLocale::setDefault(saved);
  workbench()->loadTranslation();
}

QList<TsMessage> tsContext(const QString& tsPath, const QString& context) {
  QList<TsMessage> out;
  QFile file(tsPath);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << tsPath.toStdString();
    return out;
  }
  QXmlStreamReader xml(&file);
  QString current;
  TsMessage message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    // The name of a context comes before its messages in a translation file, so current tells
    // which context a source or translation belongs to.
    if (xml.name() == u"name") current = xml.readElementText();
    else if (current == context && xml.name() == u"source") message.source = xml.readElementText();
    else if (current == context && xml.name() == u"translation") {
      message.translation = xml.readElementText();
      out << message;
      // Clearing the message keeps a translation without a source from taking over the previous
      // one.
      message = {};
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return out;
}

QString writeGrab(QWidget* window, const QString& name) {
  const QString dir = QString::fromStdString(quilltest::outputDir()) + "/forms";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name + ".png";
  EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
  return path;
}

}  // namespace formtest
