// The autohinting parameter record: construction and the setters. The
// defaults and the stored form live with the glyph editing tools.
#include "nodes/autohintparams.h"

QVYRAutohintingParameters::QVYRAutohintingParameters(double bodySize) { setDefaults(bodySize); }

namespace {
template <class T>
bool assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

bool QVYRAutohintingParameters::setFlags(int flags) { return assign(flagWord, uint32_t(flags)); }
bool QVYRAutohintingParameters::setBodySize(double size) { return assign(body, size); }
bool QVYRAutohintingParameters::setStemTolerance(double value) { return assign(tolerance, value); }
bool QVYRAutohintingParameters::setStemLength(double value) { return assign(length, value); }
bool QVYRAutohintingParameters::setUnicodes(const KeyValues& values) { return assign(codes, values); }
bool QVYRAutohintingParameters::setGids(const KeyValues& values) { return assign(glyphs, values); }
