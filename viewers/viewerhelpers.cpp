// The viewers' window helpers.
#include "viewers/viewerhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "document/glyphfont.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/mediator.h"
#include "nodes/node.h"
#include "nodes/value.h"
#include "nodes/xnode.h"
#include "viewers/glyphtitle.h"

namespace {

// Keeps viewer windows in step with the file and font they show, and reads numbers out of font
// nodes for them. Font-dependent helpers ask QVYRffFont::fontOf for the file's glyph interface and
// fall back to a hidden combo, an empty label or default sizes when there is none. File combos
// store positions in a file list rather than pointers, and comboFileNode and selectComboFile
// resolve those positions against the application's current list. Value editors follow a cycle:
// removeValueEditors drops the old mediators, then bindValueEditor attaches new ones.
QString displayText(const char* text) { return QCoreApplication::translate("QVYRffDisplay", text); }

// Yields an empty list when the running application is not the browser application, so position
// lookups fail cleanly instead of dereferencing null.
QList<QVYRffFile*> openFiles() {
  auto* app = qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance());
  return app ? app->fileNodes() : QList<QVYRffFile*>();
}

}  // namespace

void setDisplayWindowTitle(QWidget* widget, const QString& title, QVYRffFile* file) {
  if (!widget) return;
  // The file is captured as a QPointer because the lambda is also handed to followFileTitle: once
  // the file is destroyed the pointer reads null and the title loses its file part.
  auto text = [title, file = QPointer<QVYRffFile>(file)] {
    QString t = QCoreApplication::applicationName() + QLatin1Char(' ') + title;
    if (file) {
      t += QLatin1String(" - ") + file->fileName();
      if (file->isReadOnly()) t += displayText(" (read only)");
    }
    return t;
  };
  widget->setWindowTitle(text());
  // Save As gives the file another name: the title follows it.
  followFileTitle(widget, file, text);
}

void fillFontIndexCombo(QComboBox* combo, QWidget* companion, QVYRffFile* file, uint32_t fontIndex) {
  bool visible = false;
  if (combo) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    QVYRffFont* font = QVYRffFont::fontOf(file);
    // -1 stands for "no collection" here, the same as a missing glyph interface; a count of 0
    // still shows the combo, but empty and disabled.
    const int count = font ? font->ttcFontCount() : -1;
    if (count >= 0) {
      visible = true;
      QStringList titles;
      for (int n = 0; n < count; ++n) titles << font->fontTitle(uint32_t(n));
      combo->addItems(titles);
      const uint32_t index = fontIndex == QVYRffFont::noindex ? 0 : fontIndex;
      // Compared unsigned before the cast, so a huge index cannot turn into a negative int, which
      // would clear the selection. Out of range, the first item stays current, as addItems
      // selected it.
      if (index < uint32_t(combo->count())) combo->setCurrentIndex(int(index));
    }
    combo->setEnabled(combo->count() > 1);
    combo->setVisible(visible);
  }
  if (companion) companion->setVisible(visible);
}

// Each call creates another mediator owned by parent, so run removeValueEditors on parent or an
// ancestor before binding the same editor again.
void bindValueEditor(QWidget* parent, QObject* owner, const char* path, QObject* editor) {
  if (!parent || !owner || !path || !editor) return;
  auto* mediator = new QVYRffValueMediator(parent);
  mediator->attach(owner, path, editor);
}

void removeValueEditors(QWidget* widget) {
  if (!widget) return;
  // Collected first: a mediator may be a child of another.
  const QList<QVYRffMediator*> mediators = widget->findChildren<QVYRffMediator*>();
  // Deleting a mediator also deletes its child mediators; their QPointers then read null, and
  // deleting null does nothing, so none is deleted twice.
  QList<QPointer<QVYRffMediator>> guarded;
  for (QVYRffMediator* m : mediators) guarded << m;
  for (const QPointer<QVYRffMediator>& m : guarded) delete m.data();
}

// Without the browser application the combo keeps its items instead of being emptied.
void fillOpenFileCombo(QComboBox* combo) {
  if (!qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance())) return;
  fillFileCombo(combo, openFiles());
}

void fillFileCombo(QComboBox* combo, const QList<QVYRffFile*>& files) {
  if (!combo) return;
  const QSignalBlocker blocker(combo);
  // Must be read before clear(), which empties the current text.
  const QString previous = combo->currentText();
  combo->clear();
  // Null files are skipped but still use up a position: for {A, null, C}, C becomes item 1 with
  // data 2. Item index and file position are therefore not interchangeable.
  for (int i = 0; i < files.size(); ++i)
    if (files[i]) combo->addItem(files[i]->filePath(), i);
  if (!selectComboText(combo, previous, 0) && combo->count() > 0) combo->setCurrentIndex(0);
}

// The stored position is looked up in the list of files open now, so the combo must have been
// filled from that same list, and refilled after files open or close, for the result to match the
// item's text.
QVYRffFile* comboFileNode(QComboBox* combo, int index) {
  if (!combo || combo->count() == 0) return nullptr;
  if (index == -1) index = combo->currentIndex();
  if (index < 0 || index >= combo->count()) return nullptr;
  bool ok = false;
  const int position = combo->itemData(index, Qt::UserRole).toInt(&ok);
  const QList<QVYRffFile*> files = openFiles();
  if (!ok || position < 0 || position >= files.size()) return nullptr;
  return files[position];
}

int selectComboFile(QComboBox* combo, QVYRffFile* file) {
  if (!combo || !file) return -1;
  const int position = openFiles().indexOf(file);
  if (position < 0) return -1;
  // Searches by stored position, not by row, since the two differ when null files were skipped.
  const int index = combo->findData(position, Qt::UserRole, Qt::MatchExactly);
  if (index < 0) return -1;
  // Signals are not blocked here, unlike in the fill functions, so slots connected to the combo
  // run if the current item changes.
  combo->setCurrentIndex(index);
  return index;
}

void setGlyphIndexLabel(QLabel* label, QVYRffFile* file, uint32_t fontIndex) {
  if (!label) return;
  QVYRffFont* font = QVYRffFont::fontOf(file);
  if (!font) {
    label->clear();
    return;
  }
  label->setText(font->encodingName(fontIndex, QVYRffFont::noindex) + displayText(":"));
}

void fontMetricCaptions(QString captions[3], int fileKind) {
  if (!captions) return;
  if (fileKind == 9 || fileKind == 10) {
    captions[0] = displayText("hhea asc/dsc");
    captions[1] = displayText("typo asc/dsc");
    captions[2] = displayText("win asc/dsc");
  } else {
    captions[0] = displayText("Font Metrics");
    captions[1].clear();
    captions[2].clear();
  }
}

void setFontMetricCaptions(QWidget* first, QWidget* second, QWidget* third, int fileKind) {
  QString captions[3];
  fontMetricCaptions(captions, fileKind);
  QWidget* widgets[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    QWidget* w = widgets[i];
    if (!w) continue;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setText(captions[i]);
      // Unchecking emits the box's toggled signal if it was checked. The check is not restored
      // when a later file kind brings the caption back.
      if (captions[i].isEmpty()) box->setChecked(false);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(captions[i]);
    }
    w->setEnabled(!captions[i].isEmpty());
    w->setVisible(!captions[i].isEmpty());
  }
}

// Negative integers are stored modulo 2^32, so -1 becomes 4294967295.
void collectIntegerValues(std::vector<uint32_t>& values, QVYRffNode* node, const char* name, bool keep) {
  if (!keep) values.clear();
  if (!node) return;
  bool ok = false;
  if (auto* list = qobject_cast<QVYRffList*>(node); list && name) {
    // Walks the list by moving its own row selection, and stops at the first row that fails to
    // load.
    for (bool loaded = list->selectFirstRow(); loaded && list->isRowLoaded(); loaded = list->selectNextRow()) {
      const int v = list->valueInt(name, &ok);
      if (ok) values.push_back(uint32_t(v));
    }
  } else if (!QVYRff::isValue(node) && name) {
    const int v = node->valueInt(name, &ok);
    if (ok) values.push_back(uint32_t(v));
  } else if (QVYRff::isIntegerValue(node)) {
    values.push_back(uint32_t(static_cast<QVYRffValue*>(node)->intValue()));
  }
}

void fontBoxSizeInEm(QVYRffFile* file, uint32_t fontIndex, double* height, double* width) {
  // Used unless metrics are read and upm is positive, which also rules out dividing by zero.
  double h = 1.333, w = 1.333;
  if (QVYRffFont* font = QVYRffFont::fontOf(file)) {
    double upm = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, a = 0, d = 0, ta = 0, td = 0, wa = 0, wd = 0;
    int flags = 0;
    if (font->fontMetrics(fontIndex, &upm, &xMin, &yMin, &xMax, &yMax, &a, &d, &ta, &td, &wa, &wd, &flags) &&
        upm > 0) {
      // With upm 1000, yMin -200 and yMax 900, the height is 1100 * 1.05 / 1000 = 1.155 em.
      h = (yMax - yMin) * 1.05 / upm;
      w = (xMax - xMin) * 1.05 / upm;
    }
  }
  if (height) *height = h;
  if (width) *width = w;
}

void pointAtFont(QVYRffXNode& reference, QVYRffOTF* document, uint32_t fontIndex) {
  if (!document) {
    reference.clear();
    return;
  }
  // A negative ttcFontCount() means a single-font file, where fontIndex is ignored and font 0 is
  // taken.
  if (QVYRffOTFMainNode* font = document->fontNode(document->ttcFontCount() < 0 ? 0 : fontIndex)) {
    reference = font;
    return;
  }
  const QByteArray path = document->ttcFontCount() < 0
                              ? QByteArray("/OTF")
                              : "/TTC/OTF" + QByteArray::number(qulonglong(fontIndex) + 1);
  reference.set(document, path.constData());
}

bool isFontMetricChange(const char* path) {
  // Anchored at both ends, so "/TTC/OTF2" matches but a change deeper in that font, such as
  // "/TTC/OTF2/head", does not. The metric pattern below is unanchored and matches under any font
  // prefix; neither checks which font of a collection changed.
  static const QRegularExpression wholeFont(QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$"));
  static const QRegularExpression fontMetric(QStringLiteral(
      "head/Struct/unitsPerEm|head/Struct/xMin|head/Struct/yMin|head/Struct/xMax|head/Struct/yMax|"
      "hhea/Struct/ascender|hhea/Struct/descender|OS2/Struct/sTypoAscender|OS2/Struct/sTypoDescender|"
      "OS2/Struct/usWinAscent|OS2/Struct/usWinDescent"));
  if (!path) return false;
  const QString text = QString::fromLatin1(path);
  return wholeFont.match(text).hasMatch() || fontMetric.match(text).hasMatch();
}

// A path containing "hmtx/List#12" gives 12. *gid is written only on success, and gid may be null
// when just the yes or no matters.
bool metricRowGlyph(const char* path, uint32_t* gid) {
  static const QRegularExpression metricRow(QStringLiteral("hmtx/List#([0-9]+)|vmtx/List#([0-9]+)"));
  if (!path) return false;
  const QRegularExpressionMatch row = metricRow.match(QString::fromLatin1(path));
  if (!row.hasMatch()) return false;
  bool ok = false;
  uint number = row.captured(1).toUInt(&ok);
  // For a 'vmtx' row the first group is empty and fails to convert, so the second is tried. A
  // number too large for uint fails both and returns false.
  if (!ok) number = row.captured(2).toUInt(&ok);
  if (ok && gid) *gid = number;
  return ok;
}
