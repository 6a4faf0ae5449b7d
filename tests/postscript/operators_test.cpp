// Operand-stack, arithmetic, control and dictionary operators: a table of
// programs whose stacks must equal Ghostscript's, the errors with the
// operands they leave, the rotation of roll, dictionary copies, and the
// loops that only the execution limits end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/operators.h"
#include "postscript/routines.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/ghostscript.h"
#include "tests/postscript/interp.h"
#include "tests/postscript/tables.h"

namespace operators_test {

// expectStacks runs each program in a new Interpreter, compares the stack listed top first, and
// asks that release gives 0. Where Ghostscript is installed, the same text must match its stack
// too; without it the engine comparisons still run before the test is reported as skipped.
TEST(StackOperators, AgainstGhostscript) {
  // Expected stacks read from the top down: 1 2 3 3 1 roll turns 1 2 3 into 3 1 2, written "2 1
  // 3". A shift beyond the count wraps, so -4 on three items equals -1. A failed operator inside
  // stopped leaves its operands under the true.
  expectStacks({
      {"1 2 3 3 1 roll", "2 1 3"},
      {"1 2 3 3 -1 roll", "1 3 2"},
      {"1 2 3 3 -4 roll", "1 3 2"},
      {"1 2 3 3 3 roll", "3 2 1"},
      {"1 2 3 0 5 roll", "3 2 1"},
      {"1 2 3 4 5 6 6 4 roll", "2 1 6 5 4 3"},
      {"1 2 3 0 index 3 index", "1 3 3 2 1"},
      {"7 8 2 copy 0 copy", "8 7 8 7"},
      {"/b [3 4 5] def [1 2] b copy b", "[1 2 5] [1 2]"},
      {"/s (xyz) def (ab) s copy s", "(abz) (ab)"},
      {"1 2 exch dup pop", "1 2"},
      {"mark 1 2 counttomark", "2 2 1 -mark-"},
      {"1 mark 2 3 cleartomark count", "1 1"},
      {"1 2 clear count", "0"},
      {"{1 2 5 1 roll} stopped", "true 1 5 2 1"},
      {"{1 2 3 3 index} stopped", "true 3 3 2 1"},
      {"{1 2 counttomark} stopped", "true 2 1"},
  });
}

TEST(ArithmeticOperators, AgainstGhostscript) {
  // A type change shows in the listing: 3 4 add gives 7, but 3 4.0 add gives 7.0, and div gives a
  // real even for 6 3. idiv truncates toward zero and mod takes the dividend's sign, so -7 2 gives
  // -3 and -1. The row with -2147483648 -1 mod matters because that remainder is undefined for
  // int32_t in C++. Halves round upward: 2.5 becomes 3.0 and -2.5 becomes -2.0.
  expectStacks({
      {"3 4 add 3 4.0 add 10 3.5 sub 1.5 2 mul", "3.0 6.5 7.0 7"},
      {"7 2 div 6 3 div", "2.0 3.5"},
      {"-7 2 idiv -7 2 mod 7 -2 mod", "1 -1 -3"},
      {"-2147483648 -1 mod", "0"},
      {"2.5 ceiling -2.5 floor -2.7 truncate 5 floor -0.5 ceiling", "0.0 5 -2.0 -3.0 3.0"},
      {"2.5 round -2.5 round 2.4 round 3 round", "3 2.0 -2.0 3.0"},
      {"-3 abs 3.5 neg -0.0 abs 7 neg", "-7 0.0 -3.5 3"},
      {"1 1 atan -1 1 atan 0 1 atan 1 0 atan 0 -1 atan -1 0 atan", "270.0 180.0 90.0 0.0 315.0 45.0"},
      {"-8 3 exp -2 2 exp 2 0.5 exp 0 0 exp", "1.0 1.41421354 4.0 -512.0"},
      {"4 sqrt 100 log 1 ln 0 cos 90 sin", "1.0 1.0 0.0 2.0 2.0"},
      {"123 srand rrand", "123"},
      {"{1 0 div} stopped {1 0.0 idiv} stopped {7.0 2 mod} stopped", "true 2 7.0 true 0.0 1 true 0 1"},
      {"{-4 sqrt} stopped {0 ln} stopped {0 0 atan} stopped {-8 0.5 exp} stopped",
       "true 0.5 -8 true 0 0 true 0 true -4"},
  });
}

TEST(ControlOperators, AgainstGhostscript) {
  // The type of the control value follows the start and the increment, not the limit: 1 1 3.5
  // leaves integers, 1.0 1 3 leaves reals. The loop from 16777216 must count in integers, since a
  // float cannot hold 16777217 and would stand still. A start already past the limit, as in 1 1 0,
  // runs the procedure zero times.
  expectStacks({
      {"true {1} if false {2} if", "1"},
      {"true {1} {2} ifelse false {1} {2} ifelse", "2 1"},
      {"1 2 /add load exec {3} exec", "3 3"},
      {"1 1 3 {} for", "3 2 1"},
      {"1 0.5 2 {} for", "2.0 1.5 1.0"},
      {"1.0 1 3 {} for", "3.0 2.0 1.0"},
      {"3 -1 1 {} for 1 1 0 {} for", "1 2 3"},
      {"1 1 3.5 {} for", "3 2 1"},
      {"16777216 1 16777218 {} for", "16777218 16777217 16777216"},
      {"3 {1} repeat 0 {2} repeat", "1 1 1"},
      {"{1 exit 2} loop", "1"},
      {"{exit} loop 4", "4"},
      {"{stop} stopped {1} stopped 5 stopped", "false 5 false 1 true"},
      {"{1 0 div} stopped", "true 0 1"},
      {"{/nosuch load} stopped", "true /nosuch"},
  });
}

TEST(DictionaryOperators, AgainstGhostscript) {
  // store writes where the key is already defined, otherwise into the current dictionary: the
  // outer /a becomes 2, while /b goes with the dictionary that end removes, so where gives false.
  // bind replaces names that stand for operators, also in nested procedures; once add is redefined
  // as a procedure, the name stays.
  expectStacks({
      {"/a 1 def /a load /a where exch pop /zz where", "false true 1"},
      {"/a 1 def 5 dict begin /a 2 store /b 3 store /b load end a /b where", "false 2 3"},
      {"5 dict begin /k 1 def currentdict end /k known 5 dict /k known", "false true"},
      {"{/zz load} stopped", "true /zz"},
      {"5 dict begin end {end} stopped", "true"},
      {"{ add { sub } } bind", "{--add-- {--sub--}}"},
      {"/add {} def {add 1} bind", "{add 1}"},
      {"[/add load] bind", "[--add--]"},
  });
}

TEST(OperatorErrors, OperandsRestored) {
  // Below the error's name come the operator and then its operands as they stood before the call.
  // The program goes on after an error, so in rows with several failures the last one is listed
  // first.
  const Case cases[] = {
      {"1 2 3 -1 2 roll", "(rangecheck) roll 2 -1 3 2 1"},
      {"1 2 5 1 roll", "(stackunderflow) roll 1 5 2 1"},
      {"1 2 3 3 index", "(stackunderflow) index 3 3 2 1"},
      {"1 -1 copy", "(rangecheck) copy -1 1"},
      {"[1 2 3] [4 5] copy", "(rangecheck) copy [4 5] [1 2 3]"},
      {"5 [1 2] copy", "(invalidaccess) copy [1 2] 5"},
      {"(abc) (de) copy", "(rangecheck) copy (de) (abc)"},
      {"5 dict 3 dict copy", "(rangecheck) copy -dict- -dict-"},
      {"1 2 counttomark", "(stackunderflow) counttomark 2 1"},
      {"1 2 cleartomark", "(unmatchedmark) cleartomark"},
      {"(x) 1 add", "(typecheck) add 1 (x)"},
      {"1 0 div 1 0.0 div 1 0 idiv", "(undefinedresult) idiv 0 1 (undefinedresult) div 0.0 1 (undefinedresult) div 0 1"},
      {"7.0 2 mod", "(typecheck) mod 2 7.0"},
      {"-4 sqrt 0 ln 0 log", "(undefinedresult) log 0 (undefinedresult) ln 0 (undefinedresult) sqrt -4"},
      {"0 0 atan -8 0.5 exp", "(undefinedresult) exp 0.5 -8 (undefinedresult) atan 0 0"},
      {"true /x if", "(typecheck) if /x true"},
      {"true {1} [2] ifelse", "(typecheck) ifelse [2] {1} true"},
      {"5 [1] loop", "(typecheck) loop [1] 5"},
      {"1 2 3 [4] for", "(typecheck) for [4] 3 2 1"},
      {"end", "(dictstackunderflow) end"},
      {"/zz load", "(undefined) load /zz"},
      {"[1] dictstack", "(rangecheck) dictstack [1]"},
      {"add", "(stackunderflow) add"},
  };
  for (const Case& c : cases) {
    Interpreter ps;
    // This has to come before run, because the names in parentheses are pushed by the procedures
    // it puts into the error dictionary.
    nameErrors(ps.env);
    OutputCapture out;
    ps.run(c.program);
    EXPECT_EQ(ps.stack(), c.stack) << c.program;
  }
}

TEST(StackOperators, RollRotatesLikeStdRotate) {
  Interpreter ps;
  Environment* env = ps.env;
  // Shifts from -2n to 2n cover no movement, whole turns and both directions with more than one
  // turn.
  for (int32_t n = 1; n <= 12; ++n) {
    for (int32_t shift = -2 * n; shift <= 2 * n; ++shift) {
      std::vector<int32_t> expected;  // bottom to top
      for (int32_t i = 0; i < n; ++i) {
        PS_Push_Oper_Stack(env, PS_Create_Integer_Item(env, i));
        expected.push_back(i);
      }
      PS_Rotate_Oper_Stack(env, n, shift);
      // A positive shift moves items toward the top.
      int32_t s = ((shift % n) + n) % n;
      // The remainder in C++ keeps the sign of shift, hence the second modulo: n = 3 and shift =
      // -1 give -1, then 2. With n = 5 and s = 2 the last two items come first, so 0 1 2 3 4
      // becomes 3 4 0 1 2.
      std::rotate(expected.begin(), expected.end() - s, expected.end());
      // PS_Get_Oper counts from 1 at the top, so n - i reaches the item that expected holds at
      // index i from the bottom.
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(PS_Get_Oper(env, n - i)->value.integer, expected[i]) << n << " " << shift;
      PS_Clear_Oper_Stack(env);
    }
  }
}

TEST(StackOperators, DictionaryCopyKeepsEveryKeyFindable) {
  Interpreter ps;
  // The keys are the integers 1 to 6, each defined as itself, in a dictionary of capacity 7 that
  // is copied into one of 31.
  ps.run("/a 7 dict def a begin 1 1 6 { dup def } for end /b 31 dict def a b copy pop");
  EXPECT_EQ(ps.stack(), "");
  // Both capacities: the same body size and a larger one.
  ps.run("/c 7 dict def a c copy pop 1 1 6 { dup b exch known exch c exch known } for");
  // Two known results for each of six keys make twelve values; a key copied to a place where the
  // lookup does not search would show as false.
  EXPECT_EQ(ps.stack(), std::string("true true true true true true true true true true true true"));
  PS_Clear_Oper_Stack(ps.env);
  EXPECT_EQ(ps.release(), 0);
}

TEST(ControlOperators, EndlessProgramsEndAtTheLimits) {
  // Under the default limits (a smaller budget in the sanitizer builds,
  // which run the same code forty times slower): each is ended by the
  // operation budget, once.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  const int64_t budget = 1000000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  // The feature test has its own nested #if because a preprocessor without __has_feature could not
  // parse the call, even behind defined() in the same condition. Whichever branch is taken, budget
  // is declared exactly once.
  const int64_t budget = 1000000;
#else
  const int64_t budget = PS_DEFAULT_OPERATION_BUDGET;
#endif
#else
  const int64_t budget = PS_DEFAULT_OPERATION_BUDGET;
#endif
  // With an increment of 0 the control value stays 1, and the loop is expected to run on although
  // 1 is above the limit 0. The repeat is finite, but its count lies far beyond the budget.
  for (const char* program : {"{} loop", "1 0 0 {} for", "2147483647 {} repeat", "1 0 0 {pop} for",
                              "1.0 0.0 0.0 {pop} for"}) {
    Interpreter ps;
    PS_Set_Limits(ps.env, budget, PS_DEFAULT_TIME_LIMIT_MS);
    OutputCapture out;
    auto start = std::chrono::steady_clock::now();
    // The trailing string is a marker: it would reach the stack if the interpreter went on with
    // the text after the loop.
    ps.run(std::string(program) + " (after)");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The budget ends it, or on a loaded machine the deadline first.
    std::string line = out.take();
    // Comparing the whole output also proves that the message was written a single time.
    EXPECT_TRUE(line == "PS limit reached: operations\n" || line == "PS limit reached: time\n") << program << line;
    EXPECT_LT(seconds, PS_DEFAULT_TIME_LIMIT_MS / 1000.0 + 5) << program;
    EXPECT_EQ(ps.stack().find("(after)"), std::string::npos) << program;
    PS_Clear_Oper_Stack(ps.env);
    EXPECT_EQ(ps.release(), 0) << program;
  }
  // A real control value the increment no longer moves ends the loop.
  {
    Interpreter ps;
    OutputCapture out;
    ps.run("16777216.0 1 16777300.0 {} for (after)");
    // 16777216.0 + 1 rounds back to 16777216.0 in a float, so the procedure runs once and leaves
    // one value. The empty output below shows that no execution limit was needed.
    EXPECT_EQ(ps.stack(), "(after) 16777216.0");
    EXPECT_EQ(out.take(), "");
  }
  // A procedure calling itself ends when Exec_Stack is full.
  {
    Interpreter ps;
    OutputCapture out;
    ps.run("/p {p} def p (after)");
    EXPECT_EQ(ps.stack(), "(after)");
    EXPECT_EQ(PS_Stack_Count(ps.env->Exec_Stack), 0);
  }
}

TEST(ControlOperators, NestingBeyondExecStackFailsWithLimitcheck) {
  // With Exec_Stack full, every operator that runs a procedure fails with
  // limitcheck; nothing below runs in the procedure's place.
  const char* const programs[] = {"{7} loop", "0 1 2 {7} for", "3 {7} repeat", "{7} stopped"};
  for (const char* program : programs) {
    Interpreter ps;
    Environment* env = ps.env;
    nameErrors(env);
    // The text is split at its last blank: the part before it is run to put the operands on the
    // stack, and the last word is looked up as the operator to call directly.
    std::string text = program;
    PS_Item* op = nullptr;
    ASSERT_EQ(PS_Lookup_Name(env, PS_String(text.substr(text.rfind(' ') + 1).c_str()), &op), nullptr);
    ps.run(text.substr(0, text.rfind(' ')));
    // These 250 items fill Exec_Stack, so the operator has no room for its procedure.
    for (int i = 0; i < 250; ++i) PS_Push_Exec_Stack(env, PS_Create_Integer_Item(env, 100 + i));
    PS_Item* error = PS_Execute_Operator(env, op);
    ASSERT_NE(error, nullptr) << program;
    PS_Release_Item(env, &error);
    // The operand {7} would be found by this search as well, so the operator must also have taken
    // its procedure off the operand stack.
    EXPECT_EQ(ps.stack().find('7'), std::string::npos) << program << ": " << ps.stack();
    EXPECT_EQ(PS_Stack_Count(env->Exec_Stack), 250) << program;
    PS_Clear_Exec_Stack(env);
    PS_Release_Item(env, &op);
  }
  // Recursion through repeat ends where Exec_Stack is full, and the file
  // goes on after it.
  Interpreter ps;
  OutputCapture out;
  ps.run("/d 0 def /p { /d d 1 add def 1 {p} repeat } def p (after) d");
  // d counts the calls that were entered, so the recursion must get past 100 levels before it
  // fails. Running out of Exec_Stack is an ordinary error, which is why no execution limit may be
  // recorded below.
  EXPECT_GT(PS_Get_Oper(ps.env, 1)->value.integer, 100);
  EXPECT_EQ(PS_Item_Syntax(PS_Get_Oper(ps.env, 2)), "(after)");
  EXPECT_EQ(PS_Stack_Count(ps.env->Exec_Stack), 0);
  EXPECT_EQ(PS_Limit_Reached(ps.env), PS_LIMIT_NONE);
}

TEST(DictionaryOperators, BindOfSelfContainingProcedure) {
  Interpreter ps;
  Environment* env = ps.env;
  // {add P} where P is the procedure itself, and a chain 100,000 deep.
  PS_Item* proc = PS_Create_Array_Item(env, 2);
  proc->attribute = PS_EXECUTABLE;
  PS_Set_Array_Element(env, proc, 1, PS_Create_Exec_Name_Item(env, PS_String("add")));
  // The array now contains itself, so a bind that follows every nested procedure without noticing
  // repeats would not end.
  PS_Set_Array_Element(env, proc, 2, proc);
  PS_Push_Oper_Stack(env, proc);
  PS_Item* chain = PS_Create_Array_Item(env, 1);
  chain->attribute = PS_EXECUTABLE;
  PS_Set_Array_Element(env, chain, 1, PS_Create_Exec_Name_Item(env, PS_String("sub")));
  for (int i = 0; i < 100000; ++i) {
    PS_Item* outer = PS_Create_Array_Item(env, 1);
    outer->attribute = PS_EXECUTABLE;
    PS_Set_Array_Element(env, outer, 1, chain);
    chain = outer;
  }
  PS_Push_Oper_Stack(env, chain);
  // The chain is on top and is bound first; exch then brings up the self-containing procedure.
  ps.run("bind exch bind");
  // The checks read the arrays through the pointers kept from before, so bind has to change the
  // elements in place.
  EXPECT_EQ(PS_Array_Elements(proc)[0]->type, PS_TYPE_OpCode);
  PS_Item* inner = chain;
  while (PS_Array_Elements(inner)[0]->type == PS_TYPE_ARRAY) inner = PS_Array_Elements(inner)[0];
  EXPECT_EQ(PS_Array_Elements(inner)[0]->type, PS_TYPE_OpCode);
  // Break the self-reference so the zone comes back whole.
  PS_Set_Array_Element(env, proc, 2, PS_Create_Null_Item(env));
  PS_Clear_Oper_Stack(env);
}

TEST(StackOperators, DeeplyNestedArraysReleaseWithoutRecursion) {
  // A chain of 100,000 arrays, each holding the one before, built and
  // dropped by a program.
  Interpreter ps;
  // Each pass drops the control value, puts a mark under the previous array and closes a new array
  // around it, so the operand stack does not grow.
  ps.run("[] 1 1 100000 {pop [ exch ]} for");
  EXPECT_EQ(PS_Stack_Count(ps.env->Oper_Stack), 1);
  // Dropping the outermost array releases the whole chain; one nested C++ call per level could
  // exhaust the native stack.
  ps.run("pop");
  EXPECT_EQ(ps.release(), 0);
}

}  // namespace operators_test
