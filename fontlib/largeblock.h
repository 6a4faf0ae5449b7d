// Large blocks that are filled at once (table buffers, per-glyph arrays of
// a CJK font): aligned so that the kernel may back them with huge pages.
#pragma once

#include <cstddef>

// A block of size bytes (0 is taken as 1), released with free(), left as
// it is; null when memory runs out. A block of 2 MB or more starts on a huge
// page boundary and asks that its whole 2 MB pages be backed by huge pages
// when first touched: a fresh block faults in page by page, and where a
// fault is dear (a virtual machine, a busy host) filling a 16 MB table
// costs ten times the copy. Nothing changes where the kernel gives no huge
// pages on request. vyrmalloc and vyrmallocUninit take their blocks from
// here, and so do the glyph repository's per-glyph arrays.
void* SfntAllocLarge(size_t size);
