// Object copies: a new item on the same value (composite storage shared),
// and a copy one level deeper with storage of its own.
#pragma once

#include "postscript/item.h"

// A new item of the same type, value and literal/executable attribute;
// arrays and strings share their storage, dictionaries their body. A file
// or stack item comes back itself. Null for other types or a refused block.
PS_Item* PS_Copy_Item(Environment* env, PS_Item* item);
