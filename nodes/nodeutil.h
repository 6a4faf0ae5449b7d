// Node utilities of the mix-in: window titles of node windows, moving edited
// values into record fields with size checks, the visible columns of a list
// and the class and value-type tests of nodes.
#pragma once

#include "nodes/qvyrff.h"

namespace GlyphShow {
// Show flags of the glyph display that ask for glyph data.
enum : unsigned { Image = 0x1, Outline = 0x2, Points = 0x4, PointNumbers = 0x8 };
}
