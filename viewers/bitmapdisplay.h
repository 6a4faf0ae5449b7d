// The bitmap viewer: the embedded bitmap strikes of one font. The user picks
// the table pair, a strike size and a glyph of the strike (by scroll bar or
// GID); the glyph cell draws that glyph's bitmap at the strike's pixel size
// and eight line edits show and edit the glyph's bitmap metrics in place.
#pragma once

#include "nodes/xnode.h"
#include "viewers/forms/OTFBitmapDisplay.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFBitmapDisplay : public OTFDisplay, public Ui::OTFBitmapDisplay {
  Q_OBJECT

 public:
  explicit OTFBitmapDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFBitmapDisplay() override;

  void syncSettings(bool save) override;

  // 0 no bitmap table, 1 the only pair the font has, 3 'EBLC'/'EBDT',
  // 5 'bloc'/'bdat'.
  int bitmapTableKind() const;
  // The GID of the strike row under the scroll bar, noindex when unreadable.
  uint32_t currentGid();
  // The row to move to for a GID typed into the spin box: steps from the
  // current row toward target, so the arrows reach the next glyph present.
  uint32_t strikeRowForGid(uint32_t target);
  // The row holding exactly this GID, noindex when the strike lacks it.
  uint32_t strikeRowOfGid(uint32_t target);
  // The first row whose GID is at or above target (the last row when all
  // lie below), noindex without rows or with an unreadable GID.
  uint32_t strikeRowAtOrAbove(uint32_t target);
  // "<strike path>#<row>/metrics/<field>" of the current row.
  QByteArray metricPath(const char* field) const;

  const QVYRffXNode& sizeTable() const { return sizeTableRef; }
  const QVYRffXNode& strike() const { return strikeRef; }

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int index);
  void setEbdtBdatIndex();
  void setSizeIndex();
  void setStrikeIndex();
  void setNextGID(int gid);

 private:
  // The refresh chain; each slot enters it at its own step.
  void refreshFrom(int step);
  void updateTableCombo();
  void updateBitmapSource();
  void updateSizeTable();
  void updateSizeCombo();
  void updatePixelSize();
  void updateStrike();
  void updateStrikeScroll();
  void updateGidRange();
  void updateGlyph();
  void updateGidSpinBox();
  void updateMetricEditors();
  QString glyphCaption(uint32_t gid);

  QVYRffXNode sizeTableRef;
  QVYRffXNode strikeRef;
  // A GID typed that the strike lacks, named in the caption while the
  // nearest glyph is shown; noindex otherwise.
  uint32_t missingGid = noindex;
  // The GID shown before another strike size or table pair was chosen: the
  // new strike shows it again (or, lacking it, names it beside the nearest
  // glyph above); noindex otherwise.
  uint32_t keptGid = noindex;
};
