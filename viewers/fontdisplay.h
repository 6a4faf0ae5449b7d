// The font viewer. It is a small stand-in for now: it names the font and its
// glyph count; the glyph grid, its show options and printing come with the
// font viewer proper.
#pragma once

#include "viewers/otfdisplay.h"

class QLabel;
class QVYRffFile;
class QVYRffOTF;

class OTFFontDisplay : public OTFDisplay {
  Q_OBJECT

 public:
  explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The attached document (null before setOTF or after the file is closed)
  // and the font index given with it.
  QVYRffOTF* document() const;
  uint fontIndex() const { return index; }

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFocus();
  void print();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showTitle();

  uint index = 0;
  QLabel* titleLabel = nullptr;
  QLabel* gridNote = nullptr;
};
