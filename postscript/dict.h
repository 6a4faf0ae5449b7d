// Dictionaries: open-addressing hash tables of fixed capacity whose keys are
// compared by their key text, so the string (abc) and the name /abc are one
// key while the integer 1 and the real 1.0 are two.
#pragma once

#include <cstdint>

#include "postscript/item.h"

// The key text of an item: integers as a blank and eight hex digits of their
// 32 bits, reals as a blank, "r" and the hex digits of their float bits,
// booleans, strings and names by their text. Other types give an empty text
// and a diagnostic line.
void PS_Create_StringVal(const PS_Item* item, PS_String& result);
uint32_t PS_Hash_Key(const PS_String& text, int32_t capacity);
bool PS_Is_Prime(int32_t n);
// The capacity a request gives: the smallest odd prime not below it, 3 at
// least.
int32_t PS_Dict_Capacity(int32_t request);

int32_t PS_Find_Dict_Slot(PS_Item* dict, PS_Item* key);
PS_Item* PS_Lookup_Dict(PS_Item* dict, const PS_String& text);
PS_Item* PS_Get_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key, PS_Item** value);
PS_Item* PS_Put_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key, PS_Item* value);
PS_Item* PS_Put_Dict_Name(Environment* env, PS_Item* dict, const PS_String& text, PS_Item* value);
PS_Item* PS_Remove_Dict_Value(Environment* env, PS_Item* dict, PS_Item* key);
void PS_Where_Dict_Stack(Environment* env, PS_Item* key, PS_Item** dict, int32_t* slot);
PS_Item* PS_Lookup_Dict_Stack(Environment* env, PS_Item* key, PS_Item** value);
PS_Item* PS_Lookup_Name(Environment* env, const PS_String& text, PS_Item** value);
PS_Item* PS_Def_Current_Dict(Environment* env, PS_Item* key, PS_Item* value);
PS_Item* PS_Define_User_Operator(Environment* env, const PS_String& name, PS_Callback callback);
PS_Item* PS_Set_User_Operator(Environment* env, const PS_String& name, PS_Callback callback);
