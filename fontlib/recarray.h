// Record arrays: a small descriptor through which generic code handles an
// array of fixed-size records (and the child arrays each record owns) without
// knowing the record type. List rows are removed, copied, pasted and sorted
// through it, and table codecs copy, serialise and free nested records with it.
#pragma once

#include <cstdint>

struct RecArray;

// Reaches the child arrays owned by one record. Mode (lowest bit):
//   RECARRAY_GET   fill desc with child childIndex of item (count, data and
//                  the child's own layout) and return it, or null when the
//                  item has no child with that index; indices run 0, 1, ...
//                  without gaps.
//   RECARRAY_STORE copy desc->count and desc->data into the item's own
//                  fields and return non-null; null means the item refused.
typedef RecArray* (*RecArrayAccessor)(void* item, int32_t childIndex, RecArray* desc, int32_t mode);
// Two element pointers: negative, 0 or positive, as for qsort.
typedef int (*RecArrayCompare)(const void* a, const void* b);
// Gives one freshly zeroed element its default field values.
typedef void (*RecArrayInitItem)(void* item);

enum : int32_t { RECARRAY_GET = 0, RECARRAY_STORE = 1 };

// Flag for RecArrayFree and RecArrayCopy: the array's own storage is
// released (free) or made fresh (copy), not only the children.
enum : int32_t { RECARRAY_STORAGE = 2 };

// Results of the record-array operations (these are not SfntStatus codes).
enum RecArrayResult : int32_t {
  RECARRAY_OK = 0,
  RECARRAY_ERR_NO_OUT_LENGTH = 2,  // serialise or range copy without a length
  RECARRAY_ERR_NO_IN_LENGTH = 3,   // deserialise or paste without a length
  RECARRAY_ERR_NO_DATA = 4,        // count * elemSize is not 0 but data is null
  RECARRAY_ERR_MISMATCH = 5,       // copy target of another count/elemSize/accessor
  RECARRAY_ERR_BUFFER_SMALL = 6,   // output buffer too small
  RECARRAY_ERR_SHORT_INPUT = 7,    // input too short (or inconsistent)
  RECARRAY_ERR_STORE_REFUSED = 8,  // the child accessor refused a store
  RECARRAY_ERR_NO_MEMORY = 9,      // out of memory
};

// A plain value: copying a descriptor does not copy the elements. Element
// storage comes from the C library allocator (malloc/realloc) and is released
// with free(); storage an owner hands over must come from the same allocator.
// Growth keeps spare room (geometric), so appending one record at a time is
// linear overall.
struct RecArray {
  uint32_t count;
  void* data;
  int32_t elemSize;
  RecArrayAccessor accessor;
  RecArrayCompare compare;
  RecArrayInitItem init;
};

// ---- descriptor handling ------------------------------------------------------

RecArray* RecArraySet(uint32_t count, void* data, int32_t elemSize, RecArrayAccessor accessor,
                      RecArrayCompare compare, RecArrayInitItem init, RecArray* out);
RecArray* RecArrayInit(int32_t elemSize, RecArrayAccessor accessor, RecArrayCompare compare,
                       RecArrayInitItem init, RecArray* out);
RecArray* RecArraySetData(uint32_t count, void* data, RecArray* array);
RecArray* RecArraySetCallbacks(RecArrayCompare compare, RecArrayInitItem init, RecArray* array);
RecArray* RecArrayReset(RecArray* out);

// Pointer to element index; null when the array or its data is null or index >= count.
void* RecArrayItem(const RecArray* array, uint32_t index);

// Zeroed storage for array->count elements: 0, or 9 (count becomes 0).
// count * elemSize == 0 gives count 0 and data null.
int32_t RecArrayAlloc(RecArray* array);
// Frees the child arrays of every element, recursively; with RECARRAY_STORAGE
// also the array's own storage (data null, count 0), else the emptied children
// are stored back.
void RecArrayFree(RecArray* array, int32_t flags);
// Sets the element bytes to zero.
void RecArrayZero(RecArray* array);
// Deep copy of source into destination; RECARRAY_STORAGE gives the destination
// its own storage first. Never changes the source.
int32_t RecArrayCopy(RecArray* destination, const RecArray* source, int32_t flags);

// Clips (index, count) to the array: count >= 0 is an insertion, count < 0 a
// deletion of -count elements.
void RecArrayClipRange(const RecArray* array, uint32_t* index, int32_t* count);
// A descriptor over |count| elements from index (after clipping), with the
// array's layout.
RecArray* RecArraySubRange(const RecArray* array, uint32_t index, int32_t count, RecArray* out);
// Inserts count zeroed elements at index (count > 0) or deletes -count
// elements from index (count < 0): 0 or 9 (array unchanged).
int32_t RecArrayResize(RecArray* array, uint32_t index, int32_t count);
// Frees the child arrays of count elements from index, storing the emptied
// children back.
int32_t RecArrayFreeRangeChildren(RecArray* array, uint32_t index, uint32_t count);
int32_t RecArrayRemove(RecArray* array, uint32_t index, uint32_t count);

// Record stream: the element bytes, then for each element and each of its
// children in order the child's record stream. Child references inside the
// element bytes are written as null; child counts travel in the elements.
// A null buffer only measures. *length: room in, bytes written (needed) out.
int32_t RecArraySerialize(void* buffer, uint32_t* length, const RecArray* array);
// Reads a record stream into an array whose count is set and storage
// allocated. *length: bytes available in, bytes consumed out. On failure the
// array holds no children and nothing is leaked.
int32_t RecArrayDeserialize(RecArray* array, const void* source, uint32_t* length);

// Range copy (the clipboard block): a 4-byte host-order element count followed
// by the record stream of the elements from index.
int32_t RecArrayCopyRange(void* buffer, uint32_t* length, const RecArray* array, uint32_t index, int32_t count);
// Inserts the elements of a range copy at index.
int32_t RecArrayPaste(RecArray* array, const void* source, uint32_t* length, uint32_t index);

// 1 when sorted, 0 when nothing was done (no array, compare, data, or < 2 elements).
int32_t RecArraySort(RecArray* array);
// Sort, then drop each element equal to the last one kept (freeing its
// children): 1, or 0 when the sort did nothing.
int32_t RecArraySortUnique(RecArray* array);

// ---- child operations ----------------------------------------------------------
// The array is child childIndex of item, reached through accessor. Without
// such a child these do nothing and return 0.

uint32_t RecArrayChildCount(void* item, int32_t childIndex, RecArrayAccessor accessor);
int32_t RecArrayChildRemove(void* item, int32_t childIndex, RecArrayAccessor accessor, uint32_t index,
                            uint32_t count);
int32_t RecArrayChildCopyRange(void* buffer, uint32_t* length, void* item, int32_t childIndex,
                               RecArrayAccessor accessor, uint32_t index, int32_t count);
int32_t RecArrayChildPaste(void* item, int32_t childIndex, RecArrayAccessor accessor, const void* source,
                           uint32_t* length, uint32_t index);
int32_t RecArrayChildSort(void* item, int32_t childIndex, RecArrayAccessor accessor);
int32_t RecArrayChildSortUnique(void* item, int32_t childIndex, RecArrayAccessor accessor);
// Replaces the child array by one of exactly one element, given its default
// values by the layout's init function.
int32_t RecArrayChildCreateInitial(void* item, int32_t childIndex, RecArrayAccessor accessor);
