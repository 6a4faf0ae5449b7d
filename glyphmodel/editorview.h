// The view of a graphics editor scene: a zoom factor over a base matrix
// given in millimetres of screen, a rubber band from the last left press,
// the scene's ground items painted behind and above its items, and the
// link through which the scene's functions adjust the view.
#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QTransform>

class QRubberBand;
class QVYRGraphicsEditorFunction;

class QVYRGraphicsEditorView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit QVYRGraphicsEditorView(QWidget* parent = nullptr);
  QVYRGraphicsEditorView(QGraphicsScene* scene, QWidget* parent = nullptr);
  ~QVYRGraphicsEditorView() override;

  // Shows the scene and links an editor scene to the view.
  void setScene(QGraphicsScene* scene);
  // Connects an editor scene's ground repaints, function changes and end;
  // each connection is made once however often this runs.
  void connectScene();

  // The view's zoom against its base matrix.
  double currentZoom() const;
  // Offsets and scales in millimetres of the screen (a negative sy turns y up).
  void setBaseMatrix(double dx, double dy, double sx, double sy);
  void baseMatrix(double& dx, double& dy, double& sx, double& sy) const;
  // Zooms to show rect, or by two (out: halves) without one; the zoom
  // stays within 1/64 and 64.
  void zoomTo(const QRectF* rect, bool out);
  // The rubber band from the last left press, made or taken away.
  void showRubberBand(bool show);
  QRubberBand* rubberBand() const { return band; }
  QPoint pressPoint() const { return pressed; }

 public slots:
  void setZoom(QString text);
  void setZoomPercent(int percent);
  void setZoomFactor(qreal factor);
  void forgetScene();
  void updateFunctionAttributes(QVYRGraphicsEditorFunction* fn, bool remove);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  void applyMatrix();
  void pixelsPerMillimetre(double* px, double* py) const;

  QRubberBand* band = nullptr;
  QPoint pressed;
  QTransform base;
  double zoom = 1;
};
