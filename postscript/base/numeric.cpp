// Small numeric routines of the engine.
#include "postscript/base/numeric.h"

#include <cstdint>
#include <cstring>

// Independent numeric helpers: none calls another, and the only state is the seed that PS_Random
// takes from its caller and replaces with the next one. The result is that new seed divided by
// 2^32; seed 0 gives seed 1.
float PS_Random(uint32_t* seed) {
  if (!seed) return 0.0f;
  // The product stays below 2^49, so a double holds it exactly.
  double x = static_cast<double>(*seed) * 69069.0 + 1.0;
  uint64_t whole = static_cast<uint64_t>(x) % 4294967296ull;
  *seed = static_cast<uint32_t>(whole);
  return static_cast<float>(static_cast<double>(whole) / 4294967296.0);
}

int32_t PS_Real_To_Int32(double value) {
  // NaN fails both comparisons and gives INT32_MIN. The open lower bound admits -2147483648.5,
  // which truncates to INT32_MIN.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Zero counts as positive here but as negative in PS_Sign_Float.
int PS_Sign(double x) { return x >= 0 ? 1 : -1; }
int PS_Sign_Float(float x) { return x > 0 ? 1 : -1; }

int32_t PS_Pack_RGB(int32_t r, int32_t g, int32_t b) { return (r & 255) | (g & 255) << 8 | (b & 255) << 16; }

float PS_Gray_Of_RGB(float r, float g, float b) {
  float mean = static_cast<float>((static_cast<double>(r) + g + b) / 3.0);
  if (0.01 > static_cast<double>(mean)) return 0.0f;
  return mean;
}

int TGF_Quadrant(double x, double y, double cx, double cy) {
  // A point on a centre line goes left or down.
  if (x > cx) return y > cy ? 1 : 4;
  return y > cy ? 2 : 3;
}

int TGF_Quadrant_Float(float x, float y, float cx, float cy) {
  if (x > cx) return y > cy ? 1 : 4;
  return y > cy ? 2 : 3;
}

bool TGF_Equal_Floats(const float* a, const float* b, int32_t count) {
  if (count <= 0) return true;
  if (!a || !b) return a == b;
  // Compares bits, so 0.0 and -0.0 differ.
  return memcmp(a, b, sizeof(float) * static_cast<size_t>(count)) == 0;
}

bool TGF_Equal_Doubles(const double* a, const double* b, int32_t count) {
  if (count <= 0) return true;
  if (!a || !b) return a == b;
  return memcmp(a, b, sizeof(double) * static_cast<size_t>(count)) == 0;
}

void TGF_Set_Double_Pair(double a, double b, double* first, double* second) {
  if (first) *first = a;
  if (second) *second = b;
}
