// The GSUB substitution views: the entries of a lookup's "Substitution"
// lists read by lookup type, drawn on a glyph text view or shown in two
// glyph cells.
#include "viewers/gsubdisplay.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "glyphmodel/textview.h"
#include "nodes/display.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/settings.h"
#include "viewers/charwidget.h"
#include "viewers/viewerhelpers.h"

namespace {

// Shows the entries of GSUB lookups of types 1 to 4, with the glyphs on both sides of each
// substitution. OTFGSUBDisplay4 flattens the entries of all subtables into one list that its
// scroll bar indexes; a new position collects the glyphs, then sets the subtitle and draws an
// input and an output row. OTFGSUBDisplay1 keeps no such list and counts through the subtables on
// each access. Its first bar picks the entry, and the second either follows it, for single
// substitutions, or picks a glyph within the entry. In both, setLookup has to fill the base
// class's lookup state before anything can be read.
const QString gsubPpemKey = QStringLiteral("/display/layout/substitution/ppem");

// The rows of the list a reference names, 0 when it names none.
int gsubRowCount(QVYRffXNode& ref) {
  QVYRffList* list = ref.list();
  return list ? list->count() : 0;
}

// The GIDs of the node below row k of an entry list: a value gives one, a
// list the named value of each row.
void gsubCollectGlyphs(std::vector<uint32_t>& glyphs, QVYRffXNode& entries, int k, const char* child,
                       const char* column) {
  QVYRffXNode ref = entries.child(k, child);
  QVYRffNode* node = ref.node();
  // The column name is passed only when the child is a list, such as a Sequence with its GID
  // column. A plain value such as SUB is read without one, and callers give nullptr there.
  collectIntegerValues(glyphs, node, ref.isList() ? column : nullptr, false);
}

// The glyph's name in the cell's font, ".unknown." without one.
QString gsubGlyphName(QVYRffCharWidget* cell) {
  QString name;
  // The font comes from the cell, so the cell's font must be set before its title is built.
  if (QVYRffOTFMainNode* font = otfMainNode(cell->fontFile(), cell->fontIndex()))
    font->glyphNameDescription(name, cell->glyphId(), 0);
  else
    name = QStringLiteral(".unknown.");
  return name;
}

// A GID in decimal; noindex reads -1.
QString gsubGidText(uint32_t gid) { return QString::number(int32_t(gid)); }

void gsubSetGroupTitle(QGroupBox* group, const QString& title) {
  // An equal title is not set again, which saves a new layout and repaint of the box while
  // scrolling.
  if (group->title() != title) group->setTitle(title);
}

}  // namespace

// ---- The substitution view on a glyph text view ----

OTFGSUBDisplay4::OTFGSUBDisplay4(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  // Connected after readSettings, so a ppem put into the spin box there does not start a drawing
  // before a lookup is set.
  connect(m_text_scroll, &QScrollBar::valueChanged, this, &OTFGSUBDisplay4::setCurrentSubstitution);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGSUBDisplay4::updateTextView);
}

OTFGSUBDisplay4::~OTFGSUBDisplay4() {
  outputGlyphs.clear();
  inputGlyphs.clear();
  substitutions.clear();
}

bool OTFGSUBDisplay4::canShowLookup() {
  // The table test is needed because GPOS uses the numbers 1 to 4 for lookups of its own.
  return OTFLookupDisplay::canShowLookup() && layoutTable == GsubTable && lookupType >= GSUB_SINGLE_TYPE &&
         lookupType <= GSUB_LIGATURE_TYPE;
}

void OTFGSUBDisplay4::syncSettings(bool save) {
  syncSpinBoxSetting(vyrSettings(), gsubPpemKey, m_ppem_spinbox, save);
}

void OTFGSUBDisplay4::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  collectSubstitutions();
  setSliderRange(m_text_scroll, int(substitutions.size()));
  // Called directly because the bar sends no signal when its value stays the same, for example 0
  // before and after. collectSubstitutions has reset the current entry, so the call is not taken
  // for a repeat. With no entries, 0 becomes noindex and the view is emptied.
  setCurrentSubstitution(m_text_scroll->value());
  setVisible(subTableRef.isList());
}

void OTFGSUBDisplay4::collectSubstitutions() {
  substitutions.clear();
  // Held in a variable because the loop uses its constData() pointer, which is valid only while
  // the byte array lives.
  const QByteArray data = subtableDataName();
  const int subtables = gsubRowCount(subTableRef);
  for (int s = 0; s < subtables; ++s) {
    QVYRffXNode entries = subTableRef.child(s, data.constData());
    const int n = gsubRowCount(entries);
    // Subtables with 3 and 2 entries give (0,0), (0,1), (0,2), (1,0), (1,1), so bar position 4 is
    // row 1 of subtable 1.
    for (int k = 0; k < n; ++k) substitutions.emplace_back(uint32_t(s), uint32_t(k));
  }
  // Forgets the position in the old list; otherwise the same number in the new lookup would be
  // skipped as already shown.
  currentSubstitution = int32_t(QVYRff::noindex);
}

void OTFGSUBDisplay4::setCurrentSubstitution(int i) {
  if (i == currentSubstitution) return;
  // Positions outside the list all become noindex, for which the glyph rows are empty and the
  // subtitle says that nothing is available.
  if (i < 0 || size_t(i) >= substitutions.size()) i = int32_t(QVYRff::noindex);
  currentSubstitution = i;
  // The glyphs must be collected before updateTextView, which draws only what the two vectors
  // hold.
  collectSubstitutionGlyphs();
  updateSubtitle();
  updateTextView();
}

void OTFGSUBDisplay4::collectSubstitutionGlyphs() {
  // Cleared before the range test, so that no valid entry means two empty rows, not the glyphs of
  // the last one.
  inputGlyphs.clear();
  outputGlyphs.clear();
  if (currentSubstitution < 0 || size_t(currentSubstitution) >= substitutions.size()) return;
  const auto [s, k] = substitutions[size_t(currentSubstitution)];
  // The temporary byte array lives until the end of this statement, long enough for child() to use
  // its pointer.
  QVYRffXNode entries = subTableRef.child(int(s), subtableDataName().constData());
  switch (lookupType) {
    // One GID is replaced by one SUB value, so each row gets a single glyph. Multiple and
    // alternate substitutions differ only on the output side, where a list gives one glyph per
    // row.
    case GSUB_SINGLE_TYPE:
      gsubCollectGlyphs(inputGlyphs, entries, int(k), "GID", nullptr);
      gsubCollectGlyphs(outputGlyphs, entries, int(k), "SUB", nullptr);
      break;
    case GSUB_MULTIPLE_TYPE:
      gsubCollectGlyphs(inputGlyphs, entries, int(k), "GID", nullptr);
      gsubCollectGlyphs(outputGlyphs, entries, int(k), "Sequence", "GID");
      break;
    case GSUB_ALTERNATE_TYPE:
      gsubCollectGlyphs(inputGlyphs, entries, int(k), "GID", nullptr);
      gsubCollectGlyphs(outputGlyphs, entries, int(k), "Alternate", "GID");
      break;
    // Here the input is the list and the output the single value: the components are drawn in the
    // first row, the ligature in the second.
    case GSUB_LIGATURE_TYPE:
      gsubCollectGlyphs(inputGlyphs, entries, int(k), "Component", "GID");
      gsubCollectGlyphs(outputGlyphs, entries, int(k), "LigGlyph", nullptr);
      break;
    default:
      break;
  }
}

void OTFGSUBDisplay4::updateSubtitle() {
  QString text;
  if (currentSubstitution < 0 || size_t(currentSubstitution) >= substitutions.size()) {
    text = tr("Substitution information not available.");
  } else {
    const auto [s, k] = substitutions[size_t(currentSubstitution)];
    QVYRffXNode entries = subTableRef.child(int(s), subtableDataName().constData());
    // Subtable and row, both counted from 0: (1,4) is the fifth entry of the second subtable. The
    // description of the selected row follows if the row can be selected.
    text = QStringLiteral("(%1,%2) ").arg(s).arg(k);
    if (QVYRffList* list = entries.selectRow(int(k))) text += QVYRff::nodeInformation(list);
  }
  m_subtitle_label->setText(text);
}

void OTFGSUBDisplay4::updateTextView() {
  // When the batch does not begin, nothing is drawn and endBatchUpdate is not called either.
  if (!m_text_view->beginBatchUpdate()) return;
  // The ppem scales the glyphs in both directions and, times lineSpacing, gives the distance of
  // the output row, so the rows keep their proportion at each size.
  const double scale = m_ppem_spinbox->value();
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  const uint32_t fontIndex = node.node() ? otfFontIndex(node.node()) : 0;
  // The counts follow the new glyphs, so going from a ligature with four components to one with
  // two leaves no old glyphs in the row.
  m_text_view->setColumnCount(0, int(inputGlyphs.size()));
  m_text_view->setColumnCount(1, int(outputGlyphs.size()));
  // An empty row has no first item to place.
  if (!outputGlyphs.empty()) m_text_view->setRowPosition(1, 0, lineSpacing * scale);
  // Row 0 is input and row 1 output; the same index picks the glyphs and the colour.
  const std::vector<uint32_t>* const glyphs[2] = {&inputGlyphs, &outputGlyphs};
  const QColor* const colors[2] = {&inputColor, &outputColor};
  for (int row = 0; row < 2; ++row)
    for (size_t i = 0; i < glyphs[row]->size(); ++i) {
      const int column = int(i);
      m_text_view->beginChange(row, column);
      m_text_view->setCharacter(row, column, file, fontIndex, (*glyphs[row])[i], scale, scale, 0, 0, 0, 0, showFlags,
                                *colors[row], 0);
      m_text_view->endChange(row, column);
    }
  m_text_view->endBatchUpdate();
}

// ---- The substitution view on two glyph cells ----

OTFGSUBDisplay1::OTFGSUBDisplay1(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  // The minimum stays 0 for good; later code only changes the maximum.
  m_scrollBar1->setMinimum(0);
  m_scrollBar2->setMinimum(0);
  for (QVYRffCharWidget* cell : {m_CharWidget1, m_CharWidget2}) {
    cell->setShowFontBox(true);
    cell->setZoomIndex(10);
  }
  // The slots themselves call setValue, so they are entered again through these signals. They set
  // a bar only when its value differs, which ends the recursion.
  connect(m_scrollBar1, &QScrollBar::valueChanged, this, &OTFGSUBDisplay1::setGID1Index);
  connect(m_scrollBar2, &QScrollBar::valueChanged, this, &OTFGSUBDisplay1::setGID2Index);
}

OTFGSUBDisplay1::~OTFGSUBDisplay1() = default;

bool OTFGSUBDisplay1::canShowLookup() {
  return OTFLookupDisplay::canShowLookup() && layoutTable == GsubTable && lookupType >= GSUB_SINGLE_TYPE &&
         lookupType <= GSUB_LIGATURE_TYPE;
}

// The value shown in the first cell. For ligatures that is the resulting glyph, so this view
// starts from the ligature and lists its components, the reverse of OTFGSUBDisplay4. An empty name
// makes findSubstitution fail for other types.
QByteArray OTFGSUBDisplay1::inputValueName() const {
  switch (lookupType) {
    case GSUB_SINGLE_TYPE:
    case GSUB_MULTIPLE_TYPE:
    case GSUB_ALTERNATE_TYPE:
      return QByteArrayLiteral("GID");
    case GSUB_LIGATURE_TYPE:
      return QByteArrayLiteral("LigGlyph");
    default:
      return QByteArray();
  }
}

// The child that feeds the second cell: a single value for type 1, a list for types 2 to 4.
QByteArray OTFGSUBDisplay1::outputNodeName() const {
  switch (lookupType) {
    case GSUB_SINGLE_TYPE:
      return QByteArrayLiteral("SUB");
    case GSUB_MULTIPLE_TYPE:
      return QByteArrayLiteral("Sequence");
    case GSUB_ALTERNATE_TYPE:
      return QByteArrayLiteral("Alternate");
    case GSUB_LIGATURE_TYPE:
      return QByteArrayLiteral("Component");
    default:
      return QByteArray();
  }
}

// The column to read in that list. It is empty for a single substitution, whose child is itself
// the value.
QByteArray OTFGSUBDisplay1::outputValueName() const {
  return lookupType >= GSUB_MULTIPLE_TYPE && lookupType <= GSUB_LIGATURE_TYPE ? QByteArrayLiteral("GID") : QByteArray();
}

int32_t OTFGSUBDisplay1::substitutionCount() {
  const QByteArray data = subtableDataName();
  const int subtables = gsubRowCount(subTableRef);
  int32_t count = 0;
  for (int s = 0; s < subtables; ++s) {
    QVYRffXNode entries = subTableRef.child(s, data.constData());
    // Entries of all subtables are counted in one sequence, the numbering that findSubstitution
    // takes apart again.
    count += gsubRowCount(entries);
  }
  return count;
}

bool OTFGSUBDisplay1::findSubstitution(int32_t entry, uint32_t* inputGid, QVYRffXNode* output) {
  *inputGid = QVYRff::noindex;
  // Both results are reset before the first return, so a failed search leaves noindex and an empty
  // reference.
  output->clear();
  const QByteArray input = inputValueName(), out = outputNodeName();
  if (entry < 0 || input.isEmpty()) return false;
  const QByteArray data = subtableDataName();
  const int subtables = gsubRowCount(subTableRef);
  int32_t passed = 0;
  for (int s = 0; s < subtables; ++s) {
    QVYRffXNode entries = subTableRef.child(s, data.constData());
    const int n = gsubRowCount(entries);
    // passed counts the entries of the subtables already skipped. With 3 and 2 entries, entry 4
    // passes the first (4 >= 3), then 4 < 3 + 2 holds and the row is 4 - 3 = 1. Subtables without
    // entries are skipped by the same test.
    if (entry >= passed + n) {
      passed += n;
      continue;
    }
    const int row = entry - passed;
    bool ok = false;
    const int gid = entries.valueInt(row, input.constData(), &ok);
    // The entry is taken only if both its glyph and its other side can be read; with one missing,
    // neither is returned.
    if (!ok) return false;
    QVYRffXNode ref = entries.child(row, out.constData());
    if (!ref.isValid()) return false;
    *inputGid = uint32_t(gid);
    *output = ref;
    return true;
  }
  return false;
}

uint32_t OTFGSUBDisplay1::substitutionGlyph(int32_t entry) {
  uint32_t gid = QVYRff::noindex;
  QVYRffXNode output;
  // The return value is not needed: gid remains noindex when the search fails.
  findSubstitution(entry, &gid, &output);
  return gid;
}

uint32_t OTFGSUBDisplay1::substituteGlyph(int32_t entry, int32_t k) {
  uint32_t gid = QVYRff::noindex;
  QVYRffXNode output;
  if (!findSubstitution(entry, &gid, &output)) return QVYRff::noindex;
  bool ok = false;
  int value = 0;
  // A single substitution has one output, so k is ignored; for the list types k is the row within
  // the entry's list.
  if (lookupType == GSUB_SINGLE_TYPE)
    value = output.valueInt(&ok);
  else if (lookupType >= GSUB_MULTIPLE_TYPE && lookupType <= GSUB_LIGATURE_TYPE)
    value = output.valueInt(k, outputValueName().constData(), &ok);
  return ok ? uint32_t(value) : QVYRff::noindex;
}

void OTFGSUBDisplay1::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  const uint32_t fontIndex = node.node() ? otfFontIndex(node.node()) : 0;
  // Fonts come first, since the glyph names in the titles are looked up in the cells' fonts.
  m_CharWidget1->setFontInfo(file, fontIndex);
  m_CharWidget2->setFontInfo(file, fontIndex);
  // The first bar's range has to be known before setGID1Index, which clamps the entry to it.
  updateScrollBar1Range();
  setGID1Index(0);
  // For single substitutions setGID1Index does not touch the second bar's range, so it is set here
  // before the cell is filled again.
  updateScrollBar2();
  setGID2Index(0);
  setVisible(subTableRef.isList());
}

void OTFGSUBDisplay1::updateScrollBar1Range() {
  // A lower maximum can move the bar, and its signal would run setGID1Index in the middle of
  // setLookup.
  const QSignalBlocker block(m_scrollBar1);
  // Five entries give 0 to 4. The lower limit of 0 keeps an empty lookup from asking for a maximum
  // of -1.
  m_scrollBar1->setMaximum(std::max(0, substitutionCount() - 1));
}

void OTFGSUBDisplay1::updateScrollBar2() {
  int maximum = 0;
  bool visible = false;
  if (lookupType == GSUB_SINGLE_TYPE) {
    // Both bars number the same entries here, so they need equal ranges to follow each other.
    maximum = m_scrollBar1->maximum();
    visible = true;
  } else if (lookupType >= GSUB_MULTIPLE_TYPE && lookupType <= GSUB_LIGATURE_TYPE) {
    uint32_t gid = QVYRff::noindex;
    QVYRffXNode output;
    if (findSubstitution(m_scrollBar1->value(), &gid, &output)) {
      const int rows = gsubRowCount(output);
      maximum = std::max(0, rows - 1);
      // The bar is hidden when the entry's list has no rows. updateCharGroup2Title reads this
      // state to choose its text for an empty list.
      visible = rows > 0;
    }
  }
  // Blocked because the callers set the second cell themselves once the range is right.
  const QSignalBlocker block(m_scrollBar2);
  m_scrollBar2->setMaximum(maximum);
  m_scrollBar2->setVisible(visible);
}

void OTFGSUBDisplay1::setGID1Index(int entry) {
  // A bar cannot stand outside its range: the entry is the one it can show.
  entry = std::clamp(entry, m_scrollBar1->minimum(), m_scrollBar1->maximum());
  // setValue runs this method again through the signal, this time with the bar already at the
  // entry; the outer call then goes on and sets the same cells once more.
  if (m_scrollBar1->value() != entry) m_scrollBar1->setValue(entry);
  m_CharWidget1->setCharInfo(substitutionGlyph(entry));
  updateCharGroup1Title();
  // A single substitution takes the second cell to the same entry. For the other types the new
  // entry has its own list, so its range is read again and the cell starts at glyph 0.
  int k = entry;
  if (lookupType != GSUB_SINGLE_TYPE) {
    updateScrollBar2();
    k = 0;
  }
  setGID2Index(k);
}

void OTFGSUBDisplay1::setGID2Index(int k) {
  // Here k is an entry number for single substitutions and a row in the entry's list otherwise;
  // the bar's current range fits either meaning.
  k = std::clamp(k, m_scrollBar2->minimum(), m_scrollBar2->maximum());
  if (m_scrollBar2->value() != k) m_scrollBar2->setValue(k);
  // A single substitution shows one entry in both cells.
  if (lookupType == GSUB_SINGLE_TYPE && m_scrollBar1->value() != k) {
    // The second bar was moved, so the first follows. setGID1Index comes back to this method with
    // both bars at k, and that pass fills the second cell, so nothing is left to do here.
    setGID1Index(k);
    return;
  }
  m_CharWidget2->setCharInfo(substituteGlyph(m_scrollBar1->value(), k));
  updateCharGroup2Title();
}

void OTFGSUBDisplay1::updateCharGroup1Title() {
  if (!subTableRef.isList()) {
    gsubSetGroupTitle(m_charGroup1, QString());
    return;
  }
  QString prefix;
  switch (lookupType) {
    case GSUB_SINGLE_TYPE:
      prefix = tr("replace: (%1) '");
      break;
    case GSUB_MULTIPLE_TYPE:
    case GSUB_ALTERNATE_TYPE:
      prefix = tr("input: (%1) '");
      break;
    case GSUB_LIGATURE_TYPE:
      prefix = tr("ligature: (%1) '");
      break;
    default:
      prefix = tr("source: (%1) '");
      break;
  }
  // arg() is applied before the name is added, so a percent sign in a glyph name is not taken for
  // a place marker. The prefix opens the quote that the last character closes.
  gsubSetGroupTitle(m_charGroup1, prefix.arg(gsubGidText(m_CharWidget1->glyphId())) +
                                      gsubGlyphName(m_CharWidget1) + QLatin1Char('\''));
}

void OTFGSUBDisplay1::updateCharGroup2Title() {
  if (!subTableRef.isList()) {
    gsubSetGroupTitle(m_charGroup2, QString());
    return;
  }
  const QString gid = gsubGidText(m_CharWidget2->glyphId());
  const QString name = gsubGlyphName(m_CharWidget2) + QLatin1Char('\'');
  const bool listed = lookupType >= GSUB_MULTIPLE_TYPE && lookupType <= GSUB_LIGATURE_TYPE;
  // isHidden reports only that the bar itself was hidden. isVisible would also be false while the
  // whole view is not yet shown, as can be the case when setLookup fills the titles before
  // setVisible.
  if (listed && m_scrollBar2->isHidden()) {
    // QT_TR_NOOP marks the texts for the translation tools, which cannot find them through a tr()
    // call on an array element.
    const char* const empty[] = {QT_TR_NOOP("output is empty"), QT_TR_NOOP("no variant available"),
                                 QT_TR_NOOP("no component available")};
    // Types 2 to 4 map to indexes 0 to 2, so a ligature, type 4, gets the third text. The test of
    // listed above keeps the index within the array.
    gsubSetGroupTitle(m_charGroup2, tr(empty[lookupType - 2]));
    return;
  }
  if (listed) {
    const char* const shown[] = {QT_TR_NOOP("output %1: (%2) '"), QT_TR_NOOP("variant %1: (%2) '"),
                                 QT_TR_NOOP("component %1: (%2) '")};
    // The first number is the bar's position, counted from 0: the second component with GID 36 and
    // name A reads component 1: (36) 'A'.
    gsubSetGroupTitle(m_charGroup2, tr(shown[lookupType - 2]).arg(m_scrollBar2->value()).arg(gid) + name);
    return;
  }
  // Only single substitutions and unsupported types get this far, and neither has a position
  // within a list to show.
  const QString prefix = lookupType == GSUB_SINGLE_TYPE ? tr("with: (%1) '") : tr("target: (%1) '");
  gsubSetGroupTitle(m_charGroup2, prefix.arg(gid) + name);
}
