// Glyph-data table nodes as created by the font node.
#include "document/grxnodes.h"

QVYRffGRXNode::QVYRffGRXNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffGRXNode::~QVYRffGRXNode() = default;

QVYRffGRXLocaNode::QVYRffGRXLocaNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "loca", access) {}

QVYRffGRXLocaNode::~QVYRffGRXLocaNode() = default;

QVYRffCvtNode::QVYRffCvtNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "cvt ", access) {}

QVYRffCvtNode::~QVYRffCvtNode() = default;

QVYRffProgramNode::QVYRffProgramNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffProgramNode::~QVYRffProgramNode() = default;
