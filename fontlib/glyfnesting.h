// How deep a TrueType composite glyph nests and how many components drawing
// it takes in all, measured once per glyph without recursion (a chain of
// 65,535 composites is walked on the heap), so that a draw can refuse a
// glyph over the bounds before it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SfntGlyfNesting {
 public:
  // The bytes of glyph gid (null or empty for an empty glyph).
  using GlyphData = std::function<void(uint32_t gid, const uint8_t** data, uint32_t* length)>;

  struct Measure {
    // Component references a draw follows, nested ones counted; saturates.
    uint32_t components = 0;
    // 0 for a simple or empty glyph, 1 for a composite of simple glyphs, one
    // more per level of composites below (maxp's maxComponentDepth).
    uint32_t levels = 0;
    // A component refers back to a glyph on the way down (left out when
    // drawn; not counted above).
    bool cycle = false;
  };

  SfntGlyfNesting(uint32_t glyphCount, GlyphData data);

  uint32_t glyphCount() const { return uint32_t(state.size()); }
  // The glyph's measure (all zero for a glyph at or beyond the count).
  Measure measure(uint32_t gid);
  // True once per glyph: the caller reports a refusal only the first time.
  bool firstReport(uint32_t gid);

 private:
  GlyphData data;
  std::vector<uint8_t> state;  // 0 not measured, 1 being measured, 2 measured, | 4 reported
  std::vector<Measure> measures;
};

// The bounds every composite walk keeps: levels of nesting, and component
// references drawn for one glyph in all.
constexpr uint32_t SFNT_GLYF_MAX_LEVELS = 16;
constexpr uint32_t SFNT_GLYF_MAX_COMPONENTS = 65536;

// 0 when a glyph of this measure may be drawn; else 1 (too deep), 2 (too
// many components) or 3 (a cycle, where cycles are refused).
int SfntGlyfNestingRefusal(const SfntGlyfNesting::Measure& m, bool refuseCycles);
