// A narrow stand-in for the CFF dictionary nodes until they are built: the
// node "FontInfo" below the 'CFF ' table node, holding as read-only texts
// the Top DICT entries the consistency checker reads (the box as read-only
// integers). The dictionary nodes
// proper replace it (with editable values) when they come.
#pragma once

#include <QString>

#include <cstdint>

#include "nodes/node.h"

// The first font's names and version entries of a CFF table; an entry the
// table does not have stays absent.
struct CffFontInfoTexts {
  bool hasFontName = false, hasCidFontName = false, hasVersion = false, hasCidFontVersion = false,
       hasCidFontRevision = false, hasFontBBox = false;
  QString fontName;         // Name INDEX entry 0 of a name-keyed font
  QString cidFontName;      // Name INDEX entry 0 of a CID-keyed font (Top DICT has ROS)
  QString version;          // Top DICT version (a string of the String INDEX)
  QString cidFontVersion;   // Top DICT CIDFontVersion
  QString cidFontRevision;  // Top DICT CIDFontRevision
  int32_t fontBBox[4] = {};  // Top DICT FontBBox: left, bottom, right, top, rounded
};

// Reads them from length bytes of a CFF table; false (nothing read) when
// the header, the Name, Top DICT or String INDEX or the Top DICT is
// malformed. Every read stays inside the bytes.
bool readCffFontInfo(const uint8_t* data, uint32_t length, CffFontInfoTexts* out);

class QVYRffCffFontInfoNode : public QVYRffNode {
  Q_OBJECT

 public:
  QVYRffCffFontInfoNode(QVYRffNode* parent, const CffFontInfoTexts& texts);
  void setTexts(const CffFontInfoTexts& texts);
  void updateChildren() override;

 private:
  CffFontInfoTexts info;
};

// Inside an update of the 'CFF ' node's children: keeps or makes its
// "FontInfo" child from the table bytes; none when they cannot be read.
void keepCffFontInfo(QVYRffNode* cff, const uint8_t* data, uint32_t length);
