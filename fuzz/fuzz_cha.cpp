// Reads the fuzzer's bytes as a character layout (.cha) file and looks up
// every key against the first rows.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fontlib/chafile.h"

namespace {

// A private folder for this process, removed at exit.
char g_dir[4096];

std::string inputPath() {
  if (!g_dir[0]) {
    const char* tmp = getenv("TMPDIR");
    snprintf(g_dir, sizeof g_dir, "%s/fuzz_cha-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_dir)) abort();
    atexit([] {
      unlink((std::string(g_dir) + "/in.cha").c_str());
      rmdir(g_dir);
    });
  }
  return std::string(g_dir) + "/in.cha";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = inputPath();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  const bool written = fwrite(data, 1, size, f) == size;
  if (fclose(f) != 0 || !written) abort();

  CharLayoutTable table;
  CharLayoutInit(&table);
  if (CharLayoutRead(path.c_str(), &table) == CHA_OK) {
    const int16_t keys = CharLayoutKeyCount(&table);
    const int32_t rows = CharLayoutEntryCount(&table);
    // Each key looked up by the value of its first row, and the first row
    // number looked up under each key; values have the key's type.
    for (int16_t k = 0; k < keys && k < 8; ++k) {
      const int32_t key = table.pChaColomn[k].key;
      const void* values = CharLayoutColumnValues(&table, key);
      int16_t short0 = 0;
      int32_t long0 = 0;
      const void* search = &long0;
      switch (CharLayoutKeyType(&table, key)) {
        case 1:
          if (values && rows > 0) short0 = static_cast<const int16_t*>(values)[0];
          search = &short0;
          break;
        case 0: {
          const char* text = values && rows > 0 ? static_cast<char* const*>(values)[0] : nullptr;
          search = text ? text : "";
          break;
        }
        default:
          if (values && rows > 0) long0 = static_cast<const int32_t*>(values)[0];
          break;
      }
      uint64_t out[16];  // wide enough for every value type
      int16_t found = 0;
      CharLayoutLookup(&table, key, CHA_KEY_INDEX, search, &found, out, 16);
      const int32_t row = 0;
      CharLayoutLookup(&table, CHA_KEY_INDEX, key, &row, &found, out, 16);
      CharLayoutValueCount(&table, key);
      CharLayoutMaxValue(&table, key);
    }
  }
  CharLayoutFree(&table);
  return 0;
}
