// The TrueType simple-glyph encoder.
#include "hinting/truetype/ttglyfencode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hinting/truetype/ttinstrgen.h"
#include "hinting/truetype/tttext.h"

namespace {

// Rounding half away from zero into 32 bits; false outside 16 bits.
bool round16(float v, int32_t* out) {
  const double r = v >= 0 ? std::trunc(double(v) + 0.5) : std::trunc(double(v) - 0.5);
  if (!(r >= -32768 && r <= 32767)) return false;
  *out = int32_t(r);
  return true;
}

void put16(std::vector<uint8_t>& b, int32_t v) {
  b.push_back(uint8_t((v >> 8) & 0xFF));
  b.push_back(uint8_t(v & 0xFF));
}

}  // namespace

int16_t ttglyfencode(const hint_pair_lists* control, ik_char* ch, int form, tt_glyph_record* out) {
  if (!ch || !out) return TT_BAD_RECORD;
  const int32_t pointCount = ch->points.count;
  const int32_t contours = pointCount >= 2 ? ch->contours.count : 0;
  if (contours > 0 && (!tt_contours_valid(ch) || contours > 0x7FFF)) return TT_BAD_RECORD;
  const int32_t points = pointCount - contours;
  int32_t A = 0, L = 0, X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
  if (!round16(ch->advance_width, &A) || !round16(ch->lsb, &L) || !round16(ch->xmin, &X0) ||
      !round16(ch->xmax, &X1) || !round16(ch->ymin, &Y0) || !round16(ch->ymax, &Y1))
    return TT_BAD_RECORD;
  uint8_t* program = nullptr;
  if (contours > 0) {
    // The points first: a coordinate outside 16 bits fails before the
    // generator runs.
    for (int32_t i = 0; i < pointCount; ++i) {
      int32_t v = 0;
      if (!round16(ch->points.x[i], &v) || !round16(ch->points.y[i], &v)) return TT_BAD_RECORD;
    }
    const int16_t st = form == 0 ? ttinstrgen(control, ch, &program, out) : ttinstrtext(control, ch, out);
    if (st) {
      std::free(program);
      return st;
    }
  } else {
    out->instruction_length = 0;
    out->push_count = 0;
  }
  const int32_t I = form == 0 ? out->instruction_length : 0;
  if (contours <= 0) L = 0;
  const int32_t xMax = X1 + L - X0;
  if (xMax < -32768 || xMax > 32767 || points > 0xFFFF) {
    std::free(program);
    return TT_BAD_RECORD;
  }
  out->char_number = uint32_t(ch->number);
  out->advance_width = int16_t(A);
  out->lsb = int16_t(L);
  out->x_min = int16_t(L);
  out->y_min = int16_t(Y0);
  out->x_max = int16_t(xMax);
  out->y_max = int16_t(Y1);
  out->glyph_points = int16_t(points);
  out->glyph_contours = int16_t(contours);
  out->counts[0] = out->counts[1] = 0;
  out->glyph_data = nullptr;
  out->glyph_size = 0;
  if (contours <= 0) {
    out->instruction_length = 0;
    return TT_OK;
  }
  std::vector<uint8_t> bytes, flags, xs, ys;
  try {
    bytes.reserve(size_t(12 + 2 * contours + I + 5 * points));
    put16(bytes, contours);
    put16(bytes, L);
    put16(bytes, Y0);
    put16(bytes, xMax);
    put16(bytes, Y1);
    for (int32_t k = 0; k < contours; ++k) put16(bytes, ch->contours.last[k] - k - 1);
    put16(bytes, I);
    if (I > 0) bytes.insert(bytes.end(), program, program + I);
    // Points: each contour from its last position, then its second to
    // second-last; x shifted so the left edge lies at the side bearing.
    int32_t px = X0 - L, py = 0;
    uint8_t lastFlag = 0;
    int run = 0;
    bool any = false;
    auto closeRun = [&]() {
      if (run == 1) flags.push_back(lastFlag);
      if (run >= 2) {
        flags.back() |= 0x08;
        flags.push_back(uint8_t(run));
      }
      run = 0;
    };
    bool ok = true;
    auto emit = [&](int32_t p) {
      int32_t x = 0, y = 0;
      round16(ch->points.x[p], &x);
      round16(ch->points.y[p], &y);
      const int32_t dx = x - px, dy = y - py;
      px = x, py = y;
      if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) ok = false;
      uint8_t f = (ch->points.labels[p] & TT_LABEL_BITS) != 14 ? 0x01 : 0x00;
      auto delta = [&](int32_t d, uint8_t shortBit, uint8_t sameBit, std::vector<uint8_t>& to) {
        if (d == 0) {
          f |= sameBit;
        } else if (d >= -255 && d <= 255) {
          f |= shortBit;
          if (d > 0) f |= sameBit;
          to.push_back(uint8_t(d < 0 ? -d : d));
        } else {
          put16(to, d);
        }
      };
      delta(dx, 0x02, 0x10, xs);
      delta(dy, 0x04, 0x20, ys);
      if (!any) {
        flags.push_back(f);
        lastFlag = f;
        any = true;
        return;
      }
      if (f == lastFlag && run < 255) {
        ++run;
        return;
      }
      closeRun();
      flags.push_back(f);
      lastFlag = f;
    };
    int32_t first = 0;
    for (int32_t k = 0; k < contours; ++k) {
      const int32_t last = ch->contours.last[k];
      emit(last);
      for (int32_t p = first + 1; p <= last - 1; ++p) emit(p);
      first = last + 1;
    }
    closeRun();
    if (!ok) {
      std::free(program);
      return TT_BAD_RECORD;
    }
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    bytes.insert(bytes.end(), xs.begin(), xs.end());
    bytes.insert(bytes.end(), ys.begin(), ys.end());
    if (bytes.size() % 2) bytes.push_back(0);
  } catch (const std::bad_alloc&) {
    std::free(program);
    return TT_NO_MEMORY;
  }
  std::free(program);
  out->glyph_data = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (!out->glyph_data) return TT_NO_MEMORY;
  std::memcpy(out->glyph_data, bytes.data(), bytes.size());
  out->glyph_size = uint32_t(bytes.size());
  return TT_OK;
}

int16_t ttglyfencode_entry(hint_pair_lists* lists, ik_char* ch, int form, ttglyf_result* result) {
  if (!result) return TT_BAD_RECORD;
  result->data = nullptr;
  result->length = 0;
  tt_glyph_record out{};
  const int16_t st = ttglyfencode(lists, ch, form, &out);
  std::free(out.text);
  if (st) {
    std::free(out.glyph_data);
    return st;
  }
  result->data = out.glyph_data;
  result->length = out.glyph_size;
  return TT_OK;
}
