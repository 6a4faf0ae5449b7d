// File and output operators. Files are only read: the write operators,
// deletefile and renamefile refuse and touch nothing. file, run and status
// resolve a name once, against the current file's folder, and open exactly
// the file they tested; only files on the context's read policy are read.
#include <charconv>
#include <string>

#include "postscript/error.h"
#include "postscript/filereader.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"
#include "postscript/scanner.h"

using namespace psops;

namespace {


// The line = writes for an item (without the line end).
std::string equalText(const PS_Item* item) {
  switch (item->type) {
    case PS_TYPE_INTEGER:
      return "(" + std::to_string(item->value.integer) + ")";
    case PS_TYPE_REAL: {
      char buffer[64];
      // to_chars ignores the locale, so the decimal sign is a point. Six significant digits are
      // kept: 0.5 gives "(0.5)" and 1234567 gives "(1.23457e+06)".
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(item->value.real),
                                        std::chars_format::general, 6);
      return "(" + (error == std::errc() ? std::string(buffer, end) : std::string()) + ")";
    }
    case PS_TYPE_BOOLEAN:
      // The blank before TRUE makes both texts equally wide.
      return item->value.boolean ? "( TRUE)" : "(FALSE)";
    case PS_TYPE_STRING:
      return "(" + PS_StdText(PS_String_Value(item)) + ")";
    case PS_TYPE_NAME:
      return "(" + (item->value.name ? PS_StdText(*item->value.name) : std::string()) + ")";
    default:
      return "(-nonstringval-)";
  }
}

// What == writes for an item: only these types show.
const char* equalEqualText(const PS_Item* item) {
  // The texts bring their own line end because the callers print them bare; other types give an
  // empty text and so not even an empty line.
  switch (item->type) {
    case PS_TYPE_DICT:
      return "-dicttype-\n";
    case PS_TYPE_FILE:
      return "-filetype-\n";
    case PS_TYPE_SAVE:
      return "-savetype-\n";
    case PS_TYPE_STACK:
      return "-stacktype-\n";
    default:
      return "";
  }
}

// Returns -1 for anything but a hex digit, which lets readhexstring tell separators from the digit
// 0. 'B' and 'b' both give 11.
int hexValue(int8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Opens the file a name resolves to (against the current file's folder),
// when the read policy allows it; null with the error otherwise.
PS_Item* openNamed(Environment* env, PS_Item* name, PS_Item** file) {
  *file = nullptr;
  PS_String resolved;
  // PS_File_Exists applies the read policy too, so a refused name and a missing one end in the
  // same error.
  if (!PS_File_Exists(env, resolved, PS_String_Value(name), env->Current_File_Path))
    return PS_Error(env, "undefinedfilename");
  // The resolved name is passed on, not the one given, so that PS_Open_File works on the path just
  // tested.
  PS_Item* path = PS_Create_String_Item(env, resolved);
  PS_Item* access = PS_Create_String_Item(env, PS_String("r"));
  // Both items need a reference of their own for the releases below.
  PS_Add_Ref(path);
  PS_Add_Ref(access);
  PS_Item* error = path && access ? PS_Open_File(env, path, access, file) : PS_Error(env, "ioerror");
  PS_Release_Item(env, &path);
  PS_Release_Item(env, &access);
  return error;
}

// write, writestring, writehexstring: no file has an output.
PS_Item* refuseWrite(Environment* env, uint16_t top) {
  // The operands are checked although the write is refused, so a wrong type or a short stack is
  // reported as such first.
  if (PS_Item* error = PS_Check_Opers_2(env, top, PS_TYPE_FILE)) return error;
  return PS_Error(env, "invalidaccess");
}

}  // namespace

// The operands are read in place and popped after the file is open; on an error both are still on
// the stack.
PS_Item* PS_Function_file(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_STRING)) return error;
  // Reading is the one access mode accepted.
  if (PS_String_Value(PS_Get_Oper(env, 1)) != "r") return PS_Error(env, "invalidfileaccess");
  PS_Item* file = nullptr;
  if (PS_Item* error = openNamed(env, PS_Get_Oper(env, 2), &file)) return error;
  PS_Item* access = PS_Pop_Oper_Stack(env);
  PS_Item* name = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &access);
  PS_Release_Item(env, &name);
  PS_Push_Oper_Stack(env, file);
  // The push holds its own reference, so the one from openNamed is given back here.
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_run(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING)) return error;
  PS_Item* file = nullptr;
  // A failed open returns before the pop and leaves the name as the operand.
  if (PS_Item* error = openNamed(env, PS_Get_Oper(env, 1), &file)) return error;
  PS_Item* name = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &name);
  // The execution loop reads the file after run returns.
  PS_Push_Exec_Stack(env, file);
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_status(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING | PS_TYPE_FILE)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  PS_Item* error = nullptr;
  if (item->type == PS_TYPE_FILE) {
    PS_Printf(">>> PS_Function_status von File ist nicht vollst\xe4ndig !!!\n");
  } else {
    PS_String resolved;
    // True takes more than existence: the read policy must admit the file and a trial open must
    // succeed.
    bool found = PS_File_Exists(env, resolved, PS_String_Value(item), env->Current_File_Path);
    error = PS_Push_Result(env, PS_Create_Boolean_Item(env, found));
  }
  PS_Release_Item(env, &item);
  return error;
}

// The name stays on the stack when the refusal is returned.
PS_Item* PS_Function_deletefile(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING)) return error;
  return PS_Error(env, "invalidfileaccess");
}

PS_Item* PS_Function_renamefile(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_STRING)) return error;
  return PS_Error(env, "invalidfileaccess");
}

// The value to write lies on top and the file beneath it; here the value is a single byte given as
// an integer.
PS_Item* PS_Function_write(Environment* env) { return refuseWrite(env, PS_TYPE_INTEGER); }
PS_Item* PS_Function_writestring(Environment* env) { return refuseWrite(env, PS_TYPE_STRING); }
PS_Item* PS_Function_writehexstring(Environment* env) { return refuseWrite(env, PS_TYPE_STRING); }

// Leaves the character code with true above it, or a lone false at the end of the file: an 'A'
// gives 65 true.
PS_Item* PS_Function_read(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  int8_t c = PS_Read_File_Char(env, file);
  PS_Release_Item(env, &file);
  if (c != PS_END_OF_INPUT) {
    // The cast undoes the sign: byte 228 arrives as -28 and must be pushed as 228.
    if (PS_Item* error = PS_Push_Result(env, PS_Create_Integer_Item(env, static_cast<uint8_t>(c)))) return error;
  }
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, c != PS_END_OF_INPUT));
}

PS_Item* PS_Function_readstring(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_FILE)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  PS_Item* file = PS_Pop_Oper_Stack(env);
  // The bytes go straight into the string's storage, and the same item returns to the stack.
  uint8_t* bytes = bytesOf(string);
  for (int32_t i = 0; i < PS_Item_Length(string); ++i) bytes[i] = static_cast<uint8_t>(PS_Read_File_Char(env, file));
  PS_Release_Item(env, &file);
  PS_Push_Back(env, {string});
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, true));
}

// Fills the string with bytes written as hex pairs. The result is true when the string was filled
// and false when the file ended before that.
PS_Item* PS_Function_readhexstring(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_FILE)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  PS_Item* file = PS_Pop_Oper_Stack(env);
  uint8_t* bytes = bytesOf(string);
  int32_t length = PS_Item_Length(string), i = 0;
  auto digit = [&]() {
    for (;;) {
      int8_t c = PS_Read_File_Char(env, file);
      if (c == PS_END_OF_INPUT) return -1;
      // Characters that are not hex digits, such as blanks and line ends, are passed over, even
      // between the two digits of a pair.
      if (int value = hexValue(c); value >= 0) return value;
    }
  };
  while (i < length) {
    int high = digit();
    if (high < 0) break;
    int low = digit();
    // A single digit left at the end is dropped: "4A7" yields the byte 74 and nothing for the 7.
    if (low < 0) break;
    bytes[i++] = static_cast<uint8_t>(high << 4 | low);
  }
  // Decide before the padding. A string of length 4 and the input "4A7" stop at i = 1, so three
  // blanks follow and the result is false.
  bool full = i == length;
  for (int32_t k = i; k < length; ++k) bytes[k] = ' ';
  PS_Release_Item(env, &file);
  PS_Push_Back(env, {string});
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, full));
}

// Reads one line into the string and pads the rest with blanks, so the string keeps its length.
// The line end is consumed but not stored.
PS_Item* PS_Function_readline(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_FILE)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  PS_Item* file = PS_Pop_Oper_Stack(env);
  uint8_t* bytes = bytesOf(string);
  int32_t length = PS_Item_Length(string), i = 0;
  int8_t c;
  // Line ends in front are skipped. This takes the LF that the previous call left behind in a CR
  // LF pair, and it passes over empty lines as well.
  do c = PS_Read_File_Char(env, file);
  while (c == 13 || c == 10);
  while (c != PS_END_OF_INPUT && c != 10 && c != 13 && i < length) {
    bytes[i++] = static_cast<uint8_t>(c);
    c = PS_Read_File_Char(env, file);
  }
  // The string is full and the next character is no line end, so the line does not fit. With
  // length 3, "abc" and a line end pass while "abcd" fails; the 'd' has been read from the file by
  // then.
  if (i == length && c != PS_END_OF_INPUT && c != 10 && c != 13) {
    // Both operands go back in their old order, the string on top.
    PS_Push_Back(env, {file, string});
    return PS_Error(env, "rangecheck");
  }
  for (int32_t k = i; k < length; ++k) bytes[k] = ' ';
  PS_Release_Item(env, &file);
  PS_Push_Back(env, {string});
  // A last line without a line end is still stored in the string, but the result is false because
  // the file ended.
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, c != PS_END_OF_INPUT));
}

PS_Item* PS_Function_bytesavailable(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &file);
  // Every file gets the answer -1, whatever its input still holds.
  return PS_Push_Result(env, PS_Create_Integer_Item(env, -1));
}

PS_Item* PS_Function_closefile(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  PS_File_Data* data = file->value.file;
  // Inside an eexec section closing affects the decryption alone: the stream stays open at its
  // position.
  if (data && data->eexecActive) {
    // The encrypted section ends: reading goes on in the plain mode.
    data->eexecActive = 0;
  } else {
    PS_Item* error = PS_Close_File(env, file);
    // An error from closing is released, so closefile reports success either way.
    PS_Release_Item(env, &error);
  }
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_flushfile(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  if (PS_Item* error = PS_Close_File(env, file)) {
    // A failed close returns the file to the stack, so the handler finds the operand.
    PS_Push_Back(env, {file});
    return error;
  }
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_resetfile(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  if (file->value.file && file->value.file->input) file->value.file->input->position = 0;
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_currentfile(Environment* env) {
  // The search goes from the top down, so the innermost file being executed wins. The loop ends at
  // the null item past the bottom of the stack.
  for (int32_t depth = 1; PS_Item* item = PS_Get_Exec_Stack_Item(env, depth); ++depth)
    if (item->type == PS_TYPE_FILE) {
      // The running file itself is pushed, not a copy: what a program reads through it is no
      // longer scanned as code, which is how inline data works.
      PS_Push_Oper_Stack(env, item);
      return nullptr;
    }
  return PS_Error(env, "stackunderflow");
}

PS_Item* PS_Function_flush(Environment*) {
  PS_Printf("\n");
  return nullptr;
}

PS_Item* PS_Function_print(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  std::string text = PS_StdText(PS_String_Value(string));
  // The text is an argument and not the format, so percent signs print as they are. Its length
  // bounds the output, and a zero byte would end it early.
  PS_Printf("%.*s", static_cast<int>(text.size()), text.data());
  PS_Release_Item(env, &string);
  return nullptr;
}

PS_Item* PS_Function_equal(Environment* env) {
  // Any type will do, since equalText has a text for the rest, so the count is all that is
  // checked.
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  std::string line = equalText(item);
  PS_Printf("%.*s\n", static_cast<int>(line.size()), line.data());
  PS_Release_Item(env, &item);
  return nullptr;
}

PS_Item* PS_Function_equalequal(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  PS_Printf("%s", equalEqualText(item));
  PS_Release_Item(env, &item);
  return nullptr;
}

PS_Item* PS_Function_stack(Environment* env) {
  // Goes from the deepest operand to the top one: with three operands the depths are 3, 2 and 1.
  // Nothing is popped.
  for (int32_t depth = PS_Stack_Count(env->Oper_Stack); depth >= 1; --depth) {
    std::string line = equalText(PS_Get_Oper(env, depth));
    PS_Printf("%.*s\n", static_cast<int>(line.size()), line.data());
  }
  return nullptr;
}

PS_Item* PS_Function_pstack(Environment* env) {
  // Same walk as stack, but with the texts of ==, so numbers, strings and names leave no trace in
  // the output.
  for (int32_t depth = PS_Stack_Count(env->Oper_Stack); depth >= 1; --depth)
    PS_Printf("%s", equalEqualText(PS_Get_Oper(env, depth)));
  return nullptr;
}

PS_Item* PS_Function_echo(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_BOOLEAN)) return error;
  PS_Item* flag = PS_Pop_Oper_Stack(env);
  // The flag is taken off the stack and has no effect on the context.
  PS_Release_Item(env, &flag);
  return nullptr;
}
