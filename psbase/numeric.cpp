// Small numeric routines of the engine.
#include "psbase/numeric.h"

#include <cstdint>
#include <cmath>
#include <cstring>

// Advances the caller's seed and returns it scaled; a null seed gives 0. A seed of 1 becomes 69070
// and returns about 0.000016. The result can be exactly 1, because the largest seeds round up when
// narrowed to float.
float PS_Random(uint32_t* seed) {
  if (!seed) return 0.0f;
  // The product stays below 2^49, so a double holds it exactly.
  double x = static_cast<double>(*seed) * 69069.0 + 1.0;
  uint64_t whole = static_cast<uint64_t>(x) % 4294967296ull;
  *seed = static_cast<uint32_t>(whole);
  return static_cast<float>(static_cast<double>(whole) / 4294967296.0);
}

int32_t PS_Real_To_Int32(double value) {
  // The bounds are open and one beyond the integer range, so 2147483647.9 still truncates to
  // 2147483647. The test is negated so that NaN, which fails every comparison, is caught before
  // the cast, whose result would be undefined.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Zero gives 1 here but -1 in PS_Sign_Float, so the two can't be exchanged.
int PS_Sign(double x) { return x >= 0 ? 1 : -1; }
int PS_Sign_Float(float x) { return x > 0 ? 1 : -1; }

// Red takes the lowest byte: (1, 2, 3) gives 1 + 512 + 196608 = 197121. Each component keeps only
// its low eight bits, so 256 becomes 0.
int32_t PS_Pack_RGB(int32_t r, int32_t g, int32_t b) { return (r & 255) | (g & 255) << 8 | (b & 255) << 16; }

float PS_Gray_Of_RGB(float r, float g, float b) {
  float mean = static_cast<float>((static_cast<double>(r) + g + b) / 3.0);
  // Means below 0.01 snap to black: (0.02, 0, 0) has a mean of about 0.0067 and returns 0.
  if (0.01 > static_cast<double>(mean)) return 0.0f;
  return mean;
}

void PS_CMYK_To_RGB(float c, float m, float y, float k, float* r, float* g, float* b) {
  // Black at or below 0 is ignored and at or above 1 gives pure black. Between them it scales the
  // other inks: c = 0.2 with k = 0.5 gives a red of 0.8 * 0.5 = 0.4.
  if (k <= 0) {
    *r = static_cast<float>(1.0 - c);
    *g = static_cast<float>(1.0 - m);
    *b = static_cast<float>(1.0 - y);
  } else if (k >= 1) {
    *r = *g = *b = 0.0f;
  } else {
    *r = static_cast<float>((1.0 - c) * (1.0 - k));
    *g = static_cast<float>((1.0 - m) * (1.0 - k));
    *b = static_cast<float>((1.0 - y) * (1.0 - k));
  }
}

void PS_RGB_To_HSB(float r, float g, float b, float* h, float* s, float* v) {
  // Greys have no hue, and leaving here keeps the divisions by d below from dividing by zero.
  if (r == g && g == b) {
    *h = 0.0f;
    *s = 0.0f;
    *v = r;
    return;
  }
  float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  *v = max;
  double d = static_cast<double>(max) - min;
  double hue;
  if (max == r)
    hue = (static_cast<double>(g) - b) / d;
  else if (max == g)
    hue = (static_cast<double>(b) - r) / d + 2.0;
  else
    hue = (static_cast<double>(r) - g) / d + 4.0;
  // Hue is counted in sixths of the circle and is negative between magenta and red: (1, 0, 0.5)
  // gives -0.5, moved to 5.5, and so h of about 0.917.
  if (hue < 0) hue += 6.0;
  *h = static_cast<float>(hue / 6.0);
  *s = static_cast<float>(d / max);
}

void PS_HSB_To_RGB(float h, float s, float v, float* r, float* g, float* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  double h6 = h * 6.0;
  // The sector by truncation; values beyond any sector take the first.
  double whole = std::trunc(h6);
  // The range test comes before the cast because a huge or NaN value can't be converted to int. A
  // hue of 1 gives sector 6, which takes the default case and yields red, as hue 0 does.
  int i = whole > -7.0 && whole < 7.0 ? static_cast<int>(whole) : 0;
  double f = h6 - whole;
  // For h = 0.25 and s = v = 1, h6 is 1.5, so sector 1 with f = 0.5, p = 0 and q = 0.5 gives (0.5,
  // 1, 0).
  double p = (1.0 - s) * v, q = (1.0 - s * f) * v, t = p - q + v;
  double rgb[3];
  switch (i) {
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    case 5: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    default: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
  }
  *r = static_cast<float>(rgb[0]);
  *g = static_cast<float>(rgb[1]);
  *b = static_cast<float>(rgb[2]);
}

int TGF_Quadrant(double x, double y, double cx, double cy) {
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
  // The comparison is by bytes: 0.0 and -0.0 differ, while NaNs with the same bits are equal.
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
