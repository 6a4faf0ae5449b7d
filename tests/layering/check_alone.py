#!/usr/bin/env python3
"""Checks that every source of a unity batch compiles on its own.

Usage: check_alone.py <build-dir> [jobs]

A unity batch hides a source that leans on an include or a helper of an
earlier source of its batch. For every batch in the build tree's
compile_commands.json, each source it includes is compiled alone
(-fsyntax-only) with the batch's own command, precompiled header included.
Prints each source that fails with the compiler's first lines and exits 1.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"')


def alone_commands(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    commands = {}
    for entry in entries:
        batch = entry["file"]
        if "/Unity/unity_" not in batch:
            continue
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        with open(batch, encoding="utf-8") as f:
            sources = [m.group(1) for m in map(UNITY_INCLUDE.match, f) if m]
        # The batch's flags without its output and input.
        flags = []
        skip = False
        for arg in args[1:]:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-c"):
                skip = True
                continue
            flags.append(arg)
        for source in sources:
            commands.setdefault(source, ([args[0]] + flags + ["-fsyntax-only", source], entry["directory"]))
    return commands


def compile_alone(item):
    source, (command, directory) = item
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return source, done.returncode, done.stderr


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    jobs = int(argv[2]) if len(argv) > 2 else os.cpu_count() or 1
    commands = alone_commands(argv[1])
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, errors in pool.map(compile_alone, sorted(commands.items())):
            if code != 0:
                failures += 1
                print(f"{source}: does not compile alone")
                print("\n".join(errors.splitlines()[:8]))
    print(f"{len(commands)} sources of unity batches compiled alone, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
