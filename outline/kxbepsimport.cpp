// The EPS glyph import: lends the buffer's header and point arrays to the
// PostScript converter, then makes the result a cubic outline of 425 units
// per em with its left side bearing at the outline's xMin.
#include "outline/kxbepsimport.h"

#include <cmath>


namespace {

kxb_eps_converter epsConverter = PS_Convert_EPS;

}  // namespace

kxb_eps_converter kxb_set_eps_converter(kxb_eps_converter converter) {
  kxb_eps_converter previous = epsConverter;
  epsConverter = converter ? converter : PS_Convert_EPS;
  return previous;
}

kxb* kxb_import_eps(const char* path, const kxb_eps_folders* folders) {
  kxb* b = kxb_new();
  if (!b) return nullptr;
  if (kxb_grow(b, 0, 0) != KXB_OK) {
    b->status = KXB_ERR_MEMORY;
    return b;
  }
  PS_EPS_Options options;
  if (folders) {
    options.fontFolders = folders->fonts;
    options.procsetFolders = folders->procsets;
  }
  int32_t status = epsConverter(path ? path : "", b->header, b->labels, b->x, b->y, b->point_capacity, options);
  if (status != PS_EPS_OK) {
    kxb_set_user_status(b, status);
    return b;
  }
  kxb_set_point_count(b, static_cast<int32_t>(std::lround(b->header[7])));
  if (b->status != KXB_OK) return b;
  if (kxb_set_flags(b, KXB_KIND_BE) != KXB_OK) return b;
  // 150 mm in points, 425.19685, rounded.
  if (kxb_set_units_per_em(b, 425) != KXB_OK) return b;
  kxb_set_metrics(b, b->char_number, 425.0, kxb_get_xmin(b), 425.0, 0.0);
  return b;
}
