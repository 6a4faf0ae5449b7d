// What the glyph repository knows of a 'CFF ' table's glyph set until it
// parses the whole table: the glyph count, whether the font is CID-keyed,
// and each glyph's name (name-keyed) or CID (CID-keyed) from the charset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontlib/status.h"

struct GrxCffCharset {
  bool cidKeyed = false;
  // One entry per glyph: the SID of its name, or its CID.
  std::vector<uint16_t> ids;
  // The String INDEX, SID 391 onwards.
  std::vector<std::string> strings;
};

// Bounded parse of header, Name, Top DICT and String INDEX, the CharStrings
// count and the charset. SFNT_ERR_BAD_DATA for truncated or inconsistent
// data, with out untouched.
SfntStatus GrxCffReadCharset(const uint8_t* data, uint32_t length, GrxCffCharset* out);

// The name of a SID: a standard string (0..390) or an entry of the String
// INDEX; null beyond both.
const char* GrxCffSidName(const GrxCffCharset& cs, uint32_t sid);

// The 391 standard strings of CFF.
const char* GrxCffStandardString(uint32_t sid);
