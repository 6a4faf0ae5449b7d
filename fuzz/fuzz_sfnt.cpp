// Reads a font file from the fuzzer's bytes, writes it back and reads the
// written file again: a font that saves must read back with the same tables.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fontlib/sfnt.h"

namespace {

// A private folder for this process, removed at exit. Plain storage, so it
// outlives the exit handler that cleans up.
char g_dir[4096];

std::string workDir() {
  if (!g_dir[0]) {
    const char* tmp = getenv("TMPDIR");
    snprintf(g_dir, sizeof g_dir, "%s/fuzz_sfnt-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_dir)) abort();
    atexit([] {
      for (const char* file : {"/in.ttf", "/out.ttf"}) unlink((std::string(g_dir) + file).c_str());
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
  const std::string in = workDir() + "/in.ttf", out = workDir() + "/out.ttf";
  if (!writeInput(in, data, size)) abort();
  SfntFont* font = nullptr;
  const SfntStatus status = SfntRead(&font, in.c_str());
  if (!font) return 0;
  if (status == SFNT_OK && SfntWrite(font, out.c_str()) == SFNT_OK) {
    SfntFont* back = nullptr;
    if (SfntRead(&back, out.c_str()) != SFNT_OK) abort();
    if (back->header->numTables != font->header->numTables) abort();
    if (SfntLoadAllTables(back) != SFNT_OK) abort();
    for (uint32_t i = 0; i < font->header->numTables; ++i) {
      const TDEntry &a = font->header->entries[i], &b = back->header->entries[i];
      if (a.tag != b.tag || a.length != b.length || (a.length && memcmp(a.data, b.data, a.length) != 0)) abort();
    }
    SfntFree(&back);
  }
  SfntFree(&font);
  return 0;
}
