// EPS and SVG export of one glyph outline. Both work on a duplicate of the
// caller's outline and write a temporary file beside the target, renamed
// over it only when everything was written.
#include "outline/kxbexport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/sfnt.h"
#include "outline/ikarray.h"
#include "outline/kxbconvert.h"
#include "outline/kxbedit.h"
#include "outline/kxbpath.h"

namespace {

// The export's own results beside the buffer's status codes.
constexpr int kNoFile = KXB_EXPORT_NO_FILE;
constexpr int kUnfinished = KXB_EXPORT_UNFINISHED;
constexpr int kStrayControl = KXB_EXPORT_STRAY_CONTROL;

// Null stands for std::time, so passing null to kxb_export_set_clock brings the system clock back.
std::time_t (*g_clock)() = nullptr;

std::time_t now() { return g_clock ? g_clock() : std::time(nullptr); }

FILE* fileOf(KxbPathContext* ctx) { return static_cast<FILE*>(ctx->file); }

// Opens the temporary file and records it in ctx. On failure ctx is left as it was, so there is
// nothing to abandon; on success the caller must end with commit or abandon.
bool openBeside(KxbPathContext* ctx, const char* path) {
  FILE* f = nullptr;
  char* temp = nullptr;
  if (!path || SfntSaveOpen(path, &f, &temp) != SFNT_OK) return false;
  ctx->file = f;
  ctx->temp_path = temp;
  ctx->target = path;
  return true;
}

// Renames the finished file over the target; false (and the temporary file
// gone) after any write error.
bool commit(KxbPathContext* ctx) {
  FILE* f = fileOf(ctx);
  // Both ways out below hand the stream to a routine that finishes with it, so ctx gives it up
  // first and a later abandon cannot reach it through ctx->file.
  ctx->file = nullptr;
  if (!f) return false;
  // The writers ignore what fprintf and fputs return. The stream's error flag stays set once a
  // write has failed, so this single test covers the earlier writes too.
  if (std::ferror(f)) {
    SfntSaveAbort(f, &ctx->temp_path);
    return false;
  }
  return SfntSaveCommit(f, &ctx->temp_path, ctx->target) == SFNT_OK;
}

// Drops the temporary file without renaming it, so the target keeps its former content.
void abandon(KxbPathContext* ctx) {
  SfntSaveAbort(fileOf(ctx), &ctx->temp_path);
  ctx->file = nullptr;
}

// Text from the font inside a comment line: a control character (a line
// end above all) would end the comment and let the rest run as PostScript.
std::string commentText(const char* text) {
  // A null text becomes an empty one, so the caller can pass creator and title through unchecked.
  std::string s = text ? text : "";
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return s;
}

// "Thu Dec 17 08:07:33 2026\n", as the C library's ctime writes it.
std::string ctimeText(std::time_t t) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "??? ??? ?? ??:??:?? ????\n";
  char line[64];
  // The day has width 3 and so brings its own space: the 5th gives "Dec  5", the 17th "Dec 17".
  // The remainders keep the indices inside the two tables.
  std::snprintf(line, sizeof line, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[tm.tm_wday % 7], months[tm.tm_mon % 12],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
  return line;
}

// A point of a closed contour; `on` tells an on-curve point from a control point, and the start is
// an ordinary member of the ring.
struct RingPoint {
  bool on;
  float x, y;
};

// The points the writers take, label by label.
struct FormPoints {
  // The three arrays run in parallel and grow only through put, which keeps them equally long.
  // Coordinates are computed in double and narrowed to float there.
  std::vector<int16_t> labels;
  std::vector<float> xs, ys;
  void put(int16_t l, double x, double y) {
    labels.push_back(l);
    xs.push_back(float(x));
    ys.push_back(float(y));
  }
};

// The quadratic contour from `first` to `last` as a ring, with the implied
// on-curve points between two control points written out.
std::vector<RingPoint> ringWithImplied(const kxb* b, int32_t first, int32_t last) {
  // The ring without its closing point; the start's own kind is read at
  // the closing point.
  int32_t end = last;
  // The first point carries the start label, which cannot say whether it lies on the curve.
  // Without a closing point at the same place it counts as on-curve.
  bool startOn = true;
  // The comparison is exact: only a last point with identical coordinates is the closing point. It
  // is dropped, since keeping it would put the start into the ring twice. A contour of one point
  // skips this and stays whole.
  if (last > first && b->x[last] == b->x[first] && b->y[last] == b->y[first]) {
    startOn = b->labels[last] != KXB_CONTROL;
    end = last - 1;
  }
  std::vector<RingPoint> ring;
  for (int32_t i = first; i <= end; ++i)
    ring.push_back({i == first ? startOn : b->labels[i] != KXB_CONTROL, b->x[i], b->y[i]});
  // Implied on-curve points between two control points.
  std::vector<RingPoint> full;
  // The remainder makes the last point a neighbour of the first, so a pair of control points
  // across the seam gets its midpoint as well. Controls at (100, 0) and (200, 50) receive the
  // on-curve point (150, 25) between them.
  for (size_t i = 0; i < ring.size(); ++i) {
    const RingPoint& a = ring[i];
    const RingPoint& c = ring[(i + 1) % ring.size()];
    full.push_back(a);
    // The size test keeps a lone control point from being paired with itself.
    if (ring.size() > 1 && !a.on && !c.on)
      full.push_back({true, float((double(a.x) + c.x) / 2), float((double(a.y) + c.y) / 2)});
  }
  return full;
}

// One ring written from an on-curve point, each control point as a
// quadratic one or raised to the two of a cubic curve.
void putRing(FormPoints& out, std::vector<RingPoint> full, bool cubic) {
  // Finds the first on-curve point to start from, because the output must open with a point on the
  // curve. The rotation changes the start of the contour but not its shape or direction.
  size_t s = 0;
  while (s < full.size() && !full[s].on) ++s;
  // Two neighbouring control points already have a point between them, so this is reached only for
  // a ring of one control point, which is then treated as on-curve.
  if (s == full.size()) s = 0, full[0].on = true;
  const size_t m = full.size();
  out.put(KXB_START, full[s].x, full[s].y);
  // Runs to j == m, which is the start point again, so the contour is written with an explicit
  // closing point. A single point therefore yields a start and an anchor at the same place.
  for (size_t j = 1; j <= m; ++j) {
    const RingPoint& p = full[(s + j) % m];
    if (p.on) {
      out.put(KXB_ANCHOR, p.x, p.y);
      continue;
    }
    // Both neighbours of a control point are on-curve here, thanks to the implied points from
    // ringWithImplied; they are the ends of its quadratic curve.
    const RingPoint& a = full[(s + j - 1) % m];
    const RingPoint& e = full[(s + j + 1) % m];
    if (cubic) {
      // Each cubic control lies two thirds of the way from its end point to the quadratic control,
      // which reproduces the same curve exactly. Ends (0, 0) and (90, 0) with control (30, 60)
      // give (20, 40) and (50, 40).
      out.put(KXB_CONTROL, a.x + 2.0 / 3.0 * (double(p.x) - a.x), a.y + 2.0 / 3.0 * (double(p.y) - a.y));
      out.put(KXB_CONTROL, e.x + 2.0 / 3.0 * (double(p.x) - e.x), e.y + 2.0 / 3.0 * (double(p.y) - e.y));
    } else {
      out.put(KXB_CONTROL, p.x, p.y);
    }
    out.put(KXB_ANCHOR, e.x, e.y);
    // The end point has just been written with its curve; without this step it would be written
    // again as a line of no length.
    ++j;
  }
}

}  // namespace

void kxb_export_set_clock(std::time_t (*clock)()) { g_clock = clock; }

// ---- the outline in the form the writers take ------------------------------------------------

int kxb_export_outline_form(kxb* b, int kind) {
  // Brings the outline of b, in place, to the requested kind. Cubic outlines are left untouched,
  // while quadratic ones are rebuilt even when they stay quadratic, so that their implied points
  // and closing points are explicit. Other combinations set and return KXB_ERR_NOT_POSSIBLE.
  const int st = kxb_alloc(b);
  if (st) return st;
  const int have = kxb_get_kind(b);
  if (have == KXB_KIND_BE && kind == KXB_KIND_BE) return KXB_OK;
  // IK outlines reach the writers through the conic form as cubic curves.
  if (have == KXB_KIND_IK && kind == KXB_KIND_BE) return kxb_convert(b, 0, KXB_KIND_BE);
  if (have != KXB_KIND_QQ || (kind != KXB_KIND_BE && kind != KXB_KIND_QQ)) return b->status = KXB_ERR_NOT_POSSIBLE;
  const bool cubic = kind == KXB_KIND_BE;
  // The result is collected apart from b because a contour can grow: one control point may become
  // two controls and an anchor, which would overwrite points not yet read.
  FormPoints out;
  const int32_t n = b->point_count;
  out.labels.reserve(size_t(n) * 3 + 4);
  // A contour reaches up to the point before the next start label. The first point of each is
  // taken as its start without looking at its label, so the loop always advances.
  for (int32_t first = 0; first < n;) {
    int32_t last = first + 1;
    while (last < n && b->labels[last] != KXB_START) ++last;
    --last;
    putRing(out, ringWithImplied(b, first, last), cubic);
    first = last + 1;
  }
  const int32_t count = int32_t(out.labels.size());
  // The arrays must hold the new count before kxb_set_points copies into them. If growing fails,
  // the function returns before the kind is changed.
  if (count > b->point_capacity) {
    const int g = kxb_grow(b, 1, count);
    if (g) return g;
  }
  kxb_set_kind(b, kind);
  return kxb_set_points(b, count, out.labels.data(), out.xs.data(), out.ys.data());
}

// ---- the path walker and the EPS writer ----------------------------------------------------------

int kxb_write_path(KxbPathContext* ctx, const kxb_path_writer* w, kxb* b, const char* creator, const char* title,
                   const char* path) {
  // Drives a writer through the labels: begin once, one call for each drawn segment, then end. If
  // begin fails, its result is returned and end is not called.
  if (!ctx || !w || !b) return KXB_ERR_ARGUMENT;
  const int st = w->begin(ctx, b, creator, title, path);
  if (st) return st;
  bool stray = false;
  const int32_t n = b->point_count;
  const int16_t* l = b->labels;
  const float* x = b->x;
  const float* y = b->y;
  for (int32_t i = 0; i < n; ++i) {
    switch (l[i]) {
      case KXB_START:
        w->moveto(ctx, x[i], y[i]);
        break;
      case KXB_CONTROL:
        // A curve needs two control points followed by an anchor or soft point, all inside the
        // array. The test on i + 2 comes first, so the labels after it are not read past the end.
        if (i + 2 < n && l[i + 1] == KXB_CONTROL && (l[i + 2] == KXB_ANCHOR || l[i + 2] == KXB_SOFT)) {
          w->curveto(ctx, x[i], y[i], x[i + 1], y[i + 1], x[i + 2], y[i + 2]);
          i += 2;
        } else {
          // An incomplete curve is drawn as a line to its control point and the walk goes on; the
          // caller learns of it from the result.
          w->lineto(ctx, x[i], y[i]);
          stray = true;
        }
        break;
      case KXB_ANCHOR:
      case KXB_SOFT:
        w->lineto(ctx, x[i], y[i]);
        break;
      default:
        break;
    }
  }
  const int e = w->end(ctx);
  // An error from end takes precedence. A stray control is reported only when end succeeded, so
  // with the EPS writer the target has already been replaced when that result comes back.
  return e == 0 && stray ? kStrayControl : e;
}

int kxb_eps_begin(KxbPathContext* ctx, kxb* b, const char* creator, const char* title, const char* path) {
  if (!openBeside(ctx, path)) return kNoFile;
  FILE* f = fileOf(ctx);
  const float* h = kxb_get_header(b);
  // The header keeps xmin, xmax, ymin, ymax in 12 to 15, while the comment line wants both minima
  // first. Rounding goes outwards so the whole-number box encloses the outline: 12.3 to 80.2
  // becomes 12 to 81.
  const double box[4] = {std::floor(h[12]), std::floor(h[14]), std::ceil(h[13]), std::ceil(h[15])};
  std::fprintf(f, "%%!PS-Adobe-2.0 EPSF-3.0\n");
  std::fprintf(f, "%%%%BoundingBox:  %.0f %.0f %.0f %.0f\n", box[0], box[1], box[2], box[3]);
  std::fprintf(f, "%%%%Creator: %s\n", commentText(creator).c_str());
  std::fprintf(f, "%%%%Title: %s\n", commentText(title).c_str());
  // No line end in the format, since ctimeText supplies its own.
  std::fprintf(f, "%%%%CreationDate: %s", ctimeText(now()).c_str());
  // This text goes out through fputs, so its percent signs stand as they will appear, unlike the
  // doubled ones in the fprintf calls above. The dictionary is sized for the seven operators g, w,
  // n, c, l, m and f; another operator needs a larger number.
  static const char* const kProlog =
      "%%DocumentProcessColors: Black\n"
      "%%DocumentSuppliedResources: procset kxbinterexp_1.0 0 1\n"
      "%%EndComments\n"
      "%%BeginProlog\n"
      "%%BeginResource: procset kxbinterexp_1.0 0 1\n"
      "/kxbinterexp_1.0 dup 7 dict def load begin\n"
      "% color operators\n"
      "/g {setgray} def\n"
      "% graphic state operators\n"
      "/w {setlinewidth} def\n"
      "% path construction operators\n"
      "/n {newpath} def\n"
      "/c {curveto} def\n"
      "/l {lineto} def\n"
      "/m {moveto} def\n"
      "% path painting operators\n"
      "/f {fill} def\n"
      "end\n"
      "%%EndResource\n"
      "%%EndProlog\n"
      "%%BeginSetup\n"
      "kxbinterexp_1.0 begin\n"
      "n\n"
      "%%EndSetup\n"
      "0 w\n"
      "0.000 g\n";
  std::fputs(kProlog, f);
  return 0;
}

void kxb_eps_moveto(KxbPathContext* ctx, double x, double y) { std::fprintf(fileOf(ctx), "%g %g m\n", x, y); }
void kxb_eps_lineto(KxbPathContext* ctx, double x, double y) { std::fprintf(fileOf(ctx), "%g %g l\n", x, y); }
void kxb_eps_curveto(KxbPathContext* ctx, double x1, double y1, double x2, double y2, double x3, double y3) {
  std::fprintf(fileOf(ctx), "%g %g %g %g %g %g c\n", x1, y1, x2, y2, x3, y3);
}

int kxb_eps_end(KxbPathContext* ctx) {
  // One fill paints the whole path, and PostScript's fill uses the nonzero winding rule, so
  // whether an inner contour is a hole depends on its direction. The `end` takes off the
  // dictionary begun in the setup section.
  std::fputs("f\n%%Trailer\nend\nshowpage\n%%EOF\n\n", fileOf(ctx));
  return commit(ctx) ? 0 : kUnfinished;
}

const kxb_path_writer kxb_eps_writer = {kxb_eps_begin, kxb_eps_moveto, kxb_eps_lineto, kxb_eps_curveto,
                                        kxb_eps_end};

int kxb_export_eps(kxb* b, const char* creator, const char* title, const char* path) {
  if (!b) return KXB_ERR_NO_BUFFER;
  // The steps below convert, reorient, sort and scale the outline, so they work on a duplicate;
  // each runs only while st is still zero.
  kxb* d = kxb_duplicate(b);
  if (!d) return KXB_ERR_MEMORY;
  int st = kxb_export_outline_form(d, KXB_KIND_BE);
  if (!st) st = kxb_update_header(d, 0, 1);
  if (!st) {
    kxb_set_selection_mode(d, KXB_SELECT_CONTOURS);
    if (kxb_selection_array(d, 3))
      kxb_invert_selection(d);
    else
      st = d->status ? d->status : KXB_ERR_MEMORY;
  }
  if (!st) st = kxb_set_orientation(d, 5);
  if (!st) st = kxb_sort_contours(d, 0);
  if (!st) {
    const int32_t upm = d->units_per_em > 0 ? d->units_per_em : 1000;
    // Scales the em to 150 mm in points. With 1000 units per em s is about 0.4252, so a 700 unit
    // height becomes about 297.6 points.
    const float s = 425.19684f / float(upm);
    // Moves the outline so that its left edge lies at the scaled side bearing. With lsb 50, xmin
    // 30 and 1000 units the shift is 0.4252 * 20, about 8.5, which takes the edge from 12.76 to
    // 21.26.
    const float shift = s * float(d->lsb - double(d->header[12]));
    kxb_transform(d, 1, s, 0, 0, s, shift, 0);
    KxbPathContext ctx;
    st = kxb_write_path(&ctx, &kxb_eps_writer, d, creator, title, path);
    // Whatever the writer left open or unrenamed is dropped here; a finished commit has already
    // cleared ctx.file.
    if (ctx.file || ctx.temp_path) abandon(&ctx);
  }
  kxb_delete(&d);
  return st;
}

// ---- SVG ---------------------------------------------------------------------------------------------

namespace {

// Gives the texts of the info numbers from 0 to 11. The same order is used by the texts array in
// kxb_svg_info_fill and by the text(k) calls in kxb_write_svg, so the three must change together.
char** textField(kxb_svg_info* info, int k) {
  char** fields[] = {&info->horiz_origin_x, &info->horiz_adv_x, &info->font_family, &info->units_per_em,
                     &info->ascent,         &info->descent,     &info->glyph_name,  &info->vert_origin_y,
                     &info->vert_adv_y,     &info->view_box,    &info->width,       &info->height};
  return fields[k];
}

char* copyText(const std::string& s) {
  // Allocated with malloc because kxb_svg_info_free and kxb_svg_info_fill release the texts with
  // std::free. Null when there is no memory.
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

std::string integerText(double v) { return std::to_string(ik_round_to<int64_t>(v)); }

// Text for an XML attribute or element: markup characters as entities, line
// ends and tabs as character references, other control characters and
// malformed UTF-8 as blanks, so any name gives well-formed XML.
std::string xmlText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c < 0x20 || c == 0x7F ? ' ' : char(c);
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence of a character XML allows is kept whole.
    const int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool ok = len > 0 && i + size_t(len) <= s.size();
    // The mask keeps the payload bits of the lead byte, and each following byte adds six. E2 82 AC
    // gives 2, then 0x82, then 0x20AC, the euro sign.
    uint32_t cp = ok ? (c & (0x7F >> len)) : 0;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses three-byte forms of values below 0x800, surrogates, and FFFE and FFFF, which XML
    // does not allow, as well as four-byte forms below 0x10000 or above 0x10FFFF.
    ok = ok && !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)) &&
         !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (ok) {
      out.append(s, i, size_t(len));
      i += size_t(len);
    } else {
      out += ' ';
      // Only one byte is skipped, so a good character right after a broken lead byte is still read
      // from its own start.
      ++i;
    }
  }
  return out;
}

int coordinate(float v) { return ik_round_to<int32_t>(v); }

}  // namespace

// Empties the struct without freeing anything. It is meant for a new struct, whose pointers are
// still undefined; on a filled one the texts would be lost.
void kxb_svg_info_clear(kxb_svg_info* info) {
  if (info) *info = kxb_svg_info{};
}

void kxb_svg_info_free(kxb_svg_info* info) {
  if (!info) return;
  for (int k = 0; k < 12; ++k) std::free(*textField(info, k));
  // With the pointers null again, a second call frees nothing and the struct can be filled anew.
  kxb_svg_info_clear(info);
}

int kxb_svg_info_fill(kxb_svg_info* info, kxb* b, int form, double ascender, double descender, const char* family,
                      const char* glyph_name) {
  // The info must have been cleared or filled before, because old texts are freed on the way. The
  // header of b must be current, since the origins are derived from its box.
  if (!info || !b) return KXB_ERR_ARGUMENT;
  if (kxb_alloc(b)) return KXB_ERR_MEMORY;
  // Type 1 makes the path writer use quadratic commands, type 2 cubic ones.
  info->outline_type = kxb_get_kind(b) == KXB_KIND_QQ ? 1 : 2;
  info->form = form;
  // The horizontal origin is xmin less the left bearing, the vertical one ymax plus the top
  // bearing: 700 and 80 give 780. The descender changes sign, so -200 is stored as 200. These are
  // copies, so family or glyph_name may even point at a text of info that is freed below.
  const std::string texts[12] = {integerText(double(b->header[12]) - b->lsb),
                                 integerText(b->advance_width),
                                 family ? family : "UnknownFamily",
                                 std::to_string(b->units_per_em > 0 ? b->units_per_em : 1000),
                                 integerText(ascender),
                                 integerText(-descender),
                                 glyph_name ? glyph_name : "UnknownGlyph",
                                 integerText(double(b->header[15]) + b->tsb),
                                 integerText(b->advance_height),
                                 "",
                                 "",
                                 ""};
  for (int k = 0; k < 12; ++k) {
    char** field = textField(info, k);
    std::free(*field);
    *field = copyText(texts[k]);
    // A failed copy releases the texts made so far too, so the caller gets either a complete info
    // or an empty one.
    if (!*field) {
      kxb_svg_info_free(info);
      return KXB_ERR_MEMORY;
    }
  }
  info->flip = 0;
  return KXB_OK;
}

// The path data of an SVG outline, opened by `opening`; false for a label the writer cannot write.
static bool writeSvgPathData(FILE* f, const char* opening, int32_t count, const int16_t* labels, const float* x,
                             const float* y, int outline_type) {
  // Reads point 0 unconditionally, so count must be at least 1. The first point becomes a move
  // whatever its label.
  std::fprintf(f, "%s\"M%d %d\n", opening, coordinate(x[0]), coordinate(y[0]));
  for (int32_t i = 1; i < count; ++i) {
    switch (labels[i]) {
      case KXB_START:
        std::fprintf(f, "\n\t\tM%d %d\n", coordinate(x[i]), coordinate(y[i]));
        break;
      case KXB_ANCHOR:
      case KXB_SOFT:
        std::fprintf(f, "\t\tL%d %d\n", coordinate(x[i]), coordinate(y[i]));
        break;
      case KXB_CONTROL:
        // A control point without the points its command needs ends a line.
        if (outline_type == 1 && i + 1 < count) {
          std::fprintf(f, "\t\tQ%d %d %d %d\n", coordinate(x[i]), coordinate(y[i]), coordinate(x[i + 1]),
                       coordinate(y[i + 1]));
          i += 1;
        } else if (outline_type != 1 && i + 2 < count) {
          std::fprintf(f, "\t\tC%d %d %d %d %d %d\n", coordinate(x[i]), coordinate(y[i]), coordinate(x[i + 1]),
                       coordinate(y[i + 1]), coordinate(x[i + 2]), coordinate(y[i + 2]));
          i += 2;
        } else {
          std::fprintf(f, "\t\tL%d %d\n", coordinate(x[i]), coordinate(y[i]));
        }
        break;
      default:
        std::fprintf(stderr, "Bad label of dig: %d\n", labels[i]);
        return false;
    }
  }
  // Closes the last contour and also the element the caller opened, path or glyph. Earlier
  // contours end without a Z; filling closes them implicitly.
  std::fputs("\t\tZ\"/>\n", f);
  return true;
}

int kxb_write_svg(int32_t count, const int16_t* labels, const float* x, const float* y, const char* path,
                  const kxb_svg_info* info) {
  // Returns 0 on success and 1 for each kind of failure. Without points the arrays may be null,
  // and a file with the metrics alone is written.
  if (!info || (count > 0 && (!labels || !x || !y))) return 1;
  // The cast only lets textField serve here as well; the texts are read and not changed.
  kxb_svg_info* in = const_cast<kxb_svg_info*>(info);
  // Working texts of at most 99 characters, with defaults for empty ones.
  auto text = [&](int k) {
    // The limit counts bytes, so it can cut a UTF-8 character in two; xmlText turns the remains
    // into blanks.
    const char* t = *textField(in, k);
    return t ? std::string(t).substr(0, 99) : std::string();
  };
  auto orDefault = [](std::string s, const std::string& d) { return s.empty() ? d : s; };
  const std::string width = text(10), upmText = text(3);
  const std::string hox = orDefault(text(0), "0");
  // The defaults nest: an empty advance takes the width, and an empty width leads to 1000.
  const std::string hadv = orDefault(text(1), orDefault(width, "1000"));
  const std::string family = xmlText(orDefault(text(2), "Unknown"));
  const std::string upm = orDefault(upmText, orDefault(width, "1000"));
  const std::string ascent = orDefault(text(4), "880");
  const std::string descent = orDefault(text(5), "120");
  const std::string name = xmlText(orDefault(text(6), "0"));
  const std::string voy = orDefault(text(7), "786");
  const std::string vadv = orDefault(text(8), "870");
  const std::string viewBox = upmText.empty() ? "0 0 1000 1000" : "0 0 " + upmText + " " + upmText;
  auto attr = [](const std::string& s) { return xmlText(s); };

  KxbPathContext ctx;
  if (!openBeside(&ctx, path)) return 1;
  FILE* f = fileOf(&ctx);
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", f);
  std::fputs("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n", f);
  std::fprintf(f, "\tversion=\"1.2\" baseProfile=\"tiny\" viewBox=\"%s\">\n", attr(viewBox).c_str());
  std::fputs("\t<!--glyph metrics info-->\n", f);
  const std::string fontFace = "\t\t<font-face font-family=\"" + family + "\" units-per-em=\"" + attr(upm) +
                               "\" ascent=\"" + attr(ascent) + "\" descent=\"" + attr(descent) + "\"/>\n";

  auto pathData = [&](const char* opening) {
    return writeSvgPathData(f, opening, count, labels, x, y, info->outline_type);
  };

  bool ok = true;
  // Form 2 draws the outline as a path of its own and gives the font element metrics only. Other
  // values put the outline into the glyph of an SVG font and add a sample text that uses it.
  if (info->form == 2) {
    std::fprintf(f, "\t<font horiz-origin-x=\"0\" horiz-adv-x=\"%s\" id=\"%s\">\n", attr(upm).c_str(), name.c_str());
    std::fputs(fontFace.c_str(), f);
    std::fprintf(f,
                 "\t\t<glyph glyph-name =\"%s\" horiz-origin-x=\"%s\" horiz-adv-x=\"%s\" vert-origin-y=\"%s\" "
                 "vert-adv-y=\"%s\"/>\n",
                 name.c_str(), attr(hox).c_str(), attr(hadv).c_str(), attr(voy).c_str(), attr(vadv).c_str());
    std::fputs("\t</font>\n\t<!--glyph points coordinates-->\n", f);
    // SVG's y axis points down. The translation is applied first, then the mirroring, so y becomes
    // ascent - y: with 880 the ascender line lands at 0 and the baseline at 880.
    std::fprintf(f, "\t<g transform=\"scale(1,-1) translate(0,-%s)\">\n", attr(ascent).c_str());
    if (count > 0) ok = pathData("\t\t<path d=");
    if (ok) std::fputs("\t</g>\n</svg>\n", f);
  } else {
    std::fputs("\t<defs>\n", f);
    std::fprintf(f, "\t<font horiz-origin-x=\"%s\" horiz-adv-x=\"%s\" id=\"%s\">\n", attr(hox).c_str(),
                 attr(hadv).c_str(), name.c_str());
    std::fputs(fontFace.c_str(), f);
    std::fputs("\t\t<!--glyph points coordinates-->\n", f);
    std::fprintf(f, "\t\t<glyph unicode=\"%s\" glyph-name =\"%s\" vert-origin-y=\"%s\" vert-adv-y=\"%s\"",
                 name.c_str(), name.c_str(), attr(voy).c_str(), attr(vadv).c_str());
    if (count > 0) {
      std::fputs("\n", f);
      // No mirroring here, as glyph outlines in an SVG font already have y pointing up. The path
      // writer also closes the glyph element, which the branch without points must do itself.
      ok = pathData("\t\td=");
    } else {
      std::fputs("/>\n", f);
    }
    if (ok) {
      std::fputs("\t</font>\n\t</defs>\n\t<!--example glyph image-->\n", f);
      int u = std::atoi(upm.c_str()), d = std::atoi(descent.c_str());
      // atoi gives 0 for text that is not a number, so a zero falls back to the defaults. The
      // sample's baseline is then at u - d, for example 1000 - 120 = 880.
      if (u == 0) u = 1000;
      if (d == 0) d = 120;
      std::fprintf(f, "\t<text x=\"0\" y=\"%d\" font-size=\"%d\" font-family=\"%s\">%s</text>\n", u - d, u,
                   family.c_str(), name.c_str());
      std::fputs("</svg>\n", f);
    }
  }
  // A bad label leaves the file half written, so it is dropped and the target is not replaced.
  if (!ok) {
    abandon(&ctx);
    return 1;
  }
  return commit(&ctx) ? 0 : 1;
}

int kxb_export_svg(kxb* b, int form, double ascender, double descender, const char* family, const char* glyph_name,
                   const char* path) {
  if (!b) return KXB_ERR_NO_BUFFER;
  kxb_svg_info info;
  // Must come before kxb_svg_info_fill, which frees the old pointers, and before the common exit,
  // which frees them even if the fill never ran.
  kxb_svg_info_clear(&info);
  kxb* d = kxb_duplicate(b);
  if (!d) return KXB_ERR_MEMORY;
  int st = KXB_OK;
  // Quadratic outlines stay quadratic and are only completed; other kinds than cubic are converted
  // to cubic. Unlike the EPS export, nothing is scaled, so coordinates stay in font units, rounded
  // to integers.
  if (kxb_get_kind(d) == KXB_KIND_QQ)
    st = kxb_export_outline_form(d, KXB_KIND_QQ);
  else if (kxb_get_kind(d) != KXB_KIND_BE)
    st = kxb_export_outline_form(d, KXB_KIND_BE);
  // The box in the header has to match the converted points before the origins are computed from
  // it.
  if (!st) st = kxb_update_header(d, 0, 0);
  if (!st) st = kxb_svg_info_fill(&info, d, form, ascender, descender, family, glyph_name);
  if (!st) st = kxb_write_svg(d->point_count, d->labels, d->x, d->y, path, &info);
  // Reached after success and failure alike, so the texts and the duplicate are released on both
  // ways.
  kxb_svg_info_free(&info);
  kxb_delete(&d);
  return st;
}
