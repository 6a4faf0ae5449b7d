// The outline buffer: one glyph outline as the outline library carries it,
// with parallel point arrays (label, x, y), a 100-float character header, an
// IK contour directory, metrics, a selection, a flag word and a status.
#pragma once

#include <cstdint>
#include <utility>

// Point labels; their meaning depends on the outline kind.
enum : int16_t {
  KXB_START = 12,    // first point of a contour
  KXB_ANCHOR = 13,   // IK corner, cubic anchor, quadratic on-curve point
  KXB_CONTROL = 14,  // IK curve point, off-curve control point
  KXB_SOFT = 15,     // IK tangent point, cubic smooth anchor
  KXB_SVG_QUAD = 16  // quadratic control point while an SVG path is read
};

// Flag word bits.
enum : uint32_t {
  KXB_KIND_MASK = 0x000F,
  KXB_SELECTION_MASK = 0x00F0,
  KXB_BUILDING = 0x0100,
  KXB_CONTOUR_OPEN = 0x0200,
  KXB_BUILD_STATE = 0x0F00,
  KXB_AUTOHINT = 0x1000
};
// Outline kinds (low nibble) and selection modes.
enum : int { KXB_KIND_IK = 1, KXB_KIND_BE = 2, KXB_KIND_QQ = 4, KXB_KIND_SC = 5 };
enum : int { KXB_SELECT_POINTS = 16, KXB_SELECT_CONTOURS = 32 };

// Status codes. There is no 110; a caller's own code is kept as code + 1000.
enum : int {
  KXB_OK = 0,
  KXB_ERR_MEMORY = 100,
  KXB_ERR_ARGUMENT = 101,
  KXB_ERR_NO_HANDLE = 102,
  KXB_ERR_NO_BUFFER = 103,
  KXB_ERR_NO_SLOT = 104,
  KXB_ERR_FORMAT = 105,
  KXB_ERR_CAPACITY = 106,
  KXB_ERR_PATH_STATE = 107,
  KXB_ERR_DEST_SMALL = 108,
  KXB_ERR_BAD_BLOB = 109,
  KXB_ERR_NOT_POSSIBLE = 111,
  KXB_USER_STATUS_BASE = 1000
};

constexpr int32_t KXB_HEADER_SIZE = 100;
constexpr int32_t KXB_DIR_WORDS = 6000;
constexpr int32_t KXB_POINT_STEP = 30000;

struct kxb {
  float* header;
  int16_t* contour_dir;
  int32_t contour_dir_size;
  int16_t* labels;
  float* x;
  float* y;
  int32_t* selection;
  int32_t point_capacity;
  int16_t* sc_words;  // the x array as 16-bit scan values (kind 5)
  int32_t sc_word_capacity;
  int32_t* sc_extra;  // the y array as 32-bit line table entries (kind 5)
  int32_t sc_extra_capacity;
  int32_t units_per_em;
  int32_t char_number;
  int32_t point_count;
  double advance_width;
  double lsb;
  double advance_height;
  double tsb;
  double origin_x;
  double origin_y;
  int32_t open_contour_start;
  uint32_t flags;
  int32_t status;
};

// ---- life cycle and sizing ----------------------------------------------------------
kxb* kxb_new();
void kxb_init(kxb* b);
int kxb_alloc(kxb* b);
void kxb_free_arrays(kxb* b);
void kxb_delete(kxb** b);
// how bit 1: grow to count when smaller; bit 2: shrink to count when larger.
// Every point array and the selection change together, or none does.
int kxb_grow(kxb* b, int how, int32_t count);
int kxb_set_points(kxb* b, int32_t count, const int16_t* labels, const float* x, const float* y);
void kxb_set_point_count(kxb* b, int32_t count);
int kxb_update_header(kxb* b, int shift, int rebuild);
int kxb_build_contour_dir(kxb* b);

// ---- copy, compare, clear ------------------------------------------------------------
int kxb_copy(kxb* dst, const kxb* src);
kxb* kxb_duplicate(const kxb* src);
int kxb_compare(const kxb* a, const kxb* b, int with_number);
int kxb_clear(kxb* b);

// ---- selection (the part the copy needs) ----------------------------------------------
int32_t kxb_selection_size(kxb* b);
int32_t* kxb_selection_array(kxb* b, int op);
int kxb_set_selection(kxb* b, const int32_t* src, int mode);

// ---- flags and status -----------------------------------------------------------------
void kxb_set_flag(kxb* b, uint32_t bits, int on);
int kxb_set_flags(kxb* b, uint32_t word);
void kxb_set_kind(kxb* b, int kind);
int kxb_get_kind(const kxb* b);
void kxb_set_selection_mode(kxb* b, int mode);
int kxb_get_selection_mode(const kxb* b);
void kxb_set_autohint_flag(kxb* b, int on);
uint32_t kxb_get_autohint_flag(const kxb* b);
int kxb_get_status(const kxb* b);
void kxb_set_user_status(kxb* b, int code);
int kxb_get_user_status(const kxb* b);
int kxb_status_is_18(const kxb* b);

// ---- metrics ----------------------------------------------------------------------------
int kxb_set_units_per_em(kxb* b, int32_t upm);
int kxb_set_char_number(kxb* b, int32_t n);
int kxb_set_advance_width(kxb* b, double w);
int kxb_set_lsb(kxb* b, double l);
int kxb_set_advance_height(kxb* b, double h);
int kxb_set_tsb(kxb* b, double t);
int kxb_set_hmetrics(kxb* b, int32_t n, double w, double l);
int kxb_set_metrics(kxb* b, int32_t n, double w, double l, double h, double t);

// ---- accessors (null buffer: neutral value) ------------------------------------------------
int16_t* kxb_get_labels(kxb* b);
float* kxb_get_x(kxb* b);
float* kxb_get_y(kxb* b);
float* kxb_get_header(kxb* b);
int16_t* kxb_get_contour_dir(kxb* b);
int32_t* kxb_get_contour_dir_size(kxb* b);
int32_t kxb_get_point_count(const kxb* b);
int32_t kxb_get_point_capacity(kxb* b);
int32_t kxb_get_units_per_em(const kxb* b, int32_t fallback);
int32_t kxb_get_char_number(const kxb* b);
double kxb_get_advance_width(const kxb* b);
double kxb_get_lsb(const kxb* b);
double kxb_get_advance_height(const kxb* b);
double kxb_get_tsb(const kxb* b);
double kxb_get_xmin(const kxb* b);
double kxb_get_xmax(const kxb* b);
double kxb_get_ymin(const kxb* b);
double kxb_get_ymax(const kxb* b);
void kxb_get_bbox(const kxb* b, double* xmin, double* xmax, double* ymin, double* ymax);
double kxb_get_bbox_width(const kxb* b);
double kxb_get_rsb(const kxb* b);
double kxb_get_bbox_height(const kxb* b);
double kxb_get_bsb(const kxb* b);
int kxb_get_header4(const kxb* b);
int kxb_get_header6(const kxb* b);
int kxb_get_header16(const kxb* b);
uint32_t kxb_get_flags(const kxb* b);
// Mode 0 reads the header; other modes write [4], [6], [8]..[16], and mode 2
// also [3] and [7]. Every pointer is optional.
int kxb_header_fields(kxb* b, int mode, int32_t* number, int32_t* h4, int32_t* h6, int32_t* count, double* advance,
                      double* lsb, double* bbox_width, double* rsb, double* xmin, double* xmax, double* ymin,
                      double* ymax, int32_t* h16);

// ---- contour directory views (0-based contours and points) --------------------------------
int16_t* kxb_contour_entry(kxb* b, int32_t i, int32_t* points_before, int32_t* contours);
int32_t kxb_contour_count(kxb* b);
int16_t* kxb_contour_info(kxb* b, int32_t i, int set, int16_t* direction, uint16_t* depth, int16_t* reserved,
                          uint16_t* count, uint16_t* first);
int32_t kxb_contour_of_point(kxb* b, int32_t p);
int kxb_contour_relation(kxb* b, int32_t a, int32_t c);
int kxb_mark_smooth_anchors(kxb* b);

// Owner of a buffer for C++ callers: deletes it with kxb_delete and copies
// it with kxb_copy. Never null after construction unless memory ran out.
class KxbPtr {
 public:
  KxbPtr() : p_(kxb_new()) {}
  KxbPtr(const KxbPtr& o) : p_(kxb_new()) {
    if (p_ && o.p_) kxb_copy(p_, o.p_);
  }
  KxbPtr(KxbPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  KxbPtr& operator=(const KxbPtr& o) {
    if (this != &o && p_) kxb_copy(p_, o.p_);
    return *this;
  }
  KxbPtr& operator=(KxbPtr&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~KxbPtr() { kxb_delete(&p_); }
  kxb* get() const { return p_; }
  kxb* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  kxb* p_;
};
