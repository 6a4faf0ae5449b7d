// The glyph services of a font node: glyph names (character layout file,
// then 'post' or the CFF charset, then names made from the Unicode value),
// the GID-to-Unicode map, outline points and rendered images from the font
// file through FreeType, embedded bitmap images, and the character layout
// and glyph-name list exports. Names and the map are cached per GID.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/freetypeface.h"
#include "fontlib/chafile.h"
#include "fontlib/glyfnesting.h"
#include "fontlib/owner.h"

class QVYRffOTFMainNode;
struct GRXCff;
struct CmapTable;

// An imported character layout table with its "GlyInd" and "PSName" keys;
// the document holds one for all its fonts.
class QVYRffCharLayout {
 public:
  QVYRffCharLayout() = default;
  QVYRffCharLayout(const QVYRffCharLayout&) = delete;
  QVYRffCharLayout& operator=(const QVYRffCharLayout&) = delete;

  // Reads the file; false when the reader fails. Missing keys are warned
  // about and still count as imported.
  bool import(const char* path);
  void clear();
  bool hasNames() const { return glyIndKey > 0 && psNameKey > 0; }
  // The file's PostScript name of the GID, null when it has none.
  const char* glyphName(uint32_t gid) const;

 private:
  void indexNames();

  SfntHeld<CharLayoutTable, CharLayoutFree> table;
  int32_t glyIndKey = -1;
  int32_t psNameKey = -1;
  // The file's name of each GID it names (texts owned by the table).
  std::unordered_map<int64_t, const char*> byGid;
};

class QVYRffGlyphServices {
 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  QVYRffGlyphServices(QVYRffOTFMainNode* font, const QVYRffCharLayout* layout = nullptr);
  ~QVYRffGlyphServices();
  QVYRffGlyphServices(const QVYRffGlyphServices&) = delete;
  QVYRffGlyphServices& operator=(const QVYRffGlyphServices&) = delete;

  void setCharLayout(const QVYRffCharLayout* layout) { charLayout = layout; }
  void invalidateCaches() { namesValid = mapValid = false; }
  void invalidateUnicodeMap() { mapValid = false; }
  void invalidateGlyphNames() { namesValid = false; }

  // Names.
  const char* glyphName(uint32_t gid);
  const char* tableGlyphName(uint32_t gid);
  void loadGlyphNames();
  void freeGlyphNames();
  QString glyphNameDescription(uint32_t gid, bool details);
  char** newGlyphNameArray(int* count);
  static void freeGlyphNameArray(char** names, int count);

  // Unicode map.
  void buildUnicodeMap();
  uint32_t unicodeOfGid(uint32_t gid);
  uint32_t gidOfUnicode(uint32_t code);
  const uint32_t* unicodeMap();
  uint32_t bmpUnicodeSubtable();
  uint32_t fullUnicodeSubtable();
  CmapTable* cmapTable();

  // The CID of a glyph of a CID-keyed CFF font (-1 when unreadable), else
  // the glyph number.
  int cidOfGlyph(uint32_t gid);
  // The font node's outline format.
  uint32_t outlineFormat();

  // FreeType. The face follows the file: when the file on disk changed
  // since the face was opened, it is opened again.
  FT_Face ftFace();
  int openFace();
  void closeFace();
  bool loadFreeTypeOutline(uint32_t glyph, int pixelWidth, int pixelHeight, double scaleX, double scaleY,
                           bool hinted);
  bool fileOutlinePoints(uint32_t glyph, int pixelWidth, int pixelHeight, double scaleX, double scaleY, bool hinted,
                         int* count, const float** x, const float** y, const int16_t** labels);
  QImage* renderGlyph(uint32_t glyph, int pixelWidth, int pixelHeight, double scaleX, double scaleY, bool grey,
                      bool hinted, double* offsetX, double* offsetY);
  // kind 1 EBLC/EBDT (else bloc/bdat), 3 EBLC/EBDT, 5 bloc/bdat.
  QImage* bitmapImage(uint32_t gid, int ppemX, int ppemY, double scaleX, double scaleY, double* offsetX,
                      double* offsetY, int kind);

  int pointCount() const { return outlineCount; }
  const float* pointsX() const { return outlineX.data(); }
  const float* pointsY() const { return outlineY.data(); }
  const int16_t* pointLabels() const { return outlineLabels.data(); }

  // Exports.
  bool exportCharLayout(const char* path);
  bool exportGlyphNameList(const char* path);

 private:
  uint32_t glyphCount();
  bool growPoints(int64_t count);
  // The unhinted points of a glyph of a CFF font from the glyph
  // repository's reading of its charstring; false to leave it to FreeType.
  bool loadOwnCffOutline(uint32_t glyph, int pixelWidth, int pixelHeight, double scaleX, double scaleY);
  // The 'CFF ' table's context in the glyph repository, null for other fonts.
  GRXCff* cffContext();

  QVYRffOTFMainNode* node;
  const QVYRffCharLayout* charLayout;

  char nameBuffer[32] = {};
  bool namesValid = false;
  std::vector<char*> names;  // owned, null where the tables give none

  bool mapValid = false;
  std::vector<uint32_t> gidToUnicode;
  uint32_t bmpSubtable = noindex;
  uint32_t ucs4Subtable = noindex;

  FT_Face face = nullptr;
  qint64 faceStamp = 0;
  qint64 faceSize = -1;
  // The nesting of the face's composite glyphs (TrueType faces), measured
  // from the file's 'glyf' and 'loca' as FreeType reads them: a glyph over
  // the composite bounds is refused before FreeType walks it.
  std::unique_ptr<SfntGlyfNesting> faceNesting;
  std::vector<uint32_t> faceLoca;
  std::vector<uint8_t> faceGlyph;
  bool faceNestingTried = false;
  // True (with one message per glyph) when FreeType is not to load it.
  bool refusedComposite(uint32_t index);

  int outlineCount = 0;
  std::vector<int16_t> outlineLabels;
  std::vector<float> outlineX, outlineY;
};
