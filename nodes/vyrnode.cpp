// The one writer of the children index's diagnostics on standard error.
#include "nodes/vyrnode.h"

#include <cstdio>

void vyrnodeReport(const std::string& entryName, const std::string& text) {
  std::string line = "[vyrnode error] " + entryName + text;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}
