// fontTools writing the first font's CFF table again from decompiled
// charstrings, timed inside Python: the reference the CFF writer benches
// print beside their own figures. Takes the font path; prints the seconds.
#pragma once

inline constexpr char kFontToolsCffCompile[] = R"(
import io, sys, time
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
cff = f['CFF '].cff
cs = cff.topDictIndex[0].CharStrings
for n in f.getGlyphOrder():
    cs[n].decompile()
t0 = time.perf_counter()
cff.compile(io.BytesIO(), f)
print('%.6f' % (time.perf_counter() - t0))
)";
