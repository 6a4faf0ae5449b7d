// Matrix conversions and the matrix operators. A matrix item [a b c d tx ty]
// is the float matrix with rows (a c tx), (b d ty), (0 0 1); applying T to
// user space makes the CTM CTM x T.
#include <cmath>

#include "geometry/matrix.h"
#include "postscript/error.h"
#include "postscript/path.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// Positions of a, b, c, d, tx, ty in the nine floats.
constexpr int kSlots[6] = {0, 3, 1, 4, 2, 5};

// The interval start is 1-based, so element 0 of an array starting at 3 is storage slot 2. There
// is no bounds check; callers test the length first.
PS_Item* elementAt(PS_Item* item, int32_t i) {
  return PS_Array_Elements(item)[PS_Item_Start(item) - 1 + i];
}

}  // namespace

// Integer elements are replaced by reals in the array itself, and this stays done even when a
// later element fails the check. After success every element is a real.
PS_Item* PS_MTH_Check_Matrix_Item(Environment* env, PS_Item* item) {
  if (!item || item->type != PS_TYPE_ARRAY) return PS_Error(env, "typecheck");
  if (PS_Item_Length(item) != 6) return PS_Error(env, "rangecheck");
  bool numeric = true;
  for (int32_t i = 0; i < 6; ++i) {
    PS_Item* element = elementAt(item, i);
    if (element && element->type == PS_TYPE_INTEGER)
      PS_Set_Array_Element(env, item, i + 1, PS_Create_Real_Item(env, static_cast<float>(element->value.integer)));
    else if (!element || element->type != PS_TYPE_REAL)
      numeric = false;
  }
  return numeric ? nullptr : PS_Error(env, "typecheck");
}

// A wrong type or a short array leaves m unwritten, so callers run PS_MTH_Check_Matrix_Item first.
// The identity supplies the bottom row 0 0 1, which kSlots never reaches.
void PS_MTH_Matrix_Item_To_Matrix(PS_Item* item, float* m) {
  if (!item || item->type != PS_TYPE_ARRAY || PS_Item_Length(item) < 6) return;
  TGF_Mat3_Identity(m);
  for (int32_t i = 0; i < 6; ++i) m[kSlots[i]] = PS_Real_Value(elementAt(item, i));
}

void PS_MTH_Matrix_To_Matrix_Item(Environment* env, const float* m, PS_Item* item) {
  if (!item || item->type != PS_TYPE_ARRAY || PS_Item_Length(item) < 6) return;
  for (int32_t i = 0; i < 6; ++i) {
    PS_Item* element = elementAt(item, i);
    // A real element held elsewhere too would change there as well: only
    // an element this array alone holds is written in place.
    if (element && element->type == PS_TYPE_REAL && element->refCount == 1)
      element->value.real = m[kSlots[i]];
    else
      PS_Set_Array_Element(env, item, i + 1, PS_Create_Real_Item(env, m[kSlots[i]]));
  }
}

// Both inputs are saved first because *x is overwritten before *y is computed. With a = 2, c = 0
// and tx = 10, x = 3 becomes 16.
void PS_MTH_Transform_Point(float* x, float* y, const float* m) {
  float x0 = *x, y0 = *y;
  *x = m[0] * x0 + m[1] * y0 + m[2];
  *y = m[3] * x0 + m[4] * y0 + m[5];
}

// Leaves out tx and ty, since a distance does not move with the origin.
void PS_MTH_Transform_Delta(float* dx, float* dy, const float* m) {
  float x0 = *dx, y0 = *dy;
  *dx = m[0] * x0 + m[1] * y0;
  *dy = m[3] * x0 + m[4] * y0;
}

// The results are new items without a reference, which the caller must push or free; x and y stay
// the caller's to release.
void PS_MTH_Transform_Items(Environment* env, PS_Item* x, PS_Item* y, const float* m, PS_Item** rx, PS_Item** ry) {
  float a = PS_Real_Value(x), b = PS_Real_Value(y);
  PS_MTH_Transform_Point(&a, &b, m);
  *rx = PS_Create_Real_Item(env, a);
  *ry = PS_Create_Real_Item(env, b);
}

void PS_MTH_Transform_Delta_Items(Environment* env, PS_Item* x, PS_Item* y, const float* m, PS_Item** rx,
                                  PS_Item** ry) {
  float a = PS_Real_Value(x), b = PS_Real_Value(y);
  PS_MTH_Transform_Delta(&a, &b, m);
  *rx = PS_Create_Real_Item(env, a);
  *ry = PS_Create_Real_Item(env, b);
}

PS_Item* PS_MTH_Create_Matrix_Item(Environment* env) {
  PS_Item* matrix = PS_Create_Array_Item(env, 6);
  if (!matrix) return nullptr;
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  for (int32_t i = 0; i < 6; ++i) PS_Set_Array_Element(env, matrix, i + 1, PS_Create_Real_Item(env, identity[i]));
  return matrix;
}

// Writes the CTM alone; PS_MTH_CTM_Changed must follow, or the inverse and the user-space point
// stay those of the old matrix.
void PS_MTH_Load_Default_Matrix(Environment* env, PS_GState* state) {
  if (env && state) memcpy(state->CTM, env->Default_Matrix, sizeof state->CTM);
}

// Must run after every write to the CTM. The device point is the fixed one and the user point is
// derived again: device (100, 50) under a plain scale of 2 gives user (50, 25).
void PS_MTH_CTM_Changed(PS_GState* state) {
  TGF_Mat3_Inverse(state->CTM, state->Inverse_CTM);
  state->Current_Point_User[0] = state->Current_Point_Device[0];
  state->Current_Point_User[1] = state->Current_Point_Device[1];
  PS_MTH_Transform_Point(&state->Current_Point_User[0], &state->Current_Point_User[1], state->Inverse_CTM);
}

namespace {

// The CTM is both input and result here, so this relies on TGF_Mat3_Mult accepting that.
void concatCTM(PS_GState* gs, const float* t) {
  TGF_Mat3_Mult(gs->CTM, t, gs->CTM);
  PS_MTH_CTM_Changed(gs);
}

// identmatrix, defaultmatrix, currentmatrix: fill the matrix operand.
PS_Item* fillMatrix(Environment* env, const float* m, bool pop) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* matrix = pop ? PS_Pop_Oper_Stack(env) : PS_Get_Oper(env, 1);
  // The operand must already hold six numbers, although they are about to be overwritten.
  if (PS_Item* error = PS_MTH_Check_Matrix_Item(env, matrix)) {
    if (pop) PS_Push_Back(env, {matrix});
    return error;
  }
  PS_MTH_Matrix_To_Matrix_Item(env, m, matrix);
  if (pop) PS_Push_Back(env, {matrix});
  return nullptr;
}

enum class Kind { Translate, Scale, Rotate };

// With a number on top the CTM changes and the operands are consumed. With a matrix on top that
// matrix changes instead, stays as the result, and the CTM is left alone.
PS_Item* transformCTM(Environment* env, Kind kind) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber | PS_TYPE_ARRAY)) return error;
  PS_Item* top = PS_Pop_Oper_Stack(env);
  const int numbers = kind == Kind::Rotate ? 1 : 2;
  float t[9];
  if (top->type != PS_TYPE_ARRAY) {
    // The top number is the second operand: for 10 20 translate, 20 goes to v[1] and 10 later to
    // v[0]. Rotate's single angle therefore sits in v[1] here.
    float v[2] = {0, PS_Real_Value(top)};
    if (numbers == 2) {
      // Checked after the top was popped, so a failure has to put the top back to leave the
      // operands as they were.
      if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) {
        PS_Push_Back(env, {top});
        return error;
      }
      PS_Item* x = PS_Pop_Oper_Stack(env);
      v[0] = PS_Real_Value(x);
      PS_Release_Item(env, &x);
    }
    PS_Release_Item(env, &top);
    if (kind == Kind::Translate)
      TGF_Mat3_Translation(t, v[0], v[1]);
    else if (kind == Kind::Scale)
      TGF_Mat3_Scaling(t, v[0], v[1]);
    else
      TGF_Mat3_Rotation(t, static_cast<float>(v[1] * kPi / -180.0));
    concatCTM(gstate(env), t);
    return nullptr;
  }
  PS_Item* error = PS_MTH_Check_Matrix_Item(env, top);
  if (!error) error = numbers == 2 ? PS_Check_Opers_2(env, kNumber, kNumber) : PS_Check_Opers_1(env, kNumber);
  if (error) {
    PS_Push_Back(env, {top});
    return error;
  }
  float v[2] = {0, 0};
  // Pops run from last operand to first, hence the falling index. With one number the angle lands
  // in v[0], unlike the form without a matrix.
  for (int i = numbers - 1; i >= 0; --i) {
    PS_Item* item = PS_Pop_Oper_Stack(env);
    v[i] = PS_Real_Value(item);
    PS_Release_Item(env, &item);
  }
  float m[9];
  PS_MTH_Matrix_Item_To_Matrix(top, m);
  if (kind == Kind::Translate) {
    // e := a tx + c ty + e, f := b tx + d ty + f
    m[2] = m[0] * v[0] + m[1] * v[1] + m[2];
    // Only the last column changes, and it reads the other two, so the order is free. [2 0 0 2 5
    // 5] moved by 10 20 becomes [2 0 0 2 25 45].
    m[5] = m[3] * v[0] + m[4] * v[1] + m[5];
  } else if (kind == Kind::Scale) {
    // Multiplying by a scaling on the right scales columns: a and b by the first factor, c and d
    // by the second. tx and ty keep their values.
    m[0] *= v[0], m[3] *= v[0];
    m[1] *= v[1], m[4] *= v[1];
  } else {
    // Degrees become radians with the sign turned, so 90 gives about -1.5708. This must match the
    // conversion used for the CTM above.
    TGF_Mat3_Rotation(t, static_cast<float>(v[0] * kPi / -180.0));
    TGF_Mat3_Mult(m, t, m);
  }
  PS_MTH_Matrix_To_Matrix_Item(env, m, top);
  PS_Push_Back(env, {top});
  return nullptr;
}

enum class Map { Transform, Delta, Inverse, InverseDelta };

// Takes x y, or x y matrix, and replaces them by the mapped pair. Operands are popped for good
// only after the checks pass; a failure puts back what was taken.
PS_Item* mapPoint(Environment* env, Map map) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber | PS_TYPE_ARRAY)) return error;
  PS_Item* top = PS_Pop_Oper_Stack(env);
  float m[9];
  PS_Item *x, *y;
  const bool inverse = map == Map::Inverse || map == Map::InverseDelta;
  if (top->type != PS_TYPE_ARRAY) {
    if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) {
      PS_Push_Back(env, {top});
      return error;
    }
    y = top;
    x = PS_Pop_Oper_Stack(env);
    // Uses the stored inverse, which is why CTM changes must go through PS_MTH_CTM_Changed.
    memcpy(m, inverse ? gstate(env)->Inverse_CTM : gstate(env)->CTM, sizeof m);
  } else {
    PS_Item* error = PS_MTH_Check_Matrix_Item(env, top);
    if (!error) error = PS_Check_Opers_2(env, kNumber, kNumber);
    if (error) {
      PS_Push_Back(env, {top});
      return error;
    }
    PS_MTH_Matrix_Item_To_Matrix(top, m);
    if (inverse) {
      // The copy keeps the input apart from the output during the inversion.
      float given[9];
      memcpy(given, m, sizeof given);
      TGF_Mat3_Inverse(given, m);
    }
    PS_Release_Item(env, &top);
    y = PS_Pop_Oper_Stack(env);
    x = PS_Pop_Oper_Stack(env);
  }
  PS_Item *rx, *ry;
  if (map == Map::Transform || map == Map::Inverse)
    PS_MTH_Transform_Items(env, x, y, m, &rx, &ry);
  else
    PS_MTH_Transform_Delta_Items(env, x, y, m, &rx, &ry);
  PS_Release_Item(env, &x);
  PS_Release_Item(env, &y);
  // x goes first so that y ends on top. If that push fails, ry is still held by nobody and must be
  // freed here.
  PS_Item* error = PS_Push_Result(env, rx);
  if (!error) return PS_Push_Result(env, ry);
  PS_Free_Item(env, &ry);
  return error;
}

}  // namespace

PS_Item* PS_Function_matrix(Environment* env) { return PS_Push_Result(env, PS_MTH_Create_Matrix_Item(env)); }

PS_Item* PS_Function_initmatrix(Environment* env) {
  PS_GState* gs = gstate(env);
  PS_MTH_Load_Default_Matrix(env, gs);
  PS_MTH_CTM_Changed(gs);
  return nullptr;
}

PS_Item* PS_Function_identmatrix(Environment* env) {
  float m[9];
  TGF_Mat3_Identity(m);
  return fillMatrix(env, m, true);
}

PS_Item* PS_Function_defaultmatrix(Environment* env) { return fillMatrix(env, env->Default_Matrix, false); }
PS_Item* PS_Function_currentmatrix(Environment* env) { return fillMatrix(env, gstate(env)->CTM, false); }

// Replaces the CTM outright instead of multiplying it. The check comes before the write, so a bad
// operand leaves the graphics state as it was.
PS_Item* PS_Function_setmatrix(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 1)) return error;
  PS_Item* matrix = PS_Pop_Oper_Stack(env);
  if (PS_Item* error = PS_MTH_Check_Matrix_Item(env, matrix)) {
    PS_Push_Back(env, {matrix});
    return error;
  }
  PS_GState* gs = gstate(env);
  PS_MTH_Matrix_Item_To_Matrix(matrix, gs->CTM);
  PS_MTH_CTM_Changed(gs);
  PS_Release_Item(env, &matrix);
  return nullptr;
}

PS_Item* PS_Function_translate(Environment* env) { return transformCTM(env, Kind::Translate); }
PS_Item* PS_Function_scale(Environment* env) { return transformCTM(env, Kind::Scale); }
PS_Item* PS_Function_rotate(Environment* env) { return transformCTM(env, Kind::Rotate); }

PS_Item* PS_Function_concat(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_ARRAY)) return error;
  PS_Item* matrix = PS_Pop_Oper_Stack(env);
  if (PS_Item* error = PS_MTH_Check_Matrix_Item(env, matrix)) {
    PS_Push_Back(env, {matrix});
    return error;
  }
  float m[9];
  PS_MTH_Matrix_Item_To_Matrix(matrix, m);
  concatCTM(gstate(env), m);
  PS_Release_Item(env, &matrix);
  return nullptr;
}

PS_Item* PS_Function_concatmatrix(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_Count(env, 3)) return error;
  if (PS_Item* error = PS_Check_Item_Type(env, PS_Get_Oper(env, 1), PS_TYPE_ARRAY)) return error;
  PS_Item* m3 = PS_Pop_Oper_Stack(env);
  PS_Item* m2 = PS_Pop_Oper_Stack(env);
  PS_Item* m1 = PS_Pop_Oper_Stack(env);
  PS_Item* error = PS_MTH_Check_Matrix_Item(env, m1);
  if (!error) error = PS_MTH_Check_Matrix_Item(env, m2);
  if (!error) error = PS_MTH_Check_Matrix_Item(env, m3);
  if (error) {
    // Pushed in the order m1, m2, m3, which restores the stack with m3 on top.
    PS_Push_Back(env, {m1, m2, m3});
    return error;
  }
  float a[9], b[9], p[9];
  PS_MTH_Matrix_Item_To_Matrix(m1, a);
  PS_MTH_Matrix_Item_To_Matrix(m2, b);
  // The product is m2 x m1, so m1 acts on a point first: scaling by 2, then moving by 10, takes x
  // = 1 to 12, not 22. Both inputs are copied to floats beforehand, so m3 may be the same array as
  // either.
  TGF_Mat3_Mult(b, a, p);
  PS_MTH_Matrix_To_Matrix_Item(env, p, m3);
  PS_Release_Item(env, &m1);
  PS_Release_Item(env, &m2);
  PS_Push_Back(env, {m3});
  return nullptr;
}

PS_Item* PS_Function_transform(Environment* env) { return mapPoint(env, Map::Transform); }
PS_Item* PS_Function_dtransform(Environment* env) { return mapPoint(env, Map::Delta); }
PS_Item* PS_Function_itransform(Environment* env) { return mapPoint(env, Map::Inverse); }
PS_Item* PS_Function_idtransform(Environment* env) { return mapPoint(env, Map::InverseDelta); }

// The inverse of m1 is written into m2, which stays as the result. m1 is read completely before m2
// is written, so both may be one array.
PS_Item* PS_Function_invertmatrix(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_ARRAY, PS_TYPE_ARRAY)) return error;
  PS_Item* m2 = PS_Pop_Oper_Stack(env);
  PS_Item* m1 = PS_Pop_Oper_Stack(env);
  PS_Item* error = PS_MTH_Check_Matrix_Item(env, m2);
  if (!error) error = PS_MTH_Check_Matrix_Item(env, m1);
  if (error) {
    PS_Push_Back(env, {m1, m2});
    return error;
  }
  float a[9], inverse[9];
  PS_MTH_Matrix_Item_To_Matrix(m1, a);
  TGF_Mat3_Inverse(a, inverse);
  PS_MTH_Matrix_To_Matrix_Item(env, inverse, m2);
  PS_Release_Item(env, &m1);
  PS_Push_Back(env, {m2});
  return nullptr;
}
