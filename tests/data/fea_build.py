# Compiles a feature file with one of the two feature compilers and prints
# the GSUB and GPOS lookups it made, one a line, glyphs as glyph ids:
#   TAG index type=T flag=F attach=[gids] set=[gids] rules
# (F the flag's four low bits; the attachment class and the mark filtering
# set as the glyphs they hold)
#
#   python3 fea_build.py fealib NAMESFILE FEAFILE   (a FontBuilder font with
#       the names of NAMESFILE, one a line, as its glyph order)
#   python3 fea_build.py makeotf CFFFONT FEAFILE    (afdko's makeotfexe on a
#       Type 1 copy of an OpenType CFF font, made with afdko's tx)
# Prints "compile failed: ..." when the compiler refuses the file.
import os
import subprocess
import sys
import tempfile
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fealib_sizes  # noqa: E402,F401

AFDKO = '/usr/libexec/afdko'


def fealib_font(names_path, fea):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.feaLib.builder import addOpenTypeFeatures
    names = [l.rstrip('\n') for l in open(names_path, encoding='utf-8')]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({n: empty for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader()
    addOpenTypeFeatures(fb.font, fea)
    return fb.font


def makeotf_font(cff, fea):
    folder = tempfile.mkdtemp()
    pfa = os.path.join(folder, 'font.pfa')
    out = os.path.join(folder, 'out.otf')
    subprocess.run([AFDKO + '/tx', '-t1', cff, pfa], check=True, capture_output=True)
    run = subprocess.run([AFDKO + '/makeotfexe', '-f', pfa, '-ff', fea, '-o', out], capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(out):
        raise RuntimeError(' '.join(l for l in (run.stdout + run.stderr).splitlines() if 'ERROR' in l or 'FATAL' in l))
    return TTFont(out)


def rules(font, tag, lookup):
    ids = font.getReverseGlyphMap()
    g = lambda n: str(ids[n])
    out = []
    for st in lookup.SubTable:
        t = lookup.LookupType
        if t in (7, 9) and tag in ('GSUB', 'GPOS') and hasattr(st, 'ExtSubTable'):
            t, st = st.ExtensionLookupType, st.ExtSubTable
        if tag == 'GSUB' and t in (1, 2):
            out += ['%s>%s' % (g(a), ','.join(g(x) for x in ([b] if isinstance(b, str) else b))) for a, b in st.mapping.items()]
        elif tag == 'GSUB' and t == 3:
            out += ['%s>[%s]' % (g(a), ','.join(g(x) for x in b)) for a, b in st.alternates.items()]
        elif tag == 'GSUB' and t == 4:
            out += ['%s+%s>%s' % (g(a), ','.join(g(c) for c in l.Component), g(l.LigGlyph))
                    for a, ls in st.ligatures.items() for l in ls]
        elif tag == 'GPOS' and t in (4, 6):
            # per base (mark-2) glyph its anchors by mark class, "-" for none
            cov, recs = (st.BaseCoverage, [r.BaseAnchor for r in st.BaseArray.BaseRecord]) if t == 4 else \
                (st.Mark2Coverage, [r.Mark2Anchor for r in st.Mark2Array.Mark2Record])
            for gname, anchors in zip(cov.glyphs, recs):
                out.append('%s{%s}' % (g(gname), ','.join('%d/%d' % (a.XCoordinate, a.YCoordinate) if a else '-'
                                                           for a in anchors)))
        elif t in ((5, 6) if tag == 'GSUB' else (7, 8)):
            # the lookup records of each rule, "seq:lookup"
            recs = lambda r: ','.join('%d:%d' % (x.SequenceIndex, x.LookupListIndex)
                                      for x in (getattr(r, 'SubstLookupRecord', None) or getattr(r, 'PosLookupRecord', None) or []))
            if st.Format == 3:
                out.append('rule[%s]' % recs(st))
            else:
                for name in ('ChainSubRuleSet', 'ChainSubClassSet', 'SubRuleSet', 'SubClassSet', 'ChainPosRuleSet',
                             'ChainPosClassSet', 'PosRuleSet', 'PosClassSet'):
                    for rs in getattr(st, name, None) or []:
                        for r in (getattr(rs, name.replace('Set', '')) if rs else []):
                            out.append('rule[%s]' % recs(r))
        else:
            out.append('subtable')
    return ' '.join(out)


def main():
    mode, source, fea = sys.argv[1:4]
    try:
        font = fealib_font(source, fea) if mode == 'fealib' else makeotf_font(source, fea)
    except Exception as e:
        print('compile failed: %s' % str(e).replace('\n', ' '))
        return
    ids = font.getReverseGlyphMap()
    classes, sets = {}, []
    if 'GDEF' in font:
        gd = font['GDEF'].table
        if gd.MarkAttachClassDef:
            for n, c in gd.MarkAttachClassDef.classDefs.items():
                classes.setdefault(c, []).append(ids[n])
        if getattr(gd, 'MarkGlyphSetsDef', None):
            sets = [sorted(ids[n] for n in cov.glyphs) for cov in gd.MarkGlyphSetsDef.Coverage]
    for tag in ('GSUB', 'GPOS'):
        if tag not in font:
            continue
        for i, lk in enumerate(font[tag].table.LookupList.Lookup):
            attach = sorted(classes.get(lk.LookupFlag >> 8, [])) if lk.LookupFlag >> 8 else []
            mfs = sets[lk.MarkFilteringSet] if lk.LookupFlag & 0x10 else []
            print('%s %d type=%d flag=%d attach=%s set=%s %s' % (tag, i, lk.LookupType, lk.LookupFlag & 0x0F, attach, mfs,
                                                                 rules(font, tag, lk)))


main()
