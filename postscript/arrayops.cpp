// Array operators and the container operators shared with strings and
// dictionaries: array, length, get, put, getinterval, putinterval, aload,
// astore and forall.
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// The most elements an array may have, as standard PostScript limits it.
constexpr int32_t kMaxArray = 65535;
// Types are single bits, so one mask can name several kinds of operand that a check accepts.
constexpr uint16_t kContainer = PS_TYPE_ARRAY | PS_TYPE_STRING | PS_TYPE_DICT;

// Maps an index counted from 0 to its slot. An item's start counts from 1 and need not be 1, so
// with start 4 index 2 is slot 5 of the elements. Nothing is checked here: callers must keep the
// index below the item's length, and the slot may hold null.
PS_Item** slotOf(PS_Item* array, int32_t index) {
  return &PS_Array_Elements(array)[PS_Item_Start(array) - 1 + index];
}

}  // namespace

PS_Item* PS_Function_array(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER)) return error;
  // The count is only read here and popped once the array exists, so each refusal leaves it on the
  // stack.
  int32_t n = PS_Get_Oper(env, 1)->value.integer;
  if (n < 0) return PS_Error(env, "rangecheck");
  if (n > kMaxArray) return PS_Error(env, "limitcheck");
  PS_Item* array = PS_Create_Array_Item(env, n);
  // One null item is shared by all the slots; an empty array needs none, so its absence is no
  // failure then.
  PS_Item* null = n > 0 ? PS_Create_Null_Item(env) : nullptr;
  if (!array || (n > 0 && !null)) {
    PS_Free_Item(env, &array);
    PS_Free_Item(env, &null);
    return PS_Error(env, "limitcheck");
  }
  // PS_Set_Array_Element counts from 1, unlike slotOf, which counts from 0.
  for (int32_t i = 1; i <= n; ++i) PS_Set_Array_Element(env, array, i, null);
  PS_Item* count = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &count);
  PS_Push_Oper_Stack(env, array);
  return nullptr;
}

PS_Item* PS_Function_length(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kContainer)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  // A dictionary reports the entries in use, not its capacity. The number is read before the item
  // is released.
  int32_t length = item->type == PS_TYPE_DICT ? item->value.dict->used : PS_Item_Length(item);
  PS_Release_Item(env, &item);
  return PS_Push_Result(env, PS_Create_Integer_Item(env, length));
}

PS_Item* PS_Function_get(Environment* env) {
  // The masks are listed from the top of the stack down: the key lies above its container.
  if (PS_Item* error = PS_Check_Opers_2(env, PS_KEY_TYPES, kContainer)) return error;
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* container = PS_Pop_Oper_Stack(env);
  PS_Item* result = nullptr;
  const char* refusal = nullptr;
  PS_Item* error = nullptr;
  if (container->type == PS_TYPE_DICT) {
    error = PS_Get_Dict_Value(env, container, key, &result);
  } else if (key->type != PS_TYPE_INTEGER) {
    refusal = "typecheck";
  } else if (key->value.integer < 0 || key->value.integer >= PS_Item_Length(container)) {
    refusal = "rangecheck";
  } else if (container->type == PS_TYPE_ARRAY) {
    result = *slotOf(container, key->value.integer);
    // The element belongs to the container, whose reference is given up below; a reference of our
    // own keeps the element alive past that.
    PS_Add_Ref(result);
  } else {
    result = PS_Create_Integer_Item(env, bytesOf(container)[key->value.integer]);
    PS_Add_Ref(result);
  }
  if (refusal) error = PS_Error(env, refusal);
  // Having no result and no error counts as a failed allocation. Both operands go back, the key on
  // top as before.
  if (error || !result) {
    PS_Push_Back(env, {container, key});
    return error ? error : PS_Error(env, "limitcheck");
  }
  PS_Push_Oper_Stack(env, result);
  PS_Release_Item(env, &result);
  PS_Release_Item(env, &container);
  PS_Release_Item(env, &key);
  return nullptr;
}

PS_Item* PS_Function_put(Environment* env) {
  // The value may be of any type, hence the full mask; strings narrow it further down.
  if (PS_Item* error = PS_Check_Opers_3(env, 0xFFFF, PS_KEY_TYPES, kContainer)) return error;
  PS_Item* value = PS_Pop_Oper_Stack(env);
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* container = PS_Pop_Oper_Stack(env);
  PS_Item* error = nullptr;
  if (container->type == PS_TYPE_DICT) {
    error = PS_Put_Dict_Value(env, container, key, value);
  } else if (key->type != PS_TYPE_INTEGER || (container->type == PS_TYPE_STRING && value->type != PS_TYPE_INTEGER)) {
    error = PS_Error(env, "typecheck");
  } else if (key->value.integer < 0 || key->value.integer >= PS_Item_Length(container) ||
             (container->type == PS_TYPE_STRING && (value->value.integer < 0 || value->value.integer > 255))) {
    error = PS_Error(env, "rangecheck");
  } else if (container->type == PS_TYPE_ARRAY) {
    PS_Set_Array_Element(env, container, key->value.integer + 1, value);
  } else {
    bytesOf(container)[key->value.integer] = static_cast<uint8_t>(value->value.integer);
  }
  if (error) {
    PS_Push_Back(env, {container, key, value});
    return error;
  }
  PS_Release_Item(env, &container);
  PS_Release_Item(env, &key);
  PS_Release_Item(env, &value);
  return nullptr;
}

PS_Item* PS_Function_getinterval(Environment* env) {
  if (PS_Item* error =
          PS_Check_Opers_3(env, PS_TYPE_INTEGER, PS_TYPE_INTEGER, PS_TYPE_ARRAY | PS_TYPE_STRING))
    return error;
  PS_Item* count = PS_Pop_Oper_Stack(env);
  PS_Item* index = PS_Pop_Oper_Stack(env);
  PS_Item* container = PS_Pop_Oper_Stack(env);
  // 64-bit sums cannot overflow, so 2147483647 plus 1 is compared with the length as it is. An
  // index equal to the length passes if the count is 0.
  int64_t i = index->value.integer, n = count->value.integer;
  const char* refusal = !readable(container)                                    ? "invalidaccess"
                        : (i < 0 || n < 0 || i + n > PS_Item_Length(container)) ? "rangecheck"
                                                                                 : nullptr;
  PS_Item* result = nullptr;
  if (!refusal) {
    // The container may itself start further in, so its own start is added: start 3 with index 2
    // gives 5, still counted from 1.
    int32_t start = PS_Item_Start(container) + static_cast<int32_t>(i);
    result = container->type == PS_TYPE_ARRAY
                 ? PS_Create_Sub_Array_Item(env, container, start, static_cast<int32_t>(n))
                 : PS_Create_Sub_String_Item(env, container, start, static_cast<int32_t>(n));
    if (!result) refusal = "limitcheck";
  }
  if (refusal) {
    PS_Push_Back(env, {container, index, count});
    return PS_Error(env, refusal);
  }
  PS_Release_Item(env, &container);
  PS_Release_Item(env, &index);
  PS_Release_Item(env, &count);
  PS_Push_Oper_Stack(env, result);
  return nullptr;
}

PS_Item* PS_Function_putinterval(Environment* env) {
  constexpr uint16_t kSequence = PS_TYPE_ARRAY | PS_TYPE_STRING;
  if (PS_Item* error = PS_Check_Opers_3(env, kSequence, PS_TYPE_INTEGER, kSequence)) return error;
  PS_Item* source = PS_Pop_Oper_Stack(env);
  PS_Item* index = PS_Pop_Oper_Stack(env);
  PS_Item* target = PS_Pop_Oper_Stack(env);
  int64_t i = index->value.integer, n = PS_Item_Length(source), length = PS_Item_Length(target);
  // The first reason that applies wins: access, then type, then range. Unlike getinterval, an
  // index equal to the length is refused even for an empty source.
  const char* refusal = target->access != PS_ACCESS_UNLIMITED || !readable(source) ? "invalidaccess"
                        : target->type != source->type                             ? "typecheck"
                        : (i < 0 || i >= length || i + n > length)                 ? "rangecheck"
                                                                                   : nullptr;
  if (refusal) {
    PS_Push_Back(env, {target, index, source});
    return PS_Error(env, refusal);
  }
  // k counts from 0 while the array setter counts from 1: with index 2, the first source element
  // goes in as element 3.
  for (int64_t k = 0; k < n; ++k) {
    if (target->type == PS_TYPE_ARRAY)
      PS_Set_Array_Element(env, target, static_cast<int32_t>(i + k + 1), *slotOf(source, static_cast<int32_t>(k)));
    else
      bytesOf(target)[i + k] = bytesOf(source)[k];
  }
  PS_Release_Item(env, &target);
  PS_Release_Item(env, &index);
  PS_Release_Item(env, &source);
  return nullptr;
}

PS_Item* PS_Function_aload(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* array = PS_Get_Oper(env, 1);
  if (!readable(array)) return PS_Error(env, "invalidaccess");
  array = PS_Pop_Oper_Stack(env);
  // Elements go up in order, so the last ends nearest the top; empty slots push nothing. The
  // popped array then goes back above them: an array of 1 2 3 leaves 1 2 3 and the array.
  for (int32_t i = 0; i < PS_Item_Length(array); ++i)
    if (PS_Item* element = *slotOf(array, i)) PS_Push_Oper_Stack(env, element);
  PS_Push_Back(env, {array});
  return nullptr;
}

PS_Item* PS_Function_astore(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* array = PS_Get_Oper(env, 1);
  int32_t n = PS_Item_Length(array);
  if (array->access != PS_ACCESS_UNLIMITED) return PS_Error(env, "invalidaccess");
  // The array itself is still on the stack and does not count as an element: an array of 3 needs 4
  // items. Testing before popping leaves the stack whole on failure.
  if (PS_Stack_Count(env->Oper_Stack) - 1 < n) return PS_Error(env, "stackunderflow");
  array = PS_Pop_Oper_Stack(env);
  // The top item is the last element, so filling runs from n down to 1.
  for (int32_t i = n; i >= 1; --i) {
    PS_Item* item = PS_Pop_Oper_Stack(env);
    PS_Set_Array_Element(env, array, i, item);
    PS_Release_Item(env, &item);
  }
  PS_Push_Back(env, {array});
  return nullptr;
}

PS_Item* PS_Function_forall(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_ARRAY, kContainer)) return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (proc->attribute != PS_EXECUTABLE) {
    // Only the procedure has been popped so far; the container still lies in its place.
    PS_Push_Back(env, {proc});
    return PS_Error(env, "typecheck");
  }
  // forall holds the container and the procedure (popped) and a reference
  // on each element while the procedure runs, so that a procedure that
  // changes or drops what is walked reads no freed memory.
  PS_Item* container = PS_Pop_Oper_Stack(env);
  PS_Item* error = nullptr;
  // Runs the procedure once over the given items and tells whether the walk may go on. The outer
  // error is captured by reference, so it carries the failure out of the loop.
  auto pass = [&](std::initializer_list<PS_Item*> items) {
    for (PS_Item* item : items) {
      // The procedure may consume what is pushed, so the extra reference is taken first and given
      // up only after the run.
      PS_Add_Ref(item);
      PS_Push_Oper_Stack(env, item);
    }
    error = PS_Push_And_Run(env, proc);
    for (PS_Item* item : items) {
      PS_Item* held = item;
      PS_Release_Item(env, &held);
    }
    // An error, an exit or a reached limit each end the walk.
    return !error && !env->Exit_Flag && !env->Limit_Reached;
  };
  if (container->type == PS_TYPE_ARRAY) {
    for (int32_t i = 0; i < PS_Item_Length(container); ++i) {
      PS_Item* element = *slotOf(container, i);
      // An empty slot is passed over without running the procedure.
      if (!element) continue;
      if (!pass({element})) break;
    }
  } else if (container->type == PS_TYPE_STRING) {
    for (int32_t i = 0; i < PS_Item_Length(container); ++i) {
      PS_Item* code = PS_Create_Integer_Item(env, bytesOf(container)[i]);
      if (!code) {
        error = PS_Error(env, "limitcheck");
        break;
      }
      if (!pass({code})) break;
    }
  } else {
    PS_Dict* dict = container->value.dict;
    // The count is fixed before the walk, so entries added by the procedure do not raise it; the
    // walk can also stop before the end of the table once that many were seen.
    int32_t entries = dict->used;
    for (int32_t slot = 0, seen = 0; slot < dict->capacity && seen < entries; ++slot) {
      if (!dict->keys[slot]) continue;
      ++seen;
      // The key is pushed first, so the procedure finds the value on top.
      if (!pass({dict->keys[slot], dict->values[slot]})) break;
    }
  }
  // An exit ends this loop alone: the flag is cleared here so that an enclosing loop does not stop
  // too. Limit_Reached is left as it is.
  env->Exit_Flag = 0;
  PS_Release_Item(env, &container);
  PS_Release_Item(env, &proc);
  return error;
}
