// Reads a font file from the fuzzer's bytes and runs the listing header, the
// directory, the three drivers, every table dumper, the glyph listings and the
// glyph identification into /dev/null: no input may make a listing read
// past a table or fail to free what it parsed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fontlib/sfnt.h"
#include "listing/aattables.h"
#include "listing/bitmaps.h"
#include "listing/cmaplist.h"
#include "listing/glyflist.h"
#include "listing/layoutlist.h"
#include "listing/parsers.h"
#include "listing/ttdump.h"

namespace {

char g_dir[4096];

std::string workDir() {
  if (!g_dir[0]) {
    const char* tmp = getenv("TMPDIR");
    snprintf(g_dir, sizeof g_dir, "%s/fuzz_listing-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_dir)) abort();
    atexit([] {
      unlink((std::string(g_dir) + "/in.ttf").c_str());
      rmdir(g_dir);
    });
  }
  return g_dir;
}

bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

// Listing every glyph costs the glyph count times the glyph size, and glyph
// data may overlap, so a mutated count of tens of thousands over large
// shared glyphs writes hundreds of megabytes: correct, but far past the
// time allowed per input. Such fonts list only the single glyphs below.
bool fewGlyphs(SfntFont* font) {
  const TDEntry* maxp = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'));
  return maxp && maxp->data && maxp->length >= 6 && ((maxp->data[4] << 8) | maxp->data[5]) <= 8192;
}

// Tags whose dumpers the three drivers call.
const char* const kDriverTags = "cmap head hhea hmtx loca maxp name post OS/2 cvt  fpgm hdmx kern LTSH prep VDMX mort vhea vmtx "
    "bsln cvar fdsc feat fvar gvar just lcar opbd prop trak";

}  // namespace

// The drivers report failed tables on standard output; libFuzzer reports on
// standard error, so standard output goes to /dev/null.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = workDir() + "/in.ttf";
  if (!writeInput(in, data, size)) abort();
  SfntFont* font = nullptr;
  SfntRead(&font, in.c_str());
  if (!font) return 0;
  const char* sink = "/dev/null";
  ttdumpOtherTables(font, sink);
  ttdumpCoreTables(font, sink);
  ttdumpAatTables(font, sink);
  // Then the dumper of every other table of the directory.
  for (uint32_t i = 0; font->header && font->header->entries && i < font->header->numTables; ++i) {
    const uint32_t tag = font->header->entries[i].tag;
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    if (strstr(kDriverTags, name)) continue;
    if (TTDumpRoutine dumper = ttdumpFindRoutine(tag)) dumper(font, sink);
  }
  ttdumpName(font, sink);
  // The fuller GPOS listing with its GDEF and VORG summaries.
  ttdumpGPOSFull(font, sink);
  // Every glyph of glyf in one pass, single glyphs, one glyph of each
  // bitmap strike, and the glyph identification over the cmap.
  if (fewGlyphs(font)) ttdumpAllGlyphs(font, sink);
  for (uint32_t g : {0u, 1u, 2u, 65535u}) ttdumpGlyph(font, sink, g);
  ttdumpEBDTGlyph(font, sink, 1);
  for (uint16_t g : {1, 3}) {
    uint16_t glyph = g, sjis = 0;
    int16_t qd = 0;
    int32_t vyr = 0, uni = 0, vyrv = 0;
    ttdumpIdentifyGlyph(font, &glyph, &vyr, &qd, &sjis, &uni, &vyrv);
    glyph = 0;
    uni = 0x41;
    ttdumpIdentifyGlyph(font, &glyph, &vyr, &qd, &sjis, &uni, &vyrv);
  }
  char text[TTDUMP_NAME_TEXT_SIZE];
  for (uint16_t id = 0; id < 8; ++id) ttdumpNameString(font, id, text);
  SfntFree(&font);
  return 0;
}
