// Runs the glyph-location and glyph parsers of the input font, the readers,
// the instruction stripper and the component renumbering on every glyph, the
// instruction mnemonics of glyphs, fpgm and prep, and the font-wide
// statistics pass; and 'gvar' rebuilt for the glyphs in reverse order,
// each glyph's variation data byte for byte.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/gvar.h"
#include "fontlib/loca.h"
#include "fontlib/maxpstats.h"
#include "fontlib/ttinstr.h"
#include "fuzz/fuzzsupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The table's bytes in a block of exactly its length, so that a read past
// the end shows under the address sanitizer.
Bytes table(const uint8_t* data, size_t size, uint32_t tag) {
  uint32_t length = 0;
  Bytes padded = quillfuzz::findTable(data, size, tag, &length);
  if (padded.empty()) return {};
  return Bytes(padded.begin(), padded.begin() + length);
}

void mnemonics(const uint8_t* bytes, uint32_t length) {
  if (length > 0xFFFF) length = 0xFFFF;
  SfntInstructionList list{uint16_t(length), nullptr, nullptr};
  if (length) {
    list.bytes = static_cast<uint8_t*>(vyrmalloc(int32_t(length)));
    if (!list.bytes) return;
    std::memcpy(list.bytes, bytes, length);
  }
  if (SfntMakeInstructionMnemonics(&list) == SFNT_OK && length && !list.lines[length - 1]) __builtin_trap();
  SfntFreeInstructionList(&list);
}

void oneGlyph(const uint8_t* at, uint32_t length) {
  const Bytes glyph(at, at + length);  // exact size: the glyph's own bound
  SfntGlyfGlyph* rec = nullptr;
  const SfntStatus parsed = SfntNewGlyfGlyph(glyph.data(), length, &rec);
  if (rec && rec->data) {
    SfntInstructionList* list = rec->numberOfContours >= 0 ? &static_cast<SfntGlyfSimple*>(rec->data)->Instructions
                                                           : &static_cast<SfntGlyfComposite*>(rec->data)->Instructions;
    SfntMakeInstructionMnemonics(list);
  }
  SfntDeleteGlyfGlyph(&rec);

  int32_t box[4];
  SfntGetGlyphBBox(glyph.data(), length, &box[0], &box[1], &box[2], &box[3]);
  SfntGetPointCount(glyph.data(), length);
  uint16_t count = 0;
  SfntGetGlyphInstructions(glyph.data(), length, &count);
  for (const uint8_t* c = SfntGetComponent(glyph.data(), length, 0); c; c = SfntNextComponent(glyph.data(), length, c))
    SfntFindComponent(glyph.data(), length, SfntGetComponentGlyph(c));

  // Renumbering every component of a composite changes only its glyph-index
  // fields, and an index past the last component changes nothing.
  Bytes renumbered = glyph;
  const uint32_t components = SfntComponentCount(glyph.data(), length);
  for (uint32_t i = 0; i <= components; ++i) {
    const SfntStatus set = SfntSetGlyfComponentGid(renumbered.data(), length, i, uint16_t(0xABCD + i));
    if ((set == SFNT_OK) != (i < components)) __builtin_trap();
  }
  if (SfntComponentCount(renumbered.data(), length) != components) __builtin_trap();

  Bytes copy = glyph;
  copy.push_back(0);  // room for the padding byte a strip may add
  uint32_t stripped = length;
  if (SfntStripGlyphInstructions(copy.data(), &stripped) == SFNT_OK && parsed == SFNT_OK) {
    if (stripped > length + 1) __builtin_trap();
    // Removing the instructions keeps a readable glyph readable.
    SfntGlyfGlyph again{};
    if (SfntExtIntGlyfGlyph(&again, copy.data(), stripped) != SFNT_OK) __builtin_trap();
    SfntFreeGlyfGlyph(&again);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes head = table(data, size, SFNT_TAG('h', 'e', 'a', 'd'));
  const Bytes locaBytes = table(data, size, SFNT_TAG('l', 'o', 'c', 'a'));
  const Bytes glyf = table(data, size, SFNT_TAG('g', 'l', 'y', 'f'));
  const Bytes hhea = table(data, size, SFNT_TAG('h', 'h', 'e', 'a'));
  const Bytes hmtx = table(data, size, SFNT_TAG('h', 'm', 't', 'x'));
  for (uint32_t tag : {SFNT_TAG('f', 'p', 'g', 'm'), SFNT_TAG('p', 'r', 'e', 'p')}) {
    const Bytes program = table(data, size, tag);
    mnemonics(program.data(), uint32_t(program.size()));
  }

  const int16_t format = head.size() >= 52 ? int16_t(SfntGetUShort(head.data() + 50)) : 2;
  SfntLoca loca{};
  if (SfntFailed(SfntExtIntLoca(&loca, locaBytes.data(), uint32_t(locaBytes.size()), format))) {
    SfntExtIntLoca(&loca, locaBytes.data(), uint32_t(locaBytes.size()), 2);
  }
  // Building the offsets back and reading them again gives the same offsets.
  uint8_t* built = nullptr;
  uint32_t builtLength = 0;
  if (loca.count && SfntIntExtLoca(&loca, &built, &builtLength) == SFNT_OK) {
    SfntLoca again{};
    if (SfntFailed(SfntExtIntLoca(&again, built, builtLength, loca.format)) || again.count != loca.count ||
        std::memcmp(again.offsets, loca.offsets, loca.count * sizeof(uint32_t)) != 0)
      __builtin_trap();
    SfntFreeLoca(&again);
    std::free(built);
  }

  const uint32_t numGlyphs = loca.count ? loca.count - 1 : 0;
  for (uint32_t g = 0; g < numGlyphs; ++g) {
    uint32_t length = 0;
    const uint8_t* at = SfntGetGlyphData(glyf.data(), uint32_t(glyf.size()), loca.offsets, loca.count,
                                         uint16_t(g), &length);
    if (at) oneGlyph(at, length);
  }

  // Metrics for the statistics pass, as far as hmtx holds them.
  std::vector<uint16_t> advances;
  std::vector<int16_t> bearings;
  const uint32_t longMetrics = hhea.size() >= 36 ? SfntGetUShort(hhea.data() + 34) : 0;
  for (uint32_t g = 0; g < numGlyphs && longMetrics; ++g) {
    const uint64_t adv = 4ull * (g < longMetrics ? g : longMetrics - 1);
    const uint64_t lsb = g < longMetrics ? 4ull * g + 2 : 4ull * longMetrics + 2ull * (g - longMetrics);
    if (adv + 2 > hmtx.size() || lsb + 2 > hmtx.size()) break;
    advances.push_back(SfntGetUShort(hmtx.data() + adv));
    bearings.push_back(int16_t(SfntGetUShort(hmtx.data() + lsb)));
  }
  const MaxpStatisticsMetrics metrics{advances.data(), bearings.data(), uint32_t(advances.size())};
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  MaxpStatisticsInit(values, gids);
  MaxpStatisticsCollect(values, gids, glyf.data(), uint32_t(glyf.size()), loca.offsets, loca.count, &metrics,
                        &metrics, nullptr);
  SfntFreeLoca(&loca);

  const Bytes gvar = table(data, size, SFNT_TAG('g', 'v', 'a', 'r'));
  const uint32_t varied = SfntGvarGlyphCount(gvar.data(), uint32_t(gvar.size()));
  std::vector<int32_t> from(varied);
  for (uint32_t i = 0; i < varied; ++i) from[i] = int32_t(varied - 1 - i);
  uint8_t* rebuilt = nullptr;
  uint32_t rebuiltLength = 0;
  if (SfntGvarRebuild(gvar.data(), uint32_t(gvar.size()), varied, from.data(), &rebuilt, &rebuiltLength) == SFNT_OK) {
    const Bytes again(rebuilt, rebuilt + rebuiltLength);  // exact size
    std::free(rebuilt);
    for (uint32_t i = 0; i < varied; ++i) {
      const uint8_t *was = nullptr, *now = nullptr;
      uint32_t wasSize = 0, nowSize = 0;
      if (SfntGvarGlyphData(gvar.data(), uint32_t(gvar.size()), uint32_t(from[i]), &was, &wasSize) != SFNT_OK ||
          SfntGvarGlyphData(again.data(), uint32_t(again.size()), i, &now, &nowSize) != SFNT_OK ||
          wasSize != nowSize || (wasSize && std::memcmp(was, now, wasSize) != 0))
        __builtin_trap();
    }
  }
  return 0;
}
