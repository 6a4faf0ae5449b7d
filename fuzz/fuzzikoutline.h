// Fuzz input read a byte at a time (zero once it runs out), and the closed
// IK outlines the hinting fuzz targets build from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/ikchar.h"

namespace quillfuzz {

struct ByteInput {
  const uint8_t* p;
  size_t n;
  bool more() const { return n > 0; }
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  int16_t word() { return int16_t(uint16_t(byte() << 8 | byte())); }
};

// An IK character of up to eight closed contours: a contour count byte,
// then per contour a point count byte (minPoints + byte % pointSpan) and per
// point a label byte and 16-bit x and y; the first point starts the contour,
// the others are on or off the curve, and the start is repeated to close it.
// Label bit 7 scales x by xScale, bit 6 y by yScale. Null when the record
// cannot be had.
inline ik_char* readIkOutline(ByteInput& in, int minPoints, int pointSpan, float xScale, float yScale) {
  const int contours = 1 + in.byte() % 8;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> last;
  for (int c = 0; c < contours && in.more(); ++c) {
    const int count = minPoints + in.byte() % pointSpan;
    const size_t first = labels.size();
    for (int i = 0; i < count && in.more(); ++i) {
      const uint8_t l = in.byte();
      labels.push_back(int16_t(i == 0 ? 12 : 13 + l % 3));
      x.push_back(float(in.word()) * (l & 0x80 ? xScale : 1.0f));
      y.push_back(float(in.word()) * (l & 0x40 ? yScale : 1.0f));
    }
    if (labels.size() == first) break;
    labels.push_back(13);
    x.push_back(x[first]);
    y.push_back(y[first]);
    last.push_back(int32_t(labels.size()) - 1);
  }
  const int32_t n = int32_t(labels.size());
  ik_char* ch = ik_char_new(int32_t(last.size()), n);
  if (!ch) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    ch->points.labels[i] = labels[size_t(i)], ch->points.x[i] = x[size_t(i)], ch->points.y[i] = y[size_t(i)];
  for (size_t c = 0; c < last.size(); ++c) ch->contours.last[c] = last[c];
  ch->points.count = ch->point_count = n;
  ch->contours.count = int32_t(last.size());
  return ch;
}

}  // namespace quillfuzz
