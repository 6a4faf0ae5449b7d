// Polynomial pieces and B-splines: coefficient arithmetic, interval
// searches, basis values, de Boor evaluation and the pp form, against the
// Bernstein form of a cubic Bezier computed by numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "geometry/bspline.h"
#include "geometry/poly.h"
#include "tests/support/testsupport.h"

namespace curve_test {

TEST(Polynomials, EvaluationAndArithmetic) {
  float* none = nullptr;
  // A null coefficient array evaluates to 0 whatever degree is passed.
  EXPECT_EQ(TGF_Poly_Eval(&none, 3, 2.0f), 0.0f);
  float constant[1] = {5};
  float* pc = constant;
  EXPECT_EQ(TGF_Poly_Deriv_Eval(&pc, 0, 3.0f), 0.0f);

  double p[3] = {1, 2, 3}, q[2] = {1, 1};
  double* pp = p;
  double* qq = q;
  // Coefficients run from the constant term up: 1 + 2*2 + 3*4 = 17, and the derivative is 2 + 6*2
  // = 14.
  EXPECT_EQ(TGF_Poly_Eval(&pp, 2, 2.0), 17.0);
  EXPECT_EQ(TGF_Poly_Deriv_Eval(&pp, 2, 2.0), 14.0);

  double composed[3] = {0, 0, 0};
  double* rr = composed;
  // Puts q into p: 1 + 2(1 + x) + 3(1 + x)^2 = 6 + 8x + 3x^2.
  TGF_Poly_Compose(&pp, 2, &qq, 1, &rr);
  EXPECT_EQ(std::vector<double>(composed, composed + 3), (std::vector<double>{6, 8, 3}));
  float pf[3] = {1, 2, 3}, qf[2] = {1, 1}, rf[3] = {0, 0, 0};
  float *ppf = pf, *qqf = qf, *rrf = rf;
  TGF_Poly_Compose(&ppf, 2, &qqf, 1, &rrf);
  EXPECT_EQ(std::vector<float>(rf, rf + 3), (std::vector<float>{6, 8, 3}));
  double only[3] = {0, 9, 9};
  double* oo = only;
  // With degree 0 only the constant is written; the 9s show that nothing beyond the result's
  // degree is touched.
  TGF_Poly_Compose(&pp, 0, &qq, 1, &oo);
  EXPECT_EQ(std::vector<double>(only, only + 3), (std::vector<double>{1, 9, 9}));

  double a4[4] = {1, 2, 3, 4}, b2[2] = {10, 20}, sum[4] = {-1, -1, -1, -1};
  double *pa = a4, *pb = b2, *ps = sum;
  // The sum has the larger of the two degrees, so the 3 and 4 of the longer polynomial are carried
  // over.
  TGF_Poly_Add(&pa, 3, &pb, 1, &ps);
  EXPECT_EQ(std::vector<double>(sum, sum + 4), (std::vector<double>{11, 22, 3, 4}));
  double product[5] = {7, 7, 7, 7, 7};
  double* pr = product;
  // (10 + 20x)(1 + x) = 10 + 30x + 20x^2.
  TGF_Poly_Mult(&pb, 1, &qq, 1, &pr);
  EXPECT_EQ(std::vector<double>(product, product + 3), (std::vector<double>{10, 30, 20}));
  TGF_Poly_Scale(&pb, 1, 0.5);
  EXPECT_EQ(b2[1], 10.0);
  TGF_Poly_Add(&pa, 3, &pb, 1, nullptr);  // a missing result does nothing
}

TEST(BSplines, IntervalSearches) {
  const float xt[4] = {0, 1, 2, 3};
  struct Case {
    float x;
    int index, flag;
  };
  // The count passed is 3, the index of the last knot. The last knot itself gives the last
  // interval, 2, with flag 1, just like any x beyond it; an x left of the range gives 0 and -1.
  for (const Case& c : {Case{-1, 0, -1}, Case{0, 0, 0}, Case{1.5f, 1, 0}, Case{2, 2, 0}, Case{3, 2, 1}, Case{7, 2, 1}}) {
    int32_t index = -9, flag = -9;
    TGF_Knot_Interval(xt, 3, c.x, &index, &flag);
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ(flag, c.flag) << c.x;
  }
  // Here all 4 values are counted, and the last one is a normal hit with index 3 and flag 0. Only
  // an x beyond it sets flag 1.
  for (const Case& c : {Case{3, 3, 0}, Case{3.5f, 3, 1}, Case{-1, 0, -1}, Case{1.5f, 1, 0}, Case{0, 0, 0}}) {
    int32_t index = -9, flag = -9;
    TGF_Find_Break(xt, 4, c.x, &index, &flag);
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ(flag, c.flag) << c.x;
  }
  // A long array gallops and bisects to the same answer as a linear scan.
  std::vector<double> many(1000);
  // Integer division makes runs of three equal knots. For x = 17 these are indexes 51 to 53, and
  // the answer must be the last, 53, since only there does a non-empty interval begin.
  for (size_t i = 0; i < many.size(); ++i) many[i] = double(i / 3);  // repeated knots
  for (double x : {0.5, 17.0, 100.2, 332.9}) {
    int32_t index, flag;
    TGF_Knot_Interval(many.data(), 999, x, &index, &flag);
    int32_t expected = 0;
    for (int32_t i = 0; i < 999; ++i)
      if (many[i] <= x) expected = i;
    EXPECT_EQ(index, expected) << x;
    EXPECT_EQ(flag, 0);
  }
}

TEST(BSplines, UniformCubicBasisAndEndRules) {
  const double t[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  double b[4];
  // x lies on a knot, so the fourth function is only just starting and weighs nothing; the other
  // three add up to 1.
  TGF_BSpline_Basis(t, 4, 0, 3.0, 3, b);
  EXPECT_NEAR(b[0], 1.0 / 6, 1e-15);
  EXPECT_NEAR(b[1], 4.0 / 6, 1e-15);
  EXPECT_NEAR(b[2], 1.0 / 6, 1e-15);
  EXPECT_NEAR(b[3], 0, 1e-15);

  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1}, c[4] = {2, 5, -1, 7};
  // The fourth derivative of a cubic is zero everywhere.
  EXPECT_EQ(TGF_BSpline_Value(knots, c, 4, 4, 0.5, 4), 0.0);
  // Left of the knots the first coefficient is returned. From the right end on it is the last one,
  // even when a derivative is asked for, as the fourth check shows.
  EXPECT_EQ(TGF_BSpline_Value(knots, c, 4, 4, -0.5, 0), 2.0);
  EXPECT_EQ(TGF_BSpline_Value(knots, c, 4, 4, 1.0, 0), 7.0);
  EXPECT_EQ(TGF_BSpline_Value(knots, c, 4, 4, 1.0, 2), 7.0);

  // Order 1: one coefficient per non-empty interval.
  const double step[4] = {0, 1, 1, 3}, sc[3] = {4, 5, 6};
  double* breaks = nullptr;
  double* coef = nullptr;
  int32_t l = 0;
  // The middle interval, from 1 to 1, is empty, so its coefficient 5 is dropped and two pieces
  // remain. Both arrays are allocated by the call and freed by the caller, who must give the
  // sizes: l + 1 breaks and l times the order coefficients.
  TGF_BSpline_To_PP(step, sc, 3, 1, &breaks, &coef, &l, nullptr);
  ASSERT_EQ(l, 2);
  EXPECT_EQ(std::vector<double>(breaks, breaks + 3), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(std::vector<double>(coef, coef + 2), (std::vector<double>{4, 6}));
  VM_Free_Mem(3 * 8, &breaks);
  VM_Free_Mem(2 * 8, &coef);

  // An inner double knot is listed once among the breaks.
  const double dk[9] = {0, 0, 0, 1, 1, 2, 2, 2, 2}, dc[6] = {0, 1, 2, 3, 4, 5};
  TGF_BSpline_To_PP(dk, dc, 6, 3, &breaks, &coef, &l, nullptr);
  ASSERT_EQ(l, 2);
  EXPECT_EQ(std::vector<double>(breaks, breaks + 3), (std::vector<double>{0, 1, 2}));
  // The samples fall on both sides of the double knot at 1, so each piece is checked.
  for (double x : {0.25, 0.9, 1.5})
    EXPECT_NEAR(TGF_PP_Value(breaks, coef, l, 3, x, 0), TGF_BSpline_Value(dk, dc, 6, 3, x, 0), 1e-12) << x;
  VM_Free_Mem(3 * 8, &breaks);
  VM_Free_Mem(6 * 8, &coef);
}

TEST(BSplines, BezierAsBSplineMatchesItsBernsteinForm) {
  const double cx[4] = {0, 1, 3, 4}, cy[4] = {0, 3, 2, -1};
  int rc = -1;
  std::istringstream numpy(quilltest::runPython(
      "import numpy as np\n"
      "cx = np.array([0, 1, 3, 4.]); cy = np.array([0, 3, 2, -1.])\n"
      "for i in range(100):\n"
      "    t = i / 100; s = 1 - t\n"
      "    b = np.array([s**3, 3*s*s*t, 3*s*t*t, t**3])\n"
      "    d1 = np.array([-3*s*s, 3*s*s - 6*s*t, 6*s*t - 3*t*t, 3*t*t])\n"
      "    d2 = np.array([6*s, -12*s + 6*t, 6*s - 12*t, 6*t])\n"
      "    print(*(repr(float(v)) for v in (b@cx, b@cy, d1@cx, d1@cy, d2@cx, d2@cy)))\n",
      {}, &rc));
  ASSERT_EQ(rc, 0);
  // With all knots at the two ends there is a single piece, and the B-spline coefficients are the
  // Bezier's control points.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const float kf[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const float cxf[4] = {0, 1, 3, 4}, cyf[4] = {0, 3, 2, -1};
  double *breaks = nullptr, *breaksY = nullptr, *coefX = nullptr, *coefY = nullptr;
  int32_t l = 0;
  TGF_BSpline_To_PP(knots, cx, 4, 4, &breaks, &coefX, &l, nullptr);
  TGF_BSpline_To_PP(knots, cy, 4, 4, &breaksY, &coefY, &l, nullptr);
  ASSERT_EQ(l, 1);
  float *fb = nullptr, *fx = nullptr, *fy = nullptr;
  int32_t fl = 0;
  // Both coordinates share one array of breaks, so there are three arrays to free and not four.
  TGF_BSpline_To_PP_XY(kf, cxf, cyf, 4, 4, &fb, &fx, &fy, &fl, nullptr);
  ASSERT_EQ(fl, 1);
  EXPECT_EQ(fb[0], 0.0f);
  EXPECT_EQ(fb[1], 1.0f);
  // t stops at 0.99 because at 1 the end rule returns the last coefficient for derivatives too,
  // which would not match numpy.
  for (int i = 0; i < 100; ++i) {
    const double t = i / 100.0;
    double want[6];
    for (double& w : want) numpy >> w;
    ASSERT_TRUE(numpy.good());
    for (int j = 0; j < 3; ++j) {
      // want holds x and y in turn for the value, then the first and second derivatives, so 2 * j
      // is x and 2 * j + 1 is y.
      EXPECT_NEAR(TGF_BSpline_Value(knots, cx, 4, 4, t, j), want[2 * j], 1e-12) << t << " j=" << j;
      EXPECT_NEAR(TGF_BSpline_Value(knots, cy, 4, 4, t, j), want[2 * j + 1], 1e-12);
      EXPECT_NEAR(TGF_PP_Value(breaks, coefX, l, 4, t, j), want[2 * j], 1e-12);
      // The y coefficients may be used with the breaks of x because both came from the same knots.
      EXPECT_NEAR(TGF_PP_Value(breaks, coefY, l, 4, t, j), want[2 * j + 1], 1e-12);
      // The float allowance grows with the result: for a value of 18 it is 1e-5 * 19 = 1.9e-4.
      EXPECT_NEAR(TGF_BSpline_Value(kf, cxf, 4, 4, float(t), j), want[2 * j], 1e-5 * (1 + std::fabs(want[2 * j])));
      EXPECT_NEAR(TGF_PP_Value(fb, fy, fl, 4, float(t), j), want[2 * j + 1], 1e-5 * (1 + std::fabs(want[2 * j + 1])));
    }
  }
  VM_Free_Mem(2 * 8, &breaks);
  VM_Free_Mem(2 * 8, &breaksY);
  VM_Free_Mem(4 * 8, &coefX);
  VM_Free_Mem(4 * 8, &coefY);
  VM_Free_Mem(2 * 4, &fb);
  VM_Free_Mem(4 * 4, &fx);
  VM_Free_Mem(4 * 4, &fy);
}

}  // namespace curve_test
