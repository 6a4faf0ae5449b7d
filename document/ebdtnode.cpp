// The bitmap data node classes: the table node that keeps the raw bytes and
// the parsed data record side by side, its header and the byte list.
#include "document/ebdtnode.h"

#include <cstdlib>
#include <cstring>

#include "document/childkeep.h"
#include "document/eblcnode.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

// The location table node that links into this bitmap data table.
QVYRffEBLCNode* locationNode(QVYRffNode* node) {
  QVYRffOTFMainNode* font = otfMainNode(node);
  if (!font) return nullptr;
  return font->child<QVYRffEBLCNode>(QVYRff::isEqual(node->name(), "bdat") ? "bloc" : "EBLC");
}

}  // namespace

QVYRffEBDTNode::QVYRffEBDTNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffEBDTNode::~QVYRffEBDTNode() {
  QVYRffNode::deleteChildren();
  freeIntern();
}

SfntStatus QVYRffEBDTNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  SfntEbdt* parsed = nullptr;
  SfntStatus status = SfntExtIntEbdt(data, &parsed, size);
  // The raw copy first: the base class releases what freeIntern releases.
  if (status == SFNT_OK) status = QVYRffOTFExtTable::parseExtern(data, size);
  if (status != SFNT_OK) {
    // A record without its data copy would look parsed; none is kept.
    SfntFreeEbdt(&parsed);
    QVYRffOTFExtTable::freeIntern();
    return status;
  }
  record = parsed;
  // A location table parsed before keeps pointing at image bytes: now these.
  if (QVYRffEBLCNode* location = locationNode(this))
    if (location->location()) location->linkBitmapData(record);
  return SFNT_OK;
}

SfntStatus QVYRffEBDTNode::buildExtern(uint8_t** data, uint32_t* size) {
  if (!record || !record->data) return QVYRffOTFExtTable::buildExtern(data, size);
  *data = nullptr;
  *size = 0;
  // The data copy is at most INT32_MAX bytes, so the table fits 32 bits.
  const uint64_t length = uint64_t(record->length) + 4;
  auto* block = static_cast<uint8_t*>(std::calloc(SfntRound4(length), 1));
  if (!block) return SFNT_ERR_NO_MEMORY;
  SfntPutULong(record->version, block);
  if (record->length) std::memcpy(block + 4, record->data, record->length);
  *data = block;
  *size = uint32_t(length);
  return SFNT_OK;
}

void QVYRffEBDTNode::freeIntern() {
  if (record)
    if (QVYRffEBLCNode* location = locationNode(this)) location->unlinkBitmapData();
  if (auto* header = child<QVYRffEBDTHeader>("Header")) header->setIntern(nullptr);
  if (auto* list = child<QVYRffEBDTData>("Data")) list->setIntern(nullptr);
  SfntFreeEbdt(&record);
  QVYRffOTFExtTable::freeIntern();
}

void QVYRffEBDTNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) {
    tablenode::keepOrCreate<QVYRffEBDTHeader>(this, "Header", record);
    tablenode::keepOrCreate<QVYRffEBDTData>(this, "Data", record);
  }
  deleteStaleChildren();
}

QVYRffEBDTHeader::QVYRffEBDTHeader(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Header", access) {}

void QVYRffEBDTHeader::updateChildren() {
  markChildrenStale();
  if (auto* r = static_cast<SfntEbdt*>(intern()))
    setChildInteger("version", QVYRValidator::Fixed, int(r->version), false, 1);
  deleteStaleChildren();
}

void QVYRffEBDTHeader::commit() {
  auto* r = static_cast<SfntEbdt*>(intern());
  if (r && isLoaded()) QVYRff::moveValue(&r->version, child<QVYRffValue>("version"), 4);
}

QVYRffEBDTData::QVYRffEBDTData(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(record, parent, "Data", access) {
  capabilityBits = 0;
  columns = {"bitmaps"};
  setIntern(record);
}

void QVYRffEBDTData::setIntern(void* rec) {
  auto* r = static_cast<SfntEbdt*>(rec);
  bind(rec, r && r->data ? int(r->length) : 0);
}

void QVYRffEBDTData::createColumns() {
  if (!child("bitmaps")) new QVYRffValue(this, QVYRValidator::Byte, 0, true, "bitmaps", 1);
}

bool QVYRffEBDTData::loadRow(int row) {
  auto* r = static_cast<SfntEbdt*>(intern());
  if (!r || !r->data || row < 0 || uint32_t(row) >= r->length) return false;
  child<QVYRffValue>("bitmaps")->assignInt(r->data[row]);
  return true;
}
