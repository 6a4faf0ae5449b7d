// Hands arbitrary bytes to the record-array paste as a clipboard block over a
// three-level record layout (rows owning items owning bytes). A paste that
// succeeds must copy out again to a block of the length it consumed, and
// deep-copy and sort; a paste that fails must insert nothing; every path must
// leave nothing allocated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/recarray.h"

namespace {

struct Item {
  uint16_t length;
  uint8_t* bytes;
};

struct Row {
  uint32_t key;
  uint8_t itemCount;  // a narrow count field, as records often have
  Item* items;
};

RecArray* itemAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* it = static_cast<Item*>(p);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    it->length = uint16_t(desc->count);
    it->bytes = static_cast<uint8_t*>(desc->data);
    return desc;
  }
  return RecArraySet(it->length, it->bytes, 1, nullptr, nullptr, nullptr, desc);
}

RecArray* rowAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* row = static_cast<Row*>(p);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    row->itemCount = uint8_t(desc->count);
    row->items = static_cast<Item*>(desc->data);
    return desc;
  }
  return RecArraySet(row->itemCount, row->items, sizeof(Item), itemAccessor, nullptr, nullptr, desc);
}

int compareRows(const void* a, const void* b) {
  const uint32_t x = static_cast<const Row*>(a)->key, y = static_cast<const Row*>(b)->key;
  return x < y ? -1 : x > y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  RecArray rows;
  RecArrayInit(sizeof(Row), rowAccessor, compareRows, nullptr, &rows);
  uint32_t length = uint32_t(size);
  if (RecArrayPaste(&rows, data, &length, 0) == RECARRAY_OK && rows.count) {
    if (length > size) __builtin_trap();
    uint32_t need = 0;
    if (RecArrayCopyRange(nullptr, &need, &rows, 0, int32_t(rows.count)) != RECARRAY_OK) __builtin_trap();
    std::vector<uint8_t> out(need);
    if (RecArrayCopyRange(out.data(), &need, &rows, 0, int32_t(rows.count)) != RECARRAY_OK) __builtin_trap();
    if (need != length) __builtin_trap();
    RecArray copy;
    if (RecArrayCopy(&copy, &rows, RECARRAY_STORAGE) != RECARRAY_OK) __builtin_trap();
    RecArraySortUnique(&copy);
    RecArrayFree(&copy, RECARRAY_STORAGE);
  } else if (rows.count) {
    __builtin_trap();  // a failed paste inserts nothing
  }
  RecArrayFree(&rows, RECARRAY_STORAGE);
  return 0;
}
