// Which node class shows a table: one row per tag with its node name and the
// function that makes the node. A table class joins by adding its row to the
// list in tabfactory.cpp; a tag without a row gets a node that keeps its raw
// bytes.
#pragma once

#include <QByteArray>

#include <cstdint>

class QVYRffNode;
class QVYRffOTFTabNode;

using QVYRffTableNodeMaker = QVYRffOTFTabNode* (*)(QVYRffNode* parent, const char* name);

struct QVYRffTableNodeClass {
  uint32_t tag;
  const char* name;  // the node name under the font node
  QVYRffTableNodeMaker make;
};

// The row of a tag, null for a tag without a class of its own.
const QVYRffTableNodeClass* tableNodeClass(uint32_t tag);
// The node name of a table: the row's name, else the tag's four characters,
// with every byte that cannot stand in a path component written as "%XX"
// (two upper-case hex digits): bytes outside the printable ASCII range, the
// path separator "/", the row mark "#" and "%" itself. So every table node
// is found again by its own path ('OS/g' is "OS%2Fg", a tag of four NUL
// bytes "%00%00%00%00"); 'OS/2' keeps its name "OS2".
QByteArray tableNodeName(uint32_t tag);
// The tag a table node name stands for (the inverse of tableNodeName);
// 0 for a name that names no four-byte tag.
uint32_t tableNameTag(const QByteArray& name);
// A new node of the tag's class under parent (access 0).
QVYRffOTFTabNode* createTableNodeOf(uint32_t tag, QVYRffNode* parent);
