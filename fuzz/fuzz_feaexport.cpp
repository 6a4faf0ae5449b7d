// Parses a font's GSUB (or the whole input when the font has none) and
// exports it as a feature file into memory, with the font's GDEF for the
// classes of lookup flags and the glyph count of its maxp (300 when it has
// none). The parsers' diagnostics go to standard output, which is silenced;
// the writers' notes are collected.
#include <cstdio>
#include <string>
#include <vector>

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

  const std::vector<uint8_t> gsubBytes = tableOrInput(data, size, SFNT_TAG('G', 'S', 'U', 'B'), true);
  LayoutTable* gsub = nullptr;
  if (SfntExtIntGsub(gsubBytes.data(), &gsub, uint32_t(gsubBytes.size())) == SFNT_OK) {
    FeaExportTables tables;
    tables.fontGdef = gdef;
    tables.gsub = gsub;
    {
      FeaOutput out(FeaOutput::Console::Collect);
      exportFeatureFile2fea(tables, names, out);  // extension lookups as stored
    }
    SfntResolveExtensionLookups(&gsub->LookupList, GSUB_EXTENSION_TYPE);
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(tables, names, out);
  }
  SfntFreeGsub(&gsub);
  freeGdefTable(&gdef);
  return 0;
}
