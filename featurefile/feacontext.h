// The contextual lookups of both tables in the feature file: GSUB context
// and chaining context substitution (types 5 and 6), GPOS context and
// chained context positioning (types 7 and 8). Class-based subtables become
// named classes and one rule per stored rule; coverage-based ones one rule
// with glyph lists.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "featurefile/feaframe.h"
#include "featurefile/feautils.h"

// The classes of one class definition of a chained context subtable under
// "@cc_<table>_<L>_<S>_<role>_<class>": class 0 (every glyph it leaves out
// or gives class 0) and classes 1 to the highest, five glyphs a line.
void dumpChainClassDefs2fea(const ExpandedClassDef& classDef, int lookupIndex, int subtableIndex, const char* role,
                            FeaExport& ctx);

// The substitute that a single substitution lookup of one subtable gives
// for its one covered glyph (the target of an input-and-lookahead rule).
void dumpGsubLookupTarget2fea(const LookupTable* target, FeaExport& ctx);

// The class-based chaining context rules of a GSUB subtable.
void dumpChainingContextClasses2fea(int lookupIndex, int subtableIndex, const LookupList* lookups,
                                    const ChainContextSubstFormat2Subtable* subtable, FeaExport& ctx);

// The lookups that the rules of a lookup call, in rule order.
std::vector<int> gsubLookupCallees2fea(const LookupTable* lookup);
std::vector<int> gposLookupCallees2fea(const LookupTable* lookup);

// ---- diagnostic listings (not part of the feature file) ---------------------------------

void dumpPosClassSetTable2fea(const PosClassSetTable* set, FILE* file, int indent);
void dumpPosClassRule2fea(const PosClassRuleTab* rule, FILE* file, int indent);
void dumpChainPosClassSetTable2fea(const ChainPosClassSetTable* set, FILE* file, int indent);
void dumpChainPosClassRule2fea(const ChainPosClassRuleTab* rule, FILE* file, int indent);
int compareStrings2fea(const void* a, const void* b);
