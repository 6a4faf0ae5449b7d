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

// ---- TrueType fonts whose composites chain, fan out or span the range ----

inline void append16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// A simple glyph: one contour through the corners of x0,y0 .. x1,y1 (every
// coordinate a word, so the whole 16-bit range can be reached).
inline Bytes boxGlyph(int x0, int y0, int x1, int y1) {
  Bytes b;
  for (int v : {1, x0, y0, x1, y1, 3, 0}) append16(b, uint32_t(v) & 0xFFFF);
  for (int i = 0; i < 4; ++i) b.push_back(1);  // on-curve, word deltas
  for (int v : {x0, 0, x1 - x0, 0}) append16(b, uint32_t(v) & 0xFFFF);
  for (int v : {y0, y1 - y0, 0, y0 - y1}) append16(b, uint32_t(v) & 0xFFFF);
  return b;
}

// A composite of `count` components, all of glyph `of`, unshifted.
inline Bytes fanGlyph(uint32_t of, int count) {
  Bytes b;
  for (int v : {-1, 0, 0, 100, 100}) append16(b, uint32_t(v) & 0xFFFF);
  for (int i = 0; i < count; ++i) {
    append16(b, 0x0003 | (i + 1 < count ? 0x0020 : 0));  // word xy arguments, more to come
    append16(b, of);
    append16(b, 0);
    append16(b, 0);
  }
  return b;
}

// A TrueType font of the glyphs (head, hhea, maxp 1.0, hmtx, long loca,
// glyf, post 3.0), every glyph 500 wide.
inline Bytes trueTypeFont(const std::vector<Bytes>& glyphs) {
  const uint32_t n = uint32_t(glyphs.size());
  Bytes glyf, loca;
  auto offset = [&] {
    const uint32_t at = uint32_t(glyf.size());
    for (int s = 24; s >= 0; s -= 8) loca.push_back(uint8_t(at >> s));
  };
  offset();
  for (const Bytes& g : glyphs) {
    glyf.insert(glyf.end(), g.begin(), g.end());
    glyf.resize((glyf.size() + 1) & ~size_t(1), 0);
    offset();
  }
  Bytes head(54, 0), hhea(36, 0), maxp(32, 0), hmtx(4ull * n, 0), post(32, 0);
  put32(head, 0, 0x00010000);
  put32(head, 12, 0x5F0F3CF5);
  put16(head, 18, 1000);
  put16(head, 50, 1);  // long loca
  put32(hhea, 0, 0x00010000);
  put16(hhea, 4, 800);
  put16(hhea, 6, 0xFF38);
  put16(hhea, 34, n);
  put32(maxp, 0, 0x00010000);
  put16(maxp, 4, n);
  put16(maxp, 14, 2);   // maxZones
  put16(maxp, 28, 16);  // maxComponentElements
  put16(maxp, 30, 16);  // maxComponentDepth
  for (uint32_t i = 0; i < n; ++i) put16(hmtx, 4 * i, 500);
  put32(post, 0, 0x00030000);
  const std::vector<std::pair<const char*, const Bytes*>> tables = {
      {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
      {"loca", &loca}, {"maxp", &maxp}, {"post", &post}};
  Bytes b(12 + 16 * tables.size(), 0);
  std::vector<Row> dir;
  for (const auto& [t, bytes] : tables) {
    const uint32_t at = uint32_t(b.size());
    b.insert(b.end(), bytes->begin(), bytes->end());
    b.resize((b.size() + 3) & ~size_t(3), 0);
    dir.push_back({tag(t), at, uint32_t(bytes->size())});
  }
  putDirectory(b, 0, dir);
  return b;
}

// Glyph 0 a box, every further glyph one composite of the glyph before:
// glyph i nests i levels deep.
inline Bytes compositeChain(uint32_t glyphs = 65535) {
  std::vector<Bytes> g = {boxGlyph(0, 0, 400, 700)};
  for (uint32_t i = 1; i < glyphs; ++i) g.push_back(fanGlyph(i - 1, 1));
  return trueTypeFont(g);
}

// Glyph 0 a box, glyph i four components of glyph i - 1: glyph 9 draws
// 4 + 16 + ... + 4^9 components. With `glyphs` past 10, every further glyph
// fans out too.
inline Bytes compositeFanOut(uint32_t glyphs = 10) {
  std::vector<Bytes> g = {boxGlyph(0, 0, 400, 700)};
  for (uint32_t i = 1; i < glyphs; ++i) g.push_back(fanGlyph(i - 1, 4));
  return trueTypeFont(g);
}

// A simple glyph of one contour through the points (word deltas, which
// must fit 16 bits each).
inline Bytes polygonGlyph(const std::vector<std::pair<int, int>>& points) {
  int x0 = points[0].first, y0 = points[0].second, x1 = x0, y1 = y0;
  for (auto [x, y] : points) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  Bytes b;
  for (int v : {1, x0, y0, x1, y1, int(points.size()) - 1, 0}) append16(b, uint32_t(v) & 0xFFFF);
  for (size_t i = 0; i < points.size(); ++i) b.push_back(1);
  for (int axis = 0; axis < 2; ++axis) {
    int at = 0;
    for (auto p : points) {
      const int v = axis ? p.second : p.first;
      append16(b, uint32_t(v - at) & 0xFFFF);
      at = v;
    }
  }
  return b;
}

// A box glyph and one spanning the whole 16-bit coordinate range, its
// edges in steps that fit the 16-bit deltas.
inline Bytes fullRangeGlyph() {
  const int lo = -32768, hi = 32767;
  return trueTypeFont({boxGlyph(0, 0, 400, 700),
                       polygonGlyph({{lo, lo}, {-1, lo}, {hi - 1, lo}, {hi, lo}, {hi, -1}, {hi, hi - 1}, {hi, hi},
                                     {0, hi}, {lo + 1, hi}, {lo, hi}, {lo, 0}, {lo, lo + 1}})});
}

}  // namespace hostile
