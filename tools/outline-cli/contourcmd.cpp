// outline-cli contour FONT GLYPH --offset DX DY [--offset DX DY ...] [--arcs]
// [--keep-original] [--keep-baseline] [--remove-overlaps] [--index I]: the contouring tool on
// every contour of the glyph, up to three contour lines; prints the kind and
// the labelled result points in font units.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tools/outline-cli/ftload.h"

// Parses the options into a CN_PARAM, loads one glyph, runs the contouring tool on all its
// contours and prints the changed glyph. Wrong arguments exit with 2 before the font is opened; a
// failed load or a failed tool exits with 1.
int contourMain(int argc, char** argv) {
  // The values go to the fields by position, so reordering CN_PARAM would change these defaults.
  // Offsets that are not given stay 0.
  CN_PARAM params = {{0, 0, 0}, {0, 0, 0}, 1, 1, 0, 0, 0, 0};
  int slots = 0;
  long index = 0;
  bool bad = false;
  std::vector<const char*> rest;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--offset") == 0 && i + 2 < argc) {
      // The offset arrays hold three entries; a fourth --offset is refused here, before it could
      // write past them.
      if (slots == 3) {
        bad = true;
        break;
      }
      char* end1 = nullptr;
      char* end2 = nullptr;
      params.offset_x[slots] = std::strtof(argv[++i], &end1);
      params.offset_y[slots] = std::strtof(argv[++i], &end2);
      // Both numbers must be read to their end, so 10x leads to the usage message.
      bad = bad || *end1 != 0 || *end2 != 0;
      ++slots;
    } else if (std::strcmp(argv[i], "--arcs") == 0) {
      params.cut_corners = 1;
    } else if (std::strcmp(argv[i], "--keep-original") == 0) {
      params.keep_source = 1;
    } else if (std::strcmp(argv[i], "--remove-overlaps") == 0) {
      params.remove_overlaps = 1;
    } else if (std::strcmp(argv[i], "--keep-baseline") == 0) {
      params.keep_baseline = 1;
    } else if (std::strcmp(argv[i], "--index") == 0 && i + 1 < argc) {
      index = std::strtol(argv[++i], nullptr, 10);
    } else {
      // An option short of its values lands here too, and the check for exactly two leftover
      // arguments then refuses the command line.
      rest.push_back(argv[i]);
    }
  }
  if (bad || slots == 0 || rest.size() != 2) {
    std::fprintf(stderr,
                 "usage: outline-cli contour FONT GLYPH --offset DX DY [--offset DX DY ...] [--arcs] "
                 "[--keep-original] [--keep-baseline] [--remove-overlaps] [--index I]\n");
    return 2;
  }
  FtGlyphSource source;
  if (!source.open(rest[0], int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  KxbPtr b;
  const long gid = std::strtol(rest[1], nullptr, 10);
  if (!b || gid < 0 || gid >= source.glyphCount() || source.load(unsigned(gid), b.get()) != 0) {
    std::fprintf(stderr, "outline-cli: cannot load glyph %ld\n", gid);
    return 1;
  }
  // The directory's first value is 2 plus 6 per contour, so 8 means one contour and 20 means
  // three; a directory shorter than two entries counts as none.
  const int contours = b->contour_dir_size >= 2 ? (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6 : 0;
  // A flag of 1 for each contour, with at least one entry so that the array is never empty.
  std::vector<int32_t> flags(size_t(std::max(contours, 1)), 1);
  const int status = kxb_contour_tool(b.get(), 0, &params, flags.data());
  if (status != 0) {
    std::fprintf(stderr, "outline-cli: the contouring tool failed with status %d\n", status);
    return 1;
  }
  // The tool writes its result into the glyph it was given, so the count is taken after the call.
  std::printf("contour kind %d points %d\n", kxb_get_kind(b.get()), b->point_count);
  for (int i = 0; i < b->point_count; ++i)
    std::printf("%d %d %.9g %.9g\n", i, b->labels[i], double(b->x[i]), double(b->y[i]));
  return 0;
}
