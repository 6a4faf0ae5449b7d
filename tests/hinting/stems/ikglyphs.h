// Real glyphs in the IK form the autohint driver hands to stem
// recognition (captured from the driver itself), the fonts the stem sweeps
// read, and the fontTools oracle script they compare with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace stemtest {

constexpr float kStemTol = 30;   // IK units
constexpr float kStemLen = 150;

inline std::string oracle() {
  return std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/hinting/stems/segments_oracle.py";
}

// Glyph ids by name, from the oracle's bounds listing of these glyphs;
// *code is the oracle's exit status.
inline std::map<std::string, int> oracleGlyphIds(const std::string& path, const std::vector<std::string>& names,
                                                 int* code) {
  std::vector<std::string> args = {oracle(), "bounds", path};
  args.insert(args.end(), names.begin(), names.end());
  std::istringstream in(quilltest::runPythonFile(args, code));
  std::map<std::string, int> gids;
  std::string name;
  int gid;
  double b[4];
  while (in >> name >> gid >> b[0] >> b[1] >> b[2] >> b[3]) gids[name] = gid;
  return gids;
}

inline std::string packageFont(const std::string& folder, const std::string& name) {
  if (folder.rfind("/", 0) == 0) return folder + name;
  for (const std::string& path : quilltest::fontsUnder(folder))
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return path;
  ADD_FAILURE() << name << " is not installed under " << folder << " (run scripts/setup.sh)";
  return {};
}
inline const char* const kLatinModern = "/usr/share/texmf/fonts/opentype/public/lm";

// The IK outline the driver passes to stem recognition.
struct Captured {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> depths;
};
inline Captured* g_captured = nullptr;

inline int16_t capture(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                const autohint_params* params, curve_stem_lists* curves) {
  g_captured->labels.assign(labels, labels + n);
  g_captured->x.assign(x, x + n);
  g_captured->y.assign(y, y + n);
  g_captured->depths.assign(depths, depths + contours);
  // Only the input matters here: no stems.
  *stem_count = 0;
  if (curves) *curves = curve_stem_lists{};
  (void)value, (void)stems, (void)em, (void)params;
  return 0;
}

// Loads glyphs and runs the autohint driver far enough to see its IK form.
class IkGlyphs {
 public:
  explicit IkGlyphs(const std::string& path) {
    ok_ = source_.open(path, 0);
    kernel_ = hinting_kernel();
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

}  // namespace stemtest
