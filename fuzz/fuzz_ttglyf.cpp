// Builds an IK character record of up to eight closed contours, a hint
// table of all 26 types (point numbers, zones and widths as the input
// gives them, out of range included) and a control record from the input
// bytes, and encodes it as a TrueType glyph in the bytecode and the text
// form; the font library's glyf reader then reads every glyph written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontlib/glyf.h"
#include "fuzz/fuzzikoutline.h"
#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttglyfencode.h"
#include "outline/ikchar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillfuzz::ByteInput in{data, size};
  ik_char* ch = quillfuzz::readIkOutline(in, 1, 40, 1.5f, 1.0f);
  if (!ch) return 0;
  const int32_t n = ch->point_count;
  for (int32_t c = 0; c < ch->contours.count; ++c) ch->contours.depth[c] = int16_t(c % 3);
  ch->advance_width = float(in.word());
  ch->lsb = float(in.word() % 2000);
  ch->xmin = float(in.word() % 2000);
  ch->xmax = float(in.word());
  ch->ymin = float(in.word());
  ch->ymax = float(in.word());
  // The control record: widths with their four settings, zones.
  const int widths = in.byte() % 6, zones = in.byte() % 6;
  std::vector<int16_t> w1(size_t(widths) + 4), w2(size_t(widths) + 4), z1(size_t(zones) + 1), z2(size_t(zones) + 1);
  for (auto* v : {&w1, &w2, &z1, &z2})
    for (int16_t& e : *v) e = in.word();
  hint_pair_lists control{};
  control.lists[0] = {int16_t(widths + 4), int16_t(widths), w1.data(), w2.data()};
  control.lists[1] = {int16_t(zones + 1), int16_t(zones), z1.data(), z2.data()};
  if (in.byte() & 1) ch->pairs = &control;
  const int items = in.byte();
  for (int i = 0; i < items && in.more(); ++i) {
    const int type = 1 + in.byte() % 26;
    int16_t item[4];
    for (int16_t& v : item) v = int16_t(in.byte() % (n + 6) - 3);
    if (AppInst(type, item, ch)) break;
  }
  for (int form : {0, 1 + int(in.byte() % 4)}) {
    tt_glyph_record out{};
    out.text_mode = uint16_t(form);
    if (ttglyfencode(&control, ch, form, &out) == 0 && out.glyph_data) {
      SfntGlyfGlyph g{};
      if (SfntExtIntGlyfGlyph(&g, out.glyph_data, out.glyph_size) != 0) std::abort();
      SfntFreeGlyfGlyph(&g);
    }
    std::free(out.glyph_data);
    std::free(out.text);
  }
  ik_char_delete(&ch);
  return 0;
}
