// Circle geometry.
#include "geometry/circle.h"

#include <cmath>
#include <utility>
#include <vector>

// Computes arc centres from a chord and a signed radius, compares and turns direction vectors, and
// finds the depth parity of a contour. The centre functions are wrappers around one double routine
// and differ in the shortest chord accepted and in the side chosen when the radius is too small
// for the chord. They report failure by returning false and leave the centre unwritten. Zero
// counts as positive for the sign.
float TGF_Sign(float x) { return x < 0 ? -1.0f : 1.0f; }
double TGF_Sign_D(double x) { return x < 0 ? -1.0 : 1.0; }

namespace {

// The centre of the arc from (x1, y1) to (x2, y2) with signed radius r.
// A radius below half the chord still gives a centre at the mirrored
// distance; flipSide puts it on the other side of the chord as well.
bool centre(double x1, double y1, double x2, double y2, double r, double minChord, bool flipSide, double* cx,
            double* cy, double* height) {
  const double dx = x2 - x1, dy = y2 - y1;
  double d2 = dx * dx + dy * dy;
  // A chord shorter than minChord is treated as having no length, which makes the call fail below.
  if (minChord * minChord > d2) d2 = 0;
  // m is the squared distance from the chord to the centre. For (0, 0) to (6, 0) and r = 5 it is
  // 25 - 9 = 16, so k is 4 / 6 and the centre is (3, 4), with an arc height of 5 - 4 = 1; r = -5
  // gives (3, -4).
  double m = r * r - 0.25 * d2;
  double side = r;
  if (std::fabs(m) < 1e-12) {
    m = 0;
  } else if (m < 0) {
    m = -m;
    if (flipSide) side = -r;
  }
  if (!(d2 > 0) || !(m >= 0)) return false;
  if (height) *height = std::fabs(r) - std::sqrt(m);
  const double k = TGF_Sign_D(side) * std::sqrt(m / d2);
  *cx = (x1 + x2) * 0.5 - dy * k;
  *cy = (y1 + y2) * 0.5 + dx * k;
  return true;
}

}  // namespace

bool TGF_Circle_Center(float x1, float y1, float x2, float y2, float r, float* cx, float* cy) {
  return TGF_Circle_Center_Min(x1, y1, x2, y2, r, 0.0f, cx, cy);
}

bool TGF_Circle_Center_Min(float x1, float y1, float x2, float y2, float r, float minChord, float* cx, float* cy) {
  double x, y;
  if (!cx || !cy || !centre(x1, y1, x2, y2, r, minChord, false, &x, &y, nullptr)) return false;
  *cx = static_cast<float>(x);
  *cy = static_cast<float>(y);
  return true;
}

bool TGF_Circle_Center_D(double x1, double y1, double x2, double y2, double r, double* cx, double* cy) {
  if (!cx || !cy) return false;
  return centre(x1, y1, x2, y2, r, 0, true, cx, cy, nullptr);
}

bool TGF_Circle_Center_Height_D(double x1, double y1, double x2, double y2, double r, double* cx, double* cy,
                                double* height) {
  if (!cx || !cy) return false;
  double h = 0;
  if (!centre(x1, y1, x2, y2, r, 0, true, cx, cy, &h)) return false;
  if (height) *height = h;
  return true;
}

void TGF_Opposite_Sides(double ax, double ay, double bx, double by, double cx, double cy, double* crossB,
                        double* crossC, double* dotB, double* dotC, int32_t* side) {
  int32_t s = 0;
  double cb = ax * by - bx * ay;
  double cc = ax * cy - cx * ay;
  double db = 1, dc = 1;
  // side is 1 when b lies right of a, or along it, and c left, and -1 for the reverse. The
  // negative product is flipped so that both come back as magnitudes; with b and c on the same
  // side they keep their signs and the dots stay 1.
  if (cb <= 0 && cc > 0) {
    cb = -cb;
    s = 1;
  } else if (cb > 0 && cc <= 0) {
    cc = -cc;
    s = -1;
  }
  if (s != 0) {
    if (cb < 0.0015 || cc < 0.0015) {
      s = 0;
    } else {
      db = ax * bx + ay * by;
      if (db < 0.1) {
        s = 0;
      } else {
        dc = ax * cx + ay * cy;
        if (dc < 0.1) s = 0;
      }
    }
  }
  if (crossB) *crossB = cb;
  if (crossC) *crossC = cc;
  if (dotB) *dotB = db;
  if (dotC) *dotC = dc;
  if (side) *side = s;
}

bool TGF_Rotate_Tangent(int32_t k, double b1, double c1, double b2, double c2, double* vx, double* vy) {
  if (!vx || !vy) return false;
  const double s = 0.7 * k;
  const double u = (b1 - c1) * s;
  const double w = (b2 - c2) * s;
  double t = 0.7 * (u + w);
  // s enters twice, so g does not depend on the sign of k, while t, the sine of the turn, does.
  // For k = 1 and differences 0.2 and 0.1, u = 0.14, w = 0.07 and t = 0.147; g = 0.103 exceeds w *
  // s = 0.049, so t is cut to 0.07.
  const double g = t * s;
  if (std::fabs(g) <= 0.01) return false;
  if (g > 0 && g > w * s) t = w;
  if (g < 0 && u * s > g) t = u;
  const double c = std::sqrt(1 - t * t);
  const double x = *vx, y = *vy;
  *vx = x * c - y * t;
  *vy = x * t + y * c;
  return true;
}

int TGF_Is_Outer_Contour(const Signet* signet, const TGF_Contour* contour) {
  if (!signet || !contour) return 0;
  // Depth first over the tree, siblings by iteration; each entry is a
  // sibling chain with the parity of its depth (1 at even depths).
  std::vector<std::pair<const TGF_Contour*, int>> chains{{signet->root, 1}};
  while (!chains.empty()) {
    // The entry is copied out because the push below may move the stack's storage.
    auto [c, parity] = chains.back();
    chains.pop_back();
    for (; c; c = c->next) {
      if (c == contour) return parity;
      if (c->inner) chains.push_back({c->inner, 1 - parity});
    }
  }
  // A contour not found in the tree gives 0, the same answer as one at an odd depth.
  return 0;
}
