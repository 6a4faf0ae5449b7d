// The character metrics tool and its panel: the glyph's metrics read from
// the font, shown and edited in the panel, and set on the outline.
#include "glypheditor/tools/charmetrics.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/glyphfont.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "grx/grx.h"
#include "nodes/validator.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

bool operator==(const QVYRffFuncCharMetricsParameter& a, const QVYRffFuncCharMetricsParameter& b) {
  return a.vertical == b.vertical && a.lsb == b.lsb && a.adw == b.adw && a.tsb == b.tsb && a.adh == b.adh &&
         a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// ---- panel ----------------------------------------------------------------------------------

QVYRffCharMetricsParamWidget::QVYRffCharMetricsParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags),
      bearingType(new QVYRValidator(this, QVYRValidator::Short, QVYRValidator::Decimal, 4)),
      advanceType(new QVYRValidator(this, QVYRValidator::UShort, QVYRValidator::Decimal, 4)) {
  ui.m_exec_button->hide();
  ui.m_lsb_edit->setValidator(bearingType);
  ui.m_tsb_edit->setValidator(bearingType);
  ui.m_adw_edit->setValidator(advanceType);
  ui.m_adh_edit->setValidator(advanceType);
  for (QLineEdit* e : {ui.m_lsb_edit, ui.m_adw_edit, ui.m_tsb_edit, ui.m_adh_edit})
    connect(e, &QLineEdit::editingFinished, this, &QVYRffCharMetricsParamWidget::editMetrics);
}

void QVYRffCharMetricsParamWidget::readParameter(QVYRffFuncCharMetricsParameter& value) {
  value = shown;
  value.vertical = ui.m_tsb_label->isHidden() ? 0 : 1;
  value.lsb = bearingType->toInt(ui.m_lsb_edit->text());
  value.adw = advanceType->toInt(ui.m_adw_edit->text());
  value.tsb = bearingType->toInt(ui.m_tsb_edit->text());
  value.adh = advanceType->toInt(ui.m_adh_edit->text());
}

namespace {
// The value truncated toward zero, within the 32-bit range.
int wholeUnits(double v) {
  if (!(v == v)) return 0;
  return int(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

void QVYRffCharMetricsParamWidget::showParameter(const QVYRffFuncCharMetricsParameter& value) {
  const bool vertical = value.vertical != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ui.m_tsb_label, ui.m_adh_label, ui.m_tsb_edit, ui.m_adh_edit})
    w->setVisible(vertical);
  {
    const QSignalBlocker b1(ui.m_lsb_edit), b2(ui.m_adw_edit), b3(ui.m_tsb_edit), b4(ui.m_adh_edit);
    ui.m_lsb_edit->setText(bearingType->intText(wholeUnits(value.lsb)));
    ui.m_adw_edit->setText(advanceType->intText(wholeUnits(value.adw)));
    ui.m_tsb_edit->setText(bearingType->intText(wholeUnits(value.tsb)));
    ui.m_adh_edit->setText(advanceType->intText(wholeUnits(value.adh)));
    ui.m_xmin_edit->setText(bearingType->intText(wholeUnits(value.xMin)));
    ui.m_ymin_edit->setText(bearingType->intText(wholeUnits(value.yMin)));
    ui.m_xmax_edit->setText(bearingType->intText(wholeUnits(value.xMax)));
    ui.m_ymax_edit->setText(bearingType->intText(wholeUnits(value.yMax)));
  }
  // The copy: the metrics as the form reads them, the box as given.
  shown = value;
  QVYRffFuncCharMetricsParameter read{};
  readParameter(read);
  shown = read;
}

void QVYRffCharMetricsParamWidget::editMetrics() {
  tellParameter();
  if (ui.m_exec_button->isEnabled()) emit executeFunction();
}

// ---- tool -----------------------------------------------------------------------------------

QVYRffFuncCharMetrics::QVYRffFuncCharMetrics(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTool(fn("Character Metrics"), QIcon(), QStringList(), QString(), QString(), QVYROutlineSelection::NoOutline,
            QVYROutlineSelection::WholeGlyph);
  connect(this, &QVYRffCharacterFunction::characterChanged, this, &QVYRffFuncCharMetrics::resetParameter);
  // Active from the start: the panel is there with the window.
  setActionChecked(true);
}

// Runs while the panel holds values not yet applied.
int QVYRffFuncCharMetrics::executableForSelection() { return parameter != metricsOfGlyph() ? 1 : 0; }

void QVYRffFuncCharMetrics::initParameterWidget(QVYRffCharMetricsParamWidget* w) { bindParameter(this, w); }

QVYRffFuncCharMetricsParameter QVYRffFuncCharMetrics::metricsOfGlyph() {
  QVYRffFuncCharMetricsParameter m{};
  QVYRffFont* f = font();
  const uint32_t index = charIndex();
  if (!f || index == noindex) return m;
  m.vertical = (f->fontFlags(fontIndex()) & QVYRffCharacter::VerticalMetrics) ? 1 : 0;
  double rsb = 0, bsb = 0;
  if (!f->glyphMetrics(fontIndex(), index, &m.lsb, &rsb, &m.tsb, &bsb, &m.xMin, &m.yMin, &m.xMax, &m.yMax))
    return QVYRffFuncCharMetricsParameter{};
  m.adw = m.lsb + rsb + m.xMax - m.xMin;
  m.adh = m.tsb + bsb + m.yMax - m.yMin;
  return m;
}

void QVYRffFuncCharMetrics::resetParameter() { setParameter(metricsOfGlyph()); }

QVYROutline* QVYRffFuncCharMetrics::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  // No point moves: the side bearings and advances are the outline's
  // metrics. The left side bearing given is the glyph's left edge as its
  // table measures it (a cubic glyph's curves), the outline's own is its
  // points' left edge: control points reaching further left than the
  // curves put the origin that much further from the points.
  double box[4];
  const double overhang = grxOutlineBox(o->buffer(), false, box) ? box[0] - o->xMin() : 0.0;
  o->setMetrics(parameter.adw, parameter.lsb - overhang, parameter.adh, parameter.tsb);
  return o;
}
