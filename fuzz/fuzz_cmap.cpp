// Runs the cmap codec on the input font's cmap table (or on the whole input
// when the font has none): parse, search, build, parse the built bytes again
// and build once more, which must give the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fuzz/fuzzsupport.h"

namespace {

bool holdsRawSubtables(const CmapTable* t) {
  for (uint32_t i = 0; i < t->numTables; ++i)
    if (t->subtables[i].rawBody) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> padded = quillfuzz::findTable(data, size, SFNT_TAG('c', 'm', 'a', 'p'), &length);
  // Exactly the table's length, so that a read past its end shows.
  std::vector<uint8_t> bytes = padded.empty() ? std::vector<uint8_t>(data, data + size)
                                              : std::vector<uint8_t>(padded.begin(), padded.begin() + length);
  CmapTable* table = nullptr;
  if (SfntFailed(SfntExtIntCmap(bytes.data(), &table, int64_t(bytes.size())))) {
    if (table) __builtin_trap();  // a failed parse leaves no table
    return 0;
  }
  const uint32_t codes[] = {0x20, 0x41, 0x4E00, 0x1F600};
  int32_t gids[] = {-1, -1, -1, -1};
  SfntCmapCodesToGids(table, codes, gids, 4);
  for (int32_t i = 0; i < table->numTables; ++i) {
    uint32_t subLength = 0;
    SfntCmapSubtblLength(table, i, &subLength);
    SfntCmapFindUvsBase(table, i);
  }
  table->numGlyphs = size > 0 ? int32_t(data[0]) * 64 : -1;  // exercise the glyph limit too

  uint8_t* out = nullptr;
  uint32_t outLength = 0;
  if (SfntIntExtCmap(table, &out, &outLength) == SFNT_OK) {
    const bool strict = !holdsRawSubtables(table);
    CmapTable* again = nullptr;
    SfntStatus s = SfntExtIntCmap(out, &again, outLength);
    if (strict && s != SFNT_OK) __builtin_trap();  // what we build, we read
    if (again) {
      uint8_t* out2 = nullptr;
      uint32_t outLength2 = 0;
      again->numGlyphs = table->numGlyphs;
      if (SfntIntExtCmap(again, &out2, &outLength2) == SFNT_OK) {
        if (strict && (outLength2 != outLength || std::memcmp(out, out2, outLength) != 0)) __builtin_trap();
        std::free(out2);
      } else if (strict) {
        __builtin_trap();
      }
      SfntFreeCmap(&again);
    }
    std::free(out);
  }
  SfntFreeCmap(&table);
  return 0;
}
