// The journeys run inside the program's own entry: the same start-up as a
// user's (FreeType, hinting, application object, main window, splash), with
// the tests in place of the event loop.
#include <gtest/gtest.h>

#include "app/quillentry.h"
#include "tests/nodes/apptesting.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  quilltest::isolateSettings();
  QuillEntryHooks hooks;
  hooks.runLoop = [](QuillApplication&) { return RUN_ALL_TESTS(); };
  return quillMain(argc, argv, hooks);
}
