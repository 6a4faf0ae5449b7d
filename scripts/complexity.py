#!/usr/bin/env python3
"""Measures the shape of the code, folder by folder.

For every source folder (the layers of the root CMakeLists.txt, then tests,
bench, fuzz and tools) it prints the share of code lines that stand in
functions over a cyclomatic complexity limit (20 unless --limit says
otherwise), the longest function and the largest file. --functions N also
lists the N most complex functions of the whole tree.

The counting follows the usual rules of C++ complexity tools: a function
starts at 1 and gains one for each if, for, while, case, catch, &&, || and
?; lambdas count towards the function that holds them. Code lines are lines
with something besides comments and white space. The finder reads C++ as
text (no preprocessor, no parser), which is enough for this tree's style.

Usage: scripts/complexity.py [--limit N] [--functions N] [FOLDER ...]
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".cc", ".hpp")
EXTRA_FOLDERS = ["tests", "bench", "fuzz", "tools"]
DECISIONS = {"if", "for", "while", "case", "catch", "&&", "||", "?"}
# Words that may stand between a parameter list's ')' and the body's '{'.
QUALIFIERS = {"const", "override", "final", "noexcept", "mutable", "volatile", "&", "&&", "try"}

TOKEN = re.compile(r"""
      (?P<ws>[ \t\r\f\v]+)
    | (?P<nl>\n)
    | (?P<word>[A-Za-z_]\w*)
    | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
    | (?P<op>::|->|&&|\|\||<<=|>>=|[-+*/%&|^!=<>]=|\+\+|--|<<|[^\s\w])
""", re.VERBOSE)


def strip_text(text):
    """Blanks comments, string and character literals and preprocessor lines
    (keeping line breaks), and returns the cleaned text with the set of
    line numbers (1-based) that hold code."""
    out = []
    code_lines = set()
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            line += 1
            i += 1
            at_line_start = True
            continue
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n:
                if text[i] == "\n":
                    if i > 0 and text[i - 1] == "\\":
                        out.append("\n")
                        line += 1
                        i += 1
                        continue
                    break
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            breaks = text.count("\n", i, j)
            out.append("\n" * breaks)
            line += breaks
            i = j
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                breaks = text.count("\n", i, end)
                code_lines.add(line)
                out.append('""' + "\n" * breaks)
                line += breaks
                i = end
                continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() \
                    and re.match(r"[0-9]", text[i - 1]):
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            code_lines.add(line)
            out.append(c + c)
            i = min(j + 1, n)
            continue
        if not c.isspace():
            code_lines.add(line)
        out.append(c)
        i += 1
    return "".join(out), code_lines


def tokens(text):
    line = 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind == "nl":
            line += 1
        elif kind != "ws":
            yield m.group(), line


class Function:
    __slots__ = ("name", "path", "start", "end", "complexity", "lines")

    def __init__(self, name, path, start):
        self.name, self.path, self.start = name, path, start
        self.end, self.complexity, self.lines = start, 1, 0


def function_name(head):
    """The qualified name before the parameter list of a function head; a
    test macro's name with its arguments."""
    depth = 0
    for k, t in enumerate(head):
        if t == "(" and depth == 0 and k > 0:
            parts = []
            j = k - 1
            while j >= 0:
                tok = head[j]
                if re.match(r"[A-Za-z_]\w*$", tok):
                    if parts and parts[0] not in ("::", "~"):
                        break
                    parts.insert(0, tok)
                elif tok in ("::", "~"):
                    parts.insert(0, tok)
                else:
                    break
                j -= 1
            if parts:
                name = "".join(parts)
                if name.startswith("TEST") and ")" in head[k:]:
                    name += "(" + "".join(head[k + 1:head.index(")", k)]).replace(",", ", ") + ")"
                return name
        if t in ("<", "["):
            depth += 1
        elif t in (">", "]") and depth:
            depth -= 1
    return "(anonymous)"


def strip_template(head):
    """Drops a leading template<...> from a declaration head."""
    while head and head[0] == "template" and len(head) > 1 and head[1] == "<":
        depth, k = 0, 1
        while k < len(head):
            if head[k] == "<":
                depth += 1
            elif head[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            elif head[k] == ">>":
                depth -= 2
                if depth <= 0:
                    break
            k += 1
        head = head[k + 1:]
    return head


def is_function_head(head):
    """Whether the tokens before a '{' at namespace or class scope end a
    function's signature (parameters, qualifiers, a trailing return type or
    a constructor's initialiser list)."""
    if "(" not in head:
        return False
    # A variable initialised with braces ("int x[] = {", "auto f = [] {") is
    # not a function unless it holds a lambda.
    depth = 0
    for k, t in enumerate(head):
        if t in "([":
            depth += 1
        elif t in ")]":
            depth -= 1
        elif t == "=" and depth == 0:
            return "[" in head[k:] and ")" in head[k:]
    last = head[-1]
    if last == ")" or last in QUALIFIERS or last == "}":
        return True
    # Trailing return type or initialiser list: a ')' and then '->' or ':'.
    close = len(head) - 1 - head[::-1].index(")") if ")" in head else -1
    rest = head[close + 1:]
    return close >= 0 and bool(rest) and (rest[0] in ("->", ":") or rest[0] in QUALIFIERS)


def scan_file(path, rel):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    clean, code_lines = strip_text(text)
    toks = list(tokens(clean))
    functions = []
    # Scope stack entries: "ns" (namespace or class: functions may start
    # inside), "other" (an initialiser or enum: skipped).
    scopes = []
    head = []
    i = 0
    n = len(toks)
    while i < n:
        t, line = toks[i]
        if t == "{":
            inner = not scopes or scopes[-1] == "ns"
            if not inner:
                scopes.append("other")
                head = []
                i += 1
                continue
            h = strip_template(head)
            if "namespace" in h or (h[:1] == ["extern"]):
                scopes.append("ns")
            elif h[:1] in (["class"], ["struct"], ["union"]) or h[:2] in (["typedef", "struct"],):
                scopes.append("ns")
            elif "enum" in h[:2] or not is_function_head(h):
                scopes.append("other")
            else:
                # Braces of member initialisers ("m_x{1}") inside a
                # constructor's initialiser list are not the body.
                if h and re.match(r"[A-Za-z_]\w*$|>", h[-1]) and h[-1] not in QUALIFIERS and ":" in h:
                    depth, j = 1, i + 1
                    head.append("{")
                    while j < n and depth:
                        head.append(toks[j][0])
                        depth += {"{": 1, "}": -1}.get(toks[j][0], 0)
                        j += 1
                    i = j
                    continue
                fn = Function(function_name(h), rel, head_line if head else line)
                depth, j = 1, i + 1
                while j < n and depth:
                    tj = toks[j][0]
                    if tj == "{":
                        depth += 1
                    elif tj == "}":
                        depth -= 1
                    elif tj in DECISIONS:
                        fn.complexity += 1
                    j += 1
                fn.end = toks[j - 1][1] if j > i + 1 else line
                fn.lines = sum(1 for ln in range(fn.start, fn.end + 1) if ln in code_lines)
                functions.append(fn)
                head = []
                i = j
                continue
            head = []
        elif t == "}":
            if scopes:
                scopes.pop()
            head = []
        elif t == ";":
            head = []
        else:
            if not head:
                head_line = line
            head.append(t)
        i += 1
    return functions, len(code_lines)


def layer_folders(root):
    """The source folders in layer order, as the root CMakeLists.txt lists them."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"set\(QUILL_LAYERS(.*?)\)", text, re.S)
    folders = []
    if m:
        for item in re.findall(r'"[^"]*"|\S+', m.group(1)):
            folders.extend(item.strip('"').split("|"))
    return folders + EXTRA_FOLDERS


def source_files(root, folder, nested):
    """Source files under folder, leaving out folders measured on their own."""
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if os.path.normpath(os.path.join(rel_dir, d)) not in nested)
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name), os.path.relpath(os.path.join(dirpath, name), root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int, default=20, help="complexity over which a function counts (20)")
    parser.add_argument("--functions", type=int, default=0, help="also list the N most complex functions")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("folders", nargs="*", help="folders to measure (default: every source folder)")
    args = parser.parse_args()
    root = os.path.normpath(args.root)
    folders = args.folders or layer_folders(root)
    folders = [os.path.normpath(f) for f in folders if os.path.isdir(os.path.join(root, f))]
    nested = set(folders)

    print(f"{'folder':<20} {'lines':>7} {'in fns':>7} {'>' + str(args.limit):>7} {'share':>6}  "
          f"{'longest function':<52} {'largest file'}")
    every = []
    totals = [0, 0, 0]
    for folder in folders:
        code = in_functions = over = 0
        longest = None
        largest = (0, "")
        for path, rel in source_files(root, folder, nested - {folder}):
            functions, lines = scan_file(path, rel)
            code += lines
            if lines > largest[0]:
                largest = (lines, rel)
            for fn in functions:
                in_functions += fn.lines
                if fn.complexity > args.limit:
                    over += fn.lines
                if longest is None or fn.lines > longest.lines:
                    longest = fn
            every.extend(functions)
        totals[0] += code
        totals[1] += in_functions
        totals[2] += over
        share = 100.0 * over / in_functions if in_functions else 0.0
        longest_text = f"{longest.name} {longest.lines} ({os.path.basename(longest.path)})" if longest else "-"
        largest_text = f"{largest[1]} {largest[0]}" if largest[1] else "-"
        print(f"{folder + '/':<20} {code:>7} {in_functions:>7} {over:>7} {share:>5.1f}%  "
              f"{longest_text:<52} {largest_text}")
    share = 100.0 * totals[2] / totals[1] if totals[1] else 0.0
    print(f"{'all':<20} {totals[0]:>7} {totals[1]:>7} {totals[2]:>7} {share:>5.1f}%  "
          f"{len(every)} functions")
    if args.functions:
        print()
        print(f"most complex functions (complexity, code lines):")
        for fn in sorted(every, key=lambda f: (-f.complexity, -f.lines))[:args.functions]:
            print(f"  {fn.complexity:>4} {fn.lines:>5}  {fn.name}  {fn.path}:{fn.start}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
