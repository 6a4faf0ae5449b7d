// The bitmap viewer: the form, the refresh chain from the table pair down to
// the metric editors, moving by GID within a strike, and its settings.
#include "viewers/bitmapdisplay.h"

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/settings.h"
#include "outlinemodel/chardisplay.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

namespace {

using Settings = QVYRCharDisplaySettings;
// Both source bits are cleared together in updateBitmapSource before one is set, so the cell never
// has the two sources on at once.
constexpr unsigned bitmapSourceBits = Settings::ShowBitmapsEBLC | Settings::ShowBitmapsBloc;

// The steps of the refresh chain, in order.
enum Step {
  // A new step needs an enumerator here and a case at the matching place in refreshFrom; the order
  // of the cases there, not the number, decides what runs after it.
  TableCombo = 1,
  BitmapSource,
  SizeTable,
  SizeCombo,
  PixelSize,
  Strike,
  StrikeScroll,
  GidRange,
  Glyph,
  GidSpinBox,
  MetricEditors
};

// The metric fields and their editors' names, in binding order.
constexpr const char* metricFields[] = {"width",        "height",       "horiBearingX", "horiBearingY",
                                        "horiAdvance",  "vertBearingX", "vertBearingY", "vertAdvance"};

}  // namespace

// The widgets get their stored values before the signals are connected, so restoring the settings
// does not start the refresh chain while no document is set.
OTFBitmapDisplay::OTFBitmapDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  m_CharWidget->setZoomIndex(20);
  m_CharWidget->setShowOutline(true);
  // The connections below carry later changes only, so the restored zoom and outline state are
  // handed to the cell once here.
  m_CharWidget->setZoomIndex(m_zoom_spinbox->value());
  m_CharWidget->setShowOutline(m_outline_checkbox->isChecked());

  // activated comes from a choice by the user and not from filling a combo, so the chain can
  // refill these combos without entering its own slots again. The scroll bar and spin box report
  // valueChanged for changes made in code as well, which is why the chain blocks their signals.
  connect(m_ttc_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setFontIndex);
  connect(m_ebdtbdat_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setEbdtBdatIndex);
  connect(m_size_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setSizeIndex);
  connect(m_strike_scroll, &QScrollBar::valueChanged, this, &OTFBitmapDisplay::setStrikeIndex);
  connect(m_gid_spinbox, &QSpinBox::valueChanged, this, &OTFBitmapDisplay::setNextGID);
  connect(m_zoom_spinbox, &QSpinBox::valueChanged, m_CharWidget, &QVYRffCharWidget::setZoomIndex);
  connect(m_outline_checkbox, &QCheckBox::toggled, m_CharWidget, &QVYRffCharWidget::setShowOutline);
}

OTFBitmapDisplay::~OTFBitmapDisplay() {
  strikeRef.clear();
  sizeTableRef.clear();
}

// The same keys serve loading and storing: save is handed through to the helpers, so a new setting
// needs one line here.
void OTFBitmapDisplay::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncSpinBoxSetting(settings, QStringLiteral("/display/bitmap/zoom"), m_zoom_spinbox, save);
  syncButtonSetting(settings, QStringLiteral("/display/bitmap/outline"), m_outline_checkbox, save);
  settings.syncGeometry(QStringLiteral("/display/bitmap/geometry"), this, save);
}

// The kind is read off the combo, so it is valid only once updateTableCombo has filled it. With
// two entries, row 1 gives 3 and row 0 gives 5; the order in which the combo is filled has to keep
// to that.
int OTFBitmapDisplay::bitmapTableKind() const {
  switch (m_ebdtbdat_combo->count()) {
    case 0:
      return 0;
    case 1:
      return 1;
    default:
      return m_ebdtbdat_combo->currentIndex() == 1 ? 3 : 5;
  }
}

// The cell must be bound before the chain starts, since the steps take the file and font index
// from the cell and not from node. No GID is kept here: the scroll bar stays at its row, cut to
// the new strike's last one.
void OTFBitmapDisplay::setOTF(QVYRffOTF* doc, uint index) {
  node = doc;
  setDisplayWindowTitle(this, tr("Bitmap Viewer"), doc);
  fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, doc, index);
  m_CharWidget->setFontInfo(doc, index);
  refreshFrom(TableCombo);
}

void OTFBitmapDisplay::setFontIndex(int index) {
  m_CharWidget->setFontIndex(uint(index));
  refreshFrom(TableCombo);
}

// Another table pair or strike size keeps the glyph: the row under the
// scroll bar would stand for another glyph in a strike of another set.
void OTFBitmapDisplay::setEbdtBdatIndex() {
  // Read before the refresh, because the chain replaces strikeRef and the row would then be looked
  // up in the new strike.
  keptGid = currentGid();
  refreshFrom(BitmapSource);
  // Both values serve a single pass of the chain. updateStrikeScroll may have set missingGid, and
  // if it stayed set, the next scroll would still name that glyph as missing.
  keptGid = missingGid = noindex;
}

void OTFBitmapDisplay::setSizeIndex() {
  keptGid = currentGid();
  // Entering below SizeCombo leaves the combo the user has just changed as it is, with no refill.
  refreshFrom(PixelSize);
  keptGid = missingGid = noindex;
}
// The strike is the same and only the row has moved, so the scroll bar and the GID range need no
// update.
void OTFBitmapDisplay::setStrikeIndex() { refreshFrom(Glyph); }

// With GIDs 3, 7 and 9 and the cell at 7, the up arrow asks for 8, which is absent, and the walk
// ends at 9. Typing 5 at 7 walks down to 3 and notes 5 as missing. If the row does not change, the
// scroll bar would emit nothing, so the chain is run directly; this also puts the spin box back to
// the GID really shown.
void OTFBitmapDisplay::setNextGID(int gid) {
  const uint32_t before = currentGid();
  const uint32_t target = uint32_t(gid);
  uint32_t row = strikeRowOfGid(target);
  // A GID the strike lacks: the arrows step on to the next glyph it has; a
  // GID typed is shown as missing, beside the nearest glyph reached.
  if (row == noindex) {
    row = strikeRowForGid(target);
    // An arrow is recognised by a distance of one from the current GID, so a typed number next to
    // the current one counts as an arrow too. Without a readable current GID there is no distance
    // to judge.
    const bool arrowStep = before != noindex && (target == before + 1 || target + 1 == before);
    if (!arrowStep) missingGid = target;
  }
  // The scroll bar's valueChanged runs setStrikeIndex.
  if (row != noindex && int(row) != m_strike_scroll->value())
    m_strike_scroll->setValue(int(row));
  else
    refreshFrom(Glyph);
  // Cleared after the refresh, which has already put the number into the caption.
  missingGid = noindex;
}

// Runs the given step and all later ones by falling through the cases. Later steps read what
// earlier ones left: the combo row, sizeTableRef, strikeRef, the scroll bar's value. Entering at
// PixelSize, for instance, runs that step and the six after it. A number outside the enum does
// nothing.
void OTFBitmapDisplay::refreshFrom(int step) {
  switch (step) {
    case TableCombo:
      updateTableCombo();
      [[fallthrough]];
    case BitmapSource:
      updateBitmapSource();
      [[fallthrough]];
    case SizeTable:
      updateSizeTable();
      [[fallthrough]];
    case SizeCombo:
      updateSizeCombo();
      [[fallthrough]];
    case PixelSize:
      updatePixelSize();
      [[fallthrough]];
    case Strike:
      updateStrike();
      [[fallthrough]];
    case StrikeScroll:
      updateStrikeScroll();
      [[fallthrough]];
    // The range has to be set before the value in GidSpinBox: a spin box cuts a value to its
    // range, so a GID of the new strike could be clipped to the old strike's limits.
    case GidRange:
      updateGidRange();
      [[fallthrough]];
    case Glyph:
      updateGlyph();
      [[fallthrough]];
    case GidSpinBox:
      updateGidSpinBox();
      [[fallthrough]];
    case MetricEditors:
      updateMetricEditors();
      break;
    default:
      break;
  }
}

void OTFBitmapDisplay::updateTableCombo() {
  fillBitmapTableCombo(m_ebdtbdat_combo, m_ebdtbdat_label, m_CharWidget->fontFile(), m_CharWidget->fontIndex());
  m_ebdtbdat_combo->setEnabled(m_ebdtbdat_combo->count() == 2);
}

void OTFBitmapDisplay::updateBitmapSource() {
  m_CharWidget->setShowFlag(false, bitmapSourceBits);
  m_CharWidget->setShowFlag(true, bitmapTableKind() == 5 ? Settings::ShowBitmapsBloc : Settings::ShowBitmapsEBLC);
  // setShowFlag by itself is not relied on to repaint; the cell's own showBits pairs it with
  // update() in the same way.
  m_CharWidget->update();
}

// A missing font, table or list ends in a cleared reference, so the later steps do not go on
// reading the size table of the font or table pair shown before.
void OTFBitmapDisplay::updateSizeTable() {
  QVYRffOTFMainNode* font = otfMainNode(m_CharWidget->fontFile(), m_CharWidget->fontIndex());
  QVYRffNode* table = font ? font->bitmapLocationNode(bitmapTableKind()) : nullptr;
  QVYRffNode* list = table ? table->findNode("bitmapSizeTable") : nullptr;
  if (list)
    sizeTableRef = list;
  else
    sizeTableRef.clear();
}

void OTFBitmapDisplay::updateSizeCombo() {
  fillStrikeCombo(m_size_combo, m_size_label, m_CharWidget->fontFile(), m_CharWidget->fontIndex(),
                  bitmapTableKind());
}

void OTFBitmapDisplay::updatePixelSize() {
  const int row = m_size_combo->currentIndex();
  bool okX = false;
  bool okY = false;
  const int ppemX = sizeTableRef.isNull() ? 0 : sizeTableRef.valueInt(row, "ppemX", &okX);
  const int ppemY = okX ? sizeTableRef.valueInt(row, "ppemY", &okY) : 0;
  // The cell takes both dimensions or neither. If one cannot be read, it keeps its former pixel
  // size.
  if (okX && okY) m_CharWidget->setPixelSize(ppemX, ppemY);
}

// The combo's index is used directly as the row in the size table, so the combo must list the
// strikes in table order, with nothing added or left out. An empty combo has index -1 and gives no
// strike.
void OTFBitmapDisplay::updateStrike() {
  QVYRffNode* list = sizeTableRef.isNull() || m_size_combo->currentIndex() < 0
                         ? nullptr
                         : sizeTableRef.findNode(m_size_combo->currentIndex(), "strike");
  if (list)
    strikeRef = list;
  else
    strikeRef.clear();
}

void OTFBitmapDisplay::updateStrikeScroll() {
  const int n = strikeRef.isNull() ? 0 : strikeRef.rowCount();
  // A lower maximum can move the bar, and its valueChanged would run the end of the chain too
  // early, before the GID range has been updated.
  m_strike_scroll->blockSignals(true);
  // The value is the row itself: 5 rows give 0 to 4. With one row or none the maximum is 0 and the
  // bar is hidden.
  m_strike_scroll->setMaximum(n > 1 ? n - 1 : 0);
  // With GID 10 kept and a new strike holding 3, 7 and 12, the search gives row 2. The bar goes
  // there, the cell shows 12 and the caption names 10 as missing. A kept GID above 12 would also
  // end at row 2, the last one.
  if (keptGid != noindex) {
    const uint32_t row = strikeRowAtOrAbove(keptGid);
    if (row != noindex) {
      m_strike_scroll->setValue(int(row));
      // currentGid reads the scroll bar, so this comparison works only after setValue.
      if (currentGid() != keptGid) missingGid = keptGid;
    }
  }
  m_strike_scroll->blockSignals(false);
  m_strike_scroll->setVisible(n > 1);
}

// The first and last rows bound the range because rows ascend by GID. GIDs 3, 7 and 9 give 3 to 9,
// which includes absent numbers such as 4; setNextGID deals with those.
void OTFBitmapDisplay::updateGidRange() {
  const int n = strikeRef.isNull() ? 0 : strikeRef.rowCount();
  bool okFirst = false;
  bool okLast = false;
  const int first = n > 0 ? strikeRef.valueInt(0, "GID", &okFirst) : 0;
  const int last = n > 0 ? strikeRef.valueInt(n - 1, "GID", &okLast) : 0;
  // setRange may clip the value, and the resulting valueChanged would run setNextGID and move the
  // strike.
  m_gid_spinbox->blockSignals(true);
  if (okFirst && okLast) m_gid_spinbox->setRange(first, last);
  m_gid_spinbox->blockSignals(false);
  // A strike with a single glyph, or with an unreadable end, leaves nothing to step to. In the
  // unreadable case the old range stays, but the box is disabled.
  m_gid_spinbox->setEnabled(okFirst && okLast && first < last);
}

// The current glyph is not stored anywhere in this class: it follows from strikeRef and the scroll
// bar's value, so changing either one changes the result.
uint32_t OTFBitmapDisplay::currentGid() {
  if (strikeRef.isNull()) return noindex;
  bool ok = false;
  const int gid = strikeRef.valueInt(m_strike_scroll->value(), "GID", &ok);
  return ok && gid >= 0 ? uint32_t(gid) : noindex;
}

QString OTFBitmapDisplay::glyphCaption(uint32_t gid) {
  QString text;
  if (QVYRffOTFMainNode* font = otfMainNode(m_CharWidget->fontFile(), m_CharWidget->fontIndex()))
    font->glyphNameDescription(text, gid, 0);
  return text;
}

void OTFBitmapDisplay::updateGlyph() {
  const uint32_t gid = currentGid();
  // For a GID the cell already shows, setCharInfo empties the caption, so the caption has to be
  // set after this call.
  m_CharWidget->setCharInfo(gid);
  QString caption = gid == noindex ? QString() : glyphCaption(gid);
  if (missingGid != noindex)
    caption = tr("%1; no glyph %2 in this strike").arg(caption).arg(missingGid);
  m_CharWidget->updateGlyphCaption(caption);
  m_CharWidget->update();
}

void OTFBitmapDisplay::updateGidSpinBox() {
  const uint32_t gid = currentGid();
  // Without a readable glyph the box keeps its number.
  if (gid == noindex) return;
  // Set quietly: the spin box follows the row reached, it does not move it.
  m_gid_spinbox->blockSignals(true);
  m_gid_spinbox->setValue(int(gid));
  m_gid_spinbox->blockSignals(false);
}

QByteArray OTFBitmapDisplay::metricPath(const char* field) const {
  return QStringLiteral("%1#%2/metrics/%3")
      .arg(QString::fromStdString(strikeRef.path()))
      .arg(m_strike_scroll->value())
      .arg(QLatin1String(field))
      .toLocal8Bit();
}

// The old bindings go first, and also when no glyph follows; otherwise the line edits would go on
// editing the metrics of the row shown before.
void OTFBitmapDisplay::updateMetricEditors() {
  removeValueEditors(this);
  if (strikeRef.isNull() || currentGid() == noindex) return;
  // Paired with metricFields by index. The two lists must keep the same order and length, or an
  // edit would write to another metric.
  QObject* editors[] = {m_width_edit,        m_height_edit,       m_horiBearingX_edit, m_horiBearingY_edit,
                        m_horiAdvance_edit,  m_vertBearingX_edit, m_vertBearingY_edit, m_vertAdvance_edit};
  // The path passed on is a temporary that lives until bindValueEditor returns.
  for (size_t i = 0; i < std::size(metricFields); ++i)
    bindValueEditor(this, m_CharWidget->fontFile(), metricPath(metricFields[i]).constData(), editors[i]);
}

// Binary search for the lower bound. With GIDs 3, 7 and 9 and target 8, row 1 holds 7, so low
// becomes 2; row 2 holds 9, so high becomes 2 and the result is row 2.
uint32_t OTFBitmapDisplay::strikeRowAtOrAbove(uint32_t target) {
  const int n = strikeRef.isNull() ? 0 : strikeRef.rowCount();
  if (n == 0) return noindex;
  // The rows run by GID ascending (the library sorts the entries of all
  // index subtables of a strike).
  int low = 0, high = n;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    bool ok = false;
    const int v = strikeRef.valueInt(mid, "GID", &ok);
    if (!ok) return noindex;
    if (uint32_t(v) < target)
      low = mid + 1;
    else
      high = mid;
  }
  // low equals n when all GIDs lie below target: for 12 in 3, 7, 9 the answer is row 2, not an
  // index past the end. Callers therefore have to compare the GID found.
  return uint32_t(low < n ? low : n - 1);
}

uint32_t OTFBitmapDisplay::strikeRowOfGid(uint32_t target) {
  const uint32_t row = strikeRowAtOrAbove(target);
  if (row == noindex) return noindex;
  bool ok = false;
  // The read fills ok, so it must stay to the left of the test of ok. The comparison also turns
  // down the last row when it merely stands in for a target above all GIDs.
  return uint32_t(strikeRef.valueInt(int(row), "GID", &ok)) == target && ok ? row : noindex;
}

// Walks row by row from the current glyph and stops at the first GID that reaches or passes
// target, or at the end of the strike. The result is nearest in the direction of travel, not by
// distance: from 3 to 8 among 3, 7, 9 it ends at 9, though 7 is as close.
uint32_t OTFBitmapDisplay::strikeRowForGid(uint32_t target) {
  uint32_t row = uint32_t(m_strike_scroll->value());
  uint32_t g = currentGid();
  const int n = strikeRef.isNull() ? 0 : strikeRef.rowCount();
  // This also protects the loop below, where n - 1 would wrap to a huge row number for an empty
  // strike.
  if (n == 0) return row;
  if (g == noindex || target == noindex || g == target) return row;
  auto gidAt = [this](uint32_t r) {
    bool ok = false;
    const int v = strikeRef.valueInt(int(r), "GID", &ok);
    return ok && v >= 0 ? uint32_t(v) : noindex;
  };
  if (g < target) {
    while (g != noindex && g < target && row < uint32_t(n - 1)) g = gidAt(++row);
  } else {
    while (g != noindex && g > target && row > 0) g = gidAt(--row);
  }
  // An unreadable GID on the way ends the walk, and no row is reported.
  return g == noindex ? noindex : row;
}
