// SVG glyph import: the file read whole, metric attributes picked out of
// its text, and the drawing rendered by the SVG reader into the path
// builder; SVG font files are rendered through a small document wrapped
// around their glyph's path data.
#include "outline/kxbsvgimport.h"

#include <sys/stat.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "outline/kxbpath.h"
#include "platform/svg/svgreader.h"

namespace {

// ---- the transform stack --------------------------------------------------------------------

enum : int { kBase = 0, kGroup = 1, kElement = 2 };
constexpr int kStackRoom = 20;
// Depth starts at 1 for the base entry and a push is allowed up to depth 18, so 18 pushes fit and
// index 18 is the highest used, within kStackRoom.
constexpr int kMaxPushDepth = 18;

struct StackEntry {
  int kind;
  double m[6];  // x' = a x + c y + e, y' = b x + d y + f
};

struct TransformStack {
  StackEntry entries[kStackRoom];
  int depth = 1;
  int refused = 0;  // pushes refused beyond the nesting limit, still open
  void reset() {
    entries[0] = {kBase, {1, 0, 0, 1, 0, 0}};
    depth = 1;
    refused = 0;
  }
};

// Each thread has its own stack, so imports on different threads do not mix. Renders on one thread
// share it, which is why kxb_svg_render resets it before drawing.
thread_local TransformStack g_stack;

void push(int kind) {
  if (g_stack.depth > kMaxPushDepth) {
    std::fputs("Max. nesting for transformations exceeded.\n", stderr);
    // Counting refused pushes keeps later ends paired. With 20 nested groups, 18 are pushed and 2
    // refused; the first two ends only lower this count, and the third pops a real entry.
    ++g_stack.refused;
    return;
  }
  // A new entry starts as the identity and stays so unless transform() multiplies a matrix into
  // it.
  g_stack.entries[g_stack.depth++] = {kind, {1, 0, 0, 1, 0, 0}};
}

void pop(int kind) {
  // The end of a refused push closes that push, not its parent's entry.
  if (g_stack.refused > 0) {
    --g_stack.refused;
    return;
  }
  // The base entry is never popped, and an end of the wrong kind leaves the stack untouched with
  // only a message.
  if (g_stack.depth > 1 && g_stack.entries[g_stack.depth - 1].kind == kind) {
    --g_stack.depth;
    return;
  }
  std::fputs(kind == kElement ? "Element end without element start !\n" : "Group end without group start !\n", stderr);
}

// Checked while still a double, because converting a value outside the float range is undefined.
bool finiteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

// ---- the render engine --------------------------------------------------------------------

class ImportEngine : public SvgRenderEngine {
 public:
  explicit ImportEngine(kxb_svg_import* ctx) : c_(ctx) {}

  int beginGroup(double) override {
    // Without ctx->transform nothing is pushed and transform() does nothing, so coordinates reach
    // the path builder just as the reader delivers them.
    if (c_->transform) push(kGroup);
    return 0;
  }
  int beginElement() override {
    if (c_->transform) push(kElement);
    return 0;
  }
  int endElement() override {
    if (c_->transform) pop(kElement);
    return 0;
  }
  int endGroup(double) override {
    if (c_->transform) pop(kGroup);
    return 0;
  }
  int moveTo(double x, double y) override {
    float px, py;
    if (!map(x, y, px, py)) return KXB_ERR_ARGUMENT;
    kxb_path_moveto(c_->b, px, py);
    // The builder calls return nothing, so its sticky status is handed back as the callback's
    // result.
    return c_->b->status;
  }
  int lineTo(double x, double y) override {
    float px, py;
    if (!map(x, y, px, py)) return KXB_ERR_ARGUMENT;
    kxb_path_lineto(c_->b, px, py);
    return c_->b->status;
  }
  int curveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    float p[6];
    // All three points are mapped before any is stored, so a refused point leaves no partial curve
    // behind.
    if (!map(x1, y1, p[0], p[1]) || !map(x2, y2, p[2], p[3]) || !map(x3, y3, p[4], p[5])) return KXB_ERR_ARGUMENT;
    kxb_path_curveto(c_->b, p[0], p[1], p[2], p[3], p[4], p[5]);
    c_->cubic = 1;
    return c_->b->status;
  }
  int quadraticCurveTo(double x1, double y1, double x2, double y2) override {
    float p[4];
    if (!map(x1, y1, p[0], p[1]) || !map(x2, y2, p[2], p[3])) return KXB_ERR_ARGUMENT;
    // The special label keeps quadratic control points apart from cubic ones until the whole
    // drawing has been seen; kxb_read_svg turns them into KXB_CONTROL if no cubic segment
    // occurred.
    kxb_path_point(c_->b, p[0], p[1], KXB_SVG_QUAD);
    kxb_path_lineto(c_->b, p[2], p[3]);
    c_->quadratic = 1;
    return c_->b->status;
  }
  int arcTo(double, double, double, bool, bool, double, double) override {
    // The arc adds no point and rendering goes on, so the next segment continues from the point
    // before it. kxb_import_svg reports the omission as KXB_SVG_LEFT_OUT.
    c_->left_out = 1;
    return 0;
  }
  int closePath() override {
    kxb_path_close(c_->b);
    return c_->b->status;
  }
  // The element's matrix applies inside everything already on the stack.
  int transform(double a, double b, double c, double d, double e, double f) override {
    // The entry of a refused push does not exist, so its matrix would otherwise be multiplied into
    // an ancestor's.
    if (!c_->transform || g_stack.refused > 0) return 0;
    const double n[6] = {a, b, c, d, e, f};
    double* m = g_stack.entries[g_stack.depth - 1].m;
    // The product applies n first and then m. With m moving by (10, 0) and n scaling by 2, r is
    // {2, 0, 0, 2, 10, 0}, so (1, 0) goes to (12, 0). It is built in r because m is both input and
    // destination.
    const double r[6] = {m[0] * n[0] + m[2] * n[1],        m[1] * n[0] + m[3] * n[1],
                         m[0] * n[2] + m[2] * n[3],        m[1] * n[2] + m[3] * n[3],
                         m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]};
    for (int i = 0; i < 6; ++i) m[i] = r[i];
    return 0;
  }
  int renderRect(double x, double y, double w, double h, double, double) override {
    int st = moveTo(x, y);
    if (!st) st = lineTo(x, y + h);
    if (!st) st = lineTo(x + w, y + h);
    if (!st) st = lineTo(x + w, y);
    // Returning to the start makes five points, and closing the contour then adds none.
    // kxb_svg_find_frame relies on that count to recognise a rectangle.
    if (!st) st = lineTo(x, y);
    return st;
  }

 private:
  bool map(double x, double y, float& px, float& py) const {
    if (c_->transform) {
      // Runs from the innermost entry out to the base, so each element's own matrix acts before
      // its parents'.
      for (int i = g_stack.depth - 1; i >= 0; --i) {
        const double* m = g_stack.entries[i].m;
        const double nx = m[0] * x + m[2] * y + m[4];
        y = m[1] * x + m[3] * y + m[5];
        x = nx;
      }
    }
    // A point that does not fit a float is refused, never stored.
    if (!finiteFloat(x) || !finiteFloat(y)) return false;
    px = float(x);
    py = float(y);
    return true;
  }
  kxb_svg_import* c_;
};

// ---- texts ----------------------------------------------------------------------------------------

// The number at the start of a text (blanks skipped), in the C form.
bool leadingNumber(const char* text, double& v) {
  // On failure v is left unchanged, which lets kxb_import_svg preset defaults and ignore the
  // result.
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // std::from_chars does not accept a leading plus sign. Text after the number is ignored, so
  // "1000px" gives 1000.
  if (*p == '+') ++p;
  const char* end = p + std::strlen(p);
  double r = 0;
  if (std::from_chars(p, end, r).ec != std::errc() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

// The fourth number of a viewBox text.
bool fourthNumber(const char* text, double& v) {
  if (!text) return false;
  const char* p = text;
  const char* end = p + std::strlen(p);
  for (int k = 0; k < 4; ++k) {
    while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    if (p < end && *p == '+') ++p;
    double r = 0;
    const auto res = std::from_chars(p, end, r);
    if (res.ec != std::errc() || !std::isfinite(r)) return false;
    p = res.ptr;
    // Each number overwrites the one before, so "0 0 1000 880" ends with 880, the height. If the
    // text breaks off early, v holds the last number read, and the caller must set its own value.
    v = r;
  }
  return true;
}

char** infoText(kxb_svg_info* info, int k) {
  // The order must match kAttributes entry for entry, since kxb_read_svg uses one index for both;
  // k is not range-checked.
  char** fields[] = {&info->font_family, &info->horiz_origin_x, &info->horiz_adv_x,   &info->units_per_em,
                     &info->ascent,      &info->descent,        &info->glyph_name,    &info->vert_origin_y,
                     &info->vert_adv_y,  &info->view_box,       &info->width,         &info->height};
  return fields[k];
}

// The blank before width and height keeps them from matching inside longer names such as
// stroke-width.
const char* const kAttributes[] = {"font-family", "horiz-origin-x", "horiz-adv-x", "units-per-em",
                                   "ascent",      "descent",        "glyph-name",  "vert-origin-y",
                                   "vert-adv-y",  "viewBox",        " width",      " height"};

// The synthetic document around an SVG font's path data.
const char kPrefix[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg version=\"1.1\" xml:space=\"preserve\" width=\"1000\" height=\"1000\" "
    "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
// ImportEngine acts on transform callbacks only when ctx->transform is set.
const char kGroupOpen[] =
    "        <g transform=\"scale(1,-1) translate(0,-880)\">\n"
    "                <path d=";
const char kSuffix[] = "        </g>\n </svg>";
const char kEmpty[] = "        </svg>";

int findSvgFontData(const char* data, size_t length, std::string& doc) {
  // Not null here, because kxb_read_svg calls this only after finding the same tag. Searching from
  // it skips path data that stands earlier in the file.
  const char* defs = kxb_svg_find(data, length, "<defs>", 6);
  const char* end = data + length;
  const char* start = kxb_svg_find(defs, size_t(end - defs), "\td=", 3);
  if (!start) start = kxb_svg_find(defs, size_t(end - defs), " d=", 3);
  doc.reserve(length + 1000);
  doc = kPrefix;
  // A font without path data is not an error: the empty document gives an outline without points.
  if (!start) {
    doc += kEmpty;
    return 0;
  }
  // Skips the three matched characters, so the copy begins at the opening quote that kGroupOpen
  // leaves out after its "d=".
  start += 3;
  const char* close = static_cast<const char*>(std::memchr(start, '>', size_t(end - start)));
  if (!close) return KXB_SVG_UNCLOSED_PATH;
  doc += kGroupOpen;
  // Everything up to and including the ">" is taken over, so attributes after the path data and a
  // closing "/>" come along.
  doc.append(start, size_t(close - start) + 1);
  doc += kSuffix;
  return 0;
}

}  // namespace

// ---- file and text helpers -------------------------------------------------------------------

int kxb_svg_read_file(const char* path, char** data, size_t* length, int* error) {
  *data = nullptr;
  *length = 0;
  *error = 0;
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    std::fprintf(stderr, ">>> ERROR: Cannot open %s\n", path ? path : "");
    return *error = 1;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) {
    std::fprintf(stderr, ">>> ERROR: Cannot stat %s\n", path);
    std::fclose(f);
    return *error = 2;
  }
  const size_t size = size_t(st.st_size);
  // The limit keeps size + 100 from wrapping to a small allocation. An empty file still gets a
  // buffer and succeeds with length 0.
  char* buf = size > SIZE_MAX - 100 ? nullptr : static_cast<char*>(std::malloc(size + 100));
  if (!buf) {
    std::fprintf(stderr, ">>> ERROR: Cannot malloc for %s\n", path);
    std::fclose(f);
    return *error = 3;
  }
  size_t done = 0;
  while (done < size) {
    const size_t piece = size - done < 4096 ? size - done : 4096;
    const size_t got = std::fread(buf + done, 1, piece, f);
    // Reading nothing before the stated size is reached counts as a failure, for instance when the
    // file shrank after fstat; without this the loop would never end.
    if (got == 0) {
      std::fputs(">>> ERROR: read error on key file\n", stderr);
      std::fprintf(stderr, ">>> INFO: offset = %d, remain = %d,readsize = %d\n", int(done), int(size - done),
                   int(piece));
      std::free(buf);
      std::fclose(f);
      return *error = 9;
    }
    done += got;
  }
  std::fclose(f);
  *data = buf;
  *length = size;
  return 0;
}

const char* kxb_svg_find(const char* data, size_t length, const char* pattern, size_t pattern_length) {
  // Refusing a pattern longer than the data also keeps the loop from ever comparing past the end.
  if (!data || !pattern || pattern_length == 0 || pattern_length > length) return nullptr;
  for (size_t i = 0; i + pattern_length <= length; ++i)
    if (data[i] == pattern[0] && std::memcmp(data + i, pattern, pattern_length) == 0) return data + i;
  return nullptr;
}

const char* kxb_svg_attribute_value(const char* position, const char* end, size_t* length) {
  if (!position || !end || end <= position) return nullptr;
  const size_t avail = size_t(end - position);
  const size_t window = avail < 50 ? avail : 50;
  const char* open = nullptr;
  for (size_t i = 0; i < window; ++i) {
    if (position[i] != '"') continue;
    if (!open) {
      open = position + i;
      continue;
    }
    if (i > 48 || i + 1 >= avail) return nullptr;
    // For ascent="880" the quotes lie at offsets 7 and 11, giving length 3. The result points into
    // the caller's data and must be copied before that is freed; kxb_read_svg does so at once.
    if (length) *length = size_t(position + i - open - 1);
    return open + 1;
  }
  return nullptr;
}

char* kxb_svg_copy_text(const char* data, size_t length) {
  // An empty attribute value has length 0 and thus ends up as null, the same as an absent one.
  if (!data || length < 1 || length > 32767) return nullptr;
  char* p = static_cast<char*>(std::malloc(length + 1));
  if (!p) return nullptr;
  std::memcpy(p, data, length);
  p[length] = '\0';
  return p;
}

void kxb_svg_transform_point(float* x, float* y) {
  double px = *x, py = *y;
  // Follows the same order as ImportEngine's map, but without its range check and without looking
  // at ctx->transform. The stack keeps its last state after a render until the next reset.
  for (int i = g_stack.depth - 1; i >= 0; --i) {
    const double* m = g_stack.entries[i].m;
    const double nx = m[0] * px + m[2] * py + m[4];
    py = m[1] * px + m[3] * py + m[5];
    px = nx;
  }
  *x = float(px);
  *y = float(py);
}

int kxb_svg_find_frame(int32_t count, const int16_t* labels, const float* x, const float* y, float box[4]) {
  if (count <= 0 || !labels || !x || !y) return 1;
  float xmin = x[0], xmax = x[0], ymin = y[0], ymax = y[0];
  for (int32_t i = 1; i < count; ++i) {
    xmin = std::fmin(xmin, x[i]), xmax = std::fmax(xmax, x[i]);
    ymin = std::fmin(ymin, y[i]), ymax = std::fmax(ymax, y[i]);
  }
  for (int32_t first = 0; first < count;) {
    // Starting one past first means each round advances by at least one point, whatever the labels
    // are.
    int32_t last = first + 1;
    while (last < count && labels[last] != KXB_START) ++last;
    // Four corners and the repeated start point make five.
    if (last - first == 5) {
      float a = x[first], b = x[first], c = y[first], d = y[first];
      for (int32_t i = first + 1; i < last; ++i) {
        a = std::fmin(a, x[i]), b = std::fmax(b, x[i]);
        c = std::fmin(c, y[i]), d = std::fmax(d, y[i]);
      }
      // Exact comparison works because both ranges are taken from the same stored floats, with no
      // arithmetic in between.
      if (a == xmin && b == xmax && c == ymin && d == ymax) {
        box[0] = a, box[1] = b, box[2] = c, box[3] = d;
        return 0;
      }
    }
    first = last;
  }
  return 1;
}

// ---- rendering and reading ----------------------------------------------------------------------

int kxb_svg_render(const char* data, size_t length, kxb_svg_import* ctx) {
  if (!ctx || !ctx->b) return KXB_ERR_NO_BUFFER;
  g_stack.reset();
  // Also clears a status left from earlier use, through kxb_alloc, which would otherwise block all
  // drawing.
  kxb_path_begin(ctx->b);
  ImportEngine engine(ctx);
  int st = svg_render(data, length, engine);
  if (!st) st = ctx->b->status;
  if (!st) {
    // Reached only after a render without errors; otherwise the building bits stay set, and
    // kxb_import_svg clears them when it fails.
    kxb_path_end(ctx->b);
    st = ctx->b->status;
  }
  return st;
}

int kxb_read_svg(const char* path, kxb_svg_import* ctx, kxb_svg_info* info) {
  char* data = nullptr;
  size_t length = 0;
  int error = 0;
  if (kxb_svg_read_file(path, &data, &length, &error)) return error == 3 ? KXB_SVG_NO_MEMORY : KXB_SVG_UNREADABLE;
  const char* end = data + length;
  // Must be settled before rendering, because the engine consults ctx->transform on every
  // callback.
  if (kxb_svg_find(data, length, "Adobe Illustrator", 17)) {
    info->flip = 1;
    ctx->transform = 1;
  }
  for (int k = 0; k < 12; ++k) {
    const size_t n = std::strlen(kAttributes[k]);
    // Takes the first occurrence anywhere in the text, not tied to a particular element.
    const char* at = kxb_svg_find(data, length, kAttributes[k], n);
    size_t len = 0;
    const char* value = at ? kxb_svg_attribute_value(at, end, &len) : nullptr;
    char** field = infoText(info, k);
    // Earlier texts are released here, so info must have been cleared or filled before the call;
    // indeterminate pointers would be freed.
    std::free(*field);
    *field = value ? kxb_svg_copy_text(value, len) : nullptr;
  }
  std::string synthetic;
  const bool font = kxb_svg_find(data, length, "<defs>", 6) != nullptr;
  int st = 0;
  if (font) {
    // Growing the string can throw; catching it here lets the function still free data and return
    // a status.
    try {
      st = findSvgFontData(data, length, synthetic);
    } catch (const std::bad_alloc&) {
      std::fputs("Not enough mem for alternate buf.\n", stderr);
      st = KXB_SVG_NO_MEMORY;
    }
  }
  if (!st) {
    st = font ? kxb_svg_render(synthetic.data(), synthetic.size(), ctx) : kxb_svg_render(data, length, ctx);
    if (st) {
      std::fprintf(stderr, "Parser error on input file. %d\n", st);
      // Errors of the reader, the engine and the path builder all become this one status; the
      // specific number appears only in the message.
      st = KXB_SVG_NO_PARSE;
    }
  }
  // Nothing refers to the file's bytes any more: the attribute values are copies and the points
  // lie in the outline buffer.
  std::free(data);
  if (st) return st;
  kxb* b = ctx->b;
  if (ctx->transform) {
    float box[4];
    if (kxb_svg_find_frame(b->point_count, b->labels, b->x, b->y, box)) {
      std::fputs("Could not find surrounding rect box in AI-SVG file.\n", stderr);
      return KXB_SVG_NO_FRAME;
    }
    info->frame_xmin = box[0], info->frame_xmax = box[1], info->frame_ymin = box[2], info->frame_ymax = box[3];
  }
  if (ctx->cubic && ctx->quadratic) return 0;  // mixed: the caller refuses it
  // A drawing of straight lines only, or an empty one, sets neither flag and is treated as cubic.
  if (!ctx->quadratic) {
    info->outline_type = 2;
    ctx->cubic = 1;
  } else {
    info->outline_type = 1;
    for (int32_t i = 0; i < b->point_count; ++i)
      if (b->labels[i] == KXB_SVG_QUAD) b->labels[i] = KXB_CONTROL;
  }
  return 0;
}

kxb* kxb_import_svg(const char* path) {
  kxb_svg_info info;
  kxb_svg_info_clear(&info);
  kxb_svg_import ctx = {kxb_new(), 0, 0, 0, 0};
  kxb* b = ctx.b;
  if (!b) return nullptr;
  const int st = kxb_read_svg(path, &ctx, &info);
  // A failure still returns the buffer, emptied and with the code as its user status, so the
  // caller can learn the reason and remains its owner.
  auto fail = [&](int code) {
    b->point_count = 0;
    b->flags &= ~KXB_BUILD_STATE;
    kxb_update_header(b, 0, 1);
    kxb_set_user_status(b, code);
    kxb_svg_info_free(&info);
    return b;
  };
  if (st) return fail(st);
  if (ctx.cubic && ctx.quadratic) return fail(KXB_SVG_MIXED);
  kxb_set_flags(b, uint32_t(ctx.quadratic ? KXB_KIND_QQ : KXB_KIND_BE));
  double upm = 0;
  // The fallback order is units-per-em, then the viewBox height, then 1000. With only viewBox "0 0
  // 1000 1200" the result is 1200, which also becomes the default for both advances.
  if (!leadingNumber(info.units_per_em, upm) && !fourthNumber(info.view_box, upm)) upm = 1000;
  double origin = 0, advance = upm, vorigin = 0, vadvance = upm;
  leadingNumber(info.horiz_origin_x, origin);
  leadingNumber(info.horiz_adv_x, advance);
  leadingNumber(info.vert_origin_y, vorigin);
  leadingNumber(info.vert_adv_y, vadvance);
  // Bearings are measured from the origins: xmin 50 with origin 0 gives a left bearing of 50, and
  // vertical origin 880 with ymax 700 gives a top bearing of 180.
  const double lsb = kxb_get_xmin(b) - origin;
  const double tsb = vorigin - kxb_get_ymax(b);
  // Units per em outside the int range cannot be set; the setter's status
  // reports it.
  const double rounded = std::round(upm);
  int s = kxb_set_units_per_em(b, rounded >= INT32_MIN && rounded <= INT32_MAX ? int32_t(rounded) : 0);
  if (!s) s = kxb_set_metrics(b, b->char_number, advance, lsb, vadvance, tsb);
  // If a setter fails, the points are kept and its status is returned, without the flip below.
  if (s) {
    kxb_svg_info_free(&info);
    return b;
  }
  if (ctx.left_out) kxb_set_user_status(b, KXB_SVG_LEFT_OUT);
  // Computes y' = frame_ymax - y, so with a frame top of 1000 a point at 200 moves to 800 and the
  // top edge moves to 0.
  if (info.flip) kxb_transform(b, 1, 1, 0, 0, -1, 0, info.frame_ymax);
  kxb_svg_info_free(&info);
  return b;
}
