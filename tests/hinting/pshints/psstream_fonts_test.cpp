// The hint point stream and the stem finder on every glyph of three CFF
// fonts in IK form at the 1000-unit em: the stream gives back the rounded
// points, an end record per contour and the codes that were set; the stem
// lists come out sorted and every record with a stem lies on its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hinting/pshints/psstems.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/hinting/pshints/psfonts.h"
#include "tests/outline/testfonts.h"
#include "tools/outline-cli/ftload.h"

namespace psstream_fonts_test {

namespace {

// Each font's glyphs pass through two stages in one loop body. The first converts and scales the
// outline, sets flags and codes, packs them with intbs2extbs and compares what extbs2points
// unpacks. The second reuses the decoded records: it builds edge pairs from them, runs psstemfind
// and checks the stem numbers written back into the same records. The order matters, because the
// second stage indexes the records by point number and so needs the record count to be right.
class PsFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(PsFonts, StreamRoundTripAndStems) {
  const std::string path = outlinetest::testFont(GetParam());
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  KxbPtr b;
  long glyphs = 0, points = 0, hstems = 0, vstems = 0, faults = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0 || b->point_count > 5000) continue;
    const int n = b->point_count;
    const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
    std::vector<int16_t> labels(static_cast<size_t>(n));
    std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    int count = 0, status = -1;
    beik121(dir, 15000.0f / float(b->units_per_em), IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n),
            IkArray<float>(b->y, n), labels, x, y, n, count, status);
    ASSERT_EQ(status, 0) << gid;
    // The contour directory still describes the glyph as loaded, so its ranges fit the converted
    // arrays only while the point count is unchanged.
    ASSERT_EQ(count, n) << gid;
    // The generator's scaling to the 1000-unit em.
    const float f = 1000.0f / 15000.0f;
    for (int i = 0; i < n; ++i) x[size_t(i)] *= f, y[size_t(i)] *= f;
    // Flags as the preparation makes them, with codes on some points: zone
    // codes and partner points, and on each contour's closing point.
    std::vector<uint16_t> flags(static_cast<size_t>(n));
    std::vector<int32_t> codes(static_cast<size_t>(n), -1);
    std::vector<int> startOf(static_cast<size_t>(n)), lastOf(static_cast<size_t>(n));
    std::vector<char> isLast(static_cast<size_t>(n), 0);
    // Contours are numbered from 1 and their ranges are 1-based and inclusive, hence the -1 on
    // each index. A nonzero status past the last contour ends the loop.
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st) break;
      for (int i = first - 1; i <= last - 1; ++i) startOf[size_t(i)] = first - 1, lastOf[size_t(i)] = last - 1;
      isLast[size_t(last - 1)] = 1;
    }
    for (int i = 0; i < n; ++i) {
      const int l = labels[size_t(i)];
      flags[size_t(i)] = l == 13 || l == 15 ? PS_ON_CURVE : l == 14 ? PS_OFF_CURVE : 0;
      // Starts (12) get no code of their own: packing folds the closing point's code into the
      // start, and two different codes there are refused with status 13.
      if (l == 14 || l == 12) continue;
      if (i % 7 == 3 || isLast[size_t(i)]) {
        flags[size_t(i)] |= PS_ZONE_MARK;
        // Partner codes are 1-based point numbers in 1..n, zone codes run from 0xFFFC to 0xFFFF.
        // With n = 40, point 10 gets 130 % 40 + 1 = 11, while point 17 gets 0xFFFC + 1 = 0xFFFD.
        codes[size_t(i)] = i % 5 == 0 ? (i * 13) % n + 1 : 0xFFFC + i % 4;
      }
    }
    // Packing changes flags and codes in place when it folds closing points into starts, so the
    // expected codes are copied first.
    const std::vector<int32_t> setCodes = codes;
    // Nine bytes hold the longest point: the 0xFF start byte, a flag byte, two 2-byte deltas, the
    // extra byte and a 2-byte code. The other four leave room for the length word and padding.
    std::vector<uint8_t> stream(size_t(9 * n + 4));
    std::vector<int16_t> rx(static_cast<size_t>(n)), ry(static_cast<size_t>(n));
    ASSERT_EQ(intbs2extbs(x.data(), y.data(), flags.data(), codes.data(), n, stream.data(), int32_t(stream.size()),
                          PS_ZONE_THRESHOLD, n > 251, rx.data(), ry.data()),
              0)
        << gid;
    // The decoder stops at the capacity it is given, so the ten spare records let a surplus show
    // up as a wrong count.
    std::vector<ps_point> r(size_t(n) + 10);
    ps_decode_state state{3, 3, 1, 0, 0, 0, 0};
    // The length word is read as unsigned: 5000 points can take up to 45000 bytes, which would be
    // negative as an int16_t.
    const int32_t got = extbs2points(stream.data(), int32_t(stream.size()), r.data(), int32_t(r.size()), &state, n, 4,
                                     uint16_t(getshort_le(stream.data())));
    ++glyphs;
    points += n;
    if (got != n) {
      // Only the first four faults print a message here, but each one counts towards the final
      // check.
      if (++faults < 5) ADD_FAILURE() << gid << ": " << got << " records for " << n;
      continue;
    }
    // Decoded x values are relative to the glyph's leftmost rounded point, while y values stay
    // absolute. An outline whose smallest x is 100 decodes with that point at 0.
    int16_t left = 32767;
    for (int i = 0; i < n; ++i) left = std::min(left, roundshort(x[size_t(i)]));
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      const ps_point& p = r[size_t(i)];
      // A closing record repeats the position of its contour's start, so it is compared with the
      // start's coordinates.
      const int at = isLast[size_t(i)] ? startOf[size_t(i)] : i;
      ok = p.x == roundshort(x[size_t(at)]) - left && p.y == roundshort(y[size_t(at)]);
      if (i == startOf[size_t(i)]) ok = ok && p.label == 12;
      if (isLast[size_t(i)]) ok = ok && p.label == -1;
      // The code of a point, or of its contour's closing point on a start.
      const int32_t code = i == startOf[size_t(i)] ? setCodes[size_t(lastOf[size_t(i)])] : setCodes[size_t(i)];
      if (!isLast[size_t(i)] && code > 0) {
        // Up to 251 points a zone code comes back as its low byte, so 0xFFFE reads 0xFE. Partner
        // numbers then end at 0xFB, below the zone bytes 0xFC to 0xFF.
        const int want = code >= 0xFFFC && n <= 251 ? (code & 0xFF) : code;
        ok = ok && uint16_t(p.code) == want;
      }
      if (!ok) ADD_FAILURE() << GetParam() << " glyph " << gid << " record " << i;
    }
    faults += !ok;

    // Stems between the horizontal and vertical straight pieces of the
    // outline: each piece with the nearest one above it (or to its right).
    ps_pair_list hp{}, vp{};
    auto pairs = [&](bool horizontal, ps_pair_list& list) {
      std::vector<int> starts;
      for (int i = 0; i + 1 < n; ++i) {
        // A piece needs two neighbouring records of one contour with no off-curve end. A next
        // label of 12 means the step would cross into another contour, while a closing record (-1)
        // may end a piece.
        if (r[size_t(i)].label == 14 || r[size_t(i) + 1].label == 14 || r[size_t(i) + 1].label == 12) continue;
        if (horizontal ? r[size_t(i)].y == r[size_t(i) + 1].y : r[size_t(i)].x == r[size_t(i) + 1].x)
          starts.push_back(i);
      }
      for (int a : starts) {
        // Only distances from 1 to 299 pair up, and the first of equally near pieces wins. For
        // edges at 0, 100 and 250, 0 pairs with 100, 100 with 250, and 250 with none.
        int best = -1, gap = 300;
        for (int c : starts) {
          const int d = horizontal ? r[size_t(c)].y - r[size_t(a)].y : r[size_t(c)].x - r[size_t(a)].x;
          if (d > 0 && d < gap) gap = d, best = c;
        }
        if (best >= 0 && list.count < PS_MAX_PAIRS) {
          // The upper or right piece goes first, each named by the 0-based index of its first
          // record.
          list.pairs[list.count][0] = uint16_t(best), list.pairs[list.count][1] = uint16_t(a);
          ++list.count;
        }
      }
    };
    pairs(true, hp);
    pairs(false, vp);
    ps_stem_metrics m{};
    int16_t yMin = 32767, yMax = -32768, xMin = 32767, xMax = -32768;
    for (int i = 0; i < n; ++i) {
      yMin = std::min(yMin, r[size_t(i)].y), yMax = std::max(yMax, r[size_t(i)].y);
      xMin = std::min(xMin, r[size_t(i)].x), xMax = std::max(xMax, r[size_t(i)].x);
      // The codes invented for the stream check are cleared before the records go to the stem
      // finder.
      r[size_t(i)].code = 0;
    }
    m.values[1] = int16_t(n), m.values[4] = int16_t(xMax - xMin), m.values[5] = yMin, m.values[6] = yMax;
    const ps_stem_zones zones{700, 450, -200, 1000, 0};
    ps_stem_list hs{}, vs{};
    ASSERT_EQ(psstemfind(r.data(), &m, &zones, 0, &hp, &vp, &hs, &vs), 0) << gid;
    hstems += hs.count, vstems += vs.count;
    for (const ps_stem_list* l : {&hs, &vs})
      for (int k = 1; k < l->count; ++k)
        EXPECT_LE(ps_stem_key(l->position[k - 1], l->width[k - 1]), ps_stem_key(l->position[k], l->width[k])) << gid;
    for (int i = 0; i < n; ++i) {
      const ps_point& p = r[size_t(i)];
      auto edge = [](const ps_stem_list& l, int k, int v) {
        // Stem numbers in the records are 1-based and 0 means none. A stem at 0 with width 100
        // accepts the values 0 and 100.
        return k >= 1 && k <= l.count && (l.position[k - 1] == v || l.position[k - 1] + l.width[k - 1] == v);
      };
      if (p.hstem && !edge(hs, p.hstem, p.y)) ADD_FAILURE() << gid << " record " << i << " off its stem in y";
      if (p.vstem && !edge(vs, p.vstem, p.x)) ADD_FAILURE() << gid << " record " << i << " off its stem in x";
      // Stricter than the checks above: a record on the baseline that is not off-curve must have a
      // stem, since edge() is false for number 0.
      if (p.label != 14 && p.y == 0 && !edge(hs, p.hstem, 0))
        ADD_FAILURE() << gid << " record " << i << " on the baseline without a stem there";
    }
  }
  std::printf("%s: %ld glyphs, %ld points, %ld horizontal and %ld vertical stems, %ld faults\n", GetParam(), glyphs,
              points, hstems, vstems, faults);
  // Guards against a pass in which nearly all glyphs were skipped.
  EXPECT_GT(glyphs, 100);
  EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, PsFonts, ::testing::ValuesIn(pstest::kPsFonts), pstest::psFontName<const char*>);

}  // namespace

}  // namespace psstream_fonts_test
