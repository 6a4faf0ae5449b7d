// A small font-like node tree for the grid view tests: a file with a
// head-like record of values, a folder holding a metric table (a list over
// a record array) and a list whose rows carry a sub-record, so that lists
// inside structs and structs inside list rows can be squeezed in.
#pragma once

#include "app/ffwidget.h"
#include "tests/nodes/apptesting.h"
#include "tests/nodes/filenode_fixture.h"

namespace gridtest {

using fixture::Folder;
using fixture::MetricTableNode;
using fixture::TestFile;

// A list of n rows whose column "value" holds 10 * row and whose column
// "Sub" is a record of two values (row and -row).
class RecordList : public QVYRffOTFTabList {
  Q_OBJECT
 public:
  RecordList(QVYRffNode* parent, const char* name, int n) : QVYRffOTFTabList(parent, name) { bind(nullptr, n); }
  void createColumns() override {
    new QVYRffValue(this, QVYRValidator::UShort, 0, false, "value");
    auto* sub = new Folder(this, "Sub");
    new QVYRffValue(sub, QVYRValidator::Short, 0, false, "x");
    new QVYRffValue(sub, QVYRValidator::Short, 0, false, "y");
  }
  bool loadRow(int row) override {
    if (row < 0 || row >= count()) return false;
    child<QVYRffValue>("value")->assignInt(10 * row);
    auto* sub = child<Folder>("Sub");
    sub->child<QVYRffValue>("x")->assignInt(row);
    sub->child<QVYRffValue>("y")->assignInt(-row);
    return true;
  }
};

struct Tree {
  TestFile* file;
  Folder* head;
  Folder* font;
  MetricTableNode* hmtx;
  RecordList* records;

  explicit Tree(int metricRows = 20, int recordRows = 6) {
    file = new TestFile(QStringLiteral("/tmp/grid-test.ttf"), 3);
    head = new Folder(file, "head");
    new QVYRffValue(head, QVYRValidator::Fixed, 0x00010000, true, "version", 2);
    new QVYRffValue(head, QVYRValidator::ULong, int(0xB1B0AFBA), true, "checkSumAdjustment", 2);
    new QVYRffValue(head, QVYRValidator::UShort, 0x000B, true, "flags", 2);
    new QVYRffValue(head, QVYRValidator::UShort, 2048, false, "unitsPerEm", 2);
    new QVYRffValue(head, QVYRffValue::LongDateTime{3600LL * 24 * 365 * 110}, false, "created", 2);
    new QVYRffValue(head, QVYRValidator::FWord, -1000, false, "xMin", 2);
    new QVYRffValue(head, QStringLiteral("<b>not bold</b>"), "note", 2);
    font = new Folder(file, "font");
    new QVYRffValue(font, QVYRValidator::UShort, 7, false, "numGlyphs", 2);
    std::vector<HmtxMetric> rows;
    for (int i = 0; i < metricRows; ++i) rows.push_back(HmtxMetric{uint16_t(500 + i), int16_t(i)});
    hmtx = new MetricTableNode(font, "hmtx", rows);
    records = new RecordList(file, "Records", recordRows);
    file->ensureLoaded();
  }
  ~Tree() { delete file; }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
};

}  // namespace gridtest
