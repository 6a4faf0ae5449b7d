// Matrix and vector library: one template per operation, instantiated for
// 3x3 and 4x4 in float and double. Float variants form their sums in double
// and round to float after every term.
#include "geometry/matrix.h"

#include <cmath>
#include <cstring>

#include "psbase/numeric.h"
#include "psbase/vm.h"

namespace {

// Builds, combines, applies and inverts square matrices held as flat row-major arrays that
// multiply column vectors. The templates do most of the work, and the exported functions fix the
// element type, the order and the elements to set; the Transform functions form their sums
// themselves. The builders begin with an identity matrix, so whatever the target held before is
// lost. Arrays belong to the caller, and no state is kept between calls. The identity and print
// templates expect a non-null pointer, which their exported wrappers check first.
template <class T, int N>
void identity(T* m) {
  // Steps of N + 1 run down the diagonal: indices 0, 4 and 8 for N = 3, and 0, 5, 10 and 15 for N
  // = 4.
  for (int i = 0; i < N * N; ++i) m[i] = (i % (N + 1) == 0) ? T(1) : T(0);
}

template <class T, int N>
void print(const T* m) {
  PS_Printf("********************************* %d x %d Matrix *********************************\n\n", N, N);
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) PS_Printf("%10.3f", static_cast<double>(m[i * N + j]));
    PS_Printf("\n");
  }
  PS_Printf("\n");
}

template <class T, int N>
void printVector(const T* v) {
  PS_Printf("********************************* %d Vector *********************************\n\n", N);
  for (int i = 0; i < N; ++i) PS_Printf("%10.3f", static_cast<double>(v[i]));
  PS_Printf("\n");
}

// Computes m * v. Results are written while v and m are still being read, so out must not overlap
// either of them, unlike in mult, which copies its inputs.
template <class T, int N>
void apply(const T* m, const T* v, T* out) {
  if (!m || !v || !out) return;
  for (int i = 0; i < N; ++i) {
    out[i] = 0;
    // In float the rounding after each term can show: 16777216 + 1 + 1 stays 16777216, because
    // each single step rounds back to it.
    for (int j = 0; j < N; ++j) out[i] = static_cast<T>(double(out[i]) + double(m[i * N + j]) * double(v[j]));
  }
}

// c = a * b, so applying c to a column vector applies b first and then a.
template <class T, int N>
void mult(const T* a, const T* b, T* c) {
  if (!a || !b || !c) return;
  // The copies let c be the same array as a or b; without them the first stored element would
  // spoil the later sums.
  T ca[N * N], cb[N * N];
  memcpy(ca, a, sizeof ca);
  memcpy(cb, b, sizeof cb);
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      T& out = c[i * N + j];
      out = 0;
      for (int k = 0; k < N; ++k) out = static_cast<T>(double(out) + double(ca[i * N + k]) * double(cb[k * N + j]));
    }
  }
}

template <class T, int N>
void transpose(T* m) {
  if (!m) return;
  // j starts past the diagonal so that each pair is swapped once. Starting at 0 would swap each
  // pair twice and leave the matrix as it was.
  for (int i = 0; i < N; ++i)
    for (int j = i + 1; j < N; ++j) {
      T t = m[i * N + j];
      m[i * N + j] = m[j * N + i];
      m[j * N + i] = t;
    }
}

// Makes an identity matrix and replaces the listed elements. The two lists are walked in step, so
// there must be at least as many values as indices, and an index must be below N * N.
template <class T, int N>
void setAt(T* m, std::initializer_list<int> indices, std::initializer_list<T> values) {
  if (!m) return;
  identity<T, N>(m);
  auto v = values.begin();
  for (int index : indices) m[index] = *v++;
}

// The values fill the diagonal from the top, and places after the last value keep their 1: {a, b}
// with N = 3 gives the diagonal a, b, 1. At most N values fit.
template <class T, int N>
void scaling(T* m, std::initializer_list<T> values) {
  if (!m) return;
  identity<T, N>(m);
  int i = 0;
  for (T v : values) {
    m[i * N + i] = v;
    ++i;
  }
}

// The angle is in radians. With s above the diagonal and -s below it, a positive angle turns
// column vectors clockwise when y points up: a quarter turn takes (1, 0) to (0, -1).
template <class T, int N>
void rotation(T* m, double a) {
  if (!m) return;
  identity<T, N>(m);
  const T c = static_cast<T>(cos(a));
  const T s = static_cast<T>(sin(a));
  m[0] = c;
  m[N + 1] = c;
  m[1] = s;
  m[N] = -s;
}

// Adds tan(a) times y to x and leaves y alone. An angle of 45 degrees, passed in radians, takes
// (0, 1) to (1, 1).
template <class T, int N>
void shear(T* m, double a) {
  if (!m) return;
  identity<T, N>(m);
  m[1] = static_cast<T>(tan(a));
}

// Scales all elements, the last row and column included, so for a nonzero s a homogeneous matrix
// has the same effect once its result is divided by the last coordinate. src and dst may be the
// same array.
template <class T, int N>
void multScalar(const T* src, T s, T* dst) {
  if (!src || !dst) return;
  for (int k = 0; k < N * N; ++k) dst[k] = static_cast<T>(double(src[k]) * double(s));
}

// Determinant of the (n x n) matrix a (row stride `stride`) without row
// `skipRow` and column `skipCol`, for n = 3 or 4.
double minor3(const double* a, int stride, int skipRow, int skipCol) {
  // skipRow and skipCol must lie in 0 to 2, which leaves exactly two entries for each list.
  // Skipping row 0 and column 1 with stride 3 leaves rows 1, 2 and columns 0, 2, hence a[3] * a[8]
  // - a[5] * a[6].
  int rows[2], cols[2];
  for (int i = 0, r = 0, c = 0; i < 3; ++i) {
    if (i != skipRow) rows[r++] = i;
    if (i != skipCol) cols[c++] = i;
  }
  return a[rows[0] * stride + cols[0]] * a[rows[1] * stride + cols[1]] -
         a[rows[0] * stride + cols[1]] * a[rows[1] * stride + cols[0]];
}

// Packs the nine elements outside the skipped row and column into sub, row by row, then expands
// their determinant along the first row of sub.
double minor4(const double* a, int skipRow, int skipCol) {
  double sub[9];
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == skipRow) continue;
    for (int j = 0; j < 4; ++j) {
      if (j == skipCol) continue;
      sub[k++] = a[i * 4 + j];
    }
  }
  return sub[0] * (sub[4] * sub[8] - sub[5] * sub[7]) - sub[1] * (sub[3] * sub[8] - sub[5] * sub[6]) +
         sub[2] * (sub[3] * sub[7] - sub[4] * sub[6]);
}

// Inverse by the adjugate. A determinant that is negligible against the
// matrix's own scale (the largest element of its linear part, to the power
// of the order) leaves the undivided adjugate; any other is divided out, so
// that small but regular scales invert exactly.
template <class T, int N>
void inverse(const T* src, T* dst, double epsilon) {
  if (!src || !dst) return;
  double a[N * N], adj[N * N];
  // Working from a copy in double lets dst be the same array as src and delays rounding to T until
  // the final store.
  for (int k = 0; k < N * N; ++k) a[k] = src[k];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double m = N == 3 ? minor3(a, 3, i, j) : minor4(a, i, j);
      // The cofactor of row i, column j goes to row j, column i; that transposition is what makes
      // adj the adjugate.
      adj[j * N + i] = ((i + j) % 2 ? -m : m);
    }
  double det = 0;
  // Expands the determinant along row 0 of a. The matching cofactors stand in the first column of
  // adj, hence the stride of N.
  for (int k = 0; k < N; ++k) det += a[k] * adj[k * N];
  double scale = 0;
  // The last row and column are left out, so a large translation in the last column does not raise
  // the threshold.
  for (int i = 0; i < N - 1; ++i)
    for (int j = 0; j < N - 1; ++j) scale = std::fmax(scale, std::fabs(a[i * N + j]));
  const double threshold = epsilon * std::pow(scale, N);
  // The negated test makes a NaN determinant and an all-zero matrix count as singular too. For the
  // float diagonal 0.001, 0.001, 1 the determinant is about 1e-6 and the threshold about 1e-7 *
  // 1e-9 = 1e-16, so it is divided out to about 1000, 1000, 1. The caller is not told which case
  // applied.
  const bool singular = !(std::fabs(det) > threshold);
  for (int k = 0; k < N * N; ++k) dst[k] = static_cast<T>(singular ? adj[k] : adj[k] / det);
}

}  // namespace

// 3x3 float
void TGF_Mat3_Identity(float* m) { if (m) identity<float, 3>(m); }
bool TGF_Mat3_Equal(const float* a, const float* b) { return TGF_Equal_Floats(a, b, 9); }
void TGF_Mat3_Print(const float* m) {
  if (!m) return;
  PS_Printf("********************************* 3 x 3 Matrix *********************************\n\n");
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) PS_Printf("%10.3f", static_cast<double>(m[i * 3 + j]));
    PS_Printf("\n");
  }
  PS_Printf("\n");
}
void TGF_Vec3_Print(const float* v) { if (v) printVector<float, 3>(v); }
void TGF_Mat3_Apply(const float* m, const float* v, float* out) { apply<float, 3>(m, v, out); }
// Adds up a whole row in double and rounds once, so the result can differ slightly from
// TGF_Mat3_Apply: terms of 16777216, 1 and 1 give 16777218 here and 16777216 there.
void TGF_Mat3_Transform(const float* m, float x, float y, float z, float* ox, float* oy, float* oz) {
  if (!m) return;
  const float rx = static_cast<float>(double(m[0]) * x + double(m[1]) * y + double(m[2]) * z);
  const float ry = static_cast<float>(double(m[3]) * x + double(m[4]) * y + double(m[5]) * z);
  const float rz = static_cast<float>(double(m[6]) * x + double(m[7]) * y + double(m[8]) * z);
  // x, y and z were passed by value, so the outputs may point at the caller's own input variables.
  // A null output is skipped.
  if (ox) *ox = rx;
  if (oy) *oy = ry;
  if (oz) *oz = rz;
}
void TGF_Mat3_Mult(const float* a, const float* b, float* c) { mult<float, 3>(a, b, c); }
// Gives the same product as TGF_Mat3_Mult, with the operands in the same order.
void TGF_Mat3_Concat(const float* a, const float* b, float* c) { mult<float, 3>(a, b, c); }
void TGF_Mat3_Transpose(float* m) { transpose<float, 3>(m); }
void TGF_Mat3_Translation_X(float* m, float a) { setAt<float, 3>(m, {2}, {a}); }
// Indices 2 and 5 are the last column of rows 0 and 1, so (x, y, 1) moves to (x + a, y + b, 1),
// while a vector with third coordinate 0 is not moved.
void TGF_Mat3_Translation(float* m, float a, float b) { setAt<float, 3>(m, {2, 5}, {a, b}); }
// c replaces the 1 in the corner, so (x, y, 1) comes out with c as its third coordinate, not 1 +
// c.
void TGF_Mat3_Translation_XYZ(float* m, float a, float b, float c) { setAt<float, 3>(m, {2, 5, 8}, {a, b, c}); }
void TGF_Mat3_Scaling_X(float* m, float a) { scaling<float, 3>(m, {a}); }
void TGF_Mat3_Scaling(float* m, float a, float b) { scaling<float, 3>(m, {a, b}); }
void TGF_Mat3_Scaling_XYZ(float* m, float a, float b, float c) { scaling<float, 3>(m, {a, b, c}); }
void TGF_Mat3_Rotation(float* m, float a) { rotation<float, 3>(m, a); }
void TGF_Mat3_Shear(float* m, float a) { shear<float, 3>(m, a); }
void TGF_Mat3_Mult_Scalar(const float* src, float s, float* dst) { multScalar<float, 3>(src, s, dst); }
// The relative limit 1e-7 is close to the resolution of a float, about 1.2e-7.
void TGF_Mat3_Inverse(const float* src, float* dst) { inverse<float, 3>(src, dst, 1e-7); }

// 4x4 float
void TGF_Mat4_Identity(float* m) { if (m) identity<float, 4>(m); }
bool TGF_Mat4_Equal(const float* a, const float* b) { return TGF_Equal_Floats(a, b, 16); }
void TGF_Mat4_Print(const float* m) { if (m) print<float, 4>(m); }
void TGF_Vec4_Print(const float* v) { if (v) printVector<float, 4>(v); }
void TGF_Mat4_Apply(const float* m, const float* v, float* out) { apply<float, 4>(m, v, out); }
void TGF_Mat4_Transform(const float* m, float x, float y, float z, float w, float* ox, float* oy, float* oz,
                        float* ow) {
  if (!m) return;
  float r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = static_cast<float>(double(m[i * 4]) * x + double(m[i * 4 + 1]) * y + double(m[i * 4 + 2]) * z +
                              double(m[i * 4 + 3]) * w);
  if (ox) *ox = r[0];
  if (oy) *oy = r[1];
  if (oz) *oz = r[2];
  if (ow) *ow = r[3];
}
void TGF_Mat4_Mult(const float* a, const float* b, float* c) { mult<float, 4>(a, b, c); }
void TGF_Mat4_Transpose(float* m) { transpose<float, 4>(m); }
void TGF_Mat4_Translation_X(float* m, float a) { setAt<float, 4>(m, {2}, {a}); }
void TGF_Mat4_Translation(float* m, float a, float b) { setAt<float, 4>(m, {2, 6}, {a, b}); }
// Indices 3, 7 and 11 are multiplied by w: a point with w = 1 moves by (a, b, c), and a direction
// with w = 0 stays as it is.
void TGF_Mat4_Translation_XYZ(float* m, float a, float b, float c) { setAt<float, 4>(m, {3, 7, 11}, {a, b, c}); }
// d replaces the 1 at index 15, so the last coordinate comes out as d * w.
void TGF_Mat4_Translation_XYZW(float* m, float a, float b, float c, float d) {
  setAt<float, 4>(m, {3, 7, 11, 15}, {a, b, c, d});
}
void TGF_Mat4_Scaling_X(float* m, float a) { scaling<float, 4>(m, {a}); }
void TGF_Mat4_Scaling(float* m, float a, float b) { scaling<float, 4>(m, {a, b}); }
void TGF_Mat4_Scaling_XYZ(float* m, float a, float b, float c) { scaling<float, 4>(m, {a, b, c}); }
void TGF_Mat4_Scaling_XYZW(float* m, float a, float b, float c, float d) { scaling<float, 4>(m, {a, b, c, d}); }
// Turns the first two coordinates only; z and w pass through unchanged.
void TGF_Mat4_Rotation(float* m, float a) { rotation<float, 4>(m, a); }
void TGF_Mat4_Shear(float* m, float a) { shear<float, 4>(m, a); }
void TGF_Mat4_Mult_Scalar(const float* src, float s, float* dst) { multScalar<float, 4>(src, s, dst); }
void TGF_Mat4_Inverse(const float* src, float* dst) { inverse<float, 4>(src, dst, 1e-7); }

// 3x3 double
void TGF_Mat3_Identity_D(double* m) { if (m) identity<double, 3>(m); }
bool TGF_Mat3_Equal_D(const double* a, const double* b) { return TGF_Equal_Doubles(a, b, 9); }
void TGF_Mat3_Print_D(const double* m) { if (m) print<double, 3>(m); }
void TGF_Vec3_Print_D(const double* v) { if (v) printVector<double, 3>(v); }
void TGF_Mat3_Apply_D(const double* m, const double* v, double* out) { apply<double, 3>(m, v, out); }
void TGF_Mat3_Transform_D(const double* m, double x, double y, double z, double* ox, double* oy, double* oz) {
  if (!m) return;
  const double rx = m[0] * x + m[1] * y + m[2] * z;
  const double ry = m[3] * x + m[4] * y + m[5] * z;
  const double rz = m[6] * x + m[7] * y + m[8] * z;
  if (ox) *ox = rx;
  if (oy) *oy = ry;
  if (oz) *oz = rz;
}
void TGF_Mat3_Mult_D(const double* a, const double* b, double* c) { mult<double, 3>(a, b, c); }
void TGF_Mat3_Transpose_D(double* m) { transpose<double, 3>(m); }
void TGF_Mat3_Translation_X_D(double* m, double a) { setAt<double, 3>(m, {2}, {a}); }
void TGF_Mat3_Translation_D(double* m, double a, double b) { setAt<double, 3>(m, {2, 5}, {a, b}); }
void TGF_Mat3_Translation_XYZ_D(double* m, double a, double b, double c) {
  setAt<double, 3>(m, {2, 5, 8}, {a, b, c});
}
void TGF_Mat3_Scaling_X_D(double* m, double a) { scaling<double, 3>(m, {a}); }
void TGF_Mat3_Scaling_D(double* m, double a, double b) { scaling<double, 3>(m, {a, b}); }
void TGF_Mat3_Scaling_XYZ_D(double* m, double a, double b, double c) { scaling<double, 3>(m, {a, b, c}); }
void TGF_Mat3_Rotation_D(double* m, double a) { rotation<double, 3>(m, a); }
void TGF_Mat3_Shear_D(double* m, double a) { shear<double, 3>(m, a); }
void TGF_Mat3_Mult_Scalar_D(const double* src, double s, double* dst) { multScalar<double, 3>(src, s, dst); }
void TGF_Mat3_Inverse_D(const double* src, double* dst) { inverse<double, 3>(src, dst, 1e-15); }

// 4x4 double
void TGF_Mat4_Identity_D(double* m) { if (m) identity<double, 4>(m); }
bool TGF_Mat4_Equal_D(const double* a, const double* b) { return TGF_Equal_Doubles(a, b, 16); }
void TGF_Mat4_Print_D(const double* m) { if (m) print<double, 4>(m); }
void TGF_Vec4_Print_D(const double* v) { if (v) printVector<double, 4>(v); }
void TGF_Mat4_Apply_D(const double* m, const double* v, double* out) { apply<double, 4>(m, v, out); }
void TGF_Mat4_Transform_D(const double* m, double x, double y, double z, double w, double* ox, double* oy,
                          double* oz, double* ow) {
  if (!m) return;
  double r[4];
  // The four sums are complete before the first store, so an output may even point into m.
  for (int i = 0; i < 4; ++i) r[i] = m[i * 4] * x + m[i * 4 + 1] * y + m[i * 4 + 2] * z + m[i * 4 + 3] * w;
  if (ox) *ox = r[0];
  if (oy) *oy = r[1];
  if (oz) *oz = r[2];
  if (ow) *ow = r[3];
}
void TGF_Mat4_Mult_D(const double* a, const double* b, double* c) { mult<double, 4>(a, b, c); }
void TGF_Mat4_Transpose_D(double* m) { transpose<double, 4>(m); }
void TGF_Mat4_Translation_X_D(double* m, double a) { setAt<double, 4>(m, {3}, {a}); }
void TGF_Mat4_Translation_D(double* m, double a, double b) { setAt<double, 4>(m, {3, 7}, {a, b}); }
void TGF_Mat4_Translation_XYZ_D(double* m, double a, double b, double c) {
  setAt<double, 4>(m, {3, 7, 11}, {a, b, c});
}
void TGF_Mat4_Translation_XYZW_D(double* m, double a, double b, double c, double d) {
  setAt<double, 4>(m, {3, 7, 11, 15}, {a, b, c, d});
}
void TGF_Mat4_Scaling_X_D(double* m, double a) { scaling<double, 4>(m, {a}); }
void TGF_Mat4_Scaling_D(double* m, double a, double b) { scaling<double, 4>(m, {a, b}); }
void TGF_Mat4_Scaling_XYZ_D(double* m, double a, double b, double c) { scaling<double, 4>(m, {a, b, c}); }
void TGF_Mat4_Scaling_XYZW_D(double* m, double a, double b, double c, double d) {
  scaling<double, 4>(m, {a, b, c, d});
}
void TGF_Mat4_Rotation_D(double* m, double a) { rotation<double, 4>(m, a); }
void TGF_Mat4_Shear_D(double* m, double a) { shear<double, 4>(m, a); }
void TGF_Mat4_Mult_Scalar_D(const double* src, double s, double* dst) { multScalar<double, 4>(src, s, dst); }
// With 1e-15 in place of the float limit of 1e-7, matrices much nearer to singular are still
// divided by their determinant.
void TGF_Mat4_Inverse_D(const double* src, double* dst) { inverse<double, 4>(src, dst, 1e-15); }
