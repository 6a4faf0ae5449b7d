// A font of ten glyphs made in code for the glyph model tests, reached
// through the glyph interface like a font document: glyph 4 has no metrics,
// glyph 5 metrics but no outline, the others a square.
#pragma once

#include <cstdint>
#include <vector>

#include "document/glyphfont.h"
#include "nodes/file.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"

namespace quilltest {

// Serves a fixed square outline and fixed metrics, so tests can work out expected numbers by hand.
// The metrics box 50,100 to 550,600 is the outline that glyphOutline() builds with square(50, 100,
// 500, 620); change the two together. Outline requests are counted and their last arguments kept,
// which lets a test see whether a result led to a new request.
inline QVYRBezierOutline* square(float x0, float y0, float side, double advance) {
  const float x[] = {x0, x0, x0 + side, x0 + side, x0};
  const float y[] = {y0, y0 + side, y0 + side, y0, y0};
  const int16_t l[] = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  return new QVYRBezierOutline(5, x, y, l, advance, x0, 1000, 800 - (y0 + side), 1000);
}

class FakeFont : public QVYRffFile, public QVYRffFont {
 public:
  // The vertical font box and the flag word vary per test; the other font metrics are constants.
  explicit FakeFont(double boxBottom = -200, double boxTop = 1000, uint32_t flags = 0x10002)
      : QVYRffFile("/fake/font.otf", 3), bottom(boxBottom), top(boxTop), fontFlagWord(flags) {
    setFileType(4);
  }
  uint32_t charIndexOfGid(uint32_t gid, uint32_t) override { return gid < 10 ? gid : QVYRffFont::noindex; }
  bool fontMetrics(uint32_t, double* upm, double* x0, double* y0, double* x1, double* y1, double* asc, double* desc,
                   double* typoAsc, double* typoDesc, double* winAsc, double* winDesc, int* flags) override {
    *upm = 1000;
    *x0 = -100;
    *y0 = bottom;
    *x1 = 1100;
    *y1 = top;
    *asc = 800;
    *desc = -200;
    *typoAsc = 750;
    *typoDesc = -250;
    *winAsc = 900;
    *winDesc = 300;
    *flags = int(fontFlagWord);
    return true;
  }
  bool glyphMetrics(uint32_t, uint32_t index, double* lsb, double* rsb, double* tsb, double* bsb, double* x0,
                    double* y0, double* x1, double* y1) override {
    // Refuses before any output is written, so the caller's variables keep their values.
    if (index == 4) return false;
    *lsb = 50;
    *rsb = 70;
    *tsb = 100;
    *bsb = 300;
    *x0 = 50;
    *y0 = 100;
    *x1 = 550;
    *y1 = 600;
    return true;
  }
  QVYROutline* glyphOutline(uint32_t, uint32_t index, double pw, double ph, double ux, double uy,
                            unsigned kind) override {
    // Counted and recorded ahead of the refusal for glyph 5, so a request that yields no outline
    // shows up too.
    ++outlineRequests;
    lastRequest = {pw, ph, ux, uy, double(kind)};
    if (index == 5) return nullptr;
    return square(50, 100, 500, 620);
  }
  int outlineRequests = 0;
  std::vector<double> lastRequest;

 private:
  double bottom, top;
  uint32_t fontFlagWord;
};

}  // namespace quilltest
