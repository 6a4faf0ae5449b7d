// Type 1 charstrings: the eexec operator and the charstring interpreter
// with its commands, which build a glyph outline in the current path and
// fill it at endchar. The commands work on their own operand stack; the
// ones with an operator code run the same way when called from PostScript.
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/matrix.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/fonts.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/path.h"
#include "postscript/routines.h"
#include "psbase/numeric.h"

using namespace psops;

namespace pscharstring {

// Runs Type 1 glyph programs. PS_Run_Charstring decrypts the bytes, pushes numbers on
// Type1_BuildChar_Oper_Stack and hands command codes to runCommand or runEscape; the commands take
// their operands from that stack and extend the path of the current graphics state. The current
// point is kept in user and device space together, while segments hold device coordinates only.
// Moves, lines and curves need a current point, which hsbw, sbw or setcurrentpoint sets. callsubr
// and seac enter PS_Run_Charstring again through runNested, and Charstring_Depth bounds that
// nesting.
constexpr uint16_t kInteger = PS_TYPE_INTEGER;

// Stack underflow first, then the types of the top n items (top first);
// nothing is popped.
PS_Item* checkT1(Environment* env, std::initializer_list<uint16_t> masks) {
  int32_t n = static_cast<int32_t>(masks.size());
  // The count comes first so that the loop below asks only for items that exist.
  if (PS_Stack_Count(env->Type1_BuildChar_Oper_Stack) < n) return PS_Error(env, "stackunderflow");
  int32_t depth = 1;
  for (uint16_t mask : masks)
    if (PS_Item* error = PS_Check_Item_Type(env, PS_Get_T1_Oper(env, depth++), mask)) return error;
  return nullptr;
}

PS_Item* checkNumbers(Environment* env, int n) {
  // Any count other than 1, 2, 4 or 5 demands six numbers, so a new command with three operands
  // needs its own case.
  switch (n) {
    case 1:
      return checkT1(env, {kNumber});
    case 2:
      return checkT1(env, {kNumber, kNumber});
    case 4:
      return checkT1(env, {kNumber, kNumber, kNumber, kNumber});
    case 5:
      return checkT1(env, {kNumber, kNumber, kNumber, kNumber, kNumber});
    default:
      return checkT1(env, {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber});
  }
}

// Pops n values, bottom first into v.
void popT1(Environment* env, float* v, int n) {
  // Does no checking: callers run checkNumbers with the same count first. With 10 below 20 on the
  // stack, v becomes {10, 20}.
  for (int i = n - 1; i >= 0; --i) {
    PS_Item* item = PS_Pop_T1_Oper_Stack(env);
    v[i] = PS_Real_Value(item);
    PS_Release_Item(env, &item);
  }
}

// The nearest 32-bit integer of a charstring number (INT32_MIN when out of range).
int32_t nearestInt32(float value) { return PS_Real_To_Int32(std::round(static_cast<double>(value))); }

// Ends a clearing command with its result.
PS_Item* cleared(Environment* env, PS_Item* error) {
  // The stack is emptied on failure too, so operands of a failed command cannot reach the next
  // one.
  PS_Clear_T1_Oper_Stack(env);
  return error;
}

// Gives the address of the pointer that the next segment must be linked into: behind the current
// segment, or the head of a subpath that has none. Null means that there is no subpath yet.
PS_Segment** segmentAnchor(PS_GState* gs) {
  if (gs->Current_Segment) return &gs->Current_Segment->next;
  return gs->Current_Subpath ? &gs->Current_Subpath->segments : nullptr;
}

// Takes user coordinates and derives the device point through the CTM. Both pairs must change
// together, because relative commands add to the user point and segments start at the device
// point.
void setCurrentPoint(PS_GState* gs, float x, float y) {
  gs->Current_Point_User[0] = x;
  gs->Current_Point_User[1] = y;
  gs->Current_Point_Device[0] = x;
  gs->Current_Point_Device[1] = y;
  PS_MTH_Transform_Point(&gs->Current_Point_Device[0], &gs->Current_Point_Device[1], gs->CTM);
  gs->Current_Point_Set = 1;
}

// A new subpath at the end of the path with a moveto at the device point.
PS_Item* beginSubpath(Environment* env, PS_GState* gs, float X, float Y) {
  PS_Subpath* subpath = PS_Add_Subpath(env, gs->Current_Subpath ? &gs->Current_Subpath->next : &gs->Path);
  if (!subpath) return PS_Error(env, "limitcheck");
  // The subpath takes the line width in force now; this code does not update it when Line_Width
  // changes later.
  subpath->lineWidth = gs->Line_Width;
  gs->Current_Subpath = subpath;
  gs->Current_Segment = PS_Add_Segment_Moveto(env, &subpath->segments, X, Y);
  return gs->Current_Segment ? nullptr : PS_Error(env, "limitcheck");
}

// The anchor to append a drawing segment at; a line or curve with a
// current point but no subpath yet starts one there.
PS_Segment** drawAnchor(Environment* env, PS_GState* gs) {
  // Only the first drawing command after the point was set without a moveto gets here with no
  // anchor. The error item is dropped, and callers turn the null result into "limitcheck".
  if (!segmentAnchor(gs)) {
    PS_Item* error = beginSubpath(env, gs, gs->Current_Point_Device[0], gs->Current_Point_Device[1]);
    if (error) {
      PS_Release_Item(env, &error);
      return nullptr;
    }
  }
  return segmentAnchor(gs);
}

// Shared body of the three moveto commands. The delta is added in user space, and the new point
// opens a new subpath even if nothing is drawn from it.
PS_Item* moveBy(Environment* env, int n, bool vertical) {
  PS_GState* gs = gstate(env);
  // This test precedes the operand check, so a move before hsbw reports "nocurrentpoint" even with
  // an empty stack.
  if (!gs->Current_Point_Set) return cleared(env, PS_Error(env, "nocurrentpoint"));
  if (PS_Item* error = checkNumbers(env, n)) return cleared(env, error);
  // The axis without an operand keeps a delta of 0. With n equal to 2 both are read and vertical
  // has no effect.
  float v[2] = {0, 0};
  if (n == 2)
    popT1(env, v, 2);
  else
    popT1(env, vertical ? &v[1] : &v[0], 1);
  float x = gs->Current_Point_User[0] + v[0], y = gs->Current_Point_User[1] + v[1];
  setCurrentPoint(gs, x, y);
  return cleared(env, beginSubpath(env, gs, gs->Current_Point_Device[0], gs->Current_Point_Device[1]));
}

PS_Item* lineBy(Environment* env, int n, bool vertical) {
  PS_GState* gs = gstate(env);
  if (!gs->Current_Point_Set) return cleared(env, PS_Error(env, "nocurrentpoint"));
  if (PS_Item* error = checkNumbers(env, n)) return cleared(env, error);
  float v[2] = {0, 0};
  if (n == 2)
    popT1(env, v, 2);
  else
    popT1(env, vertical ? &v[1] : &v[0], 1);
  // Must come before the point moves, since drawAnchor may open a subpath at the old current
  // point.
  PS_Segment** anchor = drawAnchor(env, gs);
  if (!anchor) return cleared(env, PS_Error(env, "limitcheck"));
  // setCurrentPoint overwrites the device point, so the start of the line is kept here.
  float X0 = gs->Current_Point_Device[0], Y0 = gs->Current_Point_Device[1];
  setCurrentPoint(gs, gs->Current_Point_User[0] + v[0], gs->Current_Point_User[1] + v[1]);
  PS_Segment* segment =
      PS_Add_Segment_Lineto(env, anchor, X0, Y0, gs->Current_Point_Device[0], gs->Current_Point_Device[1]);
  if (!segment) return cleared(env, PS_Error(env, "limitcheck"));
  gs->Current_Segment = segment;
  return cleared(env, nullptr);
}

// A curve through user points p1, p2, p3 from the current point.
PS_Item* curveThrough(Environment* env, PS_GState* gs, float* p) {
  PS_Segment** anchor = drawAnchor(env, gs);
  if (!anchor) return PS_Error(env, "limitcheck");
  float X0 = gs->Current_Point_Device[0], Y0 = gs->Current_Point_Device[1];
  // The user end point is saved before the loop below transforms p; afterwards p[4] and p[5] hold
  // device values.
  gs->Current_Point_User[0] = p[4];
  gs->Current_Point_User[1] = p[5];
  for (int i = 0; i < 6; i += 2) PS_MTH_Transform_Point(&p[i], &p[i + 1], gs->CTM);
  PS_Segment* segment = PS_Add_Segment_Curveto(env, anchor, X0, Y0, p[0], p[1], p[2], p[3], p[4], p[5]);
  if (!segment) return PS_Error(env, "limitcheck");
  gs->Current_Segment = segment;
  gs->Current_Point_Device[0] = p[4];
  gs->Current_Point_Device[1] = p[5];
  return nullptr;
}

// Relative takes six deltas. The other two take four and imply two zeros: the name gives the
// direction of the first and then of the last tangent.
enum class CurveKind { Relative, VerticalHorizontal, HorizontalVertical };

// Expands the operands of each kind to the same six deltas, so that the points are computed in one
// place and drawn by curveThrough.
PS_Item* curveBy(Environment* env, CurveKind kind) {
  PS_GState* gs = gstate(env);
  if (!gs->Current_Point_Set) return cleared(env, PS_Error(env, "nocurrentpoint"));
  int n = kind == CurveKind::Relative ? 6 : 4;
  if (PS_Item* error = checkNumbers(env, n)) return cleared(env, error);
  float v[6];
  popT1(env, v, n);
  float x = gs->Current_Point_User[0], y = gs->Current_Point_User[1];
  float d[6];  // dx1 dy1 dx2 dy2 dx3 dy3
  if (kind == CurveKind::Relative) {
    for (int i = 0; i < 6; ++i) d[i] = v[i];
  } else if (kind == CurveKind::VerticalHorizontal) {
    // Operands 10 20 30 40 become the deltas 0 10, 20 30, 40 0.
    float r[6] = {0, v[0], v[1], v[2], v[3], 0};
    for (int i = 0; i < 6; ++i) d[i] = r[i];
  } else {
    // Operands 10 20 30 40 become the deltas 10 0, 20 30, 0 40.
    float r[6] = {v[0], 0, v[1], v[2], 0, v[3]};
    for (int i = 0; i < 6; ++i) d[i] = r[i];
  }
  float p[6];
  // Each point is relative to the one before, not to the start. From (100, 0) the deltas 10 0, 20
  // 30, 0 40 give (110, 0), (130, 30) and (130, 70).
  p[0] = x + d[0];
  p[1] = y + d[1];
  p[2] = p[0] + d[2];
  p[3] = p[1] + d[3];
  p[4] = p[2] + d[4];
  p[5] = p[3] + d[5];
  return cleared(env, curveThrough(env, gs, p));
}

// Stem hints do not influence the outline here: the operands are checked and popped, and their
// values go unused. Wrong operands still give an error.
PS_Item* dropHints(Environment* env, int n) {
  if (PS_Item* error = checkNumbers(env, n)) return cleared(env, error);
  float v[6];
  popT1(env, v, n);
  return cleared(env, nullptr);
}

// Private and one of its entries in the current font, each with a
// reference; "undefined" when either is missing.
PS_Item* privateEntry(Environment* env, const char* key, PS_Item** value) {
  *value = nullptr;
  // Font is borrowed from the graphics state and is not released here, unlike the looked-up items.
  PS_Item* font = gstate(env)->Font;
  PS_Item* priv = font && font->type == PS_TYPE_DICT ? PS_Lookup_Dict(font, PS_String("Private")) : nullptr;
  // A Private that is not a dictionary counts as missing. On success the caller owns a reference
  // to the value and must release it.
  if (priv && priv->type == PS_TYPE_DICT) *value = PS_Lookup_Dict(priv, PS_String(key));
  PS_Release_Item(env, &priv);
  return *value ? nullptr : PS_Error(env, "undefined");
}

// The start of an array is counted from one: with start 3, index 0 reads element 2 of the storage.
// There is no bounds check, so callers test the index first.
PS_Item* arrayElement(PS_Item* array, int32_t index) {
  return PS_Array_Elements(array)[PS_Item_Start(array) - 1 + index];
}

// Runs a charstring one level deeper; "limitcheck" past the nesting bound.
PS_Item* runNested(Environment* env, PS_Item* charstring) {
  // PS_Run_Charstring raises the depth itself, so it is only tested here. Errors of commands
  // inside the nested run are reported and dropped there; what callers get back is the
  // "limitcheck" or "typecheck" of these two tests.
  if (env->Charstring_Depth >= PS_CHARSTRING_NESTING) return PS_Error(env, "limitcheck");
  if (!charstring || charstring->type != PS_TYPE_STRING) return PS_Error(env, "typecheck");
  PS_Item* error = nullptr;
  PS_Run_Charstring(env, charstring, &error);
  return error;
}

// Eight slots: the starting point at 0 and the seven points that follow it.
void resetFlex(Environment* env) {
  env->Flex_Count = 0;
  for (int i = 0; i < 8; ++i) env->Flex_Points_X[i] = env->Flex_Points_Y[i] = 0;
}

// Points are kept in device space, ready for drawFlex to use without a transform. The index must
// lie in 0 to 7.
void recordFlexPoint(Environment* env, int index) {
  PS_GState* gs = gstate(env);
  env->Flex_Points_X[index] = gs->Current_Point_Device[0];
  env->Flex_Points_Y[index] = gs->Current_Point_Device[1];
}

// Flex point: the subpath the rmoveto before began goes again.
void dropCurrentSubpath(Environment* env) {
  PS_GState* gs = gstate(env);
  PS_Subpath* sub = gs->Current_Subpath;
  if (sub) {
    PS_Subpath* before = nullptr;
    // The list has no back links, so the predecessor is found by walking from the head.
    for (PS_Subpath* walk = gs->Path; walk && walk != sub; walk = walk->next) before = walk;
    if (before || gs->Path == sub) {
      if (before)
        before->next = sub->next;
      else
        gs->Path = sub->next;
      // Cut off from the rest of the path first, so that freeing the list takes this one subpath
      // and not those behind it.
      sub->next = nullptr;
      PS_Free_Subpath_List(env, &sub);
      gs->Current_Subpath = before;
    }
  }
  // The old value may point into the freed subpath. It is found again as the last segment of the
  // subpath that is now current, so the next drawing command continues there: with subpaths A and
  // B, dropping B makes the end of A current.
  gs->Current_Segment = nullptr;
  if (gs->Current_Subpath)
    for (PS_Segment* s = gs->Current_Subpath->segments; s; s = s->next) gs->Current_Segment = s;
}

// Flex end: two curves through the recorded points.
PS_Item* drawFlex(Environment* env) {
  PS_GState* gs = gstate(env);
  const float* X = env->Flex_Points_X;
  const float* Y = env->Flex_Points_Y;
  // A glyph that starts with a flex has no subpath left once the moves are dropped, so one starts
  // at point 0.
  if (!segmentAnchor(gs))
    if (PS_Item* error = beginSubpath(env, gs, X[0], Y[0])) return error;
  // Point 1 is recorded but not drawn. The first curve runs from 0 to 4 with controls 2 and 3, the
  // second from 4 to 7 with controls 5 and 6.
  PS_Segment* first = PS_Add_Segment_Curveto(env, segmentAnchor(gs), X[0], Y[0], X[2], Y[2], X[3], Y[3], X[4], Y[4]);
  if (!first) return PS_Error(env, "limitcheck");
  gs->Current_Segment = first;
  PS_Segment* second = PS_Add_Segment_Curveto(env, &first->next, X[4], Y[4], X[5], Y[5], X[6], Y[6], X[7], Y[7]);
  if (!second) return PS_Error(env, "limitcheck");
  gs->Current_Segment = second;
  // y goes first so that x ends on top. Two pop commands then move x and after it y to the
  // charstring stack, which is the order setcurrentpoint reads.
  pushReal(env, gs->Current_Point_User[1]);
  pushReal(env, gs->Current_Point_User[0]);
  env->Flex_Count = 0;
  return nullptr;
}

void writeBytes(const std::string& text) { PS_Write_Output(text); }

}  // namespace pscharstring

using namespace pscharstring;

PS_Item* PS_Null_Function(Environment*) { return nullptr; }

PS_Item* PS_Function_eexec(Environment* env) {
  // The operand is popped only once it is known to be a file, so a failed check leaves it where it
  // was.
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_FILE)) return error;
  PS_Item* file = PS_Pop_Oper_Stack(env);
  PS_Start_Eexec(file);
  PS_Release_Item(env, &file);
  return nullptr;
}

PS_Item* PS_Function_hstem(Environment* env) { return dropHints(env, 2); }
PS_Item* PS_Function_vstem(Environment* env) { return dropHints(env, 2); }
PS_Item* PS_Function_hstem3(Environment* env) { return dropHints(env, 6); }
PS_Item* PS_Function_vstem3(Environment* env) { return dropHints(env, 6); }
// Takes no operands and draws nothing, but clears the stack like the other hint commands.
PS_Item* PS_Function_dotsection(Environment* env) { return cleared(env, nullptr); }
PS_Item* PS_Function_vmoveto(Environment* env) { return moveBy(env, 1, true); }
PS_Item* PS_Function_hmoveto(Environment* env) { return moveBy(env, 1, false); }
PS_Item* PS_T1_Function_rmoveto(Environment* env) { return moveBy(env, 2, false); }
PS_Item* PS_Function_hlineto(Environment* env) { return lineBy(env, 1, false); }
PS_Item* PS_Function_vlineto(Environment* env) { return lineBy(env, 1, true); }
PS_Item* PS_T1_Function_rlineto(Environment* env) { return lineBy(env, 2, false); }
PS_Item* PS_Function_rrcurveto(Environment* env) { return curveBy(env, CurveKind::Relative); }
PS_Item* PS_Function_vhcurveto(Environment* env) { return curveBy(env, CurveKind::VerticalHorizontal); }
PS_Item* PS_Function_hvcurveto(Environment* env) { return curveBy(env, CurveKind::HorizontalVertical); }

PS_Item* PS_T1_Function_closepath(Environment* env) {
  PS_Clear_T1_Oper_Stack(env);
  PS_GState* gs = gstate(env);
  // Nothing to close is not an error.
  if (!gs->Current_Subpath || !gs->Current_Segment) return nullptr;
  PS_Segment* first = gs->Current_Subpath->segments;
  PS_Segment* close = PS_Add_Segment_Closepath(env, &gs->Current_Segment->next, gs->Current_Point_Device[0],
                                               gs->Current_Point_Device[1], first->startX, first->startY);
  // The current point stays at the end of the last segment instead of going back to the start; the
  // next relative move is measured from there, as Type 1 fonts expect.
  if (close) gs->Current_Segment = close;
  return nullptr;
}

// Metrics operands may be reals (fonts compute fractional widths with div):
// the integer fields keep the nearest integer, the current point the value.
PS_Item* PS_Function_hsbw(Environment* env) {
  if (PS_Item* error = checkNumbers(env, 2)) return cleared(env, error);
  float v[2];
  popT1(env, v, 2);
  PS_GState* gs = gstate(env);
  // The fields are unsigned, so a negative bearing is stored modulo 2^32: -20 becomes 4294967276.
  // Halves round away from zero, 2.5 to 3.
  gs->Char_Side_Bearing = static_cast<uint32_t>(nearestInt32(v[0]));
  gs->Char_Width = static_cast<uint32_t>(nearestInt32(v[1]));
  // seac needs the unrounded value to place an accent.
  gs->Char_Side_Bearing_Exact = v[0];
  // The glyph origin for all relative commands: the side bearing on the baseline.
  setCurrentPoint(gs, v[0], 0);
  return cleared(env, nullptr);
}

PS_Item* PS_Function_sbw(Environment* env) {
  if (PS_Item* error = checkNumbers(env, 4)) return cleared(env, error);
  float v[4];
  popT1(env, v, 4);
  setCurrentPoint(gstate(env), v[0], v[1]);
  return cleared(env, nullptr);
}

// Sets the point without adding a segment or subpath, which is what a flex needs after its curves
// are drawn. Unlike the drawing commands it removes just its two operands and leaves a failed
// call's operands in place.
PS_Item* PS_Function_setcurrentpoint(Environment* env) {
  if (PS_Item* error = checkNumbers(env, 2)) return error;
  float v[2];
  popT1(env, v, 2);
  setCurrentPoint(gstate(env), v[0], v[1]);
  return nullptr;
}

PS_Item* PS_T1_Function_endchar(Environment* env) {
  // Taken from systemdict directly, so a document's own definition of fill is not used. Anything
  // but an operator there is skipped without an error.
  PS_Item* fill = PS_Lookup_Dict(env->System_Dict, PS_String("fill"));
  PS_Item* error = fill && fill->type == PS_TYPE_OpCode ? PS_Execute_Operator(env, fill) : nullptr;
  PS_Release_Item(env, &fill);
  return cleared(env, error);
}

PS_Item* PS_T1_Function_div(Environment* env) {
  if (PS_Item* error = checkNumbers(env, 2)) return error;
  // The divisor is tested while both operands are still on the stack, so they remain there after
  // "undefinedresult".
  if (PS_Real_Value(PS_Get_T1_Oper(env, 1)) == 0) return PS_Error(env, "undefinedresult");
  float v[2];
  popT1(env, v, 2);
  // The lower operand is divided by the top one and the result is a real: 7 2 gives 3.5. This is
  // why commands accept reals where fonts usually have integers.
  PS_Push_T1_Oper_Stack(env, PS_Create_Real_Item(env, v[0] / v[1]));
  return nullptr;
}

// Moves one item from the PostScript operand stack to the charstring stack, which is how results
// of callothersubr come back.
PS_Item* PS_T1_Function_pop(Environment* env) {
  if (PS_Stack_Count(env->Oper_Stack) == 0) {
    PS_Printf("POP ????\n");
    return PS_Error(env, "stackunderflow");
  }
  PS_Item* item = PS_Pop_Oper_Stack(env);
  PS_Push_T1_Oper_Stack(env, item);
  PS_Release_Item(env, &item);
  return nullptr;
}

// Runs an entry of Subrs chosen by the integer on top of the stack. The index must be from 0 to
// the array length minus 1; otherwise the result is "rangecheck".
PS_Item* PS_Function_callsubr(Environment* env) {
  PS_Item* subrs = nullptr;
  if (PS_Item* error = privateEntry(env, "Subrs", &subrs)) return error;
  if (subrs->type != PS_TYPE_ARRAY) {
    PS_Push_Back(env, {subrs});
    return PS_Error(env, "typecheck");
  }
  if (PS_Item* error = checkT1(env, {kInteger})) {
    PS_Release_Item(env, &subrs);
    return error;
  }
  PS_Item* n = PS_Pop_T1_Oper_Stack(env);
  if (n->value.integer < 0 || n->value.integer >= PS_Item_Length(subrs)) {
    PS_Push_Back(env, {subrs, n});
    return PS_Error(env, "rangecheck");
  }
  PS_Item* subr = arrayElement(subrs, n->value.integer);
  // The subroutine gets its own reference before the array is released, so it lives until its run
  // ends even if the array goes meanwhile.
  PS_Add_Ref(subr);
  PS_Release_Item(env, &n);
  PS_Release_Item(env, &subrs);
  PS_Item* error = runNested(env, subr);
  PS_Release_Item(env, &subr);
  return error;
}

// Expects the arguments, their count and then the procedure number on top. Numbers 0 to 2 are the
// flex steps and are done here without running the font's procedures, though OtherSubrs must still
// be long enough to contain them. Other entries run as PostScript.
PS_Item* PS_Function_callothersubr(Environment* env) {
  PS_Item* others = nullptr;
  if (PS_Item* error = privateEntry(env, "OtherSubrs", &others)) return error;
  if (others->type != PS_TYPE_ARRAY) {
    PS_Push_Back(env, {others});
    return PS_Error(env, "typecheck");
  }
  if (PS_Item* error = checkT1(env, {kInteger})) {
    PS_Release_Item(env, &others);
    return error;
  }
  // Read without popping, because the check that follows depends on the number and must see both
  // operands.
  int32_t number = PS_Get_T1_Oper(env, 1)->value.integer;
  // Procedures 3 and up take a count of arguments, which must be an integer.
  if (number >= 3 && !(number >= PS_Item_Length(others)))
    if (PS_Item* error = checkT1(env, {kInteger, kInteger})) {
      PS_Release_Item(env, &others);
      return error;
    }
  PS_Item* which = PS_Pop_T1_Oper_Stack(env);
  PS_Item* count = PS_Pop_T1_Oper_Stack(env);
  if (number < 0 || number >= PS_Item_Length(others)) {
    PS_Push_Back(env, {others, which, count});
    return PS_Error(env, "rangecheck");
  }
  PS_Item* error = nullptr;
  PS_GState* gs = gstate(env);
  if (number == 1) {
    // Slot 0 is the point where the flex begins; the points sent by number 2 follow from slot 1.
    recordFlexPoint(env, 0);
    env->Flex_Count = 1;
  } else if (number == 2) {
    // The move that led to this point opened a subpath. Without removing it the flex would break
    // the outline in two; the current point itself is untouched and is recorded next.
    dropCurrentSubpath(env);
    recordFlexPoint(env, env->Flex_Count);
    // Stops at 7, the last slot, so further points overwrite that slot instead of running past the
    // arrays.
    if (env->Flex_Count <= 6) env->Flex_Count++;
  } else if (number == 0) {
    error = drawFlex(env);
  } else if (env->Charstring_Depth >= PS_CHARSTRING_NESTING) {
    error = PS_Error(env, "limitcheck");
  } else {
    // The flex procedures above leave their arguments to the next clearing
    // command; the others get theirs on the operand stack.
    int32_t n = count->value.integer;
    // Popping from one stack and pushing on the other reverses the order: for arguments 5 6 with 6
    // on top, 5 ends on top. The loop also stops when the charstring stack is empty, so a count
    // that is too large does no harm here.
    for (int32_t i = 0; i < n && PS_Stack_Count(env->Type1_BuildChar_Oper_Stack) > 0; ++i) {
      PS_Item* argument = PS_Pop_T1_Oper_Stack(env);
      PS_Push_Oper_Stack(env, argument);
      PS_Release_Item(env, &argument);
    }
    PS_Item* proc = arrayElement(others, number);
    PS_Add_Ref(proc);
    // The font goes above systemdict, so its names are found first. Only dictionaries that were
    // really pushed are counted and popped afterwards.
    int pushed = PS_Push_Dict_Stack(env, env->System_Dict) ? 1 : 0;
    if (pushed && gs->Font && PS_Push_Dict_Stack(env, gs->Font)) pushed++;
    // A procedure can call charstring operators again, so it counts as one nesting level.
    env->Charstring_Depth++;
    error = PS_Push_And_Run(env, proc);
    env->Charstring_Depth--;
    for (int i = 0; i < pushed; ++i) {
      PS_Item* dict = PS_Pop_Dict_Stack(env);
      PS_Release_Item(env, &dict);
    }
    PS_Release_Item(env, &proc);
  }
  PS_Release_Item(env, &which);
  PS_Release_Item(env, &count);
  PS_Release_Item(env, &others);
  return error;
}

// Builds an accented character from two glyphs of the same font, named by their StandardEncoding
// codes: the base is run first, then the accent under a shifted CTM. The operands are asb adx ady
// bchar achar, the last on top.
PS_Item* PS_Function_seac(Environment* env) {
  if (PS_Item* error = checkNumbers(env, 5)) return cleared(env, error);
  // A component may not be a composite itself, which also stops a glyph from including itself.
  if (env->In_Seac) return cleared(env, PS_Error(env, "limitcheck"));
  PS_GState* gs = gstate(env);
  PS_Item* font = gs->Font;
  PS_Item* matrix = font && font->type == PS_TYPE_DICT ? PS_Lookup_Dict(font, PS_String("FontMatrix")) : nullptr;
  PS_Item* charStrings = font && font->type == PS_TYPE_DICT ? PS_Lookup_Dict(font, PS_String("CharStrings")) : nullptr;
  PS_Item* encoding = font && font->type == PS_TYPE_DICT ? PS_Lookup_Dict(font, PS_String("Encoding")) : nullptr;
  // FontMatrix and Encoding only have to exist; CharStrings alone is used below.
  bool complete = matrix && charStrings && encoding;
  PS_Release_Item(env, &matrix);
  PS_Release_Item(env, &encoding);
  if (!complete) {
    PS_Release_Item(env, &charStrings);
    return cleared(env, PS_Error(env, "invalidfont"));
  }
  // The codes may come from div as well: the nearest integers.
  int32_t achar = nearestInt32(PS_Real_Value(PS_Get_T1_Oper(env, 1)));
  int32_t bchar = nearestInt32(PS_Real_Value(PS_Get_T1_Oper(env, 2)));
  if (achar < 0 || achar > 255 || bchar < 0 || bchar > 255) {
    PS_Release_Item(env, &charStrings);
    return cleared(env, PS_Error(env, "rangecheck"));
  }
  float v[5];
  popT1(env, v, 5);
  const float asb = v[0], adx = v[1], ady = v[2];
  // The accent's own hsbw starts it at its side bearing, so that is subtracted. With a composite
  // bearing of 50, adx 120 and asb 40 the shift is 130, and the accent starts at 40 + 130 = 170,
  // which is 50 + 120.
  const float dx = gs->Char_Side_Bearing_Exact + adx - asb;
  // The hsbw of each component overwrites these fields, so they are kept for the end.
  uint32_t sideBearing = gs->Char_Side_Bearing, width = gs->Char_Width;
  const float exactSideBearing = gs->Char_Side_Bearing_Exact;
  PS_Item* standard = PS_Create_Standard_Encoding(env);
  PS_Add_Ref(standard);
  PS_Item* error = standard ? nullptr : PS_Error(env, "VMerror");
  PS_Item* base = nullptr;
  PS_Item* accent = nullptr;
  env->In_Seac = 1;
  // Each step runs only if those before it succeeded, and the releases below are reached either
  // way.
  if (!error) error = PS_Get_Dict_Value(env, charStrings, arrayElement(standard, bchar), &base);
  if (!error) error = runNested(env, base);
  if (!error) error = PS_Get_Dict_Value(env, charStrings, arrayElement(standard, achar), &accent);
  if (!error) {
    float saved[9], t[9];
    memcpy(saved, gs->CTM, sizeof saved);
    TGF_Mat3_Identity(t);
    // Elements 2 and 5 hold the translation in this matrix layout.
    t[2] = dx;
    t[5] = ady;
    TGF_Mat3_Mult(gs->CTM, t, gs->CTM);
    // Inverse_CTM has to follow every change of the CTM, here and after the restore.
    TGF_Mat3_Inverse(gs->CTM, gs->Inverse_CTM);
    error = runNested(env, accent);
    // Fetched again because the accent may have run PostScript procedures that changed the current
    // graphics state.
    gs = gstate(env);
    memcpy(gs->CTM, saved, sizeof saved);
    TGF_Mat3_Inverse(gs->CTM, gs->Inverse_CTM);
  }
  env->In_Seac = 0;
  // The composite keeps the metrics of its own hsbw.
  gs->Char_Side_Bearing = sideBearing;
  gs->Char_Width = width;
  gs->Char_Side_Bearing_Exact = exactSideBearing;
  PS_Release_Item(env, &base);
  PS_Release_Item(env, &accent);
  PS_Release_Item(env, &standard);
  PS_Release_Item(env, &charStrings);
  return cleared(env, error);
}

namespace pscharstring {

// The command of a single byte below 32 (12 excluded); false for an
// invalid code.
bool runCommand(Environment* env, uint8_t code, PS_Item** error) {
  switch (code) {
    case 1:
      *error = PS_Function_hstem(env);
      return true;
    case 3:
      *error = PS_Function_vstem(env);
      return true;
    case 4:
      *error = PS_Function_vmoveto(env);
      return true;
    case 5:
      *error = PS_T1_Function_rlineto(env);
      return true;
    case 6:
      *error = PS_Function_hlineto(env);
      return true;
    case 7:
      *error = PS_Function_vlineto(env);
      return true;
    case 8:
      *error = PS_Function_rrcurveto(env);
      return true;
    case 9:
      *error = PS_T1_Function_closepath(env);
      return true;
    case 10:
      *error = PS_Function_callsubr(env);
      return true;
    // Does nothing: a subroutine is a PS_Run_Charstring call of its own, which ends with its
    // bytes.
    case 11:
      return true;
    case 13:
      *error = PS_Function_hsbw(env);
      return true;
    case 14:
      *error = PS_T1_Function_endchar(env);
      return true;
    case 15:
      PS_Clear_T1_Oper_Stack(env);
      return true;
    case 21:
      *error = PS_T1_Function_rmoveto(env);
      return true;
    case 22:
      *error = PS_Function_hmoveto(env);
      return true;
    case 30:
      *error = PS_Function_vhcurveto(env);
      return true;
    case 31:
      *error = PS_Function_hvcurveto(env);
      return true;
    // Codes 0, 2, 16 to 20 and 23 to 29 end here. Neither the error nor the stack is touched, and
    // the caller prints the line.
    default:
      return false;
  }
}

// The command of the byte after a 12. The numbering is separate from runCommand: 1 is vstem3 here
// and hstem there.
bool runEscape(Environment* env, uint8_t code, PS_Item** error) {
  switch (code) {
    case 0:
      *error = PS_Function_dotsection(env);
      return true;
    case 1:
      *error = PS_Function_vstem3(env);
      return true;
    case 2:
      *error = PS_Function_hstem3(env);
      return true;
    case 6:
      *error = PS_Function_seac(env);
      return true;
    case 7:
      *error = PS_Function_sbw(env);
      return true;
    case 12:
      *error = PS_T1_Function_div(env);
      return true;
    case 15:
      PS_Clear_T1_Oper_Stack(env);
      return true;
    case 16:
      *error = PS_Function_callothersubr(env);
      return true;
    case 17:
      *error = PS_T1_Function_pop(env);
      return true;
    case 33:
      *error = PS_Function_setcurrentpoint(env);
      return true;
    default:
      return false;
  }
}

// The bytes of a charstring, decrypted from the fifth on.
class CharstringBytes {
 public:
  explicit CharstringBytes(PS_Item* string) {
    if (string && string->type == PS_TYPE_STRING && string->value.interval) {
      bytes_ = bytesOf(string);
      length_ = PS_Item_Length(string);
    }
    // The leading bytes carry no commands but must still be decrypted, since each one changes the
    // key for the next. A string of four bytes or fewer leaves nothing to run.
    for (int i = 0; i < 4 && position_ < length_; ++i) next();
  }
  bool more() const { return position_ < length_; }
  // A byte past the end counts as 0 before decryption.
  uint8_t next() {
    uint8_t cipher = position_ < length_ ? bytes_[position_] : 0;
    // Advances past the end too, so a number cut short still leaves more() false and the loop
    // ends.
    ++position_;
    return T1FO_Decrypt_Byte(cipher, &key_);
  }
  // The number a byte of 32 and up starts.
  int32_t number(uint8_t v, uint8_t* second) {
    // One byte covers -107 (32) to 107 (246).
    if (v <= 246) return v - 139;
    // Two bytes continue from there: 247 0 gives 108 and 250 255 gives 1131. The forms 251 to 254
    // mirror this from -108 to -1131. Only two-byte numbers write second.
    if (v <= 250) {
      *second = next();
      return (v - 247) * 256 + *second + 108;
    }
    if (v <= 254) {
      *second = next();
      return -(v - 251) * 256 - *second - 108;
    }
    // 255 is followed by four bytes, highest first. They are gathered unsigned and then read as
    // signed: FF FF FF FE gives -2.
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | next();
    return static_cast<int32_t>(word);
  }

 private:
  // Borrowed from the string item, which must stay alive while the bytes are read.
  const uint8_t* bytes_ = nullptr;
  int64_t length_ = 0;
  int64_t position_ = 0;
  // Carried from byte to byte, so the bytes can only be read once and in order.
  uint16_t key_ = 4330;
};

// A failing command inside a charstring: its line, and the operand stack
// back at the height it had before the command.
void reportCommandError(Environment* env, PS_Item** error, uint8_t last, uint8_t second, int32_t operands) {
  std::string line = ">>> Decryption-Formel ---> ";
  line += static_cast<char>(last);
  line += ' ';
  line += static_cast<char>(second);
  line += '\n';
  writeBytes(line);
  PS_Release_Item(env, error);
  *error = nullptr;
  // Only removes what the command added; operands it consumed are not put back.
  while (PS_Stack_Count(env->Oper_Stack) > operands) {
    PS_Item* item = PS_Pop_Oper_Stack(env);
    PS_Release_Item(env, &item);
  }
}

}  // namespace pscharstring

// Executes one charstring to its last byte, going on after failed commands and unknown codes. An
// error waits in pending until the next byte is about to be read, so it is reported then. Nothing
// is passed on: *error is null on return.
void PS_Run_Charstring(Environment* env, PS_Item* charstring, PS_Item** error) {
  *error = nullptr;
  // Only the outermost run resets the flex state, because a flex is spread over several subroutine
  // calls that must share it.
  if (env->Charstring_Depth == 0) resetFlex(env);
  env->Charstring_Depth++;
  CharstringBytes bytes(charstring);
  PS_Item* pending = nullptr;
  uint8_t last = 0, second = 0;
  int32_t operands = 0;
  while (bytes.more()) {
    if (pending) reportCommandError(env, &pending, last, second, operands);
    // Every number and command counts against the operation budget; when it is used up, the run
    // ends early but still cleans up below.
    if (!PS_Count_Operation(env)) break;
    // Taken before the command runs, as the height to return to if it fails.
    operands = PS_Stack_Count(env->Oper_Stack);
    uint8_t v = bytes.next();
    last = v;
    if (v >= 32) {
      PS_Push_T1_Oper_Stack(env, PS_Create_Integer_Item(env, bytes.number(v, &second)));
    } else if (v == 12) {
      uint8_t escape = bytes.next();
      second = escape;
      if (!runEscape(env, escape, &pending)) {
        std::string line = ">*> T1FO : invalid code (";
        line += static_cast<char>(12);
        line += ',';
        line += static_cast<char>(escape);
        line += ")\n";
        writeBytes(line);
      }
    } else if (!runCommand(env, v, &pending)) {
      std::string line = ">** T1FO : invalid code ";
      line += static_cast<char>(v);
      line += '\n';
      writeBytes(line);
    }
  }
  // The last command's error goes without a line.
  if (pending) {
    PS_Release_Item(env, &pending);
    pending = nullptr;
    while (PS_Stack_Count(env->Oper_Stack) > operands) {
      PS_Item* item = PS_Pop_Oper_Stack(env);
      PS_Release_Item(env, &item);
    }
  }
  PS_Clear_T1_Oper_Stack(env);
  env->Charstring_Depth--;
}

// Finds the width without running anything: hsbw takes the side bearing and then the width, so the
// last number read before it is the width. For 50 600 hsbw the result is 600. A charstring without
// hsbw gives 0.
int32_t PS_Charstring_Width(PS_Item* charstring) {
  CharstringBytes bytes(charstring);
  int32_t last = 0;
  bool haveNumber = false;
  while (bytes.more()) {
    uint8_t v = bytes.next();
    if (v >= 32) {
      uint8_t second = 0;
      last = bytes.number(v, &second);
      haveNumber = true;
    } else if (v == 12) {
      // The second byte is skipped, or an escape code of 13 would be taken for hsbw.
      bytes.next();
    } else if (v == 13) {
      return haveNumber ? last : 0;
    }
  }
  return 0;
}
