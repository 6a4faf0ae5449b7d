// File kinds by suffix and the access checks made before a file is opened
// or saved: the codes that QVYRff::fileType answers and the flags that
// QVYRff::fileAccess and QVYRff::checkFile take.
#pragma once

#include "nodes/qvyrff.h"

namespace FileKind {
enum : int {
  NoName = 0,      // empty path
  Missing = 1,     // no such file
  NotRegular = 2,  // a folder, a device
  Unknown = 3,     // a regular file of another suffix
  IkBe = 4,        // outline library character files
  IkIk = 5,
  IkSc = 6,
  IkIb = 7,
  IkIi = 8,
  Sfnt = 9,        // .otf, .ttf
  Collection = 10  // .ttc
};
}

namespace FileAccess {
enum : unsigned { Read = 1, Write = 2 };
}
