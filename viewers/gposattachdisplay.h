// The GPOS attachment lookup views (mark-to-base, mark-to-ligature and
// mark-to-mark). OTFGPOSDisplay4, the one the layout viewer's Image page
// places, draws one chosen base glyph with its anchor for the chosen mark's
// class and the mark glyph moved so that its anchor meets it, with both
// anchors' coordinates bound to line editors. OTFGPOSDisplay2 lays every mark
// and base glyph of the lookup out on one glyph text line with all their
// anchors marked; it only shows. The two share one ppem.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

#include "glyphmodel/editorfunction.h"
#include "nodes/xnode.h"
#include "viewers/forms/OTFGPOSDisplay2.h"
#include "viewers/forms/OTFGPOSDisplay4.h"
#include "viewers/lookupdisplay.h"

class QGraphicsSceneMouseEvent;

// The mouse function of the mark attachment view's scene: it reports presses
// and releases on standard output and changes nothing.
class OTFGPOSDisplay4Function : public QVYRGraphicsEditorFunction {
  Q_OBJECT

 public:
  explicit OTFGPOSDisplay4Function(QObject* parent = nullptr);

  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};

class OTFGPOSDisplay4 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay4 {
  Q_OBJECT

 public:
  explicit OTFGPOSDisplay4(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGPOSDisplay4() override;

  // Reads subtable 0's mark and base arrays and starts at the combos'
  // current items; a lookup of several subtables is warned about.
  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  void syncSettings(bool save) override;

  static constexpr int32_t none = -1;

  // Glyph image, grey-scale rendering and the lookup views' bits; the base
  // adds its box, caption and the marks with their class numbers.
  uint32_t markShowFlags = 0xA40001;
  uint32_t baseShowFlags = 0xA50091;
  int32_t markClass = none;
  int32_t markRow = none;
  int32_t baseRow = none;
  uint32_t markGlyph = noindex;
  uint32_t baseGlyph = noindex;
  QColor markColor{0, 0, 255, 128};
  QColor baseColor{0, 0, 0, 255};
  // The mark and base arrays of subtable 0, and the X and Y coordinates of
  // the current mark's anchor and of the base anchor of the mark's class.
  QVYRffXNode markArrayRef;
  QVYRffXNode baseArrayRef;
  QVYRffXNode markXRef;
  QVYRffXNode markYRef;
  QVYRffXNode baseXRef;
  QVYRffXNode baseYRef;

 public slots:
  void watchFormat() override;
  void selectMarkGlyph(int index);
  void selectBaseGlyph(int index);
  void selectLigatureComponent(int component);
  void selectPpem(int ppem);

 private:
  // The lookup type while a GPOS lookup is held, else 0.
  int attachmentType() const { return layoutTable == GposTable ? lookupType : 0; }
  // The anchor list of base row r (type 5: that of component c).
  QVYRffXNode baseAnchors(int r, int c) const;
  void setComponentRange(int r);
  void selectMarkRecord(int r);
  void selectBaseRecord(int r, int c);
  void setMarkTitle();
  void setBaseTitle();
  void bindMarkEditors();
  void bindBaseEditors();
  void updateScene();
};

class OTFGPOSDisplay2 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay2 {
  Q_OBJECT

 public:
  explicit OTFGPOSDisplay2(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGPOSDisplay2() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  void syncSettings(bool save) override;

 public slots:
  void watchFormat() override;
  void updateTextWidget();
};
