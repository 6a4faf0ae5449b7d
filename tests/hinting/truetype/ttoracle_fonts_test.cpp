// The TrueType side against fontTools: push instructions as its ttProgram
// disassembles them, and the cubic form of every simple glyph of two fonts
// against the cubic segments fontTools' BasePen makes of the quadratic
// ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttrecords.h"
#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"
#include "tests/hinting/glyffont.h"
#include "tests/support/testsupport.h"

namespace ttoracle_fonts_test {

namespace {

// Each input line is the values, a bar, then the program in hex. An opcode outside the four push
// kinds fails the line. The pushed values are reversed before comparing because the program pushes
// the last value first, which leaves values[0] on top of the stack.
const char kPushOracle[] = R"(
import sys
from fontTools.ttLib.tables.ttProgram import Program
good = bad = 0
for line in open(sys.argv[1]):
    values, code = line.split('|')
    values = [int(v) for v in values.split()]
    p = Program()
    p.fromBytecode(bytes.fromhex(code.strip()))
    pushed, ok = [], True
    for row in p.getAssembly():
        row = row.strip()
        if not row:
            continue
        if row[0].isalpha():
            ok = ok and row.split('[')[0] in ('PUSHB', 'PUSHW', 'NPUSHB', 'NPUSHW')
        else:
            pushed += [int(v) for v in row.split()]
    if ok and pushed[::-1] == values:
        good += 1
    else:
        bad += 1
        if bad < 3:
            print('mismatch', values[:10], pushed[-10:])
print('good', good, 'bad', bad)
)";

// The fixed seed gives a repeatable sequence. All the programs go into one text file, so Python
// starts once rather than a thousand times.
TEST(TtOracle, PushesDisassembleToTheValues) {
  std::mt19937 random(157);
  std::ostringstream lines;
  int lists = 0;
  for (; lists < 1000; ++lists) {
    const int count = std::uniform_int_distribution<int>(1, 2000)(random);
    std::vector<int16_t> values;
    // Runs of one size, some longer than a push can hold.
    while (int(values.size()) < count) {
      const bool bytes = random() % 2;
      // Three runs in four stay at 12 values or fewer, around the step from the short push opcodes
      // (up to 8 values) to the counted ones; the rest may pass 255, the most a count byte can
      // state.
      const int run = std::uniform_int_distribution<int>(1, random() % 4 ? 12 : 600)(random);
      for (int i = 0; i < run && int(values.size()) < count; ++i)
        values.push_back(bytes ? int16_t(random() % 256)
                               : int16_t(std::uniform_int_distribution<int>(-32768, 32767 - 256)(random) |
                                         (random() % 2 ? 0 : 0x100)));
    }
    // Turns about a third of the byte values into words, so 5 becomes 1029, which breaks long byte
    // runs into short mixed ones.
    for (int16_t& v : values)
      if (v >= 0 && v <= 255 && random() % 3 == 0) v = int16_t(v | 0x400);  // words among bytes
    // The costliest packing is a lone word: one opcode and two data bytes, hence three bytes per
    // value, plus some slack.
    std::vector<uint8_t> program(size_t(count) * 3 + 16);
    // ttpushpack appends at this offset and advances it, so it must be zero for a fresh program.
    int32_t length = 0;
    ASSERT_EQ(ttpushpack(values.data(), count, program.data(), int32_t(program.size()), &length), 0);
    for (int16_t v : values) lines << v << ' ';
    lines << '|';
    char hex[3];
    for (int32_t i = 0; i < length; ++i) {
      std::snprintf(hex, sizeof hex, "%02x", program[size_t(i)]);
      lines << hex;
    }
    lines << '\n';
  }
  const std::string file = quilltest::outputDir() + "/pushes.txt";
  const std::string text = lines.str();
  ASSERT_TRUE(quilltest::writeFile(file, std::vector<uint8_t>(text.begin(), text.end())));
  int code = -1;
  const std::string out = quilltest::runPython(kPushOracle, {file}, &code);
  ASSERT_EQ(code, 0) << out;
  // The 1000 is the loop's list count; change both together.
  EXPECT_NE(out.find("good 1000 bad 0"), std::string::npos) << out;
}

// fontTools' cubic segments of every simple glyph: "gid L x0 y0 x1 y1" and
// "gid C x0 y0 c1x c1y c2x c2y x1 y1"; lines of no length left out.
const char kSegmentOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
class Segments(BasePen):
    def __init__(self, out, gid):
        BasePen.__init__(self, None)
        self.out, self.gid = out, gid
    def _moveTo(self, p):
        self.start = self.cur = p
    def _lineTo(self, p):
        if p != self.cur:
            self.out.append('%d L %r %r %r %r' % (self.gid, self.cur[0], self.cur[1], p[0], p[1]))
        self.cur = p
    def _curveToOne(self, a, b, p):
        self.out.append('%d C %r %r %r %r %r %r %r %r' % (self.gid, self.cur[0], self.cur[1], a[0], a[1], b[0], b[1], p[0], p[1]))
        self.cur = p
    def _closePath(self):
        self._lineTo(self.start)
    _endPath = _closePath
f = TTFont(sys.argv[1])
glyf = f['glyf']
out = []
for gid, name in enumerate(f.getGlyphOrder()):
    g = glyf[name]
    if g.numberOfContours > 0:
        g.draw(Segments(out, gid), glyf)
print('\n'.join(out))
)";

// Both sides fill the array the same way, so all eight numbers can be compared. A line keeps its
// end in v[6], v[7] with a copy in v[2], v[3], and leaves v[4], v[5] zero.
struct Segment {
  bool curve;
  float v[8];  // start, (controls,) end
};

// Segments keyed by their ends in half units (on-curve points, implied ones
// included, lie on the half-unit grid).
using Key = std::tuple<int, bool, long, long, long, long>;
// Doubling before rounding keeps half units apart: 10.5 becomes 21 and 10 becomes 20. The controls
// stay out of the key, so curves sharing both ends are told apart later by their coordinates.
Key keyOf(int gid, const Segment& s) {
  const int e = s.curve ? 6 : 2;
  return {gid, s.curve, std::lround(2 * s.v[0]), std::lround(2 * s.v[1]), std::lround(2 * s.v[e]),
          std::lround(2 * s.v[e + 1])};
}

bool flatAtMiddle(const Segment& s) {
  const float mx = 0.5f * (s.v[0] + s.v[6]), my = 0.5f * (s.v[1] + s.v[7]);
  return s.v[2] == mx && s.v[4] == mx && s.v[3] == my && s.v[5] == my;
}

// The cross product is the control's distance from the chord times the chord's length, so
// comparing with 1e-3 * length allows 0.001 units without dividing. On a chord of 100 units the
// limit is 0.1; a control 0.05 units off gives 5 and is refused.
bool onChord(const Segment& s) {
  const double dx = s.v[6] - s.v[0], dy = s.v[7] - s.v[1], length = std::hypot(dx, dy);
  auto off = [&](int i) { return std::fabs(dx * (s.v[i + 1] - s.v[1]) - dy * (s.v[i] - s.v[0])); };
  return s.curve && off(2) <= 1e-3 * length && off(4) <= 1e-3 * length;
}

class TtOracleFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(TtOracleFonts, PreparationMatchesFontToolsCubicSegments) {
  const std::string path = quilltest::requireFont(GetParam());
  hintingtest::GlyfFont font(path);
  ASSERT_TRUE(font.ok());
  int code = -1;
  const std::string oracle = quilltest::runPython(kSegmentOracle, {path}, &code);
  ASSERT_EQ(code, 0) << oracle.substr(0, 2000);
  // A multimap, because a glyph may hold several segments with equal ends. Each match is erased,
  // so what remains at the end is what only fontTools has.
  std::multimap<Key, Segment> expected;
  {
    std::istringstream in(oracle);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      int gid = 0;
      char kind = 0;
      Segment s{};
      row >> gid >> kind;
      s.curve = kind == 'C';
      // A line's four numbers go to v[0], v[1], v[6] and v[7]; a curve's eight fill the array in
      // order.
      for (int i = 0; i < (s.curve ? 8 : 4); ++i) row >> s.v[s.curve ? i : (i < 2 ? i : i + 4)];
      if (!s.curve) s.v[2] = s.v[6], s.v[3] = s.v[7];
      expected.emplace(keyOf(gid, s), s);
    }
  }
  // Guards against an oracle that ran but printed little or nothing.
  ASSERT_GT(expected.size(), 1000u);
  int glyphs = 0, failed = 0, badMaps = 0, unmatched = 0, segments = 0, flat = 0;
  for (int gid = 0; gid < font.count(); ++gid) {
    if (!font.simple(gid)) continue;
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_QQ);
    kxb_path_begin(b.get());
    font.draw(b.get(), gid);
    kxb_path_end(b.get());
    if (b->point_count == 0) continue;
    ASSERT_EQ(kxb_qq_cleanup(b.get()), 0) << gid;
    ASSERT_EQ(kxb_build_contour_dir(b.get()), 0) << gid;
    // As the TrueType autohinter prepares the outline: 15 after a
    // contour's start becomes 13, and the start moves to a corner.
    const int n = b->point_count;
    IkArray<const int16_t> dir(b->contour_dir, b->contour_dir_size);
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st) break;
      // first and last count from one but labels from zero: with first = 1 the loop begins at
      // labels[1], so the contour's own start keeps its label.
      for (int i = first + 1; i <= last; ++i)
        if (b->labels[i - 1] == 15) b->labels[i - 1] = 13;
      contour_start_(first, last, IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n));
    }
    ++glyphs;
    // An on-curve point gives one output point and a control gives two, so twice the input always
    // suffices.
    const int cap = 2 * n;
    std::vector<int16_t> ol(size_t(cap) + 1);
    std::vector<float> ox(size_t(cap) + 1), oy(size_t(cap) + 1);
    std::vector<int32_t> map(size_t(cap) + 1);
    int32_t count = 0;
    if (qqhintprepare(b->contour_dir, b->contour_dir_size, n, b->labels, b->x, b->y, ol.data(), ox.data(), oy.data(),
                      map.data(), cap, &count)) {
      ++failed;
      continue;
    }
    // Each output point's source: on-curve points where they were, a
    // control's image its second cubic control (the first has none).
    std::vector<int> seen(size_t(n), 0);
    bool mapOk = true;
    for (int i = 0; i < count; ++i) {
      // The map counts sources from one; 0 marks a first cubic control, which becomes -1 here and
      // must be followed directly by the second control that names the source.
      const int s = map[size_t(i)] - 1;
      if (s < 0) {
        mapOk = mapOk && ol[size_t(i)] == 14 && i + 1 < count && ol[size_t(i) + 1] == 14 && map[size_t(i) + 1] > 0;
        continue;
      }
      ++seen[size_t(s)];
      if (b->labels[s] == 14)
        mapOk = mapOk && ol[size_t(i)] == 14 && i > 0 && map[size_t(i) - 1] == 0;
      else
        mapOk = mapOk && ox[size_t(i)] == b->x[s] && oy[size_t(i)] == b->y[s];
    }
    // Every source point must appear exactly once, neither dropped nor doubled.
    for (int s = 0; s < n; ++s) mapOk = mapOk && seen[size_t(s)] == 1;
    badMaps += !mapOk;
    // Our segments against fontTools'.
    for (int i = 0; i + 1 < count; ++i) {
      if (ol[size_t(i) + 1] == 12) continue;  // the next contour
      Segment s{};
      s.v[0] = ox[size_t(i)], s.v[1] = oy[size_t(i)];
      if (ol[size_t(i) + 1] == 14) {
        if (i + 3 >= count) break;
        s.curve = true;
        for (int j = 1; j <= 3; ++j) s.v[2 * j] = ox[size_t(i + j)], s.v[2 * j + 1] = oy[size_t(i + j)];
        // With the loop's own step this moves on by three, so the curve's end becomes the next
        // segment's start.
        i += 2;
      } else {
        s.v[6] = ox[size_t(i) + 1], s.v[7] = oy[size_t(i) + 1];
        s.v[2] = s.v[6], s.v[3] = s.v[7];
        // The oracle leaves out lines of no length too; keeping them here would count them as
        // unmatched.
        if (s.v[0] == s.v[6] && s.v[1] == s.v[7]) continue;
      }
      ++segments;
      bool found = false;
      auto range = expected.equal_range(keyOf(gid, s));
      for (auto it = range.first; it != range.second; ++it) {
        bool close = true;
        for (int v = 0; v < 8; ++v) close = close && std::fabs(it->second.v[v] - s.v[v]) <= 1e-3f;
        // A control on the chord makes a straight piece: both cubic controls
        // go to the chord's middle, where fontTools keeps the 2/3 points.
        if (!close && s.curve && flatAtMiddle(s) && onChord(it->second)) {
          // For example, a chord from 0 to 90 with the quadratic control at 30 has fontTools'
          // controls at 20 and 50, ours both at 45.
          close = true;
          ++flat;
        }
        if (close) {
          // Erasing makes the pairing one to one. The search must stop here, since the iterator is
          // no longer valid.
          expected.erase(it);
          found = true;
          break;
        }
      }
      if (!found) {
        // Only the first five mismatches are printed, with fontTools' candidates for the same
        // ends; the rest are just counted.
        if (unmatched < 5) {
          std::ostringstream m;
          for (float v : s.v) m << ' ' << v;
          for (auto it = range.first; it != range.second; ++it) {
            m << " | fontTools";
            for (float v : it->second.v) m << ' ' << v;
          }
          ADD_FAILURE() << "glyph " << gid << (s.curve ? " curve" : " line") << m.str();
        }
        ++unmatched;
      }
    }
  }
  std::printf("%s: %d glyphs, %d segments (%d straight curves), %d unmatched, %zu of fontTools' left, %d failed, "
              "%d bad maps\n",
              GetParam(), glyphs, segments, flat, unmatched, expected.size(), failed, badMaps);
  EXPECT_GT(glyphs, 1000);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(badMaps, 0);
  EXPECT_EQ(unmatched, 0);
  // With no unmatched segment above, this closes the other direction: fontTools has none that the
  // preparation lost.
  EXPECT_EQ(expected.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TtOracleFonts, ::testing::Values("DejaVuSans.ttf", "LiberationSans-Regular.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Test names may not contain the dots and hyphens of the file names.
                           // The index follows the order of Values, so a third font would need its
                           // own name here.
                           return i.index == 0 ? std::string("DejaVuSans") : std::string("LiberationSans");
                         });

}  // namespace

}  // namespace ttoracle_fonts_test
