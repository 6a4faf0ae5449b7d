// Table directory nodes: the offset table as a struct and the directory
// entries as a read-only list.
#include "document/dirnodes.h"

#include "document/tabnode.h"
#include "nodes/validator.h"
#include "nodes/value.h"

// Presents a font's parsed table directory through nodes that only point to it. The struct turns
// the header fields into child values when it is rebuilt, while the list fills its four columns
// from one directory entry as each row is loaded. Text dumps are passed on to the parent node.
QVYRffOTFDirHeader::QVYRffOTFDirHeader(TDHeader* h, QVYRffNode* parent, int access)
    : QVYRffStruct(parent, "TDHeader", access), header(h) {}

QVYRffOTFDirHeader::~QVYRffOTFDirHeader() = default;

bool QVYRffOTFDirHeader::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

void QVYRffOTFDirHeader::updateChildren() {
  markChildrenStale();
  if (header) {
    // The conversion keeps the bit pattern for the Fixed field: 0x00010000 goes in as 65536 and
    // stands for 1.0.
    setChildInteger("version", QVYRValidator::Fixed, int(header->version), true, 1);
    setChildInteger("numTables", QVYRValidator::UShort, header->numTables, false, 1);
    setChildInteger("searchRange", QVYRValidator::UShort, header->searchRange, false, 1);
    setChildInteger("entrySelector", QVYRValidator::UShort, header->entrySelector, false, 1);
    setChildInteger("rangeShift", QVYRValidator::UShort, header->rangeShift, false, 1);
  }
  deleteStaleChildren();
}

QVYRffOTFTDList::QVYRffOTFTDList(SfntFont* f, QVYRffNode* parent, int access)
    : QVYRffList(parent, "TDEntry", access) {
  columns = {"tag", "checkSum", "offset", "length"};
  // The columns have to exist before any row is loaded, because loadRow() uses the child values
  // without a null check.
  ensureColumns();
  setFont(f);
}

QVYRffOTFTDList::~QVYRffOTFTDList() = default;

void QVYRffOTFTDList::setFont(SfntFont* f) {
  font = f;
  // The entry array counts, not just the header: without it the list is empty even if numTables is
  // not zero.
  setRowCount(font && font->header && font->header->entries ? font->header->numTables : 0);
}

bool QVYRffOTFTDList::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

void QVYRffOTFTDList::createColumns() {
  if (!child("tag")) new QVYRffValue(this, QVYRValidator::Char4, 0, false, "tag", 1);
  if (!child("checkSum")) new QVYRffValue(this, QVYRValidator::ULong, 0, true, "checkSum", 1);
  if (!child("offset")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "offset", 1);
  if (!child("length")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "length", 1);
}

bool QVYRffOTFTDList::loadRow(int row) {
  if (!font || !font->header || !font->header->entries || row < 0 || row >= int(font->header->numTables))
    return false;
  const TDEntry& e = font->header->entries[row];
  child<QVYRffValue>("tag")->assignInt(int(e.tag));
  // Checksums often have the top bit set and turn negative as an int; the 32 bits stay the same,
  // so 0xFFFFFFFF is passed as -1.
  child<QVYRffValue>("checkSum")->assignInt(int(e.checkSum));
  child<QVYRffValue>("offset")->assignInt(int(e.offset));
  child<QVYRffValue>("length")->assignInt(int(e.length));
  return true;
}
