// A list node whose rows hold named integer values, for small trees named
// as the table nodes name theirs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "nodes/list.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace dicttest {

// A list whose rows hold named integer values; a value a row lacks keeps
// what the previous row gave it, as the table nodes' value children do.
class RowList : public QVYRffList {
 public:
  using Row = std::map<std::string, int>;
  RowList(QVYRffNode* parent, const char* name, std::vector<Row> rows = {})
      : QVYRffList(parent, name), data(std::move(rows)) {
    setRowCount(int(data.size()));
  }
  bool loadRow(int row) override {
    for (const auto& [column, value] : data[size_t(row)]) {
      if (auto* v = child<QVYRffValue>(column.c_str()))
        v->assignInt(value);
      else
        new QVYRffValue(this, QVYRValidator::Long, value, false, column.c_str());
    }
    return true;
  }
  std::vector<Row> data;
};

}  // namespace dicttest
