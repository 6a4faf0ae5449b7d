// Array and procedure construction: "]" and "}" turn what lies above the
// nearest mark (or procedure mark) on Oper_Stack into one array.
#pragma once

#include "postscript/item.h"

PS_Item* PS_Function_braceright(Environment* env);
PS_Item* PS_Function_bracketright(Environment* env);
