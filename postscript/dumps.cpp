// Debug dumps: the framing lines and slot numbers of stacks, dictionaries
// and arrays (the per-item print writes nothing), and the dump operators.
#include "postscript/error.h"
#include "postscript/routines.h"

void PS_Dump_Stack(Environment* env, PS_Item* stack, int32_t width) {
  if (!stack || stack->type != PS_TYPE_STACK || !stack->value.stack) return;
  PS_Stack* body = stack->value.stack;
  // Slots are numbered from 0 at the bottom of the stack, and the capacity bounds the walk besides
  // top.
  for (int32_t i = 0; i < body->capacity && i < body->top; ++i) {
    if (!body->items[i]) continue;
    PS_Printf("%*d", width, i);
    PS_Print_Item(env, body->items[i]);
  }
}

void PS_Dump_Dict(Environment* env, PS_Item* dict, int32_t width) {
  if (!dict || dict->type != PS_TYPE_DICT || !dict->value.dict) return;
  PS_Dict* body = dict->value.dict;
  // The number printed is the hash slot, so the order is that of the table and not of definition;
  // gaps in the numbers are empty slots.
  for (int32_t i = 0; i < body->capacity; ++i) {
    if (!body->keys[i]) continue;
    PS_Printf("%*d", width, i);
    PS_Print_Item(env, body->keys[i]);
    PS_Printf("%*s", width, " ");
    PS_Print_Item(env, body->values[i]);
  }
}

void PS_Dump_Array(Environment* env, PS_Item* array, int32_t width) {
  if (!array || array->type != PS_TYPE_ARRAY || !array->value.interval) return;
  // Prints the address of the array item itself, not of its element storage.
  PS_Printf("%*s%p\n", width, "(Addr :", static_cast<void*>(array));
  PS_Item** elements = PS_Array_Elements(array);
  for (int32_t n = 1; n <= PS_Item_Length(array); ++n) {
    PS_Printf("%*d", width, n);
    // Both n and the start count from 1, hence the 2: start 1 and n 1 give index 0, start 3 and n
    // 2 give index 3.
    PS_Print_Item(env, elements[PS_Item_Start(array) - 2 + n]);
  }
}

PS_Item* PS_Function_dumpexec(Environment* env) {
  PS_Printf("---------- EXEC >>>>>>>>>>\n");
  PS_Dump_Stack(env, env->Exec_Stack, 2);
  PS_Printf("<<<<<<<<<< EXEC ----------\n");
  return nullptr;
}

PS_Item* PS_Function_dumpoper(Environment* env) {
  PS_Printf("---------- OPER >>>>>>>>>>\n");
  PS_Dump_Stack(env, env->Oper_Stack, 2);
  PS_Printf("<<<<<<<<<< OPER ----------\n");
  return nullptr;
}

PS_Item* PS_Function_dumpdict(Environment* env) {
  PS_Printf("---------- DICT >>>>>>>>>>\n");
  // On an error the dispatcher pushes the name dumpdict.
  PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_DICT);
  if (!error) {
    // Unlike dumpexec and dumpoper, which leave their stacks alone, this consumes its operand. The
    // closing line is printed on an error too, so the frame is complete either way.
    PS_Item* dict = PS_Pop_Oper_Stack(env);
    PS_Dump_Dict(env, dict, 2);
    PS_Release_Item(env, &dict);
  }
  PS_Printf("<<<<<<<<<< DICT ----------\n");
  return error;
}
