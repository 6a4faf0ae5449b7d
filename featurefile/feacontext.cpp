// Contextual substitution subtables (GSUB lookup types 5 and 6) in the
// feature file.
#include "featurefile/feagsub.h"

void dumpSubTableContext2fea(int, int, const LookupList*, const SubTableStruct* slot, FeaExport& ctx) {
  ctx.out.comment("contextual substitution format " + std::to_string(slot->SubstFormat) + " is not exported");
  ctx.out.omit("contextual substitution is not exported");
}

void dumpSubTableChainingContext2fea(int, int, const LookupList*, const SubTableStruct* slot, FeaExport& ctx) {
  ctx.out.comment("chaining contextual substitution format " + std::to_string(slot->SubstFormat) +
                  " is not exported");
  ctx.out.omit("chaining contextual substitution is not exported");
}
