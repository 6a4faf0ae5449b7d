// Offset-table writer: numbered blocks appended in any order, offset links
// patched in one pass at the end.
#include "fontlib/offsetwriter.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"

namespace {

// Stays below the int32 maximum, because sizes are cast to int32_t for vyrmalloc, and is a
// multiple of 4, so rounding up a permitted total cannot exceed it.
constexpr uint64_t kMaxBytes = 0x7FFFFFF0u;  // what vyrmalloc can hand out

// Keeps the first error; later ones, often mere consequences of it, do not replace it.
void setStatus(OffsetWriter* w, SfntStatus s) {
  if (w->status == 0) w->status = s;
}

// Grows an array of elemSize-byte items to hold at least need items.
bool growArray(void** items, uint32_t* capacity, uint32_t used, uint64_t need, size_t elemSize) {
  // Capacity doubles from 8, so a need of 20 gives 32, falling back to the exact need when
  // doubling would pass the byte limit. On failure the old array and capacity remain valid.
  if (need <= *capacity) return true;
  uint64_t cap = *capacity ? *capacity : 8;
  while (cap < need) cap *= 2;
  if (cap * elemSize > kMaxBytes) {
    if (need * elemSize > kMaxBytes) return false;
    cap = need;
  }
  void* fresh = vyrmalloc(int32_t(cap * elemSize));
  if (!fresh) return false;
  if (used) std::memcpy(fresh, *items, used * elemSize);
  std::free(*items);
  *items = fresh;
  *capacity = uint32_t(cap);
  return true;
}

// Makes blocks 0 .. block exist. False (status set) for a negative block or no memory.
bool ensureBlock(OffsetWriter* w, int32_t block) {
  if (block < 0) {
    setStatus(w, SFNT_ERR_BAD_DATA);
    return false;
  }
  // Asking for a block beyond the end also creates the gap before it: with 2 blocks, asking for
  // block 5 adds blocks 2 to 5, each empty and with no item yet.
  if (uint32_t(block) < w->blockCount) return true;
  void* items = w->blocks;
  if (!growArray(&items, &w->blockCapacity, w->blockCount, uint64_t(block) + 1, sizeof(OffsetWriterBlock))) {
    setStatus(w, SFNT_ERR_NO_MEMORY);
    return false;
  }
  w->blocks = static_cast<OffsetWriterBlock*>(items);
  for (uint32_t b = w->blockCount; b <= uint32_t(block); ++b) w->blocks[b] = {-1, 0};
  w->blockCount = uint32_t(block) + 1;
  // The new blocks are empty and move nothing, but the cached array has no entries for them.
  w->startsValid = false;
  return true;
}

// A block's start is the sum of the sizes before it: sizes 4, 6 and 2 put block 2 at 10. Numbers
// past the end are clamped and give the total, 12 here.
uint64_t blockStart(const OffsetWriter* w, uint32_t block) {
  if (block > w->blockCount) block = w->blockCount;
  if (w->startsValid) return w->starts[block];
  uint64_t start = 0;
  for (uint32_t i = 0; i < block; ++i) start += w->blocks[i].size;
  return start;
}

// Fills the start cache so that a writing pass finds block starts in O(1).
void cacheStarts(OffsetWriter* w) {
  // If the cache cannot be allocated, no error is set; startsValid stays false and blockStart goes
  // on summing sizes.
  if (w->startsValid) return;
  void* items = w->starts;
  if (!growArray(&items, &w->startsCapacity, 0, uint64_t(w->blockCount) + 1, sizeof(uint64_t))) return;
  w->starts = static_cast<uint64_t*>(items);
  uint64_t start = 0;
  for (uint32_t i = 0; i < w->blockCount; ++i) {
    w->starts[i] = start;
    start += w->blocks[i].size;
  }
  // One extra entry holds the total, matching what blockStart returns for a number equal to
  // blockCount.
  w->starts[w->blockCount] = start;
  w->startsValid = true;
}

// Changes the bookkeeping alone, not the data buffer. Every size change must come through here, so
// that totalBytes stays the sum of the block sizes and stale starts are dropped.
void grow(OffsetWriter* w, int32_t block, uint32_t n) {
  w->blocks[block].size += n;
  w->totalBytes += n;
  if (n) w->startsValid = false;
}

uint64_t totalSize(const OffsetWriter* w) { return w->totalBytes; }

// Inserts n zero bytes into data at position; false when out of memory.
bool insertZeros(OffsetWriter* w, uint64_t position, uint64_t n) {
  if (n == 0) return true;
  uint64_t newLength = uint64_t(w->length) + n;
  if (newLength > kMaxBytes) return false;
  if (newLength > w->dataCapacity) {
    uint64_t cap = w->dataCapacity ? w->dataCapacity : 64;
    while (cap < newLength) cap *= 2;
    if (cap > kMaxBytes) cap = newLength;
    auto* fresh = static_cast<uint8_t*>(vyrmalloc(int32_t(cap)));
    if (!fresh) return false;
    if (w->length) std::memcpy(fresh, w->data, w->length);
    // The window pointer is rebased while the old buffer still exists, because its offset is
    // measured from w->data.
    if (w->openPtr) w->openPtr = fresh + (w->openPtr - w->data);
    std::free(w->data);
    w->data = fresh;
    w->dataCapacity = uint32_t(cap);
  }
  std::memmove(w->data + position + n, w->data + position, size_t(w->length - position));
  std::memset(w->data + position, 0, size_t(n));
  w->length = uint32_t(newLength);
  return true;
}

// Window bytes not yet taken sit in the data but in no block's size. They are squeezed out here,
// since otherwise the blocks behind them would lie further along than blockStart says.
void closeWindow(OffsetWriter* w) {
  if (w->openBlock >= 0 && w->openRemaining) {
    uint64_t at = uint64_t(w->openPtr - w->data);
    std::memmove(w->data + at, w->data + at + w->openRemaining, size_t(w->length - at - w->openRemaining));
    w->length -= w->openRemaining;
  }
  w->openBlock = -1;
  w->openRemaining = 0;
  w->openPtr = nullptr;
}

// Opens a window of n bytes at the end of the block's bytes. False when the
// data cannot grow (status set).
bool openWindow(OffsetWriter* w, int32_t block, uint32_t n) {
  if (w->openBlock == block && w->openRemaining >= n) return true;
  closeWindow(w);
  uint64_t end = blockStart(w, uint32_t(block)) + w->blocks[block].size;
  bool ok;
  // Reserved bytes may be counted in sizes but not yet present in the data. With length 10, end 16
  // and n 2, 8 zeros go in at 10, filling the gap and opening the window at 16.
  if (w->length < end) {
    uint64_t at = w->length;
    ok = insertZeros(w, at, n + (end - at));
  } else {
    // Later blocks shift up by n. Links survive this because they hold block numbers and positions
    // within blocks, not data addresses.
    ok = insertZeros(w, end, n);
  }
  if (!ok) {
    setStatus(w, SFNT_ERR_NO_MEMORY);
    return false;
  }
  w->openBlock = block;
  w->openRemaining = n;
  w->openPtr = w->data + end;
  return true;
}

// Takes n bytes of the open window into the block; returns where they lie.
uint8_t* take(OffsetWriter* w, int32_t block, uint32_t n) {
  uint8_t* at = w->openPtr;
  w->openPtr += n;
  w->openRemaining -= n;
  grow(w, block, n);
  return at;
}

// Bounding the total also keeps every 32-bit block size from overflowing. The 64-bit n lets array
// callers pass count times element size without wrapping.
bool sizeFits(OffsetWriter* w, int32_t block, uint64_t n) {
  if (totalSize(w) + n > kMaxBytes) {
    setStatus(w, SFNT_ERR_BAD_DATA);
    return false;
  }
  return true;
}

// Appends n bytes to the block and returns where to write them, or null.
uint8_t* append(OffsetWriter* w, int32_t block, uint64_t n) {
  // An append of zero bytes still creates the block but returns null, so callers take null as
  // nothing to write; real failures are recorded in the status. The returned pointer holds only
  // until the data next grows or shifts.
  if (!ensureBlock(w, block) || !sizeFits(w, block, n) || n == 0) return nullptr;
  if (!openWindow(w, block, uint32_t(n))) return nullptr;
  return take(w, block, uint32_t(n));
}

}  // namespace

OffsetWriter* OffsetWriterNew() {
  auto* w = static_cast<OffsetWriter*>(vyrmalloc(sizeof(OffsetWriter)));
  if (w) OffsetWriterReset(w);
  return w;
}

// Forgets all pointers without freeing them, so it suits only new or already released storage; use
// OffsetWriterClear on a writer in use. openBlock must be -1 because 0 is a real block number.
void OffsetWriterReset(OffsetWriter* w) {
  if (!w) return;
  std::memset(w, 0, sizeof(*w));
  w->openBlock = -1;
}

void OffsetWriterClear(OffsetWriter* w) {
  if (!w) return;
  std::free(w->data);
  std::free(w->blocks);
  std::free(w->links);
  std::free(w->starts);
  OffsetWriterReset(w);
}

void OffsetWriterDelete(OffsetWriter** writer) {
  if (!writer || !*writer) return;
  OffsetWriterClear(*writer);
  std::free(*writer);
  *writer = nullptr;
}

// Does not reserve the number: repeated calls return the same value until some other call creates
// that block.
uint32_t OffsetWriterNextBlock(const OffsetWriter* w) { return w ? w->blockCount : 0; }

uint32_t OffsetWriterBlockSize(OffsetWriter* w, int32_t block) {
  if (!w || !ensureBlock(w, block)) return 0;
  return w->blocks[block].size;
}

// Unlike the size query, this creates no block. The const_cast is there to fill the start cache,
// which does not alter the layout. The result can change once more bytes are added to earlier
// blocks.
uint32_t OffsetWriterBlockStart(const OffsetWriter* w, int32_t block) {
  if (!w || block < 0) return 0;
  cacheStarts(const_cast<OffsetWriter*>(w));
  return uint32_t(blockStart(w, uint32_t(block)));
}

uint32_t OffsetWriterTotalSize(const OffsetWriter* w) { return w ? uint32_t(totalSize(w)) : 0; }

int32_t OffsetWriterNextItem(OffsetWriter* w, int32_t block) {
  if (!w || !ensureBlock(w, block)) return -1;
  OffsetWriterBlock& b = w->blocks[block];
  b.item = b.item < 0 ? 0 : b.item + 1;
  return b.item;
}

int32_t OffsetWriterItem(OffsetWriter* w, int32_t block) {
  if (!w || !ensureBlock(w, block)) return -1;
  return w->blocks[block].item;
}

// Resets numbering but keeps the bytes, so another pass over the blocks hands out items 0, 1, 2
// again.
void OffsetWriterRestartItems(OffsetWriter* w) {
  if (!w) return;
  for (uint32_t i = 0; i < w->blockCount; ++i) w->blocks[i].item = -1;
}

// Adds n zero bytes, putting off the work on the data buffer when nothing written lies behind the
// block.
void OffsetWriterReserve(OffsetWriter* w, int32_t block, uint32_t n) {
  if (!w || !ensureBlock(w, block) || !sizeFits(w, block, n)) return;
  if (w->openBlock == block && w->openRemaining >= n) {
    take(w, block, n);
    return;
  }
  // In these cases the new zeros fall at or beyond the end of the stored data, so raising the size
  // is enough; a later openWindow or OffsetWriterResolve supplies them. Otherwise stored bytes of
  // later blocks must be moved now.
  if (!w->data || uint32_t(block) + 1 >= w->blockCount ||
      blockStart(w, uint32_t(block)) + w->blocks[block].size >= w->length) {
    grow(w, block, n);  // the bytes appear later as zeros
    return;
  }
  if (openWindow(w, block, n)) take(w, block, n);
}

void OffsetWriterPutUShort(OffsetWriter* w, int32_t block, uint16_t value) {
  if (!w) return;
  if (uint8_t* at = append(w, block, 2)) SfntPutUShort(value, at);
}

void OffsetWriterPutULong(OffsetWriter* w, int32_t block, uint32_t value) {
  if (!w) return;
  if (uint8_t* at = append(w, block, 4)) SfntPutULong(value, at);
}

void OffsetWriterPutUShortArray(OffsetWriter* w, int32_t block, const uint16_t* values, uint32_t count) {
  if (!w) return;
  uint8_t* at = append(w, block, uint64_t(count) * 2);
  // With null values the room has still been appended and stays zero, ready to be filled or
  // patched later.
  if (!at || !values) return;
  for (uint32_t i = 0; i < count; ++i) SfntPutUShort(values[i], at + 2 * i);
}

void OffsetWriterPutULongArray(OffsetWriter* w, int32_t block, const uint32_t* values, uint32_t count) {
  if (!w) return;
  uint8_t* at = append(w, block, uint64_t(count) * 4);
  if (!at || !values) return;
  for (uint32_t i = 0; i < count; ++i) SfntPutULong(values[i], at + 4 * i);
}

// Only records the link: the target's start minus the base's start is computed in
// OffsetWriterResolve, when sizes are final. The position counts from the start of the holder
// block, and width is a code: 0 for four bytes, 1 for two, 2 for one.
void OffsetWriterAddLink(OffsetWriter* w, int32_t holder, int32_t target, int32_t base, uint32_t position,
                         uint32_t width) {
  if (!w) return;
  int32_t highest = holder > target ? holder : target;
  if (base > highest) highest = base;
  // Negative numbers are rejected one by one, because checking the highest of the three would hide
  // them. Creating the highest block then creates the other two.
  if (holder < 0 || target < 0 || base < 0) {
    setStatus(w, SFNT_ERR_BAD_DATA);
    return;
  }
  if (!ensureBlock(w, highest)) return;
  void* items = w->links;
  if (!growArray(&items, &w->linkCapacity, w->linkCount, uint64_t(w->linkCount) + 1, sizeof(OffsetWriterLink))) {
    setStatus(w, SFNT_ERR_NO_MEMORY);
    return;
  }
  w->links = static_cast<OffsetWriterLink*>(items);
  w->links[w->linkCount++] = {uint32_t(holder), uint32_t(target), uint32_t(base), position, width};
}

uint32_t OffsetWriterLinkCount(const OffsetWriter* w) { return w ? w->linkCount : 0; }

uint8_t* OffsetWriterData(OffsetWriter* w, int32_t which) { return w && which == -1 ? w->data : nullptr; }

// Replaces the buffer with one sized for the current blocks; bytes written earlier are not carried
// over. The window is closed first because it points into the buffer being freed. The result also
// reports any earlier error.
SfntStatus OffsetWriterAllocate(OffsetWriter* w, int32_t which) {
  if (!w || which != -1) return SFNT_ERR_BAD_DATA;
  closeWindow(w);
  uint64_t total = totalSize(w);
  uint64_t room = SfntRound4(total);
  auto* fresh = static_cast<uint8_t*>(vyrmalloc(int32_t(room)));
  if (!fresh) {
    setStatus(w, SFNT_ERR_NO_MEMORY);
    return SFNT_ERR_NO_MEMORY;
  }
  std::free(w->data);
  w->data = fresh;
  w->dataCapacity = uint32_t(room ? room : 1);
  w->length = uint32_t(total);
  return w->status;
}

// Call once all blocks are complete, since later growth would make patched offsets stale. Errors
// from earlier appends are not reported here, so check OffsetWriterStatus as well.
SfntStatus OffsetWriterResolve(OffsetWriter* w) {
  if (!w) return SFNT_ERR_BAD_DATA;
  closeWindow(w);
  const uint64_t total = totalSize(w);
  const uint64_t rounded = SfntRound4(total);
  // Fills in reserved zeros and the padding to 4 bytes, then sets the length back to the true
  // total. With length 6 and total 10, 6 zeros are added, and bytes 10 and 11 remain as padding
  // beyond the length.
  if (w->length < rounded) {
    if (!insertZeros(w, w->length, rounded - w->length)) {
      setStatus(w, SFNT_ERR_NO_MEMORY);
      return SFNT_ERR_NO_MEMORY;
    }
    w->length = uint32_t(total);
  }
  for (uint32_t i = 0; i < w->linkCount; ++i) {
    const OffsetWriterLink& link = w->links[i];
    const uint64_t base = blockStart(w, link.base);
    const uint64_t target = blockStart(w, link.target);
    const uint64_t field = blockStart(w, link.holder) + link.position;
    uint64_t value = 0;
    // A link to an empty block is written as 0, the null offset. Otherwise, a target at 10 with
    // its base at 4 gives 6, and a target before its base fails because offsets are unsigned.
    if (w->blocks[link.target].size != 0) {
      if (target < base) return SFNT_ERR_BAD_DATA;
      value = target - base;
    }
    switch (link.width) {
      case 0:
        // Both the field's place and the value's range are checked, so no offset is silently cut.
        // A failure stops the pass with earlier links already patched.
        if (field + 4 > w->length || value > 0xFFFFFFFFu) return SFNT_ERR_BAD_DATA;
        SfntPutULong(uint32_t(value), w->data + field);
        break;
      case 1:
        if (field + 2 > w->length || value > 0xFFFF) return SFNT_ERR_BAD_DATA;
        SfntPutUShort(uint16_t(value), w->data + field);
        break;
      case 2:
        if (field + 1 > w->length || value > 0xFF) return SFNT_ERR_BAD_DATA;
        w->data[field] = uint8_t(value);
        break;
      default:
        return SFNT_ERR_BAD_DATA;
    }
  }
  return SFNT_OK;
}

// Ownership of the buffer passes to the caller, or it is freed when data is null. The length
// excludes padding. Blocks and links stay in the writer, so clear it before building something
// new.
SfntStatus OffsetWriterTakeData(OffsetWriter* w, int32_t which, uint8_t** data, uint32_t* length) {
  if (!w || which != -1) return SFNT_ERR_BAD_DATA;
  closeWindow(w);
  if (data)
    *data = w->data;
  else
    std::free(w->data);
  if (length) *length = w->length;
  w->data = nullptr;
  w->length = 0;
  w->dataCapacity = 0;
  return SFNT_OK;
}

SfntStatus OffsetWriterStatus(const OffsetWriter* w) { return w ? w->status : SfntStatus(SFNT_ERR_BAD_DATA); }
