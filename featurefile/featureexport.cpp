// The order of the feature file: GPOS and GSUB, each with its map and
// language systems, its lookup blocks, then its feature blocks; BASE; GDEF.
#include "featurefile/featureexport.h"

#include "featurefile/feaframe.h"
#include "featurefile/feagdefbase.h"
#include "featurefile/feagpos.h"
#include "featurefile/feagsub.h"
#include "fontlib/reader.h"

namespace {

void layoutPart(const LayoutTable* table, uint32_t kind, int languageSystem, uint32_t featureVariations,
                FeaExport& ctx) {
  auto* map = new LookupFeatureMap();
  auto* tree = new FeatureBlockTree();
  map->kind = kind;
  tree->kind = kind;
  tree->lookupCount = table->LookupList.LookupCount;
  mapLookupsToFeatures2fea(&table->FeatureList, &table->LookupList, &table->ScriptList, map, ctx.out);
  collectLanguageSystems2fea(tree, &table->ScriptList, &table->FeatureList, ctx.out);
  pruneDefaultLanguages2fea(tree, ctx.out);
  if (featureVariations)
    ctx.out.omit("the table's " + std::to_string(featureVariations) +
                 " feature variation records (FeatureVariations) have no feature-file form and are not written");
  if (kind == FEA_KIND_GPOS)
    exportGPOS2fea(table, ctx, map, languageSystem);
  else
    exportGSUB2fea(table, ctx, map, languageSystem);
  if (kind == FEA_KIND_GSUB) {
    // 'aalt' holds its lookups' rules: one compiler refuses references there.
    dumpFeatureBlocks2fea(tree, ctx.out, [&](uint16_t index) {
      if (index >= table->LookupList.LookupCount || !table->LookupList.Lookup) return false;
      ctx.out.at("GSUB", index);
      const bool written = dumpAaltRules2fea(&table->LookupList.Lookup[index], ctx);
      ctx.out.at("GSUB");
      return written;
    }, &ctx.ruleless, &ctx);
  } else {
    dumpFeatureBlocks2fea(tree, ctx.out, nullptr, &ctx.ruleless, &ctx);
  }
  freeLookupFeatureMap2fea(&map);
  freeFeatureBlockTree2fea(&tree);
}

// 'aalt' can hold no script statement: the file's language systems are the
// ones that reach it in the font, so that it keeps its scripts.
void declareAaltLanguageSystems(const LayoutTable* gsub, FeaExport& ctx) {
  FeatureBlockTree tree;
  tree.kind = FEA_KIND_GSUB;
  tree.lookupCount = gsub->LookupList.LookupCount;
  FeaOutput scratch(FeaOutput::Console::Collect);
  collectLanguageSystems2fea(&tree, &gsub->ScriptList, &gsub->FeatureList, scratch);
  ctx.languageSystems = aaltLanguageSystems2fea(&tree, &ctx.aaltUniform);
}

}  // namespace

void exportFeatureFile2fea(const FeaExportTables& tables, const FeaGlyphNames& names, FeaOutput& out) {
  FeaExport ctx{out, names, tables.fontGdef, ""};
  ctx.name = tables.name;
  if (tables.gsub) declareAaltLanguageSystems(tables.gsub, ctx);
  if (tables.gpos) layoutPart(tables.gpos, FEA_KIND_GPOS, 1, tables.gposFeatureVariations, ctx);
  if (tables.gsub) layoutPart(tables.gsub, FEA_KIND_GSUB, tables.gpos ? 0 : 1, tables.gsubFeatureVariations, ctx);
  if (tables.base) dumpBASE2fea(tables.base, ctx);
  if (tables.gdef) dumpGDEF2fea(tables.gdef, ctx);
}

uint32_t feaFeatureVariationCount(const uint8_t* table, size_t length) {
  SfntReader r(table, length);
  if (r.u16(0) != 1 || r.u16(2) < 1) return 0;
  const uint32_t offset = r.u32(10);
  if (!offset) return 0;
  const uint32_t count = r.u32(uint64_t(offset) + 4);
  // Each record: its condition set and its feature table substitution.
  return r.failed() || !r.hasArray(uint64_t(offset) + 8, count, 8) ? 0 : count;
}
