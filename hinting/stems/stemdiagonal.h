// The diagonal stem stage: slanted straight segments of a contour group
// that are nearly parallel, face each other, overlap and have no outline
// between them become diagonal stems, one edge's points linked to their
// partners on the other.
#pragma once

#include "hinting/stems/stemrecords.h"
#include "hinting/stems/stemwidth.h"

int16_t stem_diagonal_stage(stem_glyph* glyph, const stem_point_work* work, stem_diagonals* diagonals);
void stem_collect_diagonal_segments(const stem_glyph* glyph, stem_diagonals* diagonals);
int16_t stem_pair_diagonal_segments(stem_glyph* glyph, const stem_point_work* work, stem_diagonals* diagonals);
// Crossings of the outline with nine rungs between edge A (a1 -> a2) and
// edge B (b1 -> b2), 0-based point indices; 0 or 1004.
int16_t stem_diagonal_crossing_test(const stem_glyph* glyph, const stem_point_work* work, int32_t a1, int32_t a2,
                                    int32_t b1, int32_t b2, int32_t* crossings);
// The same on the copy with 1-based indices; returns 0.
int16_t stem_count_rung_crossings(stem_outline_copy* copy, int32_t a1, int32_t a2, int32_t b1, int32_t b2,
                                  int32_t* crossings);
void stem_unmirror_diagonal_stems(const stem_glyph* glyph, stem_diagonals* diagonals);
