// Matrix and vector library: the worked examples, the inverse of small
// regular scales, dumps, and products, applications and inverses against
// numpy in both precisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "geometry/matrix.h"
#include "tests/psbase/capture.h"
#include "tests/support/testsupport.h"

namespace matrix_test {

// Rows of a times columns of b, stored row by row: the first entry of the product is 1*2 + 2*1 +
// 3*0 = 4, the second 1*0 + 2*3 + 3*1 = 9.
TEST(Matrix, ProductMayOverwriteAnInputAndConcatIsTheSame) {
  float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  const float b[9] = {2, 0, 1, 1, 3, 0, 0, 1, 1};
  float expected[9], viaConcat[9];
  TGF_Mat3_Mult(a, b, expected);
  TGF_Mat3_Concat(a, b, viaConcat);
  // This call must come last, as it destroys a. Writing entries straight into the output would
  // spoil inputs still needed for later ones.
  TGF_Mat3_Mult(a, b, a);
  EXPECT_TRUE(TGF_Mat3_Equal(a, expected));
  EXPECT_TRUE(TGF_Mat3_Equal(viaConcat, expected));
  const float want[9] = {4, 9, 4, 13, 21, 10, 22, 34, 17};
  EXPECT_TRUE(TGF_Mat3_Equal(a, want));
}

TEST(Matrix, SettersMapPointsAsDocumented) {
  float m[9];
  float x, y, z;
  TGF_Mat3_Translation(m, 3, -2);
  // The third coordinate 1 lets the last column take effect: 1 + 3 = 4 and 1 - 2 = -1.
  TGF_Mat3_Transform(m, 1, 1, 1, &x, &y, &z);
  EXPECT_EQ(x, 4.0f);
  EXPECT_EQ(y, -1.0f);
  EXPECT_EQ(z, 1.0f);
  // A positive angle turns clockwise with y pointing up: (1, 0) lands on (0, -1). The tolerance is
  // there because float(M_PI / 2) is not exactly a quarter turn.
  TGF_Mat3_Rotation(m, float(M_PI / 2));
  TGF_Mat3_Transform(m, 1, 0, 1, &x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-7);
  EXPECT_NEAR(y, -1, 1e-7);
  // At 45 degrees x moves by one full y, so (0, 1) becomes (1, 1), while y must stay exact.
  TGF_Mat3_Shear(m, float(M_PI / 4));
  TGF_Mat3_Transform(m, 0, 1, 1, &x, &y, &z);
  EXPECT_NEAR(x, 1, 1e-6);
  EXPECT_EQ(y, 1.0f);
  // Outputs may be the inputs' own variables.
  x = 2;
  y = 3;
  z = 1;
  TGF_Mat3_Scaling(m, 10, 100);
  TGF_Mat3_Transform(m, x, y, z, &x, &y, &z);
  EXPECT_EQ(x, 20.0f);
  EXPECT_EQ(y, 300.0f);

  // Translation setters put their values into the last column, except the
  // 4x4 float one- and two-value forms, which use column 2.
  float f4[16];
  double d4[16], d3[9];
  TGF_Mat4_Translation(f4, 5, 6);
  // An index is row * 4 + column: 2 and 6 are column 2 of the first two rows, while 3 and 7 below
  // are column 3.
  EXPECT_EQ(f4[2], 5.0f);
  EXPECT_EQ(f4[6], 6.0f);
  TGF_Mat4_Translation_D(d4, 5, 6);
  EXPECT_EQ(d4[3], 5.0);
  EXPECT_EQ(d4[7], 6.0);
  TGF_Mat4_Translation_X_D(d4, 5);
  EXPECT_EQ(d4[3], 5.0);
  // The last value replaces the 1 in the corner instead of being added to it; the four-value form
  // does the same with entry 15.
  TGF_Mat3_Translation_XYZ_D(d3, 1, 2, 3);
  EXPECT_EQ(d3[8], 3.0);
  TGF_Mat4_Translation_XYZW(f4, 1, 2, 3, 4);
  EXPECT_EQ(f4[15], 4.0f);
  TGF_Mat4_Scaling_XYZW_D(d4, 1, 2, 3, 4);
  EXPECT_EQ(d4[10], 3.0);
  EXPECT_EQ(d4[15], 4.0);

  // Each entry holds its own index, so a misplaced one shows where it came from: after the
  // transpose entry 1 must hold 4.
  for (int i = 0; i < 16; ++i) f4[i] = float(i);
  TGF_Mat4_Transpose(f4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(f4[i * 4 + j], float(4 * j + i));
  TGF_Mat4_Identity_D(d4);
  d4[1] = 2;
  // All entries are multiplied, the off-diagonal 2 and the corner included, and the output may be
  // the input.
  TGF_Mat4_Mult_Scalar_D(d4, 3, d4);
  EXPECT_EQ(d4[0], 3.0);
  EXPECT_EQ(d4[1], 6.0);
  EXPECT_EQ(d4[15], 3.0);

  float p[9], q[9];
  TGF_Mat3_Identity(p);
  TGF_Mat3_Identity(q);
  // Negative zero equals zero under ==, so the expected false shows that TGF_Mat3_Equal is
  // stricter than comparing values.
  q[1] = -0.0f;
  EXPECT_FALSE(TGF_Mat3_Equal(p, q));
}

TEST(Matrix, InverseDividesUnlessTheDeterminantIsNegligibleForTheScale) {
  struct Case {
    float m[9];
    float expected[9];
  };
  // In the singular case only the cofactor 2*1 of the middle entry is nonzero, which gives the
  // lone 2 at index 4.
  const Case cases[] = {
      {{2, 0, 0, 0, 4, 0, 0, 0, 1}, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 1}},
      // Two nested 0.01 scales: a regular matrix, inverted exactly.
      {{1e-4f, 0, 0, 0, 1e-4f, 0, 0, 0, 1}, {1e4f, 0, 0, 0, 1e4f, 0, 0, 0, 1}},
      // Singular: the undivided adjugate.
      {{2, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    float out[9];
    TGF_Mat3_Inverse(c.m, out);
    for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(out[k], c.expected[k]) << k;
    double md[9], od[9];
    for (int k = 0; k < 9; ++k) md[k] = c.m[k];
    TGF_Mat3_Inverse_D(md, od);
    // The widened 1e-4f is not exactly 1e-4, so the double result is compared with a relative
    // tolerance; the 1e-12 covers entries expected to be zero.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(od[k], c.expected[k], 1e-6 * std::fabs(c.expected[k]) + 1e-12) << k;
  }
  // A point scaled down twice and mapped back with the inverse returns.
  float s[9], ctm[9], inv[9];
  TGF_Mat3_Identity(ctm);
  TGF_Mat3_Scaling(s, 0.01f, 0.01f);
  TGF_Mat3_Mult(ctm, s, ctm);
  TGF_Mat3_Mult(ctm, s, ctm);
  // The determinant is 1e-8 here. Were it taken for zero, the undivided adjugate would map 300 *
  // 1e-4 = 0.03 to 0.000003 instead of back to 300.
  TGF_Mat3_Inverse(ctm, inv);
  float x, y, z;
  TGF_Mat3_Transform(ctm, 300, -200, 1, &x, &y, &z);
  TGF_Mat3_Transform(inv, x, y, z, &x, &y, &z);
  EXPECT_NEAR(x, 300, 1e-3);
  EXPECT_NEAR(y, -200, 1e-3);

  // In place, and the 4x4 double inverse times the matrix is the identity.
  double g[16] = {4, 1, 0, 2, 1, 3, 1, 0, 0, 1, 5, 1, 2, 0, 1, 6}, gi[16], prod[16];
  TGF_Mat4_Inverse_D(g, gi);
  TGF_Mat4_Mult_D(gi, g, prod);
  // Indices 0, 5, 10 and 15 form the diagonal, hence k % 5.
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(prod[k], k % 5 == 0 ? 1 : 0, 1e-14);
  double tiny[16] = {1e-4, 0, 0, 0, 0, 1e-4, 0, 0, 0, 0, 1e-4, 0, 0, 0, 0, 1e-4}, ti[16];
  TGF_Mat4_Inverse_D(tiny, ti);  // determinant 1e-16, but regular for its scale
  EXPECT_NEAR(ti[0], 1e4, 1e-8);
  // The second row is twice the first, so the determinant is 0 and dividing by it would leave
  // infinities or NaNs. Only finiteness is checked, not the values.
  double flat[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1}, fi[16];
  TGF_Mat4_Inverse_D(flat, fi);  // rank 3: the adjugate, undivided
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(fi[k]));
  // The determinant is 1*(0-24) - 2*(0-20) + 3*(0-5) = 1, so the inverse has whole entries and the
  // check is about working in place.
  float f3[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
  TGF_Mat3_Inverse(f3, f3);
  const float want[9] = {-24, 18, 5, 20, -15, -4, -5, 4, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(f3[k], want[k], 1e-5) << k;
}

TEST(Matrix, DumpsFollowTheirFormats) {
  OutputCapture out;
  const float m3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9.5f};
  TGF_Mat3_Print(m3);
  const float v4[4] = {1, 2, 3, 4};
  TGF_Vec4_Print(v4);
  const double d4[16] = {1, 0, 0, 0, 0, -1.25, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  TGF_Mat4_Print_D(d4);
  // Numbers are ten wide with three decimals: 0.0005 rounds up to 0.001, and 12345.678 leaves room
  // for a single space.
  const double v3[3] = {-1, 0.0005, 12345.678};
  TGF_Vec3_Print_D(v3);
  const std::string stars(33, '*');
  // One take covers the four dumps in call order. A matrix ends with an empty line, a vector with
  // just its newline.
  EXPECT_EQ(out.take(),
            stars + " 3 x 3 Matrix " + stars + "\n\n" +
                "     1.000     2.000     3.000\n"
                "     4.000     5.000     6.000\n"
                "     7.000     8.000     9.500\n\n" +
                stars + " 4 Vector " + stars + "\n\n" +
                "     1.000     2.000     3.000     4.000\n" +
                stars + " 4 x 4 Matrix " + stars + "\n\n" +
                "     1.000     0.000     0.000     0.000\n"
                "     0.000    -1.250     0.000     0.000\n"
                "     0.000     0.000     1.000     0.000\n"
                "     0.000     0.000     0.000     1.000\n\n" +
                stars + " 3 Vector " + stars + "\n\n" +
                "    -1.000     0.001 12345.678\n");
}

namespace {

// numpy computes, from the float values of every line "a0..a8 b0..b8 v0..v2" of the input, the
// product, the application and the inverse in float32 and float64, with the
// condition number of a.
const char* kNumpyScript = R"(
import sys, numpy as np
for line in open(sys.argv[1]):
    vals = [float(t) for t in line.split()]
    n = int(vals[0]); k = n * n
    a = np.array(vals[1:1 + k], dtype=np.float32).reshape(n, n)
    b = np.array(vals[1 + k:1 + 2 * k], dtype=np.float32).reshape(n, n)
    v = np.array(vals[1 + 2 * k:1 + 2 * k + n], dtype=np.float32)
    out = []
    for t in (np.float32, np.float64):
        at, bt, vt = a.astype(t), b.astype(t), v.astype(t)
        out += list((at @ bt).ravel()) + list(at @ vt) + list(np.linalg.inv(at).ravel())
    out.append(np.linalg.cond(a.astype(np.float64)))
    print(' '.join(repr(float(x)) for x in out))
)";

// Writes all samples to one file, runs the script once and reads its answers back in the same
// order. N other than 3 takes the 4x4 calls. The ASSERT macros return from the function, so it
// must stay void.
template <int N>
void compareWithNumpy() {
  constexpr int K = N * N;
  // A fixed seed per size repeats the same samples on each run, so a failure can be reproduced.
  std::mt19937 rng(N * 1000 + 7);
  std::uniform_real_distribution<float> value(-10, 10);
  struct Sample {
    float a[K], b[K], v[N];
  };
  std::vector<Sample> samples(1000);
  std::ostringstream in;
  // Nine significant digits bring any float back unchanged, so numpy starts from the same values
  // as the library.
  in.precision(9);
  for (Sample& s : samples) {
    for (float& x : s.a) x = value(rng);
    for (float& x : s.b) x = value(rng);
    for (float& x : s.v) x = value(rng);
    in << N;
    for (float x : s.a) in << ' ' << x;
    for (float x : s.b) in << ' ' << x;
    for (float x : s.v) in << ' ' << x;
    in << '\n';
  }
  quilltest::TempDir dir;
  const std::string path = dir.file("matrices.txt");
  const std::string text = in.str();
  ASSERT_TRUE(quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end())));
  // Starting at -1 means that only a run reporting 0 passes the check below.
  int rc = -1;
  std::istringstream numpy(quilltest::runPython(kNumpyScript, {path}, &rc));
  ASSERT_EQ(rc, 0);
  auto scaleOf = [](const double* x, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s = std::fmax(s, std::fabs(x[i]));
    return s;
  };
  int inverted = 0;
  for (const Sample& s : samples) {
    // One row per precision, float32 first, in the script's output order: product, application,
    // inverse. For N = 3 they start at 0, 9 and 12.
    double want[2][K + N + K];
    for (auto& precision : want)
      for (double& x : precision) numpy >> x;
    double cond;
    numpy >> cond;
    // The newline after each printed line keeps the last read from reaching the end of input, so
    // good() fails only when numbers are missing or malformed.
    ASSERT_TRUE(numpy.good());

    float fc[K], fv[N], fi[K];
    double da[K], db[K], dv[N], dc[K], dvo[N], di[K];
    for (int k = 0; k < K; ++k) {
      // Widening a float to double is exact, matching the script's float64 pass over float32 data.
      da[k] = s.a[k];
      db[k] = s.b[k];
    }
    for (int k = 0; k < N; ++k) dv[k] = s.v[k];
    if constexpr (N == 3) {
      TGF_Mat3_Mult(s.a, s.b, fc);
      TGF_Mat3_Apply(s.a, s.v, fv);
      TGF_Mat3_Inverse(s.a, fi);
      TGF_Mat3_Mult_D(da, db, dc);
      TGF_Mat3_Apply_D(da, dv, dvo);
      TGF_Mat3_Inverse_D(da, di);
    } else {
      TGF_Mat4_Mult(s.a, s.b, fc);
      TGF_Mat4_Apply(s.a, s.v, fv);
      TGF_Mat4_Inverse(s.a, fi);
      TGF_Mat4_Mult_D(da, db, dc);
      TGF_Mat4_Apply_D(da, dv, dvo);
      TGF_Mat4_Inverse_D(da, di);
    }
    // Products and applications: within the relative tolerance of the
    // result's own size (sums of signed terms cancel).
    const double pScale32 = scaleOf(want[0], K), vScale32 = scaleOf(want[0] + K, N);
    const double pScale64 = scaleOf(want[1], K), vScale64 = scaleOf(want[1] + K, N);
    for (int k = 0; k < K; ++k) {
      // With a largest product entry of 200 a float entry may be off by 0.002, however small that
      // entry is itself.
      ASSERT_NEAR(fc[k], want[0][k], 1e-5 * pScale32);
      ASSERT_NEAR(dc[k], want[1][k], 1e-12 * pScale64);
    }
    for (int k = 0; k < N; ++k) {
      ASSERT_NEAR(fv[k], want[0][K + k], 1e-5 * vScale32);
      ASSERT_NEAR(dvo[k], want[1][K + k], 1e-12 * vScale64);
    }
    // Inverses: both sides carry an error of the condition number times the
    // precision; compare where that stays below the tolerance.
    if (cond < 10) {
      ++inverted;
      const double i32 = scaleOf(want[0] + K + N, K), i64 = scaleOf(want[1] + K + N, K);
      for (int k = 0; k < K; ++k) {
        ASSERT_NEAR(fi[k], want[0][K + N + k], 1e-5 * i32);
        ASSERT_NEAR(di[k], want[1][K + N + k], 1e-12 * i64);
      }
    }
  }
  // Guards the condition filter: if it let through 200 or fewer of the 1000 samples, the inverse
  // checks would prove little.
  EXPECT_GT(inverted, 200);
}

}  // namespace

TEST(Matrix, ThreeByThreeAgreesWithNumpy) { compareWithNumpy<3>(); }
TEST(Matrix, FourByFourAgreesWithNumpy) { compareWithNumpy<4>(); }

}  // namespace matrix_test
