// Helpers of the feature-file tests: a font's layout tables and glyph names
// read through the font library, the export into memory, and the feaLib
// comparison of an exported file (tests/data/fea_compare.py).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fontlib/base.h"
#include "fontlib/basics.h"
#include "fontlib/gdef.h"
#include "fontlib/layout.h"
#include "fontlib/glyphnames.h"
#include "fontlib/maxp.h"
#include "fontlib/name.h"
#include "fontlib/post.h"
#include "fontlib/sfnt.h"
#include "featurefile/featureexport.h"
#include "tests/support/testsupport.h"

namespace featest {

// The tables of font `index` of a font file, parsed, extension lookups
// resolved; glyph names from 'post' where it has them (its standard names
// as published: ".null", not the library's "uni0000"), else "GID%d".
struct FontTables {
  std::string path;
  int index = 0;
  LayoutTable* gsub = nullptr;
  LayoutTable* gpos = nullptr;
  GdefTableRaw* gdef = nullptr;
  BaseTableRaw* base = nullptr;
  NameTable* name = nullptr;
  int glyphCount = 0;
  std::vector<std::string> fontNames;
  std::vector<uint8_t> gsubBytes, gposBytes;

  FontTables(const std::string& file, int fontIndex = 0) : path(file), index(fontIndex) {
    const uint32_t tags[] = {SfntStringToTag("maxp"), SfntStringToTag("post"), SfntStringToTag("GSUB"),
                             SfntStringToTag("GPOS"), SfntStringToTag("GDEF"), SfntStringToTag("BASE"),
                             SfntStringToTag("name")};
    std::vector<std::vector<uint8_t>> bytes;
    for (uint32_t tag : tags) {
      auto all = quilltest::tablesOf(file, tag);
      bytes.push_back(size_t(fontIndex) < all.size() ? all[size_t(fontIndex)] : std::vector<uint8_t>());
    }
    MaxpTable* maxp = nullptr;
    if (!bytes[0].empty() && SfntExtIntMaxp(bytes[0].data(), &maxp, uint32_t(bytes[0].size())) == SFNT_OK) {
      glyphCount = maxp->numGlyphs;
      SfntFreeMaxp(&maxp);
    }
    SfntPost* post = nullptr;
    if (!bytes[1].empty()) SfntExtIntPost(bytes[1].data(), uint32_t(bytes[1].size()), &post);
    for (int g = 0; g < glyphCount; ++g) {
      const char* n = post ? SfntPostGlyphName(&post->names, g) : nullptr;
      if (n && g < post->names.numberOfGlyphs && post->names.glyphNameIndex &&
          post->names.glyphNameIndex[g] < SFNT_STANDARD_GLYPH_NAMES)
        n = SfntMacGlyphName(post->names.glyphNameIndex[g]);
      fontNames.push_back(n ? n : "GID" + std::to_string(g));
    }
    SfntFreePost(&post);
    gsubBytes = bytes[2];
    gposBytes = bytes[3];
    if (!bytes[2].empty() && SfntExtIntGsub(bytes[2].data(), &gsub, uint32_t(bytes[2].size())) == SFNT_OK)
      SfntResolveExtensionLookups(&gsub->LookupList, GSUB_EXTENSION_TYPE);
    if (!bytes[3].empty() && SfntExtIntGpos(bytes[3].data(), &gpos, uint32_t(bytes[3].size())) == SFNT_OK)
      SfntResolveExtensionLookups(&gpos->LookupList, GPOS_EXTENSION_TYPE);
    if (!bytes[4].empty()) fillGdefTable(bytes[4].data(), uint32_t(bytes[4].size()), &gdef);
    if (!bytes[5].empty()) fillBaseTable(bytes[5].data(), uint32_t(bytes[5].size()), &base);
    if (!bytes[6].empty() && SfntExtIntName(bytes[6].data(), &name, uint32_t(bytes[6].size())) != SFNT_OK && name)
      SfntFreeName(&name);
  }
  ~FontTables() {
    SfntFreeGsub(&gsub);
    SfntFreeGpos(&gpos);
    freeGdefTable(&gdef);
    freeBaseTable(&base);
    if (name) SfntFreeName(&name);
  }
  FontTables(const FontTables&) = delete;
  FontTables& operator=(const FontTables&) = delete;
};

// The export's tables of a font: GSUB, GPOS and GDEF (BASE too when asked),
// with the font's GDEF for lookup flags and its 'name' for feature names.
inline FeaExportTables exportTables(const FontTables& font, bool withBase = false) {
  FeaExportTables tables;
  tables.gsub = font.gsub;
  tables.gpos = font.gpos;
  tables.gdef = font.gdef;
  tables.base = withBase ? font.base : nullptr;
  tables.fontGdef = font.gdef;
  tables.name = font.name;
  tables.gsubFeatureVariations = feaFeatureVariationCount(font.gsubBytes.data(), font.gsubBytes.size());
  tables.gposFeatureVariations = feaFeatureVariationCount(font.gposBytes.data(), font.gposBytes.size());
  return tables;
}

// The path of a test font: Latin Modern from its TeX folder (where
// fonts-lmodern puts it), every other font from /usr/share/fonts.
inline std::string testFont(const std::string& file) {
  if (file.rfind("lm", 0) == 0) {
    const std::string path = "/usr/share/texmf/fonts/opentype/public/lm/" + file;
    EXPECT_FALSE(quilltest::readFile(path).empty()) << "test font " << file << " is not installed";
    return path;
  }
  return quilltest::requireFont(file);
}

// Writes the file and the names into a folder and runs fea_compare.py;
// returns its verdict ("equal", or the differences).
inline std::string compareWithFeaLib(const std::string& font, int index, const std::string& fea,
                                     const std::vector<std::string>& names, const std::vector<std::string>& tags,
                                     const quilltest::TempDir& dir, const std::vector<std::string>& extra = {}) {
  const std::string feaPath = dir.file("export.fea"), namesPath = dir.file("names.txt");
  quilltest::writeFile(feaPath, std::vector<uint8_t>(fea.begin(), fea.end()));
  std::string list;
  for (const auto& n : names) list += n + "\n";
  quilltest::writeFile(namesPath, std::vector<uint8_t>(list.begin(), list.end()));
  std::vector<std::string> args = {quilltest::dataPath("fea_compare.py"), font, std::to_string(index), feaPath,
                                   namesPath};
  args.insert(args.end(), tags.begin(), tags.end());
  args.insert(args.end(), extra.begin(), extra.end());
  // A copy to look at beside the test's other output.
  std::string base = font.substr(font.rfind('/') + 1) + "." + std::to_string(index);
  for (const auto& t : tags)
    if (t.rfind("--", 0) != 0) base += "." + t;
  quilltest::writeFile(quilltest::outputDir() + "/" + base + ".fea", std::vector<uint8_t>(fea.begin(), fea.end()));
  quilltest::writeFile(quilltest::outputDir() + "/" + base + ".names", std::vector<uint8_t>(list.begin(), list.end()));
  int code = 0;
  std::string verdict = quilltest::runPythonFile(args, &code);
  if (code != 0) verdict += " (exit " + std::to_string(code) + ")";
  while (!verdict.empty() && verdict.back() == '\n') verdict.pop_back();
  return verdict;
}

}  // namespace featest
