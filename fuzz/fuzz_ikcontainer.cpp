// Opens arbitrary bytes as an IK container read-only (in memory and in file
// mode) and read-write on a private temporary copy, and saves the copy.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "outline/ikcontainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* dir = std::getenv("TMPDIR");
  const std::string base = std::string(dir && *dir ? dir : "/tmp");
  std::string path = base + "/fuzz_ikcontainer.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  if (written) {
    for (int64_t memory : {int64_t(0), int64_t(300000)}) {
      ii_context* h = nullptr;
      int status = -1;
      ii_command(4, h, path, memory, status);
      ii_command(6, h, path, memory, status);
    }
    for (int64_t memory : {int64_t(0), int64_t(300000)}) {
      // Each read-write pass starts from the input bytes again.
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) break;
      std::fwrite(data, 1, size, f);
      std::fclose(f);
      ii_context* h = nullptr;
      int status = -1;
      ii_command(1, h, path, memory, status);
      if (h) ii_command(3, h, path, memory, status);
      ii_command(6, h, path, memory, status);
    }
  }
  unlink(path.c_str());
  return 0;
}
