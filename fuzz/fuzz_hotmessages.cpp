// Feeds any text, line by line, to the mapper that turns makeotfexe's output
// into driver messages, with a small name-to-GID table loaded so that stub
// glyph names are replaced. Every message must stay within its 255
// characters.
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "featurefile/feacompiler.h"
#include "featurefile/makeotf.h"
#include "featurefile/name2gid.h"

namespace {

void check(int continued, const char* text) {
  if (!text || (!continued && std::strlen(text) > 255)) __builtin_trap();
}

// The run's name-to-GID table, read once.
Name2GidTable gNames;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char path[] = "/tmp/fuzz_hotmessages_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  const char table[] = "0; .notdef\n1; f\n2; i\n3; f_i\n4; A-b\n65534; last\n";
  const bool written = write(fd, table, sizeof table - 1) == ssize_t(sizeof table - 1);
  close(fd);
  if (written) gNames.read(path);
  unlink(path);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompilerClient client;
  client.callback = check;
  client.names = gNames;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    makeotfMessage(client, text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
