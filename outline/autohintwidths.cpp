// Standard stem widths of a font and the links that use them.
#include "outline/autohintwidths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>


namespace {

// The width of a link in its direction, or -1 for points outside the record.
int32_t linkWidth(const ik_char* ch, const int16_t* it, int direction) {
  const int32_t n = ch->points.count;
  if (it[0] < 0 || it[0] >= n || it[1] < 0 || it[1] >= n) return -1;
  const float* c = direction == AUTOHINT_WIDTH_X ? ch->points.x : ch->points.y;
  return int32_t(std::lround(std::fabs(double(c[it[0]]) - double(c[it[1]]))));
}

template <class F>
void eachItem(const hint_list& l, F f) {
  const int words = l.usNumOfBytes / 2;
  for (int i = 0; l.items && words >= 3 && i < l.usNumOfInstr; ++i) f(l.items + size_t(i) * size_t(words));
}

// Link types per direction: straight and curved stems.
constexpr int kLinkTypes[2][2] = {{5, 10}, {4, 9}};  // x, y

}  // namespace

void AutohintWidthTally::add(const ik_char* ch) {
  if (!ch || !ch->hints) return;
  for (int d : {AUTOHINT_WIDTH_X, AUTOHINT_WIDTH_Y})
    eachItem(ch->hints[kLinkTypes[d][0] - 1], [&](const int16_t* it) {
      const int32_t w = linkWidth(ch, it, d);
      if (w > 0) widths_[d].push_back(w);
    });
}

autohint_standard_widths AutohintWidthTally::standardWidths(int32_t tolerance) const {
  autohint_standard_widths out{};
  for (int d : {AUTOHINT_WIDTH_X, AUTOHINT_WIDTH_Y}) {
    std::map<int32_t, int32_t> counts;  // width: links
    for (int32_t w : widths_[d]) ++counts[w];
    const int32_t total = int32_t(widths_[d].size());
    while (out.count[d] < AUTOHINT_STANDARD_WIDTHS) {
      // The width with most links within tolerance around it (on a tie the
      // one that more links have exactly), away from the widths taken.
      int32_t best = -1, bestNear = 0, bestExact = 0;
      for (const auto& [w, exact] : counts) {
        bool taken = false;
        for (int k = 0; k < out.count[d]; ++k) taken |= std::abs(w - out.values[d][k]) <= 2 * tolerance;
        if (taken) continue;
        int32_t near = 0;
        for (auto it = counts.lower_bound(w - tolerance); it != counts.end() && it->first <= w + tolerance; ++it)
          near += it->second;
        if (near > bestNear || (near == bestNear && exact > bestExact)) best = w, bestNear = near, bestExact = exact;
      }
      // The first width needs two links; a further one a fifth of them.
      if (best < 0 || bestNear < 2 || (out.count[d] > 0 && bestNear * 5 < total)) break;
      // The width itself: the one most links have exactly in that window.
      int32_t value = best, most = 0;
      for (auto it = counts.lower_bound(best - tolerance); it != counts.end() && it->first <= best + tolerance; ++it)
        if (it->second > most) value = it->first, most = it->second;
      if (value > 0x7FFF) break;
      out.values[d][out.count[d]++] = int16_t(value);
    }
  }
  return out;
}

int autohint_apply_standard_widths(hint_pair_lists* control, ik_char* ch, const autohint_standard_widths* widths,
                                   int32_t tolerance) {
  if (!control || !widths) return 0;
  hint_pair_list& list = control->lists[0];
  const int32_t ny = widths->count[AUTOHINT_WIDTH_Y], nx = widths->count[AUTOHINT_WIDTH_X], added = ny + nx;
  if (added == 0 || list.count < 0 || list.capacity < list.count + 4) return 0;
  // The settings behind the old count move behind the new one.
  const int32_t old = list.count;
  int16_t settings[2][4];
  for (int k = 0; k < 4; ++k) settings[0][k] = list.first[old + k], settings[1][k] = list.second[old + k];
  // A direction with standard widths drops the single width: the standard
  // widths do its work, and a rasteriser may apply a single width to links
  // running one way only (FreeType's MDRP tests the signed distance), which
  // gives one stem width two hinted widths.
  if (ny > 0) settings[0][0] = 0, settings[1][0] = 0;
  if (nx > 0) settings[0][1] = 0, settings[1][1] = 0;
  if (hint_pair_list_grow(&list, old + added + 4)) return 1;
  for (int32_t k = 0; k < ny; ++k) list.first[old + k] = widths->values[AUTOHINT_WIDTH_Y][k], list.second[old + k] = 0;
  for (int32_t k = 0; k < nx; ++k) list.first[old + ny + k] = widths->values[AUTOHINT_WIDTH_X][k], list.second[old + ny + k] = 0;
  list.count = int16_t(old + added);
  for (int k = 0; k < 4; ++k) list.first[list.count + k] = settings[0][k], list.second[list.count + k] = settings[1][k];
  if (!ch || !ch->hints) return 0;
  for (int d : {AUTOHINT_WIDTH_X, AUTOHINT_WIDTH_Y}) {
    const int32_t first = old + (d == AUTOHINT_WIDTH_Y ? 0 : ny), count = widths->count[d];
    for (int type : kLinkTypes[d])
      eachItem(ch->hints[type - 1], [&](int16_t* it) {
        const int32_t w = linkWidth(ch, it, d);
        int32_t best = -1, bestDistance = tolerance + 1;
        for (int32_t k = 0; w >= 0 && k < count; ++k) {
          const int32_t distance = std::abs(w - widths->values[d][k]);
          if (distance < bestDistance) best = first + k, bestDistance = distance;
        }
        it[2] = int16_t(best);
      });
  }
  return 0;
}
