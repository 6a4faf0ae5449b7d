// A TrueType font's glyphs through the font library's glyf and loca
// readers, drawn into outline buffers, for the tests of the TrueType side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fontlib/glyf.h"
#include "fontlib/loca.h"
#include "fontlib/owner.h"
#include "outline/glyfbridge.h"
#include "outline/kxb.h"
#include "outline/kxbpath.h"
#include "tests/support/testsupport.h"

namespace hintingtest {

inline uint32_t tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}

// The font's glyphs through the font library's glyf and loca readers.
class GlyfFont {
 public:
  explicit GlyfFont(const std::string& path) {
    glyf_ = quilltest::tablesOf(path, tag("glyf")).at(0);
    const std::vector<uint8_t> head = quilltest::tablesOf(path, tag("head")).at(0);
    const std::vector<uint8_t> loca = quilltest::tablesOf(path, tag("loca")).at(0);
    const int16_t format = int16_t(head.at(50) << 8 | head.at(51));
    ok_ = SfntExtIntLoca(loca_.get(), loca.data(), uint32_t(loca.size()), format) == 0;
  }
  bool ok() const { return ok_; }
  int count() const { return loca_->count ? int(loca_->count) - 1 : 0; }
  // Draws glyph gid (components placed, nested at most 8 deep).
  void draw(kxb* b, int gid, int depth = 0) const {
    if (gid < 0 || gid >= count() || depth > 8) return;
    const uint32_t a = loca_->offsets[gid], e = loca_->offsets[gid + 1];
    if (e <= a || e > glyf_.size()) return;
    SfntGlyfGlyph g{};
    if (SfntExtIntGlyfGlyph(&g, glyf_.data() + a, e - a)) return;
    if (g.numberOfContours >= 0 && g.data) {
      kxb_draw_glyf_simple(b, static_cast<SfntGlyfSimple*>(g.data));
    } else if (g.data) {
      const auto* c = static_cast<SfntGlyfComposite*>(g.data);
      for (uint16_t i = 0; i < c->numberOfParts; ++i) {
        const int32_t first = b->point_count;
        draw(b, c->Components[i].glyphindex, depth + 1);
        float m[6];
        kxb_glyf_component_transform(&c->Components[i], &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
        if (b->point_count > first)
          kxb_transform_range(b, first, b->point_count - 1, 0, m[0], m[1], m[2], m[3], m[4], m[5]);
      }
    }
    SfntFreeGlyfGlyph(&g);
  }
  bool simple(int gid) const {
    const uint32_t a = loca_->offsets[gid], e = loca_->offsets[gid + 1];
    return e > a && int16_t(glyf_[a] << 8 | glyf_[a + 1]) >= 0;
  }

 private:
  std::vector<uint8_t> glyf_;
  SfntHeld<SfntLoca, SfntFreeLoca> loca_;
  bool ok_ = false;
};

// Gives the glyph the left side bearing its outline has, so that the glyph
// encoder, which places the outline's left edge at the side bearing, keeps
// every point where it was drawn.
inline void keepLeftEdge(kxb* b) {
  if (b->point_count <= 0) return;
  float left = b->x[0];
  for (int32_t i = 1; i < b->point_count; ++i) left = std::min(left, b->x[i]);
  b->lsb = left;
  kxb_update_header(b, 0, 1);
}

}  // namespace hintingtest
