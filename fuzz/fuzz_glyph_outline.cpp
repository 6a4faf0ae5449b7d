// Reads arbitrary bytes as an outline blob (clipboard and undo bytes): into
// an outline of each kind, and as a new outline of the blob's own kind.
// What is accepted is written again and must read back at the same length.
#include <cstdlib>
#include <memory>
#include <vector>

#include "outlinemodel/glyphoutline.h"

namespace {

void roundTrip(const QVYROutline& o) {
  unsigned size = 0;
  o.serialize(nullptr, &size);
  std::vector<unsigned char> out(size);
  unsigned length = size;
  o.serialize(out.data(), &length);
  if (length != size) std::abort();
  std::unique_ptr<QVYROutline> back(QVYROutline::fromBlob(out.data(), &length));
  if (back && length != size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end shows.
  const std::vector<unsigned char> bytes(data, data + size);
  const float x[] = {0, 100, 100, 0};
  const float y[] = {0, 0, 100, 0};
  const int16_t labels[] = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  QVYRQSplineOutline q(4, x, y, labels, 200, 0, 0, 0, 2048);
  QVYRBezierOutline b(4, x, y, labels, 200, 0, 0, 0, 1000);
  for (QVYROutline* o : {static_cast<QVYROutline*>(&q), static_cast<QVYROutline*>(&b)}) {
    unsigned length = unsigned(bytes.size());
    o->deserialize(bytes.data(), &length);
    if (length) roundTrip(*o);
    o->selectedPointFlags();
    o->selectedContourFlags();
  }
  unsigned length = unsigned(bytes.size());
  std::unique_ptr<QVYROutline> read(QVYROutline::fromBlob(bytes.data(), &length));
  if (read && length) roundTrip(*read);
  return 0;
}
