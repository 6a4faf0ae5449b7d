// Fonts as the font and text operators see them: the validity test, the
// parts a font hands to the show operators, the standard encoding, the
// font-file search in the font folders, and the Type 1 charstring
// interpreter that draws a glyph into the current path.
#pragma once

#include <cstdint>
#include <string>

#include "postscript/item.h"

// The font test: FontType 1, 2 or 3, a FontMatrix of six numbers, an
// Encoding of 256 elements, a FontBBox, and BuildChar for FontType 3;
// "invalidfont" at the first failure.
PS_Item* PS_Check_Font_Dict(Environment* env, PS_Item* font);
// The same test handing out FontMatrix, FontType and Encoding (each with a
// reference of the caller's) on success.
PS_Item* PS_Check_Font_Parts(Environment* env, PS_Item* font, PS_Item** matrix, PS_Item** type,
                             PS_Item** encoding);

// What the show operators read of a font; every item holds a reference
// (null when the font has no such entry).
struct PS_Font_Parts {
  int32_t fontType = 0;
  float matrix[9] = {};
  PS_Item* encoding = nullptr;
  PS_Item* metrics = nullptr;
  PS_Item* buildChar = nullptr;    // FontType 3
  PS_Item* kerning = nullptr;      // FontType 1 and 2
  PS_Item* charStrings = nullptr;  // FontType 1 and 2
};
// "invalidfont" for no font or one that fails the test.
PS_Item* PS_Get_Font_Parts(Environment* env, PS_Item* font, PS_Font_Parts* parts);
void PS_Release_Font_Parts(Environment* env, PS_Font_Parts* parts);

// A new 256-element array of glyph names: the standard encoding with the
// accented letters in its free positions, .notdef elsewhere.
PS_Item* PS_Create_Standard_Encoding(Environment* env);

// Font folders: .findfont looks for font files only there. A folder added
// here may also be read.
void PS_Allow_Font_Folder(Environment* env, const std::string& path);
// The canonical path of the font file a search name gives inside one of
// the font folders, or "".
std::string PS_Find_Font_File(Environment* env, const PS_String& searchName);

// Runs one charstring (encrypted with the charstring key, four lead
// bytes). Errors of the commands are reported on a line and dropped; the
// out argument is always set to null.
void PS_Run_Charstring(Environment* env, PS_Item* charstring, PS_Item** error);
// The advance width an hsbw of the charstring gives, read without drawing.
int32_t PS_Charstring_Width(PS_Item* charstring);
// Charstrings and the procedures they call nest at most this deep.
constexpr int32_t PS_CHARSTRING_NESTING = 10;

// An operator callback that does nothing.
PS_Item* PS_Null_Function(Environment* env);

// Text showing: the next character code of a string from a 0-based
// position (an escape group of a backslash and three octal digits written
// into the string counts as one character, code 32), the matrix of a
// character (FontMatrix, then the pen, then the saved CTM), pair kerning,
// and the drawing of one character with its advance in character space.
int32_t PS_Next_Char_Code(const uint8_t* bytes, int32_t length, int32_t* position);
void PS_Set_Char_Matrix(PS_GState* gs, const float* fontMatrix, float x, float y, const float* savedCTM);
float PS_Kern_Pair_Value(Environment* env, int32_t previous, int32_t code, PS_Item* encoding, PS_Item* kerning);
void PS_Draw_Char_Charstring(Environment* env, int32_t code, PS_Item* encoding, PS_Item* charStrings,
                             PS_Item* metrics, float* wx, float* wy);
void PS_Draw_Char_BuildChar(Environment* env, int32_t code, PS_Item* font, PS_Item* buildChar, float* wx,
                            float* wy);
// The advance of a FontType 3 character, its BuildChar run with fill and
// stroke silenced and the path and current point kept.
float PS_BuildChar_Width(Environment* env, int32_t code, const float* fontMatrix, PS_Item* buildChar);
