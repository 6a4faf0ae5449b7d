// The node classes of the tables by tag.
#include "document/tabfactory.h"

#include "document/grxnodes.h"
#include "document/layoutnodes.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"

namespace {

template <class T>
QVYRffOTFTabNode* makeNamed(QVYRffNode* parent, const char* name) {
  return new T(parent, name, 0);
}

template <class T>
QVYRffOTFTabNode* makeFixed(QVYRffNode* parent, const char*) {
  return new T(parent, 0);
}

QVYRffOTFTabNode* makeRawOS2(QVYRffNode* parent, const char* name) {
  return new QVYRffOTFExtTable(parent, name, SFNT_TAG('O', 'S', '/', '2'), 0);
}

// One row per table class, by tag. 'OS/2' is named "OS2" because "/"
// separates the names of a path.
const QVYRffTableNodeClass kTableNodeClasses[] = {
    {SFNT_TAG('B', 'A', 'S', 'E'), "BASE", makeFixed<QVYRffBASENode>},
    {SFNT_TAG('C', 'F', 'F', ' '), "CFF ", makeNamed<QVYRffGRXNode>},
    {SFNT_TAG('G', 'D', 'E', 'F'), "GDEF", makeFixed<QVYRffGDEFNode>},
    {SFNT_TAG('G', 'P', 'O', 'S'), "GPOS", makeNamed<QVYRffLayoutTableNode>},
    {SFNT_TAG('G', 'S', 'U', 'B'), "GSUB", makeNamed<QVYRffLayoutTableNode>},
    {SFNT_TAG('O', 'S', '/', '2'), "OS2", makeRawOS2},
    {SFNT_TAG('c', 'v', 't', ' '), "cvt ", makeFixed<QVYRffCvtNode>},
    {SFNT_TAG('f', 'p', 'g', 'm'), "fpgm", makeNamed<QVYRffProgramNode>},
    {SFNT_TAG('g', 'l', 'y', 'f'), "glyf", makeNamed<QVYRffGRXNode>},
    {SFNT_TAG('l', 'o', 'c', 'a'), "loca", makeFixed<QVYRffGRXLocaNode>},
    {SFNT_TAG('p', 'r', 'e', 'p'), "prep", makeNamed<QVYRffProgramNode>},
};

}  // namespace

const QVYRffTableNodeClass* tableNodeClass(uint32_t tag) {
  for (const QVYRffTableNodeClass& c : kTableNodeClasses)
    if (c.tag == tag) return &c;
  return nullptr;
}

QByteArray tableNodeName(uint32_t tag) {
  if (const QVYRffTableNodeClass* c = tableNodeClass(tag)) return QByteArray(c->name);
  char buffer[8];
  return QByteArray(SfntTagToString(tag, buffer));
}

QVYRffOTFTabNode* createTableNodeOf(uint32_t tag, QVYRffNode* parent) {
  const QByteArray name = tableNodeName(tag);
  if (const QVYRffTableNodeClass* c = tableNodeClass(tag)) return c->make(parent, name.constData());
  return new QVYRffOTFExtTable(parent, name.constData(), tag, 0);
}
