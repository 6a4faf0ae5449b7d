// The "Statistics" page of the consistency checker: 29 stored values of
// 'head', 'CFF ', 'hhea', 'vhea' and 'maxp' that sum up the glyphs, set
// against the statistics computed from the glyphs, with the glyph that gives
// each value. Differing values are proposed in their editors and written
// when the user applies them.
#pragma once

#include <array>
#include <cstdint>

#include "fontlib/maxpstats.h"
#include "nodes/validator.h"
#include "viewers/forms/OTFCheckerStatistics.h"
#include "viewers/otfdisplay.h"

class QLabel;
class QVYRffOTF;
class QVYRffXLineEdit;

class OTFCheckerStatistics : public OTFDisplay, public Ui::OTFCheckerStatistics {
  Q_OBJECT

 public:
  static constexpr int kRowCount = 29;

  explicit OTFCheckerStatistics(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The editor and source label of row i (the form's order of the values).
  QVYRffXLineEdit* rowEditor(int row) const { return editors[size_t(row)]; }
  QLabel* rowSource(int row) const { return sources[size_t(row)]; }
  // How often the statistics were computed from the glyphs since the page
  // was made; a check that reuses them leaves it as it is.
  int computations() const { return computeCount; }

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int fontIndex);
  // Computes the statistics (or reuses them) and proposes every value that
  // differs from the stored one.
  void checkStatistics();
  // Drops every proposed value.
  void uncheckStatistics();
  // Writes every proposed value into its table.
  void applyStatistics();
  // Any change of the font or of the preferences makes the next check
  // compute the statistics again.
  void watchFormat() override;

 private:
  bool computeStatistics();
  void bindEditors();

  QVYRValidator numberFormat;
  std::array<QVYRffXLineEdit*, kRowCount> editors{};
  std::array<QLabel*, kRowCount> sources{};
  int32_t statistics[MAXPSTAT_COUNT] = {};
  int32_t statisticSources[MAXPSTAT_COUNT] = {};
  bool statisticsValid = false;
  int computeCount = 0;
};
