// Start-up, reset and release of an interpreter context.
#include "postscript/context.h"

#include <new>
#include <string_view>

#include "geometry/matrix.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/operators.h"

// Creates an Environment with its stacks, dictionaries and graphics state, runs a setup program in
// it, and later resets or frees it. PS_Init must come first; PS_Reset_Environment then prepares
// the same context for another run, and PS_Release_Environment ends it. The context fields own
// references taken through hold, and the release gives them back. Programs run through
// PS_Push_And_Run, whether they come from the built-in text or from a file.
extern const char PS_Setup_Text[];
extern const size_t PS_Setup_Length;

namespace {

// Overwrites the field without releasing its old item, so a field in use must be released first,
// as PS_Reset_Environment does. A failed creation leaves the field null.
void hold(PS_Item*& field, PS_Item* item, int32_t access = PS_ACCESS_UNLIMITED) {
  field = item;
  if (item) {
    item->access = access;
    PS_Add_Ref(item);
  }
}

void resetBBox(Environment* env) {
  env->Document_BBox[0] = 3.37e38f;
  env->Document_BBox[1] = 8.43e-37f;
  env->Document_BBox[2] = 3.37e38f;
  env->Document_BBox[3] = 8.43e-37f;
}


void notFound(const PS_String& name) {
  PS_Printf(">>> PS (PS_Load_File) File not found : %s\n", PS_StdText(name).c_str());
}

// Runs the setup file of a new context (see PS_Init).
void runSetup(Environment* env, const PS_String& name, const PS_String& defaults) {
  // The built-in text serves when no name is given, or when the default name comes without a
  // defaults directory.
  if (name.IsEmpty() || (name == "PS_SETUP.PS" && defaults.IsEmpty())) {
    std::string_view text = PS_Builtin_Setup();
    PS_Item* file = PS_Create_File_Item(env, PS_String("PS_SETUP.PS"), PS_Make_Input_Stream(env, std::string(text)));
    PS_Add_Ref(file);
    PS_Item* refused = PS_Push_And_Run(env, file);
    // An error of the setup program is dropped; the context stays usable as far as the setup got.
    PS_Release_Item(env, &refused);
    PS_Release_Item(env, &file);
    return;
  }
  PS_String path;
  PS_Resolve_File_Name(path, name, defaults);
  // Only a file the embedding code names by absolute path is run; it may be
  // read for this run alone.
  if (name.Text()[0] != '/') {
    notFound(path);
    return;
  }
  // The permission is appended to the list, and cutting the list back to this size afterwards
  // withdraws it, along with any others added during the run.
  size_t before = env->Read_Policy.files.size();
  PS_Allow_Read_File(env, PS_StdText(path));
  PS_Load_File(env, path);
  env->Read_Policy.files.resize(before);
}

}  // namespace

std::string_view PS_Builtin_Setup() { return {PS_Setup_Text, PS_Setup_Length}; }

// Reports nothing to the caller: a file that cannot be opened gives a printed line, and an error
// from running it is dropped. PS_Run_File returns both kinds of error instead.
void PS_Load_File(Environment* env, const PS_String& name) {
  PS_Item* access = PS_Create_String_Item(env, PS_String("r"));
  PS_Item* nameItem = PS_Create_String_Item(env, name);
  PS_Add_Ref(access);
  PS_Add_Ref(nameItem);
  PS_Item* file = nullptr;
  PS_Item* error = PS_Open_File(env, nameItem, access, &file);
  if (error) {
    notFound(name);
    PS_Release_Item(env, &error);
  } else {
    PS_Item* refused = PS_Push_And_Run(env, file);
    PS_Release_Item(env, &refused);
    PS_Release_Item(env, &file);
  }
  PS_Release_Item(env, &nameItem);
  PS_Release_Item(env, &access);
}

PS_Item* PS_Run_File(Environment* env, const PS_String& name) {
  PS_String path;
  // The name is resolved against the setup directory before the file is opened.
  PS_Resolve_File_Name(path, name, env->Setup_Directory);
  PS_Item* access = PS_Create_String_Item(env, PS_String("r"));
  PS_Item* nameItem = PS_Create_String_Item(env, path);
  PS_Add_Ref(access);
  PS_Add_Ref(nameItem);
  PS_Item* file = nullptr;
  PS_Item* error = PS_Open_File(env, nameItem, access, &file);
  if (!error) {
    // Off only while the file runs, and on again afterwards even if the run ends in an error.
    env->DSC_Enabled = 0;
    error = PS_Push_And_Run(env, file);
    env->DSC_Enabled = 1;
    PS_Release_Item(env, &file);
  }
  PS_Release_Item(env, &nameItem);
  PS_Release_Item(env, &access);
  // The caller takes over this item and must release it; null means success.
  return error;
}

void PS_Init(Environment** variable, const PS_String& setupName, const PS_String& defaults, VM_Zone zone) {
  *variable = nullptr;
  // The braces zero the fields that have no initialiser of their own. If there is no memory,
  // *variable stays null, which callers must test.
  auto* env = new (std::nothrow) Environment{};
  if (!env) {
    PS_Printf(" PS_Init failed \n");
    return;
  }
  *variable = env;
  // Set before the first item is created, since the creation calls get their context from env.
  env->zone = zone;
  const float metrics[6] = {1, 0, 0, 1, 0, 0};
  memcpy(env->Char_Metrics, metrics, sizeof metrics);
  env->Offset_Flag = 1;
  TGF_Mat3_Identity(env->Default_Matrix);
  hold(env->PS_GState, PS_Create_GState_Item(env));
  resetBBox(env);
  hold(env->Error_Dict, PS_Create_Dict_Item(env, 50), PS_ACCESS_READONLY);
  hold(env->System_Dict, PS_Create_Dict_Item(env, 2048), PS_ACCESS_READONLY);
  hold(env->User_Dict, PS_Create_Dict_Item(env, 1536));
  hold(env->Font_Dict, PS_Create_Dict_Item(env, 100), PS_ACCESS_READONLY);
  hold(env->Oper_Stack, PS_Create_Stack_Item(env, 2000), PS_ACCESS_READONLY);
  hold(env->Dict_Stack, PS_Create_Stack_Item(env, 100), PS_ACCESS_READONLY);
  hold(env->Exec_Stack, PS_Create_Counted_Stack_Item(env, 250), PS_ACCESS_READONLY);
  hold(env->Graphic_Stack, PS_Create_Stack_Item(env, 20), PS_ACCESS_READONLY);
  hold(env->Type1_BuildChar_Oper_Stack, PS_Create_Stack_Item(env, 24), PS_ACCESS_READONLY);

  // systemdict becomes the current dictionary first, because define below writes to whichever is
  // current.
  PS_Push_Dict_Stack(env, env->System_Dict);
  PS_Defin(env, env->System_Dict);
  auto define = [&](const char* name, PS_Item* value) {
    PS_Item* key = PS_Create_Exec_Name_Item(env, PS_String(name));
    PS_Add_Ref(key);
    // define holds its own reference for the duration of the call. A new value that could not be
    // stored is freed by the release, while one that a field also holds, such as System_Dict,
    // survives.
    PS_Add_Ref(value);
    PS_Item* error = key && value ? PS_Def_Current_Dict(env, key, value) : nullptr;
    PS_Release_Item(env, &error);
    PS_Release_Item(env, &key);
    PS_Release_Item(env, &value);
  };
  define("systemdict", env->System_Dict);
  define("userdict", env->User_Dict);
  define("version", PS_Create_String_Item(env, PS_String("47.0")));
  define("initialized", PS_Create_Integer_Item(env, 502677444));
  define("appletalktype", PS_Create_String_Item(env, PS_String("LaserWriter")));
  define("mark", PS_Create_Mark_Item(env));
  // "[" and mark both stand for a mark item, the one that "]" searches for.
  define("[", PS_Create_Mark_Item(env));
  define("null", PS_Create_Null_Item(env));
  define("false", PS_Create_Boolean_Item(env, false));
  define("true", PS_Create_Boolean_Item(env, true));

  // userdict lies above systemdict, so definitions made from here on go there.
  PS_Push_Dict_Stack(env, env->User_Dict);
  PS_Item* error = PS_Define_User_Operator(env, PS_String("setoffset"), PS_Function_setoffset);
  PS_Release_Item(env, &error);
  hold(env->Procset_Loaded_Dict, PS_Create_Dict_Item(env, 100));
  hold(env->Procset_Dict, PS_Create_Dict_Item(env, 100), PS_ACCESS_READONLY);
  env->DSC_Enabled = 1;
  // In place before the setup runs, so that the setup program is bound by them too.
  PS_Set_Limits(env, PS_DEFAULT_OPERATION_BUDGET, PS_DEFAULT_TIME_LIMIT_MS);
  runSetup(env, setupName, defaults);
}

void PS_Release_Environment(Environment** variable) {
  Environment* env = variable ? *variable : nullptr;
  if (!env) return;
  // The stacks hold references to dictionaries and other items, so they are emptied before the
  // fields are released.
  for (PS_Item* stack : {env->Oper_Stack, env->Exec_Stack, env->Dict_Stack, env->Graphic_Stack,
                         env->Type1_BuildChar_Oper_Stack})
    PS_Clear_Stack(env, stack);
  // systemdict holds itself and userdict: break those cycles first. A
  // document's own cycles go with the zone.
  for (const char* name : {"systemdict", "userdict"}) {
    PS_Item* key = PS_Create_Name_Item(env, PS_String(name));
    PS_Add_Ref(key);
    // Removing the entry hands its value over, and the release then drops the reference that kept
    // the cycle alive.
    PS_Item* value = PS_Remove_Dict_Value(env, env->System_Dict, key);
    PS_Release_Item(env, &value);
    PS_Release_Item(env, &key);
  }
  for (PS_Item** field :
       {&env->Oper_Stack, &env->Exec_Stack, &env->Dict_Stack, &env->Graphic_Stack, &env->Type1_BuildChar_Oper_Stack,
        &env->Error_Dict, &env->System_Dict, &env->User_Dict, &env->Font_Dict, &env->Procset_Dict,
        &env->Procset_Loaded_Dict, &env->PS_GState, &env->Black_Generation, &env->Undercolor_Removal}) {
    PS_Release_Item(env, field);
    *field = nullptr;
  }
  // Last, because each release above still needs env.
  delete env;
  *variable = nullptr;
}

// Keeps the dictionaries, so definitions made by the setup remain, and gives Procset_Loaded_Dict a
// new, empty one.
void PS_Reset_Environment(Environment** variable) {
  Environment* env = variable ? *variable : nullptr;
  if (!env) return;
  for (PS_Item* stack : {env->Oper_Stack, env->Exec_Stack, env->Dict_Stack, env->Graphic_Stack,
                         env->Type1_BuildChar_Oper_Stack})
    PS_Clear_Stack(env, stack);
  TGF_Mat3_Identity(env->Default_Matrix);
  // A run that was stopped midway may leave these set, which would affect the next one.
  env->Stopped_Active = env->Stop_Flag = env->Exit_Flag = 0;
  env->Proc_Depth = 0;
  PS_Release_Item(env, &env->Procset_Loaded_Dict);
  hold(env->Procset_Loaded_Dict, PS_Create_Dict_Item(env, 100));
  // The graphics state and the document box start again.
  PS_Init_GState(env, PS_Current_GState(env));
  resetBBox(env);
  // Clearing the stacks also removed these two; they return in the same order as in PS_Init, with
  // userdict on top.
  PS_Push_Dict_Stack(env, env->System_Dict);
  PS_Push_Dict_Stack(env, env->User_Dict);
}

PS_Item* PS_Function_setoffset(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_BOOLEAN)) {
    // A missing or wrong operand is ignored: the error is dropped, the flag keeps its value and
    // the operand stays on the stack.
    PS_Release_Item(env, &error);
    return nullptr;
  }
  PS_Item* flag = PS_Pop_Oper_Stack(env);
  env->Offset_Flag = flag->value.boolean;
  PS_Release_Item(env, &flag);
  return nullptr;
}
