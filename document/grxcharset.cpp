/*
 * Reads just enough of a CFF table to name its glyphs, then answers name lookups from the result.
 * GrxCffReadCharset walks the header and the Name, Top DICT and String INDEX in that order,
 * because each INDEX starts where the one before it ends; the first Top DICT gives the offsets of
 * the charset, encoding and CharStrings. The result is built in a local struct and moved to the
 * caller only on success. GrxCffSidName and GrxCffEncodingNames then work from that struct without
 * the font bytes, sharing one table of standard strings.
 */
#include "document/grxcharset.h"

#include <algorithm>
#include <cstring>

#include "fontlib/cffcharsets.h"
#include "fontlib/cffencodings.h"
#include "fontlib/reader.h"

namespace {

// Item i runs from offsets[i] up to offsets[i + 1], so a filled INDEX has count + 1 offsets. For
// an empty one only count and end are meaningful.
struct Index {
  uint32_t count = 0;
  uint64_t dataStart = 0;  // offsets are relative to dataStart - 1
  std::vector<uint32_t> offsets;
  uint64_t end = 0;
};

// Checks what callers rely on when they slice items: offsets start at 1, do not decrease and end
// inside the data. With count 2 and offSize 1 at position 4, the offsets lie at 7 to 9 and
// dataStart is 10; offsets 1, 4, 9 give items of 3 and 5 bytes and end 18.
bool readIndex(SfntReader& r, uint64_t at, Index* idx) {
  idx->count = r.u16(at);
  if (!r.ok()) return false;
  // An empty INDEX is just its two count bytes, with no offSize or offsets after them.
  if (idx->count == 0) {
    idx->end = at + 2;
    return true;
  }
  uint8_t offSize = r.u8(at + 2);
  if (!r.ok() || offSize < 1 || offSize > 4) return false;
  uint64_t offArray = at + 3;
  // Tested before the resize, so a count that the data cannot hold is refused without allocating
  // for it.
  if (!r.hasArray(offArray, uint64_t(idx->count) + 1, offSize)) return false;
  idx->offsets.resize(size_t(idx->count) + 1);
  for (uint32_t i = 0; i <= idx->count; ++i) {
    uint64_t p = offArray + uint64_t(i) * offSize;
    uint32_t v = 0;
    // Offsets are big-endian: the bytes 01 2C with offSize 2 give 300.
    for (uint8_t b = 0; b < offSize; ++b) v = (v << 8) | r.u8(p + b);
    idx->offsets[i] = v;
  }
  idx->dataStart = offArray + uint64_t(idx->count + 1) * offSize;
  if (idx->offsets[0] != 1) return false;
  for (uint32_t i = 0; i < idx->count; ++i)
    if (idx->offsets[i + 1] < idx->offsets[i]) return false;
  idx->end = idx->dataStart + idx->offsets[idx->count] - 1;
  return r.has(idx->dataStart, idx->offsets[idx->count] - 1) && r.ok();
}

// Top DICT operands of interest.
struct TopDict {
  // These values stand when the operator is absent. Charset and encoding 0 are valid predefined
  // choices, while charStrings -1 makes GrxCffReadCharset refuse the font.
  int64_t charset = 0;
  int64_t encoding = 0;
  int64_t charStrings = -1;
  bool ros = false;
};

// Operands pile up until an operator byte (0 to 21) uses the last of them and clears the list. An
// operator of interest without an operand leaves its default in place.
bool parseTopDict(SfntReader& r, uint64_t start, uint64_t end, TopDict* td) {
  std::vector<int64_t> operands;
  uint64_t p = start;
  while (p < end) {
    uint8_t b0 = r.u8(p);
    if (!r.ok()) return false;
    if (b0 <= 21) {
      uint32_t op = b0;
      p += 1;
      if (b0 == 12) {
        if (p >= end) return false;
        // Two-byte operators become one number: 12 30 gives 0x0C1E, the operator that marks a
        // CID-keyed font.
        op = 0x0C00 | r.u8(p);
        p += 1;
      }
      if (op == 15 && !operands.empty()) td->charset = operands.back();
      if (op == 16 && !operands.empty()) td->encoding = operands.back();
      if (op == 17 && !operands.empty()) td->charStrings = operands.back();
      if (op == 0x0C1E) td->ros = true;
      operands.clear();
    } else if (b0 == 28) {
      if (p + 3 > end) return false;
      operands.push_back(int16_t(r.u16(p + 1)));
      p += 3;
    } else if (b0 == 29) {
      if (p + 5 > end) return false;
      operands.push_back(int32_t(r.u32(p + 1)));
      p += 5;
    } else if (b0 == 30) {
      // Real number: nibbles up to the 0xF terminator.
      p += 1;
      for (;;) {
        if (p >= end) return false;
        uint8_t v = r.u8(p++);
        if ((v & 0x0F) == 0x0F || (v >> 4) == 0x0F) break;
      }
      // The value of a real number is not needed, but it still takes its place as an operand.
      operands.push_back(0);
    } else if (b0 >= 32 && b0 <= 246) {
      operands.push_back(int(b0) - 139);
      p += 1;
    } else if (b0 >= 247 && b0 <= 250) {
      if (p + 2 > end) return false;
      // Bytes 247 to 250 cover 108 to 1131: 248 followed by 10 gives 256 + 10 + 108 = 374. The
      // next branch mirrors this for -108 to -1131.
      operands.push_back((int(b0) - 247) * 256 + r.u8(p + 1) + 108);
      p += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      if (p + 2 > end) return false;
      operands.push_back(-(int(b0) - 251) * 256 - r.u8(p + 1) - 108);
      p += 2;
    } else {
      return false;
    }
    // 48 is the operand limit of a CFF DICT; it also bounds the list on bad data.
    if (operands.size() > 48) return false;
  }
  return r.ok();
}

std::vector<const char*> buildStandardStrings() {
  // SIDs 0..228 are the ISOAdobe charset in order; SIDs 229..378 appear in
  // ascending order among the Expert charset's names that are not ISOAdobe
  // names; 379..390 close the list.
  std::vector<const char*> s;
  s.reserve(391);
  for (uint16_t i = 0; i < CffIsoAdobeCount(); ++i) s.push_back(CffIsoAdobeName(i));
  for (uint16_t i = 0; i < CffExpertCount(); ++i) {
    const char* n = CffExpertName(i);
    bool iso = false;
    for (uint16_t k = 0; k < CffIsoAdobeCount() && !iso; ++k) iso = std::strcmp(CffIsoAdobeName(k), n) == 0;
    if (!iso) s.push_back(n);
  }
  for (const char* n : {"001.000", "001.001", "001.002", "001.003", "Black", "Bold", "Book", "Light", "Medium",
                        "Regular", "Roman", "Semibold"})
    s.push_back(n);
  return s;
}

}  // namespace

const char* GrxCffStandardString(uint32_t sid) {
  // Built on the first call only, so the name-by-name comparison is paid for once.
  static const std::vector<const char*> table = buildStandardStrings();
  return sid < table.size() ? table[sid] : nullptr;
}

const char* GrxCffSidName(const GrxCffCharset& cs, uint32_t sid) {
  if (sid < 391) return GrxCffStandardString(sid);
  uint32_t i = sid - 391;
  // SID 393 is strings[2]. The pointer belongs to cs and is good only while its strings stay
  // unchanged.
  return i < cs.strings.size() ? cs.strings[i].c_str() : nullptr;
}

SfntStatus GrxCffReadCharset(const uint8_t* data, uint32_t length, GrxCffCharset* out) {
  SfntReader r(data, length);
  uint8_t hdrSize = r.u8(2);
  // The Name INDEX is looked for at hdrSize, so a header longer than the four fixed bytes is
  // accepted.
  if (!r.ok() || hdrSize < 4) return SFNT_ERR_BAD_DATA;
  Index names, tops, strings, charStrings;
  if (!readIndex(r, hdrSize, &names)) return SFNT_ERR_BAD_DATA;
  if (!readIndex(r, names.end, &tops) || tops.count < 1) return SFNT_ERR_BAD_DATA;
  if (!readIndex(r, tops.end, &strings)) return SFNT_ERR_BAD_DATA;
  TopDict td;
  if (!parseTopDict(r, tops.dataStart + tops.offsets[0] - 1, tops.dataStart + tops.offsets[1] - 1, &td))
    return SFNT_ERR_BAD_DATA;
  if (td.charStrings <= 0 || td.charStrings >= int64_t(length)) return SFNT_ERR_BAD_DATA;
  if (!readIndex(r, uint64_t(td.charStrings), &charStrings)) return SFNT_ERR_BAD_DATA;

  GrxCffCharset cs;
  cs.cidKeyed = td.ros;
  const uint32_t n = charStrings.count;
  cs.ids.assign(n, 0);
  for (uint32_t i = 0; i < strings.count; ++i) {
    uint64_t s = strings.dataStart + strings.offsets[i] - 1;
    // readIndex has refused decreasing offsets, so this difference cannot wrap and the copy stays
    // inside data.
    uint32_t len = strings.offsets[i + 1] - strings.offsets[i];
    cs.strings.emplace_back(reinterpret_cast<const char*>(data + s), len);
  }
  if (td.charset >= 0 && td.charset <= 2 && !td.ros) {
    // Predefined charsets: glyph i has the i-th name of the charset.
    for (uint32_t g = 0; g < n; ++g) {
      const char* name = td.charset == 0 ? CffIsoAdobeName(uint16_t(g))
                         : td.charset == 1 ? CffExpertName(uint16_t(g))
                                           : CffExpertSubsetName(uint16_t(g));
      // SID 0 remains when the charset gives no name for the glyph.
      uint16_t sid = 0;
      if (name)
        for (uint32_t k = 0; k < 391; ++k)
          if (std::strcmp(GrxCffStandardString(k), name) == 0) {
            sid = uint16_t(k);
            break;
          }
      cs.ids[g] = sid;
    }
  } else {
    if (td.charset < 0 || td.charset >= int64_t(length)) return SFNT_ERR_BAD_DATA;
    uint64_t p = uint64_t(td.charset);
    uint8_t format = r.u8(p++);
    // Glyph 0 is not stored in a charset, so it keeps the 0 from assign and reading starts at
    // glyph 1.
    uint32_t g = 1;
    if (format == 0) {
      // n may be 0, where n - 1 would wrap to a huge count.
      if (!r.hasArray(p, n > 0 ? n - 1 : 0, 2)) return SFNT_ERR_BAD_DATA;
      for (; g < n; ++g, p += 2) cs.ids[g] = r.u16(p);
    } else if (format == 1 || format == 2) {
      while (g < n) {
        uint16_t first = r.u16(p);
        uint32_t left = format == 1 ? r.u8(p + 2) : r.u16(p + 2);
        p += format == 1 ? 3 : 4;
        if (!r.ok()) return SFNT_ERR_BAD_DATA;
        // A range names its first id and how many follow: first 100 and left 3 give 100 to 103 to
        // four glyphs. Each range fills at least one glyph, so the outer loop ends; g < n cuts a
        // range that runs past the last glyph.
        for (uint32_t k = 0; k <= left && g < n; ++k) cs.ids[g++] = uint16_t(first + k);
      }
    } else {
      return SFNT_ERR_BAD_DATA;
    }
    if (!r.ok()) return SFNT_ERR_BAD_DATA;
  }
  cs.encoding = td.ros ? 0 : td.encoding;
  if (!td.ros && td.encoding > 1) {
    // Custom encoding: glyphs from 1 on by code list or by code ranges, then
    // the supplements when the format's high bit is set.
    if (td.encoding >= int64_t(length)) return SFNT_ERR_BAD_DATA;
    uint64_t p = uint64_t(td.encoding);
    const uint8_t format = r.u8(p++);
    cs.codeGlyphs.assign(256, 0);
    uint32_t g = 1;
    if ((format & 0x7F) == 0) {
      const uint8_t nCodes = r.u8(p++);
      if (!r.hasArray(p, nCodes, 1)) return SFNT_ERR_BAD_DATA;
      // Codes listed for glyphs the font does not have are skipped, leaving 0.
      for (uint32_t i = 0; i < nCodes; ++i, ++g)
        if (g < n) cs.codeGlyphs[r.u8(p + i)] = uint16_t(g);
      p += nCodes;
    } else if ((format & 0x7F) == 1) {
      const uint8_t nRanges = r.u8(p++);
      if (!r.hasArray(p, nRanges, 2)) return SFNT_ERR_BAD_DATA;
      for (uint32_t i = 0; i < nRanges; ++i) {
        const uint32_t first = r.u8(p + 2 * i), left = r.u8(p + 2 * i + 1);
        // First 65 and left 2 map codes 65, 66 and 67 to the next three glyphs.
        for (uint32_t code = first; code <= first + left && code < 256; ++code, ++g)
          if (g < n) cs.codeGlyphs[code] = uint16_t(g);
      }
      p += uint64_t(nRanges) * 2;
    } else {
      return SFNT_ERR_BAD_DATA;
    }
    if (format & 0x80) {
      const uint8_t nSups = r.u8(p++);
      if (!r.hasArray(p, nSups, 3)) return SFNT_ERR_BAD_DATA;
      for (uint32_t i = 0; i < nSups; ++i) cs.supplements.emplace_back(r.u8(p + 3 * i), r.u16(p + 3 * i + 1));
    }
    if (!r.ok()) return SFNT_ERR_BAD_DATA;
  }
  *out = std::move(cs);
  return SFNT_OK;
}

std::vector<std::string> GrxCffEncodingNames(const GrxCffCharset& cs) {
  std::vector<std::string> names(256, ".notdef");
  auto glyphName = [&](uint32_t g) -> const char* {
    return g < cs.ids.size() ? GrxCffSidName(cs, cs.ids[g]) : nullptr;
  };
  if (cs.encoding == 0 || cs.encoding == 1) {
    // A predefined encoding assigns a code the glyph of the encoding's name,
    // when the font has a glyph of that name.
    std::vector<std::string> present;
    for (uint32_t g = 0; g < cs.ids.size(); ++g)
      if (const char* name = glyphName(g)) present.emplace_back(name);
    // Sorted for the binary search made for each of the 256 codes.
    std::sort(present.begin(), present.end());
    for (uint32_t code = 0; code < 256; ++code) {
      const char* name = cs.encoding == 0 ? CffStandardEncodingName(code) : CffExpertEncodingName(code);
      if (std::binary_search(present.begin(), present.end(), std::string(name))) names[code] = name;
    }
    return names;
  }
  for (uint32_t code = 0; code < 256 && code < cs.codeGlyphs.size(); ++code)
    if (cs.codeGlyphs[code])
      if (const char* name = glyphName(cs.codeGlyphs[code])) names[code] = name;
  // Applied after the code list, so a supplement replaces the name its code got there.
  for (const auto& [code, sid] : cs.supplements)
    if (const char* name = GrxCffSidName(cs, sid)) names[code] = name;
  return names;
}
