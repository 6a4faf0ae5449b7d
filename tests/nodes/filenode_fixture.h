// Fixtures for the file, list, dump and dictionary tests: a file node that
// keeps whatever children it is given, and a metric table (advance width and
// side bearing per row, the layout of hmtx records) bound to a list node
// through a record array, with a table node that rebuilds its list through
// the node creation template.
#pragma once

#include <QPointer>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/hmtx.h"
#include "fontlib/recarray.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/nodeutil.h"
#include "nodes/struct.h"
#include "nodes/templates.h"
#include "nodes/value.h"
#include "tests/nodes/synthetic_tree.h"

namespace fixture {

// A file node whose children are whatever was made under it.
class TestFile : public QVYRffFile {
  Q_OBJECT
 public:
  explicit TestFile(const QString& path = QString(), int access = 3) : QVYRffFile(path, access) {}
  ~TestFile() override { deleteChildren(); }
  using QVYRffFile::setFileType;
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
  // Saving writes `contents` when set; a save that fails leaves the status
  // Failed.
  void commit() override {
    QVYRffNode::commit();
    ++commits;
    if (!contents.isNull()) saveContents(filePath(), contents);
  }
  QByteArray contents;
  int commits = 0;
};

// A struct node that keeps whatever children were made under it.
class Folder : public QVYRffStruct {
  Q_OBJECT
 public:
  Folder(QVYRffNode* parent, const char* name) : QVYRffStruct(parent, name) {}
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

// The internal form of the metric table: an owner record with one child
// array of HmtxMetric rows in malloc storage.
struct MetricTable {
  uint32_t count = 0;
  HmtxMetric* rows = nullptr;
  ~MetricTable() { std::free(rows); }
  void assign(const std::vector<HmtxMetric>& v) {
    std::free(rows);
    count = uint32_t(v.size());
    rows = static_cast<HmtxMetric*>(std::malloc(v.size() * sizeof(HmtxMetric) + 1));
    if (!v.empty()) std::memcpy(rows, v.data(), v.size() * sizeof(HmtxMetric));
  }
  std::vector<HmtxMetric> values() const { return std::vector<HmtxMetric>(rows, rows + count); }
};

inline int compareMetric(const void* a, const void* b) {
  const auto* x = static_cast<const HmtxMetric*>(a);
  const auto* y = static_cast<const HmtxMetric*>(b);
  if (x->advanceWidth != y->advanceWidth) return x->advanceWidth < y->advanceWidth ? -1 : 1;
  return x->leftSideBearing < y->leftSideBearing ? -1 : x->leftSideBearing > y->leftSideBearing ? 1 : 0;
}

inline void initMetric(void* item) { static_cast<HmtxMetric*>(item)->advanceWidth = 1000; }

inline RecArray* metricAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* table = static_cast<MetricTable*>(item);
  if (!table || childIndex != 0) return nullptr;
  if ((mode & 1) == RECARRAY_GET)
    return RecArraySet(table->count, table->rows, sizeof(HmtxMetric), nullptr, compareMetric, initMetric, desc);
  table->count = desc->count;
  table->rows = static_cast<HmtxMetric*>(desc->data);
  return desc;
}

// The row cursor over a metric table, bound the way table lists are: the
// constructor takes (record, parent, name, access) and setIntern attaches
// the record, sets the row count and makes the columns once.
class MetricList : public QVYRffList {
  Q_OBJECT
 public:
  MetricList(MetricTable* intern, QVYRffNode* parent, const char* name, int access = 0)
      : QVYRffList(parent, name, access) {
    addCapabilities(Removable | Copyable | Growable);
    if (intern) setIntern(intern);
  }
  MetricTable* table() const { return bound; }
  void setIntern(MetricTable* t) {
    bound = t;
    setRowCount(t ? int(t->count) : 0);
    ensureColumns();
  }
  void createColumns() override {
    new QVYRffValue(this, QVYRValidator::UFWord, 0, false, "advanceWidth");
    new QVYRffValue(this, QVYRValidator::FWord, 0, false, "leftSideBearing");
  }
  bool loadRow(int row) override {
    if (!table() || unsigned(row) >= table()->count) return false;
    child<QVYRffValue>("advanceWidth")->assignInt(table()->rows[row].advanceWidth);
    child<QVYRffValue>("leftSideBearing")->assignInt(table()->rows[row].leftSideBearing);
    ++loads;
    return true;
  }
  void storeRow() override {
    if (!table() || unsigned(current) >= table()->count) return;
    HmtxMetric& r = table()->rows[current];
    QVYRff::moveValue(&r.advanceWidth, child<QVYRffValue>("advanceWidth"), 2);
    QVYRff::moveValue(&r.leftSideBearing, child<QVYRffValue>("leftSideBearing"), 2);
    ++stores;
  }
  void removeRange(unsigned first, unsigned last) override { removeRecords(first, last, table(), 0, metricAccessor); }
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override {
    copyRecords(clip, first, last, table(), 0, metricAccessor);
  }
  void createItem() override { createInitialRecord(table(), 0, metricAccessor); }
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override {
    RecArray owner;
    RecArraySet(1, table(), sizeof(MetricTable), metricAccessor, nullptr, nullptr, &owner);
    pasteRecords(clip, sel, &owner, 0, metricAccessor, 0);
  }
  void fixup(int mode) override { fixupRecords(mode, table(), 0, metricAccessor); }

  MetricTable* bound = nullptr;
  int loads = 0;
  int stores = 0;
};

// The table node: owns the metric table and shows it as its child "List".
class MetricTableNode : public QVYRffNode {
  Q_OBJECT
 public:
  MetricTableNode(QVYRffNode* parent, const char* tag, const std::vector<HmtxMetric>& rows) : QVYRffNode(parent, tag) {
    addCapabilities(Copyable);
    table.assign(rows);
  }
  ~MetricTableNode() override { deleteChildren(); }
  void updateChildren() override {
    markChildrenStale();
    const bool keeps = !list.isNull();
    list = QVYRff::ensureNode<MetricList>(list, this, "List", &table);
    if (keeps) keepChild(list);
    deleteStaleChildren();
  }
  MetricTable table;
  QPointer<MetricList> list;
};

// The value node at path, or null.
inline QVYRffValue* valueAt(QVYRffNode* from, const char* path) {
  return qobject_cast<QVYRffValue*>(from->findNode(path, 3));
}

inline std::vector<HmtxMetric> metrics(std::initializer_list<std::pair<int, int>> rows) {
  std::vector<HmtxMetric> out;
  for (auto [a, b] : rows) out.push_back(HmtxMetric{uint16_t(a), int16_t(b)});
  return out;
}

}  // namespace fixture

inline bool operator==(const HmtxMetric& a, const HmtxMetric& b) {
  return a.advanceWidth == b.advanceWidth && a.leftSideBearing == b.leftSideBearing;
}
