# afdko spot's view of the head, hhea, maxp and vhea fields, in the keys and
# forms of metrics_oracle.py, after a line "#font <path>" per font. Only the
# first font of a collection is read. Arguments: font paths.
import re, subprocess, sys, time

SPOT = "/usr/libexec/afdko/spot"
NAMES = {
    "head": {"version": "Version", "fontRevision": "FontRevision", "checkSumAdjustment": "CheckSumAdjustment",
             "magicNumber": "MagicNumber", "flags": "Flags", "unitsPerEm": "UnitsPerEm", "created": "Created",
             "modified": "Modified", "xMin": "XMin", "yMin": "YMin", "xMax": "XMax", "yMax": "YMax",
             "macStyle": "MacStyle", "lowestRecPPEM": "LowestRecPPEM", "fontDirectionHint": "FontDirectionHint",
             "indexToLocFormat": "IndexToLocFormat", "glyphDataFormat": "GlyphDataFormat"},
    "hhea": {"version": "Version", "ascender": "Ascender", "descender": "Descender", "lineGap": "LineGap",
             "advanceWidthMax": "AdvanceWidthMax", "minLeftSideBearing": "MinLeftSideBearing",
             "minRightSideBearing": "MinRightSideBearing", "xMaxExtent": "XMaxExtend",
             "caretSlopeRise": "CaretSlopeRise", "caretSlopeRun": "CaretSlopeRun",
             "caretOffset": "MaxInterCharExpansion", "reserved[0]": "MaxInterCharCompression",
             "reserved[1]": "SpaceCharMax", "reserved[2]": "SpaceCharMin", "reserved[3]": "SlopRatio",
             "metricDataFormat": "MetricDataFormat", "numberOfLongHorMetrics": "NumberLongMetrics"},
    "vhea": {"version": "Version", "vertTypoAscender": "Ascender", "vertTypoDescender": "Descender",
             "vertTypoLineGap": "LineGap", "advanceHeightMax": "AdvanceHeightMax",
             "minTopSideBearing": "MinTopSideBearing", "minBottomSideBearing": "MinBottomSideBearing",
             "yMaxExtent": "YMaxExtend", "caretSlopeRise": "CaretSlopeRise", "caretSlopeRun": "CaretSlopeRun",
             "caretOffset": "CaretOffset", "reserved[0]": "Reserved0", "reserved[1]": "Reserved1",
             "reserved[2]": "Reserved2", "reserved[3]": "Reserved3", "metricDataFormat": "MetricDataFormat",
             "numberOfLongVerMetrics": "NumberOfLongVerMetrics"},
}
HEX = {"checkSumAdjustment": "%08X", "magicNumber": "%08X", "flags": "%04X"}

for path in sys.argv[1:]:
    print("#font " + path)
    text = subprocess.run([SPOT, "-t", "head,hhea,maxp,vhea", path], capture_output=True, text=True,
                          errors="replace").stdout
    seen, tag = set(), None
    for line in text.splitlines():
        block = re.match(r"### \[(\w+)\]", line)
        if block:
            tag = block.group(1) if block.group(1) not in seen else None
            if tag: seen.add(tag)
            continue
        field = re.match(r"(\S+)\s*=(.*)$", line)
        if not tag or not field:
            continue
        name, value = field.group(1), field.group(2).strip()
        if name in ("version", "fontRevision"):
            value = "%.4f" % (int(re.search(r"\(([0-9a-fA-F]+)\)", value).group(1), 16) / 65536.0)
        elif name in ("created", "modified"):
            stamp = re.match(r"([0-9a-fA-F]+) \((.*)\)", value)
            # spot prints the seconds byte by byte without zero fill (a 0e
            # byte shows as "e"), so only its date text is compared, in the
            # ctime form (spot zero-fills the day).
            date = time.asctime(time.strptime(stamp.group(2), "%a %b %d %H:%M:%S %Y"))
            print("%s.%sText=%s" % (tag, NAMES[tag][name], date))
            continue
        elif name in HEX:
            value = HEX[name] % int(value, 16)
        elif name == "macStyle":
            value = str(int(value, 16))
        if tag == "maxp":
            label = name[0].upper() + name[1:]
        else:
            label = NAMES[tag].get(name)
        if label:
            print("%s.%s=%s" % (tag, label, value))
