// The font viewer's common base and the font viewer.
#pragma once

#include "app/ffdisplay.h"

class QVYRffFile;
class QVYRffOTF;

class OTFDisplay : public QVYRffDisplay {
  Q_OBJECT

 public:
  explicit OTFDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  virtual void setOTF(QVYRffOTF* document, uint fontIndex);
};

class OTFFontDisplay : public OTFDisplay {
  Q_OBJECT

 public:
  explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex) override;
  void setFocus();
  void print();
};
