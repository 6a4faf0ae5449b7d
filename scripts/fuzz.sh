#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time on seeds taken from the
# installed fonts, as many at once as there are jobs. Builds them with clang
# in build-fuzz first, unless QUILL_FUZZ_BUILD names a tree that has them
# built already (scripts/test.sh's sanitizer tree).
#
#   scripts/fuzz.sh           the stage keeps to a fixed total: QUILL_FUZZ_TOTAL
#                             seconds (default 120) over the jobs, each target
#                             getting its share, at least 5 s
#   scripts/fuzz.sh SECONDS   every target runs SECONDS (longer runs that look
#                             for faults)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
total=${QUILL_FUZZ_TOTAL:-120}
jobs=${QUILL_JOBS:-$(nproc)}
tree=${QUILL_FUZZ_BUILD:-}
# A fixed seed makes a run repeat the inputs of an earlier run on the same
# tree, so CI on a slower machine tries a prefix of what ran here; 0 asks
# libFuzzer for a fresh random seed (long local runs that look for faults).
seed=${QUILL_FUZZ_SEED:-1}

if [ -z "$tree" ]; then
  tree=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON >/dev/null
  cmake --build "$tree" -j "$jobs" --target fuzz_targets
fi

seeds=$tree/seeds
mkdir -p "$seeds/sfnt" "$seeds/ttc" "$seeds/doc" "$seeds/cha"
cp -n /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$seeds/sfnt/" 2>/dev/null || true
cp -n /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf "$seeds/sfnt/" 2>/dev/null || true
# Seeds come from the folders of the set-up's packages, whatever other
# fonts of the same names the machine holds.
cp -n /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$seeds/sfnt/" 2>/dev/null || true
# Mark-to-ligature and contextual layout lookups for the layout listings.
cp -n /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf "$seeds/sfnt/" 2>/dev/null || true
# The listing's metric fixture: ditto metrics, a short loca, maxp 0.5, vmtx.
[ -f "$seeds/sfnt/metrics-fixture.ttf" ] ||
  /usr/bin/python3 tests/data/listing/metrics_fixture.py "$seeds/sfnt/metrics-fixture.ttf" 2>/dev/null || true
# The character-code fixture: cmap formats 0, 2, 4, 6, 12, 13 and 14, post 2.0.
[ -f "$seeds/sfnt/codes-fixture.ttf" ] ||
  /usr/bin/python3 tests/data/listing/cmap_fixture.py "$seeds/sfnt/codes-fixture.ttf" 4 2>/dev/null || true
# The AAT listings' fixtures: mort, just and fdsc made of bytes; bsln
# (format 1), feat, lcar, opbd and prop compiled by fontTools.
[ -f "$seeds/sfnt/aat-fixture.ttf" ] ||
  /usr/bin/python3 tests/data/listing/aat_fixture.py "$seeds/sfnt/aat-fixture.ttf" 2>/dev/null || true
if [ ! -f "$seeds/sfnt/bsln1.ttf" ]; then
  /usr/bin/python3 tests/data/listing/aat_tables_fixture.py "$seeds/sfnt" 2>/dev/null || true
  rm -f "$seeds/sfnt/bsln0.ttf" "$seeds/sfnt/bsln2.ttf" "$seeds/sfnt/bsln3.ttf"
fi
# The variation and track kerning fixtures: fvar, gvar, cvar and trak.
if [ ! -f "$seeds/sfnt/vary.ttf" ]; then
  /usr/bin/python3 tests/data/listing/variation_fixture.py "$seeds/sfnt" 2>/dev/null || true
  rm -f "$seeds/sfnt/trak-h.ttf" "$seeds/sfnt/trak-none.ttf"
fi
# The layout fixtures: every lookup type and both context class formats,
# feature parameters, extension lookups, GDEF carets of the three formats,
# BASE without vertical axis and VORG.
[ -f "$seeds/sfnt/layout-fea.ttf" ] ||
  /usr/bin/python3 tests/data/listing/layout_fixture.py "$seeds/sfnt" 2>/dev/null || true
# The bitmap-only fonts are too large for the fuzzer's input limit: seed a
# copy cut down to its first strike.
if [ ! -f "$seeds/sfnt/terminus-strike.otb" ]; then
  /usr/bin/python3 - "$seeds/sfnt/terminus-strike.otb" <<'PY' || true
import sys
from fontTools.ttLib import TTFont
f = TTFont("/usr/share/fonts/opentype/terminus/terminus-normal.otb")
f["EBLC"].strikes = f["EBLC"].strikes[:1]
f["EBDT"].strikeData = f["EBDT"].strikeData[:1]
for tag in ("BDF ", "FFTM", "glyf", "loca"):
    if tag in f:
        del f[tag]
f.save(sys.argv[1])
PY
fi
# The same strike with its index subtables in format 4 (sparse glyph lists).
if [ ! -f "$seeds/sfnt/terminus-strike4.otb" ]; then
  /usr/bin/python3 - "$seeds/sfnt/terminus-strike.otb" "$seeds/sfnt/terminus-strike4.otb" <<'PY' || true
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import E_B_L_C_ as L
f = TTFont(sys.argv[1])
f["EBDT"].strikeData
for strike in f["EBLC"].strikes:
    subs = []
    for ist in strike.indexSubTables:
        t = L.eblc_sub_table_classes[4](None, f)
        t.indexFormat, t.imageFormat, t.names = 4, ist.imageFormat, ist.names
        subs.append(t)
    strike.indexSubTables = subs
f.save(sys.argv[2])
PY
fi
# Outline blobs of a few real glyphs, laid end to end.
mkdir -p "$seeds/blob"
if [ ! -f "$seeds/blob/dejavu.blob" ]; then
  /usr/bin/python3 - "$seeds/blob/dejavu.blob" <<'PY' || true
import struct, sys
from fontTools.ttLib import TTFont
f = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
glyf, hmtx = f['glyf'], f['hmtx']
out = b''
for number, name in enumerate(['a', 'O', 'B', 'space']):
    g = glyf[name]
    coords, ends, flags = g.getCoordinates(glyf)
    labels, xs, ys = [], [], []
    start = 0
    for end in ends:
        for i in range(start, end + 1):
            labels.append(12 if i == start else (13 if flags[i] & 1 else 14))
            xs.append(coords[i][0]); ys.append(coords[i][1])
        labels.append(13 if flags[start] & 1 else 14)
        xs.append(coords[start][0]); ys.append(coords[start][1])
        start = end + 1
    n = len(labels)
    out += struct.pack('<iIii4d', n, 4, number + 65, 2048, hmtx[name][0], hmtx[name][1], 2048.0, 0.0)
    out += struct.pack('<%dh' % n, *labels) + struct.pack('<%df' % n, *xs) + struct.pack('<%df' % n, *ys)
open(sys.argv[1], 'wb').write(out)
PY
fi
# A small collection seed made by fontTools keeps the fuzzer's inputs short.
if [ ! -f "$seeds/ttc/small.ttc" ]; then
  /usr/bin/python3 - "$seeds/ttc/small.ttc" <<'PY' || true
import sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.fontBuilder import FontBuilder
fonts = []
for name in ("A", "B"):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({65: "A"})
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    pen = TTGlyphPen(None); pen.moveTo((0,0)); pen.lineTo((0,500)); pen.lineTo((500,0)); pen.closePath()
    g = pen.glyph()
    fb.setupGlyf({".notdef": g, "A": g})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (500, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Seed" + name, "styleName": "Regular"})
    fb.setupOS2(); fb.setupPost()
    fonts.append(fb.font)
c = TTCollection(); c.fonts = fonts; c.save(sys.argv[1])
PY
fi

# The two slowest seed makers (whole fonts cut down, a cmap of every code)
# run beside the rest; the targets start once they are done.
makers=()
# The document target takes whole fonts: the test fonts cut down to a few
# glyphs (every table kept, each small), and the collections.
if [ ! -f "$seeds/doc/.made" ]; then
  (
  /usr/bin/python3 - "$seeds/doc" <<'PY' || true
import os, sys
from fontTools import subset
from fontTools.ttLib import TTFont
out = sys.argv[1]
fonts = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
         "/usr/share/fonts/opentype/freefont/FreeSerif.otf",
         "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
         "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf",
         "/usr/share/fonts/opentype/stix/STIXTwoMath-Regular.otf"]
for path in fonts:
    if not os.path.exists(path):
        continue
    try:
        options = subset.Options()
        options.gids = list(range(24))
        options.glyph_names = True
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.layout_features = ["*"]
        options.notdef_outline = True
        options.drop_tables = []
        options.passthrough_tables = True
        font = TTFont(path)
        subsetter = subset.Subsetter(options)
        subsetter.populate(gids=options.gids)
        subsetter.subset(font)
        font.save(os.path.join(out, os.path.basename(path)))
    except Exception as e:
        print("seed", path, e, file=sys.stderr)
open(os.path.join(out, ".made"), "w").close()
PY
  cp -n "$seeds/sfnt/terminus-strike.otb" "$seeds/doc/" 2>/dev/null || true
  cp -n "$seeds/ttc/small.ttc" "$seeds/doc/" 2>/dev/null || true
  ) &
  makers+=($!)
fi
# A small font whose dump is huge: a 'cmap' that maps every code of Unicode.
if [ ! -f "$seeds/doc/huge-cmap.otf" ]; then
  /usr/bin/python3 tests/data/app/huge_dump_fonts.py cmap "$seeds/doc/huge-cmap.otf" 2>/dev/null &
  makers+=($!)
fi
# Crafted seeds of the glyph roads: composites chained past the nesting
# bound, fanned out past the component bound, a glyph over the whole
# coordinate range (for the glyph repository and the document), and outline
# blobs, good and bad (for the outline reader).
mkdir -p "$seeds/crafted" "$seeds/outline"
[ -f "$seeds/crafted/chain.ttf" ] || /usr/bin/python3 tests/data/document/crafted_fonts.py "$seeds/crafted" || true
# The font targets take them beside the fonts (sfnt-crafted); the listing
# keeps the fonts alone, as it lists every component of every composite and
# is held to an output bound that fan-outs pass by design.
mkdir -p "$seeds/sfnt-crafted"
cp -n "$seeds"/sfnt/* "$seeds"/crafted/*.ttf "$seeds/sfnt-crafted/" 2>/dev/null || true
cp -n "$seeds"/crafted/*.ttf "$seeds/doc/" 2>/dev/null || true
cp -n "$seeds"/crafted/*.outline "$seeds/outline/" 2>/dev/null || true
# Name-to-GID files of the feature compiler's driver.
mkdir -p "$seeds/name2gid"
if [ ! -f "$seeds/name2gid/names.txt" ]; then
  printf '0; .notdef\n1; a\n2; b\n3 ; skipped\n70000; big\n-1; minus\n5; .unknown.\n9; .unknown.\n3; b\n' \
    >"$seeds/name2gid/names.txt"
fi
# makeotfexe output lines for the compiler's message mapper.
mkdir -p "$seeds/hotmessages"
[ -f "$seeds/hotmessages/lines.txt" ] ||
  printf 'makeotfexe [ERROR] <QuillStub> Glyph "quillstub.3" not in font. [a.fea 3]\nmakeotfexe [FATAL] <QuillStub> aborting because of errors\nsyntax error at "}" [a.fea 2]\nmakeotfexe [WARNING] glyph quillstub.65534 quillstub.99999999 [QuillStub]\n' \
    >"$seeds/hotmessages/lines.txt"
# Glyph alias databases of the complete conversion.
mkdir -p "$seeds/aliasdb"
[ -f "$seeds/aliasdb/aliases.txt" ] ||
  printf '# comment\nA A uni0041\nf_i fi # ligature\nB A\nA Aalt uni0391\nC 1bad\n.5 five\n' >"$seeds/aliasdb/aliases.txt"
# AFM files for the kerning converter of the feature-compiler driver.
mkdir -p "$seeds/afm"
cp -n /usr/share/fonts/type1/urw-base35/C059-Roman.afm "$seeds/afm/" 2>/dev/null || true
[ -f "$seeds/afm/small.afm" ] ||
  printf 'StartFontMetrics 2.0\nComment UnitsPerEm 2048\nStartKernPairs 2\nKPX A V -80\nKPX T o 80\nEndKernPairs\n' \
    >"$seeds/afm/small.afm"
# Character layout files for the .cha reader.
if [ ! -f "$seeds/cha/layout.cha" ]; then
  printf 'A layout\nVersion 002.000\nStarttable\nGlyInd;UNINum;PSName;ANNum\n0;;.notdef;\n1;x0041;A;65\n2;x20AC;Euro;\nc a comment\n3;x0042;B;66\nEndtable\n' \
    >"$seeds/cha/layout.cha"
  printf 'Version 002.000\nStarttable\nUNINum;GlyInd;LSB;YMin;UNKNOWNKEY\nx41;1;-20;0;a\nx42;2;15;-200;b\nEndtable\n' \
    >"$seeds/cha/keys.cha"
fi
# The layout table fuzzers get small files holding only the layout tables
# (GSUB, GPOS, GDEF, BASE) of fonts that use them much, within the input limit.
mkdir -p "$seeds/layout"
if [ -z "$(ls -A "$seeds/layout")" ]; then
  /usr/bin/python3 - "$seeds/layout" <<'PY' || true
import struct, sys, os
from fontTools.ttLib import TTFont
fonts = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
         "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf",
         "/usr/share/fonts/opentype/freefont/FreeSerif.otf",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"]
for path in fonts:
    if not os.path.exists(path):
        continue
    font = TTFont(path, fontNumber=0, lazy=True)
    tables = [(tag, font.reader[tag]) for tag in ("BASE", "GDEF", "GPOS", "GSUB") if tag in font.reader]
    # Leave out the largest tables until the file fits the fuzzer's input limit.
    while tables and 12 + 16 * len(tables) + sum((len(d) + 3) & ~3 for _, d in tables) > 262144:
        tables.remove(max(tables, key=lambda t: len(t[1])))
    out = bytearray(struct.pack(">IHHHH", 0x00010000, len(tables), 0, 0, 0))
    offset = 12 + 16 * len(tables)
    body = bytearray()
    for tag, data in tables:
        out += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * ((4 - len(data) % 4) % 4)
    name = os.path.splitext(os.path.basename(path))[0] + ".layout"
    open(os.path.join(sys.argv[1], name), "wb").write(out + body)
PY
fi
# Context substitution and positioning of format 3, which no feature
# compiler writes: the round trip's fixture, for the layout readers and the
# listings.
for dir in layout sfnt; do
  [ -f "$seeds/$dir/context3.ttf" ] && continue
  /usr/bin/python3 tests/data/fea_import.py fixture context3 "$seeds/$dir/context3.ttf" >/dev/null 2>&1 || true
  rm -f "$seeds/$dir/context3.ttf.txt"
done
# The CFF reader's seeds: bare CFF tables of the smaller CFF fonts.
mkdir -p "$seeds/cff"
if [ ! -f "$seeds/cff/lmmono10-regular.cff" ]; then
  /usr/bin/python3 - "$seeds/cff" <<'PY' || true
import os, sys
from fontTools.ttLib import TTFont
for path in ("/usr/share/texmf/fonts/opentype/public/lm/lmmono10-regular.otf",
             "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-italic.otf",
             "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"):
    if os.path.exists(path):
        data = TTFont(path).reader["CFF "]
        if len(data) <= 262144:
            open(os.path.join(sys.argv[1], os.path.basename(path)[:-4] + ".cff"), "wb").write(data)
# A small table with what those lack: flex, hflex and a seac accent.
import io
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
names = [".notdef", "A", "acute", "Aacute", "f"]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
box = [500, 0, 0, "rmoveto", 100, 100, "rlineto", "endchar"]
cs = {n: T2CharString(program=list(box)) for n in names}
cs["Aacute"] = T2CharString(program=[500, 100, 200, 65, 194, "endchar"])
cs["f"] = T2CharString(program=[0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, 70, 80, 90, -100, 110, -120, 50, "flex",
                                10, 20, 30, 40, 50, 60, 70, "hflex", "endchar"])
fb.setupCFF("Seed", {}, cs, {})
out = io.BytesIO()
fb.font["CFF "].cff.compile(out, fb.font)
open(os.path.join(sys.argv[1], "flex-seac.cff"), "wb").write(out.getvalue())
PY
fi
# CID-keyed tables whose global subroutines play out to many times their
# size: 65,535 glyphs over 257 font DICTs (one more than FDSelect can
# name), and 8,192 glyphs over 256, which the writers copy flat.
[ -f "$seeds/cff/playedout-65535-257.cff" ] ||
  /usr/bin/python3 tests/data/cff_playedout_fixture.py "$seeds/cff/playedout-65535-257.cff" 65535 257 3 10 || true
[ -f "$seeds/cff/playedout-8192-256.cff" ] ||
  /usr/bin/python3 tests/data/cff_playedout_fixture.py "$seeds/cff/playedout-8192-256.cff" 8192 256 3 16 || true

# Contour geometry takes no font: its seeds are short byte strings that
# build a few small contours.
mkdir -p "$seeds/geometry"
if [ -z "$(ls -A "$seeds/geometry")" ]; then
  /usr/bin/python3 - "$seeds/geometry" <<'PY' || true
import os, random, sys
rng = random.Random(72)
for i in range(16):
    with open(os.path.join(sys.argv[1], 'seed%02d' % i), 'wb') as f:
        f.write(bytes(rng.randrange(256) for _ in range(64 + 32 * i)))
PY
fi
# Seeds whose every coordinate is finite and small, so that merges, unions
# and re-traces of the trees they build run from the start.
if [ ! -f "$seeds/geometry/finite00" ]; then
  /usr/bin/python3 - "$seeds/geometry" <<'PY' || true
import os, random, sys
rng = random.Random(88)
usable = [b for b in range(256) if b % 16 >= 4]
for i in range(16):
    with open(os.path.join(sys.argv[1], 'finite%02d' % i), 'wb') as f:
        f.write(bytes(rng.choice(usable) for _ in range(48 + 16 * i)))
PY
fi

# PostScript input files: small plain, DOS EPS, PFB and resource-fork
# files, some with an eexec section, and a cut PFB.
mkdir -p "$seeds/psfile"
if [ -z "$(ls -A "$seeds/psfile")" ]; then
  /usr/bin/python3 - "$seeds/psfile" <<'PY' || true
import os, struct, sys
d = sys.argv[1]
def enc(plain, r=55665):
    out = bytearray()
    for p in plain:
        c = p ^ (r >> 8); r = ((c + r) * 52845 + 22719) & 0xffff; out.append(c)
    return bytes(out)
body = b'%!PS\n/a 1 def\ncurrentfile eexec\n'
secret = enc(b'LEAD/b 2 def\n')
seeds = {
    'plain': b'%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto 10 10 lineto stroke\n',
    'eexec_bin': secret,
    'eexec_hex': secret.hex().encode() + b'\n',
    'doseps': b'\xc5\xd0\xd3\xc6' + struct.pack('<II', 30, len(body)) + bytes(18) + body,
    'pfb': b'\x80\x01' + struct.pack('<I', len(body)) + body + b'\x80\x02' + struct.pack('<I', len(secret)) + secret + b'\x80\x03',
    'fork': struct.pack('>IH', 16, 0) + bytes(10) + struct.pack('>I', len(body) + 2) + b'\x01\x00' + body + struct.pack('>I', 2) + b'\x05\x00',
}
seeds['pfb_cut'] = seeds['pfb'][:len(seeds['pfb']) // 2]
for name, data in seeds.items():
    open(os.path.join(d, name), 'wb').write(data)
PY
fi

# PostScript program text for the scanner and the execution loop: every
# token kind, comments, procedures, errors, long tokens; later operator
# groups add their fixtures here. Written every time, so that new programs
# reach a corpus folder made before them.
mkdir -p "$seeds/psprog"
if true; then
  /usr/bin/python3 - "$seeds/psprog" <<'PY' || true
import os, sys
d = sys.argv[1]
seeds = {
    'numbers': b'0 17 -5 +7 2147483648 99999999999 1e5 5. .5 -.5e1 1-2 --5 16#FF 8#777 010#17 0#0x1F 37#1 12abc\n',
    'strings': b'(a(b)c) (a\\)b) (\\101) (\\1234) (\\q) (a\\\nb) <48 65 6C6C 6F> <414> <> << /A 1 >> (open',
    'names': b'/abc abc /a/b / //add //nosuchname ) > [1 [2] 3] { } ] }\n',
    'procs': b'{1 {2} 3} {1 2 add} [ /a (s) {x} ] 1 foo 2 {1 }\n',
    'comments': b'%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%c\n%%EndComments\n1 %x\r\n2\n',
    'dsc': b'%!PS-Adobe-3.0\n%%Title: BoundingBox: 1 2 3 4\n%%BoundingBox: 10 20 300 400\n%%HiResBoundingBox: (atend)\n%%DocumentNeededResources: procset Pathtools 1.1 0\n%%+ procset B 2 0\n%%+ font Times-Roman\n.procset /Pathtools (pt.ps) put\n%%BeginProcSet: Pathtools 1.1 0\n(50% EndProcSet)\n(body)\n%%EndProcSet\n%%BeginResource: procset Pathtools\n1\n%%EndResource\n%%IncludeResource: procset Pathtools\n%%BeginProcSet: X\n(no end)\n%%EndProlog\n7\n%%BeginProcSet Y',
    'long': b'(' + b'a' * 70000 + b') <' + b'4' * 1000 + b'> 7\n',
    'bytes': bytes(range(256)),
    'stackops': b'1 2 3 3 1 roll 1 2 3 3 -4 roll 0 index 2 copy [1 2] [3 4 5] copy (ab) (xyz) copy 5 dict 7 dict copy mark 1 2 counttomark cleartomark 1 2 5 1 roll -1 copy 1 2 3 -1 2 roll clear\n',
    'arith': b'2147483647 1 add 65536 65536 mul -2147483648 -1 idiv -2147483648 -1 mod -2147483648 abs -2147483648 neg 3.0e10 floor -3.0e10 ceiling 3.0e38 truncate 2.5 round 1 0 div 1 0.0 idiv 0 0 atan -1 1 atan -8 3 exp -8 0.5 exp 0 -1 exp -4 sqrt 0 ln 100 log 90 cos 30 sin rand 0 srand rrand clear\n',
    'control': b'1 1 3 {} for 1 0.5 2 {} for 1 1 3.5 {} for 16777216.0 1 16777300.0 {} for 2147483646 1 2147483647 {} for 3 {1} repeat {1 exit 2} loop {true {exit} if 3} loop {stop} stopped {1 0 div} stopped {{stop} loop} stopped 5 stopped countexecstack 1 0 0 {} for\n',
    'paths': b'2 3 translate 30 rotate 0.5 2 scale 0 0 moveto 10 0 lineto 1 2 3 2 4 0 rcurveto closepath closepath 100 100 50 0 90 arc 0 0 10 30 300 arcn 10 0 10 10 2 arcto 10 0 20 0 5 arcto 0 0 -1 0 90 arc currentpoint newpath 5 5 rmoveto [1 2 3 4 5 6] concat 0.01 0.01 scale 1 1 moveto currentpoint clear\n',
    'gstate': b'gsave gsave 0.5 setgray 1 0 0 setrgbcolor 0.5 1 1 sethsbcolor 0 0 0 1 setcmykcolor currentcmykcolor currenthsbcolor [3 2] 1 setdash currentdash [3.5 0] 0 setdash 3 setlinecap 0.99 setmiterlimit {1} settransfer currentscreen currentblackgeneration currentundercolorremoval save restore grestoreall initgraphics matrix currentmatrix [1 0 0] identmatrix [0 0 0 0 0 0] matrix invertmatrix 1 2 [2 0 0 2 5 5] itransform vmstatus clear\n',
    'containers': b'/a [1 2 3 4 5] def a 1 3 getinterval dup 0 99 put a 1 [8 9] putinterval a aload 5 array astore 3 array length (abc) 0 get (abc) 0 256 put a {pop /a 0 def} forall (ab) {} forall 5 dict dup /x 1 put {pop pop} forall 70000 array -1 array 65535 string (abcabc) (bc) search (abcd) (ab) anchorsearch (1 {2 [3]} x) token (  ) token clear\n',
    'conversions': b'1 1.0 eq 16777217 16777216.0 eq (abc ) (abc) eq (ab) (abc) lt 12 10 and 5 not 1 31 bitshift -1 -33 bitshift (3.7) cvi ( 12abc) cvi (16#FF) cvi 3.0e10 cvi (1e999) cvr (-1e-999) cvr (nan) cvi 255 16 10 string cvrs 1.0e-7 10 string cvs -3.4e38 60 string cvs [1] 20 string cvs (x) cvn cvx xcheck [1] readonly wcheck save type 5 type clear\n',
    'files': b'currentfile 20 string readline currentfile read currentfile 8 string readhexstring currentfile 5 string readstring currentfile bytesavailable (/etc/passwd) (r) file (x) (w) file (/tmp/x) deletefile (/tmp/x) (/tmp/y) renamefile (/etc/passwd) run (/etc/passwd) status (../x) status 5 = 1.5 = true = (abc) = /n = 5 dict == 1 2 stack pstack (p) print flush true echo currentfile closefile\n4142 43\nrest of the file\n',
    'dicts': b'/a 1 def /a load /a where 5 dict begin /a 2 store /b 3 store end countdictstack 70000 dict -5 dict maxlength 10.9 dict maxlength { add { sub } } bind /p {p} def p end end currentdict errordict systemdict userdict .procset {} loop\n',
}
for name, data in seeds.items():
    open(os.path.join(d, name), 'wb').write(data)
PY
fi

# EPS documents: painting fixtures, the program seeds and the exporter's
# own files.
mkdir -p "$seeds/eps"
cp -f "$seeds"/psprog/* "$seeds/eps/" 2>/dev/null || true
cp -f tests/data/export/*.eps "$seeds/eps/" 2>/dev/null || true
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n0 setgray 10 10 moveto 90 10 lineto 90 90 lineto 10 90 lineto closepath fill 1 0 0 setrgbcolor 30 30 moveto 60 30 lineto 45 50 lineto closepath eofill 0 0 moveto 10 20 30 20 40 0 curveto 40 -10 lineto stroke 50 50 40 0 360 arc fill 10 -10 moveto 10 0 lineto 10 10 10 -90 0 arc 20 20 5 90 0 arcn closepath stroke\n' >"$seeds/eps/paint"
printf '8 2 8 matrix {currentfile 8 string readhexstring pop} image\n0001020304050607\n08090a0b0c0d0e0f\n0 0 moveto 0 0 lineto fill 1e38 1e38 scale 0 0 moveto 10 10 lineto stroke showpage nulldevice 1 2 framedevice (a) (b) library\n' >"$seeds/eps/devices"
printf '0 1 5001 {3 mul 0 moveto 2 0 rlineto stroke} for 0 0 moveto 1 1 9998 {dup 2 mod lineto} for stroke\n' >"$seeds/eps/limits"

# SVG path data and transform lists, and the exporter's own files.
mkdir -p "$seeds/svg"
if [ ! -f "$seeds/svg/grammar" ]; then
  printf 'M10 20L30 40Z m5 5 10 0 H10V20h-5 C0 10 10 10 10 0S20 -10 20 0 Q5 10 10 0T20 0 M1e1 2.5E-1L-1.5.5 A10 20 30 1 0 40 50 a10 10 0 0110 10 z' \
    >"$seeds/svg/grammar"
  printf 'scale(1,-1) translate(0,-880) rotate(30 10 10) matrix(1 2 3 4 5 6) skewX(10) skewY(-5)' >"$seeds/svg/transform"
  cp -n tests/data/export/*.svg "$seeds/svg/" 2>/dev/null || true
fi
# The import's hand-written drawings (path grammar, Illustrator files, ...).
cp -n tests/data/svg/*.svg "$seeds/svg/" 2>/dev/null || true

# IK flat character files: empty headers of both parameter lengths, and
# plain and swapped files with entries and records, built by the tests'
# builder from the format's tables.
mkdir -p "$seeds/ikfile"
if [ -z "$(ls -A "$seeds/ikfile")" ]; then
  b=tests/data/outline/ikflat.py
  /usr/bin/python3 "$b" "$seeds/ikfile/empty-be" FONT BE 12 0 || true
  /usr/bin/python3 "$b" "$seeds/ikfile/empty-sc" FONT SC 19 0 || true
  /usr/bin/python3 "$b" "$seeds/ikfile/plain" A BE 12 0 65,1,1025 40000,1,1030 3,2,1 end=2,40 rec=1025:5 || true
  /usr/bin/python3 "$b" "$seeds/ikfile/swapped" A IK 12 1 65,1,1025 40000,1,1030 3,2,1 end=2,40 rec=1025:5 || true
  # Two outline records (a triangle, point words with the labels in their
  # signs) and a scan record.
  tri=0,35,3,65,0,12,1,4,100,0,100,0,0,100,0,100,1,0,8,0,3,1,0,0,4,0,10,-1,1,-101,-1,-51,-101,-1,-1
  tri2=${tri/0,35,3,65/0,35,3,66}
  /usr/bin/python3 "$b" "$seeds/ikfile/records-ik" A IK 12 0 65,1,1025 66,1,1060 end=1,1094 raw=1025:$tri raw=1060:$tri2 || true
  /usr/bin/python3 "$b" "$seeds/ikfile/records-ik-swapped" A IK 12 1 65,1,1025 66,1,1060 end=1,1094 raw=1025:$tri raw=1060:$tri2 || true
  /usr/bin/python3 "$b" "$seeds/ikfile/records-sc" A SC 19 0 65,1,1025 end=1,1047 raw=1025:0,23,3,65,0,12,1,0,0,0,0,0,0,0,0,0,1,0,2,0,4,1025,512 || true
fi

# IK containers from the tests' builder: new, both byte orders, a foreign
# directory, IKDT not last, FINF overlapping FOHD, FINF items.
mkdir -p "$seeds/ikcontainer"
if [ -z "$(ls -A "$seeds/ikcontainer")" ]; then
  b=tests/data/outline/ikcontainer.py
  /usr/bin/python3 "$b" "$seeds/ikcontainer/new" || true
  /usr/bin/python3 "$b" "$seeds/ikcontainer/chars" chars=3:10 finf=16:01020304 finf=1:4142434445 || true
  /usr/bin/python3 "$b" "$seeds/ikcontainer/big-endian" chars=3:10 be || true
  /usr/bin/python3 "$b" "$seeds/ikcontainer/shuffled" chars=3:10 shuffle || true
  /usr/bin/python3 "$b" "$seeds/ikcontainer/ikdt-first" chars=4:20 ikdt_first || true
  /usr/bin/python3 "$b" "$seeds/ikcontainer/finf-overlap" chars=6:2000 finf_overlap finf=300:0102030405060708 || true
fi

# Character font files of every format written by outline-cli from a few
# glyphs, with the flat and container seeds beside them.
mkdir -p "$seeds/kxs"
if [ -z "$(ls -A "$seeds/kxs")" ]; then
  cp "$seeds"/ikfile/* "$seeds"/ikcontainer/* "$seeds/kxs/" 2>/dev/null || true
  cli=${QUILL_OUTLINE_CLI:-build/tools/outline-cli/outline-cli}
  if [ -x "$cli" ]; then
    for fmt in be ik ib ii; do
      "$cli" ik-export --glyphs 40 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$seeds/kxs/dejavu.$fmt" >/dev/null 2>&1 || true
    done
  fi
fi

# Targets save files on every run; a memory-backed temp folder keeps the
# fsync of each save from setting the pace.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

for maker in "${makers[@]}"; do
  wait "$maker" || true
done

# The targets quill_add_fuzzer made, one name a line.
list=$tree/fuzz/fuzz_targets.txt
if [ ! -s "$list" ]; then
  echo "no fuzz targets listed in $list"
  exit 1
fi

# Type 1 charstrings (plain bytes; the target encrypts them): drawing,
# hints, flex, hint replacement, seac, div, bad codes and deep calls.
mkdir -p "$seeds/charstring"
/usr/bin/python3 - "$seeds/charstring" <<'PY' || true
import os, sys
d = sys.argv[1]
def num(v):
    if -107 <= v <= 107: return bytes([v + 139])
    if 108 <= v <= 1131: return bytes([(v - 108) // 256 + 247, (v - 108) % 256])
    if -1131 <= v <= -108: return bytes([(-v - 108) // 256 + 251, (-v - 108) % 256])
    return bytes([255]) + (v & 0xFFFFFFFF).to_bytes(4, 'big')
ops = {'hstem': b'\x01', 'vstem': b'\x03', 'vmoveto': b'\x04', 'rlineto': b'\x05', 'hlineto': b'\x06',
       'vlineto': b'\x07', 'rrcurveto': b'\x08', 'closepath': b'\x09', 'callsubr': b'\x0a', 'return': b'\x0b',
       'hsbw': b'\x0d', 'endchar': b'\x0e', 'rmoveto': b'\x15', 'hmoveto': b'\x16', 'vhcurveto': b'\x1e',
       'hvcurveto': b'\x1f', 'dotsection': b'\x0c\x00', 'vstem3': b'\x0c\x01', 'hstem3': b'\x0c\x02',
       'seac': b'\x0c\x06', 'sbw': b'\x0c\x07', 'div': b'\x0c\x0c', 'callothersubr': b'\x0c\x10',
       'pop': b'\x0c\x11', 'setcurrentpoint': b'\x0c\x21'}
def asm(text):
    return b''.join(ops[t] if t in ops else num(int(t)) for t in text.split())
seeds = {
    'box': '20 500 hsbw 0 10 rmoveto 100 hlineto 50 vlineto -100 -50 rlineto closepath endchar',
    'curves': '0 500 hsbw 10 20 rmoveto 1 2 3 4 5 6 rrcurveto 7 8 9 10 vhcurveto 11 12 13 14 hvcurveto closepath endchar',
    'hints': '0 500 hsbw 1 2 hstem 3 4 vstem 1 2 3 4 5 6 hstem3 1 2 3 4 5 6 vstem3 dotsection 0 0 50 100 sbw endchar',
    'flex': '0 500 hsbw 0 0 rmoveto 100 0 rlineto 1 callsubr 10 20 rmoveto 2 callsubr 10 20 rmoveto 2 callsubr '
            '20 10 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 -10 rmoveto 2 callsubr '
            '10 -20 rmoveto 2 callsubr 50 200 0 0 callsubr closepath endchar',
    'hintreplace': '0 500 hsbw 3 1 3 callothersubr pop callsubr 10 hmoveto 1 hlineto endchar',
    'seac': '20 600 hsbw 50 200 0 65 194 seac',
    'div': '0 500 hsbw 7 2 div 0 rlineto 1 0 div 100000 -100000 setcurrentpoint endchar',
    'deep': '0 500 hsbw 4 callsubr endchar',
    'bad': '0 500 hsbw 1 2 div 3 callothersubr 0 9 callothersubr 5 callsubr -1 callsubr endchar',
}
for name, text in seeds.items():
    open(os.path.join(d, name), 'wb').write(asm(text))
open(os.path.join(d, 'codes'), 'wb').write(bytes([0, 2, 12, 3, 16, 17, 139, 247, 0, 251, 0, 255, 0, 0, 1, 0, 13]))
PY

# Index selections: typed texts and a byte form with its mode.
mkdir -p "$seeds/selection"
if [ ! -f "$seeds/selection/text" ]; then
  printf 'Glyphs: 3 - 7, 12, 0x10-0x1f, 017' >"$seeds/selection/text"
  printf '1-2-3, 9, 5-abc, 2147483647' >"$seeds/selection/void"
  printf '\001\000\000\000\002\000\000\000\005\000\000\000\377\377\377\377\002\000\000\000' \
    >"$seeds/selection/bytes"
fi

# Stem recognition's seeds: glyph outlines in the target's own layout
# (contour count, mode, per contour its size, depth and points).
mkdir -p "$seeds/stems"
if [ ! -f "$seeds/stems/O" ]; then
  /usr/bin/python3 - "$seeds/stems" <<'PY' || true
import os, struct, sys
from fontTools.ttLib import TTFont
f = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
glyf = f['glyf']
for name in ('A', 'H', 'O', 'a', 'k', 'zero', 'w'):
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    out = bytearray([len(ends) - 1, 4 | 8])  # the drivers, and every curve stage
    start = 0
    for depth, end in enumerate(ends):
        pts = list(range(start, end + 1))[:24]
        out += bytes([len(pts) - 1, 0 if depth == 0 else 1])
        for i in pts:
            x, y = coords[i]
            out += bytes([0 if flags[i] & 1 else 1]) + struct.pack('<hh', int(x * 15000 / 2048), int(y * 15000 / 2048))
        start = end + 1
    open(os.path.join(sys.argv[1], name), 'wb').write(bytes(out))
PY
fi

# The IK character reader's seeds: a serifed I and a two-contour glyph in
# the target's layout (zones, sizes, header, directory, types, x, y).
mkdir -p "$seeds/stemik"
if [ ! -f "$seeds/stemik/I" ]; then
  /usr/bin/python3 - "$seeds/stemik" <<'PY' || true
import os, struct, sys
def char(contours, zones):
    pts = [p for c in contours for p in c + [c[0]]]
    header = [0.0] * 17
    header[2], header[7] = 3, len(pts)
    directory = [0, 2 + 6 * len(contours)]
    for i, c in enumerate(contours):
        directory += [0, 0, -1, i, 0, len(c) + 1]
    types = []
    for c in contours:
        types += [12] + [13] * (len(c) - 1) + [13]
    out = bytes([len(zones)]) + b''.join(struct.pack('<h', z) for z in zones)
    cap = (len(pts) + 1) // 2
    types += [13] * (2 * cap - len(pts))
    xs = [p[0] for p in pts] + [0] * (2 * cap - len(pts))
    ys = [p[1] for p in pts] + [0] * (2 * cap - len(pts))
    out += bytes([len(header), len(directory), cap])
    out += struct.pack('<%df' % len(header), *header) + struct.pack('<%dh' % len(directory), *directory)
    out += struct.pack('<%dh' % len(types), *types)
    out += struct.pack('<%df' % len(xs), *xs) + struct.pack('<%df' % len(ys), *ys)
    return out
serif_i = [(0, 0), (0, 400), (600, 400), (600, 4900), (0, 4900), (0, 5300), (2000, 5300), (2000, 4900),
           (1400, 4900), (1400, 400), (2000, 400), (2000, 0)]
open(os.path.join(sys.argv[1], 'I'), 'wb').write(char([serif_i], [0, 5300]))
box = [(0, 0), (0, 1000), (1000, 1000), (1000, 0)]
inner = [(200, 200), (800, 200), (800, 800), (200, 800)]
open(os.path.join(sys.argv[1], 'O'), 'wb').write(char([box, inner], [0, 1000, 700]))
PY
fi

# run_one <name>: one target for the bounded time; its log in the tree.
run_one() {
  local name=$1 target=$tree/fuzz/$1 corpus
  case "$name" in
    fuzz_ttc*) corpus="$seeds/ttc" ;;
    fuzz_geometry) corpus="$seeds/geometry" ;;
    fuzz_outline_blob*) corpus="$seeds/blob" ;;
    fuzz_glyph_outline) corpus="$seeds/outline" ;;
    fuzz_ikfile|fuzz_ikchardb) corpus="$seeds/ikfile" ;;
    fuzz_ikcontainer) corpus="$seeds/ikcontainer" ;;
    fuzz_kxs) corpus="$seeds/kxs" ;;
    fuzz_document*) corpus="$seeds/doc" ;;
    fuzz_cha*) corpus="$seeds/cha" ;;
    fuzz_name2gid) corpus="$seeds/name2gid" ;;
    fuzz_afmkern) corpus="$seeds/afm" ;;
    fuzz_hotmessages) corpus="$seeds/hotmessages" ;;
    fuzz_aliasdb) corpus="$seeds/aliasdb" ;;
    fuzz_layout*|fuzz_gdef*|fuzz_base*|fuzz_feaexport) corpus="$seeds/layout" ;;
    fuzz_cff|fuzz_grx_cff) corpus="$seeds/cff" ;;
    fuzz_svg*) corpus="$seeds/svg" ;;
    fuzz_psfile) corpus="$seeds/psfile" ;;
    fuzz_psscan|fuzz_psrun) corpus="$seeds/psprog" ;;
    fuzz_charstring) corpus="$seeds/charstring" ;;
    fuzz_eps) corpus="$seeds/eps" ;;
    fuzz_selection) corpus="$seeds/selection" ;;
    fuzz_stems) corpus="$seeds/stems" ;;
    fuzz_stemik) corpus="$seeds/stemik" ;;
    fuzz_listing) corpus="$seeds/sfnt" ;;
    *) corpus="$seeds/sfnt-crafted" ;;
  esac
  local work=$tree/corpus/$name
  mkdir -p "$work"
  if [ ! -x "$target" ]; then
    echo "$name: not built"
    return 1
  fi
  # Every input gets at most 10 s and 2 GB; inputs up to 1.25 MiB let whole
  # small fonts and a directory of 65,535 rows through.
  if "$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1310720 -print_final_stats=0 \
      "$work" "$corpus" >"$tree/$name.log" 2>&1; then
    echo "-- $name ran ${seconds}s"
  else
    echo "$name failed:"
    tail -n 40 "$tree/$name.log"
    return 1
  fi
}
targets=$(wc -l <"$list")
if [ -z "$seconds" ]; then
  # The share of each target in the total: the targets run in rounds of
  # $jobs, so the rounds together take about the total.
  seconds=$(( total * jobs / targets ))
  [ "$seconds" -ge 5 ] || seconds=5
fi

export -f run_one
export tree seeds seconds seed

echo "-- $targets targets, ${seconds}s each, $jobs at a time"
# xargs runs them side by side and exits non-zero when any failed.
xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} <"$list"
