// GPOS attachment lookups (cursive, mark-to-base, mark-to-ligature and
// mark-to-mark) and contextual positioning in the feature file.
#include "featurefile/feagpos.h"

namespace {

void notExported(const char* what, const SubTableStruct* slot, FeaExport& ctx) {
  ctx.out.comment(std::string(what) + " format " + std::to_string(slot->SubstFormat) + " is not exported");
  ctx.out.omit(std::string(what) + " is not exported");
}

}  // namespace

void dumpSubTableCursivePos2fea(const SubTableStruct* slot, FeaExport& ctx) {
  notExported("cursive attachment", slot, ctx);
}

void dumpSubTableMarkToBase2fea(int, int, int lookupType, const SubTableStruct* slot, FeaExport& ctx) {
  notExported(lookupType == 6 ? "mark-to-mark attachment" : "mark-to-base attachment", slot, ctx);
}

void dumpSubTableMarkToLigature2fea(int, int, const SubTableStruct* slot, FeaExport& ctx) {
  notExported("mark-to-ligature attachment", slot, ctx);
}

void dumpSubTableContextPos2fea(int, int, const LookupList*, const SubTableStruct* slot, FeaExport& ctx) {
  notExported("contextual positioning", slot, ctx);
}

void dumpSubTableChainingContextPos2fea(int, int, const LookupList*, const SubTableStruct* slot, FeaExport& ctx) {
  notExported("chaining contextual positioning", slot, ctx);
}
