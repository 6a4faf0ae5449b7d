// Record arrays over a two-level record tree: a row owns a list of items and
// each item owns a byte string. Copy, the record stream, range copy and
// paste, sorting and the child operations must keep every nested array
// whole, use fresh storage and leak nothing (this test runs under ASan).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/recarray.h"

namespace recarray_test {

namespace {

// Leaf level of the tree. The text is a counted byte buffer with no terminator, so it has to be
// read together with textLength. An item with no text may hold a null pointer.
struct Item {
  int32_t value;
  uint16_t textLength;  // narrower than the descriptor's count on purpose
  uint8_t* text;
};

struct Row {
  uint32_t key;
  uint32_t itemCount;
  Item* items;
};

// Works in two directions. Without the store bit it fills desc from the item's fields, and with it
// the descriptor's count and data go back into the item. Until that store, an allocation made
// through desc is unknown to the item. A child index other than 0 returns null, which tells the
// caller there is no such child. The bytes get no accessor of their own, so the tree ends here.
RecArray* itemAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* item = static_cast<Item*>(p);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    // Keeps the low 16 bits of the count: 5 stays 5, but 65537 would be stored as 1. The texts in
    // these tests are only a few bytes long.
    item->textLength = uint16_t(desc->count);
    item->text = static_cast<uint8_t*>(desc->data);
    return desc;
  }
  return RecArraySet(item->textLength, item->text, 1, nullptr, nullptr, nullptr, desc);
}

int compareItems(const void* a, const void* b) {
  const int32_t x = static_cast<const Item*>(a)->value, y = static_cast<const Item*>(b)->value;
  // Yields -1, 0 or 1. Subtracting the values instead could overflow for int32_t values that lie
  // far apart.
  return x < y ? -1 : x > y;
}

// Sets only the value. The null text expected in CreateInitialReplacesTheWholeChild therefore has
// to come from storage that was zeroed before this runs.
void initItem(void* p) { static_cast<Item*>(p)->value = 42; }

// Same get and store contract as itemAccessor, one level up. The descriptor it hands out carries
// itemAccessor, and that is how a walk starting at a row reaches the texts below its items.
RecArray* rowAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* row = static_cast<Row*>(p);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    row->itemCount = desc->count;
    row->items = static_cast<Item*>(desc->data);
    return desc;
  }
  return RecArraySet(row->itemCount, row->items, sizeof(Item), itemAccessor, compareItems, initItem, desc);
}

// Only the key counts, so two rows with the same key are duplicates for the unique sort even when
// their items differ.
int compareRows(const void* a, const void* b) {
  const uint32_t x = static_cast<const Row*>(a)->key, y = static_cast<const Row*>(b)->key;
  return x < y ? -1 : x > y;
}

// The top record owning the rows, as a table's top record owns its list.
struct Table {
  uint32_t rowCount;
  Row* rows;
};

// Entry point for the child operations, which take a Table and reach its rows through this
// function. The rows get a comparison but no initializer.
RecArray* tableAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* t = static_cast<Table*>(p);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    t->rowCount = desc->count;
    t->rows = static_cast<Row*>(desc->data);
    return desc;
  }
  return RecArraySet(t->rowCount, t->rows, sizeof(Row), rowAccessor, compareRows, nullptr, desc);
}

// Reads like itemAccessor but turns down every store and leaves the record untouched, which lets a
// test drive the failure path after child storage has been allocated.
RecArray* refusingAccessor(void* p, int32_t childIndex, RecArray* desc, int32_t mode) {
  if (mode & RECARRAY_STORE) return nullptr;
  return itemAccessor(p, childIndex, desc, mode);
}

// The returned descriptor borrows the table's rows. Changes to its count or data reach the table
// only through a later tableAccessor store.
RecArray rowsOf(Table& t) {
  RecArray a;
  tableAccessor(&t, 0, &a, RECARRAY_GET);
  return a;
}

// rows: key -> list of item texts (each item's value is its index * 10 + key)
Table makeTable(const std::vector<std::pair<uint32_t, std::vector<std::string>>>& layout) {
  Table t{};
  RecArray rows = rowsOf(t);
  // RecArrayAlloc takes its size from count, so the count has to be set first. The same order
  // holds for the items and texts below.
  rows.count = uint32_t(layout.size());
  EXPECT_EQ(RecArrayAlloc(&rows), RECARRAY_OK);
  for (size_t r = 0; r < layout.size(); ++r) {
    Row* row = static_cast<Row*>(RecArrayItem(&rows, uint32_t(r)));
    row->key = layout[r].first;
    RecArray items;
    rowAccessor(row, 0, &items, RECARRAY_GET);
    items.count = uint32_t(layout[r].second.size());
    EXPECT_EQ(RecArrayAlloc(&items), RECARRAY_OK);
    for (size_t i = 0; i < layout[r].second.size(); ++i) {
      Item* it = static_cast<Item*>(RecArrayItem(&items, uint32_t(i)));
      it->value = int32_t(i * 10 + layout[r].first);
      const std::string& s = layout[r].second[i];
      RecArray text;
      itemAccessor(it, 0, &text, RECARRAY_GET);
      text.count = uint32_t(s.size());
      EXPECT_EQ(RecArrayAlloc(&text), RECARRAY_OK);
      // An empty text may have null data, and memcpy must not be given a null pointer even for
      // zero bytes.
      if (!s.empty()) std::memcpy(text.data, s.data(), s.size());
      itemAccessor(it, 0, &text, RECARRAY_STORE);
    }
    // The items were filled in place, but their address and count still live only in the local
    // descriptor. Without this store the row would not know its items and the buffer would leak.
    rowAccessor(row, 0, &items, RECARRAY_STORE);
  }
  tableAccessor(&t, 0, &rows, RECARRAY_STORE);
  return t;
}

// Frees texts, items and the row storage itself, so it suits only tables whose rows are on the
// heap. The store afterwards is needed because RecArrayFree sees just the local descriptor, and
// the table would otherwise keep the old pointer.
void freeTable(Table& t) {
  RecArray rows = rowsOf(t);
  RecArrayFree(&rows, RECARRAY_STORAGE);
  tableAccessor(&t, 0, &rows, RECARRAY_STORE);
}

// "key:text,text;key:..." — the whole tree as text, for comparisons.
std::string describe(const Table& t) {
  // Item values do not appear in the result, so equal descriptions prove equal keys, texts and
  // order but say nothing about the value fields.
  std::string out;
  for (uint32_t r = 0; r < t.rowCount; ++r) {
    const Row& row = t.rows[r];
    out += std::to_string(row.key) + ":";
    for (uint32_t i = 0; i < row.itemCount; ++i) {
      if (i) out += ",";
      out += std::string(reinterpret_cast<const char*>(row.items[i].text), row.items[i].textLength);
    }
    out += ";";
  }
  return out;
}

// Compares addresses, not contents, for every pair of rows and every pair of items. Null pointers
// are skipped because empty lists and texts may be null on both sides without sharing anything.
// The two row arrays themselves are not compared.
bool sharesStorage(const Table& a, const Table& b) {
  for (uint32_t r = 0; r < a.rowCount; ++r)
    for (uint32_t s = 0; s < b.rowCount; ++s) {
      if (a.rows[r].items && a.rows[r].items == b.rows[s].items) return true;
      for (uint32_t i = 0; i < a.rows[r].itemCount; ++i)
        for (uint32_t j = 0; j < b.rows[s].itemCount; ++j)
          if (a.rows[r].items[i].text && a.rows[r].items[i].text == b.rows[s].items[j].text) return true;
    }
  return false;
}

// Keys are out of order, one row has no items and one text is empty, so zero-length children sit
// between filled ones. In total there are 4 rows, 6 items and 18 text bytes.
const std::vector<std::pair<uint32_t, std::vector<std::string>>> kTree = {
    {5, {"five", "cinq"}}, {1, {"one"}}, {3, {}}, {2, {"two", "", "deux"}}};

// ---- resizing and clipping ----------------------------------------------------

TEST(RecArrayResize, ClipsDeletionsAndInsertions) {
  // An empty expect list means the elements are not compared. For those cases only the count is
  // checked, plus null data when the count is 0.
  struct Case {
    uint32_t count, index;
    int32_t delta;
    uint32_t expectCount;
    std::vector<int32_t> expect;  // elements after resize (inserted ones are 0)
  };
  const std::vector<Case> cases = {
      {10, 10, -1, 10, {}},     // deleting at the end removes nothing
      {10, 12, -3, 10, {}},     // ...or beyond it
      {10, 8, -5, 8, {1, 2, 3, 4, 5, 6, 7, 8}},  // 5 at index 8 of 10 removes 2
      {3, 0, -3, 0, {}},        // to empty: storage released
      {3, 9, 2, 5, {1, 2, 3, 0, 0}},  // insertion beyond the end appends
      {3, 1, 1, 4, {1, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    RecArray a;
    RecArrayInit(sizeof(int32_t), nullptr, nullptr, nullptr, &a);
    a.count = c.count;
    ASSERT_EQ(RecArrayAlloc(&a), RECARRAY_OK);
    // Elements are numbered from 1, so a zero in the result can only be an inserted one and a gap
    // shows which element was removed.
    for (uint32_t i = 0; i < c.count; ++i) static_cast<int32_t*>(a.data)[i] = int32_t(i + 1);
    EXPECT_EQ(RecArrayResize(&a, c.index, c.delta), RECARRAY_OK);
    EXPECT_EQ(a.count, c.expectCount) << c.count << " " << c.index << " " << c.delta;
    if (c.expectCount == 0) {
      EXPECT_EQ(a.data, nullptr);
    }
    if (!c.expect.empty()) {
      std::vector<int32_t> got(static_cast<int32_t*>(a.data), static_cast<int32_t*>(a.data) + a.count);
      EXPECT_EQ(got, c.expect);
    }
    RecArrayFree(&a, RECARRAY_STORAGE);
  }
}

TEST(RecArrayResize, ClipRangeOnBrokenDescriptorsGivesEmptyRange) {
  RecArray broken;
  RecArraySet(4, nullptr, 4, nullptr, nullptr, nullptr, &broken);  // count without data
  // Both start away from 0, so the zeros checked below prove that the call wrote them.
  uint32_t index = 2;
  int32_t n = -1;
  RecArrayClipRange(&broken, &index, &n);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(n, 0);
  index = 3;
  n = 5;
  RecArrayClipRange(nullptr, &index, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RecArrayItem(nullptr, 0), nullptr);
}

TEST(RecArrayResize, OutOfMemoryLeavesArrayAlone) {
  RecArray a;
  RecArrayInit(0x40000000, nullptr, nullptr, nullptr, &a);
  // The request is 0x40000000 * 0xFFFFFFFF bytes, close to 2^62. Cut to 32 bits the product would
  // be 0xC0000000, a size that might well be granted, so the size has to be computed in a wider
  // type or checked for overflow.
  a.count = 0xFFFFFFFFu;
  EXPECT_EQ(RecArrayAlloc(&a), RECARRAY_ERR_NO_MEMORY);
  // A count left at its requested value would promise records that have no storage behind them.
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.data, nullptr);

  RecArrayInit(0x40000000, nullptr, nullptr, nullptr, &a);
  EXPECT_EQ(RecArrayResize(&a, 0, 0x7FFFFFFF), RECARRAY_ERR_NO_MEMORY);
  EXPECT_EQ(a.count, 0u);
}

TEST(RecArrayResize, AppendingOneByOneKeepsEarlierRecords) {
  RecArray a;
  RecArrayInit(sizeof(uint32_t), nullptr, nullptr, nullptr, &a);
  for (uint32_t i = 0; i < 5000; ++i) {
    // Growing may move the storage, so the record is looked up again after each resize and no
    // pointer is kept across rounds.
    ASSERT_EQ(RecArrayResize(&a, a.count, 1), RECARRAY_OK);
    *static_cast<uint32_t*>(RecArrayItem(&a, i)) = i;
  }
  // Gathers all comparisons in one flag, so a broken array gives one failure and not thousands.
  bool ok = true;
  for (uint32_t i = 0; i < a.count; ++i) ok &= *static_cast<uint32_t*>(RecArrayItem(&a, i)) == i;
  EXPECT_TRUE(ok);
  EXPECT_EQ(a.count, 5000u);
  RecArrayFree(&a, RECARRAY_STORAGE);
}

// ---- deep copy --------------------------------------------------------------------

TEST(RecArrayCopy, DeepCopyHasFreshNestedStorage) {
  Table src = makeTable(kTree);
  RecArray from = rowsOf(src);
  Table dst{};
  RecArray to;
  // No size, count or accessor was set on the target. With RECARRAY_STORAGE the copy has to take
  // the layout from the source and allocate the records itself.
  ASSERT_EQ(RecArrayCopy(&to, &from, RECARRAY_STORAGE), RECARRAY_OK);
  tableAccessor(&dst, 0, &to, RECARRAY_STORE);
  EXPECT_EQ(describe(dst), describe(src));
  EXPECT_FALSE(sharesStorage(src, dst));
  // The source goes first on purpose: if the copy still pointed into it, the describe call below
  // would read freed memory and ASan would stop the test.
  freeTable(src);
  EXPECT_EQ(describe(dst), "5:five,cinq;1:one;3:;2:two,,deux;");
  freeTable(dst);
}

TEST(RecArrayCopy, IntoExistingStorageChecksLayout) {
  Table src = makeTable(kTree);
  RecArray from = rowsOf(src);
  // Nonzero keys make the zeroing visible. Three places against four source rows is the mismatch.
  Row three[3] = {{7, 0, nullptr}, {8, 0, nullptr}, {9, 0, nullptr}};
  RecArray to;
  RecArraySet(3, three, sizeof(Row), rowAccessor, nullptr, nullptr, &to);
  EXPECT_EQ(RecArrayCopy(&to, &from, 0), RECARRAY_ERR_MISMATCH);
  EXPECT_EQ(three[0].key, 0u);  // zeroed before the check
  EXPECT_EQ(three[2].key, 0u);

  Row four[4] = {};
  RecArraySet(4, four, sizeof(Row), rowAccessor, nullptr, nullptr, &to);
  ASSERT_EQ(RecArrayCopy(&to, &from, 0), RECARRAY_OK);
  // Only a view of the stack array for describe. It must not go to freeTable, which would try to
  // free the rows.
  Table viewed{4, four};
  EXPECT_EQ(describe(viewed), describe(src));
  RecArrayFree(&to, 0);  // children only: the rows are on the stack
  EXPECT_EQ(four[0].items, nullptr);
  freeTable(src);
}

TEST(RecArrayCopy, RefusedStoreLeavesNoSharedOrLeakedChildren) {
  Item items[2] = {};
  RecArray src;
  RecArraySet(2, items, sizeof(Item), itemAccessor, nullptr, nullptr, &src);
  for (Item& it : items) {
    it.text = static_cast<uint8_t*>(std::malloc(3));
    std::memcpy(it.text, "abc", 3);
    it.textLength = 3;
  }
  Item out[2] = {};
  RecArray dst;
  RecArraySet(2, out, sizeof(Item), refusingAccessor, nullptr, nullptr, &dst);
  src.accessor = refusingAccessor;  // same accessor on both sides, stores refused
  EXPECT_EQ(RecArrayCopy(&dst, &src, 0), RECARRAY_ERR_STORE_REFUSED);
  // The destination must not still point at the source's strings.
  EXPECT_NE(out[0].text, items[0].text);
  EXPECT_NE(out[1].text, items[1].text);
  // The failed copy must also leave the source's own strings allocated and unchanged.
  EXPECT_EQ(std::memcmp(items[1].text, "abc", 3), 0);
  // With fresh storage, a failure leaves nothing allocated.
  RecArray fresh;
  EXPECT_EQ(RecArrayCopy(&fresh, &src, RECARRAY_STORAGE), RECARRAY_ERR_STORE_REFUSED);
  EXPECT_EQ(fresh.data, nullptr);
  EXPECT_EQ(fresh.count, 0u);
  for (Item& it : items) std::free(it.text);
}

// ---- the record stream ------------------------------------------------------------

TEST(RecArrayStream, RoundTripCarriesNestedChildrenAndNoPointers) {
  Table src = makeTable(kTree);
  RecArray from = rowsOf(src);
  uint32_t need = 0;
  // A null buffer makes this a size query: nothing is written and need receives the byte count.
  ASSERT_EQ(RecArraySerialize(nullptr, &need, &from), RECARRAY_OK);
  // rows, then per row its items, then per item its text bytes
  const uint32_t expected = 4 * sizeof(Row) + 6 * sizeof(Item) + (4 + 4 + 3 + 3 + 0 + 4);
  // With 8-byte pointers both structs take 16 bytes, which gives 64 + 96 + 18 = 178.
  EXPECT_EQ(need, expected);

  std::vector<uint8_t> stream(need);
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  uint32_t len = need;
  ASSERT_EQ(RecArraySerialize(stream.data(), &len, &from), RECARRAY_OK);
  EXPECT_EQ(len, need);
  // The pointer fields of every record in the stream are null.
  Row r0;
  std::memcpy(&r0, stream.data(), sizeof(Row));
  EXPECT_EQ(r0.items, nullptr);
  EXPECT_EQ(r0.itemCount, 2u);
  Item i0;
  // All four rows come before any child, so the first item of row 0 starts right after them, at
  // byte 64 with 16-byte rows. It is copied out because a byte buffer promises no alignment for an
  // Item.
  std::memcpy(&i0, stream.data() + 4 * sizeof(Row), sizeof(Item));
  EXPECT_EQ(i0.text, nullptr);
  EXPECT_EQ(i0.textLength, 4);

  Table back{};
  RecArray to = rowsOf(back);
  // The stream does not carry the number of top-level rows. The caller must know it and allocate
  // the rows before deserializing.
  to.count = from.count;
  ASSERT_EQ(RecArrayAlloc(&to), RECARRAY_OK);
  len = need;
  ASSERT_EQ(RecArrayDeserialize(&to, stream.data(), &len), RECARRAY_OK);
  EXPECT_EQ(len, need);
  tableAccessor(&back, 0, &to, RECARRAY_STORE);
  EXPECT_EQ(describe(back), describe(src));
  EXPECT_FALSE(sharesStorage(src, back));
  freeTable(src);
  freeTable(back);
}

TEST(RecArrayStream, SerializeErrors) {
  Table src = makeTable(kTree);
  RecArray from = rowsOf(src);
  uint32_t need = 0;
  RecArraySerialize(nullptr, &need, &from);
  // One byte short, so everything except the end of the last text would fit.
  std::vector<uint8_t> small(need - 1);
  uint32_t len = uint32_t(small.size());
  EXPECT_EQ(RecArraySerialize(small.data(), &len, &from), RECARRAY_ERR_BUFFER_SMALL);
  EXPECT_LT(len, need);
  EXPECT_EQ(RecArraySerialize(nullptr, nullptr, &from), RECARRAY_ERR_NO_OUT_LENGTH);
  // A shallow copy: clearing its data pointer leaves the descriptor in from, and the table's rows,
  // intact.
  RecArray broken = from;
  broken.data = nullptr;
  EXPECT_EQ(RecArraySerialize(nullptr, &len, &broken), RECARRAY_ERR_NO_DATA);
  len = 99;
  EXPECT_EQ(RecArraySerialize(nullptr, &len, nullptr), RECARRAY_OK);
  EXPECT_EQ(len, 0u);
  freeTable(src);
}

// Every prefix of a valid stream, and streams whose counts promise more than
// they hold, fail with "input too short" and leave no child storage behind.
TEST(RecArrayStream, ShortOrInconsistentStreamsFailWithoutLeaks) {
  Table src = makeTable(kTree);
  RecArray from = rowsOf(src);
  uint32_t need = 0;
  RecArraySerialize(nullptr, &need, &from);
  std::vector<uint8_t> stream(need);
  RecArraySerialize(stream.data(), &need, &from);

  // Stops before need, since the full length is valid. Cuts fall inside rows, items and texts
  // alike, so failures occur with differing amounts of child storage already built.
  for (uint32_t cut = 0; cut < need; ++cut) {
    Table back{};
    RecArray to = rowsOf(back);
    to.count = from.count;
    ASSERT_EQ(RecArrayAlloc(&to), RECARRAY_OK);
    uint32_t len = cut;
    EXPECT_EQ(RecArrayDeserialize(&to, stream.data(), &len), RECARRAY_ERR_SHORT_INPUT) << cut;
    // Rows whose children were complete before the cut must be cleared too, not just the row where
    // the input ran out.
    for (uint32_t r = 0; r < to.count; ++r) EXPECT_EQ(static_cast<Row*>(to.data)[r].items, nullptr);
    tableAccessor(&back, 0, &to, RECARRAY_STORE);
    freeTable(back);
  }

  // A row claiming 0xFFFFFFFF items, and a pointer-like value in the stream.
  std::vector<uint8_t> bad = stream;
  Row r0;
  std::memcpy(&r0, bad.data(), sizeof r0);
  // At 16 bytes an item this claims nearly 64 GiB. The expected answer is short input, not out of
  // memory, so the count must be held against the bytes left in the stream.
  r0.itemCount = 0xFFFFFFFFu;
  r0.items = reinterpret_cast<Item*>(uintptr_t(0x1234));
  std::memcpy(bad.data(), &r0, sizeof r0);
  Table back{};
  RecArray to = rowsOf(back);
  to.count = from.count;
  ASSERT_EQ(RecArrayAlloc(&to), RECARRAY_OK);
  uint32_t len = uint32_t(bad.size());
  EXPECT_EQ(RecArrayDeserialize(&to, bad.data(), &len), RECARRAY_ERR_SHORT_INPUT);
  // The planted 0x1234 must not survive in the row, or the freeTable call below would follow it.
  EXPECT_EQ(static_cast<Row*>(to.data)[0].items, nullptr);
  tableAccessor(&back, 0, &to, RECARRAY_STORE);
  freeTable(back);

  RecArray noLength = rowsOf(src);
  EXPECT_EQ(RecArrayDeserialize(&noLength, stream.data(), nullptr), RECARRAY_ERR_NO_IN_LENGTH);
  freeTable(src);
}

// ---- range copy and paste -----------------------------------------------------

TEST(RecArrayRange, CopyRangeThenPasteReproducesRows) {
  Table src = makeTable(kTree);
  uint32_t need = 0;
  ASSERT_EQ(RecArrayChildCopyRange(nullptr, &need, &src, 0, tableAccessor, 1, 3), RECARRAY_OK);
  RecArray rows = rowsOf(src), range;
  // The count is given as -3 and still selects the three rows from index 1, the same ones the
  // range copy above took.
  RecArraySubRange(&rows, 1, -3, &range);
  uint32_t streamOnly = 0;
  RecArraySerialize(nullptr, &streamOnly, &range);
  // A block is a 4-byte row count followed by the plain stream. With 16-byte records that is 4 + 3
  // * 16 + 4 * 16 + 10 = 126 bytes.
  EXPECT_EQ(need, 4 + streamOnly);

  std::vector<uint8_t> block(need);
  uint32_t len = need;
  ASSERT_EQ(RecArrayChildCopyRange(block.data(), &len, &src, 0, tableAccessor, 1, 3), RECARRAY_OK);
  int32_t header;
  std::memcpy(&header, block.data(), 4);
  EXPECT_EQ(header, 3);

  Table dst{};
  len = need;
  // The destination starts with no rows, so paste has to grow it and store the new count and
  // address back through the accessor.
  ASSERT_EQ(RecArrayChildPaste(&dst, 0, tableAccessor, block.data(), &len, 0), RECARRAY_OK);
  EXPECT_EQ(len, need);
  EXPECT_EQ(describe(dst), "1:one;3:;2:two,,deux;");
  EXPECT_FALSE(sharesStorage(src, dst));

  // Pasting again in the middle inserts before row 1.
  len = need;
  ASSERT_EQ(RecArrayChildPaste(&dst, 0, tableAccessor, block.data(), &len, 1), RECARRAY_OK);
  EXPECT_EQ(describe(dst), "1:one;1:one;3:;2:two,,deux;3:;2:two,,deux;");
  freeTable(src);
  freeTable(dst);
}

TEST(RecArrayRange, RangePastTheEndCarriesOnlyWhatExists) {
  Table src = makeTable(kTree);
  uint32_t need = 0;
  ASSERT_EQ(RecArrayChildCopyRange(nullptr, &need, &src, 0, tableAccessor, 3, 5), RECARRAY_OK);
  std::vector<uint8_t> block(need);
  ASSERT_EQ(RecArrayChildCopyRange(block.data(), &need, &src, 0, tableAccessor, 3, 5), RECARRAY_OK);
  int32_t header;
  std::memcpy(&header, block.data(), 4);
  // From index 3 of 4 rows only one is left of the five requested. The header must hold that
  // clipped number, or the paste below would look for rows the block does not contain.
  EXPECT_EQ(header, 1);
  Table dst{};
  ASSERT_EQ(RecArrayChildPaste(&dst, 0, tableAccessor, block.data(), &need, 0), RECARRAY_OK);
  EXPECT_EQ(describe(dst), "2:two,,deux;");
  freeTable(src);
  freeTable(dst);
}

TEST(RecArrayRange, FailedPastesChangeNothing) {
  Table src = makeTable(kTree);
  uint32_t need = 0;
  RecArrayChildCopyRange(nullptr, &need, &src, 0, tableAccessor, 0, 4);
  std::vector<uint8_t> block(need);
  RecArrayChildCopyRange(block.data(), &need, &src, 0, tableAccessor, 0, 4);

  Table dst = makeTable({{9, {"nine"}}});
  const std::string before = describe(dst);
  struct Case {
    uint32_t length;
    int32_t expect;
  };
  // The three lengths fail at different depths: 3 cuts the header itself, one row falls short of
  // the promised four, and need - 1 lacks a single text byte, which shows only after nearly all
  // children have been read.
  for (const Case& c : std::vector<Case>{{3, RECARRAY_ERR_SHORT_INPUT},
                                         {4 + sizeof(Row), RECARRAY_ERR_SHORT_INPUT},  // header says 4 rows
                                         {need - 1, RECARRAY_ERR_SHORT_INPUT}}) {
    uint32_t len = c.length;
    EXPECT_EQ(RecArrayChildPaste(&dst, 0, tableAccessor, block.data(), &len, 0), c.expect) << c.length;
    EXPECT_EQ(describe(dst), before) << c.length;
  }
  uint32_t len = need;
  // The array is null here as well, yet the error names the length, so the length pointer has to
  // be checked first.
  EXPECT_EQ(RecArrayPaste(nullptr, block.data(), nullptr, 0), RECARRAY_ERR_NO_IN_LENGTH);
  EXPECT_EQ(RecArrayCopyRange(block.data(), nullptr, nullptr, 0, 1), RECARRAY_ERR_NO_OUT_LENGTH);
  // Too small even for the 4-byte header, so the call must report 0 bytes written.
  len = 3;
  EXPECT_EQ(RecArrayChildCopyRange(block.data(), &len, &src, 0, tableAccessor, 0, 1), RECARRAY_ERR_BUFFER_SMALL);
  EXPECT_EQ(len, 0u);
  freeTable(src);
  freeTable(dst);
}

// ---- removal, sorting and the initial element ----------------------------------------

TEST(RecArrayChild, RemoveFreesRemovedChildren) {
  Table t = makeTable(kTree);
  // Takes out the rows at index 1 and 2, keys 1 and 3. Their items and texts must be freed with
  // them, since nothing in the test can reach them afterwards.
  EXPECT_EQ(RecArrayChildRemove(&t, 0, tableAccessor, 1, 2), RECARRAY_OK);
  EXPECT_EQ(describe(t), "5:five,cinq;2:two,,deux;");
  EXPECT_EQ(RecArrayChildCount(&t, 0, tableAccessor), 2u);
  EXPECT_EQ(RecArrayChildCount(&t, 1, tableAccessor), 0u);  // no such child
  // 99 is clipped to the two rows left. Removing the last rows also releases the row storage,
  // which is why no freeTable follows.
  EXPECT_EQ(RecArrayChildRemove(&t, 0, tableAccessor, 0, 99), RECARRAY_OK);
  EXPECT_EQ(t.rows, nullptr);
  EXPECT_EQ(t.rowCount, 0u);
}

TEST(RecArrayChild, SortAndSortUnique) {
  Table t = makeTable({{3, {"a"}}, {1, {"b"}}, {3, {"c"}}, {2, {"d"}}, {1, {"e"}}});
  // Returns 1 when a sort took place. The single row and the missing comparison further down both
  // give 0.
  EXPECT_EQ(RecArrayChildSort(&t, 0, tableAccessor), 1);
  EXPECT_EQ(t.rows[0].key, 1u);
  EXPECT_EQ(t.rows[4].key, 3u);
  ASSERT_EQ(RecArrayChildSortUnique(&t, 0, tableAccessor), 1);
  ASSERT_EQ(t.rowCount, 3u);
  EXPECT_EQ(t.rows[0].key, 1u);
  EXPECT_EQ(t.rows[1].key, 2u);
  EXPECT_EQ(t.rows[2].key, 3u);
  // Each kept row still holds its own child (equal keys may keep either row).
  EXPECT_EQ(describe(t).substr(0, 2) + describe(t).substr(4, 6), "1:2:d;3:");
  // The slices above leave out the texts of keys 1 and 3, since either duplicate may survive. The
  // sum 1 + 1 checks that both kept rows still have their item.
  EXPECT_EQ(t.rows[0].itemCount + t.rows[2].itemCount, 2u);
  freeTable(t);  // the dropped rows' children are already gone: ASan reports a leak otherwise

  Table one = makeTable({{4, {"x"}}});
  EXPECT_EQ(RecArrayChildSortUnique(&one, 0, tableAccessor), 0);
  RecArray noCompare = rowsOf(one);
  noCompare.compare = nullptr;
  EXPECT_EQ(RecArraySort(&noCompare), 0);
  freeTable(one);
}

TEST(RecArrayChild, CreateInitialReplacesTheWholeChild) {
  Table t = makeTable(kTree);
  // Stays valid through the call because only the row's items are replaced, not the row storage it
  // points into.
  Row* row = &t.rows[0];
  ASSERT_EQ(RecArrayChildCreateInitial(row, 0, rowAccessor), RECARRAY_OK);
  ASSERT_EQ(row->itemCount, 1u);
  EXPECT_EQ(row->items[0].value, 42);
  EXPECT_EQ(row->items[0].text, nullptr);

  Item lone{};
  RecArray text;
  RecArraySet(2, std::calloc(2, 1), 1, nullptr, nullptr, nullptr, &text);
  // Hands the two calloc bytes over to the item, which from here on holds the only lasting pointer
  // to them.
  itemAccessor(&lone, 0, &text, RECARRAY_STORE);
  // The new element is refused at the store, so it has to be released again, and the old text may
  // be freed only once a store has succeeded.
  EXPECT_EQ(RecArrayChildCreateInitial(&lone, 0, refusingAccessor), RECARRAY_ERR_STORE_REFUSED);
  EXPECT_EQ(lone.textLength, 2);  // the old child stays
  std::free(lone.text);
  freeTable(t);
}

}  // namespace

}  // namespace recarray_test
