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

int16_t intbs2extbs(const float* x, const float* y, uint16_t* flags, int32_t* codes, int32_t point_count,
                    uint8_t* stream, int32_t capacity, uint16_t threshold, int wide, int16_t* rx, int16_t* ry) {
  const int32_t n = point_count;
  if (n < 0 || int64_t(n) * 9 + 4 > capacity) return PS_TOO_MANY;
  int16_t status = PS_OK;
  uint8_t* out = stream + 2;
  auto bad = [&](int16_t s) {
    std::printf("intbs2extbs: returning bad status %d\n", s);
    return s;
  };
  if (n > 0) {
    // Each contour's closing point gives its marks and code to its start.
    int32_t s = 0;
    auto fold = [&](int32_t closing) {
      flags[s] |= flags[closing] & 0x3FFF;
      if (codes[s] <= 0)
        codes[s] = codes[closing];
      else if (codes[closing] > 0 && codes[closing] != codes[s])
        status = PS_CODE_CONFLICT;
    };
    for (int32_t i = 1; i < n && status == PS_OK; ++i) {
      if (flags[i] & 0x1F00) return bad(PS_BAD_FLAGS);
      if (!(flags[i] & (PS_ON_CURVE | PS_OFF_CURVE))) {
        fold(i - 1);
        s = i;
      }
    }
    if (status == PS_OK) fold(n - 1);
    if (status) return bad(status);
    int16_t m = 32765;
    for (int32_t j = 0; j < n; ++j) {
      rx[j] = roundshort(x[j]);
      ry[j] = roundshort(y[j]);
      if (rx[j] < m) m = rx[j];
    }
    for (int32_t j = 0; j < n; ++j) rx[j] = int16_t(rx[j] - m);
    auto put = [&](int32_t j, int32_t dx, int32_t dy) {
      const uint16_t f = extbsflags(flags[j], &dx, &dy);
      out = extbsputpoint(f, uint8_t(flags[j] & 0xFF), dx, dy, codes[j], wide, out, threshold, &status);
    };
    put(0, rx[0], ry[0]);
    for (int32_t j = 1; j <= n - 2 && status == PS_OK; ++j) {
      if (flags[j] & 0x1F00) return bad(PS_BAD_FLAGS);
      if (flags[j + 1] & (PS_ON_CURVE | PS_OFF_CURVE)) put(j, rx[j] - rx[j - 1], ry[j] - ry[j - 1]);
    }
    if (status) return bad(status);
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

}  // namespace

int32_t extbs2points(const uint8_t* stream, int32_t stream_size, ps_point* records, int32_t capacity,
                     ps_decode_state* st, int32_t point_count, int32_t wide_add, int32_t length) {
  const StreamReader in{stream, stream_size};
  if (st->flag_pos >= length || capacity <= 0) return 0;
  int32_t flagPos = st->flag_pos, readPos = st->read_pos;
  bool absolute = st->absolute != 0;
  int32_t startX = st->start_x, startY = st->start_y, curX = st->cur_x, curY = st->cur_y;
  int32_t r = 0;
  const bool wideCodes = point_count + wide_add >= 256;
  auto write = [&](int32_t dx, int32_t dy, int32_t x, int32_t y, int label) {
    if (r >= capacity) return false;
    ps_point& p = records[r++];
    p.dx = int16_t(dx), p.dy = int16_t(dy), p.x = int16_t(x), p.y = int16_t(y), p.label = int16_t(label);
    return true;
  };
  // The extra byte of the record just written.
  auto extra = [&]() {
    if (!(in.at(flagPos) & 0x40) || r == 0) return;
    ps_point& p = records[r - 1];
    int32_t e = readPos + 1;
    const int first = in.at(e);
    if (first & 0x20) p.mark = (first & 0x04) ? 2 : 1;
    if (first & 0x80) ++e;
    const int b = in.at(e);
    readPos = e;
    if (b & 0x08) {
      const int32_t code = wideCodes ? uint16_t(in.shortAt(e + 1)) : in.at(e + 1);
      readPos = e + (wideCodes ? 2 : 1);
      if (b & 0x40) p.code = int16_t(code < point_count ? code + 1 : code);
    }
  };
  auto readPoint = [&](int32_t& dx, int32_t& dy) {
    dx = in.delta(0x01, 0x04, 0x10, flagPos, readPos);
    dy = in.delta(0x02, 0x08, 0x20, flagPos, readPos);
  };
  bool open = true;  // a contour start is due
  while (r < capacity) {
    if (open) {
      int32_t dx = 0, dy = 0;
      readPoint(dx, dy);
      if (!absolute) dx += startX - curX, dy += startY - curY;
      curX += dx, curY += dy;
      startX = curX, startY = curY;
      if (!write(dx, dy, curX, curY, 12)) break;
      extra();
      open = false;
    }
    const int32_t p = readPos + 1;
    if (p >= length) break;
    absolute = false;
    flagPos = p;
    const int flag = in.at(p);
    if (flag == 0xFF) {
      if (!write(0, 0, startX, startY, -1)) break;
      flagPos = readPos = p + 1;
      open = true;
      continue;
    }
    readPos = p;
    int32_t dx = 0, dy = 0;
    if (!(flag & 0x80)) {
      readPoint(dx, dy);
      curX += dx, curY += dy;
      if (!write(dx, dy, curX, curY, 13)) break;
      extra();
      continue;
    }
    // An off-curve point and the two points after it: two off-curve records
    // and an on-curve end. A contour end or the stream's end among them
    // stops the group there, so records and points stay one to one.
    for (int k = 0; k < 3; ++k) {
      if (k > 0) {
        const int32_t next = readPos + 1;
        if (next >= length || in.at(next) == 0xFF) break;
        flagPos = readPos = next;
      }
      readPoint(dx, dy);
      curX += dx, curY += dy;
      if (!write(dx, dy, curX, curY, k == 2 ? 13 : 14)) break;
      extra();
    }
  }
  // The last contour's end record.
  if (r < capacity && r > 0 && records[r - 1].label != -1) write(0, 0, startX, startY, -1);
  st->flag_pos = int16_t(flagPos), st->read_pos = int16_t(readPos), st->absolute = absolute ? 1 : 0;
  st->start_x = int16_t(startX), st->start_y = int16_t(startY), st->cur_x = int16_t(curX), st->cur_y = int16_t(curY);
  return r;
}
