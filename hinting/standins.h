// Stand-ins for the autohinter's routines not built yet: stem recognition
// finds no stems, and the TrueType glyph encoder writes the record as a
// plain simple glyph without instructions.
#pragma once

#include "outline/hintkernel.h"

// A table of the stand-ins alone (the other entries empty); the program
// installs hinting_kernel() (hinting/install.h).
const HintKernel& hinting_standin_kernel();

// The stand-in routines, for tests that wrap them.
int16_t standin_ttglyfencode(hint_pair_lists* lists, ik_char* ch, int zero, ttglyf_result* result);
