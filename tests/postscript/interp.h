// A started interpreter for tests: a zone, a context after start-up, and
// runs of program text as an in-memory file; the operand stack in the "=="
// syntax, top first.
#pragma once

#include <string>

#include "postscript/context.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/syntax.h"

class Interpreter {
 public:
  explicit Interpreter(int64_t zoneCap = int64_t{64} << 20) {
    zone_ = VM_Create_Zone(zoneCap);
    PS_Init(&env, zone_);
  }
  ~Interpreter() { release(); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Runs the text as a file named "program".
  void run(const std::string& text) {
    PS_Item* file = PS_Create_File_Item(env, PS_String("program"), PS_Make_Input_Stream(env, text));
    PS_Add_Ref(file);
    PS_Item* refused = PS_Push_And_Run(env, file);
    PS_Release_Item(env, &refused);
    PS_Release_Item(env, &file);
  }
  // The operand stack, top first, items separated by one blank.
  std::string stack() {
    std::string out;
    for (int32_t depth = 1; PS_Item* item = PS_Get_Oper(env, depth); ++depth)
      out += (depth > 1 ? " " : "") + PS_Item_Syntax(item);
    return out;
  }
  // Releases the context; the bytes left in the zone (0 when nothing leaked).
  int64_t release() {
    if (!zone_) return 0;
    PS_Release_Environment(&env);
    int64_t left = VM_Zone_Bytes(zone_);
    VM_Destroy_Zone(&zone_);
    return left;
  }

  Environment* env = nullptr;

 private:
  VM_Zone zone_ = nullptr;
};
