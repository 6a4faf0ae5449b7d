// Path queries, clipping and path conversions: pathbbox over the segment
// records, pathforall scheduling its procedures, reversepath, charpath
// through show with fill silenced, and the clip path kept as a list of
// copied paths (nothing is clipped).
#include <cstring>

#include "postscript/copy.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/exec.h"
#include "postscript/fonts.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/path.h"
#include "postscript/routines.h"

using namespace psops;

namespace pspathq {

// Starts inside out, so the first point sets all four limits. That is why add uses separate tests:
// with an else, a first point would set the minimum and leave the maximum at -1e35.
struct Box {
  double xmin = 1e35, ymin = 1e35, xmax = -1e35, ymax = -1e35;
  void add(double x, double y) {
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }
};

// Pushes a device point mapped to user space as two reals.
void pushUserPoint(Environment* env, float x, float y) {
  PS_MTH_Transform_Point(&x, &y, gstate(env)->Inverse_CTM);
  pushReal(env, x);
  pushReal(env, y);
}

}  // namespace pspathq

using namespace pspathq;

// A no-op that still succeeds: curves and arcs stay as they are in the path.
PS_Item* PS_Function_flattenpath(Environment*) { return nullptr; }
PS_Item* PS_Function_strokepath(Environment*) { return nullptr; }

// Gathers the box over every subpath in device space, then maps its two corners to user space,
// leaving x and y of the minimum below x and y of the maximum.
PS_Item* PS_Function_pathbbox(Environment* env) {
  PS_GState* gs = gstate(env);
  if (!gs->Current_Subpath || !gs->Current_Subpath->segments) return PS_Error(env, "nocurrentpoint");
  Box box;
  for (PS_Subpath* sub = gs->Path; sub; sub = sub->next)
    for (PS_Segment* s = sub->segments; s; s = s->next) {
      switch (s->kind) {
        case PS_SEG_ARC: {
          PS_Printf(">>> Achtung : pathbbox mit arc ist noch nicht vollst\xe4ndig\n");
          float x, y;
          PS_Arc_Point(s, s->u.arc.P1, &x, &y);
          box.add(x, y);
          PS_Arc_Point(s, s->u.arc.P2, &x, &y);
          box.add(x, y);
          box.add(s->u.arc.Xa, s->u.arc.Ya);
          break;
        }
        case PS_SEG_LINETO:
          box.add(s->u.line.x0, s->u.line.y0);
          box.add(s->u.line.x0 + s->u.line.dx, s->u.line.y0 + s->u.line.dy);
          break;
        // A cubic curve lies within the hull of its four control points, so the box contains it
        // but can be larger than the curve itself.
        case PS_SEG_CURVETO:
          for (int i = 0; i < 4; ++i) box.add(s->u.curve.x[i], s->u.curve.y[i]);
          break;
        // Movetos and closepaths add nothing. A closing line joins two points of its subpath, and
        // a lone moveto draws nothing.
        default:
          break;
      }
    }
  // Still inside out means that no segment added a point, as in a path of movetos; the box then
  // collapses to the device origin before it is mapped.
  if (box.xmax < box.xmin) box.xmin = box.xmax = 0;
  if (box.ymax < box.ymin) box.ymin = box.ymax = 0;
  pushUserPoint(env, static_cast<float>(box.xmin), static_cast<float>(box.ymin));
  pushUserPoint(env, static_cast<float>(box.xmax), static_cast<float>(box.ymax));
  return nullptr;
}

// Hands each segment of the current subpath to the procedure for its kind: the points go on the
// operand stack in user space, and the procedure goes on the execution stack instead of being
// called here.
PS_Item* PS_Function_pathforall(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_4(env, PS_TYPE_ARRAY, PS_TYPE_ARRAY, PS_TYPE_ARRAY, PS_TYPE_ARRAY))
    return error;
  PS_GState* gs = gstate(env);
  if (!gs->Current_Point_Set) return PS_Error(env, "nocurrentpoint");
  PS_Item* close = PS_Pop_Oper_Stack(env);
  PS_Item* curve = PS_Pop_Oper_Stack(env);
  PS_Item* line = PS_Pop_Oper_Stack(env);
  PS_Item* move = PS_Pop_Oper_Stack(env);
  for (PS_Item* proc : {move, line, curve, close})
    if (proc->attribute != PS_EXECUTABLE) {
      // Listed in the order in which they were first pushed, so the operand stack is back as it
      // was when the error is raised.
      PS_Push_Back(env, {move, line, curve, close});
      return PS_Error(env, "typecheck");
    }
  if (gs->Current_Subpath)
    for (PS_Segment* s = gs->Current_Subpath->segments; s; s = s->next) {
      switch (s->kind) {
        case PS_SEG_ARC:
          PS_Printf(">>> Achtung : pathforall mit arc ist nicht eingebaut\n");
          break;
        case PS_SEG_MOVETO:
          pushUserPoint(env, s->startX, s->startY);
          PS_Push_Exec_Stack(env, move);
          break;
        case PS_SEG_LINETO:
          pushUserPoint(env, s->u.line.endX, s->u.line.endY);
          PS_Push_Exec_Stack(env, line);
          break;
        case PS_SEG_CURVETO:
          // Two control points and the end point, six reals in all. The start point is not passed
          // on.
          pushUserPoint(env, s->u.curve.x1, s->u.curve.y1);
          pushUserPoint(env, s->u.curve.x2, s->u.curve.y2);
          pushUserPoint(env, s->u.curve.x3, s->u.curve.y3);
          PS_Push_Exec_Stack(env, curve);
          break;
        case PS_SEG_CLOSEPATH:
          PS_Push_Exec_Stack(env, close);
          break;
        default:
          break;
      }
    }
  for (PS_Item* proc : {move, line, curve, close}) PS_Release_Item(env, &proc);
  return nullptr;
}

PS_Item* PS_Function_reversepath(Environment* env) {
  PS_GState* gs = gstate(env);
  if (!gs->Current_Subpath || !gs->Current_Subpath->segments) return nullptr;
  // Relinked in one loop: a subpath of any length reverses without
  // recursion.
  PS_Segment* first = gs->Current_Subpath->segments;
  PS_Segment* reversed = nullptr;
  for (PS_Segment* s = first; s;) {
    // The link has to be read before the next line overwrites it, or the rest of the chain would
    // be lost.
    PS_Segment* next = s->next;
    s->next = reversed;
    reversed = s;
    s = next;
  }
  gs->Current_Subpath->segments = reversed;
  // The old head is now the tail, and Current_Segment must be the tail because new segments are
  // hooked to its link. A, B, C becomes C, B, A with A current.
  gs->Current_Segment = first;
  return nullptr;
}

PS_Item* PS_Function_charpath(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_BOOLEAN, PS_TYPE_STRING)) return error;
  if (!gstate(env)->Current_Point_Set) return PS_Error(env, "nocurrentpoint");
  // The flag is on top and is dropped without being read; the string below it stays there as the
  // operand of show.
  PS_Item* flag = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &flag);
  PS_Item* fill = PS_Lookup_Dict(env->System_Dict, PS_String("fill"));
  if (!fill) return nullptr;
  if (fill->type != PS_TYPE_OpCode) {
    PS_Release_Item(env, &fill);
    return nullptr;
  }
  PS_Callback saved = fill->callback;
  // The item found in System_Dict is changed in place, so glyph procedures that call fill reach
  // the null function and the outlines stay in the path. The normal callback would end the path at
  // the first glyph.
  fill->callback = PS_Null_Function;
  PS_Item* show = PS_Create_Operator_Item(env, PS_OP_SHOW);
  PS_Add_Ref(show);
  PS_Item* refused = PS_Push_And_Run(env, show);
  PS_Release_Item(env, &refused);
  PS_Release_Item(env, &show);
  // This has to be reached even when show is refused, or fill would stay silenced for the rest of
  // the document; do not add a return between the swap and this line.
  fill->callback = saved;
  PS_Release_Item(env, &fill);
  return nullptr;
}

PS_Item* PS_Function_clippath(Environment* env) {
  PS_Clear_Current_Path(env);
  PS_GState* gs = gstate(env);
  // The path gets a copy, so that operators which extend or clear it leave the clip list intact.
  gs->Path = PS_Copy_Path(env, gs->Clip_Path);
  PS_Subpath* last = gs->Path;
  while (last && last->next) last = last->next;
  // With an empty clip path there is no last subpath, and the new one becomes the head of the
  // path.
  PS_Subpath* subpath = PS_Add_Subpath(env, last ? &last->next : &gs->Path);
  if (!subpath) return nullptr;
  subpath->lineWidth = gs->Line_Width;
  gs->Current_Subpath = subpath;
  gs->Current_Segment =
      PS_Add_Segment_Moveto(env, &subpath->segments, gs->Current_Point_Device[0], gs->Current_Point_Device[1]);
  gs->Current_Point_Set = 1;
  return nullptr;
}

// Puts a copy of the current path in front of the older clip subpaths. No intersection is
// computed, and the current path stays as it is. An empty path or a failed copy leaves the clip
// list unchanged.
PS_Item* PS_Function_clip(Environment* env) {
  PS_GState* gs = gstate(env);
  if (!gs->Path) return nullptr;
  PS_Subpath* copy = PS_Copy_Path(env, gs->Path);
  if (!copy) return nullptr;
  PS_Subpath* last = copy;
  while (last->next) last = last->next;
  last->next = gs->Clip_Path;
  gs->Clip_Path = copy;
  return nullptr;
}

PS_Item* PS_Function_eoclip(Environment* env) { return PS_Function_clip(env); }

PS_Item* PS_Function_initclip(Environment* env) {
  PS_Free_Subpath_List(env, &gstate(env)->Clip_Path);
  gstate(env)->Clip_Path = nullptr;
  return nullptr;
}
