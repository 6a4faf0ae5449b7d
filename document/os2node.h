// The OS/2 metrics table in the node tree: the table node "OS2" (its tag
// stays 'OS/2') with one struct child "Struct" showing the fields of the
// table's version. Typing a new "version" re-lays the fields at once; fields
// the new version lacks leave the tree but keep their values in the record.
#pragma once

#include "document/tabnode.h"
#include "fontlib/os2.h"

class QVYRffOS2Node : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffOS2Node(QVYRffNode* parent, int access = 0);
  ~QVYRffOS2Node() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  Os2Table* record = nullptr;
};

class QVYRffOS2Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffOS2Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffOS2Struct() override;

  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;
};
