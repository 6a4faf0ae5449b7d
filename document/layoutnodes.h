// Nodes of the layout tables as the font node creates them. They keep their
// tables' stored bytes until the layout table nodes give them parsed forms.
#pragma once

#include "document/tabnode.h"

class QVYRffBASENode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffBASENode(QVYRffNode* parent, int access = 0);
  ~QVYRffBASENode() override;
};

class QVYRffGDEFNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffGDEFNode(QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFNode() override;
};

// "GSUB" or "GPOS".
class QVYRffLayoutTableNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffLayoutTableNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutTableNode() override;

  bool isGPOS() const { return gpos; }

 private:
  bool gpos = false;
};
