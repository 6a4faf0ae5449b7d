// Reads a font file from the fuzzer's bytes and runs the listing header, the
// directory, both drivers and every table dumper into /dev/null: no input
// may make a listing read past a table or fail to free what it parsed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fontlib/sfnt.h"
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

using Dumper = int (*)(SfntFont*, const char*);

const Dumper kDumpers[] = {
    ttdumpTableDirectory, ttdumpHead, ttdumpHhea, ttdumpHmtx, ttdumpLoca, ttdumpMaxp, ttdumpVhea, ttdumpVmtx,
    ttdumpCmap, ttdumpName, ttdumpPost, ttdumpOS2, ttdumpKern, ttdumpHdmx, ttdumpLTSH, ttdumpCvt,
    ttdumpFpgm, ttdumpPrep, ttdumpGasp, ttdumpVDMX, ttdumpEBLC, ttdumpBASE, ttdumpVORG, ttdumpMort,
};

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
  ttdump(font, sink);
  for (Dumper d : kDumpers) d(font, sink);
  ttdumpEBDT(font, sink, 0, 0);
  ttdumpCoreTables(font, sink);
  ttdumpOtherTables(font, sink);
  char text[TTDUMP_NAME_TEXT_SIZE];
  for (uint16_t id = 0; id < 8; ++id) ttdumpNameString(font, id, text);
  SfntFree(&font);
  return 0;
}
