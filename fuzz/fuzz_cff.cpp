// The CFF kit's reader on whole font files (their 'CFF ' table) and on bare
// CFF bytes: the font's kind read from its top DICT alone, begin font, then
// every glyph played into counting callbacks, once with every callback and
// once with stems, flex and seac left null;
// then the whole-font copy through the writer, flat and subroutinised,
// which must read again, the same glyphs both times.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fuzz/fuzzsupport.h"
#include "platform/cff/cffdump.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"
#include "platform/cff/cffwrite.h"

namespace {

int count = 0;
int begin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_BEGIN_CONTINUE; }
void width(CffGlyphCallbacks*, double) { ++count; }
void point(CffGlyphCallbacks*, double, double) { ++count; }
void curve(CffGlyphCallbacks*, double, double, double, double, double, double) { ++count; }
void stem(CffGlyphCallbacks*, int, double, double) { ++count; }
void flex(CffGlyphCallbacks*, double, double, double, double, double, double, double, double, double, double, double, double,
          double) {
  ++count;
}
void seac(CffGlyphCallbacks*, double, double, int, int) { ++count; }
void end(CffGlyphCallbacks*) { ++count; }

void play(const uint8_t* data, size_t size) {
  CffMemSession session(data, size);
  CffReader* r = session.reader();
  CffTopDict* top = nullptr;
  // The kind read from the top DICT alone is the reader's wherever it reads.
  const int peek = cffPeekCidKeyed(data, size);
  if (r && cffReaderBeginFont(r, 0, 0, &top) == CFF_OK) {
    if (peek != ((top->flags & CFF_TOP_CID) ? 1 : 0)) __builtin_trap();
    CffGlyphCallbacks all = {nullptr, nullptr, nullptr, begin, width, point, point, curve, stem, flex, nullptr, seac, end};
    CffGlyphCallbacks bare = all;
    bare.stem = nullptr;
    bare.flex = nullptr;
    bare.seac = nullptr;
    CffBounds bounds{};
    CffGlyphCallbacks box = cffBoundsCallbacks;
    box.direct = &bounds;
    for (int32_t g = 0; g < top->glyphCount; ++g) {
      cffReaderGetGlyphByTag(r, uint16_t(g), &all);
      cffReaderGetGlyphByTag(r, uint16_t(g), &bare);
      cffReaderGetGlyphByTag(r, uint16_t(g), &box);
    }
    cffReaderClearSeen(r);
    cffReaderIterateGlyphs(r, &all);
    cffReaderEndFont(r);
    // What reads is written again, flat and subroutinised; both copies must
    // read, and read the same glyphs: the same bytes where the writer left
    // the charstrings flat (as it does when the source's subroutines play
    // out to many times its size), else the same dump.
    std::vector<char> copies[2];
    int made = 0;
    for (int32_t flags : {0x70, 0x70 | CFF_SET_SUBRS}) {
      char* copy = nullptr;
      size_t copyLength = 0;
      if (cffCopyTable(data, size, &copy, &copyLength, flags) != CFF_OK) continue;
      {
        CffMemSession again(copy, copyLength);
        if (cffReaderBeginFont(again.reader(), 0, 0, &top) != CFF_OK) __builtin_trap();
        cffReaderEndFont(again.reader());
      }
      copies[made++].assign(copy, copy + copyLength);
      std::free(copy);
    }
    if (made == 2 && copies[0] != copies[1]) {
      std::string dumps[2];
      for (int k = 0; k < 2; ++k)
        if (cffDumpTable(reinterpret_cast<const uint8_t*>(copies[k].data()), copies[k].size(), 1, &dumps[k]) != CFF_OK)
          __builtin_trap();
      if (dumps[0] != dumps[1]) __builtin_trap();
    } else if (made == 1) {
      std::string dump;
      if (cffDumpTable(reinterpret_cast<const uint8_t*>(copies[0].data()), copies[0].size(), 1, &dump) != CFF_OK)
        __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> cff = quillfuzz::findTable(data, size, SFNT_TAG('C', 'F', 'F', ' '), &length);
  if (!cff.empty()) play(cff.data(), length);
  else play(data, size);
  return 0;
}
