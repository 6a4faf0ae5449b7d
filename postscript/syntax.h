// Items written in the "==" syntax that stack listings use: numbers,
// (strings) with escapes, /literal and executable names, [arrays] and
// {procedures}, --operator-- and -type- for the rest. The engine's own
// print operators do not use it; tools and tests do.
#pragma once

#include <string>

#include "postscript/item.h"

std::string PS_Item_Syntax(const PS_Item* item);
// The operand stack, top first, one item per line.
std::string PS_Oper_Stack_Syntax(Environment* env);
// The path records, one line per subpath ("subpath") and per segment:
// "moveto x y", "lineto x0 y0 x1 y1", "closepath x0 y0 x1 y1",
// "curveto x0 y0 x1 y1 x2 y2 x3 y3", "arc x0 y0 Xa Ya R1 R2 R3 R4 P1 P2 O".
std::string PS_Path_Listing(const PS_Subpath* path);
