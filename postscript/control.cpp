// Control operators. exec, if and ifelse place a procedure on Exec_Stack for
// the running loop; loop, for, repeat and stopped run theirs through
// PS_Push_And_Run, which refuses (limitcheck) on a full Exec_Stack or once
// an execution limit is reached, so no loop outlives the limits. exit and
// stop end the innermost running object and raise a flag the looping
// operators test between passes.
#include <cmath>

#include "psbase/numeric.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/routines.h"

namespace {

bool isProcedure(const PS_Item* item) { return item->attribute == PS_EXECUTABLE; }

// Runs one pass of a looping operator's procedure. True when the loop must
// end: an error, or a limit reached (in an exhausted memory zone the error
// object itself cannot be made, so the mark is what tells).
bool runPass(Environment* env, PS_Item* proc, PS_Item** error) {
  *error = PS_Push_And_Run(env, proc);
  return *error || env->Limit_Reached;
}

}  // namespace

PS_Item* PS_Function_exec(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  if (item->type & (PS_TYPE_ARRAY | PS_TYPE_NAME | PS_TYPE_STRING | PS_TYPE_FILE | PS_TYPE_OpCode))
    PS_Push_Exec_Stack(env, item);
  else
    PS_Push_Oper_Stack(env, item);
  PS_Release_Item(env, &item);
  return nullptr;
}

PS_Item* PS_Function_if(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_ARRAY, PS_TYPE_BOOLEAN)) return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (!isProcedure(proc)) {
    PS_Push_Back(env, {proc});
    return PS_Error(env, "typecheck");
  }
  PS_Item* condition = PS_Pop_Oper_Stack(env);
  if (condition->value.boolean) PS_Push_Exec_Stack(env, proc);
  PS_Release_Item(env, &condition);
  PS_Release_Item(env, &proc);
  return nullptr;
}

PS_Item* PS_Function_ifelse(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_3(env, PS_TYPE_ARRAY, PS_TYPE_ARRAY, PS_TYPE_BOOLEAN)) return error;
  PS_Item* second = PS_Pop_Oper_Stack(env);
  PS_Item* first = PS_Pop_Oper_Stack(env);
  if (!isProcedure(first) || !isProcedure(second)) {
    PS_Push_Back(env, {first, second});
    return PS_Error(env, "typecheck");
  }
  PS_Item* condition = PS_Pop_Oper_Stack(env);
  PS_Push_Exec_Stack(env, condition->value.boolean ? first : second);
  PS_Release_Item(env, &condition);
  PS_Release_Item(env, &first);
  PS_Release_Item(env, &second);
  return nullptr;
}

PS_Item* PS_Function_loop(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (!isProcedure(proc)) {
    PS_Push_Back(env, {proc});
    return PS_Error(env, "typecheck");
  }
  env->Exit_Flag = env->Stop_Flag = 0;
  PS_Item* error = nullptr;
  while (!env->Exit_Flag && !env->Stop_Flag && !runPass(env, proc, &error)) {
  }
  env->Exit_Flag = env->Stop_Flag = 0;
  PS_Release_Item(env, &proc);
  return error;
}

PS_Item* PS_Function_for(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_4(env, PS_TYPE_ARRAY, PS_TYPE_INTEGER | PS_TYPE_REAL,
                                        PS_TYPE_INTEGER | PS_TYPE_REAL, PS_TYPE_INTEGER | PS_TYPE_REAL))
    return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (!isProcedure(proc)) {
    PS_Push_Back(env, {proc});
    return PS_Error(env, "typecheck");
  }
  PS_Item* limitItem = PS_Pop_Oper_Stack(env);
  PS_Item* incrementItem = PS_Pop_Oper_Stack(env);
  PS_Item* initialItem = PS_Pop_Oper_Stack(env);
  const bool integers = initialItem->type == PS_TYPE_INTEGER && incrementItem->type == PS_TYPE_INTEGER;
  const float limit = PS_Real_Value(limitItem);
  const float increment = PS_Real_Value(incrementItem);
  // Integer mode counts in 64 bits, so the control value always moves; a
  // real control value that the increment no longer changes ends the loop.
  int64_t count = integers ? initialItem->value.integer : 0;
  const int64_t step = integers ? incrementItem->value.integer : 0;
  float control = PS_Real_Value(initialItem);
  PS_Release_Item(env, &limitItem);
  PS_Release_Item(env, &incrementItem);
  PS_Release_Item(env, &initialItem);

  PS_Item* error = nullptr;
  for (;;) {
    double value = integers ? static_cast<double>(count) : control;
    if (increment > 0 ? !(limit >= value) : !(value >= limit)) break;
    if (env->Exit_Flag) break;
    PS_Item* number = integers ? PS_Create_Integer_Item(env, count >= INT32_MIN && count <= INT32_MAX
                                                                 ? static_cast<int32_t>(count)
                                                                 : INT32_MIN)
                               : PS_Create_Real_Item(env, control);
    if ((error = PS_Push_Result(env, number)) || env->Limit_Reached) break;
    if (runPass(env, proc, &error)) break;
    if (integers) {
      if (__builtin_add_overflow(count, step, &count)) break;
    } else {
      float next = control + increment;
      if (next == control && increment != 0) break;
      control = next;
    }
  }
  env->Exit_Flag = 0;
  PS_Release_Item(env, &proc);
  return error;
}

PS_Item* PS_Function_repeat(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_ARRAY, PS_TYPE_INTEGER)) return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (!isProcedure(proc)) {
    PS_Push_Back(env, {proc});
    return PS_Error(env, "typecheck");
  }
  PS_Item* countItem = PS_Pop_Oper_Stack(env);
  int32_t count = countItem->value.integer;
  PS_Release_Item(env, &countItem);
  PS_Item* error = nullptr;
  for (int32_t pass = 1; pass <= count && !env->Exit_Flag; ++pass)
    if (runPass(env, proc, &error)) break;
  env->Exit_Flag = 0;
  PS_Release_Item(env, &proc);
  return error;
}

PS_Item* PS_Function_exit(Environment* env) {
  PS_Item* top = PS_Pop_Exec_Stack(env);
  if (!top) return PS_Error(env, "invalidexit");
  PS_Release_Item(env, &top);
  env->Exit_Flag = 1;
  return nullptr;
}

PS_Item* PS_Function_stop(Environment* env) {
  PS_Item* top = PS_Pop_Exec_Stack(env);
  if (!top) return PS_Error(env, "invalidexit");
  PS_Release_Item(env, &top);
  env->Stop_Flag = 1;
  return nullptr;
}

PS_Item* PS_Function_stopped(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  env->Stopped_Active = 1;
  env->Stop_Flag = 0;
  PS_Item* object = PS_Pop_Oper_Stack(env);
  PS_Item* error = PS_Push_And_Run(env, object);
  PS_Release_Item(env, &object);
  if (!error && !env->Limit_Reached) error = PS_Push_Result(env, PS_Create_Boolean_Item(env, env->Stop_Flag != 0));
  env->Stopped_Active = 0;
  env->Stop_Flag = 0;
  return error;
}

PS_Item* PS_Function_countexecstack(Environment* env) {
  return PS_Push_Result(env, PS_Create_Integer_Item(env, PS_Stack_Count(env->Exec_Stack)));
}

// execstack and dictstack: the stack's objects, bottom first, into the
// array's interval; the result is the filled part.
PS_Item* PS_Copy_Stack_Into_Array(Environment* env, PS_Item* stack) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* array = PS_Pop_Oper_Stack(env);
  int32_t n = PS_Stack_Count(stack);
  if (array->access != PS_ACCESS_UNLIMITED || PS_Item_Length(array) < n) {
    bool access = array->access != PS_ACCESS_UNLIMITED;
    PS_Push_Back(env, {array});
    return PS_Error(env, access ? "invalidaccess" : "rangecheck");
  }
  for (int32_t i = 0; i < n; ++i) PS_Set_Array_Element(env, array, i + 1, PS_Get_Stack_Item(stack, n - i));
  PS_Item* result = PS_Create_Sub_Array_Item(env, array, PS_Item_Start(array), n);
  PS_Release_Item(env, &array);
  return PS_Push_Result(env, result);
}

PS_Item* PS_Function_execstack(Environment* env) { return PS_Copy_Stack_Into_Array(env, env->Exec_Stack); }

PS_Item* PS_Function_quit(Environment*) { return nullptr; }
PS_Item* PS_Function_start(Environment*) { return nullptr; }
