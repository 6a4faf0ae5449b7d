// Graphics-state operators: gsave and grestore, line parameters, dash,
// colours, screens and transfers.
#include "geometry/matrix.h"
#include "psbase/numeric.h"
#include "postscript/copy.h"
#include "postscript/error.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// Carries out the PostScript operators that set and report the graphics state. A setter checks
// operand types while the operands are still on Oper_Stack, then pops them and writes fields of
// the current state; success is nullptr, and a refusal is the item made by PS_Error. The getters
// push those fields back. Arrays and procedures are held as counted references and swapped through
// replace. gsave puts a copy of the state on Graphic_Stack and grestore makes the newest copy
// current again, while Black_Generation and Undercolor_Removal belong to the Environment and so
// lie outside what gsave copies.
void replace(Environment* env, PS_Item** slot, PS_Item* item) {
  // The new reference is taken before the old one is dropped, so storing the item that already
  // sits in the slot moves its count 1, 2, 1 and never through 0, which would free it. A null item
  // is allowed and empties the slot.
  PS_Add_Ref(item);
  PS_Release_Item(env, slot);
  *slot = item;
}

// A setter of one number; the test refuses values (rangecheck).
template <class Valid, class Store>
PS_Item* setNumber(Environment* env, uint16_t mask, Valid valid, Store store) {
  // The type test runs before the pop, so a missing or mistyped operand is reported with the stack
  // untouched.
  if (PS_Item* error = PS_Check_Opers_1(env, mask)) return error;
  PS_Item* item = PS_Pop_Oper_Stack(env);
  if (!valid(item)) {
    // The value can only be judged once popped, so a refused operand goes back before the error is
    // returned.
    PS_Push_Back(env, {item});
    return PS_Error(env, "rangecheck");
  }
  store(item);
  // The pop handed over the stack's reference; it is dropped here because store keeps only the
  // number.
  PS_Release_Item(env, &item);
  return nullptr;
}

// Every colour setter ends here, so RGB and Gray always change together and currentgray needs no
// conversion of its own.
void setColour(PS_GState* gs, float r, float g, float b) {
  gs->Color_Red = r;
  gs->Color_Green = g;
  gs->Color_Blue = b;
  gs->Gray = PS_Gray_Of_RGB(r, g, b);
}

// Pops one procedure; a literal array is pushed back with typecheck.
PS_Item* popProcedure(Environment* env, PS_Item** proc) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  *proc = PS_Pop_Oper_Stack(env);
  // Procedures and literal arrays share PS_TYPE_ARRAY, so the type mask cannot tell them apart;
  // only the attribute does.
  if ((*proc)->attribute != PS_EXECUTABLE) {
    PS_Push_Back(env, {*proc});
    *proc = nullptr;
    return PS_Error(env, "typecheck");
  }
  // On success the caller owns the popped reference and must release it after storing the
  // procedure.
  return nullptr;
}

}  // namespace

// The current state stays in env->PS_GState and the copy becomes the saved one, so pointers to the
// current state remain valid across gsave.
PS_Item* PS_Function_gsave(Environment* env) {
  PS_Item* copy = PS_Copy_Item(env, env->PS_GState);
  if (!copy) return PS_Error(env, "limitcheck");
  // A full Graphic_Stack discards the copy.
  PS_Push_Graphic_Stack(env, copy);
  return nullptr;
}

// With nothing saved this is a silent no-op. Otherwise the reference that Graphic_Stack held
// passes straight to env->PS_GState, so no extra count is taken.
PS_Item* PS_Function_grestore(Environment* env) {
  PS_Item* saved = PS_Pop_Graphic_Stack(env);
  if (!saved) return nullptr;
  PS_Release_Item(env, &env->PS_GState);
  env->PS_GState = saved;
  return nullptr;
}

// Unwinds one level at a time, so with three saved states the two newer ones are freed and the
// oldest ends up current.
PS_Item* PS_Function_grestoreall(Environment* env) {
  while (PS_Stack_Count(env->Graphic_Stack) > 0) PS_Function_grestore(env);
  return nullptr;
}

// Resets the current state in place; states saved on Graphic_Stack are not touched.
PS_Item* PS_Function_initgraphics(Environment* env) {
  env->Document_BBox[0] = env->Document_BBox[2] = 3.37e38f;
  env->Document_BBox[1] = env->Document_BBox[3] = 8.43e-37f;
  PS_Init_GState(env, gstate(env));
  return nullptr;
}

PS_Item* PS_Function_setlinewidth(Environment* env) {
  return setNumber(env, kNumber, [](PS_Item*) { return true; },
                   [&](PS_Item* v) { gstate(env)->Line_Width = PS_Real_Value(v); });
}
PS_Item* PS_Function_currentlinewidth(Environment* env) { return pushReal(env, gstate(env)->Line_Width); }

PS_Item* PS_Function_setlinecap(Environment* env) {
  // Accepts 0, 1 and 2; a 3 or a -1 is put back and answered with rangecheck.
  return setNumber(env, PS_TYPE_INTEGER, [](PS_Item* v) { return v->value.integer >= 0 && v->value.integer <= 2; },
                   [&](PS_Item* v) { gstate(env)->Line_Cap = v->value.integer; });
}
PS_Item* PS_Function_currentlinecap(Environment* env) { return pushInteger(env, gstate(env)->Line_Cap); }

PS_Item* PS_Function_setlinejoin(Environment* env) {
  return setNumber(env, PS_TYPE_INTEGER, [](PS_Item* v) { return v->value.integer >= 0 && v->value.integer <= 2; },
                   [&](PS_Item* v) { gstate(env)->Line_Join = v->value.integer; });
}
PS_Item* PS_Function_currentlinejoin(Environment* env) { return pushInteger(env, gstate(env)->Line_Join); }

PS_Item* PS_Function_setmiterlimit(Environment* env) {
  // Exactly 1 is accepted, while 0.99 is refused.
  return setNumber(env, kNumber, [](PS_Item* v) { return !(PS_Real_Value(v) < 1); },
                   [&](PS_Item* v) { gstate(env)->Miter_Limit = PS_Real_Value(v); });
}
PS_Item* PS_Function_currentmiterlimit(Environment* env) { return pushReal(env, gstate(env)->Miter_Limit); }

PS_Item* PS_Function_setflat(Environment* env) {
  // Unlike the miter limit, the bound itself is refused: 0 gives rangecheck.
  return setNumber(env, kNumber, [](PS_Item* v) { return PS_Real_Value(v) > 0; },
                   [&](PS_Item* v) { gstate(env)->Flatness = PS_Real_Value(v); });
}
PS_Item* PS_Function_currentflat(Environment* env) { return pushReal(env, gstate(env)->Flatness); }

PS_Item* PS_Function_setdash(Environment* env) {
  // The first mask belongs to the top operand: the offset lies above the array.
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, PS_TYPE_ARRAY)) return error;
  PS_Item* offset = PS_Pop_Oper_Stack(env);
  PS_Item* array = PS_Pop_Oper_Stack(env);
  const char* refusal = nullptr;
  // Stops at the first bad element, whose kind decides the error. An empty array passes without
  // entering the loop.
  for (int32_t i = 0; i < PS_Item_Length(array) && !refusal; ++i) {
    // Start is 1-based and counts within storage that sub-arrays share, so an array with start 3
    // and length 2 reads storage elements 2 and 3.
    PS_Item* element = PS_Array_Elements(array)[PS_Item_Start(array) - 1 + i];
    // Dash lengths must be integers above zero: 2.5 gives typecheck and 0 gives rangecheck.
    if (!element || element->type != PS_TYPE_INTEGER)
      refusal = "typecheck";
    else if (element->value.integer <= 0)
      refusal = "rangecheck";
  }
  if (refusal) {
    // The array goes back first so that the offset is on top again.
    PS_Push_Back(env, {array, offset});
    return PS_Error(env, refusal);
  }
  PS_GState* gs = gstate(env);
  replace(env, &gs->Dash_Array, array);
  gs->Dash_Offset = PS_Real_Value(offset);
  PS_Release_Item(env, &array);
  PS_Release_Item(env, &offset);
  return nullptr;
}

PS_Item* PS_Function_currentdash(Environment* env) {
  PS_GState* gs = gstate(env);
  // Pushes a copy made by PS_Copy_Item and not the item held in the state.
  if (PS_Item* error = PS_Push_Result(env, PS_Copy_Item(env, gs->Dash_Array))) return error;
  return pushReal(env, gs->Dash_Offset);
}

PS_Item* PS_Function_setgray(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) return error;
  float v;
  popNumbers(env, &v, 1);
  setColour(gstate(env), v, v, v);
  return nullptr;
}
PS_Item* PS_Function_currentgray(Environment* env) { return pushReal(env, gstate(env)->Gray); }

PS_Item* PS_Function_setrgbcolor(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_3(env, kNumber, kNumber, kNumber)) return error;
  float v[3];
  popNumbers(env, v, 3);
  // popNumbers fills the array in the order the operands were written, so v[0] is red although
  // blue was on top.
  setColour(gstate(env), v[0], v[1], v[2]);
  return nullptr;
}

// Red is pushed first and blue ends on top, the order setrgbcolor expects.
PS_Item* PS_Function_currentrgbcolor(Environment* env) {
  PS_GState* gs = gstate(env);
  for (float v : {gs->Color_Red, gs->Color_Green, gs->Color_Blue})
    if (PS_Item* error = pushReal(env, v)) return error;
  return nullptr;
}

// Only the converted RGB and its gray are kept; the HSB operands themselves are not stored.
PS_Item* PS_Function_sethsbcolor(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_3(env, kNumber, kNumber, kNumber)) return error;
  float v[3], rgb[3];
  popNumbers(env, v, 3);
  PS_HSB_To_RGB(v[0], v[1], v[2], &rgb[0], &rgb[1], &rgb[2]);
  setColour(gstate(env), rgb[0], rgb[1], rgb[2]);
  return nullptr;
}

// Recomputed from RGB, so the hue given for a pure grey cannot be recovered.
PS_Item* PS_Function_currenthsbcolor(Environment* env) {
  PS_GState* gs = gstate(env);
  float hsb[3];
  PS_RGB_To_HSB(gs->Color_Red, gs->Color_Green, gs->Color_Blue, &hsb[0], &hsb[1], &hsb[2]);
  for (float v : hsb)
    if (PS_Item* error = pushReal(env, v)) return error;
  return nullptr;
}

PS_Item* PS_Function_setcmykcolor(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_4(env, kNumber, kNumber, kNumber, kNumber)) return error;
  float v[4], rgb[3];
  popNumbers(env, v, 4);
  PS_CMYK_To_RGB(v[0], v[1], v[2], v[3], &rgb[0], &rgb[1], &rgb[2]);
  setColour(gstate(env), rgb[0], rgb[1], rgb[2]);
  return nullptr;
}

PS_Item* PS_Function_currentcmykcolor(Environment* env) {
  PS_GState* gs = gstate(env);
  for (float v : {gs->Color_Red, gs->Color_Green, gs->Color_Blue, gs->Gray})
    if (PS_Item* error = pushReal(env, static_cast<float>(1.0 - v))) return error;
  return nullptr;
}

PS_Item* PS_Function_setscreen(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_3(env, PS_TYPE_ARRAY, kNumber, kNumber)) return error;
  PS_Item* proc = nullptr;
  // The procedure is tested before the two numbers are popped, so a literal array leaves all three
  // operands in place.
  if (PS_Item* error = popProcedure(env, &proc)) return error;
  float v[2];
  popNumbers(env, v, 2);
  PS_GState* gs = gstate(env);
  for (int i = 0; i < 4; ++i) {
    gs->Screen_Frequency[i] = v[0];
    gs->Screen_Angle[i] = v[1];
    // Each of the four slots takes its own reference, which lets them be replaced or released
    // independently later; the popped reference is dropped after the loop.
    replace(env, &gs->Screen_Procs[i], proc);
  }
  PS_Release_Item(env, &proc);
  return nullptr;
}

// Reports slot 3, which setscreen fills like the others and setcolorscreen fills from its topmost
// group.
PS_Item* PS_Function_currentscreen(Environment* env) {
  PS_GState* gs = gstate(env);
  if (PS_Item* error = pushReal(env, gs->Screen_Frequency[3])) return error;
  if (PS_Item* error = pushReal(env, gs->Screen_Angle[3])) return error;
  return pushHeld(env, gs->Screen_Procs[3]);
}

PS_Item* PS_Function_settransfer(Environment* env) {
  PS_Item* proc = nullptr;
  if (PS_Item* error = popProcedure(env, &proc)) return error;
  for (PS_Item*& slot : gstate(env)->Screen_Procs) replace(env, &slot, proc);
  PS_Release_Item(env, &proc);
  return nullptr;
}

PS_Item* PS_Function_currenttransfer(Environment* env) { return pushHeld(env, gstate(env)->Screen_Procs[3]); }

PS_Item* PS_Function_setcolorscreen(Environment* env) {
  constexpr uint16_t a = PS_TYPE_ARRAY, n = kNumber;
  if (PS_Item* error = PS_Check_Opers_12(env, a, n, n, a, n, n, a, n, n, a, n, n)) return error;
  // Depths 1, 4, 7 and 10 are the four procedures. All are tested before the first pop, so a
  // refusal leaves the twelve operands and the state unchanged.
  for (int depth = 1; depth <= 12; depth += 3)
    if (PS_Get_Oper(env, depth)->attribute != PS_EXECUTABLE) return PS_Error(env, "typecheck");
  PS_GState* gs = gstate(env);
  // The last group written is on top, so slots are filled from 3 down to 0.
  for (int i = 3; i >= 0; --i) {
    PS_Item* proc = PS_Pop_Oper_Stack(env);
    float v[2];
    popNumbers(env, v, 2);
    gs->Screen_Frequency[i] = v[0];
    gs->Screen_Angle[i] = v[1];
    replace(env, &gs->Screen_Procs[i], proc);
    PS_Release_Item(env, &proc);
  }
  return nullptr;
}

PS_Item* PS_Function_currentcolorscreen(Environment* env) {
  PS_GState* gs = gstate(env);
  for (int i = 0; i < 4; ++i) {
    if (PS_Item* error = pushReal(env, gs->Screen_Frequency[i])) return error;
    if (PS_Item* error = pushReal(env, gs->Screen_Angle[i])) return error;
    if (PS_Item* error = pushHeld(env, gs->Screen_Procs[i])) return error;
  }
  return nullptr;
}

PS_Item* PS_Function_setcolortransfer(Environment* env) {
  constexpr uint16_t a = PS_TYPE_ARRAY;
  if (PS_Item* error = PS_Check_Opers_4(env, a, a, a, a)) return error;
  // The four procedures are tested in place, so one literal array refuses the call before anything
  // is popped.
  for (int depth = 1; depth <= 4; ++depth)
    if (PS_Get_Oper(env, depth)->attribute != PS_EXECUTABLE) return PS_Error(env, "typecheck");
  PS_GState* gs = gstate(env);
  for (int i = 3; i >= 0; --i) {
    PS_Item* proc = PS_Pop_Oper_Stack(env);
    replace(env, &gs->Screen_Procs[i], proc);
    PS_Release_Item(env, &proc);
  }
  return nullptr;
}

PS_Item* PS_Function_currentcolortransfer(Environment* env) {
  for (PS_Item* proc : gstate(env)->Screen_Procs)
    if (PS_Item* error = pushHeld(env, proc)) return error;
  return nullptr;
}

// Builds { dup 0.5 le { pop 0 } if }: an input of 0.3 becomes 0, 0.5 also becomes 0, and 0.8 is
// left as it is. The returned pointer is borrowed, since the reference belongs to
// env->Black_Generation.
PS_Item* PS_Default_Black_Generation(Environment* env) {
  PS_Item* inner = PS_Create_Array_Item(env, 2);
  PS_Item* proc = PS_Create_Array_Item(env, 5);
  // Either allocation may have failed alone; PS_Free_Item ignores the null one and frees the
  // other, whose count is still 0.
  if (!inner || !proc) {
    PS_Free_Item(env, &inner);
    PS_Free_Item(env, &proc);
    return nullptr;
  }
  inner->attribute = proc->attribute = PS_EXECUTABLE;
  PS_Set_Array_Element(env, inner, 1, PS_Create_Operator_Item(env, PS_OP_POP));
  PS_Set_Array_Element(env, inner, 2, PS_Create_Integer_Item(env, 0));
  PS_Set_Array_Element(env, proc, 1, PS_Create_Operator_Item(env, PS_OP_DUP));
  PS_Set_Array_Element(env, proc, 2, PS_Create_Real_Item(env, 0.5f));
  PS_Set_Array_Element(env, proc, 3, PS_Create_Operator_Item(env, PS_OP_LE));
  // The outer array takes a reference to the inner one, so freeing the outer procedure frees both.
  PS_Set_Array_Element(env, proc, 4, inner);
  PS_Set_Array_Element(env, proc, 5, PS_Create_Operator_Item(env, PS_OP_IF));
  replace(env, &env->Black_Generation, proc);
  return proc;
}

PS_Item* PS_Function_setblackgeneration(Environment* env) {
  PS_Item* proc = nullptr;
  if (PS_Item* error = popProcedure(env, &proc)) return error;
  replace(env, &env->Black_Generation, proc);
  PS_Release_Item(env, &proc);
  return nullptr;
}

PS_Item* PS_Function_currentblackgeneration(Environment* env) {
  // The default is built on the first query and then kept, so later queries push the same
  // procedure.
  if (!env->Black_Generation) PS_Default_Black_Generation(env);
  return pushHeld(env, env->Black_Generation);
}

PS_Item* PS_Function_setundercolorremoval(Environment* env) {
  PS_Item* proc = nullptr;
  if (PS_Item* error = popProcedure(env, &proc)) return error;
  replace(env, &env->Undercolor_Removal, proc);
  PS_Release_Item(env, &proc);
  return nullptr;
}

PS_Item* PS_Function_currentundercolorremoval(Environment* env) {
  if (!env->Undercolor_Removal) {
    // The default is an empty procedure, which leaves its operand unchanged.
    PS_Item* proc = PS_Create_Array_Item(env, 0);
    if (proc) proc->attribute = PS_EXECUTABLE;
    replace(env, &env->Undercolor_Removal, proc);
  }
  return pushHeld(env, env->Undercolor_Removal);
}
