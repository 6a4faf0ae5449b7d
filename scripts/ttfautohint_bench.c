/* The reference figures for the TrueType autohint bench: times ttfautohint
 * (through its library) on a TrueType font, writes the hinted font, and
 * prints the share of on-curve points whose y lies on the pixel grid at 9
 * to 48 ppem under FreeType's interpreter 35, for the hinted font and for
 * a second font given after it (ours, written by the TrueType glyph sweep).
 * Not part of CI. Needs libttfautohint-dev and libfreetype-dev:
 *   cc -O2 scripts/ttfautohint_bench.c -o /tmp/ttfautohint_bench \
 *      $(pkg-config --cflags freetype2) -lttfautohint $(pkg-config --libs freetype2)
 *   /tmp/ttfautohint_bench font.ttf hinted.ttf [other-hinted.ttf] */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <ttfautohint.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int gridShare(FT_Library lib, const char* path) {
  FT_Face face;
  if (FT_New_Face(lib, path, 0, &face)) return 1;
  long on = 0, all = 0;
  for (int ppem = 9; ppem <= 48; ++ppem) {
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)ppem);
    for (FT_Long g = 0; g < face->num_glyphs; g += 97) {
      if (FT_Load_Glyph(face, (FT_UInt)g, FT_LOAD_NO_AUTOHINT)) continue;
      const FT_Outline* o = &face->glyph->outline;
      for (int p = 0; p < o->n_points; ++p) {
        if (!(o->tags[p] & 1)) continue;
        ++all;
        on += o->points[p].y % 64 == 0;
      }
    }
  }
  printf("%s: %.1f %% of %ld on-curve points on the grid in y (every 97th glyph, 9 to 48 ppem)\n", path,
         all ? 100.0 * (double)on / (double)all : 0.0, all);
  FT_Done_Face(face);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s font.ttf hinted.ttf [other-hinted.ttf]\n", argv[0]);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  char* bytes = malloc((size_t)size);
  if (!bytes || fread(bytes, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  char* out = NULL;
  size_t outLength = 0;
  const double t0 = now();
  const TA_Error e = TTF_autohint("in-buffer, in-buffer-len, out-buffer, out-buffer-len", bytes, (size_t)size, &out,
                                  &outLength);
  const double t = now() - t0;
  printf("ttfautohint %.1f s, error %d, %zu bytes\n", t, (int)e, outLength);
  if (e || !out) return 1;
  FILE* o = fopen(argv[2], "wb");
  if (!o || fwrite(out, 1, outLength, o) != outLength) return 1;
  fclose(o);
  free(out);
  free(bytes);
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return 1;
  FT_UInt v = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v);
  gridShare(lib, argv[2]);
  if (argc > 3) gridShare(lib, argv[3]);
  FT_Done_FreeType(lib);
  return 0;
}
