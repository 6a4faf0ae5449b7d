// The grid-fitting and scan-conversion table (gasp) in the node tree: the
// table node "gasp" with the struct "Header" (version and number of ranges)
// and the list "List", one row per size range with its upper size limit and
// behaviour flags. Ranges can be edited, removed, copied, pasted, grown,
// sorted and de-duplicated; the header's count follows the rows.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/gasp.h"

class QVYRffGaspHeaderStruct;
class QVYRffGaspRangeList;

struct QVYRffGaspNodeCodec {
  using Table = SfntGasp;
  static constexpr const char* childNames[] = {"Header", "List"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffGaspNode : public QVYRffRecordTabNode<QVYRffGaspNodeCodec, QVYRffGaspHeaderStruct, QVYRffGaspRangeList> {
  Q_OBJECT

 public:
  explicit QVYRffGaspNode(QVYRffNode* parent, int access = 0);
};

class QVYRffGaspHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGaspHeaderStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGaspHeaderStruct() override;

  void updateChildren() override;
  // Both header values are read only: nothing to move back.
  void commit() override {}
};

class QVYRffGaspRangeList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGaspRangeList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGaspRangeList() override;

  void setIntern(void* record) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int mode) override;
  void notifyFormatChange(const char* path) override;

 private:
  SfntGasp* table() const { return static_cast<SfntGasp*>(internArray); }
};
