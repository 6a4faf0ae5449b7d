// The autohinter's table of routines as the outline library calls them:
// the routines built so far, and stand-ins for the rest.
#pragma once

#include "outline/hintkernel.h"

// The table, and its installation as the outline library's table (the
// program does this once at start-up).
const HintKernel& hinting_kernel();
void hinting_install();
