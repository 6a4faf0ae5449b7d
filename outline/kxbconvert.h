// Outline kind conversion: IK to cubic (through the conic form), cubic to
// quadratic and back, rescaling to a target em, and the clean-ups of
// quadratic outlines.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"
#include "outline/iktoconic.h"

// Prepares every curve run of an IK outline for the conic conversion:
// tangents, wide segments split, extremum points placed (tolerance in
// percent of a chord), contour starts; then the header's extremes, bearings
// and point count. header is the outline's 100-float header (0-based words
// as the buffer keeps them). Returns 0.
int ik_prepare_runs_(IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels, const IkWork& w, float* header,
                     IkArray<int16_t> dir, const int& capacity, const int& mode, int& n, const float& tolerance);

struct kxb;

// Converts the buffer to target_kind and rescales it to target_upm (0 keeps
// the units per em). Supported: any kind to itself, IK (1) to cubic (2),
// cubic (2) to quadratic (4) and back. Status 111 for any other pair, the
// outline left as it was; a failed conversion leaves it as it was too.
int kxb_convert(kxb* b, int32_t target_upm, int target_kind);

// IK outline to cubic outline; the outline is left as it was on failure.
int kxb_ik_to_be(kxb* b, int32_t upm);

// Conic form to cubic outline in place; sets the kind to 2.
void kxb_cntobe(kxb* b);

// The conic triple at points i - 1 (start), i (apex), i + 1 (shape value),
// i + 2 (end), 0-based, as two cubic control points at i and i + 1.
void conic_segment_to_cubic(int16_t* labels, float* x, float* y, int32_t i);

// Cubic to quadratic (tolerance 25 IK units), and quadratic to cubic keeping
// the advance width and character number.
int kxb_be_to_qq(kxb* b, int32_t upm);
int kxb_qq_to_be(kxb* b, int32_t upm);
// Quadratic outlines: implied on-curve points made explicit (cleanup) or
// removed (prepare, before TrueType hinting). Other kinds: 0, unchanged.
int kxb_qq_cleanup(kxb* b);
int kxb_qq_prepare(kxb* b);
