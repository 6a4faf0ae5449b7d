// The merge tool and its panel: the source glyph, rule and moves in step
// between them, the test of the two fonts' outline kinds, and the append
// with its placement and metrics.
#include "glypheditor/tools/merge.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

#include "document/glyphfont.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "nodes/application.h"
#include "nodes/prompt.h"
#include "nodes/validator.h"
#include "outlinemodel/glyphoutline.h"
#include "viewers/charselector.h"
#include "viewers/charwidget.h"
#include "viewers/viewerhelpers.h"

using namespace glyphtools;

using MergeRule = QVYRffFuncCharMergeParameter;

// Merges a glyph of a chosen font into the edited outline, aligned by one of seven rules. The
// panel gathers font, glyph, rule and moves into one parameter, and this comparison tells whether
// two such parameters are equal. editOutline checks the outline kinds, measures both glyphs,
// appends the source, moves it and sets the metrics last. That order matters: the rules need the
// target's measures from before the append, while the new bearing needs the left edge from after
// the move.
bool operator==(const QVYRffFuncCharMergeParameter& a, const QVYRffFuncCharMergeParameter& b) {
  // Fonts compare by the node they point to, not by content, so two nodes opened on the same file
  // count as different.
  return a.font.data() == b.font.data() && a.fontIndex == b.fontIndex && a.gid == b.gid &&
         a.adjustment == b.adjustment && a.keepWidth == b.keepWidth && a.yOffset == b.yOffset && a.x == b.x &&
         a.y == b.y;
}

// ---- panel ----------------------------------------------------------------------------------

QVYRffMergeParamWidget::QVYRffMergeParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QVYRParameterWidget(parent, flags),
      charSelector(new QVYRffCharSelector(this, ui.m_font_combo, ui.m_fontindex_combo, ui.m_font_button,
                                          ui.m_gid_charwidget, ui.m_gid_scroll, ui.m_gid_edit, ui.m_code_edit,
                                          ui.m_gid_label, ui.m_code_label)),
      group(new QButtonGroup(this)),
      numberType(new QVYRValidator(this, QVYRValidator::Short, QVYRValidator::Decimal, 4)) {
  // In the order of the rules.
  const QList<QRadioButton*> radios = {ui.m_lsblsb_radio, ui.m_rsbrsb_radio, ui.m_lsbrsb_radio, ui.m_rsblsb_radio,
                                       ui.m_width_radio,  ui.m_totalwidth_radio, ui.m_numeric_radio};
  group->setExclusive(true);
  // The button id is its place in the list, and readParameter stores it as the rule, so
  // m_numeric_radio gives 6. The list has to stay in step with the rule values.
  for (int id = 0; id < radios.size(); ++id) group->addButton(radios[id], id);
  for (QLineEdit* e : {ui.m_x_edit, ui.m_y_edit, ui.m_yoffset_edit}) {
    e->setValidator(numberType);
    connect(e, &QLineEdit::editingFinished, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  }
  connect(charSelector, &QVYRffCharSelector::selChanged, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  // buttonClicked comes from a user's click and not from setChecked, unlike the checkbox's toggled
  // below, which showParameter has to block.
  connect(group, &QButtonGroup::buttonClicked, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_keepwidth_checkbox, &QCheckBox::toggled, this, &QVYRGraphicsEditorFunctionWidget::tellParameter);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunctionWidget::executeFunction);
}

void QVYRffMergeParamWidget::readParameter(QVYRffFuncCharMergeParameter& value) {
  value.font = comboFileNode(ui.m_font_combo);
  // An empty combo, or one with no current entry (-1), reads as font index 0.
  value.fontIndex = ui.m_fontindex_combo->count() > 0 ? std::max(ui.m_fontindex_combo->currentIndex(), 0) : 0;
  value.gid = ui.m_gid_charwidget->glyphId();
  // With no button checked this is -1.
  value.adjustment = group->checkedId();
  value.keepWidth = ui.m_keepwidth_checkbox->isChecked() ? 1 : 0;
  value.yOffset = int32_t(numberType->toInt(ui.m_yoffset_edit->text()));
  value.x = int32_t(numberType->toInt(ui.m_x_edit->text()));
  value.y = int32_t(numberType->toInt(ui.m_y_edit->text()));
}

void QVYRffMergeParamWidget::showParameter(const QVYRffFuncCharMergeParameter& value) {
  {
    // Without this block, selChanged would run tellParameter while the panel is half filled, for
    // instance with the new font and still the old glyph.
    const QSignalBlocker blocker(charSelector);
    const QSignalBlocker fonts(ui.m_font_combo);
    // The font combo's signals are blocked, so the list of font indexes is refreshed by hand. This
    // has to come before the range test below, which relies on the count for the new font.
    if (selectComboFile(ui.m_font_combo, value.font.data()) >= 0) charSelector->updateFontIndexCombo();
    if (value.fontIndex >= 0 && value.fontIndex < ui.m_fontindex_combo->count() &&
        ui.m_fontindex_combo->currentIndex() != value.fontIndex) {
      ui.m_fontindex_combo->setCurrentIndex(value.fontIndex);
    }
    // With noindex the selector keeps the glyph it already shows.
    if (value.gid != noindex) charSelector->setGid(value.gid);
  }
  {
    const QSignalBlocker blocker(group);
    // A rule without a button, such as -1, leaves the checked radio as it is.
    if (QAbstractButton* b = group->button(value.adjustment)) b->setChecked(true);
  }
  {
    const QSignalBlocker blocker(ui.m_keepwidth_checkbox);
    ui.m_keepwidth_checkbox->setChecked(value.keepWidth != 0);
  }
  const std::pair<QLineEdit*, int32_t> fields[3] = {
      {ui.m_yoffset_edit, value.yOffset}, {ui.m_x_edit, value.x}, {ui.m_y_edit, value.y}};
  for (const auto& [edit, number] : fields) {
    const QSignalBlocker blocker(edit);
    edit->setText(QString::number(number));
  }
}

// ---- tool -----------------------------------------------------------------------------------

QVYRffFuncCharMerge::QVYRffFuncCharMerge(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharParDockTool(item, scene, parent) {
  setupTransformationTool(this, "Merge", ":/merge.png", QVYROutlineSelection::NoOutline,
                          QVYROutlineSelection::WholeGlyph);
}

QVYRffFuncCharMerge::~QVYRffFuncCharMerge() = default;

void QVYRffFuncCharMerge::initParameterWidget(QVYRffMergeParamWidget* w) { bindParameter(this, w); }

// The outline kinds are not tested here but in kindsMatch when the step runs, so an executable
// merge can still end with a message and no change.
int QVYRffFuncCharMerge::executableForSelection() {
  return parameter.font && parameter.gid != noindex && parameter.adjustment >= MergeRule::LsbLsb &&
                 parameter.adjustment <= MergeRule::Numeric
             ? 1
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
  // Equal kinds pass unless they are 0. Of the mixed pairs, 1 and 2 go both ways and 4 goes only
  // into 2; 1 or 2 into 4, and 4 into 1, are refused.
  if (target != 0 && target == source) return true;
  return (target == 2 && source == 1) || (target == 1 && source == 2) || (target == 2 && source == 4);
}

bool QVYRffFuncCharMerge::kindsMatch() {
  QVYRffCharacterItem* item = characterItem();
  QVYRffFont* targetFont = item ? QVYRffFont::fontOf(item->fontFile()) : nullptr;
  QVYRffFont* sourceFont = QVYRffFont::fontOf(parameter.font.data());
  // The kind is the low three bits of the font flags. A missing font counts as 0, which
  // mergeAllowed refuses on either side.
  const uint32_t target = targetFont ? targetFont->fontFlags(item->fontIndex()) & 7 : 0;
  const uint32_t source = sourceFont ? sourceFont->fontFlags(uint32_t(parameter.fontIndex)) & 7 : 0;
  if (mergeAllowed(source, target)) return true;
  const QString text = tr("[ERROR] Cannot merge %1 outline into %2 outline.").arg(kindName(source), kindName(target));
  QVYRPrompt::instance().warning(nullptr, tr("Glyph Editor"), text);
  QVYRApplication::message(text);
  return false;
}

namespace {

// A glyph's horizontal measures in the target's units.
struct MergeMeasures {
  // xMin - lsb is the x where the advance begins, and adding adw gives where it ends; the
  // placement rules align these two points.
  double xMin, xMax, lsb, adw;
};

// Appends the whole source glyph to the target; a failed append leaves the
// target as it was (false).
bool appendSourceGlyph(QVYROutline* target, QVYROutline* source) {
  unsigned size = 0;
  // The first call only obtains the size; the second fills the snapshot that is put back if the
  // append fails.
  target->serialize(nullptr, &size);
  std::vector<unsigned char> before(size);
  target->serialize(before.data(), &size);
  source->setSelection(QVYROutlineSelection(QVYROutlineSelection::WholeGlyph));
  if (target->appendSelectedContours(source)) return true;
  unsigned length = size;
  target->deserialize(before.data(), &length);
  return false;
}

// The source's horizontal move under the rule.
double mergeShiftX(const QVYRffFuncCharMergeParameter& p, const MergeMeasures& t, const MergeMeasures& s) {
  // Take a target with xMin 50, xMax 500, lsb 50, adw 600 and a source with 30, 470, 30, 500.
  // LsbLsb gives 0, RsbRsb 100 (both advances end at 600), LsbRsb 600 (the source starts where the
  // target ends), RsbLsb -500 (it ends where the target starts), CentreWidth 25 from the outlines'
  // edges and CentreTotalWidth 50 from the advances.
  switch (p.adjustment) {
    case MergeRule::LsbLsb: return t.xMin - t.lsb - s.xMin + s.lsb;
    case MergeRule::RsbRsb: return t.xMin - t.lsb + t.adw - s.xMin + s.lsb - s.adw;
    case MergeRule::LsbRsb: return t.xMin - t.lsb + t.adw - s.xMin + s.lsb;
    case MergeRule::RsbLsb: return t.xMin - t.lsb - s.xMin + s.lsb - s.adw;
    case MergeRule::CentreWidth: return (t.xMax + t.xMin - s.xMax - s.xMin) / 2.0;
    case MergeRule::CentreTotalWidth: return (t.xMin - t.lsb - s.xMin + s.lsb) + (t.adw - s.adw) / 2.0;
    default: return p.x;
  }
}

// Moves the appended contours (the selection) as whole contours; the
// selection keeps its mode.
void shiftMergedContours(QVYROutline* outline, double dx, double dy) {
  QVYROutlineSelection selection = outline->selection();
  const int mode = selection.mode();
  selection.setMode(QVYROutlineSelection::Contours);
  outline->setSelection(selection);
  outline->shiftSelectedPoints(QTransform::fromTranslate(dx, dy), 0);
  // The selection is read again after the move, so only the mode is put back and not an older
  // selection.
  selection = outline->selection();
  selection.setMode(mode);
  outline->setSelection(selection);
}

// The advance and left side bearing after the merge: the target's width
// kept, or the width the rule gives; xMin is the merged outline's left edge.
void mergedMetrics(const QVYRffFuncCharMergeParameter& p, const MergeMeasures& t, const MergeMeasures& s, double xMin,
                   double dx, double* adw, double* lsb) {
  *adw = t.adw;
  *lsb = xMin - t.xMin + t.lsb;
  // Keeping the width also keeps the point where the advance begins: if the left edge goes from 50
  // to 30, a bearing of 50 becomes 30.
  if (p.keepWidth) return;
  switch (p.adjustment) {
    // The result takes over the source's advance, beginning where the moved source's begins. With
    // the RsbRsb numbers above, the left edge stays 50 and the bearing becomes 50 + 30 - 30 - 100
    // = -50, so the advance runs from 100 to 600.
    case MergeRule::LsbLsb:
    case MergeRule::RsbRsb:
    case MergeRule::CentreWidth:
    case MergeRule::CentreTotalWidth:
      *adw = s.adw;
      *lsb = xMin + s.lsb - s.xMin - dx;
      break;
    // Here dx already contains the target's advance; adding t.adw cancels it, so the combined
    // advance begins where the target's did.
    case MergeRule::LsbRsb:
      *adw = t.adw + s.adw;
      *lsb = xMin + t.adw + s.lsb - s.xMin - dx;
      break;
    // The source now lies in front, so the combined advance begins with it. In the example the
    // left edge is -470, the bearing 30 and the advance 1100.
    case MergeRule::RsbLsb:
      *adw = t.adw + s.adw;
      *lsb = xMin + s.lsb - s.xMin - dx;
      break;
    // Numeric keeps the target's advance and the bearing set at the top, even without keepWidth.
    default: break;
  }
}

}  // namespace

QVYROutline* QVYRffFuncCharMerge::editOutline(QVYROutline* outline) {
  // The kinds are tested before anything in the outline is touched, so a refused merge leaves it
  // unchanged.
  if (!outline || !kindsMatch()) return nullptr;
  const double unitsT = outline->unitsPerEm() > 0 ? outline->unitsPerEm() : 15000;
  // Taken by value before the append, because the rules need the target's edges without the
  // source's contours.
  const MergeMeasures t{outline->xMin(), outline->xMax(), outline->leftSideBearing(), outline->advanceWidth()};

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
  // Brings the source's measures into the target's units: from 2048 to 1000 units per em, k is
  // about 0.488 and an advance of 1024 becomes 500.
  const double k = s->unitsPerEm() > 0 ? unitsT / s->unitsPerEm() : 1.0;
  const MergeMeasures m{s->xMin() * k, s->xMax() * k, s->leftSideBearing() * k, s->advanceWidth() * k};

  // A source without points, such as a space, has nothing to append or move but still takes part
  // in the metrics; under LsbRsb it widens the target by its advance.
  if (s->pointCount() > 0) {
    // A failed append drops the step.
    if (!appendSourceGlyph(outline, s)) return nullptr;
  } else {
    outline->setSelection(QVYROutlineSelection(outline->selection().mode()));
  }

  const double dx = mergeShiftX(parameter, t, m);
  // Only Numeric uses the y field; the other rules take the separate vertical offset.
  const double dy = parameter.adjustment == MergeRule::Numeric ? parameter.y : parameter.yOffset;
  if ((dx != 0 || dy != 0) && s->pointCount() > 0) shiftMergedContours(outline, dx, dy);

  double adw = 0, lsb = 0;
  // The left edge is read only now, after append and move, and dx has to be the same shift that
  // was applied, or the bearing would not fit the contours.
  mergedMetrics(parameter, t, m, outline->xMin(), dx, &adw, &lsb);
  outline->setHMetrics(adw, lsb);
  return outline;
}
