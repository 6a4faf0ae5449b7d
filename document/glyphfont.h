// The glyph interface of an opened font file: every font, glyph, encoding,
// outline, image, metric and glyph version that the glyph model and the
// viewers need, reached without the node tree. Each operation has a default
// here, so a file class implements only what it can.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

#include "nodes/xnode.h"

class QVYRffNode;
class QVYROutline;
struct CmapMapping;
struct GRXStems;

// A glyph's number comes in three forms, each with its own word:
// - gid (glyph id): the number the font's own tables give the glyph (cmap,
//   the layout tables, loca and glyf, the CFF charstrings). Windows, scene
//   items and undo stores hold gids (QVYRffCharacter::glyphId).
// - char index: the glyph's position in this interface's glyph list of one
//   font, 0 to numGlyphs - 1. The per-glyph operations below take a char
//   index where their parameter is named charIndex. charIndexOfGid and
//   gidOfCharIndex convert (QVYRffCharacter::charIndex for the glyph on
//   show); for the font document both give the number back unchanged when
//   it lies below the glyph count, which is why a few callers that hold a
//   gid pass it as it is (the painter's hints, the viewers' glyph paths).
// - glyph path: the node path of the glyph's row in the browser's tree
//   ("/OTF/glyf/List#12", "/TTC/OTF2/CFF /List#12"), which viewers send
//   when the user takes a glyph cell. glyphPath makes one from a char index;
//   parseGlyphPath reads the font index and char index back (the main
//   window, before it opens a glyph viewer or editor by gid).
// noindex stands for "no glyph" in each form.
class QVYRffFont {
 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  virtual ~QVYRffFont() = default;

  virtual int ttcFontCount();
  virtual uint32_t numGlyphs(uint32_t fontIndex);
  virtual uint32_t numberOfEncodings(uint32_t fontIndex);
  virtual uint32_t defaultEncoding(uint32_t fontIndex);
  virtual uint32_t charIndexOfGid(uint32_t gid, uint32_t fontIndex);
  virtual uint32_t gidOfCharIndex(uint32_t charIndex, uint32_t fontIndex);
  virtual QString glyphName(uint32_t gid, uint32_t fontIndex);
  virtual uint32_t fontFlags(uint32_t fontIndex);
  virtual bool autohintingGuidelines(uint32_t fontIndex, double bodySize, const uint32_t codePoints[11],
                                     const int32_t glyphIndices[11], float heights[11]);
  virtual bool fontMetrics(uint32_t fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                           double* yMax, double* ascender, double* descender, double* typoAscender,
                           double* typoDescender, double* winAscent, double* winDescent, int* flags);
  virtual bool glyphMetrics(uint32_t fontIndex, uint32_t charIndex, double* lsb, double* rsb, double* tsb,
                            double* bsb, double* xMin, double* yMin, double* xMax, double* yMax);
  virtual QVYROutline* glyphOutline(uint32_t fontIndex, uint32_t charIndex, double pixelWidth, double pixelHeight,
                                    double scaleX, double scaleY, unsigned flags);
  virtual QImage* glyphImage(uint32_t fontIndex, uint32_t charIndex, double pixelWidth, double pixelHeight,
                             double scaleX, double scaleY, unsigned flags, double* offsetX, double* offsetY);
  virtual GRXStems* glyphHints(uint32_t fontIndex, uint32_t charIndex);
  virtual bool encodingMapping(uint32_t fontIndex, uint32_t encoding, int* count, CmapMapping** records,
                               int* codeWidth, int* selectorWidth, int* gidWidth, bool* isCmap);
  virtual QString fontName(uint32_t fontIndex, int kind);
  virtual QString encodingName(uint32_t fontIndex, uint32_t encoding);
  virtual QString fontTitle(uint32_t fontIndex);
  virtual QByteArray glyphPath(uint32_t fontIndex, uint32_t charIndex);
  virtual void parseGlyphPath(const char* path, uint32_t* fontIndex, uint32_t* charIndex);
  virtual QVYRffXNode glyphListNode(uint32_t fontIndex);
  // The node of a glyph's point list; none unless a font offers one.
  virtual QVYRffNode* pointListNode(uint32_t fontIndex, uint32_t charIndex) {
    (void)fontIndex;
    (void)charIndex;
    return nullptr;
  }
  virtual bool setOutline(uint32_t fontIndex, uint32_t charIndex, QVYROutline* outline);
  virtual bool setHorizontalMetrics(uint32_t fontIndex, uint32_t charIndex, double lsb, double advanceWidth);
  virtual bool setVerticalMetrics(uint32_t fontIndex, uint32_t charIndex, double tsb, double advanceHeight);
  virtual bool revertGlyph(uint32_t fontIndex, uint32_t charIndex);
  virtual bool newGlyph(uint32_t fontIndex);
  virtual int32_t glyphVersionOriginal(uint32_t fontIndex, uint32_t charIndex);
  virtual int32_t glyphVersionCurrent(uint32_t fontIndex, uint32_t charIndex);
  virtual uint32_t glyphChanged(uint32_t fontIndex, uint32_t charIndex, int incr);
  virtual uint32_t glyphFlags(uint32_t fontIndex, uint32_t charIndex);

  // The glyph interface of a file node (file kinds 4 to 10), else null.
  static QVYRffFont* fontOf(QVYRffNode* fileNode);
  static bool hasGid(QVYRffFont* font, uint32_t gid, uint32_t fontIndex);
  static void defaultFontMetrics(double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                                 double* ascender, double* descender, double* typoAscender, double* typoDescender,
                                 double* winAscent, double* winDescent, int* flags);
};
