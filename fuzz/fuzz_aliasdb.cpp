// Feeds any text to the glyph alias database reader (through a private
// temporary file) and asks the tables for every alias they hold.
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "featurefile/aliasdb.h"
#include "featurefile/feacompiler.h"

namespace {

void quiet(int, const char* text) {
  if (!text || std::strlen(text) > 255) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/fuzz_aliasdb_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  CompilerClient client;
  client.callback = quiet;
  client.aliases.rename = size > 0 && (data[0] & 1);
  try {
    if (written) readAliasDatabase(&client, path);
  } catch (const FeaFatal&) {
  }
  unlink(path);
  const AliasDatabase& db = client.aliases;
  for (const AliasEntry& e : db.byAlias) {
    const char* alias = db.text(e.alias);
    if (std::strcmp(aliasToFinalName(&client, alias), db.text(e.finalName)) != 0) __builtin_trap();
    int order = -2;
    if (!finalNameAndOrder(&client, alias, &order) || order < 0) __builtin_trap();
    uvOverrideName(&client, alias);
  }
  return 0;
}
