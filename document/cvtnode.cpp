// 'cvt ' table node and its value list.
#include "document/cvtnode.h"

#include "fontlib/basics.h"
#include "nodes/validator.h"
#include "nodes/value.h"

// Holds the control values in one parsed record owned by the table node and lets a list edit them
// in place. updateChildren() loads the record and hands its pointer to the list, whose rows then
// read from and write to the same array. buildExtern() turns that array back into table bytes, so
// edits need no separate transfer to the node.
QVYRffCvtNode::QVYRffCvtNode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "cvt ", access) {
  tableTag = SFNT_TAG('c', 'v', 't', ' ');
  addCapabilities(Removable);
}

QVYRffCvtNode::~QVYRffCvtNode() { QVYRffCvtNode::freeIntern(); }

SfntStatus QVYRffCvtNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  return SfntExtIntCvt(data, &cvt, size);
}

SfntStatus QVYRffCvtNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // Both outputs are already cleared here, so a build without a record hands back no block and a
  // size of zero.
  if (!cvt) return SFNT_ERR_BAD_DATA;
  return SfntIntExtCvt(cvt, data, size);
}

void QVYRffCvtNode::freeIntern() { SfntFreeCvt(&cvt); }

void QVYRffCvtNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (cvt) {
    if (auto* list = child<QVYRffCvtList>("List")) {
      list->setIntern(cvt);
      // Exempts the rebound list from deleteStaleChildren() below; without a record the list stays
      // marked and is removed.
      keepChild(list);
    } else {
      new QVYRffCvtList(cvt, this, 0);
    }
  }
  deleteStaleChildren();
}

QVYRffCvtList::QVYRffCvtList(SfntCvt* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "List", access) {
  // Values are edited in place; the table keeps its length.
  capabilityBits = 0;
  columns = {"Value"};
  setIntern(record);
}

QVYRffCvtList::~QVYRffCvtList() = default;

void QVYRffCvtList::setIntern(void* record) {
  cvt = static_cast<SfntCvt*>(record);
  internArray = record;
  setRowCount(cvt && cvt->values ? int(cvt->count) : 0);
  ensureColumns();
}

void QVYRffCvtList::createColumns() {
  if (!child("Value")) new QVYRffValue(this, QVYRValidator::FWord, 0, false, "Value", 2);
}

bool QVYRffCvtList::loadRow(int row) {
  if (!cvt || !cvt->values || row < 0 || uint32_t(row) >= cvt->count) return false;
  if (auto* v = child<QVYRffValue>("Value")) v->assignInt(cvt->values[row]);
  return true;
}

void QVYRffCvtList::storeRow() {
  if (!cvt || !cvt->values || current < 0 || uint32_t(current) >= cvt->count) return;
  // The cast narrows to the 16 signed bits of a table entry: -20 is stored as 0xFFEC.
  if (auto* v = child<QVYRffValue>("Value")) cvt->values[current] = int16_t(v->intValue());
}
