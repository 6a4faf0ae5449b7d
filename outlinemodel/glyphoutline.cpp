// The editable glyph outline over the outline library's buffer.
#include "outlinemodel/glyphoutline.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nodes/application.h"
#include "nodes/transformkind.h"
#include "outline/kxbblob.h"
#include "outline/kxbconvert.h"
#include "outline/kxbedit.h"
#include "outline/kxbpath.h"
#include "outlinemodel/coordinatetransform.h"

namespace {

// Point counts travel as 16-bit numbers in the contour directory.
constexpr int kLargestPointCount = 0x7FFF;

// The bytes are written one by one, so the stored form does not depend on the machine's byte order
// and p needs no alignment. The second length word of the blob follows a part of any length and
// may lie at an odd address.
void putLe32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t getLe32(const unsigned char* p) {
  // Each byte is widened to uint32_t before the shift; as a promoted int, a top byte of 128 or
  // more would be shifted into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void outlineMessage(const QString& text) { QVYRApplication::message(text, true); }

}  // namespace

// The index is the value of outlineType(), and acceptsType picks names by fixed positions, so the
// order must not change. Entry 0 also serves for types out of range.
const char* const QVYROutline::typeNames[4] = {"UnknownOutline", "QuadraticSplineOutline", "BezierOutline",
                                               "IkOutline"};

// ---- life cycle ------------------------------------------------------------------------------

QVYROutline::QVYROutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                         double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm,
                         int kind)
    : selection_(QVYROutlineSelection::Points) {
  // Each step runs only while status is still KXB_OK, so the first failure skips the steps after
  // it and is the one that counts. A constructor cannot return it, so it ends in `constructed` and
  // a message.
  buffer_ = kxb_new();
  int status = buffer_ ? KXB_OK : KXB_ERR_MEMORY;
  // The buffer grows past its first 30000 points up to the 16-bit count.
  if (!status && (count < 0 || count > kLargestPointCount)) status = KXB_ERR_CAPACITY;
  // Growing has to come before kxb_set_points, which is handed the full count.
  if (!status && count > kxb_get_point_capacity(buffer_)) status = kxb_grow(buffer_, 1, count);
  if (!status) status = kxb_set_points(buffer_, count, labels, x, y);
  if (!status) status = kxb_set_metrics(buffer_, -1, advanceWidth, leftSideBearing, advanceHeight, topSideBearing);
  if (!status) status = kxb_set_units_per_em(buffer_, unitsPerEm);
  if (!status) kxb_set_kind(buffer_, kind);
  constructed = status == KXB_OK;
  if (!constructed) outlineMessage(QObject::tr("[ERROR] QVYROutline constructor failed."));
}

QVYROutline::~QVYROutline() {
  // In a bezier outline both pointers name the same buffer, which must be freed once, through
  // `bezier`. The other kinds own two separate buffers.
  if (buffer_ != bezier) kxb_delete(&buffer_);
  kxb_delete(&bezier);
}

std::vector<QVYROutline::PointRecord> QVYROutline::newPointArray() const {
  // The count is held at 0 or above before the cast, as a negative one would turn into a huge
  // size.
  return std::vector<PointRecord>(size_t(std::max(pointCount(), 0)));
}

QVYRQSplineOutline::QVYRQSplineOutline(int count, const float* x, const float* y, const int16_t* labels,
                                       double advanceWidth, double leftSideBearing, double advanceHeight,
                                       double topSideBearing, int unitsPerEm)
    : QVYROutline(count, x, y, labels, advanceWidth, leftSideBearing, advanceHeight, topSideBearing, unitsPerEm,
                  KXB_KIND_QQ) {
  // The conversion belongs to this class, and the base constructor runs before the class's own
  // part exists, so the bezier data is built here, once the points are in the buffer.
  QVYRQSplineOutline::updateBezierData();
}

QVYRBezierOutline::QVYRBezierOutline(int count, const float* x, const float* y, const int16_t* labels,
                                     double advanceWidth, double leftSideBearing, double advanceHeight,
                                     double topSideBearing, int unitsPerEm)
    : QVYROutline(count, x, y, labels, advanceWidth, leftSideBearing, advanceHeight, topSideBearing, unitsPerEm,
                  KXB_KIND_BE) {
  // The points are bezier points already, so the two pointers share one buffer and an edit shows
  // through both at once. The destructor compares the pointers to find this case.
  bezier = buffer_;
}

QVYRIkOutline::QVYRIkOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                             double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm)
    : QVYROutline(count, x, y, labels, advanceWidth, leftSideBearing, advanceHeight, topSideBearing, unitsPerEm,
                  KXB_KIND_IK) {
  QVYRIkOutline::updateBezierData();
}

// The buffer is copied whole and then converted in place, so the editable points are never
// touched. The bezier buffer is created on the first call and used again later. A failure is only
// reported, and the bezier buffer stays as the failed step left it.
void QVYROutline::rebuildBezierData(int (*toBezier)(kxb*, int32_t), int32_t defaultEm, bool updateHeader) {
  if (!buffer_) return;
  if (!bezier) bezier = kxb_new();
  int status = bezier ? kxb_copy(bezier, buffer_) : KXB_ERR_MEMORY;
  if (!status) status = toBezier(bezier, kxb_get_units_per_em(buffer_, defaultEm));
  if (!status && updateHeader) status = kxb_update_header(bezier, 0, 1);
  if (status) outlineMessage(QObject::tr("[ERROR] update bezier data failed."));
}

void QVYRQSplineOutline::updateBezierData() { rebuildBezierData(kxb_qq_to_be, 2048, false); }
void QVYRIkOutline::updateBezierData() { rebuildBezierData(kxb_ik_to_be, 15000, true); }

// The new outline belongs to the caller and takes its own copy of the points; fromBlob deletes the
// source right after this call. Null comes back for a null source or an unknown kind. The fallback
// handed over for the units per em differs by kind: 1000, 2048 or 15000.
QVYROutline* QVYROutline::fromKxb(kxb* source) {
  if (!source) return nullptr;
  const int n = kxb_get_point_count(source);
  const int16_t* l = kxb_get_labels(source);
  const float* x = kxb_get_x(source);
  const float* y = kxb_get_y(source);
  const double aw = kxb_get_advance_width(source), lsb = kxb_get_lsb(source);
  const double ah = kxb_get_advance_height(source), tsb = kxb_get_tsb(source);
  switch (kxb_get_kind(source)) {
    case KXB_KIND_BE:
      return new QVYRBezierOutline(n, x, y, l, aw, lsb, ah, tsb, kxb_get_units_per_em(source, 1000));
    case KXB_KIND_QQ:
      return new QVYRQSplineOutline(n, x, y, l, aw, lsb, ah, tsb, kxb_get_units_per_em(source, 2048));
    case KXB_KIND_IK:
      return new QVYRIkOutline(n, x, y, l, aw, lsb, ah, tsb, kxb_get_units_per_em(source, 15000));
    default:
      return nullptr;
  }
}

void QVYROutline::finishClone(QVYROutline* copy) const {
  // The hint flag and the selection are what the constructor has no parameter for. The selection
  // goes in last, because setSelection cuts it to the points the copy already has. The character
  // number is not carried over, as the constructor passes -1.
  kxb_set_autohint_flag(copy->buffer_, kxb_get_autohint_flag(buffer_) ? 1 : 0);
  copy->setSelection(selection_);
}

QVYRQSplineOutline* QVYRQSplineOutline::copyAsQSpline() const {
  auto* copy = new QVYRQSplineOutline(pointCount(), xCoordinates(), yCoordinates(), labels(), advanceWidth(),
                                      leftSideBearing(), advanceHeight(), topSideBearing(), unitsPerEm());
  finishClone(copy);
  return copy;
}

QVYRBezierOutline* QVYRBezierOutline::copyAsBezier() const {
  auto* copy = new QVYRBezierOutline(pointCount(), xCoordinates(), yCoordinates(), labels(), advanceWidth(),
                                     leftSideBearing(), advanceHeight(), topSideBearing(), unitsPerEm());
  finishClone(copy);
  return copy;
}

QVYRIkOutline* QVYRIkOutline::copyAsIk() const {
  auto* copy = new QVYRIkOutline(pointCount(), xCoordinates(), yCoordinates(), labels(), advanceWidth(),
                                 leftSideBearing(), advanceHeight(), topSideBearing(), unitsPerEm());
  finishClone(copy);
  return copy;
}

// ---- accessors -------------------------------------------------------------------------------

int QVYROutline::pointCount() const { return kxb_get_point_count(buffer_); }
// Contours are counted from the header, so a buffer without one counts as having none.
int QVYROutline::contourCount() const { return buffer_ && buffer_->header ? kxb_contour_count(buffer_) : 0; }
int16_t* QVYROutline::labels() const { return kxb_get_labels(buffer_); }
float* QVYROutline::xCoordinates() const { return kxb_get_x(buffer_); }
float* QVYROutline::yCoordinates() const { return kxb_get_y(buffer_); }
int QVYROutline::bezierPointCount() const { return kxb_get_point_count(bezier); }
int16_t* QVYROutline::bezierLabels() const { return kxb_get_labels(bezier); }
float* QVYROutline::bezierXCoordinates() const { return kxb_get_x(bezier); }
float* QVYROutline::bezierYCoordinates() const { return kxb_get_y(bezier); }
int QVYROutline::unitsPerEm() const { return kxb_get_units_per_em(buffer_, 15000); }
int QVYROutline::charNumber() const { return kxb_get_char_number(buffer_); }
double QVYROutline::advanceWidth() const { return kxb_get_advance_width(buffer_); }
double QVYROutline::leftSideBearing() const { return kxb_get_lsb(buffer_); }
double QVYROutline::advanceHeight() const { return kxb_get_advance_height(buffer_); }
double QVYROutline::topSideBearing() const { return kxb_get_tsb(buffer_); }
double QVYROutline::xMin() const { return kxb_get_xmin(buffer_); }
double QVYROutline::xMax() const { return kxb_get_xmax(buffer_); }
double QVYROutline::yMax() const { return kxb_get_ymax(buffer_); }
void QVYROutline::boundingBox(double* x0, double* x1, double* y0, double* y1) const {
  kxb_get_bbox(buffer_, x0, x1, y0, y1);
}
const char* QVYROutline::typeName() const {
  const int t = outlineType();
  return typeNames[t >= 0 && t < 4 ? t : 0];
}

// ---- contour queries -------------------------------------------------------------------------

namespace {
// Gives the inclusive range of point indices of a contour: a start of 5 and a count of 4 give 5 to
// 8. A bad contour index writes -1 to both ends and returns false, which callers use to end loops
// and to pass on "not found".
bool rangeOf(kxb* b, int contour, int contours, int* first, int* last) {
  int f = -1, l = -1;
  uint16_t count = 0, start = 0;
  if (contour >= 0 && contour < contours && kxb_contour_info(b, contour, 0, nullptr, nullptr, nullptr, &count, &start)) {
    f = start;
    l = start + count - 1;
  }
  if (first) *first = f;
  if (last) *last = l;
  return f != -1 && l != -1;
}
}  // namespace

bool QVYROutline::contourRange(int contour, int* first, int* last) const {
  return rangeOf(buffer_, contour, contourCount(), first, last);
}

bool QVYROutline::bezierContourRange(int contour, int* first, int* last) const {
  // The index is checked against the contours of the editable buffer, so this counts on the
  // conversion keeping their number and order.
  return rangeOf(bezier, contour, contourCount(), first, last);
}

int QVYROutline::contourOfPoint(int point) const {
  const int contours = contourCount();
  for (int i = 0; i < contours; ++i) {
    int f, l;
    if (contourRange(i, &f, &l) && point >= f && point <= l) return i;
  }
  return -1;
}

bool QVYROutline::contourRangeOfPoint(int point, int* first, int* last) const {
  // A point in no contour gives the contour -1, which contourRange refuses, so both ends become -1
  // and the result is false.
  return contourRange(contourOfPoint(point), first, last);
}

bool QVYROutline::contourInside(int a, int b) const {
  // The relation -1 stands for a lying inside b. The bezier form is asked, so it must be up to
  // date after an edit.
  return bezier && kxb_contour_relation(bezier, a, b) == -1;
}

// ---- selection rules -------------------------------------------------------------------------

QVYROutlineSelection QVYROutline::selectedContours() const {
  // The ranges in this result are contour indices, not points, although the set is created with
  // the mode Points.
  QVYROutlineSelection result(QVYROutlineSelection::Points);
  const int contours = contourCount();
  if (contours <= 0) return result;
  const int mode = selection_.mode();
  if (mode == QVYROutlineSelection::WholeGlyph) {
    result.addRange(0, uint32_t(contours - 1));
  } else {
    int f, l;
    // The loop ends at the first index without a range, which is at the latest the one past the
    // last contour.
    for (int i = 0; contourRange(i, &f, &l); ++i) {
      const QVYROutlineSelection span(uint32_t(f), uint32_t(l), QVYROutlineSelection::Points);
      // One selected point is enough to make the whole contour count.
      if ((selection_ & span).rangeCount() > 0) result.add(uint32_t(i));
    }
  }
  if (mode == QVYROutlineSelection::ContoursInside) {
    // The split into chosen and others is made before anything is added, and the finds go to a set
    // of their own, so each contour is tested only against those with selected points. With an
    // outer contour 0 chosen and its hole 1 not, 1 is added.
    std::vector<int> chosen, others;
    for (int i = 0; i < contours; ++i) (result.contains(uint32_t(i)) ? chosen : others).push_back(i);
    QVYROutlineSelection inside(QVYROutlineSelection::Points);
    for (int j : chosen)
      for (int i : others)
        if (contourInside(i, j)) inside.add(uint32_t(i));
    result.add(inside);
  }
  return result;
}

QVYROutlineSelection QVYROutline::selectedPoints() const {
  if (selection_.mode() == QVYROutlineSelection::Points) {
    // Adding to a fresh set takes over the ranges, while the result has the mode Points whatever
    // the caller does with it.
    QVYROutlineSelection copy(QVYROutlineSelection::Points);
    copy.add(selection_);
    return copy;
  }
  QVYROutlineSelection result(QVYROutlineSelection::Points);
  const QVYROutlineSelection contours = selectedContours();
  const int count = contourCount();
  for (int i = 0; i < count; ++i) {
    int f, l;
    // In the other modes a contour comes in with all of its points, even if only one of them was
    // selected.
    if (contours.contains(uint32_t(i)) && contourRange(i, &f, &l)) result.addRange(uint32_t(f), uint32_t(l));
  }
  return result;
}

// The array belongs to this object and is refilled by the next call, so the pointer must not be
// kept or freed. It has one entry of 0 or 1 for each contour, and is null when there are none.
int* QVYROutline::selectedContourFlags() {
  const QVYROutlineSelection set = selectedContours();
  contourFlags.assign(size_t(std::max(contourCount(), 0)), 0);
  for (size_t i = 0; i < contourFlags.size(); ++i) contourFlags[i] = set.contains(uint32_t(i)) ? 1 : 0;
  return contourFlags.empty() ? nullptr : contourFlags.data();
}

// Works as selectedContourFlags does, with one entry for each point. editAtPoint also reads the
// member behind it, pointFlags, after writeSelectionToBuffer has had it filled.
int* QVYROutline::selectedPointFlags() {
  const QVYROutlineSelection set = selectedPoints();
  pointFlags.assign(size_t(std::max(pointCount(), 0)), 0);
  for (size_t i = 0; i < pointFlags.size(); ++i) pointFlags[i] = set.contains(uint32_t(i)) ? 1 : 0;
  return pointFlags.empty() ? nullptr : pointFlags.data();
}

void QVYROutline::setSelection(const QVYROutlineSelection& s) {
  // The cut to the existing points keeps later loops from using an index past the arrays. An
  // outline without points ends with an empty set.
  QVYROutlineSelection all(QVYROutlineSelection::Points);
  if (pointCount() > 0) all.addRange(0, uint32_t(pointCount() - 1));
  selection_ = s & all;
}

// Hands the selection to the library before an edit, in the form that edit reads: flags for each
// point or for each contour. Any other mode, such as the 0 from appendSelectedContours, hands over
// no flags. Callers stop on false, before anything is changed.
bool QVYROutline::writeSelectionToBuffer(int kxbMode) {
  if (!buffer_) return false;
  int status = KXB_OK;
  if (kxbMode == KXB_SELECT_POINTS) {
    status = kxb_set_selection(buffer_, selectedPointFlags(), KXB_SELECT_POINTS);
  } else if (kxbMode == KXB_SELECT_CONTOURS) {
    status = kxb_set_selection(buffer_, selectedContourFlags(), KXB_SELECT_CONTOURS);
  } else {
    kxb_selection_array(buffer_, 4);
    kxb_set_selection_mode(buffer_, 0);
  }
  return status == KXB_OK && isValid();
}

void QVYROutline::readSelectionFromBuffer() {
  if (buffer_) {
    const int mode = kxb_get_selection_mode(buffer_);
    // The flags become ranges first, because the next call works on the same array. The bezier
    // data is rebuilt at the end, so it follows the points as the edit left them.
    setSelectionFromFlags(buffer_->selection, mode);
    kxb_selection_array(buffer_, 4);
  }
  updateBezierData();
}

// The array must have an entry for each contour or for each point, depending on the mode. Contour
// flags are turned into point ranges, because selection_ holds points in either case. A null array
// leaves the selection empty.
void QVYROutline::setSelectionFromFlags(const int* flags, int kxbMode) {
  selection_.clear();
  if (!flags) return;
  if (kxbMode & KXB_SELECT_CONTOURS) {
    const int contours = contourCount();
    for (int j = 0; j < contours; ++j) {
      int f, l;
      if (flags[j] && contourRange(j, &f, &l)) selection_.addRange(uint32_t(f), uint32_t(l));
    }
  } else {
    const int n = pointCount();
    for (int i = 0; i < n; ++i)
      if (flags[i]) selection_.add(uint32_t(i));
  }
}

// ---- the outline blob ------------------------------------------------------------------------
// u32 A, the kxb blob (A bytes), u32 B, the selection's ranges and mode (B
// bytes). Lengths are added in 64 bits so no header can wrap past a check.

QVYROutline::BlobHeader QVYROutline::readHeader(const unsigned char* blob, unsigned length) {
  BlobHeader h;
  if (!blob || length <= 3) return h;
  h.a = getLe32(blob);
  // The 8 bytes are the two length words, so passing this test means the second word can be read.
  // With A = 100 it lies at offset 104; if it says 20, the total is 128.
  if (uint64_t(length) < h.a + 8) return h;
  h.b = getLe32(blob + 4 + h.a);
  h.total = h.a + h.b + 8;
  return h;
}

// Works in two passes: with a null `out` it only reports the size needed, and with a buffer it
// writes and reports the bytes used. A length of 0 means failure, be it a buffer too small or a
// total that 32 bits cannot hold.
void QVYROutline::serialize(unsigned char* out, unsigned* length) const {
  if (!length) return;
  int64_t a = 0;
  if (kxb_serialize(buffer_, nullptr, &a)) a = 0;
  // Each range takes 8 bytes and 4 more follow for the set, so two ranges need 20 bytes.
  const uint64_t b = 8ull * selection_.rangeCount() + 4;
  const uint64_t total = uint64_t(a) + b + 8;
  if (total > UINT32_MAX) {
    *length = 0;
    return;
  }
  if (!out) {
    *length = unsigned(total);
    return;
  }
  if (*length < total) {
    *length = 0;
    return;
  }
  // The parts are written before their length words, because each call reports how much it really
  // wrote. The second part is placed by that reported length, not by the one from the size pass.
  if (kxb_serialize(buffer_, out + 4, &a)) a = 0;
  putLe32(out, uint32_t(a));
  unsigned room = unsigned(b);
  selection_.serialize(out + 8 + a, &room);
  putLe32(out + 4 + a, room);
  *length = unsigned(a) + room + 8;
}

void QVYROutline::deserialize(const unsigned char* blob, unsigned* length) {
  if (!length) return;
  const BlobHeader h = readHeader(blob, *length);
  // The blob is refused before anything is changed if it is cut short or this outline has no
  // usable buffer.
  if (uint64_t(*length) < h.total || !isValid() || !buffer_) {
    *length = 0;
    return;
  }
  // The units per em of this outline are kept and put back after reading, before the bezier data
  // is built from them.
  const int32_t em = buffer_->units_per_em;
  // This goes in as the number of bytes on offer and comes out as the number taken. The length is
  // reported only if both parts together took exactly what the header announced; otherwise it is
  // 0, and by then the points may already have changed.
  int64_t used = int64_t(h.a);
  if (kxb_deserialize(buffer_, blob + 4, &used)) used = 0;
  unsigned selectionBytes = unsigned(h.b);
  selection_.deserialize(blob + 8 + h.a, &selectionBytes);
  *length = uint64_t(used) + selectionBytes + 8 == h.total ? unsigned(h.total) : 0;
  buffer_->units_per_em = em;
  updateBezierData();
}

QVYROutline* QVYROutline::fromBlob(const unsigned char* blob, unsigned* length) {
  if (!length) return nullptr;
  const BlobHeader h = readHeader(blob, *length);
  if (uint64_t(*length) < h.total) {
    *length = 0;
    return nullptr;
  }
  // The class to create depends on the kind stored in the blob, so the blob is read into a
  // temporary buffer first and fromKxb picks the class from it.
  kxb* temporary = kxb_new();
  int64_t used = int64_t(h.a);
  if (!temporary || kxb_deserialize(temporary, blob + 4, &used)) used = 0;
  QVYROutline* outline = temporary ? fromKxb(temporary) : nullptr;
  unsigned selectionBytes = unsigned(h.b);
  // Without an outline the selection counts as read in full, so the reported length alone does not
  // prove that an outline came back; the pointer has to be checked as well.
  if (outline) outline->selection_.deserialize(blob + 8 + h.a, &selectionBytes);
  *length = uint64_t(used) + selectionBytes + 8 == h.total ? unsigned(h.total) : 0;
  kxb_delete(&temporary);
  return outline;
}

bool QVYROutline::acceptsType(const char* name) const {
  if (!name) return false;
  if (std::strcmp(name, typeName()) == 0) return true;
  // A bezier outline (type 2) also accepts the quadratic and IK names, a quadratic one (type 1)
  // also the bezier name, and an IK outline only its own.
  if (outlineType() == 2) return std::strcmp(name, typeNames[1]) == 0 || std::strcmp(name, typeNames[3]) == 0;
  if (outlineType() == 1) return std::strcmp(name, typeNames[2]) == 0;
  return false;
}

// ---- editing operations ----------------------------------------------------------------------

bool QVYROutline::canHold(int n) const { return isValid() && kxb_get_point_capacity(buffer_) >= n; }

void QVYROutline::recalculate() {
  // The header comes first, because updateBezierData works from the buffer as it stands.
  kxb_update_header(buffer_, 0, 1);
  updateBezierData();
}

void QVYROutline::saveOrigin() { kxb_save_origins(buffer_); }
void QVYROutline::restoreOrigin() { kxb_restore_bearings(buffer_); }

bool QVYROutline::setMetrics(double aw, double lsb, double ah, double tsb) {
  return kxb_set_metrics(buffer_, charNumber(), aw, lsb, ah, tsb) == KXB_OK;
}

bool QVYROutline::setHMetrics(double aw, double lsb) {
  return kxb_set_hmetrics(buffer_, charNumber(), aw, lsb) == KXB_OK;
}

void QVYROutline::movePoint(int index, double x, double y, const QVYRCoordinateTransform& transform) {
  if (!canHoldAll()) return;
  double fx = 0, fy = 0;
  // The target comes in device coordinates, while the arrays hold font units.
  transform.toFont(x, y, &fx, &fy);
  int first, last;
  if (contourRangeOfPoint(index, &first, &last)) {
    float* px = xCoordinates();
    float* py = yCoordinates();
    px[index] = float(fx);
    py[index] = float(fy);
    // The last point of a contour lies on the first and closes it, so the first is taken along to
    // keep the contour closed.
    if (index == last) {
      px[first] = float(fx);
      py[first] = float(fy);
    }
  }
  recalculate();
}

void QVYRBezierOutline::movePoint(int index, double x, double y, const QVYRCoordinateTransform& transform) {
  if (!canHoldAll()) return;
  double dfx = 0, dfy = 0;
  transform.toFont(x, y, &dfx, &dfy);
  const float fx = float(dfx), fy = float(dfy);
  int first, last;
  if (contourRangeOfPoint(index, &first, &last)) {
    int16_t* l = labels();
    float* px = xCoordinates();
    float* py = yCoordinates();
    // The shift is taken before the point gets its new place; the soft case below needs it for the
    // neighbours.
    const float dx = fx - px[index], dy = fy - py[index];
    // First and last are the same place, so stepping over the end skips the double. In a contour
    // of points 0 to 6, the one before 0 is 5 and the one after 6 is 1.
    const int prev = index == first ? last - 1 : index - 1;
    const int next = index == last ? first + 1 : index + 1;
    const QString badOrder = QObject::tr("[WARNING] invalid bezier point order in character %1.").arg(charNumber());
    // Neighbours outside the contour (a contour of one or two points) are
    // left alone.
    auto inContour = [&](int i) { return i >= first && i <= last; };
    switch (l[index]) {
      case KXB_CONTROL: {
        // Two controls lie side by side between their anchors, so o is the neighbour that is not a
        // control: the next point if the previous one is a control, else the previous.
        const int o = inContour(prev) && l[prev] == KXB_CONTROL ? next : prev;
        if (index == last || !inContour(o) || l[o] == KXB_CONTROL) {
          outlineMessage(badOrder);
          break;
        }
        int t;
        // t is one step beyond the anchor, seen from the moved control, with the same wrap at the
        // ends.
        if (o == prev)
          t = o == first ? last - 1 : o - 1;
        else
          t = o == last ? first + 1 : o + 1;
        // The control on the far side of the anchor is turned to point exactly away from the moved
        // one, and keeps its own distance M. With the anchor at (0, 0), the moved control at (3,
        // 4) and M = 10, L is 5 and t goes to (-6, -8).
        if (inContour(t) && t != index && l[t] == KXB_CONTROL) {
          const float ux = fx - px[o], uy = fy - py[o];
          const float L = std::sqrt(ux * ux + uy * uy);
          const float mx = px[t] - px[o], my = py[t] - py[o];
          const float M = std::sqrt(mx * mx + my * my);
          if (L * M != 0) {
            px[t] = px[o] - (M / L) * ux;
            py[t] = py[o] - (M / L) * uy;
          } else {
            // With a length of 0 there is no direction to follow and the division would fail, so t
            // is put on the anchor.
            px[t] = px[o];
            py[t] = py[o];
          }
        }
        break;
      }
      case KXB_SOFT:
        // A soft point needs a whole curve on each side, three steps from anchor to anchor, so the
        // earliest place is first + 3. The last point is exempt from the second test, because its
        // next curve begins again at the front of the contour.
        if (index - first <= 2 || (index != last && last - index <= 2)) {
          outlineMessage(badOrder);
        } else {
          // Both controls move by the same shift as the point, so the tangent there keeps its
          // direction and lengths.
          px[prev] += dx;
          py[prev] += dy;
          px[next] += dx;
          py[next] += dy;
        }
        break;
      case KXB_START:
        // Moving the start by itself does not take the closing point along, so the two ends may
        // come apart; hence the message.
        outlineMessage(QObject::tr("[WARNING] possibly open contour in character %1.").arg(charNumber()));
        break;
      default:
        break;
    }
    // The switch falls through to here in every case, so the point itself moves even when its
    // surroundings were reported as out of order.
    px[index] = fx;
    py[index] = fy;
    if (index == last) {
      px[first] = fx;
      py[first] = fy;
    }
  }
  recalculate();
}

void QVYROutline::translate(float dx, float dy) {
  if (!canHoldAll()) return;
  kxb_translate(buffer_, 0, dx, dy);
  recalculate();
}

void QVYROutline::shiftSelectedPoints(const QTransform& m, unsigned options) {
  // Nothing is changed or rebuilt when there is nothing to move.
  if (m.isIdentity() || selection_.rangeCount() == 0 || !canHoldAll()) return;
  // saveOrigin and restoreOrigin bracket the edit. The restoring call comes after recalculate, so
  // it works on the updated header.
  saveOrigin();
  const int* flags = selectedPointFlags();
  int status = KXB_OK;
  double dx = 0, dy = 0;
  // A pure shift goes to the library, and only there does ShiftSmooth make a difference. Any other
  // matrix is applied here to each flagged point by itself, without adjusting its neighbours.
  if (isTranslation(m, &dx, &dy)) {
    status = kxb_set_selection(buffer_, flags, KXB_SELECT_POINTS);
    if (!status)
      status = (options & ShiftSmooth) ? kxb_shift_selected_points_fit(buffer_, float(dx), float(dy))
                             : kxb_shift_selected_points(buffer_, float(dx), float(dy));
  } else {
    float* px = xCoordinates();
    float* py = yCoordinates();
    const int n = pointCount();
    for (int i = 0; i < n && flags; ++i) {
      if (!flags[i]) continue;
      const QPointF q = m.map(QPointF(px[i], py[i]));
      px[i] = float(q.x());
      py[i] = float(q.y());
    }
  }
  recalculate();
  restoreOrigin();
  if (status)
    outlineMessage(QObject::tr("[ERROR] kxb_shift_selected_points() failed with error code %1").arg(status));
}

void QVYROutline::removeSelected() {
  const int mode = selection_.mode();
  // In the mode Points just the selected points go. In the modes from Contours to WholeGlyph each
  // contour that selectedContours names goes as a whole.
  if (mode == QVYROutlineSelection::Points) {
    if (!writeSelectionToBuffer(KXB_SELECT_POINTS)) return;
    const int status = kxb_remove_selected_points(buffer_);
    if (status)
      outlineMessage(QObject::tr("[ERROR] kxb_remove_selected_points() failed with error code %1.").arg(status));
    // The selection is read back after a failure too, so that the buffer's flags are dealt with
    // and the bezier data matches the points.
    readSelectionFromBuffer();
  } else if (mode >= QVYROutlineSelection::Contours && mode <= QVYROutlineSelection::WholeGlyph) {
    if (!writeSelectionToBuffer(KXB_SELECT_CONTOURS)) return;
    const int status = kxb_remove_selected_contours(buffer_);
    if (status)
      outlineMessage(QObject::tr("[ERROR] kxb_remove_selected_contours() failed with error code %1.").arg(status));
    readSelectionFromBuffer();
  }
}

bool QVYROutline::appendSelectedContours(const QVYROutline* other) {
  if (!other || !other->buffer_ || other->selection_.mode() < 1 || other->selection_.mode() > 4) return false;
  if (!writeSelectionToBuffer(0)) return false;
  kxb* source = other->buffer_;
  kxb* copy = nullptr;
  // Values of 0 and below are made equal, so two outlines without a usable size do not count as
  // different.
  const int32_t em = buffer_->units_per_em > 0 ? buffer_->units_per_em : 0;
  const int32_t otherEm = source->units_per_em > 0 ? source->units_per_em : 0;
  if (em != otherEm || kxb_get_kind(source) != kxb_get_kind(buffer_)) {
    // The conversion is done on a duplicate, so the points of the other outline stay as they are.
    // The duplicate is deleted on each way out once it exists.
    copy = kxb_duplicate(source);
    if (!copy) return false;
    source = copy;
    const int status = kxb_convert(source, em, kxb_get_kind(buffer_));
    if (status) {
      outlineMessage(QObject::tr("[ERROR] kxb_convert() failed with error code %1.").arg(status));
      kxb_delete(&copy);
      return false;
    }
  }
  // The other outline's contour flags, sized to the source's contours.
  QVYROutline* src = const_cast<QVYROutline*>(other);
  // Filling the flags writes to a member of the other outline, hence the cast. They come from its
  // own contours, not from those of the converted duplicate.
  const int* flags = src->selectedContourFlags();
  std::vector<int> sourceFlags(size_t(std::max(kxb_contour_count(source), 0)), 0);
  // The copy stops at the shorter of the two lists, so a contour of the source without a flag
  // keeps its 0 and is not appended.
  for (size_t i = 0; i < sourceFlags.size() && flags && i < src->contourFlags.size(); ++i) sourceFlags[i] = flags[i];
  kxb_set_selection(source, sourceFlags.empty() ? nullptr : sourceFlags.data(), KXB_SELECT_CONTOURS);
  const int status = kxb_append_selected_contours(buffer_, source);
  if (status)
    outlineMessage(QObject::tr("[ERROR] kxb_append_selected_contours() failed with error code %1.").arg(status));
  readSelectionFromBuffer();
  kxb_delete(&copy);
  return status == 0;
}

bool QVYROutline::editAtPoint(int (*edit)(kxb*, float, float), QPointF p, const char* failure) {
  // The library does not move the selection flags: the flags are taken
  // before and moved behind the new points afterwards.
  if (!writeSelectionToBuffer(KXB_SELECT_POINTS)) return false;
  const int before = pointCount();
  // The old points are kept to find out afterwards where the library put the new ones. pointFlags
  // was filled by writeSelectionToBuffer just above, and is copied because it may be refilled
  // later.
  std::vector<int16_t> oldLabels(labels(), labels() + before);
  std::vector<float> oldX(xCoordinates(), xCoordinates() + before), oldY(yCoordinates(), yCoordinates() + before);
  std::vector<int> oldFlags(pointFlags.begin(), pointFlags.end());
  saveOrigin();
  int status = edit(buffer_, float(p.x()), float(p.y()));
  // The header must fit the new number of points before the selection is read back, since that
  // also rebuilds the bezier data.
  if (!status) status = kxb_update_header(buffer_, 0, 1);
  readSelectionFromBuffer();
  restoreOrigin();
  const int after = pointCount();
  // If no point was added, the selection read back from the buffer stands.
  if (!status && after > before) {
    const int added = after - before;
    int k = 0;
    // k stops at the first point that differs from the old ones, which is taken as the place of
    // the insertion. If none differs, k ends at `before` and the new points are at the end.
    while (k < before && labels()[k] == oldLabels[size_t(k)] && xCoordinates()[k] == oldX[size_t(k)] &&
           yCoordinates()[k] == oldY[size_t(k)])
      ++k;
    std::vector<int> moved(size_t(after), 0);
    // Flags from k on move up by the number of added points, and the new points start unselected.
    // With 5 points grown to 8 and k = 3, flags 0 to 2 stay and flags 3 and 4 go to 6 and 7.
    for (int i = 0; i < before && i < int(oldFlags.size()); ++i) moved[size_t(i < k ? i : i + added)] = oldFlags[size_t(i)];
    setSelectionFromFlags(moved.data(), KXB_SELECT_POINTS);
  }
  // The text arrives untranslated, marked with QT_TR_NOOP by the caller, and is looked up only
  // here, with the status put in for %1.
  if (status) outlineMessage(QObject::tr(failure).arg(status));
  return status == KXB_OK;
}

bool QVYROutline::insertPoint(QPointF p) {
  // The text has to stand here as a literal, because the translation tools collect literals and
  // cannot see through the parameter of editAtPoint.
  return editAtPoint(kxb_insert_point, p, QT_TR_NOOP("[ERROR] Insert point failed with error code %1."));
}

bool QVYROutline::changePointLabel(QPointF p) {
  return editAtPoint(kxb_change_point_label, p, QT_TR_NOOP("[ERROR] Change point label failed with error code %1."));
}
