// Tables of programs for the operator tests: the stack each leaves, the
// same program in Ghostscript, and errors named on the stack.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/error.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/ghostscript.h"
#include "tests/postscript/interp.h"

struct Case {
  std::string program;
  std::string stack;  // top first
};

// Programs whose result is standard PostScript: the engine and Ghostscript
// leave the same stack. The prelude runs in Ghostscript only (for example
// to give it the engine's default matrix).
inline void expectStacks(const std::vector<Case>& cases, const std::string& prelude = "") {
  bool gs = haveGhostscript();
  std::vector<std::future<std::string>> oracle;
  for (const Case& c : cases)
    if (gs) oracle.push_back(std::async(std::launch::async, ghostscriptStack, prelude + c.program));
  for (size_t i = 0; i < cases.size(); ++i) {
    Interpreter ps;
    OutputCapture out;
    ps.run(cases[i].program);
    EXPECT_EQ(ps.stack(), cases[i].stack) << cases[i].program;
    if (gs) {
      EXPECT_EQ(oracle[i].get(), cases[i].stack) << cases[i].program << " in Ghostscript";
    }
    EXPECT_EQ(ps.release(), 0) << cases[i].program << ": every block came back";
  }
  if (!gs) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
}

// Every error runs an errordict procedure that pushes the error's name as
// a string, so a stack shows which error an operator gave.
inline void nameErrors(Environment* env) {
  for (const char* name : PS_Error_Names) {
    PS_Item* proc = PS_Create_Array_Item(env, 1);
    proc->attribute = PS_EXECUTABLE;
    PS_Set_Array_Element(env, proc, 1, PS_Create_String_Item(env, PS_String(name)));
    PS_Add_Ref(proc);
    PS_Item* error = PS_Put_Dict_Name(env, env->Error_Dict, PS_String(name), proc);
    PS_Release_Item(env, &error);
    PS_Release_Item(env, &proc);
  }
}

// Runs each program with errors named and compares the stack.
inline void expectErrorStacks(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Interpreter ps;
    nameErrors(ps.env);
    OutputCapture out;
    ps.run(c.program);
    EXPECT_EQ(ps.stack(), c.stack) << c.program;
  }
}
