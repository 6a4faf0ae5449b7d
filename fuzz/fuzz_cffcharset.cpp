// The 'CFF ' charset reader of the glyph repository on whole font files
// (their 'CFF ' table) and on raw bytes, with the glyph names of the
// font's encoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/grxcharset.h"
#include "fontlib/basics.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  std::vector<uint8_t> cff = quillfuzz::findTable(data, size, SFNT_TAG('C', 'F', 'F', ' '), &length);
  GrxCffCharset cs;
  if (!cff.empty()) {
    if (GrxCffReadCharset(cff.data(), length, &cs) == SFNT_OK)
      for (uint16_t id : cs.ids) (void)GrxCffSidName(cs, id);
    if (GrxCffReadCharset(cff.data(), length, &cs) == SFNT_OK && !cs.cidKeyed) (void)GrxCffEncodingNames(cs);
  } else if (size <= 0xFFFFFFFFu) {
    if (GrxCffReadCharset(data, uint32_t(size), &cs) == SFNT_OK && !cs.cidKeyed) (void)GrxCffEncodingNames(cs);
  }
  return 0;
}
