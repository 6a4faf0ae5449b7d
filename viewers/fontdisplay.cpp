// The font viewer: the form wired to the glyph overview grid, the encoding
// and range choices, the font switch, settings and printing.
#include "viewers/fontdisplay.h"

#include <QFocusEvent>

#include "document/otf.h"
#include "nodes/settings.h"
#include "outlinemodel/indexranges.h"
#include "viewers/coderanges.h"
#include "viewers/printlayout.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

// The reference's owner is the document's root; it drops it when the file
// is destroyed.
QVYRffOTF* OTFFontDisplay::document() const { return qobject_cast<QVYRffOTF*>(node.owner()); }

// These three read straight from the grid, which holds the only copy of the state; the viewer
// caches none of it, so the values follow every change made through the combos and boxes.
uint OTFFontDisplay::encoding() const { return m_fontwidget->encoding(); }
uint OTFFontDisplay::fontIndex() const { return m_fontwidget->fontIndex(); }
uint OTFFontDisplay::showFlags() const { return m_fontwidget->showFlags(); }

// Works in a fixed order: build the form, restore the settings, copy the state of the controls to
// the grid, then connect. The connections come last, so a control that changes before them does
// not reach the grid by itself. A new option therefore needs both a line in the copying block and
// a connection, besides its entry in syncSettings.
OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  setFocusPolicy(Qt::StrongFocus);
  readSettings();
  QVYRffFontWidget* grid = m_fontwidget;
  grid->setShowImage(m_image_checkbox->isChecked());
  grid->setShowOutline(m_outline_checkbox->isChecked());
  grid->setShowPoints(m_points_checkbox->isChecked());
  grid->setShowNumbers(m_numbers_checkbox->isChecked());
  grid->setShowFontBox(m_fontbox_checkbox->isChecked());
  // One box drives two grid options here, the ascender and the descender line; the typo and win
  // boxes work the same way.
  grid->setShowAscender(m_hhea_checkbox->isChecked());
  grid->setShowDescender(m_hhea_checkbox->isChecked());
  grid->setShowTypoAscender(m_typo_checkbox->isChecked());
  grid->setShowTypoDescender(m_typo_checkbox->isChecked());
  grid->setShowWinAscender(m_win_checkbox->isChecked());
  grid->setShowWinDescender(m_win_checkbox->isChecked());
  grid->setShowGridFit(m_gridfit_checkbox->isChecked());
  grid->setShowGrayScale(m_grayscale_checkbox->isChecked());
  grid->setZoomIndex(m_zoom_spinbox->value());
  grid->setColumns(m_split_spinbox->value());
  // Stays hidden until setCmapSubtable finds a subtable with a non-zero variation selector width.
  m_varselrange_combo->hide();

  connect(m_image_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowImage);
  connect(m_outline_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowOutline);
  connect(m_points_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowPoints);
  connect(m_numbers_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowNumbers);
  connect(m_fontbox_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowFontBox);
  connect(m_hhea_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowAscender);
  connect(m_hhea_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowDescender);
  connect(m_typo_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowTypoAscender);
  connect(m_typo_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowTypoDescender);
  connect(m_win_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowWinAscender);
  connect(m_win_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowWinDescender);
  connect(m_gridfit_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowGridFit);
  connect(m_grayscale_checkbox, &QCheckBox::toggled, grid, &QVYRffFontWidget::setShowGrayScale);
  // currentIndexChanged also fires when code changes the index, with -1 for an emptied combo, so
  // the slot can run without a user's choice.
  connect(m_code_combo, &QComboBox::currentIndexChanged, this, &OTFFontDisplay::setCmapSubtable);
  // activated fires only on a user's choice, so selecting the font from code, as setOTF does, does
  // not run setFontIndex.
  connect(m_ttc_combo, &QComboBox::activated, this, &OTFFontDisplay::setFontIndex);
  connect(m_split_spinbox, &QSpinBox::valueChanged, grid, &QVYRffFontWidget::setColumns);
  connect(m_zoom_spinbox, &QSpinBox::valueChanged, grid, &QVYRffFontWidget::setZoomIndex);
  connect(grid, &QVYRffFontWidget::selectNode, this, &OTFFontDisplay::selectNode);
  connect(grid, &QVYRffFontWidget::takeNode, this, &OTFFontDisplay::takeNode);
  connect(m_button_print, &QPushButton::clicked, this, &OTFFontDisplay::print);
  // editTextChanged fires on every keystroke, but its slot acts only on an empty text. A typed
  // range takes effect through textActivated, when the user confirms it or picks an entry.
  connect(m_coderange_combo, &QComboBox::editTextChanged, this, &OTFFontDisplay::setEmptyCodeSelection);
  connect(m_coderange_combo, &QComboBox::textActivated, this, &OTFFontDisplay::setCodeSelection);
  connect(m_varselrange_combo, &QComboBox::editTextChanged, this, &OTFFontDisplay::setEmptyVarselSelection);
  connect(m_varselrange_combo, &QComboBox::textActivated, this, &OTFFontDisplay::setVarselSelection);
}

// One list of keys serves both directions, with the flag handed on unchanged to each helper. A key
// that is renamed here no longer finds the value stored under its old name.
void OTFFontDisplay::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncButtonSetting(settings, QStringLiteral("/display/font/image"), m_image_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/outline"), m_outline_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/points"), m_points_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/numbers"), m_numbers_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/fontbox"), m_fontbox_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/hhea"), m_hhea_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/typo"), m_typo_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/win"), m_win_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/gridfit"), m_gridfit_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/font/grayscale"), m_grayscale_checkbox, save);
  syncSpinBoxSetting(settings, QStringLiteral("/display/font/zoom"), m_zoom_spinbox, save);
  syncSpinBoxSetting(settings, QStringLiteral("/display/font/split"), m_split_spinbox, save);
  settings.syncGeometry(QStringLiteral("/display/font/geometry"), this, save);
}

// Assigning the node comes first because document() finds the file through it. The encoding combo
// is filled without a preferred text, unlike in setFontIndex, since a new file has no earlier
// choice to keep.
void OTFFontDisplay::setOTF(QVYRffOTF* doc, uint index) {
  node = doc;
  setDisplayWindowTitle(this, tr("Font Viewer"), doc);
  fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, doc, index);
  fillCodeGidCombo(m_code_combo, doc, index, QString(), 0);
  m_fontwidget->setFontInfo(doc, index);
  clearRanges();
}

void OTFFontDisplay::setFontIndex(int index) {
  m_fontwidget->setFontIndex(uint(index));
  // Taken before the refill, which replaces the entries; the text is passed on so that the same
  // encoding can be found again in the new font, where its index may differ.
  const QString kept = m_code_combo->currentText();
  fillCodeGidCombo(m_code_combo, m_fontwidget->fontFile(), uint(index), kept, 0);
  clearRanges();
}

// Clearing an editable combo also empties its edit text. If there was text, editTextChanged then
// runs the matching setEmpty slot, which drops the selection in the grid as well.
void OTFFontDisplay::clearRanges() {
  m_coderange_combo->clear();
  m_varselrange_combo->clear();
  m_coderange_message->hide();
}

void OTFFontDisplay::setCmapSubtable(int index) {
  // The grid must switch first, as varselWidth() below has to answer for the new subtable.
  m_fontwidget->setCmapSubtable(index);
  clearRanges();
  m_varselrange_combo->setVisible(m_fontwidget->varselWidth() != 0);
}

// A confirmed text: its ranges go to the grid; what does not read is named
// below the field with what the field takes. A text without any range is
// not kept in the list.
VYRIndexSelection OTFFontDisplay::confirmedRanges(QComboBox* combo, const QString& text) {
  QStringList unread;
  const VYRIndexSelection selection = readCodeRanges(text, &unread);
  // This block must stay ahead of the message block: emptying the edit text of the code combo runs
  // setEmptyCodeSelection, which hides the message, so a message shown earlier would vanish at
  // once. Removing the current entry can bring up a neighbour's text, which the blank edit text
  // then replaces.
  if (!selection.rangeCount()) {
    combo->removeItem(combo->currentIndex());
    combo->setEditText(QString());
  }
  if (unread.isEmpty()) {
    m_coderange_message->clear();
    m_coderange_message->hide();
  } else {
    // A text can give both a selection and a message: with one good range and two unread parts,
    // foo and bar, the range is still returned and the message quotes "foo, bar".
    m_coderange_message->setText(
        tr("\"%1\" is not a code. The field takes codes and ranges separated by commas: hexadecimal as "
           "U+6C38, uni6C38, 0x6C38 or 6C38, decimal as 27704 (digits only), a range as U+0041-U+005A.")
            .arg(unread.join(QStringLiteral(", "))));
    m_coderange_message->show();
  }
  return selection;
}

void OTFFontDisplay::setCodeSelection(const QString& text) {
  m_fontwidget->setCodeSelection(confirmedRanges(m_coderange_combo, text));
}

void OTFFontDisplay::setEmptyCodeSelection(const QString& text) {
  // A half-typed text leaves the grid's selection as it was; only a fully emptied field resets it.
  if (!text.isEmpty()) return;
  m_coderange_message->hide();
  m_fontwidget->setCodeSelection(VYRIndexSelection());
}

void OTFFontDisplay::setVarselSelection(const QString& text) {
  m_fontwidget->setVarselSelection(confirmedRanges(m_varselrange_combo, text));
}

void OTFFontDisplay::setEmptyVarselSelection(const QString& text) {
  if (text.isEmpty()) m_fontwidget->setVarselSelection(VYRIndexSelection());
}

void OTFFontDisplay::print() {
  // The raw field texts are passed, not the grid's selection, so a range that was typed but not
  // yet confirmed goes to the print layout too.
  const QString codes = m_coderange_combo->currentText();
  const QString varsels = m_varselrange_combo->currentText();
  QVYRffPrintLayout layout;
  // The print flags are the grid's with bit 0x20000 forced on and 0x40000 forced off, whatever the
  // screen shows: 0x40003 becomes 0x60003, then 0x20003. The grid's own flags stay unchanged.
  layout.printFont(this, m_fontwidget->fontFile(), m_fontwidget->fontIndex(), m_fontwidget->encoding(), codes,
                   varsels, (m_fontwidget->showFlags() | 0x20000u) & ~0x40000u, m_fontwidget->columns(),
                   m_fontwidget->zoomIndex());
}

void OTFFontDisplay::setFocus() {
  // The class name is needed, since a plain setFocus() would call this method again without end.
  // The grid asks last, so it ends up with the keyboard.
  QWidget::setFocus();
  m_fontwidget->setFocus();
}

// Reports focus on the viewer widget itself; Qt sends a child's focus events to the child. The
// base class handles the event before listeners hear of it.
void OTFFontDisplay::focusInEvent(QFocusEvent* event) {
  OTFDisplay::focusInEvent(event);
  emit focusChanged(true);
}

void OTFFontDisplay::focusOutEvent(QFocusEvent* event) {
  OTFDisplay::focusOutEvent(event);
  emit focusChanged(false);
}
