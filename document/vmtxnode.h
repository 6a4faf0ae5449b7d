// Vertical metrics (vmtx) in the node tree: the table node "vmtx" with one
// list child "List", a row per glyph with its advance height and top side
// bearing, the count of long metrics kept in
// "vhea/Struct/numberOfLongVerMetrics". As the hmtx node, except that every
// row can be typed in, in fonts of any outline format.
#pragma once

#include "document/hmtxnode.h"
#include "fontlib/vmtx.h"

class QVYRffVmtxNode : public QVYRffMetricTableNode {
  Q_OBJECT

 public:
  explicit QVYRffVmtxNode(QVYRffNode* parent, int access = 0);
  ~QVYRffVmtxNode() override;

  const char* longMetricsPath() const override { return "vhea/Struct/numberOfLongVerMetrics"; }

 protected:
  SfntStatus entriesFromExtern(const uint8_t* data, uint32_t size, uint16_t numGlyphs, uint16_t n,
                               QVYRffMetricEntry** out) override;
  SfntStatus entriesToExtern(const QVYRffMetricEntry* array, uint16_t numGlyphs, uint16_t n, uint8_t** out,
                             uint32_t* size) override;
  void attachList() override;
};

class QVYRffVmtxEntryList : public QVYRffMetricEntryList {
  Q_OBJECT

 public:
  QVYRffVmtxEntryList(void* holder, QVYRffNode* parent, int access = 0);
  ~QVYRffVmtxEntryList() override;

 protected:
  void copyToRepository(GRX* repository, int row, const GRXMetric* entries) override;
};
