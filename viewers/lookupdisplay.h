// The base of the graphical lookup views of the layout viewer's Image page:
// given the GPOS or GSUB "LookupList" with the lookup's row selected, it
// works out the table, lookup index and type, lets the view accept or refuse
// the lookup, and keeps references to the lookup list and to the lookup's
// "SubTable" list, from which the views read the rest. It never changes the
// font.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "nodes/xnode.h"
#include "viewers/otfdisplay.h"

class QVYRffNode;

class OTFLookupDisplay : public OTFDisplay {
  Q_OBJECT

 public:
  // The tables a lookup can come from.
  enum : int32_t { NoTable = 0, GposTable = 1, GsubTable = 2 };

  explicit OTFLookupDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFLookupDisplay() override;

  // Takes the lookup of a "LookupList" list positioned on its row; a view
  // overrides it to refresh itself and calls the base first.
  virtual void setLookup(QVYRffNode* lookup);
  // Whether the view accepts the lookup now held: the base accepts any
  // lookup whose type was read.
  virtual bool canShowLookup();

  // "(<index>) Single Adjustment" and so on, by table and type.
  QString lookupTypeTitle() const;
  // "PosFormat" / "SubstFormat", and the subtable content node
  // "Positioning" / "Substitution"; empty without a table.
  QByteArray subtableFormatName() const;
  QByteArray subtableDataName() const;
  // The format of subtable row, 0 when it cannot be read.
  int32_t subtableFormat(int32_t row);

  // The font's bounding-box height in em with 5 % margin (1.333 without
  // metrics): glyph text views place row r at r x lineSpacing x ppem.
  double lineSpacing = 1.333;
  int32_t layoutTable = NoTable;
  int32_t lookupIndex = -1;
  int32_t lookupType = 0;
  // The lookup list (the reference drops the row; lookupIndex names it) and
  // the lookup's "SubTable" list, empty while no lookup is accepted.
  QVYRffXNode lookupRef;
  QVYRffXNode subTableRef;
};
