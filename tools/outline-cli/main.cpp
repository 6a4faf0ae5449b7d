// outline-cli: prints glyph outlines as the outline buffer holds them.
//   outline-cli dump FONT GLYPH [FONT-INDEX]
// loads GLYPH (a glyph index) through FreeType, unscaled and unhinted, and
// prints the buffer's header, contour directory and labelled points.
//   outline-cli be2ik --variant NAME [--scale S] FONT GLYPH [FONT-INDEX]
// converts a cubic glyph to IK points with one of the six conversions and
// prints the labelled points.
//   outline-cli ik-export [--glyphs N] FONT FILE / ik-import FILE
// writes a font's glyphs to a character font file, or prints one's
// characters (ikexport.cpp).
//   outline-cli convert FONT GLYPH --to be|qq [--upm N] [--index FONT-INDEX]
// converts the glyph's outline to cubic (be) or quadratic (qq), rescaled to
// N units per em when given, and prints the labelled points.
//   outline-cli boolean --op N [--json] A B
// one boolean operation on two glyphs or JSON ring files (booleancmd.cpp).
//   outline-cli import-eps FILE
// imports the glyph an EPS file paints and prints its status, kind, units
// per em, metrics and labelled points.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/owner.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "outline/kxbepsimport.h"
#include "outline/tooldrivers.h"
#include "tools/outline-cli/ftload.h"

namespace {

// Names the buffer's own point labels for the dump, convert, import-eps and tdisconnect listings.
// A label outside the four known ones prints as "other", so an unexpected value doesn't stop a
// listing. The strings are literals, so callers may keep the pointer.
const char* labelName(int16_t label) {
  switch (label) {
    case KXB_START: return "start";
    case KXB_ANCHOR: return "anchor";
    case KXB_CONTROL: return "control";
    case KXB_SOFT: return "soft";
    default: return "other";
  }
}

// Returns 2 so that a parser can end with "return usage();". Exit code 2 thus marks a bad command
// line, while a font, glyph or conversion failure found later returns 1.
int usage() {
  std::fprintf(stderr,
               "usage: outline-cli dump FONT GLYPH [FONT-INDEX]\n"
               "       outline-cli be2ik --variant NAME [--scale S] FONT GLYPH [FONT-INDEX]\n"
               "       NAME: beik121 bylength qq contouring hiddenlines nostpcor\n"
               "       outline-cli export-eps FONT GLYPH OUT.eps [FONT-INDEX]\n"
               "       outline-cli export-svg [--form 1|2] FONT GLYPH OUT.svg [FONT-INDEX]\n"
               "       outline-cli import-svg FILE\n"
               "       outline-cli ik-export [--glyphs N] FONT FILE\n"
               "       outline-cli ik-import FILE\n"
               "       outline-cli convert FONT GLYPH --to be|qq [--upm N] [--index FONT-INDEX]\n"
               "       outline-cli import-eps FILE\n"
               "       outline-cli tdisconnect FONT GLYPH P1 P2 [--overlap V]\n"
               "       outline-cli boolean --op N [--json] OPERAND OPERAND\n"
               "       outline-cli hiddenlines --op N FONT GLYPH [--with FONT GLYPH --shift DX DY]\n"
               "       outline-cli contour FONT GLYPH --offset DX DY [--offset DX DY ...] [--arcs] [--keep-original]\n"
               "                   [--keep-baseline] [--remove-overlaps] [--index I]\n");
  return 2;
}

// Names the labels the be2ik conversions write to their output array. These are a different set
// from the buffer's labels, which go through labelName, so the two functions can't be swapped.
const char* ikLabelName(int16_t label) {
  switch (label) {
    case 12: return "start";
    case 13: return "corner";
    case 14: return "curve";
    case 15: return "tangent";
    default: return "other";
  }
}

using Conversion = void (*)(IkArray<const int16_t>, const float&, IkArray<int16_t>, IkArray<float>, IkArray<float>,
                            IkArray<int16_t>, IkArray<float>, IkArray<float>, const int&, int&, int&);
// Ties a command-line name to its conversion. Every entry needs exactly the Conversion signature,
// because be2ik calls them all through this one pointer.
struct VariantName {
  const char* name;
  Conversion convert;
};
// Searched by exact name in be2ikMain. The NAME line in usage() is written by hand, so a new entry
// has to be added there as well.
const VariantName kVariants[] = {{"beik121", beik121},
                                 {"bylength", betoik_bylength_},
                                 {"qq", betoik_qq_},
                                 {"contouring", betoik_contouring_},
                                 {"hiddenlines", betoik_hiddenlines_},
                                 {"nostpcor", betoiknostpcor_}};

// Accepts a whole non-negative decimal argument: "12" gives 12, while "12a", "-1" and "" are
// refused. *out is written even when the result is false, so callers must not use it then.
bool number(const char* text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  // end == text means no digit was read, as with an empty argument; a non-zero *end means text was
  // left over after the digits.
  return end && end != text && *end == 0 && *out >= 0;
}

// Loads one glyph and prints the buffer without changing it, from the header down to the points.
// gid must already be non-negative, which number() ensures for the caller, since only the upper
// bound is tested here.
int dump(const char* path, long gid, long index) {
  FtGlyphSource source;
  if (!source.open(path, int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  // Glyph indexes start at 0, so a font of 100 glyphs accepts 0 to 99. The test has to follow
  // open(), because glyphCount() is 0 while no face is loaded.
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
  // The raw header floats, entries 0 to 16, are printed beside the values the getters returned
  // above, so the two can be compared.
  const float* h = kxb_get_header(b.get());
  std::printf("header");
  for (int i = 0; i <= 16; ++i) std::printf(" %g", h[i]);
  std::printf("\n");
  // The directory is an array of 16-bit entries, so its length takes up the first two of them and
  // is put together by split_pair_read. The start of each contour below is read in the same way.
  const int16_t* dir = kxb_get_contour_dir(b.get());
  std::printf("directory length %d\n", split_pair_read(dir[0], dir[1]));
  const int32_t contours = kxb_contour_count(b.get());
  for (int32_t c = 0; c < contours; ++c) {
    int16_t direction = 0;
    uint16_t depth = 0, count = 0, first = 0;
    // One call gives both the raw entry, from which the start is read, and the decoded fields. The
    // nullptr skips a field this listing doesn't print.
    const int16_t* e = kxb_contour_info(b.get(), c, 0, &direction, &depth, nullptr, &count, &first);
    std::printf("contour %d start %d first %u count %u direction %d depth %u\n", c, split_pair_read(e[0], e[1]),
                first, count, direction, depth);
  }
  // Three parallel arrays that belong to the buffer: index i is the same point in each, and the
  // pointers must not be used after b is gone.
  const int16_t* labels = kxb_get_labels(b.get());
  const float* x = kxb_get_x(b.get());
  const float* y = kxb_get_y(b.get());
  for (int32_t i = 0; i < kxb_get_point_count(b.get()); ++i)
    std::printf("%d %s %g %g\n", i, labelName(labels[i]), x[i], y[i]);
  return 0;
}

// Runs one conversion on one glyph: load into b, convert from b's arrays into separate output
// vectors, then print those vectors. The variant only decides which function is called and whether
// smooth joins are marked first.
int be2ik(const VariantName& variant, float scale, const char* path, long gid, long index) {
  FtGlyphSource source;
  if (!source.open(path, int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  if (gid >= source.glyphCount()) {
    std::fprintf(stderr, "outline-cli: glyph %ld is beyond the font's %d glyphs\n", gid, source.glyphCount());
    return 1;
  }
  // kind() is settled by open() from the font format, so a quadratic font is turned away before
  // any glyph is loaded.
  if (source.kind() != KXB_KIND_BE) {
    std::fprintf(stderr, "outline-cli: be2ik takes cubic outlines; this font's glyphs are quadratic\n");
    return 1;
  }
  KxbPtr b;
  if (!b) return 1;
  if (const int s = source.load(unsigned(gid), b.get())) {
    std::fprintf(stderr, "outline-cli: loading glyph %ld failed with code %d\n", gid, s);
    return 1;
  }
  // The quadratic road hands its conversion smooth joins marked as such.
  if (variant.convert == betoik_qq_) kxb_mark_smooth_anchors(b.get());
  // Read after the marking step, so that n counts the points the conversion is actually given.
  const int n = kxb_get_point_count(b.get());
  // The output arrays have a fixed size, so room is set aside beforehand: 40 places per input
  // point, but at least 10000. A glyph of 100 points gets 10000, one of 300 points gets 12000.
  const int capacity = std::max(10000, 40 * n);
  std::vector<int16_t> olabels(size_t(capacity), 0);
  std::vector<float> ox(size_t(capacity), 0), oy(size_t(capacity), 0);
  int count = 0, status = 0;
  // The labels and coordinates go in as writable views of b's own arrays, so b need not hold the
  // loaded glyph afterwards; the code below uses only n and the output vectors. count and status
  // come back by reference.
  variant.convert(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), scale,
                  IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), olabels, ox,
                  oy, capacity, count, status);
  if (status) {
    std::fprintf(stderr, "outline-cli: conversion %s failed with status %d\n", variant.name, status);
    return 1;
  }
  std::printf("glyph %ld variant %s scale %g input-points %d points %d\n", gid, variant.name, double(scale), n,
              count);
  // Nine significant digits are enough to restore a float exactly, so the listing loses nothing of
  // the result. The %g of the other listings keeps six.
  for (int i = 0; i < count; ++i)
    std::printf("%d %s %.9g %.9g\n", i, ikLabelName(olabels[size_t(i)]), double(ox[size_t(i)]),
                double(oy[size_t(i)]));
  return 0;
}

// Options and positional arguments may be mixed in any order. An option that comes last without
// its value lands in rest, where the count or number checks below refuse it.
int be2ikMain(int argc, char** argv) {
  const VariantName* variant = nullptr;
  float scale = 1.0f;
  std::vector<const char*> rest;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--variant") == 0 && i + 1 < argc) {
      const std::string name = argv[++i];
      for (const VariantName& v : kVariants)
        if (name == v.name) variant = &v;
      if (!variant) {
        std::fprintf(stderr, "outline-cli: unknown variant %s\n", name.c_str());
        return usage();
      }
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      char* end = nullptr;
      scale = std::strtof(argv[++i], &end);
      // Written as !(scale > 0) so that NaN, which strtof accepts, is refused along with zero and
      // negatives. An empty value parses as 0 and fails here too, and *end catches trailing text
      // as in "2x".
      if (!end || *end || !(scale > 0)) return usage();
    } else {
      rest.push_back(argv[i]);
    }
  }
  long gid = 0, index = 0;
  // The size tests must come before rest[1] and rest[2] are read; short-circuit evaluation keeps a
  // short argument list from being indexed past its end.
  if (!variant || rest.size() < 2 || rest.size() > 3 || !number(rest[1], &gid) ||
      (rest.size() > 2 && !number(rest[2], &index)))
    return usage();
  return be2ik(*variant, scale, rest[0], gid, index);
}


int convertMain(int argc, char** argv) {
  std::vector<const char*> rest;
  // 0 means --to was not given and -1 an unknown word after it, so this relies on both kind
  // constants being positive.
  int kind = 0;
  long upm = 0, index = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--to" && i + 1 < argc) {
      const std::string k = argv[++i];
      kind = k == "be" ? KXB_KIND_BE : k == "qq" ? KXB_KIND_QQ : -1;
      if (kind < 0) return usage();
    } else if (a == "--upm" && i + 1 < argc) {
      if (!number(argv[++i], &upm) || upm > 65535) return usage();
    } else if (a == "--index" && i + 1 < argc) {
      if (!number(argv[++i], &index)) return usage();
    } else {
      rest.push_back(argv[i]);
    }
  }
  long gid = 0;
  if (kind == 0 || rest.size() != 2 || !number(rest[1], &gid)) return usage();
  FtGlyphSource source;
  if (!source.open(rest[0], int(index))) {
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
  // Converts b in place, so the lines below print the converted outline. Without --upm, or with
  // --upm 0, the font's own em is passed: a 1000-unit font stays at 1000, while --upm 2048 asks
  // for 2048.
  const int status = kxb_convert(b.get(), int32_t(upm ? upm : source.unitsPerEm()), kind);
  if (status) {
    std::fprintf(stderr, "outline-cli: conversion failed with status %d\n", status);
    return 1;
  }
  std::printf("glyph %ld kind %d units-per-em %d points %d advance %g lsb %g\n", gid, kxb_get_kind(b.get()),
              kxb_get_units_per_em(b.get(), 0), b->point_count, b->advance_width, b->lsb);
  for (int i = 0; i < b->point_count; ++i)
    std::printf("%d %s %g %g\n", i, labelName(b->labels[i]), double(b->x[i]), double(b->y[i]));
  return 0;
}

int importEpsMain(const char* path) {
  // The owner calls kxb_delete on every return path, so the imported outline needs no explicit
  // release.
  const SfntOwner<kxb, kxb_delete> b{kxb_import_eps(path)};
  if (!b.get()) return 1;
  std::printf("status %d user %d kind %d units-per-em %d points %d advance %g lsb %g\n", b->status,
              kxb_get_user_status(b.get()), kxb_get_kind(b.get()), b->units_per_em, b->point_count,
              b->advance_width, b->lsb);
  for (int i = 0; i < b->point_count; ++i)
    std::printf("%d %s %g %g\n", i, labelName(b->labels[i]), double(b->x[i]), double(b->y[i]));
  // The status decides the exit code only after everything is printed, so a failed import still
  // shows its status and whatever points the buffer holds. Only a null result ends without output.
  return b->status == KXB_OK ? 0 : 1;
}

}  // namespace

// Defined in other source files, so these must stay outside the unnamed namespace; inside it they
// would declare separate functions local to this file and fail to link.
int exportMain(int argc, char** argv);
int importSvgMain(int argc, char** argv);
int ikExportMain(int argc, char** argv);
int ikImportMain(int argc, char** argv);
int booleanMain(int argc, char** argv);
int hiddenlinesMain(int argc, char** argv);
int contourMain(int argc, char** argv);

// Cuts a glyph's contour between points P1 and P2 (or joins two contours
// through them) with the T-disconnector and prints the resulting points.
int tdisconnectMain(int argc, char** argv) {
  std::vector<const char*> rest;
  // In effect when --overlap is absent. The upper limit on the option keeps the later cast to int
  // within range.
  long overlap = 20;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--overlap") == 0 && i + 1 < argc) {
      if (!number(argv[++i], &overlap) || overlap > 100000) return usage();
    } else {
      rest.push_back(argv[i]);
    }
  }
  long gid = 0, p1 = 0, p2 = 0;
  if (rest.size() != 4 || !number(rest[1], &gid) || !number(rest[2], &p1) || !number(rest[3], &p2)) return usage();
  FtGlyphSource source;
  if (!source.open(rest[0], 0)) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  if (gid >= source.glyphCount()) {
    std::fprintf(stderr, "outline-cli: glyph %ld is beyond the font's %d glyphs\n", gid, source.glyphCount());
    return 1;
  }
  KxbPtr b;
  if (const int s = source.load(unsigned(gid), b.get())) {
    std::fprintf(stderr, "outline-cli: loading glyph %ld failed with code %d\n", gid, s);
    return 1;
  }
  int count = b->point_count;
  // P1 and P2 count from 0, in the numbering that dump prints for the same glyph. The check also
  // protects the indexing of flags below.
  if (p1 >= count || p2 >= count) {
    std::fprintf(stderr, "outline-cli: the glyph has %d points\n", count);
    return 1;
  }
  // The tool edits the arrays in place and may need more points than it was given, so they get
  // spare room: a glyph of 30 points has 320 places.
  const int capacity = 4 * count + 200;
  // Copies are edited rather than b's own arrays, which aren't known to have that much room. The
  // resize keeps the first count values and fills the rest with zeros.
  std::vector<int16_t> labels(b->labels, b->labels + count);
  std::vector<float> x(b->x, b->x + count), y(b->y, b->y + count);
  labels.resize(size_t(capacity)), x.resize(size_t(capacity)), y.resize(size_t(capacity));
  std::vector<int32_t> flags(size_t(capacity), 0);
  // The two points reach the tool only as marks, so swapping P1 and P2 makes no difference, and
  // naming the same point twice marks just one.
  flags[size_t(p1)] = flags[size_t(p2)] = 1;
  const int r = kxb_tdisconnect_tool(source.kind(), count, labels.data(), x.data(), y.data(), capacity,
                                     flags.data(), int(overlap), source.unitsPerEm());
  if (r != 0) {
    std::fprintf(stderr, "outline-cli: the T-disconnector failed with code %d\n", r);
    return 1;
  }
  std::printf("glyph %ld tdisconnect %ld %ld overlap %ld points %d\n", gid, p1, p2, overlap, count);
  for (int i = 0; i < count; ++i)
    std::printf("%d %s %g %g\n", i, labelName(labels[size_t(i)]), double(x[size_t(i)]), double(y[size_t(i)]));
  return 0;
}

int main(int argc, char** argv) {
  // Both exports share one function, which looks at argv[1] again to choose the format, so argv is
  // passed on whole. The other handlers likewise start reading at argv[2].
  if (argc >= 2 && (std::string(argv[1]) == "export-eps" || std::string(argv[1]) == "export-svg"))
    return exportMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "import-svg") return importSvgMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "be2ik") return be2ikMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "boolean") return booleanMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "hiddenlines") return hiddenlinesMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "contour") return contourMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "ik-export") return ikExportMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "ik-import") return ikImportMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "convert") return convertMain(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "tdisconnect") return tdisconnectMain(argc, argv);
  // Takes exactly one file. With any other number of arguments import-eps falls through to the
  // next line, which isn't dump and so prints the usage.
  if (argc == 3 && std::string(argv[1]) == "import-eps") return importEpsMain(argv[2]);
  // Only dump is left at this point. Testing argc first keeps argv[1] from being read when no
  // subcommand was given.
  if (argc < 4 || std::string(argv[1]) != "dump") return usage();
  long gid = 0, index = 0;
  if (!number(argv[3], &gid) || (argc > 4 && !number(argv[4], &index))) return usage();
  return dump(argv[2], gid, index);
}
