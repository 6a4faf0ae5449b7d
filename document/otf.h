// The document of one opened sfnt font or TrueType collection: the root of
// the file's node tree. It reads the file into a font or collection record,
// shows it as the child "OTF" or "TTC", and on commit builds every changed
// table back into bytes and writes the file through a temporary file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>

#include "fontlib/sfnt.h"
#include "fontlib/status.h"
#include "document/glyphfont.h"
#include "fontlib/ttc.h"
#include "nodes/file.h"

class QVYRffOTFMainNode;
class QVYRffOTFTabNode;
class QVYRffCharLayout;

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

  // The fonts of a collection share the bytes of identical tables until a
  // font's table is about to be replaced, removed or patched: then every
  // font gets its own copies (once). 0, or the failure of the copying, in
  // which case nothing may be changed.
  SfntStatus ensureOwnTables();
  bool tablesShared() const { return shared; }

  // A table node whose bytes could not be rebuilt during the running commit;
  // the write is then not made.
  void noteTableCommitFailure(QVYRffOTFTabNode* node);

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
  uint32_t gidOfCharIndex(uint32_t glyphIndex, uint32_t fontIndex) override;
  QString glyphName(uint32_t glyphIndex, uint32_t fontIndex) override;
  uint32_t fontFlags(uint32_t fontIndex) override;
  QByteArray glyphPath(uint32_t fontIndex, uint32_t glyphIndex) override;
  void parseGlyphPath(const char* path, uint32_t* fontIndex, uint32_t* glyphIndex) override;
  QImage* glyphImage(uint32_t fontIndex, uint32_t glyphIndex, double pixelWidth, double pixelHeight, double scaleX,
                     double scaleY, unsigned flags, double* offsetX, double* offsetY) override;

  // The imported character layout file that names glyphs of every font.
  QVYRffCharLayout* charLayout();
  bool importCharLayout(const char* path);
  void clearCharLayout();

 private:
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
  int commitFailures = 0;
  bool committing = false;
  bool shared = false;
  std::unique_ptr<QVYRffCharLayout> layout;
};
