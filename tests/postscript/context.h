// A bare interpreter context for tests of the object layer: a zone, the
// stacks and the dictionaries, released again (with every block) at the end.
#pragma once

#include "postscript/dict.h"
#include "postscript/item.h"

#include <new>

class TestContext {
 public:
  explicit TestContext(int64_t zoneCap = int64_t{256} << 20) {
    env.zone = VM_Create_Zone(zoneCap);
    TGF_Identity(env.Default_Matrix);
    hold(env.Error_Dict, PS_Create_Dict_Item(&env, 50));
    hold(env.System_Dict, PS_Create_Dict_Item(&env, 2048));
    hold(env.User_Dict, PS_Create_Dict_Item(&env, 1536));
    hold(env.Oper_Stack, PS_Create_Stack_Item(&env, 2000));
    hold(env.Dict_Stack, PS_Create_Stack_Item(&env, 100));
    hold(env.Exec_Stack, PS_Create_Counted_Stack_Item(&env, 250));
    hold(env.Graphic_Stack, PS_Create_Stack_Item(&env, 20));
    hold(env.Type1_BuildChar_Oper_Stack, PS_Create_Stack_Item(&env, 24));
    hold(env.PS_GState, PS_Create_GState_Item(&env));
    PS_Push_Dict_Stack(&env, env.System_Dict);
    PS_Push_Dict_Stack(&env, env.User_Dict);
  }
  ~TestContext() { Release(); }
  // Releases the context's items; returns the bytes still in the zone.
  int64_t Release() {
    if (!env.zone) return 0;
    for (PS_Item** field : {&env.Oper_Stack, &env.Dict_Stack, &env.Exec_Stack, &env.Graphic_Stack,
                            &env.Type1_BuildChar_Oper_Stack, &env.Error_Dict, &env.System_Dict, &env.User_Dict,
                            &env.PS_GState})
    {
      PS_Release_Item(&env, field);
      *field = nullptr;
    }
    env.Current_File_Path.~PS_String();
    new (&env.Current_File_Path) PS_String();
    int64_t left = VM_Zone_Bytes(env.zone);
    VM_Destroy_Zone(&env.zone);
    return left;
  }
  Environment* operator->() { return &env; }
  Environment* get() { return &env; }

  Environment env{};

 private:
  static void TGF_Identity(float* m) {
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
  }
  void hold(PS_Item*& field, PS_Item* item) {
    field = item;
    PS_Add_Ref(item);
  }
};
