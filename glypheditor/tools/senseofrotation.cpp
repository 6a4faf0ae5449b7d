// The sense-of-rotation tool and its panel: the sense in step between them,
// and the selected contours turned in place.
#include "glypheditor/tools/senseofrotation.h"

#include <QRadioButton>

#include "glypheditor/tools/paramtools.h"
#include "nodes/application.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

QVYRffSenseOfRotationParamWidget::QVYRffSenseOfRotationParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags) {
  // A switch between two radios fires toggled for the one going off as well as for the one going
  // on, so tellParameter can run twice.
  for (QAbstractButton* b : choices())
    connect(b, &QAbstractButton::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

// In the order of the senses.
QList<QAbstractButton*> QVYRffSenseOfRotationParamWidget::choices() const {
  // A button's position is its parameter value: the third, at index 2, is CounterClockwise.
  // Reading and showing both use this list, so a new order here would change the sense sent to the
  // outline library.
  return {ui.m_reverse_radio,     ui.m_clockwise_radio, ui.m_counter_clockwise_radio,
          ui.m_right_black_radio, ui.m_left_black_radio, ui.m_automatic_radio};
}

void QVYRffSenseOfRotationParamWidget::readParameter(int& value) { value = checkedChoice(choices()); }
void QVYRffSenseOfRotationParamWidget::showParameter(const int& value) { showChoice(choices(), value); }

QVYRffFuncCharSenseOfRotation::QVYRffFuncCharSenseOfRotation(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Sense of &Rotation", ":/senserotation.png", QVYROutlineSelection::Contours,
                          QVYROutlineSelection::WholeGlyph);
}

int QVYRffFuncCharSenseOfRotation::executableForSelection() {
  // The panel reads -1 when no radio is checked; that falls outside the range and keeps the tool
  // from running.
  return parameter >= Reverse && parameter <= Automatic ? 1 : 0;
}

void QVYRffFuncCharSenseOfRotation::initParameterWidget(QVYRffSenseOfRotationParamWidget* w) {
  bindParameter(this, w);
}

QVYROutline* QVYRffFuncCharSenseOfRotation::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  // In place; the contours keep their places, so the selection stays.
  if (o->selection().rangeCount() > 0 && o->writeSelectionToBuffer(KXB_SELECT_CONTOURS)) {
    // The call gets only the buffer and the sense, so the selection has to be written into the
    // buffer beforehand to tell which contours to turn.
    const int status = kxb_set_orientation(o->buffer(), parameter);
    // Runs before the status is looked at, so the outline is recalculated from its buffer after a
    // failure too.
    o->recalculate();
    if (status)
      QVYRApplication::message(
          QCoreApplication::translate("FN", "[ERROR] Sense of Rotation failed with error code %1.").arg(status), true);
  }
  return o;
}
