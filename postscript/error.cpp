// Error items and the operand checks every operator starts with.
#include "postscript/error.h"

#include <initializer_list>

#include "postscript/dict.h"

// Turns an error name into an item the execution loop can run, and tests the operand stack before
// an operator takes anything from it. The numbered checks pass their masks to checkOpers, which
// compares the count first and the types second, so a short stack ends as stackunderflow. The
// checks read the operands without popping them, so a failing operator leaves them for the error
// handler.
const char* const PS_Error_Names[17] = {
    "dictfull",    "dictstackunderflow", "invalidaccess",  "invalidexit",     "invalidfileaccess", "invalidfont",
    "ioerror",     "limitcheck",         "nocurrentpoint", "rangecheck",      "stackunderflow",    "syntaxerror",
    "typecheck",   "undefined",          "undefinedfilename", "undefinedresult", "unmatchedmark"};

// A null context or a missing Error_Dict skips the lookup and goes straight to the fallback.
PS_Item* PS_Error(Environment* env, const PS_String& name) {
  if (env && env->Error_Dict)
    if (PS_Item* handler = PS_Lookup_Dict(env->Error_Dict, name)) return handler;
  PS_Item* fallback = PS_Create_String_Item(env, PS_String("=="));
  // Whoever receives an error item releases it, as PS_Handle_Error does, so the new string needs a
  // reference to give up.
  PS_Add_Ref(fallback);
  return fallback;
}

PS_Item* PS_Error(Environment* env, const char* name) { return PS_Error(env, PS_String(name)); }

PS_Item* PS_Check_Opers_Count(Environment* env, int32_t n) {
  // An exact count passes: with three operands and n = 3 the test 3 < 3 is false.
  if (PS_Stack_Count(env->Oper_Stack) < n) return PS_Error(env, "stackunderflow");
  return nullptr;
}

namespace {

// Masks are listed from the top of the stack downwards: {PS_TYPE_STRING, PS_TYPE_FILE} wants a
// string on top and a file beneath it. A mask may join several types with |.
PS_Item* checkOpers(Environment* env, std::initializer_list<uint16_t> masks) {
  if (PS_Item* error = PS_Check_Opers_Count(env, static_cast<int32_t>(masks.size()))) return error;
  int32_t depth = 1;
  for (uint16_t mask : masks)
    if (PS_Item* error = PS_Check_Item_Type(env, PS_Get_Oper(env, depth++), mask)) return error;
  return nullptr;
}

}  // namespace

PS_Item* PS_Check_Opers_1(Environment* env, uint16_t m1) { return checkOpers(env, {m1}); }
PS_Item* PS_Check_Opers_2(Environment* env, uint16_t m1, uint16_t m2) { return checkOpers(env, {m1, m2}); }
PS_Item* PS_Check_Opers_3(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3) {
  return checkOpers(env, {m1, m2, m3});
}
PS_Item* PS_Check_Opers_4(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4) {
  return checkOpers(env, {m1, m2, m3, m4});
}
PS_Item* PS_Check_Opers_5(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5) {
  return checkOpers(env, {m1, m2, m3, m4, m5});
}
PS_Item* PS_Check_Opers_6(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5,
                          uint16_t m6) {
  return checkOpers(env, {m1, m2, m3, m4, m5, m6});
}
PS_Item* PS_Check_Opers_12(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5,
                           uint16_t m6, uint16_t m7, uint16_t m8, uint16_t m9, uint16_t m10, uint16_t m11,
                           uint16_t m12) {
  return checkOpers(env, {m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12});
}
