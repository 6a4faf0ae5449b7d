// The table directory of a font, read only: "TDHeader" shows the offset
// table and "TDEntry" one row per directory entry (tag, checksum, offset,
// length) in tag order.
#pragma once

#include "fontlib/sfnt.h"
#include "nodes/list.h"
#include "nodes/struct.h"

class QVYRffOTFDirHeader : public QVYRffStruct {
  Q_OBJECT

 public:
  QVYRffOTFDirHeader(TDHeader* header, QVYRffNode* parent, int access = 0);
  ~QVYRffOTFDirHeader() override;

  // Stores the pointer; the values follow on the next rebuild.
  void setHeader(TDHeader* h) { header = h; }
  TDHeader* dirHeader() const { return header; }

  bool dumpText(const char* fileName) override;
  void updateChildren() override;
  // The header is never written back from the nodes.
  void commit() override {}

 private:
  TDHeader* header = nullptr;
};

class QVYRffOTFTDList : public QVYRffList {
  Q_OBJECT

 public:
  QVYRffOTFTDList(SfntFont* font, QVYRffNode* parent, int access = 0);
  ~QVYRffOTFTDList() override;

  // Binds the font and sets the row count to its number of tables.
  void setFont(SfntFont* f);

  bool dumpText(const char* fileName) override;
  void createColumns() override;
  bool loadRow(int row) override;

 private:
  SfntFont* font = nullptr;
};
