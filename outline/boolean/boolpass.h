// One boolean operation of the engine: the groups loaded from IK outlines,
// the stages run in order, and the result written back as an IK outline.
#pragma once

#include <cstdint>

#include "outline/boolean/boolrecords.h"
#include "outline/ikarray.h"

// Appends an IK outline to the segment store as group g (group 1 starts the
// store afresh); extent: six floats, entries 2..5 kept per group.
void boolloadgroup_(const int& g, const int& n, IkArray<const float> extent, IkArray<int16_t> label,
                    IkArray<float> x, IkArray<float> y, IkArray<float> work1, IkArray<float> work2,
                    IkArray<float> work3, IkArray<float> aux1, IkArray<float> aux2, IkArray<float> aux3,
                    int& status);
// Runs the operation `mode` on the loaded groups and writes the result (at
// most capacity points) and its extent record; status 1 when a stage fails.
void boolpass_(const int& capacity, int& n, IkArray<float> extent, IkArray<int16_t> label, IkArray<float> x,
               IkArray<float> y, int& status);

// boolboxes_, the contours' boxes kept in the memo for later passes only
// when keepInMemo (a pass that no later pass reloads from needs none kept).
void boolboxes_(bool keepInMemo);

// Result geometry and order.
void boolresultboxes_();
void resultsample_(const int& i, float& x, float& y);
void resultwinding_(const float& x, const float& y, const int& i, int& res);
void segmentangle_(const float& x1, const float& y1, const float& x2, const float& y2, const float& r,
                   const float& cx, const float& cy, const int& kind, const float& px, const float& py,
                   float& angle);
void boolresultnesting_(int& status);
// Both of the above in one: each traced result walked once for its box and
// its windings.
void boolresultshapes_(int& status);

// Result assembly.
void boolassemble_(const int& capacity, int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                   int& status);
void emitpoint_(const int& capacity, int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                const int& point_label, const float& fx, const float& fy, float& ix, float& iy, int& status);
void arcstep_(const float& x1, const float& y1, const float& radius, const float& cx, const float& cy,
              const float& d, float& ox, float& oy);
void assemblepiececheck_(const int& ka, const int& kb, const int& g, const int& within, int& result);
void intervalneighbour_(const int& ida, const int& idb, const int& g, int& result);
void removecollinear_(int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y);
