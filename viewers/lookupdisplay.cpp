// The lookup views' base: the lookup taken from its list row, its title and
// the names of its subtable fields.
#include "viewers/lookupdisplay.h"

#include "document/mainnode.h"
#include "fontlib/layout.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "viewers/viewerhelpers.h"

// Turns a list positioned on a lookup row into the state the lookup views read: table, row index,
// type, line spacing and node references. setLookup resets the values and works them out in
// stages, each resting on the one before: the table from the node path, the row from the list, the
// type from that row, and the references only once the virtual canShowLookup accepts. The title,
// field-name and format methods read that result, so they depend on setLookup having run.
OTFLookupDisplay::OTFLookupDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  // The reference relays every change of the font file.
  connect(&node, qOverload<>(&QVYRffXNode::formatChanged), this, &QVYRffDisplay::watchFormat);
}

OTFLookupDisplay::~OTFLookupDisplay() {
  subTableRef.clear();
  lookupRef.clear();
}

// A null lookup leaves NoTable, index -1 and type 0, which the base canShowLookup refuses. An
// override must keep refusing type 0, because the accepting branch dereferences lookup.
void OTFLookupDisplay::setLookup(QVYRffNode* lookup) {
  layoutTable = NoTable;
  lookupIndex = -1;
  lookupType = 0;
  subTableRef.clear();

  QVYRffOTFMainNode* font = otfMainNode(lookup, 0);
  node = font;
  double width = 0;
  fontBoxSizeInEm(qobject_cast<QVYRffFile*>(node.owner()), font ? otfFontIndex(font) : 0, &lineSpacing, &width);

  if (lookup) {
    const QByteArray path = lookup->path();
    if (path.contains("GPOS/LookupList"))
      layoutTable = GposTable;
    else if (path.contains("GSUB/LookupList"))
      layoutTable = GsubTable;
  }
  if (layoutTable != NoTable) {
    auto* list = qobject_cast<QVYRffList*>(lookup);
    lookupIndex = list ? list->currentRow() : -1;
  }
  // An index other than -1 means that a table was found and the list cast succeeded, so lookup is
  // not null here.
  if (lookupIndex != -1) {
    bool ok = false;
    const int type = lookup->valueInt("LookupType", &ok);
    lookupType = ok ? type : 0;
  }
  if (canShowLookup()) {
    // The row's "SubTable" child, taken as it is: a path lookup would leave
    // the list without its row.
    lookup->ensureLoaded();
    subTableRef = lookup->child("SubTable");
    lookupRef = lookup;
  }
}

bool OTFLookupDisplay::canShowLookup() { return lookupType != 0; }

QString OTFLookupDisplay::lookupTypeTitle() const {
  // A title's position is its lookup type minus 1, so the order must follow the type numbers.
  // QT_TR_NOOP only marks the text; tr() translates it when it is used.
  static const char* const gpos[] = {QT_TR_NOOP("(%1) Single Adjustment"),
                                     QT_TR_NOOP("(%1) Pair Adjustment"),
                                     QT_TR_NOOP("(%1) Cursive Attachment"),
                                     QT_TR_NOOP("(%1) Mark to Base Attachment"),
                                     QT_TR_NOOP("(%1) Mark to Ligature Attachment"),
                                     QT_TR_NOOP("(%1) Mark to Mark Attachment"),
                                     QT_TR_NOOP("(%1) Contextual Positioning"),
                                     QT_TR_NOOP("(%1) Chaining Contextual Positioning")};
  static const char* const gsub[] = {QT_TR_NOOP("(%1) Single Substitution"),
                                     QT_TR_NOOP("(%1) Multiple Substitution"),
                                     QT_TR_NOOP("(%1) Alternate Substitution"),
                                     QT_TR_NOOP("(%1) Ligature Substitution"),
                                     QT_TR_NOOP("(%1) Contextual Substitution"),
                                     QT_TR_NOOP("(%1) Chaining Contextual Substitution")};
  const QString index = QString::number(lookupIndex);
  const QString type = QString::number(lookupType);
  switch (layoutTable) {
    // With index 3, type 2 picks gpos[1] and gives "(3) Pair Adjustment". A type outside the range
    // never reaches the array and is shown by its number instead.
    case GposTable:
      if (lookupType >= GPOS_SINGLE_TYPE && lookupType <= GPOS_CHAINED_CONTEXT_TYPE)
        return tr(gpos[lookupType - 1]).arg(index);
      return tr("(%1) Unknown GPOS Lookup Type %2").arg(index, type);
    case GsubTable:
      if (lookupType >= GSUB_SINGLE_TYPE && lookupType <= GSUB_CHAINING_CONTEXT_TYPE)
        return tr(gsub[lookupType - 1]).arg(index);
      return tr("(%1) Unknown GSUB Lookup Type %2").arg(index, type);
    default:
      return tr("Unknown OTF Layout Table");
  }
}

QByteArray OTFLookupDisplay::subtableFormatName() const {
  if (layoutTable == GposTable) return QByteArrayLiteral("PosFormat");
  if (layoutTable == GsubTable) return QByteArrayLiteral("SubstFormat");
  return QByteArray();
}

QByteArray OTFLookupDisplay::subtableDataName() const {
  if (layoutTable == GposTable) return QByteArrayLiteral("Positioning");
  if (layoutTable == GsubTable) return QByteArrayLiteral("Substitution");
  return QByteArray();
}

// Returns 0 both without a table and on a failed read, so callers need only one test for an
// unusable subtable.
int32_t OTFLookupDisplay::subtableFormat(int32_t row) {
  const QByteArray name = subtableFormatName();
  if (name.isEmpty()) return 0;
  bool ok = false;
  const int format = subTableRef.valueInt(row, name.constData(), &ok);
  return ok ? format : 0;
}
