// The italic tool and its panel: the angle in step between them, and the
// shear of the selected contours.
#include "glypheditor/tools/italic.h"

#include <QLineEdit>

#include <cmath>

#include "glypheditor/tools/paramtools.h"
#include "nodes/validator.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

QVYRffItalicParamWidget::QVYRffItalicParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), validator(doubleValidator(this, ui.m_angle_edit)) {
  connect(ui.m_angle_edit, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffItalicParamWidget::readParameter(double& value) { value = readDouble(validator, ui.m_angle_edit); }
void QVYRffItalicParamWidget::showParameter(const double& value) {
  ui.m_angle_edit->setText(validator->doubleText(value));
}

QVYRffFuncCharItalic::QVYRffFuncCharItalic(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Italization", ":/italic.png", QVYROutlineSelection::Contours,
                          QVYROutlineSelection::WholeGlyph);
  // Every window starts with this angle; it is not stored.
  parameter = 11.0;
}

int QVYRffFuncCharItalic::executableForSelection() { return parameter != 0 ? 1 : 0; }

void QVYRffFuncCharItalic::initParameterWidget(QVYRffItalicParamWidget* w) { bindParameter(this, w); }

// A shear about the baseline of each contour the selection touches: x
// becomes y t + x in single precision; the origin and advance stay.
QVYROutline* QVYRffFuncCharItalic::editOutline(QVYROutline* o) {
  const int n = o ? o->pointCount() : 0;
  if (n <= 0 || o->selection().rangeCount() == 0 || !o->isValid() || !o->canHold(n)) return o;
  o->saveOrigin();
  const float t = float(std::tan(parameter * 3.141592653589793 / 180.0));
  const int* flags = o->selectedContourFlags();
  float* x = o->xCoordinates();
  const float* y = o->yCoordinates();
  const int contours = o->contourCount();
  for (int c = 0; flags && c < contours; ++c) {
    int first = 0, last = 0;
    if (!flags[c] || !o->contourRange(c, &first, &last)) continue;
    for (int i = first; i <= last && i < n; ++i) x[i] = y[i] * t + x[i];
  }
  o->recalculate();
  o->restoreOrigin();
  return o;
}
