// Opens arbitrary bytes as an IK flat character file (written to a private
// temporary file) in memory mode and in block mode, and walks its directory
// by key upward and downward and by position.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "outline/ikfile.h"

namespace {

void walk(std::vector<int16_t>& image) {
  IkArray<int16_t> h(image);
  int32_t key = -1, block = 0, word = 0, status = 0;
  int steps = 0;
  // Keys rise strictly, positions too, so each walk ends; the count guards
  // against a fault that would make one loop.
  while (status == 0 && ++steps < 30000) {
    const int32_t before = key;
    ikf_directory(2, key, block, word, h, 0, status);
    if (status == 0 && key <= before) std::abort();
  }
  key = 65535;
  status = 0;
  while (status == 0 && ++steps < 60000) ikf_directory(10, key, block, word, h, 0, status);
  status = 0;
  ikf_directory(5, key, block, word, h, 0, status);
  while (status == 0 && ++steps < 90000) ikf_directory(9, key, block, word, h, 0, status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_ikfile.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  if (written) {
    for (char start : {'s', 'b'}) {
      std::vector<int16_t> image(70000);
      char mode = start;
      int32_t status = -1;
      ikf_command(4, 1, path, IkArray<int16_t>(image), mode, status);
      if (status == 0) {
        walk(image);
        std::vector<int16_t> block(IKF_BLOCK_WORDS);
        ikf_read_block(ikf_unit(1).stream, 2, IkArray<int16_t>(block), mode, status);
      }
      ikf_command(5, 1, path, IkArray<int16_t>(image), mode, status);
    }
  }
  unlink(path.c_str());
  return 0;
}
