// Polynomial pieces (the polynomial kind) and operations on coefficient
// arrays c[0..n] (c[i] belongs to t^i), in float and double. Arrays are
// passed by handle so that a missing array is recognised.
#pragma once

#include "geometry/contour.h"

float TGF_Poly_Eval(float* const* c, int32_t n, float x);
double TGF_Poly_Eval(double* const* c, int32_t n, double x);
float TGF_Poly_Deriv_Eval(float* const* c, int32_t n, float x);
double TGF_Poly_Deriv_Eval(double* const* c, int32_t n, double x);
void TGF_Poly_Scale(float* const* c, int32_t n, float factor);
void TGF_Poly_Scale(double* const* c, int32_t n, double factor);
void TGF_Poly_Add(float* const* p, int32_t m, float* const* q, int32_t n, float* const* r);
void TGF_Poly_Add(double* const* p, int32_t m, double* const* q, int32_t n, double* const* r);
void TGF_Poly_Mult(float* const* p, int32_t m, float* const* q, int32_t n, float* const* r);
void TGF_Poly_Mult(double* const* p, int32_t m, double* const* q, int32_t n, double* const* r);
void TGF_Poly_Compose(float* const* p, int32_t a, float* const* q, int32_t n, float* const* r);
void TGF_Poly_Compose(double* const* p, int32_t a, double* const* q, int32_t n, double* const* r);
