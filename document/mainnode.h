// The node of one font: its table directory nodes and one table node per
// directory entry, table paste, removal and the directory fix-up on the font
// record, the table-directory listing, and the caches the glyph services
// read. The free functions find the font of any node of a font file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

#include "fontlib/sfnt.h"
#include "fontlib/status.h"
#include "nodes/node.h"
#include "nodes/xnode.h"

class QVYRffOTF;
class QVYRffOTFTabNode;
class QVYRffGlyphServices;
class QVYRffGRXNode;
struct GRX;
struct CmapMapping;
struct CmapTable;
class QVYRffCmapNode;

class QVYRffOTFMainNode : public QVYRffNode {
  Q_OBJECT

 public:
  // Outline format flags.
  enum : uint32_t { TrueTypeOutlines = 1, CffOutlines = 2, CidKeyed = 4, NoOutlines = 0x80000000u };
  static constexpr int kOutlineCapacity = 30000;

  QVYRffOTFMainNode(SfntFont* font, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFMainNode() override;

  SfntFont* sfntFont() const { return fontRecord; }
  // Binds another font record; the children are rebuilt on next use.
  void setSfntFont(SfntFont* font);

  // Called before the bytes of table tag are patched in place: in a
  // collection the font gets its own copy of them first when they are shared.
  SfntStatus prepareTableChange(uint32_t tag);
  // Releases table bytes unlinked from this font's directory, unless another
  // font of the collection still holds them.
  void releaseTableBytes(uint8_t* data);
  SfntStatus addTable(const TDEntry& entry);
  // 0 found, 7000 absent, 7006 without font record.
  SfntStatus findTable(uint32_t tag, TDEntry** entry);
  void removeTable(uint32_t tag);
  // Checksums and offsets of the directory computed from the table bytes.
  void refreshDirectory();

  uint32_t outlineFormat();
  void resetOutlineFormat() { outlineFlags = 0; }
  void updateOutlineFormat();
  int numGlyphs();
  // 0-based, from the node name ("OTF", "OTF1" -> 0, "OTF3" -> 2).
  uint32_t fontIndex() const;

  // The glyph services rebuild the Unicode map or the glyph names (or both)
  // on next use.
  void invalidateUnicodeMap();
  void invalidateGlyphNames();
  void invalidateCaches();
  bool isUnicodeMapValid() const { return unicodeMapValid; }
  bool areGlyphNamesValid() const { return glyphNamesValid; }

  void setModifiedByUser(bool on) { modifiedByUser = on; }
  bool isModifiedByUser() const { return modifiedByUser; }

  QVYRffOTF* document() const;

  // Glyph names, the Unicode map, outlines and images of this font; made on
  // first use.
  QVYRffGlyphServices* glyphServices();

  // The 'cmap' table node and its parsed table (null when absent or unreadable).
  QVYRffCmapNode* cmapNode();
  CmapTable* cmapTable();
  // Naming and encodings of this font, through its glyph services.
  const char* glyphName(uint32_t gid);
  // Appends the glyph's name (with where it comes from when flags are not
  // 0), or ".unknown." for a GID outside the font.
  void glyphNameDescription(QString& text, uint32_t gid, unsigned flags);
  uint32_t unicodeOfGid(uint32_t gid);
  uint32_t bmpUnicodeSubtable();
  uint32_t fullUnicodeSubtable();
  // The document has a character layout file with glyph names loaded.
  bool hasCharacterLayout();
  const char* layoutGlyphName(uint32_t gid);
  // kind 1: the full font name (name ID 4), any other kind: the file name.
  QString fontName(int kind);
  // A copy (array new, the caller's) of the mappings of 'cmap' subtable n
  // with the widths of its format; false when no copy was made.
  bool cmapEncodingMapping(uint32_t subtable, int* count, CmapMapping** mappings, int* codeWidth,
                           int* selectorWidth, int* gidWidth);
  // One mapping per glyph with a CID (code = CID) of a CID-keyed font.
  bool cidEncodingMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth);
  bool exportCharLayout(const char* path);
  bool exportGlyphNameList(const char* path);

  // The embedded-bitmap location table node: kind 3 'EBLC', kind 5 'bloc',
  // kind 1 'EBLC' or, without one, 'bloc'; null for other kinds or when the
  // table is absent.
  QVYRffNode* bitmapLocationNode(int kind);

  // The 'CFF ' node, else the 'glyf' node, and its glyph repository.
  QVYRffGRXNode* glyphTableNode();
  GRX* glyphRepository();
  // Glyph a refers to glyph b through its components ('glyf' fonts only).
  bool usesComponent(uint32_t a, uint32_t b);
  // The 25 font statistics over all glyphs (fontlib/maxpstats.h order) and
  // the glyph that gave each (-1 none, -2 'fpgm', -3 'prep'), autohinted
  // when the document has the option "grxautohint". maxSizeOfInstructions
  // is raised to the length of 'fpgm' or 'prep' when one is longer. False,
  // with both arrays untouched, for a font without glyph table or when the
  // walk cannot run.
  bool computeMaxpStatistics(int32_t* statistics, int32_t* sources);
  // A glyph's points: from the font file through FreeType when unchanged,
  // else from the glyph repository in font units. The arrays stay valid
  // until the next call.
  bool glyphPoints(uint32_t gid, double pixelWidth, double pixelHeight, double scaleX, double scaleY, unsigned flags,
                   int* count, const float** x, const float** y, const int16_t** labels, uint32_t* autohintFlag);
  bool repositoryPoints(uint32_t gid, int* count, const float** x, const float** y, const int16_t** labels,
                        uint32_t* autohintFlag);

  // The node class for a tag is chosen by createTableNode.
  bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  bool dumpText(const char* fileName) override;
  bool importData(const char* path, const char* format) override;
  bool exportData(const char* path, const char* format) override;
  void updateChildren() override;
  void notifyFormatChange(const char* path) override;
  void removeChild(const char* childPath, int mode, bool notify) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void fixup(int mode) override;

  // Table nodes rebound to the font's bytes after the document replaced
  // them (a collection unshared again after a save): the directory list
  // reloads its rows, table nodes without edits parse again on next use.
  void refetchTables();

 private:
  void createTableNode(const TDEntry& entry);

  uint32_t outlineFlags = 0;
  bool unicodeMapValid = false;
  bool glyphNamesValid = false;
  SfntFont* fontRecord = nullptr;
  const TDHeader* reportedHeader = nullptr;  // the directory whose repeated tags were reported
  bool modifiedByUser = false;
  std::unique_ptr<QVYRffGlyphServices> services;
};

// ---- the font of a node ----------------------------------------------------

bool isOTFFile(QVYRffNode* node);
QVYRffOTF* otfFileRoot(QVYRffNode* node);
QVYRffOTFMainNode* otfMainNode(QVYRffNode* node, uint32_t fontIndex = 0);
QVYRffXNode otfMainNodeRef(const QVYRffXNode& ref, uint32_t fontIndex = 0);
QVYRffNode* otfFindNode(const char* path, QVYRffNode* node, uint32_t fontIndex = 0);
QByteArray otfMainNodePath(QVYRffNode* node, uint32_t fontIndex = 0);
QByteArray otfChildPath(const char* name, QVYRffNode* node, uint32_t fontIndex = 0);
SfntFont* otfSfntFont(QVYRffNode* node, uint32_t fontIndex = 0);
int otfNumGlyphs(QVYRffNode* node, bool* ok = nullptr, uint32_t fontIndex = 0);
uint32_t otfFontIndex(QVYRffNode* node);
bool otfIsTrueType(QVYRffNode* node, uint32_t fontIndex = 0);
bool otfIsCFF(QVYRffNode* node, uint32_t fontIndex = 0);
bool otfIsCID(QVYRffNode* node, uint32_t fontIndex = 0);
// The tag of a table node's path directly under a font node, else 0.
uint32_t tagOfTablePath(const char* path);
// Loads the autohinting parameters into the glyph repository of the node's
// font (glyphIndex noindex: as a save would, re-reading the autohinting
// option). 2 for noindex when the document then has the option
// "grxautohint", else 0.
int prepareFontAutohinting(QVYRffNode* node, uint32_t glyphIndex);

// The program-wide glyph-name block the layout listings print from.
void buildListingGlyphNames(QVYRffOTFMainNode* font);
void freeListingGlyphNames();

// An 8-bit indexed image (0 white, 255 black) of a bitmap of 1 to 8 bits per
// pixel, scaled when a scale is not 1; null for unusable arguments.
QImage* glyphBitmapToImage(int width, int height, const uint8_t* bits, int bitDepth, int bitsPerPixel,
                           int bitsPerRow, int rowDirection, double scaleX, double scaleY);
