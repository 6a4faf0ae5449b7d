// Opens arbitrary bytes as a character font file of each format (flat be,
// ik, sc; containers ib, ii) read-only and reads every character through
// the handle, by number and stepping to the next.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "outline/kxs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_kxs.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  static KxbPtr b;
  for (const char* code : {"be", "ik", "sc", "ib", "ii"}) {
    if (!written) break;
    kxs* k = kxs_new(0);
    if (kxs_open(k, path.c_str(), code, 2) == 0) {
      const int32_t n = kxs_char_count(k);
      for (int32_t i = 0; i < n && i < 300; ++i) kxs_read_char(k, b.get(), kxs_char_number(k, i), 0);
      int32_t number = -1;
      for (int steps = 0; steps < 300; ++steps) {
        if (kxs_read_char(k, b.get(), number, 1) != 0) break;
        if (b->char_number <= number) break;
        number = b->char_number;
      }
    }
    kxs_delete(&k);
  }
  unlink(path.c_str());
  return 0;
}
