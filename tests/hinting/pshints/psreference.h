// psautohint's stems and hint replacement beside the autohinter's, for the
// agreement test and bench_autohint: the oracle script (psautohint run on a
// copy, its charstrings decoded with fontTools), our stems from the driver's
// hint record, and the comparison. A stem matches when both edges lie within
// 2 units, a ghost stem by its zone edge.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outline/autohint.h"

namespace psreference {

// argv: font, output copy, glyph names (comma-separated); font "-" reads
// the output copy as psautohint has already written it. Prints
// "zones x-height cap-height descender units-per-em", then per glyph
// "name h lo hi", "name v lo hi", ghosts "name hg edge", and "name r" when
// the glyph changes its hints between path segments (hint replacement).
inline constexpr char kOracle[] = R"(
import subprocess, sys
from fontTools.ttLib import TTFont
src, out, names = sys.argv[1], sys.argv[2], sys.argv[3]
if src != '-':
    r = subprocess.run(['psautohint', '-g', names, '-o', out, src], capture_output=True, text=True)
    if r.returncode:
        print('psautohint failed', r.stdout, r.stderr)
        sys.exit(1)
f = TTFont(out)
os2 = f['OS/2']
print('zones', os2.sxHeight, os2.sCapHeight, os2.sTypoDescender, f['head'].unitsPerEm)
cs = f['CFF '].cff.topDictIndex[0].CharStrings
for name in names.split(','):
    c = cs[name]
    c.decompile()
    args, seen_stem, drawn, replaced = [], False, False, False
    for tok in c.program:
        if not isinstance(tok, str):
            args.append(tok)
            continue
        if tok == 'hintmask' and drawn:
            replaced = True
        if tok in ('hstem', 'hstemhm', 'vstem', 'vstemhm') or (tok in ('hintmask', 'cntrmask') and args):
            if not seen_stem and len(args) % 2:
                args = args[1:]
            seen_stem = True
            # Stems before a hint mask are vertical stems whose operator
            # the mask stands for.
            d = 'h' if tok in ('hstem', 'hstemhm') else 'v'
            pos = 0
            for i in range(0, len(args) - 1, 2):
                y = pos + args[i]
                dy = args[i + 1]
                if d == 'h' and dy == -20:
                    print(name, 'hg', y)
                elif d == 'h' and dy == -21:
                    print(name, 'hg', y + dy)
                else:
                    print(name, d, min(y, y + dy), max(y, y + dy))
                pos = y + dy
        args = []
        if tok in ('rmoveto', 'hmoveto', 'vmoveto', 'endchar'):
            seen_stem = True
            drawn = drawn or tok != 'endchar'
    if replaced:
        print(name, 'r')
)";

struct Stem {
  double lo, hi;
  bool ghost;  // lo is the zone edge
};

struct GlyphStems {
  std::vector<Stem> h, v;
  bool replaced = false;
};
using Stems = std::map<std::string, GlyphStems>;

struct Zones {
  double xHeight = 0, capHeight = 0, descender = 0, upem = 1000;
};

// Reads the oracle's lines.
inline void parseOracle(const std::string& text, Stems* theirs, Zones* zones) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string name, kind;
    if (!(l >> name >> kind)) continue;
    if (name == "zones") {
      zones->xHeight = std::stod(kind);
      l >> zones->capHeight >> zones->descender >> zones->upem;
      continue;
    }
    GlyphStems& g = (*theirs)[name];
    if (kind == "r") {
      g.replaced = true;
      continue;
    }
    Stem s{0, 0, kind == "hg"};
    l >> s.lo;
    if (!s.ghost) l >> s.hi;
    (kind[0] == 'h' ? g.h : g.v).push_back(s);
  }
}

// The driver's parameters for a font with these zones.
inline autohint_params paramsFor(const Zones& z) {
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  const double toIk = 15000.0 / z.upem;
  params.guidelines[4] = float(z.xHeight * toIk);
  params.guidelines[6] = float(z.capHeight * toIk);
  params.guidelines[10] = float(z.descender * toIk);
  return params;
}

// Our stems from the driver's record (1000-unit em) in font units; a glyph
// with more than one hint set replaces its hints.
inline GlyphStems oursOf(const t1hints* h, double upem) {
  GlyphStems g;
  g.replaced = h->group_count > 1;
  const double k = upem / 1000.0;
  for (int i = 0; i < h->hint_count; ++i) {
    const bool vertical = h->direction[i] == 2;
    Stem s{h->edge1[i] * k, h->edge2[i] * k, false};
    // Ghost stems: width 20 at a zone; the baseline, descender and the
    // overshoots below keep their lower edge, the others their upper.
    if (!vertical && h->edge2[i] - h->edge1[i] == 20) {
      s.ghost = true;
      if (h->edge1[i] > 0) s.lo = s.hi;
    }
    auto& list = vertical ? g.v : g.h;
    bool dup = false;
    for (const Stem& o : list) dup = dup || (o.lo == s.lo && o.hi == s.hi);
    if (!dup) list.push_back(s);
  }
  return g;
}

inline bool matches(const Stem& a, const std::vector<Stem>& others) {
  for (const Stem& b : others) {
    if (a.ghost || b.ghost) {
      const double edge = a.ghost ? a.lo : b.lo;
      const Stem& s = a.ghost ? b : a;
      if (std::fabs(s.lo - edge) <= 2 || std::fabs(s.hi - edge) <= 2) return true;
    } else if (std::fabs(a.lo - b.lo) <= 2 && std::fabs(a.hi - b.hi) <= 2) {
      return true;
    }
  }
  return false;
}

struct Agreement {
  // Per direction (0 horizontal, 1 vertical): psautohint's stems and how
  // many of them we found; ours and how many psautohint has.
  long theirs[2] = {0, 0}, theirsFound[2] = {0, 0}, ours[2] = {0, 0}, oursFound[2] = {0, 0};
  // Glyphs where psautohint replaces hints, where we do too, and glyphs
  // where only we do.
  long replaced = 0, replacedBoth = 0, replacedOursOnly = 0;
  double share(long part, long whole) const { return whole ? double(part) / double(whole) : 1; }
};

inline Agreement compare(const Stems& theirs, const Stems& ours) {
  Agreement a;
  static const GlyphStems none;
  for (const auto& [name, t] : theirs) {
    const auto it = ours.find(name);
    const GlyphStems& o = it == ours.end() ? none : it->second;
    for (int d = 0; d < 2; ++d) {
      const std::vector<Stem>& ts = d ? t.v : t.h;
      const std::vector<Stem>& os = d ? o.v : o.h;
      for (const Stem& s : ts) a.theirsFound[d] += matches(s, os), ++a.theirs[d];
      for (const Stem& s : os) a.oursFound[d] += matches(s, ts), ++a.ours[d];
    }
    a.replaced += t.replaced;
    a.replacedBoth += t.replaced && o.replaced;
    a.replacedOursOnly += !t.replaced && o.replaced;
  }
  // Glyphs where psautohint found no stem at all.
  for (const auto& [name, o] : ours)
    if (!theirs.count(name)) a.ours[0] += long(o.h.size()), a.ours[1] += long(o.v.size());
  return a;
}

}  // namespace psreference
