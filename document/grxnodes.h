// The glyph table node of 'CFF ' or 'glyf', which owns the font's glyph
// repository and serves the document's glyph operations and the glyph lists'
// range operations, and the read-only 'loca' view over that repository.
#pragma once

#include <cstdint>
#include <vector>

#include "document/tabnode.h"
#include "fontlib/owner.h"

struct CmapMapping;
struct GRXStems;
struct GRX;
void grxFreeTable(GRX** grx);
class QVYRClipboard;
class QVYRffList;
class QVYRffPostNameList;
class QVYRffSelection;
class QVYROutline;

// "CFF " or "glyf": the glyph repository of that table, made from the table
// bytes when the node's children are first built and written back on commit.
class QVYRffGRXNode;

// A glyph list of the glyph table node ("List" of 'glyf', "GlyphInfo" of
// 'CFF '): one row a glyph of the repository. Range operations go to the
// glyph table node; a clipboard copied from the other kind's list pastes
// too (otherList: the end of that list's path).
class QVYRffGRXGlyphList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGRXGlyphList(QVYRffNode* parent, const char* name, int access, const char* otherList);

  bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void fixup(int mode) override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void createItem() override {}
  void* intern() const override { return repo; }

 protected:
  GRX* repo = nullptr;

 private:
  QVYRffGRXNode* glyphTableNode() const;
  const char* otherList;
};

class QVYRffGRXNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  QVYRffGRXNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGRXNode() override;

  // ---- table-node framework ----
  void updateChildren() override;
  void notifyFormatChange(const char* path) override;
  const void* intern() const override { return repo.get(); }
  void externToIntern() override;
  bool internToExtern() override;
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

  // ---- what the font document calls ----
  // The repository as the node holds it, without parsing.
  GRX* repository() const { return repo.get(); }
  // The repository, parsing the table first when the node has not yet.
  GRX* loadRepository();
  int32_t targetKind();
  bool setOutline(uint32_t index, QVYROutline* outline);
  bool revertGlyph(uint32_t index);
  // step 0: the index when the glyph differs from the font's table; > 0 the
  // next, < 0 the previous changed glyph (from either end for noindex);
  // noindex when there is none.
  uint32_t glyphChanged(uint32_t index, int step);
  // A new stem record of the glyph for display (the caller's, free with
  // grxStemsFree), or null.
  GRXStems* glyphHints(uint32_t index);
  // The glyph's outline (its edit, else the repository's outline in font
  // units) copied into the caller's arrays when it has at most capacity
  // points; the autohint flag is set also on failure.
  bool glyphPoints(uint32_t index, uint32_t capacity, int16_t* count, float* x, float* y, int16_t* labels,
                   int32_t* autohintFlag);
  // glyphPoints into buffers of the node's own that stay valid until the
  // next call (capacity: the 16-bit point count).
  bool outlinePoints(uint32_t index, int16_t* count, const float** x, const float** y, const int16_t** labels,
                     uint32_t* autohintFlag);
  // The CID of a glyph of a CID-keyed target, else the index.
  uint32_t cidOrIndex(uint32_t index);
  // CID-keyed targets: a new[] array of one mapping per glyph with a CID
  // (code = CID, gid = glyph index); else count 0 and null. Widths 2 and 2.
  bool cidMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth);
  // "List" of a 'glyf' node, "GlyphInfo" of a 'CFF ' node, or null.
  QVYRffList* glyphList();

  // ---- glyph ranges (the glyph lists forward to these) ----
  bool removeGlyphs(uint32_t first, uint32_t last);
  bool copyGlyphs(QVYRClipboard* clip, uint32_t first, uint32_t last);
  bool pasteGlyphs(QVYRClipboard* clip, const QVYRffSelection& sel);
  // The repository's metric records from the font's 'hmtx' and 'vmtx' rows.
  bool loadMetrics();

  // ---- supporting operations ----
  // Repository options for a write (glyphIndex noindex) or for one glyph;
  // loads the autohinting parameters that the write or glyph needs.
  static uint32_t writeOptions(QVYRffNode* node, uint32_t glyphIndex);
  uint16_t unitsPerEm();
  int16_t locaFormat();
  void setUnitsPerEm(uint16_t unitsPerEm);
  void setLocaFormat(int16_t format);
  QVYRffPostNameList* postNameList();
  void copyPostNames(QVYRClipboard* clip, uint32_t first, uint32_t last, const char* entryName, uint32_t entry);
  bool pastePostNames(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry);
  bool removePostNames(uint32_t first, uint32_t last);
  // The glyf road of externToIntern and internToExtern.
  void readGlyfLoca();
  bool writeGlyfLoca();
  // Whether the font varies its outlines by point number ('gvar').
  bool variesOutlines();
  // After a glyf write: 'gvar' keeps the variations of every glyph whose
  // points are numbered as before and holds none for the others (one
  // message names the glyphs that lost theirs), with one entry a glyph.
  void followVariations(uint32_t options);
  // "glyph index (name)" in messages.
  QString glyphLabel(uint32_t index);

 private:
  bool isGlyf() const;
  // The metric records from the 'hmtx' and 'vmtx' rows; with defaults the
  // records of a table the font lacks are made first.
  bool loadMetricRows(bool defaults);
  // Whether the repository holds anything the stored table does not: edits,
  // pasted, removed or moved glyphs, names or FD choices.
  bool differsFromTable();
  // Before a write: the 'hmtx' bearings of unedited glyphs whose left edge
  // moves in it (composites whose components were edited, glyphs pasted
  // from other fonts) follow their new left edge.
  void followLeftEdges();
  // Pasted glyphs of a name-keyed CFF target take the clipboard's names.
  void namePastedGlyphs(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry);
  // Reports a stored or reverted outline at the glyph's row path.
  void glyphDataChanged(uint32_t index);
  // The row path of a glyph ("/List#n" or "/GlyphInfo#n" below the node).
  QByteArray rowPath(uint32_t index);

  SfntOwner<GRX, grxFreeTable> repo;
  bool updating = false;
  bool readTried = false;  // since the repository was last freed
  bool dictionaryEdited = false;  // the CFF dictionaries since the last read
  // Glyphs were removed or pasted since the last change report of the list.
  bool warnNotRenumbered = false;
  std::vector<float> pointsX, pointsY;
  std::vector<int16_t> pointLabels;
};

// "loca": one row per glyph of the font's glyph repository, with the
// glyph's offset in the 'glyf' table it comes from and the length of its
// data as it would be written now. The 'glyf' node reads and writes 'loca'.
class QVYRffGRXLocaNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffGRXLocaNode(QVYRffNode* parent, int access = 0);
  ~QVYRffGRXLocaNode() override;

  void updateChildren() override;
  const void* intern() const override { return repo; }
  void externToIntern() override;
  bool internToExtern() override;
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

  // The repository the glyph table node holds now (never parsing it).
  GRX* currentRepository();

 private:
  GRX* repo = nullptr;  // borrowed
};

class QVYRffGRXLocaList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGRXLocaList(GRX* repository, QVYRffNode* parent, int access = 0);
  ~QVYRffGRXLocaList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* repository) override;
  void* intern() const override { return repo; }

 private:
  GRX* repo = nullptr;  // borrowed
  uint32_t offset = 0;
  uint32_t length = 0;
};
