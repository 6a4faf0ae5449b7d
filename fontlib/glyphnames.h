// The 258 standard Macintosh glyph names that a post table's name indices
// 0 to 257 stand for, as this library shows them and as they are published.
#pragma once

#include <cstdint>

enum : int { SFNT_STANDARD_GLYPH_NAMES = 258 };

// The name this library shows for standard index 0..257, null outside that
// range. Three entries read differently from the published list: index 1
// is "uni0000", 2 is "uni000D" and 172 is "uni00A0".
const char* SfntStandardGlyphName(int index);

// The published name of standard index 0..257 (".null", "nonmarkingreturn",
// "nonbreakingspace" at 1, 2 and 172), which other tools read; null outside.
const char* SfntMacGlyphName(int index);
