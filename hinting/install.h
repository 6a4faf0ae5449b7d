// The autohinter's table of routines as the outline library calls them:
// stem recognition, hint lists, PostScript hint generation, the quadratic
// preparation and the TrueType glyph encoder.
#pragma once

#include "outline/hintkernel.h"

// The table, and its installation as the outline library's table (the
// program does this once at start-up).
const HintKernel& hinting_kernel();
void hinting_install();
