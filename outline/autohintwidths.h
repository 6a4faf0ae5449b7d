// Standard stem widths: the widths that most stem links of a font share,
// per direction, found from the links of a sample of autohinted glyphs.
// They become control values behind the zones, and a link whose width lies
// within a tolerance of one is compiled against it (MIRP), so that stems of
// one width keep one width on the grid whatever their position or the
// direction of the link.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/ikchar.h"

constexpr int AUTOHINT_STANDARD_WIDTHS = 2;  // at most, per direction
// Directions of the width arrays.
enum { AUTOHINT_WIDTH_X = 0, AUTOHINT_WIDTH_Y = 1 };

struct autohint_standard_widths {
  int16_t values[2][AUTOHINT_STANDARD_WIDTHS];  // [AUTOHINT_WIDTH_X], [AUTOHINT_WIDTH_Y]
  int32_t count[2];
};

// The stem widths of a font's links, per direction.
class AutohintWidthTally {
 public:
  // Adds the widths of the record's links (types 4 and 5, straight stems)
  // in the record's units.
  void add(const ik_char* ch);
  // Up to AUTOHINT_STANDARD_WIDTHS widths per direction: the width around which
  // most links lie within tolerance, then the next such width apart from
  // it that holds at least a fifth of the direction's links.
  autohint_standard_widths standardWidths(int32_t tolerance) const;

 private:
  std::vector<int32_t> widths_[2];
};

// Puts the standard widths into the control record's width list (y widths
// first, then x widths, the compiler settings behind them as before) and
// gives each link of types 4, 5, 9 and 10 the nearest standard width of its
// direction within tolerance, or -1. 0, or 1 when memory runs out (the
// record unchanged then).
int autohint_apply_standard_widths(hint_pair_lists* control, ik_char* ch, const autohint_standard_widths* widths,
                                   int32_t tolerance);
