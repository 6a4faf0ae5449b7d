// Nodes of the glyph-data tables as the font node creates them: 'CFF ' and
// 'glyf' (which will hold the glyph repository), 'loca', 'cvt ', 'fpgm' and
// 'prep'. Until the glyph repository gives them parsed forms they keep their
// tables' stored bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/tabnode.h"

struct CmapMapping;
struct GRXStems;
struct GRX;
class QVYROutline;

// "CFF " or "glyf": holds the font's glyph repository, made on first use.
class QVYRffGRXNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  QVYRffGRXNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGRXNode() override;

  // Null when the node has no font node or its table cannot be read.
  GRX* repository();

  // Stores a copy of the outline as the glyph's edited outline.
  bool setOutline(uint32_t index, QVYROutline* outline);
  bool revertGlyph(uint32_t index);
  // incr 0: the index when the glyph differs from the font as loaded or
  // saved; > 0 the next changed glyph (from 0 for noindex), < 0 the
  // previous one (from the last for noindex); noindex when there is none.
  uint32_t glyphChanged(uint32_t index, int incr);
  // Glyph model addition (document/grxnodehints.cpp): the glyph's stems
  // for display, a new record the caller frees with grxStemsDelete; null
  // when they cannot be made.
  GRXStems* glyphHints(uint32_t index);
  // The glyph's outline (its edit, else the repository's outline of the
  // table glyph in font units) in the node's point buffers when it has at most capacity points;
  // the autohint flag is reported also on failure. The buffers stay valid
  // until the next call.
  bool outlinePoints(uint32_t index, int capacity, int16_t* count, const float** x, const float** y,
                     const int16_t** labels, uint32_t* autohintFlag);
  // CID-keyed CFF: a new[] array of one mapping per glyph with a CID
  // (code = CID, gid = glyph index); else count 0 and null. Widths 2 and 2.
  bool cidMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth);
  int cidOfGlyph(uint32_t gid);

  bool internToExtern() override;
  void commit() override;
  // 'CFF ' shows the names and versions of its Top DICT as "FontInfo".
  void updateChildren() override;

 private:
  struct RepositoryFree {
    void operator()(GRX* r) const;
  };
  std::unique_ptr<GRX, RepositoryFree> repo;
  bool repoFailed = false;
  // Writes the repository as new 'glyf' and 'loca' tables and sets head's
  // indexToLocFormat to the format written.
  bool writeGlyfLoca();
  // Writes the repository as a new 'CFF ' table.
  bool writeCff();

  std::vector<float> pointsX, pointsY;
  std::vector<int16_t> pointLabels;
};

class QVYRffGRXLocaNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffGRXLocaNode(QVYRffNode* parent, int access = 0);
  ~QVYRffGRXLocaNode() override;
};

class QVYRffCvtNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffCvtNode(QVYRffNode* parent, int access = 0);
  ~QVYRffCvtNode() override;
};

// "fpgm" or "prep": its intern is the kept-bytes record.
class QVYRffProgramNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffProgramNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffProgramNode() override;
};
