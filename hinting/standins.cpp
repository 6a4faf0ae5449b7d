// Stand-ins for the autohinter's routines (see standins.h).
#include "hinting/standins.h"

namespace {

// Supplies a kernel table whose one filled entry succeeds with nothing found: each output pointer
// that isn't null is cleared, so callers read zero stems and empty curve lists.
int16_t noStems(int16_t* value, int32_t, const int32_t*, int32_t, const int16_t*, const float*, const float*,
                int32_t* stem_count, stem_records*, float, const autohint_params*, curve_stem_lists* curves) {
  if (value) *value = 0;
  if (stem_count) *stem_count = 0;
  if (curves) *curves = curve_stem_lists{};
  return 0;
}

}  // namespace

const HintKernel& hinting_standin_kernel() {
  static const HintKernel k = {nullptr, noStems, nullptr, nullptr, nullptr, nullptr, nullptr};
  return k;
}
