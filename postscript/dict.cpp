// Dictionary bodies: key texts, hashing, probing, insertion and removal, the
// dictionary-stack searches and the operators the embedding code installs.
#include "postscript/dict.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "postscript/error.h"
#include "postscript/operators.h"

// Turns a key into the text under which it is hashed and compared. Strings and names give their
// plain characters, so (abc) and /abc are the same key. An item of another type gives an empty
// text, which the callers treat as no key.
void PS_Create_StringVal(const PS_Item* item, PS_String& result) {
  result.SetLength(0);
  if (!item) return;
  char buffer[16];
  switch (item->type) {
    case PS_TYPE_INTEGER:
      // The leading space keeps numbers apart from names: integer 1 becomes " 00000001". The text
      // has 9 characters, and 10 for a real, so the buffer of 16 is enough.
      snprintf(buffer, sizeof buffer, " %08x", static_cast<uint32_t>(item->value.integer));
      result = buffer;
      break;
    case PS_TYPE_REAL: {
      // Equal values give equal texts: both zeros share one.
      float value = item->value.real == 0.0f ? 0.0f : item->value.real;
      // The bits of the float are used, not a decimal form, so no two different values are rounded
      // to one text. Real 1.0 gives " r3f800000" and is therefore another key than integer 1.
      uint32_t bits;
      memcpy(&bits, &value, sizeof bits);
      snprintf(buffer, sizeof buffer, " r%08x", bits);
      result = buffer;
      break;
    }
    case PS_TYPE_BOOLEAN:
      result = item->value.boolean ? "true" : "false";
      break;
    case PS_TYPE_STRING:
      result = PS_String_Value(item);
      break;
    case PS_TYPE_NAME:
      if (item->value.name) result = *item->value.name;
      break;
    default:
      PS_Printf("PS_Create_StringVal called; wrong item type\n");
      break;
  }
}

// XORs the text together as little-endian 32-bit words and takes the rest by the capacity. The up
// to three bytes after the last full word form the starting value: "abc" gives 0x636261, which is
// slot 1 for a capacity of 7.
uint32_t PS_Hash_Key(const PS_String& text, int32_t capacity) {
  if (capacity <= 0) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.Text());
  uint32_t n = text.Length();
  uint32_t accumulator = 0;
  uint32_t words = n / 4;
  if (n <= 31) {
    for (uint32_t i = n % 4; i > 0; --i) accumulator = (accumulator << 8) | bytes[words * 4 + i - 1];
  } else {
    // From 32 bytes on only the first 32 count. Longer texts that agree there share a slot and are
    // told apart by the full comparison in probe.
    words = 8;
  }
  for (uint32_t w = 0; w < words; ++w)
    accumulator ^= uint32_t{bytes[4 * w]} | uint32_t{bytes[4 * w + 1]} << 8 | uint32_t{bytes[4 * w + 2]} << 16 |
                   uint32_t{bytes[4 * w + 3]} << 24;
  return accumulator % static_cast<uint32_t>(capacity);
}

bool PS_Is_Prime(int32_t n) {
  if (n <= 1) return false;
  if (n == 2) return true;
  if (n % 2 == 0) return false;
  // Odd numbers left here are 3, 5 and 7. They must be answered before the next test, which would
  // reject 3 and 5 as multiples of themselves.
  if (n < 9) return true;
  if (n % 3 == 0 || n % 5 == 0) return false;
  // The added 1 keeps the root itself among the divisors despite the strict comparison: for 49 the
  // limit is 8, so 7 is tried.
  const auto limit = static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(n)) + 1));
  int64_t step = 2;
  // The step alternates between 2 and 4, giving 5, 7, 11, 13, 17 and so on, which skips the
  // multiples of 2 and 3.
  for (int64_t d = 5; d < limit; d += step, step = 6 - step)
    if (n % d == 0) return false;
  return true;
}

// Gives the smallest prime not below the request, and at least 3: a request of 8 tries 9 and
// settles on 11. The candidate is 64 bits wide so that adding 2 cannot overflow, and the search
// ends at INT32_MAX at the latest.
int32_t PS_Dict_Capacity(int32_t request) {
  if (request <= 3) return 3;
  int64_t candidate = request % 2 == 0 ? int64_t{request} + 1 : request;
  while (candidate < INT32_MAX && !PS_Is_Prime(static_cast<int32_t>(candidate))) candidate += 2;
  return static_cast<int32_t>(candidate);
}

namespace {

PS_Dict* bodyOf(PS_Item* dict) {
  return dict && dict->type == PS_TYPE_DICT ? dict->value.dict : nullptr;
}

// Probes for the text: the slot holding it, or -1 with the first empty slot
// met (or -1 when the run wrapped round a full table).
int32_t probe(const PS_Dict* body, const PS_String& text, int32_t* emptySlot) {
  if (emptySlot) *emptySlot = -1;
  if (body->capacity <= 0) return -1;
  int32_t slot = static_cast<int32_t>(PS_Hash_Key(text, body->capacity));
  for (int32_t visited = 0; visited < body->capacity; ++visited) {
    // An empty slot ends the search, so a key must never lie behind a gap in its run.
    // PS_Remove_Dict_Value keeps this rule.
    if (!body->keys[slot]) {
      if (emptySlot) *emptySlot = slot;
      return -1;
    }
    if (body->keyTexts[slot] == text) return slot;
    if (++slot == body->capacity) slot = 0;
  }
  return -1;
}

// Ends the old string and builds the new one in the same place, because the zone is passed to the
// constructor. The slot must already hold a constructed string, even when it has no key.
void setKeyText(PS_Dict* body, int32_t slot, const PS_String& text, VM_Zone zone) {
  body->keyTexts[slot].~PS_String();
  new (&body->keyTexts[slot]) PS_String(text, zone);
}

}  // namespace

// The slot number holds only until the next removal, which may move entries.
int32_t PS_Find_Dict_Slot(PS_Item* dict, PS_Item* key) {
  PS_Dict* body = bodyOf(dict);
  if (!body || !key || !(key->type & PS_KEY_TYPES)) return -1;
  PS_String text;
  PS_Create_StringVal(key, text);
  if (text.IsEmpty()) return -1;
  return probe(body, text, nullptr);
}

PS_Item* PS_Lookup_Dict(PS_Item* dict, const PS_String& text) {
  PS_Dict* body = bodyOf(dict);
  if (!body) {
    PS_Printf("%%%%>>> !!! No Dict !!! >>> %u %.*s\n", unsigned{text.Length()}, int{text.Length()},
              text.Text() ? text.Text() : "");
    return nullptr;
  }
  if (text.IsEmpty()) return nullptr;
  int32_t slot = probe(body, text, nullptr);
  if (slot < 0) return nullptr;
  // The caller gets a reference of its own and has to release it.
  PS_Add_Ref(body->values[slot]);
  return body->values[slot];
}

PS_Item* PS_Get_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key, PS_Item** value) {
  *value = nullptr;
  if (!dict || !key) return PS_Error(env, "undefined");
  if (!(key->type & PS_KEY_TYPES)) return PS_Error(env, "typecheck");
  PS_String text;
  PS_Create_StringVal(key, text);
  if (text.IsEmpty()) return PS_Error(env, "undefined");
  *value = PS_Lookup_Dict(dict, text);
  return *value ? nullptr : PS_Error(env, "undefined");
}

PS_Item* PS_Put_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key, PS_Item* value) {
  if (!dict || !key || !value) return PS_Error(env, "undefined");
  if (!(key->type & PS_KEY_TYPES)) return PS_Error(env, "typecheck");
  PS_Dict* body = bodyOf(dict);
  if (!body) return PS_Error(env, "typecheck");
  PS_String text;
  PS_Create_StringVal(key, text);
  if (text.IsEmpty()) return nullptr;
  int32_t empty = -1;
  int32_t slot = probe(body, text, &empty);
  if (slot >= 0) {
    // The new value is referenced before the old one is released, so storing the same item again
    // cannot free it in between. Replacing leaves the stored key and used alone and works in a
    // full dictionary too.
    PS_Add_Ref(value);
    PS_Release_Item(env, &body->values[slot]);
    body->values[slot] = value;
    return nullptr;
  }
  // The table does not grow: a new key in a full dictionary is a dictfull error.
  if (body->used >= body->capacity || empty < 0) return PS_Error(env, "dictfull");
  body->used++;
  body->keys[empty] = key;
  body->values[empty] = value;
  PS_Add_Ref(key);
  PS_Add_Ref(value);
  setKeyText(body, empty, text, PS_Zone(env));
  return nullptr;
}

PS_Item* PS_Put_Dict_Name(Environment* env, PS_Item* dict, const PS_String& text, PS_Item* value) {
  PS_Item* key = PS_Create_Name_Item(env, text);
  if (!key) return PS_Error(env, "undefined");
  // A created item starts without a reference. Holding one here means the release below frees the
  // key if the dictionary did not keep it, and otherwise leaves the dictionary's reference.
  PS_Add_Ref(key);
  PS_Item* error = PS_Put_Dict_Value(env, dict, key, value);
  PS_Release_Item(env, &key);
  return error;
}

// The value is returned with the reference the dictionary held, so the caller must release it.
// Null means that nothing was removed.
PS_Item* PS_Remove_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key) {
  PS_Dict* body = bodyOf(dict);
  if (!body || !key || !(key->type & PS_KEY_TYPES)) return nullptr;
  PS_String text;
  PS_Create_StringVal(key, text);
  if (text.IsEmpty()) return nullptr;
  int32_t slot = probe(body, text, nullptr);
  if (slot < 0) return nullptr;
  body->used--;
  PS_Item* storedKey = body->keys[slot];
  body->keys[slot] = nullptr;
  PS_Release_Item(env, &storedKey);
  PS_Item* value = body->values[slot];
  body->values[slot] = nullptr;
  body->keyTexts[slot].SetLength(0);
  // Place the rest of the probe run again so that every key stays findable:
  // take the run's entries out, then store them as a put would.
  struct Entry {
    PS_Item* key;
    PS_Item* value;
  };
  std::vector<Entry> run;
  // With capacity 7 and two keys hashing to slot 3, the second lies in slot 4. Emptying slot 3
  // would make a search for it stop there, so it is taken out and placed in slot 3. The walk ends
  // at the first empty slot or once round the table.
  for (int32_t next = (slot + 1) % body->capacity; next != slot && body->keys[next];
       next = (next + 1) % body->capacity) {
    run.push_back({body->keys[next], body->values[next]});
    body->keys[next] = nullptr;
    body->values[next] = nullptr;
  }
  for (const Entry& entry : run) {
    PS_String text;
    PS_Create_StringVal(entry.key, text);
    int32_t empty = -1;
    // The removed entry's slot and those of the run are free by now, so there is room for each
    // entry. References move along with the entries, and neither they nor used change.
    probe(body, text, &empty);
    body->keys[empty] = entry.key;
    body->values[empty] = entry.value;
    setKeyText(body, empty, text, PS_Zone(env));
  }
  return value;
}

// Depth 1 is the top of the stack, so a definition in a newer dictionary hides older ones. The
// dictionary is handed out without an added reference.
void PS_Where_Dict_Stack(Environment* env, PS_Item* key, PS_Item** dict, int32_t* slot) {
  *dict = nullptr;
  *slot = -1;
  if (!key || !(key->type & PS_KEY_TYPES)) return;
  for (int32_t depth = 1; PS_Item* candidate = PS_Get_Dict_Stack_Item(env, depth); ++depth) {
    int32_t found = PS_Find_Dict_Slot(candidate, key);
    if (found >= 0) {
      *dict = candidate;
      *slot = found;
      return;
    }
  }
}

// Searches from the top down like PS_Where_Dict_Stack, but yields the value, with the reference
// PS_Lookup_Dict added for the caller.
PS_Item* PS_Lookup_Name(Environment* env, const PS_String& text, PS_Item** value) {
  *value = nullptr;
  if (text.IsEmpty()) return PS_Error(env, "undefined");
  for (int32_t depth = 1; PS_Item* dict = PS_Get_Dict_Stack_Item(env, depth); ++depth)
    if ((*value = PS_Lookup_Dict(dict, text))) return nullptr;
  return PS_Error(env, "undefined");
}

PS_Item* PS_Lookup_Dict_Stack(Environment* env, PS_Item* key, PS_Item** value) {
  *value = nullptr;
  if (key && !(key->type & PS_KEY_TYPES)) return PS_Error(env, "typecheck");
  if (!key) return PS_Error(env, "undefined");
  PS_String text;
  PS_Create_StringVal(key, text);
  return PS_Lookup_Name(env, text, value);
}

PS_Item* PS_Def_Current_Dict(Environment* env, PS_Item* key, PS_Item* value) {
  PS_Item* top = PS_Get_Dict_Stack_Item(env, 1);
  if (!top) return PS_Error(env, "dictstackunderflow");
  return PS_Put_Dict_Value(env, top, key, value);
}

PS_Item* PS_Define_User_Operator(Environment* env, const PS_String& name, PS_Callback callback) {
  PS_Item* op = PS_Create_Operator_Item(env, PS_OP_USER_DEFINED);
  if (!op) return nullptr;
  op->callback = callback;
  PS_Item* key = PS_Create_Exec_Name_Item(env, name);
  if (!key) {
    // The operator has no reference yet, so it is freed directly and not released.
    PS_Free_Item(env, &op);
    return nullptr;
  }
  // Both items are held during the call, so the releases afterwards free them if the definition
  // failed and leave them to the dictionary if it succeeded.
  PS_Add_Ref(op);
  PS_Add_Ref(key);
  PS_Item* error = PS_Def_Current_Dict(env, key, op);
  PS_Release_Item(env, &key);
  PS_Release_Item(env, &op);
  return error;
}

PS_Item* PS_Set_User_Operator(Environment* env, const PS_String& name, PS_Callback callback) {
  PS_Item* found = nullptr;
  if (PS_Item* error = PS_Lookup_Name(env, name, &found)) return error;
  // Only an operator can take a callback: the value word of any other item
  // is its body, which must not be overwritten.
  if (found->type != PS_TYPE_OpCode) {
    PS_Release_Item(env, &found);
    return PS_Error(env, "typecheck");
  }
  // The item is changed in place, so whatever else refers to this same operator item runs the new
  // callback as well.
  found->value.opcode = PS_OP_USER_DEFINED;
  found->callback = callback;
  PS_Release_Item(env, &found);
  return nullptr;
}
