// The one-line-per-glyph text form of a CFF table: glyph index, name or
// CID, FD, codes, width, stems with hint-set starts, and path. The oracle
// scripts print the same form, so dumps compare line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Lines are "gid<TAB>id<TAB>fd<TAB>codes<TAB>width<TAB>stems<TAB>path":
// id is the glyph name or "#cid"; codes ascending, comma-separated, or "-";
// stems "h e0 e1" and "v e0 e1" items, "|" before a replacement hint set,
// counter stems ("ch"/"cv", "c|" opening a group) and edge stems ("eh"/"ev")
// after "#"; path "M x y", "L x y",
// "C x1 y1 x2 y2 x3 y3", "Z" closing every contour. Numbers have at most
// two decimals. Glyphs gid % step == 0 are dumped (step 0 is taken as 1);
// a glyph that fails to play gives "gid<TAB>ERROR <text>".
// Returns the reader's status of begin font.
int cffDumpTable(const uint8_t* cff, size_t length, unsigned step, std::string* out);

// The subroutines of a CFF table, one line per INDEX: "global" or
// "local <fd>", the count and the bytes of their bodies, tab-separated.
// Returns the reader's status of begin font.
int cffSubrSummary(const uint8_t* cff, size_t length, std::string* out);

// The number form of the dump: rounded half up to 1/100, no trailing zeros, no "-0".
std::string cffDumpNumber(double v);

// The bytes of the 'CFF ' table of font face in an OpenType file or
// collection held in memory; false when there is none. Bounded reads.
bool cffFindTable(const uint8_t* file, size_t length, unsigned face, const uint8_t** cff, size_t* cffLength);
