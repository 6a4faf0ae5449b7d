// Type and conversion operators: type, cvlit, cvx, xcheck, the access
// operators, cvi, cvn, cvr, cvrs and cvs. Conversions never use the C
// locale: numbers are read and written with from_chars and to_chars.
#include <charconv>
#include <cmath>
#include <cstring>

#include "psbase/numeric.h"
#include "postscript/copy.h"
#include "postscript/error.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// The operand types that the access operators accept; rcheck, wcheck and the three operators that
// lower access pass it as the mask to the operand check.
constexpr uint16_t kComposite = PS_TYPE_ARRAY | PS_TYPE_STRING | PS_TYPE_DICT | PS_TYPE_FILE;

// The type name pushed by type; the save and stack objects, which have
// none in PostScript's list, get names of their own.
const char* typeName(uint16_t type) {
  switch (type) {
    case PS_TYPE_SAVE:
      return "savetype";
    case PS_TYPE_STACK:
      return "stacktype";
    default:
      // Each type is a single bit, so the name table is indexed by bit position: a type of 1 << 3
      // gives entry 3. A value that is no single bit below 1 << 14 falls through to nulltype.
      for (int bit = 0; bit < 14; ++bit)
        if (type == (1u << bit)) return PS_Type_Names[bit];
      return "nulltype";
  }
}

// Shared body of cvlit and cvx. The attribute is set on a copy that takes the operand's place, so
// the popped item is never altered, unlike the access operators, which change the item on the
// stack.
PS_Item* convertLiteral(Environment* env, int32_t attribute) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  PS_Item* copy = PS_Copy_Item(env, item);
  if (!copy) {
    // The operand goes back before the error is raised, so a failed conversion leaves the operand
    // stack as it was. The other operators here keep the same rule.
    PS_Push_Back(env, {item});
    return PS_Error(env, "limitcheck");
  }
  copy->attribute = attribute;
  PS_Push_Oper_Stack(env, copy);
  PS_Release_Item(env, &item);
  return nullptr;
}

// The longest prefix of the text (white space skipped) that reads as a
// floating-point number, as the "%g" conversion reads it.
bool readNumber(const PS_String& text, float* value) {
  // The text is bounded by its length and not by a terminator, so an empty or all-blank string
  // reaches from_chars with p == end and is reported as no number.
  const char* p = text.Text();
  const char* end = p + text.Length();
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // from_chars takes a minus sign itself but no plus sign, so the sign is read by hand above.
  // Without this second test "+-5" would be read as -5.
  if (p < end && (*p == '+' || *p == '-')) return false;
  double parsed = 0;
  auto [next, error] = std::from_chars(p, end, parsed, std::chars_format::general);
  // Only a missing number fails. Trailing characters are ignored, so "12abc" reads as 12.
  if (next == p) return false;
  // from_chars leaves parsed untouched when the number is out of range, but still moves next past
  // it, so the exponent can be searched for between p and next. "1e999" becomes infinity and
  // "1e-999" zero.
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero by the size
    // of the exponent, as strtod gives.
    const char* e = p;
    while (e < next && *e != 'e' && *e != 'E') ++e;
    parsed = e < next && e[1] == '-' ? 0.0 : HUGE_VAL;
  }
  *value = static_cast<float>(negative ? -parsed : parsed);
  return true;
}

// Shared body of cvi (integer true) and cvr (integer false). Both go through a float, so an
// integer above 2^24 may be rounded on its way to a real: 16777217 has no exact float.
PS_Item* convertNumber(Environment* env, bool integer) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER | PS_TYPE_REAL | PS_TYPE_STRING)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  float value = 0;
  // An operand that already has the wanted type goes back unchanged, which also spares an integer
  // the trip through float.
  if (item->type == (integer ? PS_TYPE_INTEGER : PS_TYPE_REAL)) {
    PS_Push_Back(env, {item});
    return nullptr;
  }
  if (item->type == PS_TYPE_STRING) {
    if (item->access != PS_ACCESS_UNLIMITED) {
      PS_Push_Back(env, {item});
      return PS_Error(env, "invalidaccess");
    }
    if (!readNumber(PS_String_Value(item), &value)) {
      PS_Push_Back(env, {item});
      return PS_Error(env, "syntaxerror");
    }
  } else {
    value = PS_Real_Value(item);
  }
  PS_Release_Item(env, &item);
  // The fraction is cut towards zero: the string "-3.9" gives -3 with cvi and a real -3.9 with
  // cvr. A value beyond the 32-bit range gives -2147483648 and not an error.
  return PS_Push_Result(env, integer ? PS_Create_Integer_Item(env, PS_Real_To_Int32(value))
                                     : PS_Create_Real_Item(env, value));
}

// Writes the text into the string operand from its start, as far as it
// fits, and pushes a new string holding the whole text.
PS_Item* deliverText(Environment* env, PS_Item* string, const std::string& text) {
  // Only cvrs can bring text longer than the operand, since cvs refuses it beforehand. With 12345
  // and a three-byte string, the operand receives 123 while the pushed string holds 12345.
  size_t room = static_cast<size_t>(PS_Item_Length(string));
  memcpy(bytesOf(string), text.data(), text.size() < room ? text.size() : room);
  PS_Release_Item(env, &string);
  return PS_Push_Result(env, PS_Create_String_Item(env, PS_String(text.c_str())));
}

std::string integerText(int32_t value) {
  // The longest result, -2147483648, has 11 characters, so 16 bytes are enough and the error code
  // needs no test.
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace

PS_Item* PS_Function_type(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  // The name is looked up while the item is still held, because its type can't be read after the
  // release.
  const char* name = typeName(item->type);
  PS_Release_Item(env, &item);
  return PS_Push_Result(env, PS_Create_Exec_Name_Item(env, PS_String(name)));
}

PS_Item* PS_Function_cvlit(Environment* env) { return convertLiteral(env, PS_LITERAL); }
PS_Item* PS_Function_cvx(Environment* env) { return convertLiteral(env, PS_EXECUTABLE); }

PS_Item* PS_Function_xcheck(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  bool executable = item->attribute == PS_EXECUTABLE;
  PS_Release_Item(env, &item);
  return pushBoolean(env, executable);
}

// This operator, noaccess and readonly change the item where it lies on the stack, so nothing is
// popped or pushed. Only unlimited access is lowered; an item that is already restricted keeps its
// level, so noaccess after readonly leaves it read-only.
PS_Item* PS_Function_executeonly(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kComposite)) return error;
  PS_Item* item = PS_Get_Oper(env, 1);
  if (item->access == PS_ACCESS_UNLIMITED) item->access = PS_ACCESS_EXECUTEONLY;
  return nullptr;
}

PS_Item* PS_Function_noaccess(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kComposite)) return error;
  PS_Item* item = PS_Get_Oper(env, 1);
  if (item->access == PS_ACCESS_UNLIMITED) item->access = PS_ACCESS_NONE;
  return nullptr;
}

PS_Item* PS_Function_readonly(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kComposite)) return error;
  PS_Item* item = PS_Get_Oper(env, 1);
  if (item->access == PS_ACCESS_UNLIMITED) item->access = PS_ACCESS_READONLY;
  return nullptr;
}

PS_Item* PS_Function_rcheck(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kComposite)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  // Execute-only and no access both count as unreadable.
  bool result = item->access == PS_ACCESS_UNLIMITED || item->access == PS_ACCESS_READONLY;
  PS_Release_Item(env, &item);
  return pushBoolean(env, result);
}

PS_Item* PS_Function_wcheck(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kComposite)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  bool result = item->access == PS_ACCESS_UNLIMITED;
  PS_Release_Item(env, &item);
  return pushBoolean(env, result);
}

PS_Item* PS_Function_cvi(Environment* env) { return convertNumber(env, true); }
PS_Item* PS_Function_cvr(Environment* env) { return convertNumber(env, false); }

PS_Item* PS_Function_cvn(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  if (string->access != PS_ACCESS_UNLIMITED) {
    PS_Push_Back(env, {string});
    return PS_Error(env, "invalidaccess");
  }
  PS_String text = PS_String_Value(string);
  // The name inherits the string's attribute, so an executable string gives an executable name and
  // a literal one a literal name.
  PS_Item* name = string->attribute == PS_EXECUTABLE ? PS_Create_Exec_Name_Item(env, text)
                                                      : PS_Create_Name_Item(env, text);
  PS_Release_Item(env, &string);
  return PS_Push_Result(env, name);
}

PS_Item* PS_Function_cvrs(Environment* env) {
  // The types are listed from the top of the stack down: string, radix, number. The pops below
  // follow the same order.
  if (PS_Item* error = PS_Check_Opers_3(env, PS_TYPE_STRING, PS_TYPE_INTEGER, PS_TYPE_INTEGER)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  if (string->access != PS_ACCESS_UNLIMITED) {
    PS_Push_Back(env, {string});
    return PS_Error(env, "invalidaccess");
  }
  PS_Item* radix = PS_Pop_Oper_Stack(env);
  PS_Item* number = PS_Pop_Oper_Stack(env);
  if (radix->value.integer < 2 || radix->value.integer > 36) {
    // Items go back in the reverse of the order they were popped, deepest first, so that the
    // string is on top again.
    PS_Push_Back(env, {number, radix, string});
    return PS_Error(env, "rangecheck");
  }
  // Written in decimal whatever the radix, as the engine always did.
  std::string text = integerText(number->value.integer);
  PS_Release_Item(env, &radix);
  PS_Release_Item(env, &number);
  return deliverText(env, string, text);
}

PS_Item* PS_Function_cvs(Environment* env) {
  // The string to write into is on top. The item below it may have any type, as the mask has every
  // bit set.
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, 0xFFFF)) return error;
  PS_Item* string = PS_Pop_Oper_Stack(env);
  if (string->access != PS_ACCESS_UNLIMITED) {
    PS_Push_Back(env, {string});
    return PS_Error(env, "invalidaccess");
  }
  PS_Item* any = PS_Pop_Oper_Stack(env);
  std::string text;
  switch (any->type) {
    case PS_TYPE_INTEGER:
      text = integerText(any->value.integer);
      break;
    case PS_TYPE_REAL: {
      // The largest float has 39 digits before the point; with a sign, the point and five decimals
      // that makes 46 characters, so the buffer suffices.
      char buffer[64];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(any->value.real),
                                        std::chars_format::fixed, 5);
      text = error == std::errc() ? std::string(buffer, end) : std::string();
      size_t dot = text.find('.');
      // Trailing zeros go, but one digit stays after the point so that the text still reads as a
      // real: 2.50000 becomes 2.5 and 3.00000 becomes 3.0.
      if (dot != std::string::npos)
        while (text.size() > dot + 2 && text.back() == '0') text.pop_back();
      break;
    }
    case PS_TYPE_BOOLEAN:
      text = any->value.boolean ? "true" : "false";
      break;
    case PS_TYPE_STRING:
    case PS_TYPE_NAME: {
      PS_String value = any->type == PS_TYPE_STRING ? PS_String_Value(any) : *any->value.name;
      // The characters are copied into text before anything is written, so the source and the
      // destination string may share storage.
      text.assign(value.Text() ? value.Text() : "", value.Length());
      break;
    }
    default:
      text = "--nonstringval--";
  }
  // Checked before anything is written or released, so both operands can be restored untouched.
  // Empty text is refused too, which makes an empty source string a rangecheck.
  if (text.empty() || text.size() > static_cast<size_t>(PS_Item_Length(string))) {
    PS_Push_Back(env, {any, string});
    return PS_Error(env, "rangecheck");
  }
  PS_Release_Item(env, &any);
  return deliverText(env, string, text);
}
