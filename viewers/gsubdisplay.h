// The GSUB substitution lookup views for single, multiple, alternate and
// ligature lookups. Both number the entries of the "Substitution" lists of
// every subtable one after another and show one entry at a time.
// OTFGSUBDisplay4 draws an entry on a glyph text view: what is replaced in
// translucent red on a first row, what replaces it in translucent green on a
// second row below. OTFGSUBDisplay1 shows the replaced glyph and one glyph of
// the replacement in two glyph cells, each with a scroll bar. Neither view
// changes the font or follows its edits until the next lookup.
#pragma once

#include <QByteArray>
#include <QColor>

#include <cstdint>
#include <utility>
#include <vector>

#include "nodes/qvyrff.h"
#include "nodes/xnode.h"
#include "viewers/forms/OTFGSUBDisplay1.h"
#include "viewers/forms/OTFGSUBDisplay4.h"
#include "viewers/lookupdisplay.h"

class OTFGSUBDisplay4 : public OTFLookupDisplay, public Ui::OTFGSUBDisplay4 {
  Q_OBJECT

 public:
  explicit OTFGSUBDisplay4(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGSUBDisplay4() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  // The ppem under "/display/layout/substitution/ppem".
  void syncSettings(bool save) override;

  // Show flags of every cell of the text view and the colours of both rows.
  uint32_t showFlags = 0xA400A1;
  QColor inputColor{255, 0, 0, 192};
  QColor outputColor{0, 128, 32, 192};
  // Index into substitutions; noindex (-1) when none is shown.
  int32_t currentSubstitution = int32_t(QVYRff::noindex);
  // (subtable row, entry row) of every entry of every subtable, in order.
  std::vector<std::pair<uint32_t, uint32_t>> substitutions;
  // The glyphs of the entry shown: row 0 and row 1 of the text view.
  std::vector<uint32_t> inputGlyphs;
  std::vector<uint32_t> outputGlyphs;

 public slots:
  // Shows entry i; an index outside the entries shows none. Showing the
  // entry already shown does nothing.
  void setCurrentSubstitution(int i);
  // Draws both rows at the spin box's ppem.
  void updateTextView();

 private:
  void collectSubstitutions();
  void collectSubstitutionGlyphs();
  void updateSubtitle();
};

class OTFGSUBDisplay1 : public OTFLookupDisplay, public Ui::OTFGSUBDisplay1 {
  Q_OBJECT

 public:
  explicit OTFGSUBDisplay1(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGSUBDisplay1() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;

  // The entries of all subtables (a missing "Substitution" list has none).
  int32_t substitutionCount();
  // Entry's input GID (noindex when the entry is not found) and the
  // reference of its output node; true when both were read.
  bool findSubstitution(int32_t entry, uint32_t* inputGid, QVYRffXNode* output);
  // The entry's input GID, noindex when it is not found.
  uint32_t substitutionGlyph(int32_t entry);
  // Output glyph k of the entry (a single substitution has one, whatever k
  // is), noindex when it does not read.
  uint32_t substituteGlyph(int32_t entry, int32_t k);
  // The names the entry rows are read by, for the lookup type; empty for
  // any other type.
  QByteArray inputValueName() const;
  QByteArray outputNodeName() const;
  QByteArray outputValueName() const;

 public slots:
  // Shows an entry in the left cell (and its first output glyph).
  void setGID1Index(int entry);
  // Shows output glyph k of the current entry in the right cell.
  void setGID2Index(int k);

 private:
  void updateScrollBar1Range();
  void updateScrollBar2();
  void updateCharGroup1Title();
  void updateCharGroup2Title();
};
