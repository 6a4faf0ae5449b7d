// Table-node bases: capabilities, and attaching internal records.
#include "document/tabnode.h"

QVYRffOTFTabNode::QVYRffOTFTabNode(QVYRffNode* parent, const char* tag, int access)
    : QVYRffNode(parent, tag, access) {
  addCapabilities(Copyable);
}

QVYRffOTFTabNode::~QVYRffOTFTabNode() = default;

QVYRffOTFTabList::QVYRffOTFTabList(void* intern, QVYRffNode* parent, const char* name, int access)
    : QVYRffList(parent, name, access), internArray(intern) {
  addCapabilities(Removable | Copyable | Growable);
}

QVYRffOTFTabList::~QVYRffOTFTabList() = default;

void QVYRffOTFTabList::setIntern(void* array) { internArray = array; }

void QVYRffOTFTabList::bind(void* array, int count) {
  internArray = array;
  setRowCount(count);
  ensureColumns();
}

QVYRffOTFTabStruct::QVYRffOTFTabStruct(void* intern, QVYRffNode* parent, const char* name, int access)
    : QVYRffStruct(parent, name, access), internRecord(intern) {}

QVYRffOTFTabStruct::~QVYRffOTFTabStruct() = default;

void QVYRffOTFTabStruct::setIntern(void* record) {
  internRecord = record;
  invalidateChildren();
}
