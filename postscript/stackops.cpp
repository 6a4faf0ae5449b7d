// Operand-stack operators: pop, exch, dup, copy in its four forms, index,
// roll, clear, count, cleartomark and counttomark.
#include <numeric>

#include "postscript/copy.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/routines.h"

// Takes a new item straight from its PS_Create call; a null one becomes "limitcheck", so callers
// can nest the creation in the call without a test of their own. Nothing is released here, unlike
// in PS_Push_Back, because a new item carries no reference until the stack takes one.
PS_Item* PS_Push_Result(Environment* env, PS_Item* item) {
  if (!item) return PS_Error(env, "limitcheck");
  PS_Push_Oper_Stack(env, item);
  return nullptr;
}

// Returns popped operands to the stack, listed bottom first, so the last one ends on top. The push
// takes a reference of its own and the release drops the one the caller got from the pop; after
// the call the caller's pointers no longer own anything. Null entries are skipped.
void PS_Push_Back(Environment* env, std::initializer_list<PS_Item*> items) {
  for (PS_Item* item : items) {
    if (!item) continue;
    PS_Push_Oper_Stack(env, item);
    PS_Release_Item(env, &item);
  }
}

PS_Item* PS_Function_pop(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &item);
  return nullptr;
}

PS_Item* PS_Function_exch(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 2)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  PS_Item* a = PS_Pop_Oper_Stack(env);
  // With 1 2 on the stack, b is 2 and a is 1; pushing b first leaves 2 1.
  PS_Push_Back(env, {b, a});
  return nullptr;
}

PS_Item* PS_Function_dup(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  // Pushes the same item a second time, where the integer form of copy makes new items with
  // PS_Copy_Item; both stack entries then point at one item.
  PS_Push_Oper_Stack(env, PS_Get_Oper(env, 1));
  return nullptr;
}

PS_Item* PS_Function_copy(Environment* env) {
  if (PS_Item* error =
          PS_Check_Opers_1(env, PS_TYPE_INTEGER | PS_TYPE_ARRAY | PS_TYPE_STRING | PS_TYPE_DICT))
    return error;
  // The popped operand passes into the ownership of the chosen form, which must release it or push
  // it back on each of its paths.
  PS_Item* top = PS_Pop_Oper_Stack(env);
  switch (top->type) {
    case PS_TYPE_INTEGER:
      return PS_Function_copy_n(env, top);
    case PS_TYPE_ARRAY:
      return PS_Function_copy_array(env, top);
    case PS_TYPE_STRING:
      return PS_Function_copy_string(env, top);
    // Only a dictionary can arrive here, as the check above admits just the four types.
    default:
      return PS_Function_copy_dict(env, top);
  }
}

PS_Item* PS_Function_copy_n(Environment* env, PS_Item* count) {
  int32_t n = count->value.integer;
  // The count itself is already off the stack, so the comparison covers only the items below it.
  // On failure it goes back and the operands are as they were.
  if (n < 0 || PS_Stack_Count(env->Oper_Stack) < n) {
    PS_Push_Back(env, {count});
    return PS_Error(env, n < 0 ? "rangecheck" : "stackunderflow");
  }
  PS_Release_Item(env, &count);
  for (int32_t i = 0; i < n; ++i) {
    // The depth stays n on every turn because each push moves the wanted item one place deeper.
    // With a b and n = 2, depth 2 is a; after a b a, depth 2 is b, which gives a b a b.
    PS_Item* copy = PS_Copy_Item(env, PS_Get_Oper(env, n));
    if (!copy) continue;  // a refused block: the copy is missing
    PS_Push_Oper_Stack(env, copy);
  }
  return nullptr;
}

namespace {

// The second operand of a composite copy: of the target's type, else
// "invalidaccess" with the target back on the stack.
PS_Item* popSource(Environment* env, PS_Item* target, PS_Item** source) {
  // Only looks at the source before its type is known, so on a mismatch the target alone has to go
  // back. An empty stack ends in the same error as a wrong type.
  PS_Item* below = PS_Get_Oper(env, 1);
  if (!below || below->type != target->type) {
    PS_Push_Back(env, {target});
    return PS_Error(env, "invalidaccess");
  }
  *source = PS_Pop_Oper_Stack(env);
  return nullptr;
}

}  // namespace

// Overwrites the first elements of the target and pushes a new item that covers just those: a
// source of 2 elements copied into a target of 5 gives a result of length 2. A longer source is
// refused before any element is touched.
PS_Item* PS_Function_copy_array(Environment* env, PS_Item* target) {
  PS_Item* source = nullptr;
  if (PS_Item* error = popSource(env, target, &source)) return error;
  int32_t length = PS_Item_Length(source);
  if (length > PS_Item_Length(target)) {
    PS_Push_Back(env, {source, target});
    return PS_Error(env, "rangecheck");
  }
  PS_Item** from = PS_Array_Elements(source);
  int32_t start = PS_Item_Start(source);
  for (int32_t i = 0; i < length; ++i) {
    // The copy is made before the element it replaces goes, so that an
    // array copied onto itself stays sound.
    PS_Item* copy = PS_Copy_Item(env, from[start - 1 + i]);
    // This reference is the loop's own. It keeps the copy alive across the store, and the release
    // after the store gives it up.
    PS_Add_Ref(copy);
    PS_Set_Array_Element(env, target, i + 1, copy);
    PS_Release_Item(env, &copy);
  }
  PS_Item* result = PS_Create_Sub_Array_Item(env, target, PS_Item_Start(target), length);
  PS_Release_Item(env, &source);
  if (!result) {
    PS_Release_Item(env, &target);
    return PS_Error(env, "limitcheck");
  }
  PS_Push_Oper_Stack(env, result);
  PS_Release_Item(env, &target);
  return nullptr;
}

PS_Item* PS_Function_copy_string(Environment* env, PS_Item* target) {
  PS_Item* source = nullptr;
  if (PS_Item* error = popSource(env, target, &source)) return error;
  int32_t length = PS_Item_Length(source);
  if (length > PS_Item_Length(target)) {
    PS_Push_Back(env, {source, target});
    return PS_Error(env, "rangecheck");
  }
  // The characters are written into the storage behind the target's interval, so other items over
  // that storage see the change too.
  auto* from = static_cast<PS_String_Data*>(source->value.interval->storage);
  auto* to = static_cast<PS_String_Data*>(target->value.interval->storage);
  // Item starts count from 1 and the text is indexed from 0: a start of 4 becomes offset 3. The
  // sub-string below needs the counted form again, hence toStart + 1.
  int32_t fromStart = PS_Item_Start(source) - 1, toStart = PS_Item_Start(target) - 1;
  // Ascending, one character at a time, as overlapping intervals expect.
  for (int32_t i = 0; i < length; ++i) to->text.Text()[toStart + i] = from->text.Text()[fromStart + i];
  PS_Item* result = PS_Create_Sub_String_Item(env, target, toStart + 1, length);
  PS_Release_Item(env, &source);
  PS_Release_Item(env, &target);
  return PS_Push_Result(env, result);
}

// Fills an empty target from the source and pushes the target itself, where the array and string
// forms push a new item.
PS_Item* PS_Function_copy_dict(Environment* env, PS_Item* target) {
  PS_Item* source = nullptr;
  if (PS_Item* error = popSource(env, target, &source)) return error;
  PS_Dict* from = source->value.dict;
  PS_Dict* to = target->value.dict;
  // The test is on capacity, not on the number of entries: a source of capacity 10 holding one
  // entry does not go into a target of capacity 5. A target with any entry is refused, which
  // includes a filled dictionary copied onto itself.
  if (from->capacity > to->capacity || to->used > 0) {
    PS_Push_Back(env, {source, target});
    return PS_Error(env, "rangecheck");
  }
  // The two can be the same here only when the dictionary is empty, and then there is nothing to
  // store.
  if (from != to) {
    // Every entry is stored by the target's own hashing (the same slots
    // when the capacities agree), so that lookups through it find them.
    PS_Item* error = nullptr;
    // Entries lie wherever their keys hashed to, so the whole capacity is walked and slots with a
    // null key are passed over.
    for (int32_t i = 0; i < from->capacity && !error; ++i)
      if (from->keys[i]) error = PS_Put_Dict_Value(env, target, from->keys[i], from->values[i]);
    PS_Release_Item(env, &error);
  }
  PS_Release_Item(env, &source);
  PS_Push_Back(env, {target});
  return nullptr;
}

PS_Item* PS_Function_index(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER)) return error;
  PS_Item* index = PS_Pop_Oper_Stack(env);
  int32_t n = index->value.integer;
  // Widened to 64 bits because n + 1 would overflow for n = 2147483647. An index of n needs n + 1
  // items below it, as 0 already means the top one.
  if (n < 0 || PS_Stack_Count(env->Oper_Stack) < int64_t{n} + 1) {
    PS_Push_Back(env, {index});
    return PS_Error(env, n < 0 ? "rangecheck" : "stackunderflow");
  }
  PS_Release_Item(env, &index);
  PS_Push_Oper_Stack(env, PS_Get_Oper(env, n + 1));
  return nullptr;
}

// Rotates the top n entries by moving pointers only, so no reference count changes. A positive
// shift carries items from the top down: a b c with n = 3 and shift 1 becomes c a b. An n of zero,
// or one beyond the stack, changes nothing.
void PS_Rotate_Oper_Stack(Environment* env, int32_t n, int32_t shift) {
  PS_Stack* stack = env->Oper_Stack ? env->Oper_Stack->value.stack : nullptr;
  if (!stack || n <= 0 || n > stack->top) return;
  // The remainder keeps the sign of the shift: -1 % 3 is -1, and adding 3 gives the equal shift 2.
  int32_t s = shift % n;
  if (s < 0) s += n;
  if (s == 0) return;
  // Position p from the top is items[top - 1 - p]; position p takes the
  // item at (p + s) mod n, moved along cycles without a second buffer.
  PS_Item** at = stack->items + stack->top - 1;
  // Stepping by s from one position visits n / gcd(n, s) places before it returns, so gcd(n, s)
  // starts reach them all. For n = 6 and s = 4 there are two cycles, 0 4 2 and 1 5 3.
  const int32_t cycles = std::gcd(n, s);
  for (int32_t c = 0; c < cycles; ++c) {
    PS_Item* saved = at[-c];
    int32_t d = c;
    for (int32_t next = (d + s) % n; next != c; next = (d + s) % n) {
      at[-d] = at[-next];
      d = next;
    }
    // The last place of the cycle takes the item of its first place, which the first move
    // overwrote.
    at[-d] = saved;
  }
}

PS_Item* PS_Function_roll(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_INTEGER, PS_TYPE_INTEGER)) return error;
  PS_Item* j = PS_Pop_Oper_Stack(env);
  PS_Item* n = PS_Pop_Oper_Stack(env);
  int32_t count = n->value.integer;
  // Both operands are off the stack by now, so the count must fit in what remains. This test also
  // keeps PS_Rotate_Oper_Stack from returning without doing its work.
  if (count < 0 || PS_Stack_Count(env->Oper_Stack) < count) {
    PS_Push_Back(env, {n, j});
    return PS_Error(env, count < 0 ? "rangecheck" : "stackunderflow");
  }
  PS_Rotate_Oper_Stack(env, count, j->value.integer);
  PS_Release_Item(env, &j);
  PS_Release_Item(env, &n);
  return nullptr;
}

PS_Item* PS_Function_clear(Environment* env) {
  PS_Clear_Oper_Stack(env);
  return nullptr;
}

PS_Item* PS_Function_count(Environment* env) {
  // The stack is counted before the result is pushed, so the number does not include itself.
  return PS_Push_Result(env, PS_Create_Integer_Item(env, PS_Stack_Count(env->Oper_Stack)));
}

// Pops up to and including the topmost mark. Without a mark the loop ends on an empty stack, and
// the items are gone when the error is returned.
PS_Item* PS_Function_cleartomark(Environment* env) {
  while (PS_Item* item = PS_Pop_Oper_Stack(env)) {
    // Read before the release, which may free the item.
    bool mark = item->type == PS_TYPE_MARK;
    PS_Release_Item(env, &item);
    if (mark) return nullptr;
  }
  return PS_Error(env, "unmatchedmark");
}

// Looks down the stack without popping. With a mark, 5 and 6 on it, k reaches the mark at 2, the
// number of items above it; a mark on top gives 0. Running past the bottom is the error case and
// leaves the stack as it was.
PS_Item* PS_Function_counttomark(Environment* env) {
  for (int32_t k = 0;; ++k) {
    PS_Item* item = PS_Get_Oper(env, k + 1);
    if (!item) return PS_Error(env, "stackunderflow");
    if (item->type == PS_TYPE_MARK) return PS_Push_Result(env, PS_Create_Integer_Item(env, k));
  }
}
