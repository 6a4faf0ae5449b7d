// Glyph copy between fonts: one glyph of a font of an open file goes into a
// font of the same or another open file, in place of a glyph or as a new last
// glyph, with its TrueType components, a Unicode code in every Unicode 'cmap'
// subtable and the target's bounds, extremes and 'maxp' values brought up to
// date. Everything goes through the node tree; the functions return an empty
// text on success, else one failure text.
#pragma once

#include <QString>

#include <cstdint>

class QVYRffXNode;

namespace glyfcopy {
// Composite nesting the copy follows before it refuses the glyph.
constexpr int kMaxComponentDepth = 16;
}  // namespace glyfcopy

// targetGid noindex (0xFFFFFFFF) appends; unicode 0 maps nothing.
QString copyGlyph(const QVYRffXNode& source, uint32_t sourceFontIndex, const QVYRffXNode& target,
                  uint32_t targetFontIndex, uint32_t sourceGid, uint32_t targetGid, uint32_t unicode,
                  bool copyInstructions, bool updateTables);

// A platform 3 / encoding 10 / format 12 subtable made from the preferred BMP
// subtable when the code lies above 0xFFFF and the font has none.
QString addCmapFormat12Subtable(const QVYRffXNode& file, uint32_t fontIndex, uint32_t code);
// The code mapped to gid in every Unicode subtable whose format holds both.
QString addUnicodeCmapEntries(const QVYRffXNode& file, uint32_t fontIndex, uint32_t code, uint32_t gid);
// The code mapped to gid in subtable row (re-mapped when present).
QString addCmapEntry(const QVYRffXNode& file, uint32_t fontIndex, int row, uint32_t code, uint32_t gid);

// The font statistics of a font's main node, listed on standard output and
// written by updateFontBounds.
QString updateFontStatistics(const QVYRffXNode& mainNode);
// 'head', CFF FontBBox, 'hhea', 'vhea' and 'maxp' from the 25 statistics;
// a value whose source GID is negative is not written.
QString updateFontBounds(const QVYRffXNode& mainNode, const int32_t* values, const int32_t* sources);
// Raises the target's 'maxp' value name to the source's when it is smaller.
void raiseMaxpValue(const QVYRffXNode& targetMaxp, const QVYRffXNode& sourceMaxp, const char* name);
