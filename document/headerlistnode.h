// A table node whose parsed record shows as two children: the "Header"
// struct and the "List" row cursor, both bound to the record with setIntern.
// Codec names the record type and the table's parse, build and free
// routines; the node owns the record from parse to free.
#pragma once

#include <cstdint>

#include "document/childkeep.h"
#include "document/tabnode.h"

// Codec needs:
//   using Table = <record>;
//   static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
//   static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
//   static void release(Table** table);
template <class Codec, class Header, class List>
class QVYRffHeaderListNode : public QVYRffOTFTabNode {
 public:
  using Table = typename Codec::Table;

  QVYRffHeaderListNode(QVYRffNode* parent, const char* name, uint32_t tag, int access)
      : QVYRffOTFTabNode(parent, name, access) {
    tableTag = tag;
    addCapabilities(Removable);
  }
  ~QVYRffHeaderListNode() override {
    QVYRffNode::deleteChildren();
    releaseTable();
  }

  const void* intern() const override { return table; }

  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override {
    freeIntern();
    Table* parsed = nullptr;
    const SfntStatus status = Codec::parse(this, data, size, &parsed);
    if (status != SFNT_OK) {
      Codec::release(&parsed);
      return status;
    }
    table = parsed;
    return SFNT_OK;
  }

  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override {
    *data = nullptr;
    *size = 0;
    if (!table) return SFNT_OK;
    return Codec::build(this, table, data, size);
  }

  void freeIntern() override { releaseTable(); }

  void updateChildren() override {
    loadIntern();
    markChildrenStale();
    if (table) {
      tablenode::keepOrCreate<Header>(this, "Header", table);
      tablenode::keepOrCreate<List>(this, "List", table);
    }
    deleteStaleChildren();
  }

 protected:
  Table* table = nullptr;

 private:
  // The children keep no pointer into the released record.
  void releaseTable() {
    if (auto* header = child<Header>("Header")) header->setIntern(nullptr);
    if (auto* list = child<List>("List")) list->setIntern(nullptr);
    Codec::release(&table);
  }
};
