// Graphics state, colours, matrices, path construction, save and restore:
// tables of programs against Ghostscript, the path records against
// Ghostscript's pathforall, the refusals, and the memory of state copies.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "psbase/numeric.h"
#include "postscript/copy.h"
#include "postscript/path.h"
#include "postscript/syntax.h"
#include "tests/postscript/tables.h"

namespace graphics_test {

namespace {

// Ghostscript's default matrix on its display-less device is flipped; the
// engine's is the identity.
const char* const kIdentity = "[1 0 0 1 0 0] setmatrix ";

// Runs a program in Ghostscript's bbox device at 7200 dpi (its fine grid
// keeps coordinates to 1e-4) and reads the path back in default user space,
// which is the engine's device space, as tokens
// m x y, l x y, c x1 y1 x2 y2 x3 y3, h.
std::vector<std::string> ghostscriptPath(const std::string& program) {
  // Holds the program file and is removed with its contents when the function returns, so
  // Ghostscript has to be finished by then.
  quilltest::TempDir dir;
  std::string path = dir.file("path.ps");
  // pathforall reports coordinates in the current user space, so the default matrix is set first
  // to undo whatever the program did to it. Each procedure rolls its name below its operands: "x y
  // /m" with 3 1 roll becomes "/m x y", and a curve with six numbers needs 7 1 roll. The brackets
  // gather everything into one array for == to print.
  std::ofstream(path) << program
                      << "\nmatrix defaultmatrix setmatrix\n"
                         "[ {/m 3 1 roll} {/l 3 1 roll} {/c 7 1 roll} {/h} pathforall ] ==\n";
  // The bbox device writes its bounding boxes to stderr, so dropping that stream leaves just the
  // printed array.
  std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox -r7200 " + path + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  // With brackets and slashes blanked, "[/m 0.0 0.0 /h]" splits at white space into m, 0.0, 0.0
  // and h.
  for (char& c : out)
    if (c == '[' || c == ']' || c == '/') c = ' ';
  std::vector<std::string> tokens;
  std::istringstream words(out);
  for (std::string word; words >> word;) tokens.push_back(word);
  return tokens;
}

// The engine's path as the same tokens: subpaths that hold only a moveto
// (closepath leaves one; a following moveto begins a new subpath) are left
// out as Ghostscript replaces such a moveto. Arcs are not expected here.
std::vector<std::string> enginePath(const PS_Subpath* path) {
  std::vector<std::string> tokens;
  auto number = [&](float v) { tokens.push_back(std::to_string(v)); };
  for (const PS_Subpath* subpath = path; subpath; subpath = subpath->next) {
    if (!subpath->segments || !subpath->segments->next) continue;
    for (const PS_Segment* s = subpath->segments; s; s = s->next) {
      switch (s->kind) {
        case PS_SEG_MOVETO:
          tokens.push_back("m"), number(s->startX), number(s->startY);
          break;
        case PS_SEG_LINETO:
          tokens.push_back("l"), number(s->u.line.endX), number(s->u.line.endY);
          break;
        case PS_SEG_CURVETO:
          tokens.push_back("c");
          for (float v : {s->u.curve.x1, s->u.curve.y1, s->u.curve.x2, s->u.curve.y2, s->u.curve.x3, s->u.curve.y3})
            number(v);
          break;
        case PS_SEG_CLOSEPATH:
          tokens.push_back("h");
          break;
        default:
          // No token from Ghostscript has this name, so an arc that turns up shows as a mismatch.
          tokens.push_back("arc");
      }
    }
  }
  return tokens;
}

// ASSERT_EQ returns from this function only, so after a difference in length the caller goes on
// with its next program.
void expectSamePath(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                    const std::string& program) {
  ASSERT_EQ(ours.size(), theirs.size()) << program;
  for (size_t i = 0; i < ours.size(); ++i) {
    // Operator names begin with a letter, numbers with a digit or a minus sign. The two sides
    // print numbers differently, so those are compared by value and not as text.
    bool word = std::isalpha(static_cast<unsigned char>(ours[i][0]));
    if (word) {
      EXPECT_EQ(ours[i], theirs[i]) << program << " token " << i;
    } else {
      EXPECT_NEAR(std::stod(ours[i]), std::stod(theirs[i]), 1e-3) << program << " token " << i;
    }
  }
}

}  // namespace

// Expected stacks are written top first: transform leaves 10 20 and itransform -10 -20, which
// reads "-20.0 -10.0 20.0 10.0". For concat, the point 1 1 gives x = 1 + 3 + 5 = 9 and y = 2 + 4 +
// 6 = 12. The concatmatrix case fixes the order of the product: the first matrix applies first, so
// the offset stays 5; the other way round it would be scaled to 10. Operators that fail leave
// their operands on the stack.
TEST(MatrixOperators, AgainstGhostscript) {
  expectStacks(
      {
          {"10 20 translate 0 0 transform 0 0 itransform", "-20.0 -10.0 20.0 10.0"},
          {"0 0 moveto 10 0 translate currentpoint", "0.0 -10.0"},
          {"2 3 translate 0 0 moveto currentpoint 1 1 rlineto currentpoint", "1.0 1.0 0.0 0.0"},
          {"2 3 scale 1 1 dtransform 1 1 idtransform", "0.333333343 0.5 3.0 2.0"},
          {"[1 2 3 4 5 6] concat 1 1 transform", "12.0 9.0"},
          {"[2 0 0 2 0 0] [1 0 0 1 5 5] matrix concatmatrix", "[2.0 0.0 0.0 2.0 5.0 5.0]"},
          {"[2 0 0 2 0 0] matrix invertmatrix", "[0.5 0.0 0.0 0.5 0.0 0.0]"},
          {"2 3 matrix translate 2 3 matrix scale", "[2.0 0.0 0.0 3.0 0.0 0.0] [1.0 0.0 0.0 1.0 2.0 3.0]"},
          {"matrix [1 0 0 1 0 0] identmatrix", "[1.0 0.0 0.0 1.0 0.0 0.0] [1.0 0.0 0.0 1.0 0.0 0.0]"},
          {"1 2 [2 0 0 2 5 5] transform 1 2 [2 0 0 2 5 5] itransform", "-1.5 -2.0 9.0 7.0"},
          {"3 4 [2 0 0 2 5 5] dtransform 3 4 [2 0 0 2 5 5] idtransform", "2.0 1.5 8.0 6.0"},
          {"{(x) translate} stopped {5 translate} stopped", "true 5 true (x)"},
          {"{[1 2 3] concat} stopped", "true [1 2 3]"},
      },
      kIdentity);
}

// The arcto case rounds the corner at (10, 0) with radius 2, so the tangent points are (8, 0) and
// (10, 2). In rcurveto all three pairs are relative to the point before the curve: (4, 0) plus (1,
// 1) ends at (5, 1).
TEST(PathOperators, AgainstGhostscript) {
  expectStacks(
      {
          {"0 0 moveto 10 0 10 10 2 arcto", "2.0 10.0 0.0 8.0"},
          {"0 0 moveto 10 0 lineto 10 10 lineto closepath currentpoint", "0.0 0.0"},
          {"1 2 moveto 3 4 rmoveto 1 1 rlineto currentpoint", "7.0 5.0"},
          {"0 0 moveto 1 2 3 2 4 0 curveto 1 1 1 1 1 1 rcurveto currentpoint", "1.0 5.0"},
          {"100 100 50 0 90 arc currentpoint", "150.0 100.0"},
          {"{1 1 lineto} stopped {currentpoint} stopped", "true true 1 1"},
          {"0 0 moveto {0 0 0 1 5 arcto} stopped", "true 5 1 0 0 0"},
          {"0 0 moveto 5 5 lineto newpath {currentpoint} stopped", "true"},
      },
      kIdentity);
}

TEST(GraphicsStateOperators, AgainstGhostscript) {
  expectStacks(
      {
          {"0.5 setgray currentgray currentrgbcolor", "0.5 0.5 0.5 0.5"},
          {"0.25 0.5 0.75 setrgbcolor currentrgbcolor", "0.75 0.5 0.25"},
          {"0.5 1 1 sethsbcolor currentrgbcolor", "1.0 1.0 0.0"},
          {"1 0 1 setrgbcolor currenthsbcolor", "1.0 1.0 0.833333313"},
          {"0 0 0.4 sethsbcolor currentrgbcolor", "0.4 0.4 0.4"},
          {"0.5 0 0 0 setcmykcolor currentrgbcolor 0 0 0 1 setcmykcolor currentrgbcolor",
           "0.0 0.0 0.0 1.0 1.0 0.5"},
          {"5 setlinewidth 1 setlinecap 2 setlinejoin 3 setmiterlimit 2 setflat "
           "currentlinewidth currentlinecap currentlinejoin currentmiterlimit currentflat",
           "2.0 3.0 2 1 5.0"},
          {"[3 2] 1 setdash currentdash", "1.0 [3 2]"},
          {"gsave 5 setlinewidth 1 setlinecap 0.5 setgray grestore currentlinewidth currentlinecap currentgray",
           "0.0 0 1.0"},
          {"0 0 moveto gsave 5 5 lineto newpath grestore currentpoint", "0.0 0.0"},
          {"grestore grestoreall 7", "7"},
          {"{3 setlinecap} stopped {-1 setlinejoin} stopped {0.99 setmiterlimit} stopped",
           "true 0.99 true -1 true 3"},
          {"1 setmiterlimit currentmiterlimit", "1.0"},
      },
      kIdentity);
}

// An error row reads error name, operator, then the untouched operands, top first. Colour values
// are not clipped to 1: 2 0 0 gives the gray (2 + 0 + 0) / 3. In arcto, points on one straight
// line put both tangent points on the corner (10, 0), but a corner equal to the current point is
// an error. Two scales by 0.01 leave a determinant of 1e-8, which must still count as invertible
// for currentpoint to give 1 1. After the four-part setters the plain currentscreen and
// currenttransfer report the fourth part.
TEST(GraphicsStateOperators, ErrorsAndEngineResults) {
  expectErrorStacks({
      {"[3.5 2] 0 setdash", "(typecheck) setdash 0 [3.5 2]"},
      {"[0 2] 0 setdash", "(rangecheck) setdash 0 [0 2]"},
      {"0 setflat", "(rangecheck) setflat 0"},
      {"1 2 [] setscreen", "(typecheck) setscreen [] 2 1"},
      {"5 restore", "(typecheck) restore 5"},
      {"[1 0 0] identmatrix", "(rangecheck) identmatrix [1 0 0]"},
      {"[1 0 0 1 (a) 0] setmatrix", "(typecheck) setmatrix [1.0 0.0 0.0 1.0 (a) 0.0]"},
      {"0 0 moveto 0 0 5 5 1 arcto", "(undefinedresult) arcto 1 5 5 0 0"},
      {"0 0 moveto 10 0 20 0 5 arcto", "0.0 10.0 0.0 10.0"},
      {"0.01 0.01 scale 0.01 0.01 scale 1 1 moveto currentpoint", "1.0 1.0"},
      {"2 0 0 setrgbcolor currentgray", "0.666666687"},
      {"0.005 setgray currentgray currentrgbcolor", "0.005 0.005 0.005 0.0"},
      {"-5 setlinewidth currentlinewidth", "-5.0"},
      {"-0.25 1 1 sethsbcolor currentrgbcolor", "0.0 -0.5 1.0"},
      {"settransfer", "(stackunderflow) settransfer"},
      {"{1} settransfer currentscreen", "{1} 45.0 60.0"},
      {"1 2 {a} 3 4 {b} 5 6 {c} 7 8 {d} setcolorscreen currentscreen currentcolorscreen",
       "{d} 8.0 7.0 {c} 6.0 5.0 {b} 4.0 3.0 {a} 2.0 1.0 {d} 8.0 7.0"},
      {"{1} {2} {3} {4} setcolortransfer currenttransfer", "{4}"},
      {"currentundercolorremoval", "{}"},
  });
}

TEST(PathOperators, RecordsMatchGhostscriptPathforall) {
  // The matrix changes come before or between the path operators, so these rows show that each
  // point is transformed when it is added, with the matrix of that moment.
  const char* const programs[] = {
      "0 0 moveto 10 0 lineto 10 10 lineto closepath",
      "10 20 translate 0 0 moveto 5 5 rlineto 1 2 3 2 4 0 rcurveto closepath 2 2 moveto 3 3 lineto",
      "2 0.5 scale 30 rotate 1 1 moveto 20 0 lineto 5 10 15 10 20 20 curveto closepath",
      "[1 0.5 -0.25 2 3 4] concat 0 0 moveto 10 10 lineto 0 10 lineto 5 5 moveto 1 1 rlineto",
      "45 rotate 10 10 translate 0.5 2 scale 0 0 moveto 1 1 2 2 3 3 curveto 4 0 rlineto closepath",
  };
  if (!haveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed";
  for (const char* program : programs) {
    // A new interpreter for each program, so neither path nor matrix carries over.
    Interpreter ps;
    ps.run(program);
    expectSamePath(enginePath(PS_Current_GState(ps.env)->Path), ghostscriptPath(program),
                   program);
  }
}

TEST(PathOperators, ArcsEndWhereGhostscriptsCurvesEndAndLieOnTheEllipse) {
  struct Arc {
    const char* program;
  };
  // arcto leaves four numbers for its tangent points, which the pops remove. No program draws
  // anything after its arc; the comparison of end points below relies on that.
  const char* const programs[] = {
      "100 100 50 0 90 arc",
      "0 0 moveto 100 100 50 30 300 arcn",
      "2 1 scale 20 rotate 10 10 moveto 50 50 20 -45 200 arc",
      "0 0 moveto 10 0 10 10 2 arcto pop pop pop pop",
      "3 4 translate 0 0 moveto 0 50 50 50 10 arcto pop pop pop pop",
  };
  // Without Ghostscript the ellipse check still runs; only the comparison of end points is left
  // out.
  bool gs = haveGhostscript();
  for (const char* program : programs) {
    Interpreter ps;
    ps.run(program);
    PS_GState* state = PS_Current_GState(ps.env);
    const PS_Segment* arc = nullptr;
    // Keeps the last arc, behind any line that was added to reach its start.
    for (const PS_Segment* s = state->Current_Subpath->segments; s; s = s->next)
      if (s->kind == PS_SEG_ARC) arc = s;
    ASSERT_NE(arc, nullptr) << program;
    // Every point at one-degree steps satisfies the ellipse of R1..R4.
    const auto& a = arc->u.arc;
    // R1 to R4 map the unit circle to the ellipse. A plain circle of radius 50 has 50 0 0 50 and a
    // determinant of 2500, so its point at 0 degrees, with dx = 50 and dy = 0, gives u = 50 * 50 /
    // 2500 = 1 and v = 0.
    double det = double{a.R1} * a.R4 - double{a.R2} * a.R3;
    // The angle rises when O is set and falls otherwise, as for arcn, for as many degrees as P1
    // and P2 lie apart.
    for (double degrees = a.P1; std::fabs(degrees - a.P1) <= std::fabs(a.P2 - a.P1); degrees += a.O ? 1 : -1) {
      float x, y;
      PS_Arc_Point(arc, degrees, &x, &y);
      // Back to the unit circle through the inverse of [R1 R2; R3 R4].
      double dx = x - a.Xa, dy = y - a.Ya;
      double u = (a.R4 * dx - a.R2 * dy) / det, v = (-a.R3 * dx + a.R1 * dy) / det;
      EXPECT_NEAR(u * u + v * v, 1.0, 1e-4) << program << " at " << degrees;
      // For a rising arc whose P2 is below its P1, the distance between the two is not the sweep,
      // so the start point alone is tested.
      if (a.P2 < a.P1 && a.O) break;
    }
    if (!gs) continue;
    // Ghostscript draws the arc as curves: its first curve starts at our P1
    // point and its last one ends at our P2 point.
    std::vector<std::string> theirs = ghostscriptPath(program);
    float sx, sy, ex, ey;
    PS_Arc_Point(arc, a.P1, &sx, &sy);
    PS_Arc_Point(arc, a.P2, &ex, &ey);
    // The two tokens before the first "c" are the x and y where the preceding moveto or lineto
    // ended, hence the start of the curve. The last two tokens of the list are the end of the
    // final curve.
    size_t first = 0;
    while (first < theirs.size() && theirs[first] != "c") ++first;
    ASSERT_LT(first, theirs.size()) << program;
    EXPECT_NEAR(std::stod(theirs[first - 2]), sx, 1e-3) << program;
    EXPECT_NEAR(std::stod(theirs[first - 1]), sy, 1e-3) << program;
    EXPECT_NEAR(std::stod(theirs[theirs.size() - 2]), ex, 1e-3) << program;
    EXPECT_NEAR(std::stod(theirs[theirs.size() - 1]), ey, 1e-3) << program;
  }
}

TEST(PathOperators, ConstructorsAndPolynomials) {
  Interpreter ps;
  Environment* env = ps.env;
  PS_Segment* list = nullptr;
  PS_Segment* move = PS_Add_Segment_Moveto(env, &list, 1, 2);
  // Overwriting hands back the same record, so the pointer in move stays valid and can be used to
  // append the curve.
  EXPECT_EQ(PS_Add_Segment_Moveto(env, &list, 3, 4), move) << "a trailing moveto is overwritten";
  EXPECT_EQ(move->startX, 3);
  // The start point 0 0 is passed in and not taken from the moveto, which stands at 3 4.
  PS_Segment* curve = PS_Add_Segment_Curveto(env, &move->next, 0, 0, 1, 2, 3, 2, 4, 0);
  // Coefficients run from the constant term up. For x with points 0, 1, 3, 4: 3 * (1 - 0) = 3,
  // then 3 * (3 - 2 * 1 + 0) = 3, then 4 - 3 * 3 + 3 * 1 - 0 = -2. At t = 1 they add up to 4, the
  // end point, and at 0.5 to 1.5 + 0.75 - 0.25 = 2. These values are exact in binary, so plain
  // equality will do.
  const double cx[4] = {0, 3, 3, -2}, cy[4] = {0, 6, -6, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(curve->u.curve.cx[i], cx[i]);
    EXPECT_EQ(curve->u.curve.cy[i], cy[i]);
  }
  EXPECT_EQ(PS_Poly_Value(curve->u.curve.cx, 1.0), 4.0);
  EXPECT_EQ(PS_Poly_Value(curve->u.curve.cx, 0.5), 2.0);
  EXPECT_EQ(PS_Poly_Derivative(curve->u.curve.cx, 0.0), 3.0);
  EXPECT_EQ(PS_Poly_Second_Derivative(curve->u.curve.cx, 0.0), 6.0);
  PS_Free_Segment_List(env, &list);

  // The arc tolerance: a moveto at the arc start within (|S| + 1) 1e-6
  // adds no line, one a unit away does.
  struct Case {
    const char* program;
    int segments;
  };
  // Three segments are moveto, lineto and arc; two mean that no line was needed. The arc starts at
  // x = 150, where the tolerance is 151 * 1e-6 = 0.000151, so a start off by 0.0001 still counts
  // as the same point.
  for (const Case& c : {Case{"0 0 moveto 100 100 50 0 90 arc", 3}, Case{"150 100 moveto 100 100 50 0 90 arc", 2},
                        Case{"150.0001 100 moveto 100 100 50 0 90 arc", 2},
                        Case{"151 100 moveto 100 100 50 0 90 arc", 3}}) {
    Interpreter run;
    run.run(c.program);
    int count = 0;
    for (PS_Segment* s = PS_Current_GState(run.env)->Path->segments; s; s = s->next) ++count;
    EXPECT_EQ(count, c.segments) << c.program;
  }
  // The records of the Part's examples, as ps-cli lists them.
  Interpreter run;
  // The second moveto opens a subpath of its own here and does not overwrite the first. Each
  // closepath starts a new subpath at the point it returned to, so the second one closes 10 10
  // onto itself. The arcn from 0 to 90 is stored with O = 0 and ends at (100, 150), from where the
  // first closepath leaves.
  run.run("0 0 moveto 10 10 moveto 20 20 lineto 100 100 50 0 90 arcn closepath closepath");
  EXPECT_EQ(PS_Path_Listing(PS_Current_GState(run.env)->Path),
            "subpath\nmoveto 0 0\nsubpath\nmoveto 10 10\nlineto 10 10 20 20\nlineto 20 20 150 100\n"
            "arc 150 100 100 100 50 0 0 50 0 90 0\nclosepath 100 150 10 10\n"
            "subpath\nmoveto 10 10\nclosepath 10 10 10 10\nsubpath\nmoveto 10 10\n");
}

TEST(GraphicsState, GsaveNestingAndStateCopies) {
  // 21 nested gsaves: the 21st copy is discarded, so the first grestore
  // brings back the state of the 20th.
  Interpreter ps;
  // Round i sets width i and then saves it, so the 20th copy holds 20. The width is 21 when
  // grestore runs, and a kept 21st copy would give 21.0.
  std::string program;
  for (int i = 1; i <= 21; ++i) program += std::to_string(i) + " setlinewidth gsave ";
  program += "grestore currentlinewidth";
  ps.run(program);
  EXPECT_EQ(ps.stack(), "20.0");

  // gsave copies the path: changes after it do not reach the saved copy.
  Interpreter paths;
  paths.run("0 0 moveto 5 0 lineto gsave 9 9 lineto closepath grestore");
  EXPECT_EQ(PS_Path_Listing(PS_Current_GState(paths.env)->Path), "subpath\nmoveto 0 0\nlineto 0 0 5 0\n");
  // The current point must come back with the path: it is 5 0 again, not the start that closepath
  // went to.
  paths.run("currentpoint 1 1 lineto");
  EXPECT_EQ(paths.stack(), "0.0 5.0");

  // save keeps the graphics values only.
  Interpreter saves;
  OutputCapture out;
  // After restore the gray is 0.5 and the line width 1.0 again, but x stays 2 since definitions
  // are not rolled back. The path does not return either, so currentpoint fails and stopped gives
  // true. The three zeros on top come from vmstatus.
  saves.run("0.5 setgray /x 1 def 0 0 moveto save 1 setgray /x 2 def 3 setlinewidth restore currentgray x "
            "currentlinewidth {currentpoint} stopped vmstatus");
  EXPECT_EQ(saves.stack(), "0 0 0 true 1.0 2 0.5");
  EXPECT_EQ(out.take(), " $$$$  VM Save called \n $$$$  VM Restore called \n");
  // The operand is refused with a typecheck, yet the line is written, so it comes out before the
  // operand is checked.
  saves.run("5 restore");
  EXPECT_EQ(out.take(), " $$$$  VM Restore called \n");

  // Copies one level deep.
  Interpreter copies;
  Environment* env = copies.env;
  copies.run("/d 11 dict def d begin /a 1 def /b 2 def /c 3 def end /arr [1 2 3 4 5] def");
  PS_Item* d = nullptr;
  PS_Lookup_Name(env, PS_String("d"), &d);
  PS_Item* copy = PS_Copy_Item_incl_Value(env, d);
  PS_Add_Ref(copy);
  // The copy keeps the room of the original, 11 entries, and not just the 3 in use.
  EXPECT_EQ(copy->value.dict->capacity, 11);
  EXPECT_EQ(copy->value.dict->used, 3);
  PS_Item* value = nullptr;
  PS_Item* error = PS_Get_Dict_Value(env, copy, PS_Create_Name_Item(env, PS_String("b")), &value);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(value->value.integer, 2);
  PS_Release_Item(env, &value);
  PS_Release_Item(env, &copy);
  // The lookup handed out a reference of its own, which has to be given back like those of the
  // copy and the value.
  PS_Release_Item(env, &d);
}

TEST(GraphicsState, StateScenariosReturnEveryByte) {
  Interpreter ps;
  Environment* env = ps.env;
  // Catches the lines that save and restore write.
  OutputCapture out;
  // The state is first given a path with an arc, a dash array and a transfer procedure, so the
  // saves that follow have owned data to copy. Every gsave is matched by a grestore or by
  // grestoreall, and every save by a restore.
  ps.run("0 0 moveto 10 10 lineto 5 5 3 0 270 arc [3 2] 1 setdash {1} settransfer "
         "gsave 1 1 lineto closepath gsave newpath grestore save currentdash pop pop restore "
         "grestore gsave gsave 2 0 0 setrgbcolor grestoreall newpath currentblackgeneration pop "
         "save 1 1 moveto restore initgraphics matrix currentmatrix pop");
  // Checked before the release, so that a leftover operand or saved state shows up here by itself
  // and not just as missing bytes.
  EXPECT_EQ(ps.stack(), "");
  EXPECT_EQ(PS_Stack_Count(env->Graphic_Stack), 0);
  EXPECT_EQ(ps.release(), 0) << "every state, path and copy came back";
}

}  // namespace graphics_test
