// The three predefined charsets of the Compact Font Format (ISOAdobe, Expert
// and Expert Subset) as glyph-name lookups by glyph index, and a test of which
// of them hold a given name at a given glyph index.
#pragma once

#include <cstdint>

// Bits of CffStandardCharsetMembership.
enum : int {
  CFF_CHARSET_ISOADOBE = 1,
  CFF_CHARSET_EXPERT = 2,
  CFF_CHARSET_EXPERT_SUBSET = 4,
  CFF_CHARSET_NONE_MATCHES = 8,  // some charset reaches the index, none has the name there
};

uint16_t CffIsoAdobeCount();      // 229
uint16_t CffExpertCount();        // 166
uint16_t CffExpertSubsetCount();  // 87

// The standard string of the charset's SID at glyph index gid, or null when
// gid is not below the charset's size.
const char* CffIsoAdobeName(uint16_t gid);
const char* CffExpertName(uint16_t gid);
const char* CffExpertSubsetName(uint16_t gid);

// Bits 1, 2 and 4 for the charsets whose name at gid equals name (exact,
// case-sensitive); 8 when none does although one reaches gid; 0 when none
// reaches gid or name is null.
int CffStandardCharsetMembership(uint16_t gid, const char* name);

// The standard string of a SID (0 ".notdef" to 390 "Semibold"), null beyond.
const char* CffStandardString(uint16_t sid);
// The SID of glyph index gid in the Expert and Expert Subset charsets
// (ISOAdobe's SID is gid itself), 0 beyond the charset's size.
uint16_t CffExpertSid(uint16_t gid);
uint16_t CffExpertSubsetSid(uint16_t gid);
// The SID that the Standard and Expert encodings give a code (0 ".notdef"
// for an unassigned code or one above 255).
uint16_t CffStandardEncodingSid(uint32_t code);
uint16_t CffExpertEncodingSid(uint32_t code);
