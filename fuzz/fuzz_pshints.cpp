// Builds an IK outline of up to eight closed contours and a hint table
// (types 3, 4, 5, 8 to 12, 18 and 19, point numbers and zone indices as
// the input gives them, out of range included) from the input bytes, and
// runs the PostScript hint generator over them with the output arrays of
// the Type 1 hint record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hinting/pshints/pshintgen.h"
#include "hinting/truetype/hintlists.h"
#include "outline/ikchar.h"

namespace {

struct Input {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const int contours = 1 + in.byte() % 8;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> last;
  for (int c = 0; c < contours && in.more(); ++c) {
    const int count = 2 + in.byte() % 63;
    const size_t first = labels.size();
    for (int i = 0; i < count && in.more(); ++i) {
      const uint8_t l = in.byte();
      labels.push_back(int16_t(i == 0 ? 12 : 13 + l % 3));
      x.push_back(float(in.word()) * (l & 0x80 ? 15.0f : 1.0f));
      y.push_back(float(in.word()) * (l & 0x40 ? 15.0f : 1.0f));
    }
    if (labels.size() == first) break;
    labels.push_back(13);
    x.push_back(x[first]);
    y.push_back(y[first]);
    last.push_back(int32_t(labels.size()) - 1);
  }
  const int32_t n = int32_t(labels.size());
  ik_char* ch = ik_char_new(int32_t(last.size()), n);
  if (!ch) return 0;
  for (int32_t i = 0; i < n; ++i) ch->points.labels[i] = labels[size_t(i)], ch->points.x[i] = x[size_t(i)],
                                  ch->points.y[i] = y[size_t(i)];
  for (size_t c = 0; c < last.size(); ++c) ch->contours.last[c] = last[c];
  ch->points.count = ch->point_count = n;
  ch->contours.count = int32_t(last.size());
  ch->bbox_width = float(in.word());
  ch->ymin = float(in.word());
  ch->ymax = float(in.word());
  static const int kTypes[] = {3, 4, 5, 8, 9, 10, 11, 12, 18, 19};
  while (in.more()) {
    const int type = kTypes[in.byte() % 10];
    int16_t item[4] = {int16_t(in.byte() % (n + 4) - 2), int16_t(in.byte() % (n + 4) - 2), int16_t(in.byte()), 0};
    if (type == 3 || type == 8) item[1] = int16_t(in.byte() % 6 - 1);
    if (AppInst(type, item, ch)) break;
  }
  std::vector<int32_t> arrays[10];
  for (auto& a : arrays) a.assign(PS_MAX_ENTRIES, 0);
  int32_t hints = 0, groups = 0, counters = 0, most = 0;
  const ps_hint_output out{&hints,           &groups,          arrays[0].data(), arrays[1].data(), arrays[2].data(),
                           arrays[3].data(), arrays[4].data(), arrays[5].data(), &counters,        &most,
                           arrays[6].data(), arrays[7].data(), arrays[8].data(), arrays[9].data()};
  const ps_zone_input zones{size % 2 ? 15000 : 1000, 700, 500, -200};
  pshintgen(ch, &zones, &out, int(size % 3 == 0));
  ik_char_delete(&ch);
  return 0;
}
