// A paint device whose engine records what is drawn (lines with the pen
// colour of the moment, rectangles, ellipses, paths and images), so tests
// can check shapes, sizes and colours without reading pixels.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>

#include <vector>

namespace quilltest {

// Every line (with the pen of the moment), rectangle, ellipse, path and
// text drawn.
class Recorder : public QPaintEngine {
 public:
  Recorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyPen) pen = state.pen();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  Type type() const override { return User; }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) this->lines.push_back({lines[i], pen.color(), pen});
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) this->rects.push_back(rects[i]);
  }
  void drawEllipse(const QRectF& r) override { ellipses.push_back(r); }
  void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.push_back({p, item.text()}); }
  void drawPath(const QPainterPath& path) override { paths.push_back(path); }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

  struct Line {
    QLineF line;
    QColor color;
    QPen pen;
  };
  QPen pen;
  std::vector<Line> lines;
  std::vector<QRectF> rects;
  std::vector<QRectF> ellipses;
  struct Text {
    QPointF position;
    QString text;
  };
  std::vector<Text> texts;
  std::vector<QPainterPath> paths;
};

class Device : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 1000;
      case PdmWidthMM:
      case PdmHeightMM:
        return 265;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0x7FFFFFFF;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
  mutable Recorder engine;
};

}  // namespace quilltest
