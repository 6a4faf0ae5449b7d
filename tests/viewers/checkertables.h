// The checker's Statistics page as its users read it: 29 value rows, each a
// caption, a value edit and a source label named from one stem, placed in the
// left or right block of a grid row; and the texts the page sets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "viewers/checkerstatistics.h"

namespace formtest {

struct StatisticsRow {
  const char* stem;
  const char* caption;
  int gridRow;
  bool right;
};

// In the order the page keeps its edits and source labels (not the grid's).
inline const QList<StatisticsRow>& statisticsRows() {
  static const QList<StatisticsRow> rows = {
      {"m_head_xMin", "xMin", 2, false},
      {"m_head_yMin", "yMin", 3, false},
      {"m_head_xMax", "xMax", 4, false},
      {"m_head_yMax", "yMax", 5, false},
      {"m_cff_left", "FontBBox.left", 2, true},
      {"m_cff_bottom", "FontBBox.bottom", 3, true},
      {"m_cff_right", "FontBBox.right", 4, true},
      {"m_cff_top", "FontBBox.top", 5, true},
      {"m_hhea_advanceWidthMax", "advanceWidthMax", 8, false},
      {"m_hhea_minLeftSideBearing", "minLeftSideBearing", 9, false},
      {"m_hhea_minRightSideBearing", "minRightSideBearing", 10, false},
      {"m_hhea_xMaxExtent", "xMaxExtent", 11, false},
      {"m_vhea_advanceHeightMax", "advanceHeightMax", 8, true},
      {"m_vhea_minTopSideBearing", "minTopSideBearing", 9, true},
      {"m_vhea_minBottomSideBearing", "minBottomSideBearing", 10, true},
      {"m_vhea_yMaxExtent", "yMaxExtent", 11, true},
      {"m_maxp_maxPoints", "maxPoints", 14, false},
      {"m_maxp_maxContours", "maxContours", 15, false},
      {"m_maxp_maxCompositePoints", "maxCompositePoints", 14, true},
      {"m_maxp_maxCompositeContours", "maxCompositeContours", 15, true},
      {"m_maxp_maxZones", "maxZones", 16, false},
      {"m_maxp_maxTwilightPoints", "maxTwilightPoints", 16, true},
      {"m_maxp_maxStorage", "maxStorage", 17, false},
      {"m_maxp_maxFunctionDefs", "maxFunctionDefs", 18, false},
      {"m_maxp_maxInstructionDefs", "maxInstructionDefs", 18, true},
      {"m_maxp_maxStackElements", "maxStackElements", 19, false},
      {"m_maxp_maxSizeOfInstructions", "maxSizeOfInstructions", 19, true},
      {"m_maxp_maxComponentElements", "maxComponentElements", 20, false},
      {"m_maxp_maxComponentDepth", "maxComponentDepth", 20, true},
  };
  return rows;
}

// The texts the Statistics page sets, in the order it sets them.
inline QStringList statisticsTexts() {
  QStringList texts{"Form"};
  for (const StatisticsRow& r : statisticsRows()) texts << r.caption;
  texts << "'head' table" << "'CFF ' table" << "'maxp' table" << "'hhea' table" << "'vhea' table" << "GID" << "GID"
        << "Check" << "Uncheck" << "Apply";
  return texts;
}

// What a value edit shows before its window binds it to a font.
inline QString unboundEditText() {
  OTFCheckerStatistics page(nullptr);
  return page.m_head_xMin_edit->text();
}

}  // namespace formtest
