// What the CFF reader's parts share: the reader record, each font DICT's
// runtime (local subroutines and widths), the memory and SID helpers, and
// the calls from one part to another (the font's structures at begin font,
// the charset, encoding and FDSelect, the Type 2 interpreter).
#pragma once

#include <cmath>
#include <cstdint>

#include "fontlib/cffcharsets.h"
#include "platform/cff/cffparse.h"
#include "platform/cff/cffread.h"

namespace cffreader {

using cffparse::Index;

struct FdRuntime {
  Index subrs;
  int32_t bias = 0;
  double defaultWidthX = 0;
  double nominalWidthX = 0;
};

}  // namespace cffreader

struct CffReader {
  CffMemory* mem;
  CffStreams* streams;
  void* source = nullptr;
  bool begun = false;

  // The table bytes: borrowed from the stream when it handed them out in one
  // read, else collected into an owned block; every read goes through in.
  SfntReader in;
  uint8_t* ownedData = nullptr;

  CffTopDict top;
  cffparse::Index gsubrs;
  int32_t gbias = 0;
  cffparse::Index charStrings;
  uint32_t glyphCount = 0;
  CffGlyphInfo* glyphs = nullptr;
  CffCode* codeNodes = nullptr;  // extra codes (up to 512)
  uint32_t codeNodeCount = 0;
  cffreader::FdRuntime* fds = nullptr;
  int32_t fdCount = 0;

  // Strings: the String INDEX copied with terminators, indexed by SID - 391.
  char* stringPool = nullptr;
  const char** strings = nullptr;
  uint32_t stringCount = 0;
  char* extraPool = nullptr;  // FontName, PostScript without FSType
  // SID -> glyph index (+1; 0 = none), for encodings and seac.
  uint32_t* sidToGlyph = nullptr;
  uint32_t sidToGlyphSize = 0;
};

namespace cffreader {

template <typename T>
T* allocArray(CffMemory* mem, uint64_t n) {
  if (n == 0) n = 1;
  if (n > (uint64_t(1) << 40) / sizeof(T)) return nullptr;
  return static_cast<T*>(mem->manage(mem, nullptr, size_t(n * sizeof(T))));
}

inline void release(CffMemory* mem, void* p) {
  if (p) mem->manage(mem, p, 0);
}

inline const char* sidString(const CffReader* r, double sidValue) {
  if (sidValue < 0 || sidValue > 65535) return nullptr;
  const uint32_t sid = uint32_t(sidValue);
  if (sid < 391) return CffStandardString(uint16_t(sid));
  return sid - 391 < r->stringCount ? r->strings[sid - 391] : nullptr;
}

inline float toFloat(double v) { return float(v); }
inline int32_t toInt(double v) {
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return 0;
  return int32_t(std::lround(v));
}

inline bool offsetArg(const cffparse::DictOp& d, int i, int64_t* out) {
  if (d.count <= i || d.args[i] < 0 || d.args[i] > 2147483647.0 || d.args[i] != std::floor(d.args[i])) return false;
  *out = int64_t(d.args[i]);
  return true;
}

// Begin font (cffreadfont.cpp): the header, INDEXes, DICTs and strings,
// then the glyph ids; freeFont lets go of all of it.
int beginFont(CffReader* r, int64_t origin);
void freeFont(CffReader* r);

// The glyph ids (cffreadcharset.cpp): names or CIDs, codes, FD numbers.
int readCharset(CffReader* r, int64_t offset, bool cid);
int readEncoding(CffReader* r, int64_t offset);
int readFdSelect(CffReader* r, int64_t offset);
// The glyph named by a SID, or -1.
int glyphOfSid(const CffReader* r, uint32_t sid);

// One glyph's program played into cb (cffinterp.cpp).
int playGlyph(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb);

}  // namespace cffreader
