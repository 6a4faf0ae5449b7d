// The tools' panels: reading and showing their parameters.
#include "glypheditor/tools/panels.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "nodes/validator.h"
#include "viewers/charselector.h"
#include "viewers/charwidget.h"
#include "viewers/viewerhelpers.h"

// Carries values between the tools' forms and their parameter records. The constructors connect
// the controls to tellParameter and the button to executeFunction; readParameter then builds the
// record from the controls, and showParameter fills them from a record without announcing it as an
// edit. Radio lists are read and shown by position, with -1 for none or several checked, so the
// order of a list fixes the stored numbers. The metrics panel differs: its button is hidden and a
// finished edit runs the tool at once. The review and hinting panels hold no record and only
// enable and label buttons.
int checkedChoice(const QList<QAbstractButton*>& buttons) {
  int found = -1, count = 0;
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) {
      found = i;
      ++count;
    }
  return count == 1 ? found : -1;
}

// A value outside the list, such as the -1 that checkedChoice gives, leaves the buttons as they
// are; it does not uncheck them.
void showChoice(const QList<QAbstractButton*>& buttons, int value) {
  if (value < 0 || value >= buttons.size()) return;
  // The exclusive group unchecks the others: none of the toggles announces.
  QList<bool> blocked;
  // The former state of each button is kept and put back, so a button that the caller had blocked
  // already stays blocked afterwards.
  for (QAbstractButton* b : buttons) blocked.append(b->blockSignals(true));
  buttons[value]->setChecked(true);
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->blockSignals(blocked[i]);
}

namespace {

// The double edits: a double validator, decimal, four bytes.
QVYRValidator* doubleValidator(QObject* parent, QLineEdit* edit) {
  // The parent owns the validator, as a line edit does not take ownership of the one it is given.
  auto* v = new QVYRValidator(parent, 19, 1, 4);
  edit->setValidator(v);
  return v;
}

// The null argument drops the success report, so a caller cannot tell a failed reading from a real
// value.
double readDouble(const QVYRValidator* v, const QLineEdit* edit) { return v->toDouble(edit->text(), nullptr); }

}  // namespace

// ---- hidden lines ---------------------------------------------------------------------------

QVYRffHlParamWidget::QVYRffHlParamWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRParameterWidget(parent, flags) {
  for (QAbstractButton* b : choices())
    connect(b, &QAbstractButton::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QList<QAbstractButton*> QVYRffHlParamWidget::choices() const {
  // The positions are the numbers handed to the hidden-lines driver: intersection 0, first minus
  // second 1, second minus first 2, union 3. Moving an entry would change the operation that runs.
  return {ui.m_intersect_radio, ui.m_1minus2_radio, ui.m_2minus1_radio, ui.m_union_radio};
}

void QVYRffHlParamWidget::readParameter(long& value) { value = checkedChoice(choices()); }
void QVYRffHlParamWidget::showParameter(const long& value) {
  // The range is tested on the long before it is narrowed: where long has 64 bits, 4294967297
  // would otherwise become 1 and check a wrong radio.
  showChoice(choices(), value < 0 || value > 3 ? -1 : int(value));
}

// ---- sense of rotation ----------------------------------------------------------------------

QVYRffSenseOfRotationParamWidget::QVYRffSenseOfRotationParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags) {
  for (QAbstractButton* b : choices())
    connect(b, &QAbstractButton::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QList<QAbstractButton*> QVYRffSenseOfRotationParamWidget::choices() const {
  // The positions, from 0 for reverse to 5 for automatic, go unchanged to the library's
  // orientation call, so the order here must match its codes.
  return {ui.m_reverse_radio,     ui.m_clockwise_radio, ui.m_counter_clockwise_radio,
          ui.m_right_black_radio, ui.m_left_black_radio, ui.m_automatic_radio};
}

void QVYRffSenseOfRotationParamWidget::readParameter(int& value) { value = checkedChoice(choices()); }
void QVYRffSenseOfRotationParamWidget::showParameter(const int& value) { showChoice(choices(), value); }

// ---- italic and T-disconnector --------------------------------------------------------------

QVYRffItalicParamWidget::QVYRffItalicParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(doubleValidator(this, ui.m_angle_edit)) {
  // A line edit emits editingFinished on Enter or on losing the focus, not on setText, so
  // showParameter can write the text without a signal blocker.
  connect(ui.m_angle_edit, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffItalicParamWidget::readParameter(double& value) { value = readDouble(validator, ui.m_angle_edit); }
void QVYRffItalicParamWidget::showParameter(const double& value) {
  ui.m_angle_edit->setText(validator->doubleText(value));
}

QVYRffTDisconParamWidget::QVYRffTDisconParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(doubleValidator(this, ui.m_overlap_edit)) {
  connect(ui.m_overlap_edit, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

// The fraction is kept in the parameter. The tool cuts it off when it runs, so 12.7 works as an
// overlap of 12.
void QVYRffTDisconParamWidget::readParameter(double& value) { value = readDouble(validator, ui.m_overlap_edit); }
void QVYRffTDisconParamWidget::showParameter(const double& value) {
  ui.m_overlap_edit->setText(validator->doubleText(value));
}

// ---- contour order --------------------------------------------------------------------------

QVYRffContourSequenceParamWidget::QVYRffContourSequenceParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), group(new QButtonGroup(this)) {
  // The ids are the low bit of the parameter: 1 sends the contours to the end of the outline, 0 to
  // its beginning. Bit 2 is left free for the check box.
  group->addButton(ui.m_top_radio, 1);
  group->addButton(ui.m_bottom_radio, 0);
  // buttonClicked comes from a click and not from setChecked, so a choice is told once and showing
  // a value tells nothing.
  connect(group, &QButtonGroup::buttonClicked, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_click_checkbox, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffContourSequenceParamWidget::readParameter(int& value) {
  // With no radio checked the id is -1 and stays -1 with the bit added. The tool masks the bit out
  // and gets -3, which is neither direction, so no contour moves.
  value = group->checkedId();
  if (ui.m_click_checkbox->isChecked()) value |= 2;
}

void QVYRffContourSequenceParamWidget::showParameter(const int& value) {
  {
    const QSignalBlocker blocker(group);
    // Bit 2 is masked out to find the radio: 3 checks the top one and, below, the check box. A
    // value without a matching id leaves the radios alone.
    if (QAbstractButton* b = group->button(value & ~2)) b->setChecked(true);
  }
  // The check box is connected by toggled, which setChecked also emits, so without the blocker
  // showing a value would be told as an edit.
  const QSignalBlocker blocker(ui.m_click_checkbox);
  ui.m_click_checkbox->setChecked(value & 2);
}

// ---- contouring -----------------------------------------------------------------------------

QVYRffCnParamWidget::QVYRffCnParamWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRParameterWidget(parent, flags) {
  // The edits take any text: what is no float reads as the field's start value.
  for (QLineEdit* e : edits())
    connect(e, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  for (QCheckBox* c : checkBoxes())
    connect(c, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QVYRffCnParamWidget::~QVYRffCnParamWidget() = default;

// The edits in the record's order: three offset pairs, then the factors.
QList<QLineEdit*> QVYRffCnParamWidget::edits() const {
  // readParameter and showParameter address these by position: 2 * i and 2 * i + 1 are the x and y
  // of pair i, 6 and 7 the factors. A change of order has to be made in all three places.
  return {ui.m_contour1_x_edit, ui.m_contour1_y_edit, ui.m_contour2_x_edit, ui.m_contour2_y_edit,
          ui.m_contour3_x_edit, ui.m_contour3_y_edit, ui.m_factorx_edit,    ui.m_factory_edit};
}

// The check boxes in the record's order (which is not the panel's).
QList<QCheckBox*> QVYRffCnParamWidget::checkBoxes() const {
  // The positions match the flags read and shown below: keep source, cut corners, remove overlaps,
  // keep baseline.
  return {ui.m_keep_original_checkbox, ui.m_cutcorners_checkbox, ui.m_remove_overlaps_checkbox,
          ui.m_keep_baseline_checkbox};
}

namespace {
// The edit's float, or start when the text is empty, no number, or beyond
// the float range.
float readFloat(const QLineEdit* edit, float start) {
  const QString text = edit->text();
  if (text.isEmpty()) return start;
  bool ok = false;
  const double v = text.toDouble(&ok);
  // The range is tested before the cast, because a double beyond the float range has no defined
  // conversion: 1e39 is a finite double but gives the start value.
  if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return start;
  return float(v);
}
}  // namespace

void QVYRffCnParamWidget::readParameter(CN_PARAM& value) {
  const QList<QLineEdit*> e = edits();
  // For i = 1 this reads edits 2 and 3, the second pair. An unusable offset counts as 0, an
  // unusable factor as 1, so an empty form neither shifts nor scales.
  for (int i = 0; i < 3; ++i) {
    value.offset_x[i] = readFloat(e[2 * i], 0.0f);
    value.offset_y[i] = readFloat(e[2 * i + 1], 0.0f);
  }
  value.factor_x = readFloat(e[6], 1.0f);
  value.factor_y = readFloat(e[7], 1.0f);
  const QList<QCheckBox*> c = checkBoxes();
  value.keep_source = c[0]->isChecked() ? 1 : 0;
  value.cut_corners = c[1]->isChecked() ? 1 : 0;
  value.remove_overlaps = c[2]->isChecked() ? 1 : 0;
  value.keep_baseline = c[3]->isChecked() ? 1 : 0;
}

void QVYRffCnParamWidget::showParameter(const CN_PARAM& value) {
  // The panel's own signals are held during the whole fill, besides those of the single fields.
  const QSignalBlocker panel(this);
  const QList<QLineEdit*> e = edits();
  const float fields[8] = {value.offset_x[0], value.offset_y[0], value.offset_x[1], value.offset_y[1],
                           value.offset_x[2], value.offset_y[2], value.factor_x,    value.factor_y};
  for (int i = 0; i < 8; ++i) {
    const QSignalBlocker blocker(e[i]);
    // Six significant digits are shown, so 12.34567 appears as 12.3457 and is read back as that at
    // the next edit.
    e[i]->setText(QString::number(double(fields[i]), 'g', 6));
  }
  const int32_t flags[4] = {value.keep_source, value.cut_corners, value.remove_overlaps, value.keep_baseline};
  const QList<QCheckBox*> c = checkBoxes();
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker blocker(c[i]);
    c[i]->setChecked(flags[i] != 0);
  }
}

// ---- merge and metrics ----------------------------------------------------------------------

bool operator==(const QVYRffFuncCharMergeParameter& a, const QVYRffFuncCharMergeParameter& b) {
  // The files are compared by address. The pointer of a closed file reads as null, so such a
  // record equals one with no file chosen if the other fields agree.
  return a.font.data() == b.font.data() && a.fontIndex == b.fontIndex && a.gid == b.gid &&
         a.adjustment == b.adjustment && a.keepWidth == b.keepWidth && a.yOffset == b.yOffset && a.x == b.x &&
         a.y == b.y;
}

QVYRffMergeParamWidget::QVYRffMergeParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags),
      charSelector(new QVYRffCharSelector(this, ui.m_font_combo, ui.m_fontindex_combo, ui.m_font_button,
                                          ui.m_gid_charwidget, ui.m_gid_scroll, ui.m_gid_edit, ui.m_code_edit,
                                          ui.m_gid_label, ui.m_code_label)),
      group(new QButtonGroup(this)),
      numberType(new QVYRValidator(this, QVYRValidator::Short, QVYRValidator::Decimal, 4)) {
  // The list follows the Adjustment enum, as each position becomes the button's id and so the
  // stored rule: the width radio gets 4, CentreWidth, and the numeric one 6.
  const QList<QRadioButton*> radios = {ui.m_lsblsb_radio, ui.m_rsbrsb_radio, ui.m_lsbrsb_radio, ui.m_rsblsb_radio,
                                       ui.m_width_radio,  ui.m_totalwidth_radio, ui.m_numeric_radio};
  group->setExclusive(true);
  for (int id = 0; id < radios.size(); ++id) group->addButton(radios[id], id);
  for (QLineEdit* e : {ui.m_x_edit, ui.m_y_edit, ui.m_yoffset_edit}) {
    e->setValidator(numberType);
    connect(e, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  }
  connect(charSelector, &QVYRffCharSelector::selChanged, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(group, &QButtonGroup::buttonClicked, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_keepwidth_checkbox, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffMergeParamWidget::readParameter(QVYRffFuncCharMergeParameter& value) {
  value.font = comboFileNode(ui.m_font_combo);
  // An empty list or one without a current entry reads as font 0, so the index is never negative.
  value.fontIndex = ui.m_fontindex_combo->count() > 0 ? std::max(ui.m_fontindex_combo->currentIndex(), 0) : 0;
  value.gid = ui.m_gid_charwidget->glyphId();
  // No checked radio gives -1, which is none of the placement rules.
  value.adjustment = group->checkedId();
  value.keepWidth = ui.m_keepwidth_checkbox->isChecked() ? 1 : 0;
  value.yOffset = int32_t(numberType->toInt(ui.m_yoffset_edit->text()));
  value.x = int32_t(numberType->toInt(ui.m_x_edit->text()));
  value.y = int32_t(numberType->toInt(ui.m_y_edit->text()));
}

void QVYRffMergeParamWidget::showParameter(const QVYRffFuncCharMergeParameter& value) {
  {
    // The order matters: the file comes first, then the list of its fonts, then the index in that
    // list and last the glyph. The blocker on the selector keeps its selChanged from telling the
    // half-filled form as a new parameter.
    const QSignalBlocker blocker(charSelector);
    const QSignalBlocker fonts(ui.m_font_combo);
    // The file box is silent here, so the font list is brought up to date by hand, and only if the
    // file was found in the box.
    if (selectComboFile(ui.m_font_combo, value.font.data()) >= 0) charSelector->updateFontIndexCombo();
    // An index outside the list is ignored. The index box itself is not blocked, so a change still
    // reaches its listeners.
    if (value.fontIndex >= 0 && value.fontIndex < ui.m_fontindex_combo->count() &&
        ui.m_fontindex_combo->currentIndex() != value.fontIndex) {
      ui.m_fontindex_combo->setCurrentIndex(value.fontIndex);
    }
    if (value.gid != noindex) charSelector->setGid(value.gid);
  }
  {
    const QSignalBlocker blocker(group);
    // A rule without a button leaves the checked radio as it is.
    if (QAbstractButton* b = group->button(value.adjustment)) b->setChecked(true);
  }
  {
    const QSignalBlocker blocker(ui.m_keepwidth_checkbox);
    ui.m_keepwidth_checkbox->setChecked(value.keepWidth != 0);
  }
  const std::pair<QLineEdit*, int32_t> fields[3] = {
      {ui.m_yoffset_edit, value.yOffset}, {ui.m_x_edit, value.x}, {ui.m_y_edit, value.y}};
  for (const auto& [edit, number] : fields) {
    const QSignalBlocker blocker(edit);
    edit->setText(QString::number(number));
  }
}

bool operator==(const QVYRffFuncCharMetricsParameter& a, const QVYRffFuncCharMetricsParameter& b) {
  // The box counts too: a record with equal metrics but another box is a different one, so a
  // comparison notices that the outline's extent has changed.
  return a.vertical == b.vertical && a.lsb == b.lsb && a.adw == b.adw && a.tsb == b.tsb && a.adh == b.adh &&
         a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

QVYRffCharMetricsParamWidget::QVYRffCharMetricsParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags),
      bearingType(new QVYRValidator(this, QVYRValidator::Short, QVYRValidator::Decimal, 4)),
      advanceType(new QVYRValidator(this, QVYRValidator::UShort, QVYRValidator::Decimal, 4)) {
  // The hidden button still has a purpose: its enabled state tells editMetrics whether the tool
  // may run.
  ui.m_exec_button->hide();
  // Side bearings may be negative and take the signed type, while advances take the unsigned one.
  ui.m_lsb_edit->setValidator(bearingType);
  ui.m_tsb_edit->setValidator(bearingType);
  ui.m_adw_edit->setValidator(advanceType);
  ui.m_adh_edit->setValidator(advanceType);
  for (QLineEdit* e : {ui.m_lsb_edit, ui.m_adw_edit, ui.m_tsb_edit, ui.m_adh_edit})
    connect(e, &QLineEdit::editingFinished, this, &QVYRffCharMetricsParamWidget::editMetrics);
}

void QVYRffCharMetricsParamWidget::readParameter(QVYRffFuncCharMetricsParameter& value) {
  // Starting from the copy carries the box along, because the box fields are only shown and never
  // read back.
  value = shown;
  // isHidden tells whether the label itself was switched off. isVisible would also be false while
  // the whole panel is off the screen, and the vertical metrics would be lost.
  value.vertical = ui.m_tsb_label->isHidden() ? 0 : 1;
  value.lsb = bearingType->toInt(ui.m_lsb_edit->text());
  value.adw = advanceType->toInt(ui.m_adw_edit->text());
  value.tsb = bearingType->toInt(ui.m_tsb_edit->text());
  value.adh = advanceType->toInt(ui.m_adh_edit->text());
}

namespace {
// The value truncated toward zero, within the 32-bit range.
int whole(double v) {
  // Only a NaN differs from itself. Clamping would let it through, and its conversion to int is
  // undefined.
  if (!(v == v)) return 0;
  // Clamped before the conversion for the same reason: -3.7 gives -3, and 1e12 gives 2147483647.
  return int(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

void QVYRffCharMetricsParamWidget::showParameter(const QVYRffFuncCharMetricsParameter& value) {
  const bool vertical = value.vertical != 0;
  // This has to precede the reading at the end, as readParameter takes the vertical flag from the
  // label's state.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.m_tsb_label, ui.m_adh_label, ui.m_tsb_edit, ui.m_adh_edit})
    w->setVisible(vertical);
  {
    const QSignalBlocker b1(ui.m_lsb_edit), b2(ui.m_adw_edit), b3(ui.m_tsb_edit), b4(ui.m_adh_edit);
    ui.m_lsb_edit->setText(bearingType->intText(whole(value.lsb)));
    ui.m_adw_edit->setText(advanceType->intText(whole(value.adw)));
    ui.m_tsb_edit->setText(bearingType->intText(whole(value.tsb)));
    ui.m_adh_edit->setText(advanceType->intText(whole(value.adh)));
    ui.m_xmin_edit->setText(bearingType->intText(whole(value.xMin)));
    ui.m_ymin_edit->setText(bearingType->intText(whole(value.yMin)));
    ui.m_xmax_edit->setText(bearingType->intText(whole(value.xMax)));
    ui.m_ymax_edit->setText(bearingType->intText(whole(value.yMax)));
  }
  // The copy: the metrics as the form reads them, the box as given.
  shown = value;
  QVYRffFuncCharMetricsParameter read{};
  // readParameter begins with the shown copy, so that must hold the new box by now. The metrics
  // then come from the texts: a left side bearing of 12.6 is shown as 12 and also kept as 12, so
  // the copy agrees with what the form displays.
  readParameter(read);
  shown = read;
}

void QVYRffCharMetricsParamWidget::editMetrics() {
  // The new values have to reach the tool before it runs, or it would apply the previous ones.
  tellParameter();
  if (ui.m_exec_button->isEnabled()) emit executeFunction();
}

// ---- review and hinting ---------------------------------------------------------------------

QVYRffReviewWidget::QVYRffReviewWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

void QVYRffReviewWidget::enableActions(int bits) {
  // The position in this array is the bit that enables the button, from 0 for previous to 7 for
  // clear all. Bits 5, that is 1 + 4, enable previous and undo and disable the other six.
  QPushButton* const buttons[8] = {ui.m_previous_button, ui.m_next_button,  ui.m_undo_button,
                                   ui.m_redo_button,     ui.m_revert_button, ui.m_clear_button,
                                   ui.m_revertall_button, ui.m_clearall_button};
  for (int i = 0; i < 8; ++i) buttons[i]->setEnabled(bits & (1 << i));
}

void QVYRffReviewWidget::setUndoText(const QString& text) { ui.m_undo_button->setText(text); }
void QVYRffReviewWidget::setRedoText(const QString& text) { ui.m_redo_button->setText(text); }

QVYRffHintingWidget::QVYRffHintingWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

void QVYRffHintingWidget::enableActions(int bits) {
  // Bit 1 stands for the automatic hints and bit 2 for the original ones: 3 enables both buttons,
  // 0 neither.
  ui.m_autohint_button->setEnabled(bits & 1);
  ui.m_orighint_button->setEnabled(bits & 2);
}

void QVYRffHintingWidget::setAutohintText(const QString& text) { ui.m_autohint_button->setText(text); }
void QVYRffHintingWidget::setOrighintText(const QString& text) { ui.m_orighint_button->setText(text); }
