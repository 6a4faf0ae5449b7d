// The outline operations of the contouring, hidden-lines, T-disconnector,
// sense-of-rotation, contour-order and metrics tools: each hands the selected
// contours or points to the outline library and reports a failure in one
// message line.
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>

#include <climits>
#include <cmath>
#include <vector>

#include "document/grx.h"
#include "glypheditor/tools/paramtools.h"
#include "nodes/application.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outline/tooldrivers.h"
#include "outlinemodel/glyphoutline.h"

namespace {

// The drivers' work arrays hold this many points; a copy must have room for them.
constexpr int kToolPoints = 30000;
// The status reported when the copy has no room for the drivers' points.
constexpr int kNoRoom = 100;

void reportFailure(const char* tool, int status) {
  QVYRApplication::message(QCoreApplication::translate("FN", "[ERROR] %1 failed with error code %2")
                               .arg(QCoreApplication::translate("FN", tool))
                               .arg(status),
                           true);
}

// The selection emptied, its mode kept.
void clearSelection(QVYROutline* o) { o->setSelection(QVYROutlineSelection(o->selection().mode())); }

bool nothingToDo(QVYROutline* o) { return !o || o->pointCount() <= 0 || o->selection().rangeCount() == 0; }

// The common frame of the copying tools: the copy is worked on and becomes
// the outline on success; a failure is reported and leaves the outline as
// it was (the step's snapshot stays).
template <class Work>
QVYROutline* editCopy(QVYROutline* o, const char* tool, Work work) {
  if (nothingToDo(o)) return nullptr;
  QVYROutline* copy = o->clone();
  if (!copy) return nullptr;
  int status = kNoRoom;
  if (copy->canHold(kToolPoints)) {
    copy->saveOrigin();
    status = work(o, copy);
  }
  if (status == 0) {
    copy->recalculate();
    copy->restoreOrigin();
    clearSelection(copy);
    return copy;
  }
  reportFailure(tool, status);
  delete copy;
  return o;
}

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

QVYROutline* QVYRffFuncCharCn::editOutline(QVYROutline* o) {
  return editCopy(o, "Contouring", [this](QVYROutline* in, QVYROutline* copy) {
    const int* flags = in->selectedContourFlags();
    const int upm = copy->unitsPerEm() > 0 ? copy->unitsPerEm() : 15000;
    return kxb_contour_tool(copy->buffer(), upm, &parameter, flags);
  });
}

QVYROutline* QVYRffFuncCharHl::editOutline(QVYROutline* o) {
  return editCopy(o, "Hidden lines", [this](QVYROutline* in, QVYROutline* copy) {
    copy->setSelection(in->selection());
    if (!copy->writeSelectionToBuffer(KXB_SELECT_CONTOURS)) return 1;
    return kxb_hidden_lines_tool(copy->buffer(), parameter);
  });
}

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

QVYROutline* QVYRffFuncCharSenseOfRotation::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  // In place; the contours keep their places, so the selection stays.
  if (o->selection().rangeCount() > 0 && o->writeSelectionToBuffer(KXB_SELECT_CONTOURS)) {
    const int status = kxb_set_orientation(o->buffer(), parameter);
    o->recalculate();
    if (status)
      QVYRApplication::message(
          QCoreApplication::translate("FN", "[ERROR] Sense of Rotation failed with error code %1.").arg(status), true);
  }
  return o;
}

QVYROutline* QVYRffFuncCharContourSequence::editOutline(QVYROutline* o) {
  kxb* b = o ? o->buffer() : nullptr;
  kxb* copy = nullptr;
  const bool ready = b && b->header && kxb_contour_count(b) > 0 && o->writeSelectionToBuffer(KXB_SELECT_CONTOURS) &&
                     (copy = kxb_new()) != nullptr && kxb_copy(copy, b) == KXB_OK && o->isValid();
  if (!ready) {
    if (copy) kxb_delete(&copy);
    QVYRApplication::message(
        QCoreApplication::translate("FN", "[ERROR] Invalid input data for function \"%1\".").arg(editLabel()), true);
    return nullptr;
  }
  // To the top: the selected contours leave and come back at the end. To
  // the bottom: the others do, and the selection is turned back.
  int status = KXB_OK;
  const int direction = parameter & ~2;
  if (direction == 1) {
    status = kxb_remove_selected_contours(b);
    if (status == KXB_OK) status = kxb_append_selected_contours(b, copy);
  } else if (direction == 0) {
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
  o->readSelectionFromBuffer();
  kxb_delete(&copy);
  return o;
}

void QVYRffFuncCharContourSequence::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
    vyrselection<unsigned long> picked;
    // Any click on a glyph with points picks the contour nearest to it.
    pickContourAt(event, picked, 1000000);
    if (outline()) {
      if (QVYROutline* o = beginEdit(editLabel())) {
        QVYROutlineSelection s(o->selection().mode());
        for (unsigned long r = 0; r < picked.rangeCount(); ++r) s.addRange(picked.first(r), picked.last(r));
        o->setSelection(s);
        endEdit(editOutline(o));
      }
    }
  }
  event->accept();
}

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
