// The CFF reader: header, INDEXes, DICTs, strings, charset, encoding,
// FDArray and FDSelect are read once at begin font; each glyph's Type 2
// program is interpreted on demand into the caller's glyph callbacks.
#include "platform/cff/cffread.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fontlib/cffcharsets.h"
#include "platform/cff/cffops.h"
#include "platform/cff/cffparse.h"

using cffparse::DictOp;
using cffparse::Index;
using namespace cffdict;

namespace cffparse {

bool openIndex(SfntReader in, uint64_t pos, Index* out) {
  if (!in.has(pos, 2)) return false;
  Index idx;
  idx.count = in.u16(pos);
  if (idx.count == 0) {
    idx.end = pos + 2;
    *out = idx;
    return true;
  }
  if (!in.has(pos, 3)) return false;
  idx.offSize = in.u8(pos + 2);
  if (idx.offSize < 1 || idx.offSize > 4) return false;
  idx.offsets = pos + 3;
  if (!in.hasArray(idx.offsets, uint64_t(idx.count) + 1, idx.offSize)) return false;
  idx.base = idx.offsets + (uint64_t(idx.count) + 1) * idx.offSize - 1;
  uint64_t prev = 1;
  for (uint32_t i = 0; i <= idx.count; ++i) {
    const uint64_t off = offsetAt(in, idx.offsets + uint64_t(i) * idx.offSize, idx.offSize);
    if ((i == 0 && off != 1) || off < prev) return false;
    prev = off;
  }
  if (!in.has(idx.base, prev)) return false;
  idx.end = idx.base + prev;
  *out = idx;
  return true;
}

void indexEntry(SfntReader in, const Index& idx, uint32_t i, uint64_t* begin, uint64_t* end) {
  // The offsets were checked when the INDEX was opened; the two read here
  // are checked as one range.
  const uint64_t at = idx.offsets + uint64_t(i) * idx.offSize;
  *begin = *end = idx.base;
  if (!in.has(at, 2 * uint64_t(idx.offSize))) return;
  const uint8_t* q = in.data() + at;
  uint64_t a = 0, b = 0;
  for (int k = 0; k < idx.offSize; ++k) a = a << 8 | q[k];
  for (int k = 0; k < idx.offSize; ++k) b = b << 8 | q[idx.offSize + k];
  *begin += a;
  *end += b;
}

bool readReal(SfntReader& in, uint64_t* pos, uint64_t end, double* out) {
  char buf[64];
  int n = 0;
  uint64_t p = *pos;
  for (;;) {
    if (p >= end) return false;
    const uint8_t b = in.u8(p++);
    for (int half = 0; half < 2; ++half) {
      const int nib = half == 0 ? b >> 4 : b & 15;
      if (nib == 15) {
        buf[n] = 0;
        *pos = p;
        *out = n ? std::strtod(buf, nullptr) : 0.0;
        return true;
      }
      if (n > 56) return false;
      if (nib <= 9) buf[n++] = char('0' + nib);
      else if (nib == 10) buf[n++] = '.';
      else if (nib == 11) buf[n++] = 'E';
      else if (nib == 12) { buf[n++] = 'E'; buf[n++] = '-'; }
      else if (nib == 14) buf[n++] = '-';
      else return false;
    }
  }
}

}  // namespace cffparse

namespace {

constexpr int kMaxArgs = 48;
constexpr int kMaxSubrDepth = 10;
using cffparse::kMaxStems;

struct FdRuntime {
  Index subrs;
  int32_t bias = 0;
  double defaultWidthX = 0;
  double nominalWidthX = 0;
};

}  // namespace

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
  Index gsubrs;
  int32_t gbias = 0;
  Index charStrings;
  uint32_t glyphCount = 0;
  CffGlyphInfo* glyphs = nullptr;
  CffCode* codeNodes = nullptr;  // extra codes (up to 512)
  uint32_t codeNodeCount = 0;
  FdRuntime* fds = nullptr;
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

namespace {

template <typename T>
T* allocArray(CffMemory* mem, uint64_t n) {
  if (n == 0) n = 1;
  if (n > (uint64_t(1) << 40) / sizeof(T)) return nullptr;
  return static_cast<T*>(mem->manage(mem, nullptr, size_t(n * sizeof(T))));
}

void release(CffMemory* mem, void* p) {
  if (p) mem->manage(mem, p, 0);
}

const char* sidString(const CffReader* r, double sidValue) {
  if (sidValue < 0 || sidValue > 65535) return nullptr;
  const uint32_t sid = uint32_t(sidValue);
  if (sid < 391) return CffStandardString(uint16_t(sid));
  return sid - 391 < r->stringCount ? r->strings[sid - 391] : nullptr;
}

template <size_t N>
void fillReals(int32_t* count, float (&dst)[N], const DictOp& d, bool delta) {
  const int n = d.count < int(N) ? d.count : int(N);
  double acc = 0;
  for (int i = 0; i < n; ++i) {
    acc = delta ? acc + d.args[i] : d.args[i];
    dst[i] = float(acc);
  }
  *count = n;
}

float toFloat(double v) { return float(v); }
int32_t toInt(double v) {
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return 0;
  return int32_t(std::lround(v));
}

// DICT operators that set one field from their first operand as it stands.
template <typename Record, typename Value>
struct FieldOp {
  int op;
  Value Record::*field;
};

// Sets the field of the entry that names d's operator; false when none does.
template <typename Record, typename Value, size_t N, typename Convert>
bool setField(Record* rec, const FieldOp<Record, Value> (&table)[N], const DictOp& d, Convert convert) {
  for (const FieldOp<Record, Value>& f : table)
    if (f.op == d.op) {
      if (d.count) rec->*f.field = convert(d.args[0]);
      return true;
    }
  return false;
}

constexpr FieldOp<CffPrivateDict, float> kPrivateRealOps[] = {
    {kStdHW, &CffPrivateDict::StdHW},         {kStdVW, &CffPrivateDict::StdVW},
    {kBlueScale, &CffPrivateDict::BlueScale}, {kBlueShift, &CffPrivateDict::BlueShift},
    {kBlueFuzz, &CffPrivateDict::BlueFuzz},   {kExpansionFactor, &CffPrivateDict::ExpansionFactor},
    {kInitialRandomSeed, &CffPrivateDict::initialRandomSeed},
};
constexpr FieldOp<CffPrivateDict, int32_t> kPrivateIntOps[] = {
    {kForceBold, &CffPrivateDict::ForceBold}, {kLanguageGroup, &CffPrivateDict::LanguageGroup},
};

// Offsets and sizes a top or font DICT points at.
struct DictRefs {
  int64_t charset = 0;
  int64_t encoding = 0;
  int64_t charStrings = -1;
  int64_t privateSize = -1, privateOffset = -1;
  int64_t fdArray = -1, fdSelect = -1;
  bool ros = false;
  int32_t charstringType = 2;
};

bool offsetArg(const DictOp& d, int i, int64_t* out) {
  if (d.count <= i || d.args[i] < 0 || d.args[i] > 2147483647.0 || d.args[i] != std::floor(d.args[i])) return false;
  *out = int64_t(d.args[i]);
  return true;
}

// Reads one Private DICT into pd and the FD's runtime (local Subrs, widths).
int readPrivate(CffReader* r, int64_t size, int64_t offset, CffPrivateDict* pd, FdRuntime* rt) {
  cffInitPrivateDict(pd);
  if (size < 0 || offset < 0) return CFF_OK;  // no Private: defaults
  if (!r->in.has(uint64_t(offset), uint64_t(size))) return CFF_ERR_BAD_DICT;
  int64_t subrs = -1;
  const bool ok = cffparse::walkDict(r->in, uint64_t(offset), uint64_t(offset + size), [&](const DictOp& d) {
    if (setField(pd, kPrivateRealOps, d, toFloat) || setField(pd, kPrivateIntOps, d, toInt)) return true;
    switch (d.op) {
      case kBlueValues: fillReals(&pd->BlueValues.count, pd->BlueValues.array, d, true); break;
      case kOtherBlues: fillReals(&pd->OtherBlues.count, pd->OtherBlues.array, d, true); break;
      case kFamilyBlues: fillReals(&pd->FamilyBlues.count, pd->FamilyBlues.array, d, true); break;
      case kFamilyOtherBlues: fillReals(&pd->FamilyOtherBlues.count, pd->FamilyOtherBlues.array, d, true); break;
      case kStemSnapH: fillReals(&pd->StemSnapH.count, pd->StemSnapH.array, d, true); break;
      case kStemSnapV: fillReals(&pd->StemSnapV.count, pd->StemSnapV.array, d, true); break;
      case kSubrs: if (!offsetArg(d, 0, &subrs)) return false; break;
      case kDefaultWidthX: if (d.count) pd->defaultWidthX = toFloat(d.args[0]), rt->defaultWidthX = d.args[0]; break;
      case kNominalWidthX: if (d.count) pd->nominalWidthX = toFloat(d.args[0]), rt->nominalWidthX = d.args[0]; break;
      default: break;
    }
    return true;
  });
  if (!ok) return CFF_ERR_BAD_DICT;
  if (subrs >= 0) {
    if (!cffparse::openIndex(r->in, uint64_t(offset + subrs), &rt->subrs)) return CFF_ERR_BAD_INDEX;
    rt->bias = cffparse::subrBias(rt->subrs.count);
  }
  return CFF_OK;
}

// The FontName, PaintType, FontMatrix and Private offsets of a font DICT.
int readFontDict(CffReader* r, uint64_t begin, uint64_t end, CffFontDict* fd, FdRuntime* rt) {
  cffInitFontDict(fd);
  int64_t privSize = -1, privOffset = -1;
  const bool ok = cffparse::walkDict(r->in, begin, end, [&](const DictOp& d) {
    switch (d.op) {
      case kFontName: if (d.count) fd->FontName = const_cast<char*>(sidString(r, d.args[0])); break;
      case kPaintType: if (d.count) fd->PaintType = toInt(d.args[0]); break;
      case kFontMatrix: fillReals(&fd->FontMatrix.count, fd->FontMatrix.array, d, false); break;
      case kPrivate:
        if (!offsetArg(d, 0, &privSize) || !offsetArg(d, 1, &privOffset)) return false;
        break;
      default: break;
    }
    return true;
  });
  if (!ok) return CFF_ERR_BAD_DICT;
  return readPrivate(r, privSize, privOffset, &fd->Private, rt);
}

// "/FSType n def" inside the PostScript string gives FSType; the rest of
// the string is kept as it stands.
void splitPostScript(const char* ps, size_t len, char* rest, int32_t* fsType) {
  static const char kKey[] = "/FSType";
  const char* hit = nullptr;
  for (size_t i = 0; i + 7 <= len; ++i)
    if (std::memcmp(ps + i, kKey, 7) == 0) { hit = ps + i; break; }
  size_t cutBegin = len, cutEnd = len;
  if (hit) {
    const char* p = hit + 7;
    const char* end = ps + len;
    while (p < end && *p == ' ') ++p;
    const char* num = p;
    if (p < end && *p == '-') ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    const char* numEnd = p;
    while (p < end && *p == ' ') ++p;
    if (numEnd > num && end - p >= 3 && std::memcmp(p, "def", 3) == 0) {
      *fsType = int32_t(std::strtol(num, nullptr, 10));
      cutBegin = size_t(hit - ps);
      cutEnd = size_t(p + 3 - ps);
      while (cutEnd < len && ps[cutEnd] == ' ') ++cutEnd;
    }
  }
  size_t n = 0;
  for (size_t i = 0; i < len; ++i)
    if (i < cutBegin || i >= cutEnd) rest[n++] = ps[i];
  while (n > 0 && rest[n - 1] == ' ') --n;
  rest[n] = 0;
}

void addCode(CffReader* r, uint32_t gid, uint32_t code) {
  CffCode* c = &r->glyphs[gid].codes;
  if (c->code == CFF_NO_CODE) {
    c->code = code;
    return;
  }
  for (;;) {
    if (c->code == code) return;
    if (!c->next) break;
    c = c->next;
  }
  if (r->codeNodeCount >= 512) return;
  CffCode* n = &r->codeNodes[r->codeNodeCount++];
  n->next = nullptr;
  n->code = code;
  c->next = n;
}

int glyphOfSid(const CffReader* r, uint32_t sid) {
  return sid < r->sidToGlyphSize && r->sidToGlyph[sid] ? int(r->sidToGlyph[sid] - 1) : -1;
}

int readCharset(CffReader* r, int64_t offset, bool cid) {
  const uint32_t n = r->glyphCount;
  if (n == 0) return CFF_OK;  // no glyphs, nothing to name
  uint16_t* ids = allocArray<uint16_t>(r->mem, n);
  if (!ids) return CFF_ERR_NO_MEMORY;
  int status = CFF_OK;
  if (!cid && offset >= 0 && offset <= 2) {
    for (uint32_t g = 0; g < n; ++g) {
      if (offset == 0) ids[g] = g < CffIsoAdobeCount() ? uint16_t(g) : 0;
      else if (offset == 1) ids[g] = CffExpertSid(uint16_t(g));
      else ids[g] = CffExpertSubsetSid(uint16_t(g));
    }
  } else if (offset < 4 || !r->in.has(uint64_t(offset), 1)) {
    status = CFF_ERR_BAD_CHARSET;
  } else {
    SfntReader& in = r->in;
    uint64_t p = uint64_t(offset);
    const uint8_t format = in.u8(p++);
    uint32_t g = 1;
    if (format == 0) {
      if (!in.hasArray(p, n - 1, 2)) status = CFF_ERR_BAD_CHARSET;
      else
        for (; g < n; ++g, p += 2) ids[g] = in.u16(p);
    } else if (format == 1 || format == 2) {
      const int step = format == 1 ? 3 : 4;
      while (g < n) {
        if (!in.has(p, step)) { status = CFF_ERR_BAD_CHARSET; break; }
        const uint32_t first = in.u16(p);
        const uint32_t left = format == 1 ? in.u8(p + 2) : in.u16(p + 2);
        p += step;
        for (uint32_t k = 0; k <= left && g < n; ++k) ids[g++] = uint16_t(first + k);
      }
    } else {
      status = CFF_ERR_BAD_CHARSET;
    }
  }
  if (status == CFF_OK) {
    ids[0] = 0;
    if (!cid) {
      r->sidToGlyphSize = 391 + r->stringCount;
      r->sidToGlyph = allocArray<uint32_t>(r->mem, r->sidToGlyphSize);
      if (!r->sidToGlyph) status = CFF_ERR_NO_MEMORY;
    }
    for (uint32_t g = 0; status == CFF_OK && g < n; ++g) {
      CffGlyphInfo* gi = &r->glyphs[g];
      if (cid) {
        gi->flags = CFF_GLYPH_CID;
        gi->cid = ids[g];
      } else {
        gi->nameId = ids[g];
        gi->name = sidString(r, ids[g]);
        if (ids[g] < r->sidToGlyphSize && !r->sidToGlyph[ids[g]]) r->sidToGlyph[ids[g]] = g + 1;
      }
    }
  }
  release(r->mem, ids);
  return status;
}

int readEncoding(CffReader* r, int64_t offset) {
  r->codeNodes = allocArray<CffCode>(r->mem, 512);
  if (!r->codeNodes) return CFF_ERR_NO_MEMORY;
  if (offset == 0 || offset == 1) {
    for (uint32_t code = 0; code < 256; ++code) {
      const uint16_t sid = offset == 0 ? CffStandardEncodingSid(code) : CffExpertEncodingSid(code);
      const int g = sid ? glyphOfSid(r, sid) : -1;
      if (g > 0) addCode(r, uint32_t(g), code);
    }
    return CFF_OK;
  }
  SfntReader& in = r->in;
  uint64_t p = uint64_t(offset);
  if (offset < 4 || !in.has(p, 2)) return CFF_ERR_BAD_ENCODING;
  const uint8_t format = in.u8(p++);
  const uint32_t count = in.u8(p++);
  uint32_t g = 1;
  if ((format & 0x7f) == 0) {
    if (!in.has(p, count)) return CFF_ERR_BAD_ENCODING;
    for (uint32_t i = 0; i < count; ++i, ++g)
      if (g < r->glyphCount) addCode(r, g, in.u8(p + i));
    p += count;
  } else if ((format & 0x7f) == 1) {
    if (!in.hasArray(p, count, 2)) return CFF_ERR_BAD_ENCODING;
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      const uint32_t first = in.u8(p), left = in.u8(p + 1);
      for (uint32_t k = 0; k <= left; ++k, ++g)
        if (g < r->glyphCount && first + k < 256) addCode(r, g, first + k);
    }
  } else {
    return CFF_ERR_BAD_ENCODING;
  }
  if (format & 0x80) {
    if (!in.has(p, 1)) return CFF_ERR_BAD_ENCODING;
    const uint32_t sups = in.u8(p++);
    if (!in.hasArray(p, sups, 3)) return CFF_ERR_BAD_ENCODING;
    for (uint32_t i = 0; i < sups; ++i, p += 3) {
      const int sg = glyphOfSid(r, in.u16(p + 1));
      if (sg >= 0) addCode(r, uint32_t(sg), in.u8(p));
    }
  }
  return CFF_OK;
}

int readFdSelect(CffReader* r, int64_t offset) {
  SfntReader& in = r->in;
  if (offset < 4 || !in.has(uint64_t(offset), 1)) return CFF_ERR_BAD_FDSELECT;
  uint64_t p = uint64_t(offset);
  const uint8_t format = in.u8(p++);
  const uint32_t n = r->glyphCount;
  if (format == 0) {
    if (!in.has(p, n)) return CFF_ERR_BAD_FDSELECT;
    for (uint32_t g = 0; g < n; ++g) {
      if (in.u8(p + g) >= r->fdCount) return CFF_ERR_BAD_FDSELECT;
      r->glyphs[g].fd = in.u8(p + g);
    }
    return CFF_OK;
  }
  if (format != 3 || !in.has(p, 2)) return CFF_ERR_BAD_FDSELECT;
  const uint32_t ranges = in.u16(p);
  p += 2;
  if (ranges == 0 || !in.hasArray(p, ranges, 3) || !in.has(p + uint64_t(ranges) * 3, 2)) return CFF_ERR_BAD_FDSELECT;
  for (uint32_t i = 0; i < ranges; ++i, p += 3) {
    const uint32_t first = in.u16(p);
    const uint8_t fd = in.u8(p + 2);
    const uint32_t next = in.u16(p + 3);  // next range's first or the sentinel
    if ((i == 0 && first != 0) || next < first || fd >= r->fdCount) return CFF_ERR_BAD_FDSELECT;
    for (uint32_t g = first; g < next && g < n; ++g) r->glyphs[g].fd = fd;
  }
  const uint32_t sentinel = in.u16(p);
  if (sentinel < n) return CFF_ERR_BAD_FDSELECT;
  return CFF_OK;
}

void freeFont(CffReader* r) {
  CffMemory* m = r->mem;
  release(m, r->glyphs);
  release(m, r->codeNodes);
  release(m, r->fds);
  release(m, r->top.FDArray.array);
  release(m, r->stringPool);
  release(m, r->strings);
  release(m, r->extraPool);
  release(m, r->sidToGlyph);
  release(m, r->ownedData);
  if (r->source && r->streams->close) r->streams->close(r->streams, r->source);
  r->glyphs = nullptr;
  r->codeNodes = nullptr;
  r->fds = nullptr;
  r->top.FDArray.array = nullptr;
  r->top.FDArray.count = 0;
  r->stringPool = r->extraPool = nullptr;
  r->strings = nullptr;
  r->sidToGlyph = nullptr;
  r->ownedData = nullptr;
  r->source = nullptr;
  r->in = SfntReader();
  r->codeNodeCount = r->stringCount = r->sidToGlyphSize = r->glyphCount = 0;
  r->fdCount = 0;
  r->begun = false;
}

// Takes in the stream's bytes from origin onward.
int loadSource(CffReader* r, int64_t origin) {
  CffStreams* s = r->streams;
  r->source = s->open(s, CFF_STREAM_SOURCE, 0);
  if (!r->source) return CFF_ERR_STREAM;
  if (s->seek(s, r->source, origin) != 0) return CFF_ERR_STREAM;
  const char* chunk = nullptr;
  size_t n = s->read(s, r->source, &chunk);
  if (n == 0 || !chunk) return CFF_ERR_STREAM;
  const char* more = nullptr;
  size_t m = s->read(s, r->source, &more);
  if (m == 0) {
    r->in = SfntReader(reinterpret_cast<const uint8_t*>(chunk), n);
    return CFF_OK;
  }
  // The stream hands out its bytes in parts: collect them.
  uint64_t cap = (n + m) * 2, len = 0;
  uint8_t* buf = allocArray<uint8_t>(r->mem, cap);
  if (!buf) return CFF_ERR_NO_MEMORY;
  std::memcpy(buf, chunk, n);
  len = n;
  while (m > 0) {
    if (len + m > cap) {
      while (len + m > cap) cap *= 2;
      uint8_t* grown = static_cast<uint8_t*>(r->mem->manage(r->mem, buf, size_t(cap)));
      if (!grown) { release(r->mem, buf); return CFF_ERR_NO_MEMORY; }
      buf = grown;
    }
    std::memcpy(buf + len, more, m);
    len += m;
    m = s->read(s, r->source, &more);
  }
  r->ownedData = buf;
  r->in = SfntReader(buf, len);
  return CFF_OK;
}

// The INDEXes after the header: names, top DICTs, strings and the global
// subroutines.
struct FontIndexes {
  Index names, tops, strings;
};

int openHeaderIndexes(CffReader* r, FontIndexes* x) {
  SfntReader& in = r->in;
  if (!in.has(0, 4) || in.u8(0) != 1 || in.u8(2) < 4) return CFF_ERR_NOT_CFF;
  if (!cffparse::openIndex(in, in.u8(2), &x->names) || x->names.count < 1 ||
      !cffparse::openIndex(in, x->names.end, &x->tops) || x->tops.count < 1 ||
      !cffparse::openIndex(in, x->tops.end, &x->strings) || !cffparse::openIndex(in, x->strings.end, &r->gsubrs))
    return CFF_ERR_BAD_INDEX;
  r->gbias = cffparse::subrBias(r->gsubrs.count);
  return CFF_OK;
}

// The String INDEX and the font's name, copied with terminators; *psRest is
// room for the PostScript string without its FSType.
int copyStrings(CffReader* r, const FontIndexes& x, char** fontName, char** psRest) {
  SfntReader& in = r->in;
  const Index& strings = x.strings;
  r->stringCount = strings.count;
  r->strings = allocArray<const char*>(r->mem, strings.count);
  const uint64_t stringBytes = strings.count ? strings.end - strings.base - 1 : 0;
  r->stringPool = allocArray<char>(r->mem, stringBytes + strings.count);
  uint64_t nameBegin, nameEnd;
  cffparse::indexEntry(in, x.names, 0, &nameBegin, &nameEnd);
  uint64_t topBegin, topEnd;
  cffparse::indexEntry(in, x.tops, 0, &topBegin, &topEnd);
  // FontName, and PostScript without FSType, share one block.
  r->extraPool = allocArray<char>(r->mem, (nameEnd - nameBegin + 1) + (topEnd - topBegin + 1) * 2);
  if (!r->strings || !r->stringPool || !r->extraPool) return CFF_ERR_NO_MEMORY;
  char* q = r->stringPool;
  for (uint32_t i = 0; i < strings.count; ++i) {
    uint64_t b, e;
    cffparse::indexEntry(in, strings, i, &b, &e);
    in.bytes(b, q, e - b);
    r->strings[i] = q;
    q += e - b;
    *q++ = 0;
  }
  *fontName = r->extraPool;
  in.bytes(nameBegin, *fontName, nameEnd - nameBegin);
  (*fontName)[nameEnd - nameBegin] = 0;
  *psRest = *fontName + (nameEnd - nameBegin + 1);
  return CFF_OK;
}

// Top DICT operators that set one field: a string, an integer or a real.
constexpr FieldOp<CffTopDict, char*> kTopStringOps[] = {
    {kVersion, &CffTopDict::version}, {kNotice, &CffTopDict::Notice}, {kCopyright, &CffTopDict::Copyright},
    {kFullName, &CffTopDict::FullName}, {kFamilyName, &CffTopDict::FamilyName}, {kWeight, &CffTopDict::Weight},
    {kBaseFontName, &CffTopDict::BaseFontName},
};
constexpr FieldOp<CffTopDict, int32_t> kTopIntOps[] = {
    {kIsFixedPitch, &CffTopDict::isFixedPitch}, {kUniqueID, &CffTopDict::UniqueID},
    {kCIDFontRevision, &CffTopDict::CIDFontRevision}, {kCIDFontType, &CffTopDict::CIDFontType},
    {kCIDCount, &CffTopDict::CIDCount}, {kUIDBase, &CffTopDict::UIDBase},
};
constexpr FieldOp<CffTopDict, float> kTopRealOps[] = {
    {kItalicAngle, &CffTopDict::ItalicAngle}, {kUnderlinePosition, &CffTopDict::UnderlinePosition},
    {kUnderlineThickness, &CffTopDict::UnderlineThickness}, {kStrokeWidth, &CffTopDict::StrokeWidth},
    {kCIDFontVersion, &CffTopDict::CIDFontVersion},
};

// What the top DICT walk fills besides the top dictionary itself.
struct TopDictWalk {
  CffReader* r;
  char* psRest;
  CffFontDict* fd0;
  DictRefs* refs;
};

// A field-setting top DICT operator; false when op is not one.
bool topFieldOp(const TopDictWalk& t, const DictOp& op) {
  CffTopDict* top = &t.r->top;
  const auto string = [&](double sid) { return const_cast<char*>(sidString(t.r, sid)); };
  return setField(top, kTopStringOps, op, string) || setField(top, kTopIntOps, op, toInt) ||
         setField(top, kTopRealOps, op, toFloat);
}

// The other top DICT operators: arrays, offsets, the PostScript string and
// ROS; false on a malformed offset or ROS.
bool topDictOp(const TopDictWalk& t, const DictOp& op) {
  CffTopDict* top = &t.r->top;
  DictRefs& refs = *t.refs;
  switch (op.op) {
    case kPaintType: if (op.count) t.fd0->PaintType = toInt(op.args[0]); break;
    case kCharstringType: if (op.count) refs.charstringType = top->CharstringType = toInt(op.args[0]); break;
    case kFontMatrix: fillReals(&t.fd0->FontMatrix.count, t.fd0->FontMatrix.array, op, false); break;
    case kFontBBox:
      for (int i = 0; i < 4 && i < op.count; ++i) top->FontBBox[i] = toFloat(op.args[i]);
      break;
    case kXUID:
      top->XUID.count = op.count < 16 ? op.count : 16;
      for (int i = 0; i < top->XUID.count; ++i) top->XUID.array[i] = toInt(op.args[i]);
      break;
    case kCharset: return offsetArg(op, 0, &refs.charset);
    case kEncoding: return offsetArg(op, 0, &refs.encoding);
    case kCharStrings: return offsetArg(op, 0, &refs.charStrings);
    case kPrivate: return offsetArg(op, 0, &refs.privateSize) && offsetArg(op, 1, &refs.privateOffset);
    case kPostScript:
      if (const char* ps = op.count ? sidString(t.r, op.args[0]) : nullptr) {
        splitPostScript(ps, std::strlen(ps), t.psRest, &top->FSType);
        top->PostScript = t.psRest[0] ? t.psRest : nullptr;
      }
      break;
    case kROS:
      if (op.count < 3) return false;
      refs.ros = true;
      top->Registry = const_cast<char*>(sidString(t.r, op.args[0]));
      top->Ordering = const_cast<char*>(sidString(t.r, op.args[1]));
      top->Supplement = toInt(op.args[2]);
      break;
    case kFDArray: return offsetArg(op, 0, &refs.fdArray);
    case kFDSelect: return offsetArg(op, 0, &refs.fdSelect);
    default: break;
  }
  return true;
}

// The top DICT: the top dictionary's fields, a name-keyed font's own font
// DICT fields into fd0, and the offsets of the other structures.
int readTopDict(CffReader* r, const FontIndexes& x, char* fontName, char* psRest, CffFontDict* fd0, DictRefs* refs) {
  CffTopDict* top = &r->top;
  top->FDArray.count = 0;
  top->FDArray.array = nullptr;
  cffInitTopDict(top);
  cffInitFontDict(fd0);
  fd0->FontName = fontName;
  uint64_t topBegin, topEnd;
  cffparse::indexEntry(r->in, x.tops, 0, &topBegin, &topEnd);
  const TopDictWalk walk{r, psRest, fd0, refs};
  const bool ok = cffparse::walkDict(r->in, topBegin, topEnd,
                                     [&](const DictOp& op) { return topFieldOp(walk, op) || topDictOp(walk, op); });
  if (!ok) return CFF_ERR_BAD_DICT;
  top->FontMatrix = fd0->FontMatrix;
  if (refs->charstringType != 2 || refs->charStrings < 0) return CFF_ERR_BAD_DICT;
  return CFF_OK;
}

// The CharStrings INDEX: one glyph info a program, with its place.
int readCharStrings(CffReader* r, const DictRefs& refs) {
  if (!cffparse::openIndex(r->in, uint64_t(refs.charStrings), &r->charStrings)) return CFF_ERR_BAD_INDEX;
  r->glyphCount = r->charStrings.count;
  r->top.glyphCount = int32_t(r->glyphCount);
  r->glyphs = allocArray<CffGlyphInfo>(r->mem, r->glyphCount);
  if (!r->glyphs) return CFF_ERR_NO_MEMORY;
  const int os = r->charStrings.offSize;
  uint64_t prev = 0;
  for (uint32_t g = 0; g <= r->glyphCount; ++g) {
    const uint64_t off = cffparse::offsetAt(r->in, r->charStrings.offsets + uint64_t(g) * os, os);
    if (g > 0) {
      CffGlyphInfo* gi = &r->glyphs[g - 1];
      cffInitGlyphInfo(gi);
      gi->tag = uint16_t(g - 1);
      gi->offset = int64_t(r->charStrings.base + prev);
      gi->length = int32_t(off - prev);
    }
    prev = off;
  }
  return CFF_OK;
}

// Font dictionaries: FDArray for a CID-keyed font, else one made of the
// top DICT's own FontName, PaintType, FontMatrix and Private.
int readFontDicts(CffReader* r, const DictRefs& refs, const CffFontDict& fd0, char* fontName) {
  CffTopDict* top = &r->top;
  Index fdIndex;
  if (refs.ros) {
    top->flags |= CFF_TOP_CID;
    top->CIDFontName = fontName;
    if (refs.fdArray < 0 || refs.fdSelect < 0) return CFF_ERR_BAD_DICT;
    if (!cffparse::openIndex(r->in, uint64_t(refs.fdArray), &fdIndex)) return CFF_ERR_BAD_INDEX;
    if (fdIndex.count == 0 || fdIndex.count > 256) return CFF_ERR_BAD_DICT;
    r->fdCount = int32_t(fdIndex.count);
  } else {
    r->fdCount = 1;
  }
  top->FDArray.array = allocArray<CffFontDict>(r->mem, uint64_t(r->fdCount));
  r->fds = static_cast<FdRuntime*>(r->mem->manage(r->mem, nullptr, sizeof(FdRuntime) * size_t(r->fdCount)));
  if (!top->FDArray.array || !r->fds) return CFF_ERR_NO_MEMORY;
  for (int32_t i = 0; i < r->fdCount; ++i) new (&r->fds[i]) FdRuntime();
  top->FDArray.count = r->fdCount;
  if (!refs.ros) {
    top->FDArray.array[0] = fd0;
    return readPrivate(r, refs.privateSize, refs.privateOffset, &top->FDArray.array[0].Private, &r->fds[0]);
  }
  for (int32_t i = 0; i < r->fdCount; ++i) {
    uint64_t b, e;
    cffparse::indexEntry(r->in, fdIndex, uint32_t(i), &b, &e);
    const int status = readFontDict(r, b, e, &top->FDArray.array[i], &r->fds[i]);
    if (status) return status;
  }
  return CFF_OK;
}

// Names or CIDs from the charset, then FDSelect (CID-keyed) or the encoding.
int readGlyphIds(CffReader* r, const DictRefs& refs) {
  int status = readCharset(r, refs.charset, refs.ros);
  if (status) return status;
  if (!refs.ros) return readEncoding(r, refs.encoding);
  status = readFdSelect(r, refs.fdSelect);
  if (status) return status;
  r->codeNodes = allocArray<CffCode>(r->mem, 1);
  return r->codeNodes ? CFF_OK : CFF_ERR_NO_MEMORY;
}

int beginFont(CffReader* r, int64_t origin) {
  int status = loadSource(r, origin);
  FontIndexes x;
  if (!status) status = openHeaderIndexes(r, &x);
  char* fontName = nullptr;
  char* psRest = nullptr;
  if (!status) status = copyStrings(r, x, &fontName, &psRest);
  CffFontDict fd0;
  DictRefs refs;
  if (!status) status = readTopDict(r, x, fontName, psRest, &fd0, &refs);
  if (!status) status = readCharStrings(r, refs);
  if (!status) status = readFontDicts(r, refs, fd0, fontName);
  if (!status) status = readGlyphIds(r, refs);
  return status;
}

// ---- Type 2 charstring interpreter ----

using namespace cffop;

// Not a status: the operator is done and the program reads on.
constexpr int kGoOn = -1;

struct Stem {
  double e0, e1;
  bool vert;
};

struct Interp {
  CffReader* r;
  CffGlyphCallbacks* cb;
  const FdRuntime* fd;
  // The table's bytes, where the programs lie. run() checks a program's
  // range through the reader once; inside it, code reads freely.
  SfntReader bytes;
  const uint8_t* code = nullptr;
  double stack[kMaxArgs];
  int sp = 0;
  double x = 0, y = 0;
  double dx = 0, dy = 0;  // offset of a seac component
  double transient[32] = {};
  Stem stems[kMaxStems];
  int nStems = 0;
  int depth = 0;
  bool widthDone = false;
  bool widthOnly = false;
  bool hintsReported = false;
  bool component = false;  // playing a seac part: path only
  bool ended = false;
  uint32_t seed = 1;

  void reportWidth(bool odd) {
    if (widthDone) return;
    widthDone = true;
    double w = fd->defaultWidthX;
    if (odd) {
      w = fd->nominalWidthX + stack[0];
      for (int i = 1; i < sp; ++i) stack[i - 1] = stack[i];
      --sp;
    }
    if (!component && cb->width) cb->width(cb, w);
  }

  void emitStem(int flags, const Stem& s) {
    if (component || !cb->stem) return;
    const double w = s.e1 - s.e0;
    if (w == -20.0 || w == -21.0) flags |= CFF_STEM_EDGE;
    cb->stem(cb, flags | (s.vert ? CFF_STEM_VERT : 0), s.e0, s.e1);
  }

  // Before the first path operator: all declared stems when no hintmask
  // chose a set.
  void beforePath() {
    if (hintsReported) return;
    hintsReported = true;
    for (int i = 0; i < nStems; ++i) emitStem(0, stems[i]);
  }

  int addStems(bool vert) {
    double edge = 0;
    for (int i = 0; i + 1 < sp; i += 2) {
      if (nStems >= kMaxStems) return CFF_ERR_CS_STACK;
      const double a = edge + stack[i];
      const double b = a + stack[i + 1];
      edge = b;
      stems[nStems++] = Stem{a, b, vert};
    }
    sp = 0;
    return CFF_OK;
  }

  void moveTo(double nx, double ny) {
    beforePath();
    x = nx;
    y = ny;
    if (cb->move) cb->move(cb, x + dx, y + dy);
  }
  void lineTo(double nx, double ny) {
    x = nx;
    y = ny;
    if (cb->line) cb->line(cb, x + dx, y + dy);
  }
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    x = x3;
    y = y3;
    if (cb->curve)
      cb->curve(cb, x1 + dx, y1 + dy, x2 + dx, y2 + dy, x3 + dx, y3 + dy);
  }
  void rcurve(int i) {
    const double x1 = x + stack[i], y1 = y + stack[i + 1];
    const double x2 = x1 + stack[i + 2], y2 = y1 + stack[i + 3];
    curveTo(x1, y1, x2, y2, x2 + stack[i + 4], y2 + stack[i + 5]);
  }
  void flex(double depthArg, const double* p) {  // p: 12 relative deltas
    double a[12];
    double cx = x, cy = y;
    for (int i = 0; i < 12; i += 2) {
      cx += p[i];
      cy += p[i + 1];
      a[i] = cx;
      a[i + 1] = cy;
    }
    if (cb->flex && !component) {
      x = a[10];
      y = a[11];
      cb->flex(cb, depthArg, a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy, a[4] + dx, a[5] + dy, a[6] + dx, a[7] + dy,
               a[8] + dx, a[9] + dy, a[10] + dx, a[11] + dy);
    } else {
      curveTo(a[0], a[1], a[2], a[3], a[4], a[5]);
      curveTo(a[6], a[7], a[8], a[9], a[10], a[11]);
    }
  }

  int mask(uint64_t* p, uint64_t end, bool counter) {
    if (sp > 0) {
      reportWidth(sp % 2 == 1);
      const int s = addStems(true);
      if (s) return s;
    }
    reportWidth(false);
    if (widthOnly) return CFF_OK;
    const int maskBytes = (nStems + 7) / 8;
    if (*p + uint64_t(maskBytes) > end) return CFF_ERR_CS_PAST_END;
    const uint64_t m = *p;
    *p += uint64_t(maskBytes);
    int first = counter ? CFF_STEM_CNTR | CFF_STEM_NEW_SET : (hintsReported ? CFF_STEM_NEW_SET : 0);
    for (int i = 0; i < nStems; ++i) {
      if (!(code[m + uint64_t(i >> 3)] & (0x80 >> (i & 7)))) continue;
      emitStem(first, stems[i]);
      first = counter ? CFF_STEM_CNTR : 0;
    }
    if (!counter) hintsReported = true;
    sp = 0;
    return CFF_OK;
  }

  int seacPart(int code, double ox, double oy);
  int run(uint64_t begin, uint64_t end);

  // Each returns kGoOn to read on, or the status to leave the program with.
  int pushNumber(uint64_t* p, uint64_t end);
  int operate(int op, uint64_t* p, uint64_t end);
  int hintOp(int op, uint64_t* p, uint64_t end);
  int moveOp(int op);
  int lineOp(int op);
  int curveOp(int op);
  int alternatingCurveOp(int op);
  int flexOp(int op);
  int endChar();
  int callSubr(int op);
  int binaryOp(int op);
  int unaryOp(int op);
  int storageOp(int op);
  int indexOp(int op);
};

int Interp::seacPart(int code, double ox, double oy) {
  if (code < 0 || code > 255) return CFF_ERR_CS_SEAC;
  const uint16_t sid = CffStandardEncodingSid(uint32_t(code));
  const int g = sid ? glyphOfSid(r, sid) : -1;
  if (g < 0) return CFF_ERR_CS_SEAC;
  Interp part{};
  part.r = r;
  part.cb = cb;
  part.fd = fd;
  part.bytes = r->in;
  part.code = r->in.data();
  part.component = true;
  part.hintsReported = true;
  part.dx = ox;
  part.dy = oy;
  const CffGlyphInfo& gi = r->glyphs[g];
  const int s = part.run(uint64_t(gi.offset), uint64_t(gi.offset) + uint64_t(gi.length));
  return s;
}

// Operand: one number pushed on the argument stack.
int Interp::pushNumber(uint64_t* at, uint64_t end) {
  if (sp >= kMaxArgs) return CFF_ERR_CS_STACK;
  uint64_t p = *at;
  const uint8_t b0 = code[p];
  double v;
  if (b0 == 28) {
    if (p + 3 > end) return CFF_ERR_CS_PAST_END;
    v = int16_t(uint16_t(code[p + 1] << 8 | code[p + 2]));
    p += 3;
  } else if (b0 <= 246) {
    v = int(b0) - 139;
    p += 1;
  } else if (b0 <= 254) {
    if (p + 2 > end) return CFF_ERR_CS_PAST_END;
    const int high = b0 <= 250 ? int(b0) - 247 : int(b0) - 251;
    v = high * 256 + code[p + 1] + 108;
    if (b0 > 250) v = -v;
    p += 2;
  } else {
    if (p + 5 > end) return CFF_ERR_CS_PAST_END;
    v = int32_t(uint32_t(code[p + 1]) << 24 | uint32_t(code[p + 2]) << 16 | uint32_t(code[p + 3]) << 8 | code[p + 4]) /
        65536.0;
    p += 5;
  }
  stack[sp++] = v;
  *at = p;
  return CFF_OK;
}

// Stem hints and hint or counter masks (which may declare vertical stems).
int Interp::hintOp(int op, uint64_t* p, uint64_t end) {
  int s;
  if (op == kHintMask || op == kCntrMask) {
    s = mask(p, end, op == kCntrMask);
  } else {
    reportWidth(sp % 2 == 1);
    s = addStems(op == kVStem || op == kVStemHm);
  }
  if (s) return s;
  return widthOnly ? CFF_OK : kGoOn;
}

// rmoveto, hmoveto and vmoveto: the first operator that may carry the width.
int Interp::moveOp(int op) {
  const int args = op == kRMoveTo ? 2 : 1;
  if (sp < args) return CFF_ERR_CS_STACK;
  reportWidth(sp > args);
  if (widthOnly) return CFF_OK;
  if (op == kRMoveTo) moveTo(x + stack[sp - 2], y + stack[sp - 1]);
  else if (op == kHMoveTo) moveTo(x + stack[sp - 1], y);
  else moveTo(x, y + stack[sp - 1]);
  sp = 0;
  return kGoOn;
}

// rlineto, hlineto, vlineto, rcurveline and rlinecurve.
int Interp::lineOp(int op) {
  if (op == kRLineTo) {
    if (sp < 2 || sp % 2) return CFF_ERR_CS_STACK;
    for (int i = 0; i + 1 < sp; i += 2) lineTo(x + stack[i], y + stack[i + 1]);
  } else if (op == kHLineTo || op == kVLineTo) {
    if (sp < 1) return CFF_ERR_CS_STACK;
    bool horiz = op == kHLineTo;
    for (int i = 0; i < sp; ++i, horiz = !horiz) {
      if (horiz) lineTo(x + stack[i], y);
      else lineTo(x, y + stack[i]);
    }
  } else if (op == kRCurveLine) {
    if (sp < 8 || (sp - 2) % 6) return CFF_ERR_CS_STACK;
    for (int i = 0; i + 2 < sp; i += 6) rcurve(i);
    lineTo(x + stack[sp - 2], y + stack[sp - 1]);
  } else {  // rlinecurve
    if (sp < 8 || (sp - 6) % 2) return CFF_ERR_CS_STACK;
    int i = 0;
    for (; i + 6 < sp; i += 2) lineTo(x + stack[i], y + stack[i + 1]);
    rcurve(i);
  }
  sp = 0;
  return kGoOn;
}

// rrcurveto, vvcurveto and hhcurveto.
int Interp::curveOp(int op) {
  if (op == kRRCurveTo) {
    if (sp < 6 || sp % 6) return CFF_ERR_CS_STACK;
    for (int i = 0; i < sp; i += 6) rcurve(i);
    sp = 0;
    return kGoOn;
  }
  int i = 0;
  double d1 = 0;
  if (sp % 4 == 1) d1 = stack[i++];
  if (sp - i < 4 || (sp - i) % 4) return CFF_ERR_CS_STACK;
  for (; i < sp; i += 4) {
    if (op == kHHCurveTo) {
      const double x1 = x + stack[i], y1 = y + d1;
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + stack[i + 3], y2);
    } else {
      const double x1 = x + d1, y1 = y + stack[i];
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2, y2 + stack[i + 3]);
    }
    d1 = 0;
  }
  sp = 0;
  return kGoOn;
}

// vhcurveto and hvcurveto: curves that turn between horizontal and vertical.
int Interp::alternatingCurveOp(int op) {
  if (sp < 4 || (sp % 4 != 0 && sp % 4 != 1)) return CFF_ERR_CS_STACK;
  bool horiz = op == kHVCurveTo;
  for (int i = 0; sp - i >= 4; i += 4, horiz = !horiz) {
    const double last = sp - i == 5 ? stack[i + 4] : 0;
    if (horiz) {
      const double x1 = x + stack[i], y1 = y;
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + last, y2 + stack[i + 3]);
    } else {
      const double x1 = x, y1 = y + stack[i];
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + stack[i + 3], y2 + last);
    }
  }
  sp = 0;
  return kGoOn;
}

// flex, hflex, hflex1 and flex1, each made the twelve deltas of a flex.
int Interp::flexOp(int op) {
  const double* a = stack;
  if (op == kFlex) {
    if (sp < 13) return CFF_ERR_CS_STACK;
    flex(stack[12], stack);
  } else if (op == kHFlex) {
    if (sp < 7) return CFF_ERR_CS_STACK;
    const double d[12] = {a[0], 0, a[1], a[2], a[3], 0, a[4], 0, a[5], -a[2], a[6], 0};
    flex(50, d);
  } else if (op == kHFlex1) {
    if (sp < 9) return CFF_ERR_CS_STACK;
    const double d[12] = {a[0], a[1], a[2], a[3], a[4], 0, a[5], 0, a[6], a[7], a[8], -(a[1] + a[3] + a[7])};
    flex(50, d);
  } else {  // flex1
    if (sp < 11) return CFF_ERR_CS_STACK;
    double sx = 0, sy = 0;
    for (int i = 0; i < 10; i += 2) {
      sx += a[i];
      sy += a[i + 1];
    }
    double d[12];
    for (int i = 0; i < 10; ++i) d[i] = a[i];
    if (std::fabs(sx) > std::fabs(sy)) {
      d[10] = a[10];
      d[11] = -sy;
    } else {
      d[10] = -sx;
      d[11] = a[10];
    }
    flex(50, d);
  }
  sp = 0;
  return kGoOn;
}

// endchar, with the four seac arguments an accented glyph of two parts.
int Interp::endChar() {
  reportWidth(sp == 1 || sp == 5);
  if (widthOnly) return CFF_OK;
  if (sp >= 4) {
    if (component) return CFF_ERR_CS_SEAC;
    beforePath();
    const double adx = stack[sp - 4], ady = stack[sp - 3];
    const int bchar = int(stack[sp - 2]), achar = int(stack[sp - 1]);
    if (cb->seac) {
      cb->seac(cb, adx, ady, bchar, achar);
    } else {
      int s = seacPart(bchar, 0, 0);
      if (!s) s = seacPart(achar, adx, ady);
      if (s) return s;
    }
  } else if (!component) {
    beforePath();
  }
  ended = true;
  return CFF_OK;
}

// callsubr and callgsubr: the subroutine runs at one level deeper.
int Interp::callSubr(int op) {
  if (sp < 1) return CFF_ERR_CS_STACK;
  const Index& subrs = op == kCallSubr ? fd->subrs : r->gsubrs;
  const int32_t bias = op == kCallSubr ? fd->bias : r->gbias;
  const double n = stack[--sp] + bias;
  if (!(n >= 0 && n < double(subrs.count))) return CFF_ERR_CS_SUBR_INDEX;
  if (depth >= kMaxSubrDepth) return CFF_ERR_CS_SUBR_DEPTH;
  uint64_t sb, se;
  cffparse::indexEntry(bytes, subrs, uint32_t(n), &sb, &se);
  ++depth;
  const int s = run(sb, se);
  --depth;
  if (s || ended) return s;
  if (widthOnly && widthDone) return CFF_OK;
  return kGoOn;
}

// and, or, add, sub, div, eq, mul and exch: two operands, one or two results.
int Interp::binaryOp(int op) {
  if (sp < 2) return CFF_ERR_CS_STACK;
  const double b = stack[--sp], a = stack[sp - 1];
  double v = 0;
  switch (op) {
    case kAnd: v = (a != 0 && b != 0) ? 1 : 0; break;
    case kOr: v = (a != 0 || b != 0) ? 1 : 0; break;
    case kAdd: v = a + b; break;
    case kSub: v = a - b; break;
    case kDiv: v = b != 0 ? a / b : 0; break;
    case kEq: v = a == b ? 1 : 0; break;
    case kMul: v = a * b; break;
    default:  // exch
      stack[sp - 1] = b;
      stack[sp++] = a;
      return kGoOn;
  }
  stack[sp - 1] = v;
  return kGoOn;
}

// not, abs, neg and sqrt: the top operand in place.
int Interp::unaryOp(int op) {
  if (sp < 1) return CFF_ERR_CS_STACK;
  double& a = stack[sp - 1];
  if (op == kNot) a = a == 0 ? 1 : 0;
  else if (op == kAbs) a = std::fabs(a);
  else if (op == kNeg) a = -a;
  else a = a >= 0 ? std::sqrt(a) : 0;
  return kGoOn;
}

// drop, dup, put, get, ifelse and random: the stack and the transient array.
int Interp::storageOp(int op) {
  const int args = op == kRandom ? 0 : op == kIfElse ? 4 : op == kPut ? 2 : 1;
  if (sp < args) return CFF_ERR_CS_STACK;
  if ((op == kDup || op == kRandom) && sp >= kMaxArgs) return CFF_ERR_CS_STACK;
  if (op == kDrop) {
    --sp;
  } else if (op == kDup) {
    stack[sp] = stack[sp - 1];
    ++sp;
  } else if (op == kPut || op == kGet) {
    const double i = op == kPut ? stack[--sp] : stack[sp - 1];
    if (!(i >= 0 && i < 32)) return CFF_ERR_CS_STACK;
    if (op == kPut) transient[int(i)] = stack[--sp];
    else stack[sp - 1] = transient[int(i)];
  } else if (op == kIfElse) {
    const double v2 = stack[--sp], v1 = stack[--sp], s2 = stack[--sp], s1 = stack[sp - 1];
    stack[sp - 1] = v1 <= v2 ? s1 : s2;
  } else {  // random: a value in (0, 1]
    seed = seed * 1103515245u + 12345u;
    stack[sp++] = ((seed >> 8) % 65536 + 1) / 65536.0;
  }
  return kGoOn;
}

// index and roll: an element copied to the top, elements rotated.
int Interp::indexOp(int op) {
  if (sp < 2) return CFF_ERR_CS_STACK;
  if (op == kIndex) {
    double i = stack[--sp];
    if (i < 0) i = 0;
    if (!(i < sp)) return CFF_ERR_CS_STACK;
    stack[sp] = stack[sp - 1 - int(i)];
    ++sp;
    return kGoOn;
  }
  const double jd = stack[--sp];
  const double nd = stack[--sp];
  if (!(nd >= 0 && nd <= sp) || !(std::fabs(jd) < 1e9)) return CFF_ERR_CS_STACK;
  const int n = int(nd);
  if (n > 0) {
    int j = int(jd) % n;
    if (j < 0) j += n;
    double tmp[kMaxArgs];
    for (int k = 0; k < n; ++k) tmp[(k + j) % n] = stack[sp - n + k];
    for (int k = 0; k < n; ++k) stack[sp - n + k] = tmp[k];
  }
  return kGoOn;
}

// One operator, handed to the function of its group.
int Interp::operate(int op, uint64_t* p, uint64_t end) {
  switch (op) {
    case kHStem: case kHStemHm: case kVStem: case kVStemHm: case kHintMask: case kCntrMask:
      return hintOp(op, p, end);
    case kRMoveTo: case kHMoveTo: case kVMoveTo:
      return moveOp(op);
    case kRLineTo: case kHLineTo: case kVLineTo: case kRCurveLine: case kRLineCurve:
      return lineOp(op);
    case kRRCurveTo: case kVVCurveTo: case kHHCurveTo:
      return curveOp(op);
    case kVHCurveTo: case kHVCurveTo:
      return alternatingCurveOp(op);
    case kFlex: case kHFlex: case kHFlex1: case kFlex1:
      return flexOp(op);
    case kEndChar:
      return endChar();
    case kCallSubr: case kCallGSubr:
      return callSubr(op);
    case kReturn:
      return depth == 0 ? CFF_ERR_CS_OPERATOR : CFF_OK;
    case kDotSection:  // no meaning in Type 2
      sp = 0;
      return kGoOn;
    case kAnd: case kOr: case kAdd: case kSub: case kDiv: case kEq: case kMul: case kExch:
      return binaryOp(op);
    case kNot: case kAbs: case kNeg: case kSqrt:
      return unaryOp(op);
    case kDrop: case kDup: case kPut: case kGet: case kIfElse: case kRandom:
      return storageOp(op);
    case kIndex: case kRoll:
      return indexOp(op);
    default:
      return CFF_ERR_CS_OPERATOR;
  }
}

// The program in bytes [p, end): operands onto the stack, each operator run
// on them; a subroutine's program is run by the same loop one level deeper.
int Interp::run(uint64_t p, uint64_t end) {
  if (end < p || !bytes.has(p, end - p)) return CFF_ERR_CS_PAST_END;
  while (p < end) {
    const uint8_t b0 = code[p];
    if (b0 >= 32 || b0 == 28) {
      const int s = pushNumber(&p, end);
      if (s) return s;
      continue;
    }
    ++p;
    int op = b0;
    if (b0 == kEscapeByte) {
      if (p >= end) return CFF_ERR_CS_PAST_END;
      op = kEscape + code[p++];
    }
    const int s = operate(op, &p, end);
    if (s != kGoOn) return s;
  }
  // Running out of a subroutine returns from it; the glyph's own program
  // must end with endchar.
  return depth > 0 || component ? CFF_OK : CFF_ERR_CS_PAST_END;
}

int playGlyph(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb) {
  if (!r->begun) return CFF_ERR_NO_FONT;
  if (gid >= r->glyphCount) return CFF_ERR_BAD_GLYPH;
  CffGlyphInfo* gi = &r->glyphs[gid];
  cb->info = gi;
  const int answer = cb->begin ? cb->begin(cb, gi) : CFF_BEGIN_CONTINUE;
  gi->flags |= CFF_GLYPH_SEEN;
  switch (answer) {
    case CFF_BEGIN_SKIP: return CFF_OK;
    case CFF_BEGIN_QUIT: return CFF_ERR_QUIT;
    case CFF_BEGIN_FAIL: return CFF_ERR_CALLBACK_FAIL;
    default: break;
  }
  Interp interp{};
  interp.r = r;
  interp.cb = cb;
  interp.fd = &r->fds[gi->fd < r->fdCount ? gi->fd : 0];
  interp.bytes = r->in;
  interp.code = r->in.data();
  interp.widthOnly = answer == CFF_BEGIN_WIDTH_ONLY;
  const int s = interp.run(uint64_t(gi->offset), uint64_t(gi->offset) + uint64_t(gi->length));
  if (s) return s;
  if (!interp.widthDone) interp.reportWidth(false);
  if (cb->end) cb->end(cb);
  return CFF_OK;
}

}  // namespace

CffReader* cffReaderNew(CffMemory* mem, CffStreams* streams, uint32_t version) {
  if (!mem || !mem->manage || !streams || (version >> 16) != (CFF_READER_VERSION >> 16)) return nullptr;
  void* p = mem->manage(mem, nullptr, sizeof(CffReader));
  if (!p) return nullptr;
  CffReader* r = new (p) CffReader();
  r->mem = mem;
  r->streams = streams;
  return r;
}

int cffReaderBeginFont(CffReader* r, int32_t flags, int64_t origin, CffTopDict** top) {
  if (!r || origin < 0) return CFF_ERR_NO_FONT;
  if (r->begun) freeFont(r);
  const int s = beginFont(r, origin);
  if (s) {
    freeFont(r);
    return s;
  }
  r->begun = true;
  if (top) *top = &r->top;
  return CFF_OK;
}

int cffReaderGetGlyphByTag(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb) {
  if (!r || !cb) return CFF_ERR_NO_FONT;
  return playGlyph(r, gid, cb);
}

int cffReaderIterateGlyphs(CffReader* r, CffGlyphCallbacks* cb) {
  if (!r || !cb || !r->begun) return CFF_ERR_NO_FONT;
  for (uint32_t g = 0; g < r->glyphCount; ++g) {
    const int s = playGlyph(r, uint16_t(g), cb);
    if (s == CFF_ERR_QUIT) return CFF_OK;
    if (s) return s;
  }
  return CFF_OK;
}

int cffReaderClearSeen(CffReader* r) {
  if (!r || !r->begun) return CFF_ERR_NO_FONT;
  for (uint32_t g = 0; g < r->glyphCount; ++g) r->glyphs[g].flags &= uint16_t(~CFF_GLYPH_SEEN);
  return CFF_OK;
}

CffGlyphInfo* cffReaderGlyphInfo(CffReader* r, uint16_t gid) {
  if (!r || !r->begun || gid >= r->glyphCount) return nullptr;
  return &r->glyphs[gid];
}

bool cffReaderSubrs(CffReader* r, int32_t fd, uint32_t* count, uint64_t* bytes) {
  if (!r || !r->begun || fd < -1 || fd >= r->fdCount) return false;
  const Index& idx = fd < 0 ? r->gsubrs : r->fds[fd].subrs;
  *count = idx.count;
  *bytes = idx.count ? idx.end - idx.base - 1 : 0;
  return true;
}

int32_t cffReaderFdCount(CffReader* r) { return r && r->begun ? r->fdCount : 0; }

int cffReaderEndFont(CffReader* r) {
  if (!r || !r->begun) return CFF_ERR_NO_FONT;
  freeFont(r);
  return CFF_OK;
}

void cffReaderFree(CffReader* r) {
  if (!r) return;
  freeFont(r);
  CffMemory* mem = r->mem;
  r->~CffReader();
  mem->manage(mem, r, 0);
}

int cffPeekCidKeyed(const uint8_t* bytes, uint64_t length) {
  SfntReader in(bytes, length);
  if (!in.has(0, 4) || in.u8(0) != 1 || in.u8(2) < 4) return -1;
  Index names, tops;
  if (!cffparse::openIndex(in, in.u8(2), &names) || names.count < 1 || !cffparse::openIndex(in, names.end, &tops) ||
      tops.count < 1)
    return -1;
  uint64_t begin, end;
  cffparse::indexEntry(in, tops, 0, &begin, &end);
  bool ros = false;
  int charstringType = 2;
  bool charStrings = false;
  const bool ok = cffparse::walkDict(in, begin, end, [&](const DictOp& op) {
    if (op.op == kROS) {
      if (op.count < 3) return false;
      ros = true;
    } else if (op.op == kCharstringType && op.count) {
      charstringType = toInt(op.args[0]);
    } else if (op.op == kCharStrings) {
      int64_t at = 0;
      if (!offsetArg(op, 0, &at)) return false;
      charStrings = true;
    }
    return true;
  });
  if (!ok || charstringType != 2 || !charStrings) return -1;
  return ros ? 1 : 0;
}
