// Bounded reader and big-endian writer shared by every table codec.
#include "fontlib/reader.h"

#include <cstring>

#include "fontlib/basics.h"

// The result has its own cursor at 0 and its own failed flag, so a bad range here does not mark
// this reader. The caller has to check the reader it gets back. An offset equal to the size with
// length 0 is in range and gives an empty reader that is still ok.
SfntReader SfntReader::sub(uint64_t offset, uint64_t length) const {
  if (!has(offset, length)) {
    SfntReader r;
    r.failed_ = true;
    return r;
  }
  return SfntReader(data_ + offset, length);
}

SfntReader SfntReader::from(uint64_t offset) const {
  // The range check in sub() cannot pass here, so this returns its empty, failed reader.
  if (offset > size_) return sub(offset, 0);
  return SfntReader(data_ + offset, size_ - offset);
}

SfntReader SfntReader::clip(uint64_t start, uint64_t end) const {
  // start is cut first because it is the lower bound for end, which keeps end - start from
  // wrapping. Over 10 bytes, [8, 20) becomes [8, 10) and [12, 20) becomes [10, 10).
  start = start < size_ ? start : size_;
  end = end < start ? start : end < size_ ? end : size_;
  return SfntReader(data_ ? data_ + start : nullptr, end - start);
}

uint32_t SfntReader::u24(uint64_t off) {
  if (!need(off, 3)) return 0;
  const uint8_t* p = data_ + off;
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

uint64_t SfntReader::u64(uint64_t off) {
  if (!need(off, 8)) return 0;
  return (uint64_t(SfntGetULong(data_ + off)) << 32) | SfntGetULong(data_ + off + 4);
}

bool SfntReader::bytes(uint64_t off, void* out, uint64_t length) {
  if (!need(off, length)) return false;
  if (length) std::memcpy(out, data_ + off, size_t(length));
  return true;
}

void SfntWriter::put16(uint16_t v) {
  buf_.push_back(uint8_t(v >> 8));
  buf_.push_back(uint8_t(v));
}

void SfntWriter::put24(uint32_t v) {
  buf_.push_back(uint8_t(v >> 16));
  buf_.push_back(uint8_t(v >> 8));
  buf_.push_back(uint8_t(v));
}

void SfntWriter::put32(uint32_t v) {
  put16(uint16_t(v >> 16));
  put16(uint16_t(v));
}

void SfntWriter::put64(uint64_t v) {
  put32(uint32_t(v >> 32));
  put32(uint32_t(v));
}

void SfntWriter::putBytes(const void* src, size_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(src);
  if (length) buf_.insert(buf_.end(), p, p + length);
}

void SfntWriter::set16(size_t off, uint16_t v) {
  // A patch that does not fit wholly inside the bytes already written is dropped, and the buffer
  // does not grow.
  if (off + 2 <= buf_.size()) SfntPutUShort(v, buf_.data() + off);
}

void SfntWriter::set32(size_t off, uint32_t v) {
  if (off + 4 <= buf_.size()) SfntPutULong(v, buf_.data() + off);
}

SfntStatus SfntWriter::finish(uint8_t** out, uint32_t* length) const {
  const uint64_t rounded = SfntRound4(buf_.size());
  // The allocation size is passed as int32_t, so a larger block is refused before the cast.
  if (rounded > 0x7FFFFFFFu) return SFNT_ERR_BAD_DATA;
  uint8_t* block = static_cast<uint8_t*>(vyrmalloc(int32_t(rounded)));
  if (!block) return SFNT_ERR_NO_MEMORY;
  if (!buf_.empty()) std::memcpy(block, buf_.data(), buf_.size());
  *out = block;
  *length = uint32_t(buf_.size());
  return SFNT_OK;
}
