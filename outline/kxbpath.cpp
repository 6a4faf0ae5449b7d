// The outline buffer's path builder and transforms.
#include "outline/kxbpath.h"

namespace {

uint32_t state(const kxb* b) { return b->flags & KXB_BUILD_STATE; }

// Does no bounds check and sets no status, so each caller must first get KXB_OK from
// kxb_path_reserve for as many points as it appends.
void append(kxb* b, float x, float y, int16_t label) {
  const int32_t i = b->point_count++;
  b->labels[i] = label;
  b->x[i] = x;
  b->y[i] = y;
}

}  // namespace

int kxb_path_reserve(kxb* b, int32_t n, uint32_t expected_state) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (b->status) return b->status;
  // The match is exact in both building bits, so asking for KXB_BUILDING alone also fails while a
  // contour is still open.
  if (state(b) != (expected_state & KXB_BUILD_STATE)) return b->status = KXB_ERR_PATH_STATE;
  const int64_t need = int64_t(b->point_count) + n;
  if (need <= b->point_capacity) return KXB_OK;
  // Rounds the shortfall up to whole steps, so being one point short still adds KXB_POINT_STEP
  // points. The sum is kept in 64 bits so that a count past INT32_MAX is caught below instead of
  // wrapping.
  const int64_t steps = (need - b->point_capacity + KXB_POINT_STEP - 1) / KXB_POINT_STEP;
  const int64_t capacity = b->point_capacity + steps * KXB_POINT_STEP;
  if (capacity > INT32_MAX) return b->status = KXB_ERR_MEMORY;
  return kxb_grow(b, 1, int32_t(capacity));
}

void kxb_path_begin(kxb* b) {
  if (kxb_alloc(b)) return;
  b->point_count = 0;
  b->open_contour_start = 0;
  // Both building bits are cleared first, so a contour left open by an abandoned path does not
  // carry over.
  b->flags = (b->flags & ~KXB_BUILD_STATE) | KXB_BUILDING;
}

void kxb_path_moveto(kxb* b, float x, float y) {
  if (!b) return;
  // Closing clears KXB_CONTOUR_OPEN, which the reservation below requires to be unset.
  if (state(b) == (KXB_BUILDING | KXB_CONTOUR_OPEN)) kxb_path_close(b);
  if (kxb_path_reserve(b, 1, KXB_BUILDING)) return;
  b->flags |= KXB_CONTOUR_OPEN;
  b->open_contour_start = b->point_count;
  append(b, x, y, KXB_START);
}

void kxb_path_point(kxb* b, float x, float y, int16_t label) {
  if (kxb_path_reserve(b, 1, KXB_BUILDING | KXB_CONTOUR_OPEN)) return;
  append(b, x, y, label);
}

void kxb_path_lineto(kxb* b, float x, float y) { kxb_path_point(b, x, y, KXB_ANCHOR); }
void kxb_path_control(kxb* b, float x, float y) { kxb_path_point(b, x, y, KXB_CONTROL); }

void kxb_path_curveto(kxb* b, float x1, float y1, float x2, float y2, float x3, float y3) {
  // Room for all three points is claimed at once, so a curve is stored whole or not at all.
  if (kxb_path_reserve(b, 3, KXB_BUILDING | KXB_CONTOUR_OPEN)) return;
  append(b, x1, y1, KXB_CONTROL);
  append(b, x2, y2, KXB_CONTROL);
  append(b, x3, y3, KXB_ANCHOR);
}

void kxb_path_close(kxb* b) {
  if (!b || b->status) return;
  if (state(b) != (KXB_BUILDING | KXB_CONTOUR_OPEN)) {
    b->status = KXB_ERR_PATH_STATE;
    return;
  }
  const int32_t s = b->open_contour_start, l = b->point_count - 1;
  // The start point is repeated at the end unless the contour already returned there exactly: four
  // corners of a rectangle become five points.
  if (b->x[l] != b->x[s] || b->y[l] != b->y[s]) kxb_path_lineto(b, b->x[s], b->y[s]);
  // The closing line can fail for lack of memory; the contour then stays marked open.
  if (b->status) return;
  b->flags &= ~KXB_CONTOUR_OPEN;
}

void kxb_path_end(kxb* b) {
  if (!b) return;
  if (state(b) == (KXB_BUILDING | KXB_CONTOUR_OPEN)) kxb_path_close(b);
  kxb_update_header(b, 0, 1);
  // The bits are dropped even after an error, which remains readable in the status.
  b->flags &= ~KXB_BUILD_STATE;
  b->open_contour_start = 0;
}

void kxb_transform_range(kxb* b, int32_t first, int32_t last, int update, float a, float bb, float c, float d,
                         float e, float f) {
  if (!b || !b->x || b->point_count <= 0) return;
  if (first < 0 || first > last || last >= b->point_count) return;
  for (int32_t i = first; i <= last; ++i) {
    // Both old coordinates are read before either is stored, because the new y also depends on the
    // old x.
    const float x = b->x[i], y = b->y[i];
    b->x[i] = a * x + c * y + e;
    b->y[i] = bb * x + d * y + f;
  }
  if (update) kxb_update_header(b, 0, 0);
}

void kxb_transform(kxb* b, int update, float a, float bb, float c, float d, float e, float f) {
  if (!b || b->point_count <= 0) return;
  kxb_transform_range(b, 0, b->point_count - 1, update, a, bb, c, d, e, f);
}

void kxb_translate_range(kxb* b, int32_t first, int32_t last, int update, float dx, float dy) {
  kxb_transform_range(b, first, last, update, 1, 0, 0, 1, dx, dy);
}

void kxb_translate(kxb* b, int update, float dx, float dy) { kxb_transform(b, update, 1, 0, 0, 1, dx, dy); }

void kxb_scale(kxb* b, int with_header, float sx, float sy) {
  if (!b || !b->x) return;
  for (int32_t i = 0; i < b->point_count; ++i) {
    b->x[i] *= sx;
    b->y[i] *= sy;
  }
  if (with_header && b->header) {
    float* h = b->header;
    h[9] *= sx;
    h[10] *= sx;
    h[11] *= sx;
    // Rebuilt from its three scaled parts so that the sum still holds after rounding.
    h[8] = h[9] + h[10] + h[11];
    h[12] *= sx;
    h[13] *= sx;
    h[14] *= sy;
    h[15] *= sy;
  }
}
