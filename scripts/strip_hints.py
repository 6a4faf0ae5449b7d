# A copy of a font with every hint gone, for autohinting measurements: cut
# to the glyphs of TEXT (and every k-th other glyph, about SAMPLE of them,
# when SAMPLE is given), no 'fpgm', 'prep', 'cvt ', 'gasp' or glyph program
# (CFF hints dropped too), and maxp's limits from maxZones on at 0.
# usage: /usr/bin/python3 scripts/strip_hints.py FONT OUT TEXT [SAMPLE]
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0)
cmap = f.getBestCmap()
keep = set(cmap[ord(c)] for c in sys.argv[3] if ord(c) in cmap)
if len(sys.argv) > 4:
    order = f.getGlyphOrder()
    step = max(1, len(order) // int(sys.argv[4]))
    keep.update(order[i] for i in range(0, len(order), step))
o = subset.Options()
o.hinting = False
o.layout_features = []
o.notdef_outline = True
o.glyph_names = True
s = subset.Subsetter(o)
s.populate(glyphs=sorted(keep))
s.subset(f)
if 'maxp' in f and f['maxp'].tableVersion >= 0x00010000:
    m = f['maxp']
    for k in ('maxZones', 'maxTwilightPoints', 'maxStorage', 'maxFunctionDefs', 'maxInstructionDefs',
              'maxStackElements', 'maxSizeOfInstructions'):
        setattr(m, k, 0)
for t in ('fpgm', 'prep', 'cvt ', 'gasp'):
    if t in f:
        del f[t]
f.save(sys.argv[2])
