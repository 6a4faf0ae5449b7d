// Layout table nodes as created by the font node.
#include "document/layoutnodes.h"

#include <cstring>

#include "fontlib/basics.h"

QVYRffBASENode::QVYRffBASENode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "BASE", access) {
  tableTag = SFNT_TAG('B', 'A', 'S', 'E');
  addCapabilities(Removable);
}

QVYRffBASENode::~QVYRffBASENode() = default;

QVYRffGDEFNode::QVYRffGDEFNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "GDEF", access) {}

QVYRffGDEFNode::~QVYRffGDEFNode() = default;

QVYRffLayoutTableNode::QVYRffLayoutTableNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access), gpos(name && std::strstr(name, "GPOS")) {}

QVYRffLayoutTableNode::~QVYRffLayoutTableNode() = default;
