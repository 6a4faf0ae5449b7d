// Reads a collection from the fuzzer's bytes, unshares and shares its
// tables, writes it and reads the written file again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fontlib/ttc.h"

namespace {

// A private folder for this process, removed at exit. Plain storage, so it
// outlives the exit handler that cleans up.
char g_dir[4096];

std::string workDir() {
  if (!g_dir[0]) {
    const char* tmp = getenv("TMPDIR");
    snprintf(g_dir, sizeof g_dir, "%s/fuzz_ttc-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_dir)) abort();
    atexit([] {
      for (const char* file : {"/in.ttc", "/out.ttc"}) unlink((std::string(g_dir) + file).c_str());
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = workDir() + "/in.ttc", out = workDir() + "/out.ttc";
  if (!writeInput(in, data, size)) abort();
  // The reader reports bad headers on standard output; keep the log short.
  static const bool quiet = [] { return freopen("/dev/null", "w", stdout) != nullptr; }();
  (void)quiet;
  TTCFont* ttc = nullptr;
  if (TTCRead(&ttc, in.c_str()) != SFNT_OK) return 0;
  TTCUnShare(ttc);
  TTCShare(ttc);
  if (TTCWrite(ttc, out.c_str()) == SFNT_OK) {
    TTCFont* back = nullptr;
    if (TTCRead(&back, out.c_str()) != SFNT_OK) abort();
    if (back->header->numFonts != ttc->header->numFonts) abort();
    for (uint32_t i = 0; i < ttc->header->numFonts; ++i)
      if (back->header->fonts[i]->header->numTables != ttc->header->fonts[i]->header->numTables) abort();
    TTCFreeTables(back);
    TTCFree(&back);
  }
  TTCFreeTables(ttc);
  TTCFree(&ttc);
  return 0;
}
