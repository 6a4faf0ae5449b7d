#!/usr/bin/env python3
"""The layering check on small trees: upward and sideways includes are
reported with file and line, downward and own-folder includes are not."""
import os
import subprocess
import sys
import tempfile

LAYERS = ["fontlib", "psbase", "postscript", "grx", "nodes", "viewers|glypheditor", "glypheditor/tools", "app"]

CASES = [
    # (file, contents, expected fault lines)
    ("fontlib/a.cpp", '#include "fontlib/b.h"\n#include <vector>\n', []),
    ("fontlib/eblc.cpp", '// x\n#include "nodes/node.h"\n', ["fontlib/eblc.cpp:2:"]),
    ("nodes/n.cpp", '#include "fontlib/a.h"\n  #  include "app/main.h"\n', ["nodes/n.cpp:2:"]),
    ("viewers/v.cpp", '#include "glypheditor/g.h"\n#include "nodes/n.h"\n', ["viewers/v.cpp:1:"]),
    ("psbase/p.cpp", '#include "postscript/ps.h"\n', ["psbase/p.cpp:1:"]),
    ("postscript/ps.cpp", '#include "psbase/p.h"\n#include "ui_Form.h"\n', []),
    ("tests/fontlib/t.cpp", '#include "tests/support/testsupport.h"\n#include "app/x.h"\n',
     ["tests/fontlib/t.cpp:2:"]),
    ("tests/app/t.cpp", '#include "tests/nodes/apptesting.h"\n#include "viewers/v.h"\n', []),
    # The glyph repository lies below the node tree and above the plain
    # libraries it uses.
    ("grx/grx.cpp", '#include "postscript/ps.h"\n#include "nodes/n.h"\n', ["grx/grx.cpp:2:"]),
    ("nodes/m.cpp", '#include "grx/g.h"\n', []),
    # Inside it the parts include one way: the shared calls and the CFF
    # source, the record, then the glyf source, CFF writer and IK files, then
    # the autohinting. Up or sideways fails, as does a file of no part.
    ("grx/grxpaste.cpp", '#include "grx/grx.h"\n#include "grx/grxcff.h"\n#include "grx/grxshared.h"\n', []),
    ("grx/grxautohint.cpp", '#include "grx/grxautohint.h"\n#include "grx/grxglyf.h"\n#include "grx/grxcffwrite.h"\n', []),
    ("grx/grxglyf.cpp", '#include "grx/grxglyf.h"\n#include "grx/grx.h"\n#include "grx/grxautohint.h"\n',
     ["grx/grxglyf.cpp:3:"]),
    ("grx/grxcff.h", '#include "grx/grxshared.h"\n#include "grx/grx.h"\n', ["grx/grxcff.h:2:"]),
    ("grx/grxcffwrite.cpp", '#include "grx/grxkxs.h"\n', ["grx/grxcffwrite.cpp:1:"]),
    ("grx/grxnew.cpp", '#include "grx/grx.h"\n', ["grx/grxnew.cpp:1:"]),
    # The tools' library lies above the glyph editor and the viewers.
    ("glypheditor/e.cpp", '#include "glypheditor/tools/t.h"\n', ["glypheditor/e.cpp:1:"]),
    ("viewers/w.cpp", '#include "glypheditor/tools/t.h"\n', ["viewers/w.cpp:1:"]),
    ("app/a.cpp", '#include "glypheditor/tools/t.h"\n#include "glypheditor/g.h"\n', []),
    ("glypheditor/tools/t.cpp", '#include "viewers/v.h"\n#include "glypheditor/g.h"\n', []),
    # Forms: the headers of their custom widgets count as includes.
    ("viewers/forms/K.ui", '<ui version="4.0">\n  <header>app/ffwidget.h</header>\n', ["viewers/forms/K.ui:2:"]),
    ("viewers/forms/L.ui", '<ui version="4.0">\n  <header location="global">nodes/ffwidget.h</header>\n', []),
]


def run(checker, root):
    done = subprocess.run([sys.executable, checker, root] + LAYERS, capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    checker = sys.argv[1]
    failures = 0
    for path, text, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full))
            with open(full, "w") as f:
                f.write(text)
            code, out = run(checker, root)
            found = [line.split(" ")[0] for line in out.splitlines() if line.startswith(path + ":")]
            if found != expected or code != (1 if expected else 0):
                print(f"{path}: expected {expected} (exit {1 if expected else 0}), got {found} (exit {code})")
                print(out)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
