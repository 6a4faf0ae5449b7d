// Dictionary operators: dict, maxlength, begin, end, def, load, store,
// known, where, currentdict, countdictstack, dictstack, errordict,
// systemdict, userdict, bind and .procset.
#include <unordered_set>
#include <vector>

#include "psbase/numeric.h"
#include "postscript/copy.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// The most slots a dictionary may ask for, as standard PostScript limits it.
constexpr int32_t kMaxDictRequest = 65535;

}  // namespace

// The request stays on the operand stack until the new dictionary exists, so both limitcheck
// returns leave the operand where it was. The new dictionary is pushed without a release, because
// the push takes the reference that keeps it alive.
PS_Item* PS_Function_dict(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER | PS_TYPE_REAL)) return error;
  PS_Item* request = PS_Get_Oper(env, 1);
  int32_t n = request->type == PS_TYPE_INTEGER ? request->value.integer : PS_Real_To_Int32(request->value.real);
  // A request of 65535 still passes and 65536 is refused. A real operand is converted first, so
  // both number types meet the same limit.
  if (n > kMaxDictRequest) return PS_Error(env, "limitcheck");
  PS_Item* dict = PS_Create_Dict_Item(env, n);
  if (!dict) return PS_Error(env, "limitcheck");
  request = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &request);
  PS_Push_Oper_Stack(env, dict);
  return nullptr;
}

PS_Item* PS_Function_maxlength(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_DICT)) return error;
  PS_Item* dict = PS_Pop_Oper_Stack(env);
  // Read before the release, which may drop the last reference to the dictionary. The result is
  // the number of slots, not of entries in use.
  int32_t capacity = dict->value.dict->capacity;
  PS_Release_Item(env, &dict);
  return PS_Push_Result(env, PS_Create_Integer_Item(env, capacity));
}

PS_Item* PS_Function_begin(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_DICT)) return error;
  PS_Item* dict = PS_Pop_Oper_Stack(env);
  PS_Push_Dict_Stack(env, dict);
  // The dictionary stack holds a reference of its own by now; this gives back the one that came
  // with the pop.
  PS_Release_Item(env, &dict);
  return nullptr;
}

PS_Item* PS_Function_end(Environment* env) {
  // With three dictionaries on the stack one may go; with two the operator fails, so end cannot
  // take the stack below two.
  if (PS_Stack_Count(env->Dict_Stack) < 3) return PS_Error(env, "dictstackunderflow");
  PS_Item* dict = PS_Pop_Dict_Stack(env);
  PS_Release_Item(env, &dict);
  return nullptr;
}

namespace {

// Common body of def and store. The value lies on top with the key beneath it, hence the order of
// the pops.
PS_Item* define(Environment* env, bool store) {
  if (PS_Item* error = PS_Check_Opers_2(env, 0xFFFF, PS_KEY_TYPES)) return error;
  PS_Item* value = PS_Pop_Oper_Stack(env);
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* holder = nullptr;
  int32_t slot = -1;
  // With def, holder stays null and the entry goes to the current dictionary. With store, a key
  // found in a dictionary further down is replaced there, and a key found nowhere falls back to
  // the current dictionary as well.
  if (store) PS_Where_Dict_Stack(env, key, &holder, &slot);
  PS_Item* error = holder ? PS_Put_Dict_Value(env, holder, key, value) : PS_Def_Current_Dict(env, key, value);
  if (error) {
    // Both operands return in their old order, key below value, so a failed definition leaves the
    // stack as it found it. The push back also takes over the two popped references, which is why
    // this path has no releases.
    PS_Push_Back(env, {key, value});
    return error;
  }
  PS_Release_Item(env, &key);
  PS_Release_Item(env, &value);
  return nullptr;
}

}  // namespace

PS_Item* PS_Function_def(Environment* env) { return define(env, false); }
PS_Item* PS_Function_store(Environment* env) { return define(env, true); }

PS_Item* PS_Function_load(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_KEY_TYPES)) return error;
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* value = nullptr;
  if (PS_Item* error = PS_Lookup_Dict_Stack(env, key, &value)) {
    PS_Push_Back(env, {key});
    return error;
  }
  PS_Push_Oper_Stack(env, value);
  // The lookup hands out a reference along with the value; the stack took another in the push, so
  // this one has to go.
  PS_Release_Item(env, &value);
  PS_Release_Item(env, &key);
  return nullptr;
}

PS_Item* PS_Function_known(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_KEY_TYPES, PS_TYPE_DICT)) return error;
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* dict = PS_Pop_Oper_Stack(env);
  // Asks the one dictionary given as operand and not the dictionary stack; a negative slot means
  // the key is absent.
  bool found = PS_Find_Dict_Slot(dict, key) >= 0;
  PS_Release_Item(env, &key);
  PS_Release_Item(env, &dict);
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, found));
}

PS_Item* PS_Function_where(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_KEY_TYPES)) return error;
  PS_Item* key = PS_Pop_Oper_Stack(env);
  PS_Item* dict = nullptr;
  int32_t slot = -1;
  PS_Where_Dict_Stack(env, key, &dict, &slot);
  PS_Release_Item(env, &key);
  // The dictionary goes below the boolean: a hit leaves the dictionary and true, a miss leaves
  // false alone. The pointer from the search carries no reference of its own, so it is not
  // released here.
  if (dict) PS_Push_Oper_Stack(env, dict);
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, dict != nullptr));
}

PS_Item* PS_Function_currentdict(Environment* env) {
  PS_Item* top = PS_Get_Dict_Stack_Item(env, 1);
  if (!top) return PS_Error(env, "dictstackunderflow");
  return PS_Push_Result(env, PS_Copy_Item(env, top));
}

PS_Item* PS_Function_countdictstack(Environment* env) {
  return PS_Push_Result(env, PS_Create_Integer_Item(env, PS_Stack_Count(env->Dict_Stack)));
}

PS_Item* PS_Function_dictstack(Environment* env) { return PS_Copy_Stack_Into_Array(env, env->Dict_Stack); }

PS_Item* PS_Function_errordict(Environment* env) { return pushHeld(env, env->Error_Dict); }
PS_Item* PS_Function_systemdict(Environment* env) { return pushHeld(env, env->System_Dict); }
PS_Item* PS_Function_userdict(Environment* env) { return pushHeld(env, env->User_Dict); }
PS_Item* PS_Function_procset(Environment* env) { return pushHeld(env, env->Procset_Dict); }

namespace {

// Guards procedures and their elements alike. Literal items, as well as read-only and execute-only
// ones, are left untouched, and a null element is tolerated.
bool bindable(const PS_Item* item) {
  return item && item->attribute == PS_EXECUTABLE && item->access != PS_ACCESS_READONLY &&
         item->access != PS_ACCESS_EXECUTEONLY;
}

}  // namespace

// Replaces executable names by the operators they stand for at this moment. With add and dup as
// operators and foo as a procedure, {add {dup foo}} gets add and dup replaced, while foo stays a
// name and is looked up when it runs.
void PS_Bind_Array(Environment* env, PS_Item* array) {
  if (!bindable(array) || array->type != PS_TYPE_ARRAY) return;
  // Depth first without recursion; the storage of every array taken up is
  // remembered, so a procedure that contains itself is bound once and
  // deep nesting cannot exhaust the machine stack.
  std::unordered_set<const void*> seen;
  struct Frame {
    // Carries a reference from enter until the frame is popped.
    PS_Item* array;
    int32_t next;  // 0-based position in the interval
  };
  std::vector<Frame> pending;
  auto enter = [&](PS_Item* item) {
    if (!item->value.interval || !seen.insert(item->value.interval->storage).second) return;
    PS_Add_Ref(item);
    pending.push_back({item, 0});
  };
  enter(array);
  while (!pending.empty()) {
    Frame& frame = pending.back();
    // Copied out because frame points into pending: a push in enter may move the vector's storage
    // and pop_back ends the frame. For the same reason next is advanced before enter can run.
    PS_Item* current = frame.array;
    if (frame.next >= PS_Item_Length(current)) {
      pending.pop_back();
      PS_Release_Item(env, &current);
      continue;
    }
    int32_t position = frame.next++;
    // The start of an interval counts from 1, so start 4 and position 2 read storage index 5.
    PS_Item* element = PS_Array_Elements(current)[PS_Item_Start(current) - 1 + position];
    if (!bindable(element)) continue;
    if (element->type == PS_TYPE_ARRAY) {
      enter(element);
    } else if (element->type == PS_TYPE_NAME) {
      PS_Item* value = nullptr;
      PS_Item* error = PS_Lookup_Dict_Stack(env, element, &value);
      // Element numbers count from 1 here, hence position + 1. A name whose value is not an
      // operator stays as it is.
      if (!error && value && value->type == PS_TYPE_OpCode) PS_Set_Array_Element(env, current, position + 1, value);
      PS_Release_Item(env, &value);
      // An undefined name is no failure for bind: the error item is dropped and the name stays in
      // the array.
      PS_Release_Item(env, &error);
    }
  }
}

PS_Item* PS_Function_bind(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  // Looked at and not popped, since the same array is also the operator's result. An array that
  // may not be bound passes through unchanged.
  PS_Item* array = PS_Get_Oper(env, 1);
  PS_Bind_Array(env, array);
  if (env->Trace_Enabled && bindable(array)) {
    PS_Printf("B> ");
    PS_Dump_Array(env, array, 0);
    PS_Printf("\n");
  }
  return nullptr;
}
