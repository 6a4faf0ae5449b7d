// Reads every character of arbitrary bytes, opened as an IK flat file in
// memory and in block mode, through each kind's adapter: be, ik (IK, RO, SB)
// and sc.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "outline/ikchardb.h"
#include "outline/ikfile.h"

// The input reaches the reader by way of a private temporary file, because ikf_command opens by
// path. Each mode opens that file afresh, and within a mode each kind walks the characters from
// the start again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_ikchardb.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  // Static, so the large buffers are allocated once per process; what one input leaves in them is
  // still there for the next.
  static std::vector<int16_t> image(300000), pc(6002), pd(300000), labels(20000), values(20000);
  static std::vector<float> header(100), x(20000), y(20000);
  static std::vector<int32_t> lines(4000);
  for (char start : {'s', 'b'}) {
    if (!written) break;
    char mode = start;
    int32_t status = -1;
    ikf_command(4, 1, path, IkArray<int16_t>(image), mode, status);
    // A failed open also skips command 5 below, which runs only after a successful command 4.
    if (status != 0) continue;
    for (const char* kind : {"be", "IK", "RO", "SB", "sc"}) {
      int32_t key = -1;
      for (int steps = 0; steps < 200; ++steps) {
        const int32_t before = key;
        const std::string k = kind;
        if (k == "be")
          ikf_be_char("next", 1, key, mode, IkArray<int16_t>(image), IkArray<float>(header), IkArray<int16_t>(pc),
                      IkArray<int16_t>(pd), IkArray<int16_t>(labels), IkArray<float>(x), IkArray<float>(y), status);
        else if (k == "sc")
          ikf_sc_char("next", 1, key, mode, IkArray<int16_t>(image), IkArray<float>(header), IkArray<int16_t>(pc),
                      IkArray<int16_t>(pd), IkArray<int16_t>(values), IkArray<int32_t>(lines), status);
        else
          ikf_ik_char("next", 1, key, k, mode, IkArray<int16_t>(image), IkArray<float>(header),
                      IkArray<int16_t>(pc), IkArray<int16_t>(pd), IkArray<int16_t>(labels), IkArray<float>(x),
                      IkArray<float>(y), status);
        // A damaged record ends nothing: the walk goes on with the next key.
        if (key == before) {
          // The adapter left the key where it was, so directory command 2 steps it on instead. A
          // non-zero status there ends this kind's walk; otherwise the 200-step limit does.
          int32_t b = 0, w = 0, s = 0;
          ikf_directory(2, key, b, w, IkArray<int16_t>(image), 0, s);
          if (s) break;
        }
      }
    }
    ikf_command(5, 1, path, IkArray<int16_t>(image), mode, status);
  }
  // Reached after a short write too, so the temporary file is removed either way.
  unlink(path.c_str());
  return 0;
}
