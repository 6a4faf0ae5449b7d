// The TrueType instruction generator: a glyph's hint table compiled into a
// glyph program, ten phases per direction (anchors on zones, anchors,
// stem links, the points below, above and between the hinted coordinates,
// pairs, untouched points, zone points and curved-stem links), all values
// pushed first, then the opcodes, framed by SMD, SVTCA and IUP.
#pragma once

#include <cstdint>

#include "hinting/truetype/ttrecords.h"
#include "outline/ikchar.h"

// The settings of the bytecode compiler behind the widths of the control
// record (list 0): single width and cut-in per direction, minimum distances.
struct tt_settings {
  int32_t single_width[2], cut_in[2], min_distance[2];  // [TT_X], [TT_Y]
};
tt_settings tt_control_settings(const hint_pair_lists* control);

// One direction's phases, appending to the work buffers: 0, 3000, 3010 or
// 7002.
int16_t ttinstraxis(const hint_pair_lists* control, ik_char* ch, int direction, int32_t single_width, int32_t cut_in,
                    tt_work* work);

// The glyph program of the record (malloc'd, the caller's) in *program,
// with out's push_count and instruction_length: 0 (no program without a
// hint table or points, or when it would be under 4 bytes), 3000, 3010,
// 7002, or 7006 for contour ends that do not rise within the points. The
// point marks are cleared on every return.
int16_t ttinstrgen(const hint_pair_lists* control, ik_char* ch, uint8_t** program, tt_glyph_record* out);
