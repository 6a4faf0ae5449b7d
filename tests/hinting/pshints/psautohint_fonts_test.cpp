// The PostScript hints of three CFF fonts, autohinted through the outline
// library's driver, against psautohint's hints of the same glyphs (decoded
// with fontTools): a stem matches when both edges lie within 2 units, a
// ghost stem by its zone edge. Prints the agreement both ways per font and
// direction; fails when it falls below the figures recorded with the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tests/hinting/pshints/psfonts.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace psautohint_fonts_test {

namespace {

// psautohint's stems of the glyphs named in argv[3] (comma-separated),
// hinted into a copy: "name h lo hi", "name v lo hi", ghosts "name hg edge";
// first line "zones x-height cap-height descender units-per-em".
const char kOracle[] = R"(
import subprocess, sys
from fontTools.ttLib import TTFont
src, out, names = sys.argv[1], sys.argv[2], sys.argv[3]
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
    args, seen_stem = [], False
    for tok in c.program:
        if not isinstance(tok, str):
            args.append(tok)
            continue
        if tok in ('hstem', 'hstemhm', 'vstem', 'vstemhm') or (tok in ('hintmask', 'cntrmask') and args):
            if not seen_stem and len(args) % 2:
                args = args[1:]
            seen_stem = True
            d = 'h' if tok.startswith('h') else 'v'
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
)";

struct Stem {
  double lo, hi;
  bool ghost;  // lo is the zone edge
};
using Stems = std::map<std::string, std::vector<Stem>>;  // "name h", "name v"

bool matches(const Stem& a, const std::vector<Stem>& others) {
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

// The floors lie just under the agreement measured on this sample with stem
// recognition and hint generation in place; raise them as either improves.
struct Case {
  const char* font;
  double floor[4];  // theirs found in ours (h, v), ours found in theirs (h, v)
};

class PsAutohint : public ::testing::TestWithParam<Case> {};

TEST_P(PsAutohint, AgreementWithPsautohint) {
  const Case& c = GetParam();
  const std::string path = outlinetest::testFont(c.font);
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  std::vector<int> gids;
  for (int gid = 1; gid < source.glyphCount(); ++gid) gids.push_back(gid);
  gids = quilltest::sweepSample(gids, 150);
  std::string names;
  for (int gid : gids) names += (names.empty() ? "" : ",") + source.glyphName(unsigned(gid));
  int code = -1;
  const std::string out = quilltest::outputDir() + "/psautohint-" + std::string(c.font);
  const std::string oracle = quilltest::runPython(kOracle, {path, out, names}, &code);
  ASSERT_EQ(code, 0) << oracle.substr(0, 2000);
  Stems theirs, ours;
  double xHeight = 0, capHeight = 0, descender = 0, upem = 1000;
  {
    std::istringstream in(oracle);
    std::string name, kind;
    while (in >> name >> kind) {
      if (name == "zones") {
        xHeight = std::stod(kind);
        in >> capHeight >> descender >> upem;
        continue;
      }
      Stem s{0, 0, kind == "hg"};
      in >> s.lo;
      if (!s.ghost) in >> s.hi;
      theirs[name + " " + kind.substr(0, 1)].push_back(s);
    }
  }
  hinting_install();
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  const double toIk = 15000.0 / upem;
  params.guidelines[4] = float(xHeight * toIk);
  params.guidelines[6] = float(capHeight * toIk);
  params.guidelines[10] = float(descender * toIk);
  KxbPtr b;
  int failed = 0;
  for (int gid : gids) {
    const std::string name = source.glyphName(unsigned(gid));
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE) || kxb_build_contour_dir(b.get())) continue;
    t1hints* h = t1hints_alloc();
    if (autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h)) {
      ++failed;
    } else {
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
        auto& list = ours[name + (vertical ? " v" : " h")];
        bool dup = false;
        for (const Stem& o : list) dup = dup || (o.lo == s.lo && o.hi == s.hi);
        if (!dup) list.push_back(s);
      }
    }
    t1hints_free(&h);
  }
  EXPECT_EQ(failed, 0);
  double figures[4];
  const char* dirs[2] = {"h", "v"};
  for (int d = 0; d < 2; ++d) {
    long found[2] = {0, 0}, total[2] = {0, 0};
    for (int gid : gids) {
      const std::string key = source.glyphName(unsigned(gid)) + " " + dirs[d];
      const std::vector<Stem>& a = theirs[key];
      const std::vector<Stem>& o = ours[key];
      for (const Stem& s : a) found[0] += matches(s, o), ++total[0];
      for (const Stem& s : o) found[1] += matches(s, a), ++total[1];
    }
    figures[d] = total[0] ? double(found[0]) / double(total[0]) : 1;
    figures[2 + d] = total[1] ? double(found[1]) / double(total[1]) : 1;
    std::printf("%s %s stems: psautohint's %ld found in ours %.1f %%, ours %ld found in psautohint's %.1f %%\n",
                c.font, d == 0 ? "horizontal" : "vertical", total[0], 100 * figures[d], total[1],
                100 * figures[2 + d]);
  }
  for (int i = 0; i < 4; ++i) EXPECT_GE(figures[i] + 1e-9, c.floor[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Fonts, PsAutohint,
                         ::testing::Values(Case{"lmroman10-regular.otf", {0.41, 0.49, 0.95, 0.19}},
                                           Case{"STIXGeneral-Regular.otf", {0.55, 0.59, 0.97, 0.45}},
                                           Case{"EBGaramond12-Regular.otf", {0.40, 0.67, 0.94, 0.21}}),
                         pstest::psFontName<Case>);

}  // namespace

}  // namespace psautohint_fonts_test
