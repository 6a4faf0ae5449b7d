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

// The glyph's header values, rounded: advance, side bearing and bounds.
struct Metrics {
  int32_t advance = 0, lsb = 0, xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool read(const ik_char* ch) {
    return round16(ch->advance_width, &advance) && round16(ch->lsb, &lsb) && round16(ch->xmin, &xMin) &&
           round16(ch->xmax, &xMax) && round16(ch->ymin, &yMin) && round16(ch->ymax, &yMax);
  }
};

// True when every point rounds into 16 bits.
bool pointsFit(const ik_char* ch) {
  for (int32_t i = 0; i < ch->points.count; ++i) {
    int32_t v = 0;
    if (!round16(ch->points.x[i], &v) || !round16(ch->points.y[i], &v)) return false;
  }
  return true;
}

// The glyph's points as flags and x and y deltas: flags repeat-compressed,
// deltas in 0, 1 or 2 bytes.
class PointWriter {
 public:
  PointWriter(const ik_char* ch, int32_t startX) : ch_(ch), px_(startX) {}

  // Each contour from its last position, then its second to second-last;
  // false when a delta leaves 16 bits.
  bool write() {
    int32_t first = 0;
    for (int32_t k = 0; k < ch_->contours.count; ++k) {
      const int32_t last = ch_->contours.last[k];
      emit(last);
      for (int32_t p = first + 1; p <= last - 1; ++p) emit(p);
      first = last + 1;
    }
    closeRun();
    return ok_;
  }
  void appendTo(std::vector<uint8_t>& bytes) const {
    bytes.insert(bytes.end(), flags_.begin(), flags_.end());
    bytes.insert(bytes.end(), xs_.begin(), xs_.end());
    bytes.insert(bytes.end(), ys_.begin(), ys_.end());
  }

 private:
  // A delta's bytes and its flag bits: same-or-positive and short forms.
  static void delta(int32_t d, uint8_t shortBit, uint8_t sameBit, uint8_t& f, std::vector<uint8_t>& to) {
    if (d == 0) {
      f |= sameBit;
    } else if (d >= -255 && d <= 255) {
      f |= shortBit;
      if (d > 0) f |= sameBit;
      to.push_back(uint8_t(d < 0 ? -d : d));
    } else {
      put16(to, d);
    }
  }
  void emit(int32_t p) {
    int32_t x = 0, y = 0;
    round16(ch_->points.x[p], &x);
    round16(ch_->points.y[p], &y);
    const int32_t dx = x - px_, dy = y - py_;
    px_ = x, py_ = y;
    if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) ok_ = false;
    uint8_t f = (ch_->points.labels[p] & TT_LABEL_BITS) != 14 ? 0x01 : 0x00;
    delta(dx, 0x02, 0x10, f, xs_);
    delta(dy, 0x04, 0x20, f, ys_);
    flag(f);
  }
  void flag(uint8_t f) {
    if (!any_) {
      flags_.push_back(f);
      lastFlag_ = f;
      any_ = true;
      return;
    }
    if (f == lastFlag_ && run_ < 255) {
      ++run_;
      return;
    }
    closeRun();
    flags_.push_back(f);
    lastFlag_ = f;
  }
  void closeRun() {
    if (run_ == 1) flags_.push_back(lastFlag_);
    if (run_ >= 2) {
      flags_.back() |= 0x08;
      flags_.push_back(uint8_t(run_));
    }
    run_ = 0;
  }

  const ik_char* ch_;
  int32_t px_, py_ = 0;
  std::vector<uint8_t> flags_, xs_, ys_;
  uint8_t lastFlag_ = 0;
  int run_ = 0;
  bool any_ = false, ok_ = true;
};

// The glyph description: header, contour ends, program and points, padded
// to an even length; false when a delta leaves 16 bits.
bool glyphBytes(const ik_char* ch, const Metrics& m, int32_t xMax, const uint8_t* program, int32_t programLength,
                int32_t points, std::vector<uint8_t>& bytes) {
  const int32_t contours = ch->contours.count;
  bytes.reserve(size_t(12 + 2 * contours + programLength + 5 * points));
  put16(bytes, contours);
  put16(bytes, m.lsb);
  put16(bytes, m.yMin);
  put16(bytes, xMax);
  put16(bytes, m.yMax);
  for (int32_t k = 0; k < contours; ++k) put16(bytes, ch->contours.last[k] - k - 1);
  put16(bytes, programLength);
  if (programLength > 0) bytes.insert(bytes.end(), program, program + programLength);
  // x shifted so the left edge lies at the side bearing.
  PointWriter writer(ch, m.xMin - m.lsb);
  if (!writer.write()) return false;
  writer.appendTo(bytes);
  if (bytes.size() % 2) bytes.push_back(0);
  return true;
}

void setHeader(const ik_char* ch, const Metrics& m, int32_t xMax, int32_t points, int32_t contours,
               tt_glyph_record* out) {
  out->char_number = uint32_t(ch->number);
  out->advance_width = int16_t(m.advance);
  out->lsb = int16_t(m.lsb);
  out->x_min = int16_t(m.lsb);
  out->y_min = int16_t(m.yMin);
  out->x_max = int16_t(xMax);
  out->y_max = int16_t(m.yMax);
  out->glyph_points = int16_t(points);
  out->glyph_contours = int16_t(contours);
  out->counts[0] = out->counts[1] = 0;
  out->glyph_data = nullptr;
  out->glyph_size = 0;
}

// Owns the generated program until the glyph bytes hold a copy.
struct Program {
  uint8_t* bytes = nullptr;
  ~Program() { std::free(bytes); }
};

}  // namespace

int16_t ttglyfencode(const hint_pair_lists* control, ik_char* ch, int form, tt_glyph_record* out) {
  if (!ch || !out) return TT_BAD_RECORD;
  const int32_t pointCount = ch->points.count;
  const int32_t contours = pointCount >= 2 ? ch->contours.count : 0;
  if (contours > 0 && (!tt_contours_valid(ch) || contours > 0x7FFF)) return TT_BAD_RECORD;
  const int32_t points = pointCount - contours;
  Metrics m;
  if (!m.read(ch)) return TT_BAD_RECORD;
  Program program;
  if (contours > 0) {
    // The points first: a coordinate outside 16 bits fails before the
    // generator runs.
    if (!pointsFit(ch)) return TT_BAD_RECORD;
    const int16_t st = form == 0 ? ttinstrgen(control, ch, &program.bytes, out) : ttinstrtext(control, ch, out);
    if (st) return st;
  } else {
    out->instruction_length = 0;
    out->push_count = 0;
    m.lsb = 0;
  }
  const int32_t xMax = m.xMax + m.lsb - m.xMin;
  if (xMax < -32768 || xMax > 32767 || points > 0xFFFF) return TT_BAD_RECORD;
  setHeader(ch, m, xMax, points, contours, out);
  if (contours <= 0) {
    out->instruction_length = 0;
    return TT_OK;
  }
  std::vector<uint8_t> bytes;
  try {
    if (!glyphBytes(ch, m, xMax, program.bytes, form == 0 ? out->instruction_length : 0, points, bytes))
      return TT_BAD_RECORD;
  } catch (const std::bad_alloc&) {
    return TT_NO_MEMORY;
  }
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
