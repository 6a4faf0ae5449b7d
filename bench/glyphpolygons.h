// Glyph outlines as polygon contours for the geometry benches: FreeType's
// outline walk with curves sampled at 8 points each, a closed point-list
// contour from the points, and where the CJK collection is installed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "geometry/contour.h"
#include "geometry/contourbox.h"

namespace benchglyphs {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One Flattener travels as the user pointer through FreeType's outline walk, and the four
// callbacks below fill it. FreeType hands a callback just the control and end points, so `last`
// keeps the current point as the start of the next curve. add() writes to the newest contour, so a
// moveTo must come before it.
struct Flattener {
  std::vector<std::vector<TGF_Point>> contours;
  FT_Vector last{};
  int curveType = TGF_POINT_CURVE;  // the type of the sampled curve points
  void add(int type, double x, double y) { contours.back().push_back({type, float(x), float(y)}); }
};

inline int moveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->contours.emplace_back();
  f->add(TGF_POINT_START, to->x, to->y);
  f->last = *to;
  // Zero lets FT_Outline_Decompose go on; any other value would stop the walk.
  return 0;
}

inline int lineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->add(TGF_POINT_CORNER, to->x, to->y);
  f->last = *to;
  return 0;
}

// Sampling starts at i = 1 because the start point is already in the contour; at i = 8, s is 0 and
// the sample is the end point. From (0,0) over (50,100) to (100,0), i = 4 gives (50,50).
inline int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0, s = 1 - t;
    f->add(f->curveType, s * s * f->last.x + 2 * s * t * c->x + t * t * to->x,
           s * s * f->last.y + 2 * s * t * c->y + t * t * to->y);
  }
  f->last = *to;
  return 0;
}

inline int cubicTo(const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0, s = 1 - t;
    f->add(f->curveType, s * s * s * f->last.x + 3 * s * s * t * a->x + 3 * s * t * t * b->x + t * t * t * to->x,
           s * s * s * f->last.y + 3 * s * s * t * a->y + 3 * s * t * t * b->y + t * t * t * to->y);
  }
  // Moved after the loop, since all eight samples need the old start point.
  f->last = *to;
  return 0;
}

// Three distinct corners become four points, the fourth at the first one's place but with the last
// one's type. `points` must not be empty, as front() and back() are read.
inline TGF_Contour* contourOf(const std::vector<TGF_Point>& points) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
  const bool closes = points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y;
  const int32_t n = int32_t(points.size()) + (closes ? 0 : 1);
  TGF_Alloc_Points(nullptr, c, n);
  for (size_t i = 0; i < points.size(); ++i) TGF_Points(c)[i] = points[i];
  if (!closes) TGF_Points(c)[n - 1] = {points.back().type, points.front().x, points.front().y};
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

inline std::string cjkPath() {
  std::error_code ec;
  // With the error code a missing or unreadable directory ends the search with an empty string
  // instead of an exception.
  for (std::filesystem::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().filename() == "NotoSansCJK-Regular.ttc") return it->path().string();
  return {};
}

}  // namespace benchglyphs
