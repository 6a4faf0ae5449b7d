// Ghostscript as the oracle of operator results: a program run with pstack
// after it, the stack lines joined top first.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/testsupport.h"

inline bool haveGhostscript() { return system("gs --version > /dev/null 2>&1") == 0; }

// Runs the program in Ghostscript followed by pstack; the stack lines, top
// first, joined by blanks ("error: ..." when Ghostscript stops with an
// error).
// A folder the program reads from is named in readable.
inline std::string ghostscriptStackReading(const std::string& program, const std::string& readable) {
  quilltest::TempDir dir;
  std::string path = dir.file("program.ps");
  std::ofstream(path, std::ios::binary) << program << "\npstack\n";
  std::string permit = readable.empty() ? "" : " --permit-file-read=" + readable + "/";
  std::string command = "gs -q -dNODISPLAY -dBATCH -dNOPAUSE -dSAFER" + permit + " " + path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "?";
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  if (status != 0 || out.find("Error:") != std::string::npos) return "error: " + out;
  std::string joined;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) joined += (joined.empty() ? "" : " ") + line;
  return joined;
}

inline std::string ghostscriptStack(const std::string& program) { return ghostscriptStackReading(program, ""); }
