// A node whose value children are the fields of one record: a table header,
// one record of a table. Subclasses bind the record and make the children.
#pragma once

#include "nodes/node.h"

class QVYRffStruct : public QVYRffNode {
  Q_OBJECT

 public:
  QVYRffStruct(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffStruct() override;
};
