# fontTools' (mode "fonttools") or afdko spot's (mode "spot") view of a
# font's bsln, feat, lcar, opbd and prop, one value group a line, in the
# form the AAT listing test writes from the listing's records. Arguments:
# mode, font path.
import re, subprocess, sys
from fontTools.ttLib import TTFont

mode, path = sys.argv[1], sys.argv[2]


def signed(v):
    return v - 65536 if v >= 32768 else v


def fonttools():
    font = TTFont(path)
    gid = font.getGlyphID
    if "bsln" in font:
        t = font["bsln"].table
        b = t.Baseline
        print("bsln", "%08x" % t.Version, b.Format, b.DefaultBaseline)
        if b.Format in (0, 1):
            print("deltas", " ".join(str(signed(d)) for d in b.Delta))
    if "feat" in font:
        for n in font["feat"].table.FeatureNames.FeatureName:
            print("feature", n.FeatureType, len(n.Settings.Setting), n.FeatureFlags, n.FeatureNameID)
            for s in n.Settings.Setting:
                print("setting", s.SettingValue, s.SettingNameID)
    if "lcar" in font:
        for glyph, points in sorted(font["lcar"].table.LigatureCarets.Carets.items(), key=lambda i: gid(i[0])):
            print("lcar", gid(glyph), " ".join(str(p) for p in points.DivisionPoint))
    if "opbd" in font:
        for glyph, b in sorted(font["opbd"].table.OpticalBounds.OpticalBoundsDeltas.items(), key=lambda i: gid(i[0])):
            print("opbd", gid(glyph), b.Left, b.Top, b.Right, b.Bottom)
    if "prop" in font:
        p = font["prop"].table
        print("prop", "%08x" % round(p.Version * 65536), p.GlyphProperties.Format, p.GlyphProperties.DefaultProperties)
        for glyph, value in sorted(p.GlyphProperties.Properties.items(), key=lambda i: gid(i[0])):
            print("propmap", gid(glyph), value)


def spot():
    text = subprocess.run(["/usr/libexec/afdko/spot", "-t", "feat", path], capture_output=True, text=True,
                          errors="replace").stdout
    for line in text.splitlines():
        m = re.match(r"(nNames|nSets|setOffset)\s*=(\w+)", line)
        if m:
            print(m.group(1), int(m.group(2), 16 if m.group(1) == "setOffset" else 10))
        for f in re.findall(r"\{\s*(\d+),\s*(\d+),(\w+),(\w+),\s*(-?\d+)\}", line):
            print("feature", f[0], f[1], int(f[2], 16), int(f[3], 16), f[4])
        for s in re.findall(r"\{(\d+),(-?\d+)\}", line):
            print("setting", s[0], s[1])


fonttools() if mode == "fonttools" else spot()
