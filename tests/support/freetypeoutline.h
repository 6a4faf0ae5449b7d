// FreeType's view of a glyph for tests that compare fonts through it: the
// unscaled, unhinted outline as text (contour ends, then each point and its
// tag). Tests that include it link FreeType.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace quilltest {

// "ERROR" when FreeType cannot load the glyph.
inline std::string freetypeOutline(FT_Face face, unsigned gid) {
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return "ERROR";
  const FT_Outline& o = face->glyph->outline;
  std::string s;
  for (int c = 0; c < o.n_contours; ++c) s += std::to_string(o.contours[c]) + ",";
  for (int i = 0; i < o.n_points; ++i)
    s += " " + std::to_string(o.points[i].x) + " " + std::to_string(o.points[i].y) + " " +
         std::to_string(FT_CURVE_TAG(o.tags[i]));
  return s;
}

}  // namespace quilltest
