// The TrueType programs 'fpgm' and 'prep' in the node tree: the table's bytes
// kept as they are, shown byte by byte as instructions in "Instructions".
#pragma once

#include "document/tabnode.h"
#include "fontlib/ttinstr.h"

class QVYRffProgramNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffProgramNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffProgramNode() override;

  void updateChildren() override;

 private:
  SfntInstructionList program{};  // bytes borrowed from the kept copy
};
