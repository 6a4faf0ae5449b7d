# A small CFF font without hints: 'H', 'O' and 'n' on whole units, and 'y'
# of an oblique face whose points have fractions of a unit (charstring
# numbers in 16.16), in UPM units per em.
# usage: /usr/bin/python3 cff_fraction_fixture.py OUT UPM
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

out, upm = sys.argv[1], int(sys.argv[2])
k = upm / 1000.0
names = ['.notdef', 'H', 'O', 'n', 'y']


def scaled(points, whole):
    return [(round(x * k), round(y * k)) if whole else (round(x * k, 2), round(y * k, 2)) for x, y in points]


def draw(pen, contours, whole=True):
    for contour in contours:
        ops = scaled([p for op in contour for p in op[1:]], whole)
        at = 0
        for op in contour:
            n = len(op) - 1
            args = ops[at:at + n]
            at += n
            if op[0] == 'M':
                pen.moveTo(args[0])
            elif op[0] == 'L':
                pen.lineTo(args[0])
            else:
                pen.curveTo(*args)
        pen.closePath()


H = [[('M', (80, 0)), ('L', (170, 0)), ('L', (170, 320)), ('L', (530, 320)), ('L', (530, 0)), ('L', (620, 0)),
      ('L', (620, 700)), ('L', (530, 700)), ('L', (530, 400)), ('L', (170, 400)), ('L', (170, 700)),
      ('L', (80, 700))]]
O = [[('M', (350, -12)), ('C', (540, -12), (660, 140), (660, 350)), ('C', (660, 560), (540, 712), (350, 712)),
      ('C', (160, 712), (40, 560), (40, 350)), ('C', (40, 140), (160, -12), (350, -12))],
     [('M', (350, 70)), ('C', (220, 70), (135, 180), (135, 350)), ('C', (135, 520), (220, 630), (350, 630)),
      ('C', (480, 630), (565, 520), (565, 350)), ('C', (565, 180), (480, 70), (350, 70))]]
n = [[('M', (70, 0)), ('L', (155, 0)), ('L', (155, 330)), ('C', (155, 420), (210, 460), (280, 460)),
      ('C', (350, 460), (390, 420), (390, 330)), ('L', (390, 0)), ('L', (475, 0)), ('L', (475, 350)),
      ('C', (475, 480), (400, 540), (300, 540)), ('C', (230, 540), (180, 510), (150, 470)), ('L', (150, 528)),
      ('L', (70, 528))]]
y = [[('M', (264.97, -66)), ('C', (230.41, -160.35), (190.13, -210.5), (120.33, -210.5)),
      ('L', (101.87, -210.5)), ('L', (115.6, -140.12)), ('L', (128.06, -140.12)),
      ('C', (170.77, -140.12), (196.45, -110.3), (221.6, -40.85)), ('L', (90.25, 528)), ('L', (176.38, 528)),
      ('L', (263.5, 120.75)), ('L', (518.04, 528)), ('L', (604.17, 528))]]

strings = {}
for name, contours, whole in (('.notdef', [], True), ('H', H, True), ('O', O, True), ('n', n, True),
                              ('y', y, False)):
    pen = T2CharStringPen(round(600 * k), None, roundTolerance=0)
    draw(pen, contours, whole)
    strings[name] = pen.getCharString()

fb = FontBuilder(upm, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x48: 'H', 0x4F: 'O', 0x6E: 'n', 0x79: 'y'})
fb.setupCFF('Fraction', {'FullName': 'Fraction'}, strings, {})
fb.setupHorizontalMetrics({name: (round(600 * k), 0) for name in names})
fb.setupHorizontalHeader(ascent=round(800 * k), descent=-round(200 * k))
fb.setupNameTable({'familyName': 'Fraction', 'styleName': 'Oblique'})
fb.setupOS2(sTypoAscender=round(800 * k), sTypoDescender=-round(200 * k), sxHeight=round(528 * k),
            sCapHeight=round(700 * k))
fb.setupPost()
fb.save(out)
