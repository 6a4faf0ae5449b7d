// A small font-like node tree for the grid view tests: a file with a
// head-like record of values, a folder holding a metric table (a list over
// an array of records) and a list whose rows carry a sub-record, so that
// lists inside records and records inside list rows can be squeezed in.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/nodeutil.h"
#include "nodes/struct.h"
#include "nodes/value.h"
#include "tests/nodes/apptesting.h"

namespace gridtest {

// Keeps whatever children were made under it.
template <class Base>
class Keeping : public Base {
 public:
  using Base::Base;
  void updateChildren() override {
    const QList<QVYRffNode*> kids = this->children(QVYRffNode::Always);
    this->markChildrenStale();
    for (QVYRffNode* c : kids) this->keepChild(c);
    this->deleteStaleChildren();
  }
};

class GridFile : public Keeping<QVYRffFile> {
  Q_OBJECT
 public:
  explicit GridFile(const QString& path) : Keeping<QVYRffFile>(path, 3) {}
  ~GridFile() override { deleteChildren(); }
};

class Record : public Keeping<QVYRffStruct> {
  Q_OBJECT
 public:
  Record(QVYRffNode* parent, const char* name) : Keeping<QVYRffStruct>(parent, name) {}
};

struct Metric {
  uint16_t advanceWidth;
  int16_t leftSideBearing;
};

// A row cursor over an array of metric records.
class MetricList : public QVYRffList {
  Q_OBJECT
 public:
  MetricList(QVYRffNode* parent, const char* name, std::vector<Metric>* rows)
      : QVYRffList(parent, name), table(rows) {
    setRowCount(int(rows->size()));
    ensureColumns();
  }
  void createColumns() override {
    new QVYRffValue(this, QVYRValidator::UFWord, 0, false, "advanceWidth");
    new QVYRffValue(this, QVYRValidator::FWord, 0, false, "leftSideBearing");
  }
  bool loadRow(int row) override {
    if (unsigned(row) >= table->size()) return false;
    child<QVYRffValue>("advanceWidth")->assignInt((*table)[row].advanceWidth);
    child<QVYRffValue>("leftSideBearing")->assignInt((*table)[row].leftSideBearing);
    return true;
  }
  void storeRow() override {
    if (unsigned(current) >= table->size()) return;
    (*table)[current].advanceWidth = uint16_t(child<QVYRffValue>("advanceWidth")->intValue());
    (*table)[current].leftSideBearing = int16_t(child<QVYRffValue>("leftSideBearing")->intValue());
  }
  std::vector<Metric>* table;
};

// The table node: owns the records and shows them as its child "List".
class MetricTable : public Keeping<QVYRffNode> {
  Q_OBJECT
 public:
  MetricTable(QVYRffNode* parent, const char* tag, int rows) : Keeping<QVYRffNode>(parent, tag) {
    for (int i = 0; i < rows; ++i) records.push_back(Metric{uint16_t(500 + i % 1000), int16_t(i % 100)});
    list = new MetricList(this, "List", &records);
  }
  ~MetricTable() override { deleteChildren(); }
  std::vector<Metric> records;
  MetricList* list;
};

// A list of n rows whose column "value" holds 10 * row and whose column
// "Sub" is a record of two values (row and -row).
class RecordList : public QVYRffList {
  Q_OBJECT
 public:
  RecordList(QVYRffNode* parent, const char* name, int n) : QVYRffList(parent, name) {
    setRowCount(n);
    ensureColumns();
  }
  void createColumns() override {
    new QVYRffValue(this, QVYRValidator::UShort, 0, false, "value");
    auto* sub = new Record(this, "Sub");
    new QVYRffValue(sub, QVYRValidator::Short, 0, false, "x");
    new QVYRffValue(sub, QVYRValidator::Short, 0, false, "y");
  }
  bool loadRow(int row) override {
    if (row < 0 || row >= count()) return false;
    child<QVYRffValue>("value")->assignInt(10 * row);
    auto* sub = child<Record>("Sub");
    sub->child<QVYRffValue>("x")->assignInt(row);
    sub->child<QVYRffValue>("y")->assignInt(-row);
    return true;
  }
  using QVYRffList::setRowCount;
};

struct Tree {
  GridFile* file;
  Record* head;
  Record* font;
  MetricTable* hmtx;
  RecordList* records;

  explicit Tree(int metricRows = 20, int recordRows = 6) {
    file = new GridFile(QStringLiteral("/tmp/grid-test.ttf"));
    head = new Record(file, "head");
    new QVYRffValue(head, QVYRValidator::Fixed, 0x00010000, true, "version", 2);
    new QVYRffValue(head, QVYRValidator::ULong, int(0xB1B0AFBA), true, "checkSumAdjustment", 2);
    new QVYRffValue(head, QVYRValidator::UShort, 0x000B, true, "flags", 2);
    new QVYRffValue(head, QVYRValidator::UShort, 2048, false, "unitsPerEm", 2);
    new QVYRffValue(head, QVYRffValue::LongDateTime{3600LL * 24 * 365 * 110}, false, "created", 2);
    new QVYRffValue(head, QVYRValidator::FWord, -1000, false, "xMin", 2);
    new QVYRffValue(head, QStringLiteral("<b>not bold</b>"), "note", 2);
    font = new Record(file, "font");
    new QVYRffValue(font, QVYRValidator::UShort, 7, false, "numGlyphs", 2);
    hmtx = new MetricTable(font, "hmtx", metricRows);
    records = new RecordList(file, "Records", recordRows);
  }
  ~Tree() { delete file; }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
};

}  // namespace gridtest
