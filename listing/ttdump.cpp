// Listing header, table directory listing and the per-table listings.
#include "listing/ttdump.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "fontlib/basics.h"

char (*listingGlyphNames)[32] = nullptr;

namespace {

void tagText(uint32_t tag, char out[5]) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(tag >> (24 - 8 * i));
    out[i] = (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  }
  out[4] = 0;
}

int finish(FILE* f) { return std::fclose(f) == 0 ? 0 : TTDUMP_ERR_CLOSE; }

// The directory entry of the tag and its bytes, 16 to a line.
int dumpRawTable(SfntFont* font, uint32_t tag, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  FILE* f = std::fopen(fileName, "a+");
  if (!f) return TTDUMP_ERR_OPEN;
  char name[5];
  tagText(tag, name);
  const TDEntry* e = nullptr;
  for (uint32_t i = 0; font->header->entries && i < font->header->numTables; ++i)
    if (font->header->entries[i].tag == tag) e = &font->header->entries[i];
  if (!e) {
    std::fprintf(f, "   '%s' table not found\n\n", name);
    return finish(f);
  }
  std::fprintf(f, "   '%s' Table - Raw Data\n   ", name);
  for (int i = 0; i < 40; ++i) std::fputc('-', f);
  std::fprintf(f, "\n   Size = %u bytes, checkSum = 0x%08X\n", e->length, e->checkSum);
  for (uint32_t off = 0; off < e->length; off += 16) {
    std::fprintf(f, "   %08X:", off);
    for (uint32_t k = off; k < off + 16 && k < e->length; ++k) std::fprintf(f, " %02X", e->data[k]);
    std::fputc('\n', f);
  }
  std::fputc('\n', f);
  return finish(f);
}

}  // namespace

int ttdump(SfntFont* font, const char* fileName) {
  if (!font) return TTDUMP_ERR_NO_FONT;
  FILE* f = std::fopen(fileName, "w+");
  if (!f) return TTDUMP_ERR_OPEN;
  char date[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%c", &local);
  const char* path = font->path ? font->path : "";
  const char* slash = nullptr;
  for (const char* p = path; *p; ++p)
    if (*p == '/') slash = p;
  const std::string folder = slash ? std::string(path, size_t(slash - path)) : std::string(".");
  std::fprintf(f, "   True Type Table Listing\n   ");
  for (int i = 0; i < 40; ++i) std::fputc('-', f);
  std::fprintf(f, "\n\n   Date:\t%s\n   Directory:\t%s\n\n   Filename:\t%s\n\n\n", date, folder.c_str(),
               slash ? slash + 1 : path);
  return finish(f);
}

int ttdumpTableDirectory(SfntFont* font, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  FILE* f = std::fopen(fileName, "a+");
  if (!f) return TTDUMP_ERR_OPEN;
  const TDHeader* h = font->header;
  std::fprintf(f, "   Offset Table\n   ------ -----\n");
  std::fprintf(f, "   sfnt version:     0x%08X\n   numTables =       %u\n", h->version, h->numTables);
  std::fprintf(f, "   searchRange =     %u\n   entrySelector =   %u\n   rangeShift =      %u\n\n", h->searchRange,
               h->entrySelector, h->rangeShift);
  for (uint32_t i = 0; h->entries && i < h->numTables; ++i) {
    const TDEntry& e = h->entries[i];
    char name[5];
    tagText(e.tag, name);
    std::fprintf(f, "%4u. '%s' - checksum = 0x%08X, offset = 0x%08X, len = %9u\n", i, name, e.checkSum, e.offset,
                 e.length);
  }
  std::fputc('\n', f);
  return finish(f);
}

#define QUILL_TTDUMP_RAW(name, a, b, c, d) \
  int name(SfntFont* font, const char* fileName) { return dumpRawTable(font, SFNT_TAG(a, b, c, d), fileName); }
QUILL_TTDUMP_RAW(ttdumpBASE, 'B', 'A', 'S', 'E')
QUILL_TTDUMP_RAW(ttdumpEBLC, 'E', 'B', 'L', 'C')
QUILL_TTDUMP_RAW(ttdumpGDEF, 'G', 'D', 'E', 'F')
QUILL_TTDUMP_RAW(ttdumpGPOS, 'G', 'P', 'O', 'S')
QUILL_TTDUMP_RAW(ttdumpGSUB, 'G', 'S', 'U', 'B')
QUILL_TTDUMP_RAW(ttdumpLTSH, 'L', 'T', 'S', 'H')
QUILL_TTDUMP_RAW(ttdumpOS2, 'O', 'S', '/', '2')
QUILL_TTDUMP_RAW(ttdumpVDMX, 'V', 'D', 'M', 'X')
QUILL_TTDUMP_RAW(ttdumpVORG, 'V', 'O', 'R', 'G')
QUILL_TTDUMP_RAW(ttdumpBsln, 'b', 's', 'l', 'n')
QUILL_TTDUMP_RAW(ttdumpCmap, 'c', 'm', 'a', 'p')
QUILL_TTDUMP_RAW(ttdumpCvar, 'c', 'v', 'a', 'r')
QUILL_TTDUMP_RAW(ttdumpCvt, 'c', 'v', 't', ' ')
QUILL_TTDUMP_RAW(ttdumpFdsc, 'f', 'd', 's', 'c')
QUILL_TTDUMP_RAW(ttdumpFeat, 'f', 'e', 'a', 't')
QUILL_TTDUMP_RAW(ttdumpFpgm, 'f', 'p', 'g', 'm')
QUILL_TTDUMP_RAW(ttdumpFvar, 'f', 'v', 'a', 'r')
QUILL_TTDUMP_RAW(ttdumpGasp, 'g', 'a', 's', 'p')
QUILL_TTDUMP_RAW(ttdumpShortCharacterListing, 'g', 'l', 'y', 'f')
QUILL_TTDUMP_RAW(ttdumpGvar, 'g', 'v', 'a', 'r')
QUILL_TTDUMP_RAW(ttdumpHdmx, 'h', 'd', 'm', 'x')
QUILL_TTDUMP_RAW(ttdumpHead, 'h', 'e', 'a', 'd')
QUILL_TTDUMP_RAW(ttdumpHhea, 'h', 'h', 'e', 'a')
QUILL_TTDUMP_RAW(ttdumpHmtx, 'h', 'm', 't', 'x')
QUILL_TTDUMP_RAW(ttdumpJust, 'j', 'u', 's', 't')
QUILL_TTDUMP_RAW(ttdumpKern, 'k', 'e', 'r', 'n')
QUILL_TTDUMP_RAW(ttdumpLcar, 'l', 'c', 'a', 'r')
QUILL_TTDUMP_RAW(ttdumpLoca, 'l', 'o', 'c', 'a')
QUILL_TTDUMP_RAW(ttdumpMaxp, 'm', 'a', 'x', 'p')
QUILL_TTDUMP_RAW(ttdumpMort, 'm', 'o', 'r', 't')
QUILL_TTDUMP_RAW(ttdumpName, 'n', 'a', 'm', 'e')
QUILL_TTDUMP_RAW(ttdumpOpbd, 'o', 'p', 'b', 'd')
QUILL_TTDUMP_RAW(ttdumpPost, 'p', 'o', 's', 't')
QUILL_TTDUMP_RAW(ttdumpPrep, 'p', 'r', 'e', 'p')
QUILL_TTDUMP_RAW(ttdumpProp, 'p', 'r', 'o', 'p')
QUILL_TTDUMP_RAW(ttdumpTrak, 't', 'r', 'a', 'k')
QUILL_TTDUMP_RAW(ttdumpVhea, 'v', 'h', 'e', 'a')
QUILL_TTDUMP_RAW(ttdumpVmtx, 'v', 'm', 't', 'x')
#undef QUILL_TTDUMP_RAW

int ttdumpEBDT(SfntFont* font, const char* fileName, int, int) {
  return dumpRawTable(font, SFNT_TAG('E', 'B', 'D', 'T'), fileName);
}
