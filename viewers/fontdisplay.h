// The font viewer: every glyph of one font of an opened file as a grid of
// glyph cells, laid out by glyph index, CID or one 'cmap' subtable, narrowed
// by code and variation-selector ranges, with the cells' display options,
// columns and margin, and printing of the glyph set as shown. A thin
// controller between its form and the glyph overview grid.
#pragma once

#include "outlinemodel/indexranges.h"
#include "viewers/forms/OTFFontDisplay.h"
#include "viewers/otfdisplay.h"

class QVYRffFile;
class QVYRffOTF;

class OTFFontDisplay : public OTFDisplay, public Ui::OTFFontDisplay {
  Q_OBJECT

 public:
  explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The attached document (null before setOTF or after the file is closed).
  QVYRffOTF* document() const;
  uint encoding() const;
  uint fontIndex() const;
  uint showFlags() const;

  void syncSettings(bool save) override;

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int index);
  void setFocus();
  void setCmapSubtable(int index);
  void setEmptyCodeSelection(const QString& text);
  void setCodeSelection(const QString& text);
  void setEmptyVarselSelection(const QString& text);
  void setVarselSelection(const QString& text);
  void print();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void clearRanges();
  VYRIndexSelection confirmedRanges(QComboBox* combo, const QString& text);
};
