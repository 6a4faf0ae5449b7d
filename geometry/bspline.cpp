// B-spline mathematics after de Boor's published algorithms, indexed from 0.
#include "geometry/bspline.h"

#include <vector>

#include "psbase/vm.h"

namespace {

// A zeroed scratch array of the general heap, freed with the object.
template <class T>
class Scratch {
 public:
  // Allocation and release use the same count_, with a negative count taken as zero. Copying is
  // disabled because two owners would release one block.
  explicit Scratch(int64_t count) : count_(count > 0 ? count : 0) { VM_Get_Mem(count_ * int64_t{sizeof(T)}, &data_); }
  ~Scratch() { VM_Free_Mem(count_ * int64_t{sizeof(T)}, &data_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* get() const { return data_; }
  T& operator[](int64_t i) const { return data_[i]; }

 private:
  int64_t count_;
  T* data_ = nullptr;
};

// Finds i with xt[i] <= x < xt[i + 1] among the last + 1 knots; of equal knots the rightmost is
// chosen, so the interval has a length. Below the first knot the result is index 0 with flag -1,
// at or above the last knot it is index last - 1 with flag 1.
template <class T>
void knotInterval(const T* xt, int32_t last, T x, int32_t* index, int32_t* flag) {
  int32_t i = 0, f = 0;
  if (!xt || last < 1) {
    f = -1;
  } else if (last == 1 && x >= xt[1]) {
    f = 1;
  } else if (x >= xt[1]) {
    int32_t lo = 0, hi = 1, step = 1;
    bool bisect = false;
    // The stride doubles until x is bracketed, then bisection keeps xt[lo] <= x < xt[hi]. For
    // knots 0 to 7 and x = 4.5 the brackets are 1..2, 2..4 and 4..7, and bisection ends at 4.
    for (;;) {
      lo = hi;
      hi = (step > last - lo) ? last : lo + step;  // no overflow on long arrays
      step = step < (1 << 29) ? step * 2 : step;
      if (hi >= last) {
        if (x >= xt[last]) {
          f = 1;
        } else {
          hi = last;
          bisect = true;
        }
        break;
      }
      if (x < xt[hi]) {
        bisect = true;
        break;
      }
    }
    if (bisect) {
      int32_t middle = (lo + hi) / 2;
      while (middle != lo) {
        if (x < xt[middle]) hi = middle;
        else lo = middle;
        middle = (lo + hi) / 2;
      }
      i = lo;
    }
  } else if (x >= xt[0]) {
    i = 0;
  } else {
    f = -1;
  }
  if (f == 1) i = last - 1;
  if (index) *index = i;
  if (flag) *flag = f;
}

// Unlike in knotInterval, x equal to the last value still counts as inside: it gives index count -
// 1 with flag 0, and only a larger x gives flag 1.
template <class T>
void findBreak(const T* values, int32_t count, T x, int32_t* index, int32_t* flag) {
  int32_t i = 0, f = 0;
  if (!values || count < 1 || x < values[0]) {
    f = -1;
  } else if (x > values[count - 1]) {
    f = 1;
    i = count - 1;
  } else {
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) {
      // Rounding the middle up lets lo advance when two candidates remain; rounding down would
      // repeat the same step forever.
      int32_t middle = lo + (hi - lo + 1) / 2;
      if (values[middle] <= x) lo = middle;
      else hi = middle - 1;
    }
    i = lo;
  }
  if (index) *index = i;
  if (flag) *flag = f;
}

// One step of the basis recursion: raises b from order j + 1 to j + 2.
template <class T>
void raiseBasis(const T* t, int32_t j, T x, int32_t left, T* b, T* deltar, T* deltal) {
  // The arrays keep the differences of earlier steps, so j must run up from 0 with the same x and
  // left. Each divisor is a knot span containing t[left]..t[left + 1], hence positive for
  // non-decreasing knots if that interval is not empty. With integer knots and x halfway between
  // two, b goes from 1 to 0.5, 0.5 and then to 0.125, 0.75, 0.125.
  deltar[j] = static_cast<T>(t[left + j + 1] - x);
  deltal[j] = static_cast<T>(x - t[left - j]);
  T saved = 0;
  for (int32_t i = 0; i <= j; ++i) {
    const T term = static_cast<T>(b[i] / static_cast<T>(deltar[i] + deltal[j - i]));
    b[i] = static_cast<T>(saved + static_cast<T>(deltar[i] * term));
    saved = static_cast<T>(deltal[j - i] * term);
  }
  b[j + 1] = saved;
}

// Fills b[0 .. k - 1] with the values of the k basis splines that can be non-zero on
// t[left]..t[left + 1]. If scratch memory fails, only b[0] has been set.
template <class T>
void basis(const T* t, int32_t k, T x, int32_t left, T* b) {
  if (!t || !b || k < 1) return;
  b[0] = 1;
  if (k < 2) return;
  Scratch<T> deltar(k), deltal(k);
  if (!deltar.get() || !deltal.get()) return;
  for (int32_t j = 0; j <= k - 2; ++j) raiseBasis(t, j, x, left, b, deltar.get(), deltal.get());
}

// Computes derivative j by differencing the k coefficients active at x j times and blending them k
// - 1 - j times, which leaves the result in a[0]. For k = 2, knots 0 0 1 2 2 and coefficients 1 3
// 5, x = 0.5 uses 1 and 3: the value is 2 and the first derivative is 2.
template <class T>
T value(const T* t, const T* c, int32_t n, int32_t k, T x, int32_t j) {
  if (!t || !c || n < 1 || k < 1 || j >= k) return 0;
  int32_t i, flag;
  knotInterval(t, n + k - 1, x, &i, &flag);
  if (flag == -1) return c[0];
  if (flag == 1) return c[n - 1];
  if (k == 1) return i < n ? c[i] : c[n - 1];
  Scratch<T> a(k), dm(k), dp(k);
  if (!a.get() || !dm.get() || !dp.get()) return 0;
  for (int32_t q = 0; q < k; ++q) {
    // In the outermost intervals some of the k indexes fall outside c; those coefficients count as
    // zero, and the knot indexes below are clamped to the array.
    const int64_t at = int64_t{i} - k + 1 + q;
    a[q] = (at >= 0 && at < n) ? c[at] : T(0);
  }
  const int64_t lastKnot = int64_t{n} + k - 1;
  for (int32_t m = 0; m <= k - 2; ++m) {
    const int64_t below = int64_t{i} - m, above = int64_t{i} + m + 1;
    dm[m] = static_cast<T>(x - t[below >= 0 ? below : 0]);
    dp[m] = static_cast<T>(t[above <= lastKnot ? above : lastKnot] - x);
  }
  // Each round lowers the order by one, with r as the degree being differentiated. Running q
  // upwards allows overwriting in place, since a[q + 1] still holds the old value.
  for (int32_t s = 1; s <= j; ++s) {
    const int32_t r = k - s;
    for (int32_t q = 0; q < r; ++q)
      a[q] = static_cast<T>(static_cast<T>(static_cast<T>(a[q + 1] - a[q]) / static_cast<T>(dm[r - 1 - q] + dp[q])) * r);
  }
  for (int32_t s = j + 1; s <= k - 1; ++s) {
    const int32_t r = k - s;
    for (int32_t q = 0; q < r; ++q)
      a[q] = static_cast<T>(static_cast<T>(static_cast<T>(a[q + 1] * dm[r - 1 - q]) + static_cast<T>(a[q] * dp[q])) /
                            static_cast<T>(dm[r - 1 - q] + dp[q]));
  }
  return a[0];
}

// The pp conversion for one or two coefficient arrays sharing the breaks.
template <class T>
void toPP(const T* t, const T* const* coefficients, int32_t arrays, int32_t n, int32_t k, T** breaks, T** coefs,
          int32_t* l, VM_Zone zone) {
  if (!breaks || !l) return;
  *breaks = nullptr;
  for (int32_t a = 0; a < arrays; ++a)
    coefs[a] = nullptr;
  *l = 0;
  if (k < 1 || !t || n < k) return;
  for (int32_t a = 0; a < arrays; ++a)
    if (!coefficients[a]) return;
  // Only intervals of non-zero length between t[k - 1] and t[n] become pieces. Knots 0 0 1 2 2
  // with k = 2 and n = 3 give two pieces with breaks 0, 1, 2.
  int32_t pieces = 0;
  for (int32_t m = k; m <= n; ++m)
    if (t[m] != t[m - 1]) ++pieces;
  VM_Get_Mem((int64_t{pieces} + 1) * int64_t{sizeof(T)}, breaks, zone);
  if (!*breaks) return;
  *l = pieces;
  if (pieces == 0) {
    (*breaks)[0] = t[k - 1];
    return;
  }
  // Entry d * pieces + i holds derivative d at break i, not divided by a factorial. Coefficients 1
  // 3 5 on the knots 0 0 1 2 2 give the values 1, 3 followed by the slopes 2, 2.
  for (int32_t a = 0; a < arrays; ++a) VM_Get_Mem(int64_t{k} * pieces * int64_t{sizeof(T)}, &coefs[a], zone);
  Scratch<T> tableX(int64_t{k} * k), tableY(arrays > 1 ? int64_t{k} * k : 0);
  Scratch<T> b(k), deltar(k), deltal(k);
  const bool ok = tableX.get() && (arrays < 2 || tableY.get()) && b.get() && deltar.get() && deltal.get();
  for (int32_t a = 0; a < arrays; ++a)
    if (!coefs[a]) {
      // One failed array gives up the whole result, so the caller does not receive breaks without
      // coefficients.
      for (int32_t z = 0; z < arrays; ++z) VM_Free_Mem(int64_t{k} * pieces * int64_t{sizeof(T)}, &coefs[z], zone);
      VM_Free_Mem((int64_t{pieces} + 1) * int64_t{sizeof(T)}, breaks, zone);
      *l = 0;
      return;
    }
  if (!ok) return;
  T* S[2] = {tableX.get(), tableY.get()};
  (*breaks)[0] = t[k - 1];
  int32_t i = 0;
  for (int32_t m = k; m <= n; ++m) {
    if (t[m] == t[m - 1]) continue;
    (*breaks)[i + 1] = t[m];
    for (int32_t a = 0; a < arrays; ++a) {
      T* table = S[a];
      auto at = [&](int32_t q, int32_t s) -> T& { return table[int64_t{q} * k + s]; };
      // Column 0 takes the k coefficients active on t[m - 1]..t[m]; column s then holds those of
      // derivative s, formed from column s - 1.
      for (int32_t q = 0; q < k; ++q) at(q, 0) = coefficients[a][m - k + q];
      for (int32_t s = 1; s <= k - 1; ++s)
        for (int32_t q = 0; q <= k - s - 1; ++q) {
          const T diff = static_cast<T>(t[m + q] - t[m + q + s - k]);
          if (diff > 0) at(q, s) = static_cast<T>(static_cast<T>(static_cast<T>(at(q + 1, s - 1) - at(q, s - 1)) / diff) * (k - s));
        }
      coefs[a][int64_t{k - 1} * pieces + i] = at(0, k - 1);
    }
    b[0] = 1;
    // Derivative k - 1 - s is a spline of order s + 1, so a single basis, raised once per round at
    // the left break, serves the derivatives from the second highest down to the value itself.
    for (int32_t s = 1; s <= k - 1; ++s) {
      raiseBasis(t, s - 1, t[m - 1], m - 1, b.get(), deltar.get(), deltal.get());
      for (int32_t a = 0; a < arrays; ++a) {
        T sum = 0;
        for (int32_t q = 0; q <= s; ++q)
          sum = static_cast<T>(sum + static_cast<T>(b[q] * S[a][int64_t{q} * k + (k - 1 - s)]));
        coefs[a][int64_t{k - 1 - s} * pieces + i] = sum;
      }
    }
    ++i;
  }
}

// An x outside the breaks is evaluated with the first or last piece, which extends its polynomial.
// Derivatives of order k and above are zero.
template <class T>
T ppValue(const T* breaks, const T* coef, int32_t l, int32_t k, T x, int32_t j) {
  T f = static_cast<T>(k - j);
  if (f <= 0 || !breaks || !coef || l < 1) return 0;
  int32_t i, flag;
  knotInterval(breaks, l, x, &i, &flag);
  const T h = static_cast<T>(x - breaks[i]);
  T result = 0;
  // f counts down along with m and supplies the factorials that the stored derivatives lack. For
  // breaks 0, 1, 2 and coefficients 1, 3, 2, 2 with k = 2, x = 1.5 lies in piece 1 and gives 2 / 1
  // * 0.5 + 3 = 4.
  for (int32_t m = k - 1; m >= j; --m) {
    result = static_cast<T>(static_cast<T>(static_cast<T>(result / f) * h) + coef[int64_t{m} * l + i]);
    f = static_cast<T>(f - 1);
  }
  return result;
}

}  // namespace

void TGF_Knot_Interval(const float* xt, int32_t last, float x, int32_t* index, int32_t* flag) {
  knotInterval(xt, last, x, index, flag);
}
void TGF_Knot_Interval(const double* xt, int32_t last, double x, int32_t* index, int32_t* flag) {
  knotInterval(xt, last, x, index, flag);
}
void TGF_Find_Break(const float* values, int32_t count, float x, int32_t* index, int32_t* flag) {
  findBreak(values, count, x, index, flag);
}
void TGF_Find_Break(const double* values, int32_t count, double x, int32_t* index, int32_t* flag) {
  findBreak(values, count, x, index, flag);
}
void TGF_BSpline_Basis(const float* t, int32_t k, int32_t, float x, int32_t left, float* b) { basis(t, k, x, left, b); }
void TGF_BSpline_Basis(const double* t, int32_t k, int32_t, double x, int32_t left, double* b) {
  basis(t, k, x, left, b);
}
float TGF_BSpline_Value(const float* t, const float* c, int32_t n, int32_t k, float x, int32_t j) {
  return value(t, c, n, k, x, j);
}
double TGF_BSpline_Value(const double* t, const double* c, int32_t n, int32_t k, double x, int32_t j) {
  return value(t, c, n, k, x, j);
}
void TGF_BSpline_To_PP(const float* t, const float* c, int32_t n, int32_t k, float** breaks, float** coef,
                       int32_t* l, VM_Zone zone) {
  const float* cs[1] = {c};
  // toPP returns before clearing its outputs when breaks or l is null, so out must start as null.
  float* out[1] = {nullptr};
  toPP(t, cs, 1, n, k, breaks, out, l, zone);
  if (coef) *coef = out[0];
}
void TGF_BSpline_To_PP(const double* t, const double* c, int32_t n, int32_t k, double** breaks, double** coef,
                       int32_t* l, VM_Zone zone) {
  const double* cs[1] = {c};
  double* out[1] = {nullptr};
  toPP(t, cs, 1, n, k, breaks, out, l, zone);
  if (coef) *coef = out[0];
}
// Both coordinates use the same knots, so one set of breaks and one piece count fit both
// coefficient arrays.
void TGF_BSpline_To_PP_XY(const float* t, const float* cx, const float* cy, int32_t n, int32_t k, float** breaks,
                          float** coefX, float** coefY, int32_t* l, VM_Zone zone) {
  const float* cs[2] = {cx, cy};
  float* out[2] = {nullptr, nullptr};
  toPP(t, cs, 2, n, k, breaks, out, l, zone);
  if (coefX) *coefX = out[0];
  if (coefY) *coefY = out[1];
}
float TGF_PP_Value(const float* breaks, const float* coef, int32_t l, int32_t k, float x, int32_t j) {
  return ppValue(breaks, coef, l, k, x, j);
}
double TGF_PP_Value(const double* breaks, const double* coef, int32_t l, int32_t k, double x, int32_t j) {
  return ppValue(breaks, coef, l, k, x, j);
}
