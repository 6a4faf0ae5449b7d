// TrueType glyph data and the outline buffer: a simple glyph of the font
// library's glyf record drawn into a buffer, a component's transform, and
// a buffer encoded as glyph data through the autohinter's TrueType glyph
// encoder (outline/hintkernel.h) by way of its work records.
#pragma once

#include <cstdint>

#include "fontlib/glyf.h"
#include "outline/ikchar.h"
#include "outline/kxb.h"

// Appends the contours of a simple glyph to a buffer that is building a
// path (the caller begins and ends it). Returns 0; building failures stay
// in the buffer's status.
int kxb_draw_glyf_simple(kxb* b, const SfntGlyfSimple* glyph);

// The component's transform (x' = a x + c y + e, y' = b x + d y + f); the
// identity without a component. Every output is optional. Returns 0.
int kxb_glyf_component_transform(const SfntGlyfComponent* component, float* a, float* b, float* c, float* d,
                                 float* e, float* f);

// The encoder's work records for a buffer, each output optional: the pair
// lists (FORT list grown to 4 pairs) and the character record without a
// hint table. 0, or 100 with both released.
int kxb_hint_data_alloc(kxb* b, hint_pair_lists** lists, ik_char** record);
// Header values, points and contour directory of the buffer into the
// record. Returns 0 (also for a null buffer or record, which change nothing).
int kxb_hint_data_fill(kxb* b, ik_char* record);
// Releases both, and the record's own control record when it has one of
// its own (autohint_own_zones).
void kxb_hint_data_free(hint_pair_lists** lists, ik_char** record);

// Encodes the records: the encoder's status (1 without an encoder); on 0
// the data (malloc'd, the caller's) and its length, each output optional.
int16_t kxb_glyf_encode_hint_data(hint_pair_lists* lists, ik_char* record, uint8_t** data, uint32_t* length);
// The buffer as TrueType glyph data without hints.
int16_t kxb_glyf_data(kxb* b, uint8_t** data, uint32_t* length);
