// The 'kern' table viewer: the subtable combo, the pair grid over the
// subtable's "KerningPairs" and the two-row preview of the selected pair.
#include "viewers/kerndisplay.h"

#include <QColor>
#include <QSignalBlocker>

#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/textview.h"
#include "nodes/ffwidget.h"
#include "nodes/file.h"
#include "nodes/settings.h"
#include "viewers/viewerhelpers.h"

namespace {

// Image, advance box, caption, antialiasing, grey-scale rendering and the
// lookup views' bit; the box and caption (0xA0) mark one glyph per row.
constexpr uint32_t kernPreviewFlags = 0xA400A1;
constexpr uint32_t kernBoxAndCaption = 0xA0;

// One cell of the preview: row 0 the pair unkerned in grey, row 1 the pair
// kerned in black over it.
struct KernPreviewCell {
  int row;
  int column;
  bool right;      // the right glyph of the pair, else the left one
  bool kerned;     // the left glyph's advance takes the pair's value
  bool boxed;      // box and caption shown
  QColor colour;
};

const KernPreviewCell kernPreviewCells[] = {
    {0, 0, false, false, true, QColor(192, 192, 192, 180)},
    {0, 1, true, false, false, QColor(192, 192, 192, 180)},
    {1, 0, false, true, false, QColor(0, 0, 0, 180)},
    {1, 1, true, false, true, QColor(0, 0, 0, 180)},
};

}  // namespace

OTFKernDisplay::OTFKernDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  previewFlags = kernPreviewFlags;
  setOTF(nullptr, 0);

  connect(m_ttc_combo, &QComboBox::activated, this, &OTFKernDisplay::setFontIndex);
  connect(m_subtable_combo, &QComboBox::activated, this, &OTFKernDisplay::setSubtableIndex);
  connect(m_table_widget, &QVYRffWidget::selectionChanged, this, &OTFKernDisplay::updateTextView);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFKernDisplay::updateTextView);
  connect(&kernListRef, qOverload<>(&QVYRffXNode::formatChanged), this, &OTFKernDisplay::watchFormat);
  connect(&kernListRef, &QVYRffXNode::droppedOwner, this, &QWidget::close);
}

OTFKernDisplay::~OTFKernDisplay() {
  pairsRef.clear();
  kernListRef.clear();
}

void OTFKernDisplay::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncSpinBoxSetting(settings, QStringLiteral("/display/kern/ppem"), m_ppem_spinbox, save);
  settings.syncGeometry(QStringLiteral("/display/kern/geometry"), this, save);
  settings.syncSplitter(QStringLiteral("/display/kern/splitter"), m_splitter, save);
}

void OTFKernDisplay::setOTF(QVYRffOTF* document, uint fontIndex) {
  setDisplayWindowTitle(this, tr("'kern' Table Viewer"), document);
  fillFontIndexCombo(m_ttc_combo, m_ttc_group, document, fontIndex);
  node.set(document, nullptr);
  setFontIndex(int(fontIndex));
}

void OTFKernDisplay::setFontIndex(int index) {
  // The display reference keeps the document as its owner from one font to
  // the next.
  pointAtFont(node, qobject_cast<QVYRffOTF*>(node.owner()), uint32_t(index));
  if (node.isNull())
    kernListRef.clear();
  else
    kernListRef = node.child("kern/List");
  fillSubtableCombo();
  setSubtableIndex(m_subtable_combo->currentIndex());
}

void OTFKernDisplay::fillSubtableCombo() {
  const QSignalBlocker blocker(m_subtable_combo);
  m_subtable_combo->clear();
  const int rows = kernListRef.isValid() ? kernListRef.rowCount() : 0;
  for (int row = 0; row < rows; ++row) m_subtable_combo->addItem(tr("Subtable %1").arg(row));
  if (m_subtable_combo->count() > 0) m_subtable_combo->setCurrentIndex(0);
  m_subtable_combo->setEnabled(m_subtable_combo->count() > 1);
}

void OTFKernDisplay::setSubtableIndex(int row) {
  // Without a subtable the reference names nothing, not the list's column.
  if (row < 0 || kernListRef.isNull())
    pairsRef.clear();
  else
    pairsRef = kernListRef.child(row, "KerningPairs");
  m_table_widget->setNode(pairsRef.isNull() ? nullptr : pairsRef.node(), 0, 0, 0, 0);
  m_table_widget->selectRows(0, 0);
  // selectRows announces only a changed selection; the preview follows the
  // subtable either way.
  updateTextView();
}

void OTFKernDisplay::updateTextView() {
  uint32_t left = noindex;
  uint32_t right = noindex;
  int value = 0;
  auto* file = qobject_cast<QVYRffFile*>(pairsRef.owner());
  const uint32_t fontIndex = node.isNull() || !node.node() ? 0 : otfFontIndex(node.node());
  const double ppem = m_ppem_spinbox->value();

  const QVYRffSelection* selection = m_table_widget->selection();
  if (selection && selection->hasRows() && selection->ranges().size() == 1 &&
      selection->first() == selection->last() && !pairsRef.isNull()) {
    const int row = int(selection->first());
    bool ok = false;
    const int l = pairsRef.valueInt(row, "left", &ok);
    if (ok && l >= 0) left = uint32_t(l);
    const int r = pairsRef.valueInt(row, "right", &ok);
    if (ok && r >= 0) right = uint32_t(r);
    value = pairsRef.valueInt(row, "value", &ok);
    if (!ok) value = 0;
  }

  m_text_view->beginBatchUpdate();
  for (const KernPreviewCell& c : kernPreviewCells) {
    const uint32_t flags = c.boxed ? (previewFlags | kernBoxAndCaption) : (previewFlags & ~kernBoxAndCaption);
    m_text_view->beginChange(c.row, c.column);
    m_text_view->setCharacter(c.row, c.column, file, fontIndex, c.right ? right : left, ppem, ppem, 0, 0,
                              c.kerned ? value : 0, 0, flags, c.colour, c.row);
    m_text_view->endChange(c.row, c.column);
  }
  m_text_view->endBatchUpdate();
}

void OTFKernDisplay::watchFormat() { updateTextView(); }
