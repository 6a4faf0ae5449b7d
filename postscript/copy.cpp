// Object copies.
#include "postscript/copy.h"

PS_Item* PS_Copy_Item(Environment* env, PS_Item* item) {
  if (!item) return nullptr;
  PS_Item* copy = nullptr;
  switch (item->type) {
    case PS_TYPE_INTEGER:
      copy = PS_Create_Integer_Item(env, item->value.integer);
      break;
    case PS_TYPE_REAL:
      copy = PS_Create_Real_Item(env, item->value.real);
      break;
    case PS_TYPE_BOOLEAN:
      copy = PS_Create_Boolean_Item(env, item->value.boolean != 0);
      break;
    case PS_TYPE_ARRAY:
      copy = PS_Create_Sub_Array_Item(env, item, PS_Item_Start(item), PS_Item_Length(item));
      break;
    case PS_TYPE_STRING:
      copy = PS_Create_Sub_String_Item(env, item, PS_Item_Start(item), PS_Item_Length(item));
      break;
    case PS_TYPE_NAME:
      copy = PS_Create_Exec_Name_Item(env, item->value.name ? *item->value.name : PS_String(""));
      if (copy) copy->access = PS_ACCESS_UNLIMITED;
      break;
    case PS_TYPE_DICT:
      copy = PS_Create_Dict_Alias_Item(env, item);
      if (copy) copy->access = PS_ACCESS_UNLIMITED;
      break;
    case PS_TYPE_OpCode:
      copy = PS_Create_Operator_Item(env, item->value.opcode);
      if (copy) copy->callback = item->callback;
      break;
    case PS_TYPE_FILE:
    case PS_TYPE_STACK:
    case PS_TYPE_SAVE:
      return item;
    case PS_TYPE_MARK:
      copy = PS_Create_Mark_Item(env);
      break;
    case PS_TYPE_NULL:
      copy = PS_Create_Null_Item(env);
      break;
    default:
      return nullptr;
  }
  if (copy) copy->attribute = item->attribute;
  return copy;
}
