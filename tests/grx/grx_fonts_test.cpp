// The glyph repository over the installed CFF fonts: every glyph's name,
// advance and box as fontTools reads them, Latin Modern's outlines point
// for point as RecordingPen draws them, and its stems as tx -dump -6 lists
// them. The CJK faces are sampled in the normal run; QUILL_FULL_SWEEPS=1
// takes every glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/owner.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "tests/platform/cffsupport.h"
#include "tests/support/testsupport.h"

namespace grx_fonts_test {

namespace {

using cfftest::fontPath;

// Compares the repository's answers with text lines from outside readers, one line per sampled
// glyph with tabs between the fields. A test loads a font's CFF table into a Repository, fetches
// the lines, brings both sides to a common form and compares them glyph by glyph. Coordinates and
// stem edges pass through num(), so that equal values give equal text. Mismatches are counted and
// the first few printed, which keeps a systematic difference from flooding the log.
struct FontCase {
  const char* file;
  unsigned face;
  size_t limit;  // glyphs of the normal run's sample
};

struct Repository {
  SfntOwner<GRX, grxFreeTable> g;
  explicit Repository(const std::vector<uint8_t>& cff) {
    // A fatal assertion cannot be used in a constructor, so a failed read is recorded here and the
    // tests check g themselves before going on.
    EXPECT_EQ(grxReadCffTable(cff.data(), uint32_t(cff.size()), g.out()), 0);
  }
};

// Two decimals without trailing zeros: 12.50 gives "12.5". The point stops the stripping, so
// 100.00 becomes "100." and then "100", not "1".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and strips to "-0", which has to equal plain
  // zero.
  return s == "-0" || s.empty() ? "0" : s;
}

// Whether our line (box in whole units) is the oracle's (box as BoundsPen
// gives it): minima rounded down, maxima up. An edge within 0.01 of a whole
// number may round either way: the bounds record holds floats, in which a
// 16.16 coordinate such as 611.0000153 is 611.
bool sameInfo(GRX* g, int32_t i, const std::string& theirs, std::string* ours) {
  const char* name = nullptr;
  int32_t advance = 0, box[4] = {};
  grxIndexGlyphInfo(g, i, nullptr, nullptr, &name, nullptr, nullptr, &advance, &box[0], &box[1], &box[2], &box[3]);
  std::ostringstream out;
  out << i << '\t' << (name ? name : "(null)") << '\t' << advance << '\t' << box[0] << ' ' << box[1] << ' ' << box[2]
      << ' ' << box[3];
  *ours = out.str();
  const auto f = cfftest::split(theirs, '\t');
  // Exactly four fields: index, name, advance, box. Lines fetched with points carry a further
  // field and would fail here.
  if (f.size() != 4 || f[0] != std::to_string(i) || f[1] != (name ? name : "(null)") ||
      f[2] != std::to_string(advance))
    return false;
  std::istringstream in(f[3]);
  for (int k = 0; k < 4; ++k) {
    double t = 0;
    if (!(in >> t)) return false;
    auto edge = [k](double v) { return int32_t(k < 2 ? std::floor(v) : std::ceil(v)); };
    // Both sides of the tolerance are tried. A maximum of 611.0000153 accepts 611 (from 610.99...)
    // and 612 (from 611.01...), while 10.5 accepts 11 alone.
    if (box[k] != edge(t - 0.01) && box[k] != edge(t + 0.01)) return false;
  }
  return true;
}

// Writes the points as "label x y" joined by commas, the form of the oracle's fifth field. A glyph
// without points gives an empty string.
std::string pointsOf(GRX* g, int32_t i) {
  kxb* b = grxIndexOutline(g, i, 0);
  std::string out;
  const int32_t n = kxb_get_point_count(b);
  for (int32_t k = 0; k < n; ++k) {
    if (k) out += ',';
    out += std::to_string(kxb_get_labels(b)[k]) + ' ' + num(kxb_get_x(b)[k]) + ' ' + num(kxb_get_y(b)[k]);
  }
  grxIndexReleaseOutline(g, i, &b);
  return out;
}

// Runs the script for every step-th glyph. A failing exit code is reported but the lines are still
// returned, so callers check their number before indexing.
std::vector<std::string> oracle(const std::string& path, unsigned face, size_t step, bool points) {
  std::vector<std::string> args = {quilltest::dataPath("../grx/grx_oracle.py"), path, std::to_string(face),
                                    std::to_string(step)};
  if (points) args.push_back("--points");
  int code = -1;
  const std::string out = quilltest::runPythonFile(args, &code);
  EXPECT_EQ(code, 0) << path;
  return cfftest::lines(out);
}

TEST(GrxFonts, NamesAdvancesAndBoxesAsFontToolsReadsThem) {
  const std::vector<FontCase> fonts = {
    {"lmroman10-regular.otf", 0, 100000}, {"lmmono10-regular.otf", 0, 100000},
    {"lmroman10-italic.otf", 0, 100000},  {"STIXGeneral-Regular.otf", 0, 100000},
    {"STIX-Regular.otf", 0, 100000},      {"EBGaramond12-Regular.otf", 0, 100000},
    {"LinLibertine_R.otf", 0, 100000},    {"FreeSerif.otf", 0, 100000},
    {"NotoSansCJK-Regular.ttc", 0, 600},  {"NotoSansCJK-Regular.ttc", 5, 600},
  };
  for (const FontCase& f : fonts) {
    const std::string path = fontPath(f.file);
    // A font that is not installed is passed over in this sweep; the Latin Modern tests below fail
    // instead.
    if (path.empty()) continue;
    const auto tables = quilltest::tablesOf(path, 0x43464620);
    ASSERT_GT(tables.size(), f.face) << f.file;
    Repository r(tables[f.face]);
    ASSERT_NE(r.g.get(), nullptr);
    const size_t n = size_t(grxGlyphCount(r.g.get()));
    const size_t step = quilltest::sweepStride(n, f.limit);
    const auto theirs = oracle(path, f.face, step, false);
    // The quotient is rounded up because glyph 0 is in the sample: 10 glyphs at step 3 are 0, 3, 6
    // and 9, and (10 + 2) / 3 = 4.
    ASSERT_EQ(theirs.size(), (n + step - 1) / step) << f.file;
    int bad = 0;
    for (size_t k = 0; k < theirs.size(); ++k) {
      std::string ours;
      // Line k of the oracle belongs to glyph k * step. The counter rises for every mismatch, but
      // five at most are printed per face.
      if (!sameInfo(r.g.get(), int32_t(k * step), theirs[k], &ours) && ++bad <= 5) ADD_FAILURE() << f.file << " face " << f.face << "\nours:   " << ours
                                                         << "\ntheirs: " << theirs[k];
    }
    EXPECT_EQ(bad, 0) << f.file << " face " << f.face;
  }
}

TEST(GrxFonts, LatinModernOutlinesAreRecordingPensPoints) {
  const std::string path = fontPath("lmroman10-regular.otf");
  ASSERT_FALSE(path.empty());
  Repository r(quilltest::tablesOf(path, 0x43464620).at(0));
  ASSERT_NE(r.g.get(), nullptr);
  const auto theirs = oracle(path, 0, 1, true);
  ASSERT_EQ(theirs.size(), size_t(grxGlyphCount(r.g.get())));
  int bad = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const std::string want = cfftest::split(theirs[i], '\t').at(4);
    // The step is 1 here, so the line number is the glyph index.
    const std::string ours = pointsOf(r.g.get(), int32_t(i));
    if (ours != want && ++bad <= 3) ADD_FAILURE() << i << "\nours:   " << ours.substr(0, 400) << "\ntheirs: " << want.substr(0, 400);
  }
  EXPECT_EQ(bad, 0);
  // Outlines come in the target's kind and units.
  kxb* b = grxIndexOutline(r.g.get(), 40, 1);
  EXPECT_EQ(kxb_get_kind(b), KXB_KIND_BE);
  EXPECT_EQ(kxb_get_units_per_em(b, 0), 1000);
  grxIndexReleaseOutline(r.g.get(), 40, &b);
}

// The stems of tx's field (from the CFF oracle) split into horizontal and
// vertical edges in program order.
void txStems(const std::string& field, std::vector<std::string>* h, std::vector<std::string>* v) {
  std::istringstream in(field);
  std::string kind;
  while (in >> kind) {
    // Words other than the two stem kinds are skipped one at a time until the next "h" or "v".
    if (kind != "h" && kind != "v") continue;
    std::string a, b;
    in >> a >> b;
    auto& to = kind == "h" ? *h : *v;
    // Both edges go in as separate entries: "h 10 30" adds "10" and "30", the flat layout of the
    // repository's stem arrays.
    to.push_back(a);
    to.push_back(b);
  }
}

TEST(GrxFonts, LatinModernStemsAreTxsStems) {
  const std::string path = fontPath("lmroman10-regular.otf");
  ASSERT_FALSE(path.empty());
  Repository r(quilltest::tablesOf(path, 0x43464620).at(0));
  ASSERT_NE(r.g.get(), nullptr);
  const auto theirs = cfftest::lines(cfftest::oracleDump(path, 0, 1));
  ASSERT_EQ(theirs.size(), size_t(grxGlyphCount(r.g.get())));
  int bad = 0, stems = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    std::vector<std::string> h, v;
    txStems(cfftest::split(theirs[i], '\t').at(5), &h, &v);
    GRXStems* s = nullptr;
    ASSERT_EQ(grxCffGlyphStems(grxTargetCff(r.g.get()), int32_t(i), &s), 0) << i;
    std::vector<std::string> oh, ov;
    for (uint32_t k = 0; k < grxStemsHCount(s); ++k) oh.push_back(num(grxStemsH(s)[k]));
    for (uint32_t k = 0; k < grxStemsVCount(s); ++k) ov.push_back(num(grxStemsV(s)[k]));
    // The quick test has to agree with the full list: 1 when either direction has an edge, 0
    // otherwise.
    EXPECT_EQ(grxCffHasStems(grxTargetCff(r.g.get()), int32_t(i)), !oh.empty() || !ov.empty()) << i;
    // The lists hold edges, two to a stem, hence the halving.
    stems += int(oh.size() + ov.size()) / 2;
    grxStemsDelete(&s);
    if ((oh != h || ov != v) && ++bad <= 3) ADD_FAILURE() << i << ": " << theirs[i].substr(0, 300);
  }
  EXPECT_EQ(bad, 0);
  // Guards against a run in which both sides list nothing and so agree on every glyph.
  EXPECT_GT(stems, 1000);
}

}  // namespace

}  // namespace grx_fonts_test
