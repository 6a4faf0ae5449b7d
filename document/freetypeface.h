// The program's one FreeType library instance. The program's start installs
// it (or it is made on first use) and its end releases it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// The instance, created on first use; null when FreeType cannot start.
FT_Library quillFreeTypeLibrary();
// Installs a library made elsewhere (the previous one is released); the
// caller hands over ownership.
void quillInstallFreeTypeLibrary(FT_Library library);
// Releases the instance; faces must be closed before.
void quillReleaseFreeTypeLibrary();
