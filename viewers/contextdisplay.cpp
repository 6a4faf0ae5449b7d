// The contextual lookup view: the rules of a lookup as contexts, the glyph
// combos of the current rule's positions and the two rows of its preview.
#include "viewers/contextdisplay.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "fontlib/layoutapply.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/application.h"
#include "nodes/display.h"
#include "nodes/ffdisplay.h"
#include "nodes/file.h"
#include "nodes/settings.h"
#include "viewers/lookuppreview.h"

namespace {

// Shows one rule of a contextual lookup as two rows of glyphs: row 0 holds the chosen string, row
// 1 the same string after the rule's lookup records ran on its input part. Loading a lookup
// flattens its subtables into a list of contexts, from which the scroll bar picks by index. Each
// pick runs a fixed chain: node references, glyph lists read through them, combos, then drawing;
// every step uses the one before. Row 0 is also state, because the engine's glyph buffer is filled
// from its cells. The buffer's length afterwards decides where the lookahead part of row 1 begins.
const QString contextPpemKey = QStringLiteral("/display/layout/context/ppem");
// The glyph buffer starts with room for this many glyphs and grows.
constexpr uint64_t contextBufferSlots = 256;

// A reference to the node at path below row of base; empty when there is no
// such node.
QVYRffXNode contextChildRef(const QVYRffXNode& base, int row, const QByteArray& path) {
  // A reference that names no node is cleared, so callers have a single null state to test;
  // updateGlyphCombos relies on it through isNull().
  QVYRffXNode ref = base.child(row, path.constData());
  if (!ref.isValid()) ref.clear();
  return ref;
}

// The size as a signed int, since it is added to column numbers and compared with signed loop
// counters.
int contextSize(const GlyphRows& rows) { return int(rows.size()); }

// The id combos of a sequence group, by position.
QList<QVYRIDComboBox*> contextCombos(QWidget* group) {
  // Combos nested deeper in the group are not returned. Qt lists children in the order they were
  // added, so position order holds as long as the combos are created in that order.
  return group->findChildren<QVYRIDComboBox*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

OTFContextualDisplay::OTFContextualDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFLookupDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  glyphBuffer = GlyphBufferNew();
  GlyphBufferReserve(glyphBuffer, contextBufferSlots);
  // Connected after the buffer exists: both slots lead to updateContextString, which passes
  // glyphBuffer to the engine, and that pointer is null until GlyphBufferNew has run.
  connect(m_text_scroll, &QScrollBar::valueChanged, this, &OTFContextualDisplay::setCurrentContext);
  connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFContextualDisplay::updateContextString);
}

OTFContextualDisplay::~OTFContextualDisplay() { GlyphBufferDelete(&glyphBuffer); }

// Lookup types are numbered separately in GPOS and GSUB, so the same number names different
// lookups. The table is therefore tested before the type.
bool OTFContextualDisplay::canShowLookup() {
  if (!OTFLookupDisplay::canShowLookup()) return false;
  if (layoutTable == GposTable) return lookupType == GPOS_CONTEXT_TYPE || lookupType == GPOS_CHAINED_CONTEXT_TYPE;
  if (layoutTable == GsubTable) return lookupType == GSUB_CONTEXT_TYPE || lookupType == GSUB_CHAINING_CONTEXT_TYPE;
  return false;
}

void OTFContextualDisplay::syncSettings(bool save) {
  syncSpinBoxSetting(vyrSettings(), contextPpemKey, m_ppem_spinbox, save);
}

void OTFContextualDisplay::setLookup(QVYRffNode* lookup) {
  // The base class goes first, because collectContexts reads subTableRef and nothing in this class
  // sets it.
  OTFLookupDisplay::setLookup(lookup);
  m_title_label->setText(lookupTypeTitle());
  collectContexts();
  setSliderRange(m_text_scroll, int(contexts.size()));
  // Called directly because the scroll bar emits valueChanged only when its value changes, and a
  // new lookup can leave it at the same value. If the signal did fire, this second call finds the
  // context already current and returns.
  setCurrentContext(m_text_scroll->value());
  setVisible(subTableRef.isList());
}

// ---- contexts ----

int32_t OTFContextualDisplay::contextKind(int32_t subtable) {
  // The kind values equal the format numbers 1 to 3, so a known format is its own kind. Format 4,
  // for example, becomes UnknownKind and ends in the warning of collectContexts.
  const int32_t format = subtableFormat(subtable);
  return format >= GlyphBased && format <= CoverageBased ? format : UnknownKind;
}

void OTFContextualDisplay::reportGlyphBasedContext(int32_t) {
  QVYRApplication::message(tr("[NOTE] Glyph based (chaining) contextual lookup not yet supported."));
}

void OTFContextualDisplay::addClassContexts(int32_t subtable, int32_t format) {
  // Each row of "ClassRules" becomes a context of its own. A subtable without such a list adds
  // none and reports nothing.
  QVYRffXNode rules = subTableRef.child(subtable, (subtableDataName() + "/ClassRules").constData());
  const int count = rules.isList() ? rules.rowCount() : 0;
  for (int r = 0; r < count; ++r) contexts.push_back({subtable, format, r, ClassBased});
}

void OTFContextualDisplay::addCoverageContext(int32_t subtable, int32_t format) {
  // A coverage-based subtable is a single rule, so it has no row in "ClassRules"; -1 marks that.
  contexts.push_back({subtable, format, -1, CoverageBased});
}

// An index into contexts is not a subtable number. With subtables of format 3, 1 and 2, the last
// having four class rules, context 0 is subtable 0, contexts 1 to 4 are the rules of subtable 2,
// and subtable 1 gives only a message.
void OTFContextualDisplay::collectContexts() {
  contexts.clear();
  const int subtables = subTableRef.isList() ? subTableRef.rowCount() : 0;
  for (int s = 0; s < subtables; ++s) {
    const int32_t kind = contextKind(s);
    const int32_t format = subtableFormat(s);
    switch (kind) {
      case GlyphBased:
        reportGlyphBasedContext(s);
        break;
      case ClassBased:
        addClassContexts(s, format);
        break;
      case CoverageBased:
        addCoverageContext(s, format);
        break;
      default:
        QVYRApplication::message(tr("[WARNING] Unknown Context type in %1 Lookup #%2 Subtable #%3")
                                     .arg(layoutTable == GposTable ? QStringLiteral("GPOS") : QStringLiteral("GSUB"))
                                     .arg(lookupIndex)
                                     .arg(s));
        break;
    }
  }
  // Indices into the old list mean nothing now. Without this reset, setCurrentContext would take
  // an equal index for no change and leave the previous lookup on screen.
  currentContext = noContext;
}

void OTFContextualDisplay::setCurrentContext(int n) {
  if (n == currentContext) return;
  // An index outside the list, such as 0 for an empty one, becomes noContext. The chain below
  // still runs, so references, glyph lists and combos of the former rule are emptied too.
  if (n < 0 || size_t(n) >= contexts.size()) n = noContext;
  currentContext = n;
  updateSubtitle();
  updateRuleNodes();
  collectSequenceGlyphs();
  updateGlyphCombos();
  updateContextString();
}

void OTFContextualDisplay::updateSubtitle() {
  if (currentContext == noContext) {
    m_subtitle_label->setText(tr("Subtable information not available."));
    return;
  }
  const LookupContext& c = contexts[size_t(currentContext)];
  QString text = tr("%1#%2, %3 %4 ")
                     .arg(QStringLiteral("SubTable"))
                     .arg(c.subtable)
                     .arg(QString::fromLatin1(subtableFormatName()))
                     .arg(c.format);
  // For rule 4 of subtable 0 the text starts with "SubTable#0" and ends with "(glyph class based),
  // ClassRules#4."; a coverage-based context names no rule.
  if (c.kind == ClassBased)
    text += tr("(glyph class based), %1#%2.").arg(QStringLiteral("ClassRules")).arg(c.classRule);
  else if (c.kind == CoverageBased)
    text += tr("(glyph coverage based).");
  m_subtitle_label->setText(text);
}

QByteArray OTFContextualDisplay::ruleNodeName() const {
  // The type alone does not tell a chaining lookup, since its number depends on the table; both
  // are compared. The name must match the child node below a "ClassRules" row.
  const bool chaining = (layoutTable == GposTable && lookupType == GPOS_CHAINED_CONTEXT_TYPE) ||
                        (layoutTable == GsubTable && lookupType == GSUB_CHAINING_CONTEXT_TYPE);
  return chaining ? QByteArrayLiteral("ChainContextRule") : QByteArrayLiteral("ContextRule");
}

void OTFContextualDisplay::updateRuleNodes() {
  // All eight are cleared before the early return and before the branches, as a coverage-based
  // context sets only four of them and would otherwise keep the class definitions of the last
  // class-based one.
  for (QVYRffXNode* ref : {&coverageRef, &backtrackClassDefRef, &inputClassDefRef, &lookaheadClassDefRef, &backtrackRef,
                           &inputRef, &lookaheadRef, &lookupRecordsRef})
    ref->clear();
  if (currentContext == noContext) return;
  const LookupContext& c = contexts[size_t(currentContext)];
  const QByteArray data = subtableDataName();
  if (c.kind == ClassBased) {
    // In a class-based subtable the sequences and lookup records belong to the rule, while the
    // coverage and the class definitions are shared by all its rules and hang on the subtable.
    const QVYRffXNode rules = subTableRef.child(c.subtable, (data + "/ClassRules").constData());
    const QByteArray rule = ruleNodeName();
    backtrackRef = contextChildRef(rules, c.classRule, rule + "/Backtrack");
    inputRef = contextChildRef(rules, c.classRule, rule + "/Input");
    lookaheadRef = contextChildRef(rules, c.classRule, rule + "/Lookahead");
    lookupRecordsRef = contextChildRef(rules, c.classRule, rule + "/Lookup");
    coverageRef = contextChildRef(subTableRef, c.subtable, data + "/Coverage");
    backtrackClassDefRef = contextChildRef(subTableRef, c.subtable, data + "/BacktrackClassDef");
    inputClassDefRef = contextChildRef(subTableRef, c.subtable, data + "/InputClassDef");
    lookaheadClassDefRef = contextChildRef(subTableRef, c.subtable, data + "/LookaheadClassDef");
  } else if (c.kind == CoverageBased) {
    backtrackRef = contextChildRef(subTableRef, c.subtable, data + "/Backtrack");
    inputRef = contextChildRef(subTableRef, c.subtable, data + "/Input");
    lookaheadRef = contextChildRef(subTableRef, c.subtable, data + "/Lookahead");
    lookupRecordsRef = contextChildRef(subTableRef, c.subtable, data + "/Lookup");
  }
}

void OTFContextualDisplay::collectSequenceGlyphs() {
  backtrackGlyphs.clear();
  inputGlyphs.clear();
  lookaheadGlyphs.clear();
  if (currentContext == noContext) return;
  const LookupContext& c = contexts[size_t(currentContext)];
  if (c.kind == ClassBased) {
    // A backtrack is stored nearest glyph first; the view reads left to right.
    collectClassSequenceGlyphs(backtrackGlyphs, backtrackRef, backtrackClassDefRef, QVYRffXNode::nullReference(), true);
    // In the class-based formats the coverage restricts the first input glyph, so only the input
    // sequence gets coverageRef; the other two calls pass a null reference.
    collectClassSequenceGlyphs(inputGlyphs, inputRef, inputClassDefRef, coverageRef, false);
    collectClassSequenceGlyphs(lookaheadGlyphs, lookaheadRef, lookaheadClassDefRef, QVYRffXNode::nullReference(),
                               false);
  } else if (c.kind == CoverageBased) {
    // The last argument is true for the backtrack alone, which is stored in reverse reading order
    // here as well.
    collectCoverageSequenceGlyphs(backtrackGlyphs, backtrackRef, true);
    collectCoverageSequenceGlyphs(inputGlyphs, inputRef, false);
    collectCoverageSequenceGlyphs(lookaheadGlyphs, lookaheadRef, false);
  }
}

void OTFContextualDisplay::updateGlyphCombos() {
  auto* font = qobject_cast<QVYRffOTFMainNode*>(node.node());
  // A sequence without positions has no group either.
  auto rowsOf = [](const QVYRffXNode& ref, const GlyphRows& rows) {
    return ref.isNull() || rows.empty() ? nullptr : &rows;
  };
  buildGlyphComboRow(rowsOf(backtrackRef, backtrackGlyphs), this, SLOT(selectBacktrackGlyph(int, int)),
                     m_backtrack_groupbox, font, true);
  buildGlyphComboRow(rowsOf(inputRef, inputGlyphs), this, SLOT(selectInputGlyph(int, int)), m_input_groupbox, font,
                     false);
  buildGlyphComboRow(rowsOf(lookaheadRef, lookaheadGlyphs), this, SLOT(selectLookaheadGlyph(int, int)),
                     m_lookahead_groupbox, font, false);
}

// ---- drawing ----

void OTFContextualDisplay::setGlyphCell(int row, int column, const QColor& color, uint32_t gid, int xPlacement,
                                        int yPlacement, int xAdvance, int yAdvance) {
  // When the view refuses the change, nothing is set and endChange is not called; the two calls
  // stay paired.
  if (!m_text_view->beginChange(row, column)) return;
  const double ppem = m_ppem_spinbox->value();
  QVYRffNode* font = node.node();
  m_text_view->setCharacter(row, column, qobject_cast<QVYRffFile*>(node.owner()), font ? otfFontIndex(font) : 0, gid,
                            ppem, ppem, xPlacement, yPlacement, xAdvance, yAdvance, showFlags, color, 0);
  // The first cell places its whole row: row 0 at height 0, row 1 one line lower, at lineSpacing
  // times ppem. It is set with every such cell, so it follows the spin box.
  if (column == 0) m_text_view->setRowPosition(row, 0, row * lineSpacing * ppem);
  m_text_view->endChange(row, column);
}

void OTFContextualDisplay::drawGlyphSequence(int row, int first, const QColor& color, const GlyphRows& glyphs) {
  for (int i = 0; i < contextSize(glyphs); ++i) {
    const GlyphList& list = glyphs[size_t(i)];
    // A position that allows no glyph still takes a column, drawn with noindex, so the later
    // columns keep their places.
    setGlyphCell(row, first + i, color, list.empty() ? QVYRff::noindex : list.front(), 0, 0, 0, 0);
  }
}

void OTFContextualDisplay::drawGlyphBuffer(int row, int first, const QColor& color, const GlyphBuffer* buffer) {
  const int32_t n = int32_t(GlyphBufferLength(buffer));
  for (int32_t i = 0; i < n; ++i) {
    int16_t xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
    GlyphBufferGetPosition(buffer, i, &xPlacement, &yPlacement, &xAdvance, &yAdvance);
    // The buffer marks a missing glyph with a negative id, the view with noindex; applyContext
    // converts the other way.
    const int32_t gid = GlyphBufferGetGid(buffer, i);
    setGlyphCell(row, first + i, color, gid < 0 ? QVYRff::noindex : uint32_t(gid), xPlacement, yPlacement, xAdvance,
                 yAdvance);
  }
}

// Reads the input glyphs back from row 0, so that row must be drawn first. Setting the length
// again and zeroing the positions removes what the last run left: lookups may have shortened,
// lengthened or moved the glyphs. The loop goes only as far as the length the buffer reports.
bool OTFContextualDisplay::applyContext() {
  const int b = contextSize(backtrackGlyphs);
  const int32_t reached = int32_t(GlyphBufferSetLength(glyphBuffer, uint32_t(contextSize(inputGlyphs))));
  for (int32_t i = 0; i < reached; ++i) {
    uint32_t gid = QVYRff::noindex;
    if (m_text_view->hasItem(0, b + i)) gid = static_cast<QVYRffCharacter*>(m_text_view->item(0, b + i))->glyphId();
    GlyphBufferSetGid(glyphBuffer, i, gid == QVYRff::noindex ? -1 : int32_t(gid));
    GlyphBufferSetPosition(glyphBuffer, i, 0, 0, 0, 0);
  }
  return ApplyLookupRecordArray(lookupRef, lookupRecordsRef, glyphBuffer, 0);
}

void OTFContextualDisplay::drawResultRow(bool applied) {
  const int b = contextSize(backtrackGlyphs);
  // Taken after the lookups ran, so it can differ from the input length. With 2 backtrack, 3 input
  // and 1 lookahead glyphs, a ligature that joins the input leaves n = 1: row 1 has 4 columns and
  // its lookahead starts at column 3.
  const int n = int(GlyphBufferLength(glyphBuffer));
  m_text_view->setColumnCount(1, b + n + contextSize(lookaheadGlyphs));
  drawGlyphBuffer(1, b, applied ? appliedColor : failedColor, glyphBuffer);
  drawGlyphSequence(1, b + n, contextColor, lookaheadGlyphs);
}

void OTFContextualDisplay::updateContextString() {
  const int b = contextSize(backtrackGlyphs), i = contextSize(inputGlyphs), l = contextSize(lookaheadGlyphs);
  // Every position starts again at its first glyph, the combos with it.
  for (QWidget* group : {static_cast<QWidget*>(m_backtrack_groupbox), static_cast<QWidget*>(m_input_groupbox),
                         static_cast<QWidget*>(m_lookahead_groupbox)})
    for (QVYRIDComboBox* combo : contextCombos(group))
      if (combo->count()) combo->setCurrentIndex(0);
  m_text_view->beginBatchUpdate();
  m_text_view->setColumnCount(0, b + i + l);
  drawGlyphSequence(0, 0, contextColor, backtrackGlyphs);
  drawGlyphSequence(0, b, inputColor, inputGlyphs);
  drawGlyphSequence(0, b + i, contextColor, lookaheadGlyphs);
  // Row 0 has to be complete at this point, because applyContext takes its glyphs from there.
  const bool applied = applyContext();
  drawGlyphSequence(1, 0, contextColor, backtrackGlyphs);
  drawResultRow(applied);
  m_text_view->endBatchUpdate();
}

// ---- the combos ----

void OTFContextualDisplay::selectBacktrackGlyph(int position, int row) {
  const uint32_t gid = sequenceGlyphAt(position, row, backtrackGlyphs);
  // The backtrack comes before the input, so its columns are the same in both rows. The lookup
  // records are not applied again, as applyContext reads input cells only.
  setGlyphCell(0, position, contextColor, gid, 0, 0, 0, 0);
  setGlyphCell(1, position, contextColor, gid, 0, 0, 0, 0);
}

void OTFContextualDisplay::selectInputGlyph(int position, int row) {
  const uint32_t gid = sequenceGlyphAt(position, row, inputGlyphs);
  setGlyphCell(0, contextSize(backtrackGlyphs) + position, inputColor, gid, 0, 0, 0, 0);
  const bool applied = applyContext();
  m_text_view->beginBatchUpdate();
  drawResultRow(applied);
  m_text_view->endBatchUpdate();
}

void OTFContextualDisplay::selectLookaheadGlyph(int position, int row) {
  const uint32_t gid = sequenceGlyphAt(position, row, lookaheadGlyphs);
  const int b = contextSize(backtrackGlyphs);
  setGlyphCell(0, b + contextSize(inputGlyphs) + position, contextColor, gid, 0, 0, 0, 0);
  // The rows differ here. With 2 backtrack glyphs and 3 input glyphs that became 1, lookahead
  // position 0 is column 5 on row 0 and column 3 on row 1.
  setGlyphCell(1, b + int(GlyphBufferLength(glyphBuffer)) + position, contextColor, gid, 0, 0, 0, 0);
}
