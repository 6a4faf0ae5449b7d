#!/usr/bin/env python3
"""Checks that every source folder includes only its own and lower layers.

Usage: check_layers.py <source-root> <layer>...   (lowest layer first; a
layer of several folders joins them with "|"). Every #include "a/b.h" of a
file below a layer folder must name a file of a lower layer or of the file's
own folder. tests/<folder> counts as <folder>'s layer; tests/support lies
with the lowest layer and serves every layer. Prints file:line for each
upward include and exits 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A Designer form names the header of each custom widget it places; the
# generated code includes it, so it counts as an include of the form's folder.
FORM_HEADER = re.compile(r'^\s*<header(?:\s+location="[^"]*")?>([^<]+)</header>')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".ui")


def layer_table(layers):
    table = {}
    for index, layer in enumerate(layers):
        for folder in layer.split("|"):
            table[folder] = index
    return table


def folder_of(path, table):
    """The longest layer folder containing path, or None."""
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def layers_bottom(table):
    return min(table, key=lambda folder: table[folder])


def place(path, table):
    """(layer index, folder) of a file path relative to the root."""
    if path.startswith("tests/support/"):
        # The test helpers sit on the font library and serve every layer.
        return 0, layers_bottom(table)
    if path.startswith("tests/"):
        folder = folder_of(path[len("tests/"):], table)
        return (table[folder], folder) if folder else (None, None)
    folder = folder_of(path, table)
    return (table[folder], folder) if folder else (None, None)


def check(root, layers):
    table = layer_table(layers)
    faults = []
    scanned = [f for f in table] + ["tests"]
    for top in scanned:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                layer, folder = place(rel, table)
                # A layer folder nested in another layer's folder is
                # scanned on its own.
                if layer is None or (not rel.startswith("tests/") and folder != top):
                    continue
                if rel.startswith("tests/") and top != "tests":
                    continue
                pattern = FORM_HEADER if name.endswith(".ui") else INCLUDE
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = pattern.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = m.group(1)
                        if rel.startswith("tests/") and target.startswith("tests/"):
                            target = target[len("tests/"):]
                            if target.startswith("support/"):
                                continue
                        other, other_folder = place(target, table)
                        if other is None or other_folder == folder:
                            continue
                        if other > layer or (other == layer and other_folder != folder):
                            faults.append(f"{rel}:{number}: includes {m.group(1)} "
                                          f"({other_folder} is not below {folder})")
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    faults = check(argv[1], argv[2:])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} upward include(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
