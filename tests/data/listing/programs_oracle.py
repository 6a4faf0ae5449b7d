# Reads the cvt, fpgm, prep and gasp listings of one font back from the
# listing file and compares them with fontTools: the cvt values, the gasp
# ranges, and for the two programs every instruction (its name and, where
# ttx shows them, its flag bits) with the values it pushes. Prints
# "MISMATCH ..." lines (at most 40) and "checked <count>". Arguments:
# listing path, font path.
import re, sys
from fontTools.ttLib import TTFont

listing, path = sys.argv[1], sys.argv[2]
font = TTFont(path)
text = open(listing, encoding="latin-1").read()
problems, checked = [], [0]

def same(what, ours, theirs):
    checked[0] += 1
    if ours != theirs and len(problems) < 40:
        problems.append("MISMATCH %s: listed %r, fontTools %r" % (what, ours, theirs)[:600])

def block(title):
    start = text.find(title)
    if start < 0: return None
    end = text.find("\n   ****", text.find("Length:", start))
    return text[start:] if end < 0 else text[start:end]

def ours_program(body):
    body = body[body.find("Length:"):].split("\n", 2)[2]
    tokens = body.replace("UNKOWN: ", "UNKOWN:").split()
    out = []
    for t in tokens:
        if re.fullmatch(r"-?\d+", t):
            out[-1][2].insert(0, int(t))  # listed last value first
        else:
            name, _, bits = t.partition("[")
            out.append([name, bits.rstrip("]"), []])
    return out

def theirs_program(program):
    out = []
    for line in program.getAssembly():
        line = line.split("\t")[0].strip()
        if re.fullmatch(r"-?\d+", line):
            out[-1][2].append(int(line))
        else:
            name, _, bits = line.partition("[")
            out.append([name, bits.rstrip("]").strip(), []])
    return out

for tag, title in (("fpgm", "'fpgm' - font program"), ("prep", "'prep' - CVT program")):
    if tag not in font: continue
    b = block(title)
    ours, theirs = ours_program(b), theirs_program(font[tag].program)
    same(tag + ".count", len(ours), len(theirs))
    for i, (o, t) in enumerate(zip(ours, theirs)):
        # Push instructions: ttx shows no bits; the values carry the meaning.
        same("%s.%d" % (tag, i), (o[0], o[1] if t[1] else "", o[2]), tuple(t))

if "cvt " in font:
    b = block("'cvt' - Control Value Table")
    values = []
    for m in re.finditer(r"^ +\d+:    ((?: *-?\d+  )*)", b, re.M):
        values += [int(v) for v in m.group(1).split()]
    same("cvt", values, list(font["cvt "].values))

if "gasp" in font:
    b = block("'gasp' - Greyscale Table")
    g = font["gasp"]
    same("gasp.version", re.search(r"Version: +(\d+)", b).group(1), str(g.version))
    ranges = [(int(a), int(c)) for a, c in re.findall(r"RangeMaxPPeM: +(\d+)\n   Behaviour   : +(\d+)", b)]
    same("gasp.ranges", ranges, sorted(g.gaspRange.items()))

for p in problems: print(p)
print("checked %d" % checked[0])
