// Crafted font files that try to make the reader hold or do far more than
// their size warrants: many directory rows over one range, overlapping rows,
// collections that repeat or share tables, and a cmap with 65,535 encoding
// records. Shared by the tests (which check the outcome) and by
// bench_hostile (which prints time and peak memory of each).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace hostile {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}
inline uint32_t tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// Tag number n (below 36^3) after a letter: three base-36 digits.
inline uint32_t numberedTag(char letter, uint32_t n) {
  const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  const char t[5] = {letter, digits[n / 1296 % 36], digits[n / 36 % 36], digits[n % 36], 0};
  return tag(t);
}

struct Row {
  uint32_t tag, offset, length;
};

// An offset table with its rows at `at` in b (which must have room).
inline void putDirectory(Bytes& b, size_t at, const std::vector<Row>& rows) {
  put32(b, at, 0x00010000);
  put16(b, at + 4, uint32_t(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t r = at + 12 + 16 * i;
    put32(b, r, rows[i].tag);
    put32(b, r + 8, rows[i].offset);
    put32(b, r + 12, rows[i].length);
  }
}

// The three tables every font needs (zero-filled head, hhea, maxp; maxp
// names one glyph), appended to b; their rows come back in tag order.
inline std::vector<Row> appendBasics(Bytes& b) {
  std::vector<Row> rows;
  for (auto [t, length] : {std::pair{"head", 54u}, {"hhea", 36u}, {"maxp", 6u}}) {
    const uint32_t at = uint32_t(b.size());
    b.resize(b.size() + ((length + 3) & ~3u), 0);
    rows.push_back({tag(t), at, length});
  }
  put32(b, rows[0].offset + 12, 0x5F0F3CF5);  // head magic
  put16(b, rows[0].offset + 18, 1000);        // unitsPerEm
  put32(b, rows[2].offset, 0x00005000);       // maxp 0.5
  put16(b, rows[2].offset + 4, 1);            // numGlyphs
  return rows;
}

// A font of 65,535 rows: head, hhea, maxp and `copies` rows of tag 'dupe'
// over the same `tableBytes` bytes.
inline Bytes duplicateRows(uint32_t copies = 65532, uint32_t tableBytes = 256 * 1024) {
  const uint32_t rows = copies + 3;
  Bytes b(12 + 16ull * rows, 0);
  std::vector<Row> dir = appendBasics(b);
  const uint32_t big = uint32_t(b.size());
  b.resize(b.size() + tableBytes, 0xAB);
  for (uint32_t i = 0; i < copies; ++i) dir.push_back({tag("dupe"), big, tableBytes});
  putDirectory(b, 0, dir);
  return b;
}

// A font whose rows overlap without naming the same bytes: row i starts 4i
// bytes into one large range and runs to its end, so the rows together name
// far more bytes than the file holds.
inline Bytes overlappingRows(uint32_t count = 4096, uint32_t tableBytes = 256 * 1024) {
  Bytes b(12 + 16ull * (count + 3), 0);
  std::vector<Row> dir = appendBasics(b);
  const uint32_t big = uint32_t(b.size());
  b.resize(b.size() + tableBytes, 0xCD);
  for (uint32_t i = 0; i < count; ++i) {
    dir.push_back({numberedTag('o', i), big + 4 * i, tableBytes - 4 * i});
  }
  std::sort(dir.begin(), dir.end(), [](const Row& x, const Row& y) { return x.tag < y.tag; });
  putDirectory(b, 0, dir);
  return b;
}

// A collection of `fonts` fonts, each with its own offset table naming the
// given table rows (offsets into the shared data), plus head, hhea and maxp.
// tablesPerFont distinct tables of tableBytes bytes each are stored once and
// named by every font; `repeat` rows per font name the first of them again.
inline Bytes sharingCollection(uint32_t fonts, uint32_t tablesPerFont, uint32_t tableBytes, uint32_t repeat) {
  const uint32_t rowsPerFont = 3 + tablesPerFont + repeat;
  const uint64_t header = 12 + 4ull * fonts;
  Bytes b(header + uint64_t(fonts) * (12 + 16ull * rowsPerFont), 0);
  put32(b, 0, tag("ttcf"));
  put32(b, 4, 0x00010000);
  put32(b, 8, fonts);
  std::vector<Row> shared = appendBasics(b);
  for (uint32_t t = 0; t < tablesPerFont; ++t) {
    const uint32_t at = uint32_t(b.size());
    b.resize(b.size() + tableBytes, uint8_t(t));
    put32(b, at, t);  // every table differs from the others
    shared.push_back({numberedTag('t', t), at, tableBytes});
  }
  for (uint32_t r = 0; r < repeat; ++r) shared.push_back({tag("zrep"), shared[3].offset, tableBytes});
  std::sort(shared.begin(), shared.end(), [](const Row& x, const Row& y) { return x.tag < y.tag; });
  for (uint32_t f = 0; f < fonts; ++f) {
    const size_t at = header + size_t(f) * (12 + 16ull * rowsPerFont);
    put32(b, 12 + 4 * f, uint32_t(at));
    putDirectory(b, at, shared);
  }
  return b;
}

// Ten fonts that repeat one 64 KiB table in 6,000 rows each.
inline Bytes repeatingCollection() { return sharingCollection(10, 1, 64 * 1024, 6000); }
// Ten fonts sharing 6,000 small tables.
inline Bytes manySharedTables() { return sharingCollection(10, 6000, 64, 0); }

// A cmap of 65,535 encoding records over one format-6 subtable that maps
// code 0x4E00 to glyph 1.
inline Bytes cmapManyRecords(uint32_t records = 65535) {
  const uint32_t sub = 4 + 8 * records;
  Bytes b(sub + 12, 0);
  put16(b, 2, records);
  for (uint32_t i = 0; i < records; ++i) {
    put16(b, 4 + 8 * i, 3);
    put16(b, 6 + 8 * i, 1);
    put32(b, 8 + 8 * i, sub);
  }
  put16(b, sub, 6);
  put16(b, sub + 2, 12);
  put16(b, sub + 6, 0x4E00);
  put16(b, sub + 8, 1);
  put16(b, sub + 10, 1);
  return b;
}

// A font holding that cmap with head, hhea and maxp.
inline Bytes fontWithCmap(const Bytes& cmap) {
  Bytes b(12 + 16 * 4, 0);
  std::vector<Row> dir = appendBasics(b);
  const uint32_t at = uint32_t(b.size());
  b.insert(b.end(), cmap.begin(), cmap.end());
  b.resize((b.size() + 3) & ~size_t(3), 0);
  dir.push_back({tag("cmap"), at, uint32_t(cmap.size())});
  std::sort(dir.begin(), dir.end(), [](const Row& x, const Row& y) { return x.tag < y.tag; });
  putDirectory(b, 0, dir);
  return b;
}

}  // namespace hostile
