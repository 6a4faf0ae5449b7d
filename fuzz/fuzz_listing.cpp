// Reads a font file from the fuzzer's bytes and runs the listing header, the
// directory, the three drivers, every table dumper, the glyph listings and the
// glyph identification: no input may make a listing read past a table or fail
// to free what it parsed, and none may make one listing write more than 1000
// times the input's size plus 1 KB per glyph of maxp (a real font's longest
// listing, shared 'GPOS' pair sets of a Latin Modern face, writes 115 times
// its size). Each listing goes to a file of its own, measured and emptied.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
      unlink((std::string(g_dir) + "/listing.txt").c_str());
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

// Listing every glyph costs the glyph count times the glyph size: glyph
// data may overlap, and composites may each place the largest glyph, so
// the listing runs up to its output limit, 1000 times the font's bytes.
// That is correct, but at the sanitizers' 40 MB a second a font of a few
// hundred kilobytes takes longer than the time allowed per input. Fonts
// whose limit is larger than what lists in about two seconds list only the
// single glyphs below, which take the same path through every glyph body.
constexpr uint64_t kAllGlyphsOutput = uint64_t{64} << 20;

bool fewGlyphs(SfntFont* font) { return ttdumpOutputLimit(font) <= kAllGlyphsOutput; }

// The listing file: after each listing its size is held against the bound,
// then it is emptied for the next.
struct Sink {
  std::string path;
  uint64_t bound = 0;
  // listings: how many a call appends (a driver lists each of its tables).
  void check(const char* what, uint64_t listings = 1) const {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) > bound * listings) {
      fprintf(stderr, "listing %s wrote %llu bytes, more than the bound of %llu\n", what,
              static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(bound));
      abort();
    }
    if (truncate(path.c_str(), 0) != 0 && errno != ENOENT) abort();
  }
};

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
  Sink out;
  out.path = workDir() + "/listing.txt";
  uint64_t glyphs = 0;
  if (const TDEntry* maxp = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p')))
    if (maxp->data && maxp->length >= 6) glyphs = (maxp->data[4] << 8) | maxp->data[5];
  out.bound = 1000 * uint64_t(size) + 1024 * glyphs;
  const char* sink = out.path.c_str();
  // The drivers append the listings of their tables to one file.
  const uint64_t tables = font->header ? 1 + font->header->numTables : 1;
  ttdumpOtherTables(font, sink);
  out.check("of the other tables", tables);
  ttdumpCoreTables(font, sink);
  out.check("of the core tables", tables);
  ttdumpAatTables(font, sink);
  out.check("of the AAT tables", tables);
  // Then the dumper of every other table of the directory.
  for (uint32_t i = 0; font->header && font->header->entries && i < font->header->numTables; ++i) {
    const uint32_t tag = font->header->entries[i].tag;
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    if (strstr(kDriverTags, name)) continue;
    if (TTDumpRoutine dumper = ttdumpFindRoutine(tag)) {
      dumper(font, sink);
      out.check(name);
    }
  }
  ttdumpName(font, sink);
  out.check("name");
  // The fuller GPOS listing with its GDEF and VORG summaries.
  ttdumpGPOSFull(font, sink);
  out.check("GPOS (full)");
  // Every glyph of glyf in one pass, single glyphs, one glyph of each
  // bitmap strike, and the glyph identification over the cmap.
  if (fewGlyphs(font)) ttdumpAllGlyphs(font, sink);
  out.check("of all glyphs");
  for (uint32_t g : {0u, 1u, 2u, 65535u}) {
    ttdumpGlyph(font, sink, g);
    out.check("of a glyph");
  }
  ttdumpEBDTGlyph(font, sink, 1);
  out.check("of a bitmap glyph");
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
