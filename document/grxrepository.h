// The glyph repository of one font as the 'CFF ' or 'glyf' node keeps it:
// the font's glyph count and outline kind, each glyph's edited outline (a
// copy of what the glyph editor stored, in font units) and the autohinting
// parameters and guideline heights. Unedited glyphs are read from the font
// file; the repository only remembers what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "outline/kxb.h"

// Source kinds of a repository's glyphs.
enum : int { GRX_SOURCE_TRUETYPE = 3, GRX_SOURCE_CFF = 4, GRX_SOURCE_CID = 5 };

// A glyph outline held by the repository: points with their labels, the
// metrics that came with it and an outline buffer carrying its flags word.
struct GrxOutline {
  std::vector<float> x, y;
  std::vector<int16_t> labels;
  double advanceWidth = 0, leftSideBearing = 0, advanceHeight = 0, topSideBearing = 0;
  KxbPtr buffer;

  int count() const { return int(labels.size()); }
  bool operator==(const GrxOutline& o) const;
};

struct GrxGlyphEntry {
  std::unique_ptr<GrxOutline> edited;
};

// Autohinting parameters as stored for the autohinter.
struct GrxAutohintParameters {
  double targetEm = 15000.0;
  uint32_t flags = 0;
  double stemTolerance = 0;
  double stemLength = 0;
  float heights[11] = {};
};

// Reads the outline of a glyph of the target font in font units; the
// repository asks it for the outlines of unedited glyphs.
using GrxOutlineReader = bool (*)(void* context, int gid, GrxOutline* outline);

struct GrxRepository {
  int sourceKind = GRX_SOURCE_TRUETYPE;
  // Glyphs of the target font as read or last written.
  int originalCount = 0;
  double unitsPerEm = 1000;
  std::vector<GrxGlyphEntry> glyphs;
  // Indices of the glyphs with an edited outline.
  std::set<int> edited;
  GrxAutohintParameters autohint;

  GrxOutlineReader reader = nullptr;
  void* readerContext = nullptr;

  // TrueType sources: the stored 'glyf' bytes and the glyph offsets of
  // 'loca' (count glyphs + 1), for component questions.
  std::vector<uint8_t> glyf;
  std::vector<uint32_t> offsets;
};

GrxGlyphEntry* grxIndexEntry(GrxRepository* repository, int index);
// The glyph's edited outline, null when it has none.
const GrxOutline* grxIndexEditedOutline(GrxRepository* repository, int index);
// No edited outline, and the glyph exists in the target font.
bool grxIndexIsUnchanged(GrxRepository* repository, int index);
// The glyph's number in its source font (which is the target font here).
bool grxIndexGlyphInfo(GrxRepository* repository, int index, int* charNumber);
// Stores a copy as the glyph's edited outline: 0 stored, -1 equal to the
// stored edit (nothing done), 1 no such glyph.
int grxIndexSetKxb(GrxRepository* repository, int index, const GrxOutline& outline);
// Drops the edited outline: 0 done (also when there was none), 1 no such glyph.
int grxIndexRevertGlyph(GrxRepository* repository, int index);
// The glyph's current outline: its edit or the source outline in font units.
bool grxIndexOutline(GrxRepository* repository, int index, GrxOutline* outline);

bool grxUsesComponent(GrxRepository* repository, int a, int b);
bool grxAnyAutohintFlag(GrxRepository* repository);
void grxSetAutohintParameters(GrxRepository* repository, double targetEm, uint32_t flags, double stemTolerance,
                              double stemLength, double bodySize);
void grxEvalAutohintingGuidelines(GrxRepository* repository, double bodySize, const int32_t gids[11],
                                  float heights[11]);
