// outline-cli export-eps and export-svg: one glyph of a font written as an
// EPS file or an SVG file through the outline exporters; import-svg reads
// one back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "outline/kxbexport.h"
#include "outline/kxbsvgimport.h"
#include "tools/outline-cli/ftload.h"

int exportMain(int argc, char** argv) {
  const bool svg = std::strcmp(argv[1], "export-svg") == 0;
  int form = 2;
  std::vector<const char*> rest;
  for (int i = 2; i < argc; ++i) {
    if (svg && std::strcmp(argv[i], "--form") == 0 && i + 1 < argc)
      form = std::atoi(argv[++i]);
    else
      rest.push_back(argv[i]);
  }
  if (rest.size() < 3 || (form != 1 && form != 2)) {
    std::fprintf(stderr, "usage: outline-cli %s%s FONT GLYPH OUT [FONT-INDEX]\n", argv[1],
                 svg ? " [--form 1|2]" : "");
    return 2;
  }
  const long gid = std::strtol(rest[1], nullptr, 10);
  const int index = rest.size() > 3 ? std::atoi(rest[3]) : 0;
  FtGlyphSource source;
  if (!source.open(rest[0], index)) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  if (gid < 0 || gid >= source.glyphCount()) {
    std::fprintf(stderr, "outline-cli: glyph %ld is beyond the font's %d glyphs\n", gid, source.glyphCount());
    return 1;
  }
  KxbPtr b;
  if (const int s = source.load(unsigned(gid), b.get())) {
    std::fprintf(stderr, "outline-cli: loading glyph %ld failed with code %d\n", gid, s);
    return 1;
  }
  const std::string family = source.familyName(), name = source.glyphName(unsigned(gid));
  const int s = svg ? kxb_export_svg(b.get(), form, source.ascender(), source.descender(),
                                     family.empty() ? nullptr : family.c_str(), name.empty() ? nullptr : name.c_str(),
                                     rest[2])
                    : kxb_export_eps(b.get(), "outline-cli", family.c_str(), rest[2]);
  if (s && s != KXB_EXPORT_STRAY_CONTROL) {
    std::fprintf(stderr, "outline-cli: export failed with code %d\n", s);
    return 1;
  }
  if (s == KXB_EXPORT_STRAY_CONTROL) std::fprintf(stderr, "outline-cli: a stray control point was written as a line end\n");
  return 0;
}

// outline-cli import-svg FILE: the outline an SVG glyph file imports as, its
// status (user codes as "user N"), kind, units per em, metrics and points.
int importSvgMain(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: outline-cli import-svg FILE\n");
    return 2;
  }
  kxb* b = kxb_import_svg(argv[2]);
  if (!b) {
    std::fprintf(stderr, "outline-cli: no memory for an outline\n");
    return 1;
  }
  const int user = kxb_get_user_status(b), status = kxb_get_status(b);
  if (user)
    std::printf("status user %d\n", user);
  else
    std::printf("status %d\n", status);
  std::printf("kind %d upm %d advance %g lsb %g advance-height %g tsb %g points %d\n", kxb_get_kind(b),
              b->units_per_em, b->advance_width, b->lsb, b->advance_height, b->tsb, b->point_count);
  for (int32_t i = 0; i < b->point_count; ++i) std::printf("%d %g %g\n", b->labels[i], b->x[i], b->y[i]);
  kxb_delete(&b);
  // Left-out elements (user 101) still give an outline.
  return status == 0 || user == KXB_SVG_LEFT_OUT ? 0 : 1;
}
