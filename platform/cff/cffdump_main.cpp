// cffdump: prints the one-line-per-glyph form of the CFF table of a font
// file (OpenType, collection face or bare CFF) to standard output; with
// --summary, its subroutine counts and sizes instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cff/cffdump.h"
#include "platform/cff/cffkit.h"
#include "platform/cff/cffwrite.h"

// Later arguments override earlier ones, and a word that matches no option becomes the font path.
// The exit status is 0 on success, 1 on a failed read, lookup, copy or dump, and 2 when no path
// was given.
int main(int argc, char** argv) {
  unsigned face = 0, step = 1;
  bool bare = false, summary = false;
  const char* path = nullptr;
  const char* copyTo = nullptr;
  int32_t setFlags = 0x70;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--face") && i + 1 < argc) face = unsigned(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--step") && i + 1 < argc) step = unsigned(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--cff")) bare = true;
    else if (!std::strcmp(argv[i], "--subrs")) setFlags |= CFF_SET_SUBRS;
    else if (!std::strcmp(argv[i], "--summary")) summary = true;
    else if (!std::strcmp(argv[i], "--copy") && i + 1 < argc) copyTo = argv[++i];
    else path = argv[i];
  }
  if (!path) {
    std::fprintf(stderr, "usage: cffdump [--face N] [--step K] [--cff] [--summary] [--copy OUT.cff [--subrs]] FONT\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets failbit without eofbit and is caught here; the iterators read the buffer
  // directly, so reaching the end of a readable file leaves the stream good.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "cffdump: cannot read %s\n", path);
    return 1;
  }
  // With --cff the whole file is taken as the table; otherwise cffFindTable narrows both
  // variables.
  const uint8_t* cff = bytes.data();
  size_t len = bytes.size();
  if (!bare && !cffFindTable(bytes.data(), bytes.size(), face, &cff, &len)) {
    std::fprintf(stderr, "cffdump: no CFF table in %s\n", path);
    return 1;
  }
  if (copyTo) {
    // The whole-font copy through the writer, as a bare CFF table.
    char* copy = nullptr;
    size_t copyLength = 0;
    // setFlags matters only on this path, which returns before any dump is made. The copy is
    // released with std::free below.
    const int s = cffCopyTable(cff, len, &copy, &copyLength, setFlags);
    if (s) {
      std::fprintf(stderr, "cffdump: copy failed: %s\n", cffErrorText(s));
      return 1;
    }
    std::ofstream o(copyTo, std::ios::binary);
    o.write(copy, std::streamsize(copyLength));
    std::free(copy);
    return o.good() ? 0 : 1;
  }
  std::string out;
  const int status = summary ? cffSubrSummary(cff, len, &out) : cffDumpTable(cff, len, step, &out);
  // Printed before the status is looked at, so whatever text was gathered before a failure still
  // reaches standard output.
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (status) {
    std::fprintf(stderr, "cffdump: %s\n", cffErrorText(status));
    return 1;
  }
  return 0;
}
