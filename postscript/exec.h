// The execution loop: runs what lies on Exec_Stack one step at a time,
// routes every object it produces to the execution or the operand stack,
// collects procedures between "{" and "}", and hands errors to errordict.
// Every loop step is one operation of the context's budget; a run also
// stops at a wall-clock deadline and when the memory zone is exhausted.
#pragma once

#include <cstdint>

#include "postscript/item.h"

// Runs steps until Exec_Stack holds fewer objects than at entry.
void PS_Run_Exec_Stack(Environment* env);
// Sends one object to Exec_Stack (to run) or Oper_Stack (as data).
void PS_Execute_Object(PS_Item* object, Environment* env);
// Runs the errordict procedure of an error; consumes the item's reference.
void PS_Handle_Error(Environment* env, PS_Item* error);

PS_Item* PS_Step_Array(Environment* env);
PS_Item* PS_Step_String(Environment* env);
PS_Item* PS_Step_File(Environment* env);
PS_Item* PS_Step_Name(Environment* env);
PS_Item* PS_Step_Operator(Environment* env);

// Character sources of the object on top of Exec_Stack.
int8_t PS_Read_String_Source(Environment* env);
int8_t PS_Read_Exec_File(Environment* env);

// The only way an operator runs PostScript code: pushes the object onto
// Exec_Stack and runs the loop until it is done. When Exec_Stack refuses
// the push (full) nothing runs and the result is "limitcheck"; the same
// error comes back once an execution limit has been reached, so that a
// looping operator stops. The caller holds a reference on the object (a
// refused object nobody holds is freed).
PS_Item* PS_Push_And_Run(Environment* env, PS_Item* object);

enum PS_Limit_Kind : int32_t {
  PS_LIMIT_NONE = 0,
  PS_LIMIT_OPERATIONS = 1,
  PS_LIMIT_TIME = 2,
  PS_LIMIT_MEMORY = 3,
  PS_LIMIT_OUTPUT = 4
};
constexpr int64_t PS_DEFAULT_OPERATION_BUDGET = 100000000;
constexpr int64_t PS_DEFAULT_TIME_LIMIT_MS = 30000;
// What a run may write to the output sink (print, =, pstack, messages).
constexpr int64_t PS_OUTPUT_LIMIT = int64_t{1} << 20;

// Sets the budget, the deadline (from now) and the output budget
// (PS_OUTPUT_LIMIT) and clears the limit mark. A context that never had
// limits set gets the defaults at its first run.
void PS_Set_Limits(Environment* env, int64_t operations, int64_t milliseconds);
// Counts one operation (loop steps, charstring commands). False once a limit
// is reached: the first time one line "PS limit reached: <kind>" is written
// and the context is marked; every run then empties Exec_Stack down to the
// level it started at, without running errordict or stopped.
bool PS_Count_Operation(Environment* env);
PS_Limit_Kind PS_Limit_Reached(const Environment* env);
