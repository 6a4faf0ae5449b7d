// Font bytes for the benches: a whole file, and one table of the first font
// of a collection (or of a single font).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// The file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

// A table of the first font of a collection (or of a single font); empty
// when the directory does not name it or it lies outside the file.
inline std::vector<uint8_t> firstTable(const std::vector<uint8_t>& file, uint32_t tag) {
  SfntReader r(file.data(), file.size());
  const uint64_t dir = r.u32(0) == SFNT_TAG('t', 't', 'c', 'f') ? r.u32(12) : 0;
  for (uint32_t i = 0, n = r.u16(dir + 4); i < n && r.ok(); ++i) {
    const uint64_t rec = dir + 12 + 16ull * i;
    if (r.u32(rec) != tag) continue;
    const uint64_t off = r.u32(rec + 8), len = r.u32(rec + 12);
    if (r.has(off, len)) return std::vector<uint8_t>(file.begin() + long(off), file.begin() + long(off + len));
  }
  return {};
}
