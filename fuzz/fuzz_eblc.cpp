// Embedded bitmap, cvt and gasp parsers on the tables of a fuzzed font:
// EBLC with EBDT (and bloc with bdat) parsed, bound and searched, cvt and
// gasp parsed and built back.
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/cvt.h"
#include "fontlib/eblc.h"
#include "fontlib/gasp.h"
#include "fuzz/fuzzsupport.h"

namespace {

void bitmaps(const uint8_t* data, size_t size, uint32_t locationTag, uint32_t dataTag) {
  uint32_t locationLength = 0, dataLength = 0;
  std::vector<uint8_t> location = quillfuzz::findTable(data, size, locationTag, &locationLength);
  std::vector<uint8_t> images = quillfuzz::findTable(data, size, dataTag, &dataLength);
  SfntEblc* eblc = nullptr;
  SfntEbdt* ebdt = nullptr;
  SfntExtIntEblc(location.empty() ? nullptr : location.data(), &eblc, locationLength);
  if (!images.empty()) SfntExtIntEbdt(images.data(), &ebdt, dataLength);
  if (eblc && SfntEblcFullTableUpdateData(eblc, ebdt) == SFNT_OK) {
    // Touch every bound image and metrics as the bitmap display would.
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < eblc->count; ++i) {
      const SfntEblcStrike& s = eblc->strikes[i];
      for (uint32_t k = 0; k < s.glyphs.count; ++k) {
        const SfntEblcGlyph& g = s.glyphs.entries[k];
        for (uint32_t b = 0; b < g.size; ++b) sum = sum + g.data[b];
        SfntEblcStrike* found = nullptr;
        if (!SfntEblcFindGlyph(eblc, &found, g.glyphID, s.ppemX, s.ppemY) || !found) std::abort();
      }
    }
  }
  SfntFreeEblc(&eblc);
  SfntFreeEbdt(&ebdt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bitmaps(data, size, SFNT_TAG('E', 'B', 'L', 'C'), SFNT_TAG('E', 'B', 'D', 'T'));
  bitmaps(data, size, SFNT_TAG('b', 'l', 'o', 'c'), SFNT_TAG('b', 'd', 'a', 't'));

  uint32_t length = 0;
  std::vector<uint8_t> cvtBytes = quillfuzz::findTable(data, size, SFNT_TAG('c', 'v', 't', ' '), &length);
  if (!cvtBytes.empty()) {
    SfntCvt* cvt = nullptr;
    if (SfntExtIntCvt(cvtBytes.data(), &cvt, length) == SFNT_OK) {
      uint8_t* out = nullptr;
      uint32_t outLength = 0;
      // Values written back are the bytes read, up to an odd last byte.
      if (SfntIntExtCvt(cvt, &out, &outLength) == SFNT_OK &&
          (outLength != (length & ~1u) || std::memcmp(out, cvtBytes.data(), outLength) != 0))
        std::abort();
      std::free(out);
    }
    SfntFreeCvt(&cvt);
  }
  std::vector<uint8_t> gaspBytes = quillfuzz::findTable(data, size, SFNT_TAG('g', 'a', 's', 'p'), &length);
  if (!gaspBytes.empty()) {
    SfntGasp* gasp = nullptr;
    if (SfntExtIntGasp(gaspBytes.data(), &gasp, length) == SFNT_OK) {
      uint8_t* out = nullptr;
      uint32_t outLength = 0;
      if (SfntIntExtGasp(gasp, &out, &outLength) == SFNT_OK &&
          (outLength > length || std::memcmp(out, gaspBytes.data(), outLength) != 0))
        std::abort();
      std::free(out);
    }
    SfntFreeGasp(&gasp);
  }
  return 0;
}
