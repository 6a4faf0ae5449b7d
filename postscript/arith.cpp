// Arithmetic operators. Integer results wrap in 32 bits (computed unsigned,
// so no operand is undefined behaviour); real results are computed in
// double and rounded once to a float; angles are degrees with pi taken as
// 3.141592654.
#include <cmath>
#include <cstring>

#include "psbase/numeric.h"
#include "postscript/error.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

// Carries out the number operators on the operand stack. Operand types are checked while the items
// are still on the stack; then the items are popped, their values read, their references dropped
// and a result pushed. Operands refused after popping go back in their old order before the error
// item is returned. This seed is the one state that outlives a call: srand sets it, rrand reads it
// and rand hands its address to the generator.
uint32_t PS_Rand_Seed = 0;

using namespace psops;

namespace {

// Twice the rounded pi, not a more exact value, so that a full turn added in atan converts back to
// 360 degrees with kPi.
constexpr double kTwoPi = 6.283185308;

// Copies the bits, so 0x80000000 becomes -2147483648 without any signed overflow on the way.
int32_t wrap(uint32_t value) {
  int32_t result;
  memcpy(&result, &value, sizeof result);
  return result;
}

// Gives up the references of popped items. The pointers are copies, so the caller's own are not
// cleared and must not be used afterwards.
void drop(Environment* env, PS_Item* a, PS_Item* b = nullptr) {
  PS_Release_Item(env, &a);
  PS_Release_Item(env, &b);
}

enum class Op { Add, Sub, Mul };

PS_Item* binary(Environment* env, Op op) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, kNumber)) return error;
  // The right operand lies on top, so it is popped first: 3 4 sub must give -1.
  PS_Item* b = PS_Pop_Oper_Stack(env);
  PS_Item* a = PS_Pop_Oper_Stack(env);
  PS_Item* result;
  if (a->type == PS_TYPE_INTEGER && b->type == PS_TYPE_INTEGER) {
    auto x = static_cast<uint32_t>(a->value.integer), y = static_cast<uint32_t>(b->value.integer);
    // Unsigned arithmetic drops the carry: 2147483647 1 add gives -2147483648, and 65536 65536 mul
    // gives 0.
    result = pushInteger(env, wrap(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y));
  } else {
    double x = a->type == PS_TYPE_INTEGER ? a->value.integer : a->value.real;
    double y = b->type == PS_TYPE_INTEGER ? b->value.integer : b->value.real;
    result = pushReal(env, op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
  }
  drop(env, a, b);
  return result;
}

// idiv and mod: two integers, the divisor tested for 0 first.
PS_Item* integerDivision(Environment* env, bool remainder) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_INTEGER, PS_TYPE_INTEGER)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  // Tested before the dividend is popped, so only the divisor has to go back to restore the stack.
  if (b->value.integer == 0) {
    PS_Push_Back(env, {b});
    return PS_Error(env, "undefinedresult");
  }
  PS_Item* a = PS_Pop_Oper_Stack(env);
  int32_t x = a->value.integer, y = b->value.integer;
  int32_t value;
  if (y == -1)  // INT_MIN / -1 has no 32-bit quotient: it wraps, the remainder is 0
    value = remainder ? 0 : wrap(0u - static_cast<uint32_t>(x));
  else
    value = remainder ? x % y : x / y;
  drop(env, a, b);
  return pushInteger(env, value);
}

// One number replaced by a real function of its value; failing values
// (the test returns false) give "undefinedresult" with the operand kept.
template <class Test, class Function>
PS_Item* unaryReal(Environment* env, Test valid, Function f) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) return error;
  PS_Item* a = PS_Pop_Oper_Stack(env);
  double v = PS_Real_Value(a);
  // The test runs before f, so f is not called with a value outside its domain.
  if (!valid(v)) {
    PS_Push_Back(env, {a});
    return PS_Error(env, "undefinedresult");
  }
  drop(env, a);
  return pushReal(env, f(v));
}

// ceiling, floor, truncate, round: an integer operand stays as it is; a
// real becomes the real of the integral value.
template <class Function>
PS_Item* integral(Environment* env, Function f, bool throughInteger) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) return error;
  // Only looked at, not popped: an integer operand can then stay where it is as the result.
  PS_Item* a = PS_Get_Oper(env, 1);
  if (a->type == PS_TYPE_INTEGER) return nullptr;
  a = PS_Pop_Oper_Stack(env);
  double value = f(static_cast<double>(a->value.real));
  drop(env, a);
  // Through a 32-bit integer as the engine always did: out of range or NaN
  // gives -2147483648.0.
  return pushReal(env, throughInteger ? PS_Real_To_Int32(value) : value);
}

}  // namespace

PS_Item* PS_Function_add(Environment* env) { return binary(env, Op::Add); }
PS_Item* PS_Function_sub(Environment* env) { return binary(env, Op::Sub); }
PS_Item* PS_Function_mul(Environment* env) { return binary(env, Op::Mul); }

PS_Item* PS_Function_div(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, kNumber)) return error;
  PS_Item* b = PS_Pop_Oper_Stack(env);
  float y = PS_Real_Value(b);
  // Negative zero compares equal to zero and is refused too.
  if (y == 0.0f) {
    PS_Push_Back(env, {b});
    return PS_Error(env, "undefinedresult");
  }
  PS_Item* a = PS_Pop_Oper_Stack(env);
  float x = PS_Real_Value(a);
  drop(env, a, b);
  // Both values were copied before the items were dropped. The quotient is real even for two
  // integers: 7 2 div gives 3.5.
  return pushReal(env, static_cast<double>(x) / y);
}

PS_Item* PS_Function_idiv(Environment* env) { return integerDivision(env, false); }
PS_Item* PS_Function_mod(Environment* env) { return integerDivision(env, true); }

PS_Item* PS_Function_abs(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) return error;
  PS_Item* a = PS_Pop_Oper_Stack(env);
  PS_Item* result;
  if (a->type == PS_TYPE_INTEGER) {
    auto x = static_cast<uint32_t>(a->value.integer);
    // Negating in unsigned form lets -2147483648 wrap to itself, as it has no positive 32-bit
    // counterpart.
    result = pushInteger(env, a->value.integer < 0 ? wrap(0u - x) : a->value.integer);
  } else {
    result = pushReal(env, std::fabs(a->value.real));
  }
  drop(env, a);
  return result;
}

PS_Item* PS_Function_neg(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, kNumber)) return error;
  PS_Item* a = PS_Pop_Oper_Stack(env);
  PS_Item* result = a->type == PS_TYPE_INTEGER
                        ? pushInteger(env, wrap(0u - static_cast<uint32_t>(a->value.integer)))
                        : pushReal(env, -a->value.real);
  drop(env, a);
  return result;
}

PS_Item* PS_Function_ceiling(Environment* env) {
  return integral(env, [](double v) { return std::ceil(v); }, true);
}
PS_Item* PS_Function_floor(Environment* env) {
  return integral(env, [](double v) { return std::floor(v); }, true);
}
PS_Item* PS_Function_truncate(Environment* env) {
  // The function leaves the value alone; the fraction is lost in the step through an integer, so
  // passing false here would return 3.7 unchanged.
  return integral(env, [](double v) { return v; }, true);
}
// The nearer integral value, halves upward; large reals keep their value.
PS_Item* PS_Function_round(Environment* env) {
  // 6.5 gives 7.0 and -6.5 gives -6.0. With false, a real such as 3e9 does not pass through 32
  // bits, where it would become -2147483648.0.
  return integral(env, [](double v) { return std::floor(v + 0.5); }, false);
}

PS_Item* PS_Function_sqrt(Environment* env) {
  return unaryReal(env, [](double v) { return !(v < 0); }, [](double v) { return std::sqrt(v); });
}
PS_Item* PS_Function_ln(Environment* env) {
  // Zero is refused as well as negative numbers, since its logarithm would be minus infinity.
  return unaryReal(env, [](double v) { return v > 0; }, [](double v) { return std::log(v); });
}
PS_Item* PS_Function_log(Environment* env) {
  return unaryReal(env, [](double v) { return v > 0; }, [](double v) { return std::log(v) / std::log(10.0); });
}
PS_Item* PS_Function_cos(Environment* env) {
  // Every angle is accepted. As pi is rounded, 90 cos gives about -2e-10 rather than 0.
  return unaryReal(env, [](double) { return true; }, [](double v) { return std::cos(v * kPi / 180.0); });
}
PS_Item* PS_Function_sin(Environment* env) {
  return unaryReal(env, [](double) { return true; }, [](double v) { return std::sin(v * kPi / 180.0); });
}

PS_Item* PS_Function_atan(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, kNumber)) return error;
  PS_Item* den = PS_Pop_Oper_Stack(env);
  PS_Item* num = PS_Pop_Oper_Stack(env);
  double y = PS_Real_Value(num), x = PS_Real_Value(den);
  // Two zeros name no direction, so there is no angle to return.
  if (y == 0 && x == 0) {
    PS_Push_Back(env, {num, den});
    return PS_Error(env, "undefinedresult");
  }
  drop(env, num, den);
  double a = std::atan2(y, x);
  // atan2 gives negative angles for the lower half turn; a full turn moves them up, so -1 0 atan
  // gives 270 and not -90.
  if (a < 0) a += kTwoPi;
  return pushReal(env, a * 180.0 / kPi);
}

PS_Item* PS_Function_exp(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, kNumber, kNumber)) return error;
  PS_Item* exponent = PS_Pop_Oper_Stack(env);
  PS_Item* base = PS_Pop_Oper_Stack(env);
  double b = PS_Real_Value(base), e = PS_Real_Value(exponent);
  double result;
  if (b >= 0) {
    result = std::pow(b, e);
  } else {
    double whole = std::trunc(e);
    // A negative base has a real power only for a whole exponent: -2 0.5 exp is refused.
    if (e - whole != 0) {
      PS_Push_Back(env, {base, exponent});
      return PS_Error(env, "undefinedresult");
    }
    result = std::pow(-b, e);
    // The power was taken of the positive base, so an odd exponent needs its sign back: -2 3 exp
    // gives 8, then -8. For -3 fmod yields -1, hence the test against 0 and not 1.
    if (std::fmod(whole, 2.0) != 0) result = -result;
  }
  drop(env, base, exponent);
  return pushReal(env, result);
}

PS_Item* PS_Function_rand(Environment* env) {
  float f = PS_Random(&PS_Rand_Seed);
  // The product is taken in double because a float cannot hold 2147483647 and would round it up to
  // 2147483648.
  return pushInteger(env, static_cast<int32_t>(static_cast<double>(f) * 2147483647.0));
}

PS_Item* PS_Function_srand(Environment* env) {
  if (!env) {
    PS_Printf("(PS_Arith_Operator : srand) Fatal Environment NIL!!\n");
    return nullptr;
  }
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER)) return error;
  PS_Item* seed = PS_Pop_Oper_Stack(env);
  // A negative seed keeps its bits: -1 is stored as 4294967295, and rrand's wrap turns it back
  // into -1.
  PS_Rand_Seed = static_cast<uint32_t>(seed->value.integer);
  drop(env, seed);
  return nullptr;
}

PS_Item* PS_Function_rrand(Environment* env) {
  if (!env) {
    PS_Printf("(PS_Arith_Operator : rrand) Fatal Environment NIL!!\n");
    return nullptr;
  }
  return pushInteger(env, wrap(PS_Rand_Seed));
}
