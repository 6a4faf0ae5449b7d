// Errors and operand checks. A failing routine returns an error item: the
// errordict entry of the error name, or the string "==" when errordict has
// none. Success is a null item pointer.
#pragma once

#include <cstdint>

#include "postscript/item.h"

// The error names the engine raises.
extern const char* const PS_Error_Names[17];

PS_Item* PS_Error(Environment* env, const PS_String& name);
PS_Item* PS_Error(Environment* env, const char* name);

PS_Item* PS_Check_Opers_Count(Environment* env, int32_t n);
PS_Item* PS_Check_Opers_1(Environment* env, uint16_t m1);
PS_Item* PS_Check_Opers_2(Environment* env, uint16_t m1, uint16_t m2);
PS_Item* PS_Check_Opers_3(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3);
PS_Item* PS_Check_Opers_4(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4);
PS_Item* PS_Check_Opers_5(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5);
PS_Item* PS_Check_Opers_6(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5,
                          uint16_t m6);
PS_Item* PS_Check_Opers_12(Environment* env, uint16_t m1, uint16_t m2, uint16_t m3, uint16_t m4, uint16_t m5,
                           uint16_t m6, uint16_t m7, uint16_t m8, uint16_t m9, uint16_t m10, uint16_t m11,
                           uint16_t m12);
