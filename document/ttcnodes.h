// The nodes of a TrueType collection: "TTC" with the read-only collection
// header "TTCHeader" and one font node per font, "OTF1", "OTF2" ...
#pragma once

#include "fontlib/ttc.h"
#include "nodes/node.h"
#include "nodes/struct.h"

class QVYRffTTCHeader : public QVYRffStruct {
  Q_OBJECT

 public:
  QVYRffTTCHeader(TTCHeader* header, QVYRffNode* parent, int access = 0);
  ~QVYRffTTCHeader() override;

  void setHeader(TTCHeader* h);
  void updateChildren() override;
  void commit() override;

 private:
  TTCHeader* header = nullptr;
};

class QVYRffTTCMainNode : public QVYRffNode {
  Q_OBJECT

 public:
  QVYRffTTCMainNode(TTCFont* collection, QVYRffNode* parent, int access = 0);
  ~QVYRffTTCMainNode() override;

  void setCollection(TTCFont* c);
  TTCFont* collection() const { return ttc; }
  void updateChildren() override;

 private:
  TTCFont* ttc = nullptr;
};
