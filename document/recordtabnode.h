// A table node whose parsed record shows as a fixed set of children (a
// "Struct", or a "Header" and a "List"), each bound to the record with
// setIntern. Codec names the record type, the children's names and the
// table's parse, build and free routines; the node owns the record from
// parse to free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "document/childkeep.h"
#include "document/tabnode.h"

// Codec needs:
//   using Table = <record>;
//   static constexpr const char* childNames[] = {<one name per child class>};
//   static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
//   static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
//   static void release(Table** table);
template <class Codec, class... Children>
class QVYRffRecordTabNode : public QVYRffOTFTabNode {
  static_assert(sizeof...(Children) == std::size(Codec::childNames), "one name per child class");

 public:
  using Table = typename Codec::Table;

  QVYRffRecordTabNode(QVYRffNode* parent, const char* name, uint32_t tag, bool removable, int access)
      : QVYRffOTFTabNode(parent, name, access) {
    tableTag = tag;
    if (removable) addCapabilities(Removable);
  }
  ~QVYRffRecordTabNode() override {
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
      size_t i = 0;
      (tablenode::keepOrCreate<Children>(this, Codec::childNames[i++], table), ...);
    }
    deleteStaleChildren();
  }

 protected:
  Table* table = nullptr;

 private:
  // The children keep no pointer into the released record.
  void releaseTable() {
    size_t i = 0;
    (detach<Children>(Codec::childNames[i++]), ...);
    Codec::release(&table);
  }
  template <class C>
  void detach(const char* name) {
    if (auto* kid = child<C>(name)) kid->setIntern(nullptr);
  }
};
