// The stand-in for the autohinter's routine not built yet: stem
// recognition finds no stems.
#pragma once

#include "outline/hintkernel.h"

// A table of the stand-ins alone (the other entries empty); the program
// installs hinting_kernel() (hinting/install.h).
const HintKernel& hinting_standin_kernel();
