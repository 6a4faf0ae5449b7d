// Small numeric routines shared by the engine and the contour geometry
// library: the engine's random generator, signs, colour keys, quadrants and
// exact array comparisons.
#pragma once

#include <cstdint>

// Linear congruential step seed = seed * 69069 + 1 mod 2^32; returns the
// new seed / 2^32 as a float in [0, 1].
float PS_Random(uint32_t* seed);
// A real converted to a 32-bit integer by truncation; values outside the
// integer range and NaN give -2147483648.
int32_t PS_Real_To_Int32(double value);
int PS_Sign(double x);
int PS_Sign_Float(float x);
int32_t PS_Pack_RGB(int32_t r, int32_t g, int32_t b);
float PS_Gray_Of_RGB(float r, float g, float b);
// Colour conversions on unclamped components.
void PS_CMYK_To_RGB(float c, float m, float y, float k, float* r, float* g, float* b);
void PS_RGB_To_HSB(float r, float g, float b, float* h, float* s, float* v);
void PS_HSB_To_RGB(float h, float s, float v, float* r, float* g, float* b);

// Quadrant 1..4 of (x, y) about (cx, cy); points on an axis through the
// centre count to the lower or left side.
int TGF_Quadrant(double x, double y, double cx, double cy);
int TGF_Quadrant_Float(float x, float y, float cx, float cy);

bool TGF_Equal_Floats(const float* a, const float* b, int32_t count);
bool TGF_Equal_Doubles(const double* a, const double* b, int32_t count);
void TGF_Set_Double_Pair(double a, double b, double* first, double* second);
