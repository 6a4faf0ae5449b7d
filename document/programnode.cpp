// 'fpgm' and 'prep' program nodes.
#include "document/programnode.h"

#include "document/glyfnodes.h"

QVYRffProgramNode::QVYRffProgramNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffProgramNode::~QVYRffProgramNode() {
  // The children go first: the instruction list points at the record.
  QVYRffNode::deleteChildren();
  SfntFreeInstructionMnemonics(&program);
}

void QVYRffProgramNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  SfntFreeInstructionMnemonics(&program);
  program.bytes = nullptr;
  program.numberOfInstructions = 0;
  if (kept && kept->bytes) {
    // Every byte is listed, also of a program of 64 KiB or more.
    program.bytes = kept->bytes;
    program.numberOfInstructions = kept->length;
    if (auto* list = child<QVYRffInstructionList>("Instructions")) {
      list->setIntern(&program);
      keepChild(list);
    } else {
      new QVYRffInstructionList(&program, this, 0);
    }
  }
  deleteStaleChildren();
}
