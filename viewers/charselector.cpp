// The glyph selector. The pick lives in the glyph cell (its glyph id) and the
// widgets; updates of one widget from another block the receiver's signals,
// so a pick runs through setCharIndex once.
#include "viewers/charselector.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "document/glyphfont.h"
#include "fontlib/cmap.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/validator.h"
#include "viewers/charwidget.h"
#include "viewers/opentrigger.h"
#include "viewers/viewerhelpers.h"

namespace {

QVYRffFile* currentFileOf(QComboBox* combo) { return combo ? comboFileNode(combo) : nullptr; }

// Index 0 and the -1 of an empty combo both give font 0; cast directly, -1 would become a huge
// index.
uint32_t currentIndexOf(QComboBox* combo) {
  return combo && combo->currentIndex() > 0 ? uint32_t(combo->currentIndex()) : 0;
}

// Text that cannot be read counts as code 0, so callers cannot tell it from a typed 0.
uint32_t readCode(const QVYRValidator* type, const QLineEdit* edit) {
  bool ok = false;
  const qint64 v = type->toLong(edit->text(), &ok);
  return ok ? uint32_t(v) : 0;
}

}  // namespace

// The validators are children of this object and go with it; the code list is a plain array and is
// freed in the destructor. Both validators must exist before the edits are set up and before the
// first fill at the end.
QVYRffCharSelector::QVYRffCharSelector(QObject* parent, QComboBox* fontCombo_, QComboBox* fontIndexCombo_,
                                       QAbstractButton* openButton_, QVYRffCharWidget* charWidget_,
                                       QAbstractSlider* scrollBar_, QLineEdit* gidEdit_, QLineEdit* codeEdit_,
                                       QLabel* gidLabel_, QLabel* codeLabel_)
    : QObject(parent),
      fontCombo(fontCombo_),
      fontIndexCombo(fontIndexCombo_),
      openButton(openButton_),
      charWidget(charWidget_),
      scrollBar(scrollBar_),
      gidEdit(gidEdit_),
      codeEdit(codeEdit_),
      gidLabel(gidLabel_),
      codeLabel(codeLabel_),
      gidValidator(new QVYRValidator(this, QVYRValidator::UShort, QVYRValidator::Decimal, 4)),
      codeValidator(new QVYRValidator(this, QVYRValidator::ULong, QVYRValidator::Hexadecimal, 4)) {
  if (charWidget) charWidget->setZoomIndex(10);
  if (QVYRffBrowserApplication* app = browserApp())
    connect(app, &QVYRffBrowserApplication::fileNodesChanged, this, &QVYRffCharSelector::updateFontWidgets);
  // currentIndexChanged also fires when a combo is changed in code, so the update methods block
  // the combo they fill and then call the next step themselves.
  if (fontCombo)
    connect(fontCombo, &QComboBox::currentIndexChanged, this, &QVYRffCharSelector::updateFontIndexCombo);
  if (fontIndexCombo)
    connect(fontIndexCombo, &QComboBox::currentIndexChanged, this, &QVYRffCharSelector::updateCharWidgets);
  if (scrollBar) connect(scrollBar, &QAbstractSlider::valueChanged, this, &QVYRffCharSelector::setCharIndex);
  if (codeEdit) {
    codeEdit->setValidator(codeValidator);
    connect(codeEdit, &QLineEdit::editingFinished, this, &QVYRffCharSelector::setGidFromCodeEdit);
  }
  if (gidEdit) {
    gidEdit->setValidator(gidValidator);
    connect(gidEdit, &QLineEdit::editingFinished, this, &QVYRffCharSelector::setGidFromGidEdit);
  }
  connectToTrigger(openButton);
  // Last, because it runs the whole chain down to setCharIndex. No owner can be connected to
  // selChanged yet, so the first pick goes unheard and has to be read from the widgets.
  updateFontWidgets();
}

QVYRffCharSelector::~QVYRffCharSelector() { clearCodeGidList(); }

// List and count are reset together, since the lookups get them as a pair. Calling this with no
// list does no harm.
void QVYRffCharSelector::clearCodeGidList() {
  delete[] codeList;
  codeList = nullptr;
  codeListCount = 0;
}

// Turns the GID into a position and leaves the rest to setCharIndex, which turns it back, so picks
// by GID, by code and by scroll bar share one path.
void QVYRffCharSelector::setGid(uint gid) {
  QVYRffFont* font = QVYRffFont::fontOf(currentFileOf(fontCombo));
  const uint32_t index = font ? font->charIndexOfGid(gid, currentIndexOf(fontIndexCombo)) : noindex;
  setCharIndex(int(index));
}

// The index is first cut to the scroll bar's range; without a scroll bar gid stays noindex. The
// widgets are then brought into line one by one, and selChanged depends on the cell alone: it is
// emitted when the cell's glyph has changed.
void QVYRffCharSelector::setCharIndex(int index) {
  uint32_t glyphIndex = noindex;
  if (scrollBar) {
    if (index < scrollBar->minimum()) index = scrollBar->minimum();
    if (index > scrollBar->maximum()) index = scrollBar->maximum();
    glyphIndex = uint32_t(index);
  }
  QVYRffFont* font = QVYRffFont::fontOf(currentFileOf(fontCombo));
  const uint32_t fontIndex = currentIndexOf(fontIndexCombo);
  const uint32_t gid = font && glyphIndex != noindex ? font->gidOfCharIndex(glyphIndex, fontIndex) : noindex;
  bool changed = false;
  if (charWidget && charWidget->glyphId() != gid) {
    const QSignalBlocker block(charWidget);
    charWidget->setCharInfo(gid);
    changed = true;
  }
  if (scrollBar && scrollBar->value() != index) {
    // Unblocked, the new value would call this slot again.
    const QSignalBlocker block(scrollBar);
    scrollBar->setValue(index);
  }
  if (gidEdit) {
    const QString text = gidValidator->longText(gid);
    // Writing equal text would still move the cursor in the field.
    if (gidEdit->text() != text) {
      const QSignalBlocker block(gidEdit);
      gidEdit->setText(text);
    }
  }
  if (codeEdit) {
    QString text;
    if (codeList) {
      // The code already in the field wins if it maps to this glyph. If 0020 and 00A0 both lead to
      // glyph 3, typing A0 keeps A0 and does not jump to 20. Failing that, a code found for the
      // glyph is shown. For glyph 0 without an entry the typed code stays, so an unmapped code
      // remains readable.
      const uint32_t code = readCode(codeValidator, codeEdit);
      int32_t at = SfntCmapFindCodeGid(code, uint16_t(gid), codeListCount, codeList);
      if (at < 0) at = SfntCmapFindGid(uint16_t(gid), codeListCount, codeList, 0);
      // noindex cut to 16 bits could match a real entry, hence the test on the full value.
      if (at >= 0 && gid != noindex)
        text = codeValidator->longText(codeList[at].code);
      else if (gid == 0)
        text = codeValidator->longText(code);
    }
    if (codeEdit->text() != text) {
      const QSignalBlocker block(codeEdit);
      codeEdit->setText(text);
    }
  }
  // Emitted last, when the widgets already agree with each other.
  if (changed) emit selChanged();
}

void QVYRffCharSelector::setGidFromGidEdit() {
  if (!gidEdit) return;
  bool ok = false;
  const qint64 gid = gidValidator->toLong(gidEdit->text(), &ok);
  setGid(ok ? uint(gid) : 0);
}

// A code missing from the list leads to glyph 0. Without a list there is nothing to look up, and
// the pick stays.
void QVYRffCharSelector::setGidFromCodeEdit() {
  if (!codeEdit || !codeList) return;
  const uint32_t code = readCode(codeValidator, codeEdit);
  const int32_t at = SfntCmapFindCode(code, codeListCount, codeList);
  setGid(at >= 0 ? codeList[at].gid : 0);
}

// First link of the chain from files to font index to glyph widgets. Blocking the combo while it
// is filled makes the next link run once, and not for every change of index during the fill.
void QVYRffCharSelector::updateFontWidgets() {
  if (fontCombo) {
    const QSignalBlocker block(fontCombo);
    fillOpenFileCombo(fontCombo);
  }
  updateFontIndexCombo();
}

void QVYRffCharSelector::updateFontIndexCombo() {
  if (fontIndexCombo) {
    const QSignalBlocker block(fontIndexCombo);
    fillFontIndexCombo(fontIndexCombo, nullptr, currentFileOf(fontCombo), 0);
  }
  updateCharWidgets();
}

void QVYRffCharSelector::updateCharWidgets() {
  QVYRffFile* file = currentFileOf(fontCombo);
  const uint32_t fontIndex = currentIndexOf(fontIndexCombo);
  // Code and GID are read before the range, the cell and the code list change, since those steps
  // may overwrite them.
  const QString code = codeEdit ? codeEdit->text() : QString();
  const uint32_t gid = charWidget ? charWidget->glyphId() : noindex;
  QVYRffFont* font = QVYRffFont::fontOf(file);
  const uint32_t count = font ? font->numGlyphs(fontIndex) : 0;
  // A glyph count of noindex stands for an unknown number and is treated as no glyphs.
  if (scrollBar) setSliderRange(scrollBar, count == noindex ? 0 : int(count));
  if (gidLabel) setGlyphIndexLabel(gidLabel, file, fontIndex);
  if (charWidget) charWidget->setFontInfo(file, fontIndex);
  updateCodeGidList();
  // A code carries the character over to the new font: if 0041 was glyph 36 and is glyph 34 in the
  // new font, 34 is picked. Without a code the glyph number itself is kept.
  if (code.isEmpty()) {
    setGid(gid);
  } else {
    {
      // Puts the code back in case a step above replaced it; setGidFromCodeEdit reads it from the
      // field.
      const QSignalBlocker block(codeEdit);
      codeEdit->setText(code);
    }
    setGidFromCodeEdit();
  }
}

// Without a font, or without a mapping, the list stays empty and the code field and its label are
// hidden. Must run before a code is looked up, as it also sets the format in which the field is
// read.
void QVYRffCharSelector::updateCodeGidList() {
  clearCodeGidList();
  int codeWidth = 4;
  bool isCmap = true;
  if (QVYRffFont* font = QVYRffFont::fontOf(currentFileOf(fontCombo))) {
    const uint32_t fontIndex = currentIndexOf(fontIndexCombo);
    int count = 0, selectorWidth = 0, gidWidth = 0;
    CmapMapping* records = nullptr;
    if (font->encodingMapping(fontIndex, font->defaultEncoding(fontIndex), &count, &records, &codeWidth,
                              &selectorWidth, &gidWidth, &isCmap)) {
      // The array now belongs to this object and is freed by clearCodeGidList; if the mapping
      // fails, it is freed right here.
      codeList = records;
      codeListCount = count;
    } else {
      delete[] records;
    }
  }
  // Four-byte codes need the wide type and other widths use the 16-bit one. Codes that do not come
  // from a cmap are read and shown in decimal.
  codeValidator->setType(codeWidth == 4 ? QVYRValidator::ULong : QVYRValidator::UShort);
  codeValidator->setMode(isCmap ? QVYRValidator::Hexadecimal : QVYRValidator::Decimal);
  const bool hasList = codeList && codeListCount > 0;
  if (codeEdit) {
    codeEdit->setEnabled(hasList);
    codeEdit->setVisible(hasList);
  }
  if (codeLabel) codeLabel->setVisible(hasList);
}
