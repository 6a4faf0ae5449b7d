// The document of one opened sfnt font or TrueType collection: the root of
// the file's node tree. It reads the file into a font or collection record,
// shows it as the child "OTF" or "TTC", and on commit builds every changed
// table back into bytes and writes the file through a temporary file.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "fontlib/sfnt.h"
#include "fontlib/status.h"
#include "document/glyphfont.h"
#include "fontlib/ttc.h"
#include "nodes/file.h"

class QVYRffOTFMainNode;
class QVYRffOTFTabNode;
class QVYRffCharLayout;
class QVYRffCmapNode;
struct CmapTable;
class QVYRffGRXNode;
struct GRX;

class QVYRffOTF : public QVYRffFile, public QVYRffFont {
  Q_OBJECT

 public:
  // Reads the file at once; a failed read leaves the document without child.
  explicit QVYRffOTF(const QString& path, int access = 0);
  ~QVYRffOTF() override;

  SfntStatus load();
  SfntStatus write();
  SfntStatus readSfnt();
  SfntStatus readTTC();
  SfntStatus writeSfnt();
  SfntStatus writeTTC();
  void freeFontData();

  SfntFont* sfntFont() const { return single; }
  TTCFont* collection() const { return ttc; }
  // Number of fonts of a collection, -1 for a single font (or none).
  int ttcFontCount() const;
  int ttcFontCount() override { return static_cast<const QVYRffOTF*>(this)->ttcFontCount(); }
  // "/OTF" for a single font, "/TTC/OTF<i+1>" in a collection.
  QVYRffOTFMainNode* fontNode(uint32_t fontIndex);

  // Save preparation: the head "modified" stamp of every font whose date the
  // user did not type.
  void stampModified();
  // LONGDATETIME seconds of now.
  static qint64 currentLongDateTime();

  std::time_t loadSaveTime() const { return loadSaveStamp; }
  // Raised at every load and save: the version of the saved glyphs.
  int32_t loadSaveVersion() const { return loadSaveCount; }

  // The fonts of a collection share the bytes of identical tables. A table
  // whose bytes are about to be patched in place gets its own copy in that
  // font first (copy on write); every other table stays shared. 0, or the
  // failure of the copying, in which case nothing may be changed.
  SfntStatus ensureOwnTable(SfntFont* font, uint32_t tag);
  // Releases table bytes that were unlinked from font's directory, unless
  // another row of that font or another font of the collection still holds them.
  void releaseTableBytes(SfntFont* font, uint8_t* data);
  // True when another entry of the collection holds the bytes of font's table tag.
  bool tableShared(SfntFont* font, uint32_t tag) const;

  // A table node whose bytes could not be rebuilt during the running commit;
  // the write is then not made.
  void noteTableCommitFailure(QVYRffOTFTabNode* node);
  // A table node that built its bytes during the running commit: it is
  // finished once the file is written, and keeps its edits when the write
  // fails. False outside a commit (the node finishes at once).
  bool noteTableWritten(QVYRffOTFTabNode* node);

  bool dumpText(const char* fileName) override;
  bool importData(const char* path, const char* format) override;
  bool exportData(const char* path, const char* format) override;
  void updateChildren() override;
  // The save road: stamp, commit of every loaded node, write.
  void commit() override;
  void deleteChildren() override;
  void setFileName(const QString& path) override;

 // Glyph interface.
  uint32_t numGlyphs(uint32_t fontIndex) override;
  uint32_t charIndexOfGid(uint32_t gid, uint32_t fontIndex) override;
  uint32_t gidOfCharIndex(uint32_t charIndex, uint32_t fontIndex) override;
  QString glyphName(uint32_t gid, uint32_t fontIndex) override;
  uint32_t fontFlags(uint32_t fontIndex) override;
  QByteArray glyphPath(uint32_t fontIndex, uint32_t charIndex) override;
  void parseGlyphPath(const char* path, uint32_t* fontIndex, uint32_t* charIndex) override;
  QImage* glyphImage(uint32_t fontIndex, uint32_t charIndex, double pixelWidth, double pixelHeight, double scaleX,
                     double scaleY, unsigned flags, double* offsetX, double* offsetY) override;
  uint32_t numberOfEncodings(uint32_t fontIndex) override;
  uint32_t defaultEncoding(uint32_t fontIndex) override;
  QString encodingName(uint32_t fontIndex, uint32_t encoding) override;
  bool encodingMapping(uint32_t fontIndex, uint32_t encoding, int* count, CmapMapping** records, int* codeWidth,
                       int* selectorWidth, int* gidWidth, bool* isCmap) override;
  QString fontName(uint32_t fontIndex, int kind) override;
  QString fontTitle(uint32_t fontIndex) override;
  QVYRffXNode glyphListNode(uint32_t fontIndex) override;
  bool fontMetrics(uint32_t fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                   double* ascender, double* descender, double* typoAscender, double* typoDescender,
                   double* winAscent, double* winDescent, int* flags) override;
  bool glyphMetrics(uint32_t fontIndex, uint32_t charIndex, double* lsb, double* rsb, double* tsb, double* bsb,
                    double* xMin, double* yMin, double* xMax, double* yMax) override;

  // Glyph data (glyphdata.cpp).
  bool autohintingGuidelines(uint32_t fontIndex, double bodySize, const uint32_t codePoints[11],
                             const int32_t glyphIndices[11], float heights[11]) override;
  QVYROutline* glyphOutline(uint32_t fontIndex, uint32_t charIndex, double pixelWidth, double pixelHeight,
                            double scaleX, double scaleY, unsigned flags) override;
  GRXStems* glyphHints(uint32_t fontIndex, uint32_t charIndex) override;
  bool setOutline(uint32_t fontIndex, uint32_t charIndex, QVYROutline* outline) override;
  bool setHorizontalMetrics(uint32_t fontIndex, uint32_t charIndex, double lsb, double advanceWidth) override;
  bool setVerticalMetrics(uint32_t fontIndex, uint32_t charIndex, double tsb, double advanceHeight) override;
  bool revertGlyph(uint32_t fontIndex, uint32_t charIndex) override;
  bool newGlyph(uint32_t fontIndex) override;
  int32_t glyphVersionOriginal(uint32_t fontIndex, uint32_t charIndex) override;
  int32_t glyphVersionCurrent(uint32_t fontIndex, uint32_t charIndex) override;
  uint32_t glyphChanged(uint32_t fontIndex, uint32_t charIndex, int incr) override;
  uint32_t glyphFlags(uint32_t fontIndex, uint32_t charIndex) override;
  // The 'CFF ' or 'glyf' node of a font and the glyph repository it holds.
  QVYRffGRXNode* glyphTableNode(uint32_t fontIndex);
  GRX* glyphRepository(uint32_t fontIndex);
  // Before a glyph is autohinted: the autohinting parameters from the
  // settings go into the repository and the guidelines are evaluated, when
  // the glyph's edited outline asks for autohinting.
  void prepareAutohinting(uint32_t fontIndex, uint32_t charIndex);

  // The imported character layout file that names glyphs of every font.
  QVYRffCharLayout* charLayout();
  bool importCharLayout(const char* path);
  void clearCharLayout();
  // The imported file's PostScript name of a GID, null when it gives none.
  const char* layoutGlyphName(uint32_t gid);
  // The 'cmap' node and table of font i (null when absent).
  QVYRffCmapNode* cmapNode(uint32_t fontIndex);
  CmapTable* cmapTable(uint32_t fontIndex);

 private:
  // Whether the outline is an unchanged composite glyph's own, as the
  // document hands it out (then storing it would only lose its records).
  bool keepsComposite(uint32_t fontIndex, uint32_t charIndex, const QVYROutline& outline);
  // Copies head.modified, hhea.numberOfHMetrics and maxp.numGlyphs of a
  // font into its info record: from the value nodes where they exist, else
  // from the stored table bytes.
  void fillFontInfo(SfntFont* font, QVYRffOTFMainNode* node);
  // After a collection write the table buffers may have moved: the nodes
  // that show them reload from the font records.
  void refetchAfterWrite();

  SfntFont* single = nullptr;
  TTCFont* ttc = nullptr;
  std::time_t loadSaveStamp = 0;
  int32_t loadSaveCount = 0;
  static int32_t nextLoadSaveVersion();
  int commitFailures = 0;
  bool committing = false;
  std::vector<QPointer<QVYRffOTFTabNode>> writtenTables;
  // Finishes (or, after a failed write, forgets) the nodes noted above.
  void finishWrittenTables(bool written);
  std::unique_ptr<QVYRffCharLayout> layout;
};
