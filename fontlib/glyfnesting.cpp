// Composite nesting measured once per glyph, depth-first on an explicit
// stack: each glyph's component list is read once, and a glyph met again
// takes its stored measure.
#include "fontlib/glyfnesting.h"

#include <algorithm>
#include <utility>

#include "fontlib/glyf.h"

namespace {

// kReported shares the byte with the two progress bits, so each change of progress masks the old
// value with it; a plain assignment would let firstReport return true twice for one glyph.
constexpr uint8_t kMeasuring = 1, kMeasured = 2, kReported = 4;

// b is 64 bits wide because measure passes 1 + components: from a saturated 0xFFFFFFFF that gives
// 0x100000000, which is capped here instead of wrapping to 0.
uint32_t saturatingAdd(uint32_t a, uint64_t b) { return uint32_t(std::min<uint64_t>(uint64_t(a) + b, 0xFFFFFFFFu)); }

}  // namespace

SfntGlyfNesting::SfntGlyfNesting(uint32_t glyphCount, GlyphData glyphData)
    : data(std::move(glyphData)), state(glyphCount, 0), measures(glyphCount) {}

bool SfntGlyfNesting::firstReport(uint32_t gid) {
  if (gid >= state.size() || (state[gid] & kReported)) return false;
  state[gid] |= kReported;
  return true;
}

SfntGlyfNesting::Measure SfntGlyfNesting::measure(uint32_t gid) {
  if (gid >= state.size()) return {};
  if (state[gid] & kMeasured) return measures[gid];
  struct Frame {
    uint32_t gid;
    std::vector<uint16_t> kids;
    size_t next;
    Measure sum;
    bool composite;
  };
  std::vector<Frame> stack;
  auto open = [&](uint32_t g) {
    state[g] = uint8_t((state[g] & kReported) | kMeasuring);
    Frame f{g, {}, 0, {}, false};
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (data) data(g, &bytes, &length);
    // The top bit of the first byte is the sign of numberOfContours, set for a composite. A
    // composite without a whole component still gets level 1.
    if (bytes && length >= 10 && (bytes[0] & 0x80)) {
      f.composite = true;
      for (const uint8_t* c = SfntGetComponent(bytes, length, 0); c; c = SfntNextComponent(bytes, length, c))
        f.kids.push_back(SfntGetComponentGlyph(c));
    }
    stack.push_back(std::move(f));
  };
  open(gid);
  while (!stack.empty()) {
    // open pushes onto stack and may move its frames, so f must not be used after open(kid); the
    // loop goes round and takes the reference anew.
    Frame& f = stack.back();
    if (f.next < f.kids.size()) {
      const uint32_t kid = f.kids[f.next++];
      if (kid >= state.size()) continue;  // drawn as nothing, not counted
      if (state[kid] & kMeasuring) {
        f.sum.cycle = true;
        continue;
      }
      if (!(state[kid] & kMeasured)) {
        --f.next;  // comes back to this kid once it is measured
        open(kid);
        continue;
      }
      const Measure& m = measures[kid];
      // Each reference counts once plus what lies below it, repeats included: two references to a
      // glyph of 3 components add 2 * (1 + 3) = 8.
      f.sum.components = saturatingAdd(f.sum.components, 1 + uint64_t(m.components));
      f.sum.levels = std::max(f.sum.levels, m.levels);
      f.sum.cycle = f.sum.cycle || m.cycle;
      continue;
    }
    Measure done = f.sum;
    if (f.composite) done.levels = f.sum.levels == 0xFFFFFFFFu ? f.sum.levels : f.sum.levels + 1;
    measures[f.gid] = done;
    state[f.gid] = uint8_t((state[f.gid] & kReported) | kMeasured);
    stack.pop_back();
  }
  return measures[gid];
}

int SfntGlyfNestingRefusal(const SfntGlyfNesting::Measure& m, bool refuseCycles) {
  if (m.levels > SFNT_GLYF_MAX_LEVELS) return 1;
  if (m.components > SFNT_GLYF_MAX_COMPONENTS) return 2;
  if (refuseCycles && m.cycle) return 3;
  return 0;
}
