// Glyph outlines caught at fill: a callback on fill records the current
// path as contour operations and clears it; outlines compare with the
// operations fontTools' recording pens write ("M x y", "L x y",
// "C x1 y1 x2 y2 x3 y3", "Z" closed, "E" open; contours without drawing
// left out).
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/item.h"

namespace glyphtest {

inline std::string number(double v) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
  return buffer;
}

// The contours of a path, device coordinates mapped by the inverse of a
// 3x3 matrix given as [a c tx b d ty 0 0 1] (identity when null).
inline std::vector<std::string> contoursOf(const PS_Subpath* path, const float* inverse = nullptr) {
  auto point = [&](float x, float y) {
    double X = x, Y = y;
    if (inverse) {
      X = inverse[0] * x + inverse[1] * y + inverse[2];
      Y = inverse[3] * x + inverse[4] * y + inverse[5];
    }
    return number(X) + " " + number(Y);
  };
  std::vector<std::string> out;
  for (const PS_Subpath* sub = path; sub; sub = sub->next) {
    std::vector<std::string> ops;
    bool drawn = false, closed = false;
    for (const PS_Segment* s = sub->segments; s; s = s->next) {
      switch (s->kind) {
        case PS_SEG_MOVETO:
          ops.push_back("M " + point(s->startX, s->startY));
          break;
        case PS_SEG_LINETO:
          ops.push_back("L " + point(s->u.line.endX, s->u.line.endY));
          drawn = true;
          break;
        case PS_SEG_CURVETO:
          ops.push_back("C " + point(s->u.curve.x1, s->u.curve.y1) + " " + point(s->u.curve.x2, s->u.curve.y2) + " " +
                        point(s->u.curve.x3, s->u.curve.y3));
          drawn = true;
          break;
        case PS_SEG_CLOSEPATH:
          closed = true;
          break;
        default:
          ops.push_back("A");
          drawn = true;
      }
    }
    if (!drawn) continue;
    ops.push_back(closed ? "Z" : "E");
    out.insert(out.end(), ops.begin(), ops.end());
  }
  return out;
}

// The glyphs filled since the last take().
struct FillCatcher {
  static std::vector<std::string>& contours() {
    static std::vector<std::string> all;
    return all;
  }
  static int& fills() {
    static int count = 0;
    return count;
  }
  static PS_Item* onFill(Environment* env) {
    PS_GState* gs = PS_Current_GState(env);
    std::vector<std::string> c = contoursOf(gs->Path);
    contours().insert(contours().end(), c.begin(), c.end());
    fills()++;
    PS_Clear_Current_Path(env);
    return nullptr;
  }
  static void install(Environment* env) {
    PS_Item* error = PS_Set_User_Operator(env, PS_String("fill"), onFill);
    PS_Release_Item(env, &error);
    take();
  }
  static std::vector<std::string> take() {
    std::vector<std::string> c;
    c.swap(contours());
    fills() = 0;
    return c;
  }
};

// Operations equal up to a tolerance in every number.
inline bool sameOps(const std::vector<std::string>& a, const std::vector<std::string>& b, double tolerance,
                    std::string* why = nullptr) {
  if (a.size() != b.size()) {
    if (why) *why = "counts " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    std::istringstream x(a[i]), y(b[i]);
    std::string opA, opB;
    x >> opA;
    y >> opB;
    bool same = opA == opB;
    double u, v;
    while (same && (x >> u)) same = (y >> v) && std::fabs(u - v) <= tolerance;
    if (same && (y >> v)) same = false;
    if (!same) {
      if (why) *why = "op " + std::to_string(i) + ": " + a[i] + " vs " + b[i];
      return false;
    }
  }
  return true;
}

}  // namespace glyphtest
