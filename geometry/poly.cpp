// Polynomial coefficient arithmetic; every step rounds to the variant's
// precision.
#include "geometry/poly.h"

#include "psbase/vm.h"

namespace {

// Horner's scheme from the highest coefficient down; n is the degree, so n + 1 entries are read.
// For {1, 2, 3} at x = 2: 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17.
template <class T>
T eval(T* const* c, int32_t n, T x) {
  if (!c || !*c || n < 0) return 0;
  const T* a = *c;
  T value = a[n];
  for (int32_t i = n - 1; i >= 0; --i) value = static_cast<T>(value * x + a[i]);
  return value;
}

// Horner's scheme over the coefficients i * a[i], stopping at i = 1. For {1, 2, 3} at x = 2: 6,
// then 6 * 2 + 2 = 14. A constant gives 0.
template <class T>
T derivEval(T* const* c, int32_t n, T x) {
  if (!c || !*c || n <= 0) return 0;
  const T* a = *c;
  T value = static_cast<T>(n * a[n]);
  for (int32_t i = n - 1; i >= 1; --i) value = static_cast<T>(value * x + static_cast<T>(i * a[i]));
  return value;
}

template <class T>
void scale(T* const* c, int32_t n, T factor) {
  if (!c || !*c) return;
  for (int32_t i = 0; i <= n; ++i) (*c)[i] = static_cast<T>((*c)[i] * factor);
}

// r needs room for the larger degree plus one. It may be the same array as p or q, since each
// index is read before it is written.
template <class T>
void add(T* const* p, int32_t m, T* const* q, int32_t n, T* const* r) {
  if (!p || !q || !r || !*p || !*q || !*r || m < 0 || n < 0) return;
  const int32_t low = m < n ? m : n;
  for (int32_t i = 0; i <= low; ++i) (*r)[i] = static_cast<T>((*p)[i] + (*q)[i]);
  const T* longer = m > n ? *p : *q;
  for (int32_t i = low + 1; i <= (m > n ? m : n); ++i) (*r)[i] = longer[i];
}

// r is cleared first, so it must not share memory with p or q, and it needs m + n + 1 entries. For
// {1, 2} times {3, 1} it becomes {3, 7, 2}.
template <class T>
void mult(T* const* p, int32_t m, T* const* q, int32_t n, T* const* r) {
  if (!p || !q || !r || !*p || !*q || !*r || m < 0 || n < 0) return;
  for (int32_t i = 0; i <= m + n; ++i) (*r)[i] = 0;
  for (int32_t i = 0; i <= m; ++i)
    for (int32_t j = 0; j <= n; ++j) (*r)[i + j] = static_cast<T>((*r)[i + j] + static_cast<T>((*p)[i] * (*q)[j]));
}

// Builds p(q(t)), of degree a * n, by adding pc[j] times the j-th power of q. Only out[0] is set
// outright; the higher entries are added to, so they must be zero on entry.
template <class T>
void compose(T* const* p, int32_t a, T* const* q, int32_t n, T* const* r) {
  if (!p || !q || !r || !*p || !*q || !*r || a < 0 || n < 0) return;
  T* out = *r;
  const T* pc = *p;
  const T* qc = *q;
  out[0] = pc[0];
  if (a == 0) return;
  for (int32_t i = 0; i <= n; ++i) out[i] = static_cast<T>(out[i] + static_cast<T>(pc[1] * qc[i]));
  if (a == 1) return;
  T* copy = nullptr;
  T* power = nullptr;
  // The highest power has degree a * n, and the copy only has to hold the one before it. The
  // products are formed in 64 bits.
  const int64_t copyCount = int64_t{a - 1} * n + 1, powerCount = int64_t{a} * n + 1;
  VM_Get_Mem(copyCount * int64_t{sizeof(T)}, &copy);
  VM_Get_Mem(powerCount * int64_t{sizeof(T)}, &power);
  if (copy && power) {
    for (int32_t i = 0; i <= n; ++i) power[i] = qc[i];
    int32_t d = n;
    // On entry to each round power holds q to the j - 1, of degree d. It is copied because mult
    // clears its target before it reads the factors.
    for (int32_t j = 2; j <= a; ++j) {
      for (int32_t i = 0; i <= d; ++i) copy[i] = power[i];
      mult<T>(q, n, &copy, d, &power);
      for (int32_t i = 0; i <= n + d; ++i) out[i] = static_cast<T>(out[i] + static_cast<T>(pc[j] * power[i]));
      d += n;
    }
  }
  VM_Free_Mem(copyCount * int64_t{sizeof(T)}, &copy);
  VM_Free_Mem(powerCount * int64_t{sizeof(T)}, &power);
}

}  // namespace

float TGF_Poly_Eval(float* const* c, int32_t n, float x) { return eval(c, n, x); }
double TGF_Poly_Eval(double* const* c, int32_t n, double x) { return eval(c, n, x); }
float TGF_Poly_Deriv_Eval(float* const* c, int32_t n, float x) { return derivEval(c, n, x); }
double TGF_Poly_Deriv_Eval(double* const* c, int32_t n, double x) { return derivEval(c, n, x); }
void TGF_Poly_Scale(float* const* c, int32_t n, float factor) { scale(c, n, factor); }
void TGF_Poly_Scale(double* const* c, int32_t n, double factor) { scale(c, n, factor); }
void TGF_Poly_Add(float* const* p, int32_t m, float* const* q, int32_t n, float* const* r) { add(p, m, q, n, r); }
void TGF_Poly_Add(double* const* p, int32_t m, double* const* q, int32_t n, double* const* r) { add(p, m, q, n, r); }
void TGF_Poly_Mult(float* const* p, int32_t m, float* const* q, int32_t n, float* const* r) { mult(p, m, q, n, r); }
void TGF_Poly_Mult(double* const* p, int32_t m, double* const* q, int32_t n, double* const* r) {
  mult(p, m, q, n, r);
}
void TGF_Poly_Compose(float* const* p, int32_t a, float* const* q, int32_t n, float* const* r) {
  compose(p, a, q, n, r);
}
void TGF_Poly_Compose(double* const* p, int32_t a, double* const* q, int32_t n, double* const* r) {
  compose(p, a, q, n, r);
}
