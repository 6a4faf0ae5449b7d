// Segment classification and the segment stem stage on real glyphs, in the
// IK form the autohint driver hands to stem recognition: the straight
// segment counts of every glyph agree with fontTools' reading of the font,
// and the stage pairs the straight stems of the fonts' own CFF hints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/standins.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tests/hinting/stems/stemfixture.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace stem_segments_fonts_test {

namespace {

constexpr float kStemTol = 30;   // IK units
constexpr float kStemLen = 150;

std::string oracle() {
  return std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/hinting/stems/segments_oracle.py";
}

std::string packageFont(const std::string& folder, const std::string& name) {
  if (folder.rfind("/", 0) == 0) return folder + name;
  for (const std::string& path : quilltest::fontsUnder(folder))
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return path;
  ADD_FAILURE() << name << " is not installed under " << folder << " (run scripts/setup.sh)";
  return {};
}
const char* const kLatinModern = "/usr/share/texmf/fonts/opentype/public/lm";

// The IK outline the driver passes to stem recognition.
struct Captured {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> depths;
};
Captured* g_captured = nullptr;

int16_t capture(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                const autohint_params* params, curve_stem_lists* curves) {
  g_captured->labels.assign(labels, labels + n);
  g_captured->x.assign(x, x + n);
  g_captured->y.assign(y, y + n);
  g_captured->depths.assign(depths, depths + contours);
  return hinting_standin_kernel().lgestem1(value, n, depths, contours, labels, x, y, stem_count, stems, em, params,
                                           curves);
}

// Loads glyphs and runs the autohint driver far enough to see its IK form.
class IkGlyphs {
 public:
  explicit IkGlyphs(const std::string& path) {
    ok_ = source_.open(path, 0);
    kernel_ = hinting_standin_kernel();
    kernel_.lgestem1 = capture;
    set_hint_kernel(&kernel_);
  }
  ~IkGlyphs() { set_hint_kernel(nullptr); }
  bool ok() const { return ok_; }
  int count() { return source_.glyphCount(); }
  int unitsPerEm() { return source_.unitsPerEm(); }
  bool load(int gid, Captured& out) {
    out = Captured{};
    if (source_.load(unsigned(gid), b_.get()) || b_->point_count == 0) return false;
    if (kxb_convert(b_.get(), 15000, KXB_KIND_BE)) return false;
    kxb_build_contour_dir(b_.get());
    autohint_params params{};
    params.flags = AUTOHINT_STRAIGHT_STEMS;
    params.stem_tolerance = kStemTol;
    params.stem_length = kStemLen;
    g_captured = &out;
    t1hints* h = t1hints_alloc();
    autohint(b_->header, b_->contour_dir, b_->contour_dir_size, b_->labels, b_->x, b_->y, 15000, &params, h);
    t1hints_free(&h);
    g_captured = nullptr;
    return !out.labels.empty();
  }

 private:
  FtGlyphSource source_;
  KxbPtr b_;
  HintKernel kernel_{};
  bool ok_ = false;
};

void checkCounts(const std::string& path) {
  if (path.empty()) return;
  IkGlyphs glyphs(path);
  ASSERT_TRUE(glyphs.ok()) << path;
  const double tol = kStemTol * glyphs.unitsPerEm() / 15000.0;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile({oracle(), "counts", path, std::to_string(tol)}, &code));
  ASSERT_EQ(code, 0);
  std::map<int, std::array<int, 4>> want;
  for (int gid, v, h, d, amb; in >> gid >> v >> h >> d >> amb;) want[gid] = {v, h, d, amb};
  ASSERT_FALSE(want.empty());
  long compared = 0, excepted = 0, mismatches = 0;
  std::string first;
  Captured c;
  for (int gid = 0; gid < glyphs.count(); ++gid) {
    if (!glyphs.load(gid, c)) continue;
    const auto it = want.find(gid);
    if (it == want.end()) continue;
    if (it->second[3]) {
      ++excepted;
      continue;
    }
    stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
    ASSERT_EQ(g.status, 0) << gid;
    ++compared;
    const std::array<int, 3> got = {g.counts.vertical_segments, g.counts.horizontal_segments,
                                    g.counts.diagonal_segments};
    if (got[0] != it->second[0] || got[1] != it->second[1] || got[2] != it->second[2]) {
      if (mismatches++ == 0) {
        std::ostringstream m;
        m << "glyph " << gid << ": " << got[0] << " " << got[1] << " " << got[2] << " for " << it->second[0] << " "
          << it->second[1] << " " << it->second[2];
        first = m.str();
      }
    }
  }
  std::printf("%s: %ld glyphs compared, %ld excepted (a segment at the tolerance or a straight curve), %ld differ\n", path.c_str(),
              compared, excepted, mismatches);
  EXPECT_EQ(mismatches, 0) << first;
  EXPECT_GT(compared, 0);
}

}  // namespace

TEST(StemSegmentCountsFonts, LatinModernRoman) { checkCounts(packageFont(kLatinModern, "/lmroman10-regular.otf")); }
TEST(StemSegmentCountsFonts, DejaVuSans) { checkCounts(packageFont("truetype/dejavu", "/DejaVuSans.ttf")); }
TEST(StemSegmentCountsFonts, LiberationSans) {
  checkCounts(packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf"));
}

namespace {

// Every straight own stem hint of the named glyphs is paired by the stage.
void checkHints(const std::string& path) {
  if (path.empty()) return;
  IkGlyphs glyphs(path);
  ASSERT_TRUE(glyphs.ok()) << path;
  const double upm = glyphs.unitsPerEm(), toFont = upm / 15000.0;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile(
      {oracle(), "hints", path, std::to_string(kStemTol * toFont), "E", "F", "H", "I", "L", "T", "i", "l", "n", "m",
       "u"},
      &code));
  ASSERT_EQ(code, 0);
  struct Hint {
    std::string name;
    int gid;
    char kind;
    double e1, e2;
  };
  std::vector<Hint> hints;
  for (Hint h; in >> h.name >> h.gid >> h.kind >> h.e1 >> h.e2;) hints.push_back(h);
  ASSERT_GE(hints.size(), 11u) << path;
  int found = 0;
  Captured c;
  int loaded = -1;
  std::vector<std::array<double, 2>> pairs[2];  // 0 horizontal, 1 vertical, font units
  for (const Hint& h : hints) {
    if (h.gid != loaded) {
      loaded = h.gid;
      pairs[0].clear();
      pairs[1].clear();
      ASSERT_TRUE(glyphs.load(h.gid, c)) << h.name;
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.status, 0);
      ASSERT_EQ(g.createTables(), 0);
      for (const auto& run : g.runs()) {
        ASSERT_EQ(g.segmentStage(run), 0);
        for (int dir = 0; dir < 2; ++dir) {
          stem_candidate_table& t = dir ? g.vertical() : g.horizontal();
          for (const auto& [m, k] : stemtest::pairsOf(t)) {
            const double a = t.entries[m].position * toFont, b = t.entries[k].position * toFont;
            pairs[dir].push_back({std::min(a, b), std::max(a, b)});
          }
          stem_candidate_table_reset_links(&t);
        }
      }
    }
    bool ok = false;
    for (const auto& p : pairs[h.kind == 'v'])
      ok = ok || (std::fabs(p[0] - h.e1) <= 1 && std::fabs(p[1] - h.e2) <= 1);
    found += ok;
    EXPECT_TRUE(ok) << path << " " << h.name << " " << h.kind << "stem " << h.e1 << " " << h.e2;
  }
  std::printf("%s: %d of %zu straight own stem hints paired\n", path.c_str(), found, hints.size());
}

}  // namespace

TEST(StemSegmentStageFonts, OwnHintsOfLatinModern) {
  checkHints(packageFont(kLatinModern, "/lmroman10-regular.otf"));
  checkHints(packageFont(kLatinModern, "/lmroman10-bold.otf"));
}

TEST(StemSegmentStageFonts, OwnHintsOfEBGaramond) {
  checkHints(packageFont("opentype/ebgaramond", "/EBGaramond12-Regular.otf"));
  checkHints(packageFont("opentype/ebgaramond", "/EBGaramond12-Bold.otf"));
}

}  // namespace stem_segments_fonts_test
