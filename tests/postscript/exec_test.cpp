// The execution loop: programs and the stacks and output they leave, the
// same programs in Ghostscript where the engine means standard PostScript,
// the intended deviations, the error handler, the full execution stack and
// the execution limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/operators.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/ghostscript.h"
#include "tests/postscript/interp.h"
#include "tests/support/testsupport.h"

namespace exec_test {

namespace {

PS_Item* installHandler(Environment* env, const char* error, PS_Item* handler) {
  PS_Add_Ref(handler);
  PS_Item* result = PS_Put_Dict_Name(env, env->Error_Dict, PS_String(error), handler);
  PS_Release_Item(env, &handler);
  return result;
}

// A procedure of the given items (each new, without a reference).
PS_Item* procedure(Environment* env, std::initializer_list<PS_Item*> items) {
  PS_Item* proc = PS_Create_Array_Item(env, static_cast<int32_t>(items.size()));
  proc->attribute = PS_EXECUTABLE;
  int32_t position = 1;
  for (PS_Item* item : items) PS_Set_Array_Element(env, proc, position++, item);
  return proc;
}

// A stand-in for the loop operator: runs its procedure until the run fails.
PS_Item* testLoop(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  proc->attribute = PS_EXECUTABLE;
  PS_Item* error = nullptr;
  while (!env->Exit_Flag && !(error = PS_Push_And_Run(env, proc))) {
  }
  env->Exit_Flag = 0;
  PS_Release_Item(env, &proc);
  return error;
}

}  // namespace

TEST(ExecutionLoop, ProgramsAgainstGhostscript) {
  struct Case {
    std::string program;
    std::string stack;  // top first
  };
  const Case cases[] = {
      {"1 2.0 1e5 5. .5 -.5e1 +7", "7 -5.0 0.5 5.0 100000.0 2.0 1"},
      {"16#FF 8#777 2#101 36#Z", "35 5 511 255"},
      {"1.0e-5 123.456789 1234567.0 1e10 0.1", "0.1 1e+10 1234567.0 123.456787 1e-05"},
      {"(a(b)c) (a\\)b) (\\101) (\\1234) (\\q) (x\\ny\\t)", "(x\\ny\\t) (q) (S4) (A) (a\\)b) (a\\(b\\)c)"},
      {"<48 65 6C6C 6F> <> <4 1>", "(A) () (Hello)"},
      {"/abc /a/b / true false null mark", "-mark- null false true / /b /a /abc"},
      {"{//add} {1 {2} 3} {1 2 add}", "{1 2 add} {1 {2} 3} {--add--}"},
      {"[1 [2] 3] [ ] [/a (s) {x}]", "[/a (s) {x}] [] [1 [2] 3]"},
      {"%c\n1 %c2\n%%DSC: x\n2", "2 1"},
      {"1 {2} 3", "3 {2} 1"},
  };
  bool gs = haveGhostscript();
  std::vector<std::future<std::string>> oracle;
  for (const Case& c : cases)
    if (gs) oracle.push_back(std::async(std::launch::async, ghostscriptStack, c.program));
  size_t index = 0;
  for (const Case& c : cases) {
    Interpreter ps;
    OutputCapture out;
    ps.run(c.program);
    EXPECT_EQ(ps.stack(), c.stack) << c.program;
    EXPECT_EQ(out.take(), "") << c.program;
    EXPECT_EQ(PS_Stack_Count(ps.env->Exec_Stack), 0);
    EXPECT_EQ(ps.env->Proc_Depth, 0);
    if (gs) {
      EXPECT_EQ(oracle[index++].get(), c.stack) << c.program;
    }
  }

  // An undefined name runs its errordict procedure and the program goes on.
  Interpreter ps;
  PS_Item* handled = PS_Create_String_Item(ps.env, PS_String("handled"));
  ASSERT_EQ(installHandler(ps.env, "undefined", procedure(ps.env, {handled})), nullptr);
  ps.run("1 foo 2");
  EXPECT_EQ(ps.stack(), "2 (handled) foo 1");
  if (gs) {
    EXPECT_EQ(ghostscriptStack("errordict /undefined {(handled)} put 1 foo 2"), ps.stack());
  }
  if (!gs) GTEST_SKIP() << "Ghostscript is not installed (scripts/setup.sh)";
}

TEST(ExecutionLoop, IntendedDeviations) {
  // The list of intended differences from standard PostScript: program,
  // the engine's stack (top first), the reason.
  std::ifstream list(quilltest::dataPath("postscript/deviations.tsv"));
  ASSERT_TRUE(list) << "tests/data/postscript/deviations.tsv";
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 3u) << line;
    for (size_t at; (at = fields[0].find("<LF>")) != std::string::npos;) fields[0].replace(at, 4, "\n");
    rows.push_back(fields);
  }
  ASSERT_FALSE(rows.empty());
  bool gs = haveGhostscript();
  std::vector<std::future<std::string>> oracle;
  for (const auto& row : rows)
    if (gs) oracle.push_back(std::async(std::launch::async, ghostscriptStack, row[0]));
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& program = rows[i][0];
    Interpreter ps;
    OutputCapture out;
    ps.run(program);
    EXPECT_EQ(ps.stack(), rows[i][1]) << program << ": " << rows[i][2];
    if (gs) {
      EXPECT_NE(oracle[i].get(), rows[i][1]) << program << " is no deviation";
    }
  }
}

TEST(ExecutionLoop, StepsAndRouting) {
  Interpreter ps;
  Environment* env = ps.env;
  auto runObject = [&](PS_Item* item) {
    PS_Add_Ref(item);
    PS_Item* refused = PS_Push_And_Run(env, item);
    EXPECT_EQ(refused, nullptr);
    PS_Release_Item(env, &refused);
    PS_Release_Item(env, &item);
  };

  // Undefined names stay on the stack (the fallback == would remove them).
  ASSERT_EQ(installHandler(env, "undefined", procedure(env, {})), nullptr);
  // A string run as program text; control characters join its tokens.
  PS_Item* text = PS_Create_String_Item(env, PS_String("1 2 3"));
  runObject(text);
  EXPECT_EQ(ps.stack(), "3 2 1");
  PS_Clear_Oper_Stack(env);
  runObject(PS_Create_String_Item(env, PS_String("1\n2")));
  EXPECT_EQ(ps.stack(), "1?2") << "a line end in a program string reads as ?";
  PS_Clear_Oper_Stack(env);

  // A byte 4 where a token starts is no end of the text (it reads as ?).
  PS_Set_Limits(env, 1000, 60000);
  PS_Item* four = PS_Create_String_Item_Of_Length(env, 5);
  memcpy(static_cast<PS_String_Data*>(four->value.interval->storage)->text.Text(), "(a)\x04" "1", 5);
  runObject(four);
  EXPECT_EQ(PS_Limit_Reached(env), PS_LIMIT_NONE);
  EXPECT_EQ(ps.stack(), "?1 (a)");
  PS_Clear_Oper_Stack(env);
  PS_Set_Limits(env, PS_DEFAULT_OPERATION_BUDGET, PS_DEFAULT_TIME_LIMIT_MS);

  // Tokens past 65,535 characters are cut and the rest of the file runs.
  ps.run("(" + std::string(70000, 'a') + ") <" + std::string(140000, '4') + "> 7");
  EXPECT_EQ(PS_Item_Syntax(PS_Get_Oper(env, 1)), "7");
  EXPECT_EQ(PS_Item_Length(PS_Get_Oper(env, 2)), 65535);
  EXPECT_EQ(PS_Item_Length(PS_Get_Oper(env, 3)), 65535);
  PS_Clear_Oper_Stack(env);

  // The nested procedure is an executable array element pushed as data.
  ps.run("{1 {2} 3}");
  PS_Item* outer = PS_Get_Oper(env, 1);
  ASSERT_EQ(outer->type, PS_TYPE_ARRAY);
  EXPECT_EQ(outer->attribute, PS_EXECUTABLE);
  PS_Item* inner = PS_Array_Elements(outer)[1];
  EXPECT_EQ(inner->attribute, PS_EXECUTABLE);
  EXPECT_EQ(PS_Item_Syntax(inner), "{2}");
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  runObject(proc);
  PS_Release_Item(env, &proc);
  EXPECT_EQ(ps.stack(), "3 {2} 1") << "running it pushes the inner procedure without running it";
  PS_Clear_Oper_Stack(env);

  // Objects that cannot run go to the operand stack.
  PS_Item* literal = procedure(env, {PS_Create_Integer_Item(env, 5)});
  literal->attribute = PS_LITERAL;
  runObject(literal);
  PS_Item* number = PS_Create_Integer_Item(env, 6);
  number->attribute = PS_EXECUTABLE;
  runObject(number);
  EXPECT_EQ(ps.stack(), "6 [5]");
  PS_Clear_Oper_Stack(env);

  // An unmatched "}" fails with stackunderflow and lowers the depth.
  PS_Item* underflow = procedure(env, {PS_Create_String_Item(env, PS_String("underflow"))});
  ASSERT_EQ(installHandler(env, "stackunderflow", underflow), nullptr);
  ps.run("1 }");
  EXPECT_EQ(ps.stack(), "(underflow) } 1");
  EXPECT_EQ(env->Proc_Depth, -1);
  env->Proc_Depth = 0;
  PS_Clear_Oper_Stack(env);
  EXPECT_EQ(ps.release(), 0) << "every block of the runs came back";
}

namespace {
Environment* seenEnv = nullptr;
PS_Item* seenTop = nullptr;
PS_Item* recordDictTop(Environment* env) {
  seenEnv = env;
  seenTop = PS_Get_Dict_Stack_Item(env, 1);
  return nullptr;
}
}  // namespace

TEST(ExecutionLoop, ErrorHandlerRunsWithErrordictBegun) {
  Interpreter ps;
  Environment* env = ps.env;
  PS_Item* probe = PS_Create_Operator_Item(env, PS_OP_USER_DEFINED);
  probe->callback = recordDictTop;
  ASSERT_EQ(installHandler(env, "undefined", procedure(env, {probe})), nullptr);
  ps.run("nosuchname");
  EXPECT_EQ(seenTop, env->Error_Dict);
  EXPECT_EQ(PS_Stack_Count(env->Dict_Stack), 2) << "errordict is popped again";
  EXPECT_EQ(ps.stack(), "nosuchname");
  PS_Clear_Oper_Stack(env);

  // Inside stopped an error acts as stop: the offending name goes and the
  // running object ends.
  env->Stopped_Active = 1;
  ps.run("1 nosuchname 2");
  env->Stopped_Active = 0;
  EXPECT_EQ(ps.stack(), "1");
  EXPECT_EQ(env->Stop_Flag, 1);
}

namespace {
std::vector<int32_t> percents;
int polls = 0;
}  // namespace

TEST(ExecutionLoop, ProgressAndPollCallbacks) {
  Interpreter ps;
  ps.env->Progress_Callback = [](int32_t percent, PS_File_Data*) { percents.push_back(percent); };
  ps.env->Poll_Callback = [] { ++polls; };
  ps.run("1 2 3 4");
  // One step per token and one for the end of the file; the file closed at
  // its end reports no progress.
  EXPECT_EQ(percents, (std::vector<int32_t>{0, 28, 57, 85}));
  EXPECT_EQ(polls, 5);
}

TEST(ExecutionLoop, TraceLines) {
  Interpreter ps;
  ps.env->Trace_Enabled = 1;
  struct Case {
    const char* text;
    std::string output;
  };
  for (const Case& c : {Case{"1", "E> \n\n"}, Case{"1 ", "E> \n\nE> \n\n"}}) {
    OutputCapture out;
    PS_Item* text = PS_Create_String_Item(ps.env, PS_String(c.text));
    PS_Add_Ref(text);
    PS_Item* refused = PS_Push_And_Run(ps.env, text);
    PS_Release_Item(ps.env, &text);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(out.take(), c.output) << c.text;
    PS_Clear_Oper_Stack(ps.env);
  }
}

TEST(ExecutionLoop, FullExecutionStack) {
  Interpreter ps;
  Environment* env = ps.env;
  PS_Item* seven = procedure(env, {PS_Create_Integer_Item(env, 7)});
  ASSERT_EQ(PS_Put_Dict_Name(env, env->User_Dict, PS_String("p"), seven), nullptr);
  for (int i = 0; i < 249; ++i) PS_Push_Exec_Stack(env, PS_Create_Integer_Item(env, i));
  // The 250th object calls p: its push is dropped without an error.
  PS_Push_Exec_Stack(env, procedure(env, {PS_Create_Exec_Name_Item(env, PS_String("p"))}));
  OutputCapture out;
  PS_Run_Exec_Stack(env);
  EXPECT_EQ(ps.stack(), "");
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 249);

  // An operator that runs code never runs the caller's objects in place of
  // a procedure the full stack refused.
  PS_Push_Exec_Stack(env, PS_Create_Integer_Item(env, 249));
  PS_Item* proc = procedure(env, {PS_Create_Integer_Item(env, 8)});
  PS_Add_Ref(proc);
  PS_Item* error = PS_Push_And_Run(env, proc);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(PS_Item_Syntax(error), "(==)") << "limitcheck without a handler";
  PS_Release_Item(env, &error);
  PS_Release_Item(env, &proc);
  EXPECT_EQ(ps.stack(), "");
  EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 250);
  PS_Clear_Exec_Stack(env);
}

TEST(ExecutionLimits, OperationsTimeAndMemory) {
  // Ten million numbers stop at a budget of one million operations.
  {
    quilltest::TempDir dir;
    std::string path = dir.file("numbers.ps");
    {
      std::ofstream file(path, std::ios::binary);
      std::string chunk;
      for (int i = 0; i < 100000; ++i) chunk += "1 ";
      for (int i = 0; i < 100; ++i) file << chunk;
    }
    Interpreter ps(int64_t{128} << 20);
    PS_Allow_Read_File(ps.env, path);
    PS_Set_Limits(ps.env, 1000000, 60000);
    OutputCapture out;
    PS_Load_File(ps.env, PS_String(path.c_str()));
    EXPECT_EQ(out.take(), "PS limit reached: operations\n");
    EXPECT_EQ(PS_Limit_Reached(ps.env), PS_LIMIT_OPERATIONS);
    EXPECT_EQ(PS_Stack_Count(ps.env->Exec_Stack), 0);
    EXPECT_EQ(PS_Stack_Count(ps.env->Oper_Stack), 2000);
    // A marked context runs nothing more.
    PS_Clear_Oper_Stack(ps.env);
    ps.run("1 2");
    EXPECT_EQ(ps.stack(), "");
  }

  PS_Routine previous = PS_Replace_Operator_Routine(PS_OP_LOOP, testLoop);
  struct Case {
    const char* what;
    int64_t operations, milliseconds, zone;
    PS_Limit_Kind kind;
    const char* line;
  };
  const Case cases[] = {
      {"operations", 100000, 60000, int64_t{64} << 20, PS_LIMIT_OPERATIONS, "PS limit reached: operations\n"},
      {"time", int64_t{1} << 40, 200, int64_t{64} << 20, PS_LIMIT_TIME, "PS limit reached: time\n"},
      {"memory", int64_t{1} << 40, 60000, int64_t{4} << 20, PS_LIMIT_MEMORY, "PS limit reached: memory\n"},
  };
  for (const Case& c : cases) {
    Interpreter ps(c.zone);
    Environment* env = ps.env;
    // Each pass scans a new 60,000-byte string out of program text.
    std::string big = "(" + std::string(60000, 'a') + ")";
    PS_Item* scan = PS_Create_String_Item(env, PS_String(big.c_str()));
    scan->attribute = PS_EXECUTABLE;
    PS_Item* body = c.kind == PS_LIMIT_MEMORY ? procedure(env, {scan}) : procedure(env, {});
    if (c.kind != PS_LIMIT_MEMORY) PS_Free_Item(env, &scan);
    body->attribute = PS_LITERAL;
    ASSERT_EQ(PS_Put_Dict_Name(env, env->User_Dict, PS_String("body"), body), nullptr);
    PS_Item* outer = procedure(env, {PS_Create_Exec_Name_Item(env, PS_String("body")),
                                     PS_Create_Exec_Name_Item(env, PS_String("loop"))});
    ASSERT_EQ(PS_Put_Dict_Name(env, env->User_Dict, PS_String("outer"), outer), nullptr);
    PS_Set_Limits(env, c.operations, c.milliseconds);
    OutputCapture out;
    // An endless loop inside a procedure inside the file; nothing after it
    // runs and no error procedure is run for the limit.
    PS_Item* handler = procedure(env, {PS_Create_String_Item(env, PS_String("handler ran"))});
    ASSERT_EQ(installHandler(env, "limitcheck", handler), nullptr);
    ps.run("outer 5");
    // The allocator reports the refused block first.
    std::string text = out.take();
    EXPECT_EQ(text.find(c.line), text.size() - strlen(c.line)) << c.what << ": " << text;
    EXPECT_EQ(PS_Limit_Reached(env), c.kind) << c.what;
    EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 0) << c.what;
    EXPECT_EQ(ps.stack().find("handler ran"), std::string::npos) << c.what;
    EXPECT_EQ(ps.stack().find('5'), std::string::npos) << c.what;
  }
  PS_Replace_Operator_Routine(PS_OP_LOOP, previous);
}

}  // namespace exec_test

namespace exec_test {

namespace {

// A program in which one looping operator runs a body for ever (or for
// longer than any limit lets it): the body prints, allocates or only counts.
struct Looping {
  const char* name;
  const char* program;  // BODY stands for the body
};

std::string withBody(const char* program, const std::string& body) {
  std::string text = program;
  text.replace(text.find("BODY"), 4, body);
  return text;
}

}  // namespace

TEST(ExecutionLimits, EveryLoopingOperatorStopsAtEveryLimit) {
  const Looping loops[] = {
      {"loop", "{ BODY } loop"},
      {"for", "0 1 2147483646 { pop BODY } for"},
      {"repeat", "2147483647 { BODY } repeat"},
      {"forall in loop", "{ 65535 array { pop BODY } forall } loop"},
      {"stopped", "{ { BODY } loop } stopped"},
      {"image", "1 2147483647 8 [1 0 0 1 0 0] { BODY () } image"},
  };
  struct Limit {
    PS_Limit_Kind kind;
    const char* line;
    const char* body;
    std::vector<int> pads;
  };
  // Memory: path segments fill a small zone; a pad string shifts the point
  // where an allocation first fails, which may be the error object itself.
  // Output: the pad is what each pass prints.
  const Limit limits[] = {
      {PS_LIMIT_MEMORY, "PS limit reached: memory\n", "1 1 rlineto", {1, 28, 100}},
      {PS_LIMIT_OUTPUT, "PS limit reached: output\n", "pad print", {100, 4093}},
      {PS_LIMIT_OPERATIONS, "PS limit reached: operations\n", "pad pop", {1, 100}},
  };
  for (const Looping& l : loops) {
    for (const Limit& limit : limits) {
      for (int pad : limit.pads) {
        const std::string what = std::string(l.name) + " / " + limit.line + " pad " + std::to_string(pad);
        Interpreter ps(int64_t{1} << 20);
        PS_Set_Limits(ps.env, limit.kind == PS_LIMIT_OPERATIONS ? 50000 : int64_t{1} << 40, 60000);
        OutputCapture out;
        ps.run("/pad (" + std::string(size_t(pad), 'x') + ") def 0 0 moveto " + withBody(l.program, limit.body) +
               " (after) print");
        const std::string text = out.take();
        EXPECT_EQ(PS_Limit_Reached(ps.env), limit.kind) << what;
        // The limit's line once; after it at most the allocator's few lines
        // about the block it refused, and nothing of the program.
        const size_t at = text.find(limit.line);
        ASSERT_NE(at, std::string::npos) << what << ": " << text.substr(0, 200);
        EXPECT_EQ(text.find("PS limit reached", at + 1), std::string::npos) << what;
        EXPECT_LT(text.size() - at, 1024u) << what;
        EXPECT_EQ(text.find("after"), std::string::npos) << what;
        if (limit.kind == PS_LIMIT_OUTPUT)
          EXPECT_EQ(text.size(), size_t(PS_OUTPUT_LIMIT) + strlen(limit.line)) << what;
        else
          EXPECT_LT(text.size(), 4096u) << what;
        EXPECT_EQ(PS_Stack_Count(ps.env->Exec_Stack), 0) << what;
      }
    }
  }
}

TEST(ExecutionLimits, OutputStopsAtTheCapEvenInOneOperator) {
  // One stack of 40 strings of 60,000 bytes would write 2.4 MB at once.
  Interpreter ps;
  OutputCapture out;
  ps.run("(" + std::string(60000, 'x') + ") 1 1 40 { pop dup } for stack (after) print");
  const std::string text = out.take();
  const std::string line = "PS limit reached: output\n";
  EXPECT_EQ(text.size(), size_t(PS_OUTPUT_LIMIT) + line.size());
  EXPECT_EQ(text.substr(text.size() - line.size()), line);
  EXPECT_EQ(PS_Limit_Reached(ps.env), PS_LIMIT_OUTPUT);
  // A new run has its own budget.
  PS_Set_Limits(ps.env, 0, 0);
  ps.run("(again) print");
  EXPECT_EQ(out.take(), "again");
}

}  // namespace exec_test
