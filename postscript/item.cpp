// Items, their bodies and stacks: constructors, reference counting, the
// release of every type, stack operations and the path-list frees.
#include "postscript/item.h"

#include <new>
#include <utility>
#include <vector>

#include "geometry/matrix.h"
#include "postscript/dict.h"
#include "postscript/error.h"

// Creates, shares and frees the reference-counted items that hold PostScript values, and provides
// the stacks that carry them. A new item starts with count 0 and belongs to nobody until a stack,
// array or field takes a reference; releasing the last one frees the item and what it owns. Arrays
// and strings add a second level: an item owns an interval, and intervals may share one storage
// with its own count. Dictionary bodies are shared likewise. The same code sets up graphics states
// and frees their path lists, because a state is itself the body of an item.
const char* const PS_Type_Names[14] = {"integertype", "realtype",   "booleantype", "arraytype", "stringtype",
                                       "nametype",    "dicttype",   "operatortype", "filetype", "marktype",
                                       "nulltype",    "savetype",   "stacktype",   "proctype"};

namespace {

// Sets only the type, so it relies on PS_Get_Mem handing out zeroed memory: the count, attribute,
// access and value must start at zero. Returns null when memory runs out, which callers have to
// pass on.
PS_Item* newItem(Environment* env, uint16_t type) {
  PS_Item* item = nullptr;
  PS_Get_Mem(env, sizeof(PS_Item), &item);
  if (item) item->type = type;
  return item;
}

void freeItemRecord(Environment* env, PS_Item** item) { PS_Free_Mem(env, sizeof(PS_Item), item); }

// A new string storage holding a copy of the text (or length zero bytes).
PS_String_Data* newStringData(Environment* env, const char* text, int32_t length) {
  PS_String_Data* data = nullptr;
  PS_Get_Mem(env, sizeof(PS_String_Data), &data);
  if (!data) return nullptr;
  // The record is raw memory, so the string inside needs placement new here and an explicit
  // destructor call before the record is freed.
  new (&data->text) PS_String(PS_Zone(env));
  data->refCount = 1;
  if (length > 0) {
    data->text.SetLength(static_cast<uint32_t>(length));
    // A length that differs from the request after SetLength means the buffer was not obtained.
    // The request is capped first, so 70000 is compared as 65535 and does not count as a failure.
    if (data->text.Length() != static_cast<uint32_t>(length > 65535 ? 65535 : length)) {
      data->text.~PS_String();
      PS_Free_Mem(env, sizeof(PS_String_Data), &data);
      return nullptr;
    }
    // Copies as many bytes as the storage really holds, which keeps the read within the capped
    // length.
    if (text) memcpy(data->text.Text(), text, data->text.Length());
  }
  return data;
}

void freeStringData(Environment* env, PS_String_Data** data) {
  (*data)->text.~PS_String();
  PS_Free_Mem(env, sizeof(PS_String_Data), data);
}

// Builds item, interval and storage as one unit: if any allocation fails, the earlier ones are
// freed and null is returned. Negative lengths become 0 and overlong ones are cut to
// PS_String::MaxLength.
PS_Item* makeStringItem(Environment* env, const char* text, int32_t length) {
  if (length < 0) length = 0;
  if (length > static_cast<int32_t>(PS_String::MaxLength)) length = PS_String::MaxLength;
  PS_Item* item = newItem(env, PS_TYPE_STRING);
  if (!item) return nullptr;
  PS_Interval* interval = nullptr;
  PS_Get_Mem(env, sizeof(PS_Interval), &interval);
  PS_String_Data* data = interval ? newStringData(env, text, length) : nullptr;
  if (!data) {
    if (interval) PS_Free_Mem(env, sizeof(PS_Interval), &interval);
    freeItemRecord(env, &item);
    return nullptr;
  }
  // Intervals count from 1, so a whole string starts at 1 and not at 0.
  interval->start = 1;
  interval->length = data->text.Length();
  interval->storage = data;
  item->value.interval = interval;
  return item;
}

// Each name item owns a private copy of its text; unlike strings, names share no storage.
PS_Item* makeNameItem(Environment* env, const PS_String& text, int32_t attribute) {
  PS_Item* item = newItem(env, PS_TYPE_NAME);
  if (!item) return nullptr;
  PS_String* name = nullptr;
  PS_Get_Mem(env, sizeof(PS_String), &name);
  if (!name) {
    freeItemRecord(env, &item);
    return nullptr;
  }
  new (name) PS_String(text, PS_Zone(env));
  // A shorter copy shows that its buffer could not be allocated, so the half-built name is
  // destroyed instead of being returned truncated.
  if (name->Length() != text.Length()) {
    name->~PS_String();
    PS_Free_Mem(env, sizeof(PS_String), &name);
    freeItemRecord(env, &item);
    return nullptr;
  }
  item->value.name = name;
  item->attribute = attribute;
  return item;
}

// A failed step leaves its pointer null and the later steps are skipped, so one test below covers
// every failure. A null env is reported the same way.
PS_Item* makeStackItem(Environment* env, int32_t capacity, bool counted, const char* who) {
  PS_Item* item = env ? newItem(env, PS_TYPE_STACK) : nullptr;
  PS_Stack* stack = nullptr;
  if (item) PS_Get_Mem(env, sizeof(PS_Stack), &stack);
  if (capacity < 0) capacity = 0;
  PS_Item** items = nullptr;
  int32_t* counters = nullptr;
  // The byte count is computed in 64 bits, so a large capacity cannot overflow a 32-bit product.
  if (stack && capacity > 0) PS_Get_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &items);
  if (stack && counted && capacity > 0 && items) PS_Get_Mem(env, int64_t{capacity} * sizeof(int32_t), &counters);
  // A capacity of 0 is legal and has no arrays, hence the capacity tests beside the pointer tests.
  if (!item || !stack || (capacity > 0 && !items) || (counted && capacity > 0 && !counters)) {
    PS_Printf("(%s) FATAL Cannot create item \n", who);
    if (counters) PS_Free_Mem(env, int64_t{capacity} * sizeof(int32_t), &counters);
    if (items) PS_Free_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &items);
    if (stack) PS_Free_Mem(env, sizeof(PS_Stack), &stack);
    if (item) freeItemRecord(env, &item);
    return nullptr;
  }
  // top is not set here; it has to be 0 from the zeroed allocation.
  stack->capacity = capacity;
  stack->items = items;
  stack->counters = counters;
  item->value.stack = stack;
  return item;
}

// Makes a second view of the same storage, so a change to an element through one view is seen
// through the other. start is a 1-based position in the storage, not relative to the source's own
// interval, and the range is not checked here, so the caller must supply a valid one.
PS_Item* makeSubItem(Environment* env, PS_Item* source, int32_t start, int32_t length, uint16_t type) {
  if (!source || source->type != type || !source->value.interval) return nullptr;
  PS_Item* item = newItem(env, type);
  if (!item) return nullptr;
  PS_Interval* interval = nullptr;
  PS_Get_Mem(env, sizeof(PS_Interval), &interval);
  if (!interval) {
    freeItemRecord(env, &item);
    return nullptr;
  }
  interval->start = start;
  interval->length = length;
  interval->storage = source->value.interval->storage;
  // The storage pointer carries no type, so the item type picks the cast. The storage gains a
  // count of its own, which lets it outlive the source item.
  if (type == PS_TYPE_ARRAY)
    static_cast<PS_Array_Data*>(interval->storage)->refCount++;
  else
    static_cast<PS_String_Data*>(interval->storage)->refCount++;
  item->value.interval = interval;
  item->attribute = source->attribute;
  item->access = source->access;
  return item;
}

// Runs when the last item sharing the body goes away. It visits every slot up to capacity, since
// used slots may lie anywhere; null keys and values are ignored by PS_Release_Item.
void freeDictBody(Environment* env, PS_Dict** body) {
  PS_Dict* dict = *body;
  for (int32_t i = 0; i < dict->capacity; ++i) {
    PS_Release_Item(env, &dict->keys[i]);
    PS_Release_Item(env, &dict->values[i]);
    // Key texts were constructed for all slots at creation, so all must be destroyed before their
    // memory is freed.
    dict->keyTexts[i].~PS_String();
  }
  if (dict->capacity > 0) {
    PS_Free_Mem(env, int64_t{dict->capacity} * sizeof(PS_Item*), &dict->keys);
    PS_Free_Mem(env, int64_t{dict->capacity} * sizeof(PS_Item*), &dict->values);
    PS_Free_Mem(env, int64_t{dict->capacity} * sizeof(PS_String), &dict->keyTexts);
  }
  PS_Free_Mem(env, sizeof(PS_Dict), body);
}

// Frees what the state owns: both paths, and one reference for each of the four procedure slots,
// the font and the dash array. One procedure may sit in all four slots, because each slot counted
// it separately.
void releaseGState(Environment* env, PS_GState** record) {
  PS_GState* state = *record;
  PS_Free_Subpath_List(env, &state->Path);
  PS_Free_Subpath_List(env, &state->Clip_Path);
  for (PS_Item*& proc : state->Screen_Procs) PS_Release_Item(env, &proc);
  PS_Release_Item(env, &state->Font);
  PS_Release_Item(env, &state->Dash_Array);
  PS_Free_Mem(env, sizeof(PS_GState), record);
}

}  // namespace

PS_Item* PS_Create_Integer_Item(Environment* env, int32_t value) {
  PS_Item* item = newItem(env, PS_TYPE_INTEGER);
  if (item) item->value.integer = value;
  return item;
}

PS_Item* PS_Create_Real_Item(Environment* env, float value) {
  PS_Item* item = newItem(env, PS_TYPE_REAL);
  if (item) item->value.real = value;
  return item;
}

PS_Item* PS_Create_Boolean_Item(Environment* env, bool value) {
  PS_Item* item = newItem(env, PS_TYPE_BOOLEAN);
  if (item) item->value.boolean = value ? 1 : 0;
  return item;
}

PS_Item* PS_Create_String_Item_Of_Length(Environment* env, int32_t length) {
  return makeStringItem(env, nullptr, length);
}

PS_Item* PS_Create_String_Item(Environment* env, const PS_String& text) {
  return makeStringItem(env, text.Text(), text.Length());
}

PS_Item* PS_Create_Array_Item(Environment* env, int32_t count) {
  if (count < 0) count = 0;
  PS_Item* item = newItem(env, PS_TYPE_ARRAY);
  if (!item) return nullptr;
  PS_Interval* interval = nullptr;
  PS_Array_Data* data = nullptr;
  PS_Item** elements = nullptr;
  PS_Get_Mem(env, sizeof(PS_Interval), &interval);
  if (interval) PS_Get_Mem(env, sizeof(PS_Array_Data), &data);
  // An empty array has storage but a null elements pointer, so code must go by the length before
  // touching elements.
  if (data && count > 0) PS_Get_Mem(env, int64_t{count} * sizeof(PS_Item*), &elements);
  if (!interval || !data || (count > 0 && !elements)) {
    if (data) PS_Free_Mem(env, sizeof(PS_Array_Data), &data);
    if (interval) PS_Free_Mem(env, sizeof(PS_Interval), &interval);
    freeItemRecord(env, &item);
    return nullptr;
  }
  data->refCount = 1;
  data->count = count;
  data->elements = elements;
  interval->start = 1;
  interval->length = count;
  interval->storage = data;
  item->value.interval = interval;
  return item;
}

PS_Item* PS_Create_Dict_Item(Environment* env, int32_t capacityRequest) {
  // The body gets the capacity chosen by PS_Dict_Capacity, which may differ from the request;
  // every later size must use this value.
  int32_t capacity = PS_Dict_Capacity(capacityRequest);
  PS_Item* item = env ? newItem(env, PS_TYPE_DICT) : nullptr;
  PS_Dict* dict = nullptr;
  if (item) PS_Get_Mem(env, sizeof(PS_Dict), &dict);
  if (dict) {
    PS_Get_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &dict->keys);
    PS_Get_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &dict->values);
    PS_Get_Mem(env, int64_t{capacity} * sizeof(PS_String), &dict->keyTexts);
  }
  // Checks all five allocations together. Key texts are not yet constructed at this point, so the
  // cleanup frees their raw memory without running destructors.
  if (!item || !dict || !dict->keys || !dict->values || !dict->keyTexts) {
    PS_Printf("(PS_Create_Dict_Item) FATAL Cannot create item \n");
    if (dict) {
      if (dict->keys) PS_Free_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &dict->keys);
      if (dict->values) PS_Free_Mem(env, int64_t{capacity} * sizeof(PS_Item*), &dict->values);
      if (dict->keyTexts) PS_Free_Mem(env, int64_t{capacity} * sizeof(PS_String), &dict->keyTexts);
      PS_Free_Mem(env, sizeof(PS_Dict), &dict);
    }
    if (item) freeItemRecord(env, &item);
    return nullptr;
  }
  for (int32_t i = 0; i < capacity; ++i) new (&dict->keyTexts[i]) PS_String(PS_Zone(env));
  dict->refCount = 1;
  dict->capacity = capacity;
  item->value.dict = dict;
  return item;
}

PS_Item* PS_Create_Stack_Item(Environment* env, int32_t capacity) {
  return makeStackItem(env, capacity, false, "PS_Create_Stack_Item");
}

PS_Item* PS_Create_Counted_Stack_Item(Environment* env, int32_t capacity) {
  return makeStackItem(env, capacity, true, "PS_Create_Stack_Item");
}

// Operators are executable from the start, while most other constructors leave the attribute at
// its zeroed value.
PS_Item* PS_Create_Operator_Item(Environment* env, int32_t code) {
  PS_Item* item = newItem(env, PS_TYPE_OpCode);
  if (item) {
    item->value.opcode = code;
    item->attribute = PS_EXECUTABLE;
  }
  return item;
}

PS_Item* PS_Create_Name_Item(Environment* env, const PS_String& text) {
  return makeNameItem(env, text, PS_LITERAL);
}

PS_Item* PS_Create_Exec_Name_Item(Environment* env, const PS_String& text) {
  return makeNameItem(env, text, PS_EXECUTABLE);
}

PS_Item* PS_Create_Null_Item(Environment* env) { return newItem(env, PS_TYPE_NULL); }
PS_Item* PS_Create_Mark_Item(Environment* env) { return newItem(env, PS_TYPE_MARK); }
PS_Item* PS_Create_Proc_Mark_Item(Environment* env) { return newItem(env, PS_TYPE_PROC); }

PS_Item* PS_Create_Sub_Array_Item(Environment* env, PS_Item* array, int32_t start, int32_t length) {
  return makeSubItem(env, array, start, length, PS_TYPE_ARRAY);
}

PS_Item* PS_Create_Sub_String_Item(Environment* env, PS_Item* string, int32_t start, int32_t length) {
  return makeSubItem(env, string, start, length, PS_TYPE_STRING);
}

// Returns a new item over the same body, so entries stored through one are visible through the
// other. The body's count keeps it alive until both are freed; attribute and access are not
// carried over.
PS_Item* PS_Create_Dict_Alias_Item(Environment* env, PS_Item* dict) {
  if (!dict || dict->type != PS_TYPE_DICT) return nullptr;
  PS_Item* item = newItem(env, PS_TYPE_DICT);
  if (!item) return nullptr;
  item->value.dict = dict->value.dict;
  item->value.dict->refCount++;
  return item;
}

PS_Item* PS_Create_GState_Item(Environment* env) {
  PS_Item* item = newItem(env, PS_TYPE_SAVE);
  if (!item) return nullptr;
  PS_GState* state = nullptr;
  PS_Get_Mem(env, sizeof(PS_GState), &state);
  if (!state) {
    freeItemRecord(env, &item);
    return nullptr;
  }
  item->value.gstate = state;
  // PS_Init_GState releases old contents before setting new ones, so it may only run on a zeroed
  // or a fully valid state.
  PS_Init_GState(env, state);
  return item;
}

int32_t PS_Add_Ref(PS_Item* item) {
  if (!item) return 0;
  return ++item->refCount;
}

// Drops one reference and frees the item at zero. While others still hold it, the caller's
// variable keeps its pointer, so it must not be used as if it had been cleared.
void PS_Release_Item(Environment* env, PS_Item** item) {
  if (!item || !*item) return;
  if (--(*item)->refCount <= 0) PS_Free_Item(env, item);
}

namespace {

void freeItemBody(Environment* env, PS_Item** variable);

// Frees nested deeper than this wait in a list that the outermost free
// works off, so that releasing a chain of a million nested arrays cannot
// exhaust the machine stack.
constexpr int kFreeDepth = 64;
// Counts the nested PS_Free_Item calls of this thread. Being thread-local, it and the waiting list
// need no lock.
thread_local int freeDepth = 0;
thread_local std::vector<std::pair<Environment*, PS_Item*>> pendingFrees;

}  // namespace

// Frees only an item nobody holds; one with a positive count is left alone, so this can be called
// directly on a new item that was never stored.
void PS_Free_Item(Environment* env, PS_Item** variable) {
  if (!variable || !*variable) return;
  PS_Item* item = *variable;
  if (item->refCount < 0) PS_Print_Item(env, item);
  if (item->refCount > 0) return;
  // Bodies at depths 1 to 64 are freed by recursion; the next nested item is queued and its
  // variable cleared, as ownership has moved to the list.
  if (freeDepth >= kFreeDepth) {
    pendingFrees.emplace_back(env, item);
    *variable = nullptr;
    return;
  }
  ++freeDepth;
  freeItemBody(env, variable);
  // Only the outermost call drains the list. Depth stays at 1 meanwhile, so each queued item gets
  // the same nesting allowance and may queue more, which this loop then picks up.
  if (freeDepth == 1) {
    while (!pendingFrees.empty()) {
      // The entry is copied out and removed before the free, because freeing it can append to the
      // vector and move its contents.
      auto [owner, next] = pendingFrees.back();
      pendingFrees.pop_back();
      freeItemBody(owner, &next);
    }
  }
  --freeDepth;
}

namespace {

// Frees what the item's type owns and then the record itself. Nested items go through
// PS_Release_Item, which brings them back to PS_Free_Item and its depth limit.
void freeItemBody(Environment* env, PS_Item** variable) {
  PS_Item* item = *variable;
  switch (item->type) {
    case PS_TYPE_ARRAY:
      if (PS_Interval* interval = item->value.interval) {
        auto* data = static_cast<PS_Array_Data*>(interval->storage);
        if (--data->refCount <= 0) {
          // Walks the whole storage and not just this item's interval, because the last holder may
          // be a sub-array covering only part of it.
          for (int32_t i = 0; i < data->count; ++i) PS_Release_Item(env, &data->elements[i]);
          if (data->count > 0) PS_Free_Mem(env, int64_t{data->count} * sizeof(PS_Item*), &data->elements);
          PS_Free_Mem(env, sizeof(PS_Array_Data), &data);
        }
        // The interval is private to the item and goes even when the storage lives on.
        PS_Free_Mem(env, sizeof(PS_Interval), &interval);
      }
      break;
    case PS_TYPE_STRING:
      if (PS_Interval* interval = item->value.interval) {
        auto* data = static_cast<PS_String_Data*>(interval->storage);
        if (--data->refCount <= 0) freeStringData(env, &data);
        PS_Free_Mem(env, sizeof(PS_Interval), &interval);
      }
      break;
    case PS_TYPE_NAME:
      if (PS_String* name = item->value.name) {
        name->~PS_String();
        PS_Free_Mem(env, sizeof(PS_String), &name);
      }
      break;
    case PS_TYPE_DICT:
      if (PS_Dict* dict = item->value.dict) {
        if (--dict->refCount <= 0) freeDictBody(env, &dict);
      }
      break;
    case PS_TYPE_FILE:
      if (PS_File_Data* file = item->value.file) {
        // The saved path is restored while the file record still exists; the destructor below
        // would take it away.
        if (env) env->Current_File_Path = file->savedPath;
        // PS_Close_File reads the record through the item, so the close must come before the
        // strings are destroyed and the record is freed.
        PS_Item* error = PS_Close_File(env, item);
        PS_Release_Item(env, &error);
        file->fileName.~PS_String();
        file->access.~PS_String();
        file->savedPath.~PS_String();
        PS_Free_Mem(env, sizeof(PS_File_Data), &file);
      }
      break;
    case PS_TYPE_SAVE:
      if (item->value.gstate) releaseGState(env, &item->value.gstate);
      break;
    case PS_TYPE_STACK:
      if (PS_Stack* stack = item->value.stack) {
        if (stack->counters) PS_Free_Mem(env, int64_t{stack->capacity} * sizeof(int32_t), &stack->counters);
        // Visits every slot, also those above top; PS_Pop_Stack nulls what it vacates, so no item
        // is released twice.
        for (int32_t i = 0; i < stack->capacity; ++i) PS_Release_Item(env, &stack->items[i]);
        if (stack->capacity > 0) PS_Free_Mem(env, int64_t{stack->capacity} * sizeof(PS_Item*), &stack->items);
        PS_Free_Mem(env, sizeof(PS_Stack), &stack);
      }
      break;
    // Numbers, booleans, marks, nulls and operators own nothing beyond their record.
    default:
      break;
  }
  freeItemRecord(env, variable);
}

}  // namespace

int32_t PS_Item_Start(const PS_Item* item) {
  return item && (item->type & (PS_TYPE_ARRAY | PS_TYPE_STRING)) && item->value.interval ? item->value.interval->start
                                                                                          : 0;
}

// Null and items without an interval have length 0, so loops bounded by it do not run for them.
int32_t PS_Item_Length(const PS_Item* item) {
  return item && (item->type & (PS_TYPE_ARRAY | PS_TYPE_STRING)) && item->value.interval
             ? item->value.interval->length
             : 0;
}

// Returns the interval's part of the storage, so a substring yields only its own characters.
// Anything but a string gives an empty result.
PS_String PS_String_Value(const PS_Item* item) {
  if (!item || item->type != PS_TYPE_STRING || !item->value.interval) return PS_String();
  const auto* data = static_cast<const PS_String_Data*>(item->value.interval->storage);
  return data->text.Copy(item->value.interval->start, item->value.interval->length);
}

// Integers are converted, and above 16777216 a float can no longer hold each one exactly. Types
// other than integer are read as real without a test, so callers check the type first; null gives
// 0.
float PS_Real_Value(const PS_Item* item) {
  if (!item) return 0.0f;
  if (item->type == PS_TYPE_INTEGER) return static_cast<float>(item->value.integer);
  return item->value.real;
}

// Points at the start of the storage, not of the interval, so the caller has to add PS_Item_Start
// minus 1. Null is also the normal answer for an empty array.
PS_Item** PS_Array_Elements(const PS_Item* item) {
  if (!item || item->type != PS_TYPE_ARRAY || !item->value.interval) return nullptr;
  return static_cast<PS_Array_Data*>(item->value.interval->storage)->elements;
}

// position is 1-based within the array's interval. A position out of range is ignored, and the
// element's count is then left as it was.
void PS_Set_Array_Element(Environment* env, PS_Item* array, int32_t position, PS_Item* element) {
  PS_Item** elements = PS_Array_Elements(array);
  if (!elements || position < 1 || position > array->value.interval->length) return;
  // Both numbers are 1-based, so 1 is taken off twice: start 3 and position 2 give index 3, the
  // fourth storage element.
  int64_t index = int64_t{array->value.interval->start} - 1 + position - 1;
  auto* data = static_cast<PS_Array_Data*>(array->value.interval->storage);
  // An interval can be made without a range check, so the index is also tested against the real
  // storage size.
  if (index < 0 || index >= data->count) return;
  // Counting the new element first keeps it alive when it is already the one in this place.
  PS_Add_Ref(element);
  PS_Release_Item(env, &elements[index]);
  elements[index] = element;
}

// The stack takes its own reference to the item. False means that nothing was pushed.
bool PS_Push_Stack(Environment* env, PS_Item* stackItem, PS_Item* item) {
  if (!stackItem || !item || stackItem->type != PS_TYPE_STACK) {
    PS_Printf(">>> Error PS_Push_Stack %p %p\n", static_cast<void*>(stackItem), static_cast<void*>(item));
    return false;
  }
  PS_Stack* stack = stackItem->value.stack;
  if (stack->top >= stack->capacity) {
    // A full stack drops the push without an error; an item that nobody
    // holds would otherwise be lost.
    if (item->refCount <= 0) PS_Free_Item(env, &item);
    return false;
  }
  stack->items[stack->top] = item;
  PS_Add_Ref(item);
  // A counted stack records 1 beside an array, string, dictionary, file or stack and 0 beside
  // anything else; the pop resets it.
  if (stack->counters)
    stack->counters[stack->top] =
        (item->type & (PS_TYPE_ARRAY | PS_TYPE_STRING | PS_TYPE_DICT | PS_TYPE_FILE | PS_TYPE_STACK)) ? 1 : 0;
  stack->top++;
  return true;
}

// The stack's reference is not dropped but passes to the caller, who must release the item or
// store that reference. An empty stack gives null.
PS_Item* PS_Pop_Stack(PS_Item* stackItem) {
  if (!stackItem || stackItem->type != PS_TYPE_STACK) return nullptr;
  PS_Stack* stack = stackItem->value.stack;
  if (stack->top <= 0) return nullptr;
  stack->top--;
  PS_Item* item = stack->items[stack->top];
  // A vacated slot has to be null, since freeing the stack releases every slot up to capacity.
  stack->items[stack->top] = nullptr;
  if (stack->counters) stack->counters[stack->top] = 0;
  return item;
}

// Depth 1 is the top: with five items, depth 1 reads index 4 and depth 5 reads index 0. The item
// is only lent, so the caller must not release it.
PS_Item* PS_Get_Stack_Item(PS_Item* stackItem, int32_t depth) {
  if (!stackItem || stackItem->type != PS_TYPE_STACK) return nullptr;
  PS_Stack* stack = stackItem->value.stack;
  if (depth < 1 || depth > stack->top) return nullptr;
  return stack->items[stack->top - depth];
}

// Null ends the loop, which is sound because PS_Push_Stack refuses null items, so none can hide
// others below it.
void PS_Clear_Stack(Environment* env, PS_Item* stackItem) {
  while (PS_Item* item = PS_Pop_Stack(stackItem)) PS_Release_Item(env, &item);
}

int32_t PS_Stack_Count(const PS_Item* stackItem) {
  return stackItem && stackItem->type == PS_TYPE_STACK ? stackItem->value.stack->top : 0;
}

// A null item stands for an operand the stack did not have. The mask may combine several type
// bits, and one match is enough.
PS_Item* PS_Check_Item_Type(Environment* env, PS_Item* item, uint16_t mask) {
  if (!item) return PS_Error(env, "stackunderflow");
  if (!(item->type & mask)) return PS_Error(env, "typecheck");
  return nullptr;
}

// Defines push, pop and clear for one Environment stack field, so all the stacks follow the same
// ownership rules.
#define PS_STACK_WRAPPERS(Field, Push, Pop, Clear)                                                 \
  bool Push(Environment* env, PS_Item* item) { return PS_Push_Stack(env, env->Field, item); }    \
  PS_Item* Pop(Environment* env) { return PS_Pop_Stack(env->Field); }                            \
  void Clear(Environment* env) { PS_Clear_Stack(env, env->Field); }

PS_STACK_WRAPPERS(Oper_Stack, PS_Push_Oper_Stack, PS_Pop_Oper_Stack, PS_Clear_Oper_Stack)
PS_STACK_WRAPPERS(Dict_Stack, PS_Push_Dict_Stack, PS_Pop_Dict_Stack, PS_Clear_Dict_Stack)
PS_STACK_WRAPPERS(Exec_Stack, PS_Push_Exec_Stack, PS_Pop_Exec_Stack, PS_Clear_Exec_Stack)
PS_STACK_WRAPPERS(Graphic_Stack, PS_Push_Graphic_Stack, PS_Pop_Graphic_Stack, PS_Clear_Graphic_Stack)
PS_STACK_WRAPPERS(Type1_BuildChar_Oper_Stack, PS_Push_T1_Oper_Stack, PS_Pop_T1_Oper_Stack, PS_Clear_T1_Oper_Stack)
#undef PS_STACK_WRAPPERS

PS_Item* PS_Get_Oper(Environment* env, int32_t depth) { return PS_Get_Stack_Item(env->Oper_Stack, depth); }
PS_Item* PS_Get_Dict_Stack_Item(Environment* env, int32_t depth) { return PS_Get_Stack_Item(env->Dict_Stack, depth); }
PS_Item* PS_Get_Exec_Stack_Item(Environment* env, int32_t depth) { return PS_Get_Stack_Item(env->Exec_Stack, depth); }
PS_Item* PS_Get_T1_Oper(Environment* env, int32_t depth) {
  return PS_Get_Stack_Item(env->Type1_BuildChar_Oper_Stack, depth);
}

void PS_Free_Segment(Environment* env, PS_Segment** segment) {
  if (segment && *segment) PS_Free_Mem(env, sizeof(PS_Segment), segment);
}

// The head moves on before the segment is freed, so next is never read from freed memory and the
// list ends up null.
void PS_Free_Segment_List(Environment* env, PS_Segment** list) {
  if (!list) return;
  while (PS_Segment* segment = *list) {
    *list = segment->next;
    PS_Free_Segment(env, &segment);
  }
}

// Each subpath owns its segment list, which must go first because the subpath record holds its
// only head.
void PS_Free_Subpath_List(Environment* env, PS_Subpath** list) {
  if (!list) return;
  while (PS_Subpath* subpath = *list) {
    *list = subpath->next;
    PS_Free_Segment_List(env, &subpath->segments);
    PS_Free_Mem(env, sizeof(PS_Subpath), &subpath);
  }
}

// The current subpath and segment pointers are cleared along with the path, or they would be left
// pointing into freed lists. The clip path is kept.
int32_t PS_Clear_Current_Path(Environment* env) {
  PS_GState* state = PS_Current_GState(env);
  if (!state) return 0;
  PS_Free_Subpath_List(env, &state->Path);
  state->Current_Subpath = nullptr;
  state->Current_Segment = nullptr;
  state->Current_Point_Set = 0;
  return 0;
}

// Gives the record inside the current state item without adding a reference; replacing
// env->PS_GState, as grestore does, can end its life.
PS_GState* PS_Current_GState(Environment* env) {
  if (!env || !env->PS_GState || env->PS_GState->type != PS_TYPE_SAVE) return nullptr;
  return env->PS_GState->value.gstate;
}

namespace {

// Sets the kind and start point only; next must be null from the zeroed allocation, as it ends the
// list.
PS_Segment* newSegment(Environment* env, int32_t kind, float x, float y) {
  PS_Segment* segment = nullptr;
  PS_Get_Mem(env, sizeof(PS_Segment), &segment);
  if (segment) {
    segment->kind = kind;
    segment->startX = x;
    segment->startY = y;
  }
  return segment;
}

// The page rectangle 612 x 792 as one closed subpath of line width 0.
PS_Subpath* pageRectangle(Environment* env) {
  PS_Subpath* subpath = nullptr;
  PS_Get_Mem(env, sizeof(PS_Subpath), &subpath);
  if (!subpath) return nullptr;
  // The first corner is repeated at the end, so edge i always runs from corner i to corner i + 1.
  const float corners[5][2] = {{0, 0}, {612, 0}, {612, 792}, {0, 792}, {0, 0}};
  // tail holds the address of the link to fill next, so the first segment and later ones are
  // attached the same way.
  PS_Segment** tail = &subpath->segments;
  *tail = newSegment(env, PS_SEG_MOVETO, 0, 0);
  // If a segment cannot be created, the subpath is returned with those made so far.
  if (!*tail) return subpath;
  tail = &(*tail)->next;
  for (int i = 0; i < 4; ++i) {
    // The fourth edge, from (0, 792) back to (0, 0), is the closepath; the first three are lines.
    PS_Segment* segment =
        newSegment(env, i == 3 ? PS_SEG_CLOSEPATH : PS_SEG_LINETO, corners[i][0], corners[i][1]);
    if (!segment) break;
    segment->u.line.endX = corners[i + 1][0];
    segment->u.line.endY = corners[i + 1][1];
    segment->u.line.x0 = corners[i][0];
    // The edge is also stored as a start and a difference: for i = 1, from (612, 0) to (612, 792),
    // dx is 0 and dy is 792.
    segment->u.line.dx = double{corners[i + 1][0] - corners[i][0]};
    segment->u.line.y0 = corners[i][1];
    segment->u.line.dy = double{corners[i + 1][1] - corners[i][1]};
    *tail = segment;
    tail = &segment->next;
  }
  return subpath;
}

}  // namespace

// Gives a state its starting values, both for a new item and for initgraphics, so everything it
// replaces is released or freed first.
void PS_Init_GState(Environment* env, PS_GState* state) {
  if (!state) return;
  if (env)
    memcpy(state->CTM, env->Default_Matrix, sizeof state->CTM);
  else
    TGF_Mat3_Identity(state->CTM);
  // The inverse is derived from CTM and has to be recomputed whenever that changes.
  TGF_Mat3_Inverse(state->CTM, state->Inverse_CTM);
  state->Color_Red = state->Color_Green = state->Color_Blue = 0.0f;
  state->Gray = 0.0f;
  for (int i = 0; i < 4; ++i) {
    state->Screen_Frequency[i] = 60.0f;
    state->Screen_Angle[i] = 45.0f;
  }
  // One empty procedure serves all four slots and ends with a count of 4. If it cannot be created,
  // the slots are left null.
  PS_Item* proc = PS_Create_Array_Item(env, 0);
  if (proc) proc->attribute = PS_EXECUTABLE;
  for (PS_Item*& slot : state->Screen_Procs) {
    PS_Release_Item(env, &slot);
    slot = proc;
    PS_Add_Ref(proc);
  }
  state->Current_Point_User[0] = state->Current_Point_User[1] = 0.0f;
  state->Current_Point_Device[0] = state->Current_Point_Device[1] = 0.0f;
  state->Current_Point_Set = 0;
  PS_Free_Subpath_List(env, &state->Path);
  // These two are reset with the path just freed, so that no pointer into the old lists survives.
  state->Current_Subpath = nullptr;
  state->Current_Segment = nullptr;
  PS_Free_Subpath_List(env, &state->Clip_Path);
  state->Clip_Path = pageRectangle(env);
  // The current font stays: initgraphics keeps it.
  state->Line_Width = 1.0f;
  state->Line_Cap = 0;
  state->Line_Join = 0;
  state->Flatness = 1.0f;
  state->Miter_Limit = 10.0f;
  state->Dash_Offset = 0.0f;
  PS_Release_Item(env, &state->Dash_Array);
  // An empty dash array means a solid line. The reference taken next makes the state its owner.
  state->Dash_Array = PS_Create_Array_Item(env, 0);
  PS_Add_Ref(state->Dash_Array);
  state->Char_Side_Bearing = 0;
  state->Char_Width = 0;
  state->Char_Side_Bearing_Exact = 0;
}

// Frees the input stream and its buffer but keeps the item and its file record, which go when the
// item is freed. Every path returns nullptr, including a file without input.
PS_Item* PS_Close_File(Environment* env, PS_Item* file) {
  if (!file || file->type != PS_TYPE_FILE || !file->value.file) return nullptr;
  PS_File_Data* data = file->value.file;
  if (PS_Input_Stream* input = data->input) {
    if (input->bytes && input->length > 0) PS_Free_Mem(env, input->length, &input->bytes);
    PS_Free_Mem(env, sizeof(PS_Input_Stream), &data->input);
  }
  return nullptr;
}

void PS_Print_Item(Environment*, PS_Item*) {}
