// The GPOS attachment lookup views: the mark attachment view with its mouse
// function, and the attachment text line.
#include "viewers/gposattachdisplay.h"

#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cstdio>

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorscene.h"
#include "glyphmodel/textview.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/settings.h"
#include "viewers/selectionhelpers.h"
#include "viewers/textwidget.h"
#include "viewers/viewerhelpers.h"

namespace {

// Shows how GPOS attachment lookups place marks: one base and mark pair joined at their anchors,
// or all glyphs of the lookup on a text line. In OTFGPOSDisplay4, setLookup finds the two arrays
// of subtable 0, then selects the mark, the base and its component; a later choice reruns the part
// of that chain it affects and ends in updateScene. The mark has to be read before the base,
// because the base anchor is looked up by markClass. OTFGPOSDisplay2 rebuilds its line from the
// subtable list on each update. Both views keep their ppem under this one key.
const QString attachPpemKey = QStringLiteral("/display/layout/attachment/ppem");

// Show flag of the marks with their class numbers.
constexpr uint32_t attachAnchorMarks = 0x10000;
// Glyph image, box, caption, anchor marks and grey-scale rendering.
constexpr uint32_t attachLineShowFlags = 0x210091;
// An anchor point a format 2 anchor does not give.
constexpr int attachNoAnchorPoint = 0xFFFF;

// The node paths of an attachment lookup type below a "SubTable" row: the
// first (mark) array, the second (base, ligature or mark2) array and the
// anchor list of a second-array row (of a component's row for type 5).
struct AttachPaths {
  const char* markArray;
  const char* baseArray;
  const char* anchorList;
};

// The rows stand in the order of the lookup types, so the type less the first type is the index:
// mark-to-ligature, 5 - 4 = 1, gives the LigatureArray row. For other types the result is null,
// which callers must test.
const AttachPaths* attachPathsOf(int lookupType) {
  static const AttachPaths paths[] = {
      {"Positioning/MarkArray", "Positioning/BaseArray", "BaseAnchor"},
      {"Positioning/MarkArray", "Positioning/LigatureArray", "LigatureAnchor"},
      {"Positioning/Mark1Array", "Positioning/Mark2Array", "Mark2Anchor"},
  };
  return lookupType >= GPOS_MARK_TO_BASE_TYPE && lookupType <= GPOS_MARK_TO_MARK_TYPE
             ? &paths[lookupType - GPOS_MARK_TO_BASE_TYPE]
             : nullptr;
}

// A reference that names no list counts as 0 rows, so loops over it simply do not run.
int attachRowCount(QVYRffXNode& list) {
  QVYRffList* l = list.list();
  return l ? l->count() : 0;
}

// A column of a row read as an integer, fallback when it cannot be read.
int attachValue(QVYRffXNode& list, int row, const char* column, int fallback) {
  // The ok flag, not the number, decides: a stored 0 is a valid coordinate or class and must not
  // be taken for a failed read.
  bool ok = false;
  const int v = list.valueInt(row, column, &ok);
  return ok ? v : fallback;
}

// Whether row r of an anchor list holds an anchor. The node tree lists a
// base's absent anchors too, as rows whose coordinates cannot be written
// (in a table that can be written at all).
bool attachAnchorPresent(QVYRffXNode& anchors, int r) {
  QVYRffList* list = anchors.list();
  // selectRow makes r the list's current row, and child() then finds the column by name in that
  // row.
  if (!list || !list->selectRow(r)) return false;
  QVYRffNode* x = list->child("XCoord");
  // A read-only XCoord marks an absent anchor only while the list itself can be written. In a
  // read-only list the flag tells nothing, so there a row with an XCoord counts as present.
  return x && (!x->isReadOnly() || list->isReadOnly());
}

// The same reading for a reference to a single value instead of a list's column; updateScene uses
// it for anchor coordinates, with 0 where there is no anchor.
int attachValue(QVYRffXNode& value, int fallback) {
  bool ok = false;
  const int v = value.valueInt(&ok);
  return ok ? v : fallback;
}

}  // namespace

// ---- The mouse function of the mark attachment view ----

OTFGPOSDisplay4Function::OTFGPOSDisplay4Function(QObject* parent) : QVYRGraphicsEditorFunction(parent) {
  setEventMask(QVYRGraphicsEditorScene::DoubleClickBit | QVYRGraphicsEditorScene::MouseMoveBit |
               QVYRGraphicsEditorScene::MousePressBit | QVYRGraphicsEditorScene::MouseReleaseBit);
}

void OTFGPOSDisplay4Function::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  QVYRGraphicsEditorFunction::mouseMoveEvent(event);
}

void OTFGPOSDisplay4Function::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  std::printf("OTFGPOSDisplay4Function::mousePressEvent(x=%f,y=%f)\n", event->scenePos().x(), event->scenePos().y());
  // Standard output is block buffered when it goes to a file or pipe; the flush brings the line
  // out at once.
  std::fflush(stdout);
  QVYRGraphicsEditorFunction::mousePressEvent(event);
}

void OTFGPOSDisplay4Function::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  std::printf("OTFGPOSDisplay4Function::mouseReleaseEvent(x=%f,y=%f)\n", event->scenePos().x(),
              event->scenePos().y());
  std::fflush(stdout);
  QVYRGraphicsEditorFunction::mouseReleaseEvent(event);
}

// ---- The mark attachment view ----

OTFGPOSDisplay4::OTFGPOSDisplay4(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  // setupUi creates the widgets used below, so it comes first. The signals are connected after
  // readSettings, so widget changes made there do not reach the slots while no lookup is set.
  setupUi(this);
  readSettings();
  // The cast gives null for a scene of another class, and the view then works without the mouse
  // function.
  if (auto* scene = dynamic_cast<QVYRGraphicsEditorScene*>(m_text_view->scene()))
    scene->addFunction(new OTFGPOSDisplay4Function());
  // activated and highlighted share a slot, so moving through the open list already previews each
  // glyph. Both are sent on user action only; filling the combos in setLookup does not run the
  // slots.
  connect(m_mark_combo, qOverload<int>(&QComboBox::activated), this, &OTFGPOSDisplay4::selectMarkGlyph);
  connect(m_mark_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFGPOSDisplay4::selectMarkGlyph);
  connect(m_base_combo, qOverload<int>(&QComboBox::activated), this, &OTFGPOSDisplay4::selectBaseGlyph);
  connect(m_base_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFGPOSDisplay4::selectBaseGlyph);
  connect(m_component_spin, &QSpinBox::valueChanged, this, &OTFGPOSDisplay4::selectLigatureComponent);
  connect(m_ppem_spin, &QSpinBox::valueChanged, this, &OTFGPOSDisplay4::selectPpem);
}

OTFGPOSDisplay4::~OTFGPOSDisplay4() {
  // The coordinate references go before the arrays they were taken from, and all of them before
  // the base class part is destroyed.
  baseYRef.clear();
  baseXRef.clear();
  markYRef.clear();
  markXRef.clear();
  baseArrayRef.clear();
  markArrayRef.clear();
}

bool OTFGPOSDisplay4::canShowLookup() {
  // The table has to be tested along with the type because the numbers repeat: 4 is mark-to-base
  // in GPOS but ligature substitution in GSUB.
  return OTFLookupDisplay::canShowLookup() && layoutTable == GposTable && lookupType >= GPOS_MARK_TO_BASE_TYPE &&
         lookupType <= GPOS_MARK_TO_MARK_TYPE;
}

void OTFGPOSDisplay4::syncSettings(bool save) { syncSpinBoxSetting(vyrSettings(), attachPpemKey, m_ppem_spin, save); }

void OTFGPOSDisplay4::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  // Cleared before the type is tested, so an unsupported lookup leaves both arrays empty instead
  // of keeping those of the previous lookup.
  markArrayRef.clear();
  baseArrayRef.clear();
  if (const AttachPaths* paths = attachPathsOf(attachmentType()); paths && subTableRef.isList()) {
    markArrayRef = subTableRef.child(0, paths->markArray);
    baseArrayRef = subTableRef.child(0, paths->baseArray);
  }
  fillNodeGlyphCombo(m_mark_combo, markArrayRef.node(), "GID", false, true);
  fillNodeGlyphCombo(m_base_combo, baseArrayRef.node(), "GID", false, true);
  // The order matters from here: the component range settles the spin box value that
  // selectBaseRecord is given, and selectMarkRecord sets the markClass it searches for. An empty
  // combo passes index -1 on as the row.
  setComponentRange(m_base_combo->currentIndex());
  selectMarkRecord(m_mark_combo->currentIndex());
  selectBaseRecord(m_base_combo->currentIndex(), m_component_spin->value());
  setMarkTitle();
  setBaseTitle();
  bindMarkEditors();
  bindBaseEditors();
  updateScene();
  if (attachRowCount(subTableRef) >= 2)
    QVYRApplication::message(tr("[WARNING] More than 1 subtables per attachment lookup not supported."));
}

// A format change only redraws: the selected rows, references and bound editors stay as they are.
void OTFGPOSDisplay4::watchFormat() { updateScene(); }

// The argument is not needed, as updateScene reads the ppem from the spin box itself.
void OTFGPOSDisplay4::selectPpem(int) { updateScene(); }

void OTFGPOSDisplay4::selectMarkGlyph(int index) {
  // selectMarkRecord overwrites markClass, so the old class is kept for the comparison. Going from
  // one mark of class 0 to another of class 0 leaves the base anchor and its editors untouched.
  const int32_t previousClass = markClass;
  selectMarkRecord(index);
  setMarkTitle();
  bindMarkEditors();
  if (markClass != previousClass) {
    // The base anchor follows the mark's class.
    selectBaseRecord(baseRow, m_component_spin->value());
    bindBaseEditors();
  }
  updateScene();
}

void OTFGPOSDisplay4::selectBaseGlyph(int index) {
  // The range goes first because it may lower the component that the next line reads. If component
  // 2 was shown and the new ligature has two components, the range becomes 0 to 1 and the value 1.
  setComponentRange(index);
  selectBaseRecord(index, m_component_spin->value());
  setBaseTitle();
  bindBaseEditors();
  updateScene();
}

void OTFGPOSDisplay4::selectLigatureComponent(int component) {
  // Only the anchor depends on the component; the glyph and the title stay the same, so no title
  // is set here.
  selectBaseRecord(baseRow, component);
  bindBaseEditors();
  updateScene();
}

QVYRffXNode OTFGPOSDisplay4::baseAnchors(int r, int c) const {
  const AttachPaths* paths = attachPathsOf(attachmentType());
  // An empty reference has no rows, so selectBaseRecord then finds no anchor and needs no test of
  // its own.
  if (!paths || r < 0) return QVYRffXNode();
  // A ligature has one level more: row r holds a list of components, and each component has its
  // own anchor list. For the other types c is ignored.
  if (attachmentType() == GPOS_MARK_TO_LIGATURE_TYPE)
    return baseArrayRef.child(r, "Component").child(c, paths->anchorList);
  return baseArrayRef.child(r, paths->anchorList);
}

void OTFGPOSDisplay4::setComponentRange(int r) {
  int n = 0;
  if (attachmentType() == 5 && r >= 0) {
    QVYRffXNode components = baseArrayRef.child(r, "Component");
    n = attachRowCount(components);
  }
  {
    // A smaller range can change the value, and the signal would run selectLigatureComponent while
    // baseRow still names the previous base.
    const QSignalBlocker block(m_component_spin);
    // Components count from 0, so three of them give 0 to 2. Without components the range is 0 to
    // 0, and the value 0 serves the other lookup types.
    m_component_spin->setRange(0, n > 0 ? n - 1 : 0);
  }
  m_component_spin->setVisible(n != 0);
  m_component_label->setVisible(n != 0);
}

void OTFGPOSDisplay4::selectMarkRecord(int r) {
  // The old coordinates are dropped first, so that a row that cannot be read leaves none behind.
  markXRef.clear();
  markYRef.clear();
  markClass = attachValue(markArrayRef, r, "Class", none);
  const int gid = attachValue(markArrayRef, r, "GID", none);
  markGlyph = gid == none ? noindex : uint32_t(gid);
  // The coordinates are taken only when both class and glyph could be read; otherwise the
  // references stay empty and updateScene uses 0 for them.
  if (markClass >= 0 && markGlyph != noindex) {
    markXRef = markArrayRef.child(r, "XCoord");
    markYRef = markArrayRef.child(r, "YCoord");
  }
  markRow = r;
}

void OTFGPOSDisplay4::selectBaseRecord(int r, int c) {
  // Left empty when no anchor matches; updateScene takes that as the sign to draw the base alone.
  baseXRef.clear();
  baseYRef.clear();
  const int gid = attachValue(baseArrayRef, r, "GID", none);
  baseGlyph = gid == none ? noindex : uint32_t(gid);
  QVYRffXNode anchors = baseAnchors(r, c);
  const int rows = attachRowCount(anchors);
  // The last anchor of the mark's class wins; absent anchors do not count.
  for (int i = 0; i < rows; ++i) {
    bool ok = false;
    const int cls = anchors.valueInt(i, "Class", &ok);
    if (!ok || cls != markClass || !attachAnchorPresent(anchors, i)) continue;
    baseXRef = anchors.child(i, "XCoord");
    baseYRef = anchors.child(i, "YCoord");
  }
  // Kept so that a new mark class or component can repeat the search on the same base.
  baseRow = r;
}

void OTFGPOSDisplay4::setMarkTitle() {
  const int type = attachmentType();
  QString title;
  if (type == GPOS_MARK_TO_BASE_TYPE || type == GPOS_MARK_TO_LIGATURE_TYPE)
    title = tr("Mark Glyph (#%1,GID=%2,Class=%3)");
  else if (type == GPOS_MARK_TO_MARK_TYPE)
    title = tr("Mark1 Glyph (#%1,GID=%2,Class=%3)");
  else
    title = tr("Mark Glyph");
  // The plain title has no place markers, and arg() on it would make Qt print a warning. The range
  // is the one for which a title with markers was chosen above.
  if (type >= GPOS_MARK_TO_BASE_TYPE && type <= GPOS_MARK_TO_MARK_TYPE)
    title = title.arg(markRow).arg(markGlyph).arg(markClass);
  m_mark_group->setTitle(title);
}

void OTFGPOSDisplay4::setBaseTitle() {
  const int type = attachmentType();
  QString title;
  if (type == GPOS_MARK_TO_BASE_TYPE)
    title = tr("Base Glyph (#%1,GID=%2)");
  else if (type == GPOS_MARK_TO_LIGATURE_TYPE)
    title = tr("Ligature Glyph (#%1,GID=%2)");
  else if (type == GPOS_MARK_TO_MARK_TYPE)
    title = tr("Mark2 Glyph (#%1,GID=%2)");
  else
    title = tr("Base Glyph");
  if (type >= GPOS_MARK_TO_BASE_TYPE && type <= GPOS_MARK_TO_MARK_TYPE) title = title.arg(baseRow).arg(baseGlyph);
  m_base_group->setTitle(title);
}

void OTFGPOSDisplay4::bindMarkEditors() {
  // The old editors are removed first, so that the line edits do not stay tied to the nodes of the
  // mark selected before.
  removeValueEditors(m_mark_group);
  bindNodeEditor(m_mark_group, markXRef.node(), m_xmark_edit);
  bindNodeEditor(m_mark_group, markYRef.node(), m_ymark_edit);
}

void OTFGPOSDisplay4::bindBaseEditors() {
  // Has to run after each selectBaseRecord, which replaces both references.
  removeValueEditors(m_base_group);
  bindNodeEditor(m_base_group, baseXRef.node(), m_xbase_edit);
  bindNodeEditor(m_base_group, baseYRef.node(), m_ybase_edit);
}

void OTFGPOSDisplay4::updateScene() {
  m_text_view->beginBatchUpdate();
  const double scale = m_ppem_spin->value();
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  const uint32_t fontIndex = node.node() ? otfFontIndex(node.node()) : 0;
  // Copies, so that the change below holds for this drawing only. Without a base anchor 0xA50091
  // becomes 0xA40091, while baseShowFlags keeps its value for the next glyph.
  uint32_t baseFlags = baseShowFlags;
  uint32_t markFlags = markShowFlags;
  if (!baseXRef.isValue() || !baseYRef.isValue()) {
    // No anchor of the mark's class: the base alone, without a mark.
    baseFlags &= ~attachAnchorMarks;
    markFlags = 0;
  }
  m_text_view->setCharacter(0, 0, file, fontIndex, baseGlyph, scale, scale, 0, 0, 0, 0, baseFlags, baseColor, 0);
  m_text_view->setCharacter(0, 1, file, fontIndex, markGlyph, scale, scale, 0, 0, 0, 0, markFlags, markColor, 1);

  QVYRffCharacter* base = m_text_view->item(0, 0);
  // Marks of the previous drawing would otherwise stay on the character and pile up with each
  // redraw.
  base->clearMarks();
  const int baseX = attachValue(baseXRef, 0), baseY = attachValue(baseYRef, 0);
  base->addMark(baseX, baseY, markClass, m_component_spin->value());
  // The anchor is in font units, and the character's own transform turns it into the units in
  // which items are placed.
  double bx = 0, by = 0;
  base->transform().toDevice(baseX, baseY, &bx, &by);

  // Two pointers to one object: the character side takes marks and transform, the item side is
  // moved in the scene.
  QVYRffCharacterItem* markItem = m_text_view->item(0, 1);
  QVYRffCharacter* mark = markItem;
  mark->clearMarks();
  const int markX = attachValue(markXRef, 0), markY = attachValue(markYRef, 0);
  mark->addMark(markX, markY, markClass, 0);
  // The mark is moved by the difference of the two mapped anchors. With the base anchor at (30,
  // -40) and the mark anchor at (5, -10) it goes to (25, -30), which puts its anchor at (30, -40).
  double mx = 0, my = 0;
  mark->transform().toDevice(markX, markY, &mx, &my);
  // The mark's item lies in the base's: its anchor falls on the base anchor.
  markItem->setPos(bx - mx, by - my);
  m_text_view->endBatchUpdate();
}

// ---- The attachment text line ----

OTFGPOSDisplay2::OTFGPOSDisplay2(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  m_textarea->setGlyphColor(Qt::black);
  m_textarea->setGlyphOpacity(255);
  m_textarea->setShowFlags(attachLineShowFlags);
  m_textarea->setCentering(2);
  // The slot takes no argument and reads the ppem from the spin box, so setLookup and watchFormat
  // can call it the same way.
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGPOSDisplay2::updateTextWidget);
}

OTFGPOSDisplay2::~OTFGPOSDisplay2() = default;

bool OTFGPOSDisplay2::canShowLookup() {
  return OTFLookupDisplay::canShowLookup() && layoutTable == GposTable && lookupType >= GPOS_MARK_TO_BASE_TYPE &&
         lookupType <= GPOS_MARK_TO_MARK_TYPE;
}

void OTFGPOSDisplay2::syncSettings(bool save) {
  syncSpinBoxSetting(vyrSettings(), attachPpemKey, m_ppem_spinbox, save);
}

void OTFGPOSDisplay2::setLookup(QVYRffNode* lookup) {
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  auto* file = qobject_cast<QVYRffFile*>(node.owner());
  // The font is set before updateTextWidget adds glyphs, since these are given by glyph ID alone.
  m_textarea->setFontInfo(file, node.node() ? otfFontIndex(node.node()) : 0);
  updateTextWidget();
  setVisible(subTableRef.isList());
}

void OTFGPOSDisplay2::watchFormat() { updateTextWidget(); }

void OTFGPOSDisplay2::updateTextWidget() {
  // Clearing comes before the early return, so a lookup that cannot be shown leaves an empty line,
  // not the previous glyphs.
  m_textarea->clear();
  m_textarea->setPixelSize(m_ppem_spinbox->value());
  const AttachPaths* paths = attachPathsOf(lookupType);
  if (!paths || !subTableRef.isList()) return;
  // Pen position in em; a subtable's marks go on one line, its bases on the
  // next, and the next subtable's marks follow its bases on that line.
  double x = 0, y = 0;
  // Adds the present anchors of one list to glyph gid. Base and mark2 lists pass component 0,
  // ligatures call it once per component with that component's number.
  auto addAnchors = [&](QVYRffXNode& anchors, uint gid, int component) {
    const int n = attachRowCount(anchors);
    for (int a = 0; a < n; ++a) {
      if (!attachAnchorPresent(anchors, a)) continue;
      m_textarea->addGlyphAnchor(gid, attachValue(anchors, a, "XCoord", 0), attachValue(anchors, a, "YCoord", 0),
                                 attachValue(anchors, a, "Class", 0), component,
                                 attachValue(anchors, a, "AnchPnt", attachNoAnchorPoint));
    }
  };
  // One layout of the whole line at the end, not one per glyph.
  QVYRffTextWidget* text = m_textarea->text();
  text->beginUpdate();
  const int subtables = attachRowCount(subTableRef);
  for (int s = 0; s < subtables; ++s) {
    QVYRffXNode marks = subTableRef.child(s, paths->markArray);
    const int markCount = attachRowCount(marks);
    for (int r = 0; r < markCount; ++r) {
      const uint gid = uint(attachValue(marks, r, "GID", 0));
      m_textarea->addGlyph(gid, x, y, 0, 0, 0, 0);
      // A mark's single anchor lies in its own row beside the class, so there is no anchor list to
      // walk and the component is 0.
      m_textarea->addGlyphAnchor(gid, attachValue(marks, r, "XCoord", 0), attachValue(marks, r, "YCoord", 0),
                                 attachValue(marks, r, "Class", 0), 0,
                                 attachValue(marks, r, "AnchPnt", attachNoAnchorPoint));
      // Glyphs stand 1.5 em apart, so the third mark of the first subtable is at x = 3.
      x += 1.5;
    }
    x = 0;
    // With two subtables the first marks are at y = 0, the first bases and the second marks share
    // y = 2, and the second bases are at y = 4. x is reset only here, so the second marks continue
    // to the right of the first bases.
    y += 2.0;
    QVYRffXNode bases = subTableRef.child(s, paths->baseArray);
    const int baseCount = attachRowCount(bases);
    for (int r = 0; r < baseCount; ++r) {
      const uint gid = uint(attachValue(bases, r, "GID", 0));
      m_textarea->addGlyph(gid, x, y, 0, 0, 0, 0);
      if (lookupType == GPOS_MARK_TO_LIGATURE_TYPE) {
        QVYRffXNode components = bases.child(r, "Component");
        const int n = attachRowCount(components);
        for (int c = 0; c < n; ++c) {
          QVYRffXNode anchors = components.child(c, paths->anchorList);
          addAnchors(anchors, gid, c);
        }
      } else {
        QVYRffXNode anchors = bases.child(r, paths->anchorList);
        addAnchors(anchors, gid, 0);
      }
      x += 1.5;
    }
  }
  // Closes the beginUpdate above. The loops between have no return, so the two calls stay paired.
  text->endUpdate();
}
