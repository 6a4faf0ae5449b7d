// Nodes of the glyph-data tables as the font node creates them: 'CFF ' and
// 'glyf' (which will hold the glyph repository), 'loca', 'cvt ', 'fpgm' and
// 'prep'. Until the glyph repository gives them parsed forms they keep their
// tables' stored bytes.
#pragma once

#include "document/tabnode.h"

// "CFF " or "glyf".
class QVYRffGRXNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffGRXNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGRXNode() override;
};

class QVYRffGRXLocaNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffGRXLocaNode(QVYRffNode* parent, int access = 0);
  ~QVYRffGRXLocaNode() override;
};

class QVYRffCvtNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffCvtNode(QVYRffNode* parent, int access = 0);
  ~QVYRffCvtNode() override;
};

// "fpgm" or "prep": its intern is the kept-bytes record.
class QVYRffProgramNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffProgramNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffProgramNode() override;
};
