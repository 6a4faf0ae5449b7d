// The scanner: program text to items, one token per call. It is handed the
// current character and a function that delivers the next one, so strings
// and files are scanned alike; it never raises a PostScript error.
#pragma once

#include <cstdint>
#include <string_view>

#include "postscript/item.h"

// The next input character as a signed byte; 4 is the end of the input and
// every later call gives 4 again.
using PS_Char_Source = int8_t (*)(Environment* env);
constexpr int8_t PS_END_OF_INPUT = 4;

bool PS_Is_White_Space(int8_t c);
bool PS_Is_Delimiter(int8_t c);

// Scans one token starting at *lookahead and leaves in it the first
// character after the token. *token is the new item (no reference yet) or
// null for a comment, the end of the input or a refused allocation.
// Token texts longer than 65,535 characters are cut there; the rest of the
// token is read and dropped.
void PS_Scan_Token(Environment* env, int8_t* lookahead, PS_Item** token, PS_Char_Source source);

// The value of a radix number such as 16#FF; *isInteger tells whether the
// text is one (a base of 2 to 36, digits of that base to the end).
int32_t PS_Radix_Number(std::string_view text, bool* isInteger);
// The value of a decimal integer text as the C library's atol reads it
// (sign, digits, the rest ignored); false when the digits do not fit in 32
// bits, the caller then makes a real of the text.
bool PS_Decimal_Integer(std::string_view text, int32_t* value);
// The value of the longest prefix of the text that reads as a number, 0
// when none (atof), independent of the locale.
double PS_Decimal_Real(std::string_view text);

// The hand-off of "%%" comment lines while DSC processing is on (dsc.cpp):
// called at the second "%", it returns at the CR, LF or end of input that
// ends the line, or the section a procset comment skips.
void PS_DSC_Comment(Environment* env, int8_t* lookahead, PS_Char_Source source);
