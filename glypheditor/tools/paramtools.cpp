// The parameter and dock tools: set-up, executability, panel wiring, and the
// review and hinting tools' glyph walks.
#include "glypheditor/tools/paramtools.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <vector>

#include "document/glyphfont.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "outline/kxb.h"
#include "nodes/application.h"
#include "nodes/prompt.h"
#include "outlinemodel/glyphoutline.h"

namespace glyphtools {
QString fn(const char* text) { return QCoreApplication::translate("FN", text); }
QStringList transformationMenu() { return {fn("&Transformation")}; }
QString characterToolBar() { return fn("Character"); }
QString transformationGroup() { return fn("Transformation Actions"); }
}  // namespace glyphtools

using namespace glyphtools;

namespace {
// The parameter tools' placement: the transformation menu, the character
// tool bar and the exclusive transformation group.
template <class Tool>
void setupTransformationTool(Tool* tool, const char* text, const char* icon, int min, int max) {
  tool->setupTool(fn(text), QIcon(QString::fromLatin1(icon)), transformationMenu(), characterToolBar(),
                  transformationGroup(), min, max);
}

// A parameter tool and its panel keep one value: each takes what the other
// announces.
template <class Tool, class Panel>
void bindParameter(Tool* tool, Panel* panel) {
  QObject::connect(panel, &Panel::parameterChanged, tool, &Tool::setParameter);
  QObject::connect(tool, &Tool::parameterChanged, panel, &Panel::setParameter);
}
}  // namespace

// ---- italic ---------------------------------------------------------------------------------

QVYRffFuncCharItalic::QVYRffFuncCharItalic(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Italization", ":/italic.png", 2, 4);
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

// ---- T-disconnector -------------------------------------------------------------------------

QVYRffFuncCharTDiscon::QVYRffFuncCharTDiscon(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "T-Disconnector", ":/tdiscon.png", 1, 1);
  parameter = 20.0;
}

int QVYRffFuncCharTDiscon::executableForSelection() { return parameter >= 0 ? 1 : 0; }

void QVYRffFuncCharTDiscon::initParameterWidget(QVYRffTDisconParamWidget* w) { bindParameter(this, w); }

// ---- hidden lines ---------------------------------------------------------------------------

QVYRffFuncCharHl::QVYRffFuncCharHl(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Hidden Lines", ":/hl.png", 2, 4);
  parameter = 3;  // union
}

int QVYRffFuncCharHl::executableForSelection() { return parameter >= 0 && parameter <= 3 ? 1 : 0; }

void QVYRffFuncCharHl::initParameterWidget(QVYRffHlParamWidget* w) { bindParameter(this, w); }

// ---- sense of rotation ----------------------------------------------------------------------

QVYRffFuncCharSenseOfRotation::QVYRffFuncCharSenseOfRotation(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Sense of &Rotation", ":/senserotation.png", 2, 4);
}

int QVYRffFuncCharSenseOfRotation::executableForSelection() { return parameter >= 0 && parameter <= 5 ? 1 : 0; }

void QVYRffFuncCharSenseOfRotation::initParameterWidget(QVYRffSenseOfRotationParamWidget* w) { bindParameter(this, w); }

// ---- contour order --------------------------------------------------------------------------

QVYRffFuncCharContourSequence::QVYRffFuncCharContourSequence(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Sort Contours", ":/resequence.png", 2, 3);
  parameter = 3;  // to the top, by mouse click
  updateActivity();
  connect(this, &QVYRffFuncCharContourSequence::parameterChanged, this,
          &QVYRffFuncCharContourSequence::updateActivity);
  if (action) connect(action, &QAction::toggled, this, &QVYRffFuncCharContourSequence::updateActivity);
}

int QVYRffFuncCharContourSequence::executableForSelection() {
  const int direction = parameter & ~2;
  return direction == 0 || direction == 1 ? 1 : 0;
}

void QVYRffFuncCharContourSequence::initParameterWidget(QVYRffContourSequenceParamWidget* w) { bindParameter(this, w); }

void QVYRffFuncCharContourSequence::updateActivity() {
  setEventMaskBits(isActive() && (parameter & 2), 0x0F);
}

// ---- contouring -----------------------------------------------------------------------------

QVYRffFuncCharCn::QVYRffFuncCharCn(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Contouring", ":/cn.png", 2, 4);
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

// ---- merge ----------------------------------------------------------------------------------

QVYRffFuncCharMerge::QVYRffFuncCharMerge(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Merge", ":/merge.png", 0, 4);
}

QVYRffFuncCharMerge::~QVYRffFuncCharMerge() = default;

void QVYRffFuncCharMerge::initParameterWidget(QVYRffMergeParamWidget* w) { bindParameter(this, w); }

int QVYRffFuncCharMerge::executableForSelection() {
  return parameter.font && parameter.gid != noindex && parameter.adjustment >= 0 && parameter.adjustment <= 6 ? 1
                                                                                                               : 0;
}

QString QVYRffFuncCharMerge::kindName(uint32_t kind) {
  switch (kind) {
    case 1: return tr("QSpline");
    case 2: return tr("Bezier");
    case 4: return tr("IK");
    default: return QString();
  }
}

bool QVYRffFuncCharMerge::mergeAllowed(uint32_t source, uint32_t target) {
  if (target != 0 && target == source) return true;
  return (target == 2 && source == 1) || (target == 1 && source == 2) || (target == 2 && source == 4);
}

bool QVYRffFuncCharMerge::kindsMatch() {
  QVYRffCharacterItem* item = characterItem();
  QVYRffFont* targetFont = item ? QVYRffFont::fontOf(item->fontFile()) : nullptr;
  QVYRffFont* sourceFont = QVYRffFont::fontOf(parameter.font.data());
  const uint32_t target = targetFont ? targetFont->fontFlags(item->fontIndex()) & 7 : 0;
  const uint32_t source = sourceFont ? sourceFont->fontFlags(uint32_t(parameter.fontIndex)) & 7 : 0;
  if (mergeAllowed(source, target)) return true;
  const QString text = tr("[ERROR] Cannot merge %1 outline into %2 outline.").arg(kindName(source), kindName(target));
  QVYRPrompt::instance().warning(nullptr, tr("Glyph Editor"), text);
  QVYRApplication::message(text);
  return false;
}

QVYROutline* QVYRffFuncCharMerge::editOutline(QVYROutline* outline) {
  if (!outline || !kindsMatch()) return nullptr;
  const double unitsT = outline->unitsPerEm() > 0 ? outline->unitsPerEm() : 15000;
  const double xMinT = outline->xMin(), xMaxT = outline->xMax();
  const double lsbT = outline->leftSideBearing(), adwT = outline->advanceWidth();

  // The source glyph in a character of its own.
  QVYRffCharacterItem source;
  source.setFont(parameter.font.data(), uint32_t(parameter.fontIndex));
  source.setGlyph(parameter.gid);
  QVYROutline* s = source.outline();
  if (!s) {
    // Without a source outline the step would set metrics from nothing.
    QVYRApplication::message(tr("[ERROR] Cannot load glyph %1 for the merge.").arg(parameter.gid));
    return nullptr;
  }
  const double k = s->unitsPerEm() > 0 ? unitsT / s->unitsPerEm() : 1.0;
  const double xMinS = s->xMin() * k, xMaxS = s->xMax() * k;
  const double lsbS = s->leftSideBearing() * k, adwS = s->advanceWidth() * k;

  if (s->pointCount() > 0) {
    // A failed append leaves the target as it was and drops the step.
    unsigned size = 0;
    outline->serialize(nullptr, &size);
    std::vector<unsigned char> before(size);
    outline->serialize(before.data(), &size);
    s->setSelection(QVYROutlineSelection(QVYROutlineSelection::WholeGlyph));
    if (!outline->appendSelectedContours(s)) {
      unsigned length = size;
      outline->deserialize(before.data(), &length);
      return nullptr;
    }
  } else {
    outline->setSelection(QVYROutlineSelection(outline->selection().mode()));
  }

  const int rule = parameter.adjustment;
  double dx = 0, dy = rule == 6 ? parameter.y : parameter.yOffset;
  switch (rule) {
    case 0: dx = xMinT - lsbT - xMinS + lsbS; break;
    case 1: dx = xMinT - lsbT + adwT - xMinS + lsbS - adwS; break;
    case 2: dx = xMinT - lsbT + adwT - xMinS + lsbS; break;
    case 3: dx = xMinT - lsbT - xMinS + lsbS - adwS; break;
    case 4: dx = (xMaxT + xMinT - xMaxS - xMinS) / 2.0; break;
    case 5: dx = (xMinT - lsbT - xMinS + lsbS) + (adwT - adwS) / 2.0; break;
    default: dx = parameter.x; break;
  }
  if ((dx != 0 || dy != 0) && s->pointCount() > 0) {
    QVYROutlineSelection selection = outline->selection();
    const int mode = selection.mode();
    selection.setMode(QVYROutlineSelection::Contours);
    outline->setSelection(selection);
    outline->shiftSelectedPoints(QTransform::fromTranslate(dx, dy), 0);
    selection = outline->selection();
    selection.setMode(mode);
    outline->setSelection(selection);
  }

  const double xMinN = outline->xMin();
  double adwN = adwT, lsbN = xMinN - xMinT + lsbT;
  if (!parameter.keepWidth) {
    switch (rule) {
      case 0:
      case 1:
      case 4:
      case 5:
        adwN = adwS;
        lsbN = xMinN + lsbS - xMinS - dx;
        break;
      case 2:
        adwN = adwT + adwS;
        lsbN = xMinN + adwT + lsbS - xMinS - dx;
        break;
      case 3:
        adwN = adwT + adwS;
        lsbN = xMinN + lsbS - xMinS - dx;
        break;
      default: break;
    }
  }
  outline->setHMetrics(adwN, lsbN);
  return outline;
}

// ---- metrics --------------------------------------------------------------------------------

QVYRffFuncCharMetrics::QVYRffFuncCharMetrics(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTool(fn("Character Metrics"), QIcon(), QStringList(), QString(), QString(), 0, 4);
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

// ---- review ---------------------------------------------------------------------------------

QVYRffFuncCharReview::QVYRffFuncCharReview(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharDockTool(item, scene, parent) {
  setupTool(fn("Review Changes"), QIcon(QStringLiteral(":/review.png")), transformationMenu(), characterToolBar(),
            transformationGroup(), 0, 4);
}

void QVYRffFuncCharReview::initWidget(QVYRffReviewWidget* w) {
  Ui::QVYRffReviewSetup* f = w->form();
  connect(f->m_previous_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::loadPreviousUndoOrRevert);
  connect(f->m_next_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::loadNextUndoOrRevert);
  connect(f->m_undo_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunction::undoChanges);
  connect(f->m_redo_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunction::redoChanges);
  connect(f->m_revert_button, &QPushButton::clicked, this, &QVYRffCharacterFunction::revertCharacter);
  connect(f->m_clear_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::clearUndo);
  connect(f->m_revertall_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::revertAll);
  connect(f->m_clearall_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::clearUndoAll);
  connect(this, &QVYRffFuncCharReview::undoTextChanged, w, &QVYRffReviewWidget::setUndoText);
  connect(this, &QVYRffFuncCharReview::redoTextChanged, w, &QVYRffReviewWidget::setRedoText);
  w->setUndoText(updateUndoText());
  w->setRedoText(updateRedoText());
}

void QVYRffFuncCharReview::itemChanged(QVYRGraphicsEditorItem* changed, const QRectF& oldRect) {
  QVYRffFuncCharDockTool::itemChanged(changed, oldRect);
  if (changed && changed == characterItem()) {
    emit undoTextChanged(updateUndoText());
    emit redoTextChanged(updateRedoText());
  }
}

QString QVYRffFuncCharReview::updateUndoText() {
  return undoText(QString(fn("&Undo")).remove(QLatin1Char('&')) + QStringLiteral(" %1"));
}

QString QVYRffFuncCharReview::updateRedoText() {
  return redoText(QString(fn("&Redo")).remove(QLatin1Char('&')) + QStringLiteral(" %1"));
}

uint32_t QVYRffFuncCharReview::nextReviewGlyph(uint32_t gid, bool forward, bool* hasUndo, bool* hasRedo,
                                               bool* changed) {
  if (hasUndo) *hasUndo = false;
  if (hasRedo) *hasRedo = false;
  if (changed) *changed = false;
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  QVYRffFont* f = font();
  const uint32_t fi = fontIndex();
  if (!u || !r || !f || fi == noindex || f->numGlyphs(fi) == 0) return noindex;
  const uint32_t index = f->charIndexOfGid(gid, fi);
  if (index == noindex) return noindex;
  uint32_t found = noindex;
  auto take = [&](uint32_t candidate) {
    if (candidate == noindex) return;
    if (found == noindex || (forward ? candidate < found : candidate > found)) found = candidate;
  };
  uint32_t key = 0;
  if (u->nearestKey(gid, forward, &key)) take(key);
  if (r->nearestKey(gid, forward, &key)) take(key);
  const uint32_t next = f->glyphChanged(fi, index, forward ? 1 : -1);
  if (next != noindex) take(f->gidOfCharIndex(next, fi));
  if (found == noindex) return noindex;
  if (hasUndo) *hasUndo = !u->top(found).isEmpty();
  if (hasRedo) *hasRedo = !r->top(found).isEmpty();
  if (changed) {
    const uint32_t at = f->charIndexOfGid(found, fi);
    *changed = at != noindex && f->glyphChanged(fi, at, 0) != noindex;
  }
  return found;
}

int QVYRffFuncCharReview::reviewState() {
  if (!characterItem()) return 0;
  int bits = 0;
  if (canUndo()) bits |= 0xA4;
  if (canRedo()) bits |= 0xA8;
  if (hasChanges()) bits |= 0x50;
  const uint32_t current = glyphId();
  if (current == noindex) return bits;
  // Each walk stops once both "all" bits are known, so a big font with a
  // few edits costs a few store look-ups per direction.
  for (const bool forward : {true, false}) {
    const int side = forward ? 0x02 : 0x01;
    uint32_t gid = current;
    do {
      bool undo = false, redo = false, changed = false;
      gid = nextReviewGlyph(gid, forward, &undo, &redo, &changed);
      if (gid == noindex) break;
      if (undo || redo) bits |= 0x80 | side;
      if (changed) bits |= 0x40 | side;
    } while ((bits & 0xC0) != 0xC0);
  }
  return bits;
}

void QVYRffFuncCharReview::loadUndoOrRevert(int direction) {
  if (!characterItem()) return;
  const uint32_t gid = nextReviewGlyph(glyphId(), direction == 0);
  if (gid != noindex) loadGlyph(gid);
}

void QVYRffFuncCharReview::discardUndo(bool all) {
  const bool hadSnapshots = canUndo() || canRedo();
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  if (all) {
    if (u) u->clear();
    if (r) r->clear();
  } else {
    dropUndo(true);
    dropRedo(true);
  }
  if (hadSnapshots && characterItem() && scene()) notifyItemChanged(characterItem(), QRectF());
}

void QVYRffFuncCharReview::revertAll() {
  const int before = reviewState();
  QVYRffCharacterItem* item = characterItem();
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  if (!item || !u || !r) return;
  // The other glyphs go back through a character of their own, so the
  // editor keeps showing the current one; each revert can be undone.
  QVYRffCharacter other;
  other.setFont(item->fontFile(), fontIndex());
  const QString label = tr("revert to saved");
  const uint32_t current = glyphId();
  for (const bool forward : {true, false}) {
    for (uint32_t gid = nextReviewGlyph(current, forward); gid != noindex; gid = nextReviewGlyph(gid, forward)) {
      other.setGlyph(gid);
      other.saveSnapshot(u, label);
      other.restoreOriginal();
      r->remove(gid);
    }
  }
  if (hasChanges()) {
    revertCharacter();
  } else if (const int after = reviewState(); after != before) {
    emit executableChanged(after);
  }
}

int QVYRffFuncCharReview::queryClose(QWidget* parent, bool several) {
  if (!(reviewState() & 0x80)) return 0;
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  if (several) buttons |= QMessageBox::YesToAll;
  QMessageBox box(QMessageBox::Question, tr("Review Changes Request"),
                  tr("Undo information will get lost when closing the Glyph Editor window. Do you really want to "
                     "discard all undo information and make changes to character outlines irreversible?"),
                  buttons, parent);
  box.setEscapeButton(QMessageBox::Cancel);
  box.button(QMessageBox::Yes)->setText(tr("Discard Undo Information"));
  box.button(QMessageBox::No)->setText(tr("Review Changes"));
  if (several) box.button(QMessageBox::YesToAll)->setText(tr("Discard for all Glyph Editors"));
  if (parent) {
    parent->raise();
    parent->activateWindow();
  }
  switch (QVYRPrompt::instance().execDialog(&box)) {
    case QMessageBox::Yes:
      return DiscardUndo;
    case QMessageBox::YesToAll:
      return several ? DiscardAll : CancelClose;
    case QMessageBox::No: {
      if (!isActive() && toolAction()) toolAction()->trigger();
      if (!canUndo() && !hasChanges()) {
        const uint32_t before = glyphId();
        loadUndoOrRevert(0);
        if (glyphId() == before) loadUndoOrRevert(1);
      }
      return ReviewChanges;
    }
    default:
      return CancelClose;
  }
}

// ---- hinting --------------------------------------------------------------------------------

QVYRffFuncCharHinting::QVYRffFuncCharHinting(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharDockTool(item, scene, parent) {
  setupTool(fn("Character Hinting"), QIcon(QStringLiteral(":/hinting.png")), transformationMenu(),
            characterToolBar(), transformationGroup(), 0, 4);
}

void QVYRffFuncCharHinting::initWidget(QVYRffHintingWidget* w) {
  connect(w->form()->m_autohint_button, &QPushButton::clicked, this, &QVYRffFuncCharHinting::toggleAutohintFlag);
  connect(w->form()->m_orighint_button, &QPushButton::clicked, this, &QVYRffFuncCharHinting::toggleOrighintFlag);
  connect(this, &QVYRffFuncCharHinting::autohintTextChanged, w, &QVYRffHintingWidget::setAutohintText);
  connect(this, &QVYRffFuncCharHinting::orighintTextChanged, w, &QVYRffHintingWidget::setOrighintText);
  w->setAutohintText(autohintText());
  w->setOrighintText(orighintText());
}

QString QVYRffFuncCharHinting::autohintText() const {
  return (glyphFlags() & 4) ? tr("Autohinting Off") : tr("Autohinting On");
}

QString QVYRffFuncCharHinting::orighintText() const {
  return (glyphFlags() & 2) ? tr("Use Original Hints") : tr("Omit Original Hints");
}

void QVYRffFuncCharHinting::itemChanged(QVYRGraphicsEditorItem* changed, const QRectF& oldRect) {
  QVYRffFuncCharDockTool::itemChanged(changed, oldRect);
  if (changed && changed == characterItem()) {
    emit autohintTextChanged(autohintText());
    emit orighintTextChanged(orighintText());
  }
}

void QVYRffFuncCharHinting::setAutohintFlag(bool on) {
  if (on == ((glyphFlags() & 4) != 0)) return;
  if (QVYROutline* o = beginEdit(autohintText())) {
    kxb_set_autohint_flag(o->buffer(), on ? 1 : 0);
    endEdit(o);
  }
}

void QVYRffFuncCharHinting::setOrighintFlag(bool useStored) {
  // The stored hints of an edited glyph cannot be brought back here.
  if (useStored || (glyphFlags() & 2)) return;
  // Storing the outline unchanged makes it the glyph's edited outline.
  if (QVYROutline* o = beginEdit(orighintText())) endEdit(o);
}

void QVYRffFuncCharHinting::toggleAutohintFlag() { setAutohintFlag(!(glyphFlags() & 4)); }
void QVYRffFuncCharHinting::toggleOrighintFlag() { setOrighintFlag((glyphFlags() & 2) != 0); }

int QVYRffFuncCharHinting::buttonMask() {
  const uint32_t flags = glyphFlags();
  if (!(flags & 1)) return 0;
  return (flags & 2) ? 1 : 3;
}

// ---- the tools' outline operations ----------------------------------------------------------
// Each tool's own operation comes with the tool; until then a step leaves
// the outline unchanged and drops its snapshot.

