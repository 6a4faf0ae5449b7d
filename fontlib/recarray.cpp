// Record arrays: storage, deep copy, the record stream and its range form
// (the clipboard block), sorting, and the operations on a record's child
// arrays. Every walk over children stops at the first failure.
#include "fontlib/recarray.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Passed as the room when there is no output buffer and only the size is wanted. It is handed down
// the recursion unchanged, because subtracting from it would turn it into an ordinary limit.
constexpr uint64_t kUnlimited = UINT64_MAX;
// Element storage is limited to what a 32-bit length can describe, as for
// every other block of the library.
constexpr uint64_t kMaxStorage = UINT32_MAX;

// A zero or negative elemSize counts as no bytes, so the callers' tests for an empty array also
// cover an unset descriptor. The product of the two 32-bit values cannot overflow 64 bits.
inline uint64_t byteSize(const RecArray* a) {
  return a->elemSize > 0 ? uint64_t(a->count) * uint64_t(a->elemSize) : 0;
}

// Nothing is checked here: callers keep i inside the array and elemSize positive.
inline uint8_t* elemAt(const RecArray* a, uint32_t i) {
  return static_cast<uint8_t*>(a->data) + uint64_t(i) * uint64_t(a->elemSize);
}

// Bytes the current block can hold without moving. Blocks come from malloc,
// so the allocator knows their size; that is the spare room growth uses.
inline uint64_t capacityOf(const void* block) { return block ? malloc_usable_size(const_cast<void*>(block)) : 0; }

// Makes room for at least needed bytes, growing by half again when it must
// move, so that appending row by row costs amortised constant time.
bool reserveBytes(RecArray* a, uint64_t needed) {
  const uint64_t cap = capacityOf(a->data);
  if (needed <= cap) return true;
  if (needed > kMaxStorage) return false;
  // With 1000 usable bytes and 1010 needed, this asks for 1000 + 500 + 64 = 1564. The 64 gives
  // small arrays some room from the start.
  const uint64_t want = std::min(kMaxStorage, std::max<uint64_t>(needed, cap + cap / 2 + 64));
  void* grown = std::realloc(a->data, size_t(want));
  // When the generous size cannot be had, the exact size is tried. A failed realloc leaves the old
  // block valid, so a->data is still good for this second call and after a false return.
  if (!grown && want > needed) grown = std::realloc(a->data, size_t(needed));
  if (!grown) return false;
  a->data = grown;
  return true;
}

// Empties child childIndex of item. An item that refuses the store has its
// bytes zeroed instead, so that no reference to released or foreign storage
// survives in it.
bool clearChild(void* item, int32_t childIndex, RecArrayAccessor accessor, int32_t elemSize) {
  RecArray empty{};
  // False tells the caller to stop walking this item, since its bytes have just been zeroed and
  // further children read from it would mean nothing.
  if (accessor(item, childIndex, &empty, RECARRAY_STORE)) return true;
  std::memset(item, 0, size_t(elemSize));
  return false;
}

// An aligned scratch copy of one element, for the accessor to work on.
struct Scratch {
  // Rounds the size up to whole units and adds one, so size 0 still gets storage. With 16-byte
  // units, 40 bytes take 3 + 1 = 4 units.
  explicit Scratch(int32_t size)
      : words(new std::max_align_t[(size_t(size) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1]) {}
  void* get() { return words.get(); }
  std::unique_ptr<std::max_align_t[]> words;
};

// Writes all elements of this level first, then each child by recursion, in element order and then
// child order. Two 8-byte records whose children hold 3 and 1 four-byte elements give 16 + 12 + 4
// = 32 bytes, with the children at offsets 16 and 28. deserializeFrom depends on this order,
// because the stream has no markers between the parts.
int32_t serializeInto(uint8_t* out, uint64_t room, uint64_t* written, const RecArray* a) {
  *written = 0;
  const uint64_t n = byteSize(a);
  if (n > 0 && !a->data) return RECARRAY_ERR_NO_DATA;
  if (n > room) return RECARRAY_ERR_BUFFER_SMALL;
  // A null out skips the writing, but the size is still counted through all levels.
  if (out && n) {
    std::memcpy(out, a->data, size_t(n));
    if (a->accessor) {
      // Child references carry no meaning outside this process: write them
      // as null, keeping the counts the elements hold.
      Scratch scratch(a->elemSize);
      for (uint32_t i = 0; i < a->count; ++i) {
        void* tmp = scratch.get();
        // The references are nulled in a copy because the source must keep its own: the second
        // pass below follows them to write the children.
        std::memcpy(tmp, elemAt(a, i), size_t(a->elemSize));
        bool any = false;
        for (int32_t ci = 0;; ++ci) {
          RecArray child{};
          // An accessor returning false for a child index means there are no more children. Each
          // child walk in this file ends on that answer.
          if (!a->accessor(tmp, ci, &child, RECARRAY_GET)) break;
          child.data = nullptr;
          if (!a->accessor(tmp, ci, &child, RECARRAY_STORE)) return RECARRAY_ERR_STORE_REFUSED;
          any = true;
        }
        if (any) std::memcpy(out + uint64_t(i) * uint64_t(a->elemSize), tmp, size_t(a->elemSize));
      }
    }
  }
  uint64_t done = n;
  if (a->accessor && a->data) {
    for (uint32_t i = 0; i < a->count; ++i) {
      for (int32_t ci = 0;; ++ci) {
        RecArray child{};
        if (!a->accessor(elemAt(a, i), ci, &child, RECARRAY_GET)) break;
        uint64_t part = 0;
        // room - done cannot wrap: each level checks its own size against the room before adding
        // it to the total.
        const int32_t r = serializeInto(out ? out + done : nullptr, room == kUnlimited ? kUnlimited : room - done,
                                        &part, &child);
        // Added before the result is tested, so a failure still reports the bytes produced up to
        // that point.
        done += part;
        if (r) {
          *written = done;
          return r;
        }
      }
    }
  }
  *written = done;
  return RECARRAY_OK;
}

// Fills rows that are already allocated; their number and size come from the descriptor, not from
// the stream. The row bytes are overwritten without freeing anything, so the rows must not own
// children on entry.
int32_t deserializeFrom(RecArray* a, const uint8_t* src, uint64_t avail, uint64_t* consumed) {
  *consumed = 0;
  const uint64_t n = byteSize(a);
  if (n > 0 && !a->data) return RECARRAY_ERR_NO_DATA;
  // Checked before the copy, so a short stream leaves zeroed rows and not partly filled ones.
  if (avail < n) {
    RecArrayZero(a);
    return RECARRAY_ERR_SHORT_INPUT;
  }
  if (n) std::memcpy(a->data, src, size_t(n));
  if (!a->accessor || !a->data) {
    *consumed = n;
    return RECARRAY_OK;
  }
  // Whatever the stream holds where the child references live is not ours to
  // use or free: clear every reference before anything can fail.
  for (uint32_t i = 0; i < a->count; ++i) {
    for (int32_t ci = 0;; ++ci) {
      RecArray child{};
      if (!a->accessor(elemAt(a, i), ci, &child, RECARRAY_GET)) break;
      // Only the reference is dropped. The count stays in the element, since it alone tells the
      // second pass how many child elements follow.
      child.data = nullptr;
      if (!a->accessor(elemAt(a, i), ci, &child, RECARRAY_STORE)) {
        // Rows not yet reached still hold references from the stream, so all rows are wiped, not
        // just this one.
        RecArrayZero(a);
        return RECARRAY_ERR_STORE_REFUSED;
      }
    }
  }
  uint64_t done = n;
  int32_t r = RECARRAY_OK;
  for (uint32_t i = 0; i < a->count && !r; ++i) {
    for (int32_t ci = 0; !r; ++ci) {
      RecArray child{};
      if (!a->accessor(elemAt(a, i), ci, &child, RECARRAY_GET)) break;
      // A count the remaining bytes cannot hold is a short stream, found
      // before any storage is taken for it.
      if (byteSize(&child) > avail - done) {
        r = RECARRAY_ERR_SHORT_INPUT;
        break;
      }
      child.data = nullptr;
      // The new block is zeroed, so a nested element holds no stray bytes if reading stops early.
      r = RecArrayAlloc(&child);
      if (r) break;
      // The child is stored in its parent before it is filled. If the recursion then fails, the
      // cleanup at the end can reach this block through the parent.
      if (!a->accessor(elemAt(a, i), ci, &child, RECARRAY_STORE)) {
        RecArrayFree(&child, RECARRAY_STORAGE);
        r = RECARRAY_ERR_STORE_REFUSED;
        break;
      }
      uint64_t part = 0;
      // A failing inner call has already released its own children and cleared their references,
      // so the outer cleanup does not free them again.
      r = deserializeFrom(&child, src + done, avail - done, &part);
      done += part;
    }
  }
  // Flag 0 frees the children and clears their references but keeps the row block, which belongs
  // to the caller.
  if (r) RecArrayFree(a, 0);
  *consumed = done;
  return r;
}

}  // namespace

// ---- descriptor handling ------------------------------------------------------

RecArray* RecArraySet(uint32_t count, void* data, int32_t elemSize, RecArrayAccessor accessor,
                      RecArrayCompare compare, RecArrayInitItem init, RecArray* out) {
  // Plain assignment: a block that out referred to before is not freed here.
  if (!out) return nullptr;
  out->count = count;
  out->data = data;
  out->elemSize = elemSize;
  out->accessor = accessor;
  out->compare = compare;
  out->init = init;
  return out;
}

RecArray* RecArrayInit(int32_t elemSize, RecArrayAccessor accessor, RecArrayCompare compare,
                       RecArrayInitItem init, RecArray* out) {
  return RecArraySet(0, nullptr, elemSize, accessor, compare, init, out);
}

// Element size and callbacks stay as they were. The previous data pointer is replaced without a
// free, so the caller must have released it or still hold it elsewhere.
RecArray* RecArraySetData(uint32_t count, void* data, RecArray* array) {
  if (!array) return nullptr;
  array->count = count;
  array->data = data;
  return array;
}

RecArray* RecArraySetCallbacks(RecArrayCompare compare, RecArrayInitItem init, RecArray* array) {
  if (!array) return nullptr;
  array->compare = compare;
  array->init = init;
  return array;
}

RecArray* RecArrayReset(RecArray* out) { return RecArraySet(0, nullptr, 0, nullptr, nullptr, nullptr, out); }

void* RecArrayItem(const RecArray* array, uint32_t index) {
  if (!array || !array->data || index >= array->count || array->elemSize <= 0) return nullptr;
  return elemAt(array, index);
}

// Allocates zeroed storage for the count and element size already in the descriptor. The old data
// pointer is overwritten and not freed.
int32_t RecArrayAlloc(RecArray* array) {
  if (!array) return RECARRAY_OK;
  const uint64_t n = byteSize(array);
  // The count is cleared too, so a descriptor with an element size of 0 does not end up claiming
  // elements it has no storage for.
  if (n == 0) {
    array->count = 0;
    array->data = nullptr;
    return RECARRAY_OK;
  }
  void* block = n <= kMaxStorage ? std::calloc(size_t(n), 1) : nullptr;
  if (!block) {
    // After a failure the descriptor is a valid empty array and can be passed to the other
    // routines.
    array->count = 0;
    array->data = nullptr;
    return RECARRAY_ERR_NO_MEMORY;
  }
  array->data = block;
  return RECARRAY_OK;
}

// Frees depth first: the children of each element, then the block if RECARRAY_STORAGE is set.
// Without that flag the rows and their count stay, and only their child references are emptied.
void RecArrayFree(RecArray* array, int32_t flags) {
  if (!array || !array->data) return;
  if (array->accessor && array->elemSize > 0) {
    for (uint32_t i = 0; i < array->count; ++i) {
      void* item = elemAt(array, i);
      for (int32_t ci = 0;; ++ci) {
        RecArray child{};
        if (!array->accessor(item, ci, &child, RECARRAY_GET)) break;
        // A child's block is owned by its element, so it goes whatever flags the outer call has.
        RecArrayFree(&child, RECARRAY_STORAGE);
        // The references need clearing only when the rows outlive this call.
        if (!(flags & RECARRAY_STORAGE)) {
          if (!clearChild(item, ci, array->accessor, array->elemSize)) break;
        }
      }
    }
  }
  if (flags & RECARRAY_STORAGE) {
    std::free(array->data);
    array->data = nullptr;
    array->count = 0;
  }
}

// Child references are wiped without being freed, so use this only on rows whose children are
// already released or belong to someone else.
void RecArrayZero(RecArray* array) {
  if (!array || !array->data) return;
  const uint64_t n = byteSize(array);
  if (n) std::memset(array->data, 0, size_t(n));
}

// Deep copy. With RECARRAY_STORAGE the destination descriptor is overwritten and gets a new block,
// so it must not own one. Without it the destination's own rows are filled; they must match the
// source in count, element size and accessor, and are zeroed first without freeing children.
int32_t RecArrayCopy(RecArray* destination, const RecArray* source, int32_t flags) {
  if (!destination) return RECARRAY_OK;
  if (flags & RECARRAY_STORAGE) {
    if (!source) {
      RecArrayReset(destination);
      return RECARRAY_OK;
    }
    *destination = *source;
    destination->data = nullptr;
    if (int32_t r = RecArrayAlloc(destination)) return r;
    // A source with a size but no data gives a destination of zeroed rows.
    if (!source->data) return RECARRAY_OK;
  } else {
    RecArrayZero(destination);
    if (!source) return RECARRAY_OK;
    if (source->count != destination->count || source->elemSize != destination->elemSize ||
        source->accessor != destination->accessor)
      return RECARRAY_ERR_MISMATCH;
    if (!source->data) return RECARRAY_OK;
    if (!destination->data && byteSize(destination)) return RECARRAY_ERR_NO_DATA;
  }
  const uint64_t n = byteSize(source);
  if (n == 0 || !destination->data) return RECARRAY_OK;
  // From here until each child is replaced below, the destination rows refer to the source's
  // children. The failure path depends on knowing which ones were already replaced.
  std::memcpy(destination->data, source->data, size_t(n));
  if (!source->accessor) return RECARRAY_OK;

  int32_t r = RECARRAY_OK;
  uint32_t failItem = 0;
  int32_t failChild = 0;
  for (uint32_t i = 0; i < source->count && !r; ++i) {
    for (int32_t ci = 0;; ++ci) {
      RecArray child{};
      if (!source->accessor(elemAt(source, i), ci, &child, RECARRAY_GET)) break;
      RecArray fresh{};
      // The child is copied with storage of its own, recursively, and then stored over the
      // borrowed reference.
      r = RecArrayCopy(&fresh, &child, RECARRAY_STORAGE);
      if (!r && !destination->accessor(elemAt(destination, i), ci, &fresh, RECARRAY_STORE))
        r = RECARRAY_ERR_STORE_REFUSED;
      if (r) {
        RecArrayFree(&fresh, RECARRAY_STORAGE);
        // This position separates the children owned by the destination from those still borrowed
        // from the source.
        failItem = i;
        failChild = ci;
        break;
      }
    }
  }
  if (!r) return RECARRAY_OK;

  // Release what was copied; references still pointing at the source's
  // children (not yet copied) are cleared, never freed.
  for (uint32_t i = 0; i < destination->count; ++i) {
    void* item = elemAt(destination, i);
    for (int32_t ci = 0;; ++ci) {
      // With failItem 2 and failChild 1, all children of items 0 and 1 and child 0 of item 2 are
      // freed. Child 1 of item 2 and everything after it is only cleared.
      const bool copied = i < failItem || (i == failItem && ci < failChild);
      RecArray child{};
      if (!destination->accessor(item, ci, &child, RECARRAY_GET)) break;
      if (copied) RecArrayFree(&child, RECARRAY_STORAGE);
      if (!clearChild(item, ci, destination->accessor, destination->elemSize)) break;
    }
  }
  // Storage this call made is not left behind with a failure.
  if (flags & RECARRAY_STORAGE) {
    // The block is freed directly because the loop above has already dealt with the children.
    std::free(destination->data);
    destination->data = nullptr;
    destination->count = 0;
  }
  return r;
}

// The sign of count picks the meaning. A positive count is an insertion: only the index is
// limited, to the end of the array. A negative count names existing elements and is cut to those
// present: with 10 elements, index 7 and count -5 become -3.
void RecArrayClipRange(const RecArray* array, uint32_t* index, int32_t* count) {
  if (!index || !count) return;
  // An array without an element size, or with a count but no data, has no usable range, so callers
  // see 0 and do nothing.
  if (!array || array->elemSize <= 0 || (!array->data && array->count != 0)) {
    *index = 0;
    *count = 0;
    return;
  }
  if (*count >= 0) {
    if (*index > array->count) *index = array->count;
    return;
  }
  if (*index >= array->count) {
    *count = 0;
    return;
  }
  // Negated in 64 bits, because the negative of INT32_MIN does not fit in 32.
  const int64_t want = -int64_t(*count);
  const int64_t left = int64_t(array->count) - int64_t(*index);
  if (want > left) *count = int32_t(-left);
}

// The result is a view that shares the array's storage and callbacks, so it must not be resized or
// freed with RECARRAY_STORAGE, and it goes stale when the array moves. A positive count is taken
// as given, so those elements must exist already, as they do in RecArrayPaste after its insertion.
RecArray* RecArraySubRange(const RecArray* array, uint32_t index, int32_t count, RecArray* out) {
  if (!out) return nullptr;
  if (!array) return RecArrayReset(out);
  RecArrayClipRange(array, &index, &count);
  const uint32_t n = count < 0 ? uint32_t(-int64_t(count)) : uint32_t(count);
  *out = *array;
  out->count = n;
  out->data = array->data && n ? elemAt(array, index) : nullptr;
  return out;
}

// Inserts zeroed rows for a positive count, without calling init, and closes up rows for a
// negative one. Deleting does not free children; RecArrayRemove does that first. An insertion may
// move the block, so earlier element pointers are no longer valid.
int32_t RecArrayResize(RecArray* array, uint32_t index, int32_t count) {
  if (!array) return RECARRAY_OK;
  RecArrayClipRange(array, &index, &count);
  if (count == 0) return RECARRAY_OK;
  const uint64_t es = uint64_t(array->elemSize);
  const uint64_t oldBytes = byteSize(array);
  if (count > 0) {
    const uint64_t newCount = uint64_t(array->count) + uint64_t(count);
    if (newCount > UINT32_MAX) return RECARRAY_ERR_NO_MEMORY;
    // Done before any byte moves, so a failure leaves the array unchanged.
    if (!reserveBytes(array, newCount * es)) return RECARRAY_ERR_NO_MEMORY;
    uint8_t* base = static_cast<uint8_t*>(array->data);
    const uint64_t at = uint64_t(index) * es;
    const uint64_t gap = uint64_t(count) * es;
    // memmove, since the ranges can overlap. Inserting 2 rows at index 1 of five 8-byte rows moves
    // 32 bytes from offset 8 to 24, then zeroes bytes 8 to 23.
    if (oldBytes > at) std::memmove(base + at + gap, base + at, size_t(oldBytes - at));
    // The gap still holds the old bytes of moved rows. Zeroing it keeps two rows from referring to
    // the same child.
    std::memset(base + at, 0, size_t(gap));
    array->count = uint32_t(newCount);
    return RECARRAY_OK;
  }
  const uint32_t removed = uint32_t(-int64_t(count));
  uint8_t* base = static_cast<uint8_t*>(array->data);
  const uint64_t at = uint64_t(index) * es;
  const uint64_t gap = uint64_t(removed) * es;
  // Removing 2 rows at index 1 of five 8-byte rows moves the last 16 bytes from offset 24 to 8.
  if (oldBytes > at + gap) std::memmove(base + at, base + at + gap, size_t(oldBytes - at - gap));
  array->count -= removed;
  // The block is released only when the last row goes. Otherwise it keeps its size, and later
  // insertions can use the spare room.
  if (array->count == 0) {
    std::free(array->data);
    array->data = nullptr;
  }
  return RECARRAY_OK;
}

int32_t RecArrayFreeRangeChildren(RecArray* array, uint32_t index, uint32_t count) {
  if (!array || !array->accessor || !array->data) return RECARRAY_OK;
  // Negated to get the form of the clip that cuts at the end of the array. The cap makes the count
  // fit the signed type first.
  int32_t n = -int32_t(std::min<uint32_t>(count, INT32_MAX));
  RecArrayClipRange(array, &index, &n);
  int32_t r = RECARRAY_OK;
  for (uint32_t i = index; i < index + uint32_t(-int64_t(n)); ++i) {
    void* item = elemAt(array, i);
    for (int32_t ci = 0;; ++ci) {
      RecArray child{};
      if (!array->accessor(item, ci, &child, RECARRAY_GET)) break;
      RecArrayFree(&child, RECARRAY_STORAGE);
      if (!clearChild(item, ci, array->accessor, array->elemSize)) {
        // A refusal ends the walk over this row only. Later rows are still released, and the error
        // is returned at the end.
        r = RECARRAY_ERR_STORE_REFUSED;
        break;
      }
    }
  }
  return r;
}

int32_t RecArrayRemove(RecArray* array, uint32_t index, uint32_t count) {
  // This has to come first: the resize moves other rows over these and their references would be
  // lost. Its result can be ignored, since a row that refused the store has been zeroed and is
  // about to be removed.
  RecArrayFreeRangeChildren(array, index, count);
  return RecArrayResize(array, index, -int32_t(std::min<uint32_t>(count, INT32_MAX)));
}

int32_t RecArraySerialize(void* buffer, uint32_t* length, const RecArray* array) {
  if (!array) {
    if (length) *length = 0;
    return RECARRAY_OK;
  }
  if (byteSize(array) > 0 && !array->data) return RECARRAY_ERR_NO_DATA;
  if (!length) return RECARRAY_ERR_NO_OUT_LENGTH;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // With a buffer, *length is its capacity on entry and the bytes written on return. Without one
  // it is not read, and it returns the size needed.
  const uint64_t room = out ? *length : kUnlimited;
  uint64_t written = 0;
  int32_t r = serializeInto(out, room, &written, array);
  if (!r && written > UINT32_MAX) r = RECARRAY_ERR_BUFFER_SMALL;
  *length = uint32_t(std::min<uint64_t>(written, UINT32_MAX));
  return r;
}

int32_t RecArrayDeserialize(RecArray* array, const void* source, uint32_t* length) {
  if (!array) {
    if (length) *length = 0;
    return RECARRAY_OK;
  }
  if (byteSize(array) > 0 && !array->data) return RECARRAY_ERR_NO_DATA;
  if (!length) return RECARRAY_ERR_NO_IN_LENGTH;
  // A null source counts as zero bytes, so it gives RECARRAY_ERR_SHORT_INPUT unless the array
  // itself has no bytes.
  const uint64_t avail = source ? *length : 0;
  uint64_t consumed = 0;
  const int32_t r = deserializeFrom(array, static_cast<const uint8_t*>(source), avail, &consumed);
  *length = uint32_t(consumed);
  return r;
}

// Writes a 4-byte element count in host byte order, followed by the stream of the chosen rows;
// RecArrayPaste reads this form back.
int32_t RecArrayCopyRange(void* buffer, uint32_t* length, const RecArray* array, uint32_t index, int32_t count) {
  if (!length) return RECARRAY_ERR_NO_OUT_LENGTH;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const uint64_t room = out ? *length : kUnlimited;
  if (room <= 3) {
    *length = 0;
    return RECARRAY_ERR_BUFFER_SMALL;
  }
  RecArray range{};
  // The count is negated so that the range is cut at the end: index 8 and count 5 in an array of
  // 10 give 2 rows and a header of 2. A zero or negative count gives a header of 0 and no rows.
  RecArraySubRange(array, index, count > 0 ? -count : 0, &range);
  // The header names the elements that actually follow, so a paste never
  // expects more than the stream holds.
  const int32_t header = int32_t(range.count);
  if (out) std::memcpy(out, &header, 4);
  uint64_t written = 0;
  int32_t r = serializeInto(out ? out + 4 : nullptr, room == kUnlimited ? kUnlimited : room - 4, &written, &range);
  written += 4;
  if (!r && written > UINT32_MAX) r = RECARRAY_ERR_BUFFER_SMALL;
  *length = uint32_t(std::min<uint64_t>(written, UINT32_MAX));
  return r;
}

// Inserts the rows of a RecArrayCopyRange block before index; an index past the end appends.
// *length is the block size on entry and the bytes consumed on return, 0 on failure.
int32_t RecArrayPaste(RecArray* array, const void* source, uint32_t* length, uint32_t index) {
  if (!length) return RECARRAY_ERR_NO_IN_LENGTH;
  const uint64_t avail = source ? *length : 0;
  if (avail <= 3) {
    *length = 0;
    return RECARRAY_ERR_SHORT_INPUT;
  }
  if (!array) {
    *length = 0;
    return RECARRAY_OK;
  }
  const uint8_t* src = static_cast<const uint8_t*>(source);
  int32_t count = 0;
  // Copied rather than read through an int32_t pointer, since the source need not be aligned.
  std::memcpy(&count, src, 4);
  if (count <= 0) {
    *length = 4;
    return RECARRAY_OK;
  }
  // A header that promises more elements than the block holds is refused
  // before any row is inserted.
  if (array->elemSize > 0 && uint64_t(count) * uint64_t(array->elemSize) > avail - 4) {
    *length = 0;
    return RECARRAY_ERR_SHORT_INPUT;
  }
  // A positive count comes back as 0 only for an array that can take no rows. Then just the header
  // counts as consumed.
  RecArrayClipRange(array, &index, &count);
  if (count == 0) {
    *length = 4;
    return RECARRAY_OK;
  }
  if (int32_t r = RecArrayResize(array, index, count)) {
    *length = 0;
    return r;
  }
  RecArray inserted{};
  // Taken after the resize, because that may have moved the block. The view covers exactly the new
  // zeroed rows, so reading into it leaves the others alone.
  RecArraySubRange(array, index, count, &inserted);
  uint64_t consumed = 0;
  const int32_t r = deserializeFrom(&inserted, src + 4, avail - 4, &consumed);
  if (r) {
    // A failed paste leaves the array as it was.
    RecArrayFree(&inserted, 0);
    RecArrayResize(array, index, -count);
    *length = 0;
    return r;
  }
  *length = uint32_t(4 + consumed);
  return RECARRAY_OK;
}

// Returns 1 only when a sort ran, so fewer than two elements give 0. Rows move as raw bytes and
// take their child references with them. The order of equal rows is not defined, as qsort is not
// stable.
int32_t RecArraySort(RecArray* array) {
  if (!array || !array->compare || !array->data || array->elemSize <= 0 || array->count < 2) return 0;
  std::qsort(array->data, array->count, size_t(array->elemSize), array->compare);
  return 1;
}

// Sorting puts equal rows next to each other, and then the first row of each run is kept. An array
// of fewer than two rows returns 0 unchanged.
int32_t RecArraySortUnique(RecArray* array) {
  if (!RecArraySort(array)) return 0;
  const size_t es = size_t(array->elemSize);
  uint32_t kept = 1;
  for (uint32_t i = 1; i < array->count; ++i) {
    // Compares with the last kept row, not with the previous slot. For A A B B C, B goes to slot 1
    // and C to slot 2, and kept ends at 3.
    if (array->compare(elemAt(array, kept - 1), elemAt(array, i)) == 0) {
      // The dropped row's children are freed now, before a later row is copied over it.
      RecArrayFreeRangeChildren(array, i, 1);
      continue;
    }
    if (i != kept) std::memcpy(elemAt(array, kept), elemAt(array, i), es);
    ++kept;
  }
  // Slots past kept may still hold copies of references that moved down. Lowering the count hides
  // them from later walks, which would otherwise free those children twice.
  array->count = kept;
  return 1;
}

// ---- child operations ----------------------------------------------------------

namespace {

// Gives a copy of the child's descriptor. Changes to its count or data reach the item only through
// storeChild.
bool getChild(void* item, int32_t childIndex, RecArrayAccessor accessor, RecArray* out) {
  *out = RecArray{};
  return item && accessor && accessor(item, childIndex, out, RECARRAY_GET);
}

int32_t storeChild(void* item, int32_t childIndex, RecArrayAccessor accessor, RecArray* desc) {
  return accessor(item, childIndex, desc, RECARRAY_STORE) ? RECARRAY_OK : RECARRAY_ERR_STORE_REFUSED;
}

}  // namespace

uint32_t RecArrayChildCount(void* item, int32_t childIndex, RecArrayAccessor accessor) {
  RecArray child;
  return getChild(item, childIndex, accessor, &child) ? child.count : 0;
}

int32_t RecArrayChildRemove(void* item, int32_t childIndex, RecArrayAccessor accessor, uint32_t index,
                            uint32_t count) {
  RecArray child;
  if (!getChild(item, childIndex, accessor, &child)) return RECARRAY_OK;
  // Removal lowers the count and may free the block, so the descriptor must be stored again
  // afterwards.
  const int32_t r = RecArrayRemove(&child, index, count);
  if (r) return r;
  return storeChild(item, childIndex, accessor, &child);
}

int32_t RecArrayChildCopyRange(void* buffer, uint32_t* length, void* item, int32_t childIndex,
                               RecArrayAccessor accessor, uint32_t index, int32_t count) {
  RecArray child;
  // An item without this child is not an error: the copy succeeds with length 0.
  if (!getChild(item, childIndex, accessor, &child)) {
    if (length) *length = 0;
    return RECARRAY_OK;
  }
  const int32_t r = RecArrayCopyRange(buffer, length, &child, index, count);
  if (r) return r;
  return storeChild(item, childIndex, accessor, &child);
}

int32_t RecArrayChildPaste(void* item, int32_t childIndex, RecArrayAccessor accessor, const void* source,
                           uint32_t* length, uint32_t index) {
  RecArray child;
  if (!getChild(item, childIndex, accessor, &child)) {
    if (length) *length = 0;
    return RECARRAY_OK;
  }
  const int32_t r = RecArrayPaste(&child, source, length, index);
  // Stored even when the paste failed, since inserting the rows may already have moved the child's
  // block and the item would keep the old address. The paste error takes precedence over a store
  // error.
  const int32_t s = storeChild(item, childIndex, accessor, &child);
  return r ? r : s;
}

int32_t RecArrayChildSort(void* item, int32_t childIndex, RecArrayAccessor accessor) {
  RecArray child;
  if (!getChild(item, childIndex, accessor, &child)) return 0;
  // Sorting works in place and changes neither count nor data, so nothing has to be stored.
  return RecArraySort(&child);
}

int32_t RecArrayChildSortUnique(void* item, int32_t childIndex, RecArrayAccessor accessor) {
  RecArray child;
  if (!getChild(item, childIndex, accessor, &child)) return 0;
  if (!RecArraySortUnique(&child)) return 0;
  // Dropping duplicates can lower the count, which the item must learn about.
  storeChild(item, childIndex, accessor, &child);
  return 1;
}

// Replaces the child with one holding a single element. The new array is built and stored before
// the old one is freed, so a failed allocation leaves the old child in place.
int32_t RecArrayChildCreateInitial(void* item, int32_t childIndex, RecArrayAccessor accessor) {
  RecArray old;
  if (!getChild(item, childIndex, accessor, &old)) return RECARRAY_OK;
  RecArray fresh = old;
  fresh.count = 1;
  fresh.data = nullptr;
  if (int32_t r = RecArrayAlloc(&fresh)) return r;
  // An element size of 0 or less allocates nothing and leaves an empty array, so init is skipped.
  if (fresh.init && fresh.data) fresh.init(fresh.data);
  if (storeChild(item, childIndex, accessor, &fresh)) {
    RecArrayFree(&fresh, RECARRAY_STORAGE);
    return RECARRAY_ERR_STORE_REFUSED;
  }
  // Uses the descriptor read at the start, because the item now refers to the new array.
  RecArrayFree(&old, RECARRAY_STORAGE);
  return RECARRAY_OK;
}
