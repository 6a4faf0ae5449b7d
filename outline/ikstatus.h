// Statuses the outline library's point routines share (contour directory,
// conversions, curve fitting, contouring, hint records). A routine's own
// header says which of them it returns and names its other codes there.
#pragma once

enum : int {
  IK_OK = 0,
  // The output arrays, the contour directory or working memory cannot hold
  // the result; what was stored up to then is kept as each routine says.
  IK_NO_ROOM = 17
};
