// glyf data and the outline buffer (see glyfbridge.h).
#include "outline/glyfbridge.h"

#include <cstdlib>

#include "outline/autohint.h"
#include "outline/hintkernel.h"
#include "outline/ikstatus.h"
#include "outline/kxbpath.h"

// Moves outlines between TrueType glyph records and the outline buffer. Reading sums the
// coordinate deltas of a simple glyph into path calls, and turns a component's scale and offset
// into six matrix values. Writing goes through kxb_glyf_data, which has the work records allocated
// and filled from the buffer, passes them to the installed encoder and then releases them whatever
// the result. The encoded bytes are the only thing that outlives that path.
int kxb_draw_glyf_simple(kxb* b, const SfntGlyfSimple* g) {
  if (!b || !g || !g->Contours || !g->Points) return 0;
  // Running position in 32 bits: deltas of up to 65535 points cannot wrap.
  int32_t X = 0, Y = 0;
  for (uint16_t c = 0; c < g->numberOfContours; ++c) {
    const SfntGlyfContour& r = g->Contours[c];
    // A bad range ends the whole glyph, not just this contour; contours already drawn stay in the
    // buffer.
    if (r.first > r.last || r.last >= g->numberOfPoints) break;
    const SfntGlyfPoint& p0 = g->Points[r.first];
    // X and Y run on across contours: after a contour ending at x = 15, a first delta of -3 starts
    // the next one at 12. The contours therefore have to be visited in point order.
    X += p0.xoff;
    Y += p0.yoff;
    const float sx = float(X), sy = float(Y);
    const bool startOn = p0.flags & SFNT_PT_ON_CURVE;
    kxb_path_moveto(b, sx, sy);
    for (uint32_t i = uint32_t(r.first) + 1; i <= r.last; ++i) {
      const SfntGlyfPoint& p = g->Points[i];
      X += p.xoff;
      Y += p.yoff;
      if (p.flags & SFNT_PT_ON_CURVE)
        kxb_path_lineto(b, float(X), float(Y));
      else
        kxb_path_control(b, float(X), float(Y));
    }
    // The closing point at the start; a control there marks an off-curve
    // start.
    if (startOn)
      kxb_path_lineto(b, sx, sy);
    else
      kxb_path_control(b, sx, sy);
  }
  return 0;
}

int kxb_glyf_component_transform(const SfntGlyfComponent* comp, float* a, float* b, float* c, float* d, float* e,
                                 float* f) {
  // Starts as the identity, which is what a null component yields.
  float v[6] = {1, 0, 0, 1, 0, 0};
  if (comp) {
    // The scales are fixed-point numbers with 14 fraction bits: 16384 gives 1.0 and 8192 gives
    // 0.5.
    v[0] = float(comp->xscale) / 16384.0f;
    v[1] = float(comp->scale01) / 16384.0f;
    v[2] = float(comp->scale10) / 16384.0f;
    v[3] = float(comp->yscale) / 16384.0f;
    // Without this flag the arguments are point numbers to be matched, not distances, so the
    // offset stays 0.
    if (comp->flags & SFNT_COMP_ARGS_ARE_XY) {
      v[4] = comp->argument1;
      v[5] = comp->argument2;
    }
  }
  float* out[6] = {a, b, c, d, e, f};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = v[i];
  return 0;
}

int kxb_hint_data_fill(kxb* b, ik_char* r) {
  if (!b || !r) return 0;
  int32_t number = 0, count = 0;
  double advance = 0, lsb = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  kxb_header_fields(b, 0, &number, nullptr, nullptr, &count, &advance, &lsb, nullptr, nullptr, &xmin, &xmax, &ymin,
                    &ymax, nullptr);
  r->number = number;
  r->point_count = count;
  r->advance_width = float(advance);
  r->lsb = float(lsb);
  r->xmin = float(xmin);
  r->xmax = float(xmax);
  r->ymin = float(ymin);
  r->ymax = float(ymax);
  if (ik_char_set_points(b->point_count, b->labels, b->x, b->y, r)) return IK_NO_ROOM;
  return ik_char_set_contours(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), r);
}

// The record's pair lists are compared with *lists before either is released, so lists shared by
// both are deleted once only.
void kxb_hint_data_free(hint_pair_lists** lists, ik_char** record) {
  // A record's own control record is its holder's, here ours.
  if (record && *record && (*record)->pairs && (!lists || (*record)->pairs != *lists))
    hint_pair_lists_delete(&(*record)->pairs);
  if (lists && *lists) hint_pair_lists_delete(lists);
  if (record && *record) ik_char_delete(record);
}

int kxb_hint_data_alloc(kxb* b, hint_pair_lists** lists, ik_char** record) {
  // Cleared first so that the clean-up after a failure never meets an uninitialised pointer.
  if (lists) *lists = nullptr;
  if (record) *record = nullptr;
  if (kxb_alloc(b)) return KXB_ERR_MEMORY;
  bool ok = true;
  if (lists) {
    *lists = hint_pair_lists_new();
    ok = *lists != nullptr;
    if (ok) {
      hint_pair_lists_init(*lists);
      ok = hint_pair_list_grow(&(*lists)->lists[0], 4) == 0;
    }
  }
  if (ok && record) {
    // The directory has to exist before kxb_hint_data_fill copies contour_dir into the record.
    if (kxb_build_contour_dir(b)) {
      ok = false;
    } else {
      *record = ik_char_new(kxb_contour_count(b), b->point_count);
      ok = *record && kxb_hint_data_fill(b, *record) == 0;
      if (ok) hint_table_delete(&(*record)->hints);
    }
  }
  if (!ok) {
    // Every failure from here back to the first allocation is reported as KXB_ERR_MEMORY,
    // including a contour directory that could not be built.
    kxb_hint_data_free(lists, record);
    return KXB_ERR_MEMORY;
  }
  return 0;
}

int16_t kxb_glyf_encode_hint_data(hint_pair_lists* lists, ik_char* record, uint8_t** data, uint32_t* length) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  const HintKernel& k = hint_kernel();
  if (!k.ttglyfencode) return 1;
  ttglyf_result result{};
  const int16_t st = k.ttglyfencode(lists, record, 0, &result);
  if (st == 0) {
    if (data) {
      *data = result.data;
      // Ownership passes to the caller, so the free below gets null and does nothing. With no data
      // output, or after a failed encode, that free releases the bytes.
      result.data = nullptr;
    }
    if (length) *length = result.length;
  }
  std::free(result.data);
  return st;
}

int16_t kxb_glyf_data(kxb* b, uint8_t** data, uint32_t* length) {
  hint_pair_lists* lists = nullptr;
  ik_char* record = nullptr;
  int16_t st = int16_t(kxb_hint_data_alloc(b, &lists, &record));
  if (!st) st = kxb_glyf_encode_hint_data(lists, record, data, length);
  kxb_hint_data_free(&lists, &record);
  return st;
}
