// Runs the header and metrics codecs (head, hhea, hmtx, vhea, vmtx, VORG,
// maxp, OS/2, PCLT) on the tables of the input font: parse, build, parse the
// built bytes again and build once more, which must give the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/os2.h"
#include "fontlib/pclt.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "fontlib/vorg.h"
#include "fuzz/fuzzsupport.h"

namespace {

// The table's bytes in a block of exactly its length, so that a read past
// the end shows under the address sanitizer.
std::vector<uint8_t> table(const uint8_t* data, size_t size, uint32_t tag) {
  uint32_t length = 0;
  std::vector<uint8_t> padded = quillfuzz::findTable(data, size, tag, &length);
  if (padded.empty()) return {};
  return std::vector<uint8_t>(padded.begin(), padded.begin() + length);
}

// A build followed by parse and build again must give the same bytes.
template <typename T, typename Parse, typename Build, typename Free>
void roundTrip(const std::vector<uint8_t>& bytes, Parse parse, Build build, Free freeRec, T** keep = nullptr) {
  T* rec = nullptr;
  if (parse(bytes.data(), &rec, uint32_t(bytes.size())) != SFNT_OK) return;
  uint8_t* out = nullptr;
  uint32_t length = 0;
  if (build(rec, &out, &length) == SFNT_OK) {
    T* again = nullptr;
    if (parse(out, &again, length) != SFNT_OK) __builtin_trap();
    uint8_t* out2 = nullptr;
    uint32_t length2 = 0;
    if (build(again, &out2, &length2) != SFNT_OK) __builtin_trap();
    if (length2 != length || std::memcmp(out, out2, length) != 0) __builtin_trap();
    std::free(out2);
    freeRec(&again);
  }
  std::free(out);
  if (keep)
    *keep = rec;
  else
    freeRec(&rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roundTrip<HeadTable>(table(data, size, SFNT_TAG('h', 'e', 'a', 'd')), SfntExtIntHead, SfntIntExtHead, SfntFreeHead);
  roundTrip<PcltTable>(table(data, size, SFNT_TAG('P', 'C', 'L', 'T')), SfntExtIntPclt, SfntIntExtPclt, SfntFreePclt);
  roundTrip<Os2Table>(table(data, size, SFNT_TAG('O', 'S', '/', '2')), SfntExtIntOs2, SfntIntExtOs2, SfntFreeOs2);
  roundTrip<VorgTable>(table(data, size, SFNT_TAG('V', 'O', 'R', 'G')), SfntExtIntVorg, SfntIntExtVorg, SfntFreeVorg);

  MaxpTable* maxp = nullptr;
  roundTrip<MaxpTable>(
      table(data, size, SFNT_TAG('m', 'a', 'x', 'p')), SfntExtIntMaxp,
      [](const MaxpTable* m, uint8_t** o, uint32_t* l) { return SfntIntExtMaxp(m, m->numGlyphs, o, l); }, SfntFreeMaxp,
      &maxp);
  HheaTable* hhea = nullptr;
  roundTrip<HheaTable>(table(data, size, SFNT_TAG('h', 'h', 'e', 'a')), SfntExtIntHhea, SfntIntExtHhea, SfntFreeHhea,
                       &hhea);
  VheaTable* vhea = nullptr;
  roundTrip<VheaTable>(table(data, size, SFNT_TAG('v', 'h', 'e', 'a')), SfntExtIntVhea, SfntIntExtVhea, SfntFreeVhea,
                       &vhea);

  // The metrics tables take their counts from maxp, hhea and vhea.
  const uint16_t numGlyphs = maxp ? maxp->numGlyphs : 0;
  if (hhea) {
    const uint16_t longCount = hhea->numberLongMetrics;
    roundTrip<HmtxMetric>(
        table(data, size, SFNT_TAG('h', 'm', 't', 'x')),
        [&](const uint8_t* d, HmtxMetric** o, uint32_t n) { return SfntExtIntHmtx(d, numGlyphs, longCount, o, n); },
        [&](const HmtxMetric* m, uint8_t** o, uint32_t* l) { return SfntIntExtHmtx(m, numGlyphs, longCount, o, l); },
        SfntFreeHmtx);
  }
  if (vhea) {
    const uint16_t longCount = vhea->numberOfLongVerMetrics;
    roundTrip<VmtxTable>(
        table(data, size, SFNT_TAG('v', 'm', 't', 'x')),
        [&](const uint8_t* d, VmtxTable** o, uint32_t n) { return SfntExtIntVmtx(d, o, numGlyphs, longCount, n); },
        [&](const VmtxTable* v, uint8_t** o, uint32_t* l) { return SfntIntExtVmtx(v, numGlyphs, longCount, o, l); },
        SfntFreeVmtx);
  }
  // The input itself read as a VORG table: the list fix-up must leave it
  // sorted with each glyph once.
  if (VorgTable* vorg = nullptr;
      SfntExtIntVorg(data, &vorg, uint32_t(size < 0xFFFFFFFFu ? size : 0xFFFFFFFFu)) == SFNT_OK) {
    if (vorg->numVertOriginYMetrics)
      std::qsort(vorg->vertOriginYMetrics, vorg->numVertOriginYMetrics, sizeof(VorgMetric), SfntVorgCompare);
    SfntVorgUnique(vorg);
    for (uint32_t i = 1; i < vorg->numVertOriginYMetrics; ++i)
      if (vorg->vertOriginYMetrics[i - 1].glyphIndex >= vorg->vertOriginYMetrics[i].glyphIndex) __builtin_trap();
    SfntFreeVorg(&vorg);
  }
  SfntFreeMaxp(&maxp);
  SfntFreeHhea(&hhea);
  SfntFreeVhea(&vhea);
  return 0;
}
