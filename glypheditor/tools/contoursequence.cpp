// The contour-order tool and its panel: the direction and mouse bit in step
// between them, the reordering of the contours, and the sorting click.
#include "glypheditor/tools/contoursequence.h"

#include <QButtonGroup>
#include <QGraphicsSceneMouseEvent>
#include <QSignalBlocker>

#include "glypheditor/tools/paramtools.h"
#include "nodes/application.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

// The button ids are the direction values themselves, so checkedId() gives a direction without a
// table. The radios report through buttonClicked, which a setChecked() from code does not raise.
QVYRffContourSequenceParamWidget::QVYRffContourSequenceParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags), group(new QButtonGroup(this)) {
  group->addButton(ui.m_top_radio, QVYRffFuncCharContourSequence::ToTop);
  group->addButton(ui.m_bottom_radio, QVYRffFuncCharContourSequence::ToBottom);
  connect(group, &QButtonGroup::buttonClicked, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_click_checkbox, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

// With no radio checked checkedId() is -1, and or'ing the mouse bit into -1 leaves it -1.
void QVYRffContourSequenceParamWidget::readParameter(int& value) {
  value = group->checkedId();
  if (ui.m_click_checkbox->isChecked()) value |= QVYRffFuncCharContourSequence::ByMouseClick;
}

// The value 3 is taken apart as 3 & ~2 = 1 for the top radio and 3 & 2 for the check box. A
// direction without a button leaves the radios as they are.
void QVYRffContourSequenceParamWidget::showParameter(const int& value) {
  {
    const QSignalBlocker blocker(group);
    if (QAbstractButton* b = group->button(QVYRffFuncCharContourSequence::direction(value))) b->setChecked(true);
  }
  // toggled also fires on setChecked(), so without the blocker showing a value would report it
  // back as the user's input.
  const QSignalBlocker blocker(ui.m_click_checkbox);
  ui.m_click_checkbox->setChecked(value & QVYRffFuncCharContourSequence::ByMouseClick);
}

QVYRffFuncCharContourSequence::QVYRffFuncCharContourSequence(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Sort Contours", ":/resequence.png", QVYROutlineSelection::Contours,
                          QVYROutlineSelection::ContoursInside);
  // The start value is 1 | 2 = 3. It has to stand before updateActivity(), which reads the mouse
  // bit, and the direct call is needed because a plain assignment emits no signal.
  parameter = ToTop | ByMouseClick;
  updateActivity();
  connect(this, &QVYRffFuncCharContourSequence::parameterChanged, this,
          &QVYRffFuncCharContourSequence::updateActivity);
  if (action) connect(action, &QAction::toggled, this, &QVYRffFuncCharContourSequence::updateActivity);
}

// Both valid directions are tested by value: for NoDirection, direction() gives -1 & ~2 = -3, so a
// comparison with -1 would miss it.
int QVYRffFuncCharContourSequence::executableForSelection() {
  const int d = direction(parameter);
  return d == ToBottom || d == ToTop ? 1 : 0;
}

void QVYRffFuncCharContourSequence::initParameterWidget(QVYRffContourSequenceParamWidget* w) {
  bindParameter(this, w);
}

void QVYRffFuncCharContourSequence::updateActivity() {
  setEventMaskBits(isActive() && (parameter & ByMouseClick), 0x0F);
}

// The outline's own buffer is reordered in place. The copy serves twice, as the source of the
// contours that come back and as the backup after a failure. The result is the outline, or null
// when nothing was changed for good.
QVYROutline* QVYRffFuncCharContourSequence::editOutline(QVYROutline* o) {
  kxb* b = o ? o->buffer() : nullptr;
  kxb* copy = nullptr;
  // The order of the tests counts: the selection is written to the buffer before it is copied, so
  // that both carry the same contour flags.
  const bool ready = b && b->header && kxb_contour_count(b) > 0 && o->writeSelectionToBuffer(KXB_SELECT_CONTOURS) &&
                     (copy = kxb_new()) != nullptr && kxb_copy(copy, b) == KXB_OK && o->isValid();
  if (!ready) {
    // The copy exists already when kxb_copy() or isValid() was the test that failed.
    if (copy) kxb_delete(&copy);
    QVYRApplication::message(
        QCoreApplication::translate("FN", "[ERROR] Invalid input data for function \"%1\".").arg(editLabel()), true);
    return nullptr;
  }
  // To the top: the selected contours leave and come back at the end. To
  // the bottom: the others do, and the selection is turned back.
  int status = KXB_OK;
  // Two contours A B with A selected, to the top: A is removed, B stays, A is appended, giving B
  // A. With B selected, to the bottom: A is removed and appended instead, again giving B A.
  const int d = direction(parameter);
  if (d == ToTop) {
    status = kxb_remove_selected_contours(b);
    if (status == KXB_OK) status = kxb_append_selected_contours(b, copy);
  } else if (d == ToBottom) {
    // Buffer and copy are inverted together, as the contours removed from the one must be those
    // appended from the other.
    kxb_invert_selection(b);
    kxb_invert_selection(copy);
    status = kxb_remove_selected_contours(b);
    if (status == KXB_OK) status = kxb_append_selected_contours(b, copy);
    if (status == KXB_OK) kxb_invert_selection(b);
  }
  if (status != KXB_OK) {
    // The routines may have left the buffer half done: the saved points
    // come back and the step is dropped, so no contour is lost.
    kxb_copy(b, copy);
    kxb_selection_array(b, 4);
    kxb_delete(&copy);
    o->updateBezierData();
    QVYRApplication::message(
        QCoreApplication::translate("FN", "[ERROR] %1 failed with error code %2").arg(editLabel()).arg(status), true);
    return nullptr;
  }
  // The contours have new places in the order, so the outline's selection is taken from the buffer
  // again.
  o->readSelectionFromBuffer();
  kxb_delete(&copy);
  return o;
}

// buttons() must equal the left button, so a press with another button held down does nothing. The
// event is accepted either way.
void QVYRffFuncCharContourSequence::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
    vyrselection<unsigned long> picked;
    // Any click on a glyph with points picks the contour nearest to it.
    pickContourAt(event, picked, 1000000);
    if (outline()) {
      // A null from beginEdit() means no step was opened, so endEdit() is not called either.
      if (QVYROutline* o = beginEdit(editLabel())) {
        QVYROutlineSelection s(o->selection().mode());
        for (unsigned long r = 0; r < picked.rangeCount(); ++r) s.addRange(picked.first(r), picked.last(r));
        // The picked contour replaces the former selection, and must do so before editOutline(),
        // which writes the selection into the buffer.
        o->setSelection(s);
        endEdit(editOutline(o));
      }
    }
  }
  event->accept();
}
