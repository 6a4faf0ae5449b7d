// Horizontal metrics (hmtx) in the node tree: the table node "hmtx" with one
// list child "List", a row per glyph with its advance width and left side
// bearing. Every glyph has a full row; the count of long metrics the file
// needs lives in "hhea/Struct/numberLongMetrics" and is recomputed from the
// rows after every change. The metric-table bases here are shared with the
// vertical metrics (vmtx), which differ only in their header, column names
// and the rule for read-only rows.
#pragma once

#include "document/tabnode.h"
#include "fontlib/hmtx.h"

struct GRX;
struct GRXMetric;

// One entry per glyph: advance and side bearing (the layout of hmtx and
// vmtx entries alike).
using QVYRffMetricEntry = HmtxMetric;

// The number of long metrics the entries need: the trailing run of entries
// with the last entry's advance collapses into one long metric.
uint16_t metricLongMetricsCount(const QVYRffMetricEntry* entries, uint32_t count);

// A metric table node: owns the entry array of all glyphs.
class QVYRffMetricTableNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffMetricTableNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffMetricTableNode() override;

  const void* intern() const override { return entryArray; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

  QVYRffMetricEntry** entriesHolder() { return &entryArray; }
  uint32_t entryCount() const { return entries; }
  // Takes over an array of count entries (C heap), freeing the old one.
  void installEntries(QVYRffMetricEntry* array, uint32_t count);

  // The header value that holds the count of long metrics.
  virtual const char* longMetricsPath() const = 0;

 protected:
  // The file's bytes to and from numGlyphs entries with n long metrics.
  virtual SfntStatus entriesFromExtern(const uint8_t* data, uint32_t size, uint16_t numGlyphs, uint16_t n,
                                       QVYRffMetricEntry** out) = 0;
  virtual SfntStatus entriesToExtern(const QVYRffMetricEntry* array, uint16_t numGlyphs, uint16_t n,
                                     uint8_t** out, uint32_t* size) = 0;
  // Makes or rebinds the list child.
  virtual void attachList() = 0;

  QVYRffMetricEntry* entryArray = nullptr;
  uint32_t entries = 0;

 private:
  // Glyph count and long-metric count of the font; false outside a font.
  bool counts(uint16_t* numGlyphs, uint16_t* n);
};

// The row cursor over a metric table's entries. Rows can be copied, and a
// paste overwrites rows in place (the row count is the glyph count); rows are
// neither removed nor added here.
class QVYRffMetricEntryList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffMetricEntryList(void* holder, QVYRffNode* parent, const char* advanceName, const char* bearingName,
                        int access = 0);
  ~QVYRffMetricEntryList() override;

  void setIntern(void* holder) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void notifyFormatChange(const char* path) override;

  // The glyph repository's new entries after a change of the glyph count;
  // the table node takes them over.
  void replaceEntries(QVYRffMetricEntry* array, uint32_t count);
  uint16_t longMetricsCount() const;

 protected:
  // Whether the row can be typed in.
  virtual bool isRowWritable(int row) { return row >= 0; }
  // Whether a change must reload the row and be announced for the whole list.
  virtual bool reloadsAfterChange() { return false; }
  // Copies row's entry of the entry array (indexed by glyph) into the glyph
  // repository's metrics of its kind.
  virtual void copyToRepository(GRX* repository, int row, const GRXMetric* entries) = 0;

  QVYRffMetricTableNode* table() const;
  QVYRffMetricEntry* entryArray() const;
  uint32_t entryCount() const;

 private:
  const char* advanceColumn;
  const char* bearingColumn;
};

class QVYRffHmtxNode : public QVYRffMetricTableNode {
  Q_OBJECT

 public:
  explicit QVYRffHmtxNode(QVYRffNode* parent, int access = 0);
  ~QVYRffHmtxNode() override;

  const char* longMetricsPath() const override { return "hhea/Struct/numberLongMetrics"; }

 protected:
  SfntStatus entriesFromExtern(const uint8_t* data, uint32_t size, uint16_t numGlyphs, uint16_t n,
                               QVYRffMetricEntry** out) override;
  SfntStatus entriesToExtern(const QVYRffMetricEntry* array, uint16_t numGlyphs, uint16_t n, uint8_t** out,
                             uint32_t* size) override;
  void attachList() override;
};

// In a font with CFF outlines only the rows of glyphs changed in the glyph
// repository can be typed in.
class QVYRffHmtxEntryList : public QVYRffMetricEntryList {
  Q_OBJECT

 public:
  QVYRffHmtxEntryList(void* holder, QVYRffNode* parent, int access = 0);
  ~QVYRffHmtxEntryList() override;

 protected:
  bool isRowWritable(int row) override;
  bool reloadsAfterChange() override;
  void copyToRepository(GRX* repository, int row, const GRXMetric* entries) override;
};
