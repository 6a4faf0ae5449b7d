// The contouring tool and its panel: the offsets, factors and options in
// step between them, and the outline library's driver run on a copy.
#include "glypheditor/tools/contouring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>
#include <limits>

#include "glypheditor/tools/paramtools.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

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
  return {ui.m_contour1_x_edit, ui.m_contour1_y_edit, ui.m_contour2_x_edit, ui.m_contour2_y_edit,
          ui.m_contour3_x_edit, ui.m_contour3_y_edit, ui.m_factorx_edit,    ui.m_factory_edit};
}

// The check boxes in the record's order (which is not the panel's).
QList<QCheckBox*> QVYRffCnParamWidget::checkBoxes() const {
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
  if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return start;
  return float(v);
}
}  // namespace

void QVYRffCnParamWidget::readParameter(CN_PARAM& value) {
  const QList<QLineEdit*> e = edits();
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
  const QSignalBlocker panel(this);
  const QList<QLineEdit*> e = edits();
  const float fields[8] = {value.offset_x[0], value.offset_y[0], value.offset_x[1], value.offset_y[1],
                           value.offset_x[2], value.offset_y[2], value.factor_x,    value.factor_y};
  for (int i = 0; i < 8; ++i) {
    const QSignalBlocker blocker(e[i]);
    e[i]->setText(QString::number(double(fields[i]), 'g', 6));
  }
  const int32_t flags[4] = {value.keep_source, value.cut_corners, value.remove_overlaps, value.keep_baseline};
  const QList<QCheckBox*> c = checkBoxes();
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker blocker(c[i]);
    c[i]->setChecked(flags[i] != 0);
  }
}

QVYRffFuncCharCn::QVYRffFuncCharCn(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Contouring", ":/cn.png", QVYROutlineSelection::Contours,
                          QVYROutlineSelection::WholeGlyph);
  // One offset contour at (20, 20) beside the selected contours.
  parameter = CN_PARAM{};
  parameter.offset_x[0] = 20;
  parameter.offset_y[0] = 20;
  parameter.factor_x = 1;
  parameter.factor_y = 1;
  parameter.keep_source = 1;
  parameter.cut_corners = 0;
  parameter.remove_overlaps = 1;
  parameter.keep_baseline = 1;
}

int QVYRffFuncCharCn::executableForSelection() {
  // A NaN factor counts as not 0.
  return parameter.factor_x != 0 && parameter.factor_y != 0 ? 1 : 0;
}

void QVYRffFuncCharCn::initParameterWidget(QVYRffCnParamWidget* w) { bindParameter(this, w); }

QVYROutline* QVYRffFuncCharCn::editOutline(QVYROutline* o) {
  return editCopy(o, "Contouring", [this](QVYROutline* in, QVYROutline* copy) {
    const int* flags = in->selectedContourFlags();
    const int upm = copy->unitsPerEm() > 0 ? copy->unitsPerEm() : 15000;
    return kxb_contour_tool(copy->buffer(), upm, &parameter, flags);
  });
}
