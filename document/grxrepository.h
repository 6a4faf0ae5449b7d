// What the glyph repository still answers through stand-ins: the autohinting
// parameters and guideline heights, and the component question of 'glyf'
// glyphs, over the repository record (document/grx.h).
#pragma once

#include <cstdint>

#include "document/grx.h"

// 1 when unedited glyf glyph a uses glyph b as a component (at any depth).
bool grxUsesComponent(GRX* repository, int a, int b);
bool grxAnyAutohintFlag(GRX* repository);
void grxSetAutohintParameters(GRX* repository, double targetEm, uint32_t flags, double stemTolerance,
                              double stemLength, double bodySize);
void grxEvalAutohintingGuidelines(GRX* repository, double bodySize, const int32_t gids[11], float heights[11]);
