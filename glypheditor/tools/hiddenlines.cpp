// The hidden-lines tool and its panel: the operation in step between them,
// and the outline library's driver run on a copy of the glyph.
#include "glypheditor/tools/hiddenlines.h"

#include <QRadioButton>

#include "glypheditor/tools/paramtools.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

// Carries one number from the radio buttons to the outline library: the position of the checked
// button in choices() is the operation itself. A toggle reports it through tellParameter,
// executableForSelection accepts it only from Intersection to Union, and editOutline passes it
// unchanged to kxb_hidden_lines_tool.
QVYRffHlParamWidget::QVYRffHlParamWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRParameterWidget(parent, flags) {
  for (QAbstractButton* b : choices())
    connect(b, &QAbstractButton::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

// In the order of the operations.
QList<QAbstractButton*> QVYRffHlParamWidget::choices() const {
  // A button's position here becomes the value, so m_2minus1_radio reads as 2, SecondMinusFirst;
  // reordering the list would change which operation runs.
  return {ui.m_intersect_radio, ui.m_1minus2_radio, ui.m_2minus1_radio, ui.m_union_radio};
}

void QVYRffHlParamWidget::readParameter(long& value) { value = checkedChoice(choices()); }
void QVYRffHlParamWidget::showParameter(const long& value) {
  // A value outside 0 to 3 is passed on as -1, the same number readParameter gives with no button
  // checked.
  const bool known = value >= QVYRffFuncCharHl::Intersection && value <= QVYRffFuncCharHl::Union;
  showChoice(choices(), known ? int(value) : -1);
}

QVYRffFuncCharHl::QVYRffFuncCharHl(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Hidden Lines", ":/hl.png", QVYROutlineSelection::Contours,
                          QVYROutlineSelection::WholeGlyph);
  parameter = Union;
}

int QVYRffFuncCharHl::executableForSelection() { return parameter >= Intersection && parameter <= Union ? 1 : 0; }

void QVYRffFuncCharHl::initParameterWidget(QVYRffHlParamWidget* w) { bindParameter(this, w); }

QVYROutline* QVYRffFuncCharHl::editOutline(QVYROutline* o) {
  return editCopy(o, "Hidden lines", [this](QVYROutline* in, QVYROutline* copy) {
    copy->setSelection(in->selection());
    // The buffer is written from the copy's own selection, so the selection has to be set first.
    // If the write fails, 1 is returned and the driver does not run.
    if (!copy->writeSelectionToBuffer(KXB_SELECT_CONTOURS)) return 1;
    return kxb_hidden_lines_tool(copy->buffer(), parameter);
  });
}
