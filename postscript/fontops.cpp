// Font operators: the font directory, .findfont with its font-file search
// and Helvetica fallback, scalefont, makefont, setfont and currentfont, the
// font test the text operators share, and the standard encoding.
#include <filesystem>
#include <string>

#include "geometry/matrix.h"
#include "postscript/copy.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/fonts.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/path.h"
#include "postscript/routines.h"

using namespace psops;

namespace psfontops {

// The returned item carries a reference that the caller has to release. Null stands both for a
// missing key and for a dict argument that is null or not a dictionary, so callers can chain
// lookups without testing first.
PS_Item* lookup(PS_Item* dict, const char* key) {
  if (!dict || dict->type != PS_TYPE_DICT) return nullptr;
  return PS_Lookup_Dict(dict, PS_String(key));
}

// Gives names and strings the same plain text, so /Foo and (Foo) lead to the same font key and the
// same file search.
PS_String keyText(const PS_Item* item) {
  PS_String text;
  PS_Create_StringVal(item, text);
  return text;
}


// Runs program text as an executable string.
void runText(Environment* env, const char* text) {
  // The reference taken here keeps the program alive while it runs and is given up at the end. An
  // item returned by PS_Push_And_Run is dropped, so callers must judge success by what the program
  // left behind, as findfont does with the operand stack.
  PS_Item* program = PS_Create_String_Item(env, PS_String(text));
  if (!program) return;
  program->attribute = PS_EXECUTABLE;
  PS_Add_Ref(program);
  PS_Item* refused = PS_Push_And_Run(env, program);
  PS_Release_Item(env, &refused);
  PS_Release_Item(env, &program);
}

// Runs a font file through the run operator, its path a string item (no
// program text is made of it).
void runFontFile(Environment* env, const std::string& path) {
  // The path has to be on the operand stack before the run operator executes, as its operand. The
  // stack holds its own reference, so both local ones are released whether or not the push
  // succeeded. The outcome of the run is not reported; findfont looks in Font_Dict afterwards
  // instead.
  PS_Item* name = PS_Create_String_Item(env, PS_String(path.c_str()));
  PS_Item* run = PS_Create_Operator_Item(env, PS_OP_RUN);
  PS_Add_Ref(name);
  PS_Add_Ref(run);
  if (name && run && PS_Push_Oper_Stack(env, name)) {
    PS_Item* refused = PS_Push_And_Run(env, run);
    PS_Release_Item(env, &refused);
  }
  PS_Release_Item(env, &run);
  PS_Release_Item(env, &name);
}

// Standard encoding: the glyph names of codes 32 to 126 and 161 to 251,
// and the accented letters in the free positions 128 to 253.
const char* const kAscii[95] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "quoteleft",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde"};

// Pairs are used for the upper codes because these have gaps, unlike the unbroken range that
// kAscii covers by index.
struct CodeName {
  int code;
  const char* name;
};

// Codes missing here, such as 152 to 160 and 176, stay null in the name table and so become
// .notdef in the encoding array.
const CodeName kUpper[] = {
    {128, "Aacute"}, {129, "Acircumflex"}, {130, "Atilde"}, {131, "Adieresis"}, {132, "Aring"},
    {133, "Ccedilla"}, {134, "Egrave"}, {135, "Ecircumflex"}, {136, "Edieresis"}, {137, "Iacute"},
    {138, "Icircumflex"}, {139, "Idieresis"}, {140, "aacute"}, {141, "atilde"}, {142, "ntilde"},
    {143, "egrave"}, {144, "eacute"}, {145, "ecircumflex"}, {146, "edieresis"}, {147, "otilde"},
    {148, "ugrave"}, {149, "uacute"}, {150, "ucircumflex"}, {151, "copyright"},
    {161, "exclamdown"}, {162, "cent"}, {163, "sterling"}, {164, "fraction"}, {165, "yen"},
    {166, "florin"}, {167, "section"}, {168, "currency"}, {169, "quotesingle"}, {170, "quotedblleft"},
    {171, "guillemotleft"}, {172, "guilsinglleft"}, {173, "guilsinglright"}, {174, "fi"}, {175, "fl"},
    {177, "endash"}, {178, "dagger"}, {179, "daggerdbl"}, {180, "periodcentered"}, {182, "paragraph"},
    {183, "bullet"}, {184, "quotesinglbase"}, {185, "quotedblbase"}, {186, "quotedblright"},
    {187, "guillemotright"}, {188, "ellipsis"}, {189, "perthousand"}, {191, "questiondown"},
    {192, "Agrave"}, {193, "grave"}, {194, "acute"}, {195, "circumflex"}, {196, "tilde"},
    {197, "macron"}, {198, "breve"}, {199, "dotaccent"}, {200, "dieresis"}, {201, "Eacute"},
    {202, "ring"}, {203, "cedilla"}, {204, "Igrave"}, {205, "hungarumlaut"}, {206, "ogonek"},
    {207, "caron"}, {208, "emdash"}, {209, "Ntilde"}, {210, "Ograve"}, {211, "Oacute"},
    {212, "Ocircumflex"}, {213, "Otilde"}, {214, "Odieresis"}, {217, "Ugrave"}, {218, "Uacute"},
    {219, "Ucircumflex"}, {220, "Udieresis"}, {221, "Ydieresis"}, {224, "agrave"}, {225, "AE"},
    {226, "acircumflex"}, {227, "ordfeminine"}, {228, "adieresis"}, {229, "aring"}, {231, "ccedilla"},
    {232, "Lslash"}, {233, "Oslash"}, {234, "OE"}, {235, "ordmasculine"}, {236, "igrave"},
    {237, "iacute"}, {238, "icircumflex"}, {239, "idieresis"}, {240, "ae"}, {241, "ae"},
    {242, "ograve"}, {243, "oacute"}, {244, "ocircumflex"}, {245, "dotlessi"}, {246, "odieresis"},
    {247, "lslash"}, {248, "lslash"}, {249, "oslash"}, {250, "oe"}, {251, "germandbls"},
    {252, "udieresis"}, {253, "ydieresis"}};

// Extensions tried after the default one for a search name without one.
const char* const kFontExtensions[] = {".XDPS$OUTLINE", ".t1", ".pfa", ".pfb"};

}  // namespace psfontops

using namespace psfontops;

// Builds the array in two stages: a plain table of 256 name pointers is filled first, then every
// slot is turned into a name item. The array is returned without a reference of the caller's being
// added.
PS_Item* PS_Create_Standard_Encoding(Environment* env) {
  PS_Item* array = PS_Create_Array_Item(env, 256);
  if (!array) return nullptr;
  // One .notdef item is shared by all unnamed codes. The reference held here keeps it alive until
  // the loop is done, even if no element has taken it yet.
  PS_Item* notdef = PS_Create_Name_Item(env, PS_String(".notdef"));
  PS_Add_Ref(notdef);
  const char* names[256] = {};
  // The table starts at code 32, hence the offset: code 65 reads kAscii[33], which is "A".
  for (int code = 32; code <= 126; ++code) names[code] = kAscii[code - 32];
  for (const CodeName& entry : kUpper) names[entry.code] = entry.name;
  // Array elements are numbered from 1, so code 65 goes into element 66 and code 255 into element
  // 256.
  for (int code = 0; code < 256; ++code)
    PS_Set_Array_Element(env, array, code + 1, names[code] ? PS_Create_Name_Item(env, PS_String(names[code])) : notdef);
  PS_Release_Item(env, &notdef);
  return array;
}

// The three outputs are nulled before any test and filled only after all tests pass, so a caller
// may release them on either outcome. Whatever test fails, the caller sees the one error
// "invalidfont".
PS_Item* PS_Check_Font_Parts(Environment* env, PS_Item* font, PS_Item** matrix, PS_Item** type,
                             PS_Item** encoding) {
  *matrix = *type = *encoding = nullptr;
  if (!font || font->type != PS_TYPE_DICT) return PS_Error(env, "invalidfont");
  PS_Item* fontType = lookup(font, "FontType");
  PS_Item* fontMatrix = lookup(font, "FontMatrix");
  PS_Item* fontEncoding = lookup(font, "Encoding");
  PS_Item* bbox = lookup(font, "FontBBox");
  PS_Item* buildChar = nullptr;
  // The type is tested first because the later steps read its integer value; a missing or
  // non-integer FontType must stop them.
  bool valid = fontType && fontType->type == PS_TYPE_INTEGER && fontType->value.integer >= 1 &&
               fontType->value.integer <= 3;
  if (valid) {
    // The specific matrix error only serves as a yes or no here. It is released because
    // "invalidfont" is returned in its place.
    PS_Item* error = fontMatrix ? PS_MTH_Check_Matrix_Item(env, fontMatrix) : PS_Error(env, "typecheck");
    valid = !error;
    PS_Release_Item(env, &error);
  }
  // Exactly 256 elements are required, so that each character code from 0 to 255 has an entry.
  valid = valid && fontEncoding && fontEncoding->type == PS_TYPE_ARRAY && PS_Item_Length(fontEncoding) == 256;
  valid = valid && bbox;
  // BuildChar and FontBBox are tested for presence only, not for their type. Both are released
  // below because they are not among the outputs.
  if (valid && fontType->value.integer == 3) {
    buildChar = lookup(font, "BuildChar");
    valid = buildChar != nullptr;
  }
  PS_Release_Item(env, &bbox);
  PS_Release_Item(env, &buildChar);
  if (!valid) {
    PS_Release_Item(env, &fontType);
    PS_Release_Item(env, &fontMatrix);
    PS_Release_Item(env, &fontEncoding);
    return PS_Error(env, "invalidfont");
  }
  *matrix = fontMatrix;
  *type = fontType;
  *encoding = fontEncoding;
  return nullptr;
}

// Runs the full test and throws the parts away. The releases need no condition, since a failed
// test leaves all three pointers null.
PS_Item* PS_Check_Font_Dict(Environment* env, PS_Item* font) {
  PS_Item *matrix, *type, *encoding;
  PS_Item* error = PS_Check_Font_Parts(env, font, &matrix, &type, &encoding);
  PS_Release_Item(env, &matrix);
  PS_Release_Item(env, &type);
  PS_Release_Item(env, &encoding);
  return error;
}

// The encoding reference goes straight into parts, while matrix and type are converted to plain
// numbers and released. After an error parts holds only its defaults. After success the caller
// must pass it to PS_Release_Font_Parts.
PS_Item* PS_Get_Font_Parts(Environment* env, PS_Item* font, PS_Font_Parts* parts) {
  *parts = PS_Font_Parts();
  PS_Item *matrix, *type;
  if (PS_Item* error = PS_Check_Font_Parts(env, font, &matrix, &type, &parts->encoding)) return error;
  parts->fontType = type->value.integer;
  PS_MTH_Matrix_Item_To_Matrix(matrix, parts->matrix);
  PS_Release_Item(env, &matrix);
  PS_Release_Item(env, &type);
  // Metrics, Kerning and CharStrings are not covered by the font test, so these may be null even
  // for a valid font and users of the parts have to allow for that.
  parts->metrics = lookup(font, "Metrics");
  if (parts->fontType == 3) {
    parts->buildChar = lookup(font, "BuildChar");
  } else {
    parts->kerning = lookup(font, "Kerning");
    parts->charStrings = lookup(font, "CharStrings");
  }
  return nullptr;
}

void PS_Release_Font_Parts(Environment* env, PS_Font_Parts* parts) {
  // Each pointer is nulled after its release, so a second call on the same parts does not give up
  // a reference twice.
  for (PS_Item** item : {&parts->encoding, &parts->metrics, &parts->buildChar, &parts->kerning, &parts->charStrings}) {
    PS_Release_Item(env, item);
    *item = nullptr;
  }
}

// A path that does not resolve or is not a directory is ignored without a report. The canonical
// form is stored because PS_Find_Font_File compares it, as text, with the start of canonical file
// paths. The folder also goes to the read policy, which that search consults before it accepts a
// file.
void PS_Allow_Font_Folder(Environment* env, const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_directory(resolved, error)) return;
  env->Read_Policy.fontFolders.push_back(resolved.string());
  PS_Allow_Read_Folder(env, resolved.string());
}

std::string PS_Find_Font_File(Environment* env, const PS_String& searchName) {
  PS_String directory, base, extension;
  PS_Split_File_Name(searchName, directory, base, extension);
  // A name without a base part can't name a file. Leaving here also means every candidate name
  // below has at least one character, which the test of name[0] relies on.
  if (base.IsEmpty()) return {};
  std::string relative = PS_StdText(directory) + PS_StdText(base);
  std::vector<std::string> names;
  // A search name with its own extension is tried just as given. Without one, each entry of
  // kFontExtensions gives a candidate, so "Foo" yields "Foo.t1", "Foo.pfa" and so on.
  if (!extension.IsEmpty())
    names.push_back(relative + PS_StdText(extension));
  else
    for (const char* ext : kFontExtensions) names.push_back(relative + ext);
  // Folder order outranks extension order: all candidate names are tried in the first folder
  // before the second is looked at, and the first match wins.
  for (const std::string& folder : env->Read_Policy.fontFolders) {
    // The closing slash matters for the comparison below: with the prefix "/fonts/" a file
    // "/fonts2/a.pfb" does not match, whereas the bare "/fonts" would accept it.
    std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
      // An absolute search name is not joined to the folder, but it still has to lie inside that
      // folder to pass the prefix test.
      std::filesystem::path candidate = name[0] == '/' ? std::filesystem::path(name) : std::filesystem::path(prefix + name);
      std::error_code error;
      std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
      if (error || !std::filesystem::is_regular_file(resolved, error)) continue;
      std::string text = resolved.string();
      // Only a file inside the folder counts ("../" or a link out of it
      // does not).
      if (text.compare(0, prefix.size(), prefix) != 0) continue;
      if (!PS_Allowed_Read_Path(env, text).empty()) return text;
    }
  }
  return {};
}

// The font is on top of the stack with its key below. Only the operand types are checked; whether
// the dictionary is a usable font is tested by findfont or scalefont.
PS_Item* PS_Function_definefont(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_DICT, PS_TYPE_NAME | PS_TYPE_STRING)) return error;
  PS_Item* font = PS_Pop_Oper_Stack(env);
  PS_Item* key = PS_Pop_Oper_Stack(env);
  if (PS_Item* error = PS_Put_Dict_Value(env, env->Font_Dict, key, font)) {
    // A failed operator puts its operands back in their original order, the former top last.
    // PS_Push_Back takes over the references, so they are not released on this path.
    PS_Push_Back(env, {key, font});
    return error;
  }
  PS_Release_Item(env, &key);
  PS_Push_Back(env, {font});
  return nullptr;
}

// Tries three sources in turn: a dictionary already in Font_Dict, a font file run to define one,
// and a copy of Helvetica. Whatever is found must pass the font test before it replaces the key on
// the stack; on an error the key goes back.
PS_Item* PS_Function_findfont(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_NAME | PS_TYPE_STRING)) return error;
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* candidate = nullptr;
  PS_Item* error = nullptr;
  PS_Item* entry = PS_Lookup_Dict(env->Font_Dict, keyText(key));
  if (entry && entry->type == PS_TYPE_DICT) {
    candidate = entry;
  } else {
    PS_String searchName = keyText(key);
    // A string or name stored in Font_Dict in place of a font redirects the search: if Foo maps to
    // (Bar), files are sought for Bar. The font is still expected under Foo afterwards.
    if (entry && (entry->type == PS_TYPE_STRING || entry->type == PS_TYPE_NAME)) searchName = keyText(entry);
    PS_Release_Item(env, &entry);
    std::string path = PS_Find_Font_File(env, searchName);
    if (!path.empty()) {
      // The redirecting entry is taken out before the file runs, otherwise the lookup that follows
      // would find it and mistake it for a newly defined font. It is restored if the file defines
      // nothing under this key.
      PS_Item* setAside = PS_Remove_Dict_Value(env, env->Font_Dict, key);
      runFontFile(env, path);
      candidate = PS_Lookup_Dict(env->Font_Dict, keyText(key));
      if (!candidate) {
        if (setAside) {
          PS_Item* refused = PS_Put_Dict_Value(env, env->Font_Dict, key, setAside);
          PS_Release_Item(env, &refused);
        }
        error = PS_Error(env, "undefined");
      }
      PS_Release_Item(env, &setAside);
    } else {
      error = PS_Error(env, "ioerror");
    }
    // The fallback runs findfont again through program text, so a search that was already for
    // Helvetica keeps its error instead of starting another.
    if (error && searchName != "Helvetica") {
      PS_Release_Item(env, &error);
      error = nullptr;
      // Only what the fallback itself pushed is taken as its result.
      int32_t before = PS_Stack_Count(env->Oper_Stack);
      runText(env, "/Helvetica findfont");
      PS_Item* result = PS_Stack_Count(env->Oper_Stack) > before ? PS_Pop_Oper_Stack(env) : nullptr;
      // What a failing fallback left below its top goes too.
      while (PS_Stack_Count(env->Oper_Stack) > before) {
        PS_Item* left = PS_Pop_Oper_Stack(env);
        PS_Release_Item(env, &left);
      }
      PS_Item* invalid = result ? PS_Check_Font_Dict(env, result) : PS_Error(env, "undefined");
      if (invalid) {
        PS_Release_Item(env, &invalid);
        error = PS_Error(env, "undefined");
      } else {
        // The copy is stored under the requested key, so the next findfont of that name finds a
        // dictionary at once and skips the file search. The added reference is the one handed to
        // the operand stack, apart from the one the dictionary holds.
        candidate = PS_Copy_Item_incl_Value(env, result);
        PS_Add_Ref(candidate);
        PS_Item* refused = candidate ? PS_Put_Dict_Value(env, env->Font_Dict, key, candidate) : PS_Error(env, "VMerror");
        if (refused) {
          PS_Release_Item(env, &candidate);
          candidate = nullptr;
          error = refused;
        }
      }
      PS_Release_Item(env, &result);
    }
  }
  // Applies to fonts from all three sources. A dictionary that was found but fails the test gives
  // "invalidfont"; it does not lead to the Helvetica fallback.
  if (!error) error = PS_Check_Font_Dict(env, candidate);
  if (error) {
    PS_Release_Item(env, &candidate);
    PS_Push_Back(env, {key});
    return error;
  }
  PS_Release_Item(env, &key);
  PS_Push_Back(env, {candidate});
  return nullptr;
}

namespace psfontops {

// A copy of the font with a new FontMatrix: the old one then m.
PS_Item* transformedCopy(Environment* env, PS_Item* font, PS_Item* fontMatrix, const float* m, PS_Item** copy) {
  *copy = PS_Copy_Item_incl_Value(env, font);
  // On success the caller owns one reference to the copy. On failure *copy is null and nothing is
  // left to release.
  if (!*copy) return PS_Error(env, "invalidfont");
  PS_Add_Ref(*copy);
  float old[9], product[9];
  PS_MTH_Matrix_Item_To_Matrix(fontMatrix, old);
  TGF_Mat3_Mult(m, old, product);
  // The product goes into a new matrix item that replaces the copy's FontMatrix entry, rather than
  // into the old item, so the source font keeps its own matrix.
  PS_Item* matrix = PS_MTH_Create_Matrix_Item(env);
  PS_Add_Ref(matrix);
  PS_MTH_Matrix_To_Matrix_Item(env, product, matrix);
  PS_Item* error = matrix ? PS_Put_Dict_Name(env, *copy, PS_String("FontMatrix"), matrix) : PS_Error(env, "VMerror");
  PS_Release_Item(env, &matrix);
  if (error) {
    PS_Release_Item(env, copy);
    *copy = nullptr;
  }
  return error;
}

}  // namespace psfontops

PS_Item* PS_Function_scalefont(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, PS_TYPE_DICT)) return error;
  PS_Item* scale = PS_Pop_Oper_Stack(env);
  PS_Item* font = PS_Pop_Oper_Stack(env);
  PS_Item* error = PS_Check_Font_Dict(env, font);
  PS_Item* copy = nullptr;
  if (!error) {
    float s = PS_Real_Value(scale), m[9];
    TGF_Mat3_Identity(m);
    // Only the two scale terms change; the last diagonal element stays 1. With a FontMatrix of
    // [0.001 0 0 0.001 0 0] and a scale of 12 the copy gets [0.012 0 0 0.012 0 0].
    m[0] = m[4] = s;
    PS_Item* fontMatrix = lookup(font, "FontMatrix");
    error = transformedCopy(env, font, fontMatrix, m, &copy);
    PS_Release_Item(env, &fontMatrix);
  }
  if (error) {
    PS_Push_Back(env, {font, scale});
    return error;
  }
  PS_Release_Item(env, &font);
  PS_Release_Item(env, &scale);
  PS_Push_Back(env, {copy});
  return nullptr;
}

PS_Item* PS_Function_makefont(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_ARRAY, PS_TYPE_DICT)) return error;
  PS_Item* matrix = PS_Pop_Oper_Stack(env);
  PS_Item* font = PS_Pop_Oper_Stack(env);
  // Unlike scalefont, only the two matrices are checked here and not the whole font, so a missing
  // FontMatrix gives "typecheck" rather than "invalidfont".
  PS_Item* fontMatrix = lookup(font, "FontMatrix");
  PS_Item* error = PS_MTH_Check_Matrix_Item(env, matrix);
  if (!error) error = fontMatrix ? PS_MTH_Check_Matrix_Item(env, fontMatrix) : PS_Error(env, "typecheck");
  PS_Item* copy = nullptr;
  if (!error) {
    float m[9];
    PS_MTH_Matrix_Item_To_Matrix(matrix, m);
    error = transformedCopy(env, font, fontMatrix, m, &copy);
  }
  PS_Release_Item(env, &fontMatrix);
  if (error) {
    PS_Push_Back(env, {font, matrix});
    return error;
  }
  PS_Release_Item(env, &font);
  PS_Release_Item(env, &matrix);
  PS_Push_Back(env, {copy});
  return nullptr;
}

// The reference popped from the stack passes to the graphics state, so none is added or released
// for the new font. Setting the font that is already current works because the popped reference
// outlives the release of the old one.
PS_Item* PS_Function_setfont(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_DICT)) return error;
  PS_Item* font = PS_Pop_Oper_Stack(env);
  PS_GState* gs = gstate(env);
  PS_Release_Item(env, &gs->Font);
  gs->Font = font;
  return nullptr;
}

PS_Item* PS_Function_currentfont(Environment* env) {
  PS_GState* gs = gstate(env);
  // The graphics state keeps its reference and the stack takes another. With no font set, a null
  // item is pushed, so there is a result in either case.
  if (gs->Font) {
    PS_Push_Oper_Stack(env, gs->Font);
    return nullptr;
  }
  return PS_Push_Result(env, PS_Create_Null_Item(env));
}

PS_Item* PS_Function_FontDirectory(Environment* env) { return pushHeld(env, env->Font_Dict); }

// Each call builds a new array, so a program that changes the one it received does not alter what
// later calls return.
PS_Item* PS_Function_StandardEncoding(Environment* env) {
  return PS_Push_Result(env, PS_Create_Standard_Encoding(env));
}
