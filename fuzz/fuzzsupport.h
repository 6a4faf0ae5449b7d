// Fuzz inputs are whole font files, so the seeds are real fonts; a table
// fuzzer finds its table in the directory with the bounded reader and hands
// the table's bytes to the parser under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/reader.h"

namespace quillfuzz {

// Fuzz input taken in whole pieces: a piece the input no longer holds is
// refused and nothing is taken.
struct TakeInput {
  const uint8_t* p;
  size_t left;
  bool take(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
};

// Bytes of the table with this tag in an sfnt file (or in the first font of
// a collection), copied into a buffer padded to 4 bytes as the library keeps
// table data, with the unpadded length in *length. Empty when the directory
// does not name it or it lies outside the input.
inline std::vector<uint8_t> findTable(const uint8_t* data, size_t size, uint32_t tag, uint32_t* length) {
  SfntReader r(data, size);
  uint64_t dir = 0;
  if (r.u32(0) == 0x74746366u) dir = r.u32(12);  // "ttcf": first font
  uint16_t numTables = r.u16(dir + 4);
  for (uint32_t i = 0; i < numTables && r.ok(); ++i) {
    uint64_t rec = dir + 12 + 16ull * i;
    if (r.u32(rec) != tag) continue;
    uint64_t offset = r.u32(rec + 8), tableLength = r.u32(rec + 12);
    if (!r.has(offset, tableLength)) return {};
    std::vector<uint8_t> out(size_t((tableLength + 3) & ~uint64_t(3)), 0);
    if (tableLength) std::memcpy(out.data(), data + offset, size_t(tableLength));
    *length = uint32_t(tableLength);
    return out;
  }
  return {};
}

}  // namespace quillfuzz
