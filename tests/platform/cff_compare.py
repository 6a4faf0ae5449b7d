# Compares two files of cffdump lines field by field, numbers within 0.011
# (the dump's floats against the oracle's doubles); counter and edge stems
# after "#" are ours alone and left out. Prints the first mismatches and
# exits 1 when there are any.
import sys


# With --sorted-stems each hint set compares as its sorted set of stems
# (the writer sorts and de-duplicates them).
SORTED = "--sorted-stems" in sys.argv


def sorted_sets(stems):
    out = []
    for part in stems.split("|"):
        items = part.split()
        pairs = sorted(set((items[i], float(items[i + 1]), float(items[i + 2])) for i in range(0, len(items) - 2, 3)))
        out.append(" ".join("%s %s %s" % (k, a, b) for k, a, b in pairs))
    return " | ".join(out)


def fields(line):
    f = line.rstrip("\n").split("\t")
    if len(f) > 5:
        f[5] = f[5].split(" #")[0].split("#")[0].strip()
        if SORTED and f[5] != "?":
            f[5] = sorted_sets(f[5])
    return f


def same_token(a, b):
    if a == b:
        return True
    try:
        return abs(float(a) - float(b)) <= 0.011
    except ValueError:
        return False


def same(a, b):
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        tx, ty = x.split(), y.split()
        if len(tx) != len(ty) or not all(same_token(p, q) for p, q in zip(tx, ty)):
            return False
    return True


args = [a for a in sys.argv[1:] if not a.startswith("--")]
ours = [fields(l) for l in open(args[0])]
theirs = [fields(l) for l in open(args[1])]
bad = 0
if len(ours) != len(theirs):
    print("line counts differ: %d against %d" % (len(ours), len(theirs)))
    bad += 1
for a, b in zip(ours, theirs):
    # "?" marks what the oracle could not tell (tx missing, Expert encoding).
    b = [x if x != "?" else a[i] for i, x in enumerate(b)]
    if not same(a, b):
        bad += 1
        if bad <= 5:
            print("ours:  ", "\t".join(a)[:400])
            print("theirs:", "\t".join(b)[:400])
print("%d glyphs, %d mismatches" % (len(ours), bad))
sys.exit(1 if bad else 0)
