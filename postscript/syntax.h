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
