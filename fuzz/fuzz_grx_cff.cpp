// The glyph repository over a 'CFF ' table (or bare CFF bytes): the
// repository is created, then every glyph's information (name, CID, FD,
// advance, box) and outline are asked for, its stems collected, and the
// table written again, which must read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"
#include "fuzz/fuzzsupport.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "grx/grxcffwrite.h"

namespace {

void run(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFFFFFFu) return;
  GRX* g = nullptr;
  if (grxReadCffTable(data, uint32_t(size), &g) != 0) return;
  grxCffCharsetKind(g);
  grxCffEncodingKind(g);
  for (int32_t i = 0; i < grxGlyphCount(g); ++i) {
    const char* name = nullptr;
    int32_t cid = 0, fd = 0, adv = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    grxIndexGlyphInfo(g, i, nullptr, nullptr, &name, &cid, &fd, &adv, &x0, &y0, &x1, &y1);
    kxb* outline = grxIndexOutline(g, i, 1);
    if (!outline) __builtin_trap();
    grxIndexReleaseOutline(g, i, &outline);
    GRXStems* stems = nullptr;
    grxCffGlyphStems(grxTargetCff(g), i, &stems);
    grxStemsDelete(&stems);
  }
  grxDefaultMetrics(g, 3);
  // What reads is written again, and the table written must read.
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (grxWriteCffTable(g, 0, &bytes, &length) == 0) {
    GRX* again = nullptr;
    if (length % 4 != 0 || grxReadCffTable(bytes, length, &again) != 0) __builtin_trap();
    grxFreeTable(&again);
  }
  std::free(bytes);
  grxFreeTable(&g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> cff = quillfuzz::findTable(data, size, SFNT_TAG('C', 'F', 'F', ' '), &length);
  if (!cff.empty()) run(cff.data(), length);
  else run(data, size);
  return 0;
}
