// The graphics editor view: zoom over a base matrix, rubber band, ground
// items and the scene's functions.
#include "glyphmodel/editorview.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editorscene.h"

// Shows a graphics scene under a transform built from a base matrix and a zoom factor, and ties
// itself to an editor scene while one is shown. Base and zoom are stored apart and every change of
// either ends in applyMatrix, so one can change without losing the other. connectScene runs after
// each scene change and does nothing for a plain QGraphicsScene. A left press records the point
// from which the rubber band later starts, and scrolling carries that point along with the
// contents.
QVYRGraphicsEditorView::QVYRGraphicsEditorView(QWidget* parent) : QGraphicsView(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setZoomFactor(1.0);
  connectScene();
}

QVYRGraphicsEditorView::QVYRGraphicsEditorView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
  setFocusPolicy(Qt::StrongFocus);
  setZoomFactor(1.0);
  connectScene();
}

QVYRGraphicsEditorView::~QVYRGraphicsEditorView() {
  // A scene that outlives this part of the view, such as one the view owns
  // (deleted with the widget's children), must not reach it any more.
  if (QGraphicsScene* s = QGraphicsView::scene()) disconnect(s, nullptr, this, nullptr);
}

void QVYRGraphicsEditorView::setScene(QGraphicsScene* scene) {
  // A scene left behind no longer reaches this view (its end would take
  // the new scene away).
  if (QGraphicsScene* old = QGraphicsView::scene(); old && old != scene) {
    disconnect(old, nullptr, this, nullptr);
    if (viewport()) disconnect(old, nullptr, viewport(), nullptr);
  }
  QGraphicsView::setScene(scene);
  connectScene();
}

void QVYRGraphicsEditorView::connectScene() {
  auto* s = dynamic_cast<QVYRGraphicsEditorScene*>(QGraphicsView::scene());
  if (!s) return;
  if (QWidget* port = viewport()) {
    // Each connect follows a matching disconnect, so running this again for the same scene does
    // not make a slot fire twice.
    disconnect(s, &QVYRGraphicsEditorScene::groundChanged, port, qOverload<>(&QWidget::update));
    connect(s, &QVYRGraphicsEditorScene::groundChanged, port, qOverload<>(&QWidget::update));
  }
  disconnect(s, &QVYRGraphicsEditorScene::functionChanged, this, &QVYRGraphicsEditorView::updateFunctionAttributes);
  connect(s, &QVYRGraphicsEditorScene::functionChanged, this, &QVYRGraphicsEditorView::updateFunctionAttributes);
  disconnect(s, &QObject::destroyed, this, &QVYRGraphicsEditorView::forgetScene);
  connect(s, &QObject::destroyed, this, &QVYRGraphicsEditorView::forgetScene);
}

// destroyed is emitted from the QObject destructor, when the editor scene part is already gone, so
// nothing may be called on the sender here.
void QVYRGraphicsEditorView::forgetScene() { setScene(nullptr); }

void QVYRGraphicsEditorView::updateFunctionAttributes(QVYRGraphicsEditorFunction* fn, bool remove) {
  if (fn) fn->updateViewAttributes(this, remove);
}

// ---- zoom -----------------------------------------------------------------------------------

void QVYRGraphicsEditorView::applyMatrix() {
  // Starts from base each time, so zoom steps do not add up. The zoom acts before the base: with
  // base scale 4, offset 3 and zoom 2, x 10 lands on 10 * 2 * 4 + 3 = 83, and the offset itself is
  // not zoomed.
  QTransform m = base;
  m.scale(zoom, zoom);
  setTransform(m, false);
}

void QVYRGraphicsEditorView::setZoomFactor(qreal factor) {
  zoom = factor;
  applyMatrix();
}

void QVYRGraphicsEditorView::setZoomPercent(int percent) {
  zoom = percent / 100.0;
  applyMatrix();
}

void QVYRGraphicsEditorView::setZoom(QString text) {
  bool ok = false;
  // Whole percentages only: "150" gives 1.5, while "150%" fails to convert and leaves the zoom as
  // it is.
  const int value = text.toInt(&ok, 10);
  if (ok) setZoomFactor(value / 100.0);
}

// Divides the base scale out of the transform in force. Looking at x is enough because both axes
// share one zoom; the base's x scale must not be 0.
double QVYRGraphicsEditorView::currentZoom() const { return transform().m11() / base.m11(); }

// An inch is 25.4 mm, so 96 dpi gives about 3.78 pixels. Without a viewport both results are 0,
// which baseMatrix tests for.
void QVYRGraphicsEditorView::pixelsPerMillimetre(double* px, double* py) const {
  const QWidget* port = viewport();
  *px = port ? port->logicalDpiX() / 25.4 : 0;
  *py = port ? port->logicalDpiY() / 25.4 : 0;
}

void QVYRGraphicsEditorView::setBaseMatrix(double dx, double dy, double sx, double sy) {
  double px, py;
  pixelsPerMillimetre(&px, &py);
  base = QTransform(px * sx, 0, 0, py * sy, px * dx, py * dy);
  applyMatrix();
}

void QVYRGraphicsEditorView::baseMatrix(double& dx, double& dy, double& sx, double& sy) const {
  double px, py;
  pixelsPerMillimetre(&px, &py);
  // Undoes the pixel scaling of setBaseMatrix; with no pixel density it answers offset 0 and scale
  // 1 instead of dividing by 0.
  dx = px != 0 ? base.dx() / px : 0;
  sx = px != 0 ? base.m11() / px : 1;
  dy = py != 0 ? base.dy() / py : 0;
  sy = py != 0 ? base.m22() / py : 1;
}

void QVYRGraphicsEditorView::zoomTo(const QRectF* rect, bool out) {
  double next;
  if (!rect || rect->width() <= 0 || rect->height() <= 0) {
    next = out ? zoom / 2 : zoom * 2;
  } else {
    // The scene area that fits the viewport without scroll bars at the present zoom. If it is 800
    // by 600 and rect 400 by 200, the ratios are 2 and 3, and the smaller one keeps all of rect in
    // view.
    const QRectF visible = mapToScene(QRect(QPoint(0, 0), maximumViewportSize())).boundingRect();
    next = currentZoom() * std::min(visible.width() / rect->width(), visible.height() / rect->height());
  }
  next = std::clamp(next, 1.0 / 64, 64.0);
  setZoomFactor(next);
  // Centres after zooming, since the scroll position depends on the new transform. An empty rect,
  // which only halved or doubled the zoom, is still centred on.
  if (rect) centerOn(rect->center());
}

// ---- rubber band and ground items -----------------------------------------------------------

void QVYRGraphicsEditorView::showRubberBand(bool show) {
  if (show) {
    // A child of the viewport, so its geometry uses the same coordinates as pressed.
    if (!band) band = new QRubberBand(QRubberBand::Rectangle, viewport());
    band->setGeometry(QRect(pressed, QSize()));
    band->show();
  } else {
    delete band;
    band = nullptr;
  }
}

void QVYRGraphicsEditorView::mousePressEvent(QMouseEvent* event) {
  // Stored before the base class passes the press to the scene, so a rubber band shown in response
  // already starts here.
  if (event->button() == Qt::LeftButton) pressed = event->position().toPoint();
  QGraphicsView::mousePressEvent(event);
}

void QVYRGraphicsEditorView::mouseMoveEvent(QMouseEvent* event) {
  // normalized keeps the size positive when the drag goes up or left of the press.
  if (band) band->setGeometry(QRect(pressed, event->position().toPoint()).normalized());
  QGraphicsView::mouseMoveEvent(event);
}

void QVYRGraphicsEditorView::scrollContentsBy(int dx, int dy) {
  // pressed is in viewport pixels; moving it with the contents keeps it over the same scene point.
  pressed += QPoint(dx, dy);
  QGraphicsView::scrollContentsBy(dx, dy);
}

void QVYRGraphicsEditorView::drawBackground(QPainter* painter, const QRectF& rect) {
  if (auto* s = dynamic_cast<QVYRGraphicsEditorScene*>(QGraphicsView::scene()); s && painter)
    s->paintBackground(this, painter, rect);
}

void QVYRGraphicsEditorView::drawForeground(QPainter* painter, const QRectF& rect) {
  if (auto* s = dynamic_cast<QVYRGraphicsEditorScene*>(QGraphicsView::scene()); s && painter)
    s->paintForeground(this, painter, rect);
}
