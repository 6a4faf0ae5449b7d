// Table-node framework, the part the node tree needs of it so far: the base
// of table nodes, and the list and struct bases that bind a table's internal
// records to nodes. setIntern attaches records after construction (the node
// creation templates rely on it).
#pragma once

#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/struct.h"

class QVYRffOTFTabNode : public QVYRffNode {
  Q_OBJECT

 public:
  // The table tag is the node's name. Table nodes can be copied.
  QVYRffOTFTabNode(QVYRffNode* parent, const char* tag, int access = 0);
  ~QVYRffOTFTabNode() override;
};

// A list over an array of internal records.
class QVYRffOTFTabList : public QVYRffList {
  Q_OBJECT

 public:
  QVYRffOTFTabList(void* intern, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFTabList() override;

  // Attaches the array. Subclasses that know the element count call bind().
  virtual void setIntern(void* array);
  void* intern() const { return internArray; }

 protected:
  // Attaches the array, sets the row count and makes the columns once.
  void bind(void* array, int count);

  void* internArray = nullptr;
};

// A structure over one internal record.
class QVYRffOTFTabStruct : public QVYRffStruct {
  Q_OBJECT

 public:
  QVYRffOTFTabStruct(void* intern, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFTabStruct() override;

  // Attaches the record; the value children are made anew on the next load.
  virtual void setIntern(void* record);
  void* intern() const { return internRecord; }

 protected:
  void* internRecord = nullptr;
};
