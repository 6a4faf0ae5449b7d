// The GPOS/GSUB viewer: the fill chain of the five combos (each level
// refills the ones below it and keeps the old choice where its text comes
// back), the lazily built pages and the choice of the lookup view.
#include "viewers/layoutdisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/layout.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/settings.h"
#include "viewers/contextdisplay.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/gposattachdisplay.h"
#include "viewers/gsubdisplay.h"
#include "viewers/layoutreport.h"
#include "viewers/viewerhelpers.h"

namespace {

// Leads from a font's GPOS or GSUB table through script, language and feature to one lookup, and
// shows that lookup as node data, an HTML report or a drawing. Each select slot first points the
// references at the choice, then fills the next combo from them, so one choice runs down the
// levels to selectSubTableView. The current functions turn combo rows back into list rows through
// hasDefaultItem, featureMap and lookupMap, which the fills must keep in step with the items.
// Three shown flags tell which pages are built; clearing them makes a page build again when it is
// next selected.
constexpr int32_t kLayoutNone = -1;

// The wait cursor while a page is built.
class LayoutPageCursor {
 public:
  // Qt stacks override cursors, so each one set needs exactly one restore. Tying the pair to a
  // scope keeps them matched on every way out, and the deleted copies prevent a second restore.
  LayoutPageCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~LayoutPageCursor() { QApplication::restoreOverrideCursor(); }
  LayoutPageCursor(const LayoutPageCursor&) = delete;
  LayoutPageCursor& operator=(const LayoutPageCursor&) = delete;
};

// The reference when it names a list, else an empty one.
QVYRffXNode layoutListOrNull(QVYRffXNode reference) {
  // The fills test isList() on the stored reference to choose between a restricted and a full
  // listing, so anything that is not a list must end up as the empty reference.
  if (reference.isList()) return reference;
  return QVYRffXNode();
}

// Makes row current unless it is already (the slots can be called directly).
void layoutSetRow(QComboBox* combo, int row) {
  if (row != combo->currentIndex()) {
    // The callers run the rest of the chain themselves, so the combo stays silent while its row
    // changes.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(row);
  }
}

// "(<row>) <FeatureTag>, <information>" of the list's current row.
QString layoutFeatureItemText(QVYRffList* list) {
  // Works on the list's current row, so the caller must have selected it first. The row number is
  // part of the text, so a feature that moves to another row no longer matches its old text;
  // layoutRestoreFeature makes up for that through the tag.
  if (!list || !list->isRowLoaded()) return QStringLiteral("void");
  return QStringLiteral("(%1) ").arg(list->currentRow()) + list->valueText("FeatureTag") + QStringLiteral(", ") +
         QVYRff::nodeInformation(list);
}

// "(<row>) <information>" of the list's current row.
QString layoutLookupItemText(QVYRffList* list) {
  if (!list || !list->isRowLoaded()) return QStringLiteral("void");
  return QStringLiteral("(%1) ").arg(list->currentRow()) + QVYRff::nodeInformation(list);
}

// "<tag value>, <information>" of every row of list.
void layoutAddTaggedRows(QComboBox* combo, QVYRffList* list, const char* tagName) {
  if (!list) return;
  // The walk moves the list's own current row and ends with no row loaded, so a row selected
  // before the call is lost.
  list->selectFirstRow();
  while (list->isRowLoaded()) {
    combo->addItem(list->valueText(tagName) + QStringLiteral(", ") + QVYRff::nodeInformation(list));
    list->selectNextRow();
  }
}

// The feature item to keep: the old text, else the last item holding the
// old item's quoted tag (the same feature may now be another row), else the
// first feature.
void layoutRestoreFeature(QComboBox* combo, const QString& previous) {
  // A full match wins because it also carries the row number, which tells apart several features
  // with the same tag.
  if (selectComboText(combo, previous, -1)) return;
  static const QRegularExpression quotedTag(QStringLiteral("('....')"));
  const QRegularExpressionMatch match = quotedTag.match(previous);
  if (match.hasMatch()) {
    const QString tag = match.captured(1);
    // With an old item "(3) 'liga', ..." and new items for rows 5 and 8 that both hold 'liga', the
    // search from the end picks row 8. The quotes are part of the captured text, so a bare "liga"
    // in the information does not match.
    for (int i = combo->count() - 1; i >= 0; --i)
      if (combo->itemText(i).contains(tag)) {
        combo->setCurrentIndex(i);
        return;
      }
  }
  // Row 0 is "<any>", so the first feature is row 1; "<any>" is left only when the combo has no
  // feature.
  combo->setCurrentIndex(combo->count() > 1 ? 1 : 0);
}

}  // namespace

OTFLayoutDisplay::OTFLayoutDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  // The lookup view or the note is the first item of the page's layout.
  new QVBoxLayout(imageview);
  readSettings();
  // activated fires for a user's choice only, even when the same item is chosen again, so filling
  // a combo in code does not start these slots.
  connect(m_ttc_combo, &QComboBox::activated, this, &OTFLayoutDisplay::setFontIndex);
  connect(m_layout_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLayout);
  connect(m_script_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectScript);
  connect(m_language_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLanguage);
  connect(m_feature_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectFeature);
  connect(m_lookup_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLookup);
  // After readSettings: restoring the page builds nothing.
  connect(m_subtable_tab, &QTabWidget::currentChanged, this, &OTFLayoutDisplay::selectSubTableView);
}

OTFLayoutDisplay::~OTFLayoutDisplay() {
  featureMap.clear();
  lookupMap.clear();
  lookupIndexRef.clear();
  featureIndexRef.clear();
  langSysListRef.clear();
  defaultLangSysRef.clear();
  lookupListRef.clear();
  featureListRef.clear();
  scriptListRef.clear();
}

void OTFLayoutDisplay::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncTabWidgetSetting(settings, QStringLiteral("/display/layout/tabindex"), m_subtable_tab, save);
  settings.syncGeometry(QStringLiteral("/display/layout/geometry"), this, save);
  OTFDisplay::syncSettings(save);
}

// ---- the choice ----

int32_t OTFLayoutDisplay::currentLayout() const {
  return m_layout_combo->count() == 0 ? kLayoutNone : m_layout_combo->currentIndex();
}

int32_t OTFLayoutDisplay::currentScript() const {
  // Row 0 is "<any>" and counts as no script, so combo row 2 is row 1 of the ScriptList.
  const int row = m_script_combo->currentIndex();
  return m_script_combo->count() == 0 || row <= 0 ? kLayoutNone : row - 1;
}

int32_t OTFLayoutDisplay::currentLanguage() const {
  // The result is 0 for the default language system and n for row n - 1 of the LangSysList,
  // whether or not "<default>" is in the combo. With it, combo row 2 gives 2 - 1 = 1; without it,
  // combo row 1 gives 1 - 0 = 1; both mean LangSysList row 0.
  const int row = m_language_combo->currentIndex();
  return m_language_combo->count() == 0 || row <= 0 ? kLayoutNone : row - hasDefaultItem;
}

int32_t OTFLayoutDisplay::currentFeature() const {
  const int row = m_feature_combo->currentIndex();
  if (m_feature_combo->count() == 0 || row <= 0) return kLayoutNone;
  // The combo may list only some features, so its rows are not FeatureList rows. With featureMap
  // holding 4 and 7, combo row 2 gives feature 7.
  if (size_t(row - 1) < featureMap.size()) return featureMap[size_t(row - 1)];
  return row - 1;
}

int32_t OTFLayoutDisplay::currentLookup() const {
  // This combo has no "<any>" item, so row 0 is already a lookup and lookupMap is indexed without
  // an offset.
  const int row = m_lookup_combo->currentIndex();
  if (m_lookup_combo->count() == 0 || row < 0) return kLayoutNone;
  if (size_t(row) < lookupMap.size()) return lookupMap[size_t(row)];
  return row;
}

QWidget* OTFLayoutDisplay::lookupView() const {
  // The page's widget is found through the layout and not kept in a member, so whatever replaces
  // it must again be the layout's first item. Null means that the page has not been filled yet.
  QLayout* layout = imageview->layout();
  QLayoutItem* item = layout && layout->count() > 0 ? layout->itemAt(0) : nullptr;
  return item ? item->widget() : nullptr;
}

// ---- font ----

void OTFLayoutDisplay::setOTF(QVYRffOTF* document, uint fontIndex) {
  setDisplayWindowTitle(this, tr("GPOS/GSUB Viewer"), document);
  fillFontIndexCombo(m_ttc_combo, m_ttc_group, document, fontIndex);
  node = otfMainNode(document, fontIndex);
  // A collection without that font still keeps the file, for the next index.
  if (node.isNull()) pointAtFont(node, document, fontIndex);
  setFontIndex(int(fontIndex));
}

void OTFLayoutDisplay::setFontIndex(int index) {
  // An index that names no font leaves node as it was, and the combos are then filled again from
  // that node.
  QVYRffXNode font = otfMainNodeRef(node, uint32_t(index));
  if (!font.isNull()) node = font;
  // Must come before the fill: a lookup of the new font can have the same item text as the old
  // one, and fillLookupCombo would then keep pages built from the previous font.
  clearShownFlags();
  fillLayoutCombo();
}

void OTFLayoutDisplay::clearShownFlags() { dataShown = reportShown = imageShown = false; }

// ---- the five levels ----

void OTFLayoutDisplay::selectLayout(int row) {
  layoutSetRow(m_layout_combo, row);
  // The order matters: updateTableNodes reads tableTag, and fillScriptCombo reads the references
  // that updateTableNodes sets.
  updateLayoutTag();
  updateTableNodes();
  fillScriptCombo();
}

void OTFLayoutDisplay::selectScript(int row) {
  layoutSetRow(m_script_combo, row);
  updateLanguageNodes();
  fillLanguageCombo();
}

void OTFLayoutDisplay::selectLanguage(int row) {
  // The row must be current before the next call, because updateFeatureIndexNode reads the choice
  // back from the combo through currentLanguage.
  layoutSetRow(m_language_combo, row);
  updateFeatureIndexNode();
  fillFeatureCombo();
}

void OTFLayoutDisplay::selectFeature(int row) {
  layoutSetRow(m_feature_combo, row);
  updateLookupIndexNode();
  fillLookupCombo();
}

void OTFLayoutDisplay::selectLookup(int row) {
  layoutSetRow(m_lookup_combo, row);
  // Unlike a refill that finds the old lookup again, choosing a lookup here builds the page anew
  // even when it is the same one.
  clearShownFlags();
  selectSubTableView(m_subtable_tab->currentIndex());
}

void OTFLayoutDisplay::fillLayoutCombo() {
  {
    const QSignalBlocker blocker(m_layout_combo);
    m_layout_combo->clear();
    // An item number of -1 marks a table the font lacks. A font with only GSUB gets gposItem -1
    // and gsubItem 0.
    gposItem = gsubItem = -1;
    QVYRffXNode gpos = node.child("GPOS");
    if (gpos.isValid()) {
      gposItem = m_layout_combo->count();
      m_layout_combo->addItem(QVYRff::nodeTitle(gpos.node()));
    }
    QVYRffXNode gsub = node.child("GSUB");
    if (gsub.isValid()) {
      gsubItem = m_layout_combo->count();
      m_layout_combo->addItem(QVYRff::nodeTitle(gsub.node()));
    }
    // A refilled combo starts on its first table.
    if (m_layout_combo->count() > 0) m_layout_combo->setCurrentIndex(0);
  }
  updateLayoutTag();
  updateTableNodes();
  fillScriptCombo();
}

void OTFLayoutDisplay::updateLayoutTag() {
  const int32_t layout = currentLayout();
  // Tested before the comparison below, because in a font with neither table both layout and
  // gposItem are -1 and would compare equal, giving "GPOS".
  if (layout == kLayoutNone)
    tableTag.clear();
  else
    tableTag = layout == gposItem ? QStringLiteral("GPOS") : QStringLiteral("GSUB");
}

void OTFLayoutDisplay::updateTableNodes() {
  if (tableTag.isEmpty()) {
    // References left from an earlier table would otherwise go on filling the lower combos.
    scriptListRef.clear();
    featureListRef.clear();
    lookupListRef.clear();
    return;
  }
  const QByteArray table = tableTag.toLatin1();
  scriptListRef = node.child(table.constData()).child("ScriptList");
  featureListRef = node.child(table.constData()).child("FeatureList");
  lookupListRef = node.child(table.constData()).child("LookupList");
}

void OTFLayoutDisplay::fillScriptCombo() {
  {
    const QSignalBlocker blocker(m_script_combo);
    // Read before clear(), which also empties the current text.
    const QString previous = m_script_combo->currentText();
    m_script_combo->clear();
    m_script_combo->addItem(tr("<any>"));
    layoutAddTaggedRows(m_script_combo, scriptListRef.list(), "ScriptTag");
    // A script that is gone gives way to the first script, not to "<any>".
    selectComboText(m_script_combo, previous, m_script_combo->count() > 1 ? 1 : 0);
  }
  updateLanguageNodes();
  fillLanguageCombo();
}

void OTFLayoutDisplay::updateLanguageNodes() {
  const int32_t script = currentScript();
  // With "<any>" as the script both language references are empty, so the language combo holds
  // just "<any>" and the features are not restricted by a language.
  if (script == kLayoutNone || !scriptListRef.isList()) {
    defaultLangSysRef.clear();
    langSysListRef.clear();
    return;
  }
  defaultLangSysRef = layoutListOrNull(scriptListRef.child(script, "DefaultLangSys"));
  langSysListRef = layoutListOrNull(scriptListRef.child(script, "LangSysList"));
}

void OTFLayoutDisplay::fillLanguageCombo() {
  {
    const QSignalBlocker blocker(m_language_combo);
    const QString previous = m_language_combo->currentText();
    m_language_combo->clear();
    // Reset on every fill, since currentLanguage subtracts it from the combo row and a value left
    // from another script would shift every language by one.
    hasDefaultItem = 0;
    m_language_combo->addItem(tr("<any>"));
    if (defaultLangSysRef.isList() && defaultLangSysRef.rowCount() > 0) {
      hasDefaultItem = 1;
      m_language_combo->addItem(tr("<default>"));
    }
    layoutAddTaggedRows(m_language_combo, langSysListRef.list(), "LangSysTag");
    // The fallback row equals hasDefaultItem: row 1, "<default>", when there is one, else row 0,
    // "<any>". An old language that is gone therefore does not give way to the first tagged one.
    selectComboText(m_language_combo, previous, hasDefaultItem);
  }
  updateFeatureIndexNode();
  fillFeatureCombo();
}

void OTFLayoutDisplay::updateFeatureIndexNode() {
  // Language 0 reads the single default row; language n reads LangSysList row n - 1, undoing the
  // numbering of currentLanguage.
  const int32_t language = currentLanguage();
  if (language == kLayoutNone)
    featureIndexRef.clear();
  else if (language == 0)
    featureIndexRef = layoutListOrNull(defaultLangSysRef.child(0, "FeatureIndex"));
  else
    featureIndexRef = layoutListOrNull(langSysListRef.child(language - 1, "FeatureIndex"));
}

void OTFLayoutDisplay::fillFeatureCombo() {
  {
    const QSignalBlocker blocker(m_feature_combo);
    const QString previous = m_feature_combo->currentText();
    m_feature_combo->clear();
    featureMap.clear();
    m_feature_combo->addItem(tr("<any>"));
    QVYRffList* features = featureListRef.list();
    // An empty featureIndexRef, from "<any>" or from a language without such a list, leads to the
    // other branch, which offers every feature of the table.
    if (features && featureIndexRef.isList()) {
      const int n = featureIndexRef.rowCount();
      featureMap.reserve(size_t(n));
      for (int row = 0; row < n; ++row) {
        bool ok = false;
        const int index = featureIndexRef.valueInt(row, "Index", &ok);
        // An index that names no feature is passed over.
        QVYRffList* feature = ok ? featureListRef.selectRow(index) : nullptr;
        if (!feature) continue;
        m_feature_combo->addItem(layoutFeatureItemText(feature));
        // Pushed together with each added item, so that entry k always belongs to combo row k + 1.
        // An index passed over above adds neither, which keeps the two in step.
        featureMap.push_back(feature->currentRow());
      }
    } else if (features) {
      // A negative count converted to size_t would become a huge number and make reserve throw, so
      // it is raised to 0 first.
      featureMap.reserve(size_t(std::max(features->count(), 0)));
      for (features->selectFirstRow(); features->isRowLoaded(); features->selectNextRow()) {
        m_feature_combo->addItem(layoutFeatureItemText(features));
        featureMap.push_back(features->currentRow());
      }
    }
    layoutRestoreFeature(m_feature_combo, previous);
  }
  updateLookupIndexNode();
  fillLookupCombo();
}

void OTFLayoutDisplay::updateLookupIndexNode() {
  // Without a chosen feature the reference is empty and fillLookupCombo lists the whole
  // LookupList.
  const int32_t feature = currentFeature();
  if (feature == kLayoutNone)
    lookupIndexRef.clear();
  else
    lookupIndexRef = layoutListOrNull(featureListRef.child(feature, "LookupIndex"));
}

void OTFLayoutDisplay::fillLookupCombo() {
  bool found = false;
  {
    const QSignalBlocker blocker(m_lookup_combo);
    const QString previous = m_lookup_combo->currentText();
    m_lookup_combo->clear();
    lookupMap.clear();
    QVYRffList* lookups = lookupListRef.list();
    // Follows the scheme of fillFeatureCombo, but with no leading "<any>" item: entry k of
    // lookupMap belongs to combo row k.
    if (lookups && lookupIndexRef.isList()) {
      const int n = lookupIndexRef.rowCount();
      lookupMap.reserve(size_t(n));
      for (int row = 0; row < n; ++row) {
        bool ok = false;
        const int index = lookupIndexRef.valueInt(row, "Index", &ok);
        QVYRffList* lookup = ok ? lookupListRef.selectRow(index) : nullptr;
        if (!lookup) continue;
        m_lookup_combo->addItem(layoutLookupItemText(lookup));
        lookupMap.push_back(lookup->currentRow());
      }
    } else if (lookups) {
      lookupMap.reserve(size_t(std::max(lookups->count(), 0)));
      for (lookups->selectFirstRow(); lookups->isRowLoaded(); lookups->selectNextRow()) {
        m_lookup_combo->addItem(layoutLookupItemText(lookups));
        lookupMap.push_back(lookups->currentRow());
      }
    }
    found = selectComboText(m_lookup_combo, previous, 0);
  }
  // The same lookup found again keeps what the pages show.
  if (!found) clearShownFlags();
  // Builds just the page in view, and only if its flag is clear; the other pages wait until their
  // tab is selected.
  selectSubTableView(m_subtable_tab->currentIndex());
}

// ---- the pages ----

void OTFLayoutDisplay::selectSubTableView(int page) {
  // Making the page current re-enters here through currentChanged, which
  // builds it; this call then finds it built.
  if (page != m_subtable_tab->currentIndex()) m_subtable_tab->setCurrentIndex(page);
  switch (page) {
    case DataPage:
      if (!dataShown) updateLookupData();
      break;
    case ReportPage:
      if (!reportShown) updateReport();
      break;
    case ImagePage:
      if (!imageShown) updateLookupImage();
      break;
    default:
      break;
  }
}

void OTFLayoutDisplay::updateLookupData() {
  const LayoutPageCursor cursor;
  // Counts real builds: selectSubTableView skips this call while the page's flag is set.
  ++pageBuilds[DataPage];
  QVYRffNode* subTable = nullptr;
  const int32_t lookup = currentLookup();
  if (lookup != kLayoutNone)
    if (QVYRffList* lookups = lookupListRef.selectRow(lookup)) {
      // The row's own child: a path lookup would leave the list without its row.
      lookups->ensureLoaded();
      subTable = lookups->child("SubTable");
    }
  m_qvyrff_widget->setNode(subTable, 0, 0, 0, 0);
  // Set even when no subtable was found, so an empty page is not built again at each visit.
  dataShown = true;
}

void OTFLayoutDisplay::updateReport() {
  // A level without a choice is passed as -1 converted to uint32_t, which is 0xFFFFFFFF. The
  // language keeps the numbering of currentLanguage, where 0 is the default and not the first
  // LangSysList row.
  const LayoutPageCursor cursor;
  ++pageBuilds[ReportPage];
  const QByteArray tag = tableTag.toLatin1();
  const QString page =
      layoutTableReport(tag.constData(), node, scriptListRef, featureListRef, lookupListRef, langSysListRef,
                        uint32_t(currentScript()), uint32_t(currentFeature()), uint32_t(currentLookup()),
                        uint32_t(currentLanguage()));
  m_subtable_browser->setHtml(page);
  reportShown = true;
}

void OTFLayoutDisplay::updateLookupImage() {
  const LayoutPageCursor cursor;
  ++pageBuilds[ImagePage];
  QLayout* layout = imageview->layout();
  QWidget* view = lookupView();
  const int32_t row = currentLookup();
  bool ok = false;
  // Type 0 stands for no usable lookup: nothing chosen, a LookupType that does not read, or a row
  // that cannot be selected. It matches no case below and ends in showNoLookupView.
  int type = row != kLayoutNone ? lookupListRef.valueInt(row, "LookupType", &ok) : 0;
  if (!ok) type = 0;
  // Selected after the type is read, so the list handed to the view has this row as its current
  // one.
  QVYRffList* lookup = row != kLayoutNone ? lookupListRef.selectRow(row) : nullptr;
  if (!lookup) type = 0;

  // The table is decided before the type because the numbers overlap: in OpenType, type 4 is
  // mark-to-base in GPOS but ligature substitution in GSUB.
  if (tableTag == QLatin1String("GPOS")) {
    switch (type) {
      case GPOS_SINGLE_TYPE:
        showLookupView<OTFGPOSDisplay3>(view, layout, lookup);
        break;
      case GPOS_PAIR_TYPE:
        showLookupView<OTFGPOSDisplay1>(view, layout, lookup);
        break;
      case GPOS_MARK_TO_BASE_TYPE:
      case GPOS_MARK_TO_LIGATURE_TYPE:
      case GPOS_MARK_TO_MARK_TYPE:
        showLookupView<OTFGPOSDisplay4>(view, layout, lookup);
        break;
      case GPOS_CONTEXT_TYPE:
      case GPOS_CHAINED_CONTEXT_TYPE:
        showLookupView<OTFContextualDisplay>(view, layout, lookup);
        break;
      default:
        showNoLookupView(layout, type);
        break;
    }
  } else if (tableTag == QLatin1String("GSUB")) {
    switch (type) {
      case GSUB_SINGLE_TYPE:
      case GSUB_MULTIPLE_TYPE:
      case GSUB_ALTERNATE_TYPE:
      case GSUB_LIGATURE_TYPE:
        showLookupView<OTFGSUBDisplay4>(view, layout, lookup);
        break;
      case GSUB_CONTEXT_TYPE:
      case GSUB_CHAINING_CONTEXT_TYPE:
        showLookupView<OTFContextualDisplay>(view, layout, lookup);
        break;
      default:
        showNoLookupView(layout, type);
        break;
    }
  } else {
    showNoLookupView(layout, type);
  }
  imageShown = true;
}

void OTFLayoutDisplay::showNoLookupView(QLayout* layout, int type) {
  QWidget* view = lookupView();
  // A lookup view goes without writing its settings.
  if (view && !qobject_cast<QLabel*>(view)) {
    // Deleting the widget also takes its item out of the layout, so the label added below becomes
    // the first item, where lookupView looks for it.
    delete view;
    view = nullptr;
  }
  // A label left from an earlier call is reused and only gets a new text.
  auto* label = qobject_cast<QLabel*>(view);
  if (!label) {
    label = new QLabel(QString());
    // Adding the label to the layout makes the page its parent, which then owns it.
    layout->addWidget(label);
  }
  label->setAlignment(Qt::AlignCenter);
  label->setTextFormat(Qt::PlainText);
  // Three cases in order: a type without a view names table and type, type 0 says that no lookup
  // is selected, and an empty tag says that the font has neither table.
  if (!tableTag.isEmpty() && type != 0)
    label->setText(tr("Sorry, no display available for '%1' lookup type %2.").arg(tableTag).arg(type));
  else if (!tableTag.isEmpty())
    label->setText(tr("Sorry, no '%1' table lookup selected for display.").arg(tableTag));
  else
    label->setText(tr("Sorry, no 'GPOS' or 'GSUB' table in this font."));
  label->show();
}
