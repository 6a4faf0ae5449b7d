// The GPOS adjustment lookup views: the shared reading of value records and
// the two drawings.
#include "viewers/gposadjustdisplay.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/application.h"
#include "nodes/display.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/settings.h"
#include "viewers/textwidget.h"
#include "viewers/viewerhelpers.h"

namespace {

// Column names of a single adjustment record. Their order is the index order of value1, value2 and
// the value widgets: 0 X placement, 1 Y placement, 2 X advance, 3 Y advance. Reordering one means
// reordering the others.
const char* const valueColumns1[4] = {"XPlc", "YPlc", "XAdv", "YAdv"};
// Column names of a pair record, indexed first by glyph (0 or 1) and then in the same order as
// valueColumns1, so [1][2] is "XAdv2".
const char* const valueColumns2[2][4] = {{"XPlc1", "YPlc1", "XAdv1", "YAdv1"}, {"XPlc2", "YPlc2", "XAdv2", "YAdv2"}};
// Both views load and save their size under this one key, so the size saved by one is what the
// other loads.
const QString ppemKey = QStringLiteral("/display/layout/adjustment/ppem");

// Copies a form's widget pointers into one plain structure, so that GposAdjustmentRecords can
// serve two unrelated form classes. It relies only on both forms using the same member names, and
// it must run after setupUi, which creates the widgets.
template <class Form>
GposAdjustmentRecords::Widgets formWidgets(Form* f) {
  GposAdjustmentRecords::Widgets w;
  w.subtitle = f->m_subtitle_label;
  w.scrollBar = f->m_scrollBar;
  w.horizontal = f->m_hor_radio;
  w.vertical = f->m_ver_radio;
  w.combo[0] = f->m_glyph1_combo;
  w.combo[1] = f->m_glyph2_combo;
  w.glyphLabel[0] = f->m_glyph1_label;
  w.glyphLabel[1] = f->m_glyph2_label;
  w.glyphEdit[0] = f->m_glyph1_edit;
  w.glyphEdit[1] = f->m_glyph2_edit;
  QLabel* const labels[2][4] = {{f->m_xplc1_label, f->m_yplc1_label, f->m_xadv1_label, f->m_yadv1_label},
                                {f->m_xplc2_label, f->m_yplc2_label, f->m_xadv2_label, f->m_yadv2_label}};
  QLineEdit* const edits[2][4] = {{f->m_xplc1_edit, f->m_yplc1_edit, f->m_xadv1_edit, f->m_yadv1_edit},
                                  {f->m_xplc2_edit, f->m_yplc2_edit, f->m_xadv2_edit, f->m_yadv2_edit}};
  // The inner index follows the column order of valueColumns1: placement before advance, X before
  // Y.
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 4; ++i) {
      w.valueLabel[g][i] = labels[g][i];
      w.valueEdit[g][i] = edits[g][i];
    }
  w.glyph2Group = f->m_glyph2_group;
  return w;
}

// Connects the controls both forms share to slots of the same name in either view. The combo boxes
// report both highlighted and activated, so the drawing follows the entry under the cursor while
// the list is open. The activation that follows usually names the same glyph, and the slots then
// return without drawing again.
template <class View>
void connectControls(View* view) {
  QObject::connect(view->m_scrollBar, &QScrollBar::valueChanged, view, &View::setAdjustment);
  QObject::connect(view->m_ver_radio, &QRadioButton::toggled, view, &View::setVerticalWriting);
  QObject::connect(view->m_glyph1_combo, qOverload<int>(&QComboBox::activated), view, &View::selectClass1Glyph);
  QObject::connect(view->m_glyph1_combo, qOverload<int>(&QComboBox::highlighted), view, &View::selectClass1Glyph);
  QObject::connect(view->m_glyph2_combo, qOverload<int>(&QComboBox::activated), view, &View::selectClass2Glyph);
  QObject::connect(view->m_glyph2_combo, qOverload<int>(&QComboBox::highlighted), view, &View::selectClass2Glyph);
}

// The glyph of a class list at index; none outside it.
int32_t glyphAt(const GlyphList& glyphs, int index) {
  return index >= 0 && size_t(index) < glyphs.size() ? int32_t(glyphs[size_t(index)]) : GposAdjustmentRecords::none;
}

// A node that is not a list counts as having no rows, so loops and range checks over it need no
// test of their own.
int rowCountOf(QVYRffXNode& list) {
  QVYRffList* l = list.list();
  return l ? l->count() : 0;
}

// The texts of both views, each in its view's own translation context; the
// shared code translates them with the context of the view it serves.
[[maybe_unused]] const char* const lineViewTexts[] = {
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "[NOTE] 'GPOS' positioning format %1 not supported for lookup type %2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "Glyph Index"),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "Class Value"),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "SubTable information not available."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "SubTable#%1, "),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (one value for all glyphs), GIDValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (one value for each glyph), GIDValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (unknown format), value list #%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (glyph index based), GIDPairValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (glyph class based), ClassPairValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay1", "PosFormat %1 (unknown format), pair value list #%2."),
};
[[maybe_unused]] const char* const textViewTexts[] = {
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "[NOTE] 'GPOS' positioning format %1 not supported for lookup type %2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "Glyph Index"),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "Class Value"),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "SubTable information not available."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "SubTable#%1, "),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (one value for all glyphs), GIDValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (one value for each glyph), GIDValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (unknown format), value list #%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (glyph index based), GIDPairValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (glyph class based), ClassPairValues#%2."),
    QT_TRANSLATE_NOOP("OTFGPOSDisplay3", "PosFormat %1 (unknown format), pair value list #%2."),
};

}  // namespace

// Points the reader at subtable s: its value list, its value formats and, for class pairs, its
// coverage and class definitions. The old references are dropped first, so an unsupported type or
// format leaves an empty value list, which the callers treat as no records. It does not touch
// currentRow; selectEntry sets that.
void GposAdjustmentRecords::selectSubtable(OTFLookupDisplay* view, int s, const char* context) {
  valueList.clear();
  coverage.clear();
  classDef1.clear();
  classDef2.clear();
  valueFormat = 0;
  valueFormat2 = 0;
  if (!view->subTableRef.isList()) return;
  posFormat = view->subTableRef.valueInt(s, "PosFormat");
  const QVYRffXNode row = view->subTableRef.child(s, "Positioning");
  const int type = view->lookupType;
  // Both single formats keep their records in a list of the same name and have one value format;
  // posFormat then matters only for the subtitle.
  if (type == GPOS_SINGLE_TYPE && (posFormat == 1 || posFormat == 2)) {
    valueList = row.child("GIDValues");
    valueFormat = view->subTableRef.valueInt(s, "Positioning/ValueFormat");
  } else if (type == GPOS_PAIR_TYPE && (posFormat == 1 || posFormat == 2)) {
    if (posFormat == 1) {
      valueList = row.child("GIDPairValues");
    } else {
      // Class pairs name classes rather than glyphs, so readRecords needs these three tables to
      // turn a class value into glyphs.
      valueList = row.child("ClassPairValues");
      coverage = row.child("Coverage");
      classDef1 = row.child("ClassDef1");
      classDef2 = row.child("ClassDef2");
    }
    // Each glyph of a pair has its own value format, and rebindEditors uses it to decide which of
    // that glyph's fields to show.
    valueFormat = view->subTableRef.valueInt(s, "Positioning/ValueFormat1");
    valueFormat2 = view->subTableRef.valueInt(s, "Positioning/ValueFormat2");
  } else {
    QVYRApplication::message(
        QCoreApplication::translate(context, "[NOTE] 'GPOS' positioning format %1 not supported for lookup type %2.")
            .arg(posFormat)
            .arg(type));
  }
}

// Flattens the records of the subtables into one sequence for the scroll bar. Two subtables with 3
// and 2 rows give (0,0), (0,1), (0,2), (1,0), (1,1), so position 3 is row 0 of subtable 1. The
// loop moves the current subtable along and leaves it at the last one, so selectEntry has to be
// called afterwards.
void GposAdjustmentRecords::buildEntries(OTFLookupDisplay* view, const char* context) {
  entries.clear();
  const int subtables = rowCountOf(view->subTableRef);
  for (int s = 0; s < subtables; ++s) {
    selectSubtable(view, s, context);
    const int rows = rowCountOf(valueList);
    for (int r = 0; r < rows; ++r) entries.emplace_back(s, r);
  }
}

// Makes entry n current, loading its subtable. The check flag decides what an n outside the
// entries does: with it the current row is kept, provided it still lies inside the current value
// list; without it the selection is dropped. With check set, a row beyond the end of the list also
// ends in no selection.
void GposAdjustmentRecords::selectEntry(OTFLookupDisplay* view, int n, bool check, const char* context) {
  if (n >= 0 && size_t(n) < entries.size()) {
    currentRow = entries[size_t(n)].second;
    selectSubtable(view, entries[size_t(n)].first, context);
  } else if (!check) {
    currentRow = none;
  }
  // Without a row the value list is cleared too, so that readRecords stops at its list test
  // instead of reading a row that does not exist.
  if (currentRow == none || (check && currentRow >= rowCountOf(valueList))) {
    currentRow = none;
    valueList.clear();
  }
}

// Loads the current record into value1, value2 and the glyph and class fields, from the list and
// row that selectEntry chose. It also replaces a glyph picked in a combo box by the record's own
// glyph or, for a class, by the first glyph of that class.
void GposAdjustmentRecords::readRecords(OTFLookupDisplay* view) {
  // Zeroed before the early returns, so that a single adjustment has no second value and a missing
  // record leaves no numbers of the previous one behind.
  for (int i = 0; i < 4; ++i) value1[i] = value2[i] = 0;
  if (!valueList.isList()) return;
  const int row = currentRow;
  const int type = view->lookupType;
  if (type == GPOS_SINGLE_TYPE) {
    class1Glyphs.clear();
    class2Glyphs.clear();
    class1 = class2 = glyph2 = none;
    glyph1 = valueList.valueInt(row, "GID");
    // A list of one glyph, so the combo box is filled the same way for glyph records as for
    // classes.
    class1Glyphs.push_back(uint32_t(glyph1));
    for (int i = 0; i < 4; ++i) value1[i] = valueList.valueInt(row, valueColumns1[i]);
    return;
  }
  if (type != GPOS_PAIR_TYPE) {
    class1Glyphs.clear();
    class2Glyphs.clear();
    glyph1 = glyph2 = class1 = class2 = none;
    return;
  }
  if (posFormat == 1) {
    class1Glyphs.clear();
    class2Glyphs.clear();
    class1 = class2 = none;
    glyph1 = valueList.valueInt(row, "GID1");
    glyph2 = valueList.valueInt(row, "GID2");
    class1Glyphs.push_back(uint32_t(glyph1));
    class2Glyphs.push_back(uint32_t(glyph2));
  } else if (posFormat == 2) {
    // Class 0 is a real class in OpenType, so a failed read has to be told from a value of 0; only
    // the former becomes none.
    bool ok = false;
    class1 = valueList.valueInt(row, "Class1", &ok);
    if (!ok) class1 = none;
    class2 = valueList.valueInt(row, "Class2", &ok);
    if (!ok) class2 = none;
    class1Glyphs.clear();
    class2Glyphs.clear();
    // The first class also gets the coverage table: a pair subtable applies only to first glyphs
    // in its coverage, and class 0 means the covered glyphs that ClassDef1 does not list. The
    // format has no coverage for second glyphs, hence the empty node on the next line.
    if (!collectClassGlyphs(class1Glyphs, uint32_t(class1), classDef1, coverage)) class1 = none;
    if (!collectClassGlyphs(class2Glyphs, uint32_t(class2), classDef2, QVYRffXNode())) class2 = none;
    // The first glyph of a class stands for the whole class until the user picks another one in
    // the combo box.
    glyph1 = class1 != none && !class1Glyphs.empty() ? int32_t(class1Glyphs.front()) : none;
    glyph2 = class2 != none && !class2Glyphs.empty() ? int32_t(class2Glyphs.front()) : none;
  } else {
    glyph1 = glyph2 = class1 = class2 = none;
  }
  for (int i = 0; i < 4; ++i) {
    value1[i] = valueList.valueInt(row, valueColumns2[0][i]);
    value2[i] = valueList.valueInt(row, valueColumns2[1][i]);
  }
}

// Guesses the writing direction from the values: vertical only if the X values are all zero and
// some Y value is not. A lone YAdv of -50 gives vertical; YPlc 10 with XAdv 20 gives horizontal,
// and so does a record of zeros. For a pair the values of both glyphs count together.
bool GposAdjustmentRecords::verticalWriting(int lookupType) const {
  if (lookupType == GPOS_SINGLE_TYPE) return value1[0] == 0 && value1[2] == 0 && (value1[1] != 0 || value1[3] != 0);
  const bool noX = value1[0] == 0 && value1[2] == 0 && value2[0] == 0 && value2[2] == 0;
  const bool anyY = value1[1] != 0 || value1[3] != 0 || value2[1] != 0 || value2[3] != 0;
  return noX && anyY;
}

void GposAdjustmentRecords::setWritingDirection(const Widgets& w, int lookupType) const {
  // Other lookup types have no values to judge by, so the direction choice is hidden.
  if (lookupType != GPOS_SINGLE_TYPE && lookupType != GPOS_PAIR_TYPE) {
    w.horizontal->hide();
    w.vertical->hide();
    return;
  }
  const bool vertical = verticalWriting(lookupType);
  {
    // Changing the vertical button would call the view's setVerticalWriting and draw too early;
    // the callers draw once themselves when their state is complete.
    const QSignalBlocker b1(w.horizontal);
    const QSignalBlocker b2(w.vertical);
    w.vertical->setChecked(vertical);
    w.horizontal->setChecked(!vertical);
  }
  w.horizontal->show();
  w.vertical->show();
}

// Moves the editors and glyph combo boxes to the current record. Call it after readRecords, whose
// glyph lists and values it uses. The combo boxes are refilled even without a font or record; only
// the binding of editors is skipped then.
void GposAdjustmentRecords::rebindEditors(QWidget* view, const Widgets& w, int lookupType, QVYRffFile* file,
                                          uint32_t fontIndex) {
  // The old bindings go first, so that no editor stays tied to the fields of the previous record.
  removeValueEditors(view);
  QVYRffOTFMainNode* font = otfMainNode(file, fontIndex);
  // The gid goes in as noindex and is read back after the combo box is filled; an empty box gives
  // none, whatever the gid holds.
  uint32_t gid = QVYRff::noindex;
  fillGlyphCombo(w.combo[0], class1Glyphs, font, &gid, false, true);
  glyph1 = w.combo[0]->count() ? int32_t(gid) : none;
  gid = QVYRff::noindex;
  fillGlyphCombo(w.combo[1], class2Glyphs, font, &gid, false, true);
  glyph2 = w.combo[1]->count() ? int32_t(gid) : none;
  if (!font || !hasRecord()) return;

  // Path prefix of the current row. With currentRow 3 and the column "XAdv" the editor is bound to
  // the list's path followed by "#3/XAdv".
  const QByteArray base = QByteArray::fromStdString(valueList.path()) + "#" + QByteArray::number(currentRow) + "/";
  auto bind = [&](const char* column, QObject* editor) {
    bindValueEditor(view, file, (base + column).constData(), editor);
  };
  // Applies one value format to a glyph's edits and labels alike, so a field and its label appear
  // and disappear together.
  auto showByFormat = [&](int g, int format) {
    showValueFormatWidgets(format, w.valueEdit[g][0], w.valueEdit[g][1], w.valueEdit[g][2], w.valueEdit[g][3]);
    showValueFormatWidgets(format, w.valueLabel[g][0], w.valueLabel[g][1], w.valueLabel[g][2], w.valueLabel[g][3]);
  };
  // The class name doubles as the translation context, so it has to equal the context under which
  // the texts were registered at the top and which the views pass in elsewhere.
  const char* context = view->metaObject()->className();
  if (lookupType == GPOS_SINGLE_TYPE) {
    for (QLabel* label : w.glyphLabel) label->setText(QCoreApplication::translate(context, "Glyph Index"));
    bind("GID", w.glyphEdit[0]);
    for (int i = 0; i < 4; ++i) bind(valueColumns1[i], w.valueEdit[0][i]);
    // A single adjustment has no second glyph. The group is shown again in the pair branch, since
    // one view can switch between both types.
    w.glyph2Group->hide();
    showByFormat(0, valueFormat);
    return;
  }
  if (lookupType != GPOS_PAIR_TYPE) return;
  if (posFormat == 1) {
    for (QLabel* label : w.glyphLabel) label->setText(QCoreApplication::translate(context, "Glyph Index"));
    bind("GID1", w.glyphEdit[0]);
    bind("GID2", w.glyphEdit[1]);
  } else if (posFormat == 2) {
    for (QLabel* label : w.glyphLabel) label->setText(QCoreApplication::translate(context, "Class Value"));
    bind("Class1", w.glyphEdit[0]);
    bind("Class2", w.glyphEdit[1]);
  }
  // The column names are the same for glyph pairs and class pairs; only the glyph or class columns
  // bound above differ.
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 4; ++i) bind(valueColumns2[g][i], w.valueEdit[g][i]);
  w.glyph2Group->show();
  showByFormat(0, valueFormat);
  showByFormat(1, valueFormat2);
}

// Describes entry p. The subtable and row come from the entries but the format comes from
// posFormat, so p must be the entry selectEntry made current, or the text mixes two subtables.
QString GposAdjustmentRecords::subtitle(int p, int lookupType, const char* context) const {
  if (p < 0 || size_t(p) >= entries.size())
    return QCoreApplication::translate(context, "SubTable information not available.");
  // For a pair lookup of format 1 the entry (1, 2) reads "SubTable#1, PosFormat 1 (glyph index
  // based), GIDPairValues#2."
  const auto& [s, r] = entries[size_t(p)];
  const char* text = "PosFormat %1 (unknown format), value list #%2.";
  if (lookupType == GPOS_SINGLE_TYPE) {
    if (posFormat == 1)
      text = "PosFormat %1 (one value for all glyphs), GIDValues#%2.";
    else if (posFormat == 2)
      text = "PosFormat %1 (one value for each glyph), GIDValues#%2.";
  } else if (lookupType == GPOS_PAIR_TYPE) {
    if (posFormat == 1)
      text = "PosFormat %1 (glyph index based), GIDPairValues#%2.";
    else if (posFormat == 2)
      text = "PosFormat %1 (glyph class based), ClassPairValues#%2.";
    else
      text = "PosFormat %1 (unknown format), pair value list #%2.";
  }
  return QCoreApplication::translate(context, "SubTable#%1, ").arg(s) +
         QCoreApplication::translate(context, text).arg(posFormat).arg(r);
}

// ---- The adjustment view on a glyph text line ----

OTFGPOSDisplay1::OTFGPOSDisplay1(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  widgets = formWidgets(this);
  // The size is passed on by hand because the spin box is connected only at the end of the
  // constructor.
  m_textarea->setPixelSize(m_ppem_spinbox->value());
  m_textarea->setCentering(3);
  connectControls(this);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGPOSDisplay1::setPixelPerEm);
}

OTFGPOSDisplay1::~OTFGPOSDisplay1() = default;

bool OTFGPOSDisplay1::canShowLookup() {
  return OTFLookupDisplay::canShowLookup() && layoutTable == GposTable &&
         (lookupType == GPOS_SINGLE_TYPE || lookupType == GPOS_PAIR_TYPE);
}

void OTFGPOSDisplay1::syncSettings(bool save) { syncSpinBoxSetting(vyrSettings(), ppemKey, m_ppem_spinbox, save); }

// Shows another lookup from its first record. The base class goes first, since the steps below
// read node, subTableRef and lookupType. The font is given to the text line early because
// rebindEditors takes file and font index back from it.
void OTFGPOSDisplay1::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  m_textarea->setFontInfo(file, node.node() ? otfFontIndex(node.node()) : 0);
  state.buildEntries(this, "OTFGPOSDisplay1");
  {
    // Moving the scroll bar would otherwise run setAdjustment in the middle of the setup; the same
    // steps follow by hand, which also covers a bar that was already at 0.
    const QSignalBlocker block(m_scrollBar);
    // Five entries give the range 0 to 4. No entries give 0 as well, and the subtitle then says
    // that no subtable information is available.
    m_scrollBar->setMaximum(state.entries.empty() ? 0 : int(state.entries.size()) - 1);
    m_scrollBar->setValue(0);
  }
  state.selectEntry(this, 0, true, "OTFGPOSDisplay1");
  state.readRecords(this);
  state.setWritingDirection(widgets, lookupType);
  state.rebindEditors(this, widgets, lookupType, m_textarea->fontNode(), m_textarea->fontIndex());
  updateSubtitle();
  redraw();
  setVisible(subTableRef.isList());
}

// Reads the current record again and draws it. The entries, the scroll range and the editor
// bindings stay as they are.
void OTFGPOSDisplay1::watchFormat() {
  state.readRecords(this);
  redraw();
}

// Shows the entry at a scroll position, keeping the writing direction set so far. A direct call
// moves the bar first, which enters this slot again through valueChanged; the inner call finds the
// bar in place and goes no deeper. With five entries, position 9 puts the bar at 4, and
// selectEntry then ignores the 9 and keeps entry 4.
void OTFGPOSDisplay1::setAdjustment(int position) {
  if (m_scrollBar->value() != position) m_scrollBar->setValue(position);
  state.selectEntry(this, position, true, "OTFGPOSDisplay1");
  state.readRecords(this);
  state.rebindEditors(this, widgets, lookupType, m_textarea->fontNode(), m_textarea->fontIndex());
  updateSubtitle();
  redraw();
}

// Serves as the spin box's slot and as a direct call; the comparison keeps the two in step without
// endless signals.
void OTFGPOSDisplay1::setPixelPerEm(int ppem) {
  if (m_ppem_spinbox->value() != ppem) m_ppem_spinbox->setValue(ppem);
  m_textarea->setPixelSize(ppem);
  redraw();
}

void OTFGPOSDisplay1::setVerticalWriting(bool vertical) {
  if (m_ver_radio->isChecked() != vertical) m_ver_radio->setChecked(vertical);
  redraw();
}

// Replaces only the glyph drawn for the first class; the record and its values stay. An index
// outside the list, such as -1 for no entry, selects none.
void OTFGPOSDisplay1::selectClass1Glyph(int index) {
  const int32_t gid = glyphAt(state.class1Glyphs, index);
  if (gid == state.glyph1) return;
  state.glyph1 = gid;
  redraw();
}

void OTFGPOSDisplay1::selectClass2Glyph(int index) {
  const int32_t gid = glyphAt(state.class2Glyphs, index);
  if (gid == state.glyph2) return;
  state.glyph2 = gid;
  redraw();
}

void OTFGPOSDisplay1::updateSubtitle() {
  m_subtitle_label->setText(state.subtitle(m_scrollBar->value(), lookupType, "OTFGPOSDisplay1"));
}

// Draws the record in two layers: the glyphs without adjustment in grey, then the same glyphs with
// the record's values in black on top, so that the shift can be seen. Clearing comes before the
// test, so a missing record leaves an empty line.
void OTFGPOSDisplay1::redraw() {
  m_textarea->clear();
  if (!state.hasRecord() || (lookupType != GPOS_SINGLE_TYPE && lookupType != GPOS_PAIR_TYPE)) return;
  const bool vertical = m_ver_radio->isChecked();
  const auto& v1 = state.value1;
  const auto& v2 = state.value2;
  const QColor grey("#c0c0c0"), black("#000000");
  m_textarea->setGlyphOpacity(180);
  if (lookupType == GPOS_SINGLE_TYPE) {
    m_textarea->setGlyphColor(grey);
    m_textarea->setShowFlags(vertical ? 0x200041 : 0x200021);
    m_textarea->addGlyph(uint(state.glyph1), 0, 0, 0, 0, 0, 0);
    m_textarea->setGlyphColor(black);
    m_textarea->setShowFlags(vertical ? 0x2000C1 : 0x2000A1);
    m_textarea->addGlyph(uint(state.glyph1), 0, 0, v1[0], v1[1], v1[2], v1[3]);
    return;
  }
  // Pairs are placed with the pen, so the second glyph starts where the first one's advance ends.
  // Only the values along the writing direction are used: Y placement and Y advance here, X
  // placement and X advance in the other branch.
  if (vertical) {
    m_textarea->setGlyphColor(grey);
    m_textarea->setShowFlags(0x200041);
    m_textarea->setPenPosition(0, 0);
    m_textarea->addGlyphAtPen(uint(state.glyph1), 0, 0, 0, 0);
    // Keeps the pen's progress down the line but returns it to x 0, so both glyphs share one
    // vertical axis. The horizontal branch does the same with y.
    m_textarea->setPenPosition(0, m_textarea->penY());
    m_textarea->addGlyphAtPen(uint(state.glyph2), 0, 0, 0, 0);
    m_textarea->setGlyphColor(black);
    m_textarea->setShowFlags(0x2000C1);
    // Back to the origin, so the adjusted pair lies over the grey one and differs from it only by
    // the values.
    m_textarea->setPenPosition(0, 0);
    m_textarea->addGlyphAtPen(uint(state.glyph1), 0, v1[1], 0, v1[3]);
    m_textarea->setPenPosition(0, m_textarea->penY());
    m_textarea->addGlyphAtPen(uint(state.glyph2), 0, v2[1], 0, v2[3]);
  } else {
    m_textarea->setGlyphColor(grey);
    m_textarea->setShowFlags(0x200001);
    m_textarea->setPenPosition(0, 0);
    m_textarea->addGlyphAtPen(uint(state.glyph1), 0, 0, 0, 0);
    m_textarea->setPenPosition(m_textarea->penX(), 0);
    m_textarea->addGlyphAtPen(uint(state.glyph2), 0, 0, 0, 0);
    m_textarea->setGlyphColor(black);
    m_textarea->setShowFlags(0x2000A1);
    m_textarea->setPenPosition(0, 0);
    m_textarea->addGlyphAtPen(uint(state.glyph1), v1[0], 0, v1[2], 0);
    m_textarea->setPenPosition(m_textarea->penX(), 0);
    m_textarea->addGlyphAtPen(uint(state.glyph2), v2[0], 0, v2[2], 0);
  }
}

// ---- The single adjustment view on a glyph text view ----

OTFGPOSDisplay3::OTFGPOSDisplay3(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  widgets = formWidgets(this);
  state.currentRow = GposAdjustmentRecords::none;
  connectControls(this);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGPOSDisplay3::updateTextView);
}

OTFGPOSDisplay3::~OTFGPOSDisplay3() = default;

bool OTFGPOSDisplay3::canShowLookup() {
  return OTFLookupDisplay::canShowLookup() && layoutTable == GposTable && lookupType == GPOS_SINGLE_TYPE;
}

void OTFGPOSDisplay3::syncSettings(bool save) { syncSpinBoxSetting(vyrSettings(), ppemKey, m_ppem_spinbox, save); }

void OTFGPOSDisplay3::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  state.buildEntries(this, "OTFGPOSDisplay3");
  // Forgets the old position; otherwise setAdjustment would return early when the new lookup
  // starts at the same position and would go on showing the old record.
  position = GposAdjustmentRecords::none;
  setSliderRange(m_scrollBar, int(state.entries.size()));
  // Called directly because an unchanged scroll bar value sends no signal. If the new range did
  // send one, the position is already current and this call returns at once.
  setAdjustment(m_scrollBar->value());
  setVisible(subTableRef.isList());
}

void OTFGPOSDisplay3::watchFormat() {
  state.readRecords(this);
  updateTextView();
}

// Unlike the other view, this one skips a position that is already shown, drops the selection for
// a position outside the entries, and chooses the writing direction anew for each record.
void OTFGPOSDisplay3::setAdjustment(int p) {
  if (p == position) return;
  position = p < 0 || size_t(p) >= state.entries.size() ? GposAdjustmentRecords::none : p;
  state.selectEntry(this, position, false, "OTFGPOSDisplay3");
  state.readRecords(this);
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  state.rebindEditors(this, widgets, lookupType, file, node.node() ? otfFontIndex(node.node()) : 0);
  m_subtitle_label->setText(state.subtitle(m_scrollBar->value(), lookupType, "OTFGPOSDisplay3"));
  state.setWritingDirection(widgets, lookupType);
  updateTextView();
}

void OTFGPOSDisplay3::setVerticalWriting(bool vertical) {
  if (m_ver_radio->isChecked() != vertical) m_ver_radio->setChecked(vertical);
  updateTextView();
}

void OTFGPOSDisplay3::selectClass1Glyph(int index) {
  const int32_t gid = glyphAt(state.class1Glyphs, index);
  if (gid == state.glyph1) return;
  state.glyph1 = gid;
  updateTextView();
}

// A single adjustment has an empty second glyph list, so the lookup gives none, which glyph2
// already is, and nothing is drawn.
void OTFGPOSDisplay3::selectClass2Glyph(int index) {
  const int32_t gid = glyphAt(state.class2Glyphs, index);
  if (gid == state.glyph2) return;
  state.glyph2 = gid;
  updateTextView();
}

// Shows the glyph twice at the chosen size: plain in row 0 and with the record's values in row 1.
// The rows stand one below the other for horizontal writing and side by side for vertical, so the
// adjustment can be compared across the line.
void OTFGPOSDisplay3::updateTextView() {
  if (lookupType != GPOS_SINGLE_TYPE) {
    m_text_view->setRowCount(0);
    return;
  }
  const bool vertical = m_ver_radio->isChecked();
  // The bits 0x20 and 0x40 select horizontal and vertical and must not be set together, so one is
  // cleared as the other is set. A showFlags of 0x21 gives 0x41 for vertical writing and stays
  // 0x21 for horizontal.
  const uint32_t flags = vertical ? (showFlags & ~0x20u) | 0x40u : (showFlags & ~0x40u) | 0x20u;
  const double scale = m_ppem_spinbox->value();
  // Groups the changes up to endBatchUpdate; a return added in between would leave the batch open.
  m_text_view->beginBatchUpdate();
  m_text_view->setColumnCount(0, 1);
  m_text_view->setColumnCount(1, 1);
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  const uint32_t fontIndex = node.node() ? otfFontIndex(node.node()) : 0;
  const uint32_t gid = uint32_t(state.glyph1);
  const auto& v = state.value1;
  // The plain glyph has to be placed first, because its rectangle gives the distance to the second
  // row.
  m_text_view->setCharacter(0, 0, file, fontIndex, gid, scale, scale, 0, 0, 0, 0, flags, referenceColor, 0);
  // The glyph's own drawing rectangle: the item's rectangle in the scene
  // also holds the scene's margins, which grow with every drawing.
  const QRectF box = static_cast<QVYRffCharacter*>(m_text_view->item(0, 0))->boundingRect();
  if (vertical)
    m_text_view->setRowPosition(1, box.width(), 0);
  else
    m_text_view->setRowPosition(1, 0, box.height());
  m_text_view->setCharacter(1, 0, file, fontIndex, gid, scale, scale, v[0], v[1], v[2], v[3], flags, adjustedColor,
                            0);
  m_text_view->endBatchUpdate();
}
