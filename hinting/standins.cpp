// Stand-ins for the autohinter's routines (see standins.h).
#include "hinting/standins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/ikarray.h"

namespace {

void putShort(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t((v >> 8) & 0xFF));
  out.push_back(uint8_t(v & 0xFF));
}

int16_t noStems(int16_t* value, int32_t, const int32_t*, int32_t, const int16_t*, const float*, const float*,
                int32_t* stem_count, stem_records*, float, const autohint_params*, curve_stem_lists* curves) {
  if (value) *value = 0;
  if (stem_count) *stem_count = 0;
  if (curves) *curves = curve_stem_lists{};
  return 0;
}

}  // namespace

// A simple glyph of the record's points without instructions. A contour's
// closing point that repeats its first point is not written (TrueType
// contours close by themselves); its label tells whether the start lies on
// the curve.
int16_t standin_ttglyfencode(hint_pair_lists*, ik_char* ch, int, ttglyf_result* result) {
  if (!ch || !result) return 1;
  result->data = nullptr;
  result->length = 0;
  const int32_t n = ch->points.count, contours = ch->contours.count;
  if (contours == 0) return n == 0 ? 0 : 1;
  if (n <= 0 || contours < 0 || contours > 0x7FFF || !ch->points.labels || !ch->contours.last) return 1;
  std::vector<int> xs, ys, ends;
  std::vector<uint8_t> on;
  int32_t first = 0;
  for (int32_t c = 0; c < contours; ++c) {
    const int32_t last = ch->contours.last[c];
    if (last < first || last >= n) return 1;
    int32_t end = last;
    bool startOn = true;
    if (last > first && ch->points.x[last] == ch->points.x[first] && ch->points.y[last] == ch->points.y[first]) {
      startOn = ch->points.labels[last] != 14;
      end = last - 1;
    }
    for (int32_t i = first; i <= end; ++i) {
      const double vx = ik_round(ch->points.x[i]), vy = ik_round(ch->points.y[i]);
      if (!(std::fabs(vx) <= 32767) || !(std::fabs(vy) <= 32767)) return 2;
      xs.push_back(int(vx));
      ys.push_back(int(vy));
      on.push_back(i == first ? startOn : ch->points.labels[i] != 14);
    }
    ends.push_back(int(xs.size()) - 1);
    first = last + 1;
  }
  if (xs.size() > 0xFFFF) return 2;
  int xmin = xs[0], xmax = xs[0], ymin = ys[0], ymax = ys[0];
  for (size_t i = 1; i < xs.size(); ++i) {
    xmin = std::min(xmin, xs[i]), xmax = std::max(xmax, xs[i]);
    ymin = std::min(ymin, ys[i]), ymax = std::max(ymax, ys[i]);
  }
  std::vector<uint8_t> out, raw, flags, xb, yb;
  putShort(out, contours);
  putShort(out, xmin);
  putShort(out, ymin);
  putShort(out, xmax);
  putShort(out, ymax);
  for (int e : ends) putShort(out, e);
  putShort(out, 0);  // no instructions
  int px = 0, py = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    uint8_t f = on[i] ? 0x01 : 0x00;
    const int dx = xs[i] - px, dy = ys[i] - py;
    px = xs[i], py = ys[i];
    if (dx == 0) {
      f |= 0x10;
    } else if (std::abs(dx) <= 255) {
      f |= 0x02 | (dx > 0 ? 0x10 : 0);
      xb.push_back(uint8_t(std::abs(dx)));
    } else {
      putShort(xb, dx);
    }
    if (dy == 0) {
      f |= 0x20;
    } else if (std::abs(dy) <= 255) {
      f |= 0x04 | (dy > 0 ? 0x20 : 0);
      yb.push_back(uint8_t(std::abs(dy)));
    } else {
      putShort(yb, dy);
    }
    raw.push_back(f);
  }
  // Runs of equal flags as one flag with the repeat bit and a count.
  for (size_t i = 0; i < raw.size();) {
    size_t j = i + 1;
    while (j < raw.size() && raw[j] == raw[i] && j - i < 256) ++j;
    if (j - i > 1) {
      flags.push_back(raw[i] | 0x08);
      flags.push_back(uint8_t(j - i - 1));
    } else {
      flags.push_back(raw[i]);
    }
    i = j;
  }
  out.insert(out.end(), flags.begin(), flags.end());
  out.insert(out.end(), xb.begin(), xb.end());
  out.insert(out.end(), yb.begin(), yb.end());
  result->data = static_cast<uint8_t*>(std::malloc(out.size()));
  if (!result->data) return 17;
  std::memcpy(result->data, out.data(), out.size());
  result->length = uint32_t(out.size());
  return 0;
}

const HintKernel& hinting_standin_kernel() {
  static const HintKernel k = {standin_ttglyfencode, noStems, nullptr, nullptr, nullptr, nullptr, nullptr};
  return k;
}
