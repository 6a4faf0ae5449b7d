// Imports arbitrary bytes as an SVG glyph file (written to a private
// temporary file), and renders them with the SVG reader directly.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "outline/kxbsvgimport.h"
#include "platform/svg/svgreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SvgRenderEngine engine;
  svg_render(reinterpret_cast<const char*>(data), size, engine);

  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_svg_import.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  // The import's messages go to standard error; keep the fuzzer's log short.
  std::FILE* saved = stderr;
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink) stderr = sink;
  kxb* b = kxb_import_svg(path.c_str());
  if (sink) {
    stderr = saved;
    std::fclose(sink);
  }
  kxb_delete(&b);
  unlink(path.c_str());
  return 0;
}
