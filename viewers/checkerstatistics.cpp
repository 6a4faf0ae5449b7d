// The checker's Statistics page: the statistics of the glyphs computed once
// per state of the font, proposed through the mediators of the bound line
// edits and written like edits in the browser.
#include "viewers/checkerstatistics.h"

#include <QLabel>
#include <QPushButton>

#include "document/glyphfont.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/value.h"
#include "nodes/xlineedit.h"
#include "viewers/viewerhelpers.h"

namespace {

// Each row: the stored value's path below the font node and the slot of the
// statistics it is compared with. The 'head' box and the CFF FontBBox share
// the four box slots.
struct StatisticsRow {
  const char* path;
  // Indexes both statistics and statisticSources, so a row's number and the glyph behind it are
  // read with the same slot.
  int slot;
};

// The order is binding: row i here, editors[i] and sources[i] must describe the same value, so a
// row added or moved here has to be added or moved in both constructor lists too, and kRowCount
// has to follow.
constexpr StatisticsRow kRows[OTFCheckerStatistics::kRowCount] = {
    {"head/Struct/xMin", MAXPSTAT_X_MIN},
    {"head/Struct/yMin", MAXPSTAT_Y_MIN},
    {"head/Struct/xMax", MAXPSTAT_X_MAX},
    {"head/Struct/yMax", MAXPSTAT_Y_MAX},
    {"CFF /FontInfo/FontBBox.left", MAXPSTAT_X_MIN},
    {"CFF /FontInfo/FontBBox.bottom", MAXPSTAT_Y_MIN},
    {"CFF /FontInfo/FontBBox.right", MAXPSTAT_X_MAX},
    {"CFF /FontInfo/FontBBox.top", MAXPSTAT_Y_MAX},
    {"hhea/Struct/advanceWidthMax", MAXPSTAT_ADVANCE_WIDTH_MAX},
    {"hhea/Struct/minLeftSideBearing", MAXPSTAT_MIN_LEFT_SIDE_BEARING},
    {"hhea/Struct/minRightSideBearing", MAXPSTAT_MIN_RIGHT_SIDE_BEARING},
    {"hhea/Struct/xMaxExtent", MAXPSTAT_X_MAX_EXTENT},
    {"vhea/Struct/advanceHeightMax", MAXPSTAT_ADVANCE_HEIGHT_MAX},
    {"vhea/Struct/minTopSideBearing", MAXPSTAT_MIN_TOP_SIDE_BEARING},
    {"vhea/Struct/minBottomSideBearing", MAXPSTAT_MIN_BOTTOM_SIDE_BEARING},
    {"vhea/Struct/yMaxExtent", MAXPSTAT_Y_MAX_EXTENT},
    {"maxp/Struct/maxPoints", MAXPSTAT_MAX_POINTS},
    {"maxp/Struct/maxContours", MAXPSTAT_MAX_CONTOURS},
    {"maxp/Struct/maxCompositePoints", MAXPSTAT_MAX_COMPOSITE_POINTS},
    {"maxp/Struct/maxCompositeContours", MAXPSTAT_MAX_COMPOSITE_CONTOURS},
    {"maxp/Struct/maxZones", MAXPSTAT_MAX_ZONES},
    {"maxp/Struct/maxTwilightPoints", MAXPSTAT_MAX_TWILIGHT_POINTS},
    {"maxp/Struct/maxStorage", MAXPSTAT_MAX_STORAGE},
    {"maxp/Struct/maxFunctionDefs", MAXPSTAT_MAX_FUNCTION_DEFS},
    {"maxp/Struct/maxInstructionDefs", MAXPSTAT_MAX_INSTRUCTION_DEFS},
    {"maxp/Struct/maxStackElements", MAXPSTAT_MAX_STACK_ELEMENTS},
    {"maxp/Struct/maxSizeOfInstructions", MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS},
    {"maxp/Struct/maxComponentElements", MAXPSTAT_MAX_COMPONENTS},
    {"maxp/Struct/maxComponentDepth", MAXPSTAT_MAX_COMPONENT_RECURSION},
};

// The rows whose values the glyphs do not give (maxZones to
// maxStackElements): they take the stored values, so they always match.
constexpr int kFirstStoredRow = 20;
// Both bounds are inclusive and count from 0: four 'head', four CFF, four 'hhea' and four 'vhea'
// rows make maxPoints row 16, maxZones row 20 and maxStackElements row 25. A row inserted above
// them shifts both constants.
constexpr int kLastStoredRow = 25;

}  // namespace

OTFCheckerStatistics::OTFCheckerStatistics(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags),
      numberFormat(nullptr, QVYRValidator::UShort, QVYRValidator::Decimal | QVYRValidator::MinusOneIsNone, 4) {
  // Has to come first: it creates the form's widgets, whose pointers the two arrays below copy.
  setupUi(this);
  editors = {m_head_xMin_edit,
             m_head_yMin_edit,
             m_head_xMax_edit,
             m_head_yMax_edit,
             m_cff_left_edit,
             m_cff_bottom_edit,
             m_cff_right_edit,
             m_cff_top_edit,
             m_hhea_advanceWidthMax_edit,
             m_hhea_minLeftSideBearing_edit,
             m_hhea_minRightSideBearing_edit,
             m_hhea_xMaxExtent_edit,
             m_vhea_advanceHeightMax_edit,
             m_vhea_minTopSideBearing_edit,
             m_vhea_minBottomSideBearing_edit,
             m_vhea_yMaxExtent_edit,
             m_maxp_maxPoints_edit,
             m_maxp_maxContours_edit,
             m_maxp_maxCompositePoints_edit,
             m_maxp_maxCompositeContours_edit,
             m_maxp_maxZones_edit,
             m_maxp_maxTwilightPoints_edit,
             m_maxp_maxStorage_edit,
             m_maxp_maxFunctionDefs_edit,
             m_maxp_maxInstructionDefs_edit,
             m_maxp_maxStackElements_edit,
             m_maxp_maxSizeOfInstructions_edit,
             m_maxp_maxComponentElements_edit,
             m_maxp_maxComponentDepth_edit};
  // In the order of kRows like the editors; a swapped pair would still compile but show one
  // value's glyph beside another value.
  sources = {m_head_xMin_gid,
             m_head_yMin_gid,
             m_head_xMax_gid,
             m_head_yMax_gid,
             m_cff_left_gid,
             m_cff_bottom_gid,
             m_cff_right_gid,
             m_cff_top_gid,
             m_hhea_advanceWidthMax_gid,
             m_hhea_minLeftSideBearing_gid,
             m_hhea_minRightSideBearing_gid,
             m_hhea_xMaxExtent_gid,
             m_vhea_advanceHeightMax_gid,
             m_vhea_minTopSideBearing_gid,
             m_vhea_minBottomSideBearing_gid,
             m_vhea_yMaxExtent_gid,
             m_maxp_maxPoints_gid,
             m_maxp_maxContours_gid,
             m_maxp_maxCompositePoints_gid,
             m_maxp_maxCompositeContours_gid,
             m_maxp_maxZones_gid,
             m_maxp_maxTwilightPoints_gid,
             m_maxp_maxStorage_gid,
             m_maxp_maxFunctionDefs_gid,
             m_maxp_maxInstructionDefs_gid,
             m_maxp_maxStackElements_gid,
             m_maxp_maxSizeOfInstructions_gid,
             m_maxp_maxComponentElements_gid,
             m_maxp_maxComponentDepth_gid};
  for (QLabel* label : sources) label->setTextFormat(Qt::PlainText);
  connect(m_check_button, &QPushButton::clicked, this, &OTFCheckerStatistics::checkStatistics);
  connect(m_uncheck_button, &QPushButton::clicked, this, &OTFCheckerStatistics::uncheckStatistics);
  connect(m_apply_button, &QPushButton::clicked, this, &OTFCheckerStatistics::applyStatistics);
  // The connection is to the node member itself, so pointing it at another font in setOTF needs no
  // new connect.
  connect(&node, qOverload<>(&QVYRffXNode::formatChanged), this, &OTFCheckerStatistics::watchFormat);
  // Autohinting options change the statistics.
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app, &QVYRApplication::prefsChanged, this, &OTFCheckerStatistics::watchFormat);
  bindEditors();
}

// The cached statistics belong to the font shown before, so they are dropped first. The source
// labels are plain text bound to no node and have to be emptied by hand. bindEditors reads node
// and therefore comes after pointAtFont.
void OTFCheckerStatistics::setOTF(QVYRffOTF* document, uint fontIndex) {
  statisticsValid = false;
  m_message_label->clear();
  for (QLabel* label : sources) label->clear();
  pointAtFont(node, document, fontIndex);
  bindEditors();
}

// Another font of the same document: the owner is read from node before setOTF points node
// elsewhere. When the owner is no QVYRffOTF the cast gives null, and setOTF gets a null document.
void OTFCheckerStatistics::setFontIndex(int fontIndex) {
  setOTF(qobject_cast<QVYRffOTF*>(node.owner()), uint(fontIndex));
}

// Without a valid font each editor gets an empty reference, so none stays bound to a node of the
// font shown before.
void OTFCheckerStatistics::bindEditors() {
  for (int row = 0; row < kRowCount; ++row) {
    QVYRffXNode reference = node.isValid() ? node.child(kRows[row].path) : QVYRffXNode();
    editors[size_t(row)]->setNode(reference);
  }
  // A font that cannot be written takes no proposals.
  m_apply_button->setEnabled(node.isValid() && !node.isReadOnly());
}

// Returns true when statistics and statisticSources hold the current font's numbers. They are
// reused until setOTF or watchFormat clears the flag; a failed computation leaves the flag false,
// so the next check tries again.
bool OTFCheckerStatistics::computeStatistics() {
  if (statisticsValid) return true;
  prepareFontAutohinting(node.node(), QVYRffFont::noindex);
  if (auto* font = qobject_cast<QVYRffOTFMainNode*>(node.node())) {
    // Counts attempts, failed ones too; the early return for a valid cache does not reach it.
    ++computeCount;
    statisticsValid = font->computeMaxpStatistics(statistics, statisticSources);
  }
  // Also taken when the node is no QVYRffOTFMainNode: the flag was false on entry and nothing has
  // set it since.
  if (!statisticsValid) {
    QVYRApplication::message(tr("[ERROR] Calculation of font statistics failed."), true);
    return false;
  }
  // Runs after the computation, so that the stored values overwrite whatever it left in these
  // slots. A path without a value node leaves its slot as computed.
  for (int row = kFirstStoredRow; row <= kLastStoredRow; ++row) {
    QVYRffXNode stored = node.child(kRows[row].path);
    if (QVYRffValue* value = stored.value()) statistics[kRows[row].slot] = value->intValue();
  }
  return true;
}

void OTFCheckerStatistics::checkStatistics() {
  if (!computeStatistics()) return;
  int staged = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const int slot = kRows[row].slot;
    // The count goes by rows, not slots: a wrong left edge of the box can be proposed in both the
    // 'head' and the CFF row and then counts twice.
    if (editors[size_t(row)]->mediator().stageInt(statistics[slot])) ++staged;
    const int32_t source = statisticSources[slot];
    // A source is either a glyph number or one of two reserved values for the 'fpgm' and 'prep'
    // tables. The reserved ones have to be sorted out before the rest is formatted as a number.
    if (source == MAXPSTAT_GID_FPGM)
      sources[size_t(row)]->setText(QStringLiteral("'%1'").arg(QLatin1String("fpgm")));
    else if (source == MAXPSTAT_GID_PREP)
      sources[size_t(row)]->setText(QStringLiteral("'%1'").arg(QLatin1String("prep")));
    else
      sources[size_t(row)]->setText(numberFormat.intText(source));
  }
  m_message_label->setText(staged ? tr("Click on values you don't want to apply.") : tr("All values match."));
}

// Only the proposals and the message go. The source labels and the cached statistics stay, so
// checking again with the font unchanged computes nothing.
void OTFCheckerStatistics::uncheckStatistics() {
  for (QVYRffXLineEdit* edit : editors) edit->mediator().commitStaged(false);
  m_message_label->clear();
}

void OTFCheckerStatistics::applyStatistics() {
  // Repeats the condition that enables the button, because this public slot can also be called
  // without it.
  if (!node.isValid() || node.isReadOnly()) return;
  for (QVYRffXLineEdit* edit : editors) edit->mediator().commitStaged(true);
}

// Just marks the cache stale, so a run of edits costs one computation at the next check rather
// than one per edit. Proposals and labels already on show are left as they are.
void OTFCheckerStatistics::watchFormat() { statisticsValid = false; }
