// The T-disconnector and its panel: the overlap in step between them, the
// selected points read as anchors, and the outline library's driver run in
// place.
#include "glypheditor/tools/tdisconnector.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "glypheditor/tools/paramtools.h"
#include "nodes/application.h"
#include "nodes/validator.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

QVYRffTDisconParamWidget::QVYRffTDisconParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(doubleValidator(this, ui.m_overlap_edit)) {
  connect(ui.m_overlap_edit, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffTDisconParamWidget::readParameter(double& value) { value = readDouble(validator, ui.m_overlap_edit); }
void QVYRffTDisconParamWidget::showParameter(const double& value) {
  ui.m_overlap_edit->setText(validator->doubleText(value));
}

QVYRffFuncCharTDiscon::QVYRffFuncCharTDiscon(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "T-Disconnector", ":/tdiscon.png", QVYROutlineSelection::Points,
                          QVYROutlineSelection::Points);
  parameter = 20.0;
}

int QVYRffFuncCharTDiscon::executableForSelection() { return parameter >= 0 ? 1 : 0; }

void QVYRffFuncCharTDiscon::initParameterWidget(QVYRffTDisconParamWidget* w) { bindParameter(this, w); }

namespace {

// The selected points as the T-disconnector's anchors, the way the editor
// shows them: a contour's start is drawn as its closing point, and a control
// point lying on its on-curve neighbour (a straight edge written as a
// curve) is drawn as that point, so each counts as the on-curve point
// there. Other control points stay marked and make the selection a bad one.
std::vector<int32_t> anchorFlags(QVYROutline* o) {
  const int n = o->pointCount();
  const int* selected = o->selectedPointFlags();
  std::vector<int32_t> flags(size_t(std::max(n, 0)), 0);
  if (!selected) return flags;
  const int16_t* labels = o->labels();
  const float* x = o->xCoordinates();
  const float* y = o->yCoordinates();
  auto onCurve = [labels](int i) { return labels[i] == KXB_ANCHOR || labels[i] == KXB_SOFT; };
  for (int i = 0; i < n; ++i) {
    if (!selected[i]) continue;
    int first = i, last = i;
    if (!o->contourRangeOfPoint(i, &first, &last)) {
      flags[size_t(i)] = 1;
      continue;
    }
    int target = i;
    if (labels[i] == KXB_START) {
      target = last;
    } else if (labels[i] == KXB_CONTROL) {
      // A neighbour on the curve at the same place (the start stands for
      // the closing point).
      for (int j : {i - 1, i + 1}) {
        if (j < first || j > last || target != i || x[j] != x[i] || y[j] != y[i]) continue;
        if (labels[j] == KXB_START) j = last;
        if (onCurve(j)) target = j;
      }
    }
    flags[size_t(target)] = 1;
  }
  return flags;
}

}  // namespace

QVYROutline* QVYRffFuncCharTDiscon::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  // Works in place: the driver changes the points only on success.
  if (nothingToDo(o) || !o->canHoldAll()) return o;
  o->saveOrigin();
  kxb* b = o->buffer();
  int count = o->pointCount();
  const std::vector<int32_t> flags = anchorFlags(o);
  // Truncated toward zero; the tool runs only for an overlap of 0 or more.
  const double overlap = std::trunc(parameter);
  const int whole = overlap >= 0 ? (overlap < double(INT_MAX) ? int(overlap) : INT_MAX) : 0;
  const int upm = o->unitsPerEm() > 0 ? o->unitsPerEm() : 15000;
  const int status = kxb_tdisconnect_tool(kxb_get_kind(b), count, b->labels, b->x, b->y, kxb_get_point_capacity(b),
                                          flags.data(), whole, upm);
  if (status == 2)
    QVYRApplication::message(
        QCoreApplication::translate("FN", "[ERROR] Bad point selection - two anchor points must be selected."), true);
  else if (status != 0)
    reportFailure("T-Disconnector", status);
  kxb_set_point_count(b, count);
  o->recalculate();
  o->restoreOrigin();
  clearSelection(o);
  return o;
}
