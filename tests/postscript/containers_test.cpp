// Array, string, relational, boolean, bitwise, type and conversion
// operators: tables against Ghostscript, the errors with their operands
// restored, and forall over objects its procedure changes or drops.
#include <gtest/gtest.h>

#include "tests/postscript/tables.h"

namespace containers_test {

// Expected stacks are written top first, so the result of the last operator leads: the first row
// gives 30 before 2. The getinterval rows show that an interval shares its elements with the
// array, as putting 99 into the copy at index 0 changes index 1 of a. In the last row the failed
// "-1 array" leaves -1 and true behind, and these become the first two elements that astore
// collects: [-1 true 1].
TEST(ArrayOperators, AgainstGhostscript) {
  expectStacks({
      {"[1 2 3] 1 get [10 20 30] 2 get", "30 2"},
      {"3 array length [1 2] length 5 dict dup /a 1 put length", "1 2 3"},
      {"/a [1 2 3 4 5] def a 1 3 getinterval dup 0 99 put pop a", "[1 99 3 4 5]"},
      {"[1 2 3 4 5] 1 3 getinterval 1 1 getinterval", "[3]"},
      {"[1 2 3] 3 0 getinterval", "[]"},
      {"/a [1 2 3] def a 1 [8 9] putinterval a", "[1 8 9]"},
      {"/s (abcde) def s 1 (XY) putinterval s", "(aXYde)"},
      {"[1 2 3] aload", "[1 2 3] 3 2 1"},
      {"1 2 3 3 array astore", "[1 2 3]"},
      {"0 [1 2 3] {add} forall", "6"},
      {"[1 2 3] {exit} forall 7", "7 1"},
      {"(ab) {} forall", "98 97"},
      {"/s 1 string def s 0 200 put s 0 get s {} forall", "200 200"},
      {"{[1 2 3] 3 get} stopped {[1 2 3] 1.0 get} stopped", "true 1.0 [1 2 3] true 3 [1 2 3]"},
      {"{(a) 0 256 put} stopped {(a) 0 -1 put} stopped", "true -1 0 (a) true 256 0 (a)"},
      {"{[1 2 3] 2 2 getinterval} stopped {[1 2 3] 1 (ab) putinterval} stopped",
       "true (ab) 1 [1 2 3] true 2 2 [1 2 3]"},
      {"{-1 array} stopped {1 3 array astore} stopped", "false [-1 true 1]"},
  });
}

// A successful search leaves, from the top, true, the text before the match, the match and the
// text after it. A failed one leaves false above the untouched string. token likewise puts the
// rest of the string below the token it read.
TEST(StringOperators, AgainstGhostscript) {
  expectStacks({
      {"(abcabc) (bc) search", "true (a) (bc) (abc)"},
      {"(abc) (x) search (abc) (abc) search", "true () (abc) () false (abc)"},
      {"(abcd) (ab) anchorsearch (xabc) (ab) anchorsearch", "false (xabc) true (ab) (cd)"},
      {"(ab) (abc) search", "false (ab)"},
      {"0 string length 65534 string length", "65534 0"},
      {"(3 {4 5} x) token", "true 3 ({4 5} x)"},
      {"({4 5} x) token pop exch pop", "{4 5}"},
      {"() token ( ) token", "false false"},
      {"{-1 string} stopped", "true -1"},
  });
}

// Strings and names compare by their text, arrays by identity, so two arrays with equal elements
// differ while a dup is equal. With 12 as 1100 and 10 as 1010 in binary, and, or and xor give 8,
// 14 and 6. A right shift keeps the sign: -8 shifted by -1 is -4.
TEST(RelationalOperators, AgainstGhostscript) {
  expectStacks({
      {"1 1.0 eq 1 1 eq 16777216 16777216.0 eq", "true true true"},
      {"16777218 16777216 gt 2 1.5 gt", "true true"},
      {"(abc) /abc eq /abc (abc) eq (abc) (ABC) eq", "false true true"},
      {"(abc) (abd) lt (ab) (abc) lt (b) (abc) gt", "true true true"},
      {"[1 2] dup eq [1 2] [1 2] eq", "false true"},
      {"mark mark eq null null eq 1 null eq true 1 eq", "false false true true"},
      {"1 2 ne (a) (a) ne", "false true"},
      {"12 10 and 12 10 or 12 10 xor true false and true false or 5 not", "-6 true false 6 14 8"},
      {"1 3 bitshift -8 -1 bitshift 1 30 bitshift -1 -31 bitshift", "-1 1073741824 -4 8"},
      {"{1 (a) lt} stopped {5 true and} stopped", "true true 5 true (a) 1"},
  });
}

// cvi cuts towards zero, so -3.7 becomes -3. cvrs overwrites just the characters it needs, which
// is why 255 leaves the five x after it in s. When the string is too short for cvs, it stays as it
// was and returns with the number.
TEST(TypeOperators, AgainstGhostscript) {
  expectStacks({
      {"5 type [1] type {1} type /x type mark type 1.5 type", "realtype marktype nametype arraytype arraytype integertype"},
      {"(3.7) cvi (-3.7) cvi 7.9 cvi", "7 -3 3"},
      {"(2.5) cvr 7 cvr", "7.0 2.5"},
      {"(abc) cvn /x cvx xcheck /x xcheck", "false true /abc"},
      {"{1} cvlit [1] cvx", "{1} [1]"},
      {"[1] readonly wcheck [1] readonly rcheck [1] noaccess wcheck", "false true false"},
      {"1.5 10 string cvs 2 10 string cvs 2.0 10 string cvs 0.1 10 string cvs", "(0.1) (2.0) (2) (1.5)"},
      {"/s (xxxxxxxx) def 255 10 s cvrs pop s", "(255xxxxx)"},
      {"true 10 string cvs /name 10 string cvs", "(name) (true)"},
      {"{12345 3 string cvs} stopped {(abc) cvi} stopped", "true (abc) true (\\000\\000\\000) 12345"},
  });
}

// A failing row reads, from the top, error name, operator, then the operands put back in their old
// order. Trailing blanks do not count in string comparison, and real numbers beyond the integer
// range give -2147483648 whatever their sign. 1.0e20 prints as the nearest single precision value.
// Shift counts work modulo 32: shifting 1 by 32 leaves 1, by 33 gives 2.
TEST(ContainerOperators, ErrorsAndEngineResults) {
  expectErrorStacks({
      {"70000 array", "(limitcheck) array 70000"},
      {"-1 array", "(rangecheck) array -1"},
      {"3 array", "[null null null]"},
      {"[1 2 3] executeonly aload", "(invalidaccess) aload [1 2 3]"},
      {"[1 2 3] executeonly 0 1 getinterval", "(invalidaccess) getinterval 1 0 [1 2 3]"},
      {"1 [0] readonly astore", "(invalidaccess) astore [0] 1"},
      {"(abc) executeonly (b) search", "(invalidaccess) search (b) (abc)"},
      {"(abc) readonly (b) search", "true (a) (b) (c)"},
      {"(abc) () search (abc) () anchorsearch", "false (abc) false (abc)"},
      {"(abc ) (abc) eq (abc  ) (abc) ge (  ) () eq", "true true true"},
      {"(16#FF) cvi () cvi", "(syntaxerror) cvi () 16"},
      {"3.0e10 cvi -3.0e10 cvi (1e30) cvi", "-2147483648 -2147483648 -2147483648"},
      {"255 16 10 string cvrs 255 1 10 string cvrs", "(rangecheck) cvrs (\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000) 1 255 (255)"},
      {"1.5 10 10 string cvrs", "(typecheck) cvrs (\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000) 10 1.5"},
      {"1.0e-7 10 string cvs 1.0e20 30 string cvs", "(100000002004087734272.0) (0.0)"},
      {"[1] 20 string cvs (x) readonly cvs", "(invalidaccess) cvs (x) (--nonstringval--)"},
      {"[1 2] executeonly noaccess rcheck", "false"},
      {"[1 2] readonly executeonly wcheck", "false"},
      {"1 32 bitshift 1 33 bitshift", "2 1"},
      {"save dup eq save save eq", "false true"},
      {"save type", "savetype"},
  });
}

// The first program is the plainest case: after its first step the name a no longer refers to the
// array, so the walk depends on a reference of its own.
TEST(ContainerOperators, ForallSurvivesChangesToWhatItWalks) {
  // Each procedure changes, shrinks or drops the walked object; forall
  // reads only what it holds.
  const char* const programs[] = {
      "/a [1 2 3 4] def a { pop /a 0 def a } forall",
      "/a [[1] [2] [3]] def a { pop a 0 null put a 1 null put a 2 null put } forall",
      "/s (abcd) def s { pop /s null def s 0 0 } forall",
      "/d 3 dict def d /x [1 2] put d /y (abc) put d /z 3 put d { pop pop d /x undef? } stopped",
      "/d 5 dict def d begin /x [1] def /y [2] def /z [3] def end d { pop pop d /x null put d /y null put /d null def } "
      "forall",
      "/p { [1 2 3] { pop /p null def } forall } def p",
  };
  for (const char* program : programs) {
    // One interpreter per program, so that a block left over is charged to the program that caused
    // it.
    Interpreter ps;
    // Captured but not compared; the test looks at memory, not at messages.
    OutputCapture out;
    ps.run(program);
    // Programs leave operands behind, for example three for every character in the string walk.
    // They are dropped unchecked.
    PS_Clear_Oper_Stack(ps.env);
    // Zero means no block is left, so a reference that forall takes and does not give back fails
    // here.
    EXPECT_EQ(ps.release(), 0) << program;
  }
}

}  // namespace containers_test
