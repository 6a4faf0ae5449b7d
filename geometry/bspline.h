// B-splines (the B-spline kind): interval searches, basis values, de Boor
// evaluation with derivatives, conversion to piecewise-polynomial form
// (breaks and derivative coefficients) and its evaluation, in float and
// double. Scratch comes from the general heap; conversion results from the
// caller's zone.
#pragma once

#include "geometry/contour.h"

void TGF_Knot_Interval(const float* xt, int32_t last, float x, int32_t* index, int32_t* flag);
void TGF_Knot_Interval(const double* xt, int32_t last, double x, int32_t* index, int32_t* flag);
void TGF_Find_Break(const float* values, int32_t count, float x, int32_t* index, int32_t* flag);
void TGF_Find_Break(const double* values, int32_t count, double x, int32_t* index, int32_t* flag);
void TGF_BSpline_Basis(const float* t, int32_t k, int32_t unused, float x, int32_t left, float* b);
void TGF_BSpline_Basis(const double* t, int32_t k, int32_t unused, double x, int32_t left, double* b);
float TGF_BSpline_Value(const float* t, const float* c, int32_t n, int32_t k, float x, int32_t j);
double TGF_BSpline_Value(const double* t, const double* c, int32_t n, int32_t k, double x, int32_t j);
void TGF_BSpline_To_PP(const float* t, const float* c, int32_t n, int32_t k, float** breaks, float** coef,
                       int32_t* l, VM_Zone zone);
void TGF_BSpline_To_PP(const double* t, const double* c, int32_t n, int32_t k, double** breaks, double** coef,
                       int32_t* l, VM_Zone zone);
void TGF_BSpline_To_PP_XY(const float* t, const float* cx, const float* cy, int32_t n, int32_t k, float** breaks,
                          float** coefX, float** coefY, int32_t* l, VM_Zone zone);
float TGF_PP_Value(const float* breaks, const float* coef, int32_t l, int32_t k, float x, int32_t j);
double TGF_PP_Value(const double* breaks, const double* coef, int32_t l, int32_t k, double x, int32_t j);
