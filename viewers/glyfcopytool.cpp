// The glyph copy tool window. The two sides mirror each other; the target
// side differs in the supersede rule of selectTargetGlyph and in its Unicode
// value type, which always takes 32-bit codes because the copy makes a
// 32-bit Unicode subtable for a code that needs one.
#include "viewers/glyfcopytool.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>

#include "document/glyphfont.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/browserapp.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "nodes/validator.h"
#include "nodes/xnode.h"
#include "viewers/charwidget.h"
#include "viewers/glyfcopy.h"
#include "viewers/opentrigger.h"
#include "viewers/viewerhelpers.h"

namespace {

// Also the append request: apply hands this value to copyGlyph as the target GID when no glyph is
// to be replaced.
constexpr uint32_t kNoGlyph = QVYRffFont::noindex;

// Null when the item's node is not an OTF file, so what builds on it (glyph count, main node,
// watch, copy) has to cope with a null file.
QVYRffOTF* fileAt(QComboBox* combo, int item) {
  QVYRffFile* file = comboFileNode(combo, item);
  return isOTFFile(file) ? otfFileRoot(file) : nullptr;
}

// An empty combo and a current index of -1 both give font 0, so the result can be used as an index
// without a further check.
uint32_t fontIndexOf(QComboBox* combo) { return combo->count() == 0 ? 0 : uint32_t(std::max(0, combo->currentIndex())); }

// Text that does not parse gives 0, the same as a typed 0. For a Unicode field that means "no
// code", for a GID field it means glyph 0.
uint32_t readValue(const QVYRValidator* type, const QLineEdit* edit) {
  bool ok = false;
  const qint64 v = type->toLong(edit->text(), &ok);
  return ok ? uint32_t(v) : 0;
}

// Code 0 stands for an empty field and is not looked up. Callers get kNoGlyph for it, as they do
// without a font.
uint32_t gidOfUnicode(QVYRffOTFMainNode* main, uint32_t code) {
  if (!main || code == 0) return kNoGlyph;
  QVYRffGlyphServices* services = main->glyphServices();
  return services ? services->gidOfUnicode(code) : kNoGlyph;
}

uint32_t unicodeOfGid(QVYRffOTFMainNode* main, uint32_t gid) {
  return main && gid != kNoGlyph ? main->unicodeOfGid(gid) : 0;
}

// A count of kNoGlyph becomes 0. Otherwise the callers' n - 1 would turn into a bogus scroll bar
// maximum.
uint32_t glyphCount(QVYRffOTF* file, uint32_t fontIndex) {
  QVYRffFont* font = QVYRffFont::fontOf(file);
  if (!font) return 0;
  const uint32_t n = font->numGlyphs(fontIndex);
  return n == kNoGlyph ? 0 : n;
}

// Whether a change at path touches what a side shows of font fontIndex of
// file: its glyph list, 'maxp', 'cmap' or the whole font.
bool touchesSide(QVYRffOTF* file, uint32_t fontIndex, const char* path) {
  if (!file || !path) return false;
  // Two cases count as a hit: the changed path is a leading part of the main node's path (an empty
  // path means everything), or it lies below the main node in one of the listed tables. The slash
  // in the second test keeps a main node ending in "1" from matching a sibling ending in "10".
  const QByteArray main = otfMainNodePath(file, fontIndex);
  const QByteArray changed(path);
  if (changed.isEmpty() || main.startsWith(changed)) return true;
  if (!changed.startsWith(main + '/')) return false;
  // The part below the main node, without the slash: "cmap/List" refreshes the side, "head/Struct"
  // does not.
  const QByteArray rest = changed.mid(main.size() + 1);
  return rest.startsWith("glyf") || rest.startsWith("loca") || rest.startsWith("CFF") || rest.startsWith("maxp") ||
         rest.startsWith("cmap");
}

}  // namespace

// The validators must exist before updateFontCombos runs, because filling a side reads and
// rewrites its GID and Unicode fields through them.
OTFGlyfCopyTool::OTFGlyfCopyTool(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  // The starting type hardly matters here: updateSourceScroll sets it anew for the font that is
  // shown.
  sourceUnicodeValidator = new QVYRValidator(this, QVYRValidator::ULong, QVYRValidator::Hexadecimal, 4);
  targetUnicodeValidator = new QVYRValidator(this, QVYRValidator::ULong, QVYRValidator::Hexadecimal, 4);
  gidValidator = new QVYRValidator(this, QVYRValidator::UShort, QVYRValidator::Decimal, 4);
  setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ') + tr("Glyph Copy Tool"));
  m_source_charwidget->setZoomIndex(10);
  m_target_charwidget->setZoomIndex(10);
  m_source_gid_edit->setValidator(gidValidator);
  m_target_gid_edit->setValidator(gidValidator);
  m_source_unicode_edit->setValidator(sourceUnicodeValidator);
  m_target_unicode_edit->setValidator(targetUnicodeValidator);

  // currentIndexChanged also fires when code changes the index, and fitTargetToSourceFont relies
  // on that to refill the target's font index combo.
  connect(m_source_font_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfCopyTool::updateSourceTTCCombo);
  connect(m_target_font_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfCopyTool::updateTargetTTCCombo);
  // activated fires on a user's choice alone. Code that sets or refills a font index combo
  // therefore has to call the matching scroll update itself.
  connect(m_source_ttc_combo, &QComboBox::activated, this, &OTFGlyfCopyTool::updateSourceScroll);
  connect(m_target_ttc_combo, &QComboBox::activated, this, &OTFGlyfCopyTool::updateTargetScroll);
  connect(m_source_scroll, &QScrollBar::valueChanged, this, &OTFGlyfCopyTool::updateSourceCharWidget);
  connect(m_target_scroll, &QScrollBar::valueChanged, this, &OTFGlyfCopyTool::updateTargetCharWidget);
  connect(m_source_unicode_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectSourceUnicode);
  connect(m_source_gid_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectSourceGID);
  connect(m_target_unicode_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectTargetUnicode);
  connect(m_target_gid_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectTargetGID);
  connect(m_same_as_source_checkbox, &QCheckBox::toggled, this, &OTFGlyfCopyTool::fitTargetToSourceFont);
  connect(m_supersede_checkbox, &QCheckBox::toggled, this, &OTFGlyfCopyTool::updateSupersedeMode);
  if (QVYRffBrowserApplication* app = browserApp())
    connect(app, &QVYRffBrowserApplication::fileNodesChanged, this, &OTFGlyfCopyTool::updateFontCombos);
  connect(m_copy_button, &QAbstractButton::clicked, this, &OTFGlyfCopyTool::apply);
  connectToTrigger(m_open_button);

  updateFontCombos();
  // Connecting does not report the check box's present state, so the label and button texts are
  // set by hand once.
  updateSupersedeMode(m_supersede_checkbox->isChecked());
}

OTFGlyfCopyTool::~OTFGlyfCopyTool() = default;

void OTFGlyfCopyTool::syncSettings(bool save) {
  vyrSettings().syncGeometry(QStringLiteral("/tool/glyfcopy/geometry"), this, save);
}

// ---- the two sides

QVYRffOTF* OTFGlyfCopyTool::sourceFile() const { return fileAt(m_source_font_combo, -1); }
QVYRffOTF* OTFGlyfCopyTool::targetFile() const { return fileAt(m_target_font_combo, -1); }
QVYRffOTF* OTFGlyfCopyTool::sourceFileAt(int item) const { return fileAt(m_source_font_combo, item); }
QVYRffOTF* OTFGlyfCopyTool::targetFileAt(int item) const { return fileAt(m_target_font_combo, item); }
uint32_t OTFGlyfCopyTool::sourceFontIndex() const { return fontIndexOf(m_source_ttc_combo); }
uint32_t OTFGlyfCopyTool::targetFontIndex() const { return fontIndexOf(m_target_ttc_combo); }
// The GID as typed, possibly beyond the font's last glyph. The copy takes the GID from the glyph
// widget instead, where it has been clamped.
uint32_t OTFGlyfCopyTool::sourceGID() const { return readValue(gidValidator, m_source_gid_edit); }
uint32_t OTFGlyfCopyTool::targetGID() const { return readValue(gidValidator, m_target_gid_edit); }
uint32_t OTFGlyfCopyTool::sourceUnicode() const { return readValue(sourceUnicodeValidator, m_source_unicode_edit); }
uint32_t OTFGlyfCopyTool::targetUnicode() const { return readValue(targetUnicodeValidator, m_target_unicode_edit); }

// Signals are blocked so that filling the field is not taken for input. Code 0 empties it instead
// of showing zeros.
void OTFGlyfCopyTool::showSourceUnicode(uint32_t code) {
  const QSignalBlocker block(m_source_unicode_edit);
  m_source_unicode_edit->setText(code ? sourceUnicodeValidator->longText(code) : QString());
}

void OTFGlyfCopyTool::showTargetUnicode(uint32_t code) {
  const QSignalBlocker block(m_target_unicode_edit);
  m_target_unicode_edit->setText(code ? targetUnicodeValidator->longText(code) : QString());
}

// Copies the shown source glyph, offers to save, then refreshes the target. The refresh also
// follows a failure, since copyGlyph can leave the glyph in place when a later mapping step fails.
// Missing files need no check here, because copyGlyph answers them with an error text.
void OTFGlyfCopyTool::apply() {
  QVYRffOTF* sourceDoc = sourceFile();
  const QVYRffXNode source(sourceDoc);
  QVYRffOTF* target = targetFile();
  const QVYRffXNode targetRef(target);
  const bool supersede = m_supersede_checkbox->isChecked();
  const uint32_t targetGid = supersede ? m_target_charwidget->glyphId() : kNoGlyph;
  // The copy is many node edits, and each may signal a format change. While the flag is set the
  // watch slots ignore them, so the sides are not rebuilt from a half-edited font; the refresh
  // below makes up for it.
  copying = true;
  const QString result = copyGlyph(source, sourceFontIndex(), targetRef, targetFontIndex(),
                                   m_source_charwidget->glyphId(), targetGid, targetUnicode(),
                                   m_copy_instructions_checkbox->isChecked(), true);
  copying = false;
  const QString title = tr("Glyph Copy Tool");
  auto report = [&](const QString& text) {
    QVYRPrompt::instance().warning(this, title, text);
    QVYRApplication::message(text, true);
  };
  if (!result.isEmpty()) {
    report(tr("[ERROR] Glyph Copy Tool failure : %1.").arg(result));
  } else if (target && target->isChanged()) {
    // The question appears only with the box checked, and No is the default answer, so the file is
    // not written without an explicit Yes.
    if (m_save_target_checkbox->isChecked() &&
        QVYRPrompt::instance().question(this, title, tr("Save changes to file \"%1\"?").arg(target->filePath()),
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes)
      target->commit();
    // Asked again because the file is still changed when the user was not asked, declined, or the
    // commit did not clear the state.
    if (target->isChanged())
      report(tr("[WARNING] Glyph display may fail because target font has not been saved."));
  }
  updateTargetScroll(m_target_ttc_combo->currentIndex());
  // An appended glyph is the last one, even with components, as these are appended before it. With
  // 100 glyphs and no components the maximum goes from 99 to 100, and moving there shows the new
  // GID 100.
  if (targetGid == kNoGlyph) m_target_scroll->setValue(m_target_scroll->maximum());
  // When both sides show the same font, the source's glyph count, codes and drawing may have
  // changed too. The null test keeps two empty sides from counting as the same file.
  if (sourceDoc && sourceDoc == target &&
      m_source_ttc_combo->currentIndex() == m_target_ttc_combo->currentIndex())
    updateSourceScroll(m_source_ttc_combo->currentIndex());
}

void OTFGlyfCopyTool::fitTargetToSourceFont(bool on) {
  if (on) {
    // The file goes first: a changed index refills the target's font index combo through its
    // signal, and only then can the source's font index be set in it.
    m_target_font_combo->setCurrentIndex(m_source_font_combo->currentIndex());
    if (m_target_ttc_combo->currentIndex() != m_source_ttc_combo->currentIndex()) {
      m_target_ttc_combo->setCurrentIndex(m_source_ttc_combo->currentIndex());
      // Needed because setCurrentIndex does not emit activated, the one signal of this combo that
      // is connected.
      updateTargetScroll(m_target_ttc_combo->currentIndex());
    }
    m_target_font_combo->setEnabled(false);
    m_target_ttc_combo->setEnabled(false);
  } else {
    m_target_font_combo->setEnabled(true);
    // The box is off by now, so this refill no longer disables the font index combo.
    updateTargetTTCCombo(m_target_font_combo->currentIndex());
  }
}

void OTFGlyfCopyTool::selectSourceGID() { selectSourceGlyph(sourceGID(), true); }
void OTFGlyfCopyTool::selectTargetGID() { selectTargetGlyph(targetGID(), true); }

// The code is read first and written back last, so the field keeps what was typed even if the font
// does not map it and glyph 0 is shown. Passing false stops the glyph's own code from replacing
// it.
void OTFGlyfCopyTool::selectSourceUnicode() {
  const uint32_t code = sourceUnicode();
  selectSourceGlyph(gidOfUnicode(sourceMainNode, code), false);
  showSourceUnicode(code);
}

// Keeping the typed code matters more here than on the source side: apply passes this field to
// copyGlyph as the code to map, and it is often one the target does not have yet.
void OTFGlyfCopyTool::selectTargetUnicode() {
  const uint32_t code = targetUnicode();
  selectTargetGlyph(gidOfUnicode(targetMainNode, code), false);
  showTargetUnicode(code);
}

void OTFGlyfCopyTool::updateFontCombos() {
  {
    // Without the blocks, refilling would run the side updates on half-filled combos.
    const QSignalBlocker a(m_source_font_combo), b(m_target_font_combo);
    fillOpenFileCombo(m_source_font_combo);
    fillOpenFileCombo(m_target_font_combo);
  }
  // Target before source, because the source update ends by fitting the target to it when the box
  // is checked, and that fit should have the last word.
  updateTargetTTCCombo(m_target_font_combo->currentIndex());
  updateSourceTTCCombo(m_source_font_combo->currentIndex());
}

void OTFGlyfCopyTool::updateSourceTTCCombo(int item) {
  fillFontIndexCombo(m_source_ttc_combo, nullptr, sourceFileAt(item), 0);
  updateSourceScroll(m_source_ttc_combo->currentIndex());
}

void OTFGlyfCopyTool::updateTargetTTCCombo(int item) {
  fillFontIndexCombo(m_target_ttc_combo, nullptr, targetFileAt(item), 0);
  // Applied after the refill, so that the combo stays locked while the target follows the source.
  if (m_same_as_source_checkbox->isChecked()) m_target_ttc_combo->setEnabled(false);
  updateTargetScroll(m_target_ttc_combo->currentIndex());
}

void OTFGlyfCopyTool::updateSourceScroll(int fontIndex) {
  // Read before anything changes, so the same GID is selected again in the new font. GID 500 in a
  // font of 300 glyphs ends up clamped to 299.
  const uint32_t gid = sourceGID();
  const uint32_t index = uint32_t(std::max(0, fontIndex));
  QVYRffOTF* file = sourceFile();
  const uint32_t n = glyphCount(file, index);
  sourceMainNode = file ? otfMainNode(file, index) : nullptr;
  // A font without a full Unicode subtable takes 16-bit codes only. The type is set before
  // selectSourceGlyph, which prints the glyph's code with this validator.
  sourceUnicodeValidator->setType(sourceMainNode && sourceMainNode->fullUnicodeSubtable() != kNoGlyph
                                      ? QVYRValidator::ULong
                                      : QVYRValidator::UShort);
  m_source_charwidget->setFontInfo(file, index);
  {
    // Lowering the maximum can pull the value down and emit valueChanged, which would select a
    // glyph in the middle of the update.
    const QSignalBlocker block(m_source_scroll);
    m_source_scroll->setMaximum(n ? int(n - 1) : 0);
  }
  watchSourceFile(true);
  selectSourceGlyph(gid, true);
  // The target follows on each source refresh. This cannot loop, as the target's update never
  // calls back into the source's.
  if (m_same_as_source_checkbox->isChecked()) fitTargetToSourceFont(true);
}

void OTFGlyfCopyTool::updateTargetScroll(int fontIndex) {
  const uint32_t gid = targetGID();
  const uint32_t index = uint32_t(std::max(0, fontIndex));
  QVYRffOTF* file = targetFile();
  const uint32_t n = glyphCount(file, index);
  // Set before the scroll bar's maximum: that call is not blocked here, and a signal from it looks
  // up codes through this node.
  targetMainNode = file ? otfMainNode(file, index) : nullptr;
  m_target_charwidget->setFontInfo(file, index);
  m_target_scroll->setMaximum(n ? int(n - 1) : 0);
  watchTargetFile(true);
  // Shows the scroll bar's glyph first; the GID saved at the top is then selected over it.
  if (n > 0) updateTargetCharWidget(m_target_scroll->value());
  selectTargetGlyph(gid, true);
}

void OTFGlyfCopyTool::updateSourceCharWidget(int value) { selectSourceGlyph(value < 0 ? kNoGlyph : uint32_t(value), true); }
void OTFGlyfCopyTool::updateTargetCharWidget(int value) { selectTargetGlyph(value < 0 ? kNoGlyph : uint32_t(value), true); }

// The one place where widget, scroll bar and GID field are brought into step. Each is written only
// when it differs and with its signals blocked, so a change in one does not come back through
// another.
void OTFGlyfCopyTool::selectSourceGlyph(uint32_t gid, bool showCode) {
  const uint32_t m = uint32_t(m_source_scroll->maximum());
  // Must precede the clamp: kNoGlyph is larger than the maximum, so an unmapped code would
  // otherwise jump to the last glyph instead of glyph 0.
  if (gid == kNoGlyph) gid = 0;
  if (gid > m) gid = m;
  if (m_source_charwidget->glyphId() != gid) {
    const QSignalBlocker block(m_source_charwidget);
    m_source_charwidget->setCharInfo(gid);
  }
  if (uint32_t(m_source_scroll->value()) != gid) {
    const QSignalBlocker block(m_source_scroll);
    m_source_scroll->setValue(int(gid));
  }
  const QString text = gidValidator->longText(gid);
  if (m_source_gid_edit->text() != text) {
    const QSignalBlocker block(m_source_gid_edit);
    m_source_gid_edit->setText(text);
  }
  if (showCode) showSourceUnicode(unicodeOfGid(sourceMainNode, gid));
}

void OTFGlyfCopyTool::selectTargetGlyph(uint32_t gid, bool showCode) {
  const uint32_t m = uint32_t(m_target_scroll->maximum());
  const uint32_t shown = m_target_charwidget->glyphId();
  // The code of the glyph shown now, not of the requested one. Example: in supersede mode glyph 7
  // has no code and the user types one the target lacks. The selection stays at 7, so the copy
  // replaces glyph 7 and maps the typed code to it.
  const uint32_t currentCode = unicodeOfGid(targetMainNode, shown);
  // In supersede mode a code the target does not map leaves a target glyph
  // without a code of its own where it is.
  if (!(showCode || (gid != kNoGlyph && gid <= m) || currentCode != 0 || !m_supersede_checkbox->isChecked()))
    return;
  // An unmapped code gets here in append mode, or when the glyph shown already has a code; the
  // view then falls back to glyph 0.
  if (gid == kNoGlyph) gid = 0;
  if (gid > m) gid = m;
  if (shown != gid) {
    const QSignalBlocker block(m_target_charwidget);
    m_target_charwidget->setCharInfo(gid);
  }
  if (uint32_t(m_target_scroll->value()) != gid) {
    const QSignalBlocker block(m_target_scroll);
    m_target_scroll->setValue(int(gid));
  }
  const QString text = gidValidator->longText(gid);
  if (m_target_gid_edit->text() != text) {
    const QSignalBlocker block(m_target_gid_edit);
    m_target_gid_edit->setText(text);
  }
  if (showCode) showTargetUnicode(unicodeOfGid(targetMainNode, gid));
}

void OTFGlyfCopyTool::updateSupersedeMode(bool on) {
  if (on) {
    m_target_gid_label->setText(tr("Target Glyph Index (GID):"));
    m_copy_button->setText(tr("Supersede Target Glyph by Source Glyph"));
  } else {
    m_target_gid_label->setText(tr("Glyph Index (GID) Selector:"));
    m_copy_button->setText(tr("Append Source Glyph to Target Font"));
    // Leaving supersede mode ends the exception that held a codeless glyph in place, so the typed
    // code is looked up again. An empty field is skipped, as it would move the selection to glyph
    // 0.
    if (targetUnicode() != 0) selectTargetUnicode();
  }
}

// ---- following the fonts

void OTFGlyfCopyTool::watchSourceFile(bool on) {
  // Runs on every source refresh, so the previous connection has to go first. Otherwise an earlier
  // file would keep triggering updates and repeated refreshes would pile up connections to the
  // same one.
  disconnect(sourceWatch);
  QVYRffOTF* file = on ? sourceFile() : nullptr;
  if (file)
    sourceWatch = connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this,
                          &OTFGlyfCopyTool::watchSourceFormat);
}

void OTFGlyfCopyTool::watchTargetFile(bool on) {
  disconnect(targetWatch);
  QVYRffOTF* file = on ? targetFile() : nullptr;
  if (file)
    targetWatch = connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this,
                          &OTFGlyfCopyTool::watchTargetFormat);
}

// Filters by the font shown on this side, so an edit inside another font of the same collection
// does not cause a refresh.
void OTFGlyfCopyTool::watchSourceFormat(const char* path) {
  if (!copying && touchesSide(sourceFile(), sourceFontIndex(), path))
    updateSourceScroll(m_source_ttc_combo->currentIndex());
}

// Both sides may watch the same file; each then decides by its own font index whether the change
// concerns it.
void OTFGlyfCopyTool::watchTargetFormat(const char* path) {
  if (!copying && touchesSide(targetFile(), targetFontIndex(), path))
    updateTargetScroll(m_target_ttc_combo->currentIndex());
}
