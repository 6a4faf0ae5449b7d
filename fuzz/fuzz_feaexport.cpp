// Parses a font's GSUB and GPOS (the whole input standing in for a missing
// one), GDEF and BASE and exports them as one feature file into memory,
// with the glyph count of its maxp (300 when it has none): once with the
// extension lookups as stored, once resolved. The parsers' diagnostics go to
// standard output, which is silenced; the writers' notes are collected.
#include <cstdio>
#include <string>
#include <vector>

#include "fontlib/base.h"
#include "fontlib/basics.h"
#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/reader.h"
#include "featurefile/featureexport.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

namespace {

std::vector<uint8_t> tableOrInput(const uint8_t* data, size_t size, uint32_t tag, bool wholeInput) {
  uint32_t length = 0;
  std::vector<uint8_t> padded = quillfuzz::findTable(data, size, tag, &length);
  if (padded.empty()) return wholeInput ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
  padded.resize(length);
  return padded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> maxp = tableOrInput(data, size, SFNT_TAG('m', 'a', 'x', 'p'), false);
  SfntReader r(maxp.data(), maxp.size());
  const int glyphs = maxp.size() >= 6 ? r.u16(4) : 300;
  std::vector<std::string> fontNames;
  for (int g = 0; g < glyphs; ++g) fontNames.push_back(g % 7 ? "g" + std::to_string(g % 50) : "x;" + std::to_string(g));
  const FeaGlyphNames names = featureGlyphNames(fontNames);

  const std::vector<uint8_t> gdefBytes = tableOrInput(data, size, SFNT_TAG('G', 'D', 'E', 'F'), false);
  GdefTableRaw* gdef = nullptr;
  if (!gdefBytes.empty()) fillGdefTable(gdefBytes.data(), uint32_t(gdefBytes.size()), &gdef);

  const std::vector<uint8_t> baseBytes = tableOrInput(data, size, SFNT_TAG('B', 'A', 'S', 'E'), false);
  BaseTableRaw* base = nullptr;
  if (!baseBytes.empty()) fillBaseTable(baseBytes.data(), uint32_t(baseBytes.size()), &base);

  const std::vector<uint8_t> gsubBytes = tableOrInput(data, size, SFNT_TAG('G', 'S', 'U', 'B'), true);
  const std::vector<uint8_t> gposBytes = tableOrInput(data, size, SFNT_TAG('G', 'P', 'O', 'S'), true);
  LayoutTable* gsub = nullptr;
  LayoutTable* gpos = nullptr;
  if (SfntExtIntGsub(gsubBytes.data(), &gsub, uint32_t(gsubBytes.size())) != SFNT_OK && gsub) __builtin_trap();
  if (SfntExtIntGpos(gposBytes.data(), &gpos, uint32_t(gposBytes.size())) != SFNT_OK && gpos) __builtin_trap();
  FeaExportTables tables;
  tables.fontGdef = gdef;
  tables.gdef = gdef;
  tables.base = base;
  tables.gsub = gsub;
  tables.gpos = gpos;
  {
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(tables, names, out);  // extension lookups as stored
  }
  if (gsub) SfntResolveExtensionLookups(&gsub->LookupList, GSUB_EXTENSION_TYPE);
  if (gpos) SfntResolveExtensionLookups(&gpos->LookupList, GPOS_EXTENSION_TYPE);
  {
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(tables, names, out);
  }
  SfntFreeGpos(&gpos);
  freeBaseTable(&base);
  SfntFreeGsub(&gsub);
  freeGdefTable(&gdef);
  return 0;
}
