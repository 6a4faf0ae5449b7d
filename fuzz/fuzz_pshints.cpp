// Builds an IK outline of up to eight closed contours and a hint table
// (types 3, 4, 5, 8 to 12, 18 and 19, point numbers and zone indices as
// the input gives them, out of range included) from the input bytes, and
// runs the PostScript hint generator over them with the output arrays of
// the Type 1 hint record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzikoutline.h"
#include "hinting/pshints/pshintgen.h"
#include "hinting/truetype/hintlists.h"
#include "outline/ikchar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillfuzz::ByteInput in{data, size};
  ik_char* ch = quillfuzz::readIkOutline(in, 2, 63, 15.0f, 15.0f);
  if (!ch) return 0;
  const int32_t n = ch->point_count;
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
