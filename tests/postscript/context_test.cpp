// Start-up state of a context, setoffset, the reset after a document and
// the release of every block.
#include <gtest/gtest.h>

#include <string>

#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "tests/postscript/base/capture.h"

namespace {
std::string text(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : ""; }
}  // namespace

TEST(Context, StartUpStateResetAndRelease) {
  VM_Zone zone = VM_Create_Zone(int64_t{64} << 20);
  Environment* env = nullptr;
  OutputCapture out;
  PS_Init(&env, zone);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 1), env->User_Dict);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 2), env->System_Dict);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0);
  EXPECT_EQ(env->System_Dict->value.dict->capacity, 2053);
  EXPECT_EQ(env->User_Dict->value.dict->capacity, 1543);
  EXPECT_EQ(env->Error_Dict->value.dict->capacity, 53);
  EXPECT_EQ(env->System_Dict->access, PS_ACCESS_READONLY);
  EXPECT_EQ(env->User_Dict->access, PS_ACCESS_UNLIMITED);

  auto lookup = [&](const char* name) {
    PS_Item* value = nullptr;
    PS_Item* error = PS_Lookup_Name(env, PS_String(name), &value);
    PS_Release_Item(env, &error);
    if (value) value->refCount--;  // peek only
    return value;
  };
  EXPECT_EQ(text(PS_String_Value(lookup("version"))), "47.0");
  EXPECT_EQ(lookup("initialized")->value.integer, 502677444);
  EXPECT_EQ(text(PS_String_Value(lookup("appletalktype"))), "LaserWriter");
  EXPECT_EQ(lookup("systemdict"), env->System_Dict);
  EXPECT_EQ(lookup("userdict"), env->User_Dict);
  EXPECT_EQ(lookup("[")->type, PS_TYPE_MARK);
  EXPECT_EQ(lookup("mark")->type, PS_TYPE_MARK);
  EXPECT_EQ(lookup("null")->type, PS_TYPE_NULL);
  EXPECT_EQ(lookup("true")->value.boolean, 1);
  EXPECT_EQ(lookup("add")->value.opcode, 12);
  PS_Item* setoffset = lookup("setoffset");
  ASSERT_NE(setoffset, nullptr);
  EXPECT_EQ(setoffset->callback, &PS_Function_setoffset);
  EXPECT_EQ(env->System_Dict->value.dict->used, 269) << "261 operators and ten entries, two of them replacing operators";

  // setoffset: nothing without a boolean, pops one.
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  PS_Push_Oper_Stack(env, PS_Create_Integer_Item(env, 1));
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 1);
  PS_Push_Oper_Stack(env, PS_Create_Boolean_Item(env, false));
  EXPECT_EQ(PS_Function_setoffset(env), nullptr);
  EXPECT_EQ(env->Offset_Flag, 0);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 1);

  // A document defines /a and leaves items on every stack.
  EXPECT_EQ(PS_Put_Dict_Name(env, env->User_Dict, PS_String("a"), PS_Create_Integer_Item(env, 5)), nullptr);
  PS_Push_Exec_Stack(env, PS_Create_Integer_Item(env, 1));
  PS_Push_Dict_Stack(env, PS_Create_Dict_Item(env, 5));
  PS_Push_Graphic_Stack(env, PS_Create_GState_Item(env));
  PS_Push_T1_Oper_Stack(env, PS_Create_Integer_Item(env, 1));
  env->Stop_Flag = 1;
  PS_Reset_Environment(&env);
  EXPECT_EQ(PS_Stack_Count(env->Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Graphic_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Type1_BuildChar_Oper_Stack), 0);
  EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2);
  EXPECT_EQ(PS_Get_Dict_Stack_Item(env, 1), env->User_Dict);
  EXPECT_EQ(env->Stop_Flag, 0);
  EXPECT_EQ(lookup("a")->value.integer, 5);

  PS_Release_Environment(&env);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(VM_Zone_Bytes(zone), 0);
  VM_Destroy_Zone(&zone);
}
