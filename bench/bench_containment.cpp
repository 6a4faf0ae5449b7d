// Times filing glyph contours into contour trees by containment: every glyph
// of NotoSansCJK-Regular.ttc font 0 (outlines read through FreeType, curves
// sampled at 8 points) into one Signet per glyph with start points set, and
// 20,000 disjoint squares into one level.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "bench/glyphpolygons.h"
#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "geometry/order.h"

using namespace benchglyphs;

int main() {
  // 20,000 disjoint squares into one level.
  {
    // The squares are 10 units wide and set 20 apart, 200 to a row, so none touch or nest: i = 201
    // gives x = 20, y = 20. They are all built before the clock starts, which leaves only the
    // filing in the figure.
    std::vector<TGF_Contour*> squares;
    for (int i = 0; i < 20000; ++i) {
      const float x = float(i % 200) * 20, y = float(i / 200) * 20;
      squares.push_back(contourOf({{1, x, y}, {2, x + 10, y}, {2, x + 10, y + 10}, {2, x, y + 10}}));
    }
    TGF_Reset_Ray_Seed();
    const auto start = Clock::now();
    TGF_Contour* level = nullptr;
    // An insertion may change the head of the level, so its result has to replace level each time.
    for (TGF_Contour* c : squares) level = TGF_Insert_Contour(level, c);
    const double t = seconds(start);
    std::printf("20,000 disjoint squares into one level: %.3f s (target < 0.5 s)\n", t);
    TGF_Free_Contour_List(&level, nullptr);
  }

  const std::string path = cjkPath();
  if (path.empty()) {
    std::printf("NotoSansCJK-Regular.ttc is not installed; glyph filing skipped\n");
    return 0;
  }
  FT_Library library;
  FT_Face face;
  // FT_New_Face runs only if the library was initialised; a nonzero result from either call means
  // failure.
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) {
    std::printf("FreeType cannot open %s\n", path.c_str());
    return 1;
  }
  // The two closing zeros are shift and delta, so the callbacks receive the outline coordinates
  // unchanged.
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  // Indexed by glyph number: a glyph that fails to load keeps an empty entry and the later ones
  // don't move up.
  std::vector<std::vector<std::vector<TGF_Point>>> glyphs(size_t(face->num_glyphs));
  auto start = Clock::now();
  size_t contourCount = 0;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
    Flattener f;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
    // Counted before the move empties f.contours. Contours of fewer than two points are included
    // here although they are dropped below.
    contourCount += f.contours.size();
    glyphs[size_t(g)] = std::move(f.contours);
  }
  const double decode = seconds(start);

  // Point-list contours first (records, points, boxes), as the paint
  // callbacks make them; then start points and filing by containment.
  start = Clock::now();
  std::vector<std::vector<TGF_Contour*>> made(glyphs.size());
  for (size_t g = 0; g < glyphs.size(); ++g)
    for (const auto& points : glyphs[g])
      if (points.size() >= 2) made[g].push_back(contourOf(points));
  const double creation = seconds(start);
  TGF_Reset_Ray_Seed();
  start = Clock::now();
  std::vector<Signet*> signets;
  signets.reserve(glyphs.size());
  for (const auto& contours : made) {
    // A glyph without contours still gets a Signet, so the figure covers one Signet per glyph.
    Signet* s = nullptr;
    TGF_Create_Signet(&s, PS_String("Color"));
    for (TGF_Contour* c : contours) {
      // The start point is set while the contour is still on its own, before it joins the tree,
      // and its cost belongs to the filing time.
      TGF_Set_Start_Point(c);
      s->root = TGF_Insert_Contour(s->root, c);
    }
    TGF_Signet_BBox(s, s->root);
    signets.push_back(s);
  }
  const double filing = seconds(start);
  std::printf("%s font 0: %ld glyphs, %zu contours\n", path.c_str(), long(face->num_glyphs), contourCount);
  std::printf("  FreeType outlines, sampled: %.3f s\n", decode);
  std::printf("  point-list contours made and boxed: %.3f s\n", creation);
  std::printf("  filed by containment with start points set: %.3f s (target < 2 s)\n", filing);
  // Taken by reference because the release call wants the address of the pointer.
  for (Signet*& s : signets) TGF_Release_Signet(&s);
  // The face goes first: FT_Done_FreeType also destroys the faces still open in the library.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
