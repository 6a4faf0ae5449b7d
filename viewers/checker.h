// The consistency checker window: a tab container holding the Header, Name,
// Version and Statistics pages on one font of a file, with the font
// selector of a collection. The window checks nothing itself.
#pragma once

#include "viewers/forms/OTFChecker.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFChecker : public OTFDisplay, public Ui::OTFChecker {
  Q_OBJECT

 public:
  explicit OTFChecker(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The current tab and the window geometry.
  void syncSettings(bool save) override;

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  // Moves the four pages to another font of the document they show.
  void setFontIndex(int fontIndex);
};
