// The order of the feature file: each table's map and language systems,
// its lookup blocks, then its feature blocks.
#include "featurefile/featureexport.h"

#include "featurefile/feaframe.h"
#include "featurefile/feagsub.h"

void exportFeatureFile2fea(const FeaExportTables& tables, const FeaGlyphNames& names, FeaOutput& out) {
  FeaExport ctx{out, names, tables.fontGdef, ""};
  if (tables.gsub) {
    auto* map = new LookupFeatureMap();
    auto* tree = new FeatureBlockTree();
    map->kind = FEA_KIND_GSUB;
    tree->kind = FEA_KIND_GSUB;
    tree->lookupCount = tables.gsub->LookupList.LookupCount;
    mapLookupsToFeatures2fea(&tables.gsub->FeatureList, &tables.gsub->LookupList, &tables.gsub->ScriptList, map, out);
    collectLanguageSystems2fea(tree, &tables.gsub->ScriptList, &tables.gsub->FeatureList, out);
    exportGSUB2fea(tables.gsub, ctx, map, 1);
    dumpFeatureBlocks2fea(tree, out);
    freeLookupFeatureMap2fea(&map);
    freeFeatureBlockTree2fea(&tree);
  }
}
