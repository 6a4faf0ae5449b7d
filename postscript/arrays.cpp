// The construction pair "]" and "}".
#include "postscript/arrays.h"

#include "postscript/error.h"

namespace {

// Collects the items above the nearest mark of the given type into a new
// array; "stackunderflow" with the stack unchanged when there is no mark.
PS_Item* collect(Environment* env, uint16_t markType, int32_t attribute) {
  int32_t k = 1;
  for (;; ++k) {
    PS_Item* item = PS_Get_Oper(env, k);
    if (!item) return PS_Error(env, "stackunderflow");
    if (item->type == markType) break;
  }
  PS_Item* array = PS_Create_Array_Item(env, k - 1);
  // No room for the array: the stack stays as it was.
  if (!array) return PS_Error(env, "limitcheck");
  array->attribute = attribute;
  array->access = PS_ACCESS_UNLIMITED;
  PS_Item** elements = PS_Array_Elements(array);
  for (int32_t i = k - 2; i >= 0; --i) elements[i] = PS_Pop_Oper_Stack(env);
  PS_Item* mark = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &mark);
  PS_Push_Oper_Stack(env, array);
  return nullptr;
}

}  // namespace

PS_Item* PS_Function_braceright(Environment* env) { return collect(env, PS_TYPE_PROC, PS_EXECUTABLE); }

PS_Item* PS_Function_bracketright(Environment* env) { return collect(env, PS_TYPE_MARK, PS_LITERAL); }
