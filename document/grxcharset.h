// What the glyph repository knows of a 'CFF ' table's glyph set until it
// parses the whole table: the glyph count, whether the font is CID-keyed,
// and each glyph's name (name-keyed) or CID (CID-keyed) from the charset.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fontlib/status.h"

struct GrxCffCharset {
  bool cidKeyed = false;
  // One entry per glyph: the SID of its name, or its CID.
  std::vector<uint16_t> ids;
  // The String INDEX, SID 391 onwards.
  std::vector<std::string> strings;
  // Top DICT Encoding: 0 Standard, 1 Expert, else the offset of a custom
  // encoding, whose glyph per code (0 for none) and supplements (code and
  // SID) are read into the two members below.
  int64_t encoding = 0;
  std::vector<uint16_t> codeGlyphs;
  std::vector<std::pair<uint8_t, uint16_t>> supplements;
};

// Bounded parse of header, Name, Top DICT and String INDEX, the CharStrings
// count and the charset. SFNT_ERR_BAD_DATA for truncated or inconsistent
// data, with out untouched.
SfntStatus GrxCffReadCharset(const uint8_t* data, uint32_t length, GrxCffCharset* out);

// The glyph names that the font's encoding assigns to the codes 0 to 255
// (".notdef" for a code without a glyph), for a name-keyed font read by
// GrxCffReadCharset.
std::vector<std::string> GrxCffEncodingNames(const GrxCffCharset& cs);

// The name of a SID: a standard string (0..390) or an entry of the String
// INDEX; null beyond both.
const char* GrxCffSidName(const GrxCffCharset& cs, uint32_t sid);

// The 391 standard strings of CFF.
const char* GrxCffStandardString(uint32_t sid);
