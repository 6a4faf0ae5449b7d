// Export of one glyph outline as an Encapsulated PostScript file (one filled
// path, one em = 425.19684 points) and as an SVG file (an SVG font of the
// glyph, or an editable drawing), written beside the target and renamed
// over it when complete.
#pragma once

#include <cstdint>
#include <ctime>

#include "outline/kxb.h"

// ---- path writers -----------------------------------------------------------------------
// The state one writer keeps while it writes a file.
struct KxbPathContext {
  void* file = nullptr;        // the open temporary file
  char* temp_path = nullptr;   // its name until it is renamed or removed
  const char* target = nullptr;
};

struct kxb_path_writer {
  int (*begin)(KxbPathContext* ctx, kxb* b, const char* creator, const char* title, const char* path);
  void (*moveto)(KxbPathContext* ctx, double x, double y);
  void (*lineto)(KxbPathContext* ctx, double x, double y);
  void (*curveto)(KxbPathContext* ctx, double x1, double y1, double x2, double y2, double x3, double y3);
  int (*end)(KxbPathContext* ctx);
};

// Walks the outline's points through a writer: 0, the writer's status, or
// 102 when a control point without its curve was written as a line end.
int kxb_write_path(KxbPathContext* ctx, const kxb_path_writer* writer, kxb* b, const char* creator,
                   const char* title, const char* path);

int kxb_eps_begin(KxbPathContext* ctx, kxb* b, const char* creator, const char* title, const char* path);
void kxb_eps_moveto(KxbPathContext* ctx, double x, double y);
void kxb_eps_lineto(KxbPathContext* ctx, double x, double y);
void kxb_eps_curveto(KxbPathContext* ctx, double x1, double y1, double x2, double y2, double x3, double y3);
int kxb_eps_end(KxbPathContext* ctx);
extern const kxb_path_writer kxb_eps_writer;

// The clock behind "%%CreationDate"; null restores the system clock.
void kxb_export_set_clock(std::time_t (*now)());

// The exporters' own results beside the buffer's status codes.
enum : int {
  KXB_EXPORT_NO_FILE = 100,       // no duplicate, or the file cannot be opened
  KXB_EXPORT_UNFINISHED = 101,    // the file could not be written or finished
  KXB_EXPORT_STRAY_CONTROL = 102  // written; a stray control point became a line end
};

// 0 written; 100 no duplicate or the file cannot be opened; 101 the file
// could not be written or finished; 102 written with a stray control point
// drawn as a line end; another status of a preparation step (nothing
// written). The caller's outline is never changed.
int kxb_export_eps(kxb* b, const char* creator, const char* title, const char* path);

// The caller's quadratic or cubic outline as the exporters write it: the
// cubic form (exact degree elevation) or the quadratic form with every
// implied on-curve point explicit, each contour starting on the curve.
// An IK outline becomes cubic through kxb_convert (its status on failure).
// 0, 100 out of memory, 106 no room, 111 a kind that cannot be converted.
int kxb_export_outline_form(kxb* b, int kind);

// ---- SVG -----------------------------------------------------------------------------------
// Metadata of an SVG glyph file; texts are owned (malloc) and may be absent.
struct kxb_svg_info {
  int outline_type;  // 1 quadratic, 2 cubic, 0 not decided
  int form;          // 1 SVG font, 2 editable drawing
  char* horiz_origin_x;
  char* horiz_adv_x;
  char* font_family;
  char* units_per_em;
  char* ascent;
  char* descent;
  char* glyph_name;
  char* vert_origin_y;
  char* vert_adv_y;
  char* view_box;
  char* width;
  char* height;
  int flip;
  float frame_xmin, frame_xmax, frame_ymin, frame_ymax;
};

void kxb_svg_info_clear(kxb_svg_info* info);
int kxb_svg_info_fill(kxb_svg_info* info, kxb* b, int form, double ascender, double descender, const char* family,
                      const char* glyph_name);
void kxb_svg_info_free(kxb_svg_info* info);

// Writes the file: 0, or 1 when it cannot be written or a label cannot be.
int kxb_write_svg(int32_t count, const int16_t* labels, const float* x, const float* y, const char* path,
                  const kxb_svg_info* info);
// 0 written; 100 out of memory; a conversion status; 1 the writer failed.
int kxb_export_svg(kxb* b, int form, double ascender, double descender, const char* family, const char* glyph_name,
                   const char* path);
