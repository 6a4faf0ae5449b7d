// The editable outline on small outlines made in code: the outline blob and
// its bounds, the kinds and their units per em, selection clipping, point
// drags, shifts about the origin and point insertion.
#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outline/kxb.h"
#include "outlinemodel/coordinatetransform.h"
#include "outlinemodel/glyphoutline.h"

namespace glyphoutline_test {
namespace {

std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A closed square of side s at (x0, 0): start, three anchors, closing point.
std::unique_ptr<QVYRBezierOutline> square(float s, float x0 = 0, int em = 1000) {
  const std::vector<float> x = {x0, x0 + s, x0 + s, x0, x0};
  const std::vector<float> y = {0, 0, s, s, 0};
  const std::vector<int16_t> l = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  return std::make_unique<QVYRBezierOutline>(5, x.data(), y.data(), l.data(), s + 2 * x0, x0, 0, 0, em);
}

std::vector<unsigned char> blobOf(const QVYROutline& o) {
  unsigned size = 0;
  o.serialize(nullptr, &size);
  std::vector<unsigned char> out(size);
  unsigned length = size;
  o.serialize(out.data(), &length);
  EXPECT_EQ(length, size);
  return out;
}

TEST(GlyphOutlineBlob, SizesShortBuffersAndResolution) {
  const std::vector<float> x = {0, 100, 0}, y = {0, 100, 0};
  const std::vector<int16_t> l = {KXB_START, KXB_ANCHOR, KXB_ANCHOR};
  QVYRBezierOutline three(3, x.data(), y.data(), l.data(), 200, 0, 0, 0, 1000);
  ASSERT_TRUE(three.isValid());
  EXPECT_EQ(three.bezierData(), three.buffer());
  EXPECT_EQ(three.bezierPointCount(), three.pointCount());
  three.setSelection(QVYROutlineSelection(0, 2, QVYROutlineSelection::Contours));
  unsigned size = 0;
  three.serialize(nullptr, &size);
  EXPECT_EQ(size, 98u);

  // One byte short: nothing written, length 0.
  std::vector<unsigned char> out(size, 0xAB);
  unsigned length = size - 1;
  three.serialize(out.data(), &length);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(out, std::vector<unsigned char>(size, 0xAB));
  length = size;
  three.serialize(out.data(), &length);
  EXPECT_EQ(length, 98u);

  // Read into a 1000-unit outline, a 2048-unit blob keeps 1000 and takes
  // the points and the selection.
  auto big = square(700, 30, 2048);
  big->setSelection(QVYROutlineSelection(1, 2, QVYROutlineSelection::Points));
  const std::vector<unsigned char> blob = blobOf(*big);
  auto target = square(10);
  length = unsigned(blob.size());
  target->deserialize(blob.data(), &length);
  EXPECT_EQ(length, blob.size());
  EXPECT_EQ(target->unitsPerEm(), 1000);
  EXPECT_EQ(target->pointCount(), 5);
  EXPECT_EQ(target->xCoordinates()[1], 730.0f);
  EXPECT_EQ(target->selection(), big->selection());
  EXPECT_EQ(target->selection().mode(), QVYROutlineSelection::Points);

  // fromBlob takes the blob's own resolution and class.
  length = unsigned(blob.size());
  std::unique_ptr<QVYROutline> back(QVYROutline::fromBlob(blob.data(), &length));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(length, blob.size());
  EXPECT_EQ(back->outlineType(), 2);
  EXPECT_EQ(back->unitsPerEm(), 2048);
  EXPECT_EQ(back->advanceWidth(), 760);
  EXPECT_EQ(back->selection().first(0), 1u);
}

TEST(GlyphOutlineBlob, BrokenHeadersChangeNothing) {
  auto o = square(100);
  std::vector<unsigned char> blob = blobOf(*o);
  struct Case {
    const char* what;
    uint32_t a;      // kxb blob length written at offset 0 (0 keeps it)
    size_t length;   // bytes handed over
  };
  // A near 2^32 would wrap A + 8 past the length check in 32 bits.
  for (const Case& c : std::vector<Case>{{"wrapping length", 0xFFFFFFF8u, 0},
                                         {"wrapping length 2", 0xFFFFFFFCu, 0},
                                         {"one byte short", 0, 1},
                                         {"three bytes", 0, 3}}) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> b = blob;
    if (c.a) std::memcpy(b.data(), &c.a, 4);
    const unsigned given = c.length == 1 ? unsigned(b.size() - 1) : c.length == 3 ? 3u : unsigned(b.size());
    unsigned length = given;
    EXPECT_EQ(QVYROutline::fromBlob(b.data(), &length), nullptr);
    EXPECT_EQ(length, 0u);
    auto target = square(10);
    length = given;
    target->deserialize(b.data(), &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(target->xCoordinates()[1], 10.0f);
  }
  // Lengths that do not add up (a stray byte behind the kxb blob, counted
  // in its length): what was read stays, length 0.
  uint32_t a = 0;
  std::memcpy(&a, blob.data(), 4);
  std::vector<unsigned char> b(blob.begin(), blob.begin() + 4 + a);
  b.push_back(0);
  b.insert(b.end(), blob.begin() + 4 + a, blob.end());
  ++a;
  std::memcpy(b.data(), &a, 4);
  unsigned length = unsigned(b.size());
  std::unique_ptr<QVYROutline> read(QVYROutline::fromBlob(b.data(), &length));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(read->xCoordinates()[1], 100.0f);
}

TEST(GlyphOutlineKinds, FromKxbDefaultsTypesAndClones) {
  struct Case {
    int kind;
    int type;
    int em;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{KXB_KIND_QQ, 1, 2048, "QuadraticSplineOutline"},
                                         {KXB_KIND_BE, 2, 1000, "BezierOutline"},
                                         {KXB_KIND_IK, 3, 15000, "IkOutline"}}) {
    KxbPtr b;
    kxb_set_points(b.get(), 0, nullptr, nullptr, nullptr);
    kxb_set_kind(b.get(), c.kind);
    kxb_set_char_number(b.get(), 77);
    std::unique_ptr<QVYROutline> o(QVYROutline::fromKxb(b.get()));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->outlineType(), c.type);
    EXPECT_EQ(o->unitsPerEm(), c.em);
    EXPECT_STREQ(o->typeName(), c.name);
    EXPECT_EQ(o->charNumber(), -1);
    std::unique_ptr<QVYROutline> copy(o->clone());
    EXPECT_EQ(copy->outlineType(), c.type);
  }
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_SC);
  EXPECT_EQ(QVYROutline::fromKxb(b.get()), nullptr);

  // Which outlines take contours of which kind.
  QVYRQSplineOutline q(0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 2048);
  QVYRBezierOutline be(0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 1000);
  EXPECT_TRUE(q.acceptsType("BezierOutline"));
  EXPECT_TRUE(be.acceptsType("BezierOutline"));
  EXPECT_TRUE(be.acceptsType("QuadraticSplineOutline"));
  EXPECT_TRUE(be.acceptsType("IkOutline"));
  EXPECT_FALSE(q.acceptsType("IkOutline"));
  EXPECT_FALSE(q.acceptsType(nullptr));

  // A clone keeps the autohint flag and the selection, not the number.
  auto s = square(100);
  kxb_set_autohint_flag(s->buffer(), 1);
  s->setSelection(QVYROutlineSelection(1, 3, QVYROutlineSelection::Points));
  std::unique_ptr<QVYROutline> c(s->clone());
  EXPECT_NE(kxb_get_autohint_flag(c->buffer()), 0u);
  EXPECT_EQ(c->selection(), s->selection());
  EXPECT_EQ(c->newPointArray().size(), 5u);
}

TEST(GlyphOutlineSelection, ClippingAndFlags) {
  std::vector<float> x(20), y(20);
  std::vector<int16_t> l(20, KXB_ANCHOR);
  for (int i = 0; i < 20; ++i) x[size_t(i)] = float(i), y[size_t(i)] = float(i % 3);
  l[0] = KXB_START;
  x[19] = x[0], y[19] = y[0];
  QVYRBezierOutline o(20, x.data(), y.data(), l.data(), 100, 0, 0, 0, 1000);
  o.setSelection(QVYROutlineSelection(0, 1000, QVYROutlineSelection::ContoursInside));
  EXPECT_EQ(o.selection().mode(), QVYROutlineSelection::ContoursInside);
  ASSERT_EQ(o.selection().rangeCount(), 1u);
  EXPECT_EQ(o.selection().last(0), 19u);

  QVYRBezierOutline empty(0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 1000);
  empty.setSelection(QVYROutlineSelection(0, 1000, QVYROutlineSelection::Points));
  EXPECT_EQ(empty.selection().rangeCount(), 0u);

  // Mode 1 keeps indices beyond the points; the flags ignore them.
  o.setSelection(QVYROutlineSelection(QVYROutlineSelection::Points));
  o.selection().addRange(18, 40);
  EXPECT_EQ(o.selectedPoints().last(0), 40u);
  const int* flags = o.selectedPointFlags();
  EXPECT_EQ(flags[17], 0);
  EXPECT_EQ(flags[18], 1);
  EXPECT_EQ(flags[19], 1);

  // After a routine that left no flags the ranges go, the mode stays.
  o.selection().setMode(QVYROutlineSelection::Contours);
  ASSERT_TRUE(o.writeSelectionToBuffer(0));
  o.readSelectionFromBuffer();
  EXPECT_EQ(o.selection().rangeCount(), 0u);
  EXPECT_EQ(o.selection().mode(), QVYROutlineSelection::Contours);
}

TEST(GlyphOutlineEdits, DragsShiftsAndInsertion) {
  QVYRCoordinateTransform t;
  auto device = [&](double fx, double fy) {
    double X = 0, Y = 0;
    t.toDevice(fx, fy, &X, &Y);
    return std::pair<double, double>(X, Y);
  };
  // Dragging the closing point moves the start; dragging the start leaves
  // the closing point (and warns on a Bezier outline).
  auto s = square(100);
  auto [X, Y] = device(-10, -20);
  s->movePoint(4, X, Y, t);
  EXPECT_NEAR(s->xCoordinates()[0], -10, 1e-3);
  EXPECT_NEAR(s->yCoordinates()[0], -20, 1e-3);
  EXPECT_NEAR(s->xMin(), -10, 1e-3);
  const std::pair<double, double> start = device(5, 5);
  const std::string out = captured([&] { s->movePoint(0, start.first, start.second, t); });
  EXPECT_NE(out.find("[WARNING] possibly open contour in character -1."), std::string::npos) << out;
  EXPECT_NEAR(s->xCoordinates()[4], -10, 1e-3);

  // Identity or empty selection: nothing; a rotation maps the selection and
  // keeps the x origin (xMin - lsb).
  auto r = square(100, 50);
  const double origin = r->xMin() - r->leftSideBearing();
  r->shiftSelectedPoints(QTransform().rotate(30), 0);
  EXPECT_EQ(r->xCoordinates()[1], 150.0f);
  r->setSelection(QVYROutlineSelection(0, 4, QVYROutlineSelection::Points));
  EXPECT_TRUE(captured([&] { r->shiftSelectedPoints(QTransform(), 0); }).empty());
  QTransform rot;
  rot.rotate(30);
  r->shiftSelectedPoints(rot, 0);
  const QPointF p1 = rot.map(QPointF(150, 0));
  EXPECT_NEAR(r->xCoordinates()[1], p1.x(), 1e-3);
  EXPECT_NEAR(r->yCoordinates()[1], p1.y(), 1e-3);
  EXPECT_NEAR(r->xMin() - r->leftSideBearing(), origin, 1e-3);
  // A translation goes through the library's shift.
  r->shiftSelectedPoints(QTransform::fromTranslate(7, 0), 0);
  EXPECT_NEAR(r->xCoordinates()[1], p1.x() + 7, 1e-3);
  EXPECT_NEAR(r->xMin() - r->leftSideBearing(), origin, 1e-3);

  // Insertion on the bottom edge: the selected point (0, 100) keeps its
  // selection at its new index.
  auto i = square(100);
  i->setSelection(QVYROutlineSelection(3, 3, QVYROutlineSelection::Points));
  bool inserted = false;
  captured([&] { inserted = i->insertPoint(QPointF(50, 0)); });
  ASSERT_TRUE(inserted);
  ASSERT_EQ(i->pointCount(), 6);
  ASSERT_EQ(i->selection().rangeCount(), 1u);
  const int at = int(i->selection().first(0));
  EXPECT_EQ(at, 4);
  EXPECT_EQ(i->xCoordinates()[at], 0.0f);
  EXPECT_EQ(i->yCoordinates()[at], 100.0f);

  // An outline that could not be made refuses both edits.
  std::vector<float> huge(0x8000);
  std::vector<int16_t> hugeLabels(0x8000, KXB_ANCHOR);
  std::string msg = captured([&] {
    QVYRBezierOutline tooMany(0x8000, huge.data(), huge.data(), hugeLabels.data(), 0, 0, 0, 0, 1000);
    EXPECT_FALSE(tooMany.isValid());
    EXPECT_FALSE(tooMany.insertPoint(QPointF(0, 0)));
    EXPECT_FALSE(tooMany.changePointLabel(QPointF(0, 0)));
  });
  EXPECT_NE(msg.find("[ERROR] QVYROutline constructor failed."), std::string::npos) << msg;

  // Translation moves every point, not the metrics.
  auto m = square(100);
  m->translate(3, 4);
  EXPECT_EQ(m->xCoordinates()[2], 103.0f);
  EXPECT_EQ(m->advanceWidth(), 100);
  EXPECT_TRUE(m->setHMetrics(300, 12));
  EXPECT_EQ(m->leftSideBearing(), 12);
}

// Appending tells whether the contours came in: an IK outline cannot take
// cubic contours and stays as it was.
TEST(GlyphOutlineEdits, AppendReportsWhetherItAppended) {
  auto source = square(100);
  QVYROutlineSelection all(1);
  all.addRange(0, (unsigned long)(source->pointCount() - 1));
  source->setSelection(all);
  QVYRBezierOutline be(0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 2048);
  EXPECT_TRUE(be.appendSelectedContours(source.get()));
  EXPECT_EQ(be.pointCount(), source->pointCount());
  EXPECT_EQ(be.xCoordinates()[1], 204.8f);
  QVYRIkOutline ik(0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 15000);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ik.appendSelectedContours(source.get()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("kxb_convert() failed with error code 111"),
            std::string::npos);
  EXPECT_EQ(ik.pointCount(), 0);
}

}  // namespace
}  // namespace glyphoutline_test
