// Parameters from settings, zones from metrics and the IK exchange of the
// stem recogniser.
#include "hinting/stems/stemik.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outline/ikarray.h"

namespace {

// A null block, a block without slots and an index outside it all give null, which intOf and
// floatOf turn into 0. An absent setting therefore reads the same as a stored 0.
const stem_settings_slot* settingsSlot(const stem_settings_block* b, int i) {
  return b && b->slots && i >= 0 && i < b->count ? &b->slots[i] : nullptr;
}
int32_t intOf(const stem_settings_block* b, int i, int32_t k = 0) {
  const stem_settings_slot* s = settingsSlot(b, i);
  return s && s->ints && k < s->length ? s->ints[k] : 0;
}
double floatOf(const stem_settings_block* b, int i, int32_t k = 0) {
  const stem_settings_slot* s = settingsSlot(b, i);
  return s && s->floats && k < s->length ? double(s->floats[k]) : 0.0;
}
// A count slot bounded by the length of the array slot it counts.
int32_t countOf(const stem_settings_block* b, int countSlot, int arraySlot) {
  // Only a float array counts as held: a count of 12 over 8 floats gives 8, and a negative count
  // or a slot without floats gives 0.
  const stem_settings_slot* s = settingsSlot(b, arraySlot);
  const int32_t held = s && s->floats ? s->length : 0;
  return std::clamp(intOf(b, countSlot), 0, held);
}


}  // namespace

void stem_params_flags_from_modes(stem_params* p, const stem_settings_block* b) {
  uint16_t f = 0;
  // Slot 8 picks one base pattern; the tests after the switch only add bits to it.
  switch (intOf(b, 8)) {
    case 11: f = 0x5; break;
    case 12: f = 0x9; break;
    case 13: f = 0x4001; break;
    case 14: f = 0x4009; break;
    case 21: f = 0x20; break;
    case 22: f = 0x40; break;
    case 23: f = 0x4040; break;
    case 24: f = 0x8000; break;
    case 25:
    case 26: f = 0xC000; break;
    default: f = 0; break;
  }
  if (intOf(b, 19) == 3) f |= 0x100;
  const int32_t second = intOf(b, 6);
  if (second == 10 || second == 11) f |= 0x10;
  if (second == 11 || second == 1) f |= 0x200;
  if (intOf(b, 74) == 1) f |= 0x400;
  p->flags = int16_t(f);
}

// Fields not assigned here, such as half_width, the width bands and the zone list, keep what they
// held. This must run before stem_zones_from_metrics, which uses flags and y_unit.
int16_t stem_params_from_settings(stem_params* p, const stem_settings_block* b) {
  stem_params_flags_from_modes(p, b);
  p->word4 = int16_t(intOf(b, 9));
  p->tolerance = floatOf(b, 68);
  p->overlap_ratio = 10;
  p->cos_1_degree = std::cos(0.01745329252);
  p->cos_89_degrees = std::cos(1.55334303428);
  p->dot_distance = floatOf(b, 78) == 1.0 ? 0 : 100;
  p->min_segment_length = floatOf(b, 18);
  p->serif_reach = floatOf(b, 20);
  p->zone_tolerance = p->serif_reach / 5;
  p->em_int[0] = intOf(b, 33);
  p->em_int[1] = intOf(b, 34);
  p->em = floatOf(b, 16);
  p->half_height = p->em * 0.22;
  // Mode 26 takes both step counts from em itself, so this must precede the two divisions below.
  // The clamp keeps the conversion in the range of int32_t, outside which it would be undefined.
  if (intOf(b, 8) == 26) p->em_int[0] = p->em_int[1] = int32_t(std::clamp(std::trunc(p->em), -2e9, 2e9));
  p->x_unit = stem_pass_through(p->em / p->em_int[0]);
  p->y_unit = stem_pass_through(p->em / p->em_int[1]);
  p->second_ratio = 300;
  return STEM_OK;
}

// Drops the pointers without freeing them, to start a record whose arrays are not yet set. On a
// record that owns arrays it would leak them.
void stem_params_clear_arrays(stem_params* p) {
  p->zones.entries = nullptr;
  p->zones.kinds = nullptr;
  p->zones.count = p->zones.capacity = 0;
  p->further[0] = p->further[1] = nullptr;
  p->further_count[0] = p->further_count[1] = 0;
}

void stem_params_free_arrays(stem_params* p) {
  stem_zone_list_free(&p->zones);
  stem_release(p->further[0]);
  stem_release(p->further[1]);
  p->further_count[0] = p->further_count[1] = 0;
}

int16_t stem_zones_from_metrics(stem_params* p, const stem_settings_block* b, const uint8_t* extra,
                                size_t extra_length) {
  // The old arrays, and further down the old zone list, are released first, so their pointers must
  // be valid or null on entry.
  stem_release(p->further[0]);
  stem_release(p->further[1]);
  p->further_count[0] = p->further_count[1] = 0;
  // The extra zones: a count and the values, as far as the record holds them.
  int32_t extras = 0;
  const uint8_t* cursor = extra;
  if ((p->flags & 0x40) && extra && extra_length >= 2) {
    int16_t n;
    cursor = read_short_advance(&n, cursor);
    // The stored count is bounded by the bytes present: a record of 10 bytes has room for (10 - 2)
    // / 2 = 4 values even if its count says 9.
    extras = std::clamp<int32_t>(n, 0, int32_t((extra_length - 2) / 2));
  }
  const int32_t tops = countOf(b, 71, 69), bottoms = countOf(b, 72, 70);
  const int32_t capacity = tops + extras + bottoms + 4;
  stem_zone_list& z = p->zones;
  stem_zone_list_free(&z);
  z.entries = static_cast<stem_zone_entry*>(stem_calloc(size_t(capacity), sizeof(stem_zone_entry)));
  z.kinds = static_cast<uint16_t*>(stem_calloc(size_t(capacity), sizeof(uint16_t)));
  if (!z.entries || !z.kinds) {
    stem_zone_list_free(&z);
    return STEM_NO_MEMORY;
  }
  z.capacity = capacity;
  double m3 = intOf(b, 3, 2);
  if (m3 > 0) m3 = -m3;
  const double values[4] = {0, double(intOf(b, 3, 0)), double(intOf(b, 3, 1)), m3};
  const uint16_t kinds[4] = {STEM_ZONE_BOTTOM, STEM_ZONE_TOP, STEM_ZONE_TOP, STEM_ZONE_BOTTOM};
  const bool noKinds = intOf(b, 75) != 0;
  z.count = 4;
  for (int i = 0; i < 4; ++i) {
    z.entries[i].value = values[i];
    z.kinds[i] = (noKinds && i > 0) ? 0 : kinds[i];
  }
  for (int32_t i = 0; i < extras; ++i) {
    int16_t v;
    cursor = read_short_advance(&v, cursor);
    z.entries[z.count].value = v;
    z.kinds[z.count++] = 0;
  }
  // Nearest multiple of y_unit, halves going away from zero: with a unit of 4, 701 gives 175.25
  // steps and the target 700, and 710 gives 177.5 steps and 712.
  auto grid = [&](double v) { return p->y_unit * std::round(v / p->y_unit); };
  for (int32_t i = 0; i < z.count; ++i) z.entries[i].target = grid(z.entries[i].value);
  auto add = [&](int arraySlot, int32_t count, uint16_t kind) {
    // Only entries present before this call are compared, so two values of one array with the same
    // target both get an entry. The tops come second and are therefore compared with the bottoms
    // too.
    const int32_t present = z.count;
    for (int32_t k = 0; k < count; ++k) {
      const double v = floatOf(b, arraySlot, k), target = grid(v);
      int32_t hit = -1;
      for (int32_t i = 0; i < present && hit < 0; ++i)
        if (z.entries[i].target == target) hit = i;
      if (hit >= 0) {
        // The value found on an existing target adds only its kind; the entry keeps its own value.
        // Exact comparison works because both targets are a whole number times the same unit.
        z.kinds[hit] |= kind;
      } else if (z.count < z.capacity) {
        z.entries[z.count] = {v, target};
        z.kinds[z.count++] = kind;
      }
    }
  };
  add(70, bottoms, STEM_ZONE_BOTTOM);
  add(69, tops, STEM_ZONE_TOP);
  return STEM_OK;
}

// ---- IK exchange ----

namespace {

// The length is split over two words and includes them: 1 and 54 give 2048 + 54 = 2102 words, that
// is, 2 and then 350 contours of 6.
int32_t directoryLength(const int16_t* d) { return int32_t(d[0]) * 2048 + d[1]; }

// The character's layout checked against its arrays: the number of
// contours, or -1.
int32_t checkedContours(const stem_ik_character* ik) {
  if (!ik || !ik->header || !ik->directory || ik->directory_length < 2 || ik->header_length < 3) return -1;
  const int32_t length = directoryLength(ik->directory);
  if (length < 2 || length > ik->directory_length) return -1;
  const int32_t contours = (length - 2) / 6;
  const float s = ik->header[2] - 1;
  // The highest word read is header[14 + s], hence the 15. A header[2] of 3 gives s = 2, so 17
  // floats are needed. The negated comparisons, here and for the count, also reject NaN, which
  // would pass the plain opposite tests.
  if (!(s >= 0) || !(s + 15 <= float(ik->header_length))) return -1;
  const int32_t shift = int32_t(s);
  const float count = ik->header[5 + shift];
  if (!(count >= 0) || !(count <= float(ik->point_capacity))) return -1;
  if (count > 0 && (!ik->types || !ik->x || !ik->y)) return -1;
  int64_t sum = 0;
  for (int32_t i = 0; i < contours; ++i) {
    const int16_t n = ik->directory[2 + 6 * i + 5];
    if (n < 1) return -1;
    sum += n;
  }
  // The contour sizes must add up to the point count, so that the last contour's last point is
  // also the last point of the arrays.
  if (sum != int64_t(count)) return -1;
  return contours;
}

}  // namespace

int16_t stem_contours_from_ik(stem_glyph* g, const int16_t* d) {
  g->group_count = 0;
  const int32_t contours = std::max((directoryLength(d) - 2) / 6, 0);
  g->contour_count = contours;
  const size_t n = size_t(std::max(contours, 1));
  g->contour_flags = static_cast<int16_t*>(stem_calloc(n, sizeof(int16_t)));
  g->contour_last_point = static_cast<int32_t*>(stem_calloc(n, sizeof(int32_t)));
  g->contour_sense = static_cast<int16_t*>(stem_calloc(n, sizeof(int16_t)));
  g->contour_extra = static_cast<int16_t*>(stem_calloc(n, sizeof(int16_t)));
  g->group_last_contour = static_cast<int32_t*>(stem_calloc(n, sizeof(int32_t)));
  if (!g->contour_flags || !g->contour_last_point || !g->contour_sense || !g->contour_extra || !g->group_last_contour)
    return STEM_NO_MEMORY;
  const bool bySign = stem_module_state().mode_flags & 0x40;
  int32_t sum = 0;
  for (int32_t i = 0; i < contours; ++i) {
    const int16_t* w = d + 2 + 6 * i;
    sum += w[5];
    // A running sum turns sizes into inclusive last indices: contours of 4 and 3 points end at 3
    // and 6.
    g->contour_last_point[i] = sum - 1;
    g->contour_extra[i] = w[4];
    g->contour_sense[i] = w[3];
    // The two rules differ for even and negative words: 2 gives 0x1 by sign but 0x2 by parity, and
    // so does -1, because -1 % 2 is -1.
    int16_t f = bySign ? (w[3] != 0 ? 0x1 : 0x2) : (w[3] % 2 == 1 ? 0x1 : 0x2);
    f |= w[2] < 0 ? 0x4 : w[2] > 0 ? 0x8 : 0x10;
    g->contour_flags[i] = f;
  }
  return STEM_OK;
}

void stem_glyph_header_from_ik(stem_glyph* g, const float* h) {
  const int32_t s = int32_t(h[2] - 1);
  // Header words are outside input: out-of-range values saturate.
  g->glyph_tag = ik_saturate<int32_t>(h[3]);
  g->word1 = ik_saturate<int16_t>(h[4 + s]);
  g->word2 = ik_saturate<int16_t>(h[14 + s]);
  // A plain cast is enough here because checkedContours has bounded the count by point_capacity; a
  // direct caller must have made the same check.
  g->point_count = int32_t(h[5 + s]);
  double* extents[8] = {&g->x_max, &g->zero1, &g->x_extent, &g->zero2, &g->x_min, &g->x_max2, &g->y_min, &g->y_max};
  for (int k = 0; k < 8; ++k) *extents[k] = h[6 + s + k];
}

int16_t stem_point_flags_from_types(stem_glyph* g, const int16_t* types) {
  const size_t n = size_t(std::max(g->point_count, 1));
  g->points.flags = static_cast<uint32_t*>(stem_calloc(n, sizeof(uint32_t)));
  g->points.link = static_cast<int32_t*>(stem_calloc(n, sizeof(int32_t)));
  g->work = static_cast<int32_t*>(stem_calloc(n, sizeof(int32_t)));
  if (!g->points.flags || !g->points.link || !g->work) return STEM_NO_MEMORY;
  for (int32_t i = 0; i < g->point_count; ++i) {
    switch (types[i]) {
      case STEM_TYPE_START: g->points.flags[i] = STEM_PT_START; break;
      case STEM_TYPE_CORNER: g->points.flags[i] = STEM_PT_CORNER; break;
      case STEM_TYPE_CURVE: g->points.flags[i] = STEM_PT_CURVE; break;
      case STEM_TYPE_TANGENT: g->points.flags[i] = STEM_PT_TANGENT; break;
      default: return STEM_BAD_POINT_TYPE;
    }
  }
  return STEM_OK;
}

int16_t stem_glyph_from_ik(stem_glyph* g, const stem_ik_character* ik) {
  // The check comes before the first allocation and vouches for every index used below. The header
  // is read before the points because it supplies point_count, which sizes their arrays.
  if (checkedContours(ik) < 0) return STEM_IK_MALFORMED;
  if (const int16_t s = stem_contours_from_ik(g, ik->directory)) return s;
  stem_glyph_header_from_ik(g, ik->header);
  g->point_count2 = g->point_count;
  g->points.count = g->point_count;
  g->capacity = std::max(g->point_count, 1);
  const size_t n = size_t(g->capacity);
  g->points.x = static_cast<double*>(stem_alloc(n * sizeof(double)));
  g->points.y = static_cast<double*>(stem_alloc(n * sizeof(double)));
  if (!g->points.x || !g->points.y) return STEM_NO_MEMORY;
  for (int32_t i = 0; i < g->point_count; ++i) {
    g->points.x[i] = ik->x[i];
    g->points.y[i] = ik->y[i];
  }
  return stem_point_flags_from_types(g, ik->types);
}

void stem_glyph_header_to_ik(const stem_glyph* g, stem_ik_character* ik) {
  float* h = ik->header;
  // h[2] is not written, so stem_glyph_header_from_ik finds these words again only if h[2] holds
  // 3.
  h[3] = float(g->glyph_tag);
  h[6] = g->word1;
  h[16] = g->word2;
  h[7] = float(g->point_count);
  const double extents[8] = {g->x_max, g->zero1, g->x_extent, g->zero2, g->x_min, g->x_max2, g->y_min, g->y_max};
  for (int k = 0; k < 8; ++k) h[8 + k] = float(extents[k]);
}

void stem_contours_to_ik(const stem_glyph* g, stem_ik_character* ik) {
  for (int32_t i = 0; i < g->contour_count; ++i) {
    int16_t* w = ik->directory + 2 + 6 * i;
    // Undoes the running sum: last points 3 and 6 give sizes 4 and 3. The two length words of the
    // directory are not touched and must already fit contour_count.
    w[5] = int16_t(i == 0 ? g->contour_last_point[0] + 1 : g->contour_last_point[i] - g->contour_last_point[i - 1]);
    w[4] = g->contour_extra[i];
    w[3] = g->contour_sense[i];
    // Only the negative case is kept apart, so a word read as 0 comes back as 1.
    w[2] = (g->contour_flags[i] & 0x4) ? -1 : 1;
  }
}

void stem_points_to_ik(const stem_glyph* g, stem_ik_character* ik) {
  for (int32_t i = 0; i < g->point_count; ++i) {
    const uint32_t f = g->points.flags[i];
    // The first matching bit wins when a point carries several. A point with none of the four
    // keeps the type already in the array.
    if (f & STEM_PT_START) ik->types[i] = STEM_TYPE_START;
    else if (f & STEM_PT_CORNER) ik->types[i] = STEM_TYPE_CORNER;
    else if (f & STEM_PT_CURVE) ik->types[i] = STEM_TYPE_CURVE;
    else if (f & STEM_PT_TANGENT) ik->types[i] = STEM_TYPE_TANGENT;
    ik->x[i] = float(g->points.x[i]);
    ik->y[i] = float(g->points.y[i]);
  }
}
