// outline-cli: prints glyph outlines as the outline buffer holds them.
//   outline-cli dump FONT GLYPH [FONT-INDEX]
// loads GLYPH (a glyph index) through FreeType, unscaled and unhinted, and
// prints the buffer's header, contour directory and labelled points.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tools/outline-cli/ftload.h"

namespace {

const char* labelName(int16_t label) {
  switch (label) {
    case KXB_START: return "start";
    case KXB_ANCHOR: return "anchor";
    case KXB_CONTROL: return "control";
    case KXB_SOFT: return "soft";
    default: return "other";
  }
}

int usage() {
  std::fprintf(stderr, "usage: outline-cli dump FONT GLYPH [FONT-INDEX]\n");
  return 2;
}

bool number(const char* text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  return end && end != text && *end == 0 && *out >= 0;
}

int dump(const char* path, long gid, long index) {
  FtGlyphSource source;
  if (!source.open(path, int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  if (gid >= source.glyphCount()) {
    std::fprintf(stderr, "outline-cli: glyph %ld is beyond the font's %d glyphs\n", gid, source.glyphCount());
    return 1;
  }
  KxbPtr b;
  if (!b) return 1;
  if (const int s = source.load(unsigned(gid), b.get())) {
    std::fprintf(stderr, "outline-cli: loading glyph %ld failed with code %d\n", gid, s);
    return 1;
  }
  std::printf("glyph %ld kind %d units-per-em %d points %d contours %d flags 0x%04x status %d\n", gid,
              kxb_get_kind(b.get()), kxb_get_units_per_em(b.get(), 0), kxb_get_point_count(b.get()),
              kxb_contour_count(b.get()), kxb_get_flags(b.get()), kxb_get_status(b.get()));
  std::printf("metrics advance %g lsb %g advance-height %g tsb %g\n", kxb_get_advance_width(b.get()),
              kxb_get_lsb(b.get()), kxb_get_advance_height(b.get()), kxb_get_tsb(b.get()));
  const float* h = kxb_get_header(b.get());
  std::printf("header");
  for (int i = 0; i <= 16; ++i) std::printf(" %g", h[i]);
  std::printf("\n");
  const int16_t* dir = kxb_get_contour_dir(b.get());
  std::printf("directory length %d\n", split_pair_read(dir[0], dir[1]));
  const int32_t contours = kxb_contour_count(b.get());
  for (int32_t c = 0; c < contours; ++c) {
    int16_t direction = 0;
    uint16_t depth = 0, count = 0, first = 0;
    const int16_t* e = kxb_contour_info(b.get(), c, 0, &direction, &depth, nullptr, &count, &first);
    std::printf("contour %d start %d first %u count %u direction %d depth %u\n", c, split_pair_read(e[0], e[1]),
                first, count, direction, depth);
  }
  const int16_t* labels = kxb_get_labels(b.get());
  const float* x = kxb_get_x(b.get());
  const float* y = kxb_get_y(b.get());
  for (int32_t i = 0; i < kxb_get_point_count(b.get()); ++i)
    std::printf("%d %s %g %g\n", i, labelName(labels[i]), x[i], y[i]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[1]) != "dump") return usage();
  long gid = 0, index = 0;
  if (!number(argv[3], &gid) || (argc > 4 && !number(argv[4], &index))) return usage();
  return dump(argv[2], gid, index);
}
