// The names and versions of a CFF table's Top DICT, as the 'CFF ' node's
// "FontInfo" reads them, on bare CFF bytes.
#include <cstddef>
#include <cstdint>

#include "document/cffinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  CffFontInfoTexts texts;
  readCffFontInfo(data, uint32_t(size), &texts);
  return 0;
}
