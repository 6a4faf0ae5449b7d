// The two predefined encodings of the Compact Font Format, Standard and
// Expert, as glyph names by character code; shared by the glyph repository's
// test of a font's encoding and the dictionary's encoding explanations.
#pragma once

#include <cstdint>

// ".notdef" for a code the encoding leaves empty and for codes above 255.
const char* CffStandardEncodingName(uint32_t code);
const char* CffExpertEncodingName(uint32_t code);
