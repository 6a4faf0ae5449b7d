// The Python oracles' interpreter: one server a test process, a forked
// child a script (see pythonserver.cpp).
#pragma once

#include <string>
#include <vector>

namespace quilltest {

// Runs the script as `/usr/bin/python3 -c script args...` would, in a child
// of the process's server; appends its standard output to *out and sets
// *exitCode (-1 for a script that did not exit). False when there is no
// server to run it, with nothing run. A script may open fonts through
// `from quilltest_fonts import ttfont` (ttfont(path, index=0), a lazy
// TTFont with its glyph order and glyph set read): the server keeps the
// last few of them parsed for the scripts after it. Without a server the
// import fails; a script falls back on TTFont itself.
bool runPythonServed(const std::string& script, const std::vector<std::string>& args, std::string* out,
                     int* exitCode);

}  // namespace quilltest
