// The hint point byte stream: packing and unpacking.
#include "hinting/pshints/psstream.h"

#include <cstdio>
#include <cstdlib>

#include "hinting/stems/stemrecords.h"

uint8_t* putshort_le(int32_t value, uint8_t* out) {
  out[0] = uint8_t(value & 0xFF);
  out[1] = uint8_t((value >> 8) & 0xFF);
  return out + 2;
}

int16_t getshort_le(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] | (bytes[1] << 8))); }

const uint8_t* readshort_le(int16_t* out, const uint8_t* bytes) {
  *out = getshort_le(bytes);
  return bytes + 2;
}

int16_t roundshort(float v) {
  const float r = v < 0 ? v - 0.5f : v + 0.5f;
  if (!(r > -32769.0f && r < 32768.0f)) return r < 0 ? INT16_MIN : INT16_MAX;
  return int16_t(r);
}

uint16_t extbsflags(uint16_t w, int32_t* dx, int32_t* dy) {
  uint16_t f = (w & PS_OFF_CURVE) ? 0x80 : !(w & PS_ON_CURVE) ? 0xFF00 : 0;
  auto delta = [&](int32_t* d, uint16_t zero, uint16_t sign, uint16_t wide) {
    if (*d == 0) {
      f |= zero;
      return;
    }
    if (*d < 0) {
      f |= sign;
      *d = -*d;
    }
    if (*d > 255) f |= wide;
  };
  delta(dx, 0x01, 0x10, 0x04);
  delta(dy, 0x02, 0x20, 0x08);
  if (w & 0xFF) f |= 0x40;
  return f;
}

uint8_t* extbsputpoint(uint16_t f, uint8_t e, int32_t dx, int32_t dy, int32_t code, int wide, uint8_t* out,
                       uint16_t threshold, int16_t* status) {
  *status = PS_OK;
  if (f > 0xFEFF) *out++ = 0xFF;
  *out++ = uint8_t(f & 0xFF);
  if (!(f & 0x01)) {
    if (f & 0x04)
      out = putshort_le(dx, out);
    else
      *out++ = uint8_t(dx);
  }
  if (!(f & 0x02)) {
    if (f & 0x08)
      out = putshort_le(dy, out);
    else
      *out++ = uint8_t(dy);
  }
  if (e == 0) return out;
  *out++ = e;
  if (!(e & 0x08)) return out;
  if (code == 0) *status = PS_ZERO_CODE;
  const int32_t v = uint16_t(code) < threshold ? code - 1 : code;
  if (wide)
    out = putshort_le(v, out);
  else
    *out++ = uint8_t(v & 0xFF);
  return out;
}

namespace {

int16_t badStatus(int16_t s) {
  std::printf("intbs2extbs: returning bad status %d\n", s);
  return s;
}

// Each contour's closing point gives its marks and code to its start: 0,
// 11 for a flag word with bits 0x1F00, 13 when both carry different codes.
int16_t foldClosingPoints(uint16_t* flags, int32_t* codes, int32_t n) {
  int16_t status = PS_OK;
  int32_t s = 0;
  auto fold = [&](int32_t closing) {
    flags[s] |= flags[closing] & 0x3FFF;
    if (codes[s] <= 0)
      codes[s] = codes[closing];
    else if (codes[closing] > 0 && codes[closing] != codes[s])
      status = PS_CODE_CONFLICT;
  };
  for (int32_t i = 1; i < n && status == PS_OK; ++i) {
    if (flags[i] & 0x1F00) return PS_BAD_FLAGS;
    if (!(flags[i] & (PS_ON_CURVE | PS_OFF_CURVE))) {
      fold(i - 1);
      s = i;
    }
  }
  if (status == PS_OK) fold(n - 1);
  return status;
}

// The rounded coordinates, x measured from the leftmost point.
void roundFromLeft(const float* x, const float* y, int32_t n, int16_t* rx, int16_t* ry) {
  int16_t m = 32765;
  for (int32_t j = 0; j < n; ++j) {
    rx[j] = roundshort(x[j]);
    ry[j] = roundshort(y[j]);
    if (rx[j] < m) m = rx[j];
  }
  for (int32_t j = 0; j < n; ++j) rx[j] = int16_t(rx[j] - m);
}

// The points after the first as steps from the point before; a contour's
// closing point (the one before the next contour's start) is left out, its
// marks already folded into the start. 0, 11 or 15.
int16_t packPoints(const uint16_t* flags, const int32_t* codes, int32_t n, const int16_t* rx, const int16_t* ry,
                   int wide, uint16_t threshold, uint8_t*& out) {
  int16_t status = PS_OK;
  auto put = [&](int32_t j, int32_t dx, int32_t dy) {
    const uint16_t f = extbsflags(flags[j], &dx, &dy);
    out = extbsputpoint(f, uint8_t(flags[j] & 0xFF), dx, dy, codes[j], wide, out, threshold, &status);
  };
  put(0, rx[0], ry[0]);
  for (int32_t j = 1; j <= n - 2 && status == PS_OK; ++j) {
    if (flags[j] & 0x1F00) return PS_BAD_FLAGS;
    if (flags[j + 1] & (PS_ON_CURVE | PS_OFF_CURVE)) put(j, rx[j] - rx[j - 1], ry[j] - ry[j - 1]);
  }
  return status;
}

}  // namespace

int16_t intbs2extbs(const float* x, const float* y, uint16_t* flags, int32_t* codes, int32_t point_count,
                    uint8_t* stream, int32_t capacity, uint16_t threshold, int wide, int16_t* rx, int16_t* ry) {
  const int32_t n = point_count;
  if (n < 0 || int64_t(n) * 9 + 4 > capacity) return PS_TOO_MANY;
  uint8_t* out = stream + 2;
  if (n > 0) {
    int16_t status = foldClosingPoints(flags, codes, n);
    if (status) return badStatus(status);
    roundFromLeft(x, y, n, rx, ry);
    status = packPoints(flags, codes, n, rx, ry, wide, threshold, out);
    if (status) return badStatus(status);
  }
  const int32_t length = int32_t(out - stream);
  putshort_le(length, stream);
  if (length % 2) stream[length] = 0;
  return PS_OK;
}

namespace {

// Reads the streams's bytes; nothing beyond its size.
struct StreamReader {
  const uint8_t* bytes;
  int32_t size;
  int at(int32_t i) const { return i >= 0 && i < size ? bytes[i] : 0; }
  int16_t shortAt(int32_t i) const { return int16_t(uint16_t(at(i) | (at(i + 1) << 8))); }
  // The delta of the flag byte at flag_pos: 0 when the flag has zero,
  // else one byte or two (wide) after read_pos, negated with sign. The
  // recogniser's packed-delta reader does the decoding, over a copy of the
  // three bytes it may touch, so that nothing past the stream is read. A
  // wide delta comes back as 16 bits; the points hold 16-bit coordinates,
  // so its sign does not matter.
  int32_t delta(int zero, int wide, int sign, int32_t flagPos, int32_t& readPos) const {
    const uint8_t window[3] = {uint8_t(at(flagPos)), uint8_t(at(readPos + 1)), uint8_t(at(readPos + 2))};
    int16_t cursor = 0, value = 0;
    stem_read_packed_delta(window, uint8_t(zero), uint8_t(wide), uint8_t(sign), 0, &cursor, &value);
    readPos += cursor;
    return value;
  }
};

// The decoder over one call: positions and current points start from the
// kept state and go back into it at the end.
class Decoder {
 public:
  Decoder(const StreamReader& in, ps_point* records, int32_t capacity, const ps_decode_state& st, int32_t pointCount,
          int32_t wideAdd, int32_t length)
      : in_(in),
        records_(records),
        capacity_(capacity),
        pointCount_(pointCount),
        length_(length),
        wideCodes_(pointCount + wideAdd >= 256),
        flagPos_(st.flag_pos),
        readPos_(st.read_pos),
        absolute_(st.absolute != 0),
        startX_(st.start_x),
        startY_(st.start_y),
        curX_(st.cur_x),
        curY_(st.cur_y) {}

  int32_t run();
  void keep(ps_decode_state* st) const {
    st->flag_pos = int16_t(flagPos_), st->read_pos = int16_t(readPos_), st->absolute = absolute_ ? 1 : 0;
    st->start_x = int16_t(startX_), st->start_y = int16_t(startY_);
    st->cur_x = int16_t(curX_), st->cur_y = int16_t(curY_);
  }

 private:
  bool write(int32_t dx, int32_t dy, int32_t x, int32_t y, int label) {
    if (r_ >= capacity_) return false;
    ps_point& p = records_[r_++];
    p.dx = int16_t(dx), p.dy = int16_t(dy), p.x = int16_t(x), p.y = int16_t(y), p.label = int16_t(label);
    return true;
  }
  void readPoint(int32_t& dx, int32_t& dy) {
    dx = in_.delta(0x01, 0x04, 0x10, flagPos_, readPos_);
    dy = in_.delta(0x02, 0x08, 0x20, flagPos_, readPos_);
  }
  // The next point as a step from the current one, written with its label.
  bool step(int label) {
    int32_t dx = 0, dy = 0;
    readPoint(dx, dy);
    curX_ += dx, curY_ += dy;
    if (!write(dx, dy, curX_, curY_, label)) return false;
    extra();
    return true;
  }
  bool contourStart();
  void extra();
  void curveGroup();

  const StreamReader& in_;
  ps_point* records_;
  const int32_t capacity_, pointCount_, length_;
  const bool wideCodes_;
  int32_t flagPos_, readPos_;
  bool absolute_;
  int32_t startX_, startY_, curX_, curY_;
  int32_t r_ = 0;
};

// The extra byte of the record just written: its mark and its code.
void Decoder::extra() {
  if (!(in_.at(flagPos_) & 0x40) || r_ == 0) return;
  ps_point& p = records_[r_ - 1];
  int32_t e = readPos_ + 1;
  const int first = in_.at(e);
  if (first & 0x20) p.mark = (first & 0x04) ? 2 : 1;
  if (first & 0x80) ++e;
  const int b = in_.at(e);
  readPos_ = e;
  if (b & 0x08) {
    const int32_t code = wideCodes_ ? uint16_t(in_.shortAt(e + 1)) : in_.at(e + 1);
    readPos_ = e + (wideCodes_ ? 2 : 1);
    if (b & 0x40) p.code = int16_t(code < pointCount_ ? code + 1 : code);
  }
}

// A contour's first point: absolute for the stream's first, else a step
// from the previous contour's start.
bool Decoder::contourStart() {
  int32_t dx = 0, dy = 0;
  readPoint(dx, dy);
  if (!absolute_) dx += startX_ - curX_, dy += startY_ - curY_;
  curX_ += dx, curY_ += dy;
  startX_ = curX_, startY_ = curY_;
  if (!write(dx, dy, curX_, curY_, 12)) return false;
  extra();
  return true;
}

// An off-curve point and the two points after it: two off-curve records
// and an on-curve end. A contour end or the stream's end among them stops
// the group there, so records and points stay one to one.
void Decoder::curveGroup() {
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      const int32_t next = readPos_ + 1;
      if (next >= length_ || in_.at(next) == 0xFF) break;
      flagPos_ = readPos_ = next;
    }
    if (!step(k == 2 ? 13 : 14)) break;
  }
}

int32_t Decoder::run() {
  bool open = true;  // a contour start is due
  while (r_ < capacity_) {
    if (open) {
      if (!contourStart()) break;
      open = false;
    }
    const int32_t p = readPos_ + 1;
    if (p >= length_) break;
    absolute_ = false;
    flagPos_ = p;
    const int flag = in_.at(p);
    if (flag == 0xFF) {
      if (!write(0, 0, startX_, startY_, -1)) break;
      flagPos_ = readPos_ = p + 1;
      open = true;
      continue;
    }
    readPos_ = p;
    if (!(flag & 0x80)) {
      if (!step(13)) break;
      continue;
    }
    curveGroup();
  }
  // The last contour's end record.
  if (r_ < capacity_ && r_ > 0 && records_[r_ - 1].label != -1) write(0, 0, startX_, startY_, -1);
  return r_;
}

}  // namespace

int32_t extbs2points(const uint8_t* stream, int32_t stream_size, ps_point* records, int32_t capacity,
                     ps_decode_state* st, int32_t point_count, int32_t wide_add, int32_t length) {
  const StreamReader in{stream, stream_size};
  if (st->flag_pos >= length || capacity <= 0) return 0;
  Decoder decoder(in, records, capacity, *st, point_count, wide_add, length);
  const int32_t written = decoder.run();
  decoder.keep(st);
  return written;
}
