// Stem recognition through the autohint drivers on whole fonts: the
// straight stems agree with the fonts' own CFF stem hints (fontTools), and
// the TrueType driver's hint items name points on the edges of the stems
// recognition reported (through the point map and the contour reversal).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <array>
#include <map>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/stems/stemcore.h"
#include "hinting/truetype/hintlists.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tests/hinting/stems/ikglyphs.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace stem_core_fonts_test {

using stemtest::kLatinModern;
using stemtest::oracle;
using stemtest::packageFont;

namespace {

// The straight stems (kinds 1 and 2, nonzero width) recognition reports,
// as (kind, edge of P1, edge of P3) in outline units.
struct Reported {
  int kind;
  double e1, e3;
};
std::vector<Reported>* g_reported = nullptr;
int32_t g_points = 0;    // points of the outline recognition saw
int32_t g_prepared = 0;  // points of the cubic copy the driver prepared

int16_t recording(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                  const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                  const autohint_params* params, curve_stem_lists* curves) {
  g_points = n;
  const int16_t s = stem_kernel_lgestem1(value, n, depths, contours, labels, x, y, stem_count, stems, em, params, curves);
  if (s || !g_reported) return s;
  for (int32_t i = 0; i < *stem_count; ++i) {
    const int kind = stems->kinds[i];
    if ((kind != 1 && kind != 2) || stems->widths[i] == 0) continue;
    const float* c = reinterpret_cast<const float*>(stems->data + 256 * size_t(i));
    g_reported->push_back(kind == 1 ? Reported{1, c[2], c[6]} : Reported{2, c[0], c[4]});
  }
  return s;
}

int16_t preparing(const int16_t* dir, int32_t dir_size, int32_t n, const int16_t* labels, const float* x,
                  const float* y, int16_t* out_labels, float* out_x, float* out_y, int32_t* map, int32_t capacity,
                  int32_t* out_count) {
  const int16_t s = qqhintprepare(dir, dir_size, n, labels, x, y, out_labels, out_x, out_y, map, capacity, out_count);
  g_prepared = out_count ? *out_count : -1;
  return s;
}

class Recording {
 public:
  Recording() {
    kernel_ = hinting_kernel();
    kernel_.lgestem1 = recording;
    kernel_.qqhintprepare = preparing;
    set_hint_kernel(&kernel_);
  }
  ~Recording() {
    set_hint_kernel(nullptr);
    g_reported = nullptr;
  }

 private:
  HintKernel kernel_{};
};

struct Agreement {
  long own = 0, ownFound = 0, ours = 0, oursOwn = 0;
};

void agreeWithOwnHints(const std::string& path, const double minimum[2][2]) {
  if (path.empty()) return;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile({oracle(), "allhints", path}, &code));
  ASSERT_EQ(code, 0);
  std::map<int, std::vector<std::array<double, 3>>> own;  // gid -> (kind, e1, e2)
  int gid;
  char kind;
  double e1, e2;
  while (in >> gid >> kind >> e1 >> e2) own[gid].push_back({kind == 'h' ? 1.0 : 2.0, e1, e2});
  std::istringstream straight(quilltest::runPythonFile(
      {oracle(), "hints", path, "2", "E", "F", "H", "I", "L", "T", "i", "l", "n"}, &code));
  ASSERT_EQ(code, 0);
  std::vector<std::tuple<std::string, int, char, double, double>> required;
  std::string name;
  while (straight >> name >> gid >> kind >> e1 >> e2) required.emplace_back(name, gid, kind, e1, e2);
  ASSERT_FALSE(required.empty());

  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  const double toFont = source.unitsPerEm() / 15000.0;
  Recording rec;
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  params.stem_tolerance = stemtest::kStemTol;
  params.stem_length = stemtest::kStemLen;
  std::map<int, std::vector<Reported>> found;
  KxbPtr b;
  for (int g = 0; g < source.glyphCount(); ++g) {
    if (source.load(unsigned(g), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE)) continue;
    kxb_build_contour_dir(b.get());
    std::vector<Reported>& stems = found[g];
    g_reported = &stems;
    t1hints* h = t1hints_alloc();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    t1hints_free(&h);
    for (Reported& r : stems) r.e1 *= toFont, r.e3 *= toFont;
  }
  auto matches = [](const Reported& r, int kind, double a, double b) {
    const double lo = std::min(r.e1, r.e3), hi = std::max(r.e1, r.e3);
    return r.kind == kind && std::fabs(lo - a) <= 1 && std::fabs(hi - b) <= 1;
  };
  for (const auto& [name, g, k, a, c] : required) {
    bool ok = false;
    for (const Reported& r : found[g]) ok = ok || matches(r, k == 'h' ? 1 : 2, a, c);
    EXPECT_TRUE(ok) << path << " " << name << ": own " << k << "stem " << a << " " << c << " not found";
  }
  Agreement agree[2];
  for (const auto& [g, hints] : own) {
    for (const auto& h : hints) {
      Agreement& a = agree[int(h[0]) - 1];
      ++a.own;
      for (const Reported& r : found[g])
        if (matches(r, int(h[0]), h[1], h[2])) {
          ++a.ownFound;
          break;
        }
    }
  }
  for (const auto& [g, stems] : found) {
    for (const Reported& r : stems) {
      Agreement& a = agree[r.kind - 1];
      ++a.ours;
      for (const auto& h : own[g])
        if (matches(r, int(h[0]), h[1], h[2])) {
          ++a.oursOwn;
          break;
        }
    }
  }
  for (int d = 0; d < 2; ++d) {
    const Agreement& a = agree[d];
    const double ownShare = a.own ? double(a.ownFound) / a.own : 0, oursShare = a.ours ? double(a.oursOwn) / a.ours : 0;
    std::printf("%s %s stems: %ld of %ld own hints found (%.1f %%), %ld of %ld found stems are own hints (%.1f %%)\n",
                path.c_str(), d ? "vertical" : "horizontal", a.ownFound, a.own, 100 * ownShare, a.oursOwn, a.ours,
                100 * oursShare);
    EXPECT_GE(ownShare, minimum[d][0]) << path << " direction " << d;
    EXPECT_GE(oursShare, minimum[d][1]) << path << " direction " << d;
  }
}

}  // namespace

TEST(StemRecognitionFonts, AgreesWithLatinModernsOwnHints) {
  // Figures at landing (own hints mostly also hint curved edges, which
  // these straight stems leave to the curve stems): horizontal, vertical;
  // own hints found, found stems that are own hints.
  const double minimum[2][2] = {{0.145, 0.876}, {0.278, 0.718}};
  agreeWithOwnHints(packageFont(kLatinModern, "/lmroman10-regular.otf"), minimum);
}

TEST(StemRecognitionFonts, AgreesWithEBGaramondsOwnHints) {
  const double minimum[2][2] = {{0.084, 0.973}, {0.225, 0.998}};
  agreeWithOwnHints(packageFont("opentype/ebgaramond", "/EBGaramond12-Regular.otf"), minimum);
}

namespace {

void itemsOnStemEdges(const std::string& path) {
  if (path.empty()) return;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile({oracle(), "simple", path}, &code));
  ASSERT_EQ(code, 0);
  std::vector<int> simple;
  for (int g; in >> g;) simple.push_back(g);
  ASSERT_FALSE(simple.empty());
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  Recording rec;
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  // The tool's defaults for a body size of 1000.
  params.stem_tolerance = 1000.0f * 10 / 15000;
  params.stem_length = 1000.0f * 500 / 15000;
  long items = 0, glyphs = 0, faults = 0, renumbered = 0;
  std::string first;
  KxbPtr q;
  for (int g : simple) {
    if (source.load(unsigned(g), q.get()) || q->point_count == 0) continue;
    // Implied on-curve points made explicit, as the glyph repository hands
    // quadratic outlines to the driver.
    if (kxb_convert(q.get(), 15000, KXB_KIND_QQ) || kxb_qq_cleanup(q.get())) continue;
    kxb_build_contour_dir(q.get());
    std::vector<Reported> stems;
    g_reported = &stems;
    g_points = -1;
    g_prepared = -2;
    hint_pair_lists* lists = nullptr;
    ik_char* record = nullptr;
    testing::internal::CaptureStdout();
    const int st = autohintqq(q->header, q->contour_dir, q->contour_dir_size, q->labels, q->x, q->y, 15000, &params,
                              &lists, &record);
    testing::internal::GetCapturedStdout();
    g_reported = nullptr;
    ++glyphs;
    // The driver numbers items through the IK form of its cubic copy; the IK
    // conversion leaves out contours of one point, and the driver refuses
    // such a glyph before recognition rather than name the wrong points.
    const bool refused = g_points < 0 && g_prepared >= 0;
    if (refused) {
      EXPECT_NE(st, 0) << g;
    }
    renumbered += refused;
    if (st == 0 && record && record->hints) {
      for (int type : {4, 5}) {
        const hint_list& l = record->hints[type - 1];
        const int words = l.usNumOfBytes / 2;
        for (int i = 0; i < l.usNumOfInstr; ++i) {
          ++items;
          const int p1 = l.items[words * i], p3 = l.items[words * i + 1];
          // A straight edge that no stem hints is linked to a hinted height
          // by its rounded distance, with no control value: no stem names it.
          if (type == 4 && words >= 3 && l.items[words * i + 2] == -1) continue;
          const float* c = type == 4 ? record->points.y : record->points.x;
          bool ok = p1 >= 0 && p3 >= 0 && p1 < record->points.count && p3 < record->points.count;
          // A link whose moved edge lies on a zone is turned round: the
          // zone's edge is placed first.
          bool on = false;
          auto near = [&](int p, float e) { return std::fabs(c[p] - e) <= 1; };
          for (const Reported& r : stems)
            on = on || (ok && r.kind == type - 3 &&
                        ((near(p1, r.e1) && near(p3, r.e3)) || (type == 4 && near(p1, r.e3) && near(p3, r.e1))));
          if (!on && faults++ == 0)
            first = "glyph " + std::to_string(g) + " type " + std::to_string(type) + " points " + std::to_string(p1) +
                    " " + std::to_string(p3);
        }
      }
    }
    hint_pair_lists_delete(&lists);
    ik_char_delete(&record);
  }
  std::printf("%s: %ld simple glyphs, %ld stem items, %ld off the reported edges; %ld glyphs with a contour of one "
              "point refused\n",
              path.c_str(), glyphs, items, faults, renumbered);
  EXPECT_EQ(faults, 0) << first;
  EXPECT_GT(items, glyphs);
}

}  // namespace

TEST(StemRecognitionFonts, TrueTypeItemsNameStemEdgePoints) {
  itemsOnStemEdges(packageFont("truetype/dejavu", "/DejaVuSans.ttf"));
  itemsOnStemEdges(packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf"));
}

}  // namespace stem_core_fonts_test
