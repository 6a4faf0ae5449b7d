// Loads the input as a "name2gid.txt" file of the feature compiler's driver
// (through a private temporary file) and asks the table for the names and
// GIDs it holds. The notes on shared names go to standard error, which is
// silenced while the file loads (the fuzzer reports there too).
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "featurefile/name2gid.h"

namespace {

int gNull = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gNull = open("/dev/null", O_WRONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/fuzz_name2gid_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  std::fflush(stderr);
  const int saved = dup(2);
  if (gNull >= 0) dup2(gNull, 2);
  const int result = written ? readName2GidTable(path) : 1;
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  if (result == 0) {
    // Every name the table gives back can be asked for again.
    for (int gid = 0; gid < 65536; gid += 97) {
      const char* name = name2gidFindName(uint16_t(gid));
      if (!name) __builtin_trap();
      name2gidFindGid(name);
    }
  }
  name2gidFree();
  unlink(path);
  return 0;
}
