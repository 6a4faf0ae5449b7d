// Object copies: a new item on the same value (composite storage shared),
// and a copy one level deeper with storage of its own.
#pragma once

#include "postscript/item.h"

// A new item of the same type, value and literal/executable attribute;
// arrays and strings share their storage, dictionaries their body. A file
// or stack item comes back itself. Null for other types or a refused block.
PS_Item* PS_Copy_Item(Environment* env, PS_Item* item);
// As PS_Copy_Item, but dictionaries, arrays and strings get storage of
// their own (their elements and entries stay shared). Files and stacks
// give null after a message.
PS_Item* PS_Copy_Item_incl_Value(Environment* env, PS_Item* item);
// A new path of the same subpaths and segments (first subpath, or null).
PS_Subpath* PS_Copy_Path(Environment* env, PS_Subpath* path);
// Appends a copy of the segment after the anchor; null for an unknown kind.
PS_Segment* PS_Copy_Segment(Environment* env, PS_Segment** anchor, const PS_Segment* segment);
// Overwrites the destination state with the source's values, with no path,
// no current point and no clip path.
void PS_Copy_GState_Values(Environment* env, PS_Item* source, PS_Item* destination);
