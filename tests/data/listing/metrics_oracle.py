# fontTools' view of the values the metric-table listings print, one
# "key=value" line each, in the forms the listing prints them, after a line
# "#font <path>" per font. Arguments: pairs of font path and font number in
# a collection. Dates in UTC.
import contextlib, io, os, sys, time
os.environ["TZ"] = "UTC"
time.tzset()
from fontTools import ttx
from fontTools.ttLib import TTFont

out = []
def put(key, value): out.append("%s=%s" % (key, value))
def fixed(v): return "%.4f" % (v / 65536.0 if isinstance(v, int) else v)

def oracle(path, number):
  font = TTFont(path, fontNumber=number, lazy=True)
  out.append("#font " + path)
  # The directory as ttx -l shows it.
  listed = io.StringIO()
  with contextlib.redirect_stdout(listed):
    ttx.main(["-l"] + (["-y", str(number)] if path.endswith(".ttc") else []) + [path])
  rows = [l.split() for l in listed.getvalue().splitlines()]
  rows = [r for r in rows if len(r) == 4 and r[1].startswith("0x")]
  for i, (tag, checksum, length, offset) in enumerate(rows):
      put("dir.%d" % i, "%s %s %s %X" % (tag, offset, length, int(checksum, 16)))
  put("dir.count", len(rows))

  def date(v): return time.asctime(time.gmtime(v - 2082844800))
  h = font["head"]
  put("head.Version", fixed(h.tableVersion)); put("head.FontRevision", fixed(h.fontRevision))
  put("head.CheckSumAdjustment", "%08X" % h.checkSumAdjustment); put("head.MagicNumber", "%08X" % h.magicNumber)
  put("head.Flags", "%04X" % h.flags); put("head.UnitsPerEm", h.unitsPerEm)
  put("head.Created", "%08x" % (h.created & 0xFFFFFFFF)); put("head.CreatedText", date(h.created))
  put("head.Modified", "%08x" % (h.modified & 0xFFFFFFFF)); put("head.ModifiedText", date(h.modified))
  for label, attr in (("XMin", "xMin"), ("XMax", "xMax"), ("YMin", "yMin"), ("YMax", "yMax"), ("MacStyle", "macStyle"),
                      ("LowestRecPPEM", "lowestRecPPEM"), ("FontDirectionHint", "fontDirectionHint"),
                      ("IndexToLocFormat", "indexToLocFormat"), ("GlyphDataFormat", "glyphDataFormat")):
      put("head." + label, getattr(h, attr))

  hh = font["hhea"]
  put("hhea.Version", fixed(hh.tableVersion))
  for label, attr in (("Ascender", "ascent"), ("Descender", "descent"), ("LineGap", "lineGap"),
                      ("AdvanceWidthMax", "advanceWidthMax"), ("MinLeftSideBearing", "minLeftSideBearing"),
                      ("MinRightSideBearing", "minRightSideBearing"), ("XMaxExtend", "xMaxExtent"),
                      ("CaretSlopeRise", "caretSlopeRise"), ("CaretSlopeRun", "caretSlopeRun"),
                      ("MaxInterCharExpansion", "caretOffset"), ("MaxInterCharCompression", "reserved0"),
                      ("SpaceCharMax", "reserved1"), ("SpaceCharMin", "reserved2"), ("MetricDataFormat", "metricDataFormat"),
                      ("NumberLongMetrics", "numberOfHMetrics")):
      put("hhea." + label, getattr(hh, attr))
  put("hhea.SlopRatio", hh.reserved3 & 0xFFFF)

  m = font["maxp"]
  put("maxp.Version", fixed(m.tableVersion))
  for label in ("NumGlyphs", "MaxPoints", "MaxContours", "MaxCompositePoints", "MaxCompositeContours", "MaxZones",
                "MaxTwilightPoints", "MaxStorage", "MaxFunctionDefs", "MaxInstructionDefs", "MaxStackElements",
                "MaxSizeOfInstructions", "MaxComponentElements", "MaxComponentDepth"):
      put("maxp." + label, getattr(m, label[0].lower() + label[1:], 0))

  order = font.getGlyphOrder()
  hm = font["hmtx"].metrics
  for g, name in enumerate(order):
      put("hmtx.%d" % g, "%d %d" % hm[name])
  if "loca" in font:
      locations = font["loca"].locations
      for k, v in enumerate(locations):
          put("loca.%d" % k, v)
      put("loca.count", len(locations))
  if "vhea" in font:
      v = font["vhea"]
      put("vhea.Version", fixed(v.tableVersion))
      for label, attr in (("Ascender", "ascent"), ("Descender", "descent"), ("LineGap", "lineGap"),
                          ("AdvanceHeightMax", "advanceHeightMax"), ("MinTopSideBearing", "minTopSideBearing"),
                          ("MinBottomSideBearing", "minBottomSideBearing"), ("YMaxExtend", "yMaxExtent"),
                          ("CaretSlopeRise", "caretSlopeRise"), ("CaretSlopeRun", "caretSlopeRun"),
                          ("CaretOffset", "caretOffset"), ("Reserved0", "reserved1"), ("Reserved1", "reserved2"),
                          ("Reserved2", "reserved3"), ("Reserved3", "reserved4"), ("MetricDataFormat", "metricDataFormat"),
                          ("NumberOfLongVerMetrics", "numberOfVMetrics")):
          put("vhea." + label, getattr(v, attr))
      if "vmtx" in font:
          vm = font["vmtx"].metrics
          for g, name in enumerate(order):
              if g < v.numberOfVMetrics:
                  put("vmtx.adv.%d" % g, vm[name][0])
              put("vmtx.tsb.%d" % g, vm[name][1])
for i in range(1, len(sys.argv) - 1, 2):
  oracle(sys.argv[i], int(sys.argv[i + 1]))
sys.stdout.write("\n".join(out) + "\n")
