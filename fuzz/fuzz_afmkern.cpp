// Runs the AFM kerning converter of the feature-compiler driver on the
// input as an AFM file (a private temporary file; its extension alternates
// between none, ".afm" and ".otf" with the input's first byte), into a
// temporary feature file.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "featurefile/feacompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kSuffixes[] = {"", ".afm", ".otf"};
  const char* suffix = kSuffixes[size ? data[0] % 3 : 0];
  std::string afm = std::string("/tmp/fuzz_afmkern_XXXXXX") + suffix;
  const int fd = mkstemps(&afm[0], int(std::string(suffix).size()));
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  char fea[] = "/tmp/fuzz_afmkern_fea_XXXXXX";
  const int feaFd = mkstemp(fea);
  if (feaFd >= 0) {
    close(feaFd);
    if (written) afmKernToFeatureFile(afm.c_str(), fea, size > 1 ? int(data[1]) * 16 - 400 : 2048);
    unlink(fea);
  }
  unlink(afm.c_str());
  return 0;
}
