// Small TrueType fonts built by fontTools for the checker page tests: each
// with the style fields and 'name' records a case asks for.
#pragma once

#include <string>
#include <vector>

#include "tests/viewers/checkerfixture.h"

namespace checkertest {

struct NameRec {
  int platformID, encodingID, languageID, nameID;
  std::string text;
};

// fsSelection, usWeightClass, usWidthClass, italicAngle (degrees), macStyle.
struct Style {
  int fsSelection = 0x40, usWeightClass = 400, usWidthClass = 5;
  double italicAngle = 0;
  int macStyle = 0;
};

struct FixtureFont {
  std::string file;  // name in the folder
  Style style;
  std::vector<NameRec> records;
  bool withName = true;
  // Replaces the 'name' table by this many records of name IDs 256 and up
  // on (3;1;1033), each with an empty text.
  int filler = 0;
  // A font file to start from instead of a new TrueType font: only its
  // 'name' table is replaced (the style fields stay the font's).
  std::string base;
};

// Builds the fonts into folder in one run of fontTools. fontTools writes the
// records sorted by platform, encoding, language and name ID.
inline void buildFixtureFonts(const std::string& folder, const std::vector<FixtureFont>& fonts) {
  static const char* const script = R"PY(
import sys, json, struct
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._n_a_m_e import NameRecord, newTable
folder, wanted = sys.argv[1], json.loads(sys.argv[2])
for font in wanted:
    if font['base']:
        f = TTFont(font['base'])
    else:
        fb = FontBuilder(1000, isTTF=True)
        fb.setupGlyphOrder(['.notdef'])
        fb.setupCharacterMap({})
        fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph()})
        fb.setupHorizontalMetrics({'.notdef': (500, 0)})
        fb.setupHorizontalHeader(ascent=800, descent=-200)
        s = font['style']
        fb.setupOS2(fsSelection=s[0], usWeightClass=s[1], usWidthClass=s[2])
        fb.setupPost(italicAngle=s[3])
        fb.setupMaxp()
        fb.font['head'].macStyle = s[4]
        f = fb.font
    if font['withName']:
        name = newTable('name')
        name.names = []
        for p, e, l, n, text in font['records']:
            r = NameRecord()
            r.platformID, r.platEncID, r.langID, r.nameID = p, e, l, n
            # The workbench shows Windows Symbol (3;0) records as their bytes.
            r.string = text.encode('latin-1') if (p, e) == (3, 0) else text
            name.names.append(r)
        f['name'] = name
    elif 'name' in f:
        del f['name']
    if font['filler']:
        # More records than a 16-bit string offset can put strings after:
        # written by hand, every string empty.
        n = font['filler']
        raw = DefaultTable('name')
        raw.data = struct.pack('>HHH', 0, n, 0) + b''.join(
            struct.pack('>HHHHHH', 3, 1, 1033, 256 + i, 0, 0) for i in range(n))
        f['name'] = raw
    f.save(folder + '/' + font['file'])
)PY";
  std::string json = "[";
  auto quote = [](const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  };
  for (size_t i = 0; i < fonts.size(); ++i) {
    const FixtureFont& f = fonts[i];
    if (i) json += ",";
    json += "{\"file\":" + quote(f.file) + ",\"style\":[" + std::to_string(f.style.fsSelection) + "," +
            std::to_string(f.style.usWeightClass) + "," + std::to_string(f.style.usWidthClass) + "," +
            std::to_string(f.style.italicAngle) + "," + std::to_string(f.style.macStyle) +
            "],\"withName\":" + (f.withName ? "true" : "false") + ",\"base\":" + quote(f.base) +
            ",\"filler\":" + std::to_string(f.filler) + ",\"records\":[";
    for (size_t k = 0; k < f.records.size(); ++k) {
      const NameRec& r = f.records[k];
      if (k) json += ",";
      json += "[" + std::to_string(r.platformID) + "," + std::to_string(r.encodingID) + "," +
              std::to_string(r.languageID) + "," + std::to_string(r.nameID) + "," + quote(r.text) + "]";
    }
    json += "]}";
  }
  json += "]";
  python(script, {folder, json});
}

}  // namespace checkertest
