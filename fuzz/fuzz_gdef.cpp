// Runs the GDEF codec on a font's GDEF table (or on the whole input when the
// font has none): raw record, editing record, free. A failed read must leave
// no record. The reader's lines go to standard output, which is silenced.
#include <cstdio>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gdef.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> padded = quillfuzz::findTable(data, size, SFNT_TAG('G', 'D', 'E', 'F'), &length);
  const std::vector<uint8_t> bytes =
      padded.empty() ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>(padded.begin(), padded.begin() + length);
  GdefTableRaw* raw = nullptr;
  if (fillGdefTable(bytes.data(), uint32_t(bytes.size()), &raw) != SFNT_OK) {
    if (raw) __builtin_trap();
  }
  freeGdefTable(&raw);
  GdefTable* table = nullptr;
  if (SfntExtIntGdef(bytes.data(), uint32_t(bytes.size()), &table) != SFNT_OK) {
    if (table) __builtin_trap();
    return 0;
  }
  SfntFreeGdef(&table);
  return 0;
}
