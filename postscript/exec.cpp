// The execution loop, its steps, the error handler and the execution limits.
#include "postscript/exec.h"

#include <chrono>
#include <limits>
#include <string>

#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/filereader.h"
#include "postscript/operators.h"
#include "postscript/scanner.h"

namespace {

// Drives PostScript objects through two stacks: the top of Exec_Stack is stepped once per loop
// turn, and what the step yields goes through PS_Execute_Object back to Exec_Stack or over to
// Oper_Stack. Strings, arrays and files stay on top between steps and keep their progress in the
// counter of their slot, while names and operators are popped before they act. Operators may start
// nested runs, which end at the stack level they began with. Before a step, PS_Count_Operation
// tests the limits, and once one is reached the mark in the context makes the enclosing runs empty
// their levels too.
int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The counter of the top Exec_Stack slot.
int32_t* topCounter(Environment* env) {
  PS_Stack* stack = env->Exec_Stack ? env->Exec_Stack->value.stack : nullptr;
  if (!stack || stack->top <= 0 || !stack->counters) return nullptr;
  // The counter belongs to the slot and not to the item, so the pointer must be fetched again
  // after a push or pop that may change the top.
  return &stack->counters[stack->top - 1];
}

void dropTop(Environment* env) {
  PS_Item* item = PS_Pop_Exec_Stack(env);
  PS_Release_Item(env, &item);
}

// Moves the top of Exec_Stack to Oper_Stack.
void moveTopToOperands(Environment* env) {
  // The popped reference is held until the push is done, so the item outlives the move between the
  // stacks.
  PS_Item* item = PS_Pop_Exec_Stack(env);
  PS_Push_Oper_Stack(env, item);
  PS_Release_Item(env, &item);
}

void markLimit(Environment* env, PS_Limit_Kind kind) {
  // Indexed by PS_Limit_Kind, so the order must follow the enum: kind 2 gives "time".
  static const char* const names[] = {"", "operations", "time", "memory", "output"};
  env->Limit_Reached = kind;
  // Written past the output budget: the line says why the output ends.
  const std::string line = std::string("PS limit reached: ") + names[kind] + "\n";
  PS_Write_Notice(line.data(), line.size());
}

}  // namespace

// Zero or negative arguments select the defaults. The operation count restarts as well, so a
// context that hit a limit can run again after this call.
void PS_Set_Limits(Environment* env, int64_t operations, int64_t milliseconds) {
  env->Operation_Budget = operations > 0 ? operations : PS_DEFAULT_OPERATION_BUDGET;
  env->Time_Limit_Ms = milliseconds > 0 ? milliseconds : PS_DEFAULT_TIME_LIMIT_MS;
  env->Operation_Count = 0;
  // Milliseconds become nanoseconds: the default 30000 ms puts the deadline 30,000,000,000 ns from
  // now on the steady clock, which changes of the system time do not move.
  env->Deadline_Ns = nowNs() + env->Time_Limit_Ms * 1000000;
  env->Limit_Reached = PS_LIMIT_NONE;
  PS_Set_Output_Budget(PS_OUTPUT_LIMIT);
}

bool PS_Count_Operation(Environment* env) {
  // The first limit stays in force: later calls fail here, before they count or write a second
  // notice.
  if (env->Limit_Reached) return false;
  // A budget of zero marks a context whose limits were not set yet.
  if (env->Operation_Budget <= 0) PS_Set_Limits(env, PS_DEFAULT_OPERATION_BUDGET, PS_DEFAULT_TIME_LIMIT_MS);
  if (PS_Output_Exhausted()) {
    markLimit(env, PS_LIMIT_OUTPUT);
    return false;
  }
  // A budget of 100 lets 100 operations through; the 101st trips the limit.
  if (++env->Operation_Count > env->Operation_Budget) {
    markLimit(env, PS_LIMIT_OPERATIONS);
    return false;
  }
  // The clock is read once in 65,536 operations to keep the loop cheap, so a passed deadline is
  // noticed at the next multiple of that number. A run shorter than that does not test the time at
  // all.
  if ((env->Operation_Count & 0xFFFF) == 0 && nowNs() > env->Deadline_Ns) {
    markLimit(env, PS_LIMIT_TIME);
    return false;
  }
  if (env->zone && VM_Zone_Exhausted(env->zone)) {
    markLimit(env, PS_LIMIT_MEMORY);
    return false;
  }
  return true;
}

PS_Limit_Kind PS_Limit_Reached(const Environment* env) { return static_cast<PS_Limit_Kind>(env->Limit_Reached); }

void PS_Run_Exec_Stack(Environment* env) {
  // The level includes the object to run: entered with 3 objects, the loop ends when 2 are left.
  // Objects below belong to the enclosing run and must stay untouched.
  const int32_t level = PS_Stack_Count(env->Exec_Stack);
  if (level == 0) return;
  while (PS_Stack_Count(env->Exec_Stack) >= level) {
    if (!PS_Count_Operation(env)) {
      // A limit ends every run: nothing more of this level is executed.
      while (PS_Stack_Count(env->Exec_Stack) >= level) dropTop(env);
      return;
    }
    PS_Item* error = nullptr;
    switch (PS_Get_Exec_Stack_Item(env, 1)->type) {
      case PS_TYPE_STRING:
        error = PS_Step_String(env);
        break;
      case PS_TYPE_ARRAY:
        error = PS_Step_Array(env);
        break;
      case PS_TYPE_FILE:
        error = PS_Step_File(env);
        break;
      case PS_TYPE_OpCode:
        error = PS_Step_Operator(env);
        break;
      case PS_TYPE_NAME:
        error = PS_Step_Name(env);
        break;
      default:
        // Other types have nothing to execute and count as data.
        moveTopToOperands(env);
        break;
    }
    // The step has returned by now, so the handler's own nested run starts from a settled stack.
    if (error) PS_Handle_Error(env, error);
    if (env->Poll_Callback) env->Poll_Callback();
  }
}

void PS_Execute_Object(PS_Item* object, Environment* env) {
  if (env->Trace_Enabled) {
    PS_Printf("E> \n");
    PS_Print_Item(env, object);
    PS_Printf("\n");
  }
  // A scan that met the end of its text without a token passes null.
  if (!object) return;
  if (object->type == PS_TYPE_OpCode) {
    // The closing brace must run even while a procedure is being collected, because it is what
    // ends the collecting. Other operators are set aside as operands until the depth is back at
    // zero.
    if (object->value.opcode == PS_OP_BRACERIGHT) {
      if (env->Proc_Depth > std::numeric_limits<int32_t>::min()) env->Proc_Depth--;
      PS_Push_Exec_Stack(env, object);
    } else if (env->Proc_Depth > 0) {
      PS_Push_Oper_Stack(env, object);
    } else {
      PS_Push_Exec_Stack(env, object);
    }
    return;
  }
  if (object->type == PS_TYPE_PROC) {
    // Nested procedures are counted: "{ 1 { 2 } }" takes the depth through 1, 2, 1 and 0. The
    // comparison keeps the increment from overflowing.
    if (env->Proc_Depth < std::numeric_limits<int32_t>::max()) env->Proc_Depth++;
    PS_Push_Oper_Stack(env, object);
    return;
  }
  // Inside a procedure body even executable names are stored as data; they run later, when the
  // finished array is stepped.
  if (object->attribute == PS_EXECUTABLE && env->Proc_Depth <= 0)
    PS_Push_Exec_Stack(env, object);
  else
    PS_Push_Oper_Stack(env, object);
}

// Handles one element per call and leaves the array on Exec_Stack until the counter has passed the
// last one.
PS_Item* PS_Step_Array(Environment* env) {
  PS_Item* array = PS_Get_Exec_Stack_Item(env, 1);
  if (array->attribute != PS_EXECUTABLE) {
    moveTopToOperands(env);
    return nullptr;
  }
  int32_t* counter = topCounter(env);
  PS_Interval* interval = array->value.interval;
  // The counter is 1-based, so 1 to length are valid. With length 3, a counter of 4 means the
  // array is done.
  if (!interval || !counter || *counter > interval->length || *counter < 1) {
    dropTop(env);
    return nullptr;
  }
  auto* data = static_cast<PS_Array_Data*>(interval->storage);
  // Both start and counter are 1-based, hence the 2: start 4 and counter 2 give element 4 of the
  // zero-based storage. The 64-bit sum cannot overflow.
  int64_t index = int64_t{interval->start} + *counter - 2;
  // Advance before the element is executed: execution may push a new top, and the array must go on
  // with the next element when it surfaces again.
  ++*counter;
  PS_Item* element = index >= 0 && index < data->count ? data->elements[index] : nullptr;
  // An empty element, or one outside the storage, is skipped; the array stays on the stack for the
  // next step.
  if (!element) return nullptr;
  // A procedure inside a procedure is an operand, for example the body handed to if, so an
  // executable array is pushed and not run.
  if (element->attribute == PS_EXECUTABLE && element->type != PS_TYPE_ARRAY)
    PS_Execute_Object(element, env);
  else
    PS_Push_Oper_Stack(env, element);
  return nullptr;
}

// The counter stands on the character delivered last, so it moves first and reads afterwards. With
// length 3 and counter 1 the calls deliver characters 2 and 3, then the end.
int8_t PS_Read_String_Source(Environment* env) {
  PS_Item* string = PS_Get_Exec_Stack_Item(env, 1);
  int32_t* counter = topCounter(env);
  if (!string || string->type != PS_TYPE_STRING || !string->value.interval || !counter) return PS_END_OF_INPUT;
  PS_Interval* interval = string->value.interval;
  // The counter stops at length + 1, so repeated calls at the end keep reporting the end, and
  // PS_Step_String then drops the string.
  if (*counter <= interval->length) ++*counter;
  if (*counter > interval->length) return PS_END_OF_INPUT;
  const auto* data = static_cast<const PS_String_Data*>(interval->storage);
  int64_t index = int64_t{interval->start} + *counter - 2;
  if (index < 0 || index >= data->text.Length()) return PS_END_OF_INPUT;
  auto c = static_cast<int8_t>(data->text.Text()[index]);
  // The value is signed, so bytes from 128 up are negative and become '?' together with the
  // control characters.
  return c <= 31 || c == 127 ? '?' : c;
}

PS_Item* PS_Step_String(Environment* env) {
  PS_Item* string = PS_Get_Exec_Stack_Item(env, 1);
  int32_t* counter = topCounter(env);
  PS_Interval* interval = string->value.interval;
  if (!interval || !counter || *counter > interval->length || *counter < 1) {
    dropTop(env);
    return nullptr;
  }
  const auto* data = static_cast<const PS_String_Data*>(interval->storage);
  int64_t index = int64_t{interval->start} + *counter - 2;
  if (index < 0 || index >= data->text.Length()) {
    dropTop(env);
    return nullptr;
  }
  // The lookahead is not stored between steps: the counter still stands on the character where the
  // last scan stopped, and it is read again here.
  auto lookahead = static_cast<int8_t>(data->text.Text()[index]);
  // The byte 4 would read as the end of the text without consuming it, and
  // the string would be stepped again for ever: it reads as the source
  // delivers it.
  if (lookahead == PS_END_OF_INPUT) lookahead = '?';
  PS_Item* token = nullptr;
  PS_Scan_Token(env, &lookahead, &token, PS_Read_String_Source);
  PS_Execute_Object(token, env);
  return nullptr;
}

int8_t PS_Read_Exec_File(Environment* env) {
  PS_Item* file = PS_Get_Exec_Stack_Item(env, 1);
  if (!file || file->type != PS_TYPE_FILE) return PS_END_OF_INPUT;
  return PS_Read_File_Char(env, file);
}

PS_Item* PS_Step_File(Environment* env) {
  PS_Item* file = PS_Get_Exec_Stack_Item(env, 1);
  int32_t* counter = topCounter(env);
  PS_File_Data* data = file->value.file;
  // Progress is a percentage of the bytes consumed: position 512 of 2048 reports 25.
  if (env->Progress_Callback && data && data->input && data->input->length > 0)
    env->Progress_Callback(static_cast<int32_t>(data->input->position * 100.0 / data->input->length), data);
  // For a file the slot counter holds the lookahead character instead of a position. A value up to
  // 1 means none is kept, and a blank starts the scan.
  int8_t lookahead = counter && *counter > 1 ? static_cast<int8_t>(*counter) : ' ';
  // The end met by one scan is acted on a step later, so the token that touched the end of the
  // file still runs.
  if (lookahead == PS_END_OF_INPUT || !counter) {
    dropTop(env);
    return nullptr;
  }
  PS_Item* token = nullptr;
  PS_Scan_Token(env, &lookahead, &token, PS_Read_Exec_File);
  // The scan leaves the file on top: its slot keeps the lookahead.
  if ((counter = topCounter(env))) *counter = lookahead;
  // Execute after the lookahead is stored, because the token may put another object on top of the
  // file.
  if (token) PS_Execute_Object(token, env);
  return nullptr;
}

PS_Item* PS_Step_Name(Environment* env) {
  // The name leaves before its value is run, so the value takes its place on Exec_Stack.
  PS_Item* name = PS_Pop_Exec_Stack(env);
  PS_Item* value = nullptr;
  PS_Item* error = PS_Lookup_Dict_Stack(env, name, &value);
  if (error) {
    // The name that was not found becomes the operand the error handler finds on top.
    PS_Push_Oper_Stack(env, name);
  } else {
    PS_Execute_Object(value, env);
    PS_Release_Item(env, &value);
  }
  PS_Release_Item(env, &name);
  return error;
}

PS_Item* PS_Step_Operator(Environment* env) {
  // The operator leaves the stack first, so what it pushes or looks up there, as run and
  // currentfile do, meets the object that called it. The reference is kept until it has finished.
  PS_Item* op = PS_Pop_Exec_Stack(env);
  PS_Item* error = PS_Execute_Operator(env, op);
  PS_Release_Item(env, &op);
  return error;
}

// The outcome depends on the context: after a limit the error is merely released, inside a stopped
// context it unwinds through Stop_Flag, and otherwise it is run as a procedure with Error_Dict on
// the dictionary stack.
void PS_Handle_Error(Environment* env, PS_Item* error) {
  if (!error) return;
  if (env->Limit_Reached) {
    // After a limit no handler runs.
  } else if (env->Stopped_Active) {
    // As stop does: the offending name goes, the running object is ended.
    PS_Item* offending = PS_Pop_Oper_Stack(env);
    PS_Release_Item(env, &offending);
    if (PS_Stack_Count(env->Exec_Stack) > 0) dropTop(env);
    env->Stop_Flag = 1;
  } else {
    uint8_t trace = env->Trace_Enabled;
    // Tracing pauses while the handler runs, and the saved setting returns afterwards.
    env->Trace_Enabled = 0;
    // Only a dictionary that was pushed is popped again: a full Dict_Stack
    // must not lose the document's own top dictionary.
    bool pushed = PS_Push_Dict_Stack(env, env->Error_Dict);
    PS_Item* refused = PS_Push_And_Run(env, error);
    // An error from running the handler is released and not handled again, which would recurse.
    PS_Release_Item(env, &refused);
    if (pushed) {
      PS_Item* dict = PS_Pop_Dict_Stack(env);
      PS_Release_Item(env, &dict);
    }
    env->Trace_Enabled = trace;
  }
  PS_Release_Item(env, &error);
}

PS_Item* PS_Push_And_Run(Environment* env, PS_Item* object) {
  if (env->Limit_Reached || !object) return PS_Error(env, "limitcheck");
  if (!PS_Push_Exec_Stack(env, object)) return PS_Error(env, "limitcheck");
  // The level taken at entry counts the object just pushed, so this returns when the object and
  // all it pushed are gone.
  PS_Run_Exec_Stack(env);
  return env->Limit_Reached ? PS_Error(env, "limitcheck") : nullptr;
}
