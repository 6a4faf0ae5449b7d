// The table viewers' selection helpers.
#include "viewers/selectionhelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>

#include <algorithm>

#include "document/cmapnode.h"
#include "document/glyphservices.h"
#include "document/layoutlistnodes.h"
#include "document/mainnode.h"
#include "nodes/application.h"
#include "nodes/display.h"
#include "nodes/ffdisplay.h"
#include "nodes/list.h"
#include "nodes/xnode.h"
#include "viewers/viewerhelpers.h"

namespace {

// Stands for "no glyph" in results, and as a class value for a position without a class, which
// collectClassGlyphs accepts and leaves empty.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
// Glyph combos grow to names of this many characters at most.
constexpr int kLongestComboName = 40;

// A class can hold every glyph of the font, and a rule can name it (or a
// format 3 rule one coverage) at thousands of positions: a sequence lists at
// most this many glyphs in all, and the positions past them stay empty.
constexpr size_t kSequenceGlyphLimit = 2 * 65536;

// The texts are marked with QT_TRANSLATE_NOOP where they stand, so that the
// translation files hold them.
QString selectionText(const char* text) { return QCoreApplication::translate("QVYRffDisplay", text); }

// Whether the positions up to row reach past the limit; if so, row is
// emptied and the rows left out are named.
bool sequenceLimitReached(GlyphRows& rows, size_t row, size_t* total) {
  *total += rows[row].size();
  // total runs on over the calls for one sequence. With three positions of 60000 glyphs each, the
  // third brings it to 180000, past the limit of 131072: positions 0 and 1 stay and position 2 is
  // emptied. A total equal to the limit still passes.
  if (*total <= kSequenceGlyphLimit) return false;
  rows[row].clear();
  QVYRApplication::message(selectionText(QT_TRANSLATE_NOOP("QVYRffDisplay", "[WARNING] Too many glyphs in this context: positions %1 "
                                                                            "to %2 of %3 are left empty."))
                               .arg(row)
                               .arg(rows.size() - 1)
                               .arg(rows.size()));
  return true;
}

// Drops the const so that the helpers below can take their references as const.
QVYRffNode* resolve(const QVYRffXNode& ref) { return const_cast<QVYRffXNode&>(ref).node(); }

// The internal lists behind the layout list nodes; null for a node of
// another kind.
const LayoutIndexList* indexListOf(const QVYRffXNode& ref) {
  // The cast to the internal type relies on the node's class, so it is made only after
  // qobject_cast has confirmed it. Callers read through the pointer and do not free it.
  auto* list = qobject_cast<QVYRffLayoutIndexList*>(resolve(ref));
  return list ? static_cast<const LayoutIndexList*>(list->intern()) : nullptr;
}

const LayoutIndexListList* indexListListOf(const QVYRffXNode& ref) {
  auto* list = qobject_cast<QVYRffLayoutIndexListList*>(resolve(ref));
  return list ? static_cast<const LayoutIndexListList*>(list->intern()) : nullptr;
}

// The binary search needs the coverage in ascending glyph order; in an unsorted one it could miss
// glyphs that are there. A coverage without items contains nothing.
bool coverageContains(const LayoutIndexList* coverage, uint16_t gid) {
  if (!coverage->items) return false;
  return std::binary_search(coverage->items, coverage->items + coverage->count, gid);
}

}  // namespace

// The glyph index comes first, then the CID entry for a CID-keyed font, then one entry per cmap
// subtable. The first subtable is thus at row 1 or 2 depending on the font, which is why the entry
// is chosen by text, with defaultIndex passed along.
void fillCodeGidCombo(QComboBox* combo, QVYRffNode* node, uint32_t fontIndex, const QString& text, int defaultIndex) {
  if (!combo) return;
  combo->clear();
  combo->addItem(selectionText(QT_TRANSLATE_NOOP("QVYRffDisplay", "Glyph Index (GID)")));
  if (QVYRffOTFMainNode* font = otfMainNode(node, fontIndex)) {
    // The glyph services complete the outline format from the CFF charset.
    if (font->glyphServices()->outlineFormat() & QVYRffOTFMainNode::CidKeyed) combo->addItem(selectionText(QT_TRANSLATE_NOOP("QVYRffDisplay", "Character Identifier (CID)")));
    if (auto* subtables = qobject_cast<QVYRffCmapSubList*>(font->findNode("cmap/List"))) {
      // The loop ends when selectRow refuses a row. The row has to be selected first, because the
      // information is asked of the list itself.
      for (int row = 0; subtables->selectRow(row); ++row) combo->addItem(QVYRff::nodeInformation(subtables));
    }
  }
  selectComboText(combo, text, defaultIndex);
}

void fillBitmapTableCombo(QComboBox* combo, QWidget*, QVYRffNode* node, uint32_t fontIndex) {
  if (!combo) return;
  combo->clear();
  if (QVYRffOTFMainNode* font = otfMainNode(node, fontIndex)) {
    // The tables are looked up among the font's children, so the font is loaded first. A pair is
    // offered only when both of its tables exist.
    font->ensureLoaded();
    if (font->child("bloc") && font->child("bdat")) combo->addItem(QStringLiteral("bloc/bdat"));
    if (font->child("EBLC") && font->child("EBDT")) combo->addItem(QStringLiteral("EBLC/EBDT"));
  }
  // With one entry or none there is nothing to choose, so the combo is disabled.
  combo->setEnabled(combo->count() > 1);
}

void fillStrikeCombo(QComboBox* combo, QWidget*, QVYRffNode* node, uint32_t fontIndex, int kind) {
  if (!combo) return;
  combo->clear();
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  QVYRffNode* table = font ? font->bitmapLocationNode(kind) : nullptr;
  // Any missing link, be it the font, its location table or the size list, leaves the combo empty
  // and disabled.
  if (auto* strikes = table ? qobject_cast<QVYRffList*>(table->findNode("bitmapSizeTable")) : nullptr) {
    for (int row = 0; row < strikes->count(); ++row) {
      if (!strikes->selectRow(row)) continue;
      combo->addItem(QStringLiteral("%1 x %2").arg(strikes->valueText("ppemX"), strikes->valueText("ppemY")));
    }
  }
  combo->setEnabled(combo->count() > 1);
}

// With keep the glyphs are added after the present items, otherwise they replace them. With
// reselect the item shown before is looked up by its text, so its text has to be read before the
// combo is cleared.
void fillGlyphCombo(QComboBox* combo, const GlyphList& glyphs, QVYRffOTFMainNode* font, uint32_t* gid, bool keep,
                    bool reselect) {
  if (!combo) return;
  const QString previous = combo->currentText();
  if (!keep) combo->clear();
  if (font && !glyphs.empty()) {
    // All rows in one insertion: the combo lays itself out once.
    QList<QStandardItem*> items;
    items.reserve(qsizetype(glyphs.size()));
    QString name;
    for (uint32_t g : glyphs) {
      name.clear();
      font->glyphNameDescription(name, g, 0);
      auto* item = new QStandardItem(name);
      // The glyph number travels with the item; it is read back below for gid, so no caller has to
      // parse the name.
      item->setData(g, Qt::UserRole);
      items.append(item);
    }
    // A standard item model takes ownership of the appended items. Any other model gets copies of
    // text and number, and the items are deleted here.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
      model->invisibleRootItem()->appendRows(items);
    } else {
      for (QStandardItem* item : items) {
        combo->addItem(item->text(), item->data(Qt::UserRole));
        delete item;
      }
    }
  }
  if (reselect) {
    // Case has to match, since glyph names such as "a" and "A" differ in nothing else.
    const int found = combo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) combo->setCurrentIndex(found);
  }
  // Reports the glyph current after refilling, which need not be the one shown before; a combo
  // without a current item gives kNoIndex.
  if (gid) {
    const int current = combo->currentIndex();
    *gid = current < 0 ? kNoIndex : combo->itemData(current, Qt::UserRole).toUInt();
  }
  combo->setEnabled(combo->count() > 1);
}

void fillNodeGlyphCombo(QComboBox* combo, QVYRffNode* node, const char* name, bool keep, bool reselect) {
  GlyphList glyphs;
  collectIntegerValues(glyphs, node, name, false);
  fillGlyphCombo(combo, glyphs, otfMainNode(node, 0), nullptr, keep, reselect);
}

// Label and combo of a position are found again by name ("label0", "combo0"), so later calls reuse
// them and create only what is lacking. Null rows hide the container; an empty list shows it with
// no combos.
void buildGlyphComboRow(const GlyphRows* rows, QObject* receiver, const char* slot, QWidget* container,
                        QVYRffOTFMainNode* font, bool reversed) {
  auto* grid = container ? qobject_cast<QGridLayout*>(container->layout()) : nullptr;
  if (grid) {
    const int n = rows ? int(rows->size()) : 0;
    for (int i = 0; i < n; ++i) {
      const QString labelName = QStringLiteral("label%1").arg(i);
      auto* label = container->findChild<QLabel*>(labelName);
      if (!label) {
        label = new QLabel(container);
        label->setObjectName(labelName);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addWidget(label, i, 0);
      }
      // Reversed numbering counts down to 0: three rows are labelled 2, 1, 0.
      label->setText(QString::number(reversed ? n - i - 1 : i));
      const QString comboName = QStringLiteral("combo%1").arg(i);
      auto* combo = container->findChild<QVYRIDComboBox*>(comboName);
      if (!combo) {
        combo = new QVYRIDComboBox(container);
        combo->setObjectName(comboName);
        combo->setId(i);
        // Connected only when the combo is created, so refilling does not make the slot run twice
        // for one choice. A receiver passed for an existing combo is not connected.
        if (receiver && slot) {
          QObject::connect(combo, SIGNAL(activated(int,int)), receiver, slot);
          QObject::connect(combo, SIGNAL(highlighted(int,int)), receiver, slot);
        }
        // A class of thousands of glyphs: the open list lays out rows of
        // one height instead of measuring each.
        if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
        grid->addWidget(combo, i, 1);
      }
      fillGlyphCombo(combo, (*rows)[size_t(i)], font, nullptr, false, false);
      // The combo fits its longest glyph name, counted in characters: sizing
      // to the contents would lay out the text of every item.
      int longest = 0;
      for (int k = 0; k < combo->count(); ++k) longest = std::max(longest, int(combo->itemText(k).size()));
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      // A longest name of 12 characters asks for room for 12, one of 55 for 40.
      combo->setMinimumContentsLength(std::min(longest, kLongestComboName));
      label->show();
      combo->show();
    }
    // Going from five rows to three hides numbers 3 and 4 and stops at 5, where neither widget
    // exists. This relies on the names running from 0 without a gap.
    for (int i = n;; ++i) {
      auto* label = container->findChild<QLabel*>(QStringLiteral("label%1").arg(i));
      auto* combo = container->findChild<QVYRIDComboBox*>(QStringLiteral("combo%1").arg(i));
      if (!label && !combo) break;
      if (label) label->hide();
      if (combo) {
        combo->clear();
        combo->hide();
      }
    }
  }
  if (container) container->setVisible(rows != nullptr);
}

void showValueFormatWidgets(int valueFormat, QWidget* xPlacement, QWidget* yPlacement, QWidget* xAdvance,
                            QWidget* yAdvance) {
  // The order of the array is the order of the bits: a valueFormat of 5 has bits 0 and 2 set and
  // shows xPlacement and xAdvance. Null widgets are skipped.
  QWidget* widgets[4] = {xPlacement, yPlacement, xAdvance, yAdvance};
  for (int bit = 0; bit < 4; ++bit)
    if (widgets[bit]) widgets[bit]->setVisible(valueFormat & (1 << bit));
}

// The result tells whether the class is known, not whether it has glyphs: kNoIndex with a valid
// class definition gives true and an empty list. The range check comes before the class is used as
// an index.
bool collectClassGlyphs(GlyphList& glyphs, uint32_t classValue, const QVYRffXNode& classDef,
                        const QVYRffXNode& coverage) {
  glyphs.clear();
  const LayoutIndexListList* classes = indexListListOf(classDef);
  const LayoutIndexList* covered = indexListOf(coverage);
  const bool known = classes && (classValue == kNoIndex || classValue < classes->count);
  if (!known || classValue == kNoIndex) return known;
  const LayoutIndexList& members = classes->lists[classValue];
  for (uint32_t i = 0; i < members.count; ++i) {
    const uint16_t g = members.items[i];
    // Without a coverage the whole class is taken. With one, class glyphs 5, 9, 12 and coverage 9,
    // 12, 20 leave 9 and 12.
    if (!covered || coverageContains(covered, g)) glyphs.push_back(g);
  }
  return true;
}

// Gives one row of glyphs per class value. An unknown class ends the loop with false, and the rows
// after it stay empty though they exist.
bool collectClassSequenceGlyphs(GlyphRows& rows, const QVYRffXNode& sequence, const QVYRffXNode& classDef,
                                const QVYRffXNode& coverage, bool reversed) {
  rows.clear();
  const LayoutIndexList* values = indexListOf(sequence);
  if (!values) return false;
  const int count = values->count;
  rows.resize(size_t(count));
  bool result = true;
  size_t total = 0;
  for (int i = 0; i < count && result; ++i) {
    // The coverage narrows only the first stored position, k == 0. When reversed, that is the last
    // row: of three values, row 0 shows value 2 and row 2 shows value 0.
    const int k = reversed ? count - 1 - i : i;
    result = collectClassGlyphs(rows[size_t(i)], values->items[k], classDef,
                                k == 0 ? coverage : QVYRffXNode::nullReference());
    if (sequenceLimitReached(rows, size_t(i), &total)) return false;
  }
  return result;
}

// Copies each position's coverage whole, with no class or filter involved. A sequence of no
// positions gives true and no rows; reaching the glyph limit gives false but keeps the rows filled
// so far.
bool collectCoverageSequenceGlyphs(GlyphRows& rows, const QVYRffXNode& sequence, bool reversed) {
  rows.clear();
  const LayoutIndexListList* coverages = indexListListOf(sequence);
  if (!coverages) return false;
  const int count = coverages->count;
  rows.resize(size_t(count));
  size_t total = 0;
  for (int i = 0; i < count; ++i) {
    const LayoutIndexList& c = coverages->lists[reversed ? count - 1 - i : i];
    rows[size_t(i)].assign(c.items, c.items + c.count);
    if (sequenceLimitReached(rows, size_t(i), &total)) return false;
  }
  return true;
}

// Row and column may be -1, as a combo without a current item reports it; that and positions past
// the end give kNoIndex.
uint32_t sequenceGlyphAt(int row, int column, const GlyphRows& rows) {
  if (row < 0 || size_t(row) >= rows.size()) return kNoIndex;
  const GlyphList& glyphs = rows[size_t(row)];
  if (column < 0 || size_t(column) >= glyphs.size()) return kNoIndex;
  return glyphs[size_t(column)];
}

QString nameRecordLabel(const QVYRffXNode& nameList, int row) {
  QVYRffXNode& ref = const_cast<QVYRffXNode&>(nameList);
  // The row is selected first because nodeInformation takes only the list; the values in brackets
  // are read by row number.
  QVYRffList* list = ref.selectRow(row);
  const QString information = QVYRff::nodeInformation(list);
  // All texts go in with one call, so a "%1" inside the record's own text is not replaced.
  return QStringLiteral("#%1 [%2;%3;%4;%5] %6")
      .arg(QString::number(row), ref.valueText(row, "platformID"), ref.valueText(row, "encodingID"),
           ref.valueText(row, "languageID"), ref.valueText(row, "nameID"), information);
}
