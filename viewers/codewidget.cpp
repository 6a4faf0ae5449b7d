// The 'cmap' code panel and its subtable rows: building the rows from the
// font's subtable list, listing the glyph's codes from the live code lists,
// adding, reassigning and removing mappings through the node tree, and the
// two-level file watch.
#include "viewers/codewidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "document/cmapnode.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/cmap.h"
#include "nodes/selection.h"
#include "nodes/validator.h"
#include "nodes/value.h"

// ---- a subtable row ---------------------------------------------------------------------------

QVYRffSubCodeWidget::QVYRffSubCodeWidget(QVYRffCmapSubList* list, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
  // The list's current row decides which subtable this widget stands for, so the caller has to
  // select it first, as rebuildSubtables does. Only the number, the file and a path are kept; the
  // code list is looked up by path whenever it is needed.
  row = list ? list->currentRow() : -1;
  fontFile = list ? qobject_cast<QVYRffOTF*>(list->rootNode()) : nullptr;
  if (list) listPath = list->path() + "/GlyphMapping";
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(3);
  label = new QLabel;
  label->setTextFormat(Qt::PlainText);  // descriptions come from font data
  codeCombo = new QComboBox;
  codeCombo->setObjectName(QStringLiteral("codes"));
  varselCombo = new QComboBox;
  varselCombo->setObjectName(QStringLiteral("varsels"));
  delButton = new QPushButton(tr("del"));
  layout->addWidget(label);
  layout->addWidget(codeCombo);
  layout->addWidget(varselCombo);
  layout->addWidget(delButton);
  // With the horizontal size hint ignored, a long description cannot force the panel wider.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  updateLabel();
  initCombos();
  delButton->setFixedWidth(60);
  delButton->setEnabled(writable());
  connect(delButton, &QPushButton::pressed, this, &QVYRffSubCodeWidget::removeCode);
  setLayout(layout);
}

bool QVYRffSubCodeWidget::writable() const { return fontFile && !fontFile->isReadOnly(); }

// Looked up anew on each call, because adding or removing mappings can change the node tree. Null
// without a font or when the path leads to no code list, which the callers test.
QVYRffCmapCodeList* QVYRffSubCodeWidget::codeList() const {
  return fontFile ? qobject_cast<QVYRffCmapCodeList*>(fontFile->findNode(listPath.constData(), 3)) : nullptr;
}

// Although const, this can write a pending edit into the font's data. The array belongs to the
// list, so callers fetch it for each operation and do not keep it across changes. The count is 0
// when there is no list.
CmapMapping* QVYRffSubCodeWidget::mappings(int* count) const {
  *count = 0;
  QVYRffCmapCodeList* list = codeList();
  if (!list) return nullptr;
  // The list holds an edit of its current row in its value nodes until it
  // is committed: commit it, so the array holds it too.
  list->commit();
  return list->mappings(count);
}

void QVYRffSubCodeWidget::updateLabel() {
  QString info = QStringLiteral("unknown");
  if (QVYRffCmapCodeList* list = codeList())
    if (QVYRffNode* subtable = list->parentNode()) info = QVYRff::nodeInformation(subtable);
  // A long description wraps rather than running under the combos.
  label->setWordWrap(true);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  label->setText(QStringLiteral("(%1) ").arg(row) + info);
}

void QVYRffSubCodeWidget::initCombos() {
  QVYRffCmapCodeList* list = codeList();
  // The types of the columns are read from the value nodes of row 0. Without such a row the
  // validators stay unset, which the other methods test through codeValidator.
  if (!list || !list->selectRow(0)) return;
  // Type and number base come from the value node, so the combos write numbers the way the font's
  // tree does. A missing column gives null; for "varSelector" that means a subtable without
  // selectors, and its combo is hidden.
  auto validatorOf = [&](const char* name) -> QVYRValidator* {
    auto* value = qobject_cast<QVYRffValue*>(list->child(name));
    if (!value) return nullptr;
    return new QVYRValidator(this, value->type(), value->isHex() ? QVYRValidator::Hexadecimal : QVYRValidator::Decimal,
                             4);
  };
  codeValidator = validatorOf("Code");
  varselValidator = validatorOf("varSelector");
  gidValidator = validatorOf("GID");
  // A read-only font lists its codes but takes no edits.
  const bool editable = writable();
  auto setUp = [&](QComboBox* combo, QVYRValidator* validator) {
    combo->setFixedWidth(110);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Has to precede the next steps: a combo box that is not editable has no line edit, so
    // lineEdit() would be null and a validator would not be taken.
    combo->setEditable(editable);
    if (!editable) return;
    combo->setValidator(validator);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, &QVYRffSubCodeWidget::addCode);
    connect(combo, &QComboBox::currentIndexChanged, this, &QVYRffSubCodeWidget::setCurrentCodeVarselComboIndex);
  };
  setUp(codeCombo, codeValidator);
  if (varselValidator)
    setUp(varselCombo, varselValidator);
  else
    varselCombo->hide();
  // setUp returned before its connects here, yet code and selector have to move together in a
  // read-only font too.
  if (!editable) {
    connect(codeCombo, &QComboBox::currentIndexChanged, this, &QVYRffSubCodeWidget::setCurrentCodeVarselComboIndex);
    if (varselValidator)
      connect(varselCombo, &QComboBox::currentIndexChanged, this,
              &QVYRffSubCodeWidget::setCurrentCodeVarselComboIndex);
  }
}

void QVYRffSubCodeWidget::setGid(uint32_t id) {
  // The same glyph again keeps the entry chosen in the combos. A refresh after a change of the
  // mappings has to call updateCodes directly.
  if (id == gid) return;
  gid = id;
  updateCodes();
}

void QVYRffSubCodeWidget::clearCombos() {
  codeCombo->clear();
  varselCombo->clear();
}

// An entry is a code with its selector at the same index; the smaller count keeps an index valid
// in both combos.
int QVYRffSubCodeWidget::comboRowCount() const {
  return hasVarSelectors() ? std::min(codeCombo->count(), varselCombo->count()) : codeCombo->count();
}

void QVYRffSubCodeWidget::setCombosEnabled(bool on) {
  codeCombo->setEnabled(on);
  varselCombo->setEnabled(on && hasVarSelectors());
}

void QVYRffSubCodeWidget::addComboRow(const CmapMapping& record) {
  if (!codeValidator) return;
  codeCombo->addItem(codeValidator->intText(int(record.code)));
  if (hasVarSelectors()) varselCombo->addItem(varselValidator->intText(int(record.varSelector)));
}

void QVYRffSubCodeWidget::updateCodes() {
  // Emptied before any of the returns below, so the codes of the previous glyph never remain on
  // show.
  clearCombos();
  if (!codeValidator || gid == noindex) return;
  // The upper bound is tested first, because a larger gid would turn negative in the cast to int.
  if (gidValidator && (gid > 0x7FFFFFFFu || !gidValidator->inRange(int(gid)))) {
    setCombosEnabled(false);
    return;
  }
  int count = 0;
  const CmapMapping* array = mappings(&count);
  // The search takes 16-bit glyph IDs. Without this limit gid 0x10005 would be cut to 5 and list
  // the codes of glyph 5.
  if (array && count > 0 && gid <= 0xFFFF) {
    // Each search resumes one past the last hit, since a glyph can have several codes. With the
    // GIDs 5, 9, 5 and gid 5 this adds records 0 and 2, then ends on -1.
    for (int32_t i = SfntCmapFindGid(uint16_t(gid), count, array, 0); i != -1;
         i = SfntCmapFindGid(uint16_t(gid), count, array, i + 1))
      addComboRow(array[i]);
  }
  if (comboRowCount() > 0) setCurrentCodeVarselComboIndex(0);
  setCombosEnabled(true);
}

// Keeps code and selector on the same entry. Setting an index emits currentIndexChanged, which
// calls this slot again; the comparisons end that. Choosing selector 2 sets the code combo to 2,
// and the nested call finds both at 2 and does nothing.
void QVYRffSubCodeWidget::setCurrentCodeVarselComboIndex(int index) {
  if (index != codeCombo->currentIndex()) codeCombo->setCurrentIndex(index);
  if (hasVarSelectors() && index != varselCombo->currentIndex()) varselCombo->setCurrentIndex(index);
}

// Reads the text in the combos rather than the selected item, so a typed code that is not in the
// list counts too. The selector is read only after a valid code, and the result then depends on
// both.
bool QVYRffSubCodeWidget::readEntry(uint32_t* code, uint32_t* selector) const {
  *code = 0;
  *selector = 0;
  if (!codeValidator) return false;
  bool ok = false;
  *code = uint32_t(codeValidator->toInt(codeCombo->currentText(), &ok));
  if (ok && hasVarSelectors()) *selector = uint32_t(varselValidator->toInt(varselCombo->currentText(), &ok));
  return ok;
}

// The combos store only text, so the numbers are formatted by the same validators that filled them
// and compared as text. Returns -1 when there is no such entry.
int QVYRffSubCodeWidget::findComboRow(uint32_t code, uint32_t selector) const {
  const QString codeText = codeValidator ? codeValidator->intText(int(code)) : QString();
  const QString selText = hasVarSelectors() ? varselValidator->intText(int(selector)) : QString();
  if (codeText.isEmpty()) return -1;
  if (selText.isEmpty()) return codeCombo->findText(codeText, Qt::MatchExactly | Qt::MatchCaseSensitive);
  for (int i = 0; i < comboRowCount(); ++i)
    if (codeCombo->itemText(i) == codeText && varselCombo->itemText(i) == selText) return i;
  return -1;
}

// One of three things happens to the entered code: mapped to this glyph already, nothing; mapped
// to another glyph, that row's GID is changed; not mapped, a new row is made. With 0x41 on glyph 5
// and glyph 9 on show, entering 0x41 moves it to 9.
void QVYRffSubCodeWidget::addCode() {
  uint32_t code = 0, selector = 0;
  int count = 0;
  if (!codeValidator || gid == noindex || gid > 0xFFFF || !writable() || !readEntry(&code, &selector)) return;
  const CmapMapping* array = mappings(&count);
  if (!array) return;
  const bool selectors = hasVarSelectors();
  const uint16_t glyph = uint16_t(gid);
  // editingFinished can also arrive when nothing was changed, for instance as the field loses the
  // focus; this test makes such a call harmless.
  if ((selectors ? SfntCmapFindCodeVarSelGid(code, selector, glyph, count, array)
                 : SfntCmapFindCodeGid(code, glyph, count, array)) != -1)
    return;
  const int32_t r = selectors ? SfntCmapFindCodeVarSel(code, selector, count, array)
                              : SfntCmapFindCode(code, count, array);
  if (r == -1) {
    // The new row is row 0 (a copy of the old row 0 moves to row 1); only
    // when the grow made exactly one row is it written, so a refused grow
    // never overwrites an existing mapping.
    QVYRffCmapCodeList* list = codeList();
    const int before = list ? list->count() : -1;
    fontFile->growSelection(QVYRffSelection(listPath.constData()), QVYRffNode::FixupCounts, false);
    // Fetched again, because growing may have replaced the node behind the old pointer.
    list = codeList();
    if (!list || list->count() != before + 1) return;
    {
      // Keeps watchers from seeing the row half written, with the new code still on the glyph
      // copied from the old row 0. The braces end the blocking before the fixup below, whose
      // signals have to get out.
      const QSignalBlocker quiet(fontFile);
      fontFile->setValueInt((listPath + "#0/Code").constData(), int(code), true);
      if (selectors) fontFile->setValueInt((listPath + "#0/varSelector").constData(), int(selector), true);
      fontFile->setValueInt((listPath + "#0/GID").constData(), int(gid), true);
    }
    fontFile->fixupSelection(QVYRffSelection(listPath.constData()), QVYRffNode::FixupAll, true);
    return;
  }
  fontFile->setValueInt((listPath + "#" + QByteArray::number(r) + "/GID").constData(), int(gid), true);
  // The combos follow the list as it is now, whoever else watches it.
  updateCodes();
  // updateCodes goes back to the first entry, so the edited one is selected again. For a glyph
  // with 0x41 and 0x391, reassigning 0x391 would otherwise leave 0x41 on show.
  const int r2 = findComboRow(code, selector);
  if (r2 != -1) setCurrentCodeVarselComboIndex(r2);
}

void QVYRffSubCodeWidget::removeCode() {
  uint32_t code = 0, selector = 0;
  int count = 0;
  if (!codeValidator || gid == noindex || gid > 0xFFFF || !writable() || !readEntry(&code, &selector)) return;
  const CmapMapping* array = mappings(&count);
  if (!array) return;
  const uint16_t glyph = uint16_t(gid);
  // Code and glyph have to match together: a typed code that belongs to another glyph gives -1 and
  // is not removed.
  const int32_t r = hasVarSelectors() ? SfntCmapFindCodeVarSelGid(code, selector, glyph, count, array)
                                      : SfntCmapFindCodeGid(code, glyph, count, array);
  if (r == -1) return;
  fontFile->removeSelection(QVYRffSelection(listPath.constData(), uint(r), uint(r)), QVYRffNode::FixupAll, true);
}

void QVYRffSubCodeWidget::watchFormat(const char* path) {
  static const QRegularExpression codes(QStringLiteral("cmap/List#([0-9]+)/GlyphMapping"));
  static const QRegularExpression subtable(QStringLiteral("cmap/List#([0-9]+)"));
  if (!path) return;
  const QString text = QString::fromLatin1(path);
  bool ok = false;
  // The longer pattern goes first, because the subtable pattern also matches every path below
  // GlyphMapping. "cmap/List#2/GlyphMapping#0/GID" refreshes the codes of row 2 and is ignored by
  // the other rows.
  const QRegularExpressionMatch m = codes.match(text);
  if (m.hasMatch()) {
    // toInt gives 0 for a number it cannot read, which would pass for row 0; ok, set by the
    // conversion on the left, rules that out.
    if (m.captured(1).toInt(&ok) == row && ok) updateCodes();
    return;
  }
  const QRegularExpressionMatch s = subtable.match(text);
  if (s.hasMatch() && s.captured(1).toInt(&ok) == row && ok) updateLabel();
}

// ---- the panel --------------------------------------------------------------------------------

QVYRffCodeWidget::QVYRffCodeWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  auto* panels = new QVBoxLayout(this);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(3);
}

void QVYRffCodeWidget::setFontInfo(QVYRffFile* file, uint32_t index) {
  // Stored before the index is set, because setFontIndex rebuilds the rows from this file at once.
  fontFile = file;
  setFontIndex(index);
}

void QVYRffCodeWidget::setFontIndex(uint32_t index) {
  fontIndex = index;
  rebuildSubtables();
}

// The glyph is kept here as well, because rows built later start without it and have to be given
// it again.
void QVYRffCodeWidget::setGid(uint32_t id) {
  gid = id;
  for (QVYRffSubCodeWidget* sub : findChildren<QVYRffSubCodeWidget*>()) sub->setGid(id);
}

void QVYRffCodeWidget::clearSubtables() {
  delete titleLabel;
  titleLabel = nullptr;
  // A row may be running the slot that led here: it goes when that is done.
  for (QVYRffSubCodeWidget* sub : findChildren<QVYRffSubCodeWidget*>()) {
    sub->hide();
    // Detached at once, while the deletion waits for the event loop: findChildren must not hand a
    // dying row to setGid or watchFormat in between.
    sub->setParent(nullptr);
    sub->deleteLater();
  }
}

void QVYRffCodeWidget::rebuildSubtables() {
  clearSubtables();
  QVYRffOTFMainNode* main = fontFile ? otfMainNode(fontFile, fontIndex) : nullptr;
  if (!main) return;
  auto* list = qobject_cast<QVYRffCmapSubList*>(main->findNode("cmap/List", 3));
  if (!list || list->count() == 0) return;
  titleLabel = new QLabel(tr("'cmap' subtable codes:"));
  layout()->addWidget(titleLabel);
  // selectRow does double duty: it makes r the current row, which the new widget reads in its
  // constructor, and its failure past the last row ends the loop.
  for (int r = 0; list->selectRow(r); ++r) layout()->addWidget(new QVYRffSubCodeWidget(list));
}

void QVYRffCodeWidget::watchFormat(const char* path) {
  static const QRegularExpression structure(
      QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$|cmap$|cmap/List#([0-9]+)/GlyphMapping$|cmap/List$"));
  if (!path) return;
  // The patterns end in "$", so only a change of a whole container rebuilds the rows.
  // "cmap/List#2/GlyphMapping" does, while "cmap/List#2/GlyphMapping#0/GID" is one value and goes
  // on to the rows below.
  if (structure.match(QString::fromLatin1(path)).hasMatch()) {
    rebuildSubtables();
    // The rebuilt rows are new widgets that know no glyph, so the one on show is handed to them
    // again.
    const uint32_t kept = gid;
    gid = noindex;
    setGid(kept);
    return;
  }
  for (QVYRffSubCodeWidget* sub : findChildren<QVYRffSubCodeWidget*>()) sub->watchFormat(path);
}
