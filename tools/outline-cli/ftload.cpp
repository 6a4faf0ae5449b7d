// FreeType glyph loader of outline-cli and the outline tests.
#include "tools/outline-cli/ftload.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstring>
#include <vector>

#include "outline/kxbpath.h"

FtGlyphSource::~FtGlyphSource() {
  if (face_) FT_Done_Face(FT_Face(face_));
  if (library_) FT_Done_FreeType(FT_Library(library_));
}

bool FtGlyphSource::open(const std::string& path, int index) {
  FT_Library lib = nullptr;
  if (!library_) {
    if (FT_Init_FreeType(&lib)) {
      error_ = "FreeType could not start";
      return false;
    }
    library_ = lib;
  }
  if (face_) FT_Done_Face(FT_Face(face_));
  face_ = nullptr;
  FT_Face face = nullptr;
  if (const FT_Error e = FT_New_Face(FT_Library(library_), path.c_str(), index, &face)) {
    error_ = "cannot open " + path + " (FreeType error " + std::to_string(e) + ")";
    return false;
  }
  face_ = face;
  const char* format = FT_Get_Font_Format(face);
  // CFF and Type 1 outlines are cubic, TrueType ones quadratic.
  const bool cubic = format && (std::strcmp(format, "CFF") == 0 || std::strcmp(format, "CID Type 1") == 0 ||
                                std::strcmp(format, "Type 1") == 0);
  kind_ = cubic ? KXB_KIND_BE : KXB_KIND_QQ;
  return true;
}

int FtGlyphSource::glyphCount() const { return face_ ? int(FT_Face(face_)->num_glyphs) : 0; }
int FtGlyphSource::unitsPerEm() const { return face_ ? int(FT_Face(face_)->units_per_EM) : 0; }
int FtGlyphSource::ascender() const { return face_ ? int(FT_Face(face_)->ascender) : 0; }
int FtGlyphSource::descender() const { return face_ ? int(FT_Face(face_)->descender) : 0; }
std::string FtGlyphSource::familyName() const {
  return face_ && FT_Face(face_)->family_name ? FT_Face(face_)->family_name : "";
}
std::string FtGlyphSource::glyphName(unsigned gid) const {
  char name[256] = {0};
  if (!face_ || !FT_HAS_GLYPH_NAMES(FT_Face(face_)) || FT_Get_Glyph_Name(FT_Face(face_), gid, name, sizeof name))
    return "";
  return name;
}

int FtGlyphSource::load(unsigned gid, kxb* b) {
  if (!face_) return KXB_ERR_ARGUMENT;
  FT_Face face = FT_Face(face_);
  if (const FT_Error e = FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    return e;
  const FT_Outline& o = face->glyph->outline;
  const FT_Glyph_Metrics& m = face->glyph->metrics;
  kxb_clear(b);
  kxb_set_metrics(b, int32_t(gid), double(m.horiAdvance), double(m.horiBearingX), double(m.vertAdvance),
                  double(m.vertBearingY));
  kxb_set_units_per_em(b, int32_t(face->units_per_EM));
  kxb_set_kind(b, kind_);
  kxb_path_begin(b);
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int last = o.contours[c];
    if (last < first || last >= o.n_points) {
      kxb_path_end(b);
      kxb_clear(b);
      return KXB_ERR_ARGUMENT;
    }
    auto on = [&](int i) { return (o.tags[i] & FT_CURVE_TAG_ON) != 0; };
    kxb_path_moveto(b, float(o.points[first].x), float(o.points[first].y));
    for (int i = first + 1; i <= last; ++i) {
      if (on(i))
        kxb_path_lineto(b, float(o.points[i].x), float(o.points[i].y));
      else
        kxb_path_control(b, float(o.points[i].x), float(o.points[i].y));
    }
    // The closing point repeats the start with the start's own on/off
    // label; the builder adds an on-curve one itself.
    const bool differs = o.points[last].x != o.points[first].x || o.points[last].y != o.points[first].y;
    if (last > first && differs && !on(first)) kxb_path_control(b, float(o.points[first].x), float(o.points[first].y));
    // A last control that coincides with an on-curve start still needs the
    // closing anchor after it (CFF curves often end so); the builder sees
    // equal coordinates and would add none.
    if (last > first && !differs && !on(last) && on(first))
      kxb_path_point(b, float(o.points[first].x), float(o.points[first].y), KXB_ANCHOR);
    kxb_path_close(b);
    first = last + 1;
  }
  // The header update at the end resets the status: a failure while
  // drawing is taken before it.
  const int drawn = kxb_get_status(b);
  kxb_path_end(b);
  return drawn ? drawn : kxb_get_status(b);
}
