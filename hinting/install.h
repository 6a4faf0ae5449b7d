// The autohinter's table as the outline library calls it: stem recognition
// of our own, and the stand-ins of the routines not built yet.
#pragma once

#include "outline/hintkernel.h"

const HintKernel& hinting_kernel();
// Installs that table as the outline library's.
void hinting_install();
