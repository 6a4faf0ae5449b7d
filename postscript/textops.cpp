// Text showing and measuring: show and its variants draw each character
// through the font's charstrings or BuildChar under a per-character matrix,
// stringwidth measures without painting; the font cache operators record
// the metrics a BuildChar sets.
#include <cstring>
#include <string>

#include "geometry/matrix.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/fonts.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/path.h"
#include "postscript/routines.h"

using namespace psops;

namespace pstext {

// Gives an empty text for a null item or one of another type. lookupText answers null for an empty
// text, so a code without a glyph name passes through both as "not found".
PS_String nameText(const PS_Item* item) {
  PS_String text;
  if (item && (item->type == PS_TYPE_NAME || item->type == PS_TYPE_STRING)) PS_Create_StringVal(item, text);
  return text;
}

// The glyph name of a code: Encoding element c.
PS_Item* encodingElement(PS_Item* encoding, int32_t code) {
  if (!encoding || encoding->type != PS_TYPE_ARRAY || code < 0 || code >= PS_Item_Length(encoding)) return nullptr;
  // The element is borrowed from the array; callers do not release it, in contrast to what
  // lookupText returns.
  return PS_Array_Elements(encoding)[PS_Item_Start(encoding) - 1 + code];
}

// What is found carries a reference that the caller has to release.
PS_Item* lookupText(PS_Item* dict, const PS_String& text) {
  if (!dict || dict->type != PS_TYPE_DICT || text.IsEmpty()) return nullptr;
  return PS_Lookup_Dict(dict, text);
}

bool holdsNumber(const PS_Item* item) { return item && (item->type & kNumber); }

// The four kinds of the show family.
struct ShowKind {
  bool lineControls = false;  // show: codes 10 and 13 move the pen
  bool keepPath = false;      // show keeps what the characters leave
  bool addEach = false;       // ashow, awidthshow
  bool addAtChar = false;     // widthshow, awidthshow
};

// The bytes of a string operand (any access test done by the caller).
struct Bytes {
  const uint8_t* data;
  int32_t length;
};

// The pointer leads into the string item, so the item must be held for as long as the bytes are
// read; show and stringwidth release it after their loops.
Bytes bytesOfString(PS_Item* string) { return {bytesOf(string), PS_Item_Length(string)}; }

}  // namespace pstext

using namespace pstext;

// Needs *position below length, as the first byte is read without a test; the octal check guards
// its own reads. In the six bytes a\101b, the calls return a, then 32 with the position moved from
// 1 to 5, then b.
int32_t PS_Next_Char_Code(const uint8_t* bytes, int32_t length, int32_t* position) {
  int32_t i = *position;
  uint8_t c = bytes[i];
  auto octal = [&](int32_t k) { return k < length && bytes[k] >= '0' && bytes[k] <= '7'; };
  if (c == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
    // An escape group written into the string counts as one character,
    // which reads as a space.
    *position = i + 4;
    return 32;
  }
  *position = i + 1;
  return c;
}

// Builds the matrix as saved CTM, then pen offset, then font matrix. The offset sits outside the
// font matrix, so x and y are in user space and are not scaled by the font. Each character starts
// again from savedCTM, so nothing accumulates, and the inverse is renewed along with the CTM.
void PS_Set_Char_Matrix(PS_GState* gs, const float* fontMatrix, float x, float y, const float* savedCTM) {
  float t[9], placed[9];
  TGF_Mat3_Identity(t);
  t[2] = x;
  t[5] = y;
  TGF_Mat3_Mult(savedCTM, t, placed);
  TGF_Mat3_Mult(placed, fontMatrix, gs->CTM);
  TGF_Mat3_Inverse(gs->CTM, gs->Inverse_CTM);
}

float PS_Kern_Pair_Value(Environment* env, int32_t previous, int32_t code, PS_Item* encoding, PS_Item* kerning) {
  // Only pairs of printable ASCII codes are looked up. This also rules out the -1 that stands
  // before the first character and a line feed or carriage return as the previous code.
  if (previous < 32 || previous > 126 || code < 32 || code > 126 || !kerning) return 0;
  PS_Item* first = encodingElement(encoding, previous);
  PS_Item* second = encodingElement(encoding, code);
  if (!first || !second) return 0;
  // The key is the two glyph names run together: A followed by V looks up "AV". Only an integer
  // value counts; any other type gives no kerning.
  PS_Item* value = lookupText(kerning, nameText(first) + nameText(second));
  float kern = value && value->type == PS_TYPE_INTEGER ? static_cast<float>(value->value.integer) : 0;
  PS_Release_Item(env, &value);
  return kern;
}

void PS_Draw_Char_Charstring(Environment* env, int32_t code, PS_Item* encoding, PS_Item* charStrings,
                             PS_Item* metrics, float* wx, float* wy) {
  *wx = *wy = 0;
  PS_String name = nameText(encodingElement(encoding, code));
  PS_Item* charstring = lookupText(charStrings, name);
  // Without a charstring nothing is drawn and the advance stays 0.
  if (!charstring) return;
  PS_Item* error = nullptr;
  if (charstring->type == PS_TYPE_STRING) PS_Run_Charstring(env, charstring, &error);
  PS_Release_Item(env, &charstring);
  // An entry in the metrics dictionary takes precedence over the width the charstring set: either
  // a plain number or the second element of a two-element array. An entry of any other form gives
  // 278.
  PS_Item* metric = lookupText(metrics, name);
  // The charstring has just run and left its width in the graphics state. The fraction is cut off,
  // so 250.7 advances by 250.
  if (!metric) {
    *wx = static_cast<float>(static_cast<int32_t>(gstate(env)->Char_Width));
  } else if (holdsNumber(metric)) {
    *wx = PS_Real_Value(metric);
  } else if (metric->type == PS_TYPE_ARRAY && PS_Item_Length(metric) == 2 &&
             holdsNumber(PS_Array_Elements(metric)[PS_Item_Start(metric)])) {
    *wx = PS_Real_Value(PS_Array_Elements(metric)[PS_Item_Start(metric)]);
  } else {
    *wx = 278;
  }
  PS_Release_Item(env, &metric);
}

// Runs the font's procedure with the font and the character code on the stack. The advance is
// entry 0 of Char_Metrics, where setcharwidth and setcachedevice deliver their operands; the
// vertical advance is always 0.
void PS_Draw_Char_BuildChar(Environment* env, int32_t code, PS_Item* font, PS_Item* buildChar, float* wx,
                            float* wy) {
  *wy = 0;
  if (!buildChar) {
    *wx = 278;
    return;
  }
  PS_Item* savedFont = gstate(env)->Font;
  // The procedure may select another font, which would drop the graphics state's reference, so one
  // is held here.
  PS_Add_Ref(savedFont);
  PS_Push_Oper_Stack(env, font);
  PS_Push_Result(env, PS_Create_Integer_Item(env, code));
  PS_Item* refused = PS_Push_And_Run(env, buildChar);
  PS_Release_Item(env, &refused);
  // Fetched again because the procedure can change which graphics state is current.
  PS_GState* gs = gstate(env);
  PS_Release_Item(env, &gs->Font);
  // The reference taken before the run moves into the field, so it is not released here.
  gs->Font = savedFont;
  *wx = env->Char_Metrics[0];
}

// Measures a character by running its BuildChar with fill and stroke switched off and the matrix,
// current point and path set aside. The result is in character units; the caller applies the font
// matrix.
float PS_BuildChar_Width(Environment* env, int32_t code, const float* fontMatrix, PS_Item* buildChar) {
  // fill and stroke do nothing while the BuildChar runs.
  struct Silenced {
    PS_Item* op;
    int32_t opcode;
    PS_Callback callback;
  } silenced[2] = {};
  int n = 0;
  for (const char* name : {"fill", "stroke"}) {
    PS_Item* op = PS_Lookup_Dict(env->System_Dict, PS_String(name));
    // If the entry in the system dictionary is not an operator, it is left as it is.
    if (!op || op->type != PS_TYPE_OpCode) {
      PS_Release_Item(env, &op);
      continue;
    }
    // The operator item itself is altered, not the dictionary entry, so the change reaches every
    // use of that item. Its old opcode and callback, and a reference to it, are kept until the
    // end.
    silenced[n++] = {op, op->value.opcode, op->callback};
    op->value.opcode = PS_OP_USER_DEFINED;
    op->callback = PS_Null_Function;
  }
  PS_GState* gs = gstate(env);
  float savedCTM[9], savedInverse[9], point[4];
  memcpy(savedCTM, gs->CTM, sizeof savedCTM);
  memcpy(savedInverse, gs->Inverse_CTM, sizeof savedInverse);
  // The first two floats hold the user-space point and the last two the device-space one.
  memcpy(point, gs->Current_Point_User, sizeof(float) * 2);
  memcpy(point + 2, gs->Current_Point_Device, sizeof(float) * 2);
  uint8_t pointSet = gs->Current_Point_Set;
  PS_Subpath* path = gs->Path;
  PS_Subpath* subpath = gs->Current_Subpath;
  PS_Segment* segment = gs->Current_Segment;
  // Detaching the path gives the procedure an empty one and keeps the caller's segments out of its
  // reach.
  gs->Path = nullptr;
  gs->Current_Subpath = nullptr;
  gs->Current_Segment = nullptr;
  // No pen offset is needed, since only the width is wanted.
  TGF_Mat3_Mult(savedCTM, fontMatrix, gs->CTM);
  TGF_Mat3_Inverse(gs->CTM, gs->Inverse_CTM);
  float wx = 0, wy = 0;
  PS_Draw_Char_BuildChar(env, code, gs->Font, buildChar, &wx, &wy);
  gs = gstate(env);
  // Must come before the saved path is put back, or it would clear the caller's path and not just
  // what the procedure left.
  PS_Clear_Current_Path(env);
  memcpy(gs->CTM, savedCTM, sizeof savedCTM);
  memcpy(gs->Inverse_CTM, savedInverse, sizeof savedInverse);
  memcpy(gs->Current_Point_User, point, sizeof(float) * 2);
  memcpy(gs->Current_Point_Device, point + 2, sizeof(float) * 2);
  gs->Current_Point_Set = pointSet;
  gs->Path = path;
  gs->Current_Subpath = subpath;
  gs->Current_Segment = segment;
  // Every path through the function has to come by here, otherwise fill and stroke would stay
  // switched off for the whole program.
  for (int i = 0; i < n; ++i) {
    silenced[i].op->value.opcode = silenced[i].opcode;
    silenced[i].op->callback = silenced[i].callback;
    PS_Release_Item(env, &silenced[i].op);
  }
  return wx;
}

namespace pstext {

// Runs the characters of a string from the current point (operands
// already popped and tested).
void showCharacters(Environment* env, const Bytes& text, const PS_Font_Parts& parts, PS_Item* font,
                    const ShowKind& kind, float ax, float ay, float cx, float cy, int32_t charCode) {
  PS_GState* gs = gstate(env);
  float saved[9];
  memcpy(saved, gs->CTM, sizeof saved);
  PS_Subpath* asidePath = gs->Path;
  PS_Subpath* asideSubpath = gs->Current_Subpath;
  PS_Segment* asideSegment = gs->Current_Segment;
  // The characters build on an empty path, so what they leave can be told apart from the existing
  // path at the end.
  gs->Path = nullptr;
  gs->Current_Subpath = nullptr;
  gs->Current_Segment = nullptr;
  float x = gs->Current_Point_User[0], y = gs->Current_Point_User[1];
  const float x0 = x;
  // A line feed is 1200 character units: with a vertical scale of 0.012 in the font matrix, that
  // is 14.4 user units.
  const float lineFeed = 1200 * parts.matrix[4];
  const float* m = parts.matrix;
  int32_t previous = -1;
  for (int32_t position = 0; position < text.length;) {
    int32_t code = PS_Next_Char_Code(text.data, text.length, &position);
    if (kind.lineControls && (code == 10 || code == 13)) {
      // Code 10 only lowers the pen and code 13 only returns it to the starting x, so a new line
      // at the left edge takes both.
      if (code == 10)
        y -= lineFeed;
      else
        x = x0;
      previous = code;
      continue;
    }
    // Kerning moves the pen before the character is placed. Type 3 fonts get none.
    if (parts.fontType != 3 && previous >= 0) {
      float kern = PS_Kern_Pair_Value(env, previous, code, parts.encoding, parts.kerning);
      if (kern != 0) {
        // The kerning value is in character units along the x axis: -80 at a scale of 0.012 moves
        // the pen by -0.96.
        x += m[0] * kern;
        y += m[3] * kern;
      }
    }
    // The character drawn before may have run PostScript code, so the current graphics state is
    // looked up anew.
    gs = gstate(env);
    PS_Set_Char_Matrix(gs, parts.matrix, x, y, saved);
    float wx = 0, wy = 0;
    if (parts.fontType == 3)
      PS_Draw_Char_BuildChar(env, code, font, parts.buildChar, &wx, &wy);
    else
      PS_Draw_Char_Charstring(env, code, parts.encoding, parts.charStrings, parts.metrics, &wx, &wy);
    // The advance goes through the linear part of the font matrix: a width of 500 at 0.012 moves
    // the pen by 6.
    x += m[0] * wx + m[1] * wy;
    y += m[3] * wx + m[4] * wy;
    // These extra amounts are added in user space as given, without the font matrix.
    if (kind.addEach) {
      x += ax;
      y += ay;
    }
    if (kind.addAtChar && code == charCode) {
      x += cx;
      y += cy;
    }
    previous = code;
  }
  gs = gstate(env);
  // The CTM still holds the last character's matrix. It has to be back before the pen position is
  // transformed to device space below.
  memcpy(gs->CTM, saved, sizeof saved);
  TGF_Mat3_Inverse(gs->CTM, gs->Inverse_CTM);
  PS_Subpath* left = gs->Path;
  gs->Path = asidePath;
  gs->Current_Subpath = asideSubpath;
  gs->Current_Segment = asideSegment;
  // For show, the subpaths of the characters are appended to the end of the earlier path; the
  // other variants free them.
  if (kind.keepPath && left) {
    PS_Subpath** end = &gs->Path;
    while (*end) end = &(*end)->next;
    *end = left;
  } else {
    PS_Free_Subpath_List(env, &left);
  }
  gs->Current_Point_User[0] = x;
  gs->Current_Point_User[1] = y;
  // The transform works in place, so copies are used and the user-space values stay intact.
  float X = x, Y = y;
  PS_MTH_Transform_Point(&X, &Y, gs->CTM);
  gs->Current_Point_Device[0] = X;
  gs->Current_Point_Device[1] = Y;
  gs->Current_Point_Set = 1;
  PS_Subpath* last = gs->Path;
  while (last && last->next) last = last->next;
  // A new subpath starting at the final pen position is added in either case, so that path
  // construction continues from the end of the text. Its moveto is given in device coordinates.
  PS_Subpath* subpath = PS_Add_Subpath(env, last ? &last->next : &gs->Path);
  if (subpath) {
    subpath->lineWidth = gs->Line_Width;
    gs->Current_Subpath = subpath;
    gs->Current_Segment = PS_Add_Segment_Moveto(env, &subpath->segments, X, Y);
  }
}

// The show family: operands tested (the string on top, then `numbers`
// below it by the masks), current point, access and font.
PS_Item* show(Environment* env, const ShowKind& kind, std::initializer_list<uint16_t> below) {
  // The string counts as one operand and each mask in below as another. All tests come before the
  // first pop, so an error leaves the operands on the stack.
  int32_t n = 1 + static_cast<int32_t>(below.size());
  if (PS_Item* error = PS_Check_Opers_Count(env, n)) return error;
  if (PS_Item* error = PS_Check_Item_Type(env, PS_Get_Oper(env, 1), PS_TYPE_STRING)) return error;
  // The masks run downward from just under the string, the reverse of the order in which a program
  // writes the operands.
  int32_t depth = 2;
  for (uint16_t mask : below)
    if (PS_Item* error = PS_Check_Item_Type(env, PS_Get_Oper(env, depth++), mask)) return error;
  PS_GState* gs = gstate(env);
  if (!gs->Current_Point_Set) return PS_Error(env, "nocurrentpoint");
  PS_Item* string = PS_Get_Oper(env, 1);
  if (!readable(string)) return PS_Error(env, "invalidaccess");
  // The last test that can fail. From here on there is no early return, so the parts are always
  // released at the end.
  PS_Font_Parts parts;
  if (PS_Item* error = PS_Get_Font_Parts(env, gs->Font, &parts)) return error;
  // The operands bottom first: for awidthshow cx cy char ax ay.
  float v[5] = {};
  int32_t charCode = 0;
  // Depth n is the bottom operand, so v fills in written order: for awidthshow v[0] is cx, v[2]
  // the character and v[4] ay.
  for (int32_t i = 0; i < n - 1; ++i) v[i] = PS_Real_Value(PS_Get_Oper(env, n - i));
  // The character is the third operand from the bottom in both variants that have one: depth 2 of
  // 4 for widthshow, depth 4 of 6 for awidthshow.
  if (kind.addAtChar) charCode = PS_Get_Oper(env, n - 2)->value.integer;
  string = PS_Pop_Oper_Stack(env);
  PS_Item* operands[5] = {};
  // Pops arrive top first, so the index runs backwards to keep the same order as v.
  for (int32_t i = n - 2; i >= 0; --i) operands[i] = PS_Pop_Oper_Stack(env);
  float ax = 0, ay = 0, cx = 0, cy = 0;
  if (kind.addEach && kind.addAtChar) {
    cx = v[0], cy = v[1], ax = v[3], ay = v[4];
  } else if (kind.addEach) {
    ax = v[0], ay = v[1];
  } else if (kind.addAtChar) {
    cx = v[0], cy = v[1];
  }
  PS_Item* font = gs->Font;
  // Keeps the font alive while its characters are drawn, even if a BuildChar selects another.
  PS_Add_Ref(font);
  showCharacters(env, bytesOfString(string), parts, font, kind, ax, ay, cx, cy, charCode);
  PS_Release_Item(env, &font);
  PS_Release_Font_Parts(env, &parts);
  for (PS_Item*& item : operands) PS_Release_Item(env, &item);
  PS_Release_Item(env, &string);
  return nullptr;
}

}  // namespace pstext

PS_Item* PS_Function_show(Environment* env) {
  ShowKind kind;
  kind.lineControls = kind.keepPath = true;
  return show(env, kind, {});
}

PS_Item* PS_Function_ashow(Environment* env) {
  ShowKind kind;
  kind.addEach = true;
  return show(env, kind, {kNumber, kNumber});
}

PS_Item* PS_Function_widthshow(Environment* env) {
  ShowKind kind;
  kind.addAtChar = true;
  // Below the string come the character code, cy and cx, in that order.
  return show(env, kind, {PS_TYPE_INTEGER, kNumber, kNumber});
}

PS_Item* PS_Function_awidthshow(Environment* env) {
  ShowKind kind;
  kind.addEach = kind.addAtChar = true;
  return show(env, kind, {kNumber, kNumber, PS_TYPE_INTEGER, kNumber, kNumber});
}

PS_Item* PS_Function_kshow(Environment* env) {
  for (int i = 0; i < 2 && PS_Stack_Count(env->Oper_Stack) > 0; ++i) {
    PS_Item* item = PS_Pop_Oper_Stack(env);
    PS_Release_Item(env, &item);
  }
  PS_Printf(">>> KSHOW Called not ready\n");
  return nullptr;
}

PS_Item* PS_Function_stringwidth(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING)) return error;
  PS_Item* string = PS_Get_Oper(env, 1);
  if (!readable(string)) return PS_Error(env, "invalidaccess");
  PS_Font_Parts parts;
  // The string is still on the stack here, so a font error leaves the operand in place.
  if (PS_Item* error = PS_Get_Font_Parts(env, gstate(env)->Font, &parts)) return error;
  string = PS_Pop_Oper_Stack(env);
  Bytes text = bytesOfString(string);
  float wx = 0;
  for (int32_t position = 0; position < text.length;) {
    int32_t code = PS_Next_Char_Code(text.data, text.length, &position);
    PS_String name = nameText(encodingElement(parts.encoding, code));
    PS_Item* metric = lookupText(parts.metrics, name);
    // The width comes from the first source that has one: the metrics dictionary, then BuildChar
    // for a type 3 font, then the charstring, and 278 when all fail.
    if (metric) {
      if (holdsNumber(metric)) {
        wx += PS_Real_Value(metric);
      } else if (metric->type == PS_TYPE_ARRAY && PS_Item_Length(metric) >= 2 &&
                 holdsNumber(PS_Array_Elements(metric)[PS_Item_Start(metric)])) {
        wx += PS_Real_Value(PS_Array_Elements(metric)[PS_Item_Start(metric)]);
      } else {
        wx += 278;
      }
      PS_Release_Item(env, &metric);
    } else if (parts.fontType == 3) {
      // This runs PostScript code for each such character; the string has been popped but is still
      // held, so its bytes remain valid.
      wx += PS_BuildChar_Width(env, code, parts.matrix, parts.buildChar);
    } else if (PS_Item* charstring = lookupText(parts.charStrings, name)) {
      wx += charstring->type == PS_TYPE_STRING ? static_cast<float>(PS_Charstring_Width(charstring)) : 278;
      PS_Release_Item(env, &charstring);
    } else {
      wx += 278;
    }
  }
  const float* m = parts.matrix;
  float rx = m[0] * wx + m[1] * 1000, ry = m[3] * wx + m[4] * 1000;
  PS_Release_Font_Parts(env, &parts);
  PS_Release_Item(env, &string);
  if (PS_Item* error = pushReal(env, rx)) return error;
  return pushReal(env, ry);
}

PS_Item* PS_Function_cachestatus(Environment* env) {
  // Seven fixed integers, the first one deepest and 12500 on top; no state is consulted.
  for (int32_t value : {89572, 243216, 35, 242, 857, 3038, 12500})
    if (PS_Item* error = pushInteger(env, value)) return error;
  return nullptr;
}

PS_Item* PS_Function_setcachedevice(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_6(env, kNumber, kNumber, kNumber, kNumber, kNumber, kNumber)) return error;
  // PS_Draw_Char_BuildChar reads entry 0 of these numbers as the advance once the procedure has
  // ended.
  popNumbers(env, env->Char_Metrics, 6);
  return nullptr;
}

PS_Item* PS_Function_setcharwidth(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, kNumber)) return error;
  popNumbers(env, env->Char_Metrics, 2);
  return nullptr;
}

PS_Item* PS_Function_setcachelimit(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER)) return error;
  // The limit is checked for its type and then dropped; nothing is stored.
  PS_Item* limit = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &limit);
  return nullptr;
}
