// The contextual lookup view of the layout viewer's Image page: steps through
// the rules of a (chaining) contextual GPOS or GSUB lookup, offers per
// backtrack, input and lookahead position the glyphs the rule allows, draws
// the chosen string on row 0 of a glyph text view and, on row 1, the string
// the preview engine makes of it when the rule's lookup records are applied.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

#include "nodes/xnode.h"
#include "viewers/forms/OTFContextualDisplay.h"
#include "viewers/lookupdisplay.h"
#include "viewers/selectionhelpers.h"

struct GlyphBuffer;

class OTFContextualDisplay : public OTFLookupDisplay, public Ui::OTFContextualDisplay {
  Q_OBJECT

 public:
  // One rule the view can show.
  struct LookupContext {
    int32_t subtable;   // row of the lookup's "SubTable" list
    int32_t format;     // the subtable's format value
    int32_t classRule;  // row of "ClassRules", -1 for a coverage-based subtable
    int32_t kind;       // ClassBased or CoverageBased
  };
  // Subtable kinds by format; Unknown for any other format.
  enum : int32_t { UnknownKind = 0, GlyphBased = 1, ClassBased = 2, CoverageBased = 3 };
  // currentContext without a context.
  static constexpr int32_t noContext = -1;

  explicit OTFContextualDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFContextualDisplay() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  void syncSettings(bool save) override;

  uint32_t showFlags = 0xA400A1;
  QColor inputColor{255, 0, 0, 192};
  QColor appliedColor{0, 128, 32, 192};
  QColor failedColor{255, 0, 0, 192};
  QColor contextColor{0, 0, 0, 192};
  int32_t currentContext = noContext;
  // The class-based subtable's coverage and class definitions.
  QVYRffXNode coverageRef;
  QVYRffXNode backtrackClassDefRef;
  QVYRffXNode inputClassDefRef;
  QVYRffXNode lookaheadClassDefRef;
  // The rule's sequences (class values or coverages) and lookup records.
  QVYRffXNode backtrackRef;
  QVYRffXNode inputRef;
  QVYRffXNode lookaheadRef;
  QVYRffXNode lookupRecordsRef;
  // Per position, in reading order, the glyphs the rule allows there.
  GlyphRows backtrackGlyphs;
  GlyphRows inputGlyphs;
  GlyphRows lookaheadGlyphs;
  std::vector<LookupContext> contexts;
  // The input glyphs with the rule applied.
  GlyphBuffer* glyphBuffer = nullptr;

 public slots:
  void setCurrentContext(int n);
  void selectBacktrackGlyph(int position, int row);
  void selectInputGlyph(int position, int row);
  void selectLookaheadGlyph(int position, int row);
  void updateContextString();

 protected:
  void collectContexts();
  void updateSubtitle();
  void updateRuleNodes();
  void collectSequenceGlyphs();
  void updateGlyphCombos();
  void setGlyphCell(int row, int column, const QColor& color, uint32_t gid, int xPlacement, int yPlacement,
                    int xAdvance, int yAdvance);
  void drawGlyphSequence(int row, int first, const QColor& color, const GlyphRows& glyphs);
  void drawGlyphBuffer(int row, int first, const QColor& color, const GlyphBuffer* buffer);
  bool applyContext();

 private:
  int32_t contextKind(int32_t subtable);
  void reportGlyphBasedContext(int32_t subtable);
  void addClassContexts(int32_t subtable, int32_t format);
  void addCoverageContext(int32_t subtable, int32_t format);
  // "ChainContextRule" for the chaining lookups, else "ContextRule".
  QByteArray ruleNodeName() const;
  // Row 1 from the buffer on: the result and the first lookahead glyphs.
  void drawResultRow(bool applied);
};
