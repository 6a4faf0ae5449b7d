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

namespace {

// The record's points with the flag words the stream starts from; no codes
// yet.
void copyPoints(const ik_char* ch, int16_t* labels, float* x, float* y, uint16_t* flags, int32_t* codes) {
  for (int32_t i = 0; i < ch->points.count; ++i) {
    const int16_t label = ch->points.labels[i];
    labels[i] = label;
    x[i] = ch->points.x[i];
    y[i] = ch->points.y[i];
    codes[i] = -1;
    flags[i] = label == 13 || label == 15 ? PS_ON_CURVE : label == 14 ? PS_OFF_CURVE : 0;
  }
}

// Reads the hint table's zone and stem expressions into the pairs and the
// zone marks of the points.
class TableReader {
 public:
  TableReader(const ik_char* ch, const int16_t* labels, uint16_t* flags, int32_t* codes)
      : ch_(ch), labels_(labels), flags_(flags), codes_(codes), n_(ch->points.count) {}

  // Zone anchors (type 3): a pair of the point and its zone's code.
  void zoneAnchors(ps_pair_list* hpairs) {
    each(3, [&](const int16_t* it) {
      if (offCurve(it[0])) return;
      const uint16_t code = knownZone(it[1]);
      if (code) append(hpairs, it[0], code);
    });
  }
  // Zone points (type 8): the point itself carries the mark and the code.
  void zonePoints() {
    each(8, [&](const int16_t* it) {
      if (offCurve(it[0])) return;
      const uint16_t code = knownZone(it[1]);
      if (!code) return;
      const int32_t p = closingOf(it[0]);
      flags_[p] |= PS_ON_CURVE | PS_ZONE_MARK;
      codes_[p] = code;
    });
  }
  // Stem links, horizontal from types 4, 9 and 11, vertical from 5, 10 and
  // 12: a pair of the moved point and its reference.
  void stems(ps_pair_list* hpairs, ps_pair_list* vpairs) {
    const int order[6] = {4, 5, 9, 10, 11, 12};
    for (int type : order) {
      ps_pair_list* list = type == 4 || type == 9 || type == 11 ? hpairs : vpairs;
      each(type, [&](const int16_t* it) { append(list, it[1], it[0]); });
    }
  }
  bool full() const { return full_; }

 private:
  bool offCurve(int32_t p) const { return p < 0 || p >= n_ || labels_[p] == 14; }
  template <class F>
  void each(int type, F f) const {
    const hint_list& l = ch_->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words > 0 && i < l.usNumOfInstr; ++i) f(l.items + size_t(i) * size_t(words));
  }
  static uint16_t knownZone(int index) {
    const uint16_t code = ps_zone_code(index);
    if (!code) std::printf("UNKNOWN FOGL INDEX %d\n", index);
    return code;
  }
  // A contour's start gives its mark to the contour's closing point.
  int32_t closingOf(int32_t p) const {
    if (labels_[p] != 12) return p;
    int32_t q = p + 1;
    while (q < n_ && labels_[q] != 12) ++q;
    return q - 1;
  }
  void append(ps_pair_list* list, int32_t a, int32_t b) {
    if (list->count >= PS_MAX_PAIRS) {
      full_ = true;
      return;
    }
    list->pairs[list->count][0] = uint16_t(a);
    list->pairs[list->count][1] = uint16_t(b);
    ++list->count;
  }

  const ik_char* ch_;
  const int16_t* labels_;
  uint16_t* flags_;
  int32_t* codes_;
  const int32_t n_;
  bool full_ = false;
};

}  // namespace

int16_t fogl2intbs(const ik_char* ch, int16_t* labels, float* x, float* y, uint16_t* flags, int32_t* codes,
                   int use_hints, ps_pair_list* hpairs, ps_pair_list* vpairs) {
  copyPoints(ch, labels, x, y, flags, codes);
  hpairs->count = vpairs->count = 0;
  if (!ch->hints || !use_hints) return PS_OK;
  TableReader reader(ch, labels, flags, codes);
  reader.zoneAnchors(hpairs);
  reader.zonePoints();
  reader.stems(hpairs, vpairs);
  return reader.full() ? PS_TOO_MANY : PS_OK;
}
