// The "Header" page of the consistency checker: the 'OS/2', 'head', 'hhea',
// 'post' and 'vhea' fields that must agree, bound to the font's nodes, with
// three repairs (weight and style, vertical metrics, caret slope).
#pragma once

#include "viewers/forms/OTFCheckerHead.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFCheckerHead : public OTFDisplay, public Ui::OTFCheckerHead {
  Q_OBJECT

 public:
  explicit OTFCheckerHead(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int fontIndex);
  // usWeightClass and macStyle from fsSelection.
  void checkWS();
  // The OS/2 ascender and descender fields from 'hhea'.
  void checkFM();
  // The 'hhea' caret slope from the 'post' italic angle.
  void checkIT();

 private:
  // Binds the fourteen editors; showMissing: a font that does not resolve
  // shows "none" in each (the form's empty editors stay before any font).
  void bindEditors(bool showMissing);
  // Repairs write nothing into a font that cannot be written.
  bool canRepair();
};
