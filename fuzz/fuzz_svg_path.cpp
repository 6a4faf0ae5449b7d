// SVG path data and transform lists from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/svg/svgpath.h"

namespace {
// Feeds the same raw bytes first to the SVG path parser, then to the transform parser. Path
// segments go to a sink that discards them and the matrix is dropped, so only the parsing itself
// is exercised.
class Sink : public SvgPathSink {
 public:
  void moveTo(double, double) override {}
  void lineTo(double, double) override {}
  void curveTo(double, double, double, double, double, double) override {}
  void quadTo(double, double, double, double) override {}
  void arcTo(double, double, double, bool, bool, double, double) override {}
  void closePath() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sink sink;
  svg_parse_path(reinterpret_cast<const char*>(data), size, sink);
  double m[6];
  svg_parse_transform(reinterpret_cast<const char*>(data), size, m);
  return 0;
}
