// The glyph viewer: the form wired to the glyph display and the code panel,
// the two modes and the mapping copy, the code entry, the pending mapping
// edit, the file watch, settings and printing.
#include "viewers/glyfdisplay.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "document/cmapnode.h"
#include "document/glyphfont.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/selection.h"
#include "nodes/settings.h"
#include "nodes/validator.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyphtitle.h"
#include "viewers/printlayout.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

namespace {
// Stands for "no value" in the getters below: no subtable chosen, or no mapping row that belongs
// to the glyph on show.
constexpr uint32_t noindex = QVYRff::noindex;
}  // namespace

OTFGlyfDisplay::OTFGlyfDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  setFocusPolicy(Qt::StrongFocus);
  readSettings();

  codeValidator = new QVYRValidator(this, QVYRValidator::Byte, QVYRValidator::Decimal, 4);
  varselValidator = new QVYRValidator(this, QVYRValidator::UInt24, QVYRValidator::Hexadecimal, 4);
  m_code_edit->clear();
  m_code_edit->setValidator(codeValidator);
  m_varsel_edit->clear();
  m_varsel_edit->setValidator(varselValidator);
  // No mapping copy exists yet, so these two calls turn the code edit into a decimal glyph number
  // entry and hide the selector edit.
  updateCodeValidator();
  updateVarselEdit();

  QVYRffCharScrollArea* view = m_CharScroll;
  // The checkboxes got their stored states before the toggled signals below were connected, so the
  // view has to be given the initial states by hand.
  view->setShowImage(m_image_checkbox->isChecked());
  view->setShowOutline(m_outline_checkbox->isChecked());
  view->setShowPoints(m_points_checkbox->isChecked());
  view->setShowNumbers(m_numbers_checkbox->isChecked());
  view->setShowFontBox(m_fontbox_checkbox->isChecked());
  view->setShowAscender(m_hhea_checkbox->isChecked());
  view->setShowDescender(m_hhea_checkbox->isChecked());
  view->setShowTypoAscender(m_typo_checkbox->isChecked());
  view->setShowTypoDescender(m_typo_checkbox->isChecked());
  view->setShowWinAscender(m_win_checkbox->isChecked());
  view->setShowWinDescender(m_win_checkbox->isChecked());
  view->setShowGridFit(m_gridfit_checkbox->isChecked());
  view->setShowGrayScale(m_grayscale_checkbox->isChecked());
  view->setShowHinting(m_hinting_checkbox->isChecked());
  view->setPixelSize(m_ppem_spinbox->value());
  view->setZoomFactor(m_zoom_spinbox->value());

  m_button_map->hide();
  m_glyph_label->hide();
  // Hidden, but still in use: the spin box holds the glyph number that updateMappingTask reads as
  // the new GID of a mapping edit.
  m_gidSpinBox->hide();

  // The activated signal comes only from a user's choice, so filling this combo in setOTF does not
  // run setFontIndex. The code combo uses currentIndexChanged instead, because a refill by the
  // program must also switch the mode.
  connect(m_ttc_combo, &QComboBox::activated, this, &OTFGlyfDisplay::setFontIndex);
  connect(m_codeScroll, &QScrollBar::valueChanged, this, &OTFGlyfDisplay::setCodeIndex);
  connect(m_code_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfDisplay::useCmapSubtable);
  connect(m_code_edit, &QLineEdit::editingFinished, this, &OTFGlyfDisplay::updateCode);
  connect(m_varsel_edit, &QLineEdit::editingFinished, this, &OTFGlyfDisplay::updateCode);
  connect(m_button_print, &QPushButton::pressed, this, &OTFGlyfDisplay::print);
  using CS = QVYRffCharScrollArea;
  connect(m_image_checkbox, &QCheckBox::toggled, view, &CS::setShowImage);
  connect(m_outline_checkbox, &QCheckBox::toggled, view, &CS::setShowOutline);
  connect(m_points_checkbox, &QCheckBox::toggled, view, &CS::setShowPoints);
  connect(m_numbers_checkbox, &QCheckBox::toggled, view, &CS::setShowNumbers);
  connect(m_fontbox_checkbox, &QCheckBox::toggled, view, &CS::setShowFontBox);
  connect(m_hhea_checkbox, &QCheckBox::toggled, view, &CS::setShowAscender);
  connect(m_hhea_checkbox, &QCheckBox::toggled, view, &CS::setShowDescender);
  connect(m_typo_checkbox, &QCheckBox::toggled, view, &CS::setShowTypoAscender);
  connect(m_typo_checkbox, &QCheckBox::toggled, view, &CS::setShowTypoDescender);
  connect(m_win_checkbox, &QCheckBox::toggled, view, &CS::setShowWinAscender);
  connect(m_win_checkbox, &QCheckBox::toggled, view, &CS::setShowWinDescender);
  connect(m_gridfit_checkbox, &QCheckBox::toggled, view, &CS::setShowGridFit);
  connect(m_grayscale_checkbox, &QCheckBox::toggled, view, &CS::setShowGrayScale);
  connect(m_hinting_checkbox, &QCheckBox::toggled, view, &CS::setShowHinting);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, view, &CS::setPixelSize);
  connect(m_zoom_spinbox, &QSpinBox::valueChanged, view, &CS::setZoomFactor);
  connect(m_gidSpinBox, &QSpinBox::valueChanged, this, &OTFGlyfDisplay::setCharInfo);
  connect(view, &CS::gidChanged, this, &OTFGlyfDisplay::gidChanged);
}

OTFGlyfDisplay::~OTFGlyfDisplay() = default;

// A null mapping copy is what marks glyph mode, where scroll bar and code edit count glyphs. A
// non-null copy, even an empty one, marks mapping mode, where the scroll bar counts rows of the
// copy.
void OTFGlyfDisplay::freeMappings() {
  mappings.reset();
  mappingCount = 0;
}

// File, font index and glyph have no second copy here; the glyph view holds them. It must
// therefore be given a new file or index before other steps ask for these values.
QVYRffFile* OTFGlyfDisplay::fontFile() const { return m_CharScroll->fontNode(); }
uint OTFGlyfDisplay::fontIndex() const { return m_CharScroll->fontIndex(); }
uint32_t OTFGlyfDisplay::currentGid() const { return m_CharScroll->gid(); }

// Combo entry 0 is the plain glyph list, so entry 1 is encoding 0. An empty combo (-1) and glyph
// mode both give noindex.
uint32_t OTFGlyfDisplay::encodingIndex() const {
  const int entry = m_code_combo->currentIndex();
  if (entry <= 0 || !mappings) return noindex;
  return uint32_t(entry - 1);
}

// In a CID-keyed font, encoding 0 is not a 'cmap' subtable, so the rows start one later: combo
// entry 2 is encoding 1 and row 0, while entry 1 gives -1. In other fonts entry 1 is already row
// 0.
int OTFGlyfDisplay::cmapRow() const {
  const uint32_t e = encodingIndex();
  if (e == noindex) return -1;
  const int row = cidKeyed ? int(e) - 1 : int(e);
  return row < 0 ? -1 : row;
}

// The scroll bar can rest on a row of another glyph, because setCharInfo leaves it in place when
// the glyph on show has no row. Comparing the glyphs keeps that foreign code from being reported.
uint32_t OTFGlyfDisplay::mappedCode() const {
  const int r = m_codeScroll->value();
  if (!mappings || r < 0 || r >= mappingCount || mappings[r].gid != currentGid()) return noindex;
  return mappings[r].code;
}

uint32_t OTFGlyfDisplay::mappedVarsel() const {
  const int r = m_codeScroll->value();
  if (!mappings || r < 0 || r >= mappingCount || mappings[r].gid != currentGid()) return noindex;
  return mappings[r].varSelector;
}

// Reading and writing go through this one list of keys, with the direction passed along in save,
// so the two cannot drift apart.
void OTFGlyfDisplay::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncButtonSetting(settings, QStringLiteral("/display/glyph/image"), m_image_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/outline"), m_outline_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/points"), m_points_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/numbers"), m_numbers_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/fontbox"), m_fontbox_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/hhea"), m_hhea_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/typo"), m_typo_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/win"), m_win_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/hints"), m_hinting_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/gridfit"), m_gridfit_checkbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/glyph/grayscale"), m_grayscale_checkbox, save);
  syncSpinBoxSetting(settings, QStringLiteral("/display/glyph/ppem"), m_ppem_spinbox, save);
  syncSpinBoxSetting(settings, QStringLiteral("/display/glyph/zoom"), m_zoom_spinbox, save);
  settings.syncGeometry(QStringLiteral("/display/glyph/geometry"), this, save);
}

// ---- attaching

void OTFGlyfDisplay::setOTF(QVYRffOTF* doc, uint index) {
  QVYRffFile* file = doc;
  node = doc;
  setDisplayWindowTitle(this, tr("Glyph Viewer"), file);
  // After Save As the title names the file anew, with the glyph shown.
  followFileTitle(this, file, [this] { return glyphDisplayTitle(tr("Glyph Viewer"), fontFile(), currentGid()); });
  fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, file, index);
  // Both flags must be set before the steps below: bindGlyphEditors picks its table paths by the
  // first, and cmapRow counts its rows by the second.
  trueTypeOutlines = file && otfIsTrueType(file, index);
  cidKeyed = file && otfIsCID(file, index);
  // This must come before the editors are bound and the combo is filled, since those steps get
  // file, font index and glyph back from the view.
  m_CharScroll->setFontInfo(file, index);
  m_CodeWidget->setFontInfo(file, index);
  bindGlyphEditors();
  m_code_edit->clear();
  m_varsel_edit->clear();
  resetCodeGidCombo(file, index, QString());
  updateCodeValidator();
  updateGidRange();
  updateVarselEdit();
  if (file) {
    // Only the file watch is renewed: the host's own connections from the
    // file (its destruction closing the window) stay.
    disconnect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, nullptr);
    // watchFormat calls setOTF again for the same file. Without the disconnect above, each such
    // call would add one more connection, and a single change would then be handled several times.
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &OTFGlyfDisplay::watchFormat);
  }
}

void OTFGlyfDisplay::setFontIndex(int index) {
  bool ok = false;
  // The code has to be read first, while the validator and the mapping copy of the old font still
  // apply; further down the edit is cleared and both are replaced.
  const uint32_t code = parseCode(&ok);
  m_CharScroll->setFontIndex(uint(index));
  m_CodeWidget->setFontIndex(uint(index));
  bindGlyphEditors();
  m_code_edit->clear();
  m_varsel_edit->clear();
  const QString kept = m_code_combo->currentText();
  resetCodeGidCombo(fontFile(), uint(index), kept);
  updateCodeValidator();
  updateGidRange();
  updateVarselEdit();
  // The code is taken over only if the new font offers a subtable with the same combo text. In
  // glyph mode the copy is null, so a plain glyph number is not carried over.
  if (ok && mappings && m_code_combo->currentText() == kept) {
    showCode(code);
    // Setting the text of a line edit does not emit editingFinished, so the lookup of the restored
    // code is started by hand.
    updateCode();
  }
}

void OTFGlyfDisplay::resetCodeGidCombo(QVYRffFile* file, uint index, const QString& text) {
  // The old copy belongs to the font just left. It goes before the refill, so that the handlers
  // run by the refill cannot look up its rows against the new font.
  freeMappings();
  codeWidth = 4;
  gidWidth = 2;
  isCmap = true;
  // The refill's currentIndexChanged signals (Qt 6 reports the clearing
  // with -1 first) run useCmapSubtable, so the mode follows the entry that
  // ends current.
  fillCodeGidCombo(m_code_combo, file, index, text, 0);
}

void OTFGlyfDisplay::useCmapSubtable(int entry) {
  // In glyph mode the edit holds a glyph number, which would be wrong as a character code, so it
  // is cleared. A code typed under another subtable stays, and updateGidRange below looks it up in
  // the new one through setCharInfo.
  if (!mappings)
    m_code_edit->clear();
  else
    freeMappings();
  mappingCount = 0;
  codeWidth = 4;
  varselWidth = 0;
  gidWidth = 2;
  isCmap = true;
  // Entry 0 and the -1 of a cleared combo skip this block and leave the copy null, which is glyph
  // mode.
  if (entry >= 1) {
    int count = 0;
    CmapMapping* records = nullptr;
    if (QVYRffFont* font = QVYRffFont::fontOf(fontFile())) {
      int cw = 4, vw = 0, gw = 2;
      bool cmap = true;
      font->encodingMapping(fontIndex(), uint32_t(entry - 1), &count, &records, &cw, &vw, &gw, &cmap);
      // The widths and the cmap flag are taken over only together with records; otherwise the
      // defaults set above stay in force.
      if (records) {
        codeWidth = cw;
        varselWidth = vw;
        gidWidth = gw;
        isCmap = cmap;
      }
    }
    // A subtable that yields no records gets an empty array instead of null, because null would
    // switch the viewer to glyph mode. The smart pointer takes over the records and frees them at
    // the next change.
    mappings.reset(records ? records : new CmapMapping[0]);
    mappingCount = records && count > 0 ? count : 0;
  }
  // The validator comes first: updateGidRange ends in setCharInfo, which parses the code edit and
  // needs the type and number base of the new mode.
  updateCodeValidator();
  updateGidRange();
  updateVarselEdit();
}

void OTFGlyfDisplay::updateCodeValidator() {
  if (!mappings) {
    codeValidator->setType(QVYRValidator::UShort);
    codeValidator->setMode(QVYRValidator::Decimal);
    return;
  }
  // The width in bytes sets the largest code that can be typed, and the kind of subtable sets the
  // base. A 'cmap' with two-byte codes takes up to FFFF in hexadecimal; a one-byte encoding that
  // is no 'cmap' takes up to 255 in decimal.
  switch (codeWidth) {
    case 1: codeValidator->setType(QVYRValidator::Byte); break;
    case 2: codeValidator->setType(QVYRValidator::UShort); break;
    case 3: codeValidator->setType(QVYRValidator::UInt24); break;
    default: codeValidator->setType(QVYRValidator::ULong); break;
  }
  codeValidator->setMode(isCmap ? QVYRValidator::Hexadecimal : QVYRValidator::Decimal);
}

void OTFGlyfDisplay::updateVarselEdit() {
  const bool on = mappings && varselWidth != 0;
  if (!on) m_varsel_edit->clear();
  m_varsel_edit->setVisible(on);
}

void OTFGlyfDisplay::updateGidRange() {
  const int n = fontFile() ? otfNumGlyphs(fontFile(), nullptr, fontIndex()) : 0;
  const uint32_t g = currentGid();
  // Setting a range can clamp the value and emit valueChanged, which would run setCharInfo or
  // setCodeIndex while only one of the two ranges is new. The glyph is shown once, after both are
  // set.
  blockCodeSignals(true);
  m_gidSpinBox->setRange(0, n > 0 ? n - 1 : 0);
  // The scroll bar runs over rows in mapping mode and over glyphs in glyph mode. With 300 mappings
  // it goes from 0 to 299; an empty copy gives 0 to 0, and setCodeIndex then refuses row 0.
  const int top = mappings ? (mappingCount > 0 ? mappingCount - 1 : 0) : (n > 0 ? n - 1 : 0);
  m_codeScroll->setRange(0, top);
  if (m_codeScroll->value() > top) m_codeScroll->setValue(top);
  blockCodeSignals(false);
  setCharInfo(int(g));
}

// These controls drive each other, so code that writes several of them blocks them first. The
// block is a plain flag and not a counter: a nested call that ends with false would also lift the
// outer block.
void OTFGlyfDisplay::blockCodeSignals(bool on) {
  m_code_edit->blockSignals(on);
  m_varsel_edit->blockSignals(on);
  m_code_combo->blockSignals(on);
  m_codeScroll->blockSignals(on);
  m_gidSpinBox->blockSignals(on);
}

// ---- values of the edits

uint32_t OTFGlyfDisplay::parseValue(QVYRValidator* validator, QLineEdit* edit, bool* ok) const {
  // The accepted range depends on the mode. With a mapping copy it is that of the validator's
  // type; in glyph mode it is the scroll bar's range, so a font of 300 glyphs accepts 299 and
  // refuses 300. A refused number is still returned, so callers must test ok before using it.
  bool parsed = false;
  const int v = validator->toInt(edit->text(), &parsed);
  if (!parsed) {
    *ok = false;
    return 0;
  }
  *ok = mappings ? validator->inRange(v) : (v >= m_codeScroll->minimum() && v <= m_codeScroll->maximum());
  return uint32_t(v);
}

uint32_t OTFGlyfDisplay::parseCode(bool* ok) const { return parseValue(codeValidator, m_code_edit, ok); }

uint32_t OTFGlyfDisplay::parseVarsel(bool* ok) const {
  // Subtables without selectors, and glyph mode, report failure here, which makes the callers
  // search by code alone.
  if (varselWidth == 0) {
    *ok = false;
    return 0;
  }
  return parseValue(varselValidator, m_varsel_edit, ok);
}

void OTFGlyfDisplay::showValue(uint32_t value, QVYRValidator* validator, QLineEdit* edit) {
  // A value outside the validator's range is shown as an empty edit. The text is set only when it
  // differs, since setting it would move the cursor to the end.
  const QString text = validator->inRange(int(value)) ? validator->intText(int(value)) : QString();
  if (edit->text() != text) edit->setText(text);
}

void OTFGlyfDisplay::showCode(uint32_t code) { showValue(code, codeValidator, m_code_edit); }

void OTFGlyfDisplay::showVarsel(uint32_t selector) {
  if (varselWidth != 0)
    showValue(selector, varselValidator, m_varsel_edit);
  else
    m_varsel_edit->clear();
}

// ---- the glyph on show

void OTFGlyfDisplay::setCharInfo(int gid) {
  // In glyph mode row and glyph number are the same, so setCodeIndex does all the work.
  if (!mappings) {
    setCodeIndex(gid);
    return;
  }
  m_CharScroll->setCharInfo(uint(gid));
  const uint32_t g = currentGid();
  bool codeOk = false, selOk = false;
  const uint32_t code = parseCode(&codeOk);
  const uint32_t sel = parseVarsel(&selOk);
  const CmapMapping* m = mappings.get();
  const uint16_t g16 = uint16_t(g);
  // Several rows can map to one glyph, so the row that fits the typed code and selector is
  // preferred. If none does, the typed values are dropped and a row is sought by glyph alone. With
  // glyph 36 and code 0041 in the edit, a row 0041 to 36 is taken; if 0041 maps to 34, another row
  // of glyph 36 is used.
  int32_t row = -1;
  if (codeOk && selOk) {
    row = SfntCmapFindCodeVarSelGid(code, sel, g16, mappingCount, m);
    if (row < 0) codeOk = selOk = false;
  } else if (codeOk) {
    row = SfntCmapFindCodeGid(code, g16, mappingCount, m);
    if (row < 0) codeOk = false;
  } else if (selOk) {
    row = SfntCmapFindVarSelGid(sel, g16, mappingCount, m);
    if (row < 0) selOk = false;
  }
  if (row < 0 && !codeOk && !selOk) row = SfntCmapFindGid(g16, mappingCount, m, 0);
  if (row >= 0) {
    // Once a row is found, setCodeIndex updates all controls from it, including the code and
    // selector edits.
    setCodeIndex(row);
    return;
  }
  if (codeOk || selOk)
    m_CharScroll->setGlyphCode(code, sel, codeOk ? codeWidth : 0, selOk ? varselWidth : 0, isCmap);
  else
    m_CharScroll->setGlyphName(QString());
  // From here on the glyph has no row in this subtable. The glyph is shown all the same, and the
  // scroll bar stays where it was.
  m_CodeWidget->setGid(g);
  bindGlyphEditors();
  blockCodeSignals(true);
  m_gidSpinBox->setValue(int(g));
  if (codeOk)
    showCode(code);
  else
    m_code_edit->clear();
  if (selOk)
    showVarsel(sel);
  else
    m_varsel_edit->clear();
  blockCodeSignals(false);
  updateMappingTask();
}

void OTFGlyfDisplay::setCodeIndex(int index) {
  // The index is a row of the copy in mapping mode and a glyph number in glyph mode, which is why
  // all three values start out equal to it.
  uint32_t code = uint32_t(index), selector = uint32_t(index), gid = uint32_t(index);
  if (mappings) {
    // Only rows of the copy address a glyph; anything else is no request.
    if (index < 0 || index >= mappingCount) return;
    code = mappings[index].code;
    selector = mappings[index].varSelector;
    gid = mappings[index].gid;
  }
  m_CharScroll->setCharInfo(gid);
  const uint32_t g = currentGid();
  if (mappings) {
    m_CharScroll->setGlyphCode(code, selector, codeWidth, varselWidth, isCmap);
  } else {
    // In glyph mode, code and scroll position follow the glyph the view reports after the call,
    // not the requested index, so the controls agree with what is on show.
    code = g;
    selector = 0;
    index = int(g);
    m_CharScroll->setGlyphName(QString());
  }
  m_CodeWidget->setGid(g);
  bindGlyphEditors();
  // Unblocked, the spin box would call setCharInfo while the code edit still holds the previous
  // code. If 0020 and 00A0 both map to glyph 3, moving to the second row could then jump back to
  // the first.
  blockCodeSignals(true);
  m_gidSpinBox->setValue(int(g));
  m_codeScroll->setValue(index);
  showCode(code);
  showVarsel(selector);
  blockCodeSignals(false);
  setWindowTitle(glyphDisplayTitle(tr("Glyph Viewer"), fontFile(), g));
  // This has to come last, as it reads the code edit and the spin box that were just written.
  updateMappingTask();
}

void OTFGlyfDisplay::updateCode() {
  const uint32_t g = currentGid();
  bool codeOk = false, selOk = false;
  const uint32_t code = parseCode(&codeOk);
  const uint32_t sel = parseVarsel(&selOk);
  // With neither a valid code nor a valid selector there is nothing to look up: mapping mode
  // empties the code edit, and glyph mode puts back the number of the glyph on show.
  if (!codeOk && !selOk) {
    blockCodeSignals(true);
    if (mappings)
      m_code_edit->clear();
    else
      showCode(g);
    blockCodeSignals(false);
    updateMappingTask();
    return;
  }
  int32_t row = -1;
  const CmapMapping* m = mappings.get();
  const uint16_t g16 = uint16_t(g);
  // No selector can be valid in glyph mode, so the code has been accepted here and is itself the
  // glyph to show.
  if (!mappings) {
    row = int32_t(code);
  } else if (codeOk && selOk) {
    // Each search first tries for a row that keeps the current glyph and only then takes a row of
    // any glyph. This matters most for a selector typed alone, which many rows can share.
    row = SfntCmapFindCodeVarSelGid(code, sel, g16, mappingCount, m);
    if (row < 0) row = SfntCmapFindCodeVarSel(code, sel, mappingCount, m);
  } else if (codeOk) {
    row = SfntCmapFindCodeGid(code, g16, mappingCount, m);
    if (row < 0) row = SfntCmapFindCode(code, mappingCount, m);
  } else {
    row = SfntCmapFindVarSelGid(sel, g16, mappingCount, m);
    if (row < 0) row = SfntCmapFindVarSel(sel, mappingCount, m);
  }
  if (row >= 0) {
    setCodeIndex(row);
    return;
  }
  // The code is valid but the subtable has no row for it. Glyph 0 is shown, while the typed code
  // stays in the edit so that it can be corrected or mapped.
  if (mappings) {
    m_CharScroll->setCharInfo(0);
    m_CharScroll->setGlyphCode(code, sel, codeWidth, varselWidth, isCmap);
    m_CodeWidget->setGid(0);
    bindGlyphEditors();
    blockCodeSignals(true);
    m_gidSpinBox->setValue(0);
    if (codeOk) showCode(code);
    if (selOk) showVarsel(sel);
    blockCodeSignals(false);
  }
  updateMappingTask();
}

// ---- the pending mapping edit

void OTFGlyfDisplay::updateMappingTask() {
  // One-byte subtables are treated apart: a mapping there is taken away by setting its GID to 0,
  // while in wider ones the row itself is removed.
  const bool small = codeWidth <= 1;
  editRow = -1;
  editGid = m_gidSpinBox->value();
  bool ok = false;
  const CmapMapping* m = mappings.get();
  // A subtable that stores glyph numbers in one byte cannot hold a glyph above 255, so glyph 300
  // leaves no task there.
  if (mappings && (gidWidth > 1 || editGid <= 255)) {
    editCode = parseCode(&ok);
    if (ok) {
      editRow = SfntCmapFindCodeGid(editCode, uint16_t(editGid), mappingCount, m);
      if (editRow < 0) editRow = SfntCmapFindCode(editCode, mappingCount, m);
    }
  }
  // The task numbers are carried out by editMapping: 1 removes the row, 2, 4 and 5 write editGid
  // into the row found, 3 adds a row, and 0 means there is nothing to do.
  if (!ok) {
    editTask = 0;
  } else if (editRow < 0) {
    // A code without a row gets a new one, except that mapping it to glyph 0 in a wider subtable
    // counts as no change.
    editTask = (small || editGid != 0) ? 3 : 0;
  } else {
    const int mapped = m[editRow].gid;
    if (mapped == 0) {
      editTask = editGid != 0 ? 5 : 0;
    } else if (mapped == editGid || editGid == 0) {
      // Asking for the glyph that is already mapped takes the mapping away. If 0041 maps to 36 and
      // glyph 36 is set, a two-byte subtable gets task 1 and a one-byte one task 4 with editGid
      // changed to 0; glyph 40 instead gives task 2.
      editTask = small ? 4 : 1;
      if (small) editGid = 0;
    } else {
      editTask = 2;
    }
  }
}

void OTFGlyfDisplay::editMapping() {
  QVYRffFile* file = fontFile();
  const int row = cmapRow();
  // A negative row means glyph mode or an encoding that is not a 'cmap' subtable; neither has a
  // list to write to.
  if (!file || row < 0 || file->isReadOnly()) return;
  const QByteArray listPath =
      otfMainNodePath(file, fontIndex()) + "/" + QStringLiteral("cmap/List#%1/GlyphMapping").arg(row).toLatin1();
  switch (editTask) {
    case 1:
      // The selection starts and ends at editRow, so exactly one mapping is removed.
      file->removeSelection(QVYRffSelection(listPath.constData(), uint(editRow), uint(editRow)), QVYRffNode::FixupAll,
                            true);
      break;
    case 2:
    case 4:
    case 5:
      file->setValueInt(QVYRff::indexedPath(listPath.constData(), uint(editRow), "GID").constData(), editGid, true);
      break;
    case 3: {
      // The grow makes room for a new row 0; only when it made exactly one
      // row is that row written, so a refused grow overwrites no mapping.
      auto codeList = [&] { return qobject_cast<QVYRffCmapCodeList*>(file->findNode(listPath.constData(), 3)); };
      QVYRffCmapCodeList* list = codeList();
      const int before = list ? list->count() : -1;
      file->growSelection(QVYRffSelection(listPath.constData()), QVYRffNode::FixupCounts, false);
      // The list is looked up again after the grow, so the count test does not rest on a pointer
      // obtained before the edit.
      list = codeList();
      if (list && list->count() == before + 1) {
        {
          // The new row is half filled between these two writes. Keeping the file's signals quiet
          // stops watchFormat from reloading the copy in that state.
          const QSignalBlocker quiet(file);
          file->setValueInt((listPath + "#0/Code").constData(), int(editCode), true);
          file->setValueInt((listPath + "#0/GID").constData(), editGid, true);
        }
        // The full fixup waits until code and glyph are both in place; the grow itself asked only
        // for the counts. It runs after the block has ended, so its signals get through.
        file->fixupSelection(QVYRffSelection(listPath.constData()), QVYRffNode::FixupAll, true);
      }
      break;
    }
    default:
      QVYRApplication::message(tr("[ERROR] Unknown edit 'cmap' task number %1.").arg(editTask) + QLatin1Char('\n'));
      return;
  }
  // The reload below runs updateMappingTask, which overwrites editCode, so the code is saved
  // first. It is put back into the edit afterwards because the reload may have moved to another
  // row or cleared it.
  const uint32_t code = editCode;
  useCmapSubtable(m_code_combo->currentIndex());
  blockCodeSignals(true);
  showCode(code);
  blockCodeSignals(false);
}

// ---- the file watch

void OTFGlyfDisplay::watchFormat(const char* path) {
  // Changes are sorted by how much they invalidate: the font or the whole 'cmap' attaches the file
  // anew, the subtable list or its IDs refill the combo, and a mapping reloads only the copy.
  static const QRegularExpression serious(QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$|cmap$"));
  static const QRegularExpression subtables(
      QStringLiteral("cmap/List$|cmap/List#[0-9]+/platformID$|cmap/List#[0-9]+/encodingID$"));
  static const QRegularExpression codes(QStringLiteral("cmap/List#([0-9]+)/GlyphMapping"));
  if (!path) return;
  const QString text = QString::fromLatin1(path);
  if (serious.match(text).hasMatch()) {
    qWarning("*** something serious changed : %s ***", path);
    setOTF(qobject_cast<QVYRffOTF*>(fontFile()), fontIndex());
  } else if (subtables.match(text).hasMatch()) {
    qWarning("*** subtable list changed : %s ***", path);
    resetCodeGidCombo(fontFile(), fontIndex(), m_code_combo->currentText());
  } else if (const QRegularExpressionMatch m = codes.match(text); m.hasMatch()) {
    bool ok = false;
    const int row = m.captured(1).toInt(&ok);
    // The last pattern has no end anchor, so changes inside a mapping count too. A path with
    // "cmap/List#2/GlyphMapping#5/GID" reloads the copy only while row 2 is the subtable on show.
    if (mappings && ok && row == cmapRow()) useCmapSubtable(m_code_combo->currentIndex());
  } else {
    m_CharScroll->watchFormat(path);
  }
  m_CodeWidget->watchFormat(path);
}

// ---- editors, options, printing

void OTFGlyfDisplay::bindGlyphEditors() {
  // The paths below contain the glyph number, so the bindings are dropped and made again for the
  // new glyph. Old ones would leave the edits tied to the glyph shown before.
  removeValueEditors(this);
  QVYRffFile* file = fontFile();
  const QByteArray base = (file ? otfMainNodePath(file, fontIndex()) : QByteArray()) + "/";
  const QByteArray row = "#" + QByteArray::number(currentGid()) + "/";
  auto bind = [&](const QByteArray& path, QObject* editor) { bindValueEditor(this, file, path.constData(), editor); };
  if (trueTypeOutlines) {
    bind(base + "glyf/List" + row + "xMin", m_xmin_edit);
    bind(base + "glyf/List" + row + "yMin", m_ymin_edit);
    bind(base + "glyf/List" + row + "xMax", m_xmax_edit);
    bind(base + "glyf/List" + row + "yMax", m_ymax_edit);
  } else {
    // Table tags have four characters, so the blank after CFF is part of the path.
    bind(base + "CFF /GlyphInfo" + row + "left", m_xmin_edit);
    bind(base + "CFF /GlyphInfo" + row + "bottom", m_ymin_edit);
    bind(base + "CFF /GlyphInfo" + row + "right", m_xmax_edit);
    bind(base + "CFF /GlyphInfo" + row + "top", m_ymax_edit);
  }
  bind(base + "hmtx/List" + row + "leftSideBearing", m_lsb_edit);
  bind(base + "hmtx/List" + row + "advanceWidth", m_advw_edit);
  bind(base + "vmtx/List" + row + "topSideBearing", m_tsb_edit);
  bind(base + "vmtx/List" + row + "advanceHeight", m_advh_edit);
  bind(trueTypeOutlines ? base + "post/List" + row + "names" : base + "CFF /GlyphInfo" + row + "id", m_psname_edit);
  const bool tt = trueTypeOutlines;
  m_xmin_label->setText(QLatin1String(tt ? "xMin:" : "left:"));
  m_ymin_label->setText(QLatin1String(tt ? "yMin:" : "bottom:"));
  m_xmax_label->setText(QLatin1String(tt ? "xMax:" : "right:"));
  m_ymax_label->setText(QLatin1String(tt ? "yMax:" : "top:"));
  m_psname_label->setText(QLatin1String(tt ? "'post' name:" : "'CFF ' id:"));
}

void OTFGlyfDisplay::copyViewOptions(OTFFontDisplay* viewer) {
  if (!viewer) return;
  const uint f = viewer->showFlags();
  // Each setChecked that changes a box emits toggled, and the connections made in the constructor
  // pass the new state on to the view.
  m_image_checkbox->setChecked(f & 0x1);
  m_outline_checkbox->setChecked(f & 0x2);
  m_points_checkbox->setChecked(f & 0x4);
  // A mask of several bits ticks the box when at least one is set; here these are 0x10, 0x80,
  // 0x4000 and 0x8000.
  m_fontbox_checkbox->setChecked(f & 0xC090);
  m_numbers_checkbox->setChecked(f & 0x8);
  m_hhea_checkbox->setChecked(f & 0x100);
  m_typo_checkbox->setChecked(f & 0xC00);
  m_win_checkbox->setChecked(f & 0x3000);
  m_gridfit_checkbox->setChecked(f & 0x100000);
  m_grayscale_checkbox->setChecked(f & 0x200000);
  m_hinting_checkbox->setChecked(f & 0x400000);
  const uint e = viewer->encoding();
  // Entry 0 is the glyph list, so encoding 0 becomes entry 1. A changed entry runs useCmapSubtable
  // through the combo's signal.
  m_code_combo->setCurrentIndex(e == noindex ? 0 : int(e + 1));
}

void OTFGlyfDisplay::print() {
  QVYRffPrintLayout layout;
  // The view's flags are passed on with 0x20000 set and 0x40000 cleared, whatever the view has.
  // Code and selector are noindex if the current row does not belong to the glyph.
  layout.printGlyph(this, fontFile(), fontIndex(), currentGid(), encodingIndex(), mappedCode(), mappedVarsel(),
                    codeWidth, varselWidth, isCmap, 0, (m_CharScroll->showFlags() | 0x20000u) & ~0x40000u, 5);
}

void OTFGlyfDisplay::setFocus() {
  QWidget::setFocus();
  // The view takes the focus last, so it is the one that ends up with the keyboard.
  m_CharScroll->setFocus();
}

void OTFGlyfDisplay::focusInEvent(QFocusEvent* event) {
  OTFDisplay::focusInEvent(event);
  // These events concern the viewer widget itself, not its children: when focus moves on to the
  // code edit, focusChanged(false) is emitted although the user is still in the viewer.
  emit focusChanged(true);
}

void OTFGlyfDisplay::focusOutEvent(QFocusEvent* event) {
  OTFDisplay::focusOutEvent(event);
  emit focusChanged(false);
}
