# Compares two files of cffdump lines field by field, numbers within 0.011
# (the dump's floats against the oracle's doubles); counter and edge stems
# after "#" are ours alone and left out. Prints the first mismatches and
# exits 1 when there are any.
import sys


def fields(line):
    f = line.rstrip("\n").split("\t")
    if len(f) > 5:
        f[5] = f[5].split(" #")[0].split("#")[0].strip()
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


ours = [fields(l) for l in open(sys.argv[1])]
theirs = [fields(l) for l in open(sys.argv[2])]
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
