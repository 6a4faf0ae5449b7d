// outline-cli ik-export and ik-import: glyphs of a font written to a
// character font file (format by the file's suffix: be, ik, ib, ii), and a
// character font file's characters printed as labelled points.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "outline/kxs.h"
#include "tools/outline-cli/ftload.h"

// ik-export [--glyphs N] FONT FILE: glyph g becomes character g + 1, in font
// units, with the file's em set to the font's. Glyphs keep the points they
// load with (TrueType glyphs stay quadratic).
int ikExportMain(int argc, char** argv) {
  int arg = 2;
  long limit = -1;
  if (argc > arg + 1 && std::strcmp(argv[arg], "--glyphs") == 0) {
    limit = std::strtol(argv[arg + 1], nullptr, 10);
    arg += 2;
  }
  if (argc != arg + 2) {
    std::fprintf(stderr, "usage: outline-cli ik-export [--glyphs N] FONT FILE\n");
    return 2;
  }
  FtGlyphSource source;
  if (!source.open(argv[arg], 0)) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  kxs* k = kxs_new(0);
  int status = kxs_open(k, argv[arg + 1], nullptr, 1);
  if (status) {
    std::fprintf(stderr, "outline-cli: cannot open %s (status %d)\n", argv[arg + 1], status);
    kxs_delete(&k);
    return 1;
  }
  int32_t em = source.unitsPerEm();
  kxs_header_fields(k, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &em,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  KxbPtr b;
  int written = 0;
  const int count = limit >= 0 && limit < source.glyphCount() ? int(limit) : source.glyphCount();
  for (int gid = 0; gid < count && status == 0; ++gid) {
    if (source.load(unsigned(gid), b.get()) != 0) continue;
    kxb_set_kind(b.get(), kxs_get_outline_kind(k));
    kxb_set_char_number(b.get(), gid + 1);
    b->units_per_em = em;
    status = kxs_write_char(k, b.get());
    written += status == 0;
  }
  if (status == 0) status = kxs_flush(k);
  kxs_delete(&k);
  if (status) {
    std::fprintf(stderr, "outline-cli: writing %s failed with status %d\n", argv[arg + 1], status);
    return 1;
  }
  std::printf("%d characters written to %s\n", written, argv[arg + 1]);
  return 0;
}

// ik-import FILE: every character in number order with its metrics and
// labelled points.
int ikImportMain(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: outline-cli ik-import FILE\n");
    return 2;
  }
  kxs* k = kxs_new(0);
  if (int status = kxs_open(k, argv[2], nullptr, 2)) {
    std::fprintf(stderr, "outline-cli: cannot open %s (status %d)\n", argv[2], status);
    kxs_delete(&k);
    return 1;
  }
  std::printf("%s: format %s, %d characters, %d units per em\n", argv[2], k->format_code, kxs_char_count(k),
              kxs_units_per_em(k));
  int32_t* numbers = nullptr;
  int32_t count = 0;
  kxs_char_numbers(k, 1, &numbers, &count);
  KxbPtr b;
  int failed = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (int status = kxs_read_char(k, b.get(), numbers[i], 0)) {
      std::printf("character %d: status %d\n", numbers[i], status);
      ++failed;
      continue;
    }
    std::printf("character %d: %d points, advance %g, lsb %g\n", numbers[i], b->point_count, b->advance_width,
                b->lsb);
    for (int32_t p = 0; p < b->point_count; ++p) std::printf("  %d %g %g\n", b->labels[p], b->x[p], b->y[p]);
  }
  std::free(numbers);
  kxs_delete(&k);
  return failed ? 1 : 0;
}
