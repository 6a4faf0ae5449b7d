// Collection nodes: the collection header and the font nodes by position.
#include "document/ttcnodes.h"

#include "document/mainnode.h"
#include "document/tabnode.h"
#include "nodes/nodeutil.h"
#include "nodes/validator.h"
#include "nodes/value.h"

// The header record is borrowed: the node keeps the bare pointer, and its destructor does not free
// it.
QVYRffTTCHeader::QVYRffTTCHeader(TTCHeader* h, QVYRffNode* parent, int access)
    : QVYRffStruct(parent, "TTCHeader", access) {
  setHeader(h);
}

QVYRffTTCHeader::~QVYRffTTCHeader() = default;

// Dropping the children makes the next load read their values from the new header, not the earlier
// one.
void QVYRffTTCHeader::setHeader(TTCHeader* h) {
  header = h;
  invalidateChildren();
}

void QVYRffTTCHeader::updateChildren() {
  markChildrenStale();
  if (header) {
    setChildInteger("Version", QVYRValidator::Fixed, int(header->Version), false, 1);
    setChildInteger("numFonts", QVYRValidator::ULong, int(header->numFonts), false, 1);
  }
  deleteStaleChildren();
}

// Copies child values back into the header record. A child that does not exist leaves its field
// unchanged.
void QVYRffTTCHeader::commit() {
  if (!header) return;
  if (auto* v = child<QVYRffValue>("Version")) QVYRff::moveValue(&header->Version, v, 4);
  if (auto* v = child<QVYRffValue>("numFonts")) QVYRff::moveValue(&header->numFonts, v, 4);
}

QVYRffTTCMainNode::QVYRffTTCMainNode(TTCFont* c, QVYRffNode* parent, int access) : QVYRffNode(parent, "TTC", access) {
  setCollection(c);
}

QVYRffTTCMainNode::~QVYRffTTCMainNode() = default;

void QVYRffTTCMainNode::setCollection(TTCFont* c) {
  ttc = c;
  invalidateChildren();
}

void QVYRffTTCMainNode::updateChildren() {
  markChildrenStale();
  // Without a collection or header nothing is kept, so the sweep at the end removes every child
  // still marked stale.
  if (ttc && ttc->header) {
    TTCHeader* h = ttc->header;
    if (auto* kept = child<QVYRffTTCHeader>("TTCHeader")) {
      kept->setHeader(h);
      keepChild(kept);
    } else {
      // The typed lookup also fails when a node of another class holds this name, so that node
      // goes first. Deleting null does nothing.
      delete child("TTCHeader");
      new QVYRffTTCHeader(h, this, 0);
    }
    // Capped so the index into fonts stays below MAXTTFS, whatever count the header states.
    const uint32_t n = h->numFonts < MAXTTFS ? h->numFonts : MAXTTFS;
    for (uint32_t i = 0; i < n; ++i) {
      // Names count from 1, so fonts[0] becomes "OTF1".
      const QByteArray name = "OTF" + QByteArray::number(i + 1);
      if (auto* font = child<QVYRffOTFMainNode>(name.constData())) {
        // An existing node is pointed at the font now in this position instead of being rebuilt.
        font->setSfntFont(h->fonts[i]);
        keepChild(font);
      } else {
        delete child(name.constData());
        new QVYRffOTFMainNode(h->fonts[i], this, name.constData(), 0);
      }
    }
  }
  deleteStaleChildren();
}
