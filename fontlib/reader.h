// Bounded access to font bytes. Every codec reads through SfntReader, whose
// reads never pass the end of the buffer: a read out of range yields 0 and
// marks the reader failed, so a parse routine can check once and give
// SFNT_ERR_BAD_DATA. SfntWriter collects big-endian output and hands it over
// as a library buffer rounded up to 4 bytes and zero-filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fontlib/status.h"

class SfntReader {
 public:
  SfntReader() = default;
  SfntReader(const uint8_t* data, uint64_t size) : data_(data), size_(data ? size : 0) {}

  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

  // Range checks, in 64 bits so offset + length and count * size cannot wrap.
  bool has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  bool hasArray(uint64_t offset, uint64_t count, uint64_t elemSize) const {
    if (elemSize != 0 && count > (UINT64_MAX / elemSize)) return false;
    return has(offset, count * elemSize);
  }
  // Like has(), and marks the reader failed when the range is missing.
  bool need(uint64_t offset, uint64_t length) {
    if (has(offset, length)) return true;
    failed_ = true;
    return false;
  }
  bool needArray(uint64_t offset, uint64_t count, uint64_t elemSize) {
    if (hasArray(offset, count, elemSize)) return true;
    failed_ = true;
    return false;
  }

  // A reader over a sub-range; an out-of-range request gives an empty, failed one.
  SfntReader sub(uint64_t offset, uint64_t length) const;
  // A reader from offset to the end of this one.
  SfntReader from(uint64_t offset) const;
  // A reader over [start, end) cut to this one's bytes: what of the range
  // lies inside, empty (at the end) when nothing does. Never failed.
  SfntReader clip(uint64_t start, uint64_t end) const;

  // Reads at an absolute offset (inline: codecs read in tight loops).
  uint8_t u8(uint64_t off) { return need(off, 1) ? data_[off] : 0; }
  int8_t s8(uint64_t off) { return int8_t(u8(off)); }
  uint16_t u16(uint64_t off) { return need(off, 2) ? uint16_t((data_[off] << 8) | data_[off + 1]) : 0; }
  int16_t s16(uint64_t off) { return int16_t(u16(off)); }
  uint32_t u24(uint64_t off);
  uint32_t u32(uint64_t off) {
    if (!need(off, 4)) return 0;
    const uint8_t* p = data_ + off;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }
  int32_t s32(uint64_t off) { return int32_t(u32(off)); }
  uint64_t u64(uint64_t off);
  // Copies length bytes; out of range copies nothing and fails.
  bool bytes(uint64_t off, void* out, uint64_t length);

  // Sequential reads from the cursor.
  uint64_t pos() const { return pos_; }
  void seek(uint64_t off) { pos_ = off; }
  void skip(uint64_t n) { pos_ += n; }
  uint8_t next8() { return u8(advance(1)); }
  uint16_t next16() { return u16(advance(2)); }
  int16_t nextS16() { return int16_t(next16()); }
  uint32_t next24() { return u24(advance(3)); }
  uint32_t next32() { return u32(advance(4)); }
  int32_t nextS32() { return int32_t(next32()); }

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  void fail() { failed_ = true; }
  // SFNT_OK, or SFNT_ERR_BAD_DATA once any read went out of range.
  SfntStatus status() const { return failed_ ? SFNT_ERR_BAD_DATA : SFNT_OK; }

 private:
  uint64_t advance(uint64_t n) {
    uint64_t at = pos_;
    pos_ += n;
    return at;
  }

  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  bool failed_ = false;
};

// Host-order words of T already decoded into memory (a cmap subtable body),
// under the same range checks as SfntReader, counted in words: has() says
// whether a run of words lies inside, and a read outside gives 0.
template <class T>
class SfntWords {
 public:
  SfntWords(const void* data, uint64_t bytes)
      : bytes_(static_cast<const uint8_t*>(data), bytes - bytes % sizeof(T)), count_(bytes_.size() / sizeof(T)) {}

  uint64_t count() const { return count_; }
  // SfntReader::has() in words.
  bool has(uint64_t index, uint64_t n = 1) const { return index <= count_ && n <= count_ - index; }
  T operator[](uint64_t index) const {
    T v = 0;
    if (index < count_) std::memcpy(&v, bytes_.data() + index * sizeof(T), sizeof(T));
    return v;
  }

 private:
  SfntReader bytes_;
  uint64_t count_;
};

class SfntWriter {
 public:
  SfntWriter() = default;
  explicit SfntWriter(size_t reserve) { buf_.reserve(reserve); }

  size_t size() const { return buf_.size(); }
  uint8_t* data() { return buf_.data(); }
  const uint8_t* data() const { return buf_.data(); }

  void put8(uint8_t v) { buf_.push_back(v); }
  void put16(uint16_t v);
  void put24(uint32_t v);
  void put32(uint32_t v);
  void put64(uint64_t v);
  void putBytes(const void* src, size_t length);
  void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
  void align4() { zeros((4 - buf_.size() % 4) % 4); }

  // Overwrites at an absolute offset already written (for offsets patched later).
  void set16(size_t off, uint16_t v);
  void set32(size_t off, uint32_t v);

  // Hands the bytes over as a vyrmalloc block of the length rounded up to 4,
  // zero-filled, with the unrounded length in *length. SFNT_ERR_NO_MEMORY
  // leaves both outputs untouched; so does a length past 32 bits (SFNT_ERR_BAD_DATA).
  SfntStatus finish(uint8_t** out, uint32_t* length) const;

 private:
  std::vector<uint8_t> buf_;
};
