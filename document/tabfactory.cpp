// The node classes of the tables by tag.
#include "document/tabfactory.h"

#include "document/cmapnode.h"
#include "document/ebdtnode.h"
#include "document/eblcnode.h"
#include "document/gaspnode.h"
#include "document/kernnode.h"
#include "document/namenode.h"
#include "document/postnode.h"
#include "document/grxnodes.h"
#include "document/cvtnode.h"
#include "document/programnode.h"
#include "document/headnode.h"
#include "document/hheanode.h"
#include "document/hmtxnode.h"
#include "document/basenode.h"
#include "document/gdefnode.h"
#include "document/layoutnodes.h"
#include "document/maxpnode.h"
#include "document/os2node.h"
#include "document/pcltnode.h"
#include "document/tabnode.h"
#include "document/vheanode.h"
#include "document/vmtxnode.h"
#include "document/vorgnode.h"
#include "fontlib/basics.h"

namespace {

// For classes that serve more than one tag, such as QVYRffLayoutTableNode for 'GPOS' and 'GSUB':
// the name tells the new node which table it shows.
template <class T>
QVYRffOTFTabNode* makeNamed(QVYRffNode* parent, const char* name) {
  return new T(parent, name, 0);
}

// For classes with one tag, which set their own name in the constructor. The name argument is
// ignored, so the name in the row below must equal the one the class gives itself, or lookups by
// path fail.
template <class T>
QVYRffOTFTabNode* makeFixed(QVYRffNode* parent, const char*) {
  return new T(parent, 0);
}

// One row per table class, by tag. 'OS/2' is named "OS2" because "/"
// separates the names of a path.
const QVYRffTableNodeClass kTableNodeClasses[] = {
    {SFNT_TAG('B', 'A', 'S', 'E'), "BASE", makeFixed<QVYRffBASENode>},
    {SFNT_TAG('C', 'F', 'F', ' '), "CFF ", makeNamed<QVYRffGRXNode>},
    {SFNT_TAG('E', 'B', 'D', 'T'), "EBDT", makeNamed<QVYRffEBDTNode>},
    {SFNT_TAG('E', 'B', 'L', 'C'), "EBLC", makeNamed<QVYRffEBLCNode>},
    {SFNT_TAG('G', 'D', 'E', 'F'), "GDEF", makeFixed<QVYRffGDEFNode>},
    {SFNT_TAG('G', 'P', 'O', 'S'), "GPOS", makeNamed<QVYRffLayoutTableNode>},
    {SFNT_TAG('G', 'S', 'U', 'B'), "GSUB", makeNamed<QVYRffLayoutTableNode>},
    {SFNT_TAG('O', 'S', '/', '2'), "OS2", makeFixed<QVYRffOS2Node>},
    {SFNT_TAG('P', 'C', 'L', 'T'), "PCLT", makeFixed<QVYRffPCLTNode>},
    {SFNT_TAG('V', 'O', 'R', 'G'), "VORG", makeFixed<QVYRffVORGNode>},
    {SFNT_TAG('b', 'd', 'a', 't'), "bdat", makeNamed<QVYRffEBDTNode>},
    {SFNT_TAG('b', 'l', 'o', 'c'), "bloc", makeNamed<QVYRffEBLCNode>},
    {SFNT_TAG('c', 'm', 'a', 'p'), "cmap", makeFixed<QVYRffCmapNode>},
    {SFNT_TAG('c', 'v', 't', ' '), "cvt ", makeFixed<QVYRffCvtNode>},
    {SFNT_TAG('f', 'p', 'g', 'm'), "fpgm", makeNamed<QVYRffProgramNode>},
    {SFNT_TAG('g', 'a', 's', 'p'), "gasp", makeFixed<QVYRffGaspNode>},
    {SFNT_TAG('g', 'l', 'y', 'f'), "glyf", makeNamed<QVYRffGRXNode>},
    {SFNT_TAG('h', 'e', 'a', 'd'), "head", makeFixed<QVYRffHeadNode>},
    {SFNT_TAG('h', 'h', 'e', 'a'), "hhea", makeFixed<QVYRffHheaNode>},
    {SFNT_TAG('h', 'm', 't', 'x'), "hmtx", makeFixed<QVYRffHmtxNode>},
    {SFNT_TAG('k', 'e', 'r', 'n'), "kern", makeFixed<QVYRffKernNode>},
    {SFNT_TAG('l', 'o', 'c', 'a'), "loca", makeFixed<QVYRffGRXLocaNode>},
    {SFNT_TAG('m', 'a', 'x', 'p'), "maxp", makeFixed<QVYRffMaxpNode>},
    {SFNT_TAG('n', 'a', 'm', 'e'), "name", makeFixed<QVYRffNamingNode>},
    {SFNT_TAG('p', 'o', 's', 't'), "post", makeFixed<QVYRffPostNode>},
    {SFNT_TAG('p', 'r', 'e', 'p'), "prep", makeNamed<QVYRffProgramNode>},
    {SFNT_TAG('v', 'h', 'e', 'a'), "vhea", makeFixed<QVYRffVheaNode>},
    {SFNT_TAG('v', 'm', 't', 'x'), "vmtx", makeFixed<QVYRffVmtxNode>},
};

}  // namespace

// A linear search through the fixed list. The returned row is static and stays valid for the life
// of the program.
const QVYRffTableNodeClass* tableNodeClass(uint32_t tag) {
  for (const QVYRffTableNodeClass& c : kTableNodeClasses)
    if (c.tag == tag) return &c;
  return nullptr;
}

namespace {

// A space passes, so "CFF " and "cvt " keep their trailing blank in a node name.
bool keptInName(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '/' && c != '#' && c != '%'; }

// Lower-case digits are refused on purpose: tableNodeName writes upper case, and "%2f" would be a
// second spelling of "%2F".
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

QByteArray tableNodeName(uint32_t tag) {
  if (const QVYRffTableNodeClass* c = tableNodeClass(tag)) return QByteArray(c->name);
  static const char digits[] = "0123456789ABCDEF";
  QByteArray name;
  // The tag is read from its highest byte down, which is the order of its characters. A byte 0x0A
  // becomes "%0A": digits[0], then digits[10].
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(tag >> shift);
    if (keptInName(c)) {
      name += char(c);
    } else {
      name += '%';
      name += digits[c >> 4];
      name += digits[c & 15];
    }
  }
  return name;
}

uint32_t tableNameTag(const QByteArray& name) {
  // "OS2" has three characters and would fail the four-byte test below, so it is answered up
  // front.
  if (name == "OS2") return SFNT_TAG('O', 'S', '/', '2');
  uint32_t tag = 0;
  int bytes = 0;
  // i counts characters and bytes counts decoded tag bytes. They part at an escape: "OS%2Fg" has
  // six characters but gives four bytes.
  for (int i = 0; i < name.size(); ++bytes) {
    if (bytes == 4) return 0;
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '%') {
      // The bound covers both digits. When the first is missing or no digit, the second is not
      // read and low stays -1, which refuses the name.
      const int high = i + 2 < name.size() ? hexValue(name[i + 1]) : -1;
      const int low = high >= 0 ? hexValue(name[i + 2]) : -1;
      if (low < 0) return 0;
      c = static_cast<unsigned char>(high * 16 + low);
      // One spelling per tag: a byte that stands as itself is not escaped.
      if (keptInName(c)) return 0;
      i += 3;
    } else {
      if (!keptInName(c)) return 0;
      ++i;
    }
    tag = (tag << 8) | c;
  }
  if (bytes != 4) return 0;
  // A tag with a class of its own goes by that class's name only.
  if (const QVYRffTableNodeClass* c = tableNodeClass(tag); c && name != c->name) return 0;
  return tag;
}

QVYRffOTFTabNode* createTableNodeOf(uint32_t tag, QVYRffNode* parent) {
  // The array is a local that must outlive the constructor call, since the name is handed over as
  // a plain pointer.
  const QByteArray name = tableNodeName(tag);
  if (const QVYRffTableNodeClass* c = tableNodeClass(tag)) return c->make(parent, name.constData());
  // The tag is passed along because an escaped name cannot supply it: the first four characters of
  // "OS%2Fg" would give the tag 'OS%2'.
  return new QVYRffOTFExtTable(parent, name.constData(), tag, 0);
}
