// The glyph repository over a font's glyf and loca tables: the repository
// is read, every glyph drawn and asked for its box, instructions and parsed
// row, the statistics of the save road gathered, the
// table written back (plainly, without hints, decomposed), and the first
// glyphs written as a range pasted into the repository and written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"
#include "fuzz/fuzzsupport.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxglyf.h"
#include "hinting/install.h"

namespace {

void write(GRX* g, uint32_t options, int32_t count = 0, const int32_t* list = nullptr, std::vector<uint8_t>* glyfOut = nullptr,
           std::vector<uint8_t>* locaOut = nullptr) {
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  const int st = list ? grxWriteGlyfLoca(g, count, list, options, &glyf, &glyfLength, &loca, &locaLength, &format, &em)
                      : grxWriteGlyfTable(g, options, &glyf, &glyfLength, &loca, &locaLength, &format, &em);
  if (st == 0 && glyfOut && locaOut) {
    glyfOut->assign(glyf, glyf + glyfLength);
    locaOut->assign(loca, loca + locaLength);
  }
  std::free(glyf);
  std::free(loca);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    hinting_install();
    return true;
  }();
  (void)installed;
  uint32_t glyfLength = 0, locaLength = 0, headLength = 0;
  const std::vector<uint8_t> glyf = quillfuzz::findTable(data, size, SFNT_TAG('g', 'l', 'y', 'f'), &glyfLength);
  const std::vector<uint8_t> loca = quillfuzz::findTable(data, size, SFNT_TAG('l', 'o', 'c', 'a'), &locaLength);
  const std::vector<uint8_t> head = quillfuzz::findTable(data, size, SFNT_TAG('h', 'e', 'a', 'd'), &headLength);
  if (loca.empty()) return 0;
  const int16_t format = headLength >= 54 ? int16_t(SfntGetUShort(head.data() + 50)) : 0;
  const uint16_t em = headLength >= 54 ? SfntGetUShort(head.data() + 18) : 0;
  GRX* g = nullptr;
  if (grxReadGlyfTable(glyf.data(), glyfLength, loca.data(), locaLength, format, em, &g) == 0) {
    const int32_t n = grxGlyphCount(g);
    // Every glyph is drawn again by the statistics and the writes below; the
    // drawing here stops after half a million points, so that one large
    // mutated font keeps within the time each input gets.
    int64_t drawn = 0;
    for (int32_t i = 0; i < n && drawn < 500000; ++i) {
      kxb* b = grxIndexOutline(g, i, 1);
      if (!b) __builtin_trap();
      drawn += kxb_get_point_count(b);
      grxIndexReleaseOutline(g, i, &b);
      int32_t adv, x0, y0, x1, y1;
      grxIndexGlyphInfo(g, i, nullptr, nullptr, nullptr, nullptr, nullptr, &adv, &x0, &y0, &x1, &y1);
      grxIndexHasInstructions(g, i);
      // The glyph list's row: the glyph parsed as it would be written.
      SfntGlyfGlyph row{};
      if (grxIndexGlyfHeader(g, i, &row) == 0) SfntFreeGlyfGlyph(&row);
    }
    // The save road's summary of every glyph (boxes read from the bytes).
    int32_t values[25], gids[25];
    grxStatistics(g, 0, values, gids);
    write(g, 0);
    write(g, GRX_OPT_NOHINTS | GRX_OPT_NOCOMPOSITE);
    const int32_t range[3] = {0, 1, 2};
    std::vector<uint8_t> rangeGlyf, rangeLoca;
    if (n >= 3) {
      write(g, GRX_OPT_LONGLOCA, 3, range, &rangeGlyf, &rangeLoca);
      if (!rangeLoca.empty() &&
          grxPasteGlyf(g, 1, rangeGlyf.data(), uint32_t(rangeGlyf.size()), rangeLoca.data(),
                       uint32_t(rangeLoca.size()), 1, 2048, nullptr, 0) == 0) {
        for (int32_t i = 1; i < 4 && i < grxGlyphCount(g); ++i) {
          kxb* b = grxIndexOutline(g, i, 0);
          grxIndexReleaseOutline(g, i, &b);
        }
        write(g, 0);
      }
    }
  }
  grxFreeTable(&g);
  return 0;
}
