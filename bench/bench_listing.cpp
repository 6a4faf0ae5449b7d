// Times the table listing of one font: the header, the directory and every
// table (those without a dumper as their note line), written into a file, in
// CPU time, next to fontTools writing the tables that have a dumper as ttx
// XML (timed inside Python). The metric tables,
// the character-code tables and the bitmap tables are also timed as groups of
// their own. Prints the best times and the ratios.
//
//   bench_listing [font.ttc|font.ttf] [runs]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/runcapture.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttc.h"
#include "fontlib/basics.h"
#include "listing/glyflist.h"
#include "listing/ttdump.h"

namespace {

double cpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

std::string tagName(uint32_t tag) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char(tag >> (24 - 8 * i));
  return s;
}

// A table without a dumper gets the note line the program's table node
// writes for it (here with the tag where the node writes its path).
int noteNotImplemented(uint32_t tag, const std::string& out) {
  FILE* f = std::fopen(out.c_str(), "ab");
  if (!f) return TTDUMP_ERR_OPEN;
  std::fprintf(f, "[NOTE] ttdump( %s ) not yet implemented", tagName(tag).c_str());
  return std::fclose(f) == 0 ? 0 : TTDUMP_ERR_OPEN;
}

// Best CPU time of writing the header, the directory and the tables.
double timeListing(SfntFont* font, const std::vector<uint32_t>& tags, const std::string& out, int runs) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    unlink(out.c_str());
    const double start = cpuMs();
    int status = ttdump(font, out.c_str());
    if (!status) status = ttdumpTableDirectory(font, out.c_str());
    for (uint32_t tag : tags) {
      const TTDumpRoutine routine = ttdumpFindRoutine(tag);
      if (const int s = routine ? routine(font, out.c_str()) : noteNotImplemented(tag, out)) status = s;
    }
    best = std::min(best, cpuMs() - start);
    if (status) std::fprintf(stderr, "listing failed with %d\n", status);
  }
  return best;
}

// fontTools' CPU time for ttx XML of the same tables of font 0.
double timeTtx(const std::string& path, bool collection, const std::vector<uint32_t>& tags, const std::string& out) {
  std::vector<std::string> args = {"/usr/bin/python3", "-c",
                                   "import sys, time\n"
                                   "from fontTools import ttx\n"
                                   "start = time.process_time()\n"
                                   "ttx.main(sys.argv[1:])\n"
                                   "print(1000.0 * (time.process_time() - start))\n",
                                   "-q", "-o", out};
  if (collection) args.insert(args.end(), {"-y", "0"});
  for (uint32_t tag : tags) args.insert(args.end(), {"-t", tagName(tag)});
  args.push_back(path);
  const std::string text = runCapture(args);
  return text.empty() ? -1.0 : std::atof(text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool collection = path.size() > 4 && path.compare(path.size() - 4, 4, ".ttc") == 0;
  TTCFont* ttc = nullptr;
  SfntFont* single = nullptr;
  SfntFont* font = nullptr;
  if (collection ? TTCRead(&ttc, path.c_str()) : SfntRead(&single, path.c_str())) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  font = collection ? ttc->header->fonts[0] : single;

  char dir[] = "/tmp/bench_listing-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string ours = std::string(dir) + "/listing.txt", theirs = std::string(dir) + "/tables.ttx";

  // `every` holds every table of the font; ttx is timed on those with a
  // dumper (`all`), the others list their note line only.
  std::vector<uint32_t> every, all, metrics, codes, bitmaps, layout;
  std::string notes;
  for (uint32_t i = 0; i < font->header->numTables; ++i) {
    const uint32_t tag = font->header->entries[i].tag;
    every.push_back(tag);
    if (!ttdumpFindRoutine(tag)) {
      notes += " '" + tagName(tag) + "'";
      continue;
    }
    all.push_back(tag);
    for (const char* m : {"head", "hhea", "hmtx", "loca", "maxp", "vhea", "vmtx"})
      if (tagName(tag) == m) metrics.push_back(tag);
    for (const char* m : {"cmap", "name", "OS/2", "post"})
      if (tagName(tag) == m) codes.push_back(tag);
    for (const char* m : {"EBLC", "EBDT"})
      if (tagName(tag) == m) bitmaps.push_back(tag);
    for (const char* m : {"GSUB", "GPOS"})
      if (tagName(tag) == m) layout.push_back(tag);
  }
  std::string names;
  for (uint32_t tag : all) names += " " + tagName(tag);
  std::printf("font: %s (font 0), %u tables; listed:%s; note line only:%s\n", path.c_str(), font->header->numTables,
              names.c_str(), notes.empty() ? " none" : notes.c_str());

  const struct {
    const char* what;
    const std::vector<uint32_t>* tags;
    const std::vector<uint32_t>* listed;
  } groups[] = {{"metric tables", &metrics, &metrics}, {"cmap name OS/2 post", &codes, &codes},
                {"EBLC EBDT", &bitmaps, &bitmaps}, {"GSUB GPOS", &layout, &layout},
                {"every table", &all, &every}};
  for (const auto& g : groups) {
    if (g.tags->empty()) continue;
    const double ms = timeListing(font, *g.listed, ours, runs);
    FILE* f = std::fopen(ours.c_str(), "rb");
    long bytes = 0;
    if (f) {
      std::fseek(f, 0, SEEK_END);
      bytes = std::ftell(f);
      std::fclose(f);
    }
    const double ref = timeTtx(path, collection, *g.tags, theirs);
    std::printf("%-20s listing %8.1f ms CPU (%ld bytes)   ttx XML %9.1f ms CPU   ratio %6.1fx\n", g.what, ms, bytes,
                ref, ref > 0 && ms > 0 ? ref / ms : 0.0);
  }
  // Every glyph of a TrueType font listed whole, beside ttx of its glyf.
  const uint32_t glyf = SFNT_TAG('g', 'l', 'y', 'f');
  if (ttdumpFindTable(font, glyf)) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
      const double start = cpuMs();
      if (const int status = ttdumpAllGlyphs(font, ours.c_str())) std::fprintf(stderr, "listing failed with %d\n", status);
      best = std::min(best, cpuMs() - start);
      unlink(ours.c_str());
    }
    const double ref = timeTtx(path, collection, {glyf}, theirs);
    std::printf("%-20s listing %8.1f ms CPU   ttx XML %9.1f ms CPU   ratio %6.1fx\n", "every glyph", best, ref,
                ref > 0 && best > 0 ? ref / best : 0.0);
  }
  unlink(ours.c_str());
  unlink(theirs.c_str());
  rmdir(dir);
  TTCFree(&ttc);
  SfntFree(&single);
  return 0;
}
