// Relational, boolean and bitwise operators: eq, ne, ge, gt, le, lt, and,
// or, xor, not and bitshift. Texts are compared with trailing blanks
// removed.
#include <cstring>

#include "postscript/error.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// Reduces a string or name to the text used for comparison, so (ab  ) and /ab count as equal. A
// name item without a name yields the empty text, as other types do.
PS_String textOf(const PS_Item* item) {
  if (item->type == PS_TYPE_STRING) return PS_String_Value(item).TrimRight();
  if (item->type == PS_TYPE_NAME && item->value.name) return item->value.name->TrimRight();
  return PS_String();
}

bool isNumber(const PS_Item* item) { return item->type == PS_TYPE_INTEGER || item->type == PS_TYPE_REAL; }

// Double holds a 32-bit integer exactly, so eq tells the integer 16777217 from the real 16777216,
// which float would merge. Call it for numbers only: any non-integer is read as a real.
double exactValue(const PS_Item* item) {
  return item->type == PS_TYPE_INTEGER ? static_cast<double>(item->value.integer) : item->value.real;
}

// eq judged by the type of the top operand b.
bool equal(const PS_Item* a, const PS_Item* b) {
  switch (b->type) {
    case PS_TYPE_INTEGER:
    case PS_TYPE_REAL:
      return isNumber(a) && exactValue(a) == exactValue(b);
    case PS_TYPE_BOOLEAN:
      return a->type == PS_TYPE_BOOLEAN && (a->value.boolean != 0) == (b->value.boolean != 0);
    case PS_TYPE_STRING:
    case PS_TYPE_NAME:
      return (a->type == PS_TYPE_STRING || a->type == PS_TYPE_NAME) && textOf(a) == textOf(b);
    case PS_TYPE_ARRAY: {
      if (a->type != PS_TYPE_ARRAY || PS_Item_Length(a) != PS_Item_Length(b)) return false;
      // The start is one-based: an interval starting at 3 begins at index 2 of the storage.
      // Elements are compared as item pointers, so separately created items of equal value differ,
      // while two empty arrays match.
      PS_Item** x = PS_Array_Elements(a) + PS_Item_Start(a) - 1;
      PS_Item** y = PS_Array_Elements(b) + PS_Item_Start(b) - 1;
      for (int32_t i = 0; i < PS_Item_Length(b); ++i)
        if (x[i] != y[i]) return false;
      return true;
    }
    case PS_TYPE_DICT:
      return a->type == PS_TYPE_DICT && a->value.dict == b->value.dict;
    case PS_TYPE_OpCode:
      return a->type == PS_TYPE_OpCode && a->value.opcode == b->value.opcode && a->callback == b->callback;
    case PS_TYPE_FILE:
      // An item whose file pointer is null equals nothing, not even itself; otherwise name and
      // access decide, not the identity of the file object.
      return a->type == PS_TYPE_FILE && a->value.file && b->value.file &&
             a->value.file->fileName == b->value.file->fileName && a->value.file->access == b->value.file->access;
    case PS_TYPE_MARK:
    case PS_TYPE_NULL:
    case PS_TYPE_PROC:
      return a->type == b->type;
    case PS_TYPE_STACK:
      return a->type == PS_TYPE_STACK && a->value.stack == b->value.stack;
    case PS_TYPE_SAVE:
      // A save object equals only itself.
      return a->type == PS_TYPE_SAVE && a->value.gstate == b->value.gstate;
    default:
      return false;
  }
}

enum class Order { Ge, Gt, Le, Lt };

// The top operand b is the right-hand side: 3 5 lt gives a = 3, b = 5 and sign -1, so true is
// pushed.
PS_Item* compare(Environment* env, Order order) {
  constexpr uint16_t mask = PS_TYPE_INTEGER | PS_TYPE_REAL | PS_TYPE_STRING;
  if (PS_Item* error = PS_Check_Opers_2(env, mask, mask)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  PS_Item* a = PS_Pop_Oper_Stack(env);
  int sign;
  if (isNumber(a) && isNumber(b)) {
    float x = PS_Real_Value(a), y = PS_Real_Value(b);
    sign = x < y ? -1 : x > y ? 1 : (x == y ? 0 : 2);  // 2: unordered (NaN)
  } else if (a->type == PS_TYPE_STRING && b->type == PS_TYPE_STRING) {
    int c = textOf(a).Compare(textOf(b));
    sign = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else {
    // The mask admits a number paired with a string, so that mix is caught here; both operands go
    // back, bottom first, before the error is returned.
    PS_Push_Back(env, {a, b});
    return PS_Error(env, "typecheck");
  }
  PS_Release_Item(env, &a);
  PS_Release_Item(env, &b);
  // Unordered is ruled out first, because 2 would pass the tests for Ge and Gt; a NaN operand
  // makes all four relations false.
  bool result = sign != 2 && (order == Order::Ge   ? sign >= 0
                              : order == Order::Gt ? sign > 0
                              : order == Order::Le ? sign <= 0
                                                   : sign < 0);
  return pushBoolean(env, result);
}

enum class Logic { And, Or, Xor };

// Booleans become 0 or 1, so the same bit operations serve both types: 12 and 10 give 8 for And,
// 14 for Or and 6 for Xor, while true xor true gives 0, pushed as false.
PS_Item* logic(Environment* env, Logic op) {
  constexpr uint16_t mask = PS_TYPE_INTEGER | PS_TYPE_BOOLEAN;
  if (PS_Item* error = PS_Check_Opers_2(env, mask, mask)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  PS_Item* a = PS_Pop_Oper_Stack(env);
  if (a->type != b->type) {
    PS_Push_Back(env, {a, b});
    return PS_Error(env, "typecheck");
  }
  bool integers = a->type == PS_TYPE_INTEGER;
  uint32_t x = integers ? static_cast<uint32_t>(a->value.integer) : a->value.boolean != 0;
  uint32_t y = integers ? static_cast<uint32_t>(b->value.integer) : b->value.boolean != 0;
  uint32_t r = op == Logic::And ? x & y : op == Logic::Or ? x | y : x ^ y;
  PS_Release_Item(env, &a);
  PS_Release_Item(env, &b);
  if (!integers) return pushBoolean(env, r != 0);
  int32_t value;
  memcpy(&value, &r, sizeof value);
  return PS_Push_Result(env, PS_Create_Integer_Item(env, value));
}

}  // namespace

// Checks just the operand count, since operands of unlike types are an ordinary false here, not a
// typecheck.
PS_Item* PS_Function_eq(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 2)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  PS_Item* a = PS_Pop_Oper_Stack(env);
  bool result = equal(a, b);
  PS_Release_Item(env, &a);
  PS_Release_Item(env, &b);
  return pushBoolean(env, result);
}

// Lets eq pop and judge the operands, then flips the boolean it pushed in place; an error from eq
// is passed on before any flip.
PS_Item* PS_Function_ne(Environment* env) {
  if (PS_Item* error = PS_Function_eq(env)) return error;
  PS_Item* top = PS_Get_Oper(env, 1);
  top->value.boolean = top->value.boolean ? 0 : 1;
  return nullptr;
}

PS_Item* PS_Function_ge(Environment* env) { return compare(env, Order::Ge); }
PS_Item* PS_Function_gt(Environment* env) { return compare(env, Order::Gt); }
PS_Item* PS_Function_le(Environment* env) { return compare(env, Order::Le); }
PS_Item* PS_Function_lt(Environment* env) { return compare(env, Order::Lt); }
PS_Item* PS_Function_and(Environment* env) { return logic(env, Logic::And); }
PS_Item* PS_Function_or(Environment* env) { return logic(env, Logic::Or); }
PS_Item* PS_Function_xor(Environment* env) { return logic(env, Logic::Xor); }

PS_Item* PS_Function_not(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER | PS_TYPE_BOOLEAN)) return error;
  PS_Item* a = PS_Pop_Oper_Stack(env);
  // The result is built before a is released, as it reads a's value. Integers are complemented bit
  // by bit, so 5 gives -6.
  PS_Item* result = a->type == PS_TYPE_INTEGER ? PS_Create_Integer_Item(env, ~a->value.integer)
                                               : PS_Create_Boolean_Item(env, a->value.boolean == 0);
  PS_Release_Item(env, &a);
  return PS_Push_Result(env, result);
}

PS_Item* PS_Function_bitshift(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_INTEGER, PS_TYPE_INTEGER)) return error;
  PS_Item* shift = PS_Pop_Oper_Stack(env);
  PS_Item* value = PS_Pop_Oper_Stack(env);
  int32_t s = shift->value.integer, v = value->value.integer;
  int32_t result = v;
  if (s > 0) {
    // Shifting as unsigned keeps negative values and bits moved into the sign well defined. The
    // count is taken modulo 32: 33 shifts by 1 and 32 changes nothing.
    uint32_t u = static_cast<uint32_t>(v) << (s & 31);
    memcpy(&result, &u, sizeof result);
  } else if (s < 0) {
    // The count modulo 32 of its magnitude; the sign is copied in.
    uint32_t n = (0u - static_cast<uint32_t>(s)) & 31u;
    // A count of -3 gives n = 3 and turns -16 into -2. The smallest 32-bit count gives n = 0,
    // since its magnitude 2^31 is a multiple of 32, and leaves v unchanged.
    result = v >> n;
  }
  PS_Release_Item(env, &shift);
  PS_Release_Item(env, &value);
  return PS_Push_Result(env, PS_Create_Integer_Item(env, result));
}
