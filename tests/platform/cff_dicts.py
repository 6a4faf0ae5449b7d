# Prints the dictionary values of a font's CFF table (top DICT, each font
# DICT and Private DICT) as fontTools reads them, one "key value" a line,
# so that a table and its copy compare line by line.
# usage: cff_dicts.py FONT FACE; FONT may be a bare .cff table
import io
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.ttLib import TTFont

TOP = ["version", "Notice", "Copyright", "FullName", "FamilyName", "Weight", "isFixedPitch", "ItalicAngle",
       "UnderlinePosition", "UnderlineThickness", "PaintType", "CharstringType", "FontMatrix", "UniqueID",
       "FontBBox", "StrokeWidth", "XUID", "PostScript", "BaseFontName", "ROS", "CIDFontVersion",
       "CIDFontRevision", "CIDFontType", "CIDCount", "UIDBase"]
FONT = ["FontName", "PaintType", "FontMatrix"]
PRIVATE = ["BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StdHW", "StdVW", "BlueScale",
           "BlueShift", "BlueFuzz", "StemSnapH", "StemSnapV", "ForceBold", "LanguageGroup", "ExpansionFactor",
           "initialRandomSeed"]


def show(prefix, d, keys):
    for k in keys:
        v = getattr(d, k, None)
        if v is None:
            continue
        if isinstance(v, (list, tuple)):
            v = " ".join(str(float(x)) if isinstance(x, (int, float)) else str(x) for x in v)
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            v = float(v)
        print("%s%s %s" % (prefix, k, v))


path, face = sys.argv[1], int(sys.argv[2])
if path.lower().endswith(".cff"):
    cff = CFFFontSet()
    cff.decompile(io.BytesIO(open(path, "rb").read()), None)
    name = cff.fontNames[0]
    td = cff.topDictIndex[0]
else:
    f = TTFont(path, fontNumber=face if path.lower().endswith(".ttc") else -1, lazy=True)
    name = f["CFF "].cff.fontNames[0]
    td = f["CFF "].cff.topDictIndex[0]
print("name", name)
show("", td, TOP)
if hasattr(td, "FDArray"):
    for i, fd in enumerate(td.FDArray):
        show("FD%d." % i, fd, FONT)
        show("FD%d.Private." % i, fd.Private, PRIVATE)
else:
    show("Private.", td.Private, PRIVATE)
