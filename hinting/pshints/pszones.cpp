// Zone and point preparation of the PostScript hint generator.
#include "hinting/pshints/pszones.h"

#include <cstdio>

#include "hinting/pshints/psstream.h"

uint16_t ps_zone_code(int index) {
  switch (index) {
    case 0: return 0xFFFE;
    case 1: return 0xFFFD;
    case 2: return 0xFFFF;
    case 3: return 0xFFFC;
    default: return 0;
  }
}

int16_t fogl2intbs(const ik_char* ch, int16_t* labels, float* x, float* y, uint16_t* flags, int32_t* codes,
                   int use_hints, ps_pair_list* hpairs, ps_pair_list* vpairs) {
  const int32_t n = ch->points.count;
  for (int32_t i = 0; i < n; ++i) {
    const int16_t label = ch->points.labels[i];
    labels[i] = label;
    x[i] = ch->points.x[i];
    y[i] = ch->points.y[i];
    codes[i] = -1;
    flags[i] = label == 13 || label == 15 ? PS_ON_CURVE : label == 14 ? PS_OFF_CURVE : 0;
  }
  hpairs->count = vpairs->count = 0;
  if (!ch->hints || !use_hints) return PS_OK;
  auto offCurve = [&](int32_t p) { return p < 0 || p >= n || labels[p] == 14; };
  auto each = [&](int type, auto f) {
    const hint_list& l = ch->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words > 0 && i < l.usNumOfInstr; ++i) f(l.items + size_t(i) * size_t(words));
  };
  bool full = false;
  auto append = [&](ps_pair_list* list, int32_t a, int32_t b) {
    if (list->count >= PS_MAX_PAIRS) {
      full = true;
      return;
    }
    list->pairs[list->count][0] = uint16_t(a);
    list->pairs[list->count][1] = uint16_t(b);
    ++list->count;
  };
  each(3, [&](const int16_t* it) {
    if (offCurve(it[0])) return;
    const uint16_t code = ps_zone_code(it[1]);
    if (!code) {
      std::printf("UNKNOWN FOGL INDEX %d\n", it[1]);
      return;
    }
    append(hpairs, it[0], code);
  });
  each(8, [&](const int16_t* it) {
    int32_t p = it[0];
    if (offCurve(p)) return;
    const uint16_t code = ps_zone_code(it[1]);
    if (!code) {
      std::printf("UNKNOWN FOGL INDEX %d\n", it[1]);
      return;
    }
    // A contour's start gives its mark to the contour's closing point.
    if (labels[p] == 12) {
      int32_t q = p + 1;
      while (q < n && labels[q] != 12) ++q;
      p = q - 1;
    }
    flags[p] |= PS_ON_CURVE | PS_ZONE_MARK;
    codes[p] = code;
  });
  const int order[6] = {4, 5, 9, 10, 11, 12};
  for (int type : order) {
    ps_pair_list* list = type == 4 || type == 9 || type == 11 ? hpairs : vpairs;
    each(type, [&](const int16_t* it) { append(list, it[1], it[0]); });
  }
  return full ? PS_TOO_MANY : PS_OK;
}
