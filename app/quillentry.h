// The program's run from start to end: the program-wide resources, the
// application object, the splash screen, the event loop and the node
// statistics at the end. main() calls quillMain with the default hooks;
// tests replace the FreeType start, the event loop and the output streams.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <functional>

class QuillApplication;

struct QuillEntryHooks {
  // Starts the FreeType library; nonzero is a failure.
  FT_Error (*initFreeType)(FT_Library* library) = FT_Init_FreeType;
  // Runs in place of the event loop when set; its result is the loop's.
  std::function<int(QuillApplication& app)> runLoop;
  // Where the FreeType failure and the node statistics are written.
  FILE* outStream = stdout;
  FILE* errStream = stderr;
};

int quillMain(int& argc, char** argv, const QuillEntryHooks& hooks = QuillEntryHooks());
