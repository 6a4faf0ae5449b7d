// The whole feature file of one font: the GSUB part (lookup-feature map,
// language systems, lookup blocks, feature blocks) in the order the export
// command writes the tables.
#pragma once

#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "featurefile/feaoutput.h"

// The tables to export (null: not exported) and the font's GDEF, whose mark
// classes and sets the lookup flags name (null when the font has none).
struct FeaExportTables {
  const LayoutTable* gsub = nullptr;
  const GdefTableRaw* fontGdef = nullptr;
};

// Writes the feature file of the tables into out. The omissions of out
// list what the file leaves out.
void exportFeatureFile2fea(const FeaExportTables& tables, const FeaGlyphNames& names, FeaOutput& out);
