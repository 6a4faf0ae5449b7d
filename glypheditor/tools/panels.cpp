// The tools' panels: reading and showing their parameters.
#include "glypheditor/tools/panels.h"

#include <QSignalBlocker>

#include "nodes/validator.h"

int checkedChoice(const QList<QAbstractButton*>& buttons) {
  int found = -1, count = 0;
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) {
      found = i;
      ++count;
    }
  return count == 1 ? found : -1;
}

void showChoice(const QList<QAbstractButton*>& buttons, int value) {
  if (value < 0 || value >= buttons.size()) return;
  // The exclusive group unchecks the others: none of the toggles announces.
  QList<bool> blocked;
  for (QAbstractButton* b : buttons) blocked.append(b->blockSignals(true));
  buttons[value]->setChecked(true);
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->blockSignals(blocked[i]);
}

namespace {

// The double edits: a double validator, decimal, four bytes.
QVYRValidator* doubleValidator(QObject* parent, QLineEdit* edit) {
  auto* v = new QVYRValidator(parent, 19, 1, 4);
  edit->setValidator(v);
  return v;
}

double readDouble(const QVYRValidator* v, const QLineEdit* edit) { return v->toDouble(edit->text(), nullptr); }

}  // namespace

// ---- hidden lines ---------------------------------------------------------------------------

QVYRffHlParamWidget::QVYRffHlParamWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRParameterWidget(parent, flags) {
  for (QAbstractButton* b : choices())
    connect(b, &QAbstractButton::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QList<QAbstractButton*> QVYRffHlParamWidget::choices() const {
  return {ui.m_intersect_radio, ui.m_1minus2_radio, ui.m_2minus1_radio, ui.m_union_radio};
}

void QVYRffHlParamWidget::readParameter(long& value) { value = checkedChoice(choices()); }
void QVYRffHlParamWidget::showParameter(const long& value) {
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
  return {ui.m_reverse_radio,     ui.m_clockwise_radio, ui.m_counter_clockwise_radio,
          ui.m_right_black_radio, ui.m_left_black_radio, ui.m_automatic_radio};
}

void QVYRffSenseOfRotationParamWidget::readParameter(int& value) { value = checkedChoice(choices()); }
void QVYRffSenseOfRotationParamWidget::showParameter(const int& value) { showChoice(choices(), value); }

// ---- italic and T-disconnector --------------------------------------------------------------

QVYRffItalicParamWidget::QVYRffItalicParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(doubleValidator(this, ui.m_angle_edit)) {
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

void QVYRffTDisconParamWidget::readParameter(double& value) { value = readDouble(validator, ui.m_overlap_edit); }
void QVYRffTDisconParamWidget::showParameter(const double& value) {
  ui.m_overlap_edit->setText(validator->doubleText(value));
}

// ---- contour order --------------------------------------------------------------------------

QVYRffContourSequenceParamWidget::QVYRffContourSequenceParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), group(new QButtonGroup(this)) {
  group->addButton(ui.m_top_radio, 1);
  group->addButton(ui.m_bottom_radio, 0);
  connect(group, &QButtonGroup::buttonClicked, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_click_checkbox, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffContourSequenceParamWidget::readParameter(int& value) {
  value = group->checkedId();
  if (ui.m_click_checkbox->isChecked()) value |= 2;
}

void QVYRffContourSequenceParamWidget::showParameter(const int& value) {
  {
    const QSignalBlocker blocker(group);
    if (QAbstractButton* b = group->button(value & ~2)) b->setChecked(true);
  }
  const QSignalBlocker blocker(ui.m_click_checkbox);
  ui.m_click_checkbox->setChecked(value & 2);
}

// ---- contouring -----------------------------------------------------------------------------

QVYRffCnParamWidget::QVYRffCnParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(new QVYRValidator(this, 19, 1, 4)) {
  for (QLineEdit* e : {ui.m_offset_x1_edit, ui.m_offset_y1_edit, ui.m_offset_x2_edit, ui.m_offset_y2_edit,
                       ui.m_offset_x3_edit, ui.m_offset_y3_edit, ui.m_factor_x_edit, ui.m_factor_y_edit}) {
    e->setValidator(validator);
    connect(e, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  }
  for (QCheckBox* c : {ui.m_keep_source_checkbox, ui.m_cut_corners_checkbox, ui.m_remove_overlaps_checkbox,
                       ui.m_keep_baseline_checkbox})
    connect(c, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QVYRffCnParamWidget::~QVYRffCnParamWidget() = default;

void QVYRffCnParamWidget::readParameter(CN_PARAM& value) {
  QLineEdit* const xs[3] = {ui.m_offset_x1_edit, ui.m_offset_x2_edit, ui.m_offset_x3_edit};
  QLineEdit* const ys[3] = {ui.m_offset_y1_edit, ui.m_offset_y2_edit, ui.m_offset_y3_edit};
  for (int i = 0; i < 3; ++i) {
    value.offset_x[i] = float(readDouble(validator, xs[i]));
    value.offset_y[i] = float(readDouble(validator, ys[i]));
  }
  value.factor_x = float(readDouble(validator, ui.m_factor_x_edit));
  value.factor_y = float(readDouble(validator, ui.m_factor_y_edit));
  value.keep_source = ui.m_keep_source_checkbox->isChecked();
  value.cut_corners = ui.m_cut_corners_checkbox->isChecked();
  value.remove_overlaps = ui.m_remove_overlaps_checkbox->isChecked();
  value.keep_baseline = ui.m_keep_baseline_checkbox->isChecked();
}

void QVYRffCnParamWidget::showParameter(const CN_PARAM& value) {
  QLineEdit* const xs[3] = {ui.m_offset_x1_edit, ui.m_offset_x2_edit, ui.m_offset_x3_edit};
  QLineEdit* const ys[3] = {ui.m_offset_y1_edit, ui.m_offset_y2_edit, ui.m_offset_y3_edit};
  for (int i = 0; i < 3; ++i) {
    xs[i]->setText(validator->doubleText(value.offset_x[i]));
    ys[i]->setText(validator->doubleText(value.offset_y[i]));
  }
  ui.m_factor_x_edit->setText(validator->doubleText(value.factor_x));
  ui.m_factor_y_edit->setText(validator->doubleText(value.factor_y));
  const std::pair<QCheckBox*, int32_t> checks[] = {{ui.m_keep_source_checkbox, value.keep_source},
                                                   {ui.m_cut_corners_checkbox, value.cut_corners},
                                                   {ui.m_remove_overlaps_checkbox, value.remove_overlaps},
                                                   {ui.m_keep_baseline_checkbox, value.keep_baseline}};
  for (const auto& [box, on] : checks) {
    const QSignalBlocker blocker(box);
    box->setChecked(on != 0);
  }
}

// ---- merge and metrics ----------------------------------------------------------------------

QVYRffMergeParamWidget::QVYRffMergeParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags) {
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

QVYRffCharMetricsParamWidget::QVYRffCharMetricsParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(new QVYRValidator(this, 19, 1, 4)) {
  ui.m_exec_button->hide();
  for (QLineEdit* e : {ui.m_lsb_edit, ui.m_adw_edit, ui.m_tsb_edit, ui.m_adh_edit}) {
    e->setValidator(validator);
    connect(e, &QLineEdit::editingFinished, this, &QVYRffCharMetricsParamWidget::editMetrics);
  }
}

void QVYRffCharMetricsParamWidget::readParameter(QVYRffFuncCharMetricsParameter& value) {
  value = shown;
  value.lsb = readDouble(validator, ui.m_lsb_edit);
  value.advanceWidth = readDouble(validator, ui.m_adw_edit);
  value.tsb = readDouble(validator, ui.m_tsb_edit);
  value.advanceHeight = readDouble(validator, ui.m_adh_edit);
}

void QVYRffCharMetricsParamWidget::showParameter(const QVYRffFuncCharMetricsParameter& value) {
  shown = value;
  ui.m_lsb_edit->setText(validator->doubleText(value.lsb));
  ui.m_adw_edit->setText(validator->doubleText(value.advanceWidth));
  ui.m_tsb_edit->setText(validator->doubleText(value.tsb));
  ui.m_adh_edit->setText(validator->doubleText(value.advanceHeight));
}

void QVYRffCharMetricsParamWidget::editMetrics() {
  tellParameter();
  if (ui.m_exec_button->isEnabled()) emit executeFunction();
}

// ---- review and hinting ---------------------------------------------------------------------

QVYRffReviewWidget::QVYRffReviewWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

void QVYRffReviewWidget::enableActions(int bits) {
  QPushButton* const buttons[8] = {ui.m_previous_button, ui.m_next_button,  ui.m_undo_button,
                                   ui.m_redo_button,     ui.m_revert_button, ui.m_clear_button,
                                   ui.m_revertall_button, ui.m_clearall_button};
  for (int i = 0; i < 8; ++i) buttons[i]->setEnabled(bits & (1 << i));
}

void QVYRffReviewWidget::setUndoText(const QString& text) { ui.m_undo_button->setText(text); }
void QVYRffReviewWidget::setRedoText(const QString& text) { ui.m_redo_button->setText(text); }

QVYRffHintingWidget::QVYRffHintingWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

void QVYRffHintingWidget::enableActions(int bits) {
  ui.m_autohint_button->setEnabled(bits & 1);
  ui.m_orighint_button->setEnabled(bits & 2);
}

void QVYRffHintingWidget::setAutohintText(const QString& text) { ui.m_autohint_button->setText(text); }
void QVYRffHintingWidget::setOrighintText(const QString& text) { ui.m_orighint_button->setText(text); }
