/*
 * Holds the shared FreeType handle in a file-local pointer; a failed start leaves it null for a
 * retry, and reinstalling the same handle frees nothing.
 */
#include "document/freetypeface.h"

namespace {
FT_Library instance = nullptr;
}

FT_Library quillFreeTypeLibrary() {
  if (!instance && FT_Init_FreeType(&instance) != 0) instance = nullptr;
  return instance;
}

void quillInstallFreeTypeLibrary(FT_Library library) {
  if (instance && instance != library) FT_Done_FreeType(instance);
  instance = library;
}

void quillReleaseFreeTypeLibrary() {
  if (instance) FT_Done_FreeType(instance);
  instance = nullptr;
}
