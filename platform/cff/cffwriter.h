// Inside the CFF writer: its growable arrays, the byte encoder of DICT and
// charstring numbers, the glyph records and the writer itself, shared by
// the glyph callbacks (cffwrite.cpp) and the table assembly (cfftablewrite.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/cff/cffparse.h"
#include "platform/cff/cffwrite.h"

namespace cffwriter {


// A growable array over the kit's memory callback (geometric growth).
template <typename T>
struct MemVec {
  CffMemory* mem = nullptr;
  T* p = nullptr;
  size_t n = 0, cap = 0;

  bool reserve(size_t want) {
    if (want <= cap) return true;
    size_t c = cap ? cap : 16;
    while (c < want) c *= 2;
    T* q = static_cast<T*>(mem->manage(mem, p, c * sizeof(T)));
    if (!q) return false;
    p = q;
    cap = c;
    return true;
  }
  bool push(const T& v) {
    if (!reserve(n + 1)) return false;
    p[n++] = v;
    return true;
  }
  bool append(const T* v, size_t count) {
    if (!reserve(n + count)) return false;
    if (count) std::memcpy(p + n, v, count * sizeof(T));
    n += count;
    return true;
  }
  void clear() { n = 0; }
  void release() {
    if (p) mem->manage(mem, p, 0);
    p = nullptr;
    n = cap = 0;
  }
  T& operator[](size_t i) { return p[i]; }
  const T& operator[](size_t i) const { return p[i]; }
};

using Bytes = MemVec<uint8_t>;

struct GlyphRec {
  uint32_t name;  // offset + 1 into the name pool; 0 without a name
  uint16_t cid;
  uint8_t fd;
  bool isCid;
  uint32_t codeFirst;
  uint32_t codeCount;
  double width;
  uint64_t csOffset;  // body in the temporary stream
  uint32_t csLength;
};

enum OpKind : uint8_t { OP_MOVE, OP_LINE, OP_CURVE, OP_FLEX, OP_SEAC, OP_HINTSET };

struct PathOp {
  OpKind kind;
  int32_t set;
  double v[13];
};

struct StemRec {
  double e0, e1;
  bool vert;
  int32_t set;    // hint set, or -1 for a counter stem
  int32_t group;  // counter group
};

enum State { IDLE, IN_SET, IN_FONT, FONT_DONE };

// The bytes of one DICT or charstring being made.
struct Encoder {
  Bytes* out;
  bool ok = true;
  void byte(uint8_t b) { ok = out->push(b) && ok; }
  void op(int o) {
    if (o >= cffop::kEscape) {
      byte(cffop::kEscapeByte);
      byte(uint8_t(o - cffop::kEscape));
    } else {
      byte(uint8_t(o));
    }
  }
  void int32(int32_t v) {  // DICT integer, shortest form
    if (v >= -107 && v <= 107) {
      byte(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
      byte(uint8_t((v - 108) / 256 + 247));
      byte(uint8_t((v - 108) % 256));
    } else if (v >= -1131 && v <= -108) {
      byte(uint8_t((-v - 108) / 256 + 251));
      byte(uint8_t((-v - 108) % 256));
    } else if (v >= -32768 && v <= 32767) {
      byte(28);
      byte(uint8_t(uint16_t(v) >> 8));
      byte(uint8_t(v));
    } else {
      offset(v);
    }
  }
  void offset(int32_t v) {  // DICT integer of fixed width
    byte(29);
    for (int s = 24; s >= 0; s -= 8) byte(uint8_t(uint32_t(v) >> s));
  }
  void realText(const char* t) {  // DICT real from its decimal text
    uint8_t cur = 0;
    bool high = true;
    auto nib = [&](int n) {
      if (high) {
        cur = uint8_t(n << 4);
        high = false;
      } else {
        byte(uint8_t(cur | n));
        high = true;
      }
    };
    byte(30);
    for (const char* p = t; *p; ++p) {
      if (*p >= '0' && *p <= '9') nib(*p - '0');
      else if (*p == '.') nib(10);
      else if (*p == '-') nib(14);
      else if (*p == 'e' || *p == 'E') {
        if (p[1] == '-') {
          nib(12);
          ++p;
        } else {
          nib(11);
          if (p[1] == '+') ++p;
        }
      }
    }
    nib(15);
    if (!high) nib(15);
  }
};

// The shortest decimal text that reads back as the float v.
inline void floatText(float v, char* buf, size_t size) {
  for (int prec = 1; prec <= 9; ++prec) {
    std::snprintf(buf, size, "%.*g", prec, double(v));
    if (float(std::strtod(buf, nullptr)) == v) return;
  }
}

inline void dictNumber(Encoder& e, double v) {
  if (v == std::floor(v) && std::fabs(v) <= 2147483647.0) {
    e.int32(int32_t(v));
    return;
  }
  char buf[40];
  floatText(float(v), buf, sizeof buf);
  e.realText(buf);
}

// Delta-coded array: each text chosen so that the reader's running double
// sum, narrowed to float, gives the stored value.
inline void dictDelta(Encoder& e, const float* values, int32_t count) {
  double acc = 0;
  char buf[40];
  for (int32_t i = 0; i < count; ++i) {
    const double d = double(values[i]) - acc;
    if (d == std::floor(d) && std::fabs(d) < 2147483647.0) {
      e.int32(int32_t(d));
      acc += d;
      continue;
    }
    for (int prec = 1; prec <= 17; ++prec) {
      std::snprintf(buf, sizeof buf, "%.*g", prec, d);
      if (float(acc + std::strtod(buf, nullptr)) == values[i]) break;
    }
    e.realText(buf);
    acc += std::strtod(buf, nullptr);
  }
}

// Charstring numbers: integers in the short forms, anything else as 16.16.
inline double encodedValue(double v) {
  if (v == std::floor(v) && std::fabs(v) <= 32767) return v;
  double f = std::round(v * 65536.0);
  f = std::max(-2147483648.0, std::min(2147483647.0, f));
  return f / 65536.0;
}

inline void csNumber(Encoder& e, double v) {
  if (v == std::floor(v) && std::fabs(v) <= 32767) {
    const int32_t i = int32_t(v);
    if (i >= -1131 && i <= 1131) {
      e.int32(i);
    } else {
      e.byte(28);
      e.byte(uint8_t(uint16_t(i) >> 8));
      e.byte(uint8_t(i));
    }
    return;
  }
  const int32_t f = int32_t(std::max(-2147483648.0, std::min(2147483647.0, std::round(v * 65536.0))));
  e.byte(255);
  for (int s = 24; s >= 0; s -= 8) e.byte(uint8_t(uint32_t(f) >> s));
}

constexpr int kMaxOpArgs = 44;  // leaves room for a width in front
using cffparse::kMaxStems;

}  // namespace cffwriter

struct CffWriter {
  CffMemory* mem;
  CffStreams* streams;
  cffwriter::State state = cffwriter::IDLE;
  int32_t setFlags = 0;
  int error = CFF_OK;  // first glyph error of the font
  void* tmp = nullptr;
  uint64_t tmpLength = 0;

  cffwriter::MemVec<cffwriter::GlyphRec> glyphs;
  cffwriter::MemVec<char> names;      // name pool, NUL-terminated names
  cffwriter::MemVec<uint32_t> nameHash;  // open addressing: glyph index + 1
  cffwriter::MemVec<uint32_t> codes;
  uint8_t cidSeen[8192];
  bool notdefSeen = false;

  // The glyph being played.
  bool inGlyph = false;
  bool drawing = false;
  int32_t curSet = 0;
  int32_t curGroup = -1;
  int32_t sets = 1;
  cffwriter::MemVec<cffwriter::PathOp> ops;
  cffwriter::MemVec<cffwriter::StemRec> stems;
  double width = 0;
  bool hasWidth = false;

  uint64_t subrBound = 0;  // flat charstring bytes past which no subroutines are made; 0 none
  cffwriter::Bytes font;       // the assembled table, until end set
  bool fontReady = false;
  cffwriter::Bytes scratch;    // per-glyph charstring body
};

namespace cffwriter {

inline uint32_t hashName(const char* s) {
  uint32_t h = 2166136261u;
  for (; *s; ++s) h = (h ^ uint8_t(*s)) * 16777619u;
  return h;
}

inline const char* glyphName(const CffWriter* w, const GlyphRec& g) { return g.name ? &w->names[g.name - 1] : nullptr; }

// Lays out the table of the font the writer gathered into w->font.
int assemble(CffWriter* w, const CffTopDict* top);

}  // namespace cffwriter
