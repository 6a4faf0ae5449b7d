// The TrueType simple-glyph encoder: an IK outline with its hint table as
// glyf data (the first point of each contour dropped, repeat-compressed
// flags, 0-, 1- or 2-byte deltas, even length) with the generated glyph
// program, or with the hint text commands returned beside it.
#pragma once

#include <cstdint>

#include "hinting/truetype/ttrecords.h"
#include "outline/hintkernel.h"
#include "outline/ikchar.h"

// form 0: bytecode instructions; any other: no instructions, the text form
// in out->text. 0; 7002 no memory; 7006 a coordinate, delta or metric
// outside 16 bits or contour ends that do not rise within the points (no
// glyph bytes then); otherwise the generator's status.
int16_t ttglyfencode(const hint_pair_lists* control, ik_char* ch, int form, tt_glyph_record* out);

// ttglyfencode as the outline library's table calls it: the glyph bytes
// go to result (malloc'd, the caller's).
int16_t ttglyfencode_entry(hint_pair_lists* lists, ik_char* ch, int form, ttglyf_result* result);
