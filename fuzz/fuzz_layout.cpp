// Runs the GSUB and GPOS codecs on a font's tables (or on the whole input
// when the font has neither): parse, resolve the extension lookups, write
// with and without extension lookups (what is written must parse again),
// free. A failed parse must leave no table. The parsers' diagnostics go to standard
// output, which the target silences.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layout.h"
#include "fuzz/fuzzsupport.h"

namespace {

void run(const std::vector<uint8_t>& bytes, bool gpos) {
  LayoutTable* table = nullptr;
  const uint32_t length = uint32_t(bytes.size());
  const SfntStatus s = gpos ? SfntExtIntGpos(bytes.data(), &table, length) : SfntExtIntGsub(bytes.data(), &table, length);
  if (s != SFNT_OK) {
    if (table) __builtin_trap();  // a failed parse leaves no table
    return;
  }
  if (!table) __builtin_trap();
  SfntResolveExtensionLookups(&table->LookupList, gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
  for (int extension = 0; extension < 2; ++extension) {
    uint8_t* out = nullptr;
    int32_t outSize = 1000;
    const SfntStatus w = gpos ? SfntIntExtGposExtended(extension, table, &out, &outSize)
                              : SfntIntExtGsubExtended(extension, table, &out, &outSize);
    if (w == SFNT_OK) {
      if (!out || outSize % 4 != 0) __builtin_trap();
      LayoutTable* again = nullptr;
      const SfntStatus r = gpos ? SfntExtIntGpos(out, &again, uint32_t(outSize)) : SfntExtIntGsub(out, &again, uint32_t(outSize));
      if (r == SFNT_ERR_BAD_DATA) __builtin_trap();  // what we write, we read
      gpos ? SfntFreeGpos(&again) : SfntFreeGsub(&again);
    } else if (out) {
      __builtin_trap();  // a failed write hands over no bytes
    }
    std::free(out);
  }
  gpos ? SfntFreeGpos(&table) : SfntFreeGsub(&table);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool found = false;
  for (const bool gpos : {false, true}) {
    uint32_t length = 0;
    std::vector<uint8_t> padded =
        quillfuzz::findTable(data, size, gpos ? SFNT_TAG('G', 'P', 'O', 'S') : SFNT_TAG('G', 'S', 'U', 'B'), &length);
    if (padded.empty()) continue;
    found = true;
    // Exactly the table's length, so that a read past its end shows.
    run(std::vector<uint8_t>(padded.begin(), padded.begin() + length), gpos);
  }
  if (!found) {
    const std::vector<uint8_t> whole(data, data + size);
    run(whole, false);
    run(whole, true);
  }
  return 0;
}
