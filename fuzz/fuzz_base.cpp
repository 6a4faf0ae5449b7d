// Runs the BASE codec on a font's BASE table (or on the whole input when the
// font has none): parse, convert, write, read the written bytes back (which
// must work), free. A failed read must leave no record.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fontlib/base.h"
#include "fontlib/basics.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> padded = quillfuzz::findTable(data, size, SFNT_TAG('B', 'A', 'S', 'E'), &length);
  const std::vector<uint8_t> bytes =
      padded.empty() ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>(padded.begin(), padded.begin() + length);
  BaseTableRaw* raw = nullptr;
  if (fillBaseTable(bytes.data(), uint32_t(bytes.size()), &raw) != SFNT_OK && raw) __builtin_trap();
  freeBaseTable(&raw);
  BaseTable* table = nullptr;
  if (SfntExtIntBase(bytes.data(), uint32_t(bytes.size()), &table) != SFNT_OK) {
    if (table) __builtin_trap();
    return 0;
  }
  uint8_t* out = nullptr;
  uint32_t outLength = 0;
  if (SfntIntExtBase(table, &out, &outLength) == SFNT_OK) {
    BaseTable* again = nullptr;
    if (SfntExtIntBase(out, outLength, &again) != SFNT_OK) __builtin_trap();  // what we write, we read
    SfntFreeBase(&again);
  } else if (out) {
    __builtin_trap();
  }
  std::free(out);
  SfntFreeBase(&table);
  return 0;
}
