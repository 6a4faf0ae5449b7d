#!/usr/bin/env python3
"""Checks that every source of a unity batch compiles on its own.

Usage: check_alone.py <build-dir> [--elsewhere=TARGET,...] [jobs]

A unity batch hides a source that leans on an include or a helper of an
earlier source of its batch. By default every batch in the build tree's
compile_commands.json is compiled once more with its sources in reverse
order (-fsyntax-only, the batch's own command, precompiled header
included): a source that leaned on an earlier one now comes before it. The
first source of a batch is already compiled before any other by the build.
When a reversed batch fails, or with QUILL_FULL_SWEEPS=1 for every batch,
each source is compiled alone, which also finds a lean that a later source
of the batch happens to cover. Prints each source that fails with the
compiler's first lines and exits 1.

--elsewhere names targets whose batches another tree compiles in reverse
order (the sanitizer tree, QUILL_UNITY_REVERSED): their sources are checked
there by the build itself, so their batches are left out here (unless
QUILL_FULL_SWEEPS=1, which compiles every source alone).
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"')


def batches(build, elsewhere=()):
    """(compiler and flags without output and input, directory, sources) of
    every unity batch, but those of the targets in `elsewhere`."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    skipped = tuple(f"/CMakeFiles/{target}.dir/Unity/" for target in elsewhere)
    found = []
    for entry in entries:
        batch = entry["file"]
        if "/Unity/unity_" not in batch or (skipped and any(s in batch for s in skipped)):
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
        found.append(([args[0]] + flags + ["-fsyntax-only"], entry["directory"], sources))
    return found


def alone_commands(found):
    commands = {}
    for flags, directory, sources in found:
        # The first source of a batch has nothing before it to lean on.
        for source in sources[1:]:
            commands.setdefault(source, (flags + [source], directory))
    return commands


def compile_alone(item):
    source, (command, directory) = item
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return source, done.returncode, done.stderr


def compile_reversed(batch):
    flags, directory, sources = batch
    if len(sources) < 2:
        return batch, 0
    with tempfile.NamedTemporaryFile("w", suffix=".cxx", delete=False) as f:
        f.write("".join(f'#include "{source}"\n' for source in reversed(sources)))
        name = f.name
    try:
        done = subprocess.run(flags + ["-x", "c++", name], cwd=directory, capture_output=True, text=True)
    finally:
        os.unlink(name)
    return batch, done.returncode


def main(argv):
    elsewhere = []
    rest = []
    for arg in argv[1:]:
        if arg.startswith("--elsewhere="):
            elsewhere = [t for t in arg[len("--elsewhere="):].split(",") if t]
        else:
            rest.append(arg)
    if not rest:
        print(__doc__)
        return 2
    jobs = int(rest[1]) if len(rest) > 1 else len(os.sched_getaffinity(0)) or 1
    full = os.environ.get("QUILL_FULL_SWEEPS") == "1"
    found = batches(rest[0], [] if full else elsewhere)
    if elsewhere and not full:
        print(f"batches of {len(elsewhere)} targets left to the tree that compiles them in reverse order")
    if not full:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            failed = [batch for batch, code in pool.map(compile_reversed, found) if code != 0]
        print(f"{len(found)} unity batches compiled in reverse order, {len(failed)} failed")
        found = failed
    commands = alone_commands(found)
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
