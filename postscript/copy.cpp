// Object copies.
#include "postscript/copy.h"

#include "postscript/error.h"
#include "postscript/path.h"
#include "postscript/routines.h"

namespace {

// A graphics-state item whose record holds every value of the given one
// and a path and clip path of its own.
PS_Item* copyGState(Environment* env, PS_Item* item) {
  PS_GState* from = item->value.gstate;
  PS_Item* copy = from ? PS_Create_GState_Item(env) : nullptr;
  if (!copy) return nullptr;
  PS_GState* to = copy->value.gstate;
  // The struct assignment below overwrites these pointers, so the references the new record
  // already holds are given up first. Released after it, they would be the source's references
  // instead.
  for (PS_Item*& proc : to->Screen_Procs) PS_Release_Item(env, &proc);
  PS_Release_Item(env, &to->Font);
  PS_Release_Item(env, &to->Dash_Array);
  PS_Free_Subpath_List(env, &to->Clip_Path);
  *to = *from;
  // Both records now point at the same procedures, font and dash array, so the copy takes a
  // reference of its own on each of them.
  for (PS_Item* proc : to->Screen_Procs) PS_Add_Ref(proc);
  PS_Add_Ref(to->Font);
  PS_Add_Ref(to->Dash_Array);
  // The assignment left the source's list in Path. A copy replaces it, so that freeing one
  // record's path cannot free the other's subpaths.
  to->Path = PS_Copy_Path(env, from->Path);
  // Current_Subpath and Current_Segment still point into the source's path. They are set again by
  // walking to the last subpath of the copy and its last segment, and both end up null for an
  // empty path.
  to->Current_Subpath = to->Path;
  while (to->Current_Subpath && to->Current_Subpath->next) to->Current_Subpath = to->Current_Subpath->next;
  to->Current_Segment = to->Current_Subpath ? to->Current_Subpath->segments : nullptr;
  while (to->Current_Segment && to->Current_Segment->next) to->Current_Segment = to->Current_Segment->next;
  to->Clip_Path = PS_Copy_Path(env, from->Clip_Path);
  return copy;
}

}  // namespace

// Composite values are not duplicated: a change to an element through the copy shows in the
// original too. The attribute is set once after the switch, so a case that breaks out need not
// care which one its create function gives.
PS_Item* PS_Copy_Item(Environment* env, PS_Item* item) {
  if (!item) return nullptr;
  PS_Item* copy = nullptr;
  switch (item->type) {
    case PS_TYPE_INTEGER:
      copy = PS_Create_Integer_Item(env, item->value.integer);
      break;
    case PS_TYPE_REAL:
      copy = PS_Create_Real_Item(env, item->value.real);
      break;
    case PS_TYPE_BOOLEAN:
      copy = PS_Create_Boolean_Item(env, item->value.boolean != 0);
      break;
    case PS_TYPE_ARRAY:
      copy = PS_Create_Sub_Array_Item(env, item, PS_Item_Start(item), PS_Item_Length(item));
      break;
    case PS_TYPE_STRING:
      copy = PS_Create_Sub_String_Item(env, item, PS_Item_Start(item), PS_Item_Length(item));
      break;
    case PS_TYPE_NAME:
      // The name is created as executable whatever the source was. The attribute line after the
      // switch turns it back to literal where needed.
      copy = PS_Create_Exec_Name_Item(env, item->value.name ? *item->value.name : PS_String(""));
      if (copy) copy->access = PS_ACCESS_UNLIMITED;
      break;
    case PS_TYPE_DICT:
      copy = PS_Create_Dict_Alias_Item(env, item);
      if (copy) copy->access = PS_ACCESS_UNLIMITED;
      break;
    case PS_TYPE_OpCode:
      copy = PS_Create_Operator_Item(env, item->value.opcode);
      // The create call takes only the opcode, so a user-defined operator would lose its function
      // without this line.
      if (copy) copy->callback = item->callback;
      break;
    case PS_TYPE_FILE:
    case PS_TYPE_STACK:
      // The same item comes back and no reference is added here, so a caller must not treat the
      // result as a fresh item of its own.
      return item;
    case PS_TYPE_SAVE:
      copy = copyGState(env, item);
      break;
    case PS_TYPE_MARK:
      copy = PS_Create_Mark_Item(env);
      break;
    case PS_TYPE_NULL:
      copy = PS_Create_Null_Item(env);
      break;
    default:
      return nullptr;
  }
  if (copy) copy->attribute = item->attribute;
  return copy;
}

PS_Item* PS_Copy_Item_incl_Value(Environment* env, PS_Item* item) {
  if (!item) return nullptr;
  PS_Item* copy = nullptr;
  switch (item->type) {
    case PS_TYPE_DICT: {
      PS_Dict* from = item->value.dict;
      copy = PS_Create_Dict_Item(env, from->capacity);
      if (!copy) return nullptr;
      // The same capacity: every entry goes to the slot it had.
      PS_Dict* to = copy->value.dict;
      // A key's slot depends on its hash modulo the capacity, so entries can be carried over slot
      // by slot without probing again. Each key and value gains a reference for the second
      // dictionary, and used is counted up from the entries found.
      for (int32_t i = 0; i < from->capacity && i < to->capacity; ++i) {
        if (!from->keys[i]) continue;
        to->keys[i] = from->keys[i];
        to->values[i] = from->values[i];
        PS_Add_Ref(to->keys[i]);
        PS_Add_Ref(to->values[i]);
        to->keyTexts[i] = PS_String(from->keyTexts[i], PS_Zone(env));
        to->used++;
      }
      break;
    }
    case PS_TYPE_ARRAY: {
      int32_t length = PS_Item_Length(item);
      copy = PS_Create_Array_Item(env, length);
      if (!copy) return nullptr;
      // Start and element positions count from 1 while the elements are indexed from 0. For an
      // interval starting at 3, the first pass reads elements[2] and stores it as element 1 of the
      // copy, which holds the interval only and not the whole underlying array.
      PS_Item** elements = PS_Array_Elements(item);
      for (int32_t i = 0; i < length; ++i)
        PS_Set_Array_Element(env, copy, i + 1, elements[PS_Item_Start(item) - 1 + i]);
      break;
    }
    case PS_TYPE_STRING:
      copy = PS_Create_String_Item(env, PS_String_Value(item));
      break;
    case PS_TYPE_FILE:
      PS_Printf("(PS_Copy) PS_Copy_Item_incl_Value) PS_Type_File nicht unterst\xfctzt\n");
      return nullptr;
    case PS_TYPE_STACK:
      PS_Printf("(PS_Copy) PS_Copy_Item_incl_Value) PS_Type_Stack nicht unterst\xfctzt\n");
      return nullptr;
    default:
      // The remaining types have no shared body to separate here, or get their own paths from
      // PS_Copy_Item, which also sets the attribute.
      return PS_Copy_Item(env, item);
  }
  if (copy) copy->attribute = item->attribute;
  return copy;
}

// Rebuilds the segment through the add function of its kind, so linking it in at the anchor is
// left to that function. Lines and closepaths both keep their end point in u.line.
PS_Segment* PS_Copy_Segment(Environment* env, PS_Segment** anchor, const PS_Segment* s) {
  if (!s) return nullptr;
  switch (s->kind) {
    case PS_SEG_ARC: {
      const auto& a = s->u.arc;
      return PS_Add_Segment_Arc(env, anchor, s->startX, s->startY, a.Xa, a.Ya, a.R1, a.R2, a.R3, a.R4, a.P1, a.P2,
                                a.O);
    }
    case PS_SEG_MOVETO:
      return PS_Add_Segment_Moveto(env, anchor, s->startX, s->startY);
    case PS_SEG_LINETO:
      return PS_Add_Segment_Lineto(env, anchor, s->startX, s->startY, s->u.line.endX, s->u.line.endY);
    case PS_SEG_CURVETO: {
      const auto& c = s->u.curve;
      return PS_Add_Segment_Curveto(env, anchor, s->startX, s->startY, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    }
    case PS_SEG_CLOSEPATH:
      return PS_Add_Segment_Closepath(env, anchor, s->startX, s->startY, s->u.line.endX, s->u.line.endY);
    default:
      PS_Printf(" Fehler PS_Segment Copy \n");
      return nullptr;
  }
}

// The anchor moves to the next pointer of each segment made, so appending does not walk the list
// again. A segment that cannot be copied leaves the anchor where it was, and the following one
// takes its place. When no subpath can be had, the part copied so far is returned.
PS_Subpath* PS_Copy_Path(Environment* env, PS_Subpath* path) {
  PS_Subpath* copy = nullptr;
  for (PS_Subpath* from = path; from; from = from->next) {
    PS_Subpath* to = PS_Add_Subpath(env, &copy);
    if (!to) break;
    to->lineWidth = from->lineWidth;
    to->flags[0] = from->flags[0];
    PS_Segment** anchor = &to->segments;
    for (PS_Segment* s = from->segments; s; s = s->next)
      if (PS_Segment* made = PS_Copy_Segment(env, anchor, s)) anchor = &made->next;
  }
  return copy;
}

void PS_Copy_GState_Values(Environment* env, PS_Item* source, PS_Item* destination) {
  if (!source || !destination || !source->value.gstate || !destination->value.gstate) return;
  PS_GState* from = source->value.gstate;
  PS_GState* to = destination->value.gstate;
  // Copying a state onto itself would release the very items that are about to be assigned.
  if (from == to) return;
  for (PS_Item*& proc : to->Screen_Procs) PS_Release_Item(env, &proc);
  PS_Free_Subpath_List(env, &to->Path);
  PS_Free_Subpath_List(env, &to->Clip_Path);
  PS_Release_Item(env, &to->Font);
  PS_Release_Item(env, &to->Dash_Array);
  *to = *from;
  for (PS_Item* proc : to->Screen_Procs) PS_Add_Ref(proc);
  PS_Add_Ref(to->Font);
  PS_Add_Ref(to->Dash_Array);
  // The assigned pointers belong to the source's path, so they are dropped, not freed. The current
  // point goes with them.
  to->Path = nullptr;
  to->Current_Subpath = nullptr;
  to->Current_Segment = nullptr;
  to->Clip_Path = nullptr;
  to->Current_Point_Set = 0;
}

// The snapshot is a PS_TYPE_SAVE item on the operand stack holding the graphics state's values. It
// has no path or clip path, because PS_Copy_GState_Values clears them.
PS_Item* PS_Function_save(Environment* env) {
  PS_Printf(" $$$$  VM Save called \n");
  PS_Item* snapshot = PS_Create_GState_Item(env);
  if (!snapshot) return PS_Error(env, "limitcheck");
  PS_Copy_GState_Values(env, env->PS_GState, snapshot);
  PS_Push_Oper_Stack(env, snapshot);
  return nullptr;
}

PS_Item* PS_Function_restore(Environment* env) {
  PS_Printf(" $$$$  VM Restore called \n");
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* snapshot = PS_Pop_Oper_Stack(env);
  if (snapshot->type != PS_TYPE_SAVE) {
    PS_Push_Back(env, {snapshot});
    return PS_Error(env, "typecheck");
  }
  // The values go into a new state instead of making the snapshot current, so later changes to the
  // state cannot alter a snapshot that is still referenced elsewhere. It is made before the old
  // state is released, so a failure leaves the current state as it was.
  PS_Item* state = PS_Create_GState_Item(env);
  if (!state) {
    PS_Push_Back(env, {snapshot});
    return PS_Error(env, "limitcheck");
  }
  PS_Copy_GState_Values(env, snapshot, state);
  PS_Add_Ref(state);
  PS_Release_Item(env, &env->PS_GState);
  env->PS_GState = state;
  PS_Release_Item(env, &snapshot);
  return nullptr;
}

// Pushes the three integers the operator has to leave, each of them 0.
PS_Item* PS_Function_vmstatus(Environment* env) {
  for (int i = 0; i < 3; ++i)
    if (PS_Item* error = PS_Push_Result(env, PS_Create_Integer_Item(env, 0))) return error;
  return nullptr;
}
