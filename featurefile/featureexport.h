// The whole feature file of one font in the order the export command
// writes it: the GPOS part and the GSUB part (each its lookup-feature map,
// language systems, lookup blocks and feature blocks), then the BASE and
// GDEF blocks.
#pragma once

#include "fontlib/base.h"
#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/name.h"
#include "featurefile/feaoutput.h"

// The tables to export (null: not exported) and the font's GDEF, whose mark
// classes and sets the lookup flags name (null when the font has none).
struct FeaExportTables {
  const LayoutTable* gpos = nullptr;
  const LayoutTable* gsub = nullptr;
  const BaseTableRaw* base = nullptr;
  const GdefTableRaw* gdef = nullptr;
  const GdefTableRaw* fontGdef = nullptr;
  // The font's 'name' table, for the names of stylistic sets and character
  // variants (null when it has none).
  const NameTable* name = nullptr;
  // The FeatureVariation records of GPOS and GSUB (feaFeatureVariationCount
  // of their bytes): the feature file cannot state them.
  uint32_t gposFeatureVariations = 0;
  uint32_t gsubFeatureVariations = 0;
};

// The number of FeatureVariation records of a GSUB or GPOS table of
// version 1.1 (0 for version 1.0, no FeatureVariations or bytes that do not
// hold them).
uint32_t feaFeatureVariationCount(const uint8_t* table, size_t length);

// Writes the feature file of the tables into out. The omissions of out
// list what the file leaves out.
void exportFeatureFile2fea(const FeaExportTables& tables, const FeaGlyphNames& names, FeaOutput& out);
