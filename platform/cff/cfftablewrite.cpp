// The CFF writer's table assembly: the string table, charset, encoding and
// FDSelect, the charstrings through the subroutiniser, the Private, top and
// font DICTs, and the INDEXes laid out one after the other.
#include "platform/cff/cffwrite.h"
#include "platform/cff/cffparse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "fontlib/cffcharsets.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffops.h"
#include "platform/cff/cffsubr.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"
#include "platform/cff/cffwriter.h"

using namespace cffwriter;

namespace {

struct StringTable {
  CffMemory* mem;
  MemVec<char> pool;
  MemVec<uint32_t> offsets;  // start of custom string i (and one past the last)
  MemVec<uint32_t> hash;
  bool ok = true;

  static const char* standard(uint16_t sid) { return CffStandardString(sid); }

  int32_t standardSid(const char* s) {
    // Standard strings by hash, built once.
    static uint16_t table[1024];
    static bool built = false;
    if (!built) {
      for (uint16_t sid = 0; sid < 391; ++sid) {
        size_t h = hashName(standard(sid)) & 1023;
        while (table[h]) h = (h + 1) & 1023;
        table[h] = uint16_t(sid + 1);
      }
      built = true;
    }
    size_t h = hashName(s) & 1023;
    while (table[h]) {
      if (std::strcmp(standard(uint16_t(table[h] - 1)), s) == 0) return table[h] - 1;
      h = (h + 1) & 1023;
    }
    return -1;
  }

  int32_t sid(const char* s) {
    if (!s) s = "";
    const int32_t std = standardSid(s);
    if (std >= 0) return std;
    const size_t count = offsets.n ? offsets.n - 1 : 0;
    if (hash.n < count * 2 + 2) {
      const size_t size = std::max<size_t>(256, hash.n * 4);
      hash.release();
      if (!hash.reserve(size)) {
        ok = false;
        return 0;
      }
      hash.n = size;
      std::memset(hash.p, 0, size * sizeof(uint32_t));
      for (size_t i = 0; i < count; ++i) {
        size_t h = hashName(&pool[offsets[i]]) & (size - 1);
        while (hash[h]) h = (h + 1) & (size - 1);
        hash[h] = uint32_t(i + 1);
      }
    }
    size_t h = hashName(s) & (hash.n - 1);
    while (hash[h]) {
      if (std::strcmp(&pool[offsets[hash[h] - 1]], s) == 0) return int32_t(391 + hash[h] - 1);
      h = (h + 1) & (hash.n - 1);
    }
    if (offsets.n == 0) ok = offsets.push(0) && ok;
    ok = pool.append(s, std::strlen(s) + 1) && ok;
    ok = offsets.push(uint32_t(pool.n)) && ok;
    hash[h] = uint32_t(count + 1);
    return int32_t(391 + count);
  }
  void release() {
    pool.release();
    offsets.release();
    hash.release();
  }
};

// An INDEX of count items whose bytes are given by item(i, begin, length).
template <typename Item>
bool writeIndex(Bytes& out, uint32_t count, Item item) {
  Encoder e{&out};
  e.byte(uint8_t(count >> 8));
  e.byte(uint8_t(count));
  if (count == 0) return e.ok;
  uint64_t total = 1;
  for (uint32_t i = 0; i < count; ++i) total += item(i, nullptr);
  const uint8_t offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
  e.byte(offSize);
  uint64_t off = 1;
  auto put = [&](uint64_t v) {
    for (int k = offSize - 1; k >= 0; --k) e.byte(uint8_t(v >> (8 * k)));
  };
  put(off);
  for (uint32_t i = 0; i < count; ++i) put(off += item(i, nullptr));
  for (uint32_t i = 0; i < count; ++i)
    if (!item(i, &out)) return false;
  return e.ok;
}

void privateDict(Encoder& e, const CffPrivateDict& pd, double defaultWidth, double nominalWidth) {
  auto arr = [&](const float* v, int32_t n, int op) {
    if (n <= 0) return;
    dictDelta(e, v, n);
    e.op(op);
  };
  auto num = [&](double v, double def, int op) {
    if (v == def) return;
    dictNumber(e, v);
    e.op(op);
  };
  arr(pd.BlueValues.array, std::min(pd.BlueValues.count, 14), cffdict::kBlueValues);
  arr(pd.OtherBlues.array, std::min(pd.OtherBlues.count, 10), cffdict::kOtherBlues);
  arr(pd.FamilyBlues.array, std::min(pd.FamilyBlues.count, 14), cffdict::kFamilyBlues);
  arr(pd.FamilyOtherBlues.array, std::min(pd.FamilyOtherBlues.count, 10), cffdict::kFamilyOtherBlues);
  num(pd.StdHW, CFF_UNSET_REAL, cffdict::kStdHW);
  num(pd.StdVW, CFF_UNSET_REAL, cffdict::kStdVW);
  num(pd.BlueScale, double(0.039625f), cffdict::kBlueScale);
  num(pd.BlueShift, 7, cffdict::kBlueShift);
  num(pd.BlueFuzz, 1, cffdict::kBlueFuzz);
  arr(pd.StemSnapH.array, std::min(pd.StemSnapH.count, 12), cffdict::kStemSnapH);
  arr(pd.StemSnapV.array, std::min(pd.StemSnapV.count, 12), cffdict::kStemSnapV);
  num(pd.ForceBold, 0, cffdict::kForceBold);
  num(pd.LanguageGroup, 0, cffdict::kLanguageGroup);
  num(pd.ExpansionFactor, double(0.06f), cffdict::kExpansionFactor);
  num(pd.initialRandomSeed, 0, cffdict::kInitialRandomSeed);
  num(defaultWidth, 0, cffdict::kDefaultWidthX);
  num(nominalWidth, 0, cffdict::kNominalWidthX);
}

struct FdWidths {
  double defaultWidth = 0, nominalWidth = 0;
};

// defaultWidthX: the most frequent width of the FD's glyphs; nominalWidthX:
// the median of the others, so their differences stay short.
void chooseWidths(CffWriter* w, const uint32_t* order, uint32_t n, int fd, bool byFd, FdWidths* out) {
  MemVec<double> ws{w->mem};
  for (uint32_t i = 0; i < n; ++i) {
    const GlyphRec& g = w->glyphs[order[i]];
    if (!byFd || g.fd == fd) ws.push(g.width);
  }
  if (ws.n == 0) {
    ws.release();
    return;
  }
  std::sort(ws.p, ws.p + ws.n);
  double best = ws[0];
  size_t bestRun = 0;
  for (size_t i = 0; i < ws.n;) {
    size_t k = i;
    while (k < ws.n && ws[k] == ws[i]) ++k;
    if (k - i > bestRun) {
      bestRun = k - i;
      best = ws[i];
    }
    i = k;
  }
  out->defaultWidth = best;
  size_t others = ws.n - bestRun;
  if (others > 0) {
    size_t seen = 0;
    double median = 0;
    for (size_t i = 0; i < ws.n; ++i) {
      if (ws[i] == best) continue;
      if (seen++ == others / 2) {
        median = ws[i];
        break;
      }
    }
    out->nominalWidth = std::round(median);
  }
  ws.release();
}

// Everything end font assembles: the glyphs in table order with the SIDs of
// their names (or their CIDs), and each part of the table as bytes until
// the last phase lays them out one after the other.
struct Assembly {
  CffWriter* w;
  const CffTopDict* top;
  uint32_t n;
  bool cid;
  int32_t fdCount = 1;
  MemVec<uint32_t> order;  // the glyph written i-th is w->glyphs[order[i]]
  MemVec<uint16_t> ids;    // SID of its name, or its CID
  MemVec<FdWidths> widths;
  StringTable strings;
  // Predefined charset (0 to 2) or encoding (0, 1); -1: the table's own.
  int32_t charsetOffset = -1;
  int32_t encodingOffset = -1;
  Bytes charset, encoding, fdSelect, charStrings, privates;
  Bytes topDict, fdArray, nameIdx, topIdx, stringIdx, gsubrIdx;
  CffSubrResult subrs;
  MemVec<uint32_t> privateOffsets, privateSizes;
  MemVec<uint32_t> glyphOfSid;  // SID -> position + 1 (0: none)
  const char* tmpBytes = nullptr;

  Assembly(CffWriter* writer, const CffTopDict* t)
      : w(writer), top(t), n(uint32_t(writer->glyphs.n)), cid(t->flags & CFF_TOP_CID), order{w->mem},
        ids{w->mem}, widths{w->mem}, strings{w->mem, {w->mem}, {w->mem}, {w->mem}}, charset{w->mem},
        encoding{w->mem}, fdSelect{w->mem}, charStrings{w->mem}, privates{w->mem}, topDict{w->mem},
        fdArray{w->mem}, nameIdx{w->mem}, topIdx{w->mem}, stringIdx{w->mem}, gsubrIdx{w->mem},
        privateOffsets{w->mem}, privateSizes{w->mem}, glyphOfSid{w->mem} {}
  ~Assembly() {
    order.release();
    ids.release();
    widths.release();
    strings.release();
    for (Bytes* b : {&charset, &encoding, &fdSelect, &charStrings, &privates, &topDict, &fdArray, &nameIdx, &topIdx,
                     &stringIdx, &gsubrIdx})
      b->release();
    privateOffsets.release();
    privateSizes.release();
    glyphOfSid.release();
  }
  Assembly(const Assembly&) = delete;
  Assembly& operator=(const Assembly&) = delete;

  const GlyphRec& glyph(uint32_t pos) const { return w->glyphs[order[pos]]; }
  uint32_t firstCode(uint32_t pos) const { return w->codes[glyph(pos).codeFirst]; }
};

// Where the parts the top DICT and font DICTs point at begin.
struct Positions {
  uint32_t charset = 0, encoding = 0, charStrings = 0, privates = 0, fdArray = 0, fdSelect = 0;
};

// Every glyph of the font's kind, and every FD inside the FDArray.
int checkGlyphs(Assembly& a) {
  for (uint32_t i = 0; i < a.n; ++i)
    if (a.w->glyphs[i].isCid != a.cid) return CFF_ERR_GLYPH_KIND;
  a.fdCount = a.cid ? a.top->FDArray.count : 1;
  if (a.fdCount < 1 || a.fdCount > 256 || !a.top->FDArray.array) return CFF_ERR_BAD_FDSELECT;
  for (uint32_t i = 0; a.cid && i < a.n; ++i)
    if (a.w->glyphs[i].fd >= a.fdCount) return CFF_ERR_BAD_FDSELECT;
  return CFF_OK;
}

// The glyphs in table order (a CID font's by CID unless kept as written),
// and the strings of their names first, so that charsets stay compact.
int orderGlyphs(Assembly& a) {
  const uint32_t n = a.n;
  if (!a.order.reserve(n) || !a.ids.reserve(n) || !a.widths.reserve(size_t(a.fdCount))) return CFF_ERR_NO_MEMORY;
  a.order.n = n;
  for (uint32_t i = 0; i < n; ++i) a.order[i] = i;
  CffWriter* w = a.w;
  if (a.cid && !(w->setFlags & CFF_SET_KEEP_ORDER))
    std::stable_sort(a.order.p + 1, a.order.p + n,
                     [&](uint32_t x, uint32_t y) { return w->glyphs[x].cid < w->glyphs[y].cid; });
  a.ids.n = n;
  for (uint32_t i = 0; i < n; ++i) {
    const GlyphRec& g = a.glyph(i);
    a.ids[i] = a.cid ? g.cid : uint16_t(a.strings.sid(glyphName(w, g)));
  }
  return CFF_OK;
}

// The predefined charset the names follow (0 ISOAdobe, 1 Expert, 2
// ExpertSubset), or -1.
int32_t predefinedCharset(const Assembly& a) {
  const uint32_t n = a.n;
  bool iso = n <= CffIsoAdobeCount(), expert = n <= CffExpertCount(), subset = n <= CffExpertSubsetCount();
  for (uint32_t i = 0; i < n; ++i) {
    iso = iso && a.ids[i] == i;
    expert = expert && a.ids[i] == CffExpertSid(uint16_t(i));
    subset = subset && a.ids[i] == CffExpertSubsetSid(uint16_t(i));
  }
  return iso ? 0 : expert ? 1 : subset ? 2 : -1;
}

// The last position of the run of consecutive ids from g (of at most 256
// ids when short).
uint32_t idRunEnd(const Assembly& a, uint32_t g, bool shortRuns) {
  uint32_t k = g;
  while (k + 1 < a.n && a.ids[k + 1] == a.ids[k] + 1 && (!shortRuns || k + 1 - g < 255)) ++k;
  return k;
}

uint32_t idRuns(const Assembly& a, bool shortRuns) {
  uint32_t runs = 0;
  for (uint32_t g = 1; g < a.n; g = idRunEnd(a, g, shortRuns) + 1) ++runs;
  return runs;
}

// charset: predefined when the names follow one, else the smallest format.
int writeCharset(Assembly& a) {
  if (!a.cid) a.charsetOffset = predefinedCharset(a);
  if (a.charsetOffset >= 0) return CFF_OK;
  const uint32_t n = a.n;
  const uint32_t r1 = idRuns(a, true), r2 = idRuns(a, false);
  const uint64_t s0 = 1 + 2ull * (n - 1), s1 = 1 + 3ull * r1, s2 = 1 + 4ull * r2;
  Encoder e{&a.charset};
  if (s0 <= s1 && s0 <= s2) {
    e.byte(0);
    for (uint32_t g = 1; g < n; ++g) {
      e.byte(uint8_t(a.ids[g] >> 8));
      e.byte(uint8_t(a.ids[g]));
    }
  } else {
    const bool f1 = s1 <= s2;
    e.byte(f1 ? 1 : 2);
    for (uint32_t g = 1; g < n;) {
      const uint32_t k = idRunEnd(a, g, f1);
      e.byte(uint8_t(a.ids[g] >> 8));
      e.byte(uint8_t(a.ids[g]));
      if (!f1) e.byte(uint8_t((k - g) >> 8));
      e.byte(uint8_t(k - g));
      g = k + 1;
    }
  }
  return e.ok ? CFF_OK : CFF_ERR_NO_MEMORY;
}

// The codes of the glyph at pos, as a bitset of 256 codes.
void codesOf(const Assembly& a, uint32_t pos, uint8_t* bits) {
  std::memset(bits, 0, 32);
  const GlyphRec& g = a.glyph(pos);
  for (uint32_t k = 0; k < g.codeCount; ++k) {
    const uint32_t c = a.w->codes[g.codeFirst + k];
    bits[c >> 3] |= uint8_t(1 << (c & 7));
  }
}

// The predefined encoding (0 Standard, 1 Expert) that gives every glyph
// exactly its codes, or -1.
int32_t predefinedEncoding(const Assembly& a) {
  for (int predefined = 0; predefined < 2; ++predefined) {
    bool same = true;
    uint8_t have[32], want[32];
    // Expected codes per glyph from the predefined encoding.
    for (uint32_t pos = 0; pos < a.n && same; ++pos) {
      codesOf(a, pos, have);
      std::memset(want, 0, 32);
      for (uint32_t c = 0; c < 256; ++c) {
        const uint16_t sid = predefined == 0 ? CffStandardEncodingSid(c) : CffExpertEncodingSid(c);
        if (sid && sid < a.glyphOfSid.n && a.glyphOfSid[sid] == pos + 1) want[c >> 3] |= uint8_t(1 << (c & 7));
      }
      same = std::memcmp(have, want, 32) == 0;
    }
    if (same) return predefined;
  }
  return -1;
}

// The last glyph of the run of consecutive first codes from i (up to k,
// at most 256 glyphs).
uint32_t codeRunEnd(const Assembly& a, uint32_t i, uint32_t k) {
  uint32_t j = i;
  while (j + 1 <= k && a.firstCode(j + 1) == a.firstCode(j) + 1 && j + 1 - i < 255) ++j;
  return j;
}

// The codes beyond the main list: every code of glyph 0 and of the glyphs
// after k, and all but the first of glyphs 1..k (at most 255 in all).
uint32_t supplementCount(const Assembly& a, uint32_t k) {
  uint32_t sups = 0;
  for (uint32_t pos = 0; pos < a.n; ++pos) {
    const GlyphRec& g = a.glyph(pos);
    sups += (pos >= 1 && pos <= k) ? g.codeCount - 1 : g.codeCount;
  }
  return std::min<uint32_t>(sups, 255);
}

void writeSupplements(const Assembly& a, Encoder& e, uint32_t k, uint32_t sups) {
  e.byte(uint8_t(sups));
  uint32_t written = 0;
  for (uint32_t pos = 0; pos < a.n && written < sups; ++pos) {
    const GlyphRec& g = a.glyph(pos);
    for (uint32_t c = (pos >= 1 && pos <= k) ? 1 : 0; c < g.codeCount && written < sups; ++c, ++written) {
      e.byte(uint8_t(a.w->codes[g.codeFirst + c]));
      e.byte(uint8_t(a.ids[pos] >> 8));
      e.byte(uint8_t(a.ids[pos]));
    }
  }
}

// The table's own encoding: format 0 or 1 for the first codes of the
// glyphs after .notdef, supplements for the rest.
int writeOwnEncoding(Assembly& a) {
  uint32_t k = 0;  // glyphs 1..k carry their first code in the main list
  while (k + 1 < a.n && k < 255 && a.glyph(k + 1).codeCount > 0) ++k;
  uint32_t ranges = 0;
  for (uint32_t i = 1; i <= k; i = codeRunEnd(a, i, k) + 1) ++ranges;
  const uint32_t sups = supplementCount(a, k);
  Encoder e{&a.encoding};
  const bool f1 = 2 * ranges < k;
  e.byte(uint8_t((f1 ? 1 : 0) | (sups ? 0x80 : 0)));
  if (f1) {
    e.byte(uint8_t(ranges));
    for (uint32_t i = 1; i <= k;) {
      const uint32_t j = codeRunEnd(a, i, k);
      e.byte(uint8_t(a.firstCode(i)));
      e.byte(uint8_t(j - i));
      i = j + 1;
    }
  } else {
    e.byte(uint8_t(k));
    for (uint32_t i = 1; i <= k; ++i) e.byte(uint8_t(a.firstCode(i)));
  }
  if (sups) writeSupplements(a, e, k, sups);
  return e.ok ? CFF_OK : CFF_ERR_NO_MEMORY;
}

// Encoding (name-keyed): none for the Standard or Expert encoding.
int writeEncoding(Assembly& a) {
  if (a.cid) return CFF_OK;
  const size_t sids = 391 + a.strings.offsets.n + 1;
  if (!a.glyphOfSid.reserve(sids)) return CFF_ERR_NO_MEMORY;
  a.glyphOfSid.n = sids;
  std::memset(a.glyphOfSid.p, 0, sids * sizeof(uint32_t));
  for (uint32_t i = 0; i < a.n; ++i)
    if (a.ids[i] < sids && !a.glyphOfSid[a.ids[i]]) a.glyphOfSid[a.ids[i]] = i + 1;
  a.encodingOffset = predefinedEncoding(a);
  return a.encodingOffset < 0 ? writeOwnEncoding(a) : CFF_OK;
}

// FDSelect: format 3, or 0 when smaller.
int writeFdSelect(Assembly& a) {
  if (!a.cid) return CFF_OK;
  const uint32_t n = a.n;
  auto startsRange = [&](uint32_t i) { return i == 0 || a.glyph(i).fd != a.glyph(i - 1).fd; };
  uint32_t ranges = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (startsRange(i)) ++ranges;
  Encoder e{&a.fdSelect};
  if (1 + n < 5 + 3ull * ranges) {
    e.byte(0);
    for (uint32_t i = 0; i < n; ++i) e.byte(a.glyph(i).fd);
  } else {
    e.byte(3);
    e.byte(uint8_t(ranges >> 8));
    e.byte(uint8_t(ranges));
    for (uint32_t i = 0; i < n; ++i)
      if (startsRange(i)) {
        e.byte(uint8_t(i >> 8));
        e.byte(uint8_t(i));
        e.byte(a.glyph(i).fd);
      }
    e.byte(uint8_t(n >> 8));
    e.byte(uint8_t(n));
  }
  return e.ok ? CFF_OK : CFF_ERR_NO_MEMORY;
}

// The width in front of a charstring: none for the FD's default width,
// else the difference from its nominal width.
void widthBytes(const Assembly& a, const GlyphRec& g, Bytes& to) {
  const FdWidths& fw = a.widths[a.cid ? g.fd : 0];
  if (g.width == fw.defaultWidth) return;
  Encoder e{&to};
  csNumber(e, encodedValue(g.width - fw.nominalWidth));
}

const uint8_t* bodyOf(const Assembly& a, const GlyphRec& g) {
  return reinterpret_cast<const uint8_t*>(a.tmpBytes) + g.csOffset;
}

// Whole charstrings (width in front) through the subroutiniser, kept only
// when the subroutines pay for their INDEXes; out of memory, the
// charstrings are written flat. *ok false when the INDEX ran out of memory.
bool subroutinisedCharStrings(Assembly& a, bool* ok) {
  const uint32_t n = a.n;
  // The subroutiniser's work follows the flat charstrings: a small source
  // whose subroutines play out to many times its size is written flat.
  if (a.w->subrBound) {
    uint64_t flat = 0;
    for (uint32_t i = 0; i < n; ++i) flat += a.glyph(i).csLength;
    if (flat > a.w->subrBound) return false;
  }
  Bytes one{a.w->mem};
  std::vector<std::vector<uint8_t>> full(n);
  std::vector<const uint8_t*> starts(n);
  std::vector<uint32_t> lengths(n);
  std::vector<uint8_t> fds(n);
  for (uint32_t i = 0; i < n; ++i) {
    const GlyphRec& g = a.glyph(i);
    one.clear();
    widthBytes(a, g, one);
    full[i].assign(one.p, one.p + one.n);
    full[i].insert(full[i].end(), bodyOf(a, g), bodyOf(a, g) + g.csLength);
    starts[i] = full[i].data();
    lengths[i] = uint32_t(full[i].size());
    fds[i] = a.cid ? g.fd : 0;
  }
  one.release();
  CffSubrStats stats;
  bool made = false;
  try {
    made = cffSubroutinise(starts.data(), lengths.data(), fds.data(), n, a.fdCount, &a.subrs, &stats);
  } catch (const std::bad_alloc&) {
    made = false;
    a.subrs = CffSubrResult();
  }
  if (!made ||
      stats.after + 3 * uint64_t(stats.globalSubrs + stats.localSubrs) + 8 * uint64_t(a.fdCount) >= stats.before)
    return false;
  *ok = writeIndex(a.charStrings, n, [&](uint32_t i, Bytes* out) -> uint64_t {
    const std::vector<uint8_t>& cs = a.subrs.charstrings[i];
    if (!out) return cs.size();
    return out->append(cs.data(), cs.size()) ? 1 : 0;
  });
  return true;
}

// Each glyph's width and body as they stand, with no subroutines.
bool flatCharStrings(Assembly& a) {
  a.subrs.globalSubrs.clear();
  a.subrs.localSubrs.clear();
  Bytes one{a.w->mem};
  const bool ok = writeIndex(a.charStrings, a.n, [&](uint32_t i, Bytes* out) -> uint64_t {
    const GlyphRec& g = a.glyph(i);
    one.clear();
    widthBytes(a, g, one);
    if (!out) return one.n + g.csLength;
    return out->append(one.p, one.n) && out->append(bodyOf(a, g), g.csLength) ? 1 : 0;
  });
  one.release();
  return ok;
}

// Widths per Private, then the CharStrings with each width in front, and
// the global subroutines.
int writeCharStrings(Assembly& a) {
  a.widths.n = size_t(a.fdCount);
  for (int32_t fd = 0; fd < a.fdCount; ++fd) {
    a.widths[size_t(fd)] = FdWidths();
    chooseWidths(a.w, a.order.p, a.n, fd, a.cid, &a.widths[size_t(fd)]);
  }
  CffWriter* w = a.w;
  CffStreams* st = w->streams;
  if (w->tmpLength > 0) {
    if (st->seek(st, w->tmp, 0) != 0) return CFF_ERR_STREAM;
    const size_t got = st->read(st, w->tmp, &a.tmpBytes);
    if (got < w->tmpLength || !a.tmpBytes) return CFF_ERR_STREAM;
  }
  bool ok = true;
  const bool subroutinised = (w->setFlags & CFF_SET_SUBRS) && a.n > 1 && subroutinisedCharStrings(a, &ok);
  if (!subroutinised) ok = flatCharStrings(a);
  if (!ok) return CFF_ERR_NO_MEMORY;
  const std::vector<std::vector<uint8_t>>& globals = a.subrs.globalSubrs;
  return writeIndex(a.gsubrIdx, uint32_t(globals.size()),
                    [&](uint32_t i, Bytes* out) -> uint64_t {
                      if (!out) return globals[i].size();
                      return out->append(globals[i].data(), globals[i].size()) ? 1 : 0;
                    })
             ? CFF_OK
             : CFF_ERR_NO_MEMORY;
}

// Private DICTs, one per FD, each followed by its local subroutines
// (the Subrs offset, fixed-width, counts from the DICT's start).
int writePrivates(Assembly& a) {
  const size_t fdCount = size_t(a.fdCount);
  if (!a.privateOffsets.reserve(fdCount + 1) || !a.privateSizes.reserve(fdCount)) return CFF_ERR_NO_MEMORY;
  a.privateOffsets.n = fdCount + 1;
  a.privateSizes.n = fdCount;
  for (size_t fd = 0; fd < fdCount; ++fd) {
    a.privateOffsets[fd] = uint32_t(a.privates.n);
    Encoder e{&a.privates};
    privateDict(e, a.top->FDArray.array[fd].Private, a.widths[fd].defaultWidth, a.widths[fd].nominalWidth);
    const bool hasLocal = fd < a.subrs.localSubrs.size() && !a.subrs.localSubrs[fd].empty();
    if (hasLocal) {
      const uint32_t dictSize = uint32_t(a.privates.n - a.privateOffsets[fd]) + 6;
      e.offset(int32_t(dictSize));
      e.op(cffdict::kSubrs);
    }
    if (!e.ok) return CFF_ERR_NO_MEMORY;
    a.privateSizes[fd] = uint32_t(a.privates.n - a.privateOffsets[fd]);
    if (!hasLocal) continue;
    const std::vector<std::vector<uint8_t>>& local = a.subrs.localSubrs[fd];
    if (!writeIndex(a.privates, uint32_t(local.size()), [&](uint32_t i, Bytes* out) -> uint64_t {
          if (!out) return local[i].size();
          return out->append(local[i].data(), local[i].size()) ? 1 : 0;
        }))
      return CFF_ERR_NO_MEMORY;
  }
  a.privateOffsets[fdCount] = uint32_t(a.privates.n);
  return CFF_OK;
}

// A DICT's string operand (none for a null string) and its number operands
// (none when at their default).
struct DictOut {
  Encoder& e;
  StringTable& strings;
  void str(const char* s, int op) {
    if (!s) return;
    e.int32(strings.sid(s));
    e.op(op);
  }
  void num(double v, double def, int op) {
    if (v == def) return;
    dictNumber(e, v);
    e.op(op);
  }
  void matrix(const CffRealArray6& m) {
    for (int32_t i = 0; i < std::min(m.count, 6); ++i) dictNumber(e, m.array[i]);
    e.op(cffdict::kFontMatrix);
  }
};

// The top DICT's names and numbers, up to the UniqueID.
void topDictNames(const Assembly& a, DictOut& d) {
  const CffTopDict* top = a.top;
  const CffFontDict& fd0 = top->FDArray.array[0];
  if (a.cid) {
    d.e.int32(d.strings.sid(top->Registry ? top->Registry : "Adobe"));
    d.e.int32(d.strings.sid(top->Ordering ? top->Ordering : "Identity"));
    d.e.int32(top->Supplement);
    d.e.op(cffdict::kROS);
  }
  d.str(top->version, cffdict::kVersion);
  d.str(top->Notice, cffdict::kNotice);
  d.str(top->Copyright, cffdict::kCopyright);
  d.str(top->FullName, cffdict::kFullName);
  d.str(top->FamilyName, cffdict::kFamilyName);
  d.str(top->Weight, cffdict::kWeight);
  d.num(top->isFixedPitch, 0, cffdict::kIsFixedPitch);
  d.num(top->ItalicAngle, 0, cffdict::kItalicAngle);
  d.num(top->UnderlinePosition, -100, cffdict::kUnderlinePosition);
  d.num(top->UnderlineThickness, 50, cffdict::kUnderlineThickness);
  if (!a.cid) d.num(fd0.PaintType, 0, cffdict::kPaintType);
  if (!a.cid && fd0.FontMatrix.count > 0) d.matrix(fd0.FontMatrix);
  // A CID font's own top matrix (its FDs may give none).
  else if (a.cid && top->FontMatrix.count > 0) d.matrix(top->FontMatrix);
  d.num(top->UniqueID, CFF_UNSET_INT, cffdict::kUniqueID);
}

// FontBBox, StrokeWidth, XUID and the PostScript string with FSType put back.
void topDictExtras(const Assembly& a, DictOut& d) {
  const CffTopDict* top = a.top;
  if (top->FontBBox[0] != 0 || top->FontBBox[1] != 0 || top->FontBBox[2] != 0 || top->FontBBox[3] != 0) {
    for (float v : top->FontBBox) dictNumber(d.e, v);
    d.e.op(cffdict::kFontBBox);
  }
  d.num(top->StrokeWidth, 0, cffdict::kStrokeWidth);
  if (top->XUID.count > 0) {
    for (int32_t i = 0; i < std::min(top->XUID.count, 16); ++i) d.e.int32(top->XUID.array[i]);
    d.e.op(cffdict::kXUID);
  }
  if (!top->PostScript && top->FSType == CFF_UNSET_INT) return;
  char fs[40] = "";
  if (top->FSType != CFF_UNSET_INT) std::snprintf(fs, sizeof fs, "/FSType %d def", top->FSType);
  const size_t len = (top->PostScript ? std::strlen(top->PostScript) : 0) + std::strlen(fs) + 2;
  CffMemory* mem = a.w->mem;
  char* ps = static_cast<char*>(mem->manage(mem, nullptr, len));
  if (!ps) {
    d.e.ok = false;
    return;
  }
  std::snprintf(ps, len, "%s%s%s", top->PostScript ? top->PostScript : "", top->PostScript && *fs ? " " : "", fs);
  d.str(ps, cffdict::kPostScript);
  mem->manage(mem, ps, 0);
}

// BaseFontName, a CID font's CID fields, and the offsets of the parts.
void topDictOffsets(const Assembly& a, DictOut& d, const Positions& at) {
  const CffTopDict* top = a.top;
  Encoder& e = d.e;
  d.str(top->BaseFontName, cffdict::kBaseFontName);
  if (a.cid) {
    d.num(top->CIDFontVersion, 0, cffdict::kCIDFontVersion);
    d.num(top->CIDFontRevision, 0, cffdict::kCIDFontRevision);
    d.num(top->CIDFontType, 0, cffdict::kCIDFontType);
    d.num(top->CIDCount, 8720, cffdict::kCIDCount);
    d.num(top->UIDBase, CFF_UNSET_INT, cffdict::kUIDBase);
  }
  if (a.charsetOffset != 0) {
    e.offset(int32_t(a.charsetOffset > 0 ? uint32_t(a.charsetOffset) : at.charset));
    e.op(cffdict::kCharset);
  }
  if (!a.cid && a.encodingOffset != 0) {
    e.offset(int32_t(a.encodingOffset > 0 ? uint32_t(a.encodingOffset) : at.encoding));
    e.op(cffdict::kEncoding);
  }
  e.offset(int32_t(at.charStrings));
  e.op(cffdict::kCharStrings);
  if (a.cid) {
    e.offset(int32_t(at.fdArray));
    e.op(cffdict::kFDArray);
    e.offset(int32_t(at.fdSelect));
    e.op(cffdict::kFDSelect);
  } else {
    e.offset(int32_t(a.privateSizes[0]));
    e.offset(int32_t(at.privates));
    e.op(cffdict::kPrivate);
  }
}

bool makeTopDict(Assembly& a, const Positions& at) {
  a.topDict.clear();
  Encoder e{&a.topDict};
  DictOut d{e, a.strings};
  topDictNames(a, d);
  topDictExtras(a, d);
  topDictOffsets(a, d, at);
  return e.ok;
}

// The font DICTs of a CID font: name, paint type, matrix and Private.
bool makeFdArray(Assembly& a, uint32_t privPos) {
  a.fdArray.clear();
  Bytes one{a.w->mem};
  const bool ok = writeIndex(a.fdArray, uint32_t(a.fdCount), [&](uint32_t i, Bytes* out) -> uint64_t {
    one.clear();
    Encoder e{&one};
    DictOut d{e, a.strings};
    const CffFontDict& fd = a.top->FDArray.array[i];
    d.str(fd.FontName, cffdict::kFontName);
    if (fd.PaintType != 0) {
      e.int32(fd.PaintType);
      e.op(cffdict::kPaintType);
    }
    if (fd.FontMatrix.count > 0) d.matrix(fd.FontMatrix);
    e.offset(int32_t(a.privateSizes[i]));
    e.offset(int32_t(privPos + a.privateOffsets[i]));
    e.op(cffdict::kPrivate);
    if (!e.ok) return 0;
    if (!out) return one.n;
    return out->append(one.p, one.n) ? 1 : 0;
  });
  one.release();
  return ok;
}

// An INDEX of one entry.
bool writeOneIndex(Bytes& out, const uint8_t* bytes, size_t length) {
  return writeIndex(out, 1, [&](uint32_t, Bytes* to) -> uint64_t {
    if (!to) return length;
    return to->append(bytes, length) ? 1 : 0;
  });
}

// The Name, String and Top DICT INDEXes. The top DICT and font DICTs use
// fixed-width offsets, so a first pass with zeros gives their sizes (and
// the strings they name).
int writeNamesAndStrings(Assembly& a) {
  if (!makeTopDict(a, Positions()) || (a.cid && !makeFdArray(a, 0))) return CFF_ERR_NO_MEMORY;
  const CffFontDict& fd0 = a.top->FDArray.array[0];
  const char* fontName = a.cid ? (a.top->CIDFontName ? a.top->CIDFontName : fd0.FontName) : fd0.FontName;
  if (!fontName) fontName = "Untitled";
  if (!writeOneIndex(a.nameIdx, reinterpret_cast<const uint8_t*>(fontName), std::strlen(fontName)))
    return CFF_ERR_NO_MEMORY;
  const StringTable& strings = a.strings;
  const uint32_t stringCount = strings.offsets.n ? uint32_t(strings.offsets.n - 1) : 0;
  if (!strings.ok || !writeIndex(a.stringIdx, stringCount, [&](uint32_t i, Bytes* out) -> uint64_t {
        const uint32_t len = strings.offsets[i + 1] - strings.offsets[i] - 1;
        if (!out) return len;
        return out->append(reinterpret_cast<const uint8_t*>(&strings.pool[strings.offsets[i]]), len) ? 1 : 0;
      }))
    return CFF_ERR_NO_MEMORY;
  return writeOneIndex(a.topIdx, a.topDict.p, a.topDict.n) ? CFF_OK : CFF_ERR_NO_MEMORY;
}

// The parts in their final places: the top DICT and font DICTs made again
// with the real offsets, then everything after the header in order.
int layOut(Assembly& a) {
  Positions at;
  at.charset = uint32_t(4 + a.nameIdx.n + a.topIdx.n + a.stringIdx.n + a.gsubrIdx.n);
  at.encoding = at.charset + uint32_t(a.charset.n);
  at.fdSelect = at.encoding + uint32_t(a.encoding.n);
  at.charStrings = at.fdSelect + uint32_t(a.fdSelect.n);
  at.fdArray = at.charStrings + uint32_t(a.charStrings.n);
  at.privates = at.fdArray + uint32_t(a.fdArray.n);
  if (!makeTopDict(a, at) || (a.cid && !makeFdArray(a, at.privates))) return CFF_ERR_NO_MEMORY;
  a.topIdx.clear();
  writeOneIndex(a.topIdx, a.topDict.p, a.topDict.n);

  Bytes& f = a.w->font;
  f.clear();
  const uint8_t header[4] = {1, 0, 4, 4};
  bool ok = f.append(header, 4);
  for (const Bytes* part : {&a.nameIdx, &a.topIdx, &a.stringIdx, &a.gsubrIdx, &a.charset, &a.encoding, &a.fdSelect,
                            &a.charStrings, &a.fdArray, &a.privates})
    ok = ok && f.append(part->p, part->n);
  if (ok && f.n != at.privates + a.privates.n) ok = false;
  return ok ? CFF_OK : CFF_ERR_NO_MEMORY;
}

}  // namespace

int cffwriter::assemble(CffWriter* w, const CffTopDict* top) {
  Assembly a(w, top);
  int status = checkGlyphs(a);
  for (int (*phase)(Assembly&) : {orderGlyphs, writeCharset, writeEncoding, writeFdSelect, writeCharStrings,
                                  writePrivates, writeNamesAndStrings, layOut})
    if (!status) status = phase(a);
  return status;
}
