// Stand-ins for the autohinter's routines that are not built yet: hint
// generation makes no hints, the quadratic preparation copies the outline,
// and the TrueType glyph encoder writes the record as a plain simple glyph
// without instructions. The hint item routines (add, append, renumber) work
// as the autohinter's own. Stem recognition is the autohinter's own (its
// entry stays empty here; hinting/install.h fills it).
#pragma once

#include "outline/hintkernel.h"

// The stand-in table.
const HintKernel& hinting_standin_kernel();

// The stand-in routines, for tests that wrap them.
int16_t standin_ttglyfencode(hint_pair_lists* lists, ik_char* ch, int zero, ttglyf_result* result);
int16_t standin_insinsbe_stripped(ik_char* ch, int32_t point_count, const int16_t* item, int type);
int16_t standin_AppInst(int type, const int16_t* item, ik_char* ch);
int16_t standin_reinstr(const hint_list* source, hint_list** destination, int32_t point_count, const int32_t* map);
