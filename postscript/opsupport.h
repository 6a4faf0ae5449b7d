// Small helpers the operator groups share: pushing results, popping
// numbers, reading string bytes and the current graphics state.
#pragma once

#include <cstdint>

#include "postscript/error.h"
#include "postscript/routines.h"

namespace psops {

// Pi as the interpreter's angles take it.
constexpr double kPi = 3.141592654;
// The operand types that count as numbers.
constexpr uint16_t kNumber = PS_TYPE_INTEGER | PS_TYPE_REAL;

inline PS_GState* gstate(Environment* env) { return PS_Current_GState(env); }

// Real results are computed in double and rounded once to a float here.
inline PS_Item* pushReal(Environment* env, double value) {
  return PS_Push_Result(env, PS_Create_Real_Item(env, static_cast<float>(value)));
}

inline PS_Item* pushInteger(Environment* env, int32_t value) {
  return PS_Push_Result(env, PS_Create_Integer_Item(env, value));
}

inline PS_Item* pushBoolean(Environment* env, bool value) {
  return PS_Push_Result(env, PS_Create_Boolean_Item(env, value));
}

// Pushes an object the interpreter holds (a dictionary, a procedure);
// undefined when there is none.
inline PS_Item* pushHeld(Environment* env, PS_Item* item) {
  if (!item) return PS_Error(env, "undefined");
  PS_Push_Oper_Stack(env, item);
  return nullptr;
}

// Pops n numbers, bottom first into values (values[n-1] is the top).
inline void popNumbers(Environment* env, float* values, int n) {
  for (int i = n - 1; i >= 0; --i) {
    PS_Item* item = PS_Pop_Oper_Stack(env);
    values[i] = PS_Real_Value(item);
    PS_Release_Item(env, &item);
  }
}

inline bool readable(const PS_Item* item) {
  return item->access == PS_ACCESS_UNLIMITED || item->access == PS_ACCESS_READONLY;
}

// The first byte of a string object's own interval; an empty string that
// holds no text at all gives a valid pointer to nothing.
inline uint8_t* bytesOf(PS_Item* string) {
  auto* data = static_cast<PS_String_Data*>(string->value.interval->storage);
  char* text = data->text.Text();
  if (!text) {
    static uint8_t none = 0;
    return &none;
  }
  return reinterpret_cast<uint8_t*>(text) + PS_Item_Start(string) - 1;
}

}  // namespace psops
