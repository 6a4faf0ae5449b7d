// The repository over a blob concatenation: arbitrary bytes added as blobs,
// sorted and made unique, numbered, searched and written back as blobs; the
// same bytes taken as raw 'hmtx' and 'vmtx' tables of the repository.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "grx/grxkxs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end shows.
  std::vector<uint8_t> bytes(data, data + size);
  GRX* g = grxNew();
  if (!g) return 0;
  if (grxAddBlobs(g, -1, bytes.data(), int64_t(bytes.size()), 1) == 0 && grxGlyphCount(g) > 0) {
    grxSort(g, 1);
    const int32_t number = grxNewNumber(g);
    if (grxFindGlyph(g, number) != -1) std::abort();
    for (int32_t i = 0; i < grxGlyphCount(g) && i < 64; ++i) {
      const int32_t n = grxIndexNumber(grxGlyph(g, i));
      if (n > 0 && grxFindGlyph(g, n) < 0) std::abort();
    }
    GRXBlobs* out = nullptr;
    if (grxWriteBlobs(g, 0, nullptr, &out) == 0) {
      std::free(out->bytes);
      std::free(out);
    }
    const uint32_t half = uint32_t(bytes.size() / 2);
    grxSetMetricsFromTables(g, bytes.data(), half, bytes.data() + half, uint32_t(bytes.size()) - half);
  }
  grxFree(&g);
  return 0;
}
