// The shared records of the CFF kit: status texts, the C library allocator,
// the dictionary and glyph-info initialisers and the glyph-bounds callbacks.
#include "platform/cff/cffkit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* cffErrorText(int code) {
  // The texts stand in the order of CffStatus, so a new status needs its text at the same
  // position; a text left out would shift those after it and leave a null at the end.
  static const char* const kTexts[CFF_ERR_COUNT] = {
    "no error",
    "out of memory",
    "stream error",
    "kit version mismatch",
    "not a CFF version 1 table",
    "bad INDEX",
    "bad DICT",
    "bad charset",
    "bad encoding",
    "bad FDSelect or FD index",
    "more than 65535 glyphs",
    "no font begun",
    "no such glyph",
    "charstring argument stack overflow or underflow",
    "charstring subroutines nested too deep",
    "charstring subroutine number out of range",
    "charstring runs past its end",
    "reserved charstring operator",
    "bad seac component",
    "glyph callback quit",
    "glyph callback failed",
    "calls out of order",
    "duplicate .notdef glyph",
    "duplicate glyph name",
    "duplicate CID",
    "glyph 0 is not .notdef",
    "font has no glyphs",
    "CID glyph in a name-keyed font or the reverse",
  };
  if (code < 0 || code >= CFF_ERR_COUNT) return "unknown error";
  return kTexts[code];
}

// Size 0 is handled first because what realloc does with it varies between C libraries. Only a new
// block is zeroed: bytes gained by resizing hold no set value, and a failed resize returns null
// while the old block stays allocated.
static void* libcManage(CffMemory*, void* ptr, size_t size) {
  if (size == 0) {
    std::free(ptr);
    return nullptr;
  }
  if (ptr) return std::realloc(ptr, size);
  return std::calloc(1, size);
}

void cffDefaultMemory(CffMemory* mem) {
  mem->ctx = nullptr;
  mem->manage = libcManage;
}

void cffInitGlyphInfo(CffGlyphInfo* info) {
  std::memset(info, 0, sizeof *info);
  // Zero is a valid SID, that of .notdef, so the absence of a name needs -1.
  info->nameId = -1;
  info->codes.next = nullptr;
  info->codes.code = CFF_NO_CODE;
}

void cffInitPrivateDict(CffPrivateDict* pd) {
  std::memset(pd, 0, sizeof *pd);
  pd->BlueScale = 0.039625f;
  pd->BlueShift = 7;
  pd->BlueFuzz = 1;
  pd->StdHW = CFF_UNSET_REAL;
  pd->StdVW = CFF_UNSET_REAL;
  pd->ExpansionFactor = 0.06f;
}

void cffInitFontDict(CffFontDict* fd) {
  std::memset(fd, 0, sizeof *fd);
  cffInitPrivateDict(&fd->Private);
}

void cffInitTopDict(CffTopDict* top) {
  // The array is read before the record is cleared, so the caller must have set FDArray, or zeroed
  // it, beforehand.
  auto fdCount = top->FDArray.count;
  auto fdArray = top->FDArray.array;
  std::memset(top, 0, sizeof *top);
  top->FDArray.count = fdCount;
  top->FDArray.array = fdArray;
  top->UnderlinePosition = -100;
  top->UnderlineThickness = 50;
  top->UniqueID = CFF_UNSET_INT;
  top->FSType = CFF_UNSET_INT;
  top->CharstringType = 2;
  top->CIDCount = 8720;
  top->UIDBase = CFF_UNSET_INT;
  top->glyphCount = -1;
  // Each entry is overwritten without releasing anything it pointed to. A null array skips the
  // loop whatever the count says.
  for (int32_t i = 0; fdArray && i < fdCount; ++i) cffInitFontDict(&fdArray[i]);
}

// ---- Glyph bounds ----

namespace {

// The callbacks' direct pointer must be set to a CffBounds before playing.
CffBounds* boundsOf(CffGlyphCallbacks* cb) { return static_cast<CffBounds*>(cb->direct); }

void addPoint(CffBounds* b, float x, float y) {
  // The first point sets all four sides; starting from the zeroed box would wrongly take in the
  // origin.
  if (!(b->flags & 1)) {
    b->left = b->right = x;
    b->bottom = b->top = y;
    b->flags |= 1;
    return;
  }
  b->left = std::min(b->left, x);
  b->right = std::max(b->right, x);
  b->bottom = std::min(b->bottom, y);
  b->top = std::max(b->top, y);
}

// Adds the extrema of one coordinate of a cubic (p0..p3) found where the
// derivative is zero inside (0, 1).
template <typename Add>
void cubicExtrema(double p0, double p1, double p2, double p3, Add add) {
  // a, b and c are the coefficients of the derivative divided by 3, as a t^2 + b t + c. For 0 100
  // 100 0 they are 0, -200 and 100, so the extremum is at t = 0.5 with the value 75.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  double roots[2];
  int n = 0;
  // With no square term the quadratic formula would divide by about zero, so the linear equation
  // is solved instead.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) roots[n++] = -c / b;
  } else {
    const double d = b * b - 4 * a * c;
    if (d >= 0) {
      const double s = std::sqrt(d);
      roots[n++] = (-b + s) / (2 * a);
      roots[n++] = (-b - s) / (2 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // The ends of the curve are already in the box as points, so only roots strictly between them
    // count.
    if (t <= 0 || t >= 1) continue;
    const double u = 1 - t;
    add(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
}

int boundsBegin(CffGlyphCallbacks* cb, CffGlyphInfo*) {
  CffBounds* b = boundsOf(cb);
  b->flags = 0;
  b->left = b->bottom = b->right = b->top = 0;
  b->hAdv = 0;
  b->x = b->y = 0;
  return CFF_BEGIN_CONTINUE;
}
void boundsWidth(CffGlyphCallbacks* cb, double w) { boundsOf(cb)->hAdv = float(w); }
void boundsMove(CffGlyphCallbacks* cb, double x, double y) {
  // Also serves as the line callback, since a straight line reaches its extremes at its ends.
  CffBounds* b = boundsOf(cb);
  addPoint(b, float(x), float(y));
  b->x = float(x);
  b->y = float(y);
}
void boundsCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  CffBounds* b = boundsOf(cb);
  // The end point goes in first, so both ends are in the box before the control points are tested.
  // A cubic stays within the hull of its four points, so control points inside the box rule out
  // any extremum beyond it.
  addPoint(b, float(x3), float(y3));
  // Control points inside the box so far cannot widen it.
  const bool inside = x1 >= b->left && x1 <= b->right && x2 >= b->left && x2 <= b->right &&
                      y1 >= b->bottom && y1 <= b->top && y2 >= b->bottom && y2 <= b->top;
  if (!inside) {
    // b->x and b->y still hold the start of the curve here; they move to its end only after both
    // axes are done.
    cubicExtrema(b->x, x1, x2, x3, [b](double v) {
      b->left = std::min(b->left, float(v));
      b->right = std::max(b->right, float(v));
    });
    cubicExtrema(b->y, y1, y2, y3, [b](double v) {
      b->bottom = std::min(b->bottom, float(v));
      b->top = std::max(b->top, float(v));
    });
  }
  b->x = float(x3);
  b->y = float(y3);
}
void boundsEnd(CffGlyphCallbacks*) {}

}  // namespace

// The entries follow the member order of CffGlyphCallbacks. To use it, copy it and set direct.
// With stem, flex and seac null, no stems arrive, flexes come as two curves, and the parts of an
// accented glyph are played into the same box.
const CffGlyphCallbacks cffBoundsCallbacks = {
  nullptr, nullptr, nullptr, boundsBegin, boundsWidth, boundsMove, boundsMove, boundsCurve,
  nullptr, nullptr, nullptr, nullptr,     boundsEnd,
};
