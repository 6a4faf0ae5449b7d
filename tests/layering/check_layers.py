#!/usr/bin/env python3
"""Checks that every source folder includes only its own and lower layers.

Usage: check_layers.py <source-root> <layer>...   (lowest layer first; a
layer of several folders joins them with "|"). Every #include "a/b.h" of a
file below a layer folder must name a file of a lower layer or of the file's
own folder. tests/<folder> counts as <folder>'s layer; tests/support lies
with the lowest layer and serves every layer. Inside a folder of PARTS the
files include one another one way too: a file of one part names only the
headers of its own part and of the parts before it. Prints file:line for
each upward include and exits 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A Designer form names the header of each custom widget it places; the
# generated code includes it, so it counts as an include of the form's folder.
FORM_HEADER = re.compile(r'^\s*<header(?:\s+location="[^"]*")?>([^<]+)</header>')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".ui")

# Folders whose files form parts in an order of their own, lowest first,
# written as the layers are: parts sharing a level join with "|" and do not
# use each other; a part is the files of the names it lists, separated by
# spaces (header and sources alike), and is called by its first. A file of
# a part includes the headers of its own part and of the levels before it.
# The glyph repository: grxshared.h declares the calls that run against the
# order; the CFF glyph source comes before the record, the record before the
# glyf source, the CFF writer and the IK files, and they before the
# autohinting and statistics.
PARTS = {
    "grx": ["grxshared", "grxcff", "grx grxcfftable grxpaste", "grxglyf|grxcffwrite|grxkxs", "grxautohint"],
}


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


def part_of(path, folder):
    """(level, part) of a file of a folder with parts, or None; the part is
    named by its first name."""
    stem = os.path.splitext(path[len(folder) + 1:])[0]
    for level, parts in enumerate(PARTS[folder]):
        for part in parts.split("|"):
            names = part.split()
            if stem in names:
                return level, names[0]
    return None


def check_parts(root, folder):
    """The includes inside a folder of PARTS that run against its order."""
    faults = []
    base = os.path.join(root, folder)
    if not os.path.isdir(base):
        return faults
    for name in sorted(os.listdir(base)):
        rel = f"{folder}/{name}"
        if not name.endswith(SOURCES) or not os.path.isfile(os.path.join(base, name)):
            continue
        own = part_of(rel, folder)
        if own is None:
            faults.append(f"{rel}:1: is in none of the parts of {folder} (check_layers.py PARTS)")
            continue
        with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or not m.group(1).startswith(folder + "/") or "/" in m.group(1)[len(folder) + 1:]:
                    continue
                other = part_of(m.group(1), folder)
                if other is not None and (other[0] < own[0] or other == own):
                    continue
                where = f"part {other[1]}" if other else "no part"
                faults.append(f"{rel}:{number}: includes {m.group(1)} ({where} is not before part {own[1]})")
    return faults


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
    for folder in PARTS:
        if folder in table:
            faults += check_parts(root, folder)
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
