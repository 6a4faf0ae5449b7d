// After an autohinted 'glyf' is written, the font is made to carry what its
// glyph programs ask for: 'maxp' limits that cover the programs (with
// 'fpgm' and 'prep'), and the control values the instructions read.
#pragma once

struct GRX;
class QVYRffOTFMainNode;

// Raises maxZones, maxTwilightPoints, maxStorage, maxFunctionDefs,
// maxInstructionDefs, maxStackElements and maxSizeOfInstructions to what the
// font's programs need, and writes the autohinter's zones into 'cvt '
// entries the font lacks at the numbers the programs read. Values the font
// has already stand. False when a table could not be changed.
bool coverGlyphPrograms(QVYRffOTFMainNode* font, GRX* repository);
