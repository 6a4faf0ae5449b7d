// The placeholder outline held while no glyph can be shown: a crying face
// of ten closed cubic contours on a grid of 0 to 9999 units (15000 an em),
// scaled to the font's em.
#include <cmath>
#include <vector>

#include "glyphmodel/character.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"

namespace {

struct FacePoint {
  float x, y;
  int16_t label;
};

constexpr double kPi = 3.14159265358979323846;

// Cubic segments of an elliptic arc from angle a0 to a1 (degrees) in n
// steps, each ending on an anchor; the arc's first point is not added.
void arc(std::vector<FacePoint>& p, double cx, double cy, double rx, double ry, double a0, double a1, int n) {
  const double step = (a1 - a0) / n * kPi / 180;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    const double t0 = a0 * kPi / 180 + i * step, t1 = t0 + step;
    const double x0 = cx + rx * std::cos(t0), y0 = cy + ry * std::sin(t0);
    const double x1 = cx + rx * std::cos(t1), y1 = cy + ry * std::sin(t1);
    p.push_back({float(x0 - k * rx * std::sin(t0)), float(y0 + k * ry * std::cos(t0)), KXB_CONTROL});
    p.push_back({float(x1 + k * rx * std::sin(t1)), float(y1 - k * ry * std::cos(t1)), KXB_CONTROL});
    p.push_back({float(x1), float(y1), KXB_ANCHOR});
  }
}

void eye(std::vector<FacePoint>& p, float shift) {
  // A flat lid 150 units thick with a half disc hanging below it.
  p.push_back({2067 + shift, 6353, KXB_START});
  p.push_back({3983 + shift, 6353, KXB_ANCHOR});
  p.push_back({3983 + shift, 6203, KXB_ANCHOR});
  p.push_back({3683 + shift, 6203, KXB_ANCHOR});
  arc(p, 3025 + shift, 6203, 658, 480, 0, -180, 4);
  p.push_back({2067 + shift, 6203, KXB_ANCHOR});
  p.push_back({2067 + shift, 6353, KXB_ANCHOR});
}

void tear(std::vector<FacePoint>& p, float x0, float y0) {
  // Pointed top, round bottom: 403 wide, 524 high.
  const float r = 201.5f;
  p.push_back({x0 + r, y0 + 524, KXB_START});
  p.push_back({x0 + 260, y0 + 450, KXB_CONTROL});
  p.push_back({x0 + 403, y0 + 330, KXB_CONTROL});
  p.push_back({x0 + 403, y0 + r, KXB_ANCHOR});
  arc(p, x0 + r, y0 + r, r, r, 0, -180, 2);
  p.push_back({x0, y0 + 330, KXB_CONTROL});
  p.push_back({x0 + 143, y0 + 450, KXB_CONTROL});
  p.push_back({x0 + r, y0 + 524, KXB_ANCHOR});
}

const std::vector<FacePoint>& facePoints() {
  static const std::vector<FacePoint> points = [] {
    std::vector<FacePoint> p;
    // 1: the outer circle, clockwise.
    const FacePoint outer[] = {{5000, 9999, 12}, {7761, 9999, 14}, {9999, 7761, 14}, {9999, 5000, 13},
                               {9999, 2239, 14}, {7761, 0, 14},    {5000, 0, 13},    {2239, 0, 14},
                               {0, 2239, 14},    {0, 5000, 13},    {0, 7761, 14},    {2239, 9999, 14},
                               {5000, 9999, 13}};
    p.insert(p.end(), std::begin(outer), std::end(outer));
    // 2: the mouth, an arc bent downwards with its ends on y 2043.
    p.push_back({3153, 2043, KXB_START});
    arc(p, 5000, 2043, 1847, 1208, 180, 0, 2);
    p.push_back({6447, 2043, KXB_ANCHOR});
    arc(p, 5000, 2043, 1447, 808, 0, 180, 2);
    p.push_back({3153, 2043, KXB_ANCHOR});
    // 3, 4: the eyes.
    eye(p, 0);
    eye(p, 3950);
    // 5: the inner circle, counter-clockwise, so the ring between them stays open.
    const FacePoint inner[] = {{5000, 9500, 12}, {2515, 9500, 14}, {500, 7485, 14}, {500, 5000, 13},
                               {500, 2515, 14},  {2515, 500, 14},  {5000, 500, 13}, {7485, 500, 14},
                               {9500, 2515, 14}, {9500, 5000, 13}, {9500, 7485, 14}, {7485, 9500, 14},
                               {5000, 9500, 13}};
    p.insert(p.end(), std::begin(inner), std::end(inner));
    // 6 to 10: the tears.
    const float corners[5][2] = {{6413, 4178}, {6085, 4733}, {5770, 3812}, {3312, 4821}, {2505, 4178}};
    for (const auto& c : corners) tear(p, c[0], c[1]);
    return p;
  }();
  return points;
}

}  // namespace

void QVYRffCharacter::placeholderMetrics() {
  lsb = rsb = tsb = bsb = xMin = yMin = 0;
  xMax = yMax = 9999 * (unitsPerEm_ / 15000.0);
}

void QVYRffCharacter::buildPlaceholder() {
  deleteOutline();
  const double k = unitsPerEm_ / 15000.0;
  placeholderMetrics();
  const std::vector<FacePoint>& face = facePoints();
  std::vector<float> x, y;
  std::vector<int16_t> labels;
  for (const FacePoint& q : face) {
    x.push_back(float(q.x * k));
    y.push_back(float(q.y * k));
    labels.push_back(q.label);
  }
  outline_ = new QVYRBezierOutline(int(face.size()), x.data(), y.data(), labels.data(), lsb + rsb + xMax - xMin, lsb,
                                   tsb + bsb + yMax - yMin, tsb, int(unitsPerEm_));
  outlineStale = false;
}
