// Loads glyph outlines through FreeType (unscaled, unhinted) into an outline
// buffer: TrueType glyphs as quadratic outlines, CFF glyphs as cubic ones,
// every contour closed by an explicit closing point.
#pragma once

#include <string>

#include "outline/kxb.h"

class FtGlyphSource {
 public:
  FtGlyphSource() = default;
  ~FtGlyphSource();
  FtGlyphSource(const FtGlyphSource&) = delete;
  FtGlyphSource& operator=(const FtGlyphSource&) = delete;

  // Opens font `index` of a font file; false with error() set on failure.
  bool open(const std::string& path, int index = 0);
  int glyphCount() const;
  int unitsPerEm() const;
  // The horizontal header's ascender and descender, the family name and a
  // glyph's name (empty when the font has none).
  int ascender() const;
  int descender() const;
  std::string familyName() const;
  std::string glyphName(unsigned gid) const;
  // The outline kind glyphs load as: KXB_KIND_BE or KXB_KIND_QQ.
  int kind() const { return kind_; }
  // Loads glyph gid into b; 0, a FreeType error code, or the buffer's
  // status (100 and above).
  int load(unsigned gid, kxb* b);
  const std::string& error() const { return error_; }

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
  int kind_ = KXB_KIND_QQ;
  std::string error_;
};
