// Small readers of the table listing: the 'post' header, a 'name' table with
// printable 8-bit texts and the lookup of a name by its ID, the 16.16 number
// conversion every listing prints versions with, and the Windows-1252 byte
// of a Unicode character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontlib/name.h"
#include "fontlib/sfnt.h"

// The 32-byte 'post' header in host order; nothing after it is read.
struct PostHeader {
  int32_t formatType;   // Fixed
  int32_t italicAngle;  // Fixed
  int16_t underlinePosition;
  int16_t underlineThickness;
  uint32_t isFixedPitch;
  uint32_t minMemType42;
  uint32_t maxMemType42;
  uint32_t minMemType1;
  uint32_t maxMemType1;
};

constexpr uint32_t TTDUMP_POST_HEADER_LENGTH = 32;

// Parses the header out of a table of length bytes: 0, 7002, or 7006 when the
// table is shorter than the header (*post untouched).
int ttdumpReadPost(const uint8_t* data, PostHeader** post, uint32_t length);
void ttdumpFreePost(PostHeader** post);

// Parses a format 0 'name' table into the name codec's record, each string
// an 8-bit zero-terminated text: platform 3 strings are mapped unit by unit
// through ttdumpUnicodeToAnsi, others copied as stored; `length` holds the
// text's length. 7015 for no bytes or another format, 7006 when the records
// or strings pass the table's end, 7002; on failure *name is untouched.
// Released with SfntFreeName.
int ttdumpReadName(const uint8_t* data, NameTable** name, uint32_t length);

// Size of the text buffer ttdumpNameString fills.
constexpr size_t TTDUMP_NAME_TEXT_SIZE = 512;

// The text of the first name record (in table order) with the ID, ASCII
// characters as they are and every other byte a blank, cut to fit the
// buffer. 0, 11 without a 'name' table, or the parse's status; the text is
// empty after a failure and when no record has the ID.
int ttdumpNameString(SfntFont* font, uint16_t nameID, char* text, size_t size = TTDUMP_NAME_TEXT_SIZE);

// The high 16 bits as a signed integer plus the low 16 bits / 65536.
void ttdumpFixedToDouble(int32_t fixed, double* value);
inline double ttdumpFixed(int32_t fixed) {
  double value;
  ttdumpFixedToDouble(fixed, &value);
  return value;
}

// Codes 0..255 as themselves, the typographic characters of Windows code
// page 1252 as their bytes, U+2212 as '-', anything else as '*'.
uint8_t ttdumpUnicodeToAnsi(uint16_t code);

// Rounds the length up to a multiple of 4 in place and returns it; a length
// above 0xFFFFFFFC has no such multiple in 32 bits and stays as it is.
uint32_t ttdumpPadLength(uint32_t* length);
