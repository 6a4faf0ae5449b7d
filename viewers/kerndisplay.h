// The 'kern' table viewer: the user picks a subtable of the font's 'kern'
// table, edits its pairs in the node grid, and sees the selected pair at a
// chosen ppem twice, unkerned in grey and kerned in black over it.
#pragma once

#include <cstdint>

#include "nodes/xnode.h"
#include "viewers/forms/OTFKernDisplay.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFKernDisplay : public OTFDisplay, public Ui::OTFKernDisplay {
  Q_OBJECT

 public:
  explicit OTFKernDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFKernDisplay() override;

  void syncSettings(bool save) override;

  // The show flags of the preview glyphs; the box and caption bits (0xA0)
  // are added for the grey left and the black right glyph only.
  uint32_t previewShowFlags() const { return previewFlags; }
  const QVYRffXNode& kernList() const { return kernListRef; }
  const QVYRffXNode& pairs() const { return pairsRef; }

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int index);
  void setSubtableIndex(int row);
  void updateTextView();
  void watchFormat() override;

 private:
  void fillSubtableCombo();

  uint32_t previewFlags = 0;
  QVYRffXNode kernListRef;
  QVYRffXNode pairsRef;
};
